// The View menu's commands on the 3-D view: the model's commands, and around them what needs the
// toolkit or the renderer (the camera settings and colour dialogs, the OpenGL context).

#include <wx/colordlg.h>

#include "App/Dialogs/CViewDialogs.h"
#include "App/Display/CTQGDisplayHandler.h"
#include "App/Display/tqGraphicsViewScene.h"
#include "App/Framework/tqColourConvert.h"
#include "App/Ids/Resource.h"
#include "App/View/CTQGraphicsView.h"
#include "App/View/CTQGraphicsViewInput.h"
#include "App/ViewModel/tqViewCommands.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Graphics/Common/Window/tqgWindow.h"
#include "Graphics/Ogl/DisplayContext/tqgDisplayContextOGL.h"
#include "Lumo/Client/tqLumoClient.h"

namespace
{
// Edits the current viewport's camera in place. On OK the camera is changed first and then handed
// to ReadCameraBlock with the current state, so that the model's state follows the camera; on
// cancel neither is touched.
void runCameraSettings(wxWindow* parent, tqViewCommands& commands, tqgWindow* window)
{
    ViewportState* state = commands.CurrentState();
    tqgViewport* viewport = window->getViewport(window->m_currentViewport);
    if (state == nullptr || viewport == nullptr || viewport->m_camera == nullptr)
    {
        return;
    }
    CPerspectiveCameraDlg dialog(parent);
    dialog.LoadFromCamera(viewport->m_camera);
    if (dialog.ShowModal() == wxID_OK)
    {
        dialog.ApplyToCamera(viewport->m_camera);
        tqGraphicsViewModel::ReadCameraBlock(*state, viewport->m_camera);
    }
}

// Returns true only when a colour was chosen; on cancel the window and the model keep their colour
// and the caller asks for no redraw.
tqBool runBackgroundColour(wxWindow* parent, tqGraphicsViewModel& model, tqgWindow* window)
{
    tqUint32 current = 0;
    // Packs the float channels with index 0 in the lowest byte, dropping fractions: (1.0, 0.5,
    // 0.0) gives 255, 127 and 0, hence 0x00007FFF.
    for (int i = 0; i < 3; i++)
    {
        current |= (tqUint32(window->m_clearColor[i] * 255.0f) & 0xFF) << (8 * i);
    }
    wxColourData data;
    data.SetChooseFull(true);
    data.SetColour(tqColourFromColorRef(current));
    wxColourDialog dialog(parent, &data);
    if (dialog.ShowModal() != wxID_OK)
    {
        return false;
    }
    const tqUint32 chosen = tqColorRefFromColour(dialog.GetColourData().GetColour());
    // The reverse of the packing above: 0x00FF8000 gives 0, 128/255 and 1.0. The window's floats
    // and the model's packed value must change together, as both hold the background colour.
    for (int i = 0; i < 3; i++)
    {
        window->m_clearColor[i] = float((chosen >> (8 * i)) & 0xFF) * (1.0f / 255.0f);
    }
    model.m_backgroundColour = chosen;
    return true;
}

// Without a bridge the selection stays as constructed; the point of interest is asked for only
// when an object is selected.
tqViewCommands::Selection selectionOf(CTQGDisplayHandler* bridge)
{
    tqViewCommands::Selection selection;
    if (bridge != nullptr)
    {
        selection.object = bridge->GetSelectedObject();
        selection.pointOfInterest =
            selection.object != nullptr ? bridge->GetSelectedPointOfInterest() : nullptr;
    }
    return selection;
}
} // namespace

// Each case leaves its outcome in result, and a redraw is requested once, after the switch.
// Without a graphics window the command is dropped and no settings are noted.
void CTQGraphicsView::OnViewCommand(int id)
{
    tqgWindow* window = m_scene->GetWindow();
    if (window == nullptr)
    {
        return;
    }
    tqGraphicsViewModel& model = m_scene->GetModel();
    tqViewCommands commands(model, window);
    tqViewCommands::Result result = tqViewCommands::HANDLED;
    switch (id)
    {
    case ID_VIEW_CAMERA_SETTINGS:
        runCameraSettings(this, commands, window);
        // Set after a cancel too, since runCameraSettings does not report whether anything
        // changed.
        result = tqViewCommands::INVALIDATE;
        break;
    case ID_VIEW_BACKGROUND_COLOR:
        result =
            runBackgroundColour(this, model, window) ? tqViewCommands::INVALIDATE : tqViewCommands::HANDLED;
        break;
    case ID_VIEW_FIT_WORLD:
        result = commands.FitCameraToWorld(m_scene->GetDisplayWorld());
        break;
    case ID_VIEW_FIT_SELECTION:
        // Whether a handler exists is passed separately, because selectionOf gives the same
        // selection for no handler as for a handler with nothing selected.
        result =
            commands.FitCameraToSelection(m_scene->GetDisplayWorld(), m_scene->GetDisplayHandler() != nullptr,
                                          selectionOf(m_scene->GetDisplayHandler()));
        break;
    case ID_VIEW_USE_SELECTED_POI:
    {
        float point[3];
        // point is uninitialised until this call succeeds; on failure nothing is tracked and
        // result stays HANDLED.
        if (tqViewCommands::SelectedPointOfInterest(selectionOf(m_scene->GetDisplayHandler()), point))
        {
            m_input->GetMotion().TrackPoint(window, point);
            result = tqViewCommands::INVALIDATE;
        }
        break;
    }
    case ID_VIEW_TWO_SIDED_LIGHTING:
        result = commands.Execute(id);
        // Must follow Execute, so that the context gets the flag as the command left it in the
        // model.
        ApplyTwoSidedLighting(model.m_twoSidedLighting);
        break;
    default:
        // User camera ids form an inclusive range and become zero-based indices:
        // ID_USER_CAMERA_FIRST + 2 toggles camera 2.
        if (id >= ID_USER_CAMERA_FIRST && id <= ID_USER_CAMERA_LAST)
        {
            result = commands.ToggleUserCamera(id - ID_USER_CAMERA_FIRST, tqLumoGetCameraList());
        }
        else
        {
            result = commands.Execute(id);
        }
        break;
    }
    if (result == tqViewCommands::INVALIDATE)
    {
        Invalidate();
    }
    // Reached even after a cancelled dialog; repeated notes before the deferred write merge into
    // one.
    NoteSettingsChanged();
}

void CTQGraphicsView::OnUpdateViewCommand(wxUpdateUIEvent& event)
{
    tqgWindow* window = m_scene->GetWindow();
    if (window == nullptr || !event.IsCheckable())
    {
        return;
    }
    tqViewCommands commands(m_scene->GetModel(), window);
    // The check mark is worked out afresh from the model and window at each update, so the view
    // keeps no copy that could go stale.
    event.Check(commands.IsChecked(event.GetId()));
}

void CTQGraphicsView::DumpViewCommandState(std::ostream& out) const
{
    const tqgWindow* window = m_scene->GetWindow();
    if (window == nullptr)
    {
        return;
    }
    const tqGraphicsViewModel& model = m_scene->GetModel();
    // Null when the window's context is not an OpenGL one; the dump then shows -1, distinct from a
    // flag that is off (0).
    const auto* context = dynamic_cast<const tqgDisplayContextOGL*>(window->m_displayContext);
    const tqgViewport* viewport = window->getViewport(window->m_currentViewport);
    // A negative index means no current state, so it is tested before m_states is indexed.
    const tqInt32 stateIndex = model.CurrentStateIndex(window);
    const ViewportState* state = stateIndex >= 0 ? &model.m_states[stateIndex] : nullptr;
    out << "viewcommands\t" << (model.m_twoSidedLighting ? 1 : 0) << '\t'
        << (context != nullptr ? (context->m_twoSidedLighting ? 1 : 0) : -1) << '\t'
        << (viewport != nullptr ? int(viewport->m_navigationMode) : -1) << '\t'
        << (state != nullptr ? state->userCameraIndex : -1) << '\t'
        << (state != nullptr && state->userCameraActive ? 1 : 0);
    // Without a current viewport the line ends after its first five values, leaving out the
    // background colour as well as the speeds.
    if (viewport != nullptr)
    {
        out << '\t' << viewport->m_panSpeed << '\t' << viewport->m_dollySpeed << '\t'
            << viewport->m_trackballDollySpeed << '\t' << (viewport->m_absolutePan ? 1 : 0) << '\t'
            << model.m_backgroundColour;
    }
    out << '\n';
}
