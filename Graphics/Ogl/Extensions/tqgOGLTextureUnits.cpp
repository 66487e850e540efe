#include "Graphics/Ogl/Extensions/tqgOGLTextureUnits.h"

#include "Graphics/Ogl/Extensions/tqgOGLExtensions.h"

namespace
{
// A query the driver does not know writes nothing and leaves an error that is of no interest here.
tqInt32 queryUnits(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    glGetError();
    return value > 0 ? tqInt32(value) : 0;
}
} // namespace

tqInt32 tqgOGLTexCoordUnits()
{
    if (!tqgExtensionEntryPoints.glClientActiveTextureARB)
    {
        return 1;
    }
    // Asked once: the limits are the driver's, and every context of the process comes from one driver.
    // Every vertex set asks at each bind, where a query would cost more than the binding itself.
    static const tqInt32 coords = queryUnits(GL_MAX_TEXTURE_COORDS_ARB);
    return coords > 0 ? coords : tqgOGLTextureImageUnits();
}

tqInt32 tqgOGLTextureImageUnits()
{
    if (!tqgExtensionEntryPoints.glActiveTextureARB)
    {
        return 1;
    }
    static const tqInt32 units = queryUnits(GL_MAX_TEXTURE_UNITS_ARB);
    return units > 0 ? units : 1;
}
