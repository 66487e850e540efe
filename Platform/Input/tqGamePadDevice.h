#pragma once
// Game controllers as the Linux input layer presents them: each one an event device with absolute axes
// (sticks, triggers, hats as pairs of -1/0/1 axes) and keys, read as a stream of events. The DirectInput
// layer builds its controllers on this; a test installs a source of fake devices in place of the
// system's.
//
// Event codes and values are those of the kernel's input interface. Nothing read from a device is
// trusted: codes outside the ranges below are ignored, and a device that disappears reports itself
// gone instead of delivering events.

#include <memory>
#include <string>
#include <vector>

#include "Common/Base/tqBaseTypes.h"

// One input event: type (1 key, 3 absolute axis), code and value.
struct tqGamePadEvent
{
    tqUint16 type;
    tqUint16 code;
    tqInt32 value;
};

enum
{
    TQ_GAMEPAD_EV_KEY = 1,
    TQ_GAMEPAD_EV_ABS = 3,
    // Absolute axes the layer knows; hats are the pairs 0x10/0x11 to 0x16/0x17.
    TQ_GAMEPAD_ABS_X = 0x00,
    TQ_GAMEPAD_ABS_Y = 0x01,
    TQ_GAMEPAD_ABS_Z = 0x02,
    TQ_GAMEPAD_ABS_RX = 0x03,
    TQ_GAMEPAD_ABS_RY = 0x04,
    TQ_GAMEPAD_ABS_RZ = 0x05,
    TQ_GAMEPAD_ABS_THROTTLE = 0x06,
    TQ_GAMEPAD_ABS_RUDDER = 0x07,
    TQ_GAMEPAD_ABS_HAT0X = 0x10,
    TQ_GAMEPAD_ABS_HAT3Y = 0x17,
    TQ_GAMEPAD_ABS_COUNT = 0x40,
    // Keys from here on are buttons of a controller (joystick, pad and extra ranges).
    TQ_GAMEPAD_FIRST_BUTTON = 0x100,
    TQ_GAMEPAD_KEY_COUNT = 0x300
};

struct tqGamePadAxis
{
    tqUint16 code;
    tqInt32 minimum;
    tqInt32 maximum;
    tqInt32 value; // at opening
};

class tqGamePadDevice
{
public:
    virtual ~tqGamePadDevice() {}
    virtual std::string getName() const = 0;
    // The axes the device has, in code order, and its button key codes in code order.
    virtual std::vector<tqGamePadAxis> getAxes() const = 0;
    virtual std::vector<tqUint16> getButtons() const = 0;
    // Moves the events that arrived since the last call into out. False once the device is gone.
    virtual tqBool readEvents(std::vector<tqGamePadEvent>& out) = 0;
};

class tqGamePadSource
{
public:
    virtual ~tqGamePadSource() {}
    // The controllers attached now, in a stable order; each open gives a new handle to one of them, or
    // null when it cannot be opened (any more).
    virtual tqInt32 getCount() = 0;
    virtual std::unique_ptr<tqGamePadDevice> open(tqInt32 index) = 0;
};

// The system's controllers: the event devices under /dev/input that have two stick axes and
// controller buttons.
tqGamePadSource* tqGetSystemGamePadSource();
// The source the layer uses: the system's unless a test installed another (null puts the system's
// back). Not owned.
tqGamePadSource* tqGetGamePadSource();
void tqSetGamePadSource(tqGamePadSource* source);
