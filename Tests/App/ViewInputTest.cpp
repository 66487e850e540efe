// The 3-D view's mouse and keys as a person uses them, with real pointer and key events against the
// test debug server: the split drag between viewports, the wheel, the fly drag that wraps the cursor at
// the screen's edge, the secondary key, and picking a shape, whose pick messages the server prints.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "App/Support/tqGuiSession.h"
#include "App/Support/tqGuiTestFolder.h"
#include "Lumo/Support/tqLumoServerProgram.h"

#ifndef LUMO_TEST_SERVER
#error "LUMO_TEST_SERVER must name the test debug server that these tests run (the build defines it)"
#endif

namespace
{
std::string hexDouble(double value)
{
    unsigned char b[8];
    std::memcpy(b, &value, 8);
    char text[64];
    std::snprintf(text, sizeof text, "hex:%02x,%02x,%02x,%02x,%02x,%02x,%02x,%02x", b[0], b[1], b[2], b[3],
                  b[4], b[5], b[6], b[7]);
    return text;
}

std::string viewportSection(int i)
{
    return "[Software\\Tarqo\\TarqoLumoscope\\Display\\Viewport" + std::to_string(i) + "]\n";
}

double field(const tqDumpLine* line, size_t i)
{
    return line != nullptr && line->size() > i ? std::stod((*line)[i]) : std::nan("");
}

class ViewInput : public tqGuiTestFolder
{
protected:
    void startServer(const std::vector<std::string>& extra = {})
    {
        std::vector<std::string> arguments = {"--port", "0", "--seconds", "170", "--linger", "60000"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        m_server = std::make_unique<tqLumoServerProgram>(LUMO_TEST_SERVER, arguments);
        ASSERT_TRUE(m_server->started());
        m_port = m_server->readPort();
        ASSERT_GT(m_port, 0);
    }
    void startViewer(const std::string& sections = "")
    {
        m_session = std::make_unique<tqGuiSession>(m_folder + "/run");
        tqWriteFile(m_session->hivePath(), tqServerSettings(m_port) + sections);
        ASSERT_TRUE(m_session->start({}));
        m_dump = waitDump([](const tqGuiDump& d) { return !d.all("object").empty(); });
        const tqDumpLine* rect = m_dump.find("viewrect");
        ASSERT_NE(rect, nullptr) << tqReadFile(m_session->folder() + "/program.log");
        m_left = std::stoi((*rect)[1]);
        m_top = std::stoi((*rect)[2]);
        m_width = std::stoi((*rect)[3]);
        m_height = std::stoi((*rect)[4]);
    }
    tqGuiDump waitDump(const std::function<bool(const tqGuiDump&)>& ok, int timeoutMs = tqGuiHangMs)
    {
        return m_session->waitDump(ok, timeoutMs);
    }
    // Waits for the field of the first line of key to read value; that line.
    tqDumpLine waitFor(const std::string& key, size_t field, const std::string& value)
    {
        const tqGuiDump dump = waitDump(
            [&](const tqGuiDump& d)
            {
                const tqDumpLine* line = d.find(key);
                return line != nullptr && line->size() > field && (*line)[field] == value;
            });
        const tqDumpLine* line = dump.find(key);
        return line != nullptr ? *line : tqDumpLine();
    }
    // Events at client pixels of the view; each is handled before the next command or dump.
    void moveTo(int x, int y) { xdo({"mousemove", std::to_string(m_left + x), std::to_string(m_top + y)}); }
    void xdo(const std::vector<std::string>& arguments) { ASSERT_TRUE(m_session->input(arguments)); }
    // The state once the program has handled the events so far (each move is let through before the
    // next, so that the toolkit does not merge them).
    tqGuiDump handled() { return m_session->dump(); }
    // The server's lines that start with "pick", until one equals last or the time runs out.
    std::vector<std::string> pickLines(const std::string& last, int timeoutMs = tqGuiHangMs)
    {
        std::vector<std::string> lines;
        std::string line;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end && m_server->readLine(line, 500))
        {
            if (line.compare(0, 4, "pick") == 0)
            {
                lines.push_back(line);
                if (line == last)
                {
                    break;
                }
            }
        }
        return lines;
    }
    // The client pixel of the centre of the shown object with that id.
    bool objectPixel(const tqGuiDump& dump, const std::string& id, int& x, int& y) const
    {
        for (const tqDumpLine& line : dump.all("object"))
        {
            if (line.size() > 3 && line[1] == id)
            {
                x = int(std::lround(std::stod(line[2])));
                y = m_height - int(std::lround(std::stod(line[3])));
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<tqLumoServerProgram> m_server;
    std::unique_ptr<tqGuiSession> m_session;
    tqGuiDump m_dump;
    int m_port = 0;
    int m_left = 0, m_top = 0, m_width = 0, m_height = 0;
};
} // namespace

TEST_F(ViewInput, ARightPressNineRowsFromTheSplitLineDragsItBetweenTwoAndNinetyEightPercent)
{
    startServer();
    startViewer(viewportSection(0) + "\"VisibleViewportIndex\"=dword:00000000\n" + viewportSection(1) +
                "\"VisibleViewportIndex\"=dword:00000001\n");
    ASSERT_EQ(m_dump.all("viewport").size(), 2u);
    // The split line lies at the middle row: a press 10 rows below it is a plain right press.
    const int line = m_height - m_height / 2;
    moveTo(m_width / 3, line + 10);
    xdo({"mousedown", "3"});
    tqGuiDump dump = handled();
    EXPECT_EQ((*dump.find("viewinput"))[5], "0");
    EXPECT_EQ((*dump.find("eye"))[8], "1"); // the window holds the right button
    xdo({"mouseup", "3"});

    moveTo(m_width / 3, line + 9);
    xdo({"mousedown", "3"});
    dump = handled();
    EXPECT_EQ((*dump.find("viewinput"))[5], "1");
    EXPECT_EQ((*dump.find("eye"))[8], "0"); // no button went to the window
    // Above the view's top edge: the split stops at 98 % of the height.
    moveTo(m_width / 3, -40);
    dump = handled();
    EXPECT_FLOAT_EQ(float(field(dump.find("viewinput"), 7)), 0.98f);
    xdo({"mouseup", "3"});
    dump = handled();
    EXPECT_EQ((*dump.find("viewinput"))[5], "0");
    // The layout is rebuilt: the upper viewport is the top 2 % of the window.
    const std::vector<tqDumpLine> viewports = dump.all("viewport");
    ASSERT_EQ(viewports.size(), 2u);
    const int split = std::stoi(viewports[0][3]);
    EXPECT_NEAR(split, 0.98 * m_height, 1.0);
    EXPECT_EQ(std::stoi(viewports[1][5]), split);

    // Dragged down past the bottom edge: 2 %.
    moveTo(m_width / 3, m_height - split + 3);
    xdo({"mousedown", "3"});
    EXPECT_EQ((*handled().find("viewinput"))[5], "1");
    moveTo(m_width / 3, m_height - 2);
    handled();
    moveTo(m_width / 3, m_height + 40);
    handled();
    xdo({"mouseup", "3"});
    dump = handled();
    EXPECT_FLOAT_EQ(float(field(dump.find("viewinput"), 7)), 0.02f);
    EXPECT_TRUE(m_session->screenshot(m_folder + "/split.png"));
    EXPECT_EQ(m_session->quit(), 0);
}

TEST_F(ViewInput, TheWheelDolliesTheCameraOfTheViewportUnderThePointer)
{
    startServer();
    startViewer(viewportSection(0) + "\"VisibleViewportIndex\"=dword:00000000\n" + viewportSection(1) +
                "\"VisibleViewportIndex\"=dword:00000001\n");
    // A double-click in the lower viewport makes it current; the wheel then moves its eye alone.
    moveTo(m_width / 2, m_height * 3 / 4);
    xdo({"click", "--repeat", "2", "--delay", "80", "1"});
    tqGuiDump before = handled();
    ASSERT_EQ((*before.find("eye"))[1], "1");
    const std::vector<tqDumpLine> was = before.all("viewport");
    xdo({"click", "4"});
    handled();
    xdo({"click", "4"});
    const tqGuiDump after = handled();
    const std::vector<tqDumpLine> now = after.all("viewport");
    ASSERT_EQ(now.size(), 2u);
    auto distance = [](const tqDumpLine& v)
    {
        return std::sqrt(std::pow(std::stod(v[6]), 2) + std::pow(std::stod(v[7]), 2) +
                         std::pow(std::stod(v[8]), 2));
    };
    // Two notches move the eye along its line of sight, whichever way the window's dolly takes them.
    EXPECT_GT(std::fabs(distance(now[1]) - distance(was[1])), 0.5);
    EXPECT_EQ(now[0][6], was[0][6]);
    EXPECT_EQ(now[0][8], was[0][8]);
    EXPECT_EQ(m_session->quit(), 0);
}

TEST_F(ViewInput, AFlyDragPastTheScreenEdgeGoesOnFromThreePixelsInsideTheOtherEdge)
{
    startServer();
    startViewer(viewportSection(0) + "\"CameraMode\"=dword:00000001\n");
    // The left button looks about: dragged to the right, the pointer passes the screen's right edge.
    moveTo(m_width / 2, m_height / 2);
    xdo({"mousedown", "1"});
    ASSERT_EQ((*handled().find("eye"))[8], "4");
    xdo({"mousemove", "1270", std::to_string(m_top + m_height / 2)});
    handled();
    xdo({"mousemove", "1279", std::to_string(m_top + m_height / 2)});
    // The program put the pointer back as it handled the move, before it wrote the dump.
    const tqGuiDump wrapped = handled();
    std::string location;
    {
        const std::string out = m_folder + "/where";
        std::system(("DISPLAY=" + m_session->display() + " xdotool getmouselocation > " + out).c_str());
        location = tqReadFile(out);
    }
    EXPECT_EQ(location.compare(0, 4, "x:3 "), 0) << location;
    const tqDumpLine* eye = wrapped.find("eye");
    ASSERT_NE(eye, nullptr);
    const double yaw0 = std::atan2(field(eye, 7) - field(eye, 4), field(eye, 5) - field(eye, 2));
    // Ten pixels more from the new place turn by ten pixels' worth (0.05 radians), not by a screen's.
    xdo({"mousemove", "13", std::to_string(m_top + m_height / 2)});
    const std::string before = (*eye)[5] + " " + (*eye)[7];
    const tqGuiDump next = waitDump(
        [&](const tqGuiDump& d)
        {
            const tqDumpLine* e = d.find("eye");
            return e != nullptr && (*e)[5] + " " + (*e)[7] != before;
        });
    eye = next.find("eye");
    const double yaw1 = std::atan2(field(eye, 7) - field(eye, 4), field(eye, 5) - field(eye, 2));
    double turned = std::fabs(yaw1 - yaw0);
    turned = std::min(turned, 2.0 * M_PI - turned);
    EXPECT_NEAR(turned, 0.05, 0.012);
    xdo({"mouseup", "1"});
    EXPECT_EQ(m_session->quit(), 0);
}

TEST_F(ViewInput, TheSecondaryKeyTurnsARightDragIntoAMiddleOneAndBack)
{
    startServer();
    startViewer();
    moveTo(m_width / 2, m_height / 3);
    xdo({"mousedown", "3"});
    EXPECT_EQ((*handled().find("eye"))[8], "1");
    xdo({"keydown", "Shift_L"});
    tqGuiDump dump = handled();
    EXPECT_EQ((*dump.find("eye"))[8], "2");
    EXPECT_EQ((*dump.find("viewinput"))[4], "1");
    xdo({"keyup", "Shift_L"});
    dump = handled();
    EXPECT_EQ((*dump.find("eye"))[8], "1");
    EXPECT_EQ((*dump.find("viewinput"))[4], "0");
    xdo({"mouseup", "3"});
    EXPECT_EQ((*handled().find("eye"))[8], "0");
    // Pressed with the key held, the right button is a middle one until it is released.
    xdo({"keydown", "Shift_L"});
    xdo({"mousedown", "3"});
    EXPECT_EQ((*handled().find("eye"))[8], "2");
    xdo({"mouseup", "3"});
    xdo({"keyup", "Shift_L"});
    EXPECT_EQ((*handled().find("eye"))[8], "0");
    EXPECT_EQ(m_session->quit(), 0);
}

TEST_F(ViewInput, ThePickKeySendsTheEndAloneForAStillPressAndStartThenDragsForAMove)
{
    startServer({"--frames", "100000"});
    startViewer();
    // The view takes the keys after a click on empty background.
    moveTo(10, m_height - 10);
    xdo({"click", "1"});
    int x = 0;
    int y = 0;
    ASSERT_TRUE(objectPixel(handled(), "2", x, y));
    moveTo(x, y);
    xdo({"keydown", "space"});
    EXPECT_EQ((*handled().find("viewinput"))[2], "2");
    xdo({"keyup", "space"});
    EXPECT_EQ(pickLines("pick-end"), std::vector<std::string>{"pick-end"});
    EXPECT_EQ((*handled().find("viewinput"))[10], "2"); // the selection stays

    xdo({"keydown", "space"});
    ASSERT_EQ((*handled().find("viewinput"))[1], "1");
    moveTo(x + 10, y);
    handled();
    moveTo(x + 20, y);
    handled();
    xdo({"keyup", "space"});
    const std::vector<std::string> lines = pickLines("pick-end");
    ASSERT_EQ(lines.size(), 4u);
    float start[3];
    unsigned long long id = 0;
    ASSERT_EQ(
        std::sscanf(lines[0].c_str(), "pick-start %g %g %g id=%llu", &start[0], &start[1], &start[2], &id), 4)
        << lines[0];
    EXPECT_EQ(id, 2u);
    float drag[2][3];
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_EQ(std::sscanf(lines[size_t(i) + 1].c_str(), "pick-drag %g %g %g", &drag[i][0], &drag[i][1],
                              &drag[i][2]),
                  3)
            << lines[size_t(i) + 1];
    }
    EXPECT_EQ(lines[3], "pick-end");
    // The start carries the first dragged point; box 2 sits at (-9, 0, 0), 1.6 by 1.2 by 0.8.
    const float centre[3] = {-9.0f, 0.0f, 0.0f};
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_FLOAT_EQ(start[k], drag[0][k]);
        EXPECT_LT(std::fabs(start[k] - centre[k]), 1.5f);
    }
    const float step =
        std::sqrt(std::pow(drag[1][0] - drag[0][0], 2.0f) + std::pow(drag[1][1] - drag[0][1], 2.0f) +
                  std::pow(drag[1][2] - drag[0][2], 2.0f));
    EXPECT_GT(step, 0.05f);
    EXPECT_LT(step, 1.0f);
    EXPECT_EQ(m_session->quit(), 0);
}

TEST_F(ViewInput, AShapeRemovedDuringItsDragEndsTheDrag)
{
    // The capsule (id 8) leaves the scene for one frame halfway through the 1200 (after about 10 s).
    startServer({"--frames", "1200"});
    startViewer();
    moveTo(10, m_height - 10);
    xdo({"click", "1"});
    int x = 0;
    int y = 0;
    ASSERT_TRUE(objectPixel(handled(), "8", x, y));
    moveTo(x, y);
    xdo({"keydown", "space"});
    ASSERT_EQ((*handled().find("viewinput"))[1], "1");
    moveTo(x + 3, y);
    handled();
    moveTo(x + 6, y);
    const std::vector<std::string> lines = pickLines("pick-end");
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0].compare(0, 10, "pick-start"), 0);
    EXPECT_EQ(lines[0].substr(lines[0].size() - 5), " id=8");
    EXPECT_EQ(lines.back(), "pick-end");
    EXPECT_EQ(waitFor("viewinput", 1, "0").at(1), "0");
    // Releasing the key then sends no second end: nothing before the acknowledgement of the frame
    // after it.
    xdo({"keyup", "space"});
    const std::vector<std::string> late =
        m_server->readUntilAcks(size_t(std::stoul(handled().field("frames", 1, "0"))) + 1, tqGuiHangMs);
    EXPECT_EQ(std::count(late.begin(), late.end(), "pick-end"), 0);
    EXPECT_EQ(m_session->quit(), 0);
}

TEST_F(ViewInput, ADoubleClickOnABulbOpensItsLightAndClearsTheSelectionAndWithTheMetaKeyOnAShapeSelectsIt)
{
    startServer({"--frames", "100000"});
    // Light 1's bulb halfway between the default eye (5, 10, 10) and box 2 at (-9, 0, 0).
    startViewer("[Software\\Tarqo\\TarqoLumoscope\\Display\\Light1]\n\"LightPosX\"=" + hexDouble(-2.0) +
                "\n\"LightPosY\"=" + hexDouble(5.0) + "\n\"LightPosZ\"=" + hexDouble(5.0) + "\n");
    int x = 0;
    int y = 0;
    ASSERT_TRUE(objectPixel(m_dump, "2", x, y));
    moveTo(10, m_height - 10);
    xdo({"click", "1"});
    moveTo(x, y);
    xdo({"click", "--repeat", "2", "--delay", "80", "1"});
    // The bulb's light dialog opens; Cancel leaves the light as it was.
    tqGuiDump dump = waitDump([](const tqGuiDump& d) { return d.find("dialog") != nullptr; });
    const tqDumpLine* light = dump.find("dialog");
    ASSERT_NE(light, nullptr);
    EXPECT_EQ((*light)[1], "Light");
    m_session->send("answer\t5101");
    dump = waitDump([](const tqGuiDump& d) { return d.find("dialog") == nullptr; });
    EXPECT_TRUE(dump.all("dialog").empty());
    const tqDumpLine* input = dump.find("viewinput");
    ASSERT_NE(input, nullptr);
    EXPECT_EQ((*input)[8], "1");
    EXPECT_EQ((*input)[9], "1");
    EXPECT_EQ((*input)[10], "0"); // a bulb leaves no selection

    // With the meta key held a double-click on a shape selects it and opens nothing.
    ASSERT_TRUE(objectPixel(dump, "3", x, y));
    xdo({"keydown", "m"});
    moveTo(x, y);
    xdo({"click", "--repeat", "2", "--delay", "80", "1"});
    xdo({"keyup", "m"});
    dump = handled();
    input = dump.find("viewinput");
    EXPECT_EQ((*input)[8], "2");
    EXPECT_EQ((*input)[10], "3");
    EXPECT_TRUE(dump.all("dialog").empty());
    EXPECT_EQ(m_session->quit(), 0);
}

TEST_F(ViewInput, WithTheGraphOnAClickOnItsResetButtonAndADragAcrossThePlotGoToTheGraph)
{
    startServer({"--stats", "--frames", "100000"});
    startViewer("[Software\\Tarqo\\TarqoLumoscope\\Display]\n\"StatGraph\"=dword:00000001\n");
    const tqGuiDump ready = waitDump([](const tqGuiDump& d) { return d.find("statgraph") != nullptr; });
    const tqDumpLine* graph = ready.find("statgraph");
    ASSERT_NE(graph, nullptr);
    const int gx = std::stoi((*graph)[1]);
    const int gy = std::stoi((*graph)[2]);
    const int gh = std::stoi((*graph)[4]);
    const int px = gx + std::stoi((*graph)[5]);
    const int pw = std::stoi((*graph)[7]);
    const int middle = gy + std::stoi((*graph)[6]) + std::stoi((*graph)[8]) / 2;
    EXPECT_EQ((*graph)[9], "1");
    const tqDumpLine* eye = ready.find("eye");
    ASSERT_NE(eye, nullptr);
    const std::string eyeBefore = (*eye)[2] + " " + (*eye)[3] + " " + (*eye)[4];
    // A diagonal drag across the plot zooms into it; the camera does not turn.
    moveTo(px + pw * 3 / 10, m_height - (middle + 10));
    xdo({"mousedown", "1"});
    moveTo(px + pw * 6 / 10, m_height - (middle - 10));
    xdo({"mouseup", "1"});
    tqGuiDump dump = handled();
    EXPECT_EQ((*dump.find("statgraph"))[9], "2");
    eye = dump.find("eye");
    EXPECT_EQ((*eye)[2] + " " + (*eye)[3] + " " + (*eye)[4], eyeBefore);
    EXPECT_TRUE(m_session->screenshot(m_folder + "/zoomed.png"));
    // The reset button at the strip's left end goes back to the whole range.
    moveTo(gx + 8, m_height - (gy + gh - 12));
    xdo({"click", "1"});
    dump = handled();
    EXPECT_EQ((*dump.find("statgraph"))[9], "1");
    EXPECT_EQ(m_session->quit(), 0);
}

TEST_F(ViewInput, AClickInTheIconStripOpensTheViewSubmenuOfItsIcon)
{
    startServer({"--frames", "100000"});
    startViewer();
    const tqDumpLine* menu = m_dump.find("viewmenu");
    ASSERT_NE(menu, nullptr);
    if ((*menu)[1] == "0")
    {
        GTEST_SKIP() << "the View menu has no submenus in this build";
    }
    // The strip lies along the current viewport's top edge: icons of 16 pixels from its left edge. Once
    // connected the View menu holds the user cameras as its third submenu, and the third and fourth
    // icons open the submenus after it.
    const bool cameras = (*menu)[1] == "5";
    struct Row
    {
        int x;
        const char* submenu;
    };
    const Row rows[] = {{8, "0"}, {24, "1"}, {40, cameras ? "3" : "2"}, {56, cameras ? "4" : "3"}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.x);
        moveTo(row.x, 8);
        xdo({"click", "1"});
        ASSERT_TRUE(waitDump([](const tqGuiDump& d) { return d.menuOpen(); }).menuOpen());
        if (row.x == 24)
        {
            EXPECT_TRUE(m_session->screenshot(m_folder + "/camera-menu.png"));
        }
        xdo({"key", "Escape"});
        const tqGuiDump dump = waitDump([](const tqGuiDump& d) { return !d.menuOpen(); });
        EXPECT_EQ((*dump.find("viewinput"))[11], row.submenu);
    }
    EXPECT_EQ(m_session->quit(), 0);
}

TEST_F(ViewInput, AHeldFlyKeyMovesTheCameraAtEveryIdlePassUntilItIsReleased)
{
    startServer({"--frames", "100000"});
    startViewer(viewportSection(0) + "\"CameraMode\"=dword:00000001\n");
    moveTo(10, m_height - 10);
    xdo({"click", "1"});
    auto distance = [](const tqGuiDump& d)
    {
        const tqDumpLine* eye = d.find("eye");
        return std::sqrt(std::pow(field(eye, 2) - field(eye, 5), 2) +
                         std::pow(field(eye, 3) - field(eye, 6), 2) +
                         std::pow(field(eye, 4) - field(eye, 7), 2));
    };
    const tqGuiDump before = handled();
    // Forward moves the eye and its target together: the distance stays, the eye comes nearer the shapes.
    const auto eyeSum = [](const tqGuiDump& d)
    { return field(d.find("eye"), 2) + field(d.find("eye"), 3) + field(d.find("eye"), 4); };
    const double start = eyeSum(before);
    xdo({"keydown", "w"});
    // Held until the idle passes have moved the eye a little.
    waitDump([&](const tqGuiDump& d) { return eyeSum(d) < start - 0.1; });
    xdo({"keyup", "w"});
    const tqGuiDump moved = handled();
    EXPECT_LT(eyeSum(moved), start - 0.1);
    EXPECT_NEAR(distance(moved), distance(before), 1e-3 * distance(before));
    // Released, it stays: five idle passes later the eye is where it was.
    const int passes = std::stoi(moved.field("idlesteps", 1, "0"));
    const tqGuiDump still =
        waitDump([&](const tqGuiDump& d) { return std::stoi(d.field("idlesteps", 1, "0")) >= passes + 5; });
    EXPECT_EQ((*still.find("eye"))[2], (*moved.find("eye"))[2]);
    EXPECT_EQ(m_session->quit(), 0);
}
