#pragma once
// The game-controller interface that both back ends reach as "dinput8.dll": a DirectInput-8-shaped
// layer of our own that the loaders find built in, not in a file. With no controller layer behind it
// yet, creating the interface succeeds and enumerating controllers finds none, so a back end that
// requires the interface starts and simply sees no game pads.

#include "Common/Base/tqBaseTypes.h"

typedef tqInt32 HRESULT;

// The version every caller asks for.
constexpr tqUint32 DIRECTINPUT_VERSION = 0x0800;

constexpr tqUint32 DI8DEVCLASS_GAMECTRL = 4;
constexpr tqUint32 DIEDFL_ATTACHEDONLY = 0x1;
constexpr tqInt32 DIENUM_STOP = 0;
constexpr tqInt32 DIENUM_CONTINUE = 1;

struct DIDEVICEINSTANCEA;

// Called once for every controller found; DIENUM_STOP ends the enumeration.
typedef tqInt32 (*LPDIENUMDEVICESCALLBACKA)(const DIDEVICEINSTANCEA* instance, void* context);

class IDirectInput8A
{
public:
    virtual tqUint32 AddRef() = 0;
    virtual tqUint32 Release() = 0;
    virtual HRESULT EnumDevices(tqUint32 deviceClass, LPDIENUMDEVICESCALLBACKA callback, void* context,
                                tqUint32 flags) = 0;

protected:
    virtual ~IDirectInput8A() {}
};

// The identifier callers pass for IDirectInput8A; the layer hands out nothing else.
extern const char IID_IDirectInput8A[];

// Makes a new interface object with one reference in *out. Fails, with *out null, for another version
// or identifier.
HRESULT DirectInput8Create(void* instance, tqUint32 version, const void* interfaceId, void** out,
                           void* outer);

typedef HRESULT (*tqDirectInput8CreateFunction)(void* instance, tqUint32 version, const void* interfaceId,
                                                void** out, void* outer);
