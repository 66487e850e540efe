/*
 * Tests tqgGeometry, which files material face sets into a solid and an alpha list according to
 * their materials and keeps a flag bit for each list. The fixture builds small entries of one
 * triangle each and holds a reference to them, so tests can still look at an entry after the
 * geometry has dropped it. Adding, removing, refiling and merging are checked through the order of
 * the lists, the flags and the reference counts. Bounding boxes and ray hits are checked against
 * the heights of the triangles, and rendering against the recorded calls of the context. One test
 * without the fixture covers tqgTransformAABB.
 */
#include <gtest/gtest.h>

#include "Graphics/Common/Geometry/tqgGeometry.h"
#include "Graphics/Common/Material/tqgMaterial.h"
#include "Graphics/Common/Material/tqgMaterialFaceSet.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Support/tqgGeometryTestUtil.h"

namespace
{
typedef tqgDisplayContext DC;
typedef tqgPrimitive P;
typedef tqgGeometry G;

// Each object made by material() or entry() has its first reference in m_owned. A count of 1 in a
// test therefore means that nothing but the fixture holds the object.
class GeometryTest : public tqgRecordingTest
{
protected:
    void SetUp() override
    {
        tqgRecordingTest::SetUp();
        m_geometry = tqgGeometry::s_create();
    }
    void TearDown() override
    {
        // The geometry goes first, giving up its references to the entries, and then the fixture
        // gives up its own. The base fixture comes last, because the face sets were created with
        // its context.
        m_geometry->removeReference();
        for (tqReferencedObject* o : m_owned)
        {
            o->removeReference();
        }
        tqgRecordingTest::TearDown();
    }

    tqgMaterial* material(const char* name, float alpha)
    {
        // The alpha decides where an entry with this material is filed: 1.0 puts it into the solid
        // list, while 0.5 and 0.2 below put it into the alpha list.
        tqgMaterial* m = makeMaterial(name);
        m->setDiffuseColor(0.5f, 0.5f, 0.5f, alpha);
        m_owned.push_back(m);
        return m;
    }
    // A material face set with one face set of a triangle at height z facing +z; the test keeps it.
    tqgMaterialFaceSet* entry(tqgMaterial* m, float z = 0.0f)
    {
        tqgMaterialFaceSet* e = tqgMaterialFaceSet::s_create();
        e->setMaterial(m);
        tqgFaceSet* faceSet = tqgMakeFaceSet(m_context, {{0, 0, z}, {4, 0, z}, {0, 4, z}});
        faceSet->addPrimitive(tqgMakePrimitive(P::TYPE_TRIANGLE_LIST, {0, 1, 2}));
        e->addFaceSet(faceSet);
        // The entry took its own reference in addFaceSet, so from here on the face set lives as
        // long as the entry does.
        faceSet->removeReference();
        m_owned.push_back(e);
        return e;
    }

    tqgGeometry* m_geometry = nullptr;
    // Holds one reference per object, released in TearDown.
    std::vector<tqReferencedObject*> m_owned;
};

TEST_F(GeometryTest, ANewGeometryIsEmptyWithAnInvertedBox)
{
    EXPECT_EQ(m_geometry->getReferenceCount(), 1);
    EXPECT_EQ(m_geometry->m_transparencyFlags, 0u);
    EXPECT_FALSE(m_geometry->m_aabbValid);
    // The minimum starts above the maximum, so the first point included replaces both.
    EXPECT_EQ(m_geometry->m_aabbMin[0], 3e38f);
    EXPECT_EQ(m_geometry->m_aabbMax[2], -3e38f);
    // With neither flag bit set the transparency prints as unknown; the print test further down
    // covers the other names.
    EXPECT_EQ(
        tqgPrinted([this](tqOstream& s) { m_geometry->print(s); }),
        "\t\tName :[]\n\t\tTransparency : [unknown]\n\t\t[0] Solid face sets:\n\t\t[0] Alpha face sets:\n");
}

TEST_F(GeometryTest, AddFilesByTheMaterialsTransparency)
{
    tqgMaterialFaceSet* none = entry(nullptr);
    tqgMaterialFaceSet* opaque = entry(material("opaque", 1.0f));
    tqgMaterialFaceSet* glass = entry(material("glass", 0.5f));
    // The returned value is the index within the list the entry went to. That is why glass and
    // none both get 0, and opaque, the second solid entry, gets 1.
    EXPECT_EQ(m_geometry->addMaterialFaceSet(glass), 0);
    // Bit 1 stands for entries in the solid list and bit 2 for entries in the alpha list, so 3
    // means both. An entry without a material counts as solid.
    EXPECT_EQ(m_geometry->m_transparencyFlags, 2u);
    EXPECT_EQ(m_geometry->addMaterialFaceSet(none), 0);
    EXPECT_EQ(m_geometry->addMaterialFaceSet(opaque), 1);
    EXPECT_EQ(m_geometry->m_transparencyFlags, 3u);
    EXPECT_EQ(glass->getReferenceCount(), 2);
    EXPECT_EQ(m_geometry->m_matSolidFaceSets[1], opaque);
    EXPECT_EQ(m_geometry->m_matAlphaFaceSets[0], glass);
}

TEST_F(GeometryTest, RemoveSearchesAlphaFirstSwapsWithTheLastAndClearsTheBitOfAnEmptiedList)
{
    tqgMaterial* glass = material("glass", 0.5f);
    tqgMaterialFaceSet* a = entry(nullptr);
    tqgMaterialFaceSet* b = entry(nullptr);
    tqgMaterialFaceSet* c = entry(nullptr);
    tqgMaterialFaceSet* d = entry(glass);
    for (tqgMaterialFaceSet* e : {a, b, c, d})
    {
        m_geometry->addMaterialFaceSet(e);
    }
    EXPECT_TRUE(m_geometry->removeMaterialFaceSet(a));
    EXPECT_EQ(a->getReferenceCount(), 1);
    ASSERT_EQ(m_geometry->m_matSolidFaceSets.getSize(), 2);
    // Removing a from [a, b, c] moves the last entry into its slot and gives [c, b]. Indices into
    // the list are thus not stable across a removal.
    EXPECT_EQ(m_geometry->m_matSolidFaceSets[0], c);
    EXPECT_EQ(m_geometry->m_matSolidFaceSets[1], b);
    EXPECT_EQ(m_geometry->m_transparencyFlags, 3u);
    EXPECT_TRUE(m_geometry->removeMaterialFaceSet(d));
    // d was the only alpha entry, so bit 2 goes and bit 1 stays.
    EXPECT_EQ(m_geometry->m_transparencyFlags, 1u);
    // An entry that is no longer filed is reported as not found, and neither the flags nor the
    // lists change.
    EXPECT_FALSE(m_geometry->removeMaterialFaceSet(d));
    EXPECT_EQ(m_geometry->m_transparencyFlags, 1u);
    EXPECT_EQ(m_geometry->m_matSolidFaceSets.getSize(), 2);
}

TEST_F(GeometryTest, SetMaterialMovesEveryEntryIntoOneList)
{
    tqgMaterialFaceSet* s1 = entry(nullptr);
    tqgMaterialFaceSet* s2 = entry(material("opaque", 1.0f));
    tqgMaterialFaceSet* a1 = entry(material("glass", 0.5f));
    for (tqgMaterialFaceSet* e : {s1, s2, a1})
    {
        m_geometry->addMaterialFaceSet(e);
    }
    tqgMaterial* smoke = material("smoke", 0.2f);
    m_geometry->setMaterial(smoke);
    ASSERT_EQ(m_geometry->m_matAlphaFaceSets.getSize(), 3);
    // The entry already in the alpha list keeps its place, and the solid ones are appended in
    // their old order.
    EXPECT_EQ(m_geometry->m_matAlphaFaceSets[0], a1);
    EXPECT_EQ(m_geometry->m_matAlphaFaceSets[1], s1);
    EXPECT_EQ(m_geometry->m_matAlphaFaceSets[2], s2);
    EXPECT_TRUE(m_geometry->m_matSolidFaceSets.isEmpty());
    EXPECT_EQ(m_geometry->m_transparencyFlags, 2u);
    // One reference of the fixture and one for each of the three entries.
    EXPECT_EQ(smoke->getReferenceCount(), 4);
    tqgMaterial* stone = material("stone", 1.0f);
    m_geometry->setMaterial(stone);
    EXPECT_EQ(m_geometry->m_matSolidFaceSets.getSize(), 3);
    EXPECT_EQ(m_geometry->m_transparencyFlags, 1u);
    // All three entries let go of the old material when they got the new one.
    EXPECT_EQ(smoke->getReferenceCount(), 1);
    // Empty lists still get the flags.
    tqgGeometry* empty = tqgGeometry::s_create();
    empty->setMaterial(smoke);
    EXPECT_EQ(empty->m_transparencyFlags, 2u);
    empty->removeReference();
}

TEST_F(GeometryTest, UpdateTransparencyListsRefilesByEachOwnMaterial)
{
    tqgMaterial* changing = material("changing", 1.0f);
    tqgMaterialFaceSet* e = entry(changing);
    tqgMaterialFaceSet* other = entry(nullptr);
    m_geometry->addMaterialFaceSet(e);
    m_geometry->addMaterialFaceSet(other);
    // The entry was filed as solid while its material was still opaque. Changing the colour
    // afterwards makes the filing out of date until the lists are updated.
    changing->setDiffuseColor(1, 1, 1, 0.5f);
    m_geometry->updateTransparencyLists();
    EXPECT_EQ(m_geometry->m_matAlphaFaceSets.getSize(), 1);
    EXPECT_EQ(m_geometry->m_matSolidFaceSets.getSize(), 1);
    EXPECT_EQ(m_geometry->m_matSolidFaceSets[0], other);
    // Both lists have one entry again, so both bits are set.
    EXPECT_EQ(m_geometry->m_transparencyFlags, 3u);
}

TEST_F(GeometryTest, CreateMaterialFaceSetHoldsEachNewObjectOnce)
{
    EXPECT_EQ(m_geometry->createMaterialFaceSet(m_context), 0);
    EXPECT_EQ(m_geometry->createMaterialFaceSet(m_context), 1);
    tqgMaterialFaceSet* e = m_geometry->m_matSolidFaceSets[1];
    // The geometry is the single holder: the reference from creation was given back after adding.
    // The same goes for the face set and the vertex set below, so the test has nothing to release.
    EXPECT_EQ(e->getReferenceCount(), 1);
    EXPECT_EQ(e->m_material, nullptr);
    ASSERT_EQ(e->m_faceSets.getSize(), 1);
    EXPECT_EQ(e->m_faceSets[0]->getReferenceCount(), 1);
    ASSERT_NE(e->m_faceSets[0]->m_vertexSet, nullptr);
    EXPECT_EQ(e->m_faceSets[0]->m_vertexSet->getReferenceCount(), 1);
    EXPECT_EQ(e->m_faceSets[0]->m_vertexSet->m_numVertices, 0);
    EXPECT_EQ(m_geometry->m_transparencyFlags, 1u);
}

TEST_F(GeometryTest, ComputeAABBStartsFromTheInvertedBoxEachTime)
{
    // Built by hand, as entry() would add a triangle. Without vertices there is no point to
    // include.
    tqgMaterialFaceSet* empty = tqgMaterialFaceSet::s_create();
    tqgFaceSet* noVertices = tqgMakeFaceSet(m_context, {});
    empty->addFaceSet(noVertices);
    noVertices->removeReference();
    m_geometry->addMaterialFaceSet(empty);
    empty->removeReference();
    m_geometry->computeAABB();
    // Valid means computed here, not that the box contains anything: it is still inverted.
    EXPECT_TRUE(m_geometry->m_aabbValid);
    EXPECT_EQ(m_geometry->m_aabbMin[1], 3e38f);
    EXPECT_EQ(m_geometry->m_aabbMax[1], -3e38f);

    tqgMaterialFaceSet* high = entry(material("glass", 0.5f), 7.0f);
    m_geometry->addMaterialFaceSet(high);
    m_geometry->computeAABB();
    // The flat triangle lies at z = 7 and reaches to 4 in x and y. The empty entry is still in the
    // geometry and adds nothing.
    EXPECT_EQ(m_geometry->m_aabbMin[2], 7.0f);
    EXPECT_EQ(m_geometry->m_aabbMax[0], 4.0f);
    m_geometry->removeMaterialFaceSet(high);
    m_geometry->addMaterialFaceSet(entry(nullptr, -1.0f));
    m_geometry->computeAABB();
    EXPECT_EQ(m_geometry->m_aabbMin[2], -1.0f);
    // If the box grew from its former values, the maximum would still be 7 from the entry just
    // removed.
    EXPECT_EQ(m_geometry->m_aabbMax[2], -1.0f);
}

TEST(TransformAABBTest, TheBoxOfTheEightTransformedCorners)
{
    struct Row
    {
        const char* name;
        float matrix[16];
        float expected[6];
    };
    // Matrices are stored column by column, with the translation in elements 12 to 14. In the
    // first row x goes from 1..3 to 2 * 1 + 10 = 12 and 2 * 3 + 10 = 16.
    const Row rows[] = {
        {"scale and move", {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1}, {12, 26, 33, 16, 29, 36}},
        // A quarter turn about z: x' = -y, y' = x.
        {"quarter turn", {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {-3, 1, 3, -2, 3, 6}},
        // w = 2 everywhere: the projective divide halves every corner.
        {"projective", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2}, {0.5f, 1, 1.5f, 1.5f, 1.5f, 3}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        float box[6] = {1, 2, 3, 3, 3, 6};
        // Changes the box in place, minimum corner first. Transforming just the two stored corners
        // is not enough: the quarter turn takes them to x = -2 and x = -3, so minimum and maximum
        // change places.
        tqgTransformAABB(box, row.matrix);
        for (int i = 0; i < 6; ++i)
        {
            EXPECT_FLOAT_EQ(box[i], row.expected[i]) << i;
        }
    }
}

TEST_F(GeometryTest, RayTestKeepsTheNearestHitWithItsListIndices)
{
    // Origin first, then direction. The ray starts at height 10 and points straight down, so a
    // triangle at height z is hit at t = 10 - z.
    const float down[6] = {0.5f, 0.5f, 10.0f, 0.0f, 0.0f, -1.0f};
    tqgMaterial* glass = material("glass", 0.5f);
    tqgGeometryHit hit;
    // A value that no hit can give, to show whether the record was written.
    hit.m_faceSetHit.m_t = -5.0f;
    EXPECT_EQ(m_geometry->intersectRay(down, hit), 0);
    // Behind the origin: nothing, and the record is untouched.
    m_geometry->addMaterialFaceSet(entry(nullptr, 12.0f));
    EXPECT_EQ(m_geometry->intersectRay(down, hit), 0);
    EXPECT_EQ(hit.m_faceSetHit.m_t, -5.0f);
    m_geometry->addMaterialFaceSet(entry(nullptr, 2.0f));
    m_geometry->addMaterialFaceSet(entry(glass, 5.0f));
    // A second face set in the alpha entry, nearer still.
    tqgFaceSet* nearer = tqgMakeFaceSet(m_context, {{0, 0, 6}, {4, 0, 6}, {0, 4, 6}});
    nearer->addPrimitive(tqgMakePrimitive(P::TYPE_TRIANGLE_LIST, {0, 1, 2}));
    m_geometry->m_matAlphaFaceSets[0]->addFaceSet(nearer);
    nearer->removeReference();
    // Counts the hits that were nearer than the best one so far: t = 8 in the solid list, then 5
    // and 4 in the alpha list. The old value of -5 in the record did not act as a limit.
    EXPECT_EQ(m_geometry->intersectRay(down, hit), 3);
    EXPECT_FLOAT_EQ(hit.m_faceSetHit.m_t, 4.0f);
    // The index is relative to the list of the hit, here the alpha list with its single entry; the
    // nearer triangle is in that entry's second face set.
    EXPECT_EQ(hit.m_materialFaceSet, 0);
    EXPECT_EQ(hit.m_faceSet, 1);
    EXPECT_EQ(hit.m_faceSetHit.m_corners[1], 1);
    // A solid entry at the same distance: the solid list comes first, and the alpha hits at 5 and 4
    // are no longer nearer (t = 8, then 4).
    m_geometry->addMaterialFaceSet(entry(nullptr, 6.0f));
    EXPECT_EQ(m_geometry->intersectRay(down, hit), 2);
    // The entry at height 6 is the third in the solid list, after those at 12 and 2. An equal
    // distance does not replace a hit already found.
    EXPECT_EQ(hit.m_materialFaceSet, 2);
    EXPECT_EQ(hit.m_faceSet, 0);
}

TEST_F(GeometryTest, OptimizeMergesMaterialsEqualWithinAHundredth)
{
    tqgMaterial* red = material("red", 1.0f);
    red->setDiffuseColor(1.0f, 0.0f, 0.0f, 1.0f);
    tqgMaterial* nearlyRed = material("nearlyRed", 1.0f);
    // Differs from red by 0.005 in two components, which is within the tolerance of 0.01.
    nearlyRed->setDiffuseColor(0.995f, 0.005f, 0.0f, 1.0f);
    tqgMaterial* blue = material("blue", 1.0f);
    blue->setDiffuseColor(0.0f, 0.0f, 1.0f, 1.0f);
    tqgMaterialFaceSet* entries[] = {entry(red), entry(nullptr), entry(blue), entry(nearlyRed),
                                     entry(nullptr)};
    for (tqgMaterialFaceSet* e : entries)
    {
        m_geometry->addMaterialFaceSet(e);
    }
    m_geometry->optimize(m_context);
    // The first entry without a material, then the kept ones in order.
    ASSERT_EQ(m_geometry->m_matSolidFaceSets.getSize(), 3);
    // The two entries without a material are merged as well, and the result moves to the front
    // although red was added first.
    EXPECT_EQ(m_geometry->m_matSolidFaceSets[0], entries[1]);
    EXPECT_EQ(m_geometry->m_matSolidFaceSets[1], entries[0]);
    EXPECT_EQ(m_geometry->m_matSolidFaceSets[2], entries[2]);
    // The geometry has dropped the entry that was merged into red, leaving the fixture's
    // reference.
    EXPECT_EQ(entries[3]->getReferenceCount(), 1);
    // Each merged entry's two face sets (same format) became one face set of six vertices.
    for (tqInt32 i : {0, 1})
    {
        tqgMaterialFaceSet* merged = m_geometry->m_matSolidFaceSets[i];
        ASSERT_EQ(merged->m_faceSets.getSize(), 1);
        EXPECT_EQ(merged->m_faceSets[0]->m_vertexSet->m_numVertices, 6);
        // The second triangle's indices 0, 1, 2 were moved up by the three vertices in front of
        // them.
        EXPECT_EQ(tqgIndicesOf(*merged->m_faceSets[0]->m_primitives[0]),
                  (std::vector<tqUint16>{0, 1, 2, 3, 4, 5}));
    }
    // Blue has no partner and keeps its one face set.
    EXPECT_EQ(m_geometry->m_matSolidFaceSets[2]->m_faceSets.getSize(), 1);
}

TEST_F(GeometryTest, RenderTakesTheListPathOfItsFlags)
{
    tqgViewport* viewport = new tqgViewport(m_window);
    // The pointer is set directly on the context, so the test has to clear it before it releases
    // the viewport.
    m_context->m_currentViewport = viewport;
    tqgMaterialFaceSet* solid = entry(material("stone", 1.0f));
    tqgMaterialFaceSet* alpha = entry(material("glass", 0.5f));
    // The names appear in the recorded draw calls and tell the two face sets apart.
    static_cast<tqgRecordingFaceSet*>(solid->m_faceSets[0])->m_name.set("solid");
    static_cast<tqgRecordingFaceSet*>(alpha->m_faceSets[0])->m_name.set("alpha");
    m_geometry->addMaterialFaceSet(solid);
    m_geometry->addMaterialFaceSet(alpha);
    // The general path: depth writes as the viewport wants for the solid list, off for the alpha list.
    m_context->setCurrentState(DC::STATE_DEPTH_TEST, 2, 1);
    calls();
    m_geometry->render(m_context);
    // Solid entries are drawn before alpha ones. Depth writing is off while the alpha list is
    // drawn and is switched on again at the end.
    EXPECT_EQ(calls(), (tqgCalls{"context.setDepthWriteEnabled(1)", "stone.apply(context,0)",
                                 "solid.draw(context)", "context.setDepthWriteEnabled(0)",
                                 "glass.apply(context,0)", "context.setBlendEnabled(1,mode=1)",
                                 "alpha.draw(context)", "context.setDepthWriteEnabled(1)"}));
    // Alpha only: no depth handling of the geometry's own.
    m_geometry->removeMaterialFaceSet(solid);
    m_geometry->render(m_context);
    // glass is still the current material from the first render, so it is not applied again and
    // the draw is the only call.
    EXPECT_EQ(calls(), (tqgCalls{"alpha.draw(context)"}));
    // Takes glass away from the context as the current material before the fixture releases its
    // objects.
    m_context->setCurrentMaterial(nullptr, 0);
    m_context->m_currentViewport = nullptr;
    viewport->removeReference();
}

TEST_F(GeometryTest, PrintNamesTheTransparencyAndEveryEntry)
{
    m_geometry->m_name = tqCharString("box");
    m_geometry->addMaterialFaceSet(entry(nullptr));
    // An entry without a material prints [NONE], and flags of 1 print as opaque.
    EXPECT_EQ(tqgPrinted([this](tqOstream& s) { m_geometry->print(s); }),
              "\t\tName :[box]\n\t\tTransparency : [opaque]\n\t\t[1] Solid face sets:\n"
              "\t\t\t\tMaterial:\n\t\t\t\t[NONE]\n\t\t\t\t [1] face sets:\n"
              "\t\t\t\t\t[ 1] Primitives.\n\t\t\t\t\t[ 3] Vertices.\n"
              "\t\t[0] Alpha face sets:\n");
    m_geometry->setMaterial(material("glass", 0.5f));
    EXPECT_NE(tqgPrinted([this](tqOstream& s) { m_geometry->print(s); }).find("[fully transparent]"),
              std::string::npos);
}
} // namespace
