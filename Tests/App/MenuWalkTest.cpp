// Every menu of the main frame walked as a person walks it, in the states that change what the menus
// show: without a source, with a movie playing, connected to the test debug server and recording its
// stream. Each menu is opened by its mnemonic or a click on its title, each submenu by resting the
// pointer on it; every item shows its label, its key text, and the enabled state and check mark
// that the commands' update rules give in that state. Then each item is chosen with a click and the
// command's effect is looked for in the state dump, every accelerator is pressed, and every button of
// the "Standard" bar is clicked.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "App/Support/tqGuiDumpLines.h"
#include "App/Support/tqGuiIds.h"
#include "App/Support/tqGuiMenus.h"
#include "App/Support/tqGuiSession.h"
#include "App/Support/tqGuiTestFolder.h"
#include "Lumo/Support/tqLumoServerProgram.h"
#include "Lumo/Support/tqLumoWire.h"

#ifndef LUMO_TEST_SERVER
#error "LUMO_TEST_SERVER must name the test debug server that these tests run (the build defines it)"
#endif

namespace
{
enum State
{
    IDLE,      // no connection, no movie, auto-reconnect off
    MOVIE,     // a movie named on the command line, playing forward
    LIVE,      // connected to the test debug server
    RECORDING, // connected and recording
    STATES
};
const char* const s_stateNames[STATES] = {"without a source", "with a movie", "connected", "recording"};

// One item of a menu: where it is, what it shows, and per state (IDLE, MOVIE, LIVE, RECORDING) its
// enabled state ('1', '0') and its check mark ('1', '0', '-' for an item without a check box, 'x'
// where the item is not there at all).
struct Item
{
    const char* path;
    int id;
    const char* label;
    const char* key;
    const char* enabled;
    const char* checked;
};

// The document's menu bar, menu 129. Submenu items are rows of their own with id 0.
const Item s_items[] = {
    {"Movie", ID_MOVIE_OPEN, "Open...", "Ctrl+O", "1111", "----"},
    {"Movie", ID_MOVIE_RECORD, "Record...", "Ctrl+R", "0011", "0001"},
    {"Movie", ID_MOVIE_STOP, "Stop", "Ctrl+S", "0001", "----"},
    {"Movie", ID_MOVIE_REWIND, "Rewind", "", "1111", "----"},
    {"Movie", ID_MOVIE_BACK_STEP, "Back Step", "Shift+Ctrl+Tab", "1111", "----"},
    {"Movie", ID_MOVIE_PLAY_BACKWARDS, "Play Backwards", "", "1111", "0001"},
    {"Movie", ID_MOVIE_PAUSE, "Pause", "Ctrl+P", "1111", "0000"},
    {"Movie", ID_MOVIE_PLAY, "Play", "", "1111", "0100"},
    {"Movie", ID_MOVIE_SINGLE_STEP, "Single Step", "Ctrl+Tab", "1111", "----"},
    {"Movie", ID_MOVIE_GO_TO_END, "Go to end", "", "1111", "----"},
    {"Movie", ID_MOVIE_GO_TO_FRAME, "Go To Frame", "Ctrl+G", "1111", "----"},
    {"Movie", ID_MOVIE_REAL_TIME, "Real-Time Playback", "", "1111", "1111"},
    // The movie of the command line and the recording enter the recent files.
    {"Movie", 0, "Recent Files", "", "0101", "----"},
    {"Network", ID_NETWORK_CONNECT, "Connect...", "Ctrl+Alt+N", "1111", "----"},
    {"Network", ID_NETWORK_DISCONNECT, "Disconnect", "Ctrl+Alt+D", "1111", "----"},
    {"Network", ID_NETWORK_AUTO_RECONNECT, "Auto Reconnect", "", "1111", "0011"},
    {"Edit", ID_EDIT_USER_KEYS, "User Keys...", "", "1111", "----"},
    {"Edit", ID_EDIT_MOVEMENT_SPEEDS, "Movement Speeds...", "", "1111", "----"},
    {"View", 0, "Axis", "", "1111", "----"},
    {"View/Axis", ID_VIEW_POINT_OF_INTEREST, "Point of Interest", "Ctrl+Alt+A", "1111", "1111"},
    {"View/Axis", ID_VIEW_UNIT_AXIS, "Unit Axis", "", "1111", "1111"},
    {"View/Axis", ID_VIEW_GRID_REFERENCE, "Grid Reference", "Ctrl+Alt+G", "1111", "1111"},
    {"View/Axis", ID_VIEW_X_UP, "X Up", "Ctrl+Alt+X", "1111", "0000"},
    {"View/Axis", ID_VIEW_Y_UP, "Y Up", "Ctrl+Alt+Y", "1111", "1111"},
    {"View/Axis", ID_VIEW_Z_UP, "Z Up", "Ctrl+Alt+Z", "1111", "0000"},
    {"View/Axis", ID_VIEW_NEGATE_UP, "Negate Up (-Y up etc.)", "", "1111", "0000"},
    {"View/Axis", ID_VIEW_LEFT_HANDED, "Use Left Handed System", "", "1111", "0000"},
    {"View", 0, "Camera", "", "1111", "----"},
    {"View/Camera", ID_VIEW_FLY_MODE, "Fly Mode", "Ctrl+Alt+F", "1111", "0000"},
    {"View/Camera", ID_VIEW_FLY_INVERTED, "Fly Mode Inverted Y", "", "1111", "0000"},
    {"View/Camera", ID_VIEW_TRACKBALL_MODE, "Trackball Mode", "Ctrl+Alt+T", "1111", "1111"},
    {"View/Camera", ID_VIEW_TRACK_CENTRE, "Track Selection Centre", "", "1111", "0000"},
    {"View/Camera", ID_VIEW_TRACK_POI, "Track Selection POI", "", "1111", "0000"},
    {"View/Camera", ID_VIEW_KEEP_RELATIVE, "Keep Relative Pos", "", "1111", "0000"},
    {"View/Camera", ID_VIEW_DEFAULT_CAMERA, "Default Camera", "", "1111", "----"},
    {"View/Camera", ID_VIEW_STORE_CAMERA, "Store Current Camera", "", "1111", "----"},
    {"View/Camera", ID_VIEW_RESET_CAMERA, "Reset Camera to Stored", "", "1111", "----"},
    {"View/Camera", ID_VIEW_FIT_WORLD, "Fit Camera to World", "Ctrl+Alt+E", "1111", "----"},
    {"View/Camera", ID_VIEW_FIT_SELECTION, "Fit Camera to Selection", "", "1111", "----"},
    {"View/Camera", ID_VIEW_USE_SELECTED_POI, "Use Selected POI", "", "1111", "----"},
    {"View/Camera", ID_VIEW_SHOW_CAMERA_INFO, "Show Camera Info", "", "1111", "1111"},
    {"View/Camera", ID_VIEW_SHOW_FRAME_INFO, "Show Frame Info", "", "1111", "1111"},
    {"View/Camera", ID_VIEW_CAMERA_SETTINGS, "Camera Settings...", "Ctrl+Alt+C", "1111", "----"},
    // Built as a source opens; the test server sends one camera, the movie none.
    {"View", 0, "User Cameras", "", "x111", "x---"},
    {"View/User Cameras", ID_USER_CAMERA_FIRST, "Overview", "", "xx11", "xx00"},
    {"View", 0, "Viewports", "", "1111", "----"},
    {"View/Viewports", ID_VIEW_MAXIMIZE, "1: Maximize Current", "Ctrl+Alt+1", "1111", "1111"},
    {"View/Viewports", ID_VIEW_SPLIT, "2: Split View", "Ctrl+Alt+2", "1111", "0000"},
    {"View/Viewports", ID_VIEW_QUAD, "4: Quad View", "Ctrl+Alt+4", "1111", "0000"},
    {"View", 0, "Render State", "", "1111", "----"},
    {"View/Render State", ID_VIEW_BACKFACE_CULLING, "Backface Culling ", "", "1111", "1111"},
    {"View/Render State", ID_VIEW_WIREFRAME, "Wireframe", "Ctrl+Alt+W", "1111", "0000"},
    {"View/Render State", ID_VIEW_ADDITIVE_BLENDING, "Additive Blending", "", "1111", "0000"},
    {"View/Render State", ID_VIEW_TEXTURE, "Texture", "", "1111", "0000"},
    {"View/Render State", ID_VIEW_BACKGROUND_COLOR, "Background Color", "", "1111", "----"},
    {"View/Render State", ID_VIEW_OUTLINED_FACES, "Outlined Faces", "", "1111", "0000"},
    {"View/Render State", ID_VIEW_SHOW_LIGHTS, "Show Lights", "", "1111", "1111"},
    {"View/Render State", ID_VIEW_TWO_SIDED_LIGHTING, "Two Sided Lighting (OGL only)", "", "1111", "0000"},
    {"View/Render State", ID_VIEW_FLASHLIGHT, "Flashlight", "", "1111", "0000"},
    {"View/Render State", ID_VIEW_STAT_GRAPH, "Stat Graph Overlay", "Ctrl+Alt+B", "1111", "0000"},
    // The server's viewers; "Shapes" and "Immediate" run as their output arrives.
    {"Viewers", ID_VIEWER_FIRST + 1, "Shapes", "", "xx11", "xx11"},
    {"Viewers", ID_VIEWER_FIRST + 2, "Immediate", "", "xx11", "xx11"},
    {"Viewers", ID_VIEWER_FIRST + 3, "Cameras", "", "xx11", "xx00"},
    {"Window", ID_VIEW_STANDARD_TOOLBAR, "Standard", "", "1111", "1111"},
    {"Window", ID_VIEW_STATUS_BAR, "Status Bar", "", "1111", "1111"},
    {"Window", ID_VIEW_PLAYBACK_BAR, "Playback", "", "1111", "0100"},
    {"Window", ID_VIEW_CONSOLE, "Realtime Console", "", "1111", "1111"},
    {"Window", ID_VIEW_STAT_TEXT_BAR, "Perf Stats Summary", "", "1111", "1111"},
    {"Window", ID_VIEW_OBJECT_TREE, "Object Tree", "", "1111", "0000"},
    {"Window", ID_VIEW_OBJECT_DATA, "Object Data", "", "1111", "0000"},
    {"Window", ID_VIEW_MEM_USED, "Mem Used", "", "1111", "0000"},
    {"Window", ID_VIEW_MEM_ALLOCATED, "Mem Allocated", "", "1111", "0000"},
    {"Window", ID_VIEW_PERF_CHANNEL_0, "Perf Channel 0", "", "1111", "1111"},
    {"Window", ID_VIEW_PERF_CHANNEL_0 + 1, "Perf Channel 1", "", "1111", "0000"},
    {"Window", ID_VIEW_PERF_CHANNEL_0 + 2, "Perf Channel 2", "", "1111", "0000"},
    {"Window", ID_VIEW_PERF_CHANNEL_0 + 3, "Perf Channel 3", "", "1111", "0000"},
    {"Window", ID_VIEW_PERF_CHANNEL_0 + 4, "Perf Channel 4", "", "1111", "0000"},
    {"Window", ID_VIEW_PERF_CHANNEL_0 + 5, "Perf Channel 5", "", "1111", "0000"},
    {"Window", ID_VIEW_PERF_CHANNEL_0 + 6, "Perf Channel 6", "", "1111", "0000"},
    {"Window", ID_VIEW_PERF_CHANNEL_0 + 7, "Perf Channel 7", "", "1111", "0000"},
    {"Help", ID_HELP_MANUAL, "Help...", "", "1111", "----"},
    {"Help", ID_APP_ABOUT, "About The Lumoscope...", "", "1111", "----"},
    {"Help", ID_HELP_ABOUT_STATISTICS, "About the Statistics view", "", "1111", "----"},
};

// The menus of the bar in order, with their mnemonics; the viewers menu comes with a source.
const struct
{
    const char* title;
    const char* mnemonic;
    const char* present;
} s_menus[] = {{"Movie", "alt+m", "1111"}, {"Network", "alt+n", "1111"}, {"Edit", "alt+e", "1111"},
               {"View", "alt+v", "1111"},  {"Viewers", "alt+r", "0111"}, {"Window", "alt+w", "1111"},
               {"Help", "alt+h", "1111"}};

int frames(const tqGuiDump& dump)
{
    return std::atoi(tqDumpFrames::find(dump).count().c_str());
}

std::string checkMark(const tqGuiDump& dump, int id)
{
    return tqDumpCheck::find(dump, id).checked();
}

std::string pane(const tqGuiDump& dump, int id)
{
    return tqDumpPane::find(dump, id).shown();
}

tqDumpMovie movie(const tqGuiDump& dump)
{
    return tqDumpMovie::find(dump);
}

tqDumpConnection connection(const tqGuiDump& dump)
{
    return tqDumpConnection::find(dump);
}

// A pane of the status bar: 0 the prompts, 1 the source.
std::string status(const tqGuiDump& dump, int pane)
{
    return tqDumpStatus::find(dump, pane).text();
}

std::string message(const tqGuiDump& dump)
{
    return tqDumpDialog::find(dump).message();
}

std::string editFocused(const tqGuiDump& dump)
{
    return tqDumpPlaybackControls::find(dump).editFocused();
}

// The first viewport.
tqDumpViewport viewport(const tqGuiDump& dump)
{
    return tqDumpViewport::find(dump, 0);
}

class MenuWalk : public tqGuiTestFolder
{
protected:
    void TearDown() override
    {
        if (m_session)
        {
            EXPECT_EQ(m_session->quit(), 0);
        }
        tqGuiTestFolder::TearDown();
    }

    std::string writeMovie(const std::string& name, int frameCount)
    {
        std::string bytes = tqLumoWire::version(4510, 2300, "Linux x64");
        for (int i = 0; i < frameCount; ++i)
        {
            bytes +=
                tqLumoWire::text("frame " + std::to_string(i + 1), 0xFFFFFFFF, 2) + tqLumoWire::step(20.0f);
        }
        const std::string path = m_folder + "/" + name;
        tqWriteFile(path, bytes);
        return path;
    }

    void startServer()
    {
        m_server = std::make_unique<tqLumoServerProgram>(
            LUMO_TEST_SERVER, std::vector<std::string>{"--port", "0", "--seconds", "170", "--frames",
                                                       "100000", "--interval", "20", "--clients", "4"});
        ASSERT_TRUE(m_server->started());
        m_port = m_server->readPort();
        ASSERT_GT(m_port, 0);
    }

    // Starts the program in a state, waiting until it shows it. A help manual viewer of our own is
    // on the PATH, which writes its arguments to m_folder/viewer.
    void start(State state)
    {
        if (state == LIVE || state == RECORDING)
        {
            startServer();
        }
        m_session = std::make_unique<tqGuiSession>(m_folder + "/run");
        tqWriteFile(m_session->hivePath(), tqServerSettings(m_port, state == LIVE || state == RECORDING));
        const std::string viewer = m_folder + "/bin/xdg-open";
        tqWriteFile(viewer, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + m_folder + "/viewer.part'\nmv '" +
                                m_folder + "/viewer.part' '" + m_folder + "/viewer'\n");
        std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
        tqGuiSession::Options options;
        options.environment = {"PATH=" + m_folder + "/bin:/usr/bin:/bin"};
        if (state == MOVIE)
        {
            m_movie = writeMovie("walk.tqm", 3000);
            options.arguments = {m_movie};
        }
        ASSERT_TRUE(m_session->start(options));
        m_menus = std::make_unique<tqGuiMenus>(*m_session);
        tqGuiDump dump;
        switch (state)
        {
        case IDLE:
            m_session->send("wait-frame");
            dump = m_session->dump();
            break;
        case MOVIE:
            dump = waitFor([](const tqGuiDump& d) { return movie(d).state() == "1" && frames(d) > 0; });
            break;
        case LIVE:
        case RECORDING:
            dump = waitFor(
                [](const tqGuiDump& d)
                {
                    tqGuiMenuItem camera;
                    return connection(d).state() == "2" && tqFindMenuItem(d, ID_USER_CAMERA_FIRST, camera) &&
                           checkMark(d, ID_VIEWER_FIRST + 1) == "1" &&
                           checkMark(d, ID_VIEWER_FIRST + 2) == "1";
                });
            break;
        default:
            break;
        }
        ASSERT_FALSE(dump.lines.empty()) << tqReadFile(m_session->folder() + "/program.log");
        if (state == RECORDING)
        {
            m_session->send(tqGuiCommand(ID_MOVIE_RECORD));
            m_session->send(tqGuiAnswer(tqWxIdOk, {{ID_FILE_DIALOG_PATH, m_folder + "/recorded.tqm"}}));
            // The recording starts from a fresh connection, which brings the viewers and the camera
            // again.
            dump = waitFor(
                [](const tqGuiDump& d)
                {
                    tqGuiMenuItem camera;
                    return movie(d).state() == "2" && tqFindMenuItem(d, ID_USER_CAMERA_FIRST, camera) &&
                           checkMark(d, ID_VIEWER_FIRST + 1) == "1" &&
                           checkMark(d, ID_VIEWER_FIRST + 2) == "1";
                });
            ASSERT_EQ(movie(dump).state(), "2") << tqReadFile(m_session->folder() + "/program.log");
        }
    }

    tqGuiDump waitFor(const std::function<bool(const tqGuiDump&)>& ok) { return m_session->waitDump(ok); }

    tqGuiDump waitDialog(const std::string& title)
    {
        return waitFor([&](const tqGuiDump& d) { return d.find("dialog", title) != nullptr; });
    }

    // Answers the open dialog with a button and waits until no dialog is left.
    void answer(int button = tqWxIdCancel, const std::vector<tqGuiFieldText>& fields = {})
    {
        m_session->send(tqGuiAnswer(button, fields));
        waitFor([](const tqGuiDump& d) { return d.find("dialog") == nullptr; });
    }

    // Every item of the table that the state shows, in every menu opened as a person does.
    void walk(State state, bool byMnemonic)
    {
        std::set<std::string> paths;
        for (const Item& item : s_items)
        {
            paths.insert(item.path);
        }
        for (const auto& menu : s_menus)
        {
            const std::string title = menu.title;
            if (menu.present[state] == '0')
            {
                EXPECT_EQ(m_session->dump().find("menu", title), nullptr) << title;
                continue;
            }
            EXPECT_NE(m_session->dump().find("menu", title), nullptr) << title;
            for (const std::string& path : paths)
            {
                if (path.substr(0, path.find('/')) != title || !opens(state, path))
                {
                    continue;
                }
                SCOPED_TRACE(path + " " + s_stateNames[state]);
                const tqGuiDump dump = m_menus->Open(path, byMnemonic ? menu.mnemonic : "");
                EXPECT_FALSE(dump.lines.empty()) << "not opened";
                if (path == "View/Camera" && state == IDLE)
                {
                    EXPECT_TRUE(m_session->screenshot(m_folder + "/camera-menu.png"));
                }
                checkMenu(dump, state, path);
            }
        }
        m_menus->CloseAll();
    }

    // A menu is opened where the state shows items of the table in it, and a submenu only where its
    // own row is enabled too (GTK opens no empty submenu).
    static bool opens(State state, const std::string& path)
    {
        bool row = path.find('/') == std::string::npos;
        bool items = false;
        for (const Item& item : s_items)
        {
            row = row || (item.id == 0 && path == std::string(item.path) + "/" + item.label &&
                          item.enabled[state] == '1');
            items = items || (item.path == path && item.enabled[state] != 'x');
        }
        return row && items;
    }

    void checkMenu(const tqGuiDump& dump, State state, const std::string& path)
    {
        std::set<int> expected;
        for (const Item& item : s_items)
        {
            if (item.path != path || item.enabled[state] == 'x')
            {
                continue;
            }
            SCOPED_TRACE(item.label);
            tqGuiMenuItem seen;
            bool found = false;
            for (const tqGuiMenuItem& candidate : tqMenuItems(dump))
            {
                if (candidate.path == path &&
                    (item.id != 0 ? candidate.id == item.id : candidate.label == item.label))
                {
                    seen = candidate;
                    found = true;
                }
            }
            ASSERT_TRUE(found);
            expected.insert(seen.id);
            EXPECT_TRUE(seen.shown);
            EXPECT_EQ(seen.label, item.label);
            EXPECT_EQ(seen.keyText, item.key);
            EXPECT_EQ(seen.enabled, item.enabled[state] == '1');
            EXPECT_EQ(seen.checkable, item.checked[state] != '-');
            if (item.checked[state] != '-')
            {
                EXPECT_EQ(seen.checked, item.checked[state] == '1');
            }
        }
        // Nothing that the table does not know is shown there, but the recent files' entries.
        for (const tqGuiMenuItem& candidate : tqMenuItems(dump))
        {
            if (candidate.path == path && path != "Movie/Recent Files")
            {
                EXPECT_EQ(expected.count(candidate.id), 1u) << candidate.label;
            }
        }
    }

    // Presses the keys and waits for ran to hold.
    void press(const char* keys, const std::function<bool(const tqGuiDump&)>& ran)
    {
        SCOPED_TRACE(keys);
        EXPECT_EQ(m_session->xdotool({"key", keys}), 0);
        EXPECT_TRUE(ran(waitFor(ran)));
    }

    // Chooses the item with a click and waits for ran to hold; false when it never did.
    bool choose(const std::string& path, int id, const std::function<bool(const tqGuiDump&)>& ran)
    {
        SCOPED_TRACE(path + " " + std::to_string(id));
        EXPECT_TRUE(m_menus->Choose(path, id));
        return ran(waitFor(ran));
    }

    std::unique_ptr<tqLumoServerProgram> m_server;
    std::unique_ptr<tqGuiSession> m_session;
    std::unique_ptr<tqGuiMenus> m_menus;
    std::string m_movie;
    int m_port = 0;
};
} // namespace

TEST_F(MenuWalk, EveryMenuWithoutASource)
{
    start(IDLE);
    walk(IDLE, true);
}

TEST_F(MenuWalk, EveryMenuWithAMovie)
{
    start(MOVIE);
    walk(MOVIE, false);
    // The recent files' submenu holds the movie.
    const tqGuiDump dump = m_menus->Open("Movie/Recent Files");
    tqGuiMenuItem entry;
    ASSERT_TRUE(tqFindMenuItem(dump, ID_FILE_MRU_FILE1, entry));
    EXPECT_TRUE(entry.shown);
    EXPECT_TRUE(entry.enabled);
    EXPECT_EQ(entry.label.substr(0, 2), "1 ");
    m_menus->CloseAll();
}

TEST_F(MenuWalk, EveryMenuConnected)
{
    start(LIVE);
    walk(LIVE, true);
}

TEST_F(MenuWalk, EveryMenuWhileRecording)
{
    start(RECORDING);
    walk(RECORDING, false);
}

TEST_F(MenuWalk, MovieMenuCommandsRun)
{
    start(MOVIE);
    const std::string other = writeMovie("other.tqm", 40);
    EXPECT_TRUE(
        choose("Movie", ID_MOVIE_PAUSE, [&](const tqGuiDump& d) { return movie(d).paused() == "1"; }));
    EXPECT_TRUE(choose("Movie", ID_MOVIE_REWIND, [](const tqGuiDump& d) { return frames(d) == 0; }));
    EXPECT_TRUE(choose("Movie", ID_MOVIE_SINGLE_STEP, [](const tqGuiDump& d) { return frames(d) == 1; }));
    EXPECT_TRUE(choose("Movie", ID_MOVIE_SINGLE_STEP, [](const tqGuiDump& d) { return frames(d) == 2; }));
    EXPECT_TRUE(choose("Movie", ID_MOVIE_BACK_STEP, [](const tqGuiDump& d) { return frames(d) == 1; }));
    EXPECT_TRUE(choose("Movie", ID_MOVIE_GO_TO_END, [](const tqGuiDump& d) { return frames(d) == 3000; }));
    // Go To Frame gives the frame edit the keyboard; Return there gives it back.
    EXPECT_TRUE(
        choose("Movie", ID_MOVIE_GO_TO_FRAME, [](const tqGuiDump& d) { return editFocused(d) == "1"; }));
    EXPECT_EQ(m_session->xdotool({"key", "Return"}), 0);
    waitFor([](const tqGuiDump& d) { return editFocused(d) == "0"; });
    EXPECT_TRUE(choose("Movie", ID_MOVIE_PLAY_BACKWARDS,
                       [&](const tqGuiDump& d)
                       { return movie(d).forward() == "0" && movie(d).paused() == "0"; }));
    EXPECT_TRUE(choose("Movie", ID_MOVIE_PLAY,
                       [&](const tqGuiDump& d)
                       { return movie(d).forward() == "1" && movie(d).paused() == "0"; }));
    EXPECT_TRUE(
        choose("Movie", ID_MOVIE_REAL_TIME, [&](const tqGuiDump& d) { return movie(d).realTime() == "0"; }));
    EXPECT_TRUE(
        choose("Movie", ID_MOVIE_REAL_TIME, [&](const tqGuiDump& d) { return movie(d).realTime() == "1"; }));
    // Open... with its file dialog, then the first movie again from the recent files.
    EXPECT_TRUE(choose("Movie", ID_MOVIE_OPEN,
                       [](const tqGuiDump& d) { return tqDialogTitle(d) == "Open Tarqo Movie File"; }));
    m_session->send(tqGuiAnswer(tqWxIdOk, {{ID_FILE_DIALOG_PATH, other}}));
    EXPECT_EQ(movie(waitFor([&](const tqGuiDump& d) { return movie(d).frameCount() == "40"; })).frameCount(),
              "40");
    EXPECT_TRUE(choose("Movie/Recent Files", ID_FILE_MRU_FILE1 + 1,
                       [&](const tqGuiDump& d) { return movie(d).frameCount() == "3000"; }));
}

TEST_F(MenuWalk, NetworkMenuCommandsRunRecordAndStopToo)
{
    start(IDLE); // its recent server at port 0, where nothing answers
    EXPECT_TRUE(choose("Network", ID_NETWORK_AUTO_RECONNECT,
                       [&](const tqGuiDump& d) { return connection(d).autoReconnect() == "1"; })); // on
    EXPECT_TRUE(choose("Network", ID_NETWORK_AUTO_RECONNECT,
                       [&](const tqGuiDump& d) { return connection(d).autoReconnect() == "0"; })); // off
    EXPECT_EQ(status(m_session->dump(), 1), "Idle : No connection or movie");
    startServer();
    // Disconnect with nothing to disconnect says so.
    EXPECT_TRUE(choose("Network", ID_NETWORK_DISCONNECT,
                       [](const tqGuiDump& d)
                       { return message(d) == "No open network connection to disconnect from."; }));
    answer(tqWxIdOk);
    // Connect..., to the test server.
    EXPECT_TRUE(choose("Network", ID_NETWORK_CONNECT,
                       [](const tqGuiDump& d) { return tqDialogTitle(d) == "Select Connection.."; }));
    m_session->send(tqGuiAnswer(tqWxIdOk, {{IDC_CONNECT_HOST, "127.0.0.1"},
                                           {IDC_CONNECT_PORT, std::to_string(m_port)},
                                           {IDC_CONNECT_AUTO_RECONNECT, "0"}}));
    tqGuiDump dump = waitFor(
        [](const tqGuiDump& d)
        {
            tqGuiMenuItem record;
            return connection(d).state() == "2" && tqFindMenuItem(d, ID_MOVIE_RECORD, record) &&
                   record.enabled;
        });
    ASSERT_EQ(connection(dump).state(), "2") << tqReadFile(m_session->folder() + "/program.log");
    // Record... and Stop.
    EXPECT_TRUE(choose("Movie", ID_MOVIE_RECORD,
                       [](const tqGuiDump& d)
                       { return tqDialogTitle(d) == "Record Data to Tarqo Movie File"; }));
    m_session->send(tqGuiAnswer(tqWxIdOk, {{ID_FILE_DIALOG_PATH, m_folder + "/recorded.tqm"}}));
    EXPECT_EQ(movie(waitFor([](const tqGuiDump& d) { return movie(d).state() == "2"; })).state(), "2");
    EXPECT_TRUE(choose("Movie", ID_MOVIE_STOP, [](const tqGuiDump& d) { return movie(d).state() == "0"; }));
    EXPECT_GT(std::filesystem::file_size(m_folder + "/recorded.tqm"), 0u);
    // The viewers menu asks the server for "Cameras", and the user-cameras menu follows "Overview".
    waitFor([](const tqGuiDump& d) { return checkMark(d, ID_VIEWER_FIRST + 1) == "1"; });
    EXPECT_TRUE(choose("Viewers", ID_VIEWER_FIRST + 3, [](const tqGuiDump&) { return true; }));
    // The server prints every message of the client, a frame's acknowledgements among them.
    std::string line;
    bool asked = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!asked && std::chrono::steady_clock::now() < end)
    {
        asked = m_server->readLine(line, 500) && line == "create-viewer 3";
    }
    EXPECT_TRUE(asked);
    EXPECT_TRUE(choose("View/User Cameras", ID_USER_CAMERA_FIRST,
                       [](const tqGuiDump& d)
                       { return tqDumpViewCommands::find(d).followsUserCamera() == "1"; }));
    EXPECT_TRUE(choose("Network", ID_NETWORK_DISCONNECT,
                       [&](const tqGuiDump& d) { return connection(d).state() == "0"; }));
    EXPECT_EQ(status(m_session->dump(), 1), "Idle : No connection or movie");
}

TEST_F(MenuWalk, EditAndHelpMenuCommandsRun)
{
    start(IDLE);
    const struct
    {
        const char* path;
        int id;
        const char* dialog;
    } dialogs[] = {{"Edit", ID_EDIT_USER_KEYS, "User Keys"},
                   {"Edit", ID_EDIT_MOVEMENT_SPEEDS, "Movement Control"},
                   {"Help", ID_APP_ABOUT, "About The Lumoscope"},
                   {"Help", ID_HELP_ABOUT_STATISTICS, "Statistics View Help"}};
    for (const auto& item : dialogs)
    {
        EXPECT_TRUE(
            choose(item.path, item.id, [&](const tqGuiDump& d) { return tqDialogTitle(d) == item.dialog; }));
        answer();
    }
    // Help...: the manual in the viewer, or the message that none was found.
    const std::string viewer = m_folder + "/viewer";
    EXPECT_TRUE(choose("Help", ID_HELP_MANUAL,
                       [&](const tqGuiDump& d)
                       { return std::filesystem::exists(viewer) || tqDialogTitle(d) == "Error"; }));
    if (!std::filesystem::exists(viewer))
    {
        EXPECT_EQ(message(m_session->dump()), "Help file could not be found.");
        answer(tqWxIdOk);
    }
}

// The View menu's check items flip their marks; the other commands are seen in the camera, the
// viewports and the dialogs they open.
TEST_F(MenuWalk, ViewMenuCommandsRun)
{
    start(IDLE);
    for (const Item& item : s_items)
    {
        const std::string path = item.path;
        if (path.rfind("View/", 0) != 0 || item.checked[IDLE] == '-' || item.checked[IDLE] == 'x' ||
            path == "View/Viewports")
        {
            continue;
        }
        // Each mark goes to the other state and back; the radio-like ones (up axes, camera modes)
        // are chosen again after another.
        const std::string before = checkMark(m_session->dump(), item.id);
        const int id = item.id;
        if (before == "1" && (id == ID_VIEW_Y_UP || id == ID_VIEW_TRACKBALL_MODE))
        {
            continue; // chosen already; the others of their group come back to it
        }
        EXPECT_TRUE(choose(item.path, id, [&](const tqGuiDump& d) { return checkMark(d, id) != before; }))
            << item.label;
        const int back = id == ID_VIEW_X_UP || id == ID_VIEW_Z_UP               ? ID_VIEW_Y_UP
                         : id == ID_VIEW_FLY_MODE || id == ID_VIEW_FLY_INVERTED ? ID_VIEW_TRACKBALL_MODE
                                                                                : id;
        const std::string backBefore = checkMark(m_session->dump(), back);
        EXPECT_TRUE(choose(id == back ? item.path : item.path, back,
                           [&](const tqGuiDump& d) { return checkMark(d, back) != backBefore; }))
            << item.label;
    }
    // The layouts.
    EXPECT_TRUE(choose("View/Viewports", ID_VIEW_QUAD,
                       [](const tqGuiDump& d) { return d.all("viewport").size() == 4; }));
    EXPECT_TRUE(choose("View/Viewports", ID_VIEW_SPLIT,
                       [](const tqGuiDump& d) { return d.all("viewport").size() == 2; }));
    EXPECT_TRUE(choose("View/Viewports", ID_VIEW_MAXIMIZE,
                       [](const tqGuiDump& d) { return d.all("viewport").size() == 1; }));
    // The camera: settings, store, reset to stored, default.
    const auto eyeX = [](const tqGuiDump& d) { return viewport(d).eyeX(); };
    EXPECT_TRUE(choose("View/Camera", ID_VIEW_CAMERA_SETTINGS,
                       [](const tqGuiDump& d) { return tqDialogTitle(d) == "Camera Settings"; }));
    answer(tqWxIdOk, {{IDC_CAMERA_FROM_X, "1.5"}});
    EXPECT_EQ(eyeX(waitFor([&](const tqGuiDump& d) { return eyeX(d) == "1.5"; })), "1.5");
    EXPECT_TRUE(choose("View/Camera", ID_VIEW_STORE_CAMERA, [](const tqGuiDump&) { return true; }));
    EXPECT_TRUE(choose("View/Camera", ID_VIEW_CAMERA_SETTINGS,
                       [](const tqGuiDump& d) { return tqDialogTitle(d) == "Camera Settings"; }));
    answer(tqWxIdOk, {{IDC_CAMERA_FROM_X, "2.5"}});
    EXPECT_EQ(eyeX(waitFor([&](const tqGuiDump& d) { return eyeX(d) == "2.5"; })), "2.5");
    EXPECT_TRUE(
        choose("View/Camera", ID_VIEW_RESET_CAMERA, [&](const tqGuiDump& d) { return eyeX(d) == "1.5"; }));
    EXPECT_TRUE(
        choose("View/Camera", ID_VIEW_DEFAULT_CAMERA, [&](const tqGuiDump& d) { return eyeX(d) != "1.5"; }));
    EXPECT_TRUE(choose("View/Render State", ID_VIEW_BACKGROUND_COLOR,
                       [](const tqGuiDump& d) { return d.find("dialog") != nullptr; }));
    answer();
}

// Fit to world and to the selection, and the selection's point of interest, in a world with objects.
TEST_F(MenuWalk, ViewCameraFitsRunInAWorldWithObjects)
{
    start(LIVE);
    // The first viewport's eye and target.
    const auto eye = [](const tqGuiDump& d)
    { return viewport(d).eyeX() + " " + viewport(d).eyeY() + " " + viewport(d).eyeZ(); };
    const auto target = [](const tqGuiDump& d)
    { return viewport(d).targetX() + " " + viewport(d).targetY() + " " + viewport(d).targetZ(); };
    tqGuiDump dump = waitFor([](const tqGuiDump& d) { return d.all("object").size() > 2; });
    const std::vector<tqDumpObject> objects = tqDumpObject::all(dump);
    ASSERT_GT(objects.size(), 2u);
    std::string before = eye(dump);
    // To the world.
    EXPECT_TRUE(
        choose("View/Camera", ID_VIEW_FIT_WORLD, [&](const tqGuiDump& d) { return eye(d) != before; }));
    m_session->send("visual-select\t" + objects.back().id()); // as a pick would
    waitFor([](const tqGuiDump& d) { return tqDumpViewInput::find(d).hasSelection() == "1"; });
    before = eye(m_session->dump());
    // To the selection.
    EXPECT_TRUE(
        choose("View/Camera", ID_VIEW_FIT_SELECTION, [&](const tqGuiDump& d) { return eye(d) != before; }));
    m_session->send("visual-select\t" + objects.front().id());
    waitFor([&](const tqGuiDump& d) { return tqDumpViewInput::find(d).selected() == objects.front().id(); });
    before = target(m_session->dump());
    EXPECT_TRUE(choose("View/Camera", ID_VIEW_USE_SELECTED_POI,
                       [&](const tqGuiDump& d) { return target(d) != before; })); // its POI
}

TEST_F(MenuWalk, WindowMenuTogglesTheBars)
{
    start(IDLE);
    for (const Item& item : s_items)
    {
        if (std::string(item.path) != "Window" || item.id == ID_VIEW_PLAYBACK_BAR)
        {
            continue;
        }
        const int id = item.id;
        const auto state = [id](const tqGuiDump& d) { return checkMark(d, id); };
        const std::string before = state(m_session->dump());
        EXPECT_TRUE(choose("Window", id, [&](const tqGuiDump& d) { return state(d) != before; }))
            << item.label;
        if (id != ID_VIEW_STANDARD_TOOLBAR && id != ID_VIEW_STATUS_BAR)
        {
            EXPECT_EQ(pane(m_session->dump(), id), before == "1" ? "hidden" : "shown") << item.label;
        }
        if (id == ID_VIEW_STANDARD_TOOLBAR)
        {
            EXPECT_TRUE(m_session->screenshot(m_folder + "/standard-hidden.png"));
        }
        EXPECT_TRUE(choose("Window", id, [&](const tqGuiDump& d) { return state(d) == before; }))
            << item.label;
    }
    // Without a movie the playback bar's toggle says there is none.
    EXPECT_TRUE(choose("Window", ID_VIEW_PLAYBACK_BAR,
                       [](const tqGuiDump& d)
                       { return message(d) == "Playback bar unavailable. No movie open."; }));
    EXPECT_EQ(tqDialogTitle(m_session->dump()), "Playback bar error");
    answer(tqWxIdOk);
}

// The keys of the Movie menu with a movie; Record and Stop do nothing while they are disabled.
TEST_F(MenuWalk, MovieKeys)
{
    start(MOVIE);
    ASSERT_TRUE(m_menus->FocusFrame());
    press("ctrl+p", [&](const tqGuiDump& d) { return movie(d).paused() == "1"; });
    const int at = frames(m_session->dump());
    press("ctrl+Tab", [&](const tqGuiDump& d) { return frames(d) == at + 1; });
    press("ctrl+shift+Tab", [&](const tqGuiDump& d) { return frames(d) == at; });
    press("ctrl+g", [](const tqGuiDump& d) { return editFocused(d) == "1"; });
    press("Return", [](const tqGuiDump& d) { return editFocused(d) == "0"; });
    press("ctrl+o", [](const tqGuiDump& d) { return tqDialogTitle(d) == "Open Tarqo Movie File"; });
    answer();
    ASSERT_TRUE(m_menus->FocusFrame());
    // Not connected, not recording: Ctrl+R and Ctrl+S reach disabled items. The wireframe key after
    // them shows when they have been handled.
    EXPECT_EQ(m_session->xdotool({"key", "ctrl+r"}), 0);
    EXPECT_EQ(m_session->xdotool({"key", "ctrl+s"}), 0);
    press("ctrl+alt+w", [](const tqGuiDump& d) { return checkMark(d, ID_VIEW_WIREFRAME) == "1"; });
    const tqGuiDump dump = m_session->dump();
    EXPECT_EQ(dump.find("dialog"), nullptr);
    EXPECT_EQ(movie(dump).state(), "1");
}

// The Network menu's keys, Record and Stop while connected, Ctrl+C in the console, and the View
// menu's keys.
TEST_F(MenuWalk, KeysConnected)
{
    start(LIVE);
    ASSERT_TRUE(m_menus->FocusFrame());
    press("ctrl+r", [](const tqGuiDump& d) { return tqDialogTitle(d) == "Record Data to Tarqo Movie File"; });
    m_session->send(tqGuiAnswer(tqWxIdOk, {{ID_FILE_DIALOG_PATH, m_folder + "/keys.tqm"}}));
    waitFor([](const tqGuiDump& d) { return movie(d).state() == "2"; });
    ASSERT_TRUE(m_menus->FocusFrame());
    press("ctrl+s", [](const tqGuiDump& d) { return movie(d).state() == "0"; });
    press("ctrl+alt+n", [](const tqGuiDump& d) { return tqDialogTitle(d) == "Select Connection.."; });
    answer();
    ASSERT_TRUE(m_menus->FocusFrame());
    // The view's keys: each check mark flips, the up axes and camera modes are chosen, the layouts
    // change the viewports, and the world fit moves the camera.
    const struct
    {
        const char* keys;
        int id;
        const char* mark;
    } marks[] = {{"ctrl+alt+a", ID_VIEW_POINT_OF_INTEREST, "0"},
                 {"ctrl+alt+g", ID_VIEW_GRID_REFERENCE, "0"},
                 {"ctrl+alt+x", ID_VIEW_X_UP, "1"},
                 {"ctrl+alt+z", ID_VIEW_Z_UP, "1"},
                 {"ctrl+alt+y", ID_VIEW_Y_UP, "1"},
                 {"ctrl+alt+f", ID_VIEW_FLY_MODE, "1"},
                 {"ctrl+alt+t", ID_VIEW_TRACKBALL_MODE, "1"},
                 {"ctrl+alt+w", ID_VIEW_WIREFRAME, "1"},
                 {"ctrl+alt+b", ID_VIEW_STAT_GRAPH, "1"}};
    for (const auto& mark : marks)
    {
        press(mark.keys, [&](const tqGuiDump& d) { return checkMark(d, mark.id) == mark.mark; });
    }
    press("ctrl+alt+4", [](const tqGuiDump& d) { return d.all("viewport").size() == 4; });
    press("ctrl+alt+2", [](const tqGuiDump& d) { return d.all("viewport").size() == 2; });
    press("ctrl+alt+1", [](const tqGuiDump& d) { return d.all("viewport").size() == 1; });
    const std::string eye = viewport(m_session->dump()).eyeX();
    press("ctrl+alt+e", [&](const tqGuiDump& d) { return viewport(d).eyeX() != eye; });
    press("ctrl+alt+c", [](const tqGuiDump& d) { return tqDialogTitle(d) == "Camera Settings"; });
    answer();
    ASSERT_TRUE(m_menus->FocusFrame());
    press("ctrl+alt+d", [](const tqGuiDump& d) { return connection(d).state() == "0"; });

    // Ctrl+C copies the console's selected text.
    const tqDumpPane console = tqDumpPane::find(m_session->dump(), ID_VIEW_CONSOLE);
    ASSERT_TRUE(console.found());
    const int x = console.rect().x + console.rect().width / 2;
    const int y = console.rect().y + 40;
    EXPECT_EQ(m_session->xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"}), 0);
    EXPECT_EQ(m_session->xdotool({"key", "ctrl+a"}), 0);
    EXPECT_EQ(m_session->xdotool({"key", "ctrl+c"}), 0);
    std::string copied;
    for (int i = 0; i < 50 && copied.find("Local Console") == std::string::npos; ++i)
    {
        if (FILE* clip =
                ::popen(("xclip -o -selection clipboard -display " + m_session->display()).c_str(), "r"))
        {
            char buffer[4096];
            copied.assign(buffer, std::fread(buffer, 1, sizeof(buffer), clip));
            ::pclose(clip);
        }
        m_session->send("wait-idle");
        m_session->dump();
    }
    EXPECT_NE(copied.find("Local Console"), std::string::npos) << copied;
}

// The "Standard" bar: each button's tip, prompt, enabled state and pressed state, and each click.
TEST_F(MenuWalk, StandardBarButtons)
{
    start(IDLE);
    const struct
    {
        int id;
        const char* tip;
        const char* pressed; // '-' for a plain button
        bool enabled;
    } tools[] = {{ID_MOVIE_OPEN, "Open movie", "-", true},
                 {ID_MOVIE_RECORD, "Record", "0", false},
                 {ID_MOVIE_STOP, "Stop", "-", false},
                 {ID_NETWORK_CONNECT, "Connect", "-", true},
                 {ID_NETWORK_DISCONNECT, "Disconnect", "-", true},
                 {ID_VIEW_CONSOLE, "Realtime Console", "1", true},
                 {ID_VIEW_OBJECT_TREE, "Object Tree", "0", true},
                 {ID_VIEW_OBJECT_DATA, "Object Data", "0", true},
                 {ID_VIEW_MEM_USED, "Mem Used", "0", true},
                 {ID_VIEW_MEM_ALLOCATED, "Mem Allocated", "0", true},
                 {ID_VIEW_STAT_TEXT_BAR, "Perf Stats Summary", "1", true},
                 {ID_VIEW_PERF_CHANNEL_0, "Perf Channel 0", "1", true},
                 {ID_VIEW_PERF_CHANNEL_0 + 1, "Perf Channel 1", "0", true},
                 {ID_VIEW_PERF_CHANNEL_0 + 2, "Perf Channel 2", "0", true},
                 {ID_VIEW_PERF_CHANNEL_0 + 3, "Perf Channel 3", "0", true},
                 {ID_VIEW_PERF_CHANNEL_0 + 4, "Perf Channel 4", "0", true},
                 {ID_VIEW_PERF_CHANNEL_0 + 5, "Perf Channel 5", "0", true},
                 {ID_VIEW_PERF_CHANNEL_0 + 6, "Perf Channel 6", "0", true},
                 {ID_VIEW_PERF_CHANNEL_0 + 7, "Perf Channel 7", "0", true}};
    // The buttons' states come from the bar's update passes, the first of which may follow the first
    // dump after start.
    const auto showsTheTable = [&](const tqGuiDump& d)
    {
        for (const auto& expected : tools)
        {
            tqGuiTool tool;
            if (!tqFindTool(d, expected.id, tool) || tool.enabled != expected.enabled ||
                (tool.checkable && tool.checked != (expected.pressed[0] == '1')))
            {
                return false;
            }
        }
        return true;
    };
    tqGuiDump dump = waitFor(showsTheTable);
    EXPECT_EQ(dump.all("tool").size(), std::size(tools));
    EXPECT_TRUE(m_session->screenshot(m_folder + "/standard-bar.png"));
    std::set<std::string> prompts;
    for (const auto& expected : tools)
    {
        SCOPED_TRACE(expected.tip);
        tqGuiTool tool;
        ASSERT_TRUE(tqFindTool(dump, expected.id, tool));
        EXPECT_EQ(tool.tip, expected.tip);
        EXPECT_EQ(tool.enabled, expected.enabled);
        EXPECT_EQ(tool.checkable, expected.pressed[0] != '-');
        if (tool.checkable)
        {
            EXPECT_EQ(tool.checked, expected.pressed[0] == '1');
        }
        EXPECT_FALSE(tool.prompt.empty());
        prompts.insert(tool.prompt);
        // The pointer over it, moving as a hand moves it: its tip, and its prompt in the status bar.
        for (int step : {4, 0})
        {
            EXPECT_EQ(m_session->xdotool({"mousemove", std::to_string(tool.x + tool.width / 2 + step),
                                          std::to_string(tool.y + tool.height / 2 + step)}),
                      0);
        }
        const tqGuiDump over =
            waitFor([&](const tqGuiDump& d)
                    { return status(d, 0) == tool.prompt && tqDumpTooltip::find(d).text() == tool.tip; });
        EXPECT_EQ(status(over, 0), tool.prompt);
        EXPECT_EQ(tqDumpTooltip::find(over).text(), tool.tip);
    }
    EXPECT_EQ(prompts.size(), std::size(tools)); // one of its own for each

    // A click on each bar's button shows or hides its bar, and the button follows.
    for (const auto& expected : tools)
    {
        if (expected.id < ID_VIEW_STATUS_BAR) // a command's; the bars' ids follow the status bar's
        {
            continue;
        }
        SCOPED_TRACE(expected.tip);
        const int id = expected.id;
        const std::string shown = pane(m_session->dump(), id);
        ASSERT_TRUE(m_menus->ClickTool(id));
        dump = waitFor([&](const tqGuiDump& d) { return pane(d, id) != shown; });
        EXPECT_NE(pane(dump, id), shown);
        tqGuiTool tool;
        dump = waitFor([&](const tqGuiDump& d)
                       { return tqFindTool(d, id, tool) && tool.checked == (shown == "hidden"); });
        EXPECT_EQ(tool.checked, shown == "hidden");
        ASSERT_TRUE(m_menus->ClickTool(id));
        EXPECT_EQ(pane(waitFor([&](const tqGuiDump& d) { return pane(d, id) == shown; }), id), shown);
    }
    // Open, Connect and Disconnect.
    ASSERT_TRUE(m_menus->ClickTool(ID_MOVIE_OPEN));
    EXPECT_EQ(tqDialogTitle(waitDialog("Open Tarqo Movie File")), "Open Tarqo Movie File");
    answer();
    ASSERT_TRUE(m_menus->ClickTool(ID_NETWORK_CONNECT));
    EXPECT_EQ(tqDialogTitle(waitDialog("Select Connection..")), "Select Connection..");
    answer();
    ASSERT_TRUE(m_menus->ClickTool(ID_NETWORK_DISCONNECT));
    EXPECT_EQ(message(waitDialog("Could not perform command")),
              "No open network connection to disconnect from.");
    answer(tqWxIdOk);
}

// Record and Stop on the bar, enabled once connected and while recording.
TEST_F(MenuWalk, StandardBarRecordAndStop)
{
    start(LIVE);
    tqGuiTool tool;
    tqGuiDump dump =
        waitFor([&](const tqGuiDump& d) { return tqFindTool(d, ID_MOVIE_RECORD, tool) && tool.enabled; });
    ASSERT_TRUE(tool.enabled);
    EXPECT_FALSE(tool.checked);
    ASSERT_TRUE(tqFindTool(dump, ID_MOVIE_STOP, tool));
    EXPECT_FALSE(tool.enabled);
    ASSERT_TRUE(m_menus->ClickTool(ID_MOVIE_RECORD));
    EXPECT_EQ(tqDialogTitle(waitDialog("Record Data to Tarqo Movie File")),
              "Record Data to Tarqo Movie File");
    m_session->send(tqGuiAnswer(tqWxIdOk, {{ID_FILE_DIALOG_PATH, m_folder + "/bar.tqm"}}));
    dump =
        waitFor([&](const tqGuiDump& d)
                { return movie(d).state() == "2" && tqFindTool(d, ID_MOVIE_RECORD, tool) && tool.checked; });
    EXPECT_TRUE(tool.checked);
    dump = waitFor([&](const tqGuiDump& d) { return tqFindTool(d, ID_MOVIE_STOP, tool) && tool.enabled; });
    ASSERT_TRUE(tool.enabled);
    ASSERT_TRUE(m_menus->ClickTool(ID_MOVIE_STOP));
    dump = waitFor([](const tqGuiDump& d) { return movie(d).state() == "0"; });
    EXPECT_EQ(movie(dump).state(), "0");
    ASSERT_TRUE(tqDumpStatus::find(dump, 1).found());
    EXPECT_EQ(status(dump, 1).rfind("Connected to 127.0.0.1:", 0), 0u);
}
