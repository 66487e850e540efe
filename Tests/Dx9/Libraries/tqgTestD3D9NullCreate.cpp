// A Direct3D 9 library of ours whose Direct3DCreate9 makes nothing, as on a machine whose runtime
// cannot start. It counts its calls and keeps the version it was asked for.

#include "Graphics/Dx9/Device/tqgDX9InterfaceTag.h"

extern "C"
{
    __attribute__((visibility("default"))) int tqgTestCreateCalls = 0;
}
extern "C"
{
    __attribute__((visibility("default"))) tqUint32 tqgTestLastVersion = 0;
}

extern "C" __attribute__((visibility("default"))) tqUint32 tqgDX9InterfaceTag()
{
    return TQG_DX9_INTERFACE_VERSION;
}

extern "C" __attribute__((visibility("default"))) void* Direct3DCreate9(tqUint32 sdkVersion)
{
    ++tqgTestCreateCalls;
    tqgTestLastVersion = sdkVersion;
    return nullptr;
}
