// The material overrides on the display bridge of the recording back end: every face in the override
// material with the old texture, one pair per id, and nothing further added by the applications that
// follow every seek (the same ids added again as new objects).

#include <gtest/gtest.h>

#include "App/Display/CTQGDisplayHandler.h"
#include "App/Display/tqMaterialOverrides.h"
#include "Common/Base/Math/Transform/tqTransform.h"
#include "Graphics/Common/DisplayObject/tqgDisplayObject.h"
#include "Graphics/Common/Geometry/tqgGeometry.h"
#include "Graphics/Common/Material/tqgMaterial.h"
#include "Graphics/Common/Material/tqgMaterialFaceSet.h"
#include "Lumo/Display/Kinds/tqDisplayBox.h"
#include "Tests/AppDisplay/Support/tqDisplayTestUtil.h"

namespace
{
class MaterialOverrideTest : public tqDisplayTest
{
protected:
    void SetUp() override
    {
        tqDisplayTest::SetUp();
        m_bridge = new CTQGDisplayHandler(m_world, m_context);
        // As the document does: every add, show and recolour applies the overrides again.
        m_bridge->SetAddedHook([this] { m_overrides.ReapplyAll(m_bridge, m_world); });
    }
    void TearDown() override
    {
        m_overrides.Drop();
        m_bridge->ClearAll();
        delete m_bridge;
        tqDisplayTest::TearDown();
    }

    // One box per id, shown, as the client adds it; a second add makes a new object for the id.
    tqgDisplayObject* addShown(tqUint64 id)
    {
        tqArray<tqDisplayGeometry*> geometries;
        geometries.pushBack(new tqDisplayBox(tqVector4(0.5f, 0.5f, 0.5f)));
        tqTransform transform;
        transform.setIdentity();
        m_bridge->AddGeometry(&geometries, &transform, id);
        geometries[0]->removeReference();
        m_bridge->ShowGeometry(id);
        return m_bridge->FindEntry(id)->m_object;
    }
    static tqgMaterial* material(float alpha)
    {
        tqgMaterial* made = tqgMaterial::s_create();
        made->setDiffuseColor(0.2f, 0.4f, 0.6f, alpha);
        return made;
    }
    // Every material face set of the object, in both lists of every geometry, has the material.
    static bool allFacesUse(const tqgDisplayObject* object, const tqgMaterial* expected)
    {
        int seen = 0;
        for (tqInt32 g = 0; g < object->getNumGeometries(); ++g)
        {
            const tqgGeometry* geometry = object->getGeometry(g);
            for (const auto* list : {&geometry->m_matSolidFaceSets, &geometry->m_matAlphaFaceSets})
            {
                for (tqInt32 m = 0; m < list->getSize(); ++m, ++seen)
                {
                    if ((*list)[m]->m_material != expected)
                    {
                        return false;
                    }
                }
            }
        }
        return seen > 0;
    }
    tqInt32 listedCount(const tqgMaterial* m) const
    {
        tqInt32 n = 0;
        for (tqInt32 i = 0; i < m_world->m_materials.getSize(); ++i)
        {
            n += m_world->m_materials[i] == m ? 1 : 0;
        }
        return n;
    }

    CTQGDisplayHandler* m_bridge = nullptr;
    tqMaterialOverrides m_overrides;
};

TEST_F(MaterialOverrideTest, HalfAlphaMakesEveryFaceTransparentWithTheOldTexture)
{
    tqgDisplayObject* object = addShown(21);
    addShown(22);
    const tqgMaterial* old = object->getGeometry(0)->m_matSolidFaceSets[0]->m_material;
    ASSERT_EQ(old->getNumTextures(), 1);
    tqgTexture* oldTexture = old->m_textures[0];

    tqgMaterial* half = material(0.5f);
    m_overrides.Set(m_bridge, m_world, object, half);
    EXPECT_EQ(m_overrides.GetIds(), std::vector<tqUint64>{21});
    EXPECT_TRUE(half->m_transparent);
    EXPECT_TRUE(allFacesUse(object, half));
    EXPECT_EQ(object->m_status, tqUint32(tqgDisplayObject::STATUS_ALPHA));
    ASSERT_GE(m_world->findDisplayObject(object), 0);
    EXPECT_EQ(m_world->getAlphaObjects().getSize(), 1); // the other box stays solid
    ASSERT_EQ(half->getNumTextures(), 1);
    EXPECT_EQ(half->m_textures[0], oldTexture);
    EXPECT_EQ(listedCount(half), 1);
}

TEST_F(MaterialOverrideTest, SeeksAddNoFurtherTextureOrWorldMaterial)
{
    tqgDisplayObject* object = addShown(7);
    tqgMaterial* half = material(0.5f);
    m_overrides.Set(m_bridge, m_world, object, half);
    const tqInt32 worldMaterials = m_world->m_materials.getSize();
    for (int seek = 0; seek < 5; ++seek)
    {
        // A seek: the client adds and shows the id again as a new object, and recolours it.
        tqgDisplayObject* again = addShown(7);
        EXPECT_TRUE(allFacesUse(again, half)) << seek;
        m_bridge->UpdateColor(0xFF00FF00u, 7);
        EXPECT_TRUE(allFacesUse(again, half)) << seek;
        EXPECT_EQ(again->m_status, tqUint32(tqgDisplayObject::STATUS_ALPHA));
    }
    EXPECT_EQ(half->getNumTextures(), 1);
    EXPECT_EQ(m_world->m_materials.getSize(), worldMaterials);
    EXPECT_EQ(listedCount(half), 1);
    EXPECT_EQ(m_overrides.GetIds().size(), 1u);
}

TEST_F(MaterialOverrideTest, OnePairPerIdAndNothingForObjectsWithoutEntry)
{
    tqgDisplayObject* object = addShown(3);
    tqgMaterial* first = material(0.5f);
    first->addReference(); // the test's own, to see the override's go
    m_overrides.Set(m_bridge, m_world, object, first);
    tqgMaterial* second = material(1.0f);
    m_overrides.Set(m_bridge, m_world, object, second);
    EXPECT_EQ(m_overrides.GetIds(), std::vector<tqUint64>{3});
    EXPECT_EQ(m_overrides.GetMaterials(), std::vector<tqgMaterial*>{second});
    EXPECT_TRUE(allFacesUse(object, second));
    EXPECT_EQ(object->m_status, tqUint32(tqgDisplayObject::STATUS_SOLID));
    // The world still lists the first: it keeps its own reference.
    EXPECT_EQ(first->getReferenceCount(), 1 + listedCount(first));

    tqgDisplayObject* stranger = tqgDisplayObject::create();
    tqgMaterial* third = material(0.5f);
    third->addReference();
    m_overrides.Set(m_bridge, m_world, stranger, third);
    m_overrides.Set(nullptr, m_world, object, material(0.5f));
    EXPECT_EQ(m_overrides.GetIds().size(), 1u);
    EXPECT_EQ(third->getReferenceCount(), 1);
    third->removeReference();
    stranger->removeReference();
    first->removeReference();

    // An id without object is kept and applied once the object comes.
    m_overrides.Drop();
    EXPECT_TRUE(m_overrides.GetIds().empty());
}

TEST_F(MaterialOverrideTest, HiddenObjectsAreLeftAlone)
{
    tqgDisplayObject* object = addShown(9);
    m_bridge->HideGeometry(9);
    tqgMaterial* half = material(0.5f);
    m_overrides.Set(m_bridge, m_world, object, half);
    EXPECT_FALSE(allFacesUse(object, half));
    EXPECT_EQ(half->getNumTextures(), 0);
    m_bridge->ShowGeometry(9);
    EXPECT_TRUE(allFacesUse(object, half));
}
} // namespace
