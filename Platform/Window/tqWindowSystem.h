#pragma once
// What the renderer back ends ask of the desktop's window system: their own top-level windows, styles,
// rectangles and placement, monitors and work areas, the cursor, mouse capture, message boxes, timers
// and the message queue with its quit message. One instance serves the process; tests put in their own
// and read what was asked. The one installed at start has no desktop: it makes no windows (so a back end
// that needs its own window fails to start), writes message boxes to standard error and keeps the quit
// message in its own queue.

#include <string>

#include "Common/Base/tqBaseTypes.h"
#include "Platform/Window/tqWindowMessages.h"

struct tqWindowRect
{
    tqInt32 left, top, right, bottom;
};

class tqWindowSystem
{
public:
    // Receives the messages of a window class's windows; the result goes back to the system.
    typedef tqInt64 (*WindowProcedure)(tqUlong window, tqUint32 message, tqUint64 wParam, tqInt64 lParam);

    virtual ~tqWindowSystem() {}

    // The installed instance; never null. set(null) puts back the one without a desktop. Not owned.
    static tqWindowSystem& get();
    static void set(tqWindowSystem* system);

    virtual tqBool registerClass(const char* className, WindowProcedure procedure) = 0;
    virtual void unregisterClass(const char* className) = 0;
    // A visible top-level window of the class whose client area is width x height; the class's procedure
    // receives TQ_WM_CREATE with creationParameter before this returns. 0 when none can be made.
    virtual tqUlong createWindow(const char* className, const char* title, tqUint32 style, tqInt32 width,
                                 tqInt32 height, void* creationParameter) = 0;
    virtual void destroyWindow(tqUlong window) = 0;
    virtual void showWindow(tqUlong window) = 0;

    virtual tqUint32 getStyle(tqUlong window) = 0;
    virtual void setStyle(tqUlong window, tqUint32 style) = 0;
    // Screen coordinates of the outer rectangle; the client rectangle from (0, 0). False for a window
    // that is gone.
    virtual tqBool getWindowRect(tqUlong window, tqWindowRect& rect) = 0;
    virtual tqBool getClientRect(tqUlong window, tqWindowRect& rect) = 0;
    virtual void setWindowPos(tqUlong window, tqUlong insertAfter, tqInt32 x, tqInt32 y, tqInt32 width,
                              tqInt32 height, tqUint32 flags) = 0;
    virtual void clientToScreen(tqUlong window, tqInt32& x, tqInt32& y) = 0;
    virtual void screenToClient(tqUlong window, tqInt32& x, tqInt32& y) = 0;
    virtual void redrawFrame(tqUlong window) = 0;

    // The monitor that holds most of the window, or null; its work area.
    virtual void* monitorFromWindow(tqUlong window) = 0;
    virtual tqBool getWorkArea(void* monitor, tqWindowRect& rect) = 0;

    virtual void setCursorPos(tqInt32 x, tqInt32 y) = 0;
    virtual void showCursor(tqBool show) = 0;
    virtual void setCapture(tqUlong window) = 0;
    virtual void releaseCapture() = 0;

    virtual void messageBox(tqUlong owner, const std::string& text, const char* title, tqUint32 icon) = 0;
    virtual void postQuitMessage(tqInt32 code) = 0;
    // The next queued message, removed; false when none waits.
    virtual tqBool peekMessage(tqWindowMessage& message) = 0;
    // Passes a message to its window's class procedure.
    virtual tqInt64 dispatchMessage(const tqWindowMessage& message) = 0;
    virtual void waitMessage() = 0;
    virtual tqInt64 defaultWindowProcedure(tqUlong window, tqUint32 message, tqUint64 wParam,
                                           tqInt64 lParam) = 0;
    virtual void setTimer(tqUlong window, tqUint32 id, tqUint32 milliseconds) = 0;
    virtual void killTimer(tqUlong window, tqUint32 id) = 0;
};
