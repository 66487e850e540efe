#pragma once
// The window system on an X11 desktop: top-level windows of a registered class with their procedure,
// X events turned into the window messages the renderer back ends read (keys as virtual-key codes,
// buttons, motion, the wheel in screen coordinates as the procedures expect, size, move, focus and the
// close request), the pointer grab for mouse capture. The quit message waits in a queue of its own in
// front of the X events. Messages boxes go to standard error: this layer has no toolkit.
//
// One thread uses an instance, the one that made it.

#include <deque>
#include <map>
#include <string>

#include "Platform/Window/tqWindowSystem.h"

struct _XDisplay;
union _XEvent;

class tqX11WindowSystem : public tqWindowSystem
{
public:
    // Opens the display named by $DISPLAY; isOpen tells whether that worked. Without a display no
    // window is made.
    tqX11WindowSystem();
    ~tqX11WindowSystem() override;

    tqBool isOpen() const { return m_display != nullptr; }
    _XDisplay* getDisplay() const { return m_display; }

    tqBool registerClass(const char* className, WindowProcedure procedure) override;
    void unregisterClass(const char* className) override;
    tqUlong createWindow(const char* className, const char* title, tqUint32 style, tqInt32 width,
                         tqInt32 height, void* creationParameter) override;
    void destroyWindow(tqUlong window) override;
    void showWindow(tqUlong window) override;
    tqUint32 getStyle(tqUlong window) override;
    void setStyle(tqUlong window, tqUint32 style) override;
    tqBool getWindowRect(tqUlong window, tqWindowRect& rect) override;
    tqBool getClientRect(tqUlong window, tqWindowRect& rect) override;
    void setWindowPos(tqUlong window, tqUlong insertAfter, tqInt32 x, tqInt32 y, tqInt32 width,
                      tqInt32 height, tqUint32 flags) override;
    void clientToScreen(tqUlong window, tqInt32& x, tqInt32& y) override;
    void screenToClient(tqUlong window, tqInt32& x, tqInt32& y) override;
    void redrawFrame(tqUlong window) override;
    void* monitorFromWindow(tqUlong window) override;
    tqBool getWorkArea(void* monitor, tqWindowRect& rect) override;
    void setCursorPos(tqInt32 x, tqInt32 y) override;
    void showCursor(tqBool show) override;
    void setCapture(tqUlong window) override;
    void releaseCapture() override;
    void messageBox(tqUlong owner, const std::string& text, const char* title, tqUint32 icon) override;
    void postQuitMessage(tqInt32 code) override;
    tqBool peekMessage(tqWindowMessage& message) override;
    tqInt64 dispatchMessage(const tqWindowMessage& message) override;
    void waitMessage() override;
    tqInt64 defaultWindowProcedure(tqUlong window, tqUint32 message, tqUint64 wParam,
                                   tqInt64 lParam) override;
    void setTimer(tqUlong window, tqUint32 id, tqUint32 milliseconds) override;
    void killTimer(tqUlong window, tqUint32 id) override;

    // The virtual-key code of an X key symbol; 0 for a key without one.
    static tqUint32 virtualKeyOf(unsigned long keysym);

private:
    // False for an event that carries no message.
    tqBool translate(const _XEvent& event, tqWindowMessage& message);

    struct WindowState
    {
        std::string className;
        tqUint32 style;
        tqInt32 width;
        tqInt32 height;
    };

    _XDisplay* m_display;
    unsigned long m_deleteAtom;
    std::map<std::string, WindowProcedure> m_classes;
    std::map<tqUlong, WindowState> m_windows;
    std::deque<tqWindowMessage> m_queue;
};
