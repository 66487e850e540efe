// After the loader has run over the recording seam, every creator pointer it fills makes an object of
// this back end (or the core's shared one) holding one reference for the caller.

#include <functional>
#include <typeinfo>

#include "Dx9/Support/tqgDX9ObjectTestUtil.h"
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
#include "Graphics/Dx9/DisplayObject/tqgInstancedDisplayObjectDX9.h"
#include "Graphics/Dx9/DisplayObject/tqgParticleDisplayObjectDX9.h"
#include "Graphics/Dx9/Window/tqgWindowDX9.h"

namespace
{
// Empty overrides let the window be made without a real one on screen. The tests fill in device,
// caps and flags by hand, which is all the creators take from it here.
class TestWindow : public tqgWindowDX9
{
public:
    void clearBuffers() override {}
    void swapBuffers() override {}
    tqUint32 peekMessages(tqBool) override { return 0; }
};

typedef tqgDX9ObjectTest CreatorsTest;

TEST_F(CreatorsTest, EveryCreatorTheLoaderFillsMakesAnObjectWithOneReference)
{
    TestWindow* window = new TestWindow();
    window->m_d3dDevice = m_device;
    window->m_deviceCaps = m_caps;
    window->m_behaviourFlags = D3DCREATE_HARDWARE_VERTEXPROCESSING;
    struct Row
    {
        const char* name;
        // The creator pointer is read when the function runs, not when the table is built. Each
        // result is converted to the common base, so one loop can check them all.
        std::function<tqReferencedObject*()> create;
    };
    tqgDisplayContext* c = m_context;
    const Row rows[] = {
        {"display context", [&] { return tqgDisplayContext::s_create(window); }},
        {"viewport", [&] { return tqgViewport::s_create(window); }},
        {"camera", [] { return tqgCamera::s_create(); }},
        {"vertex set", [&] { return tqgVertexSet::s_create(c); }},
        {"blend matrix set", [&] { return tqgBlendMatrixSet::s_create(c); }},
        {"face set", [&] { return tqgFaceSet::s_create(c); }},
        {"texture", [&] { return tqgTexture::s_create(c); }},
        {"cube map", [&] { return tqgCubemapTexture::s_create(c); }},
        {"vertex shader", [&] { return tqgShader::s_createVertexShader(c); }},
        {"pixel shader", [&] { return tqgShader::s_createPixelShader(c); }},
        {"font", [] { return tqgFont::s_create(); }},
        {"light", [] { return tqgLight::s_create(); }},
        {"material", [] { return tqgMaterial::s_create(); }},
        {"instanced display object", [&] { return tqgInstancedDisplayObject::s_create(c); }},
        {"billboard display object", [] { return tqgBillboardDisplayObject::s_create(); }},
        {"particle display object", [&] { return tqgParticleDisplayObject::s_create(c); }},
        {"display world", [] { return tqgDisplayWorld::s_create(); }},
        {"display object", [] { return tqgDisplayObject::s_create(); }},
        {"geometry", [] { return tqgGeometry::s_create(); }},
        {"material face set", [] { return tqgMaterialFaceSet::s_create(); }},
        {"light manager", [] { return tqgLightManager::s_create(); }},
        {"material manager", [&] { return tqgMaterialManager::s_create(c); }},
        {"shader context", [&] { return tqgShaderContext::s_create(c); }},
        {"shader collection", [] { return tqgShaderCollection::s_create(); }},
        {"sky box", [] { return tqgSkyBox::s_create(); }},
    };
    m_context->m_textureList.reserve(4);
    // Each object is made and released before the next row runs, so no row depends on an earlier
    // one's object. The trace names the row, since the assertions are the same for all.
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        tqReferencedObject* object = row.create();
        ASSERT_NE(object, nullptr);
        // A count of 1 means that the caller's single removeReference gives up the last reference;
        // a higher count would leave the object alive after it.
        EXPECT_EQ(object->getReferenceCount(), 1);
        object->removeReference();
    }
    // The two display objects this back end adds are its own.
    tqgInstancedDisplayObject* instanced = tqgInstancedDisplayObject::s_create(c);
    // The creator returns the core's type, so the dynamic cast is what tells this back end's class
    // from another one; a different class gives null.
    EXPECT_NE(dynamic_cast<tqgInstancedDisplayObjectDX9*>(instanced), nullptr);
    instanced->removeReference();
    tqgParticleDisplayObject* particles = tqgParticleDisplayObject::s_create(c);
    EXPECT_NE(dynamic_cast<tqgParticleDisplayObjectDX9*>(particles), nullptr);
    particles->removeReference();
    window->removeReference();
}

// Follows one registration from start to end: sizing the object adds a handler, the handler drops
// and remakes the buffers, and releasing the object removes the handler.
TEST_F(CreatorsTest, AnInstancedObjectRegistersWithItsWindowForResets)
{
    TestWindow* window = new TestWindow();
    window->m_d3dDevice = m_device;
    window->m_deviceCaps = m_caps;
    tqgDisplayContext* context = tqgDisplayContext::s_create(window);
    auto* object = static_cast<tqgInstancedDisplayObjectDX9*>(tqgInstancedDisplayObject::s_create(context));
    // After this call the window lists one handler and has a count of 2: the test's own reference
    // and one taken on behalf of the object.
    object->setMaxInstances(4, true);
    EXPECT_EQ(window->m_resetEventHandlers.getSize(), 1);
    EXPECT_EQ(window->getReferenceCount(), 2);
    // Calls the handlers directly in place of a real reset: first all the losses, then all the
    // restorations.
    for (tqgWindowDX9ResetEventHandler* handler : window->m_resetEventHandlers)
    {
        handler->onDeviceLost();
    }
    EXPECT_EQ(object->m_instanceBuffers[0], nullptr);
    for (tqgWindowDX9ResetEventHandler* handler : window->m_resetEventHandlers)
    {
        handler->onDeviceReset();
    }
    // The buffers come back without another setMaxInstances, so the object must remember its size
    // across the reset.
    EXPECT_NE(object->m_instanceBuffers[0], nullptr);
    object->removeReference();
    // Releasing the object has to take its handler off the list, or the window would later call
    // into a deleted object.
    EXPECT_EQ(window->m_resetEventHandlers.getSize(), 0);
    // The count is back to the test's own reference although the context is still alive. The
    // context therefore adds none to its window, and the window is released last.
    EXPECT_EQ(window->getReferenceCount(), 1);
    context->removeReference();
    window->removeReference();
}
} // namespace
