// The loader on a real llvmpipe context: the creators it installs, and what it asks of the Cg runtime,
// first with none and then with the fake one, whose first place holds a core module without its probe.

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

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
#include "Graphics/Ogl/Window/tqgWindowPC.h"
#include "Graphics/Ogl/Viewport/tqgViewportOGL.h"
#include "Platform/DynamicLibrary/tqDynamicLibrary.h"
#include "Tests/Graphics/Support/tqgGraphicsTestUtil.h"
#include "Tests/Ogl/Libraries/tqgTestCgCalls.h"
#include "Tests/Ogl/Support/tqgOglTestWindow.h"

namespace
{
// Runs the loader against folders of fake Cg modules and checks the global state it leaves: module
// handles, creator pointers and the table of Cg functions. The order matters throughout: init sets
// the search folders and loads the modules, and only opening a window, which makes a context
// current, fills the function table. After that, the tests can look up the record inside each fake
// module and compare what the back end asked with what it concluded. The globals outlive a test,
// so the fixture resets them before and after each one.
const std::string s_libraries = TQG_TEST_CG_LIBRARIES;

class OglLoader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tqgCgModule = nullptr;
        tqgCgGLModule = nullptr;
        tqgCg = {};
        tqgMaxHardwareLights = 0;
    }
    void TearDown() override
    {
        // The window goes first: releasing it destroys its Cg context through the function table,
        // so the modules must still be loaded. A test that has already released the window sets
        // m_window to null.
        if (m_window)
        {
            m_window->removeReference();
        }
        tqgOGLQuit();
        // The loader was given the address of m_folders, which dies with the fixture, so the
        // pointer has to be withdrawn.
        tqgOGLSetCgSearchFolders(nullptr);
        tqgCgModule = nullptr;
        tqgCgGLModule = nullptr;
        tqgCg = {};
    }

    void init(const std::vector<std::string>& folders)
    {
        // The list is copied into a member because the loader receives a pointer to it; the
        // argument would be gone once init returns.
        m_folders = folders;
        tqgOGLSetCgSearchFolders(&m_folders);
        EXPECT_TRUE(tqgOGLInit());
    }
    // The result is null if the window made another kind of context, so callers check it before
    // use.
    tqgDisplayContextOGL* openWindow()
    {
        m_window = new tqgOglTestWindow;
        EXPECT_TRUE(m_window->open(4, 4));
        return dynamic_cast<tqgDisplayContextOGL*>(m_window->m_displayContext);
    }
    // Reads the function table as a plain array of pointers. This holds only while the structure
    // consists of exactly TQG_CG_NUM_FUNCTIONS function pointers and nothing else.
    int countResolved() const
    {
        const void* const* slots = reinterpret_cast<const void* const*>(&tqgCg);
        int n = 0;
        for (int i = 0; i < TQG_CG_NUM_FUNCTIONS; ++i)
        {
            n += slots[i] != nullptr;
        }
        return n;
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    tqgTestMemory m_memory;
    std::vector<std::string> m_folders;
    tqgOglTestWindow* m_window = nullptr;
};

// Takes over the reference returned by a creator. The count must be exactly 1, so that the release
// here is the last one and the object does not linger. A null object ends only this function; the
// calling test goes on with its next check.
template <typename T> void expectOneReference(tqgReferencedObject* object)
{
    ASSERT_NE(object, nullptr);
    EXPECT_NE(dynamic_cast<T*>(object), nullptr) << typeid(*object).name();
    EXPECT_EQ(object->getReferenceCount(), 1);
    object->removeReference();
}

TEST_F(OglLoader, WithoutCgEveryCreatorIsInstalledAndEveryEntryPointNull)
{
    // Finding no Cg module must not make initialisation fail: init still expects tqgOGLInit to
    // return true.
    init({s_libraries + "/empty"});
    EXPECT_EQ(tqgCgModule, nullptr);
    EXPECT_EQ(tqgCgGLModule, nullptr);
    // SetUp cleared this to 0, so the 8 comes from the initialisation.
    EXPECT_EQ(tqgMaxHardwareLights, 8);

    // These classes are created by their own create function, so comparing pointers is enough. The
    // classes with an OpenGL version are checked further down by the type of object they produce.
    EXPECT_EQ(tqgDisplayWorld::s_create, &tqgDisplayWorld::create);
    EXPECT_EQ(tqgGeometry::s_create, &tqgGeometry::create);
    EXPECT_EQ(tqgLightManager::s_create, &tqgLightManager::create);
    EXPECT_EQ(tqgMaterialFaceSet::s_create, &tqgMaterialFaceSet::create);
    EXPECT_EQ(tqgMaterialManager::s_create, &tqgMaterialManager::create);
    EXPECT_EQ(tqgShaderCollection::s_create, &tqgShaderCollection::create);
    EXPECT_EQ(tqgShaderContext::s_create, &tqgShaderContext::create);
    EXPECT_EQ(tqgSkyBox::s_create, &tqgSkyBox::create);
    EXPECT_EQ(tqgDisplayObject::s_create, &tqgDisplayObject::create);

    tqgDisplayContextOGL* context = openWindow();
    ASSERT_NE(context, nullptr);
    expectOneReference<tqgDisplayContextOGL>(tqgDisplayContext::s_create(m_window));
    expectOneReference<tqgCameraOGL>(tqgCamera::s_create());
    expectOneReference<tqgFontOGL>(tqgFont::s_create());
    expectOneReference<tqgViewportOGL>(tqgViewport::s_create(m_window));
    expectOneReference<tqgFaceSetOGL>(tqgFaceSet::s_create(context));
    expectOneReference<tqgLightOGL>(tqgLight::s_create());
    expectOneReference<tqgMaterialOGL>(tqgMaterial::s_create());
    expectOneReference<tqgTextureOGL>(tqgTexture::s_create(context));
    expectOneReference<tqgVertexSetOGL>(tqgVertexSet::s_create(context));
    expectOneReference<tqgCubemapTextureOGL>(tqgCubemapTexture::s_create(context));
    expectOneReference<tqgMaterialManager>(tqgMaterialManager::s_create(context));
    expectOneReference<tqgDisplayWorld>(tqgDisplayWorld::s_create());
    expectOneReference<tqgGeometry>(tqgGeometry::s_create());
    expectOneReference<tqgLightManager>(tqgLightManager::s_create());
    expectOneReference<tqgMaterialFaceSet>(tqgMaterialFaceSet::s_create());
    expectOneReference<tqgShaderCollection>(tqgShaderCollection::s_create());
    expectOneReference<tqgShaderContext>(tqgShaderContext::s_create(context));
    expectOneReference<tqgSkyBox>(tqgSkyBox::s_create());
    expectOneReference<tqgDisplayObject>(tqgDisplayObject::s_create());
    expectOneReference<tqgVertexShaderOGL>(tqgShader::s_createVertexShader(context));
    expectOneReference<tqgPixelShaderOGL>(tqgShader::s_createPixelShader(context));
    expectOneReference<tqgBillboardDisplayObjectOGL>(tqgBillboardDisplayObject::s_create());
    expectOneReference<tqgParticleDisplayObjectOGL>(tqgParticleDisplayObject::s_create(nullptr));
    expectOneReference<tqgInstancedDisplayObjectOGL>(tqgInstancedDisplayObject::s_create(nullptr));
    expectOneReference<tqgBlendMatrixSetOGL>(tqgBlendMatrixSet::s_create(context));
    expectOneReference<tqgWindowPC>(tqgWindow::s_create());

    // The window's extension set-up found no Cg to resolve.
    EXPECT_EQ(countResolved(), 0);
    EXPECT_EQ(context->m_cgContext, nullptr);
    EXPECT_FALSE(m_window->isShaderCompilerAvailable());

    // Nothing to free.
    tqgOGLQuit();
    // TearDown calls tqgOGLQuit once more, so quitting has to work a second time with the modules
    // already gone.
    EXPECT_EQ(tqgCgModule, nullptr);
    EXPECT_EQ(countResolved(), 0);
}

TEST_F(OglLoader, ACandidateWithoutItsProbeGivesWayToTheNext)
{
    // The folders are searched in order: the first one offers a core module built without
    // cgCreateBuffer, which must be turned down in favour of the second.
    init({s_libraries + "/noprobe", s_libraries + "/cg"});
    ASSERT_NE(tqgCgModule, nullptr);
    ASSERT_NE(tqgCgGLModule, nullptr);
    // Only the second place's core module exports the probe.
    EXPECT_TRUE(tqgCgProbeModule(tqgCgModule, TQG_CG_PROBE_CG));
    // The core module must fail the other module's probe; otherwise the two could be mistaken for
    // one another.
    EXPECT_FALSE(tqgCgProbeModule(tqgCgModule, TQG_CG_PROBE_CGGL));
    EXPECT_TRUE(tqgCgProbeModule(tqgCgGLModule, TQG_CG_PROBE_CGGL));

    // A folder that holds only the probe-less module gives nothing.
    EXPECT_EQ(tqgLoadRuntimeDll("cg.dll", TQG_CG_PROBE_CG), tqgCgModule); // the same file, opened again
    // Balances the extra open just above, so that the handle in tqgCgModule is still open for
    // tqgOGLQuit to close.
    tqDynamicLibrary::close(tqgCgModule);
    // Changing the member is enough to redirect the search, since the loader holds a pointer to
    // this list.
    m_folders = {s_libraries + "/noprobe"};
    EXPECT_EQ(tqgLoadRuntimeDll("cg.dll", TQG_CG_PROBE_CG), nullptr);
}

TEST_F(OglLoader, TheFakeCgRuntimeIsResolvedAndAskedForItsProfiles)
{
    init({s_libraries + "/noprobe", s_libraries + "/cg"});
    EXPECT_EQ(countResolved(), 0); // not before a context is current
    tqgDisplayContextOGL* context = openWindow();
    ASSERT_NE(context, nullptr);
    // The two fake modules together must export every function in the table; adding an entry to
    // the table means adding it to one of them too.
    EXPECT_EQ(countResolved(), TQG_CG_NUM_FUNCTIONS);
    // Shows that the entry was taken from the OpenGL module.
    EXPECT_EQ(reinterpret_cast<void*>(tqgCg.cgGLSetOptimalOptions),
              tqDynamicLibrary::findSymbol(tqgCgGLModule, "cgGLSetOptimalOptions"));

    // Each module keeps its own record under its own getter name, so context and program calls are
    // read from one and profile calls from the other.
    tqgTestCgCalls* core = reinterpret_cast<tqgTestCgGetCallsFunction>(
        tqDynamicLibrary::findSymbol(tqgCgModule, "tqgTestCgGetCalls"))();
    tqgTestCgCalls* gl = reinterpret_cast<tqgTestCgGetCallsFunction>(
        tqDynamicLibrary::findSymbol(tqgCgGLModule, "tqgTestCgGLGetCalls"))();
    ASSERT_NE(core, nullptr);
    ASSERT_NE(gl, nullptr);

    // gp4fp and gp4vp become fp40 and vp40; the fragment profile is asked for first and alone optimised.
    EXPECT_NE(context->m_cgContext, nullptr);
    EXPECT_EQ(core->m_createContext, 1);
    EXPECT_EQ(context->m_fragmentProfile, 6151);
    EXPECT_EQ(context->m_vertexProfile, 7001);
    // Selector 9 was answered with 7010 and selector 8 with 7011, which became the fragment
    // profile 6151 and the vertex profile 7001 checked above.
    ASSERT_EQ(gl->m_latestProfileCount, 2);
    EXPECT_EQ(gl->m_latestProfileSelectors[0], 9);
    EXPECT_EQ(gl->m_latestProfileSelectors[1], 8);
    EXPECT_EQ(gl->m_optimalOptionsCount, 1);
    EXPECT_EQ(gl->m_optimalOptionsProfile, 6151);
    EXPECT_EQ(m_window->getVertexShaderMajorVersion(), 3u);
    EXPECT_EQ(m_window->getPixelShaderMajorVersion(), 3u);
    EXPECT_EQ(m_window->getPixelShaderMinorVersion(), 0u);
    EXPECT_TRUE(m_window->isShaderCompilerAvailable());

    // The error callback composes the runtime's text, and nothing for no error.
    EXPECT_EQ(core->m_errorCallback, &tqgCgErrorCallback);
    // The fake runtime stores the callback but does not call it, so the test does. The callback
    // gets the code from cgGetError, which returns whatever was put into m_error.
    core->m_error = 0;
    tqgCgErrorCallback();
    EXPECT_EQ(tqgCgGetLastErrorText(), "");
    // Code 1 is the only one for which the fake has a text; it is expected below the heading line.
    core->m_error = 1;
    tqgCgErrorCallback();
    EXPECT_EQ(tqgCgGetLastErrorText(), "Tarqo Graphics CG Error:\nThe compile returned an error.");

    // Released here rather than in TearDown because the record lives inside the module, and the
    // destroy count has to be read before tqgOGLQuit unloads it. The null that follows keeps
    // TearDown from releasing the window twice.
    m_window->removeReference();
    m_window = nullptr;
    EXPECT_EQ(core->m_destroyContext, 1);
}
} // namespace
