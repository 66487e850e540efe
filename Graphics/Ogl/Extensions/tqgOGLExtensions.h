/*
 * One macro list is the source of both the pointer table and the array of names: it is expanded
 * once as struct members and once as strings, so member i and name i stand for the same function.
 * That shared order lets the table be treated as a run of plain pointers and matched to the names
 * by index. A new function needs one line in the list and a higher count below. Code that uses the
 * table tests a member for null first, as the index sets do when they choose between a buffer
 * object and plain memory.
 */
#pragma once
// The OpenGL functions beyond 1.1 that the back end reaches by name, one process-wide pointer each,
// filled by a window's initExtensions once its context is current. A null pointer means the driver
// does not offer the function; the drawing code picks its way by that.

#include <GL/gl.h>
#include <GL/glext.h>

#include "Common/Base/tqBaseTypes.h"

// Instancing entry points that no system header declares.
typedef void(APIENTRYP tqgPFNGLVERTEXATTRIBDIVISORNVXPROC)(GLuint index, GLuint divisor);
// The count is per instance: 4 vertices and 100 instances process 400 vertices, and an attribute
// with divisor 1 moves to its next value after each group of four. APIENTRYP carries the calling
// convention of the GL library; without it a 32-bit Windows build would disagree with the driver
// about who cleans the stack.
typedef void(APIENTRYP tqgPFNGLDRAWARRAYSINSTANCEDNVXPROC)(GLenum mode, GLint first, GLsizei count,
                                                           GLsizei instances);
// As with glDrawElements, indices is a byte offset while an element array buffer is bound and a
// memory address while none is. The count is the number of indices of one instance, and the same
// indices are read again for each instance.
typedef void(APIENTRYP tqgPFNGLDRAWELEMENTSINSTANCEDNVXPROC)(GLenum mode, GLsizei count, GLenum type,
                                                             const void* indices, GLsizei instances);

// Every entry point in the order of lookup: its type and its exact name.
#define TQG_OGL_EXTENSION_ENTRY_POINTS(X)                                                                    \
    X(PFNGLGENBUFFERSARBPROC, glGenBuffersARB)                                                               \
    X(PFNGLBINDBUFFERARBPROC, glBindBufferARB)                                                               \
    X(PFNGLBUFFERDATAARBPROC, glBufferDataARB)                                                               \
    X(PFNGLDELETEBUFFERSARBPROC, glDeleteBuffersARB)                                                         \
    X(PFNGLMAPBUFFERPROC, glMapBuffer)                                                                       \
    X(PFNGLUNMAPBUFFERPROC, glUnmapBuffer)                                                                   \
    X(PFNGLENABLEVERTEXATTRIBARRAYARBPROC, glEnableVertexAttribArrayARB)                                     \
    X(PFNGLDISABLEVERTEXATTRIBARRAYARBPROC, glDisableVertexAttribArrayARB)                                   \
    X(PFNGLVERTEXATTRIBPOINTERARBPROC, glVertexAttribPointerARB)                                             \
    X(PFNGLMULTITEXCOORD4FVARBPROC, glMultiTexCoord4fvARB)                                                   \
    X(PFNGLMULTITEXCOORD4FARBPROC, glMultiTexCoord4fARB)                                                     \
    X(PFNGLACTIVETEXTUREARBPROC, glActiveTextureARB)                                                         \
    X(PFNGLCLIENTACTIVETEXTUREARBPROC, glClientActiveTextureARB)                                             \
    X(PFNGLTEXIMAGE3DPROC, glTexImage3D)                                                                     \
    X(PFNGLCOMPRESSEDTEXIMAGE2DPROC, glCompressedTexImage2D)                                                 \
    X(PFNGLCOMPRESSEDTEXIMAGE3DPROC, glCompressedTexImage3D)                                                 \
    X(PFNGLBEGINOCCLUSIONQUERYNVPROC, glBeginOcclusionQueryNV)                                               \
    X(PFNGLDELETEOCCLUSIONQUERIESNVPROC, glDeleteOcclusionQueriesNV)                                         \
    X(PFNGLENDOCCLUSIONQUERYNVPROC, glEndOcclusionQueryNV)                                                   \
    X(PFNGLGENOCCLUSIONQUERIESNVPROC, glGenOcclusionQueriesNV)                                               \
    X(PFNGLGETOCCLUSIONQUERYIVNVPROC, glGetOcclusionQueryivNV)                                               \
    X(PFNGLGETOCCLUSIONQUERYUIVNVPROC, glGetOcclusionQueryuivNV)                                             \
    X(PFNGLISOCCLUSIONQUERYNVPROC, glIsOcclusionQueryNV)                                                     \
    X(PFNGLISRENDERBUFFEREXTPROC, glIsRenderbufferEXT)                                                       \
    X(PFNGLBINDRENDERBUFFEREXTPROC, glBindRenderbufferEXT)                                                   \
    X(PFNGLDELETERENDERBUFFERSEXTPROC, glDeleteRenderbuffersEXT)                                             \
    X(PFNGLGENRENDERBUFFERSEXTPROC, glGenRenderbuffersEXT)                                                   \
    X(PFNGLRENDERBUFFERSTORAGEEXTPROC, glRenderbufferStorageEXT)                                             \
    X(PFNGLGETRENDERBUFFERPARAMETERIVEXTPROC, glGetRenderbufferParameterivEXT)                               \
    X(PFNGLISFRAMEBUFFEREXTPROC, glIsFramebufferEXT)                                                         \
    X(PFNGLBINDFRAMEBUFFEREXTPROC, glBindFramebufferEXT)                                                     \
    X(PFNGLDELETEFRAMEBUFFERSEXTPROC, glDeleteFramebuffersEXT)                                               \
    X(PFNGLGENFRAMEBUFFERSEXTPROC, glGenFramebuffersEXT)                                                     \
    X(PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC, glCheckFramebufferStatusEXT)                                       \
    X(PFNGLFRAMEBUFFERTEXTURE1DEXTPROC, glFramebufferTexture1DEXT)                                           \
    X(PFNGLFRAMEBUFFERTEXTURE2DEXTPROC, glFramebufferTexture2DEXT)                                           \
    X(PFNGLFRAMEBUFFERTEXTURE3DEXTPROC, glFramebufferTexture3DEXT)                                           \
    X(PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC, glFramebufferRenderbufferEXT)                                     \
    X(PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVEXTPROC, glGetFramebufferAttachmentParameterivEXT)             \
    X(PFNGLGENERATEMIPMAPEXTPROC, glGenerateMipmapEXT)                                                       \
    X(PFNGLDRAWBUFFERSARBPROC, glDrawBuffersARB)                                                             \
    X(PFNGLPOINTPARAMETERFEXTPROC, glPointParameterfEXT)                                                     \
    X(tqgPFNGLVERTEXATTRIBDIVISORNVXPROC, glVertexAttribDivisorNVX)                                          \
    X(tqgPFNGLDRAWARRAYSINSTANCEDNVXPROC, glDrawArraysInstancedNVX)                                          \
    X(tqgPFNGLDRAWELEMENTSINSTANCEDNVXPROC, glDrawElementsInstancedNVX)

// Only function pointers may be members. They are as large as a void* on the platforms this builds
// for, so the struct has no padding and 45 members take 360 bytes in a 64-bit build. A flag or a
// number put between them would shift the later members away from their names; state of that kind
// belongs in a variable of its own, like tqgS3tcSupported.
struct tqgExtensionEntryPointTable
{
#define TQG_OGL_DECLARE_ENTRY_POINT(type, name) type name;
    // The members come out in list order, so reordering the list moves the table and the names
    // together and needs no other change.
    TQG_OGL_EXTENSION_ENTRY_POINTS(TQG_OGL_DECLARE_ENTRY_POINT)
#undef TQG_OGL_DECLARE_ENTRY_POINT
};

enum
{
    // Must equal the number of lines in the list. With a line added and the count left alone, the
    // name array gets 46 initializers for 45 places; with the count raised alone, the size check
    // in the source file compares 45 pointers with 46. Either way the build stops instead of
    // pairing a pointer with the wrong name.
    TQG_OGL_NUM_EXTENSION_ENTRY_POINTS = 45
};

// Starts with every pointer null, so code that runs before the lookup sees a driver without
// extensions: an index set constructed then gets no buffer name and keeps its indices in plain
// memory for its whole life.
extern tqgExtensionEntryPointTable tqgExtensionEntryPoints;
// The names of the table's members, in their order.
extern const char* const tqgExtensionEntryPointNames[TQG_OGL_NUM_EXTENSION_ENTRY_POINTS];
// The extension string names "GL_EXT_texture_compression_s3tc": the textures may upload DXT images.
extern tqBool tqgS3tcSupported;

// Whether name is a whole word of extensions (words separated by single spaces); a null string or
// name gives false.
tqBool tqgOGLHasExtension(const char* extensions, const char* name);
