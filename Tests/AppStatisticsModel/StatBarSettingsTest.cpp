// A statistics bar's profile section and graph set-up: defaults without settings, the decimals and
// caption rules, the enabled group's two values (names and colours kept in pairs however the stored
// lists disagree), the channel limit and the value each statistic plots.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <unistd.h>

#include "App/StatisticsModel/tqStatBarSettings.h"
#include "AppSettings/Support/tqStoredSettings.h"

namespace
{
// A profile only in memory: nothing here saves it.
tqAppProfile memoryProfile()
{
    // The process id keeps test programs that run at the same time on different paths. Each call
    // makes a new profile, and the tests rely on it starting without stored values.
    return tqAppProfile(
        (std::filesystem::temp_directory_path() / ("lumo-statbar-" + std::to_string(::getpid())) / "Registry")
            .string());
}
} // namespace

TEST(StatBarSettings, WithoutSettingsAnEmptyGraphFromZeroTo33)
{
    tqAppProfile profile = memoryProfile();
    const struct
    {
        tqStatBarKind kind;
        int channel;
        const char* section;
        const char* caption;
    } cases[] = {
        {STAT_BAR_MEMORY, 0, "MemStatBar0", "x1/1024.0"},
        {STAT_BAR_MEMORY, 1, "MemStatBar1", "x1/1024.0"},
        {STAT_BAR_PERFORMANCE, 0, "PerfStatBar0", "x1.0"},
        {STAT_BAR_PERFORMANCE, 7, "PerfStatBar7", "x1.0"},
    };
    for (const auto& row : cases)
    {
        EXPECT_EQ(tqStatBarSection(row.kind, row.channel), row.section);
        const tqStatBarSettings settings = tqStatBarLoadSettings(profile, row.kind, row.channel);
        // 0.0009765625 is 1/1024, a power of two that a double holds exactly, so comparing with
        // EXPECT_EQ needs no tolerance.
        EXPECT_EQ(settings.multiplier, row.kind == STAT_BAR_MEMORY ? 0.0009765625 : 1.0);
        tqScopeGraph graph;
        // The size has to come before the set-up, because the set-up draws the grid whose labels
        // are read below.
        graph.OnSize(300, 120);
        tqStatBarSetUpGraph(graph, settings);
        EXPECT_EQ(graph.LowerLimit(), 0.0);
        EXPECT_EQ(graph.UpperLimit(), 33.0);
        EXPECT_EQ(graph.DecimalPlaces(), 0);
        EXPECT_EQ(graph.XUnits(), "Frames");
        EXPECT_EQ(graph.YUnits(), row.caption) << row.section;
        EXPECT_EQ(graph.ChannelCount(), 0);
        // Colours hold red in the lowest byte, so 0xFF2828 at index 6 is a blue. Index 7 still has
        // the white that a new graph shows for a channel without a colour.
        EXPECT_EQ(graph.PlotColor(0), 0x28FF28u);
        EXPECT_EQ(graph.PlotColor(6), 0xFF2828u);
        EXPECT_EQ(graph.PlotColor(7), 0xFFFFFFu);
        ASSERT_EQ(graph.Labels().size(), 6u); // the last plot colour redrew the grid with its labels
        EXPECT_EQ(graph.Labels()[0].text, "33");
        EXPECT_EQ(graph.Labels()[4].text, "Frames");
    }
}

TEST(StatBarSettings, DecimalsFollowTheSpanAndTheCaptionTheMultiplier)
{
    const struct
    {
        double lower, upper;
        // The rows close in on the steps of the rule: a span of 1.5 gives two decimals, spans of 2
        // and 3 give one, spans of 4 and 33 give none. The last row's span is 0.5 - (-1) = 1.5, so
        // it gets two like the first.
        int decimals;
    } spans[] = {{0, 1.5, 2}, {0, 3, 1}, {0, 33, 0}, {0, 2, 1}, {0, 4, 0}, {-1, 0.5, 2}};
    for (const auto& row : spans)
    {
        EXPECT_EQ(tqStatBarDecimals(row.lower, row.upper), row.decimals) << row.upper;
    }
    const struct
    {
        double multiplier;
        // A multiplier below 1 is written as a division by its reciprocal: 0.5 becomes 1 / 0.5 = 2
        // and so "x1/2.0". Exactly 1 keeps the plain form.
        const char* caption;
    } captions[] = {{1.0 / 1024.0, "x1/1024.0"}, {1000.0, "x1000.0"}, {1.0, "x1.0"}, {0.5, "x1/2.0"}};
    for (const auto& row : captions)
    {
        EXPECT_EQ(tqStatBarMultiplierCaption(row.multiplier), row.caption);
    }
}

// The parser keeps as many pairs as the shorter list has, counted from the front. Empty pieces
// between separators are skipped and use up no colour, so ";;/Simulate;" pairs its one name with
// the first colour. Six colour bytes hold 6 / 4 = 1 whole colour, which leaves "/b" without one.
TEST(StatBarSettings, TheStoredGroupGivesOnlyThePairsBothListsHold)
{
    const std::vector<tqUint8> one = {1, 0, 0, 0};
    // Four bytes make one colour, lowest byte first, so this list reads as the colours 1, 2 and 3.
    const std::vector<tqUint8> three = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
    const struct
    {
        const char* names;
        std::vector<tqUint8> colours;
        std::vector<std::string> expected;
    } cases[] = {
        {";;/Simulate;", one, {"/Simulate"}},
        {"/a;/b;/c;", {1, 0, 0, 0, 2, 0, 0, 0}, {"/a", "/b"}}, // two colours for three names
        {"/a;", three, {"/a"}},                                // three colours for one name
        {"/a;/b;", {1, 0, 0, 0, 2, 0}, {"/a"}},                // a colour cut short is none
        {"/a;/b;", {}, {}},
        {"", three, {}},
        {"/a;/b", three, {"/a", "/b"}}, // the last name without its separator still counts
    };
    for (const auto& row : cases)
    {
        const tqStatBarGroup group = tqStatBarParseGroup(row.names, row.colours);
        EXPECT_EQ(group.names, row.expected) << row.names;
        ASSERT_EQ(group.colours.size(), group.names.size()) << row.names;
        for (size_t i = 0; i < group.colours.size(); ++i)
        {
            // The stored colours count up from 1, so this shows that surplus entries are dropped
            // from the end and no colour moves to another name.
            EXPECT_EQ(group.colours[i], tqColorRef(i + 1));
        }
    }
}

// Saving puts a separator after each name, the last one included, and four bytes per colour, so
// three statistics make 3 * 4 = 12 bytes. Names and colours belong together only by position, so
// both values have to be written in the same order.
TEST(StatBarSettings, ThreeSelectedStatisticsWriteThreeNamesAnd12ColourBytes)
{
    tqAppProfile profile = memoryProfile();
    const tqStatBarGroup group = {{"/Simulate", "/Simulate/NarrowPhase", "/Step"},
                                  {0x0000FF, 0x00FF00, 0x123456}};
    tqStatBarSaveGroup(profile, STAT_BAR_PERFORMANCE, 3, group);
    EXPECT_EQ(tqStoredText(profile, "PerfStatBar3", "EnabledStats"),
              "/Simulate;/Simulate/NarrowPhase;/Step;");
    // 0x123456 goes out lowest byte first as 56 34 12 00; the fourth byte stays 0.
    EXPECT_EQ(tqStoredBytes(profile, "PerfStatBar3", "EnabledStatColors"),
              (std::vector<tqUint8>{0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0x56, 0x34, 0x12, 0}));
    const tqStatBarGroup back = tqStatBarLoadGroup(profile, STAT_BAR_PERFORMANCE, 3);
    EXPECT_EQ(back.names, group.names);
    EXPECT_EQ(back.colours, group.colours);

    // Saving an empty group must overwrite both values. If the old ones stayed, the three
    // statistics would be back at the next load.
    tqStatBarSaveGroup(profile, STAT_BAR_PERFORMANCE, 3, {});
    EXPECT_EQ(tqStoredText(profile, "PerfStatBar3", "EnabledStats"), "");
    EXPECT_EQ(tqStoredBytes(profile, "PerfStatBar3", "EnabledStatColors"), std::vector<tqUint8>());
}

TEST(StatBarSettings, SettingsGoBackAsTheyCameAndWrongSizesGiveTheDefaults)
{
    tqAppProfile profile = memoryProfile();
    tqStatBarSettings settings;
    settings.upperRange = 1.5;
    settings.lowerRange = -0.25;
    settings.multiplier = 1000.0;
    settings.gridColour = 0x010203;
    settings.gridVertColour = 0x040506;
    settings.backgroundColour = 0x070809;
    tqStatBarSaveSettings(profile, STAT_BAR_MEMORY, 1, settings);
    EXPECT_EQ(tqStoredBytes(profile, "MemStatBar1", "GridColor"), (std::vector<tqUint8>{3, 2, 1, 0}));
    const tqStatBarSettings back = tqStatBarLoadSettings(profile, STAT_BAR_MEMORY, 1);
    EXPECT_EQ(back.upperRange, 1.5);
    EXPECT_EQ(back.lowerRange, -0.25);
    EXPECT_EQ(back.multiplier, 1000.0);
    EXPECT_EQ(back.gridColour, 0x010203u);
    EXPECT_EQ(back.gridVertColour, 0x040506u);
    EXPECT_EQ(back.backgroundColour, 0x070809u);

    // Three bytes are neither a four-byte colour nor a double, so each of the two settings falls
    // back to its default by itself.
    const tqUint8 three[] = {1, 2, 3};
    profile.writeBinary("MemStatBar1", "GridColor", three, sizeof(three));
    profile.writeBinary("MemStatBar1", "UpperRange", three, sizeof(three));
    const tqStatBarSettings fallen = tqStatBarLoadSettings(profile, STAT_BAR_MEMORY, 1);
    EXPECT_EQ(fallen.gridColour, 0xFF28FFu);
    EXPECT_EQ(fallen.upperRange, 33.0);
}

TEST(StatBarSettings, LimitsAndColoursTheGraphCannotTakeAreReplacedAndReported)
{
    tqAppProfile profile = memoryProfile();
    // Read lowest byte first this is 0x01000000. The fourth byte is set, which is outside the
    // range of a red, green and blue colour.
    const tqUint8 wide[] = {0, 0, 0, 1};
    profile.writeDouble("PerfStatBar2", "UpperRange", std::nan(""));
    // This number is finite, unlike the NaN and the infinity around it, but its size alone gets it
    // refused.
    profile.writeDouble("PerfStatBar2", "LowerRange", -1e19);
    profile.writeDouble("PerfStatBar2", "Multiplier", std::numeric_limits<double>::infinity());
    profile.writeBinary("PerfStatBar2", "GridColor", wide, sizeof(wide));
    profile.writeInt("PerfStatBar2", "GridVertColor", 0x641464); // a number, not four bytes
    const tqStatBarSettings settings = tqStatBarLoadSettings(profile, STAT_BAR_PERFORMANCE, 2);
    EXPECT_EQ(settings.upperRange, 33.0);
    EXPECT_EQ(settings.lowerRange, 0.0);
    EXPECT_EQ(settings.multiplier, 1.0);
    EXPECT_EQ(settings.gridColour, 0xFF28FFu);
    EXPECT_EQ(settings.gridVertColour, 0x641464u);
    // The count matches the five values written above, among them the colour stored as an integer.
    EXPECT_EQ(profile.getReports().size(), 5u);
    // What replaced them loads without a word.
    tqStatBarLoadSettings(profile, STAT_BAR_PERFORMANCE, 2);
    // The second load finds usable values because the first one wrote the replacements into the
    // profile. Otherwise the same complaints would be added at each load.
    EXPECT_EQ(profile.getReports().size(), 5u);
}

// Loading is stricter than tqStatBarParseGroup. For "/a;/b;" with a single colour the parser would
// keep "/a", but the load gives up the whole group, reports it and empties both stored values.
TEST(StatBarSettings, AStoredGroupWhoseValuesDisagreeIsReplacedByNone)
{
    struct Case
    {
        std::string names;
        std::vector<tqUint8> colours;
        // True where the pair is accepted as it stands, which also means that no report is made.
        bool taken;
    };
    std::string sixtyFive;
    for (int i = 0; i < 65; ++i)
    {
        // The result is "/s0;/s1;" up to "/s64;". Its row has 65 * 4 = 260 colour bytes, so names
        // and colours agree in number and the group is still refused.
        sixtyFive += "/s" + std::to_string(i) + ";";
    }
    const Case cases[] = {
        {"/a;/b;", {1, 0, 0, 0, 2, 0, 0, 0}, true},
        {"", {}, true}, // the empty group the bar writes
        {"/a;/b;", {1, 0, 0, 0}, false},
        {"/a;", {1, 0, 0, 0, 2, 0, 0, 0}, false},
        {"/a;", {1, 0, 0}, false},
        {"", {1, 0, 0, 0}, false},
        {sixtyFive, std::vector<tqUint8>(65 * 4, 1), false},
        {std::string("/a\n;"), {1, 0, 0, 0}, false},
    };
    for (const Case& c : cases)
    {
        // A new profile for each row keeps the reports and stored values of one row out of the
        // next.
        tqAppProfile profile = memoryProfile();
        profile.writeString("MemStatBar0", "EnabledStats", c.names);
        profile.writeBinary("MemStatBar0", "EnabledStatColors", c.colours.data(), c.colours.size());
        const tqStatBarGroup group = tqStatBarLoadGroup(profile, STAT_BAR_MEMORY, 0);
        EXPECT_EQ(profile.getReports().empty(), c.taken) << c.names;
        if (!c.taken)
        {
            EXPECT_TRUE(group.names.empty()) << c.names;
            EXPECT_EQ(tqStoredText(profile, "MemStatBar0", "EnabledStats"), "");
            EXPECT_EQ(tqStoredBytes(profile, "MemStatBar0", "EnabledStatColors"), std::vector<tqUint8>());
        }
    }
    // A colour list with no names at all is damage too; a missing pair is simply no group.
    tqAppProfile profile = memoryProfile();
    // Neither value is stored here, and that is the normal state of a new profile, so it must not
    // be reported. The row with an empty name list and four colour bytes is different and counts
    // as damage.
    EXPECT_TRUE(tqStatBarLoadGroup(profile, STAT_BAR_MEMORY, 0).names.empty());
    EXPECT_TRUE(profile.getReports().empty());
}

TEST(StatBarSettings, AGroupLargerThanTheGraphIsRefused)
{
    tqScopeGraph graph;
    tqStatBarGroup group;
    for (int i = 0; i < 65; ++i)
    {
        group.names.push_back("/s" + std::to_string(i));
        group.colours.push_back(tqColorRef(i));
    }
    // A refusal must leave the graph as it was, not filled part of the way. The group's first
    // colour is 0, so the white found at index 0 shows that not even that one was applied.
    EXPECT_FALSE(tqStatBarApplyGroup(graph, group));
    EXPECT_EQ(graph.ChannelCount(), 0);
    EXPECT_EQ(graph.PlotColor(0), 0xFFFFFFu);
    // Both lists are cut to the same length, which keeps each name with its colour.
    group.names.resize(3);
    group.colours.resize(3);
    EXPECT_TRUE(tqStatBarApplyGroup(graph, group));
    EXPECT_EQ(graph.ChannelCount(), 3);
    EXPECT_EQ(graph.PlotColor(2), 2u);
}

TEST(StatBarSettings, EachStatisticPlotsTheSlotOfTheBarsChannelTimesTheMultiplier)
{
    tqScopeGraph graph;
    graph.OnSize(300, 120);
    const tqReal first[8] = {0, 0, 2048, 0, 0, 0, 0, 0};
    // The nines surround the one slot that counts, so reading a wrong index would give 9 / 1024
    // instead of 512 / 1024 = 0.5.
    const tqReal second[8] = {9, 9, 512, 9, 9, 9, 9, 9};
    const tqReal shortOne[2] = {7, 7};
    const int before = graph.CurrentSlot();
    // One call adds one sample for each statistic, here from slot 2 and scaled: 2048 / 1024 = 2.
    // An array too short for that slot and a null array plot 0 and still keep their channel, so
    // the channels after them do not shift.
    tqStatBarPlot(graph, {{first, 8}, {second, 8}, {shortOne, 2}, {nullptr, 8}}, 2, 1.0 / 1024.0);
    // The samples lie in a ring, so the slot after the last one is 0 again.
    const int slot = (before + 1) % SCOPE_SAMPLES;
    EXPECT_EQ(graph.CurrentSlot(), slot);
    EXPECT_EQ(graph.ChannelCount(), 4);
    EXPECT_EQ(graph.Sample(0, slot), 2.0f);
    EXPECT_EQ(graph.Sample(1, slot), 0.5f);
    EXPECT_EQ(graph.Sample(2, slot), 0.0f); // no slot 2
    EXPECT_EQ(graph.Sample(3, slot), 0.0f);
}

TEST(StatBarSettings, NewOptionsRedrawTheWholeHistoryUnderThem)
{
    // The oracle: a graph that had the options from the start and saw the same samples.
    tqStatBarSettings options;
    options.upperRange = 3.0;
    // With lines and background both 0, a different phase of the vertical lines cannot show in the
    // pixel comparison.
    options.gridVertColour = 0; // the vertical lines' phase is the replot's own
    options.backgroundColour = 0;
    options.multiplier = 1000.0;
    tqScopeGraph changed;
    tqScopeGraph oracle;
    for (tqScopeGraph* graph : {&changed, &oracle})
    {
        graph->OnSize(300, 120);
        tqStatBarSetUpGraph(*graph, graph == &oracle ? options : tqStatBarSettings());
        graph->SetGridVertColor(0, true);
        for (int i = 0; i < 300; ++i)
        {
            // The samples run 0, 1, 2, 3 and repeat, so under the new upper range of 3 the highest
            // touches the limit. Under the default of 33 the same samples stay near the bottom,
            // and a history that was not redrawn would differ from the oracle.
            graph->AppendPoint(0, float(i % 4), true);
        }
    }
    tqStatBarApplyOptions(changed, options);
    // The new span is 3 - 0 = 3, which gives one decimal, where the default span of 33 had none.
    EXPECT_EQ(changed.DecimalPlaces(), 1);
    EXPECT_EQ(changed.YUnits(), "x1000.0");
    EXPECT_EQ(changed.PlotLayer().pixels(), oracle.PlotLayer().pixels());
    EXPECT_EQ(changed.GridLayer().pixels(), oracle.GridLayer().pixels());
}
