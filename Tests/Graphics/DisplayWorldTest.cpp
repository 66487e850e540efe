/*
 * Exercises a display world: how it files objects into a solid, an alpha and a mixed list,
 * addresses all three through one combined index, and counts references, shadow casters and
 * dynamic objects as they come and go. Many tests use the fixture's own world; those that check
 * what is released with a world, or need special settings from the start, create one and drop it
 * themselves. Expected reference counts include the fixture's share of an object. A removal hands
 * the world's reference to the caller, who has to drop it, while a deferred removal keeps one more
 * reference until enough renders have passed.
 */
#include <gtest/gtest.h>

#include "Graphics/Common/Light/tqgLightManager.h"
#include "Graphics/Common/Material/tqgMaterialManager.h"
#include "Support/tqgDisplayWorldTestUtil.h"

namespace
{
typedef tqgDisplayWorldTest DisplayWorldTest;
typedef tqgDisplayObject DO;

TEST_F(DisplayWorldTest, ObjectsAreFiledByStatusAndFoundByCombinedIndex)
{
    // A mixed object goes in first and the solid ones are spread out, so the combined order
    // differs from the order of addition and a world that merely appended would fail.
    tqgDisplayObject* m1 = added("m1", {m_stone, m_glass});
    tqgDisplayObject* s1 = added("s1", {m_stone});
    tqgDisplayObject* a1 = added("a1", {m_glass});
    tqgDisplayObject* s2 = added("s2", {m_wood});
    tqgDisplayObject* m2 = added("m2", {m_wood, m_glass});
    // Made by the fixture but not added, so looking it up gives -1 and removing it gives null.
    tqgDisplayObject* absent = object("absent", {m_stone});
    EXPECT_EQ(names(m_world->getSolidObjects()), (tqgNames{"s1", "s2"}));
    EXPECT_EQ(names(m_world->getAlphaObjects()), (tqgNames{"a1"}));
    EXPECT_EQ(names(m_world->getMixedObjects()), (tqgNames{"m1", "m2"}));
    // Solid count 2 + alpha count 1 + place in the mixed list.
    const tqgDisplayObject* order[] = {s1, s2, a1, m1, m2};
    for (tqInt32 i = 0; i < 5; ++i)
    {
        // The two lookups must undo each other: a1 sits at place 0 of the alpha list, so its
        // combined index is 2 + 0 = 2, and m2 has 2 + 1 + 1 = 4.
        EXPECT_EQ(m_world->findDisplayObject(order[i]), i);
        EXPECT_EQ(m_world->getDisplayObject(i), order[i]);
        EXPECT_EQ(order[i]->getReferenceCount(), 2); // the fixture's and the world's
    }
    EXPECT_EQ(m_world->findDisplayObject(m2), 4);
    EXPECT_EQ(m_world->findDisplayObject(absent), -1);
    // Five objects make 0 to 4 the valid range, so 5 is the first index past it. Bad indices give
    // null and leave the count at 5.
    EXPECT_EQ(m_world->getDisplayObject(5), nullptr);
    EXPECT_EQ(m_world->getDisplayObject(-1), nullptr);
    EXPECT_EQ(m_world->removeDisplayObjectAt(5), nullptr);
    EXPECT_EQ(m_world->removeDisplayObjectAt(-1), nullptr);
    EXPECT_EQ(m_world->removeDisplayObject(absent), nullptr);
    EXPECT_EQ(m_world->getNumDisplayObjects(), 5);

    // The removal hands the world's reference over.
    EXPECT_EQ(m_world->removeDisplayObject(a1), a1);
    // Still 2 although the object has left the world: the fixture's reference and the one just
    // handed over, which the next line gives back.
    EXPECT_EQ(a1->getReferenceCount(), 2);
    a1->removeReference();
    // With the alpha list empty, the mixed list starts right after the two solid objects: 2 + 0 +
    // 0.
    EXPECT_EQ(m_world->findDisplayObject(m1), 2);
}

TEST_F(DisplayWorldTest, InsertionGoesIntoTheListTheCombinedIndexFallsIn)
{
    added("s1", {m_stone});
    added("s2", {m_stone});
    added("a1", {m_glass});
    added("m1", {m_stone, m_glass});
    // Every object inserted here is plain stone, yet some end up in the alpha and mixed lists:
    // insertion goes by the index and not by the materials. The list sizes grow with each call, so
    // the order of these lines matters to the places given.
    m_world->insertDisplayObject(object("x0", {m_stone}), 1);  // solid list, place 1
    m_world->insertDisplayObject(object("x1", {m_stone}), 3);  // the solid list's end
    m_world->insertDisplayObject(object("x2", {m_stone}), 5);  // alpha list, place 1 (its end)
    m_world->insertDisplayObject(object("x3", {m_stone}), 6);  // 6 - 4 is the alpha count: its end again
    m_world->insertDisplayObject(object("x4", {m_stone}), 8);  // mixed list, place 8 - 4 - 3
    m_world->insertDisplayObject(object("x5", {m_stone}), 99); // past the end: appended
    EXPECT_EQ(names(m_world->getSolidObjects()), (tqgNames{"s1", "x0", "s2", "x1"}));
    EXPECT_EQ(names(m_world->getAlphaObjects()), (tqgNames{"a1", "x2", "x3"}));
    EXPECT_EQ(names(m_world->getMixedObjects()), (tqgNames{"m1", "x4", "x5"}));
    // Four objects set up plus six inserted, now 4 solid, 3 alpha and 3 mixed.
    EXPECT_EQ(m_world->getNumDisplayObjects(), 10);
}

TEST_F(DisplayWorldTest, RemovalKeepsTheOrderOnlyWhenGroupingOrSortingNeedsIt)
{
    struct Row
    {
        bool group, sort;
        tqgNames left;
    };
    // With neither flag the last object fills the gap, so removing a from a, b, c leaves c, b.
    // Either flag makes the later objects move up instead, since filling the gap would break up
    // material groups or the sorted order.
    const Row rows[] = {{false, false, {"c", "b"}},
                        {true, false, {"b", "c"}},
                        {false, true, {"b", "c"}},
                        {true, true, {"b", "c"}}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.group) + std::to_string(row.sort));
        tqgDisplayWorld* world = tqgDisplayWorld::s_create();
        // Both flags are set before anything is added, as grouping also changes where an added
        // object goes.
        world->m_groupByMaterial = row.group;
        world->m_depthSortTransparent = row.sort;
        for (const char* name : {"a", "b", "c"})
        {
            world->addDisplayObject(object(name, {m_stone}));
        }
        tqgDisplayObject* first = world->removeDisplayObjectAt(0);
        EXPECT_EQ(std::string(first->m_name.cString()), "a");
        // Drops the reference the removal handed over; the fixture still has its own.
        first->removeReference();
        EXPECT_EQ(names(world->getSolidObjects()), row.left);
        world->removeReference();
    }
}

TEST_F(DisplayWorldTest, GroupingInsertsAfterTheLastObjectSharingTheFirstMaterial)
{
    tqgMaterial* iron = material("iron", 1.0f);
    // Has to come before the additions: objects are placed as they arrive.
    m_world->m_groupByMaterial = true;
    added("a", {m_stone});
    added("b", {m_wood});
    added("c", {m_stone});
    // c shares stone with a, so it goes in behind a and pushes b back.
    EXPECT_EQ(names(m_world->getSolidObjects()), (tqgNames{"a", "c", "b"}));
    added("d", {m_stone, m_glass}); // mixed: its own list
    added("e", {m_wood});
    added("f", {iron}); // no match: appended
    added("g", {m_stone});
    // g lands behind c, the last stone object, and e behind b. f found no iron in the list and
    // stays at the end.
    EXPECT_EQ(names(m_world->getSolidObjects()), (tqgNames{"a", "c", "g", "b", "e", "f"}));
    EXPECT_EQ(names(m_world->getMixedObjects()), (tqgNames{"d"}));
    // The test owns the reference that material() gave it.
    iron->removeReference();
}

TEST_F(DisplayWorldTest, TheMaterialListHoldsItsReferencesUntilTheWorldGoes)
{
    tqgMaterial* overrideMaterial = material("override", 1.0f);
    tqgDisplayWorld* world = tqgDisplayWorld::s_create();
    world->addMaterial(overrideMaterial);
    // The list does not look for duplicates: the same material is stored twice and referenced
    // twice. The null that follows is not stored, so the size stays 2.
    world->addMaterial(overrideMaterial);
    world->addMaterial(nullptr);
    EXPECT_EQ(world->m_materials.getSize(), 2);
    // One reference of the test's own plus one for each of the two entries.
    EXPECT_EQ(overrideMaterial->getReferenceCount(), 3);
    world->removeReference();
    EXPECT_EQ(overrideMaterial->getReferenceCount(), 1);
    overrideMaterial->removeReference();
}

TEST_F(DisplayWorldTest, ManagersAreReferencedAndReleasedWithTheWorld)
{
    tqgMaterialManager* materials = tqgMaterialManager::s_create(m_context);
    tqgLightManager* lights = tqgLightManager::s_create();
    tqgDisplayWorld* world = tqgDisplayWorld::s_create();
    world->setMaterialManager(materials);
    world->setLightManager(lights);
    // Setting the manager already held must neither add a reference nor lose the one there is.
    world->setMaterialManager(materials); // the one it holds
    // The test's reference and the world's. Both must be single, or the counts would not be back
    // at 1 once the world is gone.
    EXPECT_EQ(materials->getReferenceCount(), 2);
    EXPECT_EQ(lights->getReferenceCount(), 2);
    world->removeReference();
    EXPECT_EQ(materials->getReferenceCount(), 1);
    EXPECT_EQ(lights->getReferenceCount(), 1);
    materials->removeReference();
    lights->removeReference();
}

TEST_F(DisplayWorldTest, ADeferredRemovalLivesThroughOneRenderAndGoesAfterTheSecond)
{
    tqgDisplayObject* early = added("early", {m_stone});
    tqgDisplayObject* late = added("late", {m_stone});
    tqgDisplayObject* returned = m_world->removeDisplayObjectAtDeferred(0);
    EXPECT_EQ(returned, early);
    // The fixture's, the caller's and the pending one.
    EXPECT_EQ(early->getReferenceCount(), 3);
    early->removeReference();
    // The object leaves the list at once; what is deferred is the release of the pending
    // reference.
    EXPECT_EQ(m_world->findDisplayObject(early), -1);
    // The first render keeps the pending reference, so the count stays at the fixture's and the
    // pending one.
    m_world->render(m_context, false, false, false);
    EXPECT_EQ(early->getReferenceCount(), 2);
    // Removed after the first render: it lives through the second and the third releases it.
    m_world->removeDisplayObjectAtDeferred(0)->removeReference();
    EXPECT_EQ(late->getReferenceCount(), 2);
    // The second render since the removal of early releases it, but it is the first one for late,
    // whose count stays 2. Two removals one render apart are thus released one render apart.
    m_world->render(m_context, false, false, false);
    EXPECT_EQ(early->getReferenceCount(), 1);
    EXPECT_EQ(late->getReferenceCount(), 2);
    m_world->render(m_context, false, false, false);
    EXPECT_EQ(late->getReferenceCount(), 1);
}

TEST_F(DisplayWorldTest, PendingObjectsGoWithTheWorld)
{
    tqgDisplayObject* o = object("o", {m_stone});
    tqgDisplayWorld* world = tqgDisplayWorld::s_create();
    world->addDisplayObject(o);
    world->removeDisplayObjectAtDeferred(0)->removeReference();
    // The fixture's reference and the pending one, as no render has run.
    EXPECT_EQ(o->getReferenceCount(), 2);
    // A world that goes away must release what is still pending, or the object would stay at 2.
    world->removeReference();
    EXPECT_EQ(o->getReferenceCount(), 1);
}

TEST_F(DisplayWorldTest, CasterCountAndDynamicListFollowAdditionsRemovalsAndFlagChanges)
{
    // Both settings run because removal reorders the list differently with grouping on, and the
    // counts must hold either way.
    for (bool group : {false, true})
    {
        SCOPED_TRACE(group);
        tqgDisplayWorld* world = tqgDisplayWorld::s_create();
        world->m_groupByMaterial = group;
        tqgDisplayObject* caster =
            object("caster", {m_stone}, 0, 0, 0, DO::FLAG_SHADOW_CASTER | DO::FLAG_DYNAMIC);
        world->addDisplayObject(caster);
        world->addDisplayObject(object("b", {m_wood}));
        world->addDisplayObject(object("c", {m_stone}));
        world->addDisplayObject(object("d", {m_glass}));
        world->addDisplayObject(object("e", {m_stone, m_glass}));
        // The caster was counted on addition from the flags it already had; the other four have
        // neither flag.
        EXPECT_EQ(world->m_shadowCasterCount, 1);
        EXPECT_EQ(world->m_dynamicObjects.getSize(), 1);

        // The caster already has both flags and must not be counted again: the result is 5 and not
        // 6.
        world->setObjectFlags(DO::FLAG_SHADOW_CASTER | DO::FLAG_DYNAMIC, true);
        EXPECT_EQ(world->m_shadowCasterCount, 5);
        EXPECT_EQ(world->m_dynamicObjects.getSize(), 5);
        for (tqInt32 i = 0; i < 5; ++i)
        {
            EXPECT_EQ(world->getDisplayObject(i)->m_flags & 0x0C, 0x0Cu) << i;
            // The fixture's reference and one from the world: being in the dynamic list as well
            // adds none, and changing flags leaves the count as it was.
            EXPECT_EQ(world->getDisplayObject(i)->getReferenceCount(), 2) << i;
            EXPECT_GE(world->m_dynamicObjects.indexOf(world->getDisplayObject(i)), 0) << i;
        }
        // A removed object leaves the dynamic list.
        tqgDisplayObject* removed = world->removeDisplayObject(caster);
        EXPECT_EQ(world->m_shadowCasterCount, 4);
        EXPECT_EQ(world->m_dynamicObjects.indexOf(caster), -1);
        removed->removeReference();

        // Clearing one flag leaves the other's bookkeeping alone, so the four remaining objects
        // stay in the dynamic list.
        world->setObjectFlags(DO::FLAG_SHADOW_CASTER, false);
        EXPECT_EQ(world->m_shadowCasterCount, 0);
        EXPECT_EQ(world->m_dynamicObjects.getSize(), 4);
        // A flag the world does not count changes in place.
        world->setObjectFlags(DO::FLAG_NEVER_CULLED, true);
        EXPECT_EQ(world->getDisplayObject(0)->m_flags & DO::FLAG_NEVER_CULLED,
                  tqUint32(DO::FLAG_NEVER_CULLED));
        world->removeReference();
    }
}

TEST_F(DisplayWorldTest, TheCasterCountNeverGoesBelowZero)
{
    tqgDisplayObject* o = added("o", {m_stone});
    // The flag set behind the world's back: removal finds a caster the count never saw.
    o->m_flags |= DO::FLAG_SHADOW_CASTER;
    // The count is 0 here, so a plain decrement would leave -1; removal has to stop at 0.
    m_world->removeDisplayObject(o)->removeReference();
    EXPECT_EQ(m_world->m_shadowCasterCount, 0);
}

TEST_F(DisplayWorldTest, BoxesOfAnEmptyWorldAndOfItsObjects)
{
    float box[6];
    m_world->getAABB(box);
    for (int axis = 0; axis < 3; ++axis)
    {
        // The empty box is inside out, with its minimum above its maximum, so the first point it
        // is expanded by sets both ends.
        EXPECT_EQ(box[axis], 1e10f);
        EXPECT_EQ(box[3 + axis], -1e10f);
    }
    // The triangle spans (-0.5, -0.5, 0)-(0.5, 0.5, 0) about each object's position.
    added("near", {m_stone}, 1.0f, 2.0f, 0.0f, DO::FLAG_SHADOW_CASTER);
    added("other", {m_glass}, -2.0f, 0.0f, 1.0f);
    added("far", {m_stone}, 500.0f, -800.0f, 0.0f, DO::FLAG_SHADOW_CASTER); // out of the camera's view
    m_world->getAABB(box);
    // Lowest x is -2 - 0.5 from other, highest x is 500 + 0.5 and lowest y is -800 - 0.5 from far,
    // and highest y is 2 + 0.5 from near.
    const float all[6] = {-2.5f, -800.5f, 0.0f, 500.5f, 2.5f, 1.0f};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_FLOAT_EQ(box[i], all[i]) << i;
    }
    m_world->getShadowCasterAABB(box, m_camera);
    // Just near is left, since other casts no shadow and far is out of view: x is 1 plus or minus
    // 0.5 and y is 2 plus or minus 0.5.
    const float casters[6] = {0.5f, 1.5f, 0.0f, 1.5f, 2.5f, 0.0f};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_FLOAT_EQ(box[i], casters[i]) << i;
    }
}

TEST_F(DisplayWorldTest, DynamicBoxesAreRefreshedRoundRobin)
{
    tqgDisplayObject* objects[3];
    for (int i = 0; i < 3; ++i)
    {
        objects[i] = added("d" + std::to_string(i), {m_stone}, float(i), 0, 0, DO::FLAG_DYNAMIC);
        objects[i]->m_boundingRadius = -5.0f; // no box yet
    }
    // Gives a digit per object, 1 where a render has computed a positive radius, and puts the
    // negative mark back so that the next call shows one render alone.
    const auto refreshed = [&]()
    {
        std::string r;
        for (tqgDisplayObject* o : objects)
        {
            r += o->m_boundingRadius > 0.0f ? "1" : "0";
            o->m_boundingRadius = -5.0f;
        }
        return r;
    };
    // One box per render, carrying on where the last render stopped and wrapping after the third
    // object.
    const char* expected[] = {"100", "010", "001", "100"};
    for (const char* e : expected)
    {
        m_world->render(m_context, false, false, false);
        EXPECT_EQ(refreshed(), e);
    }
    m_world->m_boxUpdatesPerFrame = 2;
    m_world->render(m_context, false, false, false);
    // The last single update was object 0, so two updates take objects 1 and 2.
    EXPECT_EQ(refreshed(), "011");
    // A negative number refreshes all dynamic objects in one render.
    m_world->m_boxUpdatesPerFrame = -1;
    m_world->render(m_context, false, false, false);
    EXPECT_EQ(refreshed(), "111");
    // More updates than there are objects still just covers all three.
    m_world->m_boxUpdatesPerFrame = 7;
    m_world->render(m_context, false, false, false);
    EXPECT_EQ(refreshed(), "111");
}

TEST_F(DisplayWorldTest, PrintWritesTheListsAndTheManagers)
{
    EXPECT_EQ(tqgPrinted([&](tqOstream& s) { m_world->print(s); }),
              "[0] Solid Objects:\n\n[0] Alpha Objects:\n\n[0] Mixed Objects:\n\n"
              "Material Manager: \n[NONE]\nLight Manager: \n[NONE]\n");
    tqgDisplayObject* o = added("o", {m_stone});
    tqgMaterialManager* materials = tqgMaterialManager::s_create(m_context);
    tqgLightManager* lights = tqgLightManager::s_create();
    m_world->setMaterialManager(materials);
    m_world->setLightManager(lights);
    // The world keeps the managers alive from here on, so printing can still read them.
    materials->removeReference();
    lights->removeReference();
    // Captures the object's own output, which keeps this test independent of its format and checks
    // just where the world places it.
    const std::string object = tqgPrinted([&](tqOstream& s) { o->print(s); });
    EXPECT_EQ(tqgPrinted([&](tqOstream& s) { m_world->print(s); }),
              "[1] Solid Objects:\n\n" + object +
                  "[0] Alpha Objects:\n\n[0] Mixed Objects:\n\n"
                  "Material Manager: \n[0] materials.\n[8] default materials.\n"
                  "Light Manager: \n[0] lights  (0 in active set).\n");
}

TEST_F(DisplayWorldTest, BoxHelpers)
{
    float box[6] = {0, 0, 0, 1, 1, 1};
    const float p[3] = {-1.0f, 0.5f, 3.0f};
    // Only bounds the point lies beyond move: x = -1 lowers the minimum, y = 0.5 is inside, and z
    // = 3 raises the maximum.
    tqgBoxExpand(box, p);
    const float expected[6] = {-1, 0, 0, 1, 1, 3};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(box[i], expected[i]) << i;
    }
    const float a[3] = {1.0f, 2.0f, 3.0f};
    // Differs from a by about 0.00005 in x and y, half the tolerance, whereas c is 0.001 off in z
    // alone, which is enough to fail.
    const float b[3] = {1.00005f, 1.99995f, 3.0f};
    const float c[3] = {1.0f, 2.0f, 3.001f};
    EXPECT_TRUE(tqgVec3NearlyEqual(a, b, 0.0001f));
    EXPECT_FALSE(tqgVec3NearlyEqual(a, c, 0.0001f));
    EXPECT_FALSE(tqgVec3NearlyEqual(a, a, 0.0f)); // strictly below
}
} // namespace
