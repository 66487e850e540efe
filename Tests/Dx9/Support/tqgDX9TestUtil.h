/*
 * Brackets each test with a known process-wide state, since the loader, its library seam, the
 * creator pointers, the scripts and the call log are all shared between tests. SetUp saves the
 * creators, resets the scripts, installs the seam and notes how many recording objects are alive.
 * The test then drives the loader or a device and reads the log, which empties as it is read.
 * TearDown goes back in a fixed order: loader, seam, creators, and last the count of live objects.
 * Derived fixtures therefore have to release their device and everything made on it before they
 * call the base TearDown.
 */
#pragma once
// Fixtures of the Direct3D 9 back end's tests: the loader over the recording seam, the recording
// Direct3D and D3DX scripts put back after each test, and a check that no recording object outlives
// the test with a reference left.

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/DisplayObject/tqgBillboardDisplayObject.h"
#include "Graphics/Common/DisplayObject/tqgInstancedDisplayObject.h"
#include "Graphics/Common/DisplayObject/tqgParticleDisplayObject.h"
#include "Graphics/Common/DisplayWorld/tqgDisplayWorld.h"
#include "Graphics/Common/Font/tqgFont.h"
#include "Graphics/Common/Geometry/tqgGeometry.h"
#include "Graphics/Common/Light/tqgLight.h"
#include "Graphics/Common/Material/tqgMaterialFaceSet.h"
#include "Graphics/Common/Material/tqgMaterialManager.h"
#include "Graphics/Common/SkyBox/tqgSkyBox.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Graphics/Common/FaceSet/tqgFaceSet.h"
#include "Graphics/Common/Light/tqgLightManager.h"
#include "Graphics/Common/Material/tqgMaterial.h"
#include "Graphics/Common/Object/tqgMaxHardwareLights.h"
#include "Graphics/Common/Shader/tqgShader.h"
#include "Graphics/Common/Shader/tqgShaderCollection.h"
#include "Graphics/Common/Shader/tqgShaderContext.h"
#include "Graphics/Common/Texture/tqgCubemapTexture.h"
#include "Graphics/Common/Texture/tqgTexture.h"
#include "Graphics/Common/VertexSet/tqgBlendMatrixSet.h"
#include "Graphics/Common/VertexSet/tqgVertexSet.h"
#include "Graphics/Common/Window/tqgWindow.h"
#include "Graphics/Dx9/Loader/tqgDX9Loader.h"
#include "Tests/Dx9/Recording/tqgDX9RecordingD3DX.h"
#include "Tests/Dx9/Recording/tqgDX9RecordingDevice.h"
#include "Tests/Dx9/Recording/tqgDX9RecordingDirect3D.h"
#include "Tests/Dx9/Recording/tqgDX9RecordingSeam.h"

// One logged call per element, in the order they were made, so comparing two of these checks
// names, arguments and order at once. An empty one stands for no calls.
typedef std::vector<std::string> tqgDX9Calls;

// The numbers of a recorded call's comma-separated arguments, "1,0.5,-2" as {1, 0.5, -2}.
inline std::vector<float> tqgDX9FloatsOf(const std::string& text)
{
    std::vector<float> out;
    std::stringstream in(text);
    // Empty text gives an empty result, and a comma at the very end adds no item.
    for (std::string item; std::getline(in, item, ',');)
    {
        // Throws on an item that does not start with a number, including an empty one between two
        // commas. Characters after the number are ignored, so "3)" reads as 3.
        out.push_back(std::stof(item));
    }
    return out;
}

// Every creator pointer of the graphics library and the light limit, to compare byte for byte.
struct tqgCreatorTable
{
    // Reads the pointers as they are at this moment, so it has to run before the loader starts if
    // the table is to hold the state to go back to.
    static tqgCreatorTable capture()
    {
        tqgCreatorTable t;
        // Clears the padding as well as the fields. An int after 8-byte pointers leaves unused
        // bytes at the end of the struct, and sameBytes compares those too.
        std::memset(&t, 0, sizeof(t));
        t.window = tqgWindow::s_create;
        t.displayContext = tqgDisplayContext::s_create;
        t.material = tqgMaterial::s_create;
        t.texture = tqgTexture::s_create;
        t.vertexSet = tqgVertexSet::s_create;
        t.blendMatrixSet = tqgBlendMatrixSet::s_create;
        t.faceSet = tqgFaceSet::s_create;
        t.cubemapTexture = tqgCubemapTexture::s_create;
        t.vertexShader = tqgShader::s_createVertexShader;
        t.pixelShader = tqgShader::s_createPixelShader;
        t.lightManager = tqgLightManager::s_create;
        t.shaderCollection = tqgShaderCollection::s_create;
        t.shaderContext = tqgShaderContext::s_create;
        t.viewport = tqgViewport::s_create;
        t.camera = tqgCamera::s_create;
        t.font = tqgFont::s_create;
        t.light = tqgLight::s_create;
        t.instanced = tqgInstancedDisplayObject::s_create;
        t.billboard = tqgBillboardDisplayObject::s_create;
        t.particle = tqgParticleDisplayObject::s_create;
        t.displayWorld = tqgDisplayWorld::s_create;
        t.displayObject = tqgDisplayObject::s_create;
        t.geometry = tqgGeometry::s_create;
        t.materialFaceSet = tqgMaterialFaceSet::s_create;
        t.materialManager = tqgMaterialManager::s_create;
        t.skyBox = tqgSkyBox::s_create;
        // Not a creator but a plain global number, saved with them so that a test's change to it
        // is undone as well.
        t.maxHardwareLights = tqgMaxHardwareLights;
        return t;
    }
    // Has to cover the same list as capture. A pointer saved there but not written back here would
    // keep its last value and carry over into the next test.
    void restore() const
    {
        tqgWindow::s_create = window;
        tqgDisplayContext::s_create = displayContext;
        tqgMaterial::s_create = material;
        tqgTexture::s_create = texture;
        tqgVertexSet::s_create = vertexSet;
        tqgBlendMatrixSet::s_create = blendMatrixSet;
        tqgFaceSet::s_create = faceSet;
        tqgCubemapTexture::s_create = cubemapTexture;
        tqgShader::s_createVertexShader = vertexShader;
        tqgShader::s_createPixelShader = pixelShader;
        tqgLightManager::s_create = lightManager;
        tqgShaderCollection::s_create = shaderCollection;
        tqgShaderContext::s_create = shaderContext;
        tqgViewport::s_create = viewport;
        tqgCamera::s_create = camera;
        tqgFont::s_create = font;
        tqgLight::s_create = light;
        tqgInstancedDisplayObject::s_create = instanced;
        tqgBillboardDisplayObject::s_create = billboard;
        tqgParticleDisplayObject::s_create = particle;
        tqgDisplayWorld::s_create = displayWorld;
        tqgDisplayObject::s_create = displayObject;
        tqgGeometry::s_create = geometry;
        tqgMaterialFaceSet::s_create = materialFaceSet;
        tqgMaterialManager::s_create = materialManager;
        tqgSkyBox::s_create = skyBox;
        tqgMaxHardwareLights = maxHardwareLights;
    }
    // Meaningful only between tables made by capture, because a table that was merely declared
    // holds indeterminate bytes. It covers new fields without a change here.
    bool sameBytes(const tqgCreatorTable& other) const
    {
        return std::memcmp(this, &other, sizeof(*this)) == 0;
    }

    // Each field takes its type from the pointer it saves, so a changed creator signature needs no
    // edit here. A new creator needs a field, a line in capture and a line in restore.
    decltype(tqgWindow::s_create) window;
    decltype(tqgDisplayContext::s_create) displayContext;
    decltype(tqgMaterial::s_create) material;
    decltype(tqgTexture::s_create) texture;
    decltype(tqgVertexSet::s_create) vertexSet;
    decltype(tqgBlendMatrixSet::s_create) blendMatrixSet;
    decltype(tqgFaceSet::s_create) faceSet;
    decltype(tqgCubemapTexture::s_create) cubemapTexture;
    decltype(tqgShader::s_createVertexShader) vertexShader;
    decltype(tqgShader::s_createPixelShader) pixelShader;
    decltype(tqgLightManager::s_create) lightManager;
    decltype(tqgShaderCollection::s_create) shaderCollection;
    decltype(tqgShaderContext::s_create) shaderContext;
    decltype(tqgViewport::s_create) viewport;
    decltype(tqgCamera::s_create) camera;
    decltype(tqgFont::s_create) font;
    decltype(tqgLight::s_create) light;
    decltype(tqgInstancedDisplayObject::s_create) instanced;
    decltype(tqgBillboardDisplayObject::s_create) billboard;
    decltype(tqgParticleDisplayObject::s_create) particle;
    decltype(tqgDisplayWorld::s_create) displayWorld;
    decltype(tqgDisplayObject::s_create) displayObject;
    decltype(tqgGeometry::s_create) geometry;
    decltype(tqgMaterialFaceSet::s_create) materialFaceSet;
    decltype(tqgMaterialManager::s_create) materialManager;
    decltype(tqgSkyBox::s_create) skyBox;
    tqInt32 maxHardwareLights;
};

// The recording device's own tests and the loader's: scripts at their defaults, an empty log, and at
// the end the loader unloaded, the creator table as it was and every recording object gone.
class tqgDX9RecordingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Taken before the test can start the loader, so these are the pointers from outside the
        // test.
        m_creators = tqgCreatorTable::capture();
        // Both scripts are reset on the way in, so a test may change them freely and need not put
        // them back.
        tqgDX9RecordingDirect3D::currentScript() = tqgDX9RecordingScript::standard();
        tqgDX9RecordingD3DX::script() = tqgDX9RecordingD3DXScript();
        // The seam is a member of the fixture, so the loader must not keep this pointer past
        // TearDown, which clears it.
        tqgDX9SetLibrarySeam(&m_seam);
        // A baseline rather than an assumed zero: TearDown compares against it, so objects alive
        // before the test are not blamed on it.
        m_liveBefore = tqgDX9RecordingLive::count();
        tqgRecordingLog::clear();
    }
    void TearDown() override
    {
        // Runs while the seam is still installed, so the libraries are let go through the same
        // seam that supplied them. It also runs when the test has shut the loader down itself.
        tqgDX9Quit();
        tqgDX9SetLibrarySeam(nullptr);
        // After the loader has quit, so that whatever quitting does to the creators is overwritten
        // too.
        m_creators.restore();
        // Checked after the loader is gone, so a reference it held until then does not count as a
        // leak.
        EXPECT_EQ(tqgDX9RecordingLive::count(), m_liveBefore) << "a recording object kept a reference";
        tqgRecordingLog::clear();
    }

    // Taking the log empties it: a second call returns only what was recorded since the first.
    static tqgDX9Calls calls() { return tqgRecordingLog::take(); }

    // A device over the standard script: Direct3D object and device, the Direct3D object released.
    tqgDX9RecordingDevice* makeDevice(tqUint32 width = 64, tqUint32 height = 32)
    {
        // Calls the fake's entry point directly, so a device can be made without starting the
        // loader.
        IDirect3D9* direct3d = tqgDX9RecordingDirect3DCreate9(D3D_SDK_VERSION);
        // Starts from zeros, so the fields not set below mean no multisampling, no device window
        // and no flags.
        D3DPRESENT_PARAMETERS parameters = {};
        parameters.BackBufferWidth = width;
        parameters.BackBufferHeight = height;
        parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
        parameters.BackBufferCount = 1;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.Windowed = 1;
        // The device makes its own depth and stencil surface, in the format given on the next
        // line.
        parameters.EnableAutoDepthStencil = 1;
        parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
        IDirect3DDevice9* device = nullptr;
        direct3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters,
                               &device);
        direct3d->Release();
        // Drops the calls of the creation, and with them anything logged earlier, so a test has to
        // make its device before the calls it wants to check.
        tqgRecordingLog::clear();
        // The cast holds because the fake Direct3D object made the device. The caller owns the one
        // reference and has to release it, or the live count in TearDown will not match.
        return static_cast<tqgDX9RecordingDevice*>(device);
    }

    // Google Test builds a new fixture object for each test, so a library removed from this seam
    // is missing for that test alone.
    tqgDX9RecordingSeam m_seam;
    // Holds nothing usable until SetUp has filled it.
    tqgCreatorTable m_creators;
    int m_liveBefore = 0;
};
