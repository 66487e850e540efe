// The 3-D view against the test debug server, as a person sees it: frames grabbed through the back
// end show the background and the shapes in their colours where their transforms put them, the scene
// moves, four stored viewport states give four viewports with their own cameras, and a view on the
// second screen tells the back end so.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "App/Support/tqGuiBitmap.h"
#include "App/Support/tqGuiDumpLines.h"
#include "App/Support/tqGuiSession.h"
#include "App/Support/tqGuiTestFolder.h"
#include "Lumo/Support/tqLumoServerProgram.h"

#ifndef LUMO_TEST_SERVER
#error "LUMO_TEST_SERVER must name the test debug server that these tests run (the build defines it)"
#endif

namespace
{
// Which of red, green and blue stand out: a lit face keeps the pattern of its material.
int pattern(double r, double g, double b)
{
    const double top = std::max(r, std::max(g, b));
    return (r > 0.6 * top ? 4 : 0) | (g > 0.6 * top ? 2 : 0) | (b > 0.6 * top ? 1 : 0);
}

// Whether every shown shape has a colour of the server's own palette, whose components are 0xE0 and
// 0x40: it recolours one shape a frame, so after a few frames none keeps the colour the viewer gave
// it at random, which may lie anywhere near the patterns' thresholds.
bool allInServerColours(const tqGuiDump& dump)
{
    const std::vector<tqDumpObject> objects = tqDumpObject::all(dump);
    for (const tqDumpObject& object : objects)
    {
        for (const std::string& component : {object.red(), object.green(), object.blue()})
        {
            const double c = object.complete() ? std::stod(component) : -1.0;
            if (std::fabs(c - 0xE0 / 255.0) > 1e-3 && std::fabs(c - 0x40 / 255.0) > 1e-3)
            {
                return false;
            }
        }
    }
    return !objects.empty();
}

// The frames the view has drawn, from its "view" line.
int framesDrawn(const tqGuiDump& dump)
{
    const tqDumpView view = tqDumpView::find(dump);
    return std::stoi(view.found() ? view.framesDrawn() : "-1");
}

class Scene : public tqGuiTestFolder
{
protected:
    void startServer(const std::vector<std::string>& extra = {})
    {
        std::vector<std::string> arguments = {"--port", "0", "--seconds", "170", "--frames", "100000"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        m_server = std::make_unique<tqLumoServerProgram>(LUMO_TEST_SERVER, arguments);
        ASSERT_TRUE(m_server->started());
        m_port = m_server->readPort();
        ASSERT_GT(m_port, 0);
    }
    // The settings of a viewer that connects to the server, plus further hive sections.
    void startViewer(const std::string& sections = "", const tqGuiSession::Options& options = {})
    {
        m_session = std::make_unique<tqGuiSession>(m_folder + "/run");
        tqWriteFile(m_session->hivePath(), tqServerSettings(m_port) + sections);
        ASSERT_TRUE(m_session->start(options));
    }
    tqGuiDump waitDump(const std::function<bool(const tqGuiDump&)>& ok, int timeoutMs = tqGuiHangMs)
    {
        return m_session->waitDump(ok, timeoutMs);
    }
    static bool connectedWithObjects(const tqGuiDump& dump) { return !dump.all("object").empty(); }
    bool grab(const std::string& path, tqGuiBitmap& out) { return m_session->grab(path) && out.read(path); }
    // The first dump after the view drew count more frames than it had in before.
    tqGuiDump afterFrames(const tqGuiDump& before, int count)
    {
        const int start = framesDrawn(before);
        return waitDump([&](const tqGuiDump& d) { return framesDrawn(d) >= start + count; });
    }

    std::unique_ptr<tqLumoServerProgram> m_server;
    std::unique_ptr<tqGuiSession> m_session;
    int m_port = 0;
};
} // namespace

TEST_F(Scene, GrabbedFramesShowTheBackgroundAndTheShapesInTheirColoursWhereTheyProject)
{
    startServer();
    startViewer();
    ASSERT_TRUE(allInServerColours(waitDump(allInServerColours)))
        << tqReadFile(m_session->folder() + "/program.log");
    // The grab writes the shapes of the frame it shows beside it.
    tqGuiBitmap frame;
    ASSERT_TRUE(grab(m_folder + "/frame.bmp", frame));
    const tqGuiDump dump = tqParseDump(tqReadFile(m_folder + "/frame.bmp.objects"));
    ASSERT_TRUE(allInServerColours(dump));
    const std::vector<tqDumpObject> objects = tqDumpObject::all(dump);
    ASSERT_GE(objects.size(), 5u);
    EXPECT_TRUE(m_session->screenshot(m_folder + "/scene.png"));
    // The background (50, 50, 100) fills what the shapes, grid and texts leave.
    int background = 0;
    for (int y = 0; y < frame.height; y += 4)
    {
        for (int x = 0; x < frame.width; x += 4)
        {
            background += frame.at(x, y) == std::vector<int>{50, 50, 100} ? 1 : 0;
        }
    }
    EXPECT_GT(background, (frame.width / 4) * (frame.height / 4) / 3);
    // Each shape's centre pixel shows its material's colour pattern. The centre of a wireframe shows
    // the background and a face turned from the lights is too dark to tell: those are left out.
    int seen = 0;
    int matching = 0;
    std::string report;
    for (const tqDumpObject& object : objects)
    {
        ASSERT_TRUE(object.complete());
        const int x = int(std::stod(object.x()));
        const int y = int(std::stod(object.y()));
        if (x < 2 || y < 2 || x >= frame.width - 2 || y >= frame.height - 2)
        {
            continue;
        }
        const std::vector<int> pixel = frame.at(x, y);
        if (pixel == std::vector<int>{50, 50, 100} || std::max(pixel[0], std::max(pixel[1], pixel[2])) < 80)
        {
            continue;
        }
        ++seen;
        const int want =
            pattern(std::stod(object.red()), std::stod(object.green()), std::stod(object.blue()));
        matching += pattern(pixel[0], pixel[1], pixel[2]) == want ? 1 : 0;
        report += " " + object.id() + ":" + std::to_string(pixel[0]) + "," + std::to_string(pixel[1]) + "," +
                  std::to_string(pixel[2]);
    }
    EXPECT_GE(seen, 4) << report;
    EXPECT_GE(matching, seen - 1) << report;

    // The scene moves: the shapes' projected centres change from frame to frame.
    const auto moved = [&](const tqGuiDump& later)
    {
        int count = 0;
        for (const tqDumpObject& object : tqDumpObject::all(later))
        {
            for (const tqDumpObject& before : objects)
            {
                count += before.id() == object.id() && (before.x() != object.x() || before.y() != object.y())
                             ? 1
                             : 0;
            }
        }
        return count;
    };
    const tqGuiDump later = waitDump([&](const tqGuiDump& d) { return moved(d) > 0; });
    EXPECT_GT(moved(later), 0);
    const tqDumpView view = tqDumpView::find(later);
    ASSERT_TRUE(view.found());
    EXPECT_EQ(view.windowFlags(), "5"); // flags 1 | (4 << 0) on the first screen
    EXPECT_EQ(m_session->quit(), 0);
}

TEST_F(Scene, RecolouredShapesChangeAndRemovedShapesLeaveTheWorld)
{
    // The server recolours one shape a frame and removes every shape with its last frame.
    startServer({"--frames", "150", "--interval", "16", "--linger", "8000"});
    startViewer();
    const tqGuiDump first = waitDump(connectedWithObjects);
    ASSERT_TRUE(connectedWithObjects(first)) << tqReadFile(m_session->folder() + "/program.log");
    const auto recoloured = [&](const tqGuiDump& second)
    {
        int count = 0;
        for (const tqDumpObject& a : tqDumpObject::all(first))
        {
            for (const tqDumpObject& b : tqDumpObject::all(second))
            {
                const bool other = a.red() != b.red() || a.green() != b.green() || a.blue() != b.blue();
                count += a.id() == b.id() && other ? 1 : 0;
            }
        }
        return count;
    };
    const tqGuiDump second = waitDump([&](const tqGuiDump& d) { return recoloured(d) > 0; });
    EXPECT_GT(recoloured(second), 0);
    const tqGuiDump last =
        waitDump([](const tqGuiDump& d) { return tqDumpViewWorld::find(d).objects() == "0"; });
    // Still connected: the shapes went with the server's removals, not with the connection.
    const tqDumpTitle title = tqDumpTitle::find(last);
    ASSERT_TRUE(title.found());
    EXPECT_NE(title.text().find("[127.0.0.1]"), std::string::npos) << title.text();
    EXPECT_TRUE(last.all("object").empty());
    const tqDumpViewWorld world = tqDumpViewWorld::find(last);
    ASSERT_TRUE(world.found());
    EXPECT_EQ(world.entries(), "0"); // and the bridge's table is empty
    EXPECT_EQ(m_session->quit(), 0);
}

TEST_F(Scene, FourVisibleStatesShowFourViewportsWithTheirOwnCameras)
{
    startServer();
    std::string sections;
    for (int i = 0; i < 4; ++i)
    {
        sections +=
            "[Software\\Tarqo\\TarqoLumoscope\\Display\\Viewport" + std::to_string(i) +
            "]\n\"VisibleViewportIndex\"=dword:00000000\n\"CameraFromX\"=" + tqHiveDouble(5.0 + 10.0 * i) +
            "\n\"CameraFromY\"=" + tqHiveDouble(10.0) + "\n\"CameraFromZ\"=" + tqHiveDouble(10.0) + "\n";
    }
    startViewer(sections);
    const tqGuiDump dump = waitDump(connectedWithObjects);
    const tqDumpViewports viewports = tqDumpViewports::find(dump);
    ASSERT_TRUE(viewports.found()) << tqReadFile(m_session->folder() + "/program.log");
    EXPECT_EQ(viewports.count(), "4");
    EXPECT_EQ(viewports.borders(), "1"); // with their borders
    const std::vector<tqDumpViewport> each = tqDumpViewport::all(dump);
    ASSERT_EQ(each.size(), 4u);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(std::stod(each[size_t(i)].eyeX()), 5.0 + 10.0 * i);
    }
    EXPECT_TRUE(m_session->screenshot(m_folder + "/four.png"));
    EXPECT_EQ(m_session->quit(), 0);
}

TEST_F(Scene, AViewOnTheSecondScreenPassesItsMonitorInTheWindowFlags)
{
    tqXvfb server({"+xinerama", "-screen", "0", "800x600x24", "-screen", "1", "640x480x24"});
    ASSERT_FALSE(server.display().empty());
    startServer();
    tqGuiSession::Options options;
    options.arguments = {"-device1"};
    options.display = server.display();
    startViewer("", options);
    const tqGuiDump dump =
        waitDump([](const tqGuiDump& d) { return tqDumpView::find(d).windowMade() == "1"; });
    const tqDumpView view = tqDumpView::find(dump);
    ASSERT_TRUE(view.found());
    EXPECT_EQ(view.windowFlags(), "9"); // 1 | (4 << 1)
    EXPECT_EQ(m_session->quit(), 0);
}

TEST_F(Scene, WithStatisticsTheThreadBarsShowAndThePointerReadsATimer)
{
    startServer({"--stats"});
    startViewer("[Software\\Tarqo\\TarqoLumoscope\\Display]\n\"StatGraph\"=dword:00000001\n");
    // The graph drawn, and a few frames of statistics in it.
    const tqGuiDump graph = waitDump([](const tqGuiDump& d)
                                     { return connectedWithObjects(d) && d.find("statgraph") != nullptr; });
    ASSERT_NE(graph.find("statgraph"), nullptr);
    const tqGuiDump dump = afterFrames(graph, 5);
    const tqDumpViewRect rect = tqDumpViewRect::find(dump);
    ASSERT_TRUE(rect.found());
    const int left = rect.rect().x;
    const int top = rect.rect().y;
    const int width = rect.rect().width;
    const int height = rect.rect().height;
    // The bars fill a fifth of the view's height from 80 pixels above its bottom edge, one row per
    // thread: the pointer looks for one from the left.
    std::string hover;
    for (int row = 0; row < 8 && hover.empty(); ++row)
    {
        for (int column = 1; column < 6 && hover.empty(); ++column)
        {
            const int x = left + width * column / 12;
            const int y = top + height - 84 - row * height / 40;
            // The hover text is picked as a frame draws the bars: the first after the move.
            m_session->input({"mousemove", std::to_string(x), std::to_string(y)});
            const tqDumpHover shown = tqDumpHover::find(afterFrames(m_session->dump(), 1));
            hover = shown.found() ? shown.text() : "";
        }
    }
    EXPECT_TRUE(m_session->screenshot(m_folder + "/stats.png"));
    ASSERT_FALSE(hover.empty());
    // "%s/%s:%.3fms": parent, timer and milliseconds with three decimals.
    const size_t slash = hover.find('/');
    const size_t colon = hover.rfind(':');
    ASSERT_NE(slash, std::string::npos) << hover;
    ASSERT_NE(colon, std::string::npos) << hover;
    EXPECT_LT(slash, colon) << hover;
    EXPECT_EQ(hover.substr(hover.size() - 2), "ms") << hover;
    EXPECT_EQ(hover[hover.size() - 6], '.') << hover;
    EXPECT_EQ(m_session->quit(), 0);
}
