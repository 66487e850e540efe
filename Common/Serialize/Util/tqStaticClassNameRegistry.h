#pragma once
// A registry over a fixed, null-terminated array of descriptors built into the program: one per SDK
// release. Older releases' tables are built with zero sizes and offsets and in older metadata
// generations; the first getClassByName or getClasses prepares them once (metadata upgrade, then the
// host layout). getName prepares nothing.
//
// The registries are static objects: memSizeAndFlags stays 0, so reference counting never frees them.
// The constructor reads neither the array nor the descriptors, so it may run before they are built. The
// preparation writes into the descriptors, which must therefore be writable objects, and is not locked.

#include "Common/Serialize/Util/tqClassNameRegistry.h"

class tqStaticClassNameRegistry : public tqClassNameRegistry
{
public:
    // Not yet prepared.
    tqStaticClassNameRegistry(const tqClass* const* classes, int classVersion, const char* versionString);

    // Already prepared: for the built-in registry, whose descriptors carry their final layout.
    struct Ready
    {
    };
    tqStaticClassNameRegistry(const tqClass* const* classes, int classVersion, const char* versionString,
                              Ready);

    const char* getName() const override { return m_versionString; }
    const tqClass* getClassByName(const char* className) const override;
    void getClasses(tqArray<const tqClass*>& classes) const override;

    // Runs the one-time preparation when it has not run yet.
    void checkReady() const;
    tqBool isReady() const { return m_ready != 0; }

    const char* m_versionString;
    const tqClass* const* m_classes; // not owned
    tqInt32 m_classVersion;
    mutable tqInt32 m_ready;
};
