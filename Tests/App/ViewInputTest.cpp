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

#include "App/Support/tqGuiDumpLines.h"
#include "App/Support/tqGuiIds.h"
#include "App/Support/tqGuiSession.h"
#include "App/Support/tqGuiTestFolder.h"
#include "Lumo/Support/tqLumoServerProgram.h"

#ifndef LUMO_TEST_SERVER
#error "LUMO_TEST_SERVER must name the test debug server that these tests run (the build defines it)"
#endif

namespace
{
std::string viewportSection(int i)
{
    return "[Software\\Tarqo\\TarqoLumoscope\\Display\\Viewport" + std::to_string(i) + "]\n";
}

// A number of the dump; not a number when the dump lacks it.
double number(const std::string& text)
{
    return text != tqDumpMissing ? std::stod(text) : std::nan("");
}

tqDumpViewInput input(const tqGuiDump& dump)
{
    return tqDumpViewInput::find(dump);
}

tqDumpEye eye(const tqGuiDump& dump)
{
    return tqDumpEye::find(dump);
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
        const tqDumpViewRect rect = tqDumpViewRect::find(m_dump);
        ASSERT_TRUE(rect.found()) << tqReadFile(m_session->folder() + "/program.log");
        m_left = rect.rect().x;
        m_top = rect.rect().y;
        m_width = rect.rect().width;
        m_height = rect.rect().height;
    }
    tqGuiDump waitDump(const std::function<bool(const tqGuiDump&)>& ok, int timeoutMs = tqGuiHangMs)
    {
        return m_session->waitDump(ok, timeoutMs);
    }
    // Waits until the view's picking reads value; its viewinput line then.
    tqDumpViewInput waitForPicking(const std::string& value)
    {
        return input(waitDump([&](const tqGuiDump& d) { return input(d).picking() == value; }));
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
        for (const tqDumpObject& line : tqDumpObject::all(dump))
        {
            if (line.complete() && line.id() == id)
            {
                x = int(std::lround(std::stod(line.x())));
                y = m_height - int(std::lround(std::stod(line.y())));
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
    EXPECT_EQ(input(dump).draggingSplit(), "0");
    EXPECT_EQ(eye(dump).heldButtons(), "1"); // the window holds the right button
    xdo({"mouseup", "3"});

    moveTo(m_width / 3, line + 9);
    xdo({"mousedown", "3"});
    dump = handled();
    EXPECT_EQ(input(dump).draggingSplit(), "1");
    EXPECT_EQ(eye(dump).heldButtons(), "0"); // no button went to the window
    // Above the view's top edge: the split stops at 98 % of the height.
    moveTo(m_width / 3, -40);
    dump = handled();
    EXPECT_FLOAT_EQ(float(number(input(dump).splitY())), 0.98f);
    xdo({"mouseup", "3"});
    dump = handled();
    EXPECT_EQ(input(dump).draggingSplit(), "0");
    // The layout is rebuilt: the upper viewport is the top 2 % of the window.
    const std::vector<tqDumpViewport> viewports = tqDumpViewport::all(dump);
    ASSERT_EQ(viewports.size(), 2u);
    const int split = std::stoi(viewports[0].y0());
    EXPECT_NEAR(split, 0.98 * m_height, 1.0);
    EXPECT_EQ(std::stoi(viewports[1].y1()), split);

    // Dragged down past the bottom edge: 2 %.
    moveTo(m_width / 3, m_height - split + 3);
    xdo({"mousedown", "3"});
    EXPECT_EQ(input(handled()).draggingSplit(), "1");
    moveTo(m_width / 3, m_height - 2);
    handled();
    moveTo(m_width / 3, m_height + 40);
    handled();
    xdo({"mouseup", "3"});
    dump = handled();
    EXPECT_FLOAT_EQ(float(number(input(dump).splitY())), 0.02f);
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
    ASSERT_EQ(eye(before).viewport(), "1");
    const std::vector<tqDumpViewport> was = tqDumpViewport::all(before);
    xdo({"click", "4"});
    handled();
    xdo({"click", "4"});
    const tqGuiDump after = handled();
    const std::vector<tqDumpViewport> now = tqDumpViewport::all(after);
    ASSERT_EQ(now.size(), 2u);
    auto distance = [](const tqDumpViewport& v)
    {
        return std::sqrt(std::pow(std::stod(v.eyeX()), 2) + std::pow(std::stod(v.eyeY()), 2) +
                         std::pow(std::stod(v.eyeZ()), 2));
    };
    // Two notches move the eye along its line of sight, whichever way the window's dolly takes them.
    EXPECT_GT(std::fabs(distance(now[1]) - distance(was[1])), 0.5);
    EXPECT_EQ(now[0].eyeX(), was[0].eyeX());
    EXPECT_EQ(now[0].eyeZ(), was[0].eyeZ());
    EXPECT_EQ(m_session->quit(), 0);
}

TEST_F(ViewInput, AFlyDragPastTheScreenEdgeGoesOnFromThreePixelsInsideTheOtherEdge)
{
    startServer();
    startViewer(viewportSection(0) + "\"CameraMode\"=dword:00000001\n");
    // The left button looks about: dragged to the right, the pointer passes the screen's right edge.
    moveTo(m_width / 2, m_height / 2);
    xdo({"mousedown", "1"});
    ASSERT_EQ(eye(handled()).heldButtons(), "4");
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
    tqDumpEye camera = eye(wrapped);
    ASSERT_TRUE(camera.found());
    const auto yaw = [](const tqDumpEye& e)
    { return std::atan2(number(e.toZ()) - number(e.fromZ()), number(e.toX()) - number(e.fromX())); };
    const double yaw0 = yaw(camera);
    // Ten pixels more from the new place turn by ten pixels' worth (0.05 radians), not by a screen's.
    xdo({"mousemove", "13", std::to_string(m_top + m_height / 2)});
    const std::string before = camera.toX() + " " + camera.toZ();
    const tqGuiDump next = waitDump(
        [&](const tqGuiDump& d)
        {
            const tqDumpEye e = eye(d);
            return e.found() && e.toX() + " " + e.toZ() != before;
        });
    camera = eye(next);
    const double yaw1 = yaw(camera);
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
    EXPECT_EQ(eye(handled()).heldButtons(), "1");
    xdo({"keydown", "Shift_L"});
    tqGuiDump dump = handled();
    EXPECT_EQ(eye(dump).heldButtons(), "2");
    EXPECT_EQ(input(dump).secondary(), "1");
    xdo({"keyup", "Shift_L"});
    dump = handled();
    EXPECT_EQ(eye(dump).heldButtons(), "1");
    EXPECT_EQ(input(dump).secondary(), "0");
    xdo({"mouseup", "3"});
    EXPECT_EQ(eye(handled()).heldButtons(), "0");
    // Pressed with the key held, the right button is a middle one until it is released.
    xdo({"keydown", "Shift_L"});
    xdo({"mousedown", "3"});
    EXPECT_EQ(eye(handled()).heldButtons(), "2");
    xdo({"mouseup", "3"});
    xdo({"keyup", "Shift_L"});
    EXPECT_EQ(eye(handled()).heldButtons(), "0");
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
    EXPECT_EQ(input(handled()).pickKind(), "2");
    xdo({"keyup", "space"});
    EXPECT_EQ(pickLines("pick-end"), std::vector<std::string>{"pick-end"});
    EXPECT_EQ(input(handled()).selected(), "2"); // the selection stays

    xdo({"keydown", "space"});
    ASSERT_EQ(input(handled()).picking(), "1");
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
    ASSERT_EQ(input(handled()).picking(), "1");
    moveTo(x + 3, y);
    handled();
    moveTo(x + 6, y);
    const std::vector<std::string> lines = pickLines("pick-end");
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0].compare(0, 10, "pick-start"), 0);
    EXPECT_EQ(lines[0].substr(lines[0].size() - 5), " id=8");
    EXPECT_EQ(lines.back(), "pick-end");
    EXPECT_EQ(waitForPicking("0").picking(), "0");
    // Releasing the key then sends no second end: nothing before the acknowledgement of the frame
    // after it.
    xdo({"keyup", "space"});
    const tqDumpFrames frames = tqDumpFrames::find(handled());
    const std::vector<std::string> late =
        m_server->readUntilAcks(size_t(std::stoul(frames.found() ? frames.count() : "0")) + 1, tqGuiHangMs);
    EXPECT_EQ(std::count(late.begin(), late.end(), "pick-end"), 0);
    EXPECT_EQ(m_session->quit(), 0);
}

TEST_F(ViewInput, ADoubleClickOnABulbOpensItsLightAndClearsTheSelectionAndWithTheMetaKeyOnAShapeSelectsIt)
{
    startServer({"--frames", "100000"});
    // Light 1's bulb halfway between the default eye (5, 10, 10) and box 2 at (-9, 0, 0).
    startViewer("[Software\\Tarqo\\TarqoLumoscope\\Display\\Light1]\n\"LightPosX\"=" + tqHiveDouble(-2.0) +
                "\n\"LightPosY\"=" + tqHiveDouble(5.0) + "\n\"LightPosZ\"=" + tqHiveDouble(5.0) + "\n");
    int x = 0;
    int y = 0;
    ASSERT_TRUE(objectPixel(m_dump, "2", x, y));
    moveTo(10, m_height - 10);
    xdo({"click", "1"});
    moveTo(x, y);
    xdo({"click", "--repeat", "2", "--delay", "80", "1"});
    // The bulb's light dialog opens; Cancel leaves the light as it was.
    tqGuiDump dump = waitDump([](const tqGuiDump& d) { return d.find("dialog") != nullptr; });
    const tqDumpDialog light = tqDumpDialog::find(dump);
    ASSERT_TRUE(light.found());
    EXPECT_EQ(light.title(), "Light");
    m_session->send(tqGuiAnswer(tqWxIdCancel));
    dump = waitDump([](const tqGuiDump& d) { return d.find("dialog") == nullptr; });
    EXPECT_TRUE(dump.all("dialog").empty());
    tqDumpViewInput state = input(dump);
    ASSERT_TRUE(state.found());
    EXPECT_EQ(state.doubleClickKind(), "1");
    EXPECT_EQ(state.doubleClickIndex(), "1");
    EXPECT_EQ(state.selected(), "0"); // a bulb leaves no selection

    // With the meta key held a double-click on a shape selects it and opens nothing.
    ASSERT_TRUE(objectPixel(dump, "3", x, y));
    xdo({"keydown", "m"});
    moveTo(x, y);
    xdo({"click", "--repeat", "2", "--delay", "80", "1"});
    xdo({"keyup", "m"});
    dump = handled();
    state = input(dump);
    EXPECT_EQ(state.doubleClickKind(), "2");
    EXPECT_EQ(state.selected(), "3");
    EXPECT_TRUE(dump.all("dialog").empty());
    EXPECT_EQ(m_session->quit(), 0);
}

TEST_F(ViewInput, WithTheGraphOnAClickOnItsResetButtonAndADragAcrossThePlotGoToTheGraph)
{
    startServer({"--stats", "--frames", "100000"});
    startViewer("[Software\\Tarqo\\TarqoLumoscope\\Display]\n\"StatGraph\"=dword:00000001\n");
    const tqGuiDump ready = waitDump([](const tqGuiDump& d) { return d.find("statgraph") != nullptr; });
    const tqDumpStatGraph graph = tqDumpStatGraph::find(ready);
    ASSERT_TRUE(graph.found());
    const int gx = graph.rect().x;
    const int gy = graph.rect().y;
    const int gh = graph.rect().height;
    const int px = gx + graph.plot().x;
    const int pw = graph.plot().width;
    const int middle = gy + graph.plot().y + graph.plot().height / 2;
    EXPECT_EQ(graph.zoomDepth(), "1");
    const auto from = [](const tqDumpEye& e) { return e.fromX() + " " + e.fromY() + " " + e.fromZ(); };
    ASSERT_TRUE(eye(ready).found());
    const std::string eyeBefore = from(eye(ready));
    // A diagonal drag across the plot zooms into it; the camera does not turn.
    moveTo(px + pw * 3 / 10, m_height - (middle + 10));
    xdo({"mousedown", "1"});
    moveTo(px + pw * 6 / 10, m_height - (middle - 10));
    xdo({"mouseup", "1"});
    tqGuiDump dump = handled();
    EXPECT_EQ(tqDumpStatGraph::find(dump).zoomDepth(), "2");
    EXPECT_EQ(from(eye(dump)), eyeBefore);
    EXPECT_TRUE(m_session->screenshot(m_folder + "/zoomed.png"));
    // The reset button at the strip's left end goes back to the whole range.
    moveTo(gx + 8, m_height - (gy + gh - 12));
    xdo({"click", "1"});
    dump = handled();
    EXPECT_EQ(tqDumpStatGraph::find(dump).zoomDepth(), "1");
    EXPECT_EQ(m_session->quit(), 0);
}

TEST_F(ViewInput, AClickInTheIconStripOpensTheViewSubmenuOfItsIcon)
{
    startServer({"--frames", "100000"});
    startViewer();
    const tqDumpViewMenu menu = tqDumpViewMenu::find(m_dump);
    ASSERT_TRUE(menu.found());
    if (menu.submenus() == "0")
    {
        GTEST_SKIP() << "the View menu has no submenus in this build";
    }
    // The strip lies along the current viewport's top edge: icons of 16 pixels from its left edge. Once
    // connected the View menu holds the user cameras as its third submenu, and the third and fourth
    // icons open the submenus after it.
    const bool cameras = menu.submenus() == "5";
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
        EXPECT_EQ(input(dump).optionsSubmenu(), row.submenu);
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
        const tqDumpEye e = eye(d);
        return std::sqrt(std::pow(number(e.fromX()) - number(e.toX()), 2) +
                         std::pow(number(e.fromY()) - number(e.toY()), 2) +
                         std::pow(number(e.fromZ()) - number(e.toZ()), 2));
    };
    const tqGuiDump before = handled();
    // Forward moves the eye and its target together: the distance stays, the eye comes nearer the shapes.
    const auto eyeSum = [](const tqGuiDump& d)
    { return number(eye(d).fromX()) + number(eye(d).fromY()) + number(eye(d).fromZ()); };
    const double start = eyeSum(before);
    xdo({"keydown", "w"});
    // Held until the idle passes have moved the eye a little.
    waitDump([&](const tqGuiDump& d) { return eyeSum(d) < start - 0.1; });
    xdo({"keyup", "w"});
    const tqGuiDump moved = handled();
    EXPECT_LT(eyeSum(moved), start - 0.1);
    EXPECT_NEAR(distance(moved), distance(before), 1e-3 * distance(before));
    // Released, it stays: five idle passes later the eye is where it was.
    const auto idleSteps = [](const tqGuiDump& d)
    {
        const tqDumpIdleSteps steps = tqDumpIdleSteps::find(d);
        return std::stoi(steps.found() ? steps.count() : "0");
    };
    const int passes = idleSteps(moved);
    const tqGuiDump still = waitDump([&](const tqGuiDump& d) { return idleSteps(d) >= passes + 5; });
    EXPECT_EQ(eye(still).fromX(), eye(moved).fromX());
    EXPECT_EQ(m_session->quit(), 0);
}
