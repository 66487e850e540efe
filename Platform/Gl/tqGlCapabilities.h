#pragma once
// What one OpenGL context offers: its version and its extension list, read once while it is current
// and kept, because a context's answers never change and the strings may be read only while it is.

#include <string>

#include "Common/Base/tqBaseTypes.h"

class tqGlCapabilities
{
public:
    // Offers nothing: version 0.0 and no extensions.
    tqGlCapabilities() = default;
    // From the two strings as a context states them; either may be null.
    tqGlCapabilities(const char* version, const char* extensions);

    // The strings of the context current on the calling thread.
    static tqGlCapabilities readCurrent();

    tqBool hasExtension(const char* name) const;
    // Whether the context's version is at least major.minor.
    tqBool hasVersion(int major, int minor) const;

    int getMajorVersion() const { return m_major; }
    int getMinorVersion() const { return m_minor; }
    const std::string& getExtensions() const { return m_extensions; }

private:
    int m_major = 0;
    int m_minor = 0;
    std::string m_extensions;
};
