// The display handler: forwarding to the registered callbacks, the double buffer of immediate points
// and lines, and immediate geometries turned into transformed lines, last segment first.

#include <gtest/gtest.h>

#include <vector>

#include "Tests/Base/Support/tqTestMemory.h"
#include "Lumo/Display/tqDisplayGeometry.h"
#include "Lumo/Handler/tqLumoDisplayHandler.h"

namespace
{
// A shape whose wireframe is a fixed list of points; with replace it sets the array to them, otherwise
// it leaves the array as it is (as the shapes without a wireframe do).
class FixedWireframe : public tqDisplayGeometry
{
public:
    // The list is taken by value and moved into the member, so a test can pass a braced temporary
    // and the shape keeps its own copy.
    FixedWireframe(std::vector<tqVector4> points, bool replace)
        : tqDisplayGeometry(TQ_DISPLAY_GEOMETRY_CONVEX), m_points(std::move(points)), m_replace(replace)
    {
    }
    // With m_replace false the array comes back exactly as it was handed in, including points an
    // earlier shape put there; a caller that reuses one array has to empty it between shapes.
    void getWireframeGeometry(tqArray<tqVector4>& points) const override
    {
        if (!m_replace)
        {
            return;
        }
        // Emptying first makes the result independent of what the array held, so an empty m_points
        // gives an empty array rather than leftovers.
        points.setSize(0);
        for (const tqVector4& p : m_points)
        {
            points.pushBack(p);
        }
    }
    // Nothing to build: the points are complete once the constructor has run.
    void buildGeometry() override {}

private:
    std::vector<tqVector4> m_points;
    bool m_replace;
};

// A recorded line with its tag. Coordinates are arrays so that the tests can compare them by
// index, and start and end stay distinct because the drawing direction is checked too.
struct Line
{
    float start[3];
    float end[3];
    tqUint32 color;
    tqUint32 tag;
};

// Records what the handler forwards. The static functions have the callbacks' signatures and get
// their Calls object back from the user pointer. Immediates go to their own vectors and leave no
// entry in kinds; a reset adds to kinds and flags but not to ids, so kinds and ids can differ in
// length.
struct Calls
{
    std::vector<tqLumoImmPoint> points;
    std::vector<tqUint32> pointTags;
    std::vector<Line> lines;
    std::vector<tqUint64> ids;
    std::vector<int> kinds; // which callback, in order
    std::vector<tqInt32> flags;

    // The point is copied, so the record does not depend on how long the pointer stays valid after
    // the callback returns.
    static void point(const tqLumoImmPoint* p, tqUint32 tag, void* user)
    {
        static_cast<Calls*>(user)->points.push_back(*p);
        static_cast<Calls*>(user)->pointTags.push_back(tag);
    }
    static void line(const tqLumoImmLine* l, tqUint32 tag, void* user)
    {
        static_cast<Calls*>(user)->lines.push_back(
            {{l->m_startX, l->m_startY, l->m_startZ}, {l->m_endX, l->m_endY, l->m_endZ}, l->m_color, tag});
    }
    // Folds the array size into the id so that one number checks both: id 7 with two geometries
    // gives 7 + 2 * 1000 = 2007. Only the size is read, never the entries. The transform and the
    // tag are not recorded here.
    static void add(const tqArray<tqDisplayGeometry*>* g, const tqTransform*, tqUint64 id, tqUint32,
                    void* user)
    {
        Calls* self = static_cast<Calls*>(user);
        self->kinds.push_back(1);
        self->ids.push_back(id + tqUint64(g->getSize()) * 1000);
    }
    // One sum covers all three arguments: color 100, id 7 and tag 3 give 110.
    static void color(tqUint32 c, tqUint64 id, tqUint32 tag, void* user)
    {
        static_cast<Calls*>(user)->kinds.push_back(2);
        static_cast<Calls*>(user)->ids.push_back(id + c + tag);
    }
    // The x translation is cut to an integer and added to the id, so id 7 moved by 40 gives 47.
    // The tag is not recorded.
    static void transform(const tqTransform* t, tqUint64 id, tqUint32, void* user)
    {
        static_cast<Calls*>(user)->kinds.push_back(3);
        static_cast<Calls*>(user)->ids.push_back(id + tqUint64(t->getTranslation().m_quad[0]));
    }
    static void remove(tqUint64 id, tqUint32 tag, void* user)
    {
        static_cast<Calls*>(user)->kinds.push_back(4);
        static_cast<Calls*>(user)->ids.push_back(id + tag);
    }
    static void show(tqUint64 id, void* user)
    {
        static_cast<Calls*>(user)->kinds.push_back(5);
        static_cast<Calls*>(user)->ids.push_back(id);
    }
    static void hide(tqUint64 id, void* user)
    {
        static_cast<Calls*>(user)->kinds.push_back(6);
        static_cast<Calls*>(user)->ids.push_back(id);
    }
    static void reset(tqInt32 flag, void* user)
    {
        static_cast<Calls*>(user)->kinds.push_back(7);
        static_cast<Calls*>(user)->flags.push_back(flag);
    }
};

// Builds a point with w = 0.
tqVector4 v(float x, float y, float z)
{
    return tqVector4(x, y, z, 0.0f);
}

class LumoDisplayHandler : public ::testing::Test
{
protected:
    // Kept out of the fixture's setup so that a test can also run the handler with no callbacks.
    // Each entry pairs a function with &m_calls, the pointer those functions cast back; any other
    // user pointer would break the casts.
    void registerAll()
    {
        m_handler.m_immPoint = {&Calls::point, &m_calls};
        m_handler.m_immLine = {&Calls::line, &m_calls};
        m_handler.m_addGeometry = {&Calls::add, &m_calls};
        m_handler.m_updateColor = {&Calls::color, &m_calls};
        m_handler.m_updateTransform = {&Calls::transform, &m_calls};
        m_handler.m_removeGeometry = {&Calls::remove, &m_calls};
        m_handler.m_showGeometry = {&Calls::show, &m_calls};
        m_handler.m_hideGeometry = {&Calls::hide, &m_calls};
        m_handler.m_resetDisplay = {&Calls::reset, &m_calls};
    }

    // Declared first, so it is constructed before the handler and destroyed after it; keep this
    // order.
    tqTestMemory m_memory;
    tqLumoDisplayHandler m_handler;
    Calls m_calls;
};

TEST_F(LumoDisplayHandler, ForwardersWithoutCallbacksDoNothing)
{
    tqArray<tqDisplayGeometry*> none;
    const tqVector4 p = v(1, 2, 3);
    EXPECT_EQ(m_handler.addGeometry(&none, &tqTransform::getIdentity(), 1, 2), 0);
    EXPECT_EQ(m_handler.updateGeometryColor(1, 2, 3), 0);
    EXPECT_EQ(m_handler.updateGeometryTransform(&tqTransform::getIdentity(), 1, 2), 0);
    EXPECT_EQ(m_handler.removeGeometry(1, 2), 0);
    EXPECT_EQ(m_handler.showGeometry(1), 0);
    EXPECT_EQ(m_handler.hideGeometry(1), 0);
    EXPECT_EQ(m_handler.resetDisplay(1), 0);
    // Immediates are still buffered without their callbacks.
    EXPECT_EQ(m_handler.addPoint(&p, 5, 6), 0);
    m_handler.stepImmediate();
    EXPECT_EQ(m_handler.getCurrentPoints().getSize(), 1);
}

TEST_F(LumoDisplayHandler, ForwardersPassTheirArguments)
{
    registerAll();
    tqArray<tqDisplayGeometry*> geometries;
    // Null entries are enough, since the recorder looks only at the array's size.
    geometries.pushBack(nullptr);
    geometries.pushBack(nullptr);
    tqTransform moved = tqTransform::getIdentity();
    moved.getTranslation().m_quad[0] = 40;
    m_handler.addGeometry(&geometries, &moved, 7, 1);
    m_handler.updateGeometryColor(100, 7, 3);
    m_handler.updateGeometryTransform(&moved, 7, 1);
    // An id above 32 bits: if it were narrowed on the way, the record would be 9 instead of
    // 0x100000009.
    m_handler.removeGeometry(0x100000000ull, 9);
    m_handler.showGeometry(11);
    m_handler.hideGeometry(12);
    // Both flag values are sent, so a handler passing a constant would fail.
    m_handler.resetDisplay(1);
    m_handler.resetDisplay(0);
    EXPECT_EQ(m_calls.kinds, std::vector<int>({1, 2, 3, 4, 5, 6, 7, 7}));
    EXPECT_EQ(m_calls.ids, std::vector<tqUint64>({2007, 110, 47, 0x100000009ull, 11, 12}));
    EXPECT_EQ(m_calls.flags, std::vector<tqInt32>({1, 0}));
}

TEST_F(LumoDisplayHandler, ReadSideHoldsTheLastFinishedFrame)
{
    registerAll();
    const tqVector4 a = v(1, 0, 0);
    const tqVector4 b = v(2, 0, 0);
    m_handler.addPoint(&a, 0xFF0000FF, 4);
    m_handler.addPoint(&b, 0xFF00FF00, 4);
    // Points just added stay on the write side until a step ends the frame.
    EXPECT_EQ(m_handler.getCurrentPoints().getSize(), 0);
    m_handler.step(16.0f);
    ASSERT_EQ(m_handler.getCurrentPoints().getSize(), 2);
    EXPECT_EQ(m_handler.getCurrentPoints()[1].m_x, 2.0f);
    EXPECT_EQ(m_handler.getCurrentPoints()[1].m_color, 0xFF00FF00u);

    for (int i = 0; i < 3; ++i)
    {
        const tqVector4 c = v(10.0f + i, 1, 2);
        m_handler.addPoint(&c, 1, 5);
        m_handler.addLine(&a, &c, 2, 5);
    }
    // Frame 2 is being received: the read side still shows frame 1.
    EXPECT_EQ(m_handler.getCurrentPoints().getSize(), 2);
    EXPECT_EQ(m_handler.getCurrentLines().getSize(), 0);
    m_handler.step(16.0f);
    ASSERT_EQ(m_handler.getCurrentPoints().getSize(), 3);
    EXPECT_EQ(m_handler.getCurrentPoints()[2].m_x, 12.0f);
    EXPECT_EQ(m_handler.getCurrentLines().getSize(), 3);
    // The callbacks saw 2 + 3 points, one call per addPoint; the steps did not send them again.
    EXPECT_EQ(m_calls.points.size(), 5u);
    EXPECT_EQ(m_calls.pointTags.back(), 5u);

    // A frame without immediates leaves the read side empty; the storage stays for the next frames.
    const tqInt32 capacity = m_handler.getCurrentPoints().getCapacity();
    m_handler.step(16.0f);
    EXPECT_EQ(m_handler.getCurrentPoints().getSize(), 0);
    EXPECT_EQ(m_handler.getCurrentLines().getSize(), 0);
    // The second empty step swaps back to the buffer whose capacity was taken above, so the check
    // shows that clearing it kept its storage.
    m_handler.stepImmediate();
    EXPECT_EQ(m_handler.getCurrentPoints().getSize(), 0);
    EXPECT_EQ(m_handler.getCurrentPoints().getCapacity(), capacity);
}

TEST_F(LumoDisplayHandler, ImmediateGeometryGivesTransformedLinesLastSegmentFirst)
{
    registerAll();
    // Two segments and a trailing point without a partner.
    FixedWireframe shape({v(0, 0, 0), v(1, 0, 0), v(0, 1, 0), v(0, 1, 1), v(5, 5, 5)}, true);
    FixedWireframe empty({}, true);
    // Its point must never show up, because the shape does not write to the array.
    FixedWireframe leavesArray({v(9, 9, 9)}, false);
    tqArray<tqDisplayGeometry*> geometries;
    geometries.pushBack(&shape);
    geometries.pushBack(&leavesArray); // must not draw the previous shape's points again
    geometries.pushBack(&empty);

    // A quarter turn about z, then a move by (10, 20, 30): (x, y, z) -> (10 - y, 20 + x, 30 + z).
    tqTransform t;
    // Each column is the image of an axis: x goes to (0, 1, 0), y to (-1, 0, 0), and z stays.
    t.getRotation().m_cols[0] = tqVector4(0, 1, 0, 0);
    t.getRotation().m_cols[1] = tqVector4(-1, 0, 0, 0);
    t.getRotation().m_cols[2] = tqVector4(0, 0, 1, 0);
    t.setTranslation(tqVector4(10, 20, 30, 0));
    // Points pair up as 0-1 and 2-3. The last pair is drawn first, from its second point: (0, 1,
    // 1) becomes (10 - 1, 20 + 0, 30 + 1) = (9, 20, 31).
    m_handler.displayGeometryWithTransform(&geometries, &t, 0xFFABCDEF, 77);

    // An ASSERT, because the loop below indexes both entries.
    ASSERT_EQ(m_calls.lines.size(), 2u);
    const Line expected[] = {
        {{9, 20, 31}, {9, 20, 30}, 0xFFABCDEF, 77},   // second segment, from its second point
        {{10, 21, 30}, {10, 20, 30}, 0xFFABCDEF, 77}, // then the first
    };
    for (int i = 0; i < 2; ++i)
    {
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_FLOAT_EQ(m_calls.lines[i].start[c], expected[i].start[c]) << i << " " << c;
            EXPECT_FLOAT_EQ(m_calls.lines[i].end[c], expected[i].end[c]) << i << " " << c;
        }
        EXPECT_EQ(m_calls.lines[i].color, expected[i].color);
        EXPECT_EQ(m_calls.lines[i].tag, expected[i].tag);
    }

    // Without a transform the points stay where they are.
    m_calls.lines.clear();
    m_handler.displayGeometry(&geometries, 1, 2);
    ASSERT_EQ(m_calls.lines.size(), 2u);
    // Same order as before: the second segment starts at (0, 1, 1), the first at (1, 0, 0).
    EXPECT_EQ(m_calls.lines[0].start[2], 1.0f);
    EXPECT_EQ(m_calls.lines[1].start[0], 1.0f);
    m_handler.stepImmediate();
    // Clearing the record did not touch the handler's buffer, and no step came between the two
    // displays, so one frame holds 2 + 2 lines.
    EXPECT_EQ(m_handler.getCurrentLines().getSize(), 4);
}
} // namespace
