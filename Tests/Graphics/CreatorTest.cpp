/*
 * Checks the table of creator function pointers through which graphics objects are made, with the
 * recording back end installed. One test runs a list of creators and looks at the reference count,
 * recorded size and memory class of each object, then at the live block count after its release.
 * Another overwrites the pointers and expects tqgRecordingInit to fill them in again. The table is
 * global state, so a test that changes it has to leave it loaded for whatever runs next. The rest
 * covers the shader context that comes with a display context and how its setters count
 * references.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Graphics/Common/DisplayObject/tqgDisplayObject.h"
#include "Graphics/Common/DisplayWorld/tqgDisplayWorld.h"
#include "Graphics/Common/Geometry/tqgGeometry.h"
#include "Graphics/Common/Light/tqgLightManager.h"
#include "Graphics/Common/Material/tqgMaterialFaceSet.h"
#include "Graphics/Common/Material/tqgMaterialManager.h"
#include "Graphics/Common/Object/tqgMaxHardwareLights.h"
#include "Graphics/Common/Shader/tqgShaderCollection.h"
#include "Graphics/Common/Shader/tqgShaderContext.h"
#include "Support/tqgGraphicsTestUtil.h"
#include "Graphics/Common/SkyBox/tqgSkyBox.h"
#include "Tests/Graphics/Recording/tqgRecordingCamera.h"
#include "Tests/Graphics/Recording/tqgRecordingDisplayObjects.h"
#include "Tests/Graphics/Recording/tqgRecordingLight.h"
#include "Tests/Graphics/Recording/tqgRecordingViewport.h"

namespace
{
typedef tqgRecordingTest CreatorTest;

// Gives creators with different parameters one common shape: each lambda receives both the window
// and the context and passes on what its creator needs. The result is converted to the counted
// base class, so a single loop can check them all.
struct CreatorRow
{
    const char* name;
    std::function<tqReferencedObject*(tqgWindow* window, tqgDisplayContext* context)> create;
    size_t size; // sizeof the class the recording back end makes
};

TEST_F(CreatorTest, EveryCreatorGivesOneReferenceInAGraphicsBlockAndTheReleaseGivesItBack)
{
    // The size column shows which class stands behind each pointer. Creators the back end replaces
    // are listed with a recording class, shared ones with the core class itself. Both shader
    // creators are expected to make the same class.
    const CreatorRow rows[] = {
        {"window", [](tqgWindow*, tqgDisplayContext*) { return tqgWindow::s_create(); },
         sizeof(tqgRecordingWindow)},
        {"display context", [](tqgWindow* w, tqgDisplayContext*) { return tqgDisplayContext::s_create(w); },
         sizeof(tqgRecordingDisplayContext)},
        {"shader context", [](tqgWindow*, tqgDisplayContext* c) { return tqgShaderContext::s_create(c); },
         sizeof(tqgShaderContext)},
        {"shader collection", [](tqgWindow*, tqgDisplayContext*) { return tqgShaderCollection::s_create(); },
         sizeof(tqgShaderCollection)},
        {"light manager", [](tqgWindow*, tqgDisplayContext*) { return tqgLightManager::s_create(); },
         sizeof(tqgLightManager)},
        {"material", [](tqgWindow*, tqgDisplayContext*) { return tqgMaterial::s_create(); },
         sizeof(tqgRecordingMaterial)},
        {"texture", [](tqgWindow*, tqgDisplayContext* c) { return tqgTexture::s_create(c); },
         sizeof(tqgRecordingTexture)},
        {"vertex set", [](tqgWindow*, tqgDisplayContext* c) { return tqgVertexSet::s_create(c); },
         sizeof(tqgRecordingVertexSet)},
        {"blend matrix set", [](tqgWindow*, tqgDisplayContext* c) { return tqgBlendMatrixSet::s_create(c); },
         sizeof(tqgRecordingBlendMatrixSet)},
        {"vertex shader", [](tqgWindow*, tqgDisplayContext* c) { return tqgShader::s_createVertexShader(c); },
         sizeof(tqgRecordingShader)},
        {"pixel shader", [](tqgWindow*, tqgDisplayContext* c) { return tqgShader::s_createPixelShader(c); },
         sizeof(tqgRecordingShader)},
        {"light", [](tqgWindow*, tqgDisplayContext*) { return tqgLight::s_create(); },
         sizeof(tqgRecordingLight)},
        {"face set", [](tqgWindow*, tqgDisplayContext* c) { return tqgFaceSet::s_create(c); },
         sizeof(tqgRecordingFaceSet)},
        {"geometry", [](tqgWindow*, tqgDisplayContext*) { return tqgGeometry::s_create(); },
         sizeof(tqgGeometry)},
        {"material face set", [](tqgWindow*, tqgDisplayContext*) { return tqgMaterialFaceSet::s_create(); },
         sizeof(tqgMaterialFaceSet)},
        {"material manager", [](tqgWindow*, tqgDisplayContext* c) { return tqgMaterialManager::s_create(c); },
         sizeof(tqgMaterialManager)},
        {"display object", [](tqgWindow*, tqgDisplayContext*) { return tqgDisplayObject::s_create(); },
         sizeof(tqgDisplayObject)},
        {"display world", [](tqgWindow*, tqgDisplayContext*) { return tqgDisplayWorld::s_create(); },
         sizeof(tqgDisplayWorld)},
        {"camera", [](tqgWindow*, tqgDisplayContext*) { return tqgCamera::s_create(); },
         sizeof(tqgRecordingCamera)},
        {"viewport", [](tqgWindow* w, tqgDisplayContext*) { return tqgViewport::s_create(w); },
         sizeof(tqgRecordingViewport)},
        {"sky box", [](tqgWindow*, tqgDisplayContext*) { return tqgSkyBox::s_create(); }, sizeof(tqgSkyBox)},
        {"instanced display object",
         [](tqgWindow*, tqgDisplayContext* c) { return tqgInstancedDisplayObject::s_create(c); },
         sizeof(tqgRecordingInstancedDisplayObject)},
        {"particle display object",
         [](tqgWindow*, tqgDisplayContext* c) { return tqgParticleDisplayObject::s_create(c); },
         sizeof(tqgRecordingParticleDisplayObject)},
        {"billboard display object",
         [](tqgWindow*, tqgDisplayContext*) { return tqgBillboardDisplayObject::s_create(); },
         sizeof(tqgRecordingBillboardDisplayObject)},
    };
    // A texture registers in its context's list, whose storage stays with the context.
    m_context->m_textureList.reserve(4);
    for (const CreatorRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Counted again for each row, so a block left behind is reported under the creator that
        // left it. The reserve above matters here: if the texture list grew inside its row, the
        // list's storage would count as such a block.
        const tqInt32 before = m_memory.liveBlocks();
        tqReferencedObject* object = row.create(m_window, m_context);
        // Stops the test on null, since the checks that follow dereference the object.
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->getReferenceCount(), 1);
        // The field must equal the class size exactly, so any extra bit set in it would also fail
        // here.
        EXPECT_EQ(object->m_memSizeAndFlags, row.size);
        EXPECT_EQ(m_memory.memory().classOf(object), TQ_MEMORY_CLASS_GRAPHICS);
        // The block is the thread memory's block for that size.
        const tqThreadMemory& threadMemory = tqThreadMemory::getInstance();
        // The allocator rounds a request up to the block size of its row, so the expected value is
        // looked up from the size and is not the size itself.
        EXPECT_EQ(m_memory.memory().sizeOf(object),
                  threadMemory.getRowSize(threadMemory.getRow(tqInt32(row.size))));
        // Drops the only reference, which must destroy the object and free its block along with
        // anything it allocated for itself.
        object->removeReference();
        EXPECT_EQ(m_memory.liveBlocks(), before);
    }
    // Read after the loop, so it covers the releases of all rows as well as their allocations.
    EXPECT_EQ(m_memory.memory().m_mismatches, 0);
}

// The display context holds the single reference to its shader context. The pointer back to the
// display context is not counted, because two objects holding references to each other would never
// be freed.
TEST_F(CreatorTest, EveryDisplayContextMakesItsShaderContext)
{
    tqgShaderContext* shaderContext = m_context->m_shaderContext;
    ASSERT_NE(shaderContext, nullptr);
    EXPECT_EQ(shaderContext->m_context, m_context);
    EXPECT_EQ(shaderContext->getReferenceCount(), 1);
    EXPECT_EQ(m_memory.memory().classOf(shaderContext), TQ_MEMORY_CLASS_GRAPHICS);
}

// Objects the fixture has already made are not affected by the nulls, since the pointers matter
// only when something new is created. No creator listed here may be called between the first null
// and the reload.
TEST_F(CreatorTest, ALoadWritesTheWholeTableAgain)
{
    // Another "back end" was here before: every pointer and the light limit hold other values.
    tqgWindow::s_create = nullptr;
    tqgDisplayContext::s_create = nullptr;
    tqgShaderContext::s_create = nullptr;
    tqgShaderCollection::s_create = nullptr;
    tqgLightManager::s_create = nullptr;
    tqgMaterial::s_create = nullptr;
    tqgTexture::s_create = nullptr;
    tqgVertexSet::s_create = nullptr;
    tqgBlendMatrixSet::s_create = nullptr;
    tqgShader::s_createVertexShader = nullptr;
    tqgShader::s_createPixelShader = nullptr;
    tqgLight::s_create = nullptr;
    tqgFaceSet::s_create = nullptr;
    tqgGeometry::s_create = nullptr;
    tqgMaterialFaceSet::s_create = nullptr;
    tqgMaterialManager::s_create = nullptr;
    tqgViewport::s_create = nullptr;
    tqgDisplayWorld::s_create = nullptr;
    tqgSkyBox::s_create = nullptr;
    tqgInstancedDisplayObject::s_create = nullptr;
    tqgParticleDisplayObject::s_create = nullptr;
    tqgBillboardDisplayObject::s_create = nullptr;
    // Any value other than the expected 8 will do. It shows that the load sets the limit itself
    // and does not rely on the variable's initial value.
    tqgMaxHardwareLights = 3;

    // Must run before the test ends, whatever the checks say, or later tests would call through
    // null pointers. The checks after it do not stop the test on failure.
    tqgRecordingInit();
    // Compares function addresses, so a creator that merely makes the right kind of object by
    // another route would not pass.
    EXPECT_EQ(tqgWindow::s_create, &tqgRecordingWindow::create);
    EXPECT_EQ(tqgDisplayContext::s_create, &tqgRecordingDisplayContext::create);
    EXPECT_EQ(tqgMaterial::s_create, &tqgRecordingMaterial::create);
    EXPECT_EQ(tqgTexture::s_create, &tqgRecordingTexture::create);
    EXPECT_EQ(tqgVertexSet::s_create, &tqgRecordingVertexSet::create);
    EXPECT_EQ(tqgBlendMatrixSet::s_create, &tqgRecordingBlendMatrixSet::create);
    EXPECT_EQ(tqgShader::s_createVertexShader, &tqgRecordingShader::createVertexShader);
    EXPECT_EQ(tqgShader::s_createPixelShader, &tqgRecordingShader::createPixelShader);
    EXPECT_EQ(tqgLight::s_create, &tqgRecordingLight::create);
    EXPECT_EQ(tqgFaceSet::s_create, &tqgRecordingFaceSet::create);
    EXPECT_EQ(tqgViewport::s_create, &tqgRecordingViewport::create);
    // The shared creators are the core's own functions.
    EXPECT_EQ(tqgShaderContext::s_create, &tqgShaderContext::create);
    EXPECT_EQ(tqgShaderCollection::s_create, &tqgShaderCollection::create);
    EXPECT_EQ(tqgLightManager::s_create, &tqgLightManager::create);
    EXPECT_EQ(tqgGeometry::s_create, &tqgGeometry::create);
    EXPECT_EQ(tqgMaterialFaceSet::s_create, &tqgMaterialFaceSet::create);
    EXPECT_EQ(tqgMaterialManager::s_create, &tqgMaterialManager::create);
    EXPECT_EQ(tqgDisplayWorld::s_create, &tqgDisplayWorld::create);
    EXPECT_EQ(tqgSkyBox::s_create, &tqgSkyBox::create);
    // These three are created by the recording back end, unlike the plain display object in the
    // list above, which is a core class.
    EXPECT_EQ(tqgInstancedDisplayObject::s_create, &tqgRecordingInstancedDisplayObject::create);
    EXPECT_EQ(tqgParticleDisplayObject::s_create, &tqgRecordingParticleDisplayObject::create);
    EXPECT_EQ(tqgBillboardDisplayObject::s_create, &tqgRecordingBillboardDisplayObject::create);
    // Back from 3 to the limit that the recording back end sets.
    EXPECT_EQ(tqgMaxHardwareLights, 8);
}

TEST_F(CreatorTest, ShaderContextSettersHandedTheObjectTheyHoldKeepItAlive)
{
    tqgShaderContext* shaderContext = m_context->m_shaderContext;
    tqgMaterial* material = tqgMaterial::s_create();
    tqgLightManager* manager = tqgLightManager::s_create();
    // Each object now has two references, the test's and the shader context's. The two releases
    // below leave the shader context as sole owner.
    shaderContext->setMaterial(material);
    shaderContext->setLightManager(manager);
    material->removeReference();
    manager->removeReference();
    // A setter that released its old object before taking the new one would drop the count to 0
    // and destroy the very object it was given. Taking the new reference first moves the count 1,
    // 2, 1.
    shaderContext->setMaterial(material);
    shaderContext->setLightManager(manager);
    // A count of 2 would mean the second call took a reference without giving one up. Reading the
    // count is itself valid only because the object is still alive.
    EXPECT_EQ(material->getReferenceCount(), 1);
    EXPECT_EQ(manager->getReferenceCount(), 1);
    // Released with the shader context; the fixture checks that nothing is left.
}
} // namespace
