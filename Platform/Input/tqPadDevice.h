#pragma once
// Game pads as the back ends read them: a source enumerates the attached pads, a device tells its
// objects and button count and is polled into a state record. Values follow the joystick record the
// back ends were written for: axes from -1000 to 1000, hats in hundredths of a degree clockwise from
// up (TQ_PAD_HAT_CENTRED when centred), buttons pressed when their high bit (0x80) is set.
//
// Devices are opened without exclusive access, so other programs keep seeing the pad; a source that
// finds no readable device enumerates none.

#include <memory>
#include <vector>

#include "Common/Base/tqBaseTypes.h"

// The objects a device has, as a mask.
enum tqPadObject : tqUint32
{
    TQ_PAD_OBJECT_X = 0x1,
    TQ_PAD_OBJECT_Y = 0x2,
    TQ_PAD_OBJECT_Z = 0x4,
    TQ_PAD_OBJECT_RX = 0x8,
    TQ_PAD_OBJECT_RY = 0x10,
    TQ_PAD_OBJECT_RZ = 0x20,
    TQ_PAD_OBJECT_SLIDER = 0x40,       // the first slider
    TQ_PAD_OBJECT_MORE_SLIDERS = 0x80, // any further slider
    TQ_PAD_OBJECT_HAT = 0x100,         // the first hat; 0x200 and 0x400 the second and third
    TQ_PAD_OBJECT_MORE_HATS = 0x800    // any further hat
};

constexpr tqUint32 TQ_PAD_HAT_CENTRED = 0xFFFFFFFFu;
constexpr tqInt32 TQ_PAD_AXIS_RANGE = 1000;

struct tqPadState
{
    enum
    {
        NUM_SLIDERS = 2,
        NUM_HATS = 4,
        NUM_BUTTONS = 128
    };

    tqInt32 m_x, m_y, m_z;
    tqInt32 m_rx, m_ry, m_rz;
    tqInt32 m_sliders[NUM_SLIDERS];
    tqUint32 m_hats[NUM_HATS];
    tqUint8 m_buttons[NUM_BUTTONS];
};

// A state at rest: axes 0, hats centred, no button pressed.
tqPadState tqPadRestState();

struct tqPadCapabilities
{
    tqUint32 m_objects = 0; // tqPadObject bits
    tqUint32 m_numButtons = 0;
};

enum tqPadPollResult
{
    TQ_PAD_POLL_OK,
    TQ_PAD_POLL_LOST,  // unplugged or no longer readable; acquire may bring it back
    TQ_PAD_POLL_FAILED // this poll failed; the device stays
};

class tqPadDevice
{
public:
    virtual ~tqPadDevice() = default;
    virtual tqPadCapabilities getCapabilities() const = 0;
    // Starts (or restarts, after a loss) reading; false when the device cannot be read.
    virtual tqBool acquire() = 0;
    virtual void unacquire() = 0;
    // Brings state up to date with everything the device reported since the last poll.
    virtual tqPadPollResult poll(tqPadState& state) = 0;
};

class tqPadSource
{
public:
    virtual ~tqPadSource() = default;
    // The attached pads, in a stable order; none acquired yet.
    virtual std::vector<std::unique_ptr<tqPadDevice>> enumerate() = 0;
};

// The pads of the Linux input event devices.
std::unique_ptr<tqPadSource> tqPadCreateEvdevSource();
