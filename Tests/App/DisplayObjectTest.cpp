// The display object dialog against the test debug server: a double-click on a shape opens its dialog
// with its colour and information text, OK with alpha 50 makes the shape transparent on screen, and a
// disconnect drops the override. In a recording the override holds through seeks; there the dialog is
// opened through the harness's "object-dialog", which selects the shape and opens its dialog as a
// double-click on it does.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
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
#ifndef LUMO_STORED_MOVIE
#error "LUMO_STORED_MOVIE must name the recorded movie that these tests open (the build defines it)"
#endif

namespace
{
class DisplayObject : public tqGuiTestFolder
{
protected:
    void start()
    {
        m_server = std::make_unique<tqLumoServerProgram>(
            LUMO_TEST_SERVER,
            std::vector<std::string>{"--port", "0", "--seconds", "170", "--frames", "100000"});
        ASSERT_TRUE(m_server->started());
        const int port = m_server->readPort();
        ASSERT_GT(port, 0);
        m_session = std::make_unique<tqGuiSession>(m_folder + "/run");
        tqWriteFile(m_session->hivePath(), tqServerSettings(port, false));
        ASSERT_TRUE(m_session->start({}));
        // Connect through the dialog, to the server it offers first.
        m_session->send("wait-idle");
        m_session->send(tqGuiCommand(ID_NETWORK_CONNECT));
        m_session->send(tqGuiAnswer(tqWxIdOk));
    }
    tqGuiDump waitDump(const std::function<bool(const tqGuiDump&)>& ok, int timeoutMs = tqGuiHangMs)
    {
        return m_session->waitDump(ok, timeoutMs);
    }
    static tqDumpField field(const tqGuiDump& dump, int id) { return tqDumpField::find(dump, id); }

    std::unique_ptr<tqLumoServerProgram> m_server;
    std::unique_ptr<tqGuiSession> m_session;
};

// The "#RRGGBB" a colour picker shows for components x 255, truncated.
std::string pickerText(double r, double g, double b)
{
    char text[16];
    std::snprintf(text, sizeof(text), "#%02X%02X%02X", int(r * 255.0), int(g * 255.0), int(b * 255.0));
    return text;
}
} // namespace

TEST_F(DisplayObject, ShapeDialogShowsColourAndTextAndHalfAlphaMakesItTransparentUntilDisconnect)
{
    start();
    const tqGuiDump connected = waitDump([](const tqGuiDump& d) { return !d.all("object").empty(); });
    const std::vector<tqDumpObject> objects = tqDumpObject::all(connected);
    ASSERT_FALSE(objects.empty()) << tqReadFile(m_session->folder() + "/program.log");
    const tqDumpObject& shape = objects[0];
    ASSERT_TRUE(shape.complete());
    const std::string id = shape.id();

    // A double-click on the shape where the view shows it (y counted from the view's top).
    const tqDumpViewRect rect = tqDumpViewRect::find(connected);
    ASSERT_TRUE(rect.found());
    const int left = rect.rect().x;
    const int top = rect.rect().y;
    const int height = rect.rect().height;
    const int x = left + int(std::lround(std::stod(shape.x())));
    const int y = top + height - int(std::lround(std::stod(shape.y())));
    ASSERT_EQ(m_session->xdotool({"mousemove", std::to_string(x), std::to_string(y)}), 0);
    ASSERT_EQ(m_session->xdotool({"click", "--repeat", "2", "--delay", "80", "1"}), 0);
    const tqGuiDump open = waitDump([](const tqGuiDump& d) { return field(d, IDC_DISPOBJ_INFO).found(); });
    ASSERT_NE(open.find("dialog", "Display Object Properties"), nullptr);
    const tqDumpField info = field(open, IDC_DISPOBJ_INFO);
    ASSERT_TRUE(info.found());
    char heading[96];
    std::snprintf(heading, sizeof(heading), "Display Object Properties (id: 0x%llX)", std::stoull(id));
    EXPECT_EQ(info.value().substr(0, std::string(heading).size()), heading);
    EXPECT_NE(info.value().find("Current Camera Properties:"), std::string::npos);
    const tqDumpField colour = field(open, IDC_DISPOBJ_COLOR);
    ASSERT_TRUE(colour.found());
    // The shape as the dialog found it (the frame loop stands still while the dialog runs); the dump
    // rounds its components, so each may be one off.
    const tqDumpObject shown = tqDumpObject::find(open, id);
    ASSERT_TRUE(shown.found());
    const std::string expected =
        pickerText(std::stod(shown.red()), std::stod(shown.green()), std::stod(shown.blue()));
    ASSERT_EQ(colour.value().size(), 7u);
    for (size_t c = 1; c < 7; c += 2)
    {
        EXPECT_LE(std::abs(std::stoi(colour.value().substr(c, 2), nullptr, 16) -
                           std::stoi(expected.substr(c, 2), nullptr, 16)),
                  1)
            << colour.value() << " " << expected;
    }
    const tqDumpField alpha = field(open, IDC_DISPOBJ_ALPHA);
    ASSERT_TRUE(alpha.found());
    EXPECT_EQ(alpha.value(), "100");
    EXPECT_TRUE(m_session->screenshot(m_folder + "/dialog.png"));

    m_session->send(tqGuiAnswer(tqWxIdOk, {{IDC_DISPOBJ_ALPHA, "50"}}));
    const tqGuiDump after =
        waitDump([&](const tqGuiDump& d)
                 { return tqDumpOverride::find(d).found() && tqDumpObject::find(d, id).alpha() == "0.5"; });
    const tqDumpOverride override = tqDumpOverride::find(after);
    ASSERT_TRUE(override.found());
    EXPECT_EQ(override.id(), id);
    EXPECT_EQ(override.alpha(), "0.5");
    EXPECT_EQ(override.transparent(), "1");
    EXPECT_EQ(tqDumpObject::find(after, id).alpha(), "0.5");
    EXPECT_TRUE(m_session->screenshot(m_folder + "/transparent.png"));

    // The override survives the frames that follow and adds nothing to the world's materials.
    const std::string materials = tqDumpWorldMaterials::find(after).count();
    const auto frames = [](const tqGuiDump& d)
    {
        const tqDumpFrames line = tqDumpFrames::find(d);
        return std::stoi(line.found() ? line.count() : "0");
    };
    const int frame = frames(after);
    const tqGuiDump later = waitDump([&](const tqGuiDump& d) { return frames(d) >= frame + 20; });
    ASSERT_GE(frames(later), frame + 20);
    ASSERT_TRUE(tqDumpOverride::find(later).found());
    EXPECT_EQ(tqDumpOverride::find(later).textures(), override.textures());
    EXPECT_EQ(tqDumpWorldMaterials::find(later).count(), materials);

    m_session->send(tqGuiCommand(ID_NETWORK_DISCONNECT));
    const tqGuiDump dropped = waitDump([](const tqGuiDump& d) { return d.find("override") == nullptr; });
    EXPECT_EQ(dropped.find("override"), nullptr);
    EXPECT_EQ(m_session->quit(), 0);
}

TEST_F(DisplayObject, OverrideSurvivesSeeksInARecordedMovie)
{
    // A recording of the test server's scene, played without a connection.
    m_session = std::make_unique<tqGuiSession>(m_folder + "/run");
    ASSERT_TRUE(m_session->start({}));
    m_session->send("wait-idle");
    m_session->send(tqGuiCommand(ID_MOVIE_OPEN));
    m_session->send(tqGuiAnswer(tqWxIdOk, {{ID_FILE_DIALOG_PATH, LUMO_STORED_MOVIE}}));
    // The recording holds a snapshot: its dialog is not to come again during playback.
    waitDump([](const tqGuiDump& d) { return d.find("dialog", "Snapshot") != nullptr; });
    m_session->send(tqGuiAnswer(tqWxIdCancel, {{IDC_SNAPSHOT_DONT_SHOW, "1"}}));
    waitDump([](const tqGuiDump& d) { return d.find("dialog") == nullptr; });
    // Paused two frames in, where the recording shows its shapes.
    m_session->send(tqGuiCommand(ID_MOVIE_PAUSE));
    for (int command : {ID_MOVIE_REWIND, ID_MOVIE_SINGLE_STEP, ID_MOVIE_SINGLE_STEP})
    {
        m_session->send(tqGuiCommand(command));
        m_session->send("wait-idle");
    }
    const tqGuiDump playing = waitDump([](const tqGuiDump& d) { return !d.all("object").empty(); });
    const std::vector<tqDumpObject> objects = tqDumpObject::all(playing);
    std::string seen;
    for (const char* key : {"movie", "viewworld", "dialog", "document", "view"})
    {
        for (const tqDumpLine& line : playing.all(key))
        {
            for (const std::string& f : line)
            {
                seen += f + " ";
            }
            seen += "\n";
        }
    }
    ASSERT_FALSE(objects.empty()) << tqReadFile(m_session->folder() + "/program.log") << seen;
    const std::string id = objects[0].id();

    m_session->send("object-dialog\t" + id);
    ASSERT_TRUE(field(waitDump([](const tqGuiDump& d) { return field(d, IDC_DISPOBJ_INFO).found(); }),
                      IDC_DISPOBJ_INFO)
                    .found());
    m_session->send(tqGuiAnswer(tqWxIdOk, {{IDC_DISPOBJ_ALPHA, "50"}}));
    const tqGuiDump applied = waitDump([](const tqGuiDump& d) { return d.find("override") != nullptr; });
    const tqDumpOverride override = tqDumpOverride::find(applied);
    ASSERT_TRUE(override.found());
    const std::string textures = override.textures();
    const std::string materials = tqDumpWorldMaterials::find(applied).count();

    // Seeks: to the end, back to the start, single steps; each shows the frame's objects anew.
    for (int command : {ID_MOVIE_GO_TO_END, ID_MOVIE_REWIND, ID_MOVIE_SINGLE_STEP, ID_MOVIE_BACK_STEP,
                        ID_MOVIE_SINGLE_STEP, ID_MOVIE_SINGLE_STEP})
    {
        m_session->send(tqGuiCommand(command));
        m_session->send("wait-idle");
    }
    const tqGuiDump after =
        waitDump([&](const tqGuiDump& d) { return tqDumpObject::find(d, id).alpha() == "0.5"; });
    ASSERT_TRUE(tqDumpObject::find(after, id).found());
    EXPECT_EQ(tqDumpObject::find(after, id).alpha(), "0.5");
    ASSERT_TRUE(tqDumpOverride::find(after).found());
    EXPECT_EQ(tqDumpOverride::find(after).textures(), textures);
    EXPECT_EQ(tqDumpWorldMaterials::find(after).count(), materials);
    EXPECT_TRUE(m_session->screenshot(m_folder + "/movie.png"));
    EXPECT_EQ(m_session->quit(), 0);
}
