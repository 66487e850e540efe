// The scrolling graph on its two layers, without a display: the label margin a range asks for, the
// rows values land on, the marker strip of zero samples, the vertical grid line, the history a
// resize replots and the channels below the highest one appended.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "App/StatisticsModel/tqScopeGraph.h"

namespace
{
// A 200 x 100 client gives a plot from row 10 to row 75 (65 pixels high) ending at column 190.
constexpr int WIDTH = 200;
constexpr int HEIGHT = 100;
constexpr int RIGHT = 190;
constexpr int TOP = 10;
constexpr int BOTTOM = 75;
constexpr tqColorRef WHITE = 0xFFFFFF;
constexpr tqColorRef RED = 0x0000FF;

// The rows of column x in the plot layer that hold colour.
std::vector<int> litRows(const tqScopeGraph& graph, int x, tqColorRef colour)
{
    std::vector<int> rows;
    for (int y = 0; y < graph.PlotLayer().height(); ++y)
    {
        if (graph.PlotLayer().pixel(x, y) == colour)
        {
            rows.push_back(y);
        }
    }
    return rows;
}

void feed(tqScopeGraph& graph, int channel, float value, int steps)
{
    for (int i = 0; i < steps; ++i)
    {
        graph.AppendPoint(channel, value, true);
    }
}
} // namespace

TEST(ScopeGraph, TheLabelMarginGrowsWithTheDigitsOfTheRange)
{
    const struct
    {
        double lower, upper;
        int decimals;
        int margin;
        const char* upperText;
        const char* lowerText;
    } cases[] = {
        {0.0, 100.0, 0, 36, "100", "0"},
        {0.0, 33.0, 0, 30, "33", "0"},
        {-0.05, 0.5, 2, 42, "0.50", "-0.05"},
        {0.0, 0.0, 0, 24, "0", "0"}, // no logarithm on either side: no digits beyond one
    };
    for (const auto& row : cases)
    {
        tqScopeGraph graph;
        graph.OnSize(WIDTH, HEIGHT);
        graph.SetRange(row.lower, row.upper, row.decimals, true);
        EXPECT_EQ(graph.PlotRect().left, row.margin) << row.upper;
        EXPECT_EQ(graph.PlotWidth(), RIGHT - row.margin);
        const auto& labels = graph.Labels();
        ASSERT_EQ(labels.size(), 6u);
        EXPECT_EQ(labels[0].text, row.upperText);
        EXPECT_EQ(labels[1].text, row.lowerText);
        EXPECT_EQ(labels[2].text, "0");
        EXPECT_EQ(labels[3].text, std::to_string((RIGHT - row.margin) / 2));
        EXPECT_EQ(labels[4].text, "Samples");
        EXPECT_EQ(labels[5].text, "Y units");
    }
}

TEST(ScopeGraph, ValuesLandOnTheirRowsAndBeyondTheRangeOnTheEdgeRows)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float value;
        int row;
    } cases[] = {
        {50.0f, 43},                                // 75 - trunc(50 * 0.65)
        {10.0f, 69},                                // 75 - trunc(6.5)
        {100.0f, TOP + 1},                          // exactly the upper limit: row 10 is the frame
        {500.0f, TOP + 1}, {inf, TOP + 1},          //
        {-500.0f, BOTTOM}, {-inf, BOTTOM},          //
        {0.0f, BOTTOM},    {std::nanf(""), BOTTOM}, // not a number: drawn as the lower limit
    };
    for (const auto& row : cases)
    {
        tqScopeGraph graph;
        graph.OnSize(WIDTH, HEIGHT);
        feed(graph, 0, row.value, 3);
        // Each step draws from right - 3 toward right - 1: a steady value lights one row there.
        EXPECT_EQ(litRows(graph, RIGHT - 3, WHITE), std::vector<int>{row.row}) << row.value;
        EXPECT_EQ(litRows(graph, RIGHT - 1, WHITE), std::vector<int>{}) << row.value;
    }
}

TEST(ScopeGraph, ZeroSamplesScrollOneStepMoreAndLeaveAMarkerStrip)
{
    tqScopeGraph graph;
    graph.OnSize(WIDTH, HEIGHT);
    feed(graph, 0, 50.0f, 3);
    EXPECT_EQ(graph.CurrentSlot(), 3);
    graph.AppendZeroSamples(RED, 3);
    EXPECT_EQ(graph.CurrentSlot(), 7);
    EXPECT_EQ(graph.Sample(0, 7), 0.0f);
    // The last step's strip, columns 188 and 189 inside the plot; the step before left black.
    EXPECT_EQ(graph.PlotLayer().pixel(RIGHT - 2, 40), RED);
    EXPECT_EQ(graph.PlotLayer().pixel(RIGHT - 1, 40), RED);
    EXPECT_EQ(graph.PlotLayer().pixel(RIGHT - 3, 40), 0u);
    EXPECT_EQ(graph.PlotLayer().pixel(RIGHT - 2, BOTTOM), WHITE); // the zero segment on the bottom row
    // The picture shows the strip through the grid's black, and the grid's frame over the plot's.
    const std::vector<tqColorRef> picture = graph.Paint();
    EXPECT_EQ(picture[40 * WIDTH + RIGHT - 2], RED);
    EXPECT_EQ(picture[TOP * WIDTH + 100], 0xFFFF00u);
    EXPECT_FALSE(graph.IsDirty());
    // The next ordinary step fills its strip black again.
    graph.AppendPoint(0, 50.0f, true);
    EXPECT_EQ(graph.PlotLayer().pixel(RIGHT - 2, 40), 0u);
    EXPECT_EQ(graph.PlotLayer().pixel(RIGHT - 4, 40), RED);
}

TEST(ScopeGraph, AVerticalGridLineEveryTenStepsScrollsLeft)
{
    tqScopeGraph graph;
    graph.OnSize(WIDTH, HEIGHT);
    const tqColorRef line = 0x141414;
    int steps = 0;
    while (graph.PlotLayer().pixel(RIGHT - 1, 40) != line && steps < 10)
    {
        graph.DrawPoints();
        ++steps;
    }
    ASSERT_EQ(graph.PlotLayer().pixel(RIGHT - 1, 40), line);
    // From the row below the frame's top to the frame's bottom row.
    EXPECT_EQ(litRows(graph, RIGHT - 1, line).size(), size_t(BOTTOM + 1 - TOP + 1));
    for (int i = 1; i < 10; ++i)
    {
        graph.DrawPoints();
        EXPECT_EQ(graph.PlotLayer().pixel(RIGHT - 1 - 2 * i, 40), line) << i;
        EXPECT_EQ(graph.PlotLayer().pixel(RIGHT - 1, 40), 0u) << i;
    }
    graph.DrawPoints();
    EXPECT_EQ(graph.PlotLayer().pixel(RIGHT - 1, 40), line);
    EXPECT_EQ(graph.PlotLayer().pixel(RIGHT - 21, 40), line);
}

TEST(ScopeGraph, AResizeReplotsTheHistoryAtTheNewScale)
{
    // The oracle: a graph made at the new size that saw the same samples. The vertical lines are
    // drawn black so that their phase, which the resize keeps its own way, does not count.
    tqScopeGraph resized;
    tqScopeGraph fresh;
    resized.OnSize(WIDTH, HEIGHT);
    fresh.OnSize(300, 150);
    for (tqScopeGraph* graph : {&resized, &fresh})
    {
        graph->SetGridVertColor(0, false);
        for (int i = 0; i < 300; ++i)
        {
            graph->AppendPoint(0, float((i * 7) % 100), true);
        }
    }
    resized.OnSize(300, 150);
    EXPECT_EQ(resized.PlotLayer().pixels(), fresh.PlotLayer().pixels());
    EXPECT_EQ(resized.GridLayer().pixels(), fresh.GridLayer().pixels());
    // Something is drawn: the last segment starts from the sample before the newest,
    // 298 * 7 mod 100 = 86, at row 125 - trunc(86 * 1.15) = 27.
    EXPECT_EQ(resized.PlotLayer().pixel(290 - 3, 27), WHITE);
}

TEST(ScopeGraph, ChannelsBelowTheHighestAppendedDrawTheirZeros)
{
    tqScopeGraph graph;
    graph.OnSize(WIDTH, HEIGHT);
    const tqColorRef colours[] = {0x000001, 0x000002, 0x000003, 0x000004, 0x000005, 0x000006};
    for (int channel = 0; channel < 6; ++channel)
    {
        graph.SetPlotColor(channel, colours[channel], false);
    }
    EXPECT_EQ(graph.AppendPoint(5, 50.0f, false), 0.0f);
    EXPECT_EQ(graph.ChannelCount(), 6);
    graph.DrawPoints();
    EXPECT_EQ(graph.AppendPoint(5, 50.0f, true), 50.0f); // the newest before this append
    // Channels 0-4 draw on the bottom row in turn, the last of them on top; channel 5 at 50.
    EXPECT_EQ(graph.PlotLayer().pixel(RIGHT - 3, BOTTOM), colours[4]);
    EXPECT_EQ(graph.PlotLayer().pixel(RIGHT - 3, 43), colours[5]);
    // A channel outside the rings is refused, not written.
    EXPECT_EQ(graph.AppendPoint(SCOPE_CHANNELS, 1.0f, true), 0.0f);
    EXPECT_EQ(graph.ChannelCount(), 6);
}

TEST(ScopeLayer, BlocksCopyOverTheirOwnSourceAndClip)
{
    tqScopeLayer layer;
    layer.resize(5, 3);
    for (int i = 0; i < 15; ++i)
    {
        layer.pixels()[size_t(i)] = tqColorRef(i);
    }
    layer.copyBlock(1, 0, 9, 9, 0, 1); // clipped to 4 x 2, one row down and one column left
    const std::vector<tqColorRef> expected = {0, 1, 2, 3, 4, 1, 2, 3, 4, 9, 6, 7, 8, 9, 14};
    EXPECT_EQ(layer.pixels(), expected);
    layer.fillRect(-5, 2, 99, 99, 20);
    layer.line(-3, 0, 3, 0, 30); // leaves out (3, 0)
    const std::vector<tqColorRef> after = {30, 30, 30, 3, 4, 1, 2, 3, 4, 9, 20, 20, 20, 20, 20};
    EXPECT_EQ(layer.pixels(), after);
}
