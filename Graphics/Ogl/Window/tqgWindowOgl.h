#pragma once
// The OpenGL half of a window: it looks up the extension entry points once its context is current,
// answers the capability questions of the graphics library from them and from its display context's
// Cg profiles, and grabs the frame into a BMP file. The native half (making the context, current or
// not, and the address lookup) belongs to the derived window.

#include "Common/Base/tqBaseTypes.h"
#include "Graphics/Common/Window/tqgWindow.h"

class tqgWindowOgl : public tqgWindow
{
public:
    tqgWindowOgl() = default;
    // Frees the grab buffer.
    ~tqgWindowOgl() override;

    tqUint32 getVertexShaderMinorVersion() override;
    tqUint32 getVertexShaderMajorVersion() override;
    tqUint32 getPixelShaderMinorVersion() override;
    tqUint32 getPixelShaderMajorVersion() override;
    // Whether the Cg compiler's entry point was resolved.
    tqBool isShaderCompilerAvailable() override;
    // 4 when all four multitexture entry points exist, else 1.
    tqInt32 getMaxTextureBlendStages() override;
    // The window's current size read from the current read buffer into a 24-bit BMP file. False when
    // the file cannot be opened or written.
    tqBool grabFrame(const char* fileName) override;

    // The address of an OpenGL function of the window's context; null here.
    virtual void* getProcAddress(const char* name);
    // Fills the extension entry points through getProcAddress, the s3tc flag and the Cg entry points.
    // The window's context must be current.
    virtual void initExtensions();

    // Whether name is a whole word of the current context's extension string.
    static tqBool hasExtension(const char* name);
    // The shader model of a Cg profile: 0.0 for no profile, the table's value for a known one, 4.0
    // for any other.
    static tqUint32 shaderVersionFromProfile(tqInt32 profile, tqBool major);

    // The grab buffer: BGR rows bottom first, each padded to 4 bytes as the bitmap holds them; reused
    // while the size stays.
    tqUint8* m_grabBuffer = nullptr;
    tqUint32 m_grabBufferSize = 0;
};
