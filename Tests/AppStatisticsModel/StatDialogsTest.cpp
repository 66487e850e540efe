// The statistics dialogs' rules: the selection tree's item texts, ticks and colours, the result of
// ticked items, the legend's rows and the save dialog's type and frame-count range.

#include <gtest/gtest.h>

#include "App/StatisticsModel/tqStatDialogs.h"
#include "Common/Base/Math/Scalar/tqMathFunctions.h"
#include "Tests/Base/Support/tqMathTestUtil.h"
#include "Tests/Base/Support/tqTestMemory.h"

// Tests the rules behind the statistics dialogs as plain functions, without opening a window.
// Small trees of timer nodes go through tqStatBuildTree, which flattens them depth first into
// items and ticks those whose path is in a given group; tqStatCollectChecked turns the ticked
// items back into a group. Item texts, legend rows, save options and the help text are tested
// separately. Items outside the group get random colours, which come from the shared seed
// tqMath::s_randSeed, so tests that depend on it hold a SeedGuard.
typedef tqMonitorStreamAnalyzer::Node Node;

namespace
{
// The parent passed to the constructor links the node into the tree, and the tests delete no node
// themselves. Only entry 0 of the count and entries 0 and 1 of the values are filled, the ones the
// item text shows. The count is cut to 16 bits.
Node* timer(Node* parent, const char* name, int count = 1, float v0 = 0, float v1 = 0)
{
    Node* n = new Node(parent, name, tqMonitorStreamAnalyzer::NODE_TIMER);
    n->m_count[0] = tqUint16(count);
    n->m_value[0] = v0;
    n->m_value[1] = v1;
    return n;
}
} // namespace

TEST(StatDialogs, ItemTextsPadTheNameToTheNextFiveCharacters)
{
    const struct
    {
        const char* name;
        int count;
        double v0, v1;
        // Blanks fill the name up to the next multiple of five, and a name already at one gets
        // five more, so a blank always stands before the bracket. "Integrate" has 9 characters and
        // gets 1 blank, "NarrowPhas" has 10 and gets 5. Values are rounded to four decimals.
        const char* text;
    } cases[] = {
        {"Integrate", 3, 0.5, 0.25, "Integrate (3)[0.5000 0.2500] "},
        {"NarrowPhas", 1, 0, 0, "NarrowPhas     (1)[0.0000 0.0000] "},
        {"Solve", 12, 1.23456, -2, "Solve     (12)[1.2346 -2.0000] "},
        {"", 0, 0, 0, "     (0)[0.0000 0.0000] "},
    };
    for (const auto& row : cases)
    {
        EXPECT_EQ(tqStatTreeItemText(row.name, row.count, row.v0, row.v1), row.text);
    }
}

TEST(StatDialogs, StoredNamesTickExactlyTheirItemsWithTheirColours)
{
    tqTestMemory memory;
    tqMathTest::SeedGuard seed;
    // The root gets no item, and its name is not part of the paths: the first path is "/Simulate",
    // not "/Physics/Simulate".
    Node root(nullptr, "Physics", tqMonitorStreamAnalyzer::NODE_GROUP);
    Node* simulate = timer(&root, "Simulate");
    timer(simulate, "NarrowPhase");
    timer(simulate, "Integrate", 3, 0.5f, 0.25f);
    timer(&root, "Store");
    const tqStatBarGroup enabled = {{"/Simulate", "/Simulate/Integrate"}, {0x0000FF, 0x00FF00}};
    const std::vector<tqStatTreeItem> items = tqStatBuildTree(&root, enabled);
    ASSERT_EQ(items.size(), 4u);
    const char* paths[] = {"/Simulate", "/Simulate/NarrowPhase", "/Simulate/Integrate", "/Store"};
    // A parent is given as an index into the items, with -1 for the root's children. Parents stand
    // before their children in the list.
    const int parents[] = {-1, 0, 0, -1};
    const bool ticked[] = {true, false, true, false};
    for (size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ(items[i].path, paths[i]);
        EXPECT_EQ(items[i].parent, parents[i]);
        EXPECT_EQ(items[i].checked, ticked[i]) << paths[i];
    }
    EXPECT_EQ(items[0].colour, 0x0000FFu);
    EXPECT_EQ(items[2].colour, 0x00FF00u);
    EXPECT_EQ(items[2].text, "Integrate (3)[0.5000 0.2500] ");
    // Items 1 and 3 are not in the group and have random colours, so only the range can be tested.
    // A component is 55 + int(200 * r), which for r below 1 ends at 55 + 199 = 254.
    for (size_t i : {size_t(1), size_t(3)})
    {
        for (int shift = 0; shift < 24; shift += 8)
        {
            const int component = int((items[i].colour >> shift) & 0xFF);
            EXPECT_GE(component, 55);
            EXPECT_LE(component, 254);
        }
    }
    EXPECT_EQ(tqStatCollectChecked(items).names, enabled.names);
    EXPECT_EQ(tqStatCollectChecked(items).colours, enabled.colours);
}

TEST(StatDialogs, RandomColoursDrawRedThenGreenThenBlue)
{
    tqMathTest::SeedGuard seed;
    tqMath::s_randSeed = 537;
    // Three separate statements fix the order of the draws. Within one expression C++ leaves the
    // order of the calls open, and the components could swap.
    const int r = 55 + int(200.0f * tqMath::randReal01());
    const int g = 55 + int(200.0f * tqMath::randReal01());
    const int b = 55 + int(200.0f * tqMath::randReal01());
    tqMath::s_randSeed = 537;
    EXPECT_EQ(tqStatRandomColour(), tqColorRef(r | g << 8 | b << 16));
}

TEST(StatDialogs, AChildTickedWithoutItsParentComesBackAlone)
{
    tqTestMemory memory;
    Node root(nullptr, "Physics", tqMonitorStreamAnalyzer::NODE_GROUP);
    Node* simulate = timer(&root, "Simulate");
    timer(simulate, "Integrate");
    Node* nameless = timer(&root, nullptr);
    timer(nameless, "Inner");
    std::vector<tqStatTreeItem> items = tqStatBuildTree(&root, {{"/Simulate/Integrate"}, {7}});
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[2].path, "/?\?");
    EXPECT_EQ(items[3].path, "/?\?/Inner");
    items[3].checked = true;
    const tqStatBarGroup result = tqStatCollectChecked(items);
    EXPECT_EQ(result.names, (std::vector<std::string>{"/Simulate/Integrate", "//Inner"}));
    // Only the first colour is compared, since the second item was ticked by hand and its colour
    // is random.
    EXPECT_EQ(result.colours[0], 7u);
    EXPECT_TRUE(tqStatBuildTree(nullptr, {}).empty());
}

TEST(StatDialogs, ALegendOfThreeShowsThirteenUnassignedRows)
{
    const std::vector<tqStatLegendRow> rows = tqStatLegendRows({{"/a", "/b", "/c"}, {1, 2, 3}});
    ASSERT_EQ(rows.size(), 16u);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        // The legend has 16 rows here, so three statistics leave 16 - 3 = 13 rows to fill up.
        EXPECT_EQ(rows[i].assigned, i < 3) << i;
        EXPECT_EQ(rows[i].text, i < 3 ? std::string(1, '/') + char('a' + i) : std::string("Unassigned"));
    }
    EXPECT_EQ(rows[2].colour, 3u);
}

TEST(StatDialogs, TheSaveTypeFollowsTheLastFourCharacters)
{
    const struct
    {
        const char* name;
        // Upper and lower case count alike. ".tga" is just long enough to match, "tga" is too
        // short, and -1 stands for a name that gives no type.
        int type;
    } cases[] = {{"stats.txt", 0}, {"STATS.TGA", 1}, {"x.tqs", 2}, {"a.dat", -1},
                 {".tga", 1},      {"tga", -1},      {"", -1},     {"file.tga.bak", -1}};
    for (const auto& row : cases)
    {
        EXPECT_EQ(tqStatSaveTypeFromFileName(row.name), row.type) << row.name;
    }
    for (long long count : {0LL, 501LL, -1LL, 1LL << 40})
    {
        EXPECT_FALSE(tqStatSaveFrameCountValid(count)) << count;
    }
    // Both ends of the range, 1 and 500, are accepted.
    for (long long count : {1LL, 5LL, 500LL})
    {
        EXPECT_TRUE(tqStatSaveFrameCountValid(count)) << count;
    }
}

TEST(StatDialogs, CurrentFramePassesNoFramesAndNextPassesItsCount)
{
    tqStatSaveOptions options;
    EXPECT_EQ(options.recordingFrames(), 5); // the defaults: "Next :" 5
    options.useRange = 0;
    EXPECT_EQ(options.recordingFrames(), 0);
}

TEST(StatDialogs, StoredSaveOptionsTheDialogCannotTakeAreReplaced)
{
    struct Row
    {
        tqStatSaveOptions stored;
        tqStatSaveOptions loaded;
        size_t reports;
    };
    const Row rows[] = {
        {{std::string("a\0b", 3), 3, -1, 501}, {"lumostatdump.txt", 0, 1, 5}, 4},
        {{"/tmp/stats.tqs", 2, 0, 500}, {"/tmp/stats.tqs", 2, 0, 500}, 0},
        {{"", 0, 1, 0}, {"", 0, 1, 5}, 1},
    };
    for (const Row& row : rows)
    {
        tqAppProfile profile("/nonexistent/Registry");
        // Writing takes the values unchecked; the load does the replacing. Each of the four values
        // is judged alone: the last row loses only its frame count of 0 and keeps its empty file
        // name.
        tqStatWriteSaveOptions(profile, row.stored);
        const tqStatSaveOptions options = tqStatLoadSaveOptions(profile);
        EXPECT_EQ(options.fileName, row.loaded.fileName);
        EXPECT_EQ(options.saveType, row.loaded.saveType);
        EXPECT_EQ(options.useRange, row.loaded.useRange);
        EXPECT_EQ(options.numFrames, row.loaded.numFrames);
        EXPECT_EQ(profile.getReports().size(), row.reports) << row.stored.fileName;
    }
}

TEST(StatDialogs, TheHelpTextHasFiveParagraphs)
{
    const std::string text = tqStatTreeHelpText();
    EXPECT_EQ(
        text.rfind("The Statistics window contains a tree view displaying all the stat trackers assigned to "
                   "the selected channel (e.g. Performance, Memory Used, Memory Allocated). Simulation is "
                   "paused while this window is open.\n\n",
                   0),
        0u);
    size_t paragraphs = 1;
    for (size_t at = text.find("\n\n"); at != std::string::npos; at = text.find("\n\n", at + 2))
    {
        // Each blank line separates two paragraphs, so the count starts at 1 and four separators
        // make five. Three line feeds in a row would count as one separator here, which is why
        // they are looked for separately below.
        paragraphs++;
    }
    EXPECT_EQ(paragraphs, 5u);
    EXPECT_EQ(text.find("\n\n\n"), std::string::npos);
}
