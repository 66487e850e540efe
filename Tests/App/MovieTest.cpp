// Movies as a person plays them: opened through the Movie menu's file dialog, the playback bar
// shown with the counter and the slider's range, the transport commands, and a file that holds no
// complete frame refused with a message while the bar stays hidden.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <thread>

#include "App/Support/tqGuiDumpLines.h"
#include "App/Support/tqGuiIds.h"
#include "App/Support/tqGuiMenus.h"
#include "App/Support/tqGuiSession.h"
#include "App/Support/tqGuiTestFolder.h"
#include "Lumo/Support/tqLumoWire.h"

namespace
{
typedef tqLumoWire Wire;

// The document's playback bar.
tqDumpPlaybackBar playbackBar(const tqGuiDump& dump)
{
    return tqDumpPlaybackBar::find(dump);
}

// The status bar's source-state pane.
std::string statusText(const tqGuiDump& dump)
{
    return tqDumpStatus::find(dump, 1).text();
}

tqDumpMovie movie(const tqGuiDump& dump)
{
    return tqDumpMovie::find(dump);
}

std::string playbackPane(const tqGuiDump& dump)
{
    return tqDumpPane::find(dump, ID_VIEW_PLAYBACK_BAR).shown();
}

std::string recent(const tqGuiDump& dump, int index)
{
    return tqDumpRecent::find(dump, index).path();
}

class Movie : public tqGuiTestFolder
{
protected:
    std::string writeMovie(const std::string& name, int frames, float frameMs = 20.0f)
    {
        std::string bytes = Wire::version(4510, 2300, "Linux x64");
        for (int i = 0; i < frames; ++i)
        {
            bytes += Wire::text("frame " + std::to_string(i + 1), 0xFFFFFFFF, 2) + Wire::step(frameMs);
        }
        const std::string path = m_folder + "/" + name;
        tqWriteFile(path, bytes);
        return path;
    }

    // Opens the file through the Movie menu's file dialog; the first dump in which ok holds (by
    // default: a movie plays), so that what follows meets the movie and not the dialog.
    static tqGuiDump open(tqGuiSession& session, const std::string& path,
                          const std::function<bool(const tqGuiDump&)>& ok = playing)
    {
        session.send(tqGuiCommand(ID_MOVIE_OPEN));
        session.send(tqGuiAnswer(tqWxIdOk, {{ID_FILE_DIALOG_PATH, path}}));
        return session.waitDump(ok);
    }
    static bool playing(const tqGuiDump& dump) { return movie(dump).state() == "1"; }
    static std::string frames(const tqGuiDump& dump) { return tqDumpFrames::find(dump).count(); }
    // Whether a message box whose text holds part is open.
    static bool box(const tqGuiDump& dump, const std::string& part)
    {
        return tqDumpDialog::find(dump).message().find(part) != std::string::npos;
    }
    static bool noDialog(const tqGuiDump& dump) { return dump.find("dialog") == nullptr; }
};
} // namespace

TEST_F(Movie, OpenedMovieShowsThePlaybackBarAndTheTransportMovesIt)
{
    const std::string path = writeMovie("twenty.tqm", 20);
    tqGuiSession session(m_folder + "/run");
    ASSERT_TRUE(session.start({}));
    session.send("wait-idle");
    open(session, path);
    session.send(tqGuiCommand(ID_MOVIE_PAUSE));
    session.send(tqGuiCommand(ID_MOVIE_GO_TO_END));
    tqGuiDump dump =
        session.waitDump([](const tqGuiDump& d) { return movie(d).paused() == "1" && frames(d) == "20"; });
    ASSERT_FALSE(dump.lines.empty()) << tqReadFile(session.folder() + "/program.log");

    EXPECT_EQ(movie(dump).state(), "1");       // playing
    EXPECT_EQ(movie(dump).frameCount(), "20"); // frames
    EXPECT_EQ(movie(dump).paused(), "1");      // paused
    const tqDumpPlaybackBar bar = playbackBar(dump);
    EXPECT_EQ(bar.shown(), "1");
    EXPECT_EQ(bar.rangeMin(), "0");
    EXPECT_EQ(bar.rangeMax(), "20");
    EXPECT_EQ(bar.selectionMax(), "20");
    EXPECT_EQ(bar.countText(), " / 20");
    EXPECT_EQ(bar.position(), "20");
    EXPECT_EQ(bar.frameText(), "20");
    EXPECT_EQ(bar.editable(), "1");
    ASSERT_TRUE(tqDumpPane::find(dump, ID_VIEW_PLAYBACK_BAR).found());
    EXPECT_EQ(playbackPane(dump), "shown");
    EXPECT_EQ(frames(dump), "20");
    EXPECT_TRUE(session.screenshot(m_folder + "/playback-end.png"));

    session.send(tqGuiCommand(ID_MOVIE_SINGLE_STEP)); // Single Step at the end does nothing
    session.send(tqGuiCommand(ID_MOVIE_REWIND));
    session.send(tqGuiCommand(ID_MOVIE_BACK_STEP)); // Back Step at 0 does nothing
    session.send(tqGuiCommand(ID_MOVIE_SINGLE_STEP));
    session.send(tqGuiCommand(ID_MOVIE_SINGLE_STEP));
    // The frames go 20, 20, 0, 0, 1, 2.
    dump = session.waitDump([](const tqGuiDump& d) { return frames(d) == "2"; });
    EXPECT_EQ(frames(dump), "2");
    EXPECT_EQ(playbackBar(dump).frameText(), "2");
    EXPECT_EQ(movie(dump).paused(), "1");

    session.send(tqGuiCommand(ID_MOVIE_PLAY_BACKWARDS)); // Play Backwards runs to 0
    dump = session.waitDump([](const tqGuiDump& d) { return frames(d) == "0"; });
    EXPECT_EQ(frames(dump), "0");
    EXPECT_EQ(movie(dump).forward(), "0"); // backwards
    EXPECT_EQ(playbackBar(dump).editable(), "0");
    EXPECT_EQ(session.quit(), 0);
}

TEST_F(Movie, FileWithoutACompleteFrameIsRefusedAndTheBarStaysHidden)
{
    const std::string path = m_folder + "/garbage.tqm";
    tqWriteFile(path, "not a movie at all");
    tqGuiSession session(m_folder + "/run");
    ASSERT_TRUE(session.start({}));
    session.send("wait-idle");
    tqGuiDump dump =
        open(session, path, [](const tqGuiDump& d) { return box(d, "holds no complete frame"); });
    ASSERT_FALSE(dump.lines.empty()) << tqReadFile(session.folder() + "/program.log");
    ASSERT_TRUE(box(dump, "holds no complete frame"));
    EXPECT_TRUE(session.screenshot(m_folder + "/refused.png"));
    session.send(tqGuiAnswer(tqWxIdOk));
    dump = session.waitDump(noDialog);
    EXPECT_EQ(movie(dump).state(), "0");
    EXPECT_EQ(playbackBar(dump).shown(), "0");
    EXPECT_EQ(playbackPane(dump), "hidden");
    EXPECT_EQ(session.quit(), 0);
}

TEST_F(Movie, MovieOnTheCommandLineOpensInTheLiveDocumentAndEntersTheRecentFilesAlsoBeforeASwitch)
{
    const std::string path = writeMovie("start.tqm", 5);
    {
        tqGuiSession session(m_folder + "/run");
        tqGuiSession::Options options;
        options.arguments = {path};
        ASSERT_TRUE(session.start(options));
        const tqGuiDump dump =
            session.waitDump([](const tqGuiDump& d) { return movie(d).frameCount() == "5"; });
        ASSERT_FALSE(dump.lines.empty()) << tqReadFile(session.folder() + "/program.log");
        // The document named after the file, and the live one that plays it, whose title, tab and
        // status name the movie.
        const std::vector<tqDumpDocument> documents = tqDumpDocument::all(dump);
        ASSERT_EQ(documents.size(), 2u);
        EXPECT_EQ(documents[0].title(), "start.tqm");
        EXPECT_EQ(documents[1].title(), path);
        EXPECT_EQ(documents[1].active(), "active");
        EXPECT_EQ(tqDumpTitle::find(dump).text(), "TarqoLumoscope - [" + path + "]");
        EXPECT_EQ(statusText(dump), "Playing from " + path + " ");
        EXPECT_EQ(movie(dump).frameCount(), "5");
        ASSERT_TRUE(tqDumpRecent::find(dump, 0).found());
        EXPECT_EQ(recent(dump, 0), path);
        // The movie played to its end, in the view.
        EXPECT_EQ(frames(session.waitDump([](const tqGuiDump& d) { return frames(d) == "5"; })), "5");
        EXPECT_TRUE(session.screenshot(m_folder + "/command-line.png"));
        EXPECT_EQ(session.quit(), 0);
    }
    tqGuiSession session(m_folder + "/ogl");
    tqGuiSession::Options options;
    options.arguments = {path, "-ogl"};
    ASSERT_TRUE(session.start(options));
    const tqGuiDump dump = session.waitDump([](const tqGuiDump& d) { return movie(d).frameCount() == "5"; });
    ASSERT_EQ(dump.all("document").size(), 1u);
    EXPECT_EQ(tqDumpDocument::find(dump).title(), path);
    EXPECT_EQ(statusText(dump), "Playing from " + path + " ");
    EXPECT_EQ(movie(dump).state(), "1");
    EXPECT_EQ(movie(dump).frameCount(), "5");
    EXPECT_TRUE(dump.all("recent").empty()); // only an opened document enters the list
    EXPECT_EQ(session.quit(), 0);
}

TEST_F(Movie, RecentEntryOfADeletedFileIsRemovedAndOneOfAnUnplayableFileStays)
{
    const std::string gone = writeMovie("gone.tqm", 3);
    const std::string bad = writeMovie("bad.tqm", 3);
    tqGuiSession session(m_folder + "/run");
    ASSERT_TRUE(session.start({}));
    session.send("wait-idle");
    const auto first = [](const std::string& path)
    { return [path](const tqGuiDump& d) { return playing(d) && recent(d, 0) == path; }; };
    open(session, gone, first(gone));
    // recent: bad, gone; both opened before the files change.
    ASSERT_EQ(open(session, bad, first(bad)).all("recent").size(), 2u);
    std::remove(gone.c_str());
    tqWriteFile(bad, "");

    session.send(tqGuiCommand(ID_FILE_MRU_FILE1 + 1)); // the second entry: gone
    tqGuiDump dump = session.waitDump([](const tqGuiDump& d) { return d.find("dialog") != nullptr; });
    ASSERT_NE(dump.find("dialog"), nullptr);
    EXPECT_NE(tqDumpDialog::find(dump).message().find(gone + " does not exist."), std::string::npos)
        << tqDumpDialog::find(dump).message();
    EXPECT_TRUE(session.screenshot(m_folder + "/does-not-exist.png"));
    session.send(tqGuiAnswer(tqWxIdOk));
    dump = session.waitDump(noDialog);
    ASSERT_EQ(dump.all("recent").size(), 1u);
    EXPECT_EQ(recent(dump, 0), bad);

    session.send(tqGuiCommand(ID_FILE_MRU_FILE1)); // bad: refused, kept
    dump = session.waitDump([](const tqGuiDump& d) { return d.find("dialog") != nullptr; });
    ASSERT_NE(dump.find("dialog"), nullptr);
    EXPECT_NE(tqDumpDialog::find(dump).message().find("holds no complete frame"), std::string::npos);
    session.send(tqGuiAnswer(tqWxIdOk));
    dump = session.waitDump(noDialog);
    EXPECT_EQ(dump.all("recent").size(), 1u);
    // A refused file changes nothing: the movie indexed before the file was emptied plays on.
    EXPECT_EQ(movie(dump).state(), "1");
    EXPECT_EQ(playbackBar(dump).shown(), "1");
    EXPECT_EQ(session.quit(), 0);
}

TEST_F(Movie, ClickingTheFrameEditPausesAndEnterGoesToTheTypedFrame)
{
    const std::string path = writeMovie("long.tqm", 2000); // 40 s of frames at the recorded pace
    tqGuiSession session(m_folder + "/run");
    ASSERT_TRUE(session.start({}));
    session.send("wait-idle");
    tqGuiDump dump = open(session, path);
    ASSERT_EQ(movie(dump).paused(), "0"); // playing
    const tqDumpPlaybackControls controls = tqDumpPlaybackControls::find(dump);
    ASSERT_TRUE(controls.found());
    const tqScreenRect edit = controls.edit();
    const std::string x = std::to_string(edit.x + edit.width / 2);
    const std::string y = std::to_string(edit.y + edit.height / 2);

    // The click reaches the program through the X server: its result is waited for, not an idle pass
    // (a timer of the program may give one before the click arrives).
    auto focused = [](const tqGuiDump& d, const char* focus)
    {
        const tqDumpPlaybackControls line = tqDumpPlaybackControls::find(d);
        return line.complete() && line.editFocused() == focus;
    };
    // The X server has no window manager to give the clicked frame the keyboard: the test does, as
    // one would (another test's program may hold the focus).
    ASSERT_TRUE(tqGuiMenus(session).FocusFrame());
    session.xdotool({"mousemove", "--sync", x, y, "click", "1"});
    dump = session.waitDump([&](const tqGuiDump& d) { return movie(d).paused() == "1" && focused(d, "1"); });
    EXPECT_EQ(movie(dump).paused(), "1"); // paused by the focus
    EXPECT_EQ(playbackBar(dump).editable(), "1");
    EXPECT_EQ(tqDumpPlaybackControls::find(dump).editFocused(), "1");

    // Paused at 3, then 12 typed and Enter.
    session.send(tqGuiCommand(ID_MOVIE_REWIND));
    session.send(tqGuiCommand(ID_MOVIE_SINGLE_STEP));
    session.send(tqGuiCommand(ID_MOVIE_SINGLE_STEP));
    session.send(tqGuiCommand(ID_MOVIE_SINGLE_STEP));
    session.send("wait-idle");
    ASSERT_EQ(frames(session.dump()), "3");
    session.xdotool({"mousemove", "--sync", x, y, "click", "1"});
    EXPECT_TRUE(focused(session.waitDump([&](const tqGuiDump& d) { return focused(d, "1"); }), "1"));
    session.xdotool({"type", "--delay", "30", "12"});
    session.xdotool({"key", "Return"});
    dump = session.waitDump([&](const tqGuiDump& d) { return frames(d) == "12" && focused(d, "0"); });
    EXPECT_EQ(frames(dump), "12");
    EXPECT_EQ(playbackBar(dump).frameText(), "12");
    EXPECT_EQ(playbackBar(dump).position(), "12");
    EXPECT_EQ(movie(dump).paused(), "1");
    EXPECT_EQ(tqDumpPlaybackControls::find(dump).editFocused(), "0"); // Enter gave the focus back
    EXPECT_TRUE(session.screenshot(m_folder + "/typed.png"));
    EXPECT_EQ(session.quit(), 0);
}

// A measurement, not a timed check: the frames a 60 Hz recording advances per second of the test's
// clock, forward and backwards, are printed and recorded with the result.
TEST_F(Movie, RealTimePlaybackOfASixtyHertzRecordingIsMeasured)
{
    const std::string path = writeMovie("sixty.tqm", 1200, 1000.0f / 60.0f); // 20 s
    tqGuiSession session(m_folder + "/run");
    ASSERT_TRUE(session.start({}));
    session.send("wait-idle");
    open(session, path);
    // Frames advanced and frames drawn per second over three seconds.
    const auto rates = [&]
    {
        const auto sample = [&](std::chrono::steady_clock::time_point& at)
        {
            const tqGuiDump dump = session.dump();
            at = std::chrono::steady_clock::now();
            const tqDumpFrames frames = tqDumpFrames::find(dump);
            const tqDumpView view = tqDumpView::find(dump);
            return std::make_pair(frames.found() ? std::stoi(frames.count()) : -1,
                                  view.complete() ? std::stoi(view.framesDrawn()) : -1);
        };
        std::chrono::steady_clock::time_point start, end;
        const std::pair<int, int> first = sample(start);
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const std::pair<int, int> last = sample(end);
        const double seconds = std::chrono::duration<double>(end - start).count();
        return std::make_pair(std::abs(last.first - first.first) / seconds,
                              (last.second - first.second) / seconds);
    };
    const std::pair<double, double> forward = rates();
    session.send(tqGuiCommand(ID_MOVIE_PLAY_BACKWARDS));
    session.send("wait-idle");
    const std::pair<double, double> backward = rates();
    // The anchor: without real-time pacing every pass steps, as fast as this machine draws.
    session.send(tqGuiCommand(ID_MOVIE_REAL_TIME)); // Real-Time Playback off
    session.send(tqGuiCommand(ID_MOVIE_PLAY));
    session.send("wait-idle");
    const std::pair<double, double> unpaced = rates();
    std::printf(
        "real-time playback of a 60 Hz recording: %.1f frames/s forward, %.1f backwards (the view drew "
        "%.0f and %.0f times a second); without pacing %.1f frames/s\n",
        forward.first, backward.first, forward.second, backward.second, unpaced.first);
    RecordProperty("forward_fps", std::to_string(forward.first));
    RecordProperty("backward_fps", std::to_string(backward.first));
    EXPECT_GT(forward.first, 0.0);
    EXPECT_GT(backward.first, 0.0);
    EXPECT_EQ(session.quit(), 0);
}

TEST_F(Movie, APipeOnTheCommandLineIsRefusedWithAMessageInsteadOfHoldingTheStart)
{
    const std::string pipe = m_folder + "/pipe.tqm";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    tqGuiSession session(m_folder + "/run");
    tqGuiSession::Options options;
    options.arguments = {pipe};
    ASSERT_TRUE(session.start(options));
    // Nothing writes to the pipe: a program that opens it for reading never gets as far as a dump.
    const tqGuiDump dump = session.waitDump([](const tqGuiDump& d) { return d.find("dialog") != nullptr; });
    ASSERT_NE(dump.find("dialog"), nullptr) << tqReadFile(session.folder() + "/program.log");
    EXPECT_EQ(tqDumpDialog::find(dump).title(), "TarqoLumoscope");
    EXPECT_EQ(tqDumpDialog::find(dump).message(), "Cannot open the file \"" + pipe + "\".");
    session.send(tqGuiAnswer(tqWxIdOk));
    EXPECT_NE(session.quit(), -1); // the start ends after the message
}

TEST_F(Movie, APipeChosenInMovieOpenIsRefusedAndTheMovieThatPlaysGoesOn)
{
    const std::string path = writeMovie("five.tqm", 5);
    const std::string pipe = m_folder + "/pipe.tqm";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    tqGuiSession session(m_folder + "/run");
    tqGuiSession::Options options;
    options.arguments = {path};
    ASSERT_TRUE(session.start(options));
    session.send("wait-idle");
    ASSERT_EQ(movie(session.dump()).frameCount(), "5") << tqReadFile(session.folder() + "/program.log");

    // Movie > Open... through the menu's mnemonic (its first item), the pipe's name in the file dialog, OK.
    EXPECT_EQ(session.xdotool({"search", "--sync", "--onlyvisible", "--name", "^TarqoLumoscope",
                               "windowfocus", "--sync"}),
              0);
    EXPECT_EQ(session.xdotool({"key", "alt+m"}), 0);
    ASSERT_TRUE(session.waitDump([](const tqGuiDump& d) { return d.menuOpen(); }).menuOpen());
    EXPECT_EQ(session.xdotool({"key", "Return"}), 0);
    session.send(tqGuiAnswer(tqWxIdOk, {{ID_FILE_DIALOG_PATH, pipe}}));
    tqGuiDump dump = session.waitDump(
        [](const tqGuiDump& d)
        {
            const tqDumpDialog dialog = tqDumpDialog::find(d);
            return dialog.hasMessage() && dialog.title() == "Error";
        });
    ASSERT_NE(dump.find("dialog"), nullptr);
    EXPECT_EQ(tqDumpDialog::find(dump).message(),
              "Could not play the movie file " + pipe + " It is not a regular file.");
    session.send(tqGuiAnswer(tqWxIdOk));
    dump = session.waitDump(noDialog);
    EXPECT_EQ(dump.find("dialog"), nullptr);
    EXPECT_EQ(movie(dump).state(), "1"); // the movie that was open is still open, with its frames
    EXPECT_EQ(movie(dump).frameCount(), "5");
    EXPECT_EQ(session.quit(), 0);
}

TEST_F(Movie, AMovieWhoseNameIsNotUtf8OpensByItsBytesFromTheCommandLine)
{
    const std::string good = writeMovie("five.tqm", 5);
    const std::string path = m_folder + "/movie-\xff\xfe.tqm";
    std::filesystem::rename(good, path);
    tqGuiSession session(m_folder + "/run");
    tqGuiSession::Options options;
    options.arguments = {path};
    ASSERT_TRUE(session.start(options));
    session.send("wait-idle");
    const tqGuiDump dump = session.dump();
    ASSERT_FALSE(dump.lines.empty()) << tqReadFile(session.folder() + "/program.log");
    EXPECT_EQ(movie(dump).state(), "1");
    EXPECT_EQ(movie(dump).frameCount(), "5");
    EXPECT_EQ(session.quit(), 0);
}

// A movie named on the command line relative to the folder of that start is kept in the recent files
// as its full path, so that a start from elsewhere still opens it from the menu.
TEST_F(Movie, ARelativeNameOnTheCommandLineEntersTheRecentFilesAsItsFullPath)
{
    const std::string path = writeMovie("rec1.tqm", 5);
    {
        tqGuiSession session(m_folder + "/first");
        tqGuiSession::Options options;
        options.arguments = {"rec1.tqm"};
        options.workingFolder = m_folder;
        ASSERT_TRUE(session.start(options));
        session.send("wait-idle");
        const tqGuiDump dump = session.dump();
        ASSERT_TRUE(tqDumpRecent::find(dump, 0).found()) << tqReadFile(session.folder() + "/program.log");
        EXPECT_EQ(recent(dump, 0), path);
        EXPECT_EQ(session.quit(), 0);
    }
    tqGuiSession session(m_folder + "/second", m_folder + "/first");
    ASSERT_TRUE(session.start({}));
    session.send("wait-idle");
    tqGuiMenus menus(session);
    ASSERT_TRUE(menus.Choose("Movie/Recent Files", ID_FILE_MRU_FILE1));
    const tqGuiDump dump =
        session.waitDump([](const tqGuiDump& d) { return playing(d) || d.find("dialog") != nullptr; });
    const tqDumpDialog box = tqDumpDialog::find(dump);
    EXPECT_FALSE(box.found()) << (box.found() ? box.message() : std::string());
    EXPECT_EQ(movie(dump).frameCount(), "5");
    EXPECT_EQ(session.quit(), 0);
}

// A name that is no valid UTF-8 plays by its bytes; where it is shown (the tab of the document that
// the command line opened, the recent files) its invalid bytes show as replacement characters instead
// of nothing, and the menu entry still opens the file.
TEST_F(Movie, ANameThatIsNotUtf8ShowsWithReplacementCharactersAndItsRecentEntryOpensIt)
{
    const std::string good = writeMovie("long.tqm", 200);
    const std::string path = m_folder + "/movie-\xff\xfe.tqm";
    std::filesystem::rename(good, path);
    const std::string shown = "movie-\xEF\xBF\xBD\xEF\xBF\xBD.tqm";
    tqGuiSession session(m_folder + "/run");
    tqGuiSession::Options options;
    options.arguments = {path};
    ASSERT_TRUE(session.start(options));
    session.send("wait-idle");
    tqGuiDump dump = session.dump();
    ASSERT_EQ(movie(dump).frameCount(), "200") << tqReadFile(session.folder() + "/program.log");
    bool tabShown = false;
    for (const tqDumpTab& tab : tqDumpTab::all(dump))
    {
        ASSERT_TRUE(tab.complete());
        EXPECT_FALSE(tab.text().empty());
        tabShown = tabShown || tab.text() == shown;
    }
    EXPECT_TRUE(tabShown);
    tqGuiMenus menus(session);
    dump = menus.Open("Movie/Recent Files");
    tqGuiMenuItem item;
    ASSERT_TRUE(tqFindMenuItem(dump, ID_FILE_MRU_FILE1, item));
    EXPECT_EQ(item.label.substr(0, 2), "1 ") << item.label;
    ASSERT_GT(item.label.size(), shown.size());
    EXPECT_EQ(item.label.substr(item.label.size() - shown.size() - 1), "/" + shown) << item.label;
    EXPECT_TRUE(session.screenshot(m_folder + "/recent-files.png"));
    ASSERT_TRUE(menus.CloseAll());

    // The entry opens the file by its bytes: the movie, stood at its end, starts again from the first
    // frame.
    session.send(tqGuiCommand(ID_MOVIE_GO_TO_END));
    ASSERT_EQ(frames(session.waitDump([](const tqGuiDump& d) { return frames(d) == "200"; })), "200");
    ASSERT_TRUE(menus.Choose("Movie/Recent Files", ID_FILE_MRU_FILE1));
    const auto before = [](const tqGuiDump& d)
    { return frames(d) != tqDumpMissing && std::stoi(frames(d)) < 200; };
    dump = session.waitDump([&](const tqGuiDump& d)
                            { return d.find("dialog") != nullptr || (playing(d) && before(d)); });
    EXPECT_EQ(dump.find("dialog"), nullptr);
    EXPECT_TRUE(before(dump)) << frames(dump);
    EXPECT_EQ(session.quit(), 0);
}
