// The statistics graph's panel as the recording back end sees it: background, buttons and zoom text
// while zoomed, the plot quad, the row labels and the millisecond ticks; the overlay viewport used and
// its texturing bit put back; the line segments of other graph types and the selection rectangle.

#include <algorithm>

#include "Graphics/Common/Math/tqgMathFunctions.h"
#include "Graphics/Support/tqgStatGraphTestUtil.h"
#include "Tests/Graphics/Recording/tqgRecordingFont.h"
#include "Tests/Graphics/Recording/tqgRecordingResources.h"

namespace
{
typedef std::vector<std::string> Calls;

// A window with an overlay viewport of its own: its state bits and the viewport changes are logged.
class OverlayWindow : public tqgRecordingWindow
{
public:
    tqUint16 getOverlayViewportStateBits() override { return m_overlayBits; }
    void setOverlayViewportStateBits(tqUint16 bits) override
    {
        m_overlayBits = bits;
        m_name.record("setOverlayViewportStateBits", tqgRecordingLog::number(bits));
    }
    void makeOverlayViewportCurrent(tqgDisplayContext*) override
    {
        m_name.record("makeOverlayViewportCurrent");
    }
    void makeCurrentViewportCurrent(tqgDisplayContext*) override
    {
        m_name.record("makeCurrentViewportCurrent");
    }

    tqUint16 m_overlayBits = tqgDisplayContext::STATE_CULL_FACE;
};

// A font that logs its cell size with each text.
class SizeFont : public tqgRecordingFont
{
public:
    static tqgFont* create() { return new SizeFont(); }
    void drawText(tqgDisplayContext* context, const char* text, float x, float y,
                  const float colour[4]) override
    {
        m_name.record("cell", tqgRecordingLog::real(m_charWidth) + "," + tqgRecordingLog::real(m_charHeight));
        tqgRecordingFont::drawText(context, text, x, y, colour);
    }
};

// The ten calls of one textured quad at depth -0.01, corners (x0, y0), (x1, y0), (x0, y1), (x1, y1).
Calls quad(const char* x0, const char* y0, const char* x1, const char* y1, const char* u0, const char* v0,
           const char* u1, const char* v1)
{
    const std::string z = ",-0.01)";
    return {"context.beginGroup(4)",
            std::string("context.setCurrentTextureCoord(") + u0 + "," + v0 + ")",
            std::string("context.setCurrentPosition(") + x0 + "," + y0 + z,
            std::string("context.setCurrentTextureCoord(") + u1 + "," + v0 + ")",
            std::string("context.setCurrentPosition(") + x1 + "," + y0 + z,
            std::string("context.setCurrentTextureCoord(") + u0 + "," + v1 + ")",
            std::string("context.setCurrentPosition(") + x0 + "," + y1 + z,
            std::string("context.setCurrentTextureCoord(") + u1 + "," + v1 + ")",
            std::string("context.setCurrentPosition(") + x1 + "," + y1 + z,
            "context.endGroup(0)"};
}

void append(Calls& to, const Calls& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

class StatGraphDrawTest : public tqgStatGraphTest
{
protected:
    // A 512 x 256 panel (plot (48, 11), 457 x 229) after a drawing of one thread row and one SPU row:
    // bars and gaps of 16 pixels, 2500 time units across the plot.
    void makeDrawnGraph(tqgDisplayContext* context)
    {
        m_graph = new tqgStatGraph();
        ASSERT_TRUE(m_graph->init(tqgStatGraph::GRAPH_TIMER_BARS, context, 512, 256, 0));
        static_cast<tqgRecordingTexture*>(m_graph->m_backgroundTexture)->m_name.set("background");
        static_cast<tqgRecordingTexture*>(m_graph->m_plotTexture)->m_name.set("plot");
        static_cast<tqgRecordingFont*>(m_graph->m_font)->m_name.set("font");
        m_graph->m_threadCount = 1;
        m_graph->m_spuCount = 1;
        m_graph->m_shownThreadRows = 1;
        m_graph->m_shownSpuRows = 1;
        m_graph->m_frameBlocks = 1;
        m_graph->m_barHeight = 16;
        m_graph->m_rowGap = 16;
        m_graph->m_timeSpan = 2500.0f;
        m_graph->m_startTime = 0.0f;
    }
    void zoomTo(const tqgStatGraph::ZoomEntry& entry)
    {
        m_graph->m_zoomStack.pushBack(entry);
        m_graph->m_startTime = entry.m_timeStart;
    }
};
} // namespace

TEST_F(StatGraphDrawTest, ThePanelWhileZoomed)
{
    makeDrawnGraph(m_context);
    zoomTo({1500, 4000, 0, 1, 0, 0});
    calls();
    m_graph->draw(10, 20);

    Calls expected = {"window.beginContext()", "context.setTexture2DEnabled(1)",
                      "context.setBlendEnabled(1,mode=1)", "context.setCurrentColor4(1,1,1,0.75)",
                      "background.bind(0,1)"};
    // The panel shows the image without its 50 icon columns: u up to 974 / 1024.
    append(expected, quad("10", "20", "522", "276", "0", "0", "0.951172", "1"));
    // Buttons 1, 2, 3, 4 and 5 from icons 991 to 1007 of the image's top rows 4, 24, 44, 64 and 84,
    // their bottom edge at 20 + 256 - 20.
    append(expected, quad("12", "256", "28", "272", "0.967773", "0.960938", "0.983398", "0.992188"));
    append(expected, quad("59", "256", "75", "272", "0.967773", "0.921875", "0.983398", "0.953125"));
    append(expected, quad("498", "256", "514", "272", "0.967773", "0.882812", "0.983398", "0.914062"));
    append(expected, quad("481", "256", "497", "272", "0.967773", "0.84375", "0.983398", "0.875"));
    append(expected, quad("76", "256", "92", "272", "0.967773", "0.804688", "0.983398", "0.835938"));
    expected.push_back("font.drawText(context,1.500\n4.000,28,264,1,1,1,1)");
    append(expected, {"context.setCurrentColor4(1,1,1,1)", "background.unbind(0)", "plot.bind(0,1)"});
    // The plot: 457 of 512 texels across, 229 of 256 up.
    append(expected, quad("58", "31", "515", "260", "0", "0", "0.892578", "0.894531"));
    append(expected,
           {"context.setDepthWriteEnabled(0)", "context.setDepthTestEnabled(0)",
            // The last row first, level with the bottom of its bar; threads 65 pixels left of
            // the plot, SPUs 38.
            "font.drawText(context,spu0,20,31,1,1,1,1)", "font.drawText(context,thread0,-7,63,1,1,1,1)",
            // 182.8 pixels per millisecond from 1.5: 2 at 91.4 and 3 at 274.2, each 4 pixels
            // left, 12 below the plot's top.
            "font.drawText(context,2,145.4,248,1,1,1,1)", "font.drawText(context,3,328.2,248,1,1,1,1)",
            // The state of before, and the context released.
            "context.setTexture2DEnabled(0)", "context.setBlendEnabled(0,mode=1)",
            "context.setDepthTestEnabled(1)", "context.setDepthWriteEnabled(1)", "window.endContext()"});
    EXPECT_EQ(calls(), expected);
    EXPECT_EQ(m_graph->m_posX, 10);
    EXPECT_EQ(m_graph->m_posY, 20);
}

TEST_F(StatGraphDrawTest, AtTheFullRangeNoButtonsNorTimes)
{
    makeDrawnGraph(m_context);
    m_graph->m_startTime = 0.0f;
    calls();
    m_graph->draw(0, 0);
    const Calls log = calls();
    EXPECT_EQ(std::count(log.begin(), log.end(), "context.beginGroup(4)"), 2) << "background and plot";
    std::vector<std::string> texts;
    for (const std::string& line : log)
    {
        if (line.rfind("font.drawText(", 0) == 0)
        {
            texts.push_back(line.substr(22, line.find(',', 22) - 22));
        }
    }
    // Ticks of 0 to 2 milliseconds across 2500 units; "0" sits 4 pixels left of the plot's edge.
    EXPECT_EQ(texts, Calls({"spu0", "thread0", "0", "1", "2"}));
    EXPECT_NE(std::find(log.begin(), log.end(), "font.drawText(context,0,44,228,1,1,1,1)"), log.end());
}

TEST_F(StatGraphDrawTest, RowLabelsFollowTheZoomsRows)
{
    makeDrawnGraph(m_context);
    m_graph->m_threadCount = 3;
    m_graph->m_spuCount = 2;
    m_graph->m_shownThreadRows = 1;
    m_graph->m_shownSpuRows = 2;
    zoomTo({0, 2500, 2, 4, 0, 0});
    calls();
    m_graph->draw(0, 0);
    Calls labels;
    for (const std::string& line : calls())
    {
        if (line.find("thread") != std::string::npos || line.find("spu") != std::string::npos)
        {
            labels.push_back(line);
        }
    }
    // Rows 4, 3 and 2 with the plot content 96 pixels high from y 11.
    EXPECT_EQ(labels,
              Calls({"font.drawText(context,spu1,10,11,1,1,1,1)", "font.drawText(context,spu0,10,43,1,1,1,1)",
                     "font.drawText(context,thread2,-17,75,1,1,1,1)"}));
}

TEST_F(StatGraphDrawTest, TheZoomTextIsDrawnInThreeQuartersOfTheCell)
{
    tqgFont::s_create = &SizeFont::create; // the next fixture's set-up puts the recording font back
    makeDrawnGraph(m_context);
    zoomTo({1500, 4000, 0, 1, 0, 0});
    calls();
    m_graph->draw(10, 20);
    const Calls log = calls();
    const auto text = std::find(log.begin(), log.end(), "font.drawText(context,1.500\n4.000,28,264,1,1,1,1)");
    ASSERT_NE(text, log.end());
    EXPECT_EQ(*(text - 1), "font.cell(6.75,11.25)");
    const auto label = std::find(log.begin(), log.end(), "font.drawText(context,spu0,20,31,1,1,1,1)");
    ASSERT_NE(label, log.end());
    EXPECT_EQ(*(label - 1), "font.cell(9,15)") << "the next text in the full cell";
    EXPECT_EQ(m_graph->m_font->m_charWidth, 9.0f);
    EXPECT_EQ(m_graph->m_font->m_charHeight, 15.0f);
}

TEST_F(StatGraphDrawTest, TheOverlayViewportsTexturingBitIsPutBack)
{
    OverlayWindow* window = new OverlayWindow();
    window->m_name.set("window");
    window->initDisplayContext();
    static_cast<tqgRecordingDisplayContext*>(window->m_displayContext)->m_name.set("context");
    makeDrawnGraph(window->m_displayContext);
    calls();
    m_graph->draw(0, 0);
    Calls viewports;
    for (const std::string& line : calls())
    {
        if (line.rfind("window.", 0) == 0)
        {
            viewports.push_back(line);
        }
    }
    EXPECT_EQ(viewports, Calls({"window.beginContext()", "window.setOverlayViewportStateBits(34)",
                                "window.makeOverlayViewportCurrent()", "window.makeCurrentViewportCurrent()",
                                "window.setOverlayViewportStateBits(32)", "window.endContext()"}));
    EXPECT_EQ(window->m_overlayBits, tqgDisplayContext::STATE_CULL_FACE);

    m_graph->drawSelectionRectangle(5, 6, 50, 60);
    EXPECT_EQ(calls(),
              Calls({"window.beginContext()", "window.makeOverlayViewportCurrent()",
                     "context.setCurrentColor4(1,1,1,0.75)", "context.beginGroup(1)",
                     "context.setCurrentPosition(5,6,-0.01)", "context.setCurrentPosition(50,6,-0.01)",
                     "context.setCurrentPosition(50,6,-0.01)", "context.setCurrentPosition(50,60,-0.01)",
                     "context.setCurrentPosition(50,60,-0.01)", "context.setCurrentPosition(5,60,-0.01)",
                     "context.setCurrentPosition(5,60,-0.01)", "context.setCurrentPosition(5,6,-0.01)",
                     "context.endGroup(0)", "window.makeCurrentViewportCurrent()", "window.endContext()"}));
    m_graph->removeReference();
    m_graph = nullptr;
    window->removeReference();
}

TEST_F(StatGraphDrawTest, OtherGraphTypesDrawTheirLines)
{
    m_graph = new tqgStatGraph();
    ASSERT_TRUE(m_graph->init(2, m_context, 512, 256, 0));
    tqgStatGraph::Line line = {{1, 2, 3, 1}, {4, 5, 6, 1}, 0x80FF0000, {}};
    m_graph->m_lines.pushBack(line);
    calls();
    m_graph->draw(0, 0);
    EXPECT_EQ(calls(),
              Calls({"window.beginContext()", "context.beginGroup(1)",
                     "context.setCurrentColor4(1,0,0,0.501961)", "context.setCurrentPosition(1,2,3)",
                     "context.setCurrentPosition(4,5,6)", "context.endGroup(0)", "window.endContext()"}));
    ASSERT_TRUE(m_graph->init(2, m_context, 512, 256, 0));
    EXPECT_TRUE(m_graph->m_lines.isEmpty()) << "init empties the lines";
}

TEST_F(StatGraphDrawTest, NothingWithoutAContext)
{
    m_graph = new tqgStatGraph();
    calls();
    m_graph->draw(0, 0);
    m_graph->drawSelectionRectangle(0, 0, 10, 10);
    EXPECT_TRUE(calls().empty());
}
