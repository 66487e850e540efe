#include "Graphics/Common/DisplayObject/tqgDisplayObject.h"
#include "Graphics/Common/DisplayWorld/tqgDisplayWorld.h"
#include "Graphics/Common/Geometry/tqgGeometry.h"
#include "Graphics/Common/Light/tqgLightManager.h"
#include "Graphics/Common/Material/tqgMaterialFaceSet.h"
#include "Graphics/Common/Material/tqgMaterialManager.h"
#include "Graphics/Common/Object/tqgMaxHardwareLights.h"
#include "Graphics/Common/Shader/tqgShaderCollection.h"
#include "Graphics/Common/Shader/tqgShaderContext.h"
#include "Graphics/Common/SkyBox/tqgSkyBox.h"
#include "Graphics/Ogl/Camera/tqgCameraOGL.h"
#include "Graphics/Ogl/DisplayContext/tqgDisplayContextOGL.h"
#include "Graphics/Ogl/DisplayObject/tqgBillboardDisplayObjectOGL.h"
#include "Graphics/Ogl/DisplayObject/tqgInstancedDisplayObjectOGL.h"
#include "Graphics/Ogl/DisplayObject/tqgParticleDisplayObjectOGL.h"
#include "Graphics/Ogl/FaceSet/tqgFaceSetOGL.h"
#include "Graphics/Ogl/Font/tqgFontOGL.h"
#include "Graphics/Ogl/Light/tqgLightOGL.h"
#include "Graphics/Ogl/Loader/tqgOGLLoader.h"
#include "Graphics/Ogl/Material/tqgMaterialOGL.h"
#include "Graphics/Ogl/Shader/tqgShaderOGL.h"
#include "Graphics/Ogl/Texture/tqgCubemapTextureOGL.h"
#include "Graphics/Ogl/Texture/tqgTextureOGL.h"
#include "Graphics/Ogl/VertexSet/tqgBlendMatrixSetOGL.h"
#include "Graphics/Ogl/VertexSet/tqgVertexSetOGL.h"
#include "Graphics/Ogl/Viewport/tqgViewportOGL.h"
#include "Graphics/Ogl/Window/tqgWindowManagerPC.h"
#include "Graphics/Ogl/Window/tqgWindowPC.h"

void tqgOGLInstallCreators()
{
    // The shared rows: the core's own creators, the same ones the Direct3D 9 loader installs. The back
    // end's own classes add their rows here as they join the library.
    tqgDisplayWorld::s_create = tqgDisplayWorld::create;
    tqgGeometry::s_create = tqgGeometry::create;
    tqgLightManager::s_create = tqgLightManager::create;
    tqgMaterialFaceSet::s_create = tqgMaterialFaceSet::create;
    tqgMaterialManager::s_create = tqgMaterialManager::create;
    tqgShaderCollection::s_create = tqgShaderCollection::create;
    tqgShaderContext::s_create = tqgShaderContext::create;
    tqgSkyBox::s_create = tqgSkyBox::create;
    tqgDisplayObject::s_create = tqgDisplayObject::create;

    tqgCamera::s_create = tqgCameraOGL::create;
    tqgDisplayContext::s_create = tqgDisplayContextOGL::create;
    tqgMaxHardwareLights = TQG_OGL_MAX_HARDWARE_LIGHTS;
    tqgFont::s_create = tqgFontOGL::create;
    tqgViewport::s_create = tqgViewportOGL::create;

    // Cg shaders, the display objects drawn with them and the skinning matrices they are sent.
    tqgShader::s_createVertexShader = tqgVertexShaderOGL::create;
    tqgShader::s_createPixelShader = tqgPixelShaderOGL::create;
    tqgBillboardDisplayObject::s_create = tqgBillboardDisplayObjectOGL::create;
    tqgParticleDisplayObject::s_create = tqgParticleDisplayObjectOGL::create;
    tqgInstancedDisplayObject::s_create = tqgInstancedDisplayObjectOGL::create;
    tqgBlendMatrixSet::s_create = tqgBlendMatrixSetOGL::create;

    // Resources: vertex, index and face sets, lights, materials, textures and cube maps.
    tqgFaceSet::s_create = tqgFaceSetOGL::create;
    tqgLight::s_create = tqgLightOGL::create;
    tqgMaterial::s_create = tqgMaterialOGL::create;
    tqgTexture::s_create = tqgTextureOGL::create;
    tqgVertexSet::s_create = tqgVertexSetOGL::create;
    tqgCubemapTexture::s_create = tqgCubemapTextureOGL::create;

    // The desktop window and its manager.
    tqgWindow::s_create = tqgWindowPC::create;
    // The window manager's start-up record sits in a static library: naming it here links it into
    // every program that loads this back end (the static registration already put it on the list).
    tqgRegisterWindowManagerPC();
}
