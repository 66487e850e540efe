#pragma once
// Which way a playing movie steps in one idle pass. Frame f's recorded time is times[f]
// (milliseconds); with real-time pacing a step comes only when the gap to the next frame is strictly
// less than the time since the current frame was shown, so a NaN gap never steps. Without real-time
// pacing every pass steps. Times outside the index never step: the index comes from a file.

#include "Common/Base/tqBaseTypes.h"

namespace tqPlaybackPacing
{
enum Step
{
    STEP_NONE = 0,
    STEP_FORWARD = 1,
    STEP_BACKWARD = 2
};

struct State
{
    tqInt32 m_frame;     // current frame
    tqInt32 m_lastFrame; // the movie's last frame
    tqBool m_bForward;
    tqBool m_bPaused;
    tqBool m_bRealTime;
};

// times holds timeCount entries (lastFrame + 1 for a complete index).
Step Choose(const State& state, const tqReal* times, tqInt32 timeCount, float elapsedMs);
} // namespace tqPlaybackPacing
