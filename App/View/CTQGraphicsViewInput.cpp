/*
 * Turns wx mouse, wheel, key, focus and idle events into calls on the graphics window, the camera
 * motion and the picking, with client rows flipped to window rows on the way. A left or right
 * press is given to one taker, such as the options strip, the statistics graph, a split drag or
 * the window, and flags in the scene and in m_secondaryButtonActive tell the matching release what
 * the press began. The window's held-button mask and key states are shared by the handlers: the
 * mouse capture, the auto-repeat test and the button swap rest on them. Most handlers just
 * invalidate the view, while the idle pass draws at once as long as held keys move the camera.
 */
#include "App/View/CTQGraphicsViewInput.h"

#include <algorithm>
#include <limits>
#include <ostream>

#include <wx/display.h>
#include <wx/menu.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "App/Display/CTQGDisplayHandler.h"
#include "App/Display/tqGraphicsViewScene.h"
#include "App/Document/CConnectionDoc.h"
#include "App/Framework/tqX11Screen.h"
#include "App/View/CTQGraphicsView.h"
#include "App/View/CTQGraphicsViewHost.h"
#include "App/ViewModel/tqViewOptionsStrip.h"
#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/DisplayObject/tqgDisplayObject.h"
#include "Graphics/Common/StatGraph/tqgStatGraph.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Graphics/Common/Window/tqgWindow.h"
#include "Lumo/Client/tqLumoClient.h"
#include "Platform/Input/tqInputKeys.h"

namespace
{
constexpr tqInt32 WHEEL_UNIT = 120;
// The submenu opens this far below the viewport's top edge, under the strip.
constexpr tqInt32 MENU_DROP = 17;
// OnRightDown compares the user's secondary key with these three codes, so that the modifier flags
// of the mouse event can stand in for a key state the window missed.
constexpr tqUint32 VK_SHIFT = 0x10;
constexpr tqUint32 VK_CONTROL = 0x11;
constexpr tqUint32 VK_ALT = 0x12;

// A copy of a menu of the menu bar to pop up: a menu attached to a bar cannot be shown elsewhere.
// Items keep their ids, so their commands reach the main frame as the bar's would.
wxMenu* copyMenu(const wxMenu& source)
{
    // The caller owns the copy. Submenus built by the recursion below belong to the menu they are
    // appended to, so deleting the top menu frees the whole tree.
    wxMenu* copy = new wxMenu;
    for (const wxMenuItem* item : source.GetMenuItems())
    {
        if (item->IsSeparator())
        {
            copy->AppendSeparator();
        }
        else if (item->IsSubMenu())
        {
            copy->AppendSubMenu(copyMenu(*item->GetSubMenu()), item->GetItemLabel());
        }
        else
        {
            wxMenuItem* added =
                copy->Append(item->GetId(), item->GetItemLabel(), item->GetHelp(), item->GetKind());
            // wx asserts when a plain item is checked, so the mark is copied for check and radio
            // items alone.
            if (item->IsCheckable())
            {
                added->Check(item->IsChecked());
            }
            added->Enable(item->IsEnabled());
        }
    }
    return copy;
}

tqUint32 virtualKey(const wxKeyEvent& event)
{
    // Under GTK the raw key code is the X keysym. The key handlers treat a result of 0 as a key
    // without a code and pass the event on.
    return tqInputVirtualKeyFromKeysym(event.GetRawKeyCode());
}
} // namespace

// Keys() is called here while the members are still being built. It may be, because it reads the
// host and its own static default and no member of this object.
CTQGraphicsViewInput::CTQGraphicsViewInput(CTQGraphicsView& view, tqGraphicsViewScene& scene)
    : m_view(view), m_scene(scene), m_motion(scene.GetModel(), Keys()), m_picking(scene)
{
    Connect(true);
}

// The handlers go with the input, before the window's own destruction can send it focus or capture
// events.
CTQGraphicsViewInput::~CTQGraphicsViewInput()
{
    Connect(false);
}

void CTQGraphicsViewInput::Connect(bool on)
{
    // One list binds and unbinds, so no handler outlives the input.
    auto link = [this, on](const auto& type, auto handler)
    {
        if (on)
        {
            m_view.Bind(type, handler, this);
        }
        else
        {
            // Unbind finds a handler by the same event type, method and sink it was bound with,
            // which sharing this list guarantees.
            m_view.Unbind(type, handler, this);
        }
    };
    link(wxEVT_LEFT_DOWN, &CTQGraphicsViewInput::OnLeftDown);
    link(wxEVT_LEFT_UP, &CTQGraphicsViewInput::OnLeftUp);
    link(wxEVT_LEFT_DCLICK, &CTQGraphicsViewInput::OnLeftDoubleClick);
    // A double-click of the middle or right button is a second press to the window.
    link(wxEVT_MIDDLE_DOWN, &CTQGraphicsViewInput::OnMiddleDown);
    link(wxEVT_MIDDLE_DCLICK, &CTQGraphicsViewInput::OnMiddleDown);
    link(wxEVT_MIDDLE_UP, &CTQGraphicsViewInput::OnMiddleUp);
    link(wxEVT_RIGHT_DOWN, &CTQGraphicsViewInput::OnRightDown);
    link(wxEVT_RIGHT_DCLICK, &CTQGraphicsViewInput::OnRightDown);
    link(wxEVT_RIGHT_UP, &CTQGraphicsViewInput::OnRightUp);
    link(wxEVT_MOTION, &CTQGraphicsViewInput::OnMotion);
    link(wxEVT_MOUSEWHEEL, &CTQGraphicsViewInput::OnWheel);
    link(wxEVT_KEY_DOWN, &CTQGraphicsViewInput::OnKeyDown);
    link(wxEVT_KEY_UP, &CTQGraphicsViewInput::OnKeyUp);
    link(wxEVT_CHAR, &CTQGraphicsViewInput::OnChar);
    link(wxEVT_KILL_FOCUS, &CTQGraphicsViewInput::OnKillFocus);
    link(wxEVT_IDLE, &CTQGraphicsViewInput::OnIdle);
    // wx asserts when a window loses its capture without handling this event, so the binding is
    // needed even though the handler does nothing.
    link(wxEVT_MOUSE_CAPTURE_LOST, &CTQGraphicsViewInput::OnCaptureLost);
}

void CTQGraphicsViewInput::OnChar(wxKeyEvent& event)
{
    // Characters typed with Alt or Ctrl held are the menus' mnemonics and keys: they go on to the menu
    // bar. Others stay in the view, whose keys act through the key states.
    if (event.AltDown() || event.ControlDown())
    {
        event.Skip();
    }
}

// wxEVT_MOUSE_CAPTURE_LOST: a menu or another program took the pointer, and the capture is simply gone.
void CTQGraphicsViewInput::OnCaptureLost(wxMouseCaptureLostEvent&) {}

const UserKeySettings& CTQGraphicsViewInput::Keys() const
{
    // Static, so that the reference returned without a host stays valid after the call.
    static const UserKeySettings defaults;
    const CTQGraphicsViewHost* frame = CTQGraphicsViewHost::Get();
    return frame != nullptr ? frame->GetUserKeys() : defaults;
}

// Flips between rows counted down from the top and rows counted up: with a height of 600, client
// row 10 gives 590. Without a window there is no height to flip in, and just the sign changes.
tqInt32 CTQGraphicsViewInput::WindowY(tqInt32 clientY) const
{
    const tqgWindow* window = m_scene.GetWindow();
    return window != nullptr ? tqInt32(window->m_height) - clientY : -clientY;
}

// wx asserts when a window captures the mouse a second time. A second button pressed during a drag
// therefore keeps the capture of the first.
void CTQGraphicsViewInput::Capture()
{
    if (!m_view.HasCapture())
    {
        m_view.CaptureMouse();
    }
}

// Call it after the window has processed the release, since it reads the updated mask. If left (4)
// goes up while right (1) is still down, the mask is 1 and the capture stays. Without a window
// there is no mask to wait for, and a capture still held is given back.
void CTQGraphicsViewInput::ReleaseWhenNoButton()
{
    const tqgWindow* window = m_scene.GetWindow();
    if (m_view.HasCapture() && (window == nullptr || window->m_heldButtons == 0))
    {
        m_view.ReleaseMouse();
    }
}

// Built anew for each call, so the camera motion gets the selection of the moment. Without a
// display handler or a selected object it returns the default-built Selection.
tqViewCameraMotion::Selection CTQGraphicsViewInput::CurrentSelection() const
{
    tqViewCameraMotion::Selection selection;
    CTQGDisplayHandler* bridge = m_scene.GetDisplayHandler();
    if (bridge != nullptr && bridge->GetSelectedObject() != nullptr)
    {
        selection.transform = bridge->GetSelectedObject()->m_transform;
        selection.pointOfInterest = bridge->GetSelectedPointOfInterest();
    }
    return selection;
}

// Tests the row alone, so the whole width of the view beside the graph counts as its band. The
// range is half-open: at m_posY 0 and height 100 it holds rows 0 to 99. A true result also proves
// that the graph exists, and callers use GetStatGraph() without a further test because of it.
tqBool CTQGraphicsViewInput::GraphBandHolds(tqInt32 wy) const
{
    const tqgStatGraph* graph = m_scene.GetStatGraph();
    return m_scene.GetModel().m_statGraphEnabled && graph != nullptr && wy >= graph->m_posY &&
           wy < graph->m_posY + graph->m_height;
}

tqBool CTQGraphicsViewInput::GraphHolds(tqInt32 x, tqInt32 wy) const
{
    const tqgStatGraph* graph = m_scene.GetStatGraph();
    // GraphBandHolds has to stay first: it rules out a null graph before m_posX is read.
    return GraphBandHolds(wy) && x >= graph->m_posX && x < graph->m_posX + graph->m_width;
}

void CTQGraphicsViewInput::OnLeftDown(wxMouseEvent& event)
{
    event.Skip();
    tqgWindow* window = m_scene.GetWindow();
    const tqgViewport* viewport =
        window != nullptr ? window->getViewport(window->m_currentViewport) : nullptr;
    if (viewport == nullptr)
    {
        return;
    }
    m_view.SetFocus();
    m_wrapBounds.reset();
    const tqInt32 x = event.GetX();
    const tqInt32 wy = WindowY(event.GetY());
    // rx and ry count from the viewport's top-left corner, ry downwards. With m_x0 = 400 and m_y1
    // = 600, a click at x = 410 and wy = 590 gives (10, 10).
    const tqInt32 rx = x - viewport->m_x0;
    const tqInt32 ry = viewport->m_y1 - wy;
    // Cleared ahead of every branch, so a graph drag whose release did not arrive cannot go on
    // after this press.
    m_scene.m_statGraphDragActive = false;
    // The client row less ry is the client row of the viewport's top edge. In a window 600 high
    // with m_y1 = 300, a click on client row 310 has wy = 290 and ry = 10, so the top edge is row
    // 300 and the menu opens at 317.
    if (tqViewOptionsStrip::Contains(rx, ry))
    {
        // The menu runs its own loop and takes the release: no capture for it.
        OpenOptionsMenu(x, event.GetY() - ry + MENU_DROP);
        m_view.Invalidate();
        return;
    }
    if (GraphBandHolds(wy))
    {
        if (m_scene.GetStatGraph()->handleButtonClick(x, wy) == tqgStatGraph::BUTTON_NONE)
        {
            // A press in the band that hits none of the graph's buttons starts a zoom drag. The
            // window is not told of it, so its mask stays without the left button.
            m_scene.m_statGraphDragActive = true;
            m_scene.m_statGraphDragX = x;
            // Kept as a client row, unlike wy; OnLeftUp flips it when the drag ends.
            m_scene.m_statGraphDragY = event.GetY();
        }
        else
        {
            m_scene.DrawTimersOverlay(false);
        }
    }
    else
    {
        window->processMouseButton(tqgWindow::BUTTON_LEFT, true, x, wy, 0);
    }
    m_view.Invalidate();
    Capture();
}

// Shows nothing and returns false when there is no View menu or the click falls on no submenu. The
// window and its current viewport are used without a test, so the caller must have checked both,
// as OnLeftDown does.
tqBool CTQGraphicsViewInput::OpenOptionsMenu(tqInt32 x, tqInt32 y)
{
    const wxMenu* viewMenu = CTQGraphicsView::FindViewMenu();
    if (viewMenu == nullptr)
    {
        return false;
    }
    const tqInt32 items = tqInt32(viewMenu->GetMenuItemCount());
    // The count is tested before the item at position 2 is fetched, because that position must
    // exist. If the item is missing or is no submenu, SubmenuAt is given 0 camera items.
    const wxMenuItem* cameras = items > 2 ? viewMenu->FindItemByPosition(2) : nullptr;
    const tqInt32 cameraItems =
        cameras != nullptr && cameras->IsSubMenu() ? tqInt32(cameras->GetSubMenu()->GetMenuItemCount()) : 0;
    const tqInt32 viewport = m_scene.GetWindow()->m_currentViewport;
    const tqgViewport* current = m_scene.GetWindow()->getViewport(viewport);
    const tqInt32 position = tqViewOptionsStrip::SubmenuAt(x - current->m_x0, items, cameraItems);
    // The position is checked against the item count again, so a result outside the menu, such as
    // -1, ends as a null item and opens nothing.
    const wxMenuItem* item =
        position >= 0 && position < items ? viewMenu->FindItemByPosition(size_t(position)) : nullptr;
    if (item == nullptr || !item->IsSubMenu())
    {
        return false;
    }
    m_lastOptionsSubmenu = position;
    // The check marks of the copy come from the bar's items: they are brought up to date first.
    if (CTQGraphicsViewHost* frame = CTQGraphicsViewHost::Get())
    {
        frame->UpdateMenuChecks();
    }
    // PopupMenu returns once the menu has closed, so this local owner keeps the copy alive for as
    // long as it is on screen.
    std::unique_ptr<wxMenu> popup(copyMenu(*item->GetSubMenu()));
    m_view.PopupMenu(popup.get(), x, y);
    return true;
}

void CTQGraphicsViewInput::OnLeftUp(wxMouseEvent& event)
{
    event.Skip();
    tqgWindow* window = m_scene.GetWindow();
    if (window == nullptr)
    {
        return;
    }
    const tqInt32 x = event.GetX();
    const tqInt32 wy = WindowY(event.GetY());
    // A drag zooms if it also ends in the graph's band. Released elsewhere, it is dropped and the
    // window gets the release instead.
    if (m_scene.m_statGraphDragActive && GraphBandHolds(wy))
    {
        m_scene.GetStatGraph()->zoomToSelection(m_scene.m_statGraphDragX, WindowY(m_scene.m_statGraphDragY),
                                                x, wy);
        m_scene.DrawTimersOverlay(false);
    }
    else
    {
        window->processMouseButton(tqgWindow::BUTTON_LEFT, false, x, wy, 0);
    }
    m_scene.m_statGraphDragActive = false;
    m_view.Invalidate();
    ReleaseWhenNoButton();
}

// wx reports the second press of a left double-click here instead of in OnLeftDown. It works the
// graph's buttons or picks, and neither captures the mouse nor presses a button in the window.
void CTQGraphicsViewInput::OnLeftDoubleClick(wxMouseEvent& event)
{
    event.Skip();
    tqgWindow* window = m_scene.GetWindow();
    if (window == nullptr)
    {
        return;
    }
    const tqInt32 x = event.GetX();
    const tqInt32 wy = WindowY(event.GetY());
    if (GraphBandHolds(wy))
    {
        // Handled as in OnLeftDown, so that two quick clicks on a graph button count as two.
        if (m_scene.GetStatGraph()->handleButtonClick(x, wy) != tqgStatGraph::BUTTON_NONE)
        {
            m_scene.DrawTimersOverlay(false);
        }
    }
    else
    {
        PickAt(x, wy);
    }
    m_view.Invalidate();
}

// Makes the viewport under the point current, picks in it, and then selects the object hit or
// clears the selection. The window must exist; OnLeftDoubleClick has checked it.
void CTQGraphicsViewInput::PickAt(tqInt32 x, tqInt32 wy)
{
    tqgWindow* window = m_scene.GetWindow();
    for (tqInt32 i = 0; i < window->m_viewports.getSize(); ++i)
    {
        tqgViewport* viewport = window->getViewport(i);
        // Both edges belong to the viewport and the first match ends the search, so a pixel on a
        // shared edge goes to the lower index. A point outside every viewport leaves the current
        // one as it is.
        if (x >= viewport->m_x0 && x <= viewport->m_x1 && wy >= viewport->m_y0 && wy <= viewport->m_y1)
        {
            if (i != window->m_currentViewport)
            {
                // The viewport drops its button state before it becomes current, so that no
                // earlier press carries on in it.
                viewport->clearButtonState();
                window->m_currentViewport = i;
            }
            break;
        }
    }
    // Fetched again because the loop may have changed the current viewport. That change stays even
    // when the pick is given up below.
    tqgViewport* viewport = window->getViewport(window->m_currentViewport);
    CTQGDisplayHandler* bridge = m_scene.GetDisplayHandler();
    const ViewportState* state = m_scene.GetModel().CurrentState(window);
    // A drag by the picking key owns the pick result until it ends.
    if (viewport == nullptr || m_scene.GetDisplayWorld() == nullptr || bridge == nullptr ||
        m_picking.IsActive() || state == nullptr)
    {
        return;
    }
    m_picking.ClearResult();
    // Starts at the largest float and goes first to the light pick, then to the viewport pick, so
    // both work against the same running value.
    float best = std::numeric_limits<float>::max();
    float point[3];
    if (state->showLights)
    {
        m_picking.PickLightBulb(viewport, x, wy, point, best);
    }
    m_picking.PickInViewport(viewport, x, wy, point, best);
    // Copied before the dialogs run and before ClearResult empties the picking; later readers find
    // the result here.
    m_lastDoubleClickKind = m_picking.GetKind();
    m_lastDoubleClickIndex = m_picking.GetIndex();
    if (m_picking.GetKind() == tqViewPicking::PICK_OBJECT)
    {
        tqgDisplayObject* object = m_picking.GetObject();
        // Selected before the dialog opens, so the selection is already in place while the dialog
        // runs.
        bridge->SetSelectedObject(object);
        // With the m_metaRequest key held, a double-click selects the object without opening its
        // dialog.
        if (!window->isKeyDown(Keys().m_metaRequest) && m_dialogs.displayObject)
        {
            m_dialogs.displayObject(object);
        }
    }
    else
    {
        // The tests run from left to right: a light must have been hit and a dialog set before the
        // dialog is called. The scene is set up again just when the dialog reports a change.
        if (m_picking.GetKind() == tqViewPicking::PICK_LIGHT && m_dialogs.light &&
            m_dialogs.light(m_picking.GetIndex()))
        {
            m_scene.SetupScene();
        }
        // A double-click on a light or on empty space clears the selection.
        bridge->SetSelectedObject(nullptr);
    }
    m_picking.ClearResult();
}

void CTQGraphicsViewInput::OnMiddleDown(wxMouseEvent& event)
{
    event.Skip();
    if (tqgWindow* window = m_scene.GetWindow())
    {
        window->processMouseButton(tqgWindow::BUTTON_MIDDLE, true, event.GetX(), WindowY(event.GetY()), 0);
        m_view.Invalidate();
        Capture();
    }
}

void CTQGraphicsViewInput::OnMiddleUp(wxMouseEvent& event)
{
    event.Skip();
    if (tqgWindow* window = m_scene.GetWindow())
    {
        window->processMouseButton(tqgWindow::BUTTON_MIDDLE, false, event.GetX(), WindowY(event.GetY()), 0);
        m_view.Invalidate();
        ReleaseWhenNoButton();
    }
}

// Begins one of three drags: the split between the viewports, a middle-button drag when the
// secondary key is held, or a plain right-button drag. The split is tested first, so it wins even
// with the key held.
void CTQGraphicsViewInput::OnRightDown(wxMouseEvent& event)
{
    event.Skip();
    tqgWindow* window = m_scene.GetWindow();
    if (window == nullptr)
    {
        return;
    }
    m_view.SetFocus();
    m_wrapBounds.reset();
    const tqInt32 x = event.GetX();
    const tqInt32 wy = WindowY(event.GetY());
    const tqUint32 secondary = Keys().m_mouseSecondary;
    // The modifiers also count when their press went to another window.
    const bool secondaryHeld = window->isKeyDown(secondary) || (secondary == VK_SHIFT && event.ShiftDown()) ||
                               (secondary == VK_CONTROL && event.ControlDown()) ||
                               (secondary == VK_ALT && event.AltDown());
    if (m_motion.SplitDragHit(window, x, wy))
    {
        // The window is not told of this press. Its mask stays without the right button, and
        // OnRightUp ends the drag by this flag.
        m_scene.m_draggingViewportCentre = true;
        m_motion.MoveSplit(window, x, wy);
    }
    else if (secondaryHeld)
    {
        // The right button is down, but the window sees a middle press: its mask gains 2 rather
        // than 1. The flag records that this middle press came from the right button.
        m_secondaryButtonActive = true;
        window->processMouseButton(tqgWindow::BUTTON_MIDDLE, true, x, wy, 0);
    }
    else
    {
        window->processMouseButton(tqgWindow::BUTTON_RIGHT, true, x, wy, 0);
    }
    m_view.Invalidate();
    Capture();
}

void CTQGraphicsViewInput::OnRightUp(wxMouseEvent& event)
{
    event.Skip();
    tqgWindow* window = m_scene.GetWindow();
    if (window == nullptr)
    {
        return;
    }
    const tqInt32 x = event.GetX();
    const tqInt32 wy = WindowY(event.GetY());
    if (m_scene.m_draggingViewportCentre)
    {
        m_scene.m_draggingViewportCentre = false;
        // The cameras are saved before the layout is applied; keep this order when changing how a
        // split drag ends.
        m_scene.GetModel().SaveViewportCameras(window);
        m_scene.GetModel().ApplyViewportLayout(window);
    }
    // The mask decides, not what OnRightDown sent: the secondary key may have swapped right for
    // middle, or back, during the drag. Releasing just what the window holds keeps both cases in
    // step.
    if ((window->m_heldButtons & tqgWindow::BUTTON_RIGHT) != 0)
    {
        window->processMouseButton(tqgWindow::BUTTON_RIGHT, false, x, wy, 0);
    }
    // The flag protects a real middle button: if that is held while the right one goes up, the
    // mask has 2 but the flag is false, and the middle press goes on.
    if (m_secondaryButtonActive && (window->m_heldButtons & tqgWindow::BUTTON_MIDDLE) != 0)
    {
        m_secondaryButtonActive = false;
        window->processMouseButton(tqgWindow::BUTTON_MIDDLE, false, x, wy, 0);
    }
    // Letting go of the right button also ends a pick begun with the picking key.
    m_picking.EndMousePick();
    m_view.Invalidate();
    ReleaseWhenNoButton();
}

void CTQGraphicsViewInput::OnWheel(wxMouseEvent& event)
{
    event.Skip();
    if (tqgWindow* window = m_scene.GetWindow())
    {
        // Scales the rotation so that one full step is 120 whatever the device reports: a rotation
        // of 30 with a step of 30 gives 30 * 120 / 30 = 120. A reported step of 0 is raised to 1,
        // as the division needs.
        const tqInt32 delta = event.GetWheelRotation() * WHEEL_UNIT / std::max(1, event.GetWheelDelta());
        window->processMouseWheel(delta, event.GetX(), WindowY(event.GetY()), 0);
        m_view.Invalidate();
    }
}

// At most one of the branches takes the move, in order of priority. Whatever the branch, the
// window is then told the position and a running pick is updated.
void CTQGraphicsViewInput::OnMotion(wxMouseEvent& event)
{
    event.Skip();
    tqgWindow* window = m_scene.GetWindow();
    if (window == nullptr)
    {
        return;
    }
    tqInt32 x = event.GetX();
    tqInt32 y = event.GetY();
    bool hover = false;
    if (m_scene.m_draggingViewportCentre)
    {
        m_motion.MoveSplit(window, x, WindowY(y));
        m_view.Invalidate();
    }
    else if (m_scene.m_statGraphDragActive && GraphBandHolds(WindowY(y)))
    {
        m_view.Invalidate();
    }
    else if (!m_scene.m_statGraphDragActive && GraphHolds(x, WindowY(y)))
    {
        // HoverDue restarts its clock when it answers yes, so it is asked once per move and the
        // answer kept for the step after processMouseMove.
        hover = HoverDue();
        if (hover)
        {
            m_view.Invalidate();
        }
    }
    else if (m_motion.FlyDragActive(window))
    {
        // The window still holds the previous position here, so this must come before
        // processMouseMove. From (100, 300) to x = 105 and window row 296, dx is 5 and dy is -4.
        const tqInt32 dx = x - window->m_mouseX;
        const tqInt32 dy = WindowY(y) - window->m_mouseY;
        // dy changes sign because screen rows grow downwards. The wrap may change x and y, but the
        // distance is already taken, so the jump does not turn the camera; the window is then
        // given the new place, and the next distance starts from there.
        WrapCursorInMonitor(x, y, dx, -dy);
        m_motion.FlyMouseMove(window, dx, dy, CurrentSelection());
    }
    window->processMouseMove(x, WindowY(y), false);
    if (hover)
    {
        // Comes after processMouseMove, so the overlay is drawn with the window already at the new
        // position.
        m_scene.DrawTimersOverlay(true);
        ++m_hoverRefreshes;
    }
    m_picking.UpdateMousePick();
    if (m_motion.KeyboardCameraMoved() || window->m_heldButtons != 0)
    {
        m_view.Invalidate();
    }
}

// Without live data (a paused movie, or neither a connection nor a playing movie) every move over the
// graph refreshes the hover. While frames arrive, each of which redraws the graph anyway, a move
// refreshes it only once a second has passed since the last refresh.
tqBool CTQGraphicsViewInput::HoverDue()
{
    const CConnectionDoc* document = m_view.GetDocument();
    const tqInt32 movie = tqLumoGetMovieState();
    // A paused movie still has the playing state; the pause itself is a flag of the document.
    // Without a document a playing movie counts as running.
    const tqBool pausedMovie = movie == TQ_LUMO_MOVIE_PLAYING && document != nullptr && document->m_bPaused;
    const tqBool noSource =
        tqLumoGetNetworkState() != TQ_LUMO_NETWORK_CONNECTED && movie != TQ_LUMO_MOVIE_PLAYING;
    // A stopped clock makes the first move due. After a refresh at 0 s, live data hold back moves
    // at 0.4 s and at exactly 1.0 s, and a move at 1.1 s is due.
    const tqBool due =
        pausedMovie || noSource || !m_hoverClock.isRunning() || m_hoverClock.getElapsedSeconds() > 1.0;
    if (due)
    {
        m_hoverClock.reset();
        m_hoverClock.start();
    }
    return due;
}

void CTQGraphicsViewInput::WrapCursorInMonitor(tqInt32& x, tqInt32& y, tqInt32 dx, tqInt32 dyScreen)
{
    // Only an X display lets a program put the pointer elsewhere.
    if (wxGetDisplayInfo().type != wxDisplayX11)
    {
        return;
    }
    if (!m_wrapBounds)
    {
        m_wrapBounds = MonitorBounds();
    }
    // The bounds are in screen pixels, so the point is converted for WrapPoint and the result
    // converted back for the warp. x and y change just when the pointer was warped.
    const wxPoint screen = m_view.ClientToScreen(wxPoint(x, y));
    tqInt32 sx = screen.x;
    tqInt32 sy = screen.y;
    if (tqViewCameraMotion::WrapPoint(*m_wrapBounds, sx, sy, dx, dyScreen))
    {
        const wxPoint client = m_view.ScreenToClient(wxPoint(sx, sy));
        m_view.WarpPointer(client.x, client.y);
        x = client.x;
        y = client.y;
    }
}

tqViewCameraMotion::Bounds CTQGraphicsViewInput::MonitorBounds() const
{
    const wxSize size = wxGetDisplaySize();
    // The far edges lie one past the last pixel: a display of 1920 by 1080 gives 0, 0, 1920, 1080.
    // This result stands unless more than one monitor is reported.
    tqViewCameraMotion::Bounds bounds{0, 0, size.x, size.y};
    const std::vector<wxRect> monitors = tqX11Screen::GetMonitorWorkAreas();
    if (monitors.size() > 1)
    {
        // The monitor nearest the view: the one sharing most of it, else the one nearest its centre.
        const wxRect view = m_view.GetScreenRect();
        const wxPoint centre(view.x + view.width / 2, view.y + view.height / 2);
        double bestScore = -std::numeric_limits<double>::max();
        for (const wxRect& monitor : monitors)
        {
            const wxRect common = monitor.Intersect(view);
            // The distance from the view's centre to the nearest column of the monitor, 0 when the
            // centre lies within its width. A centre at 2000 beside a monitor of columns 0 to 1919
            // gives 81.
            const double dxc = double(centre.x) - std::clamp(centre.x, monitor.x, monitor.GetRight());
            const double dyc = double(centre.y) - std::clamp(centre.y, monitor.y, monitor.GetBottom());
            // A shared area scores above zero and a distance zero or below, so an overlap beats
            // any distance. A shared 100 by 50 pixels scores 5000; a monitor 81 pixels to the side
            // scores -6561. On a tie the earlier monitor stays.
            const double score =
                common.IsEmpty() ? -(dxc * dxc + dyc * dyc) : double(common.width) * double(common.height);
            if (score > bestScore)
            {
                bestScore = score;
                bounds = {monitor.x, monitor.y, monitor.x + monitor.width, monitor.y + monitor.height};
            }
        }
    }
    return bounds;
}

void CTQGraphicsViewInput::OnKeyDown(wxKeyEvent& event)
{
    tqgWindow* window = m_scene.GetWindow();
    const tqUint32 key = virtualKey(event);
    if (window == nullptr || key == 0)
    {
        event.Skip();
        return;
    }
    // Tested before the state is set below, as that is what tells a repeat from a first press.
    if (window->isKeyDown(key))
    {
        // An auto-repeat: the idle pass moves the camera by time, not by repeats.
        if (m_motion.KeyboardCameraMoved())
        {
            m_view.Invalidate();
        }
        // Left without Skip: wx then makes no character event from the repeat.
        return;
    }
    window->setKeyState(key, true);
    const UserKeySettings& keys = Keys();
    if ((key & 0xFF) == keys.m_mousePick)
    {
        m_picking.SelectObjectUnderCursor();
    }
    else if ((key & 0xFF) == keys.m_mouseSecondary && (window->m_heldButtons & tqgWindow::BUTTON_RIGHT) != 0)
    {
        // The secondary key pressed during a right drag turns it into a middle drag. The window
        // gets a right release and a middle press at its last mouse position, so the mask goes
        // from 1 through 0 to 2. The capture is kept through the moment without a button, because
        // ReleaseWhenNoButton is not called here.
        m_secondaryButtonActive = true;
        window->processMouseButton(tqgWindow::BUTTON_RIGHT, false, window->m_mouseX, window->m_mouseY, 0);
        window->processMouseButton(tqgWindow::BUTTON_MIDDLE, true, window->m_mouseX, window->m_mouseY, 0);
    }
    m_view.Invalidate();
    event.Skip();
}

void CTQGraphicsViewInput::OnKeyUp(wxKeyEvent& event)
{
    event.Skip();
    tqgWindow* window = m_scene.GetWindow();
    const tqUint32 key = virtualKey(event);
    if (window == nullptr || key == 0)
    {
        return;
    }
    window->setKeyState(key, false);
    const UserKeySettings& keys = Keys();
    if (key == keys.m_mousePick && m_picking.IsActive())
    {
        m_picking.EndMousePick();
    }
    else if (key == keys.m_mouseSecondary && m_secondaryButtonActive)
    {
        // The reverse of the swap in OnKeyDown: the drag goes on as a right drag. OnRightUp clears
        // the flag with its middle release, so a key let go after the button does not press right
        // again.
        m_secondaryButtonActive = false;
        window->processMouseButton(tqgWindow::BUTTON_MIDDLE, false, window->m_mouseX, window->m_mouseY, 0);
        window->processMouseButton(tqgWindow::BUTTON_RIGHT, true, window->m_mouseX, window->m_mouseY, 0);
    }
    m_view.Invalidate();
}

void CTQGraphicsViewInput::OnKillFocus(wxFocusEvent& event)
{
    event.Skip();
    if (tqgWindow* window = m_scene.GetWindow())
    {
        // Once the focus is gone, the key-up events go to another window. A key left marked as
        // down would keep moving the camera, and its next press would pass for an auto-repeat.
        tqViewCameraMotion::ReleaseKeys(window);
    }
}

// Moves the camera first and then asks whether it moved. OnIdle passes false for redraw because it
// draws the view itself.
void CTQGraphicsViewInput::UpdateKeyboardCamera(tqBool redraw)
{
    tqgWindow* window = m_scene.GetWindow();
    if (window == nullptr)
    {
        return;
    }
    m_motion.UpdateKeyboardCamera(window, CurrentSelection());
    if (redraw && m_motion.KeyboardCameraMoved())
    {
        m_view.Invalidate();
    }
}

void CTQGraphicsViewInput::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    UpdateKeyboardCamera(false);
    if (m_motion.KeyboardCameraMoved())
    {
        // Held keys move the camera by the time between passes, so the passes go on while they do.
        m_view.DrawNow();
        event.RequestMore();
    }
}

// The input's state for the harness: "viewinput <pick active> <pick kind> <pick index> <secondary>
// <split dragging> <split x> <split y> <double-click kind> <double-click index> <selected id> <options
// submenu>"; a "light <index> <enabled> <x> <y> <z>" line for each light; "eye <viewport> <x> <y> <z>
// <to x> <to y> <to z> <held buttons>" for the current camera; "statgraph <x> <y> <width> <height>
// <plot x> <plot y> <plot width> <plot height> <zoom depth>" once the graph exists; and "viewmenu
// <submenus>", the submenus of the View menu the icon strip opens.
void CTQGraphicsView::DumpInput(std::ostream& out) const
{
    const CTQGraphicsViewInput& input = *m_input;
    const tqViewPicking& picking = m_input->GetPicking();
    const tqGraphicsViewModel& model = m_scene->GetModel();
    const CTQGDisplayHandler* bridge = m_scene->GetDisplayHandler();
    tqUint64 selected = 0;
    if (bridge != nullptr && bridge->GetSelectedObject() != nullptr)
    {
        // The cast serves the lookup alone, which needs a non-const handler.
        const CTQGDisplayHandler::Entry* entry =
            const_cast<CTQGDisplayHandler*>(bridge)->FindEntryByObject(bridge->GetSelectedObject());
        // A selected object without an entry gives 0, the same as no selection. The last column of
        // the viewinput line tells the two apart: 1 when an object is selected, otherwise 0.
        selected = entry != nullptr ? entry->m_id : 0;
    }
    out << "viewinput\t" << (picking.IsActive() ? 1 : 0) << '\t' << picking.GetKind() << '\t'
        << picking.GetIndex() << '\t' << (input.IsSecondaryButtonActive() ? 1 : 0) << '\t'
        << (m_scene->m_draggingViewportCentre ? 1 : 0) << '\t' << model.m_viewportCentreX << '\t'
        << model.m_viewportCentreY << '\t' << input.GetLastDoubleClickKind() << '\t'
        << input.GetLastDoubleClickIndex() << '\t' << selected << '\t' << input.GetLastOptionsSubmenu()
        << '\t' << (bridge != nullptr && bridge->GetSelectedObject() != nullptr ? 1 : 0) << '\n';
    for (tqInt32 i = 0; i < tqGraphicsViewModel::NUM_LIGHTS; ++i)
    {
        const LightSetting& light = model.m_lights[i];
        out << "light\t" << i << '\t' << (light.enabled ? 1 : 0) << '\t' << light.position[0] << '\t'
            << light.position[1] << '\t' << light.position[2] << '\n';
    }
    int submenus = 0;
    if (const wxMenu* viewMenu = CTQGraphicsView::FindViewMenu())
    {
        for (const wxMenuItem* item : viewMenu->GetMenuItems())
        {
            submenus += item->IsSubMenu() ? 1 : 0;
        }
    }
    // Written even without a View menu, with a count of 0, and followed by the hover refresh count
    // on a line of its own.
    out << "viewmenu\t" << submenus << '\n';
    out << "hoverrefreshes\t" << input.GetHoverRefreshes() << '\n';
    if (const tqgStatGraph* graph = m_scene->GetStatGraph())
    {
        out << "statgraph\t" << graph->m_posX << '\t' << graph->m_posY << '\t' << graph->m_width << '\t'
            << graph->m_height << '\t' << graph->m_plotX0 << '\t' << graph->m_plotY0 << '\t'
            << graph->m_plotWidth << '\t' << graph->m_plotHeight << '\t' << graph->m_zoomStack.getSize()
            << '\n';
    }
    const tqgWindow* window = m_scene->GetWindow();
    const tqgViewport* viewport =
        window != nullptr ? window->getViewport(window->m_currentViewport) : nullptr;
    // The eye line is left out when there is no window or no current viewport, so a reader must
    // not count on it.
    if (viewport != nullptr)
    {
        const float* from = viewport->m_camera->m_from;
        const float* to = viewport->m_camera->m_to;
        out << "eye\t" << window->m_currentViewport << '\t' << from[0] << '\t' << from[1] << '\t' << from[2]
            << '\t' << to[0] << '\t' << to[1] << '\t' << to[2] << '\t' << window->m_heldButtons << '\n';
    }
}
