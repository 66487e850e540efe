#pragma once
// The part of the Direct3D 9 window that does not depend on the desktop: the device and the Direct3D
// object it came from, the present parameters, capabilities and behaviour flags it was created with; the
// shader versions and texture stages the caps report; the shadow map (a depth texture drawn from the
// light and bound to a texture stage for the receivers, with an on-screen debug view); reading the back
// buffer into memory and grabbing it into a BMP file; and the objects that must let go of their
// default-pool resources around a device reset. The desktop window derives from it and owns the device.

#include "Common/Base/Container/Array/tqArray.h"
#include "Graphics/Common/Window/tqgWindow.h"
#include "Graphics/Dx9/Device/tqgDX9Interfaces.h"

class tqgPostEffectDX9;
class tqgShader;

// Objects that keep default-pool resources of their own hear of each device reset.
class tqgWindowDX9ResetEventHandler
{
public:
    virtual ~tqgWindowDX9ResetEventHandler() {}
    // Before the reset: give up every default-pool resource, or the reset fails.
    virtual void onDeviceLost() = 0;
    // After it: make them again.
    virtual void onDeviceReset() = 0;
};

class tqgWindowDX9 : public tqgWindow
{
public:
    enum
    {
        DEFAULT_SHADOW_MAP_SIZE = 1024,
        MAX_SHADOW_MAP_SIZE = 2048,
        MIN_SHADOW_MAP_SIZE = 32,
        // Texels around the map that the pass never writes, so that filtered lookups stay inside.
        SHADOW_MAP_BORDER = 2,
        SHADOW_DEBUG_PANEL_SIZE = 128
    };

    enum ShadowMapMode
    {
        SHADOW_MODE_UNKNOWN = 0,
        SHADOW_MODE_NONE = 1,
        SHADOW_MODE_HARDWARE = 2,
        SHADOW_MODE_FLOAT_MAP = 4
    };

    // Nothing made yet: no device, no Direct3D object, parameters and capabilities zero, no shadow map.
    tqgWindowDX9();
    // Frees the read-back buffer. The device objects are the desktop window's to release before.
    ~tqgWindowDX9() override;

    tqUint32 getVertexShaderMinorVersion() override;
    tqUint32 getVertexShaderMajorVersion() override;
    tqUint32 getPixelShaderMinorVersion() override;
    tqUint32 getPixelShaderMajorVersion() override;
    // The name of the mode's define, then a null entry.
    void appendShadowDefines(tqArray<const char*>& defines) override;
    // Whether D3DX's file compiler was found.
    tqBool isShaderCompilerAvailable() override;

    // 2 when the device takes D24S8 depth textures, else 1; found once after each release.
    tqUint16 getShadowMapMode() override;
    void createShadowMap() override;
    void beginShadowMapPass(tqgDisplayWorld* world, tqgCamera* camera, tqgLight* light,
                            tqBool clear) override;
    tqInt32 endShadowMapPass(tqInt32 stage, tqBool shaderDriven) override;
    void unbindShadowMap() override;
    void releaseShadowMap() override;
    // 0 means 1024; larger than 2048 keeps the size; rounded up to a power of two, at least 32. A map
    // that exists is made again in the new size.
    void setShadowMapSize(tqUint32 size) override;
    tqUint32 getShadowMapSize() override;
    // The light's world-to-clip matrix.
    const float* getShadowMatrix() override;
    // The world-to-clip matrix for true, the camera-space one for false.
    const float* getShadowMatrix(tqBool lightSpace);
    // The shadow matrix followed by the map's texel bias; kept in m_shadowTextureMatrix.
    const float* getShadowTextureMatrix(tqBool lightSpace) override;
    void setShadowMapDebugDisplay(tqBool on) override;

    tqInt32 getMaxTextureBlendStages() override;
    // Pixels that are not 4 bytes, or a surface that cannot be made, read or locked, give false and
    // leave destination as it was.
    tqBool readBackBuffer(void* destination, tqInt32 rowPitch, tqInt32 pixelStride) override;
    // False when the file cannot be opened or the back buffer cannot be read.
    tqBool grabFrame(const char* fileName) override;

    // The operating system's version code; 0 here, where there is none.
    virtual tqUint32 getWindowsVersion();
    // 1 on the two systems whose drivers mishandle the float map (0x600, 0x601), else 4.
    virtual tqUint16 getDefaultShadowMapMode();
    // 0 on those two systems, else 255.
    virtual tqUint32 getNonVistaMask();

    // Listed once, not referenced; a removed handler's place goes to the last.
    void addResetEventHandler(tqgWindowDX9ResetEventHandler* handler);
    void removeResetEventHandler(tqgWindowDX9ResetEventHandler* handler);

    // The two panels of the shadow map at (originX, originY): its colour and where its depth is nearer
    // than 0.99.
    void drawShadowMapDebug();

    IDirect3DDevice9* m_d3dDevice;
    IDirect3D9* m_direct3D;
    D3DPRESENT_PARAMETERS m_presentParameters;
    D3DCAPS9 m_deviceCaps;
    tqUint32 m_behaviourFlags;
    tqUint8 m_multisample4x;

    tqUint32 m_shadowMapSize; // 0 means 1024
    tqUint16 m_shadowMapMode;
    IDirect3DTexture9* m_shadowColourTexture;
    IDirect3DTexture9* m_shadowDepthTexture;
    IDirect3DSurface9* m_shadowColourSurface;
    IDirect3DSurface9* m_shadowDepthSurface;
    IDirect3DSurface9* m_savedRenderTarget;
    IDirect3DSurface9* m_savedDepthStencil;
    float m_savedDepthBias;
    float m_savedSlopeScaledDepthBias;
    tqUint16 m_savedStateBits;
    tqInt32 m_shadowStage;
    float m_shadowTextureMatrix[16];
    tqBool m_shadowMapDebugDisplay;
    tqgShader* m_debugPixelShader;  // one reference, made on first use
    tqgShader* m_debugVertexShader; // one reference, made on first use
    tqArray<tqgWindowDX9ResetEventHandler*> m_resetEventHandlers;
    tqUint8* m_readBackBuffer; // the grab's bitmap rows
    tqUint32 m_readBackBufferSize;

    // --- Post effects ---
    // Null is ignored; the list holds one reference per entry, and a removed entry's place goes to the
    // last one.
    void addPostEffect(tqgPostEffectDX9* effect);
    void removePostEffect(tqgPostEffectDX9* effect);
    // Every effect of that name.
    void removePostEffectsByName(const char* name);
    // From the last to the first.
    void removeAllPostEffects();
    // Blending off, then every effect's passes.
    void applyPostEffects() override;
    // Every effect's scene set-up before the frame clear; false, so that the clear still runs on
    // whatever target the effects selected.
    tqBool beginPostEffects();

    tqArray<tqgPostEffectDX9*> m_postEffects;
    // --- end of post effects ---

protected:
    // Copies the back buffer's first width x height pixels, bottom row first, as blue, green, red into
    // destination. False when it cannot.
    tqBool copyBackBuffer(tqUint8* destination, tqUint32 rowPitch, tqUint32 pixelStride);

private:
    tqBool anyShadowObject() const;
    void drawDebugPanel(float x0);
    tqBool makeDebugShaders();
};
