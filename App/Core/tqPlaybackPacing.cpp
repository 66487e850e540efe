/*
 * Decides from the playback state and the recorded frame times whether an idle pass moves one
 * frame forward, one back or not at all.
 */
#include "App/Core/tqPlaybackPacing.h"

namespace
{
tqBool gapPassed(const tqReal* times, tqInt32 timeCount, tqInt32 from, tqInt32 to, float elapsedMs)
{
    if (from < 0 || to < 0 || from >= timeCount || to >= timeCount)
    {
        return false;
    }
    // The lower index's time is subtracted from the higher's, so a backward step over ascending
    // times also has a positive gap: with times 0 and 40, 40 ms elapsed gives no step and 41 does.
    const float gap = to > from ? times[to] - times[from] : times[from] - times[to];
    return gap < elapsedMs;
}
} // namespace

tqPlaybackPacing::Step tqPlaybackPacing::Choose(const State& state, const tqReal* times, tqInt32 timeCount,
                                                float elapsedMs)
{
    if (state.m_bPaused)
    {
        return STEP_NONE;
    }
    const tqInt32 f = state.m_frame;
    if (state.m_bForward)
    {
        if (f >= state.m_lastFrame)
        {
            return STEP_NONE;
        }
        if (state.m_bRealTime && !gapPassed(times, timeCount, f, f + 1, elapsedMs))
        {
            return STEP_NONE;
        }
        return STEP_FORWARD;
    }
    if (f <= 0)
    {
        return STEP_NONE;
    }
    if (state.m_bRealTime && !gapPassed(times, timeCount, f, f - 1, elapsedMs))
    {
        return STEP_NONE;
    }
    return STEP_BACKWARD;
}
