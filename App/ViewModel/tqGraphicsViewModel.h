#pragma once
// What the 3-D view knows apart from its toolkit window: the view-wide settings, the four viewport
// states, the seven lights and which state each window viewport shows. It builds the graphics window's
// viewports from the states and reads their cameras back, and it loads and saves the settings in the
// profile sections "Display", "Display\Light%d" and "Display\Viewport%d".
//
// Invariant, after every ApplyViewportLayout: the window has as many viewports as m_viewportToState has
// entries, every entry names a state, and the window's current viewport index is a valid index. Only
// one, two or four visible states form a layout; any other pattern of visibleIndex values falls back
// to the single layout of state 0.

#include <vector>

#include "App/Settings/tqAppProfile.h"
#include "App/ViewModel/tqViewportState.h"

class tqgCamera;
class tqgViewport;
class tqgWindow;

class tqGraphicsViewModel
{
public:
    enum
    {
        NUM_VIEWPORT_STATES = 4,
        NUM_LIGHTS = 7
    };

    // Blend modes of a viewport.
    enum
    {
        BLEND_NORMAL = 1,
        BLEND_ADDITIVE = 2
    };

    // The profile's defaults: state 0 alone visible, light 0 alone enabled.
    tqGraphicsViewModel();

    // The world up vector of an up axis; an unknown axis gives +Y.
    static void GetUpVector(tqInt32 upAxis, float out[3]);

    // Camera to state.current: eye, target, up, fov, near, far and whether it is perspective. The up
    // axis, camera mode and handedness flags stay.
    static void ReadCameraBlock(ViewportState& state, const tqgCamera* camera);
    // Block to camera; the up vector is made perpendicular to the view direction (not renormalised).
    static void ApplyCameraBlock(const CameraBlock& block, tqgCamera* camera);
    // Navigation mode, render-state bits and blend mode from the state's switches, then its camera.
    static void ApplyStateToViewport(const ViewportState& state, tqgViewport* viewport);

    // The camera of every window viewport into the state it shows.
    void SaveViewportCameras(tqgWindow* window);
    // Rebuilds the window's viewports from the visible states; each gets the navigation speeds.
    void ApplyViewportLayout(tqgWindow* window);
    // The navigation speeds to every viewport of the window.
    void ApplyNavigationSpeeds(tqgWindow* window) const;
    // The number of states with visibleIndex >= 0.
    tqInt32 CountVisibleStates() const;
    // The index of the state the window's current viewport shows, and that state; -1 and null when the
    // window (which may be null) has no valid current viewport.
    tqInt32 CurrentStateIndex(const tqgWindow* window) const;
    ViewportState* CurrentState(const tqgWindow* window);

    // Checked as the profile's read* operations check; what is replaced is reported.
    void LoadDisplaySettings(tqAppProfile& profile);
    void LoadLightSettings(tqAppProfile& profile, tqInt32 index);
    void LoadViewportSettings(tqAppProfile& profile, tqInt32 index);
    // A camera looks somewhere: its eye is off its target and its up vector off the line between.
    static tqBool HasViewDirection(const CameraBlock& block);
    void SaveDisplaySettings(tqAppProfile& profile) const;
    void SaveLightSettings(tqAppProfile& profile, tqInt32 index) const;
    void SaveViewportSettings(tqAppProfile& profile, tqInt32 index) const;

    tqUint32 m_backgroundColour = 0x643232; // COLORREF 0x00BBGGRR: red 50, green 50, blue 100
    tqBool m_showCameraInfo = true;
    tqBool m_showFrameInfo = true;
    tqBool m_twoSidedLighting = false;
    tqBool m_statGraphEnabled = false;
    tqInt32 m_statGraphSize = 5;
    tqInt32 m_statGraphTime = 17;
    // The split position as fractions of the window width and height.
    float m_viewportCentreX = 0.5f;
    float m_viewportCentreY = 0.5f;
    ViewportState m_states[NUM_VIEWPORT_STATES];
    LightSetting m_lights[NUM_LIGHTS];
    // The trackball speeds of the user keys, which every window viewport of the layout uses: pan,
    // zoom step (wheel and fly dolly) and zoom speed (trackball dolly), and whether pans are absolute.
    struct NavigationSpeeds
    {
        tqInt32 pan = 10;
        tqInt32 zoomStep = 10;
        tqInt32 zoom = 10;
        tqBool absolute = false;
    };
    NavigationSpeeds m_navigationSpeeds;
    // Indexed by window viewport: the state shown there.
    std::vector<tqInt32> m_viewportToState;

private:
    // A stored pattern that no layout shows becomes the single layout of state 0.
    void KeepShowableLayout();
    // The same for the loaded states, reported and written back.
    void KeepLoadedLayoutShowable(tqAppProfile& profile);
    void LoadSplitPoint(tqAppProfile& profile);
    static void LoadCameraBlock(tqAppProfile& profile, const std::string& section, CameraBlock& block);
    // Leaves one window viewport, current index 0.
    static tqgViewport* RemoveExtraViewports(tqgWindow* window);
};
