// The statistics graph's plot over a synthetic timer tree: the texture's pixels in the byte orders of the
// format codes with the colour key transparent, the ignored timers pruned to their depth, the rows a
// zoom selects, the span shared with the analysis, and picking the timer under a point.

#include <cstring>

#include "Common/Base/Monitor/tqMonitorStreamFrameInfo.h"
#include "Common/Base/Monitor/tqTimerGraphTimeRange.h"
#include "Graphics/Support/tqgStatGraphTestUtil.h"
#include "Tests/Graphics/Recording/tqgRecordingResources.h"

namespace
{
typedef tqMonitorStreamAnalyzer::Node Node;
typedef tqgStatGraph::ZoomEntry Entry;

// A recording texture whose format code the test chooses.
class FormatTexture : public tqgRecordingTexture
{
public:
    explicit FormatTexture(tqgDisplayContext* context) : tqgRecordingTexture(context) {}
    static tqgTexture* create(tqgDisplayContext* context) { return new FormatTexture(context); }
    tqInt32 getFormatFactor() override { return s_formatCode; }

    static tqInt32 s_formatCode;
};
tqInt32 FormatTexture::s_formatCode = 2;

Node* timer(Node* parent, const char* name, double start, float length)
{
    Node* node = new Node(parent, name, tqMonitorStreamAnalyzer::NODE_TIMER);
    node->m_absoluteStartTime = start;
    node->m_value[0] = length;
    return node;
}

// A root whose children are the streams' roots, each with one frame.
Node* addStream(Node* threadTrees)
{
    Node* stream = new Node(threadTrees, "/", tqMonitorStreamAnalyzer::NODE_GROUP);
    return new Node(stream, "/", tqMonitorStreamAnalyzer::NODE_GROUP);
}

class StatGraphPlotTest : public tqgStatGraphTest
{
protected:
    void SetUp() override
    {
        tqgStatGraphTest::SetUp();
        timerGraphTimeRange = 16666.6f;
        m_params.m_indexOfTimer0 = 0;
        m_params.m_absoluteTimeCounter = tqMonitorStreamFrameInfo::ABSOLUTE_TIME_TIMER_0;

        // Thread 0: Physics 0..5000 with Broadphase 1000..2000, PostSimCb 3000..4000 (holding Inner) and
        // Narrowphase 4200..4800; a PostSimCb four levels below the frame. Thread 1: Integrate
        // 2000..6000. SPU 0: Solve 0..9000.
        m_trees = new Node(nullptr, "/", tqMonitorStreamAnalyzer::NODE_GROUP);
        Node* frame0 = addStream(m_trees);
        m_physics = timer(frame0, "Physics", 0, 5000);
        timer(m_physics, "Broadphase", 1000, 1000);
        timer(timer(m_physics, "PostSimCb", 3000, 1000), "Inner", 3100, 100);
        timer(m_physics, "Narrowphase", 4200, 600);
        Node* deep = timer(timer(timer(frame0, "Deep1", 6000, 100), "Deep2", 6000, 100), "Deep3", 6000, 100);
        timer(deep, "PostSimCb", 6000, 50);
        timer(addStream(m_trees), "Integrate", 2000, 4000);
        timer(addStream(m_trees), "Solve", 0, 9000);
    }
    void TearDown() override
    {
        delete m_trees;
        tqgTexture::s_create = m_savedCreate;
        timerGraphTimeRange = 16666.6f;
        tqgStatGraphTest::TearDown();
    }

    void zoomTo(const Entry& entry) { m_graph->m_zoomStack.pushBack(entry); }

    // Texel (x, y) of the plot texture, counted from its bottom-left.
    std::vector<tqUint8> texel(tqInt32 x, tqInt32 y) const
    {
        const tqUint8* p =
            m_graph->m_plotTexture->m_pixels + (tqInt64(y) * m_graph->m_plotTexture->m_width + x) * 4;
        return std::vector<tqUint8>(p, p + 4);
    }

    tqMonitorStreamFrameInfo m_params;
    Node* m_trees = nullptr;
    Node* m_physics = nullptr;
    tqgTexture* (*m_savedCreate)(tqgDisplayContext*) = nullptr;
};
} // namespace

TEST_F(StatGraphPlotTest, TexturePixelsInTheByteOrderOfEachFormatCode)
{
    m_savedCreate = tqgTexture::s_create;
    tqgTexture::s_create = &FormatTexture::create;
    // Three rows: bars of 459 / 9 held to 16 pixels, gaps of 16, 96 rows drawn. Thread 0's band is
    // rows 64 to 79 from the bottom, SPU 0's rows 0 to 15.
    struct Case
    {
        tqInt32 code;
        tqUint32 key;
        std::vector<tqUint8> physics, gap, milliLine, spuBar;
    };
    const std::vector<tqUint8> none = {0, 0, 0, 0};
    const Case cases[] = {
        // Physics is 0xFF404040, Solve 0xFF98FB98, the millisecond lines 0xFF0000FF.
        {2, 0x00000000, {0x40, 0x40, 0x40, 255}, {0, 0, 0, 0}, {0, 0, 0xFF, 255}, {0x98, 0xFB, 0x98, 255}},
        {8, 0x00000000, {0x40, 0x40, 0x40, 255}, {0, 0, 0, 0}, {0xFF, 0, 0, 255}, {0x98, 0xFB, 0x98, 255}},
        {16, 0x00000000, {255, 0x40, 0x40, 0x40}, {0, 0, 0, 0}, {255, 0, 0, 0xFF}, {255, 0x98, 0xFB, 0x98}},
        // With the bars' colour as the key they turn transparent and the empty pixels opaque.
        {2, 0xFF404040, {0x40, 0x40, 0x40, 0}, {0, 0, 0, 255}, {0, 0, 0xFF, 255}, {0x98, 0xFB, 0x98, 255}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.code << " key " << c.key);
        FormatTexture::s_formatCode = c.code;
        m_graph = makeGraph(1024, 512, c.key);
        zoomTo({0, 9150, -1, -1, -1, -1});
        m_graph->drawTimerGraph(m_trees, m_params, 2, 1);
        EXPECT_EQ(m_graph->m_barHeight, 16);
        EXPECT_EQ(m_graph->m_rowGap, 16);
        EXPECT_EQ(m_graph->m_timeSpan, 9150.0f);
        EXPECT_EQ(texel(50, 70), c.physics);
        EXPECT_EQ(texel(50, 85), c.gap) << "above thread 0's bar";
        EXPECT_EQ(texel(100, 85), c.milliLine) << "time 1000";
        EXPECT_EQ(texel(50, 5), c.spuBar);
        EXPECT_EQ(texel(50, 200), none) << "above the drawn rows";
        EXPECT_EQ(texel(920, 70), none) << "right of the plot";
        m_graph->removeReference();
        m_graph = nullptr;
    }
}

TEST_F(StatGraphPlotTest, IgnoredTimersArePrunedToTheirDepthAndTheOthersKeepTheirOrder)
{
    m_graph = makeGraph();
    m_graph->addIgnoredTimerName("PostSimCb");
    m_graph->addIgnoredTimerName("PostSimCb");
    m_graph->addIgnoredTimerName("Solve");
    m_graph->removeIgnoredTimerName("Solve");
    m_graph->removeIgnoredTimerName("Unlisted");
    ASSERT_EQ(m_graph->m_ignoredTimers.getSize(), 1);
    m_graph->drawTimerGraph(m_trees, m_params, 2, 1);

    ASSERT_EQ(m_physics->m_children.getSize(), 2);
    EXPECT_STREQ(m_physics->m_children[0]->m_name, "Broadphase");
    EXPECT_STREQ(m_physics->m_children[1]->m_name, "Narrowphase");
    const Node* deep3 = m_trees->m_children[0]->m_children[0]->m_children[1]->m_children[0]->m_children[0];
    ASSERT_STREQ(deep3->m_name, "Deep3");
    ASSERT_EQ(deep3->m_children.getSize(), 1) << "four levels down stays";
    EXPECT_STREQ(deep3->m_children[0]->m_name, "PostSimCb");
    EXPECT_EQ(m_trees->m_children[2]->m_children[0]->m_children.getSize(), 1) << "Solve is drawn again";
}

TEST_F(StatGraphPlotTest, PickingTheTimerUnderAPoint)
{
    m_graph = makeGraph();
    m_graph->addIgnoredTimerName("PostSimCb");
    zoomTo({0, 9150, -1, -1, -1, -1});
    m_graph->drawTimerGraph(m_trees, m_params, 2, 1);
    // Plot origin (96, 23), 10 time units per pixel; bands from the bottom: SPU 0 0..15, thread 1
    // 32..47, thread 0 64..79.
    struct Case
    {
        tqInt32 x, y;
        const char* name; // null: none
    };
    const Case cases[] = {
        {96 + 150, 23 + 70, "Broadphase"}, {96 + 50, 23 + 64, "Physics"}, {96 + 350, 23 + 79, "Physics"},
        {96 + 250, 23 + 40, "Integrate"},  {96 + 100, 23 + 5, "Solve"},   {96 + 0, 23 + 0, "Solve"},
        {96 + 150, 23 + 55, nullptr},      {96 + 150, 23 + 80, nullptr},  {96 + 700, 23 + 70, nullptr},
        {96 + 150, 23 + 96, nullptr},      {95, 23 + 70, nullptr},        {96 + 915, 23 + 5, nullptr},
        {96 + 150, 22, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        const Node* node = m_graph->pickTimerNode(m_trees, m_params, 2, 1, c.x, c.y);
        if (c.name == nullptr)
        {
            EXPECT_EQ(node, nullptr);
        }
        else
        {
            ASSERT_NE(node, nullptr);
            EXPECT_STREQ(node->m_name, c.name);
        }
    }

    // Only rows 1 and 2: thread 1 on top, SPU 0 below, the bands 32 pixels apart.
    zoomTo({0, 9150, 1, 2, 0, 0});
    m_graph->drawTimerGraph(m_trees, m_params, 2, 1);
    EXPECT_EQ(m_graph->m_shownThreadRows, 1);
    EXPECT_EQ(m_graph->m_shownSpuRows, 1);
    const Node* node = m_graph->pickTimerNode(m_trees, m_params, 2, 1, 96 + 250, 23 + 40);
    ASSERT_NE(node, nullptr);
    EXPECT_STREQ(node->m_name, "Integrate");
    EXPECT_EQ(m_graph->pickTimerNode(m_trees, m_params, 2, 1, 96 + 150, 23 + 70), nullptr);
}

TEST_F(StatGraphPlotTest, NoPickBeforeTheFirstDrawingAndNoDrawingWithoutRows)
{
    m_graph = makeGraph();
    EXPECT_EQ(m_graph->pickTimerNode(m_trees, m_params, 2, 1, 96 + 150, 23 + 70), nullptr);
    m_graph->drawTimerGraph(m_trees, m_params, 0, 0);
    EXPECT_EQ(m_graph->m_barHeight, 16) << "no rows: no division by zero";
    EXPECT_EQ(m_graph->m_frameBlocks, 0);
    EXPECT_EQ(m_graph->pickTimerNode(m_trees, m_params, 0, 0, 96 + 150, 23 + 70), nullptr);
    m_graph->zoomToSelection(196, 82, 296, 44);
    EXPECT_EQ(m_graph->m_zoomStack.getSize(), 1);
    EXPECT_EQ(texel(0, 0), std::vector<tqUint8>({0, 0, 0, 0}));
}

TEST_F(StatGraphPlotTest, TheFullRangeTakesTheSharedAutomaticSpan)
{
    m_graph = makeGraph();
    // A frame 9000 long pulls the span towards 16000; the floor of 16666 holds it.
    m_graph->drawTimerGraph(m_trees, m_params, 2, 1);
    EXPECT_EQ(m_graph->m_timeSpan, 16666.0f);
    EXPECT_EQ(timerGraphTimeRange, 16666.0f);
    EXPECT_EQ(m_graph->m_startTime, 0.0f);
    EXPECT_EQ(m_graph->m_fullScale, 16666.6f);
    // A span the program set moves by a twentieth of the way to the target 16000.
    timerGraphTimeRange = 20000.0f;
    m_graph->drawTimerGraph(m_trees, m_params, 2, 1);
    EXPECT_FLOAT_EQ(m_graph->m_timeSpan, 19800.0f);
    EXPECT_FLOAT_EQ(timerGraphTimeRange, 19800.0f);
    // A zoomed window is fixed and leaves the shared span alone.
    zoomTo({2000, 3000, -1, -1, -1, -1});
    m_graph->drawTimerGraph(m_trees, m_params, 2, 1);
    EXPECT_EQ(m_graph->m_timeSpan, 1000.0f);
    EXPECT_EQ(m_graph->m_startTime, 2000.0f);
    EXPECT_FLOAT_EQ(timerGraphTimeRange, 19800.0f);
}
