/*
 * Copies a context's version and extension text, then answers queries from that copy without
 * further GL calls.
 */
#include "Platform/Gl/tqGlCapabilities.h"

#include <GL/gl.h>

#include "Platform/Gl/tqGlExtensionString.h"

tqGlCapabilities::tqGlCapabilities(const char* version, const char* extensions)
{
    tqGlParseVersion(version, m_major, m_minor);
    // A std::string must not be assigned a null pointer; the list then stays empty.
    if (extensions != nullptr)
    {
        m_extensions = extensions;
    }
}

tqGlCapabilities tqGlCapabilities::readCurrent()
{
    const GLubyte* version = glGetString(GL_VERSION);
    const GLubyte* extensions = glGetString(GL_EXTENSIONS);
    return tqGlCapabilities(reinterpret_cast<const char*>(version),
                            reinterpret_cast<const char*>(extensions));
}

tqBool tqGlCapabilities::hasExtension(const char* name) const
{
    return tqGlHasExtension(m_extensions.c_str(), name);
}

tqBool tqGlCapabilities::hasVersion(int major, int minor) const
{
    // The minor number counts only when the majors are equal: 3.0 satisfies 2.1, 2.0 does not.
    return m_major > major || (m_major == major && m_minor >= minor);
}
