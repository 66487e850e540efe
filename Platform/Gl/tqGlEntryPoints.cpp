/*
 * Decides whether a context provides an OpenGL function before its address is handed out. A fixed
 * table gives each function its providers, and a lookup runs through three steps: find the row by
 * name, test the row against the context's capabilities, and only then ask the window system for
 * the address. A name without a row is refused like one without a provider, so a function the back
 * end starts to use needs a row here first. The table is constant, and nothing else is kept
 * between calls.
 */
#include "Platform/Gl/tqGlEntryPoints.h"

#include <cstring>
#include <iterator>

#include "Platform/Gl/tqGlCapabilities.h"

namespace
{
// Shared by the rows below, so that the functions of one extension cannot come to differ in its
// spelling.
const char* const VBO = "GL_ARB_vertex_buffer_object";
const char* const VERTEX_PROGRAM = "GL_ARB_vertex_program";
const char* const VERTEX_SHADER = "GL_ARB_vertex_shader";
const char* const MULTITEXTURE = "GL_ARB_multitexture";
const char* const NV_OCCLUSION = "GL_NV_occlusion_query";
const char* const EXT_FBO = "GL_EXT_framebuffer_object";
const char* const DRAW_BUFFERS = "GL_ARB_draw_buffers";
const char* const POINT_PARAMETERS = "GL_EXT_point_parameters";
const char* const NVX_INSTANCING = "GL_NVX_instancing";

// The unsuffixed names of buffer mapping, 3-D and compressed textures exist only as core functions:
// their extensions give them suffixed names, which are other functions.
const tqGlEntryPoint s_entryPoints[] = {
    {"glGenBuffersARB", {VBO, nullptr}, 0, 0},
    {"glBindBufferARB", {VBO, nullptr}, 0, 0},
    {"glBufferDataARB", {VBO, nullptr}, 0, 0},
    {"glDeleteBuffersARB", {VBO, nullptr}, 0, 0},
    {"glMapBuffer", {nullptr, nullptr}, 1, 5},
    {"glUnmapBuffer", {nullptr, nullptr}, 1, 5},
    {"glEnableVertexAttribArrayARB", {VERTEX_PROGRAM, VERTEX_SHADER}, 0, 0},
    {"glDisableVertexAttribArrayARB", {VERTEX_PROGRAM, VERTEX_SHADER}, 0, 0},
    {"glVertexAttribPointerARB", {VERTEX_PROGRAM, VERTEX_SHADER}, 0, 0},
    {"glMultiTexCoord4fvARB", {MULTITEXTURE, nullptr}, 0, 0},
    {"glMultiTexCoord4fARB", {MULTITEXTURE, nullptr}, 0, 0},
    {"glActiveTextureARB", {MULTITEXTURE, nullptr}, 0, 0},
    {"glClientActiveTextureARB", {MULTITEXTURE, nullptr}, 0, 0},
    {"glTexImage3D", {nullptr, nullptr}, 1, 2},
    {"glCompressedTexImage2D", {nullptr, nullptr}, 1, 3},
    {"glCompressedTexImage3D", {nullptr, nullptr}, 1, 3},
    {"glBeginOcclusionQueryNV", {NV_OCCLUSION, nullptr}, 0, 0},
    {"glDeleteOcclusionQueriesNV", {NV_OCCLUSION, nullptr}, 0, 0},
    {"glEndOcclusionQueryNV", {NV_OCCLUSION, nullptr}, 0, 0},
    {"glGenOcclusionQueriesNV", {NV_OCCLUSION, nullptr}, 0, 0},
    {"glGetOcclusionQueryivNV", {NV_OCCLUSION, nullptr}, 0, 0},
    {"glGetOcclusionQueryuivNV", {NV_OCCLUSION, nullptr}, 0, 0},
    {"glIsOcclusionQueryNV", {NV_OCCLUSION, nullptr}, 0, 0},
    {"glIsRenderbufferEXT", {EXT_FBO, nullptr}, 0, 0},
    {"glBindRenderbufferEXT", {EXT_FBO, nullptr}, 0, 0},
    {"glDeleteRenderbuffersEXT", {EXT_FBO, nullptr}, 0, 0},
    {"glGenRenderbuffersEXT", {EXT_FBO, nullptr}, 0, 0},
    {"glRenderbufferStorageEXT", {EXT_FBO, nullptr}, 0, 0},
    {"glGetRenderbufferParameterivEXT", {EXT_FBO, nullptr}, 0, 0},
    {"glIsFramebufferEXT", {EXT_FBO, nullptr}, 0, 0},
    {"glBindFramebufferEXT", {EXT_FBO, nullptr}, 0, 0},
    {"glDeleteFramebuffersEXT", {EXT_FBO, nullptr}, 0, 0},
    {"glGenFramebuffersEXT", {EXT_FBO, nullptr}, 0, 0},
    {"glCheckFramebufferStatusEXT", {EXT_FBO, nullptr}, 0, 0},
    {"glFramebufferTexture1DEXT", {EXT_FBO, nullptr}, 0, 0},
    {"glFramebufferTexture2DEXT", {EXT_FBO, nullptr}, 0, 0},
    {"glFramebufferTexture3DEXT", {EXT_FBO, nullptr}, 0, 0},
    {"glFramebufferRenderbufferEXT", {EXT_FBO, nullptr}, 0, 0},
    {"glGetFramebufferAttachmentParameterivEXT", {EXT_FBO, nullptr}, 0, 0},
    {"glGenerateMipmapEXT", {EXT_FBO, nullptr}, 0, 0},
    {"glDrawBuffersARB", {DRAW_BUFFERS, nullptr}, 0, 0},
    {"glPointParameterfEXT", {POINT_PARAMETERS, nullptr}, 0, 0},
    {"glVertexAttribDivisorNVX", {NVX_INSTANCING, nullptr}, 0, 0},
    {"glDrawArraysInstancedNVX", {NVX_INSTANCING, nullptr}, 0, 0},
    {"glDrawElementsInstancedNVX", {NVX_INSTANCING, nullptr}, 0, 0},
};
} // namespace

const tqGlEntryPoint* tqGlEntryPoints::getTable()
{
    return s_entryPoints;
}

// Taken from the array itself, so a new row needs no count to be updated. It is the bound for
// walking the pointer from getTable, since the table has no end marker.
int tqGlEntryPoints::getCount()
{
    return int(std::size(s_entryPoints));
}

// A linear search for the exact, case-sensitive name. The row returned lives in the static table,
// so callers may keep the pointer and must not free it.
const tqGlEntryPoint* tqGlEntryPoints::find(const char* name)
{
    if (name == nullptr)
    {
        return nullptr;
    }
    for (const tqGlEntryPoint& entry : s_entryPoints)
    {
        if (std::strcmp(entry.m_name, name) == 0)
        {
            return &entry;
        }
    }
    return nullptr;
}

// One provider is enough: the core version is tried first, then each extension. A null name is
// answered false, because find returns no row for it.
tqBool tqGlEntryPoints::isProvided(const tqGlCapabilities& capabilities, const char* name)
{
    const tqGlEntryPoint* entry = find(name);
    if (entry == nullptr)
    {
        return false;
    }
    // A major version of 0 means that no core version provides the name. The test keeps such a row
    // from being compared as version 0.0, which any context could satisfy. For glMapBuffer, with 1
    // and 5, the context must have version 1.5.
    if (entry->m_coreMajor != 0 && capabilities.hasVersion(entry->m_coreMajor, entry->m_coreMinor))
    {
        return true;
    }
    // Either extension will do: glVertexAttribPointerARB is provided by the vertex program
    // extension or by the vertex shader one. Unused slots are null and must be skipped.
    for (const char* extension : entry->m_extensions)
    {
        if (extension != nullptr && capabilities.hasExtension(extension))
        {
            return true;
        }
    }
    return false;
}

// The order matters: the raw lookup may return an address for a function the context lacks, so it
// is reached only once the provider is confirmed. It therefore never sees a null name or one
// outside the table.
void* tqGlEntryPoints::lookup(const tqGlCapabilities& capabilities, const char* name, tqGlRawLookup rawLookup)
{
    if (rawLookup == nullptr || !isProvided(capabilities, name))
    {
        return nullptr;
    }
    return rawLookup(name);
}
