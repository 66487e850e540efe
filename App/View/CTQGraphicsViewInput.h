#pragma once
// The 3-D view's mouse, wheel and key handling: the one place where toolkit events become what the
// graphics window and the view's camera motion use. Keys become virtual-key codes through the input
// layer's table, a key-down of a key already down is an auto-repeat, buttons the mask 1 right,
// 2 middle, 4 left, wheel steps units of 120, and positions window pixels with y counted upwards from
// the client's bottom row.
//
// The mouse is captured on every press and released once the window holds no button, so a drag that
// leaves the view still ends in it. The cursor wrap of a fly drag warps the pointer on X11; where the
// display cannot warp, the wrap is skipped and the drag stops at the edge instead.

#include <functional>
#include <memory>
#include <optional>

#include "App/Display/tqViewPicking.h"
#include "App/ViewModel/tqViewCameraMotion.h"
#include "Common/Base/System/Stopwatch/tqStopwatch.h"

class CTQGraphicsView;
class tqGraphicsViewScene;
class tqgDisplayObject;
class wxFocusEvent;
class wxIdleEvent;
class wxKeyEvent;
class wxMouseCaptureLostEvent;
class wxMouseEvent;

class CTQGraphicsViewInput
{
public:
    // The dialogs a double-click opens; empty ones open nothing.
    struct Dialogs
    {
        std::function<void(tqgDisplayObject* object)> displayObject;
        // True when the light was changed (OK).
        std::function<bool(tqInt32 light)> light;
    };

    // Binds the view's input events.
    CTQGraphicsViewInput(CTQGraphicsView& view, tqGraphicsViewScene& scene);
    ~CTQGraphicsViewInput();

    void SetDialogs(Dialogs dialogs) { m_dialogs = std::move(dialogs); }
    // Once per frame step received.
    void OnFrameStep() { m_picking.CheckPickTarget(); }
    // The idle pass: the held fly keys move the camera and the selection is tracked.
    void UpdateKeyboardCamera(tqBool redraw);

    tqViewCameraMotion& GetMotion() { return m_motion; }
    tqViewPicking& GetPicking() { return m_picking; }
    tqBool IsSecondaryButtonActive() const { return m_secondaryButtonActive; }
    // What the last double-click picked, kind and index, for the harness's dump.
    tqInt32 GetLastDoubleClickKind() const { return m_lastDoubleClickKind; }
    tqInt32 GetLastDoubleClickIndex() const { return m_lastDoubleClickIndex; }
    // The View menu's position of the submenu the icon strip last opened, -1 for none yet.
    tqInt32 GetLastOptionsSubmenu() const { return m_lastOptionsSubmenu; }
    // Times a move over the statistics graph refreshed its hover text.
    tqUint64 GetHoverRefreshes() const { return m_hoverRefreshes; }

private:
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnLeftDoubleClick(wxMouseEvent& event);
    void OnMiddleDown(wxMouseEvent& event);
    void OnMiddleUp(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnIdle(wxIdleEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void Connect(bool on);

    tqBool OpenOptionsMenu(tqInt32 x, tqInt32 y);
    tqBool GraphBandHolds(tqInt32 wy) const;
    tqBool GraphHolds(tqInt32 x, tqInt32 wy) const;
    // A move over the graph refreshes the hover now.
    tqBool HoverDue();
    void PickAt(tqInt32 x, tqInt32 wy);
    // Warps the pointer when a fly drag passes an edge of the monitor; (x, y) client pixels.
    void WrapCursorInMonitor(tqInt32& x, tqInt32& y, tqInt32 dx, tqInt32 dyScreen);
    // The screen rectangle of the monitor nearest the view, asked of the X server.
    tqViewCameraMotion::Bounds MonitorBounds() const;
    void Capture();
    void ReleaseWhenNoButton();
    tqInt32 WindowY(tqInt32 clientY) const;
    tqViewCameraMotion::Selection CurrentSelection() const;
    const UserKeySettings& Keys() const;

    CTQGraphicsView& m_view;
    tqGraphicsViewScene& m_scene;
    tqViewCameraMotion m_motion;
    tqViewPicking m_picking;
    Dialogs m_dialogs;
    tqBool m_secondaryButtonActive = false;
    tqInt32 m_lastDoubleClickKind = -1;
    tqInt32 m_lastDoubleClickIndex = -1;
    tqInt32 m_lastOptionsSubmenu = -1;
    tqUint64 m_hoverRefreshes = 0;
    // Since the last hover refresh: while live data arrive, the hover is refreshed once a second.
    tqStopwatch m_hoverClock;
    // The monitor a fly drag wraps in, asked once per drag rather than at every motion event: a press
    // of the left or right button forgets it.
    std::optional<tqViewCameraMotion::Bounds> m_wrapBounds;
};
