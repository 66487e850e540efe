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

    unsigned long getWindow() const { return m_window; }

private:
    _XDisplay* m_display = nullptr;
    unsigned long m_window = 0;
    unsigned long m_colormap = 0;
};
