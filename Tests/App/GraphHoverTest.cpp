// The statistics-graph overlay's hover while live timers arrive: each frame redraws the graph, so a
// pointer moving over it refreshes the hover text at most once a second, however often it moves.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "App/Support/tqGuiDumpLines.h"
#include "App/Support/tqGuiMenus.h"
#include "App/Support/tqGuiSession.h"
#include "App/Support/tqGuiTestFolder.h"
#include "Lumo/Support/tqLumoServerProgram.h"

#ifndef LUMO_TEST_SERVER
#error "LUMO_TEST_SERVER must name the test debug server that these tests run (the build defines it)"
#endif

namespace
{
class GraphHover : public tqGuiTestFolder
{
};

// A count of the dump; -1 without it.
long long number(const std::string& text)
{
    return text != tqDumpMissing ? std::stoll(text) : -1;
}
long long frames(const tqGuiDump& dump)
{
    return number(tqDumpFrames::find(dump).count());
}
long long framesDrawn(const tqGuiDump& dump)
{
    return number(tqDumpView::find(dump).framesDrawn());
}
long long hoverRefreshes(const tqGuiDump& dump)
{
    return number(tqDumpHoverRefreshes::find(dump).count());
}
} // namespace

TEST_F(GraphHover, MovesOverTheGraphRefreshItsHoverOnceASecondWhileLiveDataArrive)
{
    tqLumoServerProgram server(LUMO_TEST_SERVER, {"--port", "0", "--seconds", "120", "--stats", "--frames",
                                                  "100000", "--interval", "20"});
    ASSERT_TRUE(server.started());
    const int port = server.readPort();
    ASSERT_GT(port, 0);
    tqGuiSession session(m_folder + "/run");
    tqWriteFile(session.hivePath(), tqServerSettings(port));
    ASSERT_TRUE(session.start({}));
    tqGuiMenus menus(session);
    // Connected, frames arriving; then the overlay on through its key.
    ASSERT_GT(frames(session.waitDump([](const tqGuiDump& d) { return frames(d) > 5; })), 5)
        << tqReadFile(session.folder() + "/program.log");
    ASSERT_TRUE(menus.FocusFrame());
    EXPECT_EQ(session.xdotool({"key", "ctrl+alt+b"}), 0);
    const tqGuiDump shown =
        session.waitDump([](const tqGuiDump& d) { return d.find("statgraph") != nullptr; });
    // The graph takes its place as it is drawn: its rectangle is read once the view has drawn it.
    const long long drawnBefore = framesDrawn(shown);
    const tqGuiDump dump =
        session.waitDump([&](const tqGuiDump& d) { return framesDrawn(d) >= drawnBefore + 2; });
    const tqDumpStatGraph graph = tqDumpStatGraph::find(dump);
    const tqDumpViewRect view = tqDumpViewRect::find(dump);
    ASSERT_TRUE(graph.found());
    ASSERT_TRUE(view.found());
    // The graph's rectangle is in window pixels counted upwards from the view's bottom row.
    const int left = view.rect().x + graph.rect().x;
    const int bottom = view.rect().y + view.rect().height - graph.rect().y;
    const int width = graph.rect().width;
    const int height = graph.rect().height;
    ASSERT_GT(width, 40);
    ASSERT_GT(height, 20);

    const long long before = hoverRefreshes(dump);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 40; ++i)
    {
        const int x = left + 10 + (i % 2 == 0 ? 0 : width / 2);
        const int y = bottom - height / 2 + (i % 4 < 2 ? 0 : 3);
        EXPECT_TRUE(session.input({"mousemove", "--sync", std::to_string(x), std::to_string(y)}));
    }
    // Each move was handled before the next command: the dump counts them all.
    const long long after = hoverRefreshes(session.dump());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(after - before, 1);
    // One refresh at the first move, then at most one per second that passed.
    EXPECT_LE(double(after - before), 1.0 + seconds) << seconds << " s";
    EXPECT_TRUE(session.screenshot(m_folder + "/hover.png"));
    EXPECT_EQ(session.quit(), 0);
}
