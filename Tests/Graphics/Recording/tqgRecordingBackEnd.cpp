/*
 * Connects the graphics core to the recording back end used by the tests. Core classes are created
 * through static function pointers, and one function fills these in: shared classes get the core's
 * own create functions, while resources, windows, cameras and the like get recording versions.
 * Code that later calls a creator thus receives a recording object without naming its class.
 */
#include "Tests/Graphics/Recording/tqgRecordingBackEnd.h"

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
#include "Tests/Graphics/Recording/tqgRecordingCamera.h"
#include "Tests/Graphics/Recording/tqgRecordingDisplayContext.h"
#include "Tests/Graphics/Recording/tqgRecordingDisplayObjects.h"
#include "Tests/Graphics/Recording/tqgRecordingFont.h"
#include "Tests/Graphics/Recording/tqgRecordingLight.h"
#include "Tests/Graphics/Recording/tqgRecordingResources.h"
#include "Tests/Graphics/Recording/tqgRecordingViewport.h"
#include "Tests/Graphics/Recording/tqgRecordingWindow.h"

// Has to run before anything is created through these pointers, since objects made earlier would
// not come from the creators set here. The assignments do not depend on each other's order, and a
// second call stores the same values again.
void tqgRecordingInit()
{
    // Shared creators: the core's own, as every back end installs them.
    tqgLightManager::s_create = tqgLightManager::create;
    tqgShaderCollection::s_create = tqgShaderCollection::create;
    tqgShaderContext::s_create = tqgShaderContext::create;
    tqgGeometry::s_create = tqgGeometry::create;
    tqgMaterialFaceSet::s_create = tqgMaterialFaceSet::create;
    tqgMaterialManager::s_create = tqgMaterialManager::create;
    tqgDisplayObject::s_create = tqgDisplayObject::create;
    tqgDisplayWorld::s_create = tqgDisplayWorld::create;
    tqgSkyBox::s_create = tqgSkyBox::create;

    // From here on the creators return recording classes, beginning with the display context.
    tqgDisplayContext::s_create = tqgRecordingDisplayContext::create;
    // The one plain value among the creators: it gives the core the recording back end's light
    // limit.
    tqgMaxHardwareLights = TQG_RECORDING_MAX_HARDWARE_LIGHTS;
    tqgMaterial::s_create = tqgRecordingMaterial::create;
    tqgTexture::s_create = tqgRecordingTexture::create;
    tqgVertexSet::s_create = tqgRecordingVertexSet::create;
    // Vertex and pixel shaders share one recording class but have separate creators, so the choice
    // of creator settles the kind.
    tqgShader::s_createVertexShader = tqgRecordingShader::createVertexShader;
    tqgShader::s_createPixelShader = tqgRecordingShader::createPixelShader;
    tqgBlendMatrixSet::s_create = tqgRecordingBlendMatrixSet::create;
    tqgWindow::s_create = tqgRecordingWindow::create;
    tqgLight::s_create = tqgRecordingLight::create;
    tqgFont::s_create = tqgRecordingFont::create;
    tqgCubemapTexture::s_create = tqgRecordingCubemapTexture::create;
    tqgFaceSet::s_create = tqgRecordingFaceSet::create;
    tqgCamera::s_create = tqgRecordingCamera::create;
    tqgViewport::s_create = tqgRecordingViewport::create;
    tqgInstancedDisplayObject::s_create = tqgRecordingInstancedDisplayObject::create;
    tqgParticleDisplayObject::s_create = tqgRecordingParticleDisplayObject::create;
    tqgBillboardDisplayObject::s_create = tqgRecordingBillboardDisplayObject::create;
}
