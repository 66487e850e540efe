#pragma once
// Which way a playing movie steps in one idle pass. Frame f's recorded time is times[f]
// (milliseconds); with real-time pacing a step comes only when the gap to the next frame is strictly
// less than the time since the current frame was shown, so a NaN gap never steps. Without real-time
// pacing every pass steps. Times outside the index never step: the index comes from a file.

#include <optional>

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

// Real time is the recorded time: the wait for a frame counts from when the frame before it was due,
// so what showing a frame took comes out of the next gap instead of adding to it. Carry is how much
// of the next wait a paced step at elapsedMs has spent already (elapsedMs less the gap it waited
// for, plus spentMs that the step itself took), below the gap it waited for: after a stall, or on a
// machine that cannot draw that fast, playback goes on at most one frame per pass instead of racing
// through what it missed. 0 when Choose would not step with real-time pacing.
float Carry(const State& state, const tqReal* times, tqInt32 timeCount, float elapsedMs, float spentMs);

// Milliseconds from elapsedMs until Choose steps: 0 when the next pass steps (no real-time pacing, or
// a gap already passed or met exactly), none when no step comes without a command (paused, at the end
// of the play direction, a gap outside the index or not a number). A loop that sleeps this long
// between passes shows each frame when it is due and spends nothing while it waits.
std::optional<float> NextStepIn(const State& state, const tqReal* times, tqInt32 timeCount, float elapsedMs);
} // namespace tqPlaybackPacing
