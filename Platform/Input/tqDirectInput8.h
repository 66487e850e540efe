#pragma once
// The game-controller interface that both back ends reach as "dinput8.dll": a DirectInput-8-shaped
// layer of our own that the loaders find built in, not in a file, over the pads of tqPadDevice.h.
// Creating the interface always succeeds; with no pad attached it enumerates none.
//
// A controller's objects are its pad's: the stick axes X, Y, Z, Rx, Ry, Rz, up to two sliders, up to
// four hats as point-of-view controls, and its buttons. Axes are scaled from the pad's -1000 to 1000 to
// the range set through SetProperty (0 to 65535 until then); hats read in hundredths of a degree
// clockwise from up, -1 when centred. A pad that is lost reports DIERR_INPUTLOST until it is acquired
// again.
//
// The identifiers, constants and structure layouts are this layer's own; only the sizes the callers
// check (44-byte capabilities, the 272-byte joystick state) and the codes they compare with
// (DIERR_INPUTLOST) are fixed.

#include <cstring>

#include "Common/Base/tqBaseTypes.h"

typedef tqInt32 HRESULT;

// The version every caller asks for.
constexpr tqUint32 DIRECTINPUT_VERSION = 0x0800;

constexpr tqUint32 DI8DEVCLASS_GAMECTRL = 4;
constexpr tqUint32 DIEDFL_ATTACHEDONLY = 0x1;
constexpr tqInt32 DIENUM_STOP = 0;
constexpr tqInt32 DIENUM_CONTINUE = 1;

constexpr HRESULT DI_OK = 0;
constexpr HRESULT DIERR_INPUTLOST = HRESULT(0x8007001Eu);
// Our numbers: callers only test for failure.
constexpr HRESULT DIERR_INVALIDPARAM = HRESULT(0x80040001u);
constexpr HRESULT DIERR_OLDDIRECTINPUTVERSION = HRESULT(0x80040002u);
constexpr HRESULT DIERR_NOTACQUIRED = HRESULT(0x80040003u);
constexpr HRESULT DIERR_DEVICENOTREG = HRESULT(0x80040004u);
constexpr HRESULT DIERR_NOTFOUND = HRESULT(0x80040005u);

// Object types: the low byte the kind, bits 8 to 23 the instance of that kind.
constexpr tqUint32 DIDFT_ALL = 0x00;
constexpr tqUint32 DIDFT_ABSAXIS = 0x02;
constexpr tqUint32 DIDFT_AXIS = 0x03;
constexpr tqUint32 DIDFT_PSHBUTTON = 0x04;
constexpr tqUint32 DIDFT_BUTTON = 0x0C;
constexpr tqUint32 DIDFT_POV = 0x10;
constexpr tqUint32 didftInstance(tqUint32 type)
{
    return (type >> 8) & 0xFFFF;
}

constexpr tqUint32 DIPH_BYID = 2;
constexpr tqUlong DIPROP_RANGE = 4;
constexpr tqUint32 DIDC_ATTACHED = 0x1;
constexpr tqUint32 DISCL_NONEXCLUSIVE = 0x2;
constexpr tqUint32 DISCL_BACKGROUND = 0x8;
constexpr tqUint32 DI8DEVTYPE_GAMEPAD = 0x15;

struct GUID
{
    tqUint32 Data1;
    tqUint16 Data2;
    tqUint16 Data3;
    tqUint8 Data4[8];
};
static_assert(sizeof(GUID) == 16, "a GUID is 16 bytes");

// All 16 bytes.
inline bool operator==(const GUID& a, const GUID& b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

// The object type identifiers of this layer.
extern const GUID GUID_XAxis;
extern const GUID GUID_YAxis;
extern const GUID GUID_ZAxis;
extern const GUID GUID_RxAxis;
extern const GUID GUID_RyAxis;
extern const GUID GUID_RzAxis;
extern const GUID GUID_Slider;
extern const GUID GUID_POV;
extern const GUID GUID_Button;

struct DIDEVICEINSTANCEA
{
    tqUint32 dwSize;
    GUID guidInstance; // Data1 the controller's place in the enumeration
    GUID guidProduct;
    tqUint32 dwDevType;
    char tszInstanceName[260];
    char tszProductName[260];
};

struct DIDEVICEOBJECTINSTANCEA
{
    tqUint32 dwSize;
    GUID guidType;
    tqUint32 dwOfs;
    tqUint32 dwType;
    tqUint32 dwFlags;
    char tszName[260];
};

struct DIPROPHEADER
{
    tqUint32 dwSize;
    tqUint32 dwHeaderSize;
    tqUint32 dwObj;
    tqUint32 dwHow;
};

struct DIPROPRANGE
{
    DIPROPHEADER diph;
    tqInt32 lMin;
    tqInt32 lMax;
};

struct DIDEVCAPS
{
    tqUint32 dwSize;
    tqUint32 dwFlags;
    tqUint32 dwDevType;
    tqUint32 dwAxes;
    tqUint32 dwButtons;
    tqUint32 dwPOVs;
    tqUint32 dwFFSamplePeriod;
    tqUint32 dwFFMinTimeResolution;
    tqUint32 dwFirmwareRevision;
    tqUint32 dwHardwareRevision;
    tqUint32 dwFFDriverVersion;
};
static_assert(sizeof(DIDEVCAPS) == 44, "callers pass a 44-byte capabilities record");

struct DIJOYSTATE2
{
    tqInt32 lX, lY, lZ, lRx, lRy, lRz;
    tqInt32 rglSlider[2];
    tqUint32 rgdwPOV[4];
    tqUint8 rgbButtons[128]; // bit 7 set while pressed
    tqInt32 lVX, lVY, lVZ, lVRx, lVRy, lVRz;
    tqInt32 rglVSlider[2];
    tqInt32 lAX, lAY, lAZ, lARx, lARy, lARz;
    tqInt32 rglASlider[2];
    tqInt32 lFX, lFY, lFZ, lFRx, lFRy, lFRz;
    tqInt32 rglFSlider[2];
};
static_assert(sizeof(DIJOYSTATE2) == 272, "the joystick state is 272 bytes");

// The one data format the layer reads: the whole joystick state.
struct DIDATAFORMAT
{
    tqUint32 dwSize;
    tqUint32 dwDataSize;
};
extern const DIDATAFORMAT c_dfDIJoystick2;

// Called once for every controller found; DIENUM_STOP ends the enumeration.
typedef tqInt32 (*LPDIENUMDEVICESCALLBACKA)(const DIDEVICEINSTANCEA* instance, void* context);
typedef tqInt32 (*LPDIENUMDEVICEOBJECTSCALLBACKA)(const DIDEVICEOBJECTINSTANCEA* object, void* context);

class IDirectInputDevice8A
{
public:
    virtual tqUint32 AddRef() = 0;
    virtual tqUint32 Release() = 0;
    virtual HRESULT GetCapabilities(DIDEVCAPS* caps) = 0;
    // Axes first, then hats, then buttons; flags DIDFT_ALL or a kind.
    virtual HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, void* context, tqUint32 flags) = 0;
    // DIPROP_RANGE of one axis by its type (DIPH_BYID); lMin must be below lMax.
    virtual HRESULT SetProperty(tqUlong property, const DIPROPHEADER* header) = 0;
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    virtual HRESULT GetDeviceState(tqUint32 size, void* data) = 0;
    virtual HRESULT SetDataFormat(const DIDATAFORMAT* format) = 0;
    virtual HRESULT SetCooperativeLevel(void* window, tqUint32 flags) = 0;
    // Takes in what the controller reported since the last poll.
    virtual HRESULT Poll() = 0;

protected:
    virtual ~IDirectInputDevice8A() {}
};

class IDirectInput8A
{
public:
    virtual tqUint32 AddRef() = 0;
    virtual tqUint32 Release() = 0;
    virtual HRESULT EnumDevices(tqUint32 deviceClass, LPDIENUMDEVICESCALLBACKA callback, void* context,
                                tqUint32 flags) = 0;
    virtual HRESULT CreateDevice(const GUID& instance, IDirectInputDevice8A** device, void* outer) = 0;

protected:
    virtual ~IDirectInput8A() {}
};

// The identifier callers pass for IDirectInput8A; the layer hands out nothing else.
extern const char IID_IDirectInput8A[];

// Makes a new interface object with one reference in *out. Fails, with *out null, for another version
// or identifier.
HRESULT DirectInput8Create(void* instance, tqUint32 version, const void* interfaceId, void** out,
                           void* outer);

class tqPadSource;
// The pads the interfaces made from now on enumerate: the system's (Linux input devices) unless a test
// puts its own here; null puts the system's back. Not owned.
void tqDirectInput8SetPadSource(tqPadSource* source);

typedef HRESULT (*tqDirectInput8CreateFunction)(void* instance, tqUint32 version, const void* interfaceId,
                                                void** out, void* outer);
