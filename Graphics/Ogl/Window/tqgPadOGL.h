#pragma once
// Up to two game pads of an OpenGL window, read through the pad devices of Platform/Input. The pad
// source is shared by every OpenGL window of the process: made by the first window that looks for
// pads, released with the last window that is destroyed, whichever window goes first.

#include "Common/Base/tqBaseTypes.h"
#include "Platform/Input/tqPadDevice.h"

struct tqgPadOGL
{
    tqPadDevice* m_device; // null when its set-up failed or after release; owned
    tqPadState m_state;
    tqPadState m_previousState;
    tqUint32 m_axesMask;
    tqUint32 m_numButtons;
    // Polls in a row that found the device lost; a pad lost for too long is given up.
    tqInt32 m_lostPolls;
};

// The pad source every window uses from now on (tests hand in fake devices); null puts back the evdev
// devices. Not owned; set while no window has pads.
void tqgPadSetSourceOGL(tqPadSource* source);

// Fills pads[0 .. maxPads - 1] with records or null; count is the number of pads enumerated (up to
// maxPads), those dropped for a failed set-up included. Each call holds the shared source until the
// matching tqgPadShutdownOGL.
void tqgPadInitOGL(tqUlong window, tqgPadOGL** pads, tqInt32 maxPads, tqInt32& count);
// Reads the device into the record: false without a device, when the state cannot be read, and when
// the device stays lost.
tqBool tqgPadPollOGL(tqgPadOGL* pad);
// Releases the device; nothing when there is none.
void tqgPadReleaseOGL(tqgPadOGL* pad);
void tqgPadFreeOGL(tqgPadOGL* pad);
// Lets go of the shared source for one window; the last one releases it.
void tqgPadShutdownOGL();
// The shared source while some window holds it, else null.
tqPadSource* tqgPadGetSharedSourceOGL();

// How many polls in a row may find a device lost before its pad is reported gone.
constexpr tqInt32 TQG_PAD_MAX_LOST_POLLS = 3;
