// A file with the Direct3D 9 library's name and entry point but without our interface tag: what a
// foreign library looks like to the loader. It must never be called.

#include "Common/Base/tqBaseTypes.h"

extern "C"
{
    __attribute__((visibility("default"))) int tqgTestCreateCalls = 0;
}

extern "C" __attribute__((visibility("default"))) void* Direct3DCreate9(tqUint32)
{
    ++tqgTestCreateCalls;
    return nullptr;
}
