// The statistics graph's layout and its zoom stack: powers of two, plot rectangles, zooming to dragged
// rectangles, scrolling and the buttons, each as a table of cases over a plot state set by hand.

#include <sstream>

#include "Graphics/Support/tqgStatGraphTestUtil.h"

namespace
{
typedef tqgStatGraph::ZoomEntry Entry;

// The entry that init leaves at the bottom of the stack. Its -1 in each field stands for the full
// range.
const Entry FULL = {-1, -1, -1, -1, -1, -1};

// Compares all six fields exactly, with no tolerance for the times, so an expected window in the
// tables must be the very value the graph computes.
bool operator==(const Entry& a, const Entry& b)
{
    return a.m_timeStart == b.m_timeStart && a.m_timeEnd == b.m_timeEnd && a.m_firstRow == b.m_firstRow &&
           a.m_lastRow == b.m_lastRow && a.m_firstBlock == b.m_firstBlock && a.m_lastBlock == b.m_lastBlock;
}

std::string describe(const Entry& e)
{
    std::ostringstream os;
    os << "{" << e.m_timeStart << ", " << e.m_timeEnd << ", rows " << e.m_firstRow << ".." << e.m_lastRow
       << ", blocks " << e.m_firstBlock << ".." << e.m_lastBlock << "}";
    return os.str();
}

class StatGraphZoomTest : public tqgStatGraphTest
{
protected:
    void SetUp() override
    {
        tqgStatGraphTest::SetUp();
        m_graph = makeGraph();
    }

    // The state a drawing of two thread rows and one SPU row leaves: bars and gaps of 10 pixels, one
    // block 60 pixels high, 10 time units per plot pixel; the panel at the window's origin.
    void setDrawnState()
    {
        m_graph->m_posX = 0;
        m_graph->m_posY = 0;
        // A row's pitch is bar plus gap, 10 + 10 = 20 pixels, so the three rows below make a block
        // of 3 * 20 = 60.
        m_graph->m_rowGap = 10;
        m_graph->m_barHeight = 10;
        m_graph->m_shownThreadRows = 2;
        m_graph->m_shownSpuRows = 1;
        m_graph->m_threadCount = 2;
        m_graph->m_spuCount = 1;
        m_graph->m_frameBlocks = 1;
        // The plot of a 1024 pixel wide panel has 915 pixels, times 10 time units each.
        m_graph->m_timeSpan = 9150.0f;
    }

    // Replaces the levels above the bottom entry. The loop stops at size 1, so the entry made by
    // init stays.
    void setStack(std::initializer_list<Entry> above)
    {
        while (m_graph->m_zoomStack.getSize() > 1)
        {
            m_graph->m_zoomStack.popBack();
        }
        for (const Entry& e : above)
        {
            m_graph->m_zoomStack.pushBack(e);
        }
    }
};
} // namespace

// Zero and negative sizes give 1, an exact power stays as it is, and one more goes to the next:
// 1024 stays, 1025 becomes 2048.
TEST_F(StatGraphZoomTest, NextPowerOfTwo)
{
    const tqInt32 cases[][2] = {{-7, 1}, {0, 1},     {1, 1},      {2, 2},      {3, 4},       {4, 4},
                                {5, 8},  {457, 512}, {819, 1024}, {915, 1024}, {1024, 1024}, {1025, 2048}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(tqgStatGraph::nextPowerOfTwo(c[0]), c[1]) << c[0];
    }
}

// Runs init repeatedly on the same graph, so the textures also have to follow a change of size. A
// texture side is the plot side raised to a power of two: a plot of 714 x 89 takes a texture of
// 1024 x 128.
TEST_F(StatGraphZoomTest, PlotRectanglesAndTheirTextures)
{
    struct Case
    {
        tqInt32 width, height;
        tqInt32 x0, y0, plotWidth, plotHeight;
        tqInt32 textureWidth, textureHeight;
    };
    const Case cases[] = {
        {1024, 512, 96, 23, 915, 459, 1024, 512},
        {512, 256, 48, 11, 457, 229, 512, 256},
        {800, 100, 75, 4, 714, 89, 1024, 128},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        ASSERT_TRUE(m_graph->init(tqgStatGraph::GRAPH_TIMER_BARS, m_context, c.width, c.height, 0));
        EXPECT_EQ(m_graph->m_plotX0, c.x0);
        EXPECT_EQ(m_graph->m_plotY0, c.y0);
        EXPECT_EQ(m_graph->m_plotWidth, c.plotWidth);
        EXPECT_EQ(m_graph->m_plotHeight, c.plotHeight);
        ASSERT_NE(m_graph->m_plotTexture, nullptr);
        EXPECT_EQ(m_graph->m_plotTexture->m_width, c.textureWidth);
        EXPECT_EQ(m_graph->m_plotTexture->m_height, c.textureHeight);
        EXPECT_EQ(m_graph->m_plotTexture->m_filter, 1) << "the field whose default is 2 becomes 1";
        EXPECT_EQ(m_graph->m_plotTexture->getBytesPerPixel(), 4);
    }
    EXPECT_FALSE(m_graph->init(tqgStatGraph::GRAPH_TIMER_BARS, m_context, 0, 512, 0));
    EXPECT_FALSE(m_graph->init(tqgStatGraph::GRAPH_TIMER_BARS, m_context, 1024, -1, 0));
    // 800 is the width of the table's last case, so a case added after it changes the value
    // expected here.
    EXPECT_EQ(m_graph->m_width, 800) << "a refused size changes nothing";
}

// On a graph in use, init has to drop what a drawing left behind, here the planted bar height and
// span, yet keep a plot texture that still fits.
TEST_F(StatGraphZoomTest, InitSetsUpTexturesFontAndAnEmptyPlotState)
{
    m_graph->m_barHeight = 7;
    m_graph->m_timeSpan = 5.0f;
    tqgTexture* plot = m_graph->m_plotTexture;
    ASSERT_TRUE(m_graph->init(tqgStatGraph::GRAPH_TIMER_BARS, m_context, 1024, 512, 0xFF00FF00));
    EXPECT_EQ(m_graph->m_plotTexture, plot) << "same size: the plot texture is kept";
    EXPECT_EQ(m_graph->m_barHeight, 0);
    EXPECT_EQ(m_graph->m_timeSpan, 0.0f);
    EXPECT_EQ(m_graph->m_colorKey, 0xFF00FF00u);
    ASSERT_NE(m_graph->m_backgroundTexture, nullptr);
    EXPECT_EQ(m_graph->m_backgroundTexture->m_width, 1024);
    EXPECT_EQ(m_graph->m_backgroundTexture->m_height, 512);
    ASSERT_NE(m_graph->m_font, nullptr);
    ASSERT_NE(m_graph->m_font->m_texture, nullptr);
    EXPECT_EQ(m_graph->m_font->m_texture->m_width, 256);
    EXPECT_EQ(m_graph->m_font->m_texture->m_height, 256);
    EXPECT_EQ(m_graph->m_font->m_texture->getReferenceCount(), 1) << "the font holds the only reference";
    EXPECT_EQ(m_graph->m_font->m_pagesPerTexture, 2);
    EXPECT_EQ(m_graph->m_font->m_page, 1);
    EXPECT_EQ(m_graph->m_zoomStack.getSize(), 1);
    EXPECT_TRUE(m_graph->getTopZoomEntry() == FULL);
}

// A drag pushes a window, pops a level if it is too small, or does nothing when it lies wholly
// outside the drawn rows or nothing has been drawn. Its direction makes no difference.
TEST_F(StatGraphZoomTest, ZoomToSelection)
{
    // Plot origin (96, 23); content 60 pixels high; row pitch 20; 10 time units per pixel.
    const Entry zoomed = {1000, 2000, 1, 2, 0, 0};
    struct Case
    {
        const char* what;
        bool drawn;
        std::vector<Entry> stack; // above the first entry
        tqInt32 x0, y0, x1, y1;
        std::vector<Entry> expected;
    };
    // In the first case x 196 and 296 are 100 and 200 pixels into the plot, so times 1000 and
    // 2000. y 82 and 44 are 59 and 21 pixels above its bottom; rows count from the top, so they
    // are (59 - 59) / 20 = 0 and (59 - 21) / 20 = 1 in whole numbers. Inside a zoomed window its
    // start and first row are added: 1000 + 1000 = 2000 and 1 + 0 = 1. Zooming takes at least 5
    // pixels of width and 2 of height.
    const Case cases[] = {
        {"rows 0 and 1, time 1000 to 2000", true, {}, 196, 82, 296, 44, {{1000, 2000, 0, 1, 0, 0}}},
        {"dragged right to left and upwards", true, {}, 296, 44, 196, 82, {{1000, 2000, 0, 1, 0, 0}}},
        {"one pixel row of the last row", true, {}, 196, 23, 296, 30, {{1000, 2000, 2, 2, 0, 0}}},
        {"beside and above the plot: held to its edges",
         true,
         {},
         10,
         200,
         1500,
         10,
         {{0, 9150, 0, 2, 0, 0}}},
        {"within a zoomed window", true, {zoomed}, 196, 82, 296, 44, {zoomed, {2000, 3000, 1, 2, 0, 0}}},
        {"4 pixels wide pops a level", true, {zoomed}, 196, 82, 200, 44, {}},
        {"4 pixels wide leftwards pops", true, {zoomed}, 200, 82, 196, 44, {}},
        {"5 pixels wide zooms", true, {}, 196, 82, 201, 44, {{1000, 1050, 0, 1, 0, 0}}},
        {"1 pixel high pops", true, {zoomed}, 196, 44, 296, 45, {}},
        {"flat pops", true, {zoomed}, 196, 44, 296, 44, {}},
        {"1 pixel high downwards pops", true, {zoomed}, 196, 45, 296, 44, {}},
        {"2 pixels high downwards zooms", true, {}, 196, 46, 296, 44, {{1000, 2000, 1, 1, 0, 0}}},
        {"popping the first entry does nothing", true, {}, 196, 82, 197, 44, {}},
        {"before the first drawing", false, {}, 196, 82, 296, 44, {}},
        {"right of the plot", true, {}, 1020, 82, 1100, 44, {}},
        {"above the drawn rows", true, {}, 196, 90, 296, 200, {}},
        {"below the plot", true, {}, 196, 0, 296, -40, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Clears the drawn state of the previous case. The case before the first drawing depends
        // on this, as its bar height and span must be 0.
        ASSERT_TRUE(m_graph->init(tqgStatGraph::GRAPH_TIMER_BARS, m_context, 1024, 512, 0));
        if (c.drawn)
        {
            setDrawnState();
        }
        m_graph->m_zoomStack.clear();
        m_graph->m_zoomStack.pushBack(FULL);
        for (const Entry& e : c.stack)
        {
            m_graph->m_zoomStack.pushBack(e);
        }
        m_graph->zoomToSelection(c.x0, c.y0, c.x1, c.y1);
        // The 1 counts FULL. The size has to match before the loop below indexes the stack by the
        // expected entries.
        ASSERT_EQ(m_graph->m_zoomStack.getSize(), tqInt32(c.expected.size()) + 1);
        EXPECT_TRUE(m_graph->m_zoomStack[0] == FULL);
        for (size_t i = 0; i < c.expected.size(); i++)
        {
            EXPECT_TRUE(m_graph->m_zoomStack[tqInt32(i) + 1] == c.expected[i])
                << describe(m_graph->m_zoomStack[tqInt32(i) + 1]) << " expected " << describe(c.expected[i]);
        }
    }
}

// The same drag zooms in the table above. Here the bar height, the block and the span are still
// set, so the missing rows alone must stop it.
TEST_F(StatGraphZoomTest, ZoomWithoutRowsChangesNothing)
{
    setDrawnState();
    m_graph->m_shownThreadRows = 0;
    m_graph->m_shownSpuRows = 0;
    m_graph->zoomToSelection(196, 82, 296, 44);
    EXPECT_EQ(m_graph->m_zoomStack.getSize(), 1);
}

// Scrolling changes only the top entry and neither pushes nor pops. A time step is a fraction of
// the window's own span, not of the full range.
TEST_F(StatGraphZoomTest, Scroll)
{
    struct Case
    {
        const char* what;
        std::vector<Entry> stack;
        float fraction;
        tqInt32 rows;
        Entry expected; // the top entry afterwards
    };
    // For the window 1000 to 2000 a fraction of -0.05 moves by -50, to 950 to 1950. From 20 to
    // 1020 the same step would begin at -30, so the window becomes 0 to 1000. The drawn state has
    // rows 0 to 2, so rows 1 to 2 cannot move on, and rows 0 to 5 are cut to 0 to 2.
    const Case cases[] = {
        {"the first entry alone does not move", {}, -0.05f, 1, FULL},
        {"back by a twentieth", {{1000, 2000, 0, 1, 0, 0}}, -0.05f, 0, {950, 1950, 0, 1, 0, 0}},
        {"forward by a twentieth", {{1000, 2000, 0, 1, 0, 0}}, 0.05f, 0, {1050, 2050, 0, 1, 0, 0}},
        {"back from 0 keeps the start and the span",
         {{0, 1000, 0, 1, 0, 0}},
         -0.05f,
         0,
         {0, 1000, 0, 1, 0, 0}},
        {"back past 0 starts at 0 with the span kept",
         {{20, 1020, 0, 1, 0, 0}},
         -0.05f,
         0,
         {0, 1000, 0, 1, 0, 0}},
        {"nothing to move", {{1000, 2000, 0, 1, 0, 0}}, 0.0f, 0, {1000, 2000, 0, 1, 0, 0}},
        {"one row on", {{1000, 2000, 0, 1, 0, 0}}, 0.0f, 1, {1000, 2000, 1, 2, 0, 0}},
        {"past the last row: held at it", {{1000, 2000, 1, 2, 0, 0}}, 0.0f, 1, {1000, 2000, 1, 2, 0, 0}},
        {"one row back past the first: held at it",
         {{1000, 2000, 0, 1, 0, 0}},
         0.0f,
         -1,
         {1000, 2000, 0, 1, 0, 0}},
        {"one row back", {{1000, 2000, 2, 2, 0, 0}}, 0.0f, -1, {1000, 2000, 1, 1, 0, 0}},
        {"more rows than there are", {{1000, 2000, 0, 5, 0, 0}}, 0.0f, 1, {1000, 2000, 0, 2, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        setDrawnState();
        setStack({});
        for (const Entry& e : c.stack)
        {
            m_graph->m_zoomStack.pushBack(e);
        }
        m_graph->scroll(c.fraction, c.rows);
        EXPECT_EQ(m_graph->m_zoomStack.getSize(), tqInt32(c.stack.size()) + 1);
        EXPECT_TRUE(m_graph->getTopZoomEntry() == c.expected) << describe(m_graph->getTopZoomEntry());
    }
}

// Checks both end columns of each button and the one pixel gaps between neighbours, so a layout
// shifted by a pixel fails.
TEST_F(StatGraphZoomTest, Buttons)
{
    // The panel at (10, 20), 1024 x 512: the strip is py 492 to 508; e = 96 + 915 = 1011.
    const Entry zoomed = {1000, 2000, 1, 1, 0, 0};
    struct Case
    {
        tqInt32 px, py;
        tqInt32 button;
        Entry top;
        tqInt32 stackSize;
    };
    // Buttons are 16 pixels wide: one from 2 to 17, two from 97 and 114 at the plot's left edge,
    // two ending at 992 and 1009 just before e. Buttons 2 and 3 scroll by a twentieth of the span,
    // here 50, and 4 and 5 by one row; 1 leaves FULL on top. A result of 0 means no button was hit
    // and the stack is untouched.
    const Case cases[] = {
        {2, 500, 1, FULL, 1},
        {17, 492, 1, FULL, 1},
        {18, 500, 0, zoomed, 2},
        {97, 500, 2, {950, 1950, 1, 1, 0, 0}, 2},
        {112, 508, 2, {950, 1950, 1, 1, 0, 0}, 2},
        {113, 500, 0, zoomed, 2},
        {114, 500, 5, {1000, 2000, 2, 2, 0, 0}, 2},
        {129, 500, 5, {1000, 2000, 2, 2, 0, 0}, 2},
        {130, 500, 0, zoomed, 2},
        {976, 500, 0, zoomed, 2},
        {977, 500, 4, {1000, 2000, 0, 0, 0, 0}, 2},
        {992, 500, 4, {1000, 2000, 0, 0, 0, 0}, 2},
        {993, 500, 0, zoomed, 2},
        {994, 500, 3, {1050, 2050, 1, 1, 0, 0}, 2},
        {1009, 500, 3, {1050, 2050, 1, 1, 0, 0}, 2},
        {1010, 500, 0, zoomed, 2},
        {2, 491, 0, zoomed, 2},
        {2, 509, 0, zoomed, 2},
        {-1, 500, 0, zoomed, 2},
        {1025, 500, 0, zoomed, 2},
        {500, 250, 0, zoomed, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "(" << c.px << ", " << c.py << ")");
        setDrawnState();
        // Set after setDrawnState, which puts the panel back at the origin. The offset shows that
        // a click is taken relative to the panel.
        m_graph->m_posX = 10;
        m_graph->m_posY = 20;
        setStack({zoomed});
        EXPECT_EQ(m_graph->handleButtonClick(10 + c.px, 20 + c.py), c.button);
        EXPECT_EQ(m_graph->m_zoomStack.getSize(), c.stackSize);
        EXPECT_TRUE(m_graph->getTopZoomEntry() == c.top) << describe(m_graph->getTopZoomEntry());
    }
}
