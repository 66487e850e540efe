#pragma once
// The view's own camera motion on top of the graphics window's trackball: the fly camera's mouse look
// and pan, the held fly keys once per idle pass, tracking of the selected object, the drag of the split
// point between viewports and the cursor wrap at the monitor's edges. It drives the camera of the
// window's current viewport and reads the state that viewport shows; nothing here knows the toolkit.
//
// Key motion is scaled by the time between idle passes, read from the system clock singleton through a
// stopwatch that runs only while keys keep moving the camera: the first pass after a pause measures
// nothing and moves by 0, and a long pass counts at most 0.1 s, so a stall never throws the camera.

#include "App/Settings/UserKeySettings.h"
#include "App/ViewModel/tqGraphicsViewModel.h"
#include "Common/Base/System/Stopwatch/tqStopwatch.h"

class tqgCamera;
class tqgWindow;

class tqViewCameraMotion
{
public:
    // The bridge's selection as tracking reads it: no transform when nothing is selected.
    struct Selection
    {
        const float* transform = nullptr;       // 16 floats
        const float* pointOfInterest = nullptr; // local point, 3 floats
    };

    // The screen rectangle a dragged cursor stays inside, edges exclusive.
    struct Bounds
    {
        tqInt32 left, top, right, bottom;
    };

    tqViewCameraMotion(tqGraphicsViewModel& model, const UserKeySettings& keys);

    // The state the window's current viewport shows, and that viewport's camera; null when the window
    // has no valid current viewport.
    ViewportState* CurrentState(const tqgWindow* window) const;
    tqgCamera* CurrentCamera(const tqgWindow* window) const;

    // The current state is a fly camera not following a user camera and the left or right button drags.
    tqBool FlyDragActive(const tqgWindow* window) const;
    // Mouse look (left button) or pan (right button) by a move of dx, dy window pixels (y upwards).
    void FlyMouseMove(tqgWindow* window, tqInt32 dx, tqInt32 dy, const Selection& selection);
    // The held fly keys move the current camera, then the selection is tracked.
    void UpdateKeyboardCamera(tqgWindow* window, const Selection& selection);
    // The current camera looks at a world point. The far plane grows to the squared distance, capped at
    // 10000, when the distance passes it: a squared figure the settings have always stored and saved
    // views rely on, so it stays.
    void TrackPoint(tqgWindow* window, const float point[3]);
    tqBool KeyboardCameraMoved() const { return m_keyboardCameraMoved; }

    // A right press at window (x, y) lies near enough to the split lines to drag them.
    tqBool SplitDragHit(const tqgWindow* window, tqInt32 x, tqInt32 y) const;
    // The split point follows window (x, y), kept between 2 % and 98 % of the window.
    void MoveSplit(const tqgWindow* window, tqInt32 x, tqInt32 y);

    // Losing the focus: the held keys become the previous ones and none stays held.
    static void ReleaseKeys(tqgWindow* window);
    // A cursor moving by dx, dyScreen (screen y downwards) past 3 pixels of an edge jumps to 3 pixels
    // inside the opposite edge; true when (x, y) changed.
    static tqBool WrapPoint(const Bounds& bounds, tqInt32& x, tqInt32& y, tqInt32 dx, tqInt32 dyScreen);

    tqStopwatch m_keyboardStopwatch;

private:
    void FlyLook(tqgCamera* camera, const ViewportState& state, float dx, float dy) const;
    tqBool ApplyFlyKeys(const tqgWindow* window, tqgCamera* camera);
    tqBool TrackedPoint(const ViewportState& state, const Selection& selection, float out[3]) const;

    tqGraphicsViewModel& m_model;
    const UserKeySettings& m_keys;
    tqBool m_keyboardCameraMoved = false;
};
