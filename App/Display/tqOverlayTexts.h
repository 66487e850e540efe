#pragma once
// The texts of the 3-D view's overlay, apart from their drawing: the mode line and camera lines of each
// viewport, the frame line with its clock, the frame rate and the timer graph's hover text. Overlay
// positions are window pixels from the lower left.

#include <string>

#include "Common/Base/tqBaseTypes.h"

struct ViewportState;

namespace tqOverlayTexts
{
// Overlay rows that move down when the camera lines are off.
constexpr tqInt32 FRAME_LINE_Y = 60;
constexpr tqInt32 FRAME_LINE_Y_NO_CAMERA = 20;
constexpr tqInt32 THREAD_BARS_Y = 80;
constexpr tqInt32 THREAD_BARS_Y_NO_CAMERA = 40;

// "User[name]" while a remote camera is followed, else "TBall", "Fly", "Fly Inv" or "ERROR".
std::string ModeText(const ViewportState& state);
// Handedness, projection and mode: "RH:P:TBall".
std::string ModeLine(const ViewportState& state);
std::string CameraFromLine(const float from[3]);
std::string CameraTargetLine(const float to[3]);

// The clock of the frame line, from milliseconds (negative counts as 0).
struct ClockParts
{
    tqInt32 hours, minutes, seconds;
    tqInt32 tenthsOfMilliseconds; // 0 to 9999
};
ClockParts SplitClock(tqReal milliseconds);
// "Frame:%.4d Time:%.2dH:%.2dM:%.2dS:%.4d Bytes:%d".
std::string FrameLine(tqInt32 frame, tqReal milliseconds, tqInt32 bytes);
tqInt32 FrameLineY(tqBool showCameraInfo);
tqInt32 ThreadBarsY(tqBool showCameraInfo);
// "%.1ffps".
std::string FramesPerSecondText(float framesPerSecond);
// "%s/%s:%.3fms" from a timer value in microseconds; a missing parent is the empty string.
std::string HoverText(const char* parent, const char* name, float microseconds);
} // namespace tqOverlayTexts
