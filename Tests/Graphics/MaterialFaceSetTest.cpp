/*
 * Checks how a material face set draws, prints and merges the face sets it holds. Drawing depends
 * on state kept in the context and its current viewport, so the tests set that state first, call
 * render, and then read the recorded calls. Reading the log with calls() also empties it, which is
 * why some tests call it just before the step they measure. The merge tests instead compare the
 * vertices, indices and reference counts left after mergeFaceSets.
 */
#include <gtest/gtest.h>

#include "Graphics/Common/Material/tqgMaterial.h"
#include "Graphics/Common/Material/tqgMaterialFaceSet.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Support/tqgGeometryTestUtil.h"

namespace
{
typedef tqgDisplayContext DC;
typedef tqgPrimitive P;
typedef tqgVertexSet VS;

// Sets up a current viewport on the context and one empty material face set for each test.
class MaterialFaceSetTest : public tqgRecordingTest
{
protected:
    void SetUp() override
    {
        tqgRecordingTest::SetUp();
        m_viewport = new tqgViewport(m_window);
        m_context->m_currentViewport = m_viewport;
        m_set = tqgMaterialFaceSet::s_create();
    }
    void TearDown() override
    {
        m_set->removeReference();
        // The context lets go of the viewport before the reference is dropped, so it is not left
        // pointing at a released object.
        m_context->m_currentViewport = nullptr;
        m_viewport->removeReference();
        tqgRecordingTest::TearDown();
    }

    // A named face set with a few vertices of the format, added to m_set.
    tqgFaceSet* addFaceSet(const char* name, tqUint16 format, std::vector<tqgTestPoint> points = {{0, 0, 0}})
    {
        tqgFaceSet* faceSet = tqgMakeFaceSet(m_context, points, format);
        static_cast<tqgRecordingFaceSet*>(faceSet)->m_name.set(name);
        m_set->addFaceSet(faceSet);
        // m_set now keeps the face set alive, so the creator's reference can go. The returned
        // pointer is borrowed: a test that needs it beyond its stay in m_set must add a reference
        // of its own.
        faceSet->removeReference();
        return faceSet;
    }

    tqgViewport* m_viewport = nullptr;
    tqgMaterialFaceSet* m_set = nullptr;
};

TEST_F(MaterialFaceSetTest, AnEmptyListDrawsNothingAndSetsNoMaterial)
{
    tqgMaterial* m = makeMaterial("m");
    m_set->setMaterial(m);
    m_set->render(m_context);
    EXPECT_EQ(calls(), tqgCalls{});
    // Giving the set a material does not touch the context; that would happen in render, which has
    // nothing to draw here.
    EXPECT_EQ(m_context->m_currentMaterial, nullptr);
    m->removeReference();
}

TEST_F(MaterialFaceSetTest, OpaqueMaterialsWriteDepthForTheirFaceSetsOnly)
{
    struct Row
    {
        const char* name;
        void (*change)(tqgDisplayContext& context, tqgMaterial& m, tqgViewport& viewport);
        bool depthWrite;
    };
    // Each row after the first makes one change to a baseline in which render turns depth writes
    // on. Pass mode 4 is the only change that keeps them; the others must each be enough to
    // suppress the switch.
    const Row rows[] = {
        {"opaque", [](tqgDisplayContext&, tqgMaterial&, tqgViewport&) {}, true},
        {"shadow-map pass", [](tqgDisplayContext& c, tqgMaterial&, tqgViewport&) { c.m_passMode = 2; },
         false},
        {"pass with the shadow map",
         [](tqgDisplayContext& c, tqgMaterial&, tqgViewport&) { c.m_passMode = 4; }, true},
        {"no fixed-function mode",
         [](tqgDisplayContext& c, tqgMaterial&, tqgViewport&) { c.m_materialMode = 8; }, false},
        {"transparent",
         [](tqgDisplayContext&, tqgMaterial& m, tqgViewport&) { m.setDiffuseColor(1, 1, 1, 0.5f); }, false},
        {"texturing on",
         [](tqgDisplayContext& c, tqgMaterial&, tqgViewport&) { c.setTexture2DEnabled(true); }, false},
        {"viewport without depth writes",
         [](tqgDisplayContext&, tqgMaterial&, tqgViewport& v) { v.m_stateBits = 0x2B; }, false},
        {"depth writes already on",
         [](tqgDisplayContext& c, tqgMaterial&, tqgViewport&) { c.setDepthWriteEnabled(true); }, false},
    };
    addFaceSet("fs", VS::FORMAT_POSITION);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The context and viewport are shared by all rows, so the baseline is restored each time.
        // The state names the depth test but not depth writes, which leaves render to turn those
        // on.
        m_context->setCurrentState(DC::STATE_DEPTH_TEST, 2, 1);
        m_context->m_passMode = 1;
        m_context->m_materialMode = 1;
        // The row without viewport depth writes uses 0x2B, which differs from this value only in
        // bit 0x10.
        m_viewport->m_stateBits = 0x3B;
        tqgMaterial* m = makeMaterial("m");
        m_set->setMaterial(m);
        // The change comes after the baseline and the material are set, so that neither overwrites
        // it.
        row.change(*m_context, *m, *m_viewport);
        // Discards the calls logged during setup, so the first and last entries below come from
        // render.
        calls();
        m_set->render(m_context);
        const tqgCalls log = calls();
        // front and back may only be read from a log that is not empty.
        ASSERT_FALSE(log.empty());
        const bool first = log.front() == "context.setDepthWriteEnabled(1)";
        const bool last = log.back() == "context.setDepthWriteEnabled(0)";
        // The switch must enclose the whole drawing: on as the first call, off as the last. When
        // depth writes were already on, neither call may appear, so render does not turn off a
        // state it did not turn on.
        EXPECT_EQ(first, row.depthWrite);
        EXPECT_EQ(last, row.depthWrite);
        // Both the context and the set drop the material before its last reference goes, and the
        // next row starts with no current material.
        m_context->setCurrentMaterial(nullptr, 0);
        m_set->setMaterial(nullptr);
        m->removeReference();
    }
}

TEST_F(MaterialFaceSetTest, RenderAppliesTheMaterialWithTheFirstFormatsFlagsAndDrawsInOrder)
{
    // The two formats differ on purpose: the flags passed to apply come from "a", and the plainer
    // format of "b" does not cause a second apply.
    addFaceSet("a", VS::FORMAT_POSITION | VS::FORMAT_COLOR | VS::FORMAT_TANGENT | VS::FORMAT_BLEND_WEIGHTS);
    addFaceSet("b", VS::FORMAT_POSITION);
    tqgMaterial* m = makeMaterial("m");
    m_set->setMaterial(m);
    // Depth writes are already on, so render adds no depth calls and the log holds just the apply
    // and the draws.
    m_context->setCurrentState(DC::STATE_DEPTH_TEST | DC::STATE_DEPTH_WRITE, 2, 1);
    calls();
    m_set->render(m_context);
    EXPECT_EQ(calls(), (tqgCalls{"m.apply(context,7)", "a.draw(context)", "b.draw(context)"}));
    // Drawn again with the current material: not applied again.
    m_set->render(m_context);
    EXPECT_EQ(calls(), (tqgCalls{"a.draw(context)", "b.draw(context)"}));
    m_context->setCurrentMaterial(nullptr, 0);
    m->removeReference();
}

TEST_F(MaterialFaceSetTest, PrintWritesTheMaterialAndEveryFaceSet)
{
    addFaceSet("a", VS::FORMAT_POSITION, {{0, 0, 0}, {1, 0, 0}});
    EXPECT_EQ(tqgPrinted([this](tqOstream& s) { m_set->print(s); }),
              "\t\t\t\tMaterial:\n\t\t\t\t[NONE]\n\t\t\t\t [1] face sets:\n"
              "\t\t\t\t\t[ 0] Primitives.\n\t\t\t\t\t[ 2] Vertices.\n");
    tqgMaterial* m = makeMaterial("m");
    m_set->setMaterial(m);
    // The expected start is 14 characters for the first line and 15 for the second, 29 in all. The
    // rest of the material's output is not compared.
    EXPECT_EQ(tqgPrinted([this](tqOstream& s) { m_set->print(s); }).substr(0, 29),
              "\t\t\t\tMaterial:\n\t\t\t\t\tTexture: \n");
    m->removeReference();
}

TEST_F(MaterialFaceSetTest, MergeJoinsFaceSetsOfOneFormatWithTheirIndicesOffset)
{
    // The formats differ by the normal, so "first" and "third" can be joined while "other", which
    // stands between them, has to stay separate.
    const tqUint16 A = VS::FORMAT_POSITION, B = VS::FORMAT_POSITION | VS::FORMAT_NORMAL;
    tqgFaceSet* first = addFaceSet("first", A, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    first->addPrimitive(tqgMakePrimitive(P::TYPE_TRIANGLE_LIST, {0, 1, 2}));
    tqgFaceSet* other = addFaceSet("other", B, {{9, 9, 9}, {8, 8, 8}, {7, 7, 7}});
    other->addPrimitive(tqgMakePrimitive(P::TYPE_TRIANGLE_LIST, {2, 1, 0}));
    tqgFaceSet* third = addFaceSet("third", A, {{4, 0, 0}, {5, 0, 0}, {6, 0, 0}, {7, 0, 0}});
    third->addPrimitive(tqgMakePrimitive(P::TYPE_TRIANGLE_LIST, {0, 1, 2, 1, 3, 2}));
    // This reference keeps the face set valid for the checks below whatever the merge does; with
    // the one held by m_set, the count is 2.
    other->addReference();
    m_set->mergeFaceSets(m_context);

    ASSERT_EQ(m_set->m_faceSets.getSize(), 2);
    EXPECT_EQ(m_set->m_faceSets[1], other);
    EXPECT_EQ(other->getReferenceCount(), 2);
    // The joined face set is read from the list again, because the merge may have released the
    // objects behind "first" and "third".
    tqgFaceSet* joined = m_set->m_faceSets[0];
    EXPECT_EQ(joined->getReferenceCount(), 1);
    tqgVertexSet* set = joined->m_vertexSet;
    EXPECT_EQ(set->m_format, A);
    ASSERT_EQ(set->m_numVertices, 7);
    set->lock(VS::LOCK_READ, 0, -1);
    for (int i = 0; i < 7; ++i)
    {
        // The x values were chosen as 1 to 3 in "first" and 4 to 7 in "third", so vertex i must
        // hold i + 1 if the vertices were appended in list order.
        EXPECT_EQ(reinterpret_cast<const float*>(set->getVertexComponentData(0, i))[0], float(i + 1)) << i;
    }
    set->unlock(0, -1);
    // The primitives were joined after the face sets: one list, the third's indices offset by three.
    ASSERT_EQ(joined->m_primitives.getSize(), 1);
    // "first" has three vertices, so the 0 1 2 1 3 2 of "third" becomes 3 4 5 4 6 5 behind the
    // unchanged 0 1 2.
    EXPECT_EQ(tqgIndicesOf(*joined->m_primitives[0]), (std::vector<tqUint16>{0, 1, 2, 3, 4, 5, 4, 6, 5}));
    EXPECT_EQ(tqgIndicesOf(*other->m_primitives[0]), (std::vector<tqUint16>{2, 1, 0}));
    other->removeReference();
}

TEST_F(MaterialFaceSetTest, MergeLeavesDistinctFormatsAndBadIndicesAlone)
{
    const tqUint16 A = VS::FORMAT_POSITION;
    // Both face sets share format A, so the bad index is the only thing that can keep them apart.
    tqgFaceSet* good = addFaceSet("good", A, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    good->addPrimitive(tqgMakePrimitive(P::TYPE_TRIANGLE_LIST, {0, 1, 2}));
    // Index 5 of a three-vertex set would name a vertex of the other face set once offset.
    tqgFaceSet* bad = addFaceSet("bad", A, {{4, 0, 0}, {5, 0, 0}, {6, 0, 0}});
    bad->addPrimitive(tqgMakePrimitive(P::TYPE_TRIANGLE_LIST, {0, 1, 5}));
    m_set->mergeFaceSets(m_context);
    ASSERT_EQ(m_set->m_faceSets.getSize(), 2);
    // Comparing pointers shows that the original objects are still there in their original order,
    // not merged copies.
    EXPECT_EQ(m_set->m_faceSets[0], good);
    EXPECT_EQ(m_set->m_faceSets[1], bad);
}
} // namespace
