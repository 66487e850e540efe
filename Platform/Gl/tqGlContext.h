#pragma once
// An OpenGL rendering context of the platform layer: what the back end does with a WGL context, on
// GLX (a window) or EGL (a pbuffer for tests without an X server). A context is made, made current,
// released and destroyed on the thread that draws with it.

#include "Common/Base/tqBaseTypes.h"
#include "Platform/Gl/tqGlCapabilities.h"
#include "Platform/Gl/tqGlConfigChoice.h"
#include "Platform/Gl/tqGlEntryPoints.h"

class tqGlContext
{
public:
    virtual ~tqGlContext() = default;

    tqGlContext(const tqGlContext&) = delete;
    tqGlContext& operator=(const tqGlContext&) = delete;

    // Whether the context exists (creation succeeded and it has not been destroyed).
    virtual tqBool isValid() const = 0;
    // Makes the context current on the calling thread with its drawable; false on failure.
    virtual tqBool makeCurrent() = 0;
    // Leaves the calling thread with no current context.
    virtual tqBool release() = 0;
    // Whether the context is current on the calling thread, as this layer made it: contexts are made
    // current and released through it alone. No request reaches the server.
    virtual tqBool isCurrent() const = 0;
    virtual tqBool swapBuffers() = 0;
    // Releases the context and its drawable; safe to call twice.
    virtual void destroy() = 0;

    // The address of one of the back end's entry points (tqGlEntryPoints), null unless this context
    // advertises what provides it; null as well before the context was first made current.
    void* getProcAddress(const char* name) const;

    // What the context offers, read when it was first made current.
    const tqGlCapabilities& getCapabilities() const { return m_capabilities; }
    // The configuration chosen for it.
    const tqGlConfigTraits& getConfig() const { return m_config; }

protected:
    tqGlContext() = default;

    // For makeCurrent: reads the capabilities the first time the context is current.
    void noteCurrent();
    void forgetCapabilities();
    virtual tqGlRawLookup getRawLookup() const = 0;

    tqGlConfigTraits m_config;

private:
    tqGlCapabilities m_capabilities;
    tqBool m_capabilitiesRead = false;
};
