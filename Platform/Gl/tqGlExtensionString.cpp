/*
 * Scans the driver's strings in place, without copying them or allocating.
 */
#include "Platform/Gl/tqGlExtensionString.h"

#include <cstring>

tqBool tqGlHasExtension(const char* extensions, const char* name)
{
    if (extensions == nullptr || name == nullptr || name[0] == '\0')
    {
        return false;
    }
    const std::size_t length = std::strlen(name);
    // After a rejected match the search goes on behind it. Looking for GL_EXT_texture in
    // "GL_EXT_texture3D GL_EXT_texture" rejects the first hit, which a 3 follows, and accepts the
    // second.
    for (const char* match = std::strstr(extensions, name); match != nullptr;
         match = std::strstr(match + length, name))
    {
        const tqBool startsWord = match == extensions || match[-1] == ' ';
        const char after = match[length];
        if (startsWord && (after == ' ' || after == '\0'))
        {
            return true;
        }
    }
    return false;
}

namespace
{
// Digits at text, at most a few so that a long run cannot overflow; null when there are none.
const char* readNumber(const char* text, int& value)
{
    value = 0;
    int digits = 0;
    while (*text >= '0' && *text <= '9')
    {
        // A fifth digit fails the whole number, so a value is at most 9999.
        if (++digits > 4)
        {
            return nullptr;
        }
        value = value * 10 + (*text - '0');
        ++text;
    }
    return digits == 0 ? nullptr : text;
}
} // namespace

tqBool tqGlParseVersion(const char* version, int& major, int& minor)
{
    major = 0;
    minor = 0;
    if (version == nullptr)
    {
        return false;
    }
    int readMajor = 0;
    int readMinor = 0;
    const char* rest = readNumber(version, readMajor);
    // "4.5 Mesa" gives 4 and 5, and what follows the minor number is ignored; "4" fails for want
    // of a point.
    if (rest == nullptr || *rest != '.' || readNumber(rest + 1, readMinor) == nullptr)
    {
        return false;
    }
    major = readMajor;
    minor = readMinor;
    return true;
}
