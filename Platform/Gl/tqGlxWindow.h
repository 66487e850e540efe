#pragma once
// A plain X11 window with the visual a GLX context needs, for the windows the back end creates
// itself (the application's view brings its own). Owns the window and its colormap.

#include "Common/Base/tqBaseTypes.h"
#include "Platform/Gl/tqGlDisplay.h"

struct _XDisplay;

class tqGlxWindow
{
public:
    tqGlxWindow() = default;
    ~tqGlxWindow();
    tqGlxWindow(const tqGlxWindow&) = delete;
    tqGlxWindow& operator=(const tqGlxWindow&) = delete;

    // A window of visualId on screen at rect (client pixels), child of parent or of the root for 0,
    // titled title (may be null). Not mapped. False when the visual or the parent is unusable.
    tqBool create(_XDisplay* display, int screen, unsigned long visualId, const tqGlRect& rect,
                  const char* title, unsigned long parent);
    void show();
    void destroy();

    // What a top-level window tells the window manager: its class (the instance and class names of
    // WM_CLASS), the smallest size it may be given, that a close asks the program instead of ending
    // the connection (WM_DELETE_WINDOW), and, before it is shown, that it wants the whole monitor.
    void setClassName(const char* name);
    void setMinimumSize(int width, int height);
    void setCloseRequest();
    void setFullscreenRequest();
    // The events delivered to the program (the X event mask); structure and exposure only at first.
    void selectInput(long mask);

    // Whether event is the window manager's close request for a window set up by setCloseRequest.
    static tqBool isCloseRequest(_XDisplay* display, const union _XEvent& event);

    unsigned long getWindow() const { return m_window; }

private:
    _XDisplay* m_display = nullptr;
    unsigned long m_window = 0;
    unsigned long m_colormap = 0;
};
