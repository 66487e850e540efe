/*
 * Fills the creation slots of the graphics classes, so that code creating through a slot gets the
 * Direct3D 9 version without naming it. Only function pointers are assigned: no object is made and
 * no device is needed, and a second call writes the same values. tqgDX9Init calls it once its
 * libraries and entry points have been found, so the slots must not be expected to be filled
 * before that.
 */
#include "Graphics/Common/DisplayObject/tqgDisplayObject.h"
#include "Graphics/Common/DisplayWorld/tqgDisplayWorld.h"
#include "Graphics/Common/SkyBox/tqgSkyBox.h"
#include "Graphics/Common/Geometry/tqgGeometry.h"
#include "Graphics/Common/Light/tqgLightManager.h"
#include "Graphics/Common/Material/tqgMaterialFaceSet.h"
#include "Graphics/Common/Material/tqgMaterialManager.h"
#include "Graphics/Common/Shader/tqgShaderCollection.h"
#include "Graphics/Common/Shader/tqgShaderContext.h"
#include "Graphics/Dx9/Camera/tqgCameraDX9.h"
#include "Graphics/Dx9/DisplayContext/tqgDisplayContextDX9.h"
#include "Graphics/Dx9/DisplayObject/tqgBillboardDisplayObjectDX9.h"
#include "Graphics/Dx9/DisplayObject/tqgInstancedDisplayObjectDX9.h"
#include "Graphics/Dx9/DisplayObject/tqgParticleDisplayObjectDX9.h"
#include "Graphics/Dx9/FaceSet/tqgFaceSetDX9.h"
#include "Graphics/Dx9/Font/tqgFontDX9.h"
#include "Graphics/Dx9/Light/tqgLightDX9.h"
#include "Graphics/Dx9/Material/tqgMaterialDX9.h"
#include "Graphics/Dx9/Loader/tqgDX9Loader.h"
#include "Graphics/Dx9/Shader/tqgShaderDX9.h"
#include "Graphics/Dx9/Texture/tqgCubemapTextureDX9.h"
#include "Graphics/Dx9/Texture/tqgTextureDX9.h"
#include "Graphics/Dx9/VertexSet/tqgBlendMatrixSetDX9.h"
#include "Graphics/Dx9/VertexSet/tqgVertexSetDX9.h"
#include "Graphics/Dx9/Viewport/tqgViewportDX9.h"
#include "Graphics/Dx9/Window/tqgWindowDX9PC.h"

void tqgDX9InstallCreators()
{
    // The shared rows: the core's own creators, the same ones the OpenGL loader installs. The back end's
    // own classes add their rows here as they join the library.
    tqgLightManager::s_create = tqgLightManager::create;
    // A slot that receives its own class's create function has no Direct3D 9 subclass behind it.
    tqgShaderCollection::s_create = tqgShaderCollection::create;
    tqgShaderContext::s_create = tqgShaderContext::create;
    tqgGeometry::s_create = tqgGeometry::create;
    tqgMaterialFaceSet::s_create = tqgMaterialFaceSet::create;
    tqgMaterialManager::s_create = tqgMaterialManager::create;
    tqgDisplayObject::s_create = tqgDisplayObject::create;

    tqgVertexSet::s_create = tqgVertexSetDX9::create;
    tqgBlendMatrixSet::s_create = tqgBlendMatrixSetDX9::create;
    // The function returns the base type, as the slot requires, and the new face set keeps the
    // device of the context it is given. Lights and fonts are created without a context and fetch
    // the device from the one passed when they are applied or drawn.
    tqgFaceSet::s_create = tqgFaceSetDX9::create;
    tqgTexture::s_create = tqgTextureDX9::create;
    tqgCubemapTexture::s_create = tqgCubemapTextureDX9::create;
    // Vertex and pixel shaders share the base class tqgShader, which therefore has a slot for each
    // kind.
    tqgShader::s_createVertexShader = tqgVertexShaderDX9::create;
    tqgShader::s_createPixelShader = tqgPixelShaderDX9::create;
    tqgLight::s_create = tqgLightDX9::create;
    tqgFont::s_create = tqgFontDX9::create;
    tqgMaterial::s_create = tqgMaterialDX9::create;
    tqgViewport::s_create = tqgViewportDX9::create;
    tqgCamera::s_create = tqgCameraDX9::create;
    tqgDisplayContext::s_create = tqgDisplayContextDX9::create;
    tqgBillboardDisplayObject::s_create = tqgBillboardDisplayObjectDX9::create;

    // The desktop window.
    tqgWindow::s_create = tqgWindowDX9PC::create;

    // --- Instanced and particle display objects, display world and sky box ---
    tqgDisplayWorld::s_create = tqgDisplayWorld::create;
    tqgSkyBox::s_create = tqgSkyBox::create;
    // These two have Direct3D 9 versions, unlike the display world and sky box above, which use
    // the core's own.
    tqgInstancedDisplayObject::s_create = tqgInstancedDisplayObjectDX9::create;
    tqgParticleDisplayObject::s_create = tqgParticleDisplayObjectDX9::create;
    // --- end of instanced and particle display objects ---
}
