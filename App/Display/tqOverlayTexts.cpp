/*
 * Builds the overlay's strings from viewport state, camera vectors, frame data and timer values,
 * and picks the rows that depend on the camera lines. Nothing is kept between calls, so their
 * order does not matter. ModeLine ends with the result of ModeText, and FrameLine takes its clock
 * from SplitClock.
 */
#include "App/Display/tqOverlayTexts.h"

#include <cmath>
#include <cstdio>

#include "App/ViewModel/tqViewportState.h"

namespace
{
// Text beyond 511 characters is cut, since snprintf keeps the last byte for the terminator.
// Arguments must match the pattern's types, so callers cast their numbers to int or double.
template <typename... Args> std::string format(const char* pattern, Args... args)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, pattern, args...);
    return buffer;
}
} // namespace

namespace tqOverlayTexts
{
std::string ModeText(const ViewportState& state)
{
    if (state.userCameraActive)
    {
        return "User[" + state.userCameraName + "]";
    }
    const tqUint16 mode = state.current.cameraMode;
    // Trackball is tested before fly, so a mode with both bits set reads TBall.
    if ((mode & CameraBlock::CAMERA_MODE_TRACKBALL) != 0)
    {
        return "TBall";
    }
    if ((mode & CameraBlock::CAMERA_MODE_FLY) != 0)
    {
        return state.current.invertFly != 0 ? "Fly Inv" : "Fly";
    }
    return "ERROR";
}

std::string ModeLine(const ViewportState& state)
{
    return std::string(state.current.leftHanded != 0 ? "LH" : "RH") + ":" +
           (state.current.perspective != 0 ? "P" : "O") + ":" + ModeText(state);
}

std::string CameraFromLine(const float from[3])
{
    return format("Cam From[%.1f %.1f %.1f]", double(from[0]), double(from[1]), double(from[2]));
}

std::string CameraTargetLine(const float to[3])
{
    return format("Cam  POI[%.1f %.1f %.1f]", double(to[0]), double(to[1]), double(to[2]));
}

ClockParts SplitClock(tqReal milliseconds)
{
    // The comparison also fails for NaN, which therefore counts as 0.
    double t = milliseconds > 0.0f ? double(milliseconds) : 0.0;
    ClockParts parts;
    // Each step takes its whole units off t. For 3723004.5 ms: 1 hour leaves 123004.5, 2 minutes
    // leave 3004.5, 3 seconds leave 4.5, and that times 10 gives 45, shown as 0045.
    parts.hours = tqInt32(std::trunc(t / 3600000.0));
    t -= double(parts.hours) * 3600000.0;
    parts.minutes = tqInt32(std::trunc(t / 60000.0));
    t -= double(parts.minutes) * 60000.0;
    parts.seconds = tqInt32(std::trunc(t / 1000.0));
    parts.tenthsOfMilliseconds = tqInt32(std::trunc((t - double(parts.seconds) * 1000.0) * 10.0));
    return parts;
}

std::string FrameLine(tqInt32 frame, tqReal milliseconds, tqInt32 bytes)
{
    const ClockParts c = SplitClock(milliseconds);
    return format("Frame:%.4d Time:%.2dH:%.2dM:%.2dS:%.4d Bytes:%d", int(frame), int(c.hours), int(c.minutes),
                  int(c.seconds), int(c.tenthsOfMilliseconds), int(bytes));
}

tqInt32 FrameLineY(tqBool showCameraInfo)
{
    return showCameraInfo ? FRAME_LINE_Y : FRAME_LINE_Y_NO_CAMERA;
}

tqInt32 ThreadBarsY(tqBool showCameraInfo)
{
    return showCameraInfo ? THREAD_BARS_Y : THREAD_BARS_Y_NO_CAMERA;
}

std::string FramesPerSecondText(float framesPerSecond)
{
    return format("%.1ffps", double(framesPerSecond));
}

std::string HoverText(const char* parent, const char* name, float microseconds)
{
    return format("%s/%s:%.3fms", parent != nullptr ? parent : "", name != nullptr ? name : "",
                  double(microseconds) * 0.001);
}
} // namespace tqOverlayTexts
