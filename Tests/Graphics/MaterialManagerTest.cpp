/*
 * Checks a material manager's default palette, its lookup by pointer, its removal by index and its
 * texture realization against a recording context. Each test creates a manager of its own, reads
 * its arrays directly and gives it up at the end. The fixture's call log shows which textures the
 * manager reached.
 */
#include <gtest/gtest.h>

#include "Common/Base/Thread/tqCriticalSection.h"
#include "Graphics/Common/Material/tqgMaterial.h"
#include "Graphics/Common/Material/tqgMaterialManager.h"
#include "Support/tqgGeometryTestUtil.h"

namespace
{
typedef tqgRecordingTest MaterialManagerTest;

TEST_F(MaterialManagerTest, EightOpaqueDefaultMaterialsInTheirColours)
{
    tqgMaterialManager* manager = tqgMaterialManager::s_create(m_context);
    // ASSERT ends the test on null, because the next line dereferences the lock.
    ASSERT_NE(manager->m_lock, nullptr);
    EXPECT_EQ(manager->m_lock->getSpinCount(), 1000u);
    const float colours[8][3] = {
        {127, 127, 127}, {255, 51, 51},  {51, 255, 51},  {51, 51, 255},
        {255, 51, 255},  {255, 255, 51}, {51, 255, 255}, {255, 255, 255},
    };
    ASSERT_EQ(manager->m_defaultMaterials.getSize(), 8);
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(i);
        const tqgMaterial* m = manager->m_defaultMaterials[i];
        EXPECT_EQ(m->getReferenceCount(), 1);
        EXPECT_EQ(m->m_secondFlag, 1);
        EXPECT_EQ(m->m_transparent, 0);
        EXPECT_EQ(m->m_diffuse[3], 1.0f);
        for (int c = 0; c < 3; ++c)
        {
            // Channels are stored as fractions of 255, so 51 becomes 0.2 and 127 about 0.498.
            EXPECT_FLOAT_EQ(m->m_diffuse[c], colours[i][c] / 255.0f);
        }
    }
    EXPECT_EQ(tqgPrinted([manager](tqOstream& s) { manager->print(s); }),
              "[0] materials.\n[8] default materials.\n");
    manager->removeReference();
}

TEST_F(MaterialManagerTest, FindRemoveAndRealize)
{
    tqgMaterialManager* manager = tqgMaterialManager::s_create(m_context);
    tqgMaterial* mine = makeMaterial("mine");
    tqgTexture* t = makeTexture("t");
    mine->addTexture(t);
    mine->addTexture(nullptr);
    // The test never releases mine itself: its creation reference goes with this direct pushBack.
    manager->m_materials.pushBack(mine);
    EXPECT_EQ(tqgMaterialManager::findMaterial(manager->m_materials, mine), 0);
    EXPECT_EQ(tqgMaterialManager::findMaterial(manager->m_defaultMaterials, mine), -1);
    tqgMaterial* third = manager->m_defaultMaterials[2];
    EXPECT_EQ(tqgMaterialManager::findMaterial(manager->m_defaultMaterials, third), 2);
    // Empties the log, so that the comparison below sees the calls of realizeAllTextures alone.
    // The null texture must add nothing to it.
    calls();
    manager->realizeAllTextures();
    EXPECT_EQ(calls(), (tqgCalls{"t.realize(0)"}));
    // The last entry fills the gap; the reference stays with the caller.
    tqgMaterial* last = manager->m_defaultMaterials[7];
    tqgMaterialManager::removeMaterialAt(manager->m_defaultMaterials, 2);
    EXPECT_EQ(manager->m_defaultMaterials.getSize(), 7);
    EXPECT_EQ(manager->m_defaultMaterials[2], last);
    EXPECT_EQ(third->getReferenceCount(), 1);
    // Removal shortened the array without lowering the count, so this reference has to be given up
    // by hand.
    third->removeReference();
    EXPECT_EQ(tqgPrinted([manager](tqOstream& s) { manager->print(s); }),
              "[1] materials.\n[7] default materials.\n");
    manager->removeReference();
    t->removeReference();
}
} // namespace
