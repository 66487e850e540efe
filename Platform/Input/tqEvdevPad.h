#pragma once
// How a Linux input event device becomes a pad: its capabilities choose which axes, hats and buttons
// fill the state record, and each input event then changes the record. Pure functions of their
// arguments, so that the translation is tested without a device.
//
// Axes X, Y, Z and the rotations keep their names; throttle, rudder, wheel, gas and brake are the
// sliders; hat n is the pair ABS_HAT<n>X/Y. Buttons are the joystick, gamepad and extra trigger keys,
// numbered in the order of their codes. An axis reports over its device's own range, scaled to -1000
// to 1000.

#include <linux/input.h>
#include <memory>

#include "Common/Base/tqBaseTypes.h"
#include "Platform/Input/tqPadDevice.h"

struct tqEvdevAbsRange
{
    tqInt32 m_minimum = 0;
    tqInt32 m_maximum = 0;
};

// What a device says it has: bit sets of key and absolute-axis codes (as EVIOCGBIT gives them) and
// the ranges of its absolute axes.
struct tqEvdevCapabilities
{
    tqUint8 m_keys[KEY_CNT / 8] = {};
    tqUint8 m_axes[ABS_CNT / 8] = {};
    tqEvdevAbsRange m_ranges[ABS_CNT];

    void setKey(tqUint32 code) { m_keys[code / 8] |= tqUint8(1u << (code % 8)); }
    void setAxis(tqUint32 code, tqInt32 minimum, tqInt32 maximum);
    tqBool hasKey(tqUint32 code) const { return code < KEY_CNT && (m_keys[code / 8] >> (code % 8)) & 1; }
    tqBool hasAxis(tqUint32 code) const { return code < ABS_CNT && (m_axes[code / 8] >> (code % 8)) & 1; }
};

class tqEvdevPadTranslator
{
public:
    explicit tqEvdevPadTranslator(const tqEvdevCapabilities& capabilities);

    // Whether the device is a game controller at all: it has a joystick or gamepad button.
    static tqBool isPad(const tqEvdevCapabilities& capabilities);

    const tqPadCapabilities& getCapabilities() const { return m_capabilities; }

    // Applies one event; events of other kinds and codes the pad does not use change nothing.
    void apply(tqUint16 type, tqUint16 code, tqInt32 value, tqPadState& state);

    // The hat value of a direction pair (-1, 0 or 1 each; y negative is up).
    static tqUint32 hatValue(tqInt32 x, tqInt32 y);
    static tqInt32 scaleAxis(tqInt32 value, const tqEvdevAbsRange& range);

private:
    enum Target : tqInt8
    {
        TARGET_NONE = -1,
        TARGET_X,
        TARGET_Y,
        TARGET_Z,
        TARGET_RX,
        TARGET_RY,
        TARGET_RZ,
        TARGET_SLIDER,                                          // + slider index
        TARGET_HAT_X = TARGET_SLIDER + tqPadState::NUM_SLIDERS, // + 2 * hat index, then its y
    };

    tqPadCapabilities m_capabilities;
    tqInt8 m_axisTargets[ABS_CNT];
    tqEvdevAbsRange m_ranges[ABS_CNT];
    tqInt16 m_buttonIndices[KEY_CNT];
    tqInt8 m_hatDirections[tqPadState::NUM_HATS][2] = {};
};

// A pad device that reads the event device at path with the given capabilities; nothing is opened
// before acquire. The evdev source makes its devices with it.
std::unique_ptr<tqPadDevice> tqPadMakeEvdevDevice(const char* path, const tqEvdevCapabilities& capabilities);
