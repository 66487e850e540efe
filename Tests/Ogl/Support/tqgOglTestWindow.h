#pragma once
// An OpenGL window for tests without an X server: the OpenGL half of the back end over an EGL pbuffer
// on llvmpipe. open makes the context current, looks up the extensions and makes the display context
// through its creator, as the desktop window does.

#include <GL/gl.h>

#include "Graphics/Ogl/Window/tqgWindowOgl.h"
#include "Platform/Gl/tqEglPbufferContext.h"

class tqgOglTestWindow : public tqgWindowOgl
{
public:
    // The pbuffer is width x height; the window's size starts the same and may be made smaller.
    tqBool open(tqUint32 width, tqUint32 height);

    tqBool beginContext() override { return m_context.makeCurrent(); }
    tqBool endContext() override { return true; }
    void clearBuffers() override;
    void swapBuffers() override {}
    tqUint32 peekMessages(tqBool) override { return 1; }
    void* getProcAddress(const char* name) override { return m_context.getProcAddress(name); }

    tqEglPbufferContext m_context;
};

// The pixel at (x, y), counted from the bottom left, as red, green, blue and alpha.
struct tqgOglPixel
{
    tqUint8 m_rgba[4];
};
tqgOglPixel tqgOglReadPixel(int x, int y);
