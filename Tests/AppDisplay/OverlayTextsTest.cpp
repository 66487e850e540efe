// The overlay's texts: the clock of the frame line, the mode line, the rows that move without the
// camera lines and the timer graph's hover text.

#include <gtest/gtest.h>

#include "App/Display/tqOverlayTexts.h"
#include "App/ViewModel/tqViewportState.h"

namespace T = tqOverlayTexts;

// Pins the exact texts and row positions that the overlay helpers return, so a change in rounding,
// padding or layout fails a plain comparison. The helpers are called directly with numbers or a
// ViewportState; no window, scene or camera is involved. The expected strings are the rule: a
// formatting change has to be made here too.
TEST(OverlayTexts, TheFrameLineClockSplitsMillisecondsIntoHoursMinutesSecondsAndTenths)
{
    // The last field counts tenths of a millisecond and is cut, not rounded: 3723456.7 ms is 1 h,
    // 2 min, 3 s and 456.7 ms, hence 4567. Likewise 59999.5 ms stays at 59 s with 9995 and does
    // not carry into a minute. A negative time reads as zero.
    const struct
    {
        float milliseconds;
        const char* line;
    } rows[] = {
        {3723456.7f, "Frame:0042 Time:01H:02M:03S:4567 Bytes:1234"},
        {0.0f, "Frame:0042 Time:00H:00M:00S:0000 Bytes:1234"},
        {-5.0f, "Frame:0042 Time:00H:00M:00S:0000 Bytes:1234"},
        {59999.5f, "Frame:0042 Time:00H:00M:59S:9995 Bytes:1234"},
        {36000000.0f, "Frame:0042 Time:10H:00M:00S:0000 Bytes:1234"},
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ(T::FrameLine(42, row.milliseconds, 1234), row.line);
    }
}

TEST(OverlayTexts, ModeLineNamesHandednessProjectionAndNavigation)
{
    ViewportState state;
    EXPECT_EQ(T::ModeLine(state), "RH:P:TBall");
    state.current.leftHanded = 1;
    state.current.perspective = 0;
    state.current.cameraMode = CameraBlock::CAMERA_MODE_FLY;
    EXPECT_EQ(T::ModeLine(state), "LH:O:Fly");
    state.current.invertFly = 1;
    EXPECT_EQ(T::ModeText(state), "Fly Inv");
    // Mode 0 is no known navigation mode and gives ERROR; an active user camera below hides that,
    // although the mode is still 0.
    state.current.cameraMode = 0;
    EXPECT_EQ(T::ModeText(state), "ERROR");
    state.userCameraActive = true;
    state.userCameraName = "Chase";
    EXPECT_EQ(T::ModeLine(state), "LH:O:User[Chase]");
}

TEST(OverlayTexts, RowsMoveDownWithoutTheCameraLines)
{
    EXPECT_EQ(T::FrameLineY(true), 60);
    EXPECT_EQ(T::FrameLineY(false), 20);
    EXPECT_EQ(T::ThreadBarsY(true), 80);
    EXPECT_EQ(T::ThreadBarsY(false), 40);
    const float eye[3] = {5.0f, 10.04f, -0.06f};
    EXPECT_EQ(T::CameraFromLine(eye), "Cam From[5.0 10.0 -0.1]");
    EXPECT_EQ(T::CameraTargetLine(eye), "Cam  POI[5.0 10.0 -0.1]");
    EXPECT_EQ(T::FramesPerSecondText(59.96f), "60.0fps");
}

TEST(OverlayTexts, HoverTextGivesParentNameAndMilliseconds)
{
    EXPECT_EQ(T::HoverText("Physics", "Solve", 1234.4f), "Physics/Solve:1.234ms");
    // The time comes in microseconds, and a null parent leaves the part before the slash empty.
    EXPECT_EQ(T::HoverText(nullptr, "Frame", 16666.0f), "/Frame:16.666ms");
}
