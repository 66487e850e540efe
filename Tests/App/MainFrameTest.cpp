// The main frame as a person meets it: the docking bars in their default places, the layout kept
// over a restart, a damaged settings file, and the frame loop standing still while a menu, a submenu
// or a popup menu is open.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "App/Support/tqGuiDumpLines.h"
#include "App/Support/tqGuiIds.h"
#include "App/Support/tqGuiMenus.h"
#include "App/Support/tqGuiSession.h"
#include "App/Support/tqGuiTestFolder.h"
#include "Lumo/Support/tqLumoWire.h"

namespace
{
namespace fs = std::filesystem;

struct PaneDefault
{
    int id;
    const char* title;
    const char* shown;
    const char* dock;
};

const PaneDefault s_defaults[] = {
    {ID_VIEW_CONSOLE, "Realtime Console", "shown", "right"},
    {ID_VIEW_STAT_TEXT_BAR, "Perf Stats Summary", "shown", "bottom"},
    {ID_VIEW_PLAYBACK_BAR, "Playback", "hidden", "bottom"},
    {ID_VIEW_OBJECT_TREE, "Object Tree", "hidden", "right"},
    {ID_VIEW_OBJECT_DATA, "Object Data", "hidden", "right"},
    {ID_VIEW_MEM_USED, "Mem Used", "hidden", "bottom"},
    {ID_VIEW_MEM_ALLOCATED, "Mem Allocated", "hidden", "bottom"},
    {ID_VIEW_PERF_CHANNEL_0, "Perf Channel 0", "shown", "bottom"},
    {ID_VIEW_PERF_CHANNEL_0 + 1, "Perf Channel 1", "hidden", "bottom"},
    {ID_VIEW_PERF_CHANNEL_0 + 2, "Perf Channel 2", "hidden", "bottom"},
    {ID_VIEW_PERF_CHANNEL_0 + 3, "Perf Channel 3", "hidden", "bottom"},
    {ID_VIEW_PERF_CHANNEL_0 + 4, "Perf Channel 4", "hidden", "bottom"},
    {ID_VIEW_PERF_CHANNEL_0 + 5, "Perf Channel 5", "hidden", "bottom"},
    {ID_VIEW_PERF_CHANNEL_0 + 6, "Perf Channel 6", "hidden", "bottom"},
    {ID_VIEW_PERF_CHANNEL_0 + 7, "Perf Channel 7", "hidden", "bottom"},
};

class MainFrame : public tqGuiTestFolder
{
protected:
    // Started, shown and laid out: once the view has presented a frame, the bars have their places.
    tqGuiDump startAndDump(tqGuiSession& session, const tqGuiSession::Options& options = {})
    {
        EXPECT_TRUE(session.start(options));
        session.send("wait-frame");
        return session.dump();
    }

    // "shown" or "hidden"; empty without the pane.
    static std::string paneShown(const tqGuiDump& dump, int id)
    {
        const tqDumpPane pane = tqDumpPane::find(dump, id);
        return pane.complete() ? pane.shown() : std::string();
    }
    static std::string idleSteps(const tqGuiDump& dump)
    {
        const tqDumpIdleSteps line = tqDumpIdleSteps::find(dump);
        return line.complete() ? line.count() : std::string("?");
    }
};
} // namespace

TEST_F(MainFrame, FreshStartShowsTheDefaultBarsAndTheWelcome)
{
    // The state the program starts in, read before its event loop runs: half a second later the first
    // connect replaces the welcome, and a loaded machine may take longer than that to write a dump.
    tqGuiSession session(m_folder + "/run");
    session.dumpAtStart();
    ASSERT_TRUE(session.start({}));
    const tqGuiDump dump = session.startDump();
    ASSERT_FALSE(dump.lines.empty()) << tqReadFile(session.folder() + "/program.log");

    for (const PaneDefault& pane : s_defaults)
    {
        const tqDumpPane line = tqDumpPane::find(dump, pane.id);
        ASSERT_TRUE(line.found()) << pane.id;
        ASSERT_TRUE(line.complete());
        EXPECT_EQ(line.title(), pane.title);
        EXPECT_EQ(line.shown(), pane.shown) << pane.title;
        EXPECT_EQ(line.dock(), pane.dock) << pane.title;
    }
    EXPECT_EQ(dump.all("pane").size(), sizeof(s_defaults) / sizeof(s_defaults[0]));
    const tqDumpStatus welcome = tqDumpStatus::find(dump, 1);
    ASSERT_TRUE(welcome.found());
    EXPECT_EQ(welcome.text(), "Welcome to the Tarqo Lumoscope");
    // The live document's child frame is the active page, and its menu is the frame's.
    ASSERT_TRUE(tqDumpTitle::find(dump).found());
    EXPECT_EQ(tqDumpTitle::find(dump).text().rfind("TarqoLumoscope - [", 0), 0u);
    EXPECT_EQ(dump.all("document").size(), 1u);
    EXPECT_NE(dump.find("menu", "Window"), nullptr);
    EXPECT_EQ(tqDumpCheck::find(dump, ID_VIEW_PERF_CHANNEL_0).checked(), "1");
    EXPECT_EQ(tqDumpCheck::find(dump, ID_VIEW_MEM_USED).checked(), "0");

    // Then the idle loop connects to the default server. An empty profile runs in a network of its
    // own (the harness sees to it), where that port is refused and nobody else's.
    const std::string attempt = "Attempting to connect to localhost:25001..";
    const auto local = [](const tqGuiDump& d) { return tqDumpConsole::find(d, 0).text(); };
    const tqGuiDump dialled =
        session.waitDump([&](const tqGuiDump& d) { return local(d).find(attempt) != std::string::npos; });
    EXPECT_NE(local(dialled).find(attempt), std::string::npos) << local(dialled);
    EXPECT_TRUE(session.screenshot(m_folder + "/default-bars.png"));
    EXPECT_EQ(session.quit(), 0);
}

TEST_F(MainFrame, HiddenConsoleAndShownMemUsedSurviveARestart)
{
    {
        tqGuiSession session(m_folder + "/first");
        const tqGuiDump before = startAndDump(session);
        ASSERT_EQ(session.clickBarClose(before, ID_VIEW_CONSOLE), 0);
        session.send(tqGuiCommand(ID_VIEW_MEM_USED)); // Window > Mem Used
        const tqGuiDump after = session.waitDump(
            [](const tqGuiDump& d) {
                return paneShown(d, ID_VIEW_CONSOLE) == "hidden" && paneShown(d, ID_VIEW_MEM_USED) == "shown";
            });
        EXPECT_EQ(tqDumpPane::find(after, ID_VIEW_CONSOLE).shown(), "hidden");
        EXPECT_EQ(tqDumpPane::find(after, ID_VIEW_MEM_USED).shown(), "shown");
        EXPECT_TRUE(session.screenshot(m_folder + "/console-hidden.png"));
        EXPECT_EQ(session.quit(), 0);

        const std::string hive = tqReadFile(session.hivePath());
        EXPECT_NE(
            hive.find("[Software\\Tarqo\\TarqoLumoscope\\Control Bar State]\n\"Perspective\"=\"layout2|"),
            std::string::npos);
        EXPECT_NE(hive.find("\"Window Position\"=\""), std::string::npos);
        EXPECT_NE(hive.find("[Software\\Tarqo\\TarqoLumoscope\\UserKeys]\n"
                            "\"FlyStrafeBack\"=dword:00000053\n"
                            "\"FlyStrafeDown\"=dword:0000005a\n"
                            "\"FlyStrafeForward\"=dword:00000057\n"
                            "\"FlyStrafeLeft\"=dword:00000041\n"
                            "\"FlyStrafeRight\"=dword:00000044\n"
                            "\"FlyStrafeUp\"=dword:00000051\n"
                            "\"MetaRequest\"=dword:0000004d\n"
                            "\"MousePick\"=dword:00000020\n"
                            "\"MouseSecondary\"=dword:00000010\n"
                            "\"SpeedFlyMove\"=dword:0000000a\n"
                            "\"SpeedFlyStrafe\"=dword:0000000a\n"
                            "\"SpeedIsAbsolute\"=dword:00000000\n"
                            "\"SpeedTrackPan\"=dword:0000000a\n"
                            "\"SpeedTrackZoom\"=dword:0000000a\n"),
                  std::string::npos)
            << hive;
    }
    tqGuiSession second(m_folder + "/second", m_folder + "/first");
    const tqGuiDump restored = startAndDump(second);
    ASSERT_FALSE(restored.lines.empty());
    EXPECT_EQ(tqDumpPane::find(restored, ID_VIEW_CONSOLE).shown(), "hidden");
    EXPECT_EQ(tqDumpPane::find(restored, ID_VIEW_MEM_USED).shown(), "shown");
    EXPECT_EQ(tqDumpPane::find(restored, ID_VIEW_PERF_CHANNEL_0).shown(), "shown");
    EXPECT_EQ(second.quit(), 0);
}

TEST_F(MainFrame, DamagedSettingsFileIsReportedSetAsideAndTheProgramStarts)
{
    tqGuiSession session(m_folder + "/run");
    const std::string damaged =
        "LUMOREGISTRY 1\n[Software\\Tarqo\\TarqoLumoscope\\Settings]\n\"x\"=dword:??\n";
    tqWriteFile(session.hivePath(), damaged);
    EXPECT_TRUE(session.start({}));
    const tqGuiDump dump = session.waitDump([](const tqGuiDump& d) { return d.find("dialog") != nullptr; });
    const tqDumpDialog report = tqDumpDialog::find(dump);
    ASSERT_TRUE(report.found()) << tqReadFile(session.folder() + "/program.log");
    ASSERT_TRUE(report.hasMessage());
    EXPECT_NE(report.message().find("is damaged (line 3"), std::string::npos) << report.message();
    EXPECT_NE(report.message().find(session.hivePath() + ".corrupt"), std::string::npos) << report.message();
    EXPECT_EQ(tqReadFile(session.hivePath() + ".corrupt"), damaged);
    EXPECT_EQ(tqDumpPane::find(dump, ID_VIEW_PERF_CHANNEL_0).shown(), "shown"); // the defaults

    EXPECT_TRUE(session.screenshot(m_folder + "/damaged-report.png"));
    session.send(tqGuiAnswer(tqWxIdOk));
    EXPECT_EQ(session.waitDump([](const tqGuiDump& d) { return d.find("dialog") == nullptr; }).find("dialog"),
              nullptr);
    EXPECT_EQ(session.quit(), 0);
    EXPECT_EQ(tqReadFile(session.hivePath()).rfind("LUMOREGISTRY 1\n", 0), 0u);
    EXPECT_EQ(tqReadFile(session.hivePath() + ".corrupt"), damaged);
}

TEST_F(MainFrame, OpenMenuHoldsTheFrameLoop)
{
    tqGuiSession session(m_folder + "/run");
    const tqGuiDump start = startAndDump(session);
    ASSERT_FALSE(start.lines.empty());
    // Click the "Help" menu title and keep the menu open.
    EXPECT_TRUE(session.input({"mousemove", "307", "12", "click", "1"}));
    const tqGuiDump open = session.waitDump([](const tqGuiDump& d) { return d.menuOpen(); });
    ASSERT_TRUE(open.menuOpen());
    const std::string first = idleSteps(open);
    // A third of a second of the program's own loop with the menu open: no idle step.
    session.send("sleep\t300");
    const tqGuiDump held = session.dump();
    EXPECT_TRUE(held.menuOpen());
    const std::string second = idleSteps(held);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(session.screenshot(m_folder + "/help-menu.png"));
    EXPECT_TRUE(session.input({"key", "Escape"}));
    const tqGuiDump closed =
        session.waitDump([&](const tqGuiDump& d) { return !d.menuOpen() && idleSteps(d) != second; });
    EXPECT_FALSE(closed.menuOpen());
    EXPECT_NE(idleSteps(closed), second);
    EXPECT_EQ(session.quit(), 0);
}

// The frame loop stands still while any menu is open: after a submenu closed with its menu still
// open, and while a popup menu is open.
TEST_F(MainFrame, TheFrameLoopStandsStillWhileAMenuStaysOpenAfterItsSubmenuClosedAndInAPopup)
{
    // A movie that plays for a minute keeps the frame loop busy.
    std::string bytes = tqLumoWire::version(4510, 2300, "Linux x64");
    for (int i = 0; i < 3000; ++i)
    {
        bytes += tqLumoWire::step(20.0f);
    }
    const std::string movie = m_folder + "/long.tqm";
    tqWriteFile(movie, bytes);
    tqGuiSession session(m_folder + "/run");
    tqWriteFile(session.hivePath(), tqServerSettings(0, false));
    tqGuiSession::Options options;
    options.arguments = {movie}; // which also enters the recent files
    ASSERT_TRUE(session.start(options));
    tqGuiMenus menus(session);
    const auto frames = [](const tqGuiDump& dump)
    {
        const tqDumpFrames line = tqDumpFrames::find(dump);
        return line.complete() ? std::stoi(line.count()) : -1;
    };
    ASSERT_GT(frames(session.waitDump([&](const tqGuiDump& d) { return frames(d) > 2; })), 2)
        << tqReadFile(session.folder() + "/program.log");

    // The nothing that happens while the menu is open is watched for half a second.
    const auto standsStill = [&](const char* what)
    {
        SCOPED_TRACE(what);
        const tqGuiDump first = session.dump();
        session.send("sleep\t500");
        const tqGuiDump second = session.dump();
        EXPECT_EQ(idleSteps(first), idleSteps(second));
        EXPECT_EQ(frames(first), frames(second));
    };
    // Movie > Recent Files opens as Up selects it from the keyboard; Up again selects "Real-Time
    // Playback", which closes Recent Files and leaves Movie open.
    const auto shown = [](const tqGuiDump& d, const std::string& path)
    {
        for (const tqGuiMenuItem& item : tqMenuItems(d))
        {
            if (item.shown && item.path == path)
            {
                return true;
            }
        }
        return false;
    };
    ASSERT_FALSE(menus.Open("Movie", "alt+m").lines.empty()) << tqReadFile(session.folder() + "/program.log");
    EXPECT_EQ(session.xdotool({"key", "Up"}), 0);
    ASSERT_TRUE(shown(session.waitDump([&](const tqGuiDump& d) { return shown(d, "Movie/Recent Files"); }),
                      "Movie/Recent Files"));
    EXPECT_EQ(session.xdotool({"key", "Up"}), 0);
    const tqGuiDump movieOnly = session.waitDump(
        [&](const tqGuiDump& d) { return shown(d, "Movie") && !shown(d, "Movie/Recent Files"); });
    ASSERT_TRUE(shown(movieOnly, "Movie"));
    ASSERT_FALSE(shown(movieOnly, "Movie/Recent Files"));
    standsStill("Movie open, Recent Files closed");
    EXPECT_TRUE(session.screenshot(m_folder + "/movie-open.png"));
    EXPECT_TRUE(menus.CloseAll());
    const std::string closedAt = idleSteps(session.dump());
    EXPECT_NE(idleSteps(session.waitDump([&](const tqGuiDump& d) { return idleSteps(d) != closedAt; })),
              closedAt);

    // The statistics bar's popup menu.
    ASSERT_TRUE(menus.RightClickStatBar(ID_VIEW_PERF_CHANNEL_0));
    tqGuiMenuItem clear;
    session.waitDump([&](const tqGuiDump& d)
                     { return tqFindMenuItem(d, ID_STATS_CLEAR, clear, "(popup)") && clear.shown; });
    ASSERT_TRUE(clear.shown);
    standsStill("popup open");
    EXPECT_TRUE(menus.CloseAll());
    EXPECT_EQ(session.quit(), 0);
}

// The status bar's "CAP" and "NUM" follow the keyboard, each change shown with no further event to
// wake the program (Num Lock goes off on the key's release, after the press was handled).
TEST_F(MainFrame, TheStatusBarShowsCapsLockAndNumLockAsTheyChange)
{
    // The lock state belongs to the X server, and a test beside this one that loads a keymap or
    // presses a lock key would change it: an X server of its own.
    const tqXvfb ownServer;
    ASSERT_FALSE(ownServer.display().empty());
    tqGuiSession session(m_folder + "/run");
    tqGuiSession::Options options;
    options.display = ownServer.display();
    ASSERT_FALSE(startAndDump(session, options).lines.empty());
    struct Lock
    {
        const char* key;
        const char* pane;
        const char* text;
    };
    for (const Lock& lock : {Lock{"Caps_Lock", "2", "CAP"}, Lock{"Num_Lock", "3", "NUM"}})
    {
        SCOPED_TRACE(lock.key);
        for (const char* shown : {lock.text, ""})
        {
            // Each lock is pressed twice, back to off.
            ASSERT_EQ(session.xdotool({"key", lock.key}), 0);
            const tqGuiDump dump = session.waitDump(
                [&](const tqGuiDump& d)
                {
                    const tqDumpStatus pane = tqDumpStatus::find(d, lock.pane);
                    return pane.found() && (pane.complete() ? pane.text() : std::string()) == shown;
                });
            const tqDumpStatus pane = tqDumpStatus::find(dump, lock.pane);
            ASSERT_TRUE(pane.found());
            EXPECT_EQ(pane.complete() ? pane.text() : std::string(), shown);
        }
    }
    EXPECT_EQ(session.quit(), 0);
}
