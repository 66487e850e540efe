/*
 * Builds the resting pad state; a zeroed hat would mean up, not centred.
 */
#include "Platform/Input/tqPadDevice.h"

#include <cstring>

tqPadState tqPadRestState()
{
    tqPadState state;
    std::memset(&state, 0, sizeof(state));
    for (tqUint32& hat : state.m_hats)
    {
        hat = TQ_PAD_HAT_CENTRED;
    }
    return state;
}
