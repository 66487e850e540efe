#pragma once
// Game controllers of the Direct3D 9 window through DirectInput 8: up to two pads opened when the
// window is made, polled on a 33 ms timer, and mapped into the window's pad input (sticks, direction
// pad and buttons). One DirectInput interface serves every window; it goes with the last window that
// uses it.
//
// A poll that fails re-acquires the controller a bounded number of times: a controller that stays lost
// polls false rather than holding the update in a loop, and one that comes back reports no change for
// that poll, so no transition is sent twice.

#include "Platform/Input/tqDirectInput8.h"

class tqgWindow;

struct tqgPadDX9
{
    // Bits of m_objectFlags, one per kind of object found.
    enum ObjectFlags : tqUint32
    {
        HAS_X = 0x001,
        HAS_Y = 0x002,
        HAS_Z = 0x004,
        HAS_RX = 0x008,
        HAS_RY = 0x010,
        HAS_RZ = 0x020,
        HAS_SLIDER0 = 0x040,
        HAS_SLIDER1 = 0x080,
        HAS_POV0 = 0x100, // to 0x800 for the fourth hat
        DUAL_STICK_Z = HAS_X | HAS_Y | HAS_Z | HAS_RZ | HAS_POV0,
        DUAL_STICK_SLIDER = HAS_X | HAS_Y | HAS_RZ | HAS_SLIDER0 | HAS_POV0
    };
    static constexpr tqUint32 DUAL_STICK_BUTTONS = 12;
    static constexpr tqInt32 AXIS_RANGE = 1000;
    static constexpr tqInt32 MAX_REACQUIRES = 3;

    // Takes over the device's reference and opens it (tqgPadOpenDX9); m_inputDevice is null when that
    // failed.
    tqgPadDX9(void* window, IDirectInputDevice8A* device);
    ~tqgPadDX9();
    tqgPadDX9(const tqgPadDX9&) = delete;
    tqgPadDX9& operator=(const tqgPadDX9&) = delete;

    tqBool isDualStick() const;

    IDirectInputDevice8A* m_inputDevice;
    DIJOYSTATE2 m_state;
    DIJOYSTATE2 m_previousState;
    tqUint32 m_objectFlags;
    tqUint32 m_buttonCount;
};

// Opens up to capacity controllers into pads (every slot set, null where none); count is the number
// of pads made. False when there is no DirectInput, it cannot be made or enumeration fails: no pad then,
// and no use of the shared interface taken. A true result takes one use, given back by
// tqgPadShutdownDX9.
tqBool tqgPadInitDX9(void* window, tqgPadDX9** pads, tqInt32 capacity, tqInt32& count);
void tqgPadOpenDX9(tqgPadDX9& pad, void* window);
tqBool tqgPadPollDX9(tqgPadDX9& pad);
void tqgPadReleaseDX9(tqgPadDX9& pad);
// Gives back one use of the shared interface; the last releases it.
void tqgPadShutdownDX9();
// The shared interface, or null.
IDirectInput8A* tqgPadGetDirectInputDX9();

// One update of the window's pad input from pads 0 and 1 (either may be null); true when at least one
// polled.
tqBool tqgPadUpdateWindowDX9(tqgWindow& window, tqgPadDX9* const pads[2]);

// What the pads need of the window's timer.
class tqgPadTimerDX9
{
public:
    virtual void startTimer(tqUint32 id, tqUint32 milliseconds) = 0;
    virtual void killTimer(tqUint32 id) = 0;

protected:
    virtual ~tqgPadTimerDX9() {}
};

// The window's two pad slots and their timer.
class tqgPadSetDX9
{
public:
    static constexpr tqUint32 TIMER_ID = 0;
    static constexpr tqUint32 TIMER_MILLISECONDS = 33;

    tqgPadSetDX9() : m_pads{nullptr, nullptr}, m_count(0), m_holdsInterface(false) {}
    ~tqgPadSetDX9() { close(); }

    // Opens the controllers; the timer starts when slot 0 holds one.
    void open(void* window, tqgPadTimerDX9& timer);
    // The timer's step; when no pad polled the timer is killed.
    void onTimer(tqgWindow& window, tqgPadTimerDX9& timer);
    // Releases the pads and the set's use of the shared interface.
    void close();

    tqgPadDX9* m_pads[2];
    tqInt32 m_count;
    tqBool m_holdsInterface;
};
