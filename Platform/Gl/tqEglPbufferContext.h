#pragma once
// An OpenGL context on an off-screen pbuffer through EGL on Mesa's surfaceless platform: needs no X
// server, so tests without a display can draw and read pixels back. Pbuffers have no back buffer:
// the request's double buffering has no bearing on the choice, and swapping does nothing.

#include "Platform/Gl/tqGlContext.h"

class tqEglPbufferContext : public tqGlContext
{
public:
    tqEglPbufferContext() = default;
    ~tqEglPbufferContext() override;

    // A width x height pbuffer with the configuration closest to request. False, with nothing kept,
    // when the platform, a configuration or the context is missing.
    tqBool create(int width, int height, const tqGlPixelRequest& request);

    tqBool isValid() const override { return m_context != nullptr; }
    tqBool makeCurrent() override;
    tqBool isCurrent() const override;
    tqBool release() override;
    tqBool swapBuffers() override;
    void destroy() override;

protected:
    tqGlRawLookup getRawLookup() const override;

private:
    void* m_display = nullptr;
    void* m_context = nullptr;
    void* m_surface = nullptr;
};
