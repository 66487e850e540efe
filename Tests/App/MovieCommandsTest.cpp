// The Movie menu's commands as a person reaches them: the recent files in their menu, the playback bar
// of a movie named on the command line and its toggle, the step keys and their texts, Rewind and the
// slider leaving the movie paused, a seek selecting the object of display id 0, Connect resetting the
// frame counter, a recorded snapshot offered once the indexing is done, and the "Shapes" viewer
// hiding the recorded shapes.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "App/Support/tqGuiBitmap.h"
#include "App/Support/tqGuiDumpLines.h"
#include "App/Support/tqGuiIds.h"
#include "App/Support/tqGuiMenus.h"
#include "App/Support/tqGuiSession.h"
#include "App/Support/tqGuiTestFolder.h"
#include "Lumo/Support/tqLumoWire.h"

#ifndef LUMO_STORED_MOVIE
#error "LUMO_STORED_MOVIE must name the recorded movie that these tests open (the build defines it)"
#endif

namespace
{
typedef tqLumoWire Wire;

tqDumpMovie movie(const tqGuiDump& dump)
{
    return tqDumpMovie::find(dump);
}

tqDumpPlaybackBar playbackBar(const tqGuiDump& dump)
{
    return tqDumpPlaybackBar::find(dump);
}

std::string playbackPane(const tqGuiDump& dump)
{
    return tqDumpPane::find(dump, ID_VIEW_PLAYBACK_BAR).shown();
}

int frame(const tqGuiDump& dump)
{
    return std::atoi(tqDumpFrames::find(dump).count().c_str());
}

class MovieCommands : public tqGuiTestFolder
{
protected:
    // A movie of frames steps 20 ms apart, each with a text; extra goes into the first frame.
    std::string writeMovie(const std::string& name, int frames, const std::string& extra = "")
    {
        std::string bytes = Wire::version(4510, 2300, "Linux x64") + extra;
        for (int i = 0; i < frames; ++i)
        {
            bytes += Wire::text("frame " + std::to_string(i + 1), 0xFFFFFFFF, 2) + Wire::step(20.0f);
        }
        const std::string path = m_folder + "/" + name;
        tqWriteFile(path, bytes);
        return path;
    }

    // Starts the program without reconnecting to any server; arguments on its command line. The
    // harness is told to wait for the first idle pass unless waitIdle is false.
    void start(const std::vector<std::string>& arguments = {}, bool waitIdle = true)
    {
        m_session = std::make_unique<tqGuiSession>(m_folder + "/run");
        tqWriteFile(m_session->hivePath(), "LUMOREGISTRY 1\n[Software\\Tarqo\\TarqoLumoscope\\Connections]\n"
                                           "\"AutoReconnect\"=dword:00000000\n");
        tqGuiSession::Options options;
        options.arguments = arguments;
        ASSERT_TRUE(m_session->start(options));
        m_menus = std::make_unique<tqGuiMenus>(*m_session);
        if (waitIdle)
        {
            m_session->send("wait-idle");
        }
    }

    tqGuiDump waitDump(const std::function<bool(const tqGuiDump&)>& ok) { return m_session->waitDump(ok); }

    std::unique_ptr<tqGuiSession> m_session;
    std::unique_ptr<tqGuiMenus> m_menus;
};
} // namespace

TEST_F(MovieCommands, RecentFilesMenuListsTheOpenedMoviesAndOpensTheChosenOne)
{
    const std::string first = writeMovie("first.tqm", 5);
    const std::string second = writeMovie("second.tqm", 7);
    start();
    // Without entries the submenu and its one item stand disabled.
    tqGuiDump dump = m_menus->Open("Movie");
    tqGuiMenuItem item;
    ASSERT_TRUE(tqFindMenuItem(dump, ID_FILE_MRU_FILE1, item))
        << tqReadFile(m_session->folder() + "/program.log");
    EXPECT_EQ(item.label, "Recent File");
    EXPECT_FALSE(item.enabled);
    bool found = false;
    for (const tqGuiMenuItem& submenu : tqMenuItems(dump))
    {
        if (submenu.path == "Movie" && submenu.label == "Recent Files")
        {
            found = true;
            EXPECT_TRUE(submenu.shown);
            EXPECT_FALSE(submenu.enabled);
        }
    }
    EXPECT_TRUE(found);
    EXPECT_TRUE(m_menus->CloseAll());

    for (const std::string& path : {first, second})
    {
        m_session->send(tqGuiCommand(ID_MOVIE_OPEN));
        m_session->send(tqGuiAnswer(tqWxIdOk, {{ID_FILE_DIALOG_PATH, path}}));
        waitDump([&](const tqGuiDump& d) { return movie(d).frameCount() == (path == first ? "5" : "7"); });
    }
    dump = m_menus->Open("Movie/Recent Files");
    // Numbered from 1, newest first, each name cut to the list's 64 characters in front of the file's
    // own name.
    const auto shows = [](const tqGuiMenuItem& entry, const std::string& number, const std::string& name)
    {
        return entry.label.rfind(number + " ", 0) == 0 && entry.label.size() <= number.size() + 1 + 64 &&
               entry.label.size() >= name.size() &&
               entry.label.compare(entry.label.size() - name.size(), name.size(), name) == 0;
    };
    ASSERT_TRUE(tqFindMenuItem(dump, ID_FILE_MRU_FILE1, item));
    EXPECT_TRUE(shows(item, "1", "/second.tqm")) << item.label;
    EXPECT_TRUE(item.enabled);
    ASSERT_TRUE(tqFindMenuItem(dump, ID_FILE_MRU_FILE1 + 1, item));
    EXPECT_TRUE(shows(item, "2", "/first.tqm")) << item.label;
    EXPECT_FALSE(tqFindMenuItem(dump, ID_FILE_MRU_FILE1 + 2, item));
    EXPECT_TRUE(m_session->screenshot(m_folder + "/recent-files.png"));

    // The second entry: the first movie plays, and moves to the top of the list.
    ASSERT_TRUE(m_menus->Choose("Movie/Recent Files", ID_FILE_MRU_FILE1 + 1));
    dump = waitDump([](const tqGuiDump& d) { return movie(d).frameCount() == "5"; });
    EXPECT_EQ(movie(dump).frameCount(), "5");
    ASSERT_TRUE(tqDumpStatus::find(dump, 1).found());
    EXPECT_EQ(tqDumpStatus::find(dump, 1).text(), "Playing from " + first + " ");
    dump = m_menus->Open("Movie/Recent Files");
    ASSERT_TRUE(tqFindMenuItem(dump, ID_FILE_MRU_FILE1, item));
    EXPECT_TRUE(shows(item, "1", "/first.tqm")) << item.label;
    m_menus->CloseAll();
    EXPECT_EQ(m_session->quit(), 0);
}

TEST_F(MovieCommands, MovieOnTheCommandLineShowsItsPlaybackBarWhichTheWindowMenuHidesAndShows)
{
    const std::string path = writeMovie("long.tqm", 2000);
    start({path});
    tqGuiDump dump = waitDump([](const tqGuiDump& d) { return movie(d).state() == "1"; });
    ASSERT_TRUE(tqDumpPane::find(dump, ID_VIEW_PLAYBACK_BAR).found())
        << tqReadFile(m_session->folder() + "/program.log");
    EXPECT_EQ(playbackPane(dump), "shown");
    EXPECT_TRUE(m_session->screenshot(m_folder + "/bar-shown.png"));

    dump = m_menus->Open("Window");
    tqGuiMenuItem item;
    ASSERT_TRUE(tqFindMenuItem(dump, ID_VIEW_PLAYBACK_BAR, item));
    EXPECT_EQ(item.label, "Playback");
    EXPECT_TRUE(item.checked);
    m_menus->CloseAll();

    // Hidden, it stays hidden while the movie plays on.
    ASSERT_TRUE(m_menus->Choose("Window", ID_VIEW_PLAYBACK_BAR));
    dump = waitDump([](const tqGuiDump& d) { return playbackPane(d) == "hidden"; });
    EXPECT_EQ(playbackPane(dump), "hidden");
    const int hiddenAt = frame(dump);
    dump = waitDump([&](const tqGuiDump& d) { return frame(d) > hiddenAt + 10; });
    EXPECT_GT(frame(dump), hiddenAt + 10);
    EXPECT_EQ(playbackPane(dump), "hidden");
    ASSERT_TRUE(m_menus->Choose("Window", ID_VIEW_PLAYBACK_BAR));
    dump = waitDump([](const tqGuiDump& d) { return playbackPane(d) == "shown"; });
    EXPECT_EQ(playbackPane(dump), "shown");
    EXPECT_EQ(m_session->quit(), 0);
}

TEST_F(MovieCommands, CtrlTabAndCtrlShiftTabStepAndTheMenuShowsTheirKeys)
{
    const std::string path = writeMovie("twenty.tqm", 20);
    start({path, "-ogl"});
    tqGuiDump dump = m_menus->Open("Movie", "alt+m");
    tqGuiMenuItem item;
    ASSERT_TRUE(tqFindMenuItem(dump, ID_MOVIE_SINGLE_STEP, item))
        << tqReadFile(m_session->folder() + "/program.log");
    EXPECT_EQ(item.keyText, "Ctrl+Tab");
    ASSERT_TRUE(tqFindMenuItem(dump, ID_MOVIE_BACK_STEP, item));
    EXPECT_EQ(item.keyText, "Shift+Ctrl+Tab");
    EXPECT_TRUE(m_session->screenshot(m_folder + "/step-keys.png"));
    m_menus->CloseAll();

    // Paused at frame 10; the view has the keyboard.
    m_session->send(tqGuiCommand(ID_MOVIE_PAUSE));
    m_session->send(tqGuiCommand(ID_MOVIE_REWIND));
    for (int i = 0; i < 10; ++i)
    {
        m_session->send(tqGuiCommand(ID_MOVIE_SINGLE_STEP));
    }
    dump = waitDump([](const tqGuiDump& d) { return frame(d) == 10; });
    ASSERT_EQ(frame(dump), 10);
    ASSERT_TRUE(m_menus->FocusFrame());
    EXPECT_EQ(m_session->xdotool({"key", "ctrl+Tab"}), 0);
    EXPECT_EQ(frame(waitDump([](const tqGuiDump& d) { return frame(d) == 11; })), 11);
    EXPECT_EQ(m_session->xdotool({"key", "ctrl+shift+Tab"}), 0);
    EXPECT_EQ(m_session->xdotool({"key", "ctrl+shift+Tab"}), 0);
    dump = waitDump([](const tqGuiDump& d) { return frame(d) == 9; });
    EXPECT_EQ(frame(dump), 9);
    EXPECT_EQ(movie(dump).paused(), "1"); // still paused
    EXPECT_EQ(m_session->quit(), 0);
}

TEST_F(MovieCommands, RewindAndTheSliderLeaveAPlayingMoviePaused)
{
    const std::string path = writeMovie("long.tqm", 2000); // 40 s at the recorded pace
    start({path, "-ogl"});
    tqGuiDump dump = waitDump([](const tqGuiDump& d) { return frame(d) > 5; });
    ASSERT_EQ(movie(dump).paused(), "0") << tqReadFile(m_session->folder() + "/program.log");

    ASSERT_TRUE(m_menus->Choose("Movie", ID_MOVIE_REWIND));
    dump = waitDump([](const tqGuiDump& d) { return movie(d).paused() == "1"; });
    EXPECT_EQ(movie(dump).paused(), "1");
    EXPECT_EQ(frame(dump), 0);

    ASSERT_TRUE(m_menus->Choose("Movie", ID_MOVIE_PLAY));
    dump = waitDump([](const tqGuiDump& d) { return movie(d).paused() == "0" && frame(d) > 0; });
    ASSERT_EQ(movie(dump).paused(), "0");
    // A click in the slider's right half moves it there, and the movie stands paused at that frame.
    const tqDumpPlaybackControls controls = tqDumpPlaybackControls::find(dump);
    ASSERT_TRUE(controls.found());
    const tqScreenRect slider = controls.slider();
    const int x = slider.x + slider.width * 3 / 4;
    const int y = slider.y + slider.height / 2;
    EXPECT_EQ(m_session->xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"}), 0);
    dump = waitDump([](const tqGuiDump& d) { return movie(d).paused() == "1" && frame(d) > 1000; });
    EXPECT_EQ(movie(dump).paused(), "1");
    EXPECT_GT(frame(dump), 1000);
    const int seekedTo = frame(dump);
    EXPECT_EQ(playbackBar(dump).position(), std::to_string(seekedTo));
    // Paused: later dumps show the same frame.
    m_session->send("wait-idle");
    EXPECT_EQ(frame(m_session->dump()), seekedTo);
    EXPECT_EQ(m_session->quit(), 0);
}

TEST_F(MovieCommands, ASeekSelectsTheObjectOfDisplayIdZero)
{
    // Wire id 0 in frame 0: display id 0 + 0 x 256.
    const std::string path = writeMovie("zero.tqm", 5, Wire::addGeometry(0, 1, 1.0f));
    start({path, "-ogl"});
    tqGuiDump dump = waitDump([](const tqGuiDump& d) { return movie(d).state() == "1"; });
    ASSERT_EQ(movie(dump).frameCount(), "5") << tqReadFile(m_session->folder() + "/program.log");
    ASSERT_TRUE(m_menus->Choose("Movie", ID_MOVIE_GO_TO_END));
    dump = waitDump([](const tqGuiDump& d) { return tqDumpViewInput::find(d).hasSelection() == "1"; });
    EXPECT_EQ(frame(dump), 5);
    EXPECT_EQ(tqDumpViewInput::find(dump).hasSelection(), "1"); // a selection, of id
    EXPECT_EQ(tqDumpViewInput::find(dump).selected(), "0");
    EXPECT_EQ(m_session->quit(), 0);
}

TEST_F(MovieCommands, ConnectResetsTheFrameEditAndTheCounter)
{
    // A port of the test's own that refuses the connection: Connect resets the counter all the same.
    const tqRefusedPort refused;
    ASSERT_GT(refused.port(), 0);
    const int port = refused.port();

    const std::string path = writeMovie("twenty.tqm", 20);
    start({path, "-ogl"});
    ASSERT_TRUE(m_menus->Choose("Movie", ID_MOVIE_GO_TO_END));
    tqGuiDump dump = waitDump([](const tqGuiDump& d) { return playbackBar(d).frameText() == "20"; });
    ASSERT_EQ(playbackBar(dump).countText(), " / 20") << tqReadFile(m_session->folder() + "/program.log");

    ASSERT_TRUE(m_menus->Choose("Network", ID_NETWORK_CONNECT));
    dump = waitDump([](const tqGuiDump& d) { return tqDialogTitle(d) == "Select Connection.."; });
    ASSERT_EQ(tqDialogTitle(dump), "Select Connection..");
    m_session->send(tqGuiAnswer(tqWxIdOk, {{IDC_CONNECT_HOST, "127.0.0.1"},
                                           {IDC_CONNECT_PORT, std::to_string(port)},
                                           {IDC_CONNECT_AUTO_RECONNECT, "0"}}));
    dump = waitDump([](const tqGuiDump& d)
                    { return movie(d).state() == "0" && playbackBar(d).countText() == " / 0"; });
    EXPECT_EQ(playbackBar(dump).frameText(), "0");
    EXPECT_EQ(playbackBar(dump).countText(), " / 0");
    EXPECT_EQ(m_session->quit(), 0);
}

TEST_F(MovieCommands, ASnapshotInAMovieIsOfferedOnceTheIndexingIsDone)
{
    const std::string packfile = "recorded world";
    const std::string snapshot =
        Wire().u8(4).u8(1).u8(0).u8(1).u32(uint32_t(packfile.size())).raw(packfile).packet(0xD0);
    const std::string path = writeMovie("snapshot.tqm", 30, snapshot);
    // Nothing waits for an idle pass: a dialog run during the indexing would hold start-up.
    start({path, "-ogl"}, false);
    const tqGuiDump dump = waitDump([](const tqGuiDump& d) { return tqDialogTitle(d) == "Snapshot"; });
    ASSERT_EQ(tqDialogTitle(dump), "Snapshot") << tqReadFile(m_session->folder() + "/program.log");
    // Offered from the idle step: the whole file is indexed, the wait dialog gone.
    EXPECT_EQ(movie(dump).frameCount(), "30");
    EXPECT_EQ(playbackBar(dump).countText(), " / 30");
    EXPECT_EQ(dump.find("dialog", "Computing frame. Please wait.."), nullptr);
    EXPECT_EQ(dump.all("dialog").size(), 1u);
    EXPECT_TRUE(m_session->screenshot(m_folder + "/snapshot-offered.png"));
    m_session->send(tqGuiAnswer(tqWxIdCancel));
    EXPECT_EQ(tqDialogTitle(waitDump([](const tqGuiDump& d) { return d.find("dialog") == nullptr; })), "");
    EXPECT_EQ(m_session->quit(), 0);
}

TEST_F(MovieCommands, UntickingTheShapesViewerDuringPlaybackHidesTheRecordedShapes)
{
    start({LUMO_STORED_MOVIE, "-ogl"});
    // The recording's snapshot is offered first.
    waitDump([](const tqGuiDump& d) { return tqDialogTitle(d) == "Snapshot"; });
    m_session->send(tqGuiAnswer(tqWxIdCancel, {{IDC_SNAPSHOT_DONT_SHOW, "1"}}));
    // Paused two frames in, where the shapes stand; the grid off, so that the background is even.
    m_session->send(tqGuiCommand(ID_MOVIE_PAUSE));
    m_session->send(tqGuiCommand(ID_MOVIE_REWIND));
    m_session->send(tqGuiCommand(ID_MOVIE_SINGLE_STEP));
    m_session->send(tqGuiCommand(ID_MOVIE_SINGLE_STEP));
    ASSERT_EQ(frame(waitDump([](const tqGuiDump& d) { return frame(d) == 2; })), 2)
        << tqReadFile(m_session->folder() + "/program.log");
    ASSERT_TRUE(m_menus->Choose("View/Axis", ID_VIEW_GRID_REFERENCE));
    waitDump([](const tqGuiDump& d)
             { return tqDumpCheck::find(d, ID_VIEW_GRID_REFERENCE).checked() == "0"; });

    // The clear colour 0x00BBGGRR 0x643232: red 50, green 50, blue 100.
    const std::vector<int> background = {50, 50, 100};
    const auto grab = [&](const std::string& name, int& onScreen)
    {
        const std::string path = m_folder + "/" + name + ".bmp";
        m_session->send("grab\t" + path);
        waitDump([&](const tqGuiDump&) { return tqReadFile(path + ".objects").size() > 0; });
        tqGuiBitmap picture;
        EXPECT_TRUE(picture.read(path));
        int plain = 0;
        onScreen = 0;
        for (const tqDumpObject& object : tqDumpObject::all(tqParseDump(tqReadFile(path + ".objects"))))
        {
            if (!object.complete())
            {
                continue;
            }
            const float x = std::stof(object.x());
            const float y = std::stof(object.y());
            if (x < 40 || y < 40 || x + 40 > float(picture.width) || y + 40 > float(picture.height))
            {
                continue;
            }
            ++onScreen;
            plain += picture.at(int(x), int(y)) == background ? 1 : 0;
        }
        return plain;
    };
    int shown = 0;
    const int plainBefore = grab("shapes-shown", shown);
    ASSERT_GE(shown, 5);
    EXPECT_LE(plainBefore, 1); // each shape covers its centre
    EXPECT_TRUE(m_session->screenshot(m_folder + "/shapes-shown.png"));

    ASSERT_TRUE(m_menus->Choose("Viewers", ID_VIEWER_FIRST + 1)); // "Shapes"
    waitDump([](const tqGuiDump& d) { return tqDumpCheck::find(d, ID_VIEWER_FIRST + 1).checked() == "0"; });
    int hidden = 0;
    const int plainAfter = grab("shapes-hidden", hidden);
    EXPECT_EQ(hidden, shown);
    // What is left at their places is the background, but where a line of the immediate content runs.
    EXPECT_GE(plainAfter, hidden - 1);
    EXPECT_TRUE(m_session->screenshot(m_folder + "/shapes-hidden.png"));
    EXPECT_EQ(m_session->quit(), 0);
}
