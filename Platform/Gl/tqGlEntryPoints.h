#pragma once
// The OpenGL functions beyond 1.1 that the back end looks up by name, each with what provides it: an
// extension or a core version. Mesa hands out an address for any name whatever the context offers,
// so an address alone says nothing; a lookup through this table answers null unless the context
// advertises the provider, which keeps every "entry point is null" fallback of the back end reachable.

#include "Common/Base/tqBaseTypes.h"

class tqGlCapabilities;

struct tqGlEntryPoint
{
    const char* m_name;
    // Up to two extensions, either of which provides the function; null for none.
    const char* m_extensions[2];
    // The core version that provides it under this very name; 0.0 for none.
    int m_coreMajor;
    int m_coreMinor;
};

// The raw address lookup of a window system (glXGetProcAddressARB, eglGetProcAddress).
typedef void* (*tqGlRawLookup)(const char* name);

class tqGlEntryPoints
{
public:
    // The table in the back end's order of lookup.
    static const tqGlEntryPoint* getTable();
    static int getCount();

    // The row for name; null for a name the table does not hold.
    static const tqGlEntryPoint* find(const char* name);

    // Whether a context with these capabilities provides name. False for names not in the table.
    static tqBool isProvided(const tqGlCapabilities& capabilities, const char* name);

    // rawLookup(name) when the context provides name, else null.
    static void* lookup(const tqGlCapabilities& capabilities, const char* name, tqGlRawLookup rawLookup);
};
