/*
 * Answers the shader version, compiler and texture stage questions of an OpenGL window and saves
 * its picture as a bitmap. The answers rest on two sources: the entry points that initExtensions
 * stores in global tables, and the Cg profiles held by the display context. So initExtensions has
 * to run, with the context current, before the compiler and blend stage queries mean anything.
 * Frame grabbing stands apart and keeps one pixel buffer between calls.
 */
#include "Graphics/Ogl/Window/tqgWindowOgl.h"

#include <cstring>

#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/System/Io/OStream/tqOstream.h"
#include "Graphics/Ogl/DisplayContext/tqgDisplayContextOGL.h"
#include "Graphics/Ogl/Extensions/tqgOGLExtensions.h"
#include "Graphics/Ogl/Loader/tqgOGLLoader.h"

namespace
{
struct ProfileModel
{
    tqInt32 m_profile;
    tqUint32 m_major;
    tqUint32 m_minor;
};

// Ends with the value for no profile.
const ProfileModel s_profileModels[] = {{6150, 1, 0}, {7000, 1, 0}, {6147, 2, 0},
                                        {6149, 3, 0}, {6151, 3, 0}, {6146, 2, 0},
                                        {6148, 3, 0}, {7001, 3, 0}, {6153, 1, 1},
                                        {6154, 2, 0}, {6155, 2, 1}, {6156, 2, 0},
                                        {6157, 3, 0}, {6159, 1, 1}, {6160, 1, 2},
                                        {6161, 1, 3}, {6162, 2, 0}, {6163, 2, 1},
                                        {6164, 2, 0}, {6165, 3, 0}, {TQG_CG_PROFILE_UNKNOWN, 0, 0}};

tqgDisplayContextOGL* oglContext(tqgDisplayContext* context)
{
    // The cast is unchecked, so the context must really be a tqgDisplayContextOGL.
    return static_cast<tqgDisplayContextOGL*>(context);
}

tqInt32 vertexProfile(tqgDisplayContext* context)
{
    // Before a display context exists the profile counts as unknown, which makes the reported
    // version 0.0.
    return context ? oglContext(context)->m_vertexProfile : TQG_CG_PROFILE_UNKNOWN;
}

tqInt32 fragmentProfile(tqgDisplayContext* context)
{
    return context ? oglContext(context)->m_fragmentProfile : TQG_CG_PROFILE_UNKNOWN;
}
} // namespace

tqgWindowOgl::~tqgWindowOgl()
{
    if (m_grabBuffer)
    {
        tqThreadMemory::getInstance().alignedDeallocate(m_grabBuffer);
    }
}

// Profile 6161 gives major 1 and minor 3; a profile missing from the table gives 4 and 0.
tqUint32 tqgWindowOgl::shaderVersionFromProfile(tqInt32 profile, tqBool major)
{
    if (profile == TQG_CG_PROFILE_UNKNOWN)
    {
        return 0;
    }
    for (const ProfileModel& row : s_profileModels)
    {
        if (row.m_profile == profile)
        {
            return major ? row.m_major : row.m_minor;
        }
    }
    return major ? 4 : 0;
}

tqUint32 tqgWindowOgl::getVertexShaderMinorVersion()
{
    return shaderVersionFromProfile(vertexProfile(m_displayContext), false);
}

tqUint32 tqgWindowOgl::getVertexShaderMajorVersion()
{
    return shaderVersionFromProfile(vertexProfile(m_displayContext), true);
}

tqUint32 tqgWindowOgl::getPixelShaderMinorVersion()
{
    return shaderVersionFromProfile(fragmentProfile(m_displayContext), false);
}

tqUint32 tqgWindowOgl::getPixelShaderMajorVersion()
{
    return shaderVersionFromProfile(fragmentProfile(m_displayContext), true);
}

tqBool tqgWindowOgl::isShaderCompilerAvailable()
{
    // The pointer is tested, not called; initExtensions has tqgCgLoadFunctions look for the Cg
    // functions.
    return tqgCg.cgCreateProgramFromFile != nullptr;
}

tqInt32 tqgWindowOgl::getMaxTextureBlendStages()
{
    const tqgExtensionEntryPointTable& e = tqgExtensionEntryPoints;
    // One missing entry point is enough to fall back to a single stage.
    return e.glMultiTexCoord4fvARB && e.glMultiTexCoord4fARB && e.glActiveTextureARB &&
                   e.glClientActiveTextureARB
               ? 4
               : 1;
}

void* tqgWindowOgl::getProcAddress(const char*)
{
    return nullptr;
}

tqBool tqgWindowOgl::hasExtension(const char* name)
{
    return tqgOGLHasExtension(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), name);
}

void tqgWindowOgl::initExtensions()
{
    // The table is filled as a flat array of pointers, so its members must stay pointer-sized and
    // in the same order as the name list.
    void** slots = reinterpret_cast<void**>(&tqgExtensionEntryPoints);
    for (int i = 0; i < TQG_OGL_NUM_EXTENSION_ENTRY_POINTS; ++i)
    {
        // The call is virtual: the derived window's lookup supplies the addresses, while the one
        // in this class would leave every slot null.
        slots[i] = getProcAddress(tqgExtensionEntryPointNames[i]);
    }
    tqgS3tcSupported = hasExtension("GL_EXT_texture_compression_s3tc");
    tqgCgLoadFunctions();
}

tqBool tqgWindowOgl::grabFrame(const char* fileName)
{
    tqOstream stream(fileName);
    if (!stream.getStreamWriter() || !stream.isOk())
    {
        return false;
    }
    // The bitmap's rows are padded to 4 bytes, so the pixels are read with that row alignment: read
    // tightly packed, the writer would run past the buffer and skew every row after the first.
    const tqUint64 rowSize = (tqUint64(m_width) * 3 + 3) & ~tqUint64(3);
    // A width of 5 needs 15 bytes per row, padded to 16, so 3 rows take 48. The 64-bit product
    // lets the limit below see the true size.
    const tqUint64 size64 = rowSize * m_height;
    // The allocator and the BMP header take 32-bit sizes.
    if (size64 > 0x7fffffff)
    {
        return false;
    }
    const tqUint32 size = tqUint32(size64);
    if (size != m_grabBufferSize)
    {
        // The old buffer goes before the new one comes, so a failed allocation leaves none.
        tqThreadMemory& memory = tqThreadMemory::getInstance();
        if (m_grabBuffer)
        {
            memory.alignedDeallocate(m_grabBuffer);
        }
        m_grabBuffer =
            size ? static_cast<tqUint8*>(memory.alignedAllocate(16, tqInt32(size), TQ_MEMORY_CLASS_GRAPHICS))
                 : nullptr;
        // Size 0 after a failed allocation makes the next grab of a non-empty window try again.
        m_grabBufferSize = m_grabBuffer ? size : 0;
        if (m_grabBuffer)
        {
            // The driver never writes the row padding: it stays zero from here on.
            std::memset(m_grabBuffer, 0, size);
        }
    }
    // An empty window has no buffer either, but that is no failure.
    if (size != 0 && !m_grabBuffer)
    {
        return false;
    }
    // Must agree with the 4-byte rounding in rowSize.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // OpenGL returns the bottom row first and BGR is the byte order of a 24-bit bitmap, so no
    // reordering is needed.
    glReadPixels(0, 0, GLsizei(m_width), GLsizei(m_height), GL_BGR_EXT, GL_UNSIGNED_BYTE, m_grabBuffer);
    const tqBool written =
        writeBMP(tqInt32(m_width), tqInt32(m_height), m_grabBuffer, stream.getStreamWriter());
    // Flushed before the final isOk, so that the result also covers this last output.
    stream.flush();
    return written && stream.isOk();
}
