#pragma once
// Release tags and the preparation of an older release's class table.

#include "Common/Base/tqBaseTypes.h"

class tqClass;

class tqVersionUtil
{
public:
    // The current release tag, "Tarqo-6.5.0-r1" (static text).
    static const char* getCurrentVersion();

    // Gives the descriptors of a null-terminated array of an older metadata generation (classVersion)
    // the current conventions and the host layout: the metadata upgrade over the whole array, then the
    // object size and member offsets of every class, laid out once each. The descriptors are written in
    // place.
    static void prepareClassList(const tqClass* const* classes, int classVersion);
};
