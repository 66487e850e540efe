// A tagged D3DX stand-in, placed where a registry value or an environment variable would point: the
// loader must never open it from there.

#include "Graphics/Dx9/Device/tqgDX9InterfaceTag.h"

extern "C" __attribute__((visibility("default"))) tqUint32 tqgDX9InterfaceTag()
{
    return TQG_DX9_INTERFACE_VERSION;
}

extern "C" __attribute__((visibility("default"))) const char* D3DXGetVertexShaderProfile(void*)
{
    return "vs_3_0";
}
