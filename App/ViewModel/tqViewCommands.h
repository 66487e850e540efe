#pragma once
// The View menu's commands and camera operations on the view model and its graphics window. Every
// command acts on the current state, the state that the window's current viewport shows, and then on
// the window viewport showing it. The toolkit view forwards menu commands and check-mark queries here;
// what needs a dialog or the renderer (camera settings, background colour, two-sided lighting) is the
// view's, around the operations below.

#include "App/ViewModel/tqGraphicsViewModel.h"
#include "Common/Base/Container/Array/tqArray.h"

class tqgDisplayObject;
class tqgDisplayWorld;
class tqgViewport;
class tqgWindow;
struct tqLumoCameraInfo;

class tqViewCommands
{
public:
    enum Result
    {
        NOT_HANDLED = 0,
        HANDLED = 1,
        INVALIDATE = 2 // handled; the view is to be painted again
    };

    // The selection's object and its point of interest in object space, for the fit and POI commands.
    struct Selection
    {
        tqgDisplayObject* object = nullptr;
        const float* pointOfInterest = nullptr; // null: the object-space origin
    };

    tqViewCommands(tqGraphicsViewModel& model, tqgWindow* window) : m_model(model), m_window(window) {}

    // The index of the current state, -1 while the window has no viewport.
    tqInt32 CurrentStateIndex() const;
    ViewportState* CurrentState();
    // The window viewport that shows a state, null when it is hidden.
    tqgViewport* ViewportOf(tqInt32 stateIndex) const;

    // The commands that need nothing beyond the model and the window: toggles, axes, camera modes,
    // default/store/reset, layouts and the world default. Fit, POI and user-camera commands have
    // their own calls below; the dialogs are the view's.
    Result Execute(int id);
    // The check rule of a command; false for commands without one.
    tqBool IsChecked(int id) const;

    void SetUpAxis(tqInt32 axis);
    void SetFlyMode(tqBool inverted);
    Result SetTrackballMode();
    void DefaultCamera();
    void StoreCurrentCamera();
    void ResetCameraToStored();
    Result ResetCameraToWorldDefault();
    void FitCameraToBox(const float min[3], const float max[3]);
    Result FitCameraToWorld(const tqgDisplayWorld* world);
    Result FitCameraToSelection(const tqgDisplayWorld* world, tqBool haveBridge, const Selection& selection);
    // The world-space point that Use Selected POI hands to the view's point tracking; false without a
    // selected object.
    static tqBool SelectedPointOfInterest(const Selection& selection, float out[3]);
    // Commands 33800 to 33831: follow camera `index` of the client's list, or stop following it.
    Result ToggleUserCamera(tqInt32 index, const tqArray<tqLumoCameraInfo*>* cameras);

    // Maximize (1), Split (2) and Quad (4); nothing when the window has that many viewports already.
    Result SetLayout(tqInt32 viewports);

private:
    // The parts of Execute: a switch of the current viewport's state, the camera's axes, modes and
    // stored camera, and what the view shows with its layout. NOT_HANDLED for the ids of the others.
    Result ToggleStateSwitch(ViewportState& state, tqBool& flag, int id);
    Result ExecuteCameraCommand(CameraBlock& block, int id);
    Result ExecuteShowCommand(int id);

    ViewportState* StateForToggle();
    tqgViewport* CurrentViewport() const;
    void RecomputeCamera(tqgViewport* viewport);

    tqGraphicsViewModel& m_model;
    tqgWindow* m_window;
};
