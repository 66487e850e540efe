// The playback bar's model and the pacing rule, without the toolkit: the slider's width on narrow
// frames, the counter, the frame edit's typing rules, and which way a playing movie steps.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "App/Document/tqPlaybackBarModel.h"
#include "App/Document/tqPlaybackPacing.h"

TEST(PlaybackBar, SliderTakesTheWidthLeftByTheButtonsAndNeverLess)
{
    const struct
    {
        tqInt32 frame;
        tqInt32 slider;
    } cases[] = {{1024, 494}, {531, 1}, {530, 0}, {200, 0}, {0, 0}, {-40, 0}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(tqPlaybackBarModel::SliderWidth(c.frame), c.slider) << c.frame;
    }
}

TEST(PlaybackBar, CounterAndFrameEditTexts)
{
    EXPECT_EQ(tqPlaybackBarModel::CountText(0), " / 0");
    EXPECT_EQ(tqPlaybackBarModel::CountText(100), " / 100");

    const struct
    {
        const char* text;
        tqInt32 number;
        tqBool accepted;
    } cases[] = {{"", 0, true},
                 {"0", 0, true},
                 {"12", 12, true},
                 {"999999", 999999, true},
                 {"1234567", 123456, false},
                 {"12a", 12, false},
                 {"a12", 0, false},
                 {"-3", 0, false},
                 {" 7", 0, false}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(tqPlaybackBarModel::LeadingNumber(c.text), c.number) << c.text;
        EXPECT_EQ(tqPlaybackBarModel::AcceptsText(c.text), c.accepted) << c.text;
    }
}

TEST(PlaybackBar, EditingWhilePausedKeepsPlaybackPausedAndAppliesTheNumber)
{
    tqPlaybackBarModel bar;
    bar.m_frameText = "3";
    bar.m_bEditable = true;
    EXPECT_FALSE(bar.BeginEditing(true));
    EXPECT_EQ(bar.m_frameText, "");
    EXPECT_EQ(bar.m_savedFrameText, "3");
    bar.UpdateEditing("1", 20);
    bar.UpdateEditing("12", 20);
    EXPECT_EQ(bar.m_frameText, "12");
    EXPECT_EQ(bar.EndEditing(), 12);
    EXPECT_FALSE(bar.m_bEditing);
    EXPECT_EQ(bar.m_savedFrameText, "12");
}

TEST(PlaybackBar, EditingRefusesFramesBeyondTheLastAndRestoresAnEmptyEdit)
{
    tqPlaybackBarModel bar;
    bar.m_frameText = "7";
    EXPECT_TRUE(bar.BeginEditing(false)); // playing: the caller pauses
    EXPECT_TRUE(bar.m_bEditable);
    EXPECT_EQ(bar.EditBackground(), 0xFFFFFFu);
    bar.UpdateEditing("2", 20);
    bar.UpdateEditing("25", 20); // beyond frame 20: the keystroke is refused
    EXPECT_EQ(bar.m_frameText, "2");
    bar.UpdateEditing("2x", 20);
    EXPECT_EQ(bar.m_frameText, "2");
    bar.UpdateEditing("", 20);
    EXPECT_EQ(bar.EndEditing(), 2); // an empty edit gets the saved text back
    EXPECT_EQ(bar.m_frameText, "2");

    tqPlaybackBarModel idle;
    idle.UpdateEditing("99", 20); // not editing: nothing changes
    EXPECT_EQ(idle.m_frameText, "");
    idle.m_bEditable = false;
    EXPECT_EQ(idle.EditBackground(), 0xDCDCDCu);
}

namespace
{
using tqPlaybackPacing::STEP_BACKWARD;
using tqPlaybackPacing::STEP_FORWARD;
using tqPlaybackPacing::STEP_NONE;

const tqReal s_times[] = {0.0f, 20.0f, 40.0f, 60.0f};
} // namespace

TEST(PlaybackPacing, StepsOnlyAfterMoreThanTheRecordedGap)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const tqReal nanTimes[] = {0.0f, nan, 40.0f};
    const struct
    {
        tqInt32 frame;
        tqBool forward;
        tqBool paused;
        tqBool realTime;
        float elapsed;
        const tqReal* times;
        tqInt32 count;
        tqPlaybackPacing::Step step;
    } cases[] = {
        {0, true, false, true, 19.0f, s_times, 4, STEP_NONE},
        {0, true, false, true, 20.0f, s_times, 4, STEP_NONE}, // exactly the gap: not yet
        {0, true, false, true, 20.5f, s_times, 4, STEP_FORWARD},
        {3, true, false, true, 500.0f, s_times, 4, STEP_NONE}, // at the last frame
        {2, true, true, true, 500.0f, s_times, 4, STEP_NONE},  // paused
        {2, true, false, false, 0.0f, s_times, 4, STEP_FORWARD},
        {2, false, false, false, 0.0f, s_times, 4, STEP_BACKWARD},
        {2, false, false, true, 20.0f, s_times, 4, STEP_NONE},
        {2, false, false, true, 21.0f, s_times, 4, STEP_BACKWARD},
        {0, false, false, false, 500.0f, s_times, 4, STEP_NONE}, // backwards at frame 0
        {0, true, false, true, 500.0f, nanTimes, 3, STEP_NONE},  // a NaN gap never steps
        {1, true, false, true, 500.0f, s_times, 2, STEP_NONE},   // index shorter than the movie
        {0, true, false, true, 500.0f, nullptr, 0, STEP_NONE},
    };
    for (const auto& c : cases)
    {
        const tqPlaybackPacing::State state{c.frame, 3, c.forward, c.paused, c.realTime};
        EXPECT_EQ(tqPlaybackPacing::Choose(state, c.times, c.count, c.elapsed), c.step)
            << c.frame << " " << c.forward << " " << c.paused << " " << c.realTime << " " << c.elapsed;
    }
}

TEST(PlaybackPacing, APacedStepCarriesWhatItWasLateAndWhatItTookBelowOneGap)
{
    const tqReal backwardsTimes[] = {0.0f, 20.0f, 10.0f}; // a damaged file whose clock runs back
    const struct
    {
        tqInt32 frame;
        tqBool forward;
        tqBool realTime;
        float elapsed;
        float spent;
        const tqReal* times;
        tqInt32 count;
        float carry;
    } cases[] = {
        {0, true, true, 23.0f, 0.0f, s_times, 4, 3.0f},
        {0, true, true, 23.0f, 4.0f, s_times, 4, 7.0f},   // the step's own cost comes off the next wait
        {2, false, true, 21.0f, 0.5f, s_times, 4, 1.5f},  // backwards the same
        {0, true, true, 500.0f, 0.0f, s_times, 4, 20.0f}, // after a stall at most one gap
        {0, true, true, 23.0f, 30.0f, s_times, 4, 20.0f},
        {0, true, true, 23.0f, -5.0f, s_times, 4, 3.0f},
        {0, true, true, 19.0f, 0.0f, s_times, 4, 0.0f},  // no step, nothing carried
        {0, true, false, 23.0f, 4.0f, s_times, 4, 0.0f}, // nor without real-time pacing
        {1, true, true, 500.0f, 0.0f, backwardsTimes, 3, 0.0f},
    };
    for (const auto& c : cases)
    {
        const tqPlaybackPacing::State state{c.frame, 3, c.forward, false, c.realTime};
        EXPECT_FLOAT_EQ(tqPlaybackPacing::Carry(state, c.times, c.count, c.elapsed, c.spent), c.carry)
            << c.frame << " " << c.forward << " " << c.elapsed << " " << c.spent;
    }
}

TEST(PlaybackPacing, TheNextStepComesWhenChooseWouldTakeIt)
{
    const tqReal nanTimes[] = {0.0f, std::numeric_limits<float>::quiet_NaN(), 40.0f};
    const tqReal backwardsTimes[] = {0.0f, 20.0f, 10.0f};
    const struct
    {
        tqInt32 frame;
        tqBool forward;
        tqBool paused;
        tqBool realTime;
        float elapsed;
        const tqReal* times;
        tqInt32 count;
        float wait; // -1 for none
    } cases[] = {
        {0, true, false, true, 5.0f, s_times, 4, 15.0f},
        {0, true, false, true, 20.0f, s_times, 4, 0.0f}, // met exactly: the next pass steps
        {0, true, false, true, 90.0f, s_times, 4, 0.0f},
        {2, false, false, true, 1.0f, s_times, 4, 19.0f},
        {3, true, false, true, 5.0f, s_times, 4, -1.0f},  // at the end
        {0, false, false, true, 5.0f, s_times, 4, -1.0f}, // at the start going back
        {1, true, true, true, 5.0f, s_times, 4, -1.0f},   // paused
        {1, true, false, false, 0.0f, s_times, 4, 0.0f},  // no pacing: every pass
        {1, true, true, false, 0.0f, s_times, 4, -1.0f},
        {0, true, false, true, 5.0f, nanTimes, 3, -1.0f}, // a NaN gap never steps
        {2, true, false, true, 5.0f, s_times, 2, -1.0f},  // outside the index
        {1, true, false, true, 5.0f, backwardsTimes, 3, 0.0f},
    };
    for (const auto& c : cases)
    {
        const tqPlaybackPacing::State state{c.frame, 3, c.forward, c.paused, c.realTime};
        const std::optional<float> wait = tqPlaybackPacing::NextStepIn(state, c.times, c.count, c.elapsed);
        EXPECT_EQ(wait.has_value(), c.wait >= 0.0f) << c.frame << " " << c.forward << " " << c.elapsed;
        if (wait && c.wait >= 0.0f)
        {
            EXPECT_FLOAT_EQ(*wait, c.wait) << c.frame << " " << c.forward << " " << c.elapsed;
            // Where it says the next pass steps, Choose steps once any time has passed.
            EXPECT_NE(tqPlaybackPacing::Choose(state, c.times, c.count, c.elapsed + *wait + 0.001f),
                      tqPlaybackPacing::STEP_NONE);
        }
    }
}
