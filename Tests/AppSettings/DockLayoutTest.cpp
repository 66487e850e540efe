// The docking layout as the program checks it before the toolkit applies it: read field by field the
// way the toolkit reads it, and refused for every number the toolkit or the monitors cannot take.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/Settings/tqDockLayout.h"

namespace
{
// Feeds layout texts to the parser and the checker, together or one by one; an empty answer means
// the layout is acceptable, any other is the reason for refusing it. The tests start from one
// sound text with two replaceable parts, the placing of its second bar and the size of one dock,
// so that a table row changes only the numbers it is about. The limits for floating places and
// dock sizes follow from a fixed pair of monitors. The constant here names the pane that has to
// stay in the middle.
const char s_centre[] = "children";

// A tool bar, a bar whose fields bar gives (they come last, so they win, as in the toolkit), a bar
// floating on the second monitor, the centre pane and the dock sizes the program writes.
std::string soundLayout(const std::string& bar = "dir=3;layer=0;row=0;pos=1;prop=100000;bestw=150;besth=150",
                        const std::string& dock = "dock_size(3,0,0)=169")
{
    // Entries are separated by a bar and their fields by semicolons, so a caption holding either
    // one needs a backslash before it; the doubled backslashes are the C++ spelling of a single
    // one. The numbers of dock_size are its direction, layer and row.
    return "layout2|"
           "name=bar59504;caption=Standard;state=2106096;dir=1;layer=10;row=0;pos=0;prop=100000;bestw=612;"
           "besth=32;minw=-1;minh=-1;maxw=-1;maxh=-1;floatx=-1;floaty=-1;floatw=-1;floath=-1|"
           "name=bar59602;caption=Perf Channel 0;state=2099196;minw=60;minh=40;maxw=-1;maxh=-1;floatx=-1;"
           "floaty=-1;floatw=-1;floath=-1;" +
           bar +
           "|"
           "name=bar59506;caption=Console \\| Local\\; Remote;state=2099197;dir=2;layer=0;row=0;pos=0;"
           "prop=100000;bestw=150;besth=150;minw=60;minh=40;maxw=-1;maxh=-1;floatx=1300;floaty=20;"
           "floatw=300;floath=200|"
           "name=children;caption=;state=256;dir=5;layer=0;row=0;pos=0;prop=100000;bestw=20;besth=20;"
           "minw=-1;minh=-1;maxw=-1;maxh=-1;floatx=-1;floaty=-1;floatw=-1;floath=-1|"
           "dock_size(1,10,0)=34|" +
           dock + "|dock_size(2,0,0)=152|dock_size(5,0,0)=20|";
}

// 1280 x 1024, and an 800 x 600 monitor to its right.
std::vector<tqScreenArea> monitors()
{
    // Together they span x from 0 to 2080 and y from 0 to 1024. The second one ends at y = 600,
    // which leaves an area below it that belongs to no monitor.
    return {{.width = 1280, .height = 1024}, {.x = 1280, .width = 800, .height = 600}};
}
} // namespace

TEST(DockLayout, ReadsEveryFieldAsTheToolkitWritesIt)
{
    tqDockLayout layout;
    std::string reason;
    ASSERT_TRUE(tqParseDockLayout(soundLayout(), layout, reason)) << reason;
    ASSERT_EQ(layout.panes.size(), 4u);
    const tqDockPane& toolbar = layout.panes[0];
    EXPECT_EQ(toolbar.name, "bar59504");
    EXPECT_EQ(toolbar.caption, "Standard");
    EXPECT_EQ(toolbar.state, 2106096u);
    EXPECT_EQ(toolbar.dir, 1);
    EXPECT_EQ(toolbar.layer, 10);
    EXPECT_EQ(toolbar.prop, 100000);
    EXPECT_EQ(toolbar.bestW, 612);
    EXPECT_EQ(toolbar.bestH, 32);
    EXPECT_EQ(toolbar.minW, -1);
    // This value comes from the replaceable fields, so it shows that they reached the second bar.
    EXPECT_EQ(layout.panes[1].pos, 1);
    EXPECT_EQ(layout.panes[1].minH, 40);
    // The escaped separators of a caption stand for themselves.
    const tqDockPane& floating = layout.panes[2];
    EXPECT_EQ(floating.caption, "Console | Local; Remote");
    EXPECT_EQ(floating.floatX, 1300);
    EXPECT_EQ(floating.floatY, 20);
    EXPECT_EQ(floating.floatW, 300);
    EXPECT_EQ(floating.floatH, 200);
    ASSERT_EQ(layout.sizes.size(), 4u);
    EXPECT_EQ(layout.sizes[0].dir, 1);
    EXPECT_EQ(layout.sizes[0].layer, 10);
    EXPECT_EQ(layout.sizes[0].row, 0);
    EXPECT_EQ(layout.sizes[0].size, 34);
    // The second size is the replaceable one.
    EXPECT_EQ(layout.sizes[1].size, 169);
    // Parsing only reads the fields; whether the numbers are acceptable is decided by this
    // separate call.
    EXPECT_EQ(tqCheckDockLayout(layout, monitors(), s_centre), "");
    // The toolkit's text may end without the last separator.
    EXPECT_EQ(tqDockLayoutProblem("layout2|name=a;layer=3", monitors(), s_centre), "");
    // A layout without any pane passes, so the rule about the centre pane applies only when the
    // text names that pane.
    EXPECT_EQ(tqDockLayoutProblem("layout2|", monitors(), s_centre), "");
}

TEST(DockLayout, TextNotOfTheToolkitsFormIsRefused)
{
    const std::string pane = "name=a;dir=3;layer=0";
    // The rows cover a wrong version word, a field without a value or with an unknown name, and
    // empty entries. Numbers are read strictly: a plus sign, a blank, a lone minus or trailing
    // letters fail, and so does a value one past the range, 2147483648 for a signed field and
    // 4294967296 for the unsigned state.
    const char* const refused[] = {
        "",
        "layout1|name=a",
        " layout2|name=a",
        "layout2|name=a;layer",
        "layout2|name=a;colour=3",
        "layout2|name=a;layer=+3",
        "layout2|name=a;layer= 3",
        "layout2|name=a;layer=3x",
        "layout2|name=a;layer=",
        "layout2|name=a;layer=-",
        "layout2|name=a;layer=2147483648",
        "layout2|name=a;layer=-2147483649",
        "layout2|name=a;layer=99999999999999999999",
        "layout2|name=a;state=-1",
        "layout2|name=a;state=4294967296",
        "layout2|dock_size(3,0,0)",
        "layout2|dock_size(3,0)=5",
        "layout2|dock_size(3,0,0,1)=5",
        "layout2|dock_size(3,0,x)=5",
        "layout2|dock_size(3,0,0)=5x",
        "layout2|name=a||name=b",
        "layout2|name=a|||",
    };
    for (const char* text : refused)
    {
        tqDockLayout layout;
        std::string reason;
        EXPECT_FALSE(tqParseDockLayout(text, layout, reason)) << text;
        EXPECT_FALSE(reason.empty()) << text;
    }
    // Counts and lengths the program never writes.
    std::string many = "layout2|";
    // The <= makes one entry more than the limit. Each entry is well formed by itself, so only
    // their number can be the cause.
    for (int i = 0; i <= tqDockLayout::MAX_ENTRIES; ++i)
    {
        many += pane + "|";
    }
    std::string longName = "layout2|name=" + std::string(tqDockLayout::MAX_NAME + 1, 'n');
    // The caption alone uses up the permitted length, so the words before it push the text over.
    std::string longText = "layout2|name=a;caption=" + std::string(tqDockLayout::MAX_TEXT, 'c');
    for (const std::string& text : {many, longName, longText})
    {
        tqDockLayout layout;
        std::string reason;
        // Only the first 40 characters go into a failure message, as these texts are very long.
        EXPECT_FALSE(tqParseDockLayout(text, layout, reason)) << text.substr(0, 40);
    }
}

TEST(DockLayout, EveryNumberOutsideWhatTheToolkitOrTheMonitorsTakeIsRefused)
{
    struct Case
    {
        std::string bar;  // the second bar's position fields
        std::string dock; // its dock's size
        bool accepted;
    };
    // Sound values to which a row may append a field. The appended one comes later in the entry
    // and wins, so it alone decides the outcome.
    const std::string place = "dir=3;layer=0;row=0;pos=1;prop=100000;bestw=150;besth=150";
    const std::string dock = "dock_size(3,0,0)=169";
    // Accepted and refused neighbours mark the limits: layer and row end at 1000, pos at 32767 and
    // prop at 1000000, and a best size may be -1 but not -2. State 2099197 is the default state
    // plus 1 and marks a floating bar. One at x = -300 and 300 wide ends at 0 and touches no
    // monitor, while x = -299 leaves one column visible. A dock in direction 3 is measured against
    // the desktop's height, one in direction 2 or 4 against its width.
    const Case cases[] = {
        {"dir=3;layer=2147483647;row=0;pos=1;prop=100000;bestw=150;besth=150", dock, false},
        {"dir=3;layer=1001;row=0;pos=1;prop=100000;bestw=150;besth=150", dock, false},
        {"dir=3;layer=1000;row=1000;pos=1;prop=100000;bestw=150;besth=150", dock, true},
        {"dir=3;layer=-1;row=0;pos=1;prop=100000;bestw=150;besth=150", dock, false},
        {"dir=3;layer=0;row=2147483647;pos=1;prop=100000;bestw=150;besth=150", dock, false},
        {"dir=3;layer=0;row=-1;pos=1;prop=100000;bestw=150;besth=150", dock, false},
        {"dir=6;layer=0;row=0;pos=1;prop=100000;bestw=150;besth=150", dock, false},
        {"dir=-1;layer=0;row=0;pos=1;prop=100000;bestw=150;besth=150", dock, false},
        {"dir=0;layer=0;row=0;pos=1;prop=100000;bestw=150;besth=150", dock, true},
        {"dir=3;layer=0;row=0;pos=32767;prop=100000;bestw=150;besth=150", dock, true},
        {"dir=3;layer=0;row=0;pos=32768;prop=100000;bestw=150;besth=150", dock, false},
        {"dir=3;layer=0;row=0;pos=-1;prop=100000;bestw=150;besth=150", dock, false},
        {"dir=3;layer=0;row=0;pos=1;prop=1000000;bestw=150;besth=150", dock, true},
        {"dir=3;layer=0;row=0;pos=1;prop=1000001;bestw=150;besth=150", dock, false},
        {"dir=3;layer=0;row=0;pos=1;prop=2147483647;bestw=150;besth=150", dock, false},
        {"dir=3;layer=0;row=0;pos=1;prop=-1;bestw=150;besth=150", dock, false},
        {"dir=3;layer=0;row=0;pos=1;prop=100000;bestw=32767;besth=-1", dock, true},
        {"dir=3;layer=0;row=0;pos=1;prop=100000;bestw=32768;besth=150", dock, false},
        {"dir=3;layer=0;row=0;pos=1;prop=100000;bestw=150;besth=-2", dock, false},
        {place + ";minw=2147483647", dock, false},
        {place + ";maxh=40000", dock, false},
        {place + ";floatw=-7", dock, false},
        {place + ";floatx=40000", dock, false},
        {place + ";floaty=-40000", dock, false},
        // A docked bar may remember a floating place off every monitor: it gets a new one when floated.
        {place + ";floatx=30000;floaty=30000", dock, true},
        // Floating bars: on a monitor, on none, or placed by the toolkit.
        {place + ";state=2099197;floatx=1500;floaty=100;floatw=200;floath=100", dock, true},
        {place + ";state=2099197;floatx=2100;floaty=100;floatw=200;floath=100", dock, false},
        {place + ";state=2099197;floatx=1500;floaty=700;floatw=200;floath=100", dock, false},
        {place + ";state=2099197;floatx=-300;floaty=10;floatw=300;floath=100", dock, false},
        {place + ";state=2099197;floatx=-299;floaty=10;floatw=300;floath=100", dock, true},
        {place + ";state=2099197", dock, true},
        // State bits the toolkit does not have, and a maximised bar nobody can restore.
        {place + ";state=2361340", dock, false},
        {place + ";state=2164732", dock, false},
        {place + ";state=3221225472", dock, true},
        // Docks: no larger than the desktop, which is 2080 wide and 1024 high.
        {place, "dock_size(3,0,0)=1024", true},
        {place, "dock_size(3,0,0)=1025", false},
        {place, "dock_size(3,0,0)=2147483647", false},
        {place, "dock_size(2,0,0)=2080", true},
        {place, "dock_size(4,0,0)=2081", false},
        {place, "dock_size(3,0,0)=-1", false},
        {place, "dock_size(3,1001,0)=10", false},
        {place, "dock_size(3,0,2147483647)=10", false},
        {place, "dock_size(7,0,0)=10", false},
    };
    for (const Case& c : cases)
    {
        const std::string problem = tqDockLayoutProblem(soundLayout(c.bar, c.dock), monitors(), s_centre);
        // Both directions are checked: an accepted row must give no reason, and a refused one must
        // give some.
        EXPECT_EQ(problem.empty(), c.accepted) << c.bar << " | " << c.dock << ": " << problem;
    }
    // Without monitors no floating bar has a place and no dock any room.
    EXPECT_NE(tqDockLayoutProblem(soundLayout(), {}, s_centre), "");
}

TEST(DockLayout, TheDocumentAreaStaysShownInTheCentre)
{
    const std::string centre = "name=children;caption=;state=256;dir=5;layer=0;row=0;pos=0;prop=100000";
    EXPECT_EQ(tqDockLayoutProblem("layout2|" + centre + "|", monitors(), s_centre), "");
    // Each variant departs from the accepted pane in one number: the state gains a single bit, 2
    // or 1, or the direction is no longer 5.
    for (const char* moved :
         {"name=children;caption=;state=258;dir=5", "name=children;caption=;state=257;dir=5",
          "name=children;caption=;state=256;dir=1", "name=children;caption=;state=256;dir=0"})
    {
        const std::string problem =
            tqDockLayoutProblem("layout2|" + std::string(moved) + "|", monitors(), s_centre);
        // Looking for these words makes sure that the rule about the centre refused the layout and
        // not some other limit.
        EXPECT_NE(problem.find("document area"), std::string::npos) << moved << ": " << problem;
    }
    // Another pane may go anywhere the rules allow.
    EXPECT_EQ(tqDockLayoutProblem("layout2|name=other;state=258;dir=1|", monitors(), s_centre), "");
}

TEST(DockLayout, TheReportNamesTheBarAndTheNumber)
{
    const std::string problem =
        tqDockLayoutProblem(soundLayout("dir=3;layer=2147483647;row=0;pos=1;prop=100000;bestw=150;besth=150"),
                            monitors(), s_centre);
    // The bar is named by its caption, which the user sees on screen, and not by its internal name
    // bar59602. The full sentence is compared, so a change of wording has to be made here too.
    EXPECT_EQ(problem, "the layer of the bar \"Perf Channel 0\" is 2147483647, outside 0 to 1000");
    // A dock has no caption, so the message names only the quantity. Its upper limit is worked out
    // from the monitors: 1024 is the height of the desktop.
    EXPECT_EQ(tqDockLayoutProblem(
                  soundLayout(std::string("dir=3;layer=0;row=0;pos=1;prop=100000;bestw=150;besth=150"),
                              "dock_size(3,0,0)=2147483647"),
                  monitors(), s_centre),
              "the size in pixels of a dock is 2147483647, outside 0 to 1024");
}
