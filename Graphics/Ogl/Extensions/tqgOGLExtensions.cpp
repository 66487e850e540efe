/*
 * Holds the one table of OpenGL entry points, whose pointers all start out null, and the names to
 * look them up by, built from the same macro list. A whole-word search tells whether a driver's
 * extension string offers a given extension.
 */
#include "Graphics/Ogl/Extensions/tqgOGLExtensions.h"

#include <cstring>

tqgExtensionEntryPointTable tqgExtensionEntryPoints = {};
tqBool tqgS3tcSupported = false;

const char* const tqgExtensionEntryPointNames[TQG_OGL_NUM_EXTENSION_ENTRY_POINTS] = {
#define TQG_OGL_NAME_ENTRY_POINT(type, name) #name,
    TQG_OGL_EXTENSION_ENTRY_POINTS(TQG_OGL_NAME_ENTRY_POINT)
#undef TQG_OGL_NAME_ENTRY_POINT
};

static_assert(sizeof(tqgExtensionEntryPointTable) == TQG_OGL_NUM_EXTENSION_ENTRY_POINTS * sizeof(void*),
              "every member of the table is one entry point");

tqBool tqgOGLHasExtension(const char* extensions, const char* name)
{
    if (!extensions || !name || !*name)
    {
        return false;
    }
    const size_t length = std::strlen(name);
    // A hit inside a longer word is passed over: in "GL_EXT_texture3D GL_EXT_texture" the name
    // GL_EXT_texture matches at 0, where a 3 follows it, and then at 17, where the string ends.
    for (const char* match = std::strstr(extensions, name); match; match = std::strstr(match + length, name))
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
