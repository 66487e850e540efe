/*
 * Decides from recorded frame times whether a pass moves the movie, how much of the following wait
 * is already used up, and how long a caller may sleep. The functions keep nothing between calls:
 * state, times and elapsed time come in each time. Carry asks Choose first, so the two agree on
 * when a step happens, while NextStepIn makes the same pause and end tests itself.
 */
#include "App/Document/tqPlaybackPacing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// The recorded gap between two frames; NaN when either lies outside the index.
float gapBetween(const tqReal* times, tqInt32 timeCount, tqInt32 from, tqInt32 to)
{
    if (from < 0 || to < 0 || from >= timeCount || to >= timeCount)
    {
        return std::numeric_limits<float>::quiet_NaN();
    }
    // The later frame's time comes first in either direction, so playing back from frame 5 to 4
    // also gives times[5] - times[4].
    return to > from ? times[to] - times[from] : times[from] - times[to];
}

tqBool gapPassed(const tqReal* times, tqInt32 timeCount, tqInt32 from, tqInt32 to, float elapsedMs)
{
    // A comparison with NaN is false, which is what holds the movie at a gap outside the index.
    return gapBetween(times, timeCount, from, to) < elapsedMs;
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

float tqPlaybackPacing::Carry(const State& state, const tqReal* times, tqInt32 timeCount, float elapsedMs,
                              float spentMs)
{
    if (!state.m_bRealTime || Choose(state, times, timeCount, elapsedMs) == STEP_NONE)
    {
        return 0.0f;
    }
    const tqInt32 next = state.m_bForward ? state.m_frame + 1 : state.m_frame - 1;
    const float gap = gapBetween(times, timeCount, state.m_frame, next);
    // With a gap of 40, elapsed 50 and spent 5, the carry is 15; after a stall of 200 it would be
    // 165 and is cut to 40.
    const float carry = elapsedMs - gap + std::max(0.0f, spentMs);
    // A stepping gap is below elapsedMs, so it is no NaN; a negative one (times that run backwards in a
    // damaged file) carries nothing.
    return gap > 0.0f ? std::clamp(carry, 0.0f, gap) : 0.0f;
}

std::optional<float> tqPlaybackPacing::NextStepIn(const State& state, const tqReal* times, tqInt32 timeCount,
                                                  float elapsedMs)
{
    const tqInt32 next = state.m_bForward ? state.m_frame + 1 : state.m_frame - 1;
    if (state.m_bPaused || (state.m_bForward ? state.m_frame >= state.m_lastFrame : state.m_frame <= 0))
    {
        return std::nullopt;
    }
    if (!state.m_bRealTime)
    {
        return 0.0f;
    }
    const float gap = gapBetween(times, timeCount, state.m_frame, next);
    if (std::isnan(gap))
    {
        return std::nullopt;
    }
    return std::max(0.0f, gap - elapsedMs);
}
