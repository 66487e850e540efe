/*
 * Checks the plain display object: how it files geometries into a solid, an alpha and a mixed
 * list, and its box, transform, ray test, clones, merging, draw calls, printed text and memory
 * report. The lists are numbered as one sequence, solid, then alpha, then mixed, and this order
 * decides geometry indexes and ties in the ray test, while drawing puts mixed before alpha. The
 * fixture gives each test an empty object and an opaque and a half-transparent material, and add()
 * fills the object with named triangles. Those names appear in the call log, which is emptied by
 * each read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Common/Base/Memory/Stats/tqStatisticsCollector.h"
#include "Graphics/Common/DisplayObject/tqgDisplayObject.h"
#include "Graphics/Common/Material/tqgMaterial.h"
#include "Graphics/Common/Material/tqgMaterialFaceSet.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Support/tqgGeometryTestUtil.h"

namespace
{
typedef tqgDisplayObject DO;

// A display object with geometries made from triangles; every part is named for the log.
class DisplayObjectTest : public tqgRecordingTest
{
protected:
    void SetUp() override
    {
        tqgRecordingTest::SetUp();
        m_object = tqgDisplayObject::s_create();
        m_opaque = makeMaterial("stone");
        m_glass = makeMaterial("glass");
        // Apart from its name, the alpha of 0.5 is what sets this material apart from the opaque
        // one, and it is what sends geometries with it to the alpha list.
        m_glass->setDiffuseColor(1.0f, 1.0f, 1.0f, 0.5f);
    }
    // Runs in the reverse order of SetUp: the object and materials go first, while the base
    // fixture they were made under still stands.
    void TearDown() override
    {
        m_object->removeReference();
        m_opaque->removeReference();
        m_glass->removeReference();
        tqgRecordingTest::TearDown();
    }

    // A material face set over one triangle (counter-clockwise seen from +z) at height z.
    tqgMaterialFaceSet* entry(tqgMaterial* material, float z, const char* name)
    {
        // The corner order matters beyond drawing, because the ray test hits the +z side only. The
        // material may be null, and such an entry counts as solid. The result carries one
        // reference, which the caller has to give back.
        tqgFaceSet* faceSet =
            tqgMakeFaceSet(m_context, {{-1.0f, -1.0f, z}, {1.0f, -1.0f, z}, {0.0f, 1.0f, z}});
        faceSet->addPrimitive(tqgMakeConsecutivePrimitive(tqgPrimitive::TYPE_TRIANGLE_LIST, 0, 3));
        static_cast<tqgRecordingFaceSet*>(faceSet)->m_name.set(name);
        tqgMaterialFaceSet* materialFaceSet = tqgMaterialFaceSet::s_create();
        materialFaceSet->setMaterial(material);
        materialFaceSet->addFaceSet(faceSet);
        faceSet->removeReference();
        return materialFaceSet;
    }
    // A geometry whose entries are given as (material, z, name); the object owns it after add.
    tqgGeometry* geometry(std::initializer_list<std::tuple<tqgMaterial*, float, const char*>> entries)
    {
        tqgGeometry* geometry = tqgGeometry::s_create();
        for (const auto& [material, z, name] : entries)
        {
            tqgMaterialFaceSet* e = entry(material, z, name);
            geometry->addMaterialFaceSet(e);
            e->removeReference();
        }
        return geometry;
    }
    // The returned pointer carries no reference: the object is the sole holder, which is why tests
    // can expect a count of 1. The pointer is good only while the geometry stays in the object.
    tqgGeometry* add(std::initializer_list<std::tuple<tqgMaterial*, float, const char*>> entries)
    {
        tqgGeometry* g = geometry(entries);
        m_object->addGeometry(g);
        g->removeReference();
        return g;
    }

    tqgDisplayObject* m_object = nullptr;
    tqgMaterial* m_opaque = nullptr;
    tqgMaterial* m_glass = nullptr;
};

// A column-major rigid transform: rotation by a quarter turn about z, then translation.
void quarterTurnAboutZ(float m[16], float tx, float ty, float tz)
{
    // The first column (0, 1, 0) sends x to +y and the second (-1, 0, 0) sends y to -x, so the
    // point (0.5, 0, 0) lands on (tx, ty + 0.5, tz). Writing the zeros and ones out avoids the
    // rounding of a computed sine and cosine.
    const float values[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, tx, ty, tz, 1};
    for (int i = 0; i < 16; ++i)
    {
        m[i] = values[i];
    }
}

// The status of 0 and the radius of -1 last until the first geometry is added and computeAABB is
// called.
TEST_F(DisplayObjectTest, NewObjectHasTheConstructorDefaults)
{
    EXPECT_TRUE(m_object->m_isIdentity);
    EXPECT_EQ(m_object->m_status, 0u);
    EXPECT_EQ(m_object->m_flags, 0x02u);
    EXPECT_FLOAT_EQ(m_object->m_boundingRadius, -1.0f);
    EXPECT_TRUE(m_object->m_noOffset);
    EXPECT_EQ(m_object->getNumGeometries(), 0);
    EXPECT_EQ(m_object->getClassType(), &tqgDisplayObjectClass);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(m_object->m_transform[i], identity[i]) << i;
    }
}

// The mixed geometry is added first and still comes last, since a combined index runs through the
// solid, alpha and mixed lists whatever the order of adding. Within one list the order of adding
// is kept. An index can therefore shift when another geometry is added: the mixed one starts at 0
// and ends at 3.
TEST_F(DisplayObjectTest, GeometriesAreFiledByStatusAndCountedOverTheThreeListsInOrder)
{
    tqgGeometry* mixed = add({{m_opaque, 0.0f, "m1"}, {m_glass, 1.0f, "m2"}});
    tqgGeometry* alpha = add({{m_glass, 0.0f, "a"}});
    tqgGeometry* solid = add({{m_opaque, 0.0f, "s"}});
    tqgGeometry* solid2 = add({{nullptr, 0.0f, "s2"}});
    EXPECT_EQ(m_object->m_status, 3u);
    EXPECT_EQ(m_object->m_solidGeometries.getSize(), 2);
    EXPECT_EQ(m_object->m_alphaGeometries.getSize(), 1);
    EXPECT_EQ(m_object->m_mixedGeometries.getSize(), 1);
    const tqgGeometry* expected[] = {solid, solid2, alpha, mixed};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(m_object->getGeometry(i), expected[i]) << i;
        EXPECT_EQ(expected[i]->getReferenceCount(), 1) << i;
    }
    // One past the end and a negative index both give null and do not read outside the lists.
    EXPECT_EQ(m_object->getGeometry(4), nullptr);
    EXPECT_EQ(m_object->getGeometry(-1), nullptr);
}

// The status is made of two bits, 1 for solid and 2 for alpha, and a mixed geometry sets both. A
// solid with an alpha geometry and a single mixed one therefore both read 3, and the status alone
// cannot tell them apart.
TEST_F(DisplayObjectTest, ComputeStatusFollowsTheListsThatHoldGeometries)
{
    struct Row
    {
        bool solid, alpha, mixed;
        tqUint32 status;
    };
    const Row rows[] = {{false, false, false, 0}, {true, false, false, 1}, {false, true, false, 2},
                        {true, true, false, 3},   {false, false, true, 3}, {true, true, true, 3}};
    for (const Row& row : rows)
    {
        tqgDisplayObject* object = tqgDisplayObject::s_create();
        // A null second material asks for a geometry with one entry; the mixed case needs one
        // entry of each kind. The casts give the three tuples the same type, without which the
        // braced list could not be looped over.
        for (auto [wanted, material, second] : {std::tuple{row.solid, m_opaque, (tqgMaterial*)nullptr},
                                                std::tuple{row.alpha, m_glass, (tqgMaterial*)nullptr},
                                                std::tuple{row.mixed, m_opaque, m_glass}})
        {
            if (!wanted)
            {
                continue;
            }
            tqgGeometry* g = second != nullptr ? geometry({{material, 0.0f, "x"}, {second, 0.0f, "y"}})
                                               : geometry({{material, 0.0f, "x"}});
            object->addGeometry(g);
            g->removeReference();
        }
        // 99 is not a value computeStatus can produce, so a correct result shows that the status
        // is written afresh from the lists and not left over from adding the geometries.
        object->m_status = 99;
        object->computeStatus();
        EXPECT_EQ(object->m_status, row.status);
        object->removeReference();
    }
}

// One material for everything leaves nothing mixed: glass moves the solid and mixed geometries to
// the alpha list, and stone then brings all three to the solid list. The geometries' own flags and
// entry lists have to change along with the object's lists.
TEST_F(DisplayObjectTest, SetMaterialRefilesEveryGeometryByTheMaterialsTransparency)
{
    tqgGeometry* mixed = add({{m_opaque, 0.0f, "m1"}, {m_glass, 1.0f, "m2"}});
    tqgGeometry* solid = add({{m_opaque, 0.0f, "s"}});
    tqgGeometry* alpha = add({{m_glass, 0.0f, "a"}});
    m_object->setMaterial(m_glass);
    EXPECT_EQ(m_object->m_status, 2u);
    EXPECT_TRUE(m_object->m_solidGeometries.isEmpty());
    EXPECT_TRUE(m_object->m_mixedGeometries.isEmpty());
    // The alpha list keeps its own first, then the solid ones, then the mixed ones.
    const tqgGeometry* order[] = {alpha, solid, mixed};
    ASSERT_EQ(m_object->m_alphaGeometries.getSize(), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(m_object->m_alphaGeometries[i], order[i]);
        EXPECT_EQ(order[i]->m_transparencyFlags, tqgGeometry::HAS_ALPHA);
        for (const tqgMaterialFaceSet* e : order[i]->m_matAlphaFaceSets)
        {
            EXPECT_EQ(e->m_material, m_glass);
        }
    }
    m_object->setMaterial(m_opaque);
    EXPECT_EQ(m_object->m_status, 1u);
    EXPECT_EQ(m_object->m_solidGeometries.getSize(), 3);
    EXPECT_TRUE(m_object->m_alphaGeometries.isEmpty());
    // Both entries of the formerly mixed geometry are still there, now on its solid side. Refiling
    // neither drops nor joins entries, even when their materials have become the same.
    EXPECT_EQ(mixed->m_matSolidFaceSets.getSize(), 2);
}

TEST_F(DisplayObjectTest, BoxIsTheUnionOfTheGeometriesAndFixedWithFlag0x80)
{
    add({{m_opaque, -2.0f, "low"}});
    add({{m_glass, 4.0f, "high"}});
    m_object->computeAABB();
    // Triangles span x -1..1, y -1..1 at z = -2 and z = 4.
    EXPECT_FLOAT_EQ(m_object->m_boxCentre[2], 1.0f);
    EXPECT_FLOAT_EQ(m_object->m_boxHalfExtents[0], 1.0f);
    EXPECT_FLOAT_EQ(m_object->m_boxHalfExtents[1], 1.0f);
    EXPECT_FLOAT_EQ(m_object->m_boxHalfExtents[2], 3.0f);
    // The radius is half the diagonal of the box: the root of 1 + 1 + 9.
    EXPECT_FLOAT_EQ(m_object->m_boundingRadius, std::sqrt(11.0f));

    float transform[16];
    quarterTurnAboutZ(transform, 10.0f, 0.0f, 0.0f);
    m_object->setTransform(transform, false);
    float low[3], high[3];
    m_object->getWorldAABB(low, high);
    // The quarter turn swaps the x and y half extents, both 1 here, and the move puts the centre
    // at x = 10, so x spans 9 to 11. z is untouched and stays at -2 to 4.
    const float wantLow[3] = {9.0f, -1.0f, -2.0f}, wantHigh[3] = {11.0f, 1.0f, 4.0f};
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_NEAR(low[axis], wantLow[axis], 1e-5f);
        EXPECT_NEAR(high[axis], wantHigh[axis], 1e-5f);
    }

    // With the flag set, computeAABB keeps the old box. Without it, the triangle at z = 100 would
    // stretch the z half extent to (100 + 2) / 2 = 51.
    m_object->m_flags |= DO::FLAG_BOX_FIXED;
    add({{m_opaque, 100.0f, "far"}});
    m_object->computeAABB();
    EXPECT_FLOAT_EQ(m_object->m_boxHalfExtents[2], 3.0f);
}

// There are no bounds to take a radius from. Code that reads it has to expect infinity here: any
// finite distance compares as smaller, so an empty object is never found to be out of range by its
// radius.
TEST_F(DisplayObjectTest, EmptyObjectGetsCentreZeroAndAnInfiniteRadius)
{
    m_object->computeAABB();
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_EQ(m_object->m_boxCentre[axis], 0.0f);
    }
    EXPECT_EQ(m_object->m_boundingRadius, std::numeric_limits<float>::infinity());
}

// The stored translation is the given one plus the rotated offset. The offset (1, 0, 2) turns into
// (0, 1, 2), so (10, 0, 0) becomes (10, 1, 2), while the rotation part stays as given.
TEST_F(DisplayObjectTest, SetTransformMovesTheTranslationByTheRotatedOffset)
{
    float transform[16];
    quarterTurnAboutZ(transform, 10.0f, 0.0f, 0.0f);
    // The identity flag follows the second argument and is not worked out from the matrix: it
    // stays true here although the matrix moves by 10. A caller that passes true vouches for the
    // matrix. An offset clears the flag, as the second call shows.
    m_object->setTransform(transform, true);
    EXPECT_TRUE(m_object->m_isIdentity); // stored as given without an offset
    EXPECT_FLOAT_EQ(m_object->m_transform[12], 10.0f);

    m_object->m_localOffset[0] = 1.0f;
    m_object->m_localOffset[2] = 2.0f;
    // The offset was written straight into its fields, so the flag that says there is none has to
    // be cleared by hand as well.
    m_object->m_noOffset = false;
    m_object->setTransform(transform, true);
    EXPECT_FALSE(m_object->m_isIdentity);
    // x of the offset turns into +y.
    EXPECT_FLOAT_EQ(m_object->m_transform[12], 10.0f);
    EXPECT_FLOAT_EQ(m_object->m_transform[13], 1.0f);
    EXPECT_FLOAT_EQ(m_object->m_transform[14], 2.0f);
    EXPECT_FLOAT_EQ(m_object->m_transform[0], 0.0f);
    EXPECT_FLOAT_EQ(m_object->m_transform[1], 1.0f);
}

// The ray starts at z = 10 and points down, so t is 10 minus the height. The geometries are met at
// 10, 7 and 5, each nearer than the one before, and so each adds to the returned count. A geometry
// that is not nearer adds nothing, as the test of equal distances shows, so the result is not a
// plain count of what the ray passes through.
TEST_F(DisplayObjectTest, RayTestTakesTheNearestAcceptedHitOverTheThreeLists)
{
    add({{m_opaque, 0.0f, "s0"}});                         // combined 0, t = 10
    add({{m_glass, 3.0f, "a"}});                           // combined 1, t = 7
    add({{m_opaque, 5.0f, "m1"}, {m_glass, 20.0f, "m2"}}); // combined 2, t = 5, and behind the origin
    const float ray[6] = {0.0f, 0.0f, 10.0f, 0.0f, 0.0f, -1.0f};
    tqgDisplayObjectHit hit;
    // Every geometry with a hit in front counts; the one behind the origin does not.
    EXPECT_EQ(m_object->intersectRay(ray, 0, hit), 3);
    EXPECT_FLOAT_EQ(hit.m_geometryHit.m_faceSetHit.m_t, 5.0f);
    EXPECT_EQ(hit.m_geometry, 2);
    EXPECT_EQ(hit.m_geometryHit.m_materialFaceSet, 0);
    EXPECT_FLOAT_EQ(hit.m_point[2], 5.0f);

    // Searched in combined order, so a later geometry only counts when strictly nearer.
    const float fromBelow[6] = {0.0f, 0.0f, -10.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_EQ(m_object->intersectRay(fromBelow, 0, hit), 0); // the triangles face +z only

    // The same ray that counted 3 above finds nothing once the object is marked as not pickable.
    m_object->m_flags |= DO::FLAG_NOT_PICKABLE;
    EXPECT_EQ(m_object->intersectRay(ray, 0, hit), 0);
}

// Both triangles lie in one plane and are hit at t = 1. The second is not strictly nearer, so it
// neither replaces the first nor raises the count to 2.
TEST_F(DisplayObjectTest, EqualDistancesKeepTheFirstGeometryInCombinedOrder)
{
    add({{m_opaque, 0.0f, "first"}});
    add({{m_opaque, 0.0f, "second"}});
    const float ray[6] = {0.2f, 0.0f, 1.0f, 0.0f, 0.0f, -1.0f};
    tqgDisplayObjectHit hit;
    EXPECT_EQ(m_object->intersectRay(ray, 0, hit), 1);
    EXPECT_EQ(hit.m_geometry, 0);
}

// The world ray is taken into object space by removing the translation and turning back. The
// origin (10, 0.5, 4) becomes (0, 0.5, 4) and then (0.5, 0, 4). A rigid transform keeps lengths,
// so t is 4 in both spaces, while m_point is given in object space.
TEST_F(DisplayObjectTest, RayTestGoesThroughTheRigidInverseOfTheTransform)
{
    add({{m_opaque, 0.0f, "s"}});
    float transform[16];
    quarterTurnAboutZ(transform, 10.0f, 0.0f, 0.0f);
    m_object->setTransform(transform, false);
    // Object point (0.5, 0, 0) lies at world (10, 0.5, 0).
    const float ray[6] = {10.0f, 0.5f, 4.0f, 0.0f, 0.0f, -1.0f};
    tqgDisplayObjectHit hit;
    ASSERT_EQ(m_object->intersectRay(ray, 0, hit), 1);
    EXPECT_NEAR(hit.m_geometryHit.m_faceSetHit.m_t, 4.0f, 1e-5f);
    EXPECT_NEAR(hit.m_point[0], 0.5f, 1e-5f);
    EXPECT_NEAR(hit.m_point[1], 0.0f, 1e-5f);
    EXPECT_NEAR(hit.m_point[2], 0.0f, 1e-5f);
    // The untransformed triangle's place is empty.
    const float missing[6] = {0.0f, 0.0f, 4.0f, 0.0f, 0.0f, -1.0f};
    EXPECT_EQ(m_object->intersectRay(missing, 0, hit), 0);
}

// The cases go from full sharing to a full copy, and the lower the flags, the deeper the copying
// reaches: the object, its geometries, their material face sets, the face sets and at last the
// materials. Reference counts show which parts are shared, since a shared part gains one for each
// new holder.
TEST_F(DisplayObjectTest, CloneSharesWhatTheCopyFlagsSay)
{
    tqgGeometry* solid = add({{m_opaque, 0.0f, "s"}});
    add({{m_glass, 1.0f, "a"}});
    // Differs from the 0x02 of a new object, so finding it in the clone shows that the flags were
    // copied.
    m_object->m_flags = 0x14;
    float transform[16];
    quarterTurnAboutZ(transform, 1.0f, 2.0f, 3.0f);
    m_object->setTransform(transform, false);

    // 63: the object itself, with a reference for the caller.
    tqgDisplayObject* same = m_object->clone(63 | 0x40, m_context);
    // The additional 0x40 passed with 63 does not change the outcome. The result still has to be
    // released, as a caller would do with a real copy.
    EXPECT_EQ(same, m_object);
    EXPECT_EQ(m_object->getReferenceCount(), 2);
    same->removeReference();

    // 31: a new object over the same geometries.
    tqgDisplayObject* shared = m_object->clone(31, m_context);
    ASSERT_NE(shared, m_object);
    EXPECT_EQ(shared->getReferenceCount(), 1);
    EXPECT_EQ(shared->getGeometry(0), solid);
    EXPECT_EQ(solid->getReferenceCount(), 2);
    EXPECT_EQ(shared->m_status, 3u);
    EXPECT_EQ(shared->m_flags, 0x14u);
    EXPECT_FALSE(shared->m_isIdentity);
    EXPECT_FLOAT_EQ(shared->m_transform[13], 2.0f);
    shared->removeReference();
    // The clone held one reference to the geometry and gave it back at its end.
    EXPECT_EQ(solid->getReferenceCount(), 1);

    // 15: new geometries over the same material face sets.
    tqgDisplayObject* entries = m_object->clone(15, m_context);
    tqgGeometry* copy = entries->getGeometry(0);
    EXPECT_NE(copy, solid);
    EXPECT_EQ(copy->getReferenceCount(), 1);
    ASSERT_EQ(copy->m_matSolidFaceSets.getSize(), 1);
    EXPECT_EQ(copy->m_matSolidFaceSets[0], solid->m_matSolidFaceSets[0]);
    EXPECT_EQ(solid->m_matSolidFaceSets[0]->getReferenceCount(), 2);
    ASSERT_NE(entries->getGeometry(1), nullptr);
    EXPECT_EQ(entries->m_alphaGeometries.getSize(), 1);
    entries->removeReference();

    // 1: new material face sets with the same material and cloned face sets.
    tqgDisplayObject* deep = m_object->clone(1, m_context);
    const tqgMaterialFaceSet* deepEntry = deep->getGeometry(0)->m_matSolidFaceSets[0];
    EXPECT_NE(deepEntry, solid->m_matSolidFaceSets[0]);
    EXPECT_EQ(deepEntry->m_material, m_opaque);
    EXPECT_NE(deepEntry->m_faceSets[0], solid->m_matSolidFaceSets[0]->m_faceSets[0]);
    deep->removeReference();

    // 0: a new material, copied from the old one, keeps the transparency that files the copy.
    tqgDisplayObject* fresh = m_object->clone(0, m_context);
    const tqgMaterialFaceSet* freshAlpha = fresh->m_alphaGeometries[0]->m_matAlphaFaceSets[0];
    EXPECT_NE(freshAlpha->m_material, m_glass);
    EXPECT_FLOAT_EQ(freshAlpha->m_material->m_diffuse[3], 0.5f);
    fresh->removeReference();
}

// The mixed geometry is taken apart by the merge: its opaque entry joins the solid side and its
// glass entry the alpha side. The heights 0, 1 and 3 end up solid, 2 and 4 alpha.
TEST_F(DisplayObjectTest, MergeLeavesOneSolidAndOneAlphaGeometry)
{
    add({{m_opaque, 0.0f, "s1"}});
    add({{m_opaque, 1.0f, "s2"}});
    add({{m_glass, 2.0f, "a1"}});
    add({{m_opaque, 3.0f, "m1"}, {m_glass, 4.0f, "m2"}});
    m_object->mergeGeometries(m_context);
    EXPECT_TRUE(m_object->m_mixedGeometries.isEmpty());
    ASSERT_EQ(m_object->m_solidGeometries.getSize(), 1);
    ASSERT_EQ(m_object->m_alphaGeometries.getSize(), 1);
    // Equal materials merge into one entry each; their face sets of one format join too.
    const tqgGeometry* solid = m_object->m_solidGeometries[0];
    const tqgGeometry* alpha = m_object->m_alphaGeometries[0];
    ASSERT_EQ(solid->m_matSolidFaceSets.getSize(), 1);
    EXPECT_EQ(solid->m_matSolidFaceSets[0]->m_material, m_opaque);
    ASSERT_EQ(alpha->m_matAlphaFaceSets.getSize(), 1);
    EXPECT_EQ(alpha->m_matAlphaFaceSets[0]->m_material, m_glass);
    tqgDisplayObjectHit hit;
    // From z = 10 the solid triangles lie at 10, 9 and 7 and the alpha ones at 8 and 6. The solid
    // geometry comes first with 7 as its nearest; the alpha one improves on that with 6, so its
    // two hits are added to the three.
    const float ray[6] = {0.0f, 0.0f, 10.0f, 0.0f, 0.0f, -1.0f};
    // The joined face sets hold every triangle: three solid and two alpha ones lie on the ray.
    EXPECT_EQ(m_object->intersectRay(ray, 0, hit), 5);
    EXPECT_FLOAT_EQ(hit.m_geometryHit.m_faceSetHit.m_t, 6.0f); // the alpha triangle at z = 4
}

TEST_F(DisplayObjectTest, RenderAppliesTheTransformAxesAndOverridesAndRestoresThem)
{
    add({{m_opaque, 0.0f, "solid"}});
    float transform[16];
    quarterTurnAboutZ(transform, 1.0f, 0.0f, 0.0f);
    m_object->setTransform(transform, false);
    m_object->m_noDepthWrite = true;
    m_object->m_wireframe = true;
    // The context starts with depth writes on and wireframe off, the opposite of both overrides,
    // so each override has to cause one call to set it and one to restore it.
    m_context->setCurrentState(tqgDisplayContext::STATE_DEPTH_TEST | tqgDisplayContext::STATE_DEPTH_WRITE, 2,
                               1);
    calls();
    m_object->render(m_context);
    // The matrix is pushed before the overrides are set and popped before they are undone.
    // multMatrix gets the sixteen values in column-major order, with the move by 1 in the
    // thirteenth place.
    EXPECT_EQ(calls(),
              (tqgCalls{"context.pushMatrix()", "context.multMatrix(0,1,0,0,-1,0,0,0,0,0,1,0,1,0,0,1)",
                        "context.setDepthWriteEnabled(0)", "context.setWireframeEnabled(1)",
                        "stone.apply(context,0)", "solid.draw(context)", "context.popMatrix()",
                        "context.setDepthWriteEnabled(1)", "context.setWireframeEnabled(0)"}));
    // The bits the context keeps have to match the start too, as later drawing goes by them.
    EXPECT_EQ(m_context->m_stateBits,
              tqgDisplayContext::STATE_DEPTH_TEST | tqgDisplayContext::STATE_DEPTH_WRITE);
    // Drawing left the opaque material current, so the context is made to let go of it before
    // TearDown gives up the test's reference.
    m_context->setCurrentMaterial(nullptr, 0);
}

// An identity object does without matrix calls, so no entry may contain "Matrix", which covers
// push, multiply and pop. Only the ends of the log are fixed, which leaves the drawing of the axes
// free to change.
TEST_F(DisplayObjectTest, IdentityObjectWithAxesDrawsThemWithStateRestoring)
{
    m_object->m_showAxes = true;
    m_context->setCurrentState(tqgDisplayContext::STATE_DEPTH_TEST, 2, 1);
    calls();
    m_object->render(m_context);
    const tqgCalls log = calls();
    // front() and back() are undefined on an empty vector, so the test has to stop here if nothing
    // was logged.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "context.beginGroup(1)");
    EXPECT_EQ(log.back(), "context.endGroup(0)");
    for (const std::string& call : log)
    {
        EXPECT_EQ(call.find("Matrix"), std::string::npos) << call;
    }
}

// Solid parts are drawn with depth writes on and fill the depth buffer first. Blended parts follow
// with writes off: solid surfaces in front still hide them, but they do not hide what is drawn
// after them. Inside the mixed geometry the same order holds, solid entry before alpha entry.
TEST_F(DisplayObjectTest, MixedObjectDrawsSolidThenMixedThenAlphaWithoutDepthWrites)
{
    add({{m_opaque, 0.0f, "solid"}});
    add({{m_glass, 0.0f, "alpha"}});
    add({{m_opaque, 0.0f, "mixedSolid"}, {m_glass, 0.0f, "mixedAlpha"}});
    tqgViewport* viewport = new tqgViewport(m_window);
    m_context->m_currentViewport = viewport;
    // Depth writes are off at the start, so the first logged call has to turn them on for the
    // solid part.
    m_context->setCurrentState(tqgDisplayContext::STATE_DEPTH_TEST, 2, 1);
    calls();
    m_object->render(m_context);
    // Each material is applied once for two draws, since one that is already current is not
    // applied again. The mixed geometry turns depth writes back on after its blended entry, and
    // the object turns them off again for the alpha list, which explains the on and off pair in
    // the middle.
    EXPECT_EQ(calls(), (tqgCalls{"context.setDepthWriteEnabled(1)", "stone.apply(context,0)",
                                 "solid.draw(context)", "mixedSolid.draw(context)",
                                 "context.setDepthWriteEnabled(0)", "glass.apply(context,0)",
                                 "context.setBlendEnabled(1,mode=1)", "mixedAlpha.draw(context)",
                                 "context.setDepthWriteEnabled(1)", "context.setDepthWriteEnabled(0)",
                                 "alpha.draw(context)", "context.setDepthWriteEnabled(1)"}));
    // The shadow pass leaves depth writes alone.
    m_context->m_passMode = 2;
    // The list holds bare pointers, and clearing it gives no reference back, so the geometry is
    // released by hand first. With it gone, the object's own switching of depth writes around the
    // alpha list is what remains to be tested.
    m_object->m_mixedGeometries[0]->removeReference();
    m_object->m_mixedGeometries.clear();
    m_context->setCurrentState(tqgDisplayContext::STATE_DEPTH_TEST, 2, 1);
    calls();
    m_object->render(m_context);
    for (const std::string& call : calls())
    {
        EXPECT_EQ(call.find("setDepthWriteEnabled"), std::string::npos) << call;
    }
    m_context->m_passMode = 1;
    m_context->setCurrentMaterial(nullptr, 0);
    // The pointer was set by a plain assignment, so it is cleared before the release and the
    // context is not left pointing at a deleted viewport.
    m_context->m_currentViewport = nullptr;
    viewport->removeReference();
}

// With no geometry the status is 0, neither solid nor alpha, and is printed as unknown. An
// identity transform is printed as a word and not as sixteen numbers.
TEST_F(DisplayObjectTest, PrintOfAnEmptyObjectNamesTheThreeEmptyLists)
{
    m_object->m_name = tqCharString("crate");
    EXPECT_EQ(tqgPrinted([this](tqOstream& s) { m_object->print(s); }),
              "\tName : [crate].\n\tTransparency : [unknown]\n\tMatrix : [Identity]\n"
              "\t[0] Solid Geoms:\n\n\t[0] Alpha Geoms:\n\n\t[0] Mixed Geoms:\n\n");
}

// The matrix is stored by columns but printed by rows: the first row takes the indexes 0, 4, 8 and
// 12, so the translation 5, 6, 7 appears at the ends of the first three rows. The geometry has no
// material and still reads as opaque.
TEST_F(DisplayObjectTest, PrintWritesTheMatrixRowByRowAndEachGeometry)
{
    tqgGeometry* g = add({{nullptr, 0.0f, "s"}});
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    m_object->setTransform(m, false);
    // The geometry's own text is taken as it comes, so the test fixes only what the object prints
    // around it.
    const std::string geometryText = tqgPrinted([g](tqOstream& s) { g->print(s); });
    EXPECT_EQ(tqgPrinted([this](tqOstream& s) { m_object->print(s); }),
              "\tName : [].\n\tTransparency : [opaque]\n\tMatrix : \n\t\t"
              "1.000000 0.000000 0.000000 5.000000 \n\t\t0.000000 1.000000 0.000000 6.000000 \n\t\t"
              "0.000000 0.000000 1.000000 7.000000 \n\t\t0.000000 0.000000 0.000000 1.000000 \n\t\t\n"
              "\t[1] Solid Geoms:\n\n" +
                  geometryText + "\t[0] Alpha Geoms:\n\n\t[0] Mixed Geoms:\n\n");
}
// Lines "chunk name used allocated" and "object name", with the object's address for the check.
class LineCollector : public tqStatisticsCollector
{
public:
    LineCollector() : tqStatisticsCollector(nullptr) { m_memSizeAndFlags = 0; }
    // Addresses change from run to run and cannot be part of an expected line, so they go into a
    // list of their own that is compared with the geometries themselves.
    void addReferencedObject(const char* name, const tqReferencedObject* object, tqInt32) override
    {
        m_lines.push_back(std::string("object ") + name);
        m_objects.push_back(object);
    }
    // No such line is expected below, so an object reported this way would make the comparison
    // fail.
    void addObject(const tqClass*, const char* name, const void*, tqInt32) override
    {
        m_lines.push_back(std::string("struct ") + name);
    }
    void addChunk(MemoryType type, const char* name, const void*, tqInt32 used, tqInt32 allocated) override
    {
        m_lines.push_back("chunk " + std::to_string(int(type)) + " " + name + " " + std::to_string(used) +
                          " " + std::to_string(allocated));
    }
    // Groups leave no trace, so the expected lines form one flat sequence.
    void pushGroup(const char*) override {}
    void popGroup() override {}
    std::vector<std::string> m_lines;
    std::vector<const tqReferencedObject*> m_objects;
};

TEST_F(DisplayObjectTest, MemoryStatisticsNameTheGeometryArraysTheirEntriesAndTheName)
{
    tqgGeometry* solid = add({{m_opaque, 0.0f, "s"}});
    tqgGeometry* alpha = add({{m_glass, 0.0f, "a"}});
    m_object->m_name = tqCharString("crate");
    LineCollector collector;
    m_object->collectMemoryStatistics(&collector, nullptr);
    // The expected sizes come from the array itself, so the test does not depend on how arrays
    // grow. Used bytes are the elements times the pointer size, 1 * 8 = 8 for one geometry on a
    // 64-bit build; allocated bytes are the capacity passed through the collector's own rounding.
    auto chunk = [](const char* name, const tqArray<tqgGeometry*>& list)
    {
        return "chunk 3 " + std::string(name) + " " + std::to_string(list.getSize() * sizeof(void*)) + " " +
               std::to_string(tqStatisticsCollector::getAllocatedSize(list.getCapacity() * sizeof(void*)));
    };
    // The order matters: both array chunks, then the elements of each, then the name. The empty
    // mixed list gives no line. The name uses 6 bytes, five letters and the closing zero.
    EXPECT_EQ(collector.m_lines,
              (tqgCalls{chunk("solidGeoms", m_object->m_solidGeometries),
                        chunk("alphaGeoms", m_object->m_alphaGeometries), "object solidGeoms[]",
                        "object alphaGeoms[]",
                        "chunk 3 Name 6 " + std::to_string(tqStatisticsCollector::getAllocatedSize(
                                                m_object->m_name.getCapacity()))}));
    EXPECT_EQ(collector.m_objects, (std::vector<const tqReferencedObject*>{solid, alpha}));
}
} // namespace
