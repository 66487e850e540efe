// The View menu, the viewers menu and the user-cameras menu against the test debug server, as a
// person uses them: the server's viewers and camera appear, choosing a viewer sends its request, a
// viewer stored as selected is selected again, following the camera moves the viewport camera to the
// remote eye, two-sided lighting reaches the OpenGL context, and a disconnect empties both menus.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "App/Support/tqGuiDumpLines.h"
#include "App/Support/tqGuiIds.h"
#include "App/Support/tqGuiMenus.h"
#include "App/Support/tqGuiSession.h"
#include "App/Support/tqGuiTestFolder.h"
#include "Lumo/Support/tqLumoServerProgram.h"

#ifndef LUMO_TEST_SERVER
#error "LUMO_TEST_SERVER must name the test debug server that these tests run (the build defines it)"
#endif

namespace
{
const char s_userKeys[] = "[Software\\Tarqo\\TarqoLumoscope\\UserKeys]\n";

// The dword value of name in a saved settings file; -1 when absent.
long long hiveDword(const std::string& text, const std::string& name)
{
    const std::string key = "\"" + name + "\"=dword:";
    const size_t at = text.find(key);
    return at == std::string::npos ? -1 : std::stoll(text.substr(at + key.size(), 8), nullptr, 16);
}

class ViewDialogs : public tqGuiTestFolder
{
protected:
    // display: the X server to run on; the tests' shared one when empty.
    std::unique_ptr<tqGuiSession> start(const std::string& name, const std::string& settings,
                                        const std::string& keepSettingsOf = std::string(),
                                        const std::string& display = std::string())
    {
        auto session = std::make_unique<tqGuiSession>(m_folder + "/" + name, keepSettingsOf);
        if (!settings.empty())
        {
            tqWriteFile(session->hivePath(), "LUMOREGISTRY 1\n" + settings);
        }
        tqGuiSession::Options options;
        options.display = display;
        EXPECT_TRUE(session->start(options));
        return session;
    }
    // What the open dialog's field shows; "(none)" without one.
    static std::string fieldOf(const tqGuiDump& dump, int id)
    {
        const tqDumpField field = tqDumpField::find(dump, id);
        return field.size() >= tqDumpField::FIELDS ? field.value() : "(none)";
    }
    // Waits until the open dialog's field shows text; the last value seen.
    static std::string waitField(tqGuiSession& session, int id, const std::string& text)
    {
        return fieldOf(session.waitDump([&](const tqGuiDump& d) { return fieldOf(d, id) == text; }), id);
    }
    // The first dump line of the kind whose field after the key is first, once there is one for
    // which ok holds; the last one seen, not found when none came.
    template <class Kind>
    static Kind waitLine(tqGuiSession& session, const std::string& first,
                         const std::function<bool(const Kind&)>& ok = nullptr)
    {
        Kind found;
        session.waitDump(
            [&](const tqGuiDump& d)
            {
                found = Kind::find(d, first);
                return found.found() && (!ok || ok(found));
            });
        return found;
    }
};
} // namespace

TEST_F(ViewDialogs, TheKeyEditNamesEachPressAndTheUserKeysKeepIt)
{
    // Num Lock pressed here would stay on for the tests beside this one: an X server of its own.
    const tqXvfb ownServer;
    ASSERT_FALSE(ownServer.display().empty());
    // Meta Request holds Pause (0x13), a key without a name.
    auto first = start("first", std::string(s_userKeys) + "\"MetaRequest\"=dword:00000013\n", std::string(),
                       ownServer.display());
    first->send(tqGuiCommand(ID_EDIT_USER_KEYS));
    EXPECT_EQ(waitField(*first, IDC_KEY_MOUSE_PICK, "SPACE"), "SPACE");
    EXPECT_EQ(waitField(*first, IDC_KEY_META_REQUEST, "invalid"), "invalid");
    // The dialog gets the keyboard, its first edit the focus; each press replaces what it shows.
    EXPECT_EQ(first->xdotool({"search", "--sync", "--name", "^User Keys$", "windowfocus", "--sync"}), 0);
    struct Press
    {
        std::vector<std::string> xdotool;
        const char* shown;
    };
    const Press presses[] = {
        {{"key", "F5"}, "F5"},   {{"key", "Pause"}, "invalid"},    {{"type", "a"}, "A"},
        {{"key", "Tab"}, "TAB"}, {{"key", "Num_Lock"}, "NUMLOCK"},
    };
    for (const Press& press : presses)
    {
        EXPECT_EQ(first->xdotool(press.xdotool), 0);
        EXPECT_EQ(waitField(*first, IDC_KEY_MOUSE_PICK, press.shown), press.shown);
    }
    first->send(tqGuiAnswer(tqWxIdOk));
    EXPECT_EQ(waitField(*first, IDC_KEY_MOUSE_PICK, "(none)"), "(none)"); // closed before the program quits
    EXPECT_EQ(first->quit(), 0);
    const std::string saved = tqReadFile(first->hivePath());
    EXPECT_EQ(hiveDword(saved, "MousePick"), 0x90);
    EXPECT_EQ(hiveDword(saved, "MetaRequest"), 0); // shown as "invalid", saved as 0
    EXPECT_EQ(hiveDword(saved, "FlyStrafeBack"), 83);

    // Reopened: Num Lock again; a press then Cancel changes nothing.
    auto second = start("second", "", first->folder(), ownServer.display());
    second->send(tqGuiCommand(ID_EDIT_USER_KEYS));
    EXPECT_EQ(waitField(*second, IDC_KEY_MOUSE_PICK, "NUMLOCK"), "NUMLOCK");
    EXPECT_EQ(second->xdotool({"search", "--sync", "--name", "^User Keys$", "windowfocus", "--sync"}), 0);
    EXPECT_EQ(second->xdotool({"key", "F7"}), 0);
    EXPECT_EQ(waitField(*second, IDC_KEY_MOUSE_PICK, "F7"), "F7");
    second->send(tqGuiAnswer(tqWxIdCancel));
    EXPECT_EQ(waitField(*second, IDC_KEY_MOUSE_PICK, "(none)"), "(none)");
    EXPECT_EQ(second->quit(), 0);
    EXPECT_EQ(hiveDword(tqReadFile(second->hivePath()), "MousePick"), 0x90);
}

TEST_F(ViewDialogs, MovementSpeedsAreLimitedAndReachTheWindows)
{
    auto session = start("run", std::string(s_userKeys) +
                                    "\"SpeedFlyMove\"=dword:00000000\n\"SpeedFlyStrafe\"=dword:000001f4\n"
                                    "\"SpeedTrackPan\"=dword:0000001e\n\"SpeedTrackZoom\"=dword:0000002d\n"
                                    "\"SpeedIsAbsolute\"=dword:00000001\n");
    session->send(tqGuiCommand(ID_EDIT_MOVEMENT_SPEEDS));
    session->send(tqGuiAnswer(tqWxIdOk));
    // Every dump comes after the answer, but the dialog applies what it limited only once it takes
    // the OK, which may come later on a busy machine; the stored speeds below already read 30 and 45.
    session->waitDump([](const tqGuiDump& d) { return d.find("dialog") == nullptr; });
    // Pan 30, zoom step 45, zoom 45, absolute.
    const tqDumpViewCommands line = waitLine<tqDumpViewCommands>(
        *session, "", [](const tqDumpViewCommands& l) { return l.complete() && l.panSpeed() == "30"; });
    ASSERT_TRUE(line.complete());
    EXPECT_EQ(line.panSpeed(), "30");
    EXPECT_EQ(line.dollySpeed(), "45");
    EXPECT_EQ(line.trackballDollySpeed(), "45");
    EXPECT_EQ(line.absolutePan(), "1");
    EXPECT_EQ(session->quit(), 0);
    const std::string saved = tqReadFile(session->hivePath());
    EXPECT_EQ(hiveDword(saved, "SpeedFlyMove"), 1);
    EXPECT_EQ(hiveDword(saved, "SpeedFlyStrafe"), 100);
    EXPECT_EQ(hiveDword(saved, "SpeedIsAbsolute"), 1);
}

TEST_F(ViewDialogs, StoredSpeedsReachEveryViewportAndAnUnchangedOkKeepsThem)
{
    auto session = start("run", std::string(s_userKeys) +
                                    "\"SpeedTrackPan\"=dword:0000001e\n\"SpeedTrackZoom\"=dword:0000002d\n");
    tqGuiMenus menus(*session);
    // The pan, zoom step and zoom speed of each window viewport.
    const auto speeds = [](const tqGuiDump& dump)
    {
        std::string all;
        for (const tqDumpViewport& line : tqDumpViewport::all(dump))
        {
            all += line.complete()
                       ? line.panSpeed() + "," + line.dollySpeed() + "," + line.trackballDollySpeed() + " "
                       : "? ";
        }
        return all;
    };
    tqGuiDump dump = session->waitDump([&](const tqGuiDump& d) { return !d.all("viewport").empty(); });
    EXPECT_EQ(speeds(dump), "30,45,45 ") << tqReadFile(session->folder() + "/program.log");

    // View > Viewports > 2: Split View makes a second viewport, with the same speeds.
    ASSERT_TRUE(menus.Choose("View/Viewports", ID_VIEW_SPLIT));
    dump = session->waitDump([&](const tqGuiDump& d) { return d.all("viewport").size() == 2; });
    EXPECT_EQ(speeds(dump), "30,45,45 30,45,45 ");

    // Edit > Movement Speeds..., confirmed with Return as it opened.
    ASSERT_TRUE(menus.Choose("Edit", ID_EDIT_MOVEMENT_SPEEDS));
    EXPECT_EQ(waitField(*session, IDC_MOVE_TRACK_ZOOM, "45"), "45");
    EXPECT_EQ(session->xdotool({"search", "--sync", "--name", "^Movement Control$", "windowfocus", "--sync"}),
              0);
    EXPECT_EQ(session->xdotool({"key", "Return"}), 0);
    EXPECT_EQ(waitField(*session, IDC_MOVE_TRACK_ZOOM, "(none)"), "(none)");
    EXPECT_EQ(speeds(session->dump()), "30,45,45 30,45,45 ");
    EXPECT_EQ(session->quit(), 0);
}

TEST_F(ViewDialogs, StoredTwoSidedLightingReachesTheOpenGlContextAtStart)
{
    auto session =
        start("run", "[Software\\Tarqo\\TarqoLumoscope\\Display]\n\"TwoSidedLighting\"=dword:00000001\n");
    const tqGuiDump dump =
        session->waitDump([](const tqGuiDump& d) { return d.find("viewcommands") != nullptr; });
    const tqDumpViewCommands line = tqDumpViewCommands::find(dump);
    ASSERT_TRUE(line.found()) << tqReadFile(session->folder() + "/program.log");
    EXPECT_EQ(line.twoSidedLighting(), "1");        // the view's flag
    EXPECT_EQ(line.contextTwoSidedLighting(), "1"); // the context's
    ASSERT_TRUE(tqDumpCheck::find(dump, ID_VIEW_TWO_SIDED_LIGHTING).found());
    EXPECT_EQ(tqDumpCheck::find(dump, ID_VIEW_TWO_SIDED_LIGHTING).checked(), "1");
    EXPECT_EQ(session->quit(), 0);
}

TEST_F(ViewDialogs, CameraSettingsShowSixDigitsFlipTheProjectionTextAndApplyOnOK)
{
    auto session = start("run", "");
    session->send(tqGuiCommand(ID_VIEW_CAMERA_SETTINGS));
    // The stored up (0, 0, 1) made perpendicular to the view from (5, 10, 10) to the origin.
    EXPECT_EQ(waitField(*session, IDC_CAMERA_FROM_X, "5"), "5");
    EXPECT_EQ(waitField(*session, IDC_CAMERA_UP_X, "-0.298142"), "-0.298142");
    EXPECT_EQ(waitField(*session, IDC_CAMERA_FOV, "45"), "45");
    const std::string projection = std::to_string(IDC_CAMERA_PROJECTION);
    tqDumpButton button = waitLine<tqDumpButton>(*session, projection);
    ASSERT_TRUE(button.complete());
    EXPECT_EQ(button.text(), "Switch to Orthographic Mode");
    const char* texts[2] = {"Switch to Perspective Mode", "Switch to Orthographic Mode"};
    for (const char* text : texts)
    {
        session->send(tqGuiAnswer(IDC_CAMERA_PROJECTION));
        button = waitLine<tqDumpButton>(
            *session, projection, [&](const tqDumpButton& l) { return l.complete() && l.text() == text; });
        ASSERT_TRUE(button.complete());
        EXPECT_EQ(button.text(), text);
    }
    // Cancel leaves the camera; OK applies the edited eye.
    session->send(tqGuiAnswer(tqWxIdCancel));
    EXPECT_EQ(waitField(*session, IDC_CAMERA_FROM_X, "(none)"), "(none)");
    session->send(tqGuiCommand(ID_VIEW_CAMERA_SETTINGS));
    EXPECT_EQ(waitField(*session, IDC_CAMERA_FROM_X, "5"), "5");
    session->send(tqGuiAnswer(tqWxIdOk, {{IDC_CAMERA_FROM_X, "1.5"}, {IDC_CAMERA_FROM_Y, "-2"}}));
    const tqDumpViewport viewport = waitLine<tqDumpViewport>(
        *session, "0", [](const tqDumpViewport& l) { return l.complete() && l.eyeX() == "1.5"; });
    ASSERT_TRUE(viewport.complete());
    EXPECT_EQ(viewport.eyeX(), "1.5");
    EXPECT_EQ(viewport.eyeY(), "-2");
    EXPECT_EQ(session->quit(), 0);
}

TEST_F(ViewDialogs, TheViewAcceleratorsReachTheView)
{
    auto session = start("run", "");
    session->send("wait-frame");
    EXPECT_EQ(session->xdotool({"search", "--sync", "--onlyvisible", "--name", "^TarqoLumoscope",
                                "windowfocus", "--sync"}),
              0);
    struct Press
    {
        const char* keys;
        const char* viewports; // the viewports it makes, or null
        const char* wireframe; // the wireframe's check mark it gives, or null
    };
    // Quad view, wireframe in the current state, then back to one viewport.
    const Press presses[] = {
        {"ctrl+alt+4", "4", nullptr},
        {"ctrl+alt+w", nullptr, "1"},
        {"ctrl+alt+1", "1", nullptr},
        {"ctrl+alt+w", nullptr, "0"},
    };
    for (const Press& press : presses)
    {
        SCOPED_TRACE(press.keys);
        EXPECT_EQ(session->xdotool({"key", press.keys}), 0);
        const bool seen =
            press.viewports != nullptr
                ? waitLine<tqDumpViewports>(*session, press.viewports).found()
                : waitLine<tqDumpCheck>(*session, std::to_string(ID_VIEW_WIREFRAME),
                                        [&](const tqDumpCheck& l) { return l.checked() == press.wireframe; })
                      .found();
        EXPECT_TRUE(seen);
    }
    EXPECT_EQ(session->quit(), 0);
}

TEST_F(ViewDialogs, BackgroundColourSetsTheClearColour)
{
    auto session = start("run", "");
    session->send("wait-frame");
    session->send(tqGuiCommand(ID_VIEW_BACKGROUND_COLOR));
    // The toolkit's colour dialog: its colour name field takes the new colour, Return chooses it.
    const std::vector<std::string> find = {"search", "--sync", "--name", "^Choose colour$"};
    std::vector<std::string> focus = find;
    focus.insert(focus.end(), {"windowfocus", "--sync"});
    ASSERT_EQ(session->xdotool(focus), 0);
    std::vector<std::string> name = find;
    name.insert(name.end(), {"mousemove", "--window", "%1", "370", "155", "click", "1"});
    EXPECT_EQ(session->xdotool(name), 0);
    EXPECT_EQ(session->xdotool({"key", "ctrl+a"}), 0);
    EXPECT_EQ(session->xdotool({"type", "#ff8000"}), 0);
    EXPECT_TRUE(session->input({"key", "Return"}));
    auto background = [](const tqGuiDump& d)
    {
        const tqDumpViewCommands line = tqDumpViewCommands::find(d);
        return line.complete() ? line.background() : "";
    };
    // Once the program has handled Return, either it chose the colour or the name field kept it for
    // itself and the dialog is still open: then its Select button chooses it.
    const tqGuiDump handled = session->dump();
    if (background(handled) != "33023" && handled.find("dialog") != nullptr)
    {
        std::vector<std::string> select = find;
        select.insert(select.end(), {"mousemove", "--window", "%1", "601", "275", "click", "1"});
        EXPECT_EQ(session->xdotool(select), 0);
    }
    const tqGuiDump chosen = session->waitDump([&](const tqGuiDump& d) { return background(d) == "33023"; });
    EXPECT_EQ(background(chosen), "33023"); // 0x00BBGGRR of (255, 128, 0)

    // The next frame clears to it.
    const std::string path = m_folder + "/frame.bmp";
    ASSERT_TRUE(session->grab(path));
    const std::string bytes = tqReadFile(path);
    ASSERT_GE(bytes.size(), 54u);
    auto le32 = [&](size_t i)
    {
        return size_t(uint8_t(bytes[i])) | size_t(uint8_t(bytes[i + 1])) << 8 |
               size_t(uint8_t(bytes[i + 2])) << 16 | size_t(uint8_t(bytes[i + 3])) << 24;
    };
    const size_t offset = le32(10);
    const size_t width = le32(18);
    const size_t height = le32(22);
    const size_t row = (width * 3 + 3) & ~size_t(3);
    ASSERT_LE(offset + row * height, bytes.size());
    size_t orange = 0;
    size_t samples = 0;
    for (size_t y = 0; y < height; y += 4)
    {
        for (size_t x = 0; x < width; x += 4)
        {
            const size_t i = offset + y * row + x * 3; // blue, green, red
            orange += uint8_t(bytes[i]) == 0 && uint8_t(bytes[i + 1]) == 128 && uint8_t(bytes[i + 2]) == 255
                          ? 1
                          : 0;
            ++samples;
        }
    }
    EXPECT_GT(orange, samples / 3);
    EXPECT_EQ(session->quit(), 0);
}

namespace
{
// The X server's keymap leaves Ctrl+Alt+F<n> to the programs while the object lives; the option goes
// again however the test ends, since the server outlives the test.
class ServerKeysToPrograms
{
public:
    explicit ServerKeysToPrograms(const std::string& display) : m_display(display) {}
    ~ServerKeysToPrograms() { run("''"); }
    bool set() const { return run("srvrkeys:none"); }

private:
    bool run(const std::string& option) const
    {
        return std::system(("DISPLAY=" + m_display + " setxkbmap -option " + option).c_str()) == 0;
    }
    std::string m_display;
};

class ViewMenu : public tqGuiTestFolder
{
protected:
    void startServer()
    {
        m_server = std::make_unique<tqLumoServerProgram>(
            LUMO_TEST_SERVER,
            std::vector<std::string>{"--port", "0", "--seconds", "170", "--frames", "100000"});
        ASSERT_TRUE(m_server->started());
        m_port = m_server->readPort();
        ASSERT_GT(m_port, 0);
    }
    // display: the X server to run on; the tests' shared one when empty.
    void startViewer(const std::string& sections, const std::string& display = std::string())
    {
        m_session = std::make_unique<tqGuiSession>(m_folder + "/run");
        tqWriteFile(m_session->hivePath(), tqServerSettings(m_port) + sections);
        tqGuiSession::Options options;
        options.display = display;
        ASSERT_TRUE(m_session->start(options));
    }
    tqGuiDump waitDump(const std::function<bool(const tqGuiDump&)>& ok, int timeoutMs = tqGuiHangMs)
    {
        return m_session->waitDump(ok, timeoutMs);
    }
    // Reads the server's output until a line equal to wanted; false on time-out.
    bool serverSays(const std::string& wanted, int timeoutMs = tqGuiHangMs)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        std::string line;
        while (std::chrono::steady_clock::now() < end)
        {
            if (m_server->readLine(line, 500) && line == wanted)
            {
                return true;
            }
        }
        return false;
    }
    // The check item of a command.
    static tqDumpCheck item(const tqGuiDump& dump, int id) { return tqDumpCheck::find(dump, id); }
    static tqDumpViewCommands viewCommands(const tqGuiDump& dump) { return tqDumpViewCommands::find(dump); }
    // A number of the viewcommands line; -99 without it.
    static int number(const std::string& text) { return text != tqDumpMissing ? std::stoi(text) : -99; }

    std::unique_ptr<tqLumoServerProgram> m_server;
    std::unique_ptr<tqGuiSession> m_session;
    int m_port = 0;
};
} // namespace

TEST_F(ViewMenu, ServerViewersAndCameraFillTheMenusAndAnswerTheirCommands)
{
    startServer();
    // The test changes the keymap, which every client of an X server shares: an X server of its own
    // keeps the change from the keys that tests running beside it type.
    const tqXvfb ownServer;
    ASSERT_FALSE(ownServer.display().empty());
    // "Cameras" (id 3) was selected the last time.
    startViewer("[Software\\Tarqo\\TarqoLumoscope\\LastSelectedViewerIds]\n\"Viewer3\"=dword:00000001\n",
                ownServer.display());
    tqGuiDump dump =
        waitDump([](const tqGuiDump& d)
                 { return item(d, ID_VIEWER_FIRST + 3).found() && item(d, ID_USER_CAMERA_FIRST).found(); });
    ASSERT_TRUE(item(dump, ID_VIEWER_FIRST + 3).found()) << tqReadFile(m_session->folder() + "/program.log");
    EXPECT_NE(dump.find("menu", "Viewers"), nullptr);
    const char* names[3] = {"Shapes", "Immediate", "Cameras"};
    for (int i = 0; i < 3; i++)
    {
        const tqDumpCheck viewer = item(dump, ID_VIEWER_FIRST + 1 + i);
        ASSERT_TRUE(viewer.found());
        EXPECT_EQ(viewer.label(), names[i]);
        // "Shapes" and "Immediate" are checked as their output arrives, "Cameras" as restored.
        EXPECT_EQ(viewer.checked(), "1");
    }
    EXPECT_TRUE(serverSays("create-viewer 3"));

    // Choosing "Shapes" asks the server for it.
    m_session->send(tqGuiCommand(ID_VIEWER_FIRST + 1));
    EXPECT_TRUE(serverSays("create-viewer 1"));
    dump = waitDump([](const tqGuiDump& d) { return item(d, ID_VIEWER_FIRST + 1).checked() == "1"; });
    EXPECT_EQ(item(dump, ID_VIEWER_FIRST + 1).checked(), "1");
    // Choosing the selected "Cameras" again deletes it.
    m_session->send(tqGuiCommand(ID_VIEWER_FIRST + 3));
    EXPECT_TRUE(serverSays("delete-viewer 3"));

    // The server's camera, followed: the viewport camera goes to its eye (x, -20, 8).
    EXPECT_EQ(item(dump, ID_USER_CAMERA_FIRST).label(), "Overview");
    m_session->send(tqGuiCommand(ID_USER_CAMERA_FIRST));
    dump = waitDump([](const tqGuiDump& d) { return number(viewCommands(d).followsUserCamera()) == 1; });
    EXPECT_EQ(number(viewCommands(dump).userCamera()), 0);
    EXPECT_EQ(item(dump, ID_USER_CAMERA_FIRST).checked(), "1");
    dump = waitDump(
        [](const tqGuiDump& d)
        {
            const tqDumpViewport viewport = tqDumpViewport::find(d, 0);
            return viewport.found() && std::abs(std::stod(viewport.eyeY()) + 20.0) < 0.01;
        });
    const tqDumpViewport viewport = tqDumpViewport::find(dump, 0);
    ASSERT_TRUE(viewport.found());
    EXPECT_NEAR(std::stod(viewport.eyeY()), -20.0, 0.01);
    EXPECT_NEAR(std::stod(viewport.eyeZ()), 8.0, 0.01);
    // Chosen again: following stops and trackball navigation returns.
    m_session->send(tqGuiCommand(ID_USER_CAMERA_FIRST));
    dump = waitDump([](const tqGuiDump& d) { return number(viewCommands(d).followsUserCamera()) == 0; });
    EXPECT_EQ(number(viewCommands(dump).followsUserCamera()), 0);
    EXPECT_EQ(number(viewCommands(dump).navigationMode()), 1);
    EXPECT_EQ(item(dump, ID_USER_CAMERA_FIRST).checked(), "0");
    // Ctrl+Alt+F1 chooses the first camera as its menu item does, once the keymap leaves the key to
    // the programs instead of the X server's console switching.
    {
        const ServerKeysToPrograms keys(m_session->display());
        EXPECT_TRUE(keys.set());
        EXPECT_EQ(m_session->xdotool({"search", "--sync", "--onlyvisible", "--name", "^TarqoLumoscope",
                                      "windowfocus", "--sync"}),
                  0);
        EXPECT_EQ(m_session->xdotool({"key", "ctrl+alt+F1"}), 0);
        dump = waitDump([](const tqGuiDump& d) { return number(viewCommands(d).followsUserCamera()) == 1; });
        EXPECT_EQ(number(viewCommands(dump).followsUserCamera()), 1);
        EXPECT_EQ(m_session->xdotool({"key", "ctrl+alt+F1"}), 0);
        dump = waitDump([](const tqGuiDump& d) { return number(viewCommands(d).followsUserCamera()) == 0; });
        EXPECT_EQ(number(viewCommands(dump).followsUserCamera()), 0);
    }

    // Two-sided lighting reaches the OpenGL context.
    EXPECT_EQ(number(viewCommands(dump).contextTwoSidedLighting()), 0);
    m_session->send(tqGuiCommand(ID_VIEW_TWO_SIDED_LIGHTING));
    dump = waitDump([](const tqGuiDump& d) { return number(viewCommands(d).twoSidedLighting()) == 1; });
    EXPECT_EQ(number(viewCommands(dump).contextTwoSidedLighting()), 1);
    EXPECT_EQ(item(dump, ID_VIEW_TWO_SIDED_LIGHTING).checked(), "1");

    // A disconnect empties both menus.
    m_session->send(tqGuiCommand(ID_NETWORK_DISCONNECT));
    dump =
        waitDump([](const tqGuiDump& d)
                 { return !item(d, ID_VIEWER_FIRST + 1).found() && !item(d, ID_USER_CAMERA_FIRST).found(); });
    EXPECT_FALSE(item(dump, ID_VIEWER_FIRST + 1).found());
    EXPECT_FALSE(item(dump, ID_USER_CAMERA_FIRST).found());
    EXPECT_NE(dump.find("menu", "Viewers"), nullptr);
    EXPECT_EQ(m_session->quit(), 0);
}
