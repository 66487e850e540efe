// What the screen shows after the window system took part of it away: the 3-D view repaints its last
// frame after a message box, a menu with a submenu, a file dialog and a resize, with no frame arriving
// (no connection), and under a tool tip that closed as a menu opened, while the menu stays open; the
// playback slider's knob stands at the frame after a rewind and after a typed frame number. The
// screen is read by the test, not through the program.

#include <gtest/gtest.h>

#include <algorithm>

#include <cctype>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "App/Support/tqGuiDumpLines.h"
#include "App/Support/tqGuiIds.h"
#include "App/Support/tqGuiMenus.h"
#include "App/Support/tqGuiSession.h"
#include "App/Support/tqGuiTestFolder.h"
#include "App/Support/tqScreenGrab.h"
#include "App/Support/tqViewStart.h"
#include "Lumo/Support/tqLumoWire.h"

namespace
{
typedef tqLumoWire Wire;
typedef std::chrono::steady_clock Clock;

class Repaint : public tqGuiTestFolder
{
protected:
    static tqScreenRect viewRect(tqGuiSession& session) { return tqViewRect(session.dump()); }

    // Reads the screen until the rectangle shows expected again outside skip, for as long as only a
    // hang takes; the last grab either way.
    static tqScreenImage waitForScreen(const tqGuiSession& session, const tqScreenRect& rect,
                                       const tqScreenImage& expected, const std::vector<tqScreenRect>& skip)
    {
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(tqGuiHangMs);
        tqScreenImage now = tqGrabScreen(session.display(), rect);
        while (now.countDifferences(expected, skip) != 0 && Clock::now() < end)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            now = tqGrabScreen(session.display(), rect);
        }
        return now;
    }

    // Opens a menu of the bar by its key; the menus then open (a submenu is one more).
    static void openMenu(tqGuiSession& session, const std::string& key, int open = 1)
    {
        EXPECT_TRUE(session.input({"key", key}));
        EXPECT_TRUE(tqWaitUntil([&] { return menusOpen(session.dump()) >= open; }));
    }
    static int menusOpen(const tqGuiDump& dump)
    {
        const tqDumpMenus menus = tqDumpMenus::find(dump);
        return std::stoi(menus.found() ? menus.count() : "0");
    }

    // Movie > Open... from the menu's keys: the menu opens on its first item, "Open...".
    static void openMovieDialog(tqGuiSession& session)
    {
        openMenu(session, "alt+m");
        EXPECT_TRUE(session.input({"key", "Return"}));
    }

    // A key to the dialog of that title, once it has the keyboard.
    static void keyToDialog(tqGuiSession& session, const std::string& title, const std::string& key)
    {
        EXPECT_EQ(session.xdotool({"search", "--sync", "--onlyvisible", "--name", "^" + title + "$",
                                   "windowfocus", "--sync"}),
                  0);
        EXPECT_TRUE(session.input({"key", key}));
    }

    // The dialog line of the dump once a dialog of that title is open; not found after the bound.
    static tqDumpDialog waitForDialog(tqGuiSession& session, const std::string& title)
    {
        return tqDumpDialog::find(
            session.waitDump([&](const tqGuiDump& d) { return tqDumpDialog::find(d).title() == title; }));
    }

    std::string writeMovie(const std::string& name, int frames)
    {
        std::string bytes = Wire::version(4510, 2300, "Linux x64");
        for (int i = 0; i < frames; ++i)
        {
            bytes += Wire::text("frame " + std::to_string(i + 1), 0xFFFFFFFF, 2) + Wire::step(20.0f);
        }
        const std::string path = m_folder + "/" + name;
        tqWriteFile(path, bytes);
        return path;
    }

    tqRefusedPort m_port;
};

// The frame-rate text, counted anew every sixth frame drawn: the one part of a repainted frame that may
// differ from the frame before (view pixels from the top left).
const std::vector<tqScreenRect> FRAME_RATE_TEXT = {{0, 16, 160, 24}};
} // namespace

TEST_F(Repaint, AfterAMessageBoxASubmenuAFileDialogAndAResizeTheViewShowsItsFrameAgain)
{
    tqGuiSession session(m_folder + "/run");
    ASSERT_TRUE(tqStartWithTheViewClicked(session, m_port.port()))
        << tqReadFile(session.folder() + "/program.log");
    const tqScreenRect rect = viewRect(session);
    ASSERT_GT(rect.width, 200);
    ASSERT_GT(rect.height, 200);
    const tqScreenImage before = tqGrabScreen(session.display(), rect);
    ASSERT_FALSE(before.empty());
    before.writePng(m_folder + "/before.png");
    const std::string frames = tqDumpFrames::find(session.dump()).count();

    const struct
    {
        const char* name;
        std::function<void()> disturb;
    } cases[] = {
        {"message-box",
         [&]
         {
             // Network > Disconnect without a connection: "No open network connection ..." over the view.
             openMenu(session, "alt+n");
             EXPECT_TRUE(session.input({"key", "d"}));
             EXPECT_TRUE(waitForDialog(session, "Could not perform command").found());
             keyToDialog(session, "Could not perform command", "Return");
         }},
        {"submenu",
         [&]
         {
             // View > Axis, whose submenu opens over the view, then closed again.
             openMenu(session, "alt+v");
             openMenu(session, "Right", 2);
             EXPECT_TRUE(session.input({"key", "Escape"}));
             EXPECT_TRUE(session.input({"key", "Escape"}));
             EXPECT_FALSE(session.waitDump([](const tqGuiDump& d) { return !d.menuOpen(); }).menuOpen());
         }},
        {"file-dialog",
         [&]
         {
             // Movie > Open's file dialog, cancelled.
             openMovieDialog(session);
             EXPECT_TRUE(waitForDialog(session, "Open Tarqo Movie File").found());
             keyToDialog(session, "Open Tarqo Movie File", "Escape");
         }},
        {"resize",
         [&]
         {
             // Smaller, then back to the size it had.
             const tqGuiDump dump = session.dump();
             std::string title = "^";
             for (const char c : tqDumpTitle::find(dump).text())
             {
                 title += std::isalnum(static_cast<unsigned char>(c)) || c == ' ' ? std::string(1, c)
                                                                                  : std::string("\\") + c;
             }
             title += "$";
             const tqScreenRect frame = tqDumpFrame::find(dump).rect();
             session.xdotool({"search", "--name", title, "windowsize", "%1", "640", "480"});
             session.waitDump(
                 [&](const tqGuiDump& d)
                 {
                     const tqDumpViewRect view = tqDumpViewRect::find(d);
                     return view.found() && view.rect().width < rect.width;
                 });
             session.xdotool({"search", "--name", title, "windowsize", "%1", std::to_string(frame.width),
                              std::to_string(frame.height)});
         }},
    };
    for (const auto& c : cases)
    {
        c.disturb();
        const tqScreenImage after = waitForScreen(session, rect, before, FRAME_RATE_TEXT);
        EXPECT_EQ(after.countDifferences(before, FRAME_RATE_TEXT), 0u) << c.name;
        after.writePng(m_folder + "/after-" + c.name + ".png");
    }
    // Repainting took nothing from the stream.
    EXPECT_EQ(tqDumpFrames::find(session.dump()).count(), frames);
    EXPECT_EQ(session.quit(), 0);
}

TEST_F(Repaint, TheSliderKnobStandsAtTheFrameAfterATypedFrameAndARewind)
{
    const std::string path = writeMovie("hundred.tqm", 100);
    tqGuiSession session(m_folder + "/run");
    ASSERT_TRUE(tqStartWithTheViewClicked(session, m_port.port()))
        << tqReadFile(session.folder() + "/program.log");
    // Movie > Open; the file is chosen through the automation (the setup, not the step under test).
    openMovieDialog(session);
    ASSERT_TRUE(waitForDialog(session, "Open Tarqo Movie File").found());
    session.send(tqGuiAnswer(tqWxIdOk, {{ID_FILE_DIALOG_PATH, path}}));
    ASSERT_FALSE(
        session.waitDump([](const tqGuiDump& d) { return tqDumpMovie::find(d).frameCount() == "100"; })
            .lines.empty());
    session.send(tqGuiCommand(ID_MOVIE_PAUSE)); // paused, set up through the automation
    const tqGuiDump opened =
        session.waitDump([](const tqGuiDump& d) { return tqDumpMovie::find(d).paused() == "1"; });
    const tqDumpPlaybackControls controls = tqDumpPlaybackControls::find(opened);
    ASSERT_TRUE(controls.found());
    const tqScreenRect slider = controls.slider();
    const tqScreenRect edit = controls.edit();
    ASSERT_GT(slider.width, 100);

    // Where the knob's white face is, as a share of the slider's width, once the screen shows it.
    const tqScreenRect view = viewRect(session);
    auto knobAt = [&](const std::string& name)
    {
        // The pointer off the bar, over the 3-D view: the knob loses its highlight as it is drawn again.
        session.input(
            {"mousemove", std::to_string(view.x + view.width / 2), std::to_string(view.y + view.height / 2)});
        double at = -1.0;
        tqWaitUntil(
            [&]
            {
                const tqScreenImage image = tqGrabScreen(session.display(), slider);
                image.writePng(m_folder + "/slider-" + name + ".png");
                double sum = 0.0;
                int count = 0;
                for (int y = 0; y < image.height; ++y)
                {
                    for (int x = 0; x < image.width; ++x)
                    {
                        if (image.at(x, y) == 0xFFFFFF)
                        {
                            sum += x;
                            ++count;
                        }
                    }
                }
                at = count > 0 ? sum / count / image.width : -1.0;
                return count > 0;
            },
            tqGuiHangMs, 50);
        return at;
    };

    // A click into the frame edit, 100 typed and Enter.
    session.input({"mousemove", std::to_string(edit.x + edit.width / 2),
                   std::to_string(edit.y + edit.height / 2), "click", "1"});
    session.input({"type", "--delay", "30", "100"});
    session.input({"key", "Return"});
    session.waitDump([](const tqGuiDump& d) { return tqDumpFrames::find(d).count() == "100"; });
    EXPECT_GT(knobAt("typed-100"), 0.8);

    // Movie > Rewind by the menu's keys.
    openMenu(session, "alt+m");
    session.input({"key", "w"});
    const tqGuiDump rewound =
        session.waitDump([](const tqGuiDump& d) { return tqDumpFrames::find(d).count() == "0"; });
    EXPECT_EQ(tqDumpFrames::find(rewound).count(), "0");
    const double knob = knobAt("rewound");
    EXPECT_GE(knob, 0.0);
    EXPECT_LT(knob, 0.2);
    EXPECT_EQ(session.quit(), 0);
}

TEST_F(Repaint, UnderATipThatClosedAsAMenuOpenedTheViewShowsItsFrameWhileTheMenuStaysOpen)
{
    tqGuiSession session(m_folder + "/run");
    ASSERT_TRUE(tqStartWithTheViewClicked(session, m_port.port()))
        << tqReadFile(session.folder() + "/program.log");
    const tqGuiDump dump = session.dump();
    const tqScreenRect view = tqViewRect(dump);
    tqGuiTool tool;
    // "Perf Channel 7", the last button: its tip lies over the view.
    ASSERT_TRUE(tqFindTool(dump, ID_VIEW_PERF_CHANNEL_0 + 7, tool));
    const tqDumpMenuTitle movie = tqDumpMenuTitle::find(dump, 0);
    ASSERT_TRUE(movie.found());
    const tqScreenRect title = movie.rect();
    // Where the tip comes, below the button, over the top of the view and clear of the Movie menu.
    const tqScreenRect under = {tool.x + tool.width / 2 - 110, view.y, 220, 30};
    ASSERT_GT(under.x, title.x + 400);
    const tqScreenImage scene = tqGrabScreen(session.display(), under);
    ASSERT_FALSE(scene.empty());
    scene.writePng(m_folder + "/scene.png");

    const struct
    {
        const char* name;
        std::vector<std::string> open; // what opens the Movie menu while the tip shows
    } cases[] = {{"click",
                  {"mousemove", std::to_string(title.x + title.width / 2),
                   std::to_string(title.y + title.height / 2), "click", "1"}},
                 {"key", {"key", "alt+m"}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The pointer rests on the button, moving as a hand moves it, until its tip covers the view. A
        // motion that came while the menu just closed still held the pointer reaches no button, so the
        // hand moves again after a wait that doubles each time, up to the hang bound.
        const auto tipShown = [&]
        { return tqGrabScreen(session.display(), under).countDifferences(scene) > 200; };
        bool shown = false;
        for (int waitMs = 2000, waited = 0; !shown && waited < tqGuiHangMs; waited += waitMs, waitMs *= 2)
        {
            for (int step : {4, 0})
            {
                session.xdotool({"mousemove", std::to_string(tool.x + tool.width / 2 + step),
                                 std::to_string(tool.y + tool.height / 2 + step)});
            }
            shown = tqWaitUntil(tipShown, std::min(waitMs, tqGuiHangMs - waited));
        }
        ASSERT_TRUE(shown) << "no tip over the view";
        tqGrabScreen(session.display(), under).writePng(m_folder + "/tip-" + c.name + ".png");
        EXPECT_TRUE(session.input(c.open));
        EXPECT_TRUE(session.waitDump([](const tqGuiDump& d) { return d.menuOpen(); }).menuOpen());
        // With the menu still open, the frame is back where the tip was: the scene's pixels.
        const tqScreenImage after = waitForScreen(session, under, scene, {});
        after.writePng(m_folder + "/after-" + c.name + ".png");
        EXPECT_EQ(after.countDifferences(scene), 0u);
        EXPECT_TRUE(session.dump().menuOpen());
        EXPECT_TRUE(session.screenshot(m_folder + "/menu-" + c.name + ".png"));
        EXPECT_TRUE(session.input({"key", "Escape"}));
        EXPECT_FALSE(session.waitDump([](const tqGuiDump& d) { return !d.menuOpen(); }).menuOpen());
    }
    EXPECT_EQ(session.quit(), 0);
}
