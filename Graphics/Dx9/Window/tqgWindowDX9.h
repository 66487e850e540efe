#pragma once
// The Direct3D 9 window's base as far as its display context reads it: the device, the Direct3D object
// it came from, the present parameters, capabilities and behaviour flags it was created with. The window
// owns the device and the Direct3D object; making, resetting and presenting are the desktop window's.

#include "Graphics/Common/Window/tqgWindow.h"
#include "Graphics/Dx9/Device/tqgDX9Interfaces.h"

class tqgWindowDX9 : public tqgWindow
{
public:
    // Nothing made yet: no device, no Direct3D object, parameters and capabilities zero.
    tqgWindowDX9();

    IDirect3DDevice9* m_d3dDevice;
    IDirect3D9* m_direct3D;
    D3DPRESENT_PARAMETERS m_presentParameters;
    D3DCAPS9 m_deviceCaps;
    tqUint32 m_behaviourFlags;
    tqUint8 m_multisample4x;
};
