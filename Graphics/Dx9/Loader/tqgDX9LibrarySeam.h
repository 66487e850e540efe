#pragma once
// How the loader reaches the libraries it loads by their Windows names. The program goes through
// tqgDX9ProgramSeam; tests put a seam of their own in its place, whose Direct3DCreate9 hands out a
// recording Direct3D object.

#include "Common/Base/tqBaseTypes.h"

class tqgDX9LibrarySeam
{
public:
    virtual ~tqgDX9LibrarySeam() {}
    // A handle, or null when the library is not there or not usable.
    virtual void* open(const char* windowsName) = 0;
    // Null when the library does not export the name.
    virtual void* findSymbol(void* library, const char* name) = 0;
    virtual void close(void* library) = 0;
};
