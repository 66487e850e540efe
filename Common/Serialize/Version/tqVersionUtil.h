#pragma once
// Release tags and the preparation of an older release's class table. The version conversion adds its
// functions to this namespace in Common/Compat/tqVersionUtil.h.

#include "Common/Base/tqBaseTypes.h"

class tqClass;
class tqClassNameRegistry;

// The conversion functions of the same namespace live in the version-conversion library.
namespace tqVersionUtil
{
// The current release tag, "Tarqo-6.5.0-r1" (static text).
const char* getCurrentVersion();

// Gives the descriptors of a null-terminated array of an older metadata generation (classVersion)
// the current conventions and the host layout: the metadata upgrade over the whole array, then the
// object size and member offsets of every class, laid out once each. The descriptors are written in
// place.
void prepareClassList(const tqClass* const* classes, int classVersion);

// The class-name registry of a release, as readers look up the classes of a file. With the version
// conversion started, the version registry's; without it, the current release's registry (the built-in
// type registry's) for the current tag and null for every other, so that a program of this library
// alone reads the files of its own release. Null before the serialization singletons exist.
const tqClassNameRegistry* getReleaseClassNameRegistry(const char* versionTag);
} // namespace tqVersionUtil
