#pragma once
// The Direct3D 9 window's base as far as its display context reads it: the device, the Direct3D object
// it came from, the present parameters, capabilities and behaviour flags it was created with. The window
// owns the device and the Direct3D object; making, resetting and presenting are the desktop window's.

#include "Graphics/Common/Window/tqgWindow.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Graphics/Dx9/Device/tqgDX9Interfaces.h"
#include "Graphics/Dx9/Window/tqgWindowDX9ResetEventHandler.h"

class tqgPostEffectDX9;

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

    // --- Reset event handlers and post effects ---
    // Each handler is listed once; removal keeps the order of the others.
    void addResetEventHandler(tqgWindowDX9ResetEventHandler* handler);
    void removeResetEventHandler(tqgWindowDX9ResetEventHandler* handler);
    // Every handler in list order: the losses before a device reset, the resets after it.
    void notifyDeviceLost();
    void notifyDeviceReset();

    tqArray<tqgWindowDX9ResetEventHandler*> m_resetEventHandlers;

    // Null is ignored; the list holds one reference per entry, and a removed entry's place goes to the
    // last one.
    void addPostEffect(tqgPostEffectDX9* effect);
    void removePostEffect(tqgPostEffectDX9* effect);
    // Every effect of that name.
    void removePostEffectsByName(const char* name);
    // From the last to the first.
    void removeAllPostEffects();
    // Blending off, then every effect's passes.
    void applyPostEffects() override;
    // Every effect's scene set-up before the frame clear; false, so that the clear still runs on
    // whatever target the effects selected.
    tqBool beginPostEffects();

    tqArray<tqgPostEffectDX9*> m_postEffects;
    // --- end of reset event handlers and post effects ---
};
