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
        m_session->send("command\t32770");
        m_session->send("answer\t5100");
    }
    tqGuiDump waitDump(const std::function<bool(const tqGuiDump&)>& ok, int timeoutMs = tqGuiHangMs)
    {
        return m_session->waitDump(ok, timeoutMs);
    }
    static const tqDumpLine* field(const tqGuiDump& dump, const char* id) { return dump.find("field", id); }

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
    const std::vector<tqDumpLine> objects = connected.all("object");
    ASSERT_FALSE(objects.empty()) << tqReadFile(m_session->folder() + "/program.log");
    const tqDumpLine& shape = objects[0];
    ASSERT_EQ(shape.size(), 9u);
    const std::string id = shape[1];

    // A double-click on the shape where the view shows it (y counted from the view's top).
    const tqDumpLine* rect = connected.find("viewrect");
    ASSERT_NE(rect, nullptr);
    const int left = std::stoi((*rect)[1]);
    const int top = std::stoi((*rect)[2]);
    const int height = std::stoi((*rect)[4]);
    const int x = left + int(std::lround(std::stod(shape[2])));
    const int y = top + height - int(std::lround(std::stod(shape[3])));
    ASSERT_EQ(m_session->xdotool({"mousemove", std::to_string(x), std::to_string(y)}), 0);
    ASSERT_EQ(m_session->xdotool({"click", "--repeat", "2", "--delay", "80", "1"}), 0);
    const tqGuiDump open = waitDump([](const tqGuiDump& d) { return field(d, "59547") != nullptr; });
    ASSERT_NE(open.find("dialog", "Display Object Properties"), nullptr);
    const tqDumpLine* info = field(open, "59547");
    ASSERT_NE(info, nullptr);
    char heading[96];
    std::snprintf(heading, sizeof(heading), "Display Object Properties (id: 0x%llX)", std::stoull(id));
    EXPECT_EQ((*info)[2].substr(0, std::string(heading).size()), heading);
    EXPECT_NE((*info)[2].find("Current Camera Properties:"), std::string::npos);
    const tqDumpLine* colour = field(open, "59545");
    ASSERT_NE(colour, nullptr);
    // The shape as the dialog found it (the frame loop stands still while the dialog runs); the dump
    // rounds its components, so each may be one off.
    const tqDumpLine* shown = open.find("object", id);
    ASSERT_NE(shown, nullptr);
    const std::string expected =
        pickerText(std::stod((*shown)[5]), std::stod((*shown)[6]), std::stod((*shown)[7]));
    ASSERT_EQ((*colour)[2].size(), 7u);
    for (size_t c = 1; c < 7; c += 2)
    {
        EXPECT_LE(std::abs(std::stoi((*colour)[2].substr(c, 2), nullptr, 16) -
                           std::stoi(expected.substr(c, 2), nullptr, 16)),
                  1)
            << (*colour)[2] << " " << expected;
    }
    const tqDumpLine* alpha = field(open, "59546");
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ((*alpha)[2], "100");
    EXPECT_TRUE(m_session->screenshot(m_folder + "/dialog.png"));

    m_session->send("answer\t5100\t59546=50");
    const tqGuiDump after = waitDump(
        [&](const tqGuiDump& d)
        {
            const tqDumpLine* o = d.find("object", id);
            return d.find("override") != nullptr && o != nullptr && (*o)[8] == "0.5";
        });
    const tqDumpLine* override = after.find("override");
    ASSERT_NE(override, nullptr);
    EXPECT_EQ((*override)[1], id);
    EXPECT_EQ((*override)[2], "0.5");
    EXPECT_EQ((*override)[4], "1"); // transparent
    EXPECT_EQ((*after.find("object", id))[8], "0.5");
    EXPECT_TRUE(m_session->screenshot(m_folder + "/transparent.png"));

    // The override survives the frames that follow and adds nothing to the world's materials.
    const std::string materials = (*after.find("worldmaterials"))[1];
    const int frame = std::stoi(after.field("frames", 1, "0"));
    const tqGuiDump later =
        waitDump([&](const tqGuiDump& d) { return std::stoi(d.field("frames", 1, "0")) >= frame + 20; });
    ASSERT_GE(std::stoi(later.field("frames", 1, "0")), frame + 20);
    ASSERT_NE(later.find("override"), nullptr);
    EXPECT_EQ((*later.find("override"))[3], (*override)[3]);
    EXPECT_EQ((*later.find("worldmaterials"))[1], materials);

    m_session->send("command\t32771"); // Disconnect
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
    m_session->send("command\t32773");
    m_session->send("answer\t5100\t1000=" LUMO_STORED_MOVIE);
    // The recording holds a snapshot: its dialog is not to come again during playback.
    waitDump([](const tqGuiDump& d) { return d.find("dialog", "Snapshot") != nullptr; });
    m_session->send("answer\t5101\t59567=1");
    waitDump([](const tqGuiDump& d) { return d.find("dialog") == nullptr; });
    // Paused two frames in, where the recording shows its shapes.
    m_session->send("command\t226"); // Pause
    for (const char* command : {"227", "250", "250"})
    {
        m_session->send(std::string("command\t") + command);
        m_session->send("wait-idle");
    }
    const tqGuiDump playing = waitDump([](const tqGuiDump& d) { return !d.all("object").empty(); });
    const std::vector<tqDumpLine> objects = playing.all("object");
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
    const std::string id = objects[0][1];

    m_session->send("object-dialog\t" + id);
    ASSERT_NE(field(waitDump([](const tqGuiDump& d) { return field(d, "59547") != nullptr; }), "59547"),
              nullptr);
    m_session->send("answer\t5100\t59546=50");
    const tqGuiDump applied = waitDump([](const tqGuiDump& d) { return d.find("override") != nullptr; });
    const tqDumpLine* override = applied.find("override");
    ASSERT_NE(override, nullptr);
    const std::string textures = (*override)[3];
    const std::string materials = (*applied.find("worldmaterials"))[1];

    // Seeks: to the end, back to the start, single steps; each shows the frame's objects anew.
    for (const char* command : {"33901", "227", "250", "33850", "250", "250"})
    {
        m_session->send(std::string("command\t") + command);
        m_session->send("wait-idle");
    }
    const tqGuiDump after = waitDump(
        [&](const tqGuiDump& d)
        {
            const tqDumpLine* o = d.find("object", id);
            return o != nullptr && (*o)[8] == "0.5";
        });
    ASSERT_NE(after.find("object", id), nullptr);
    EXPECT_EQ((*after.find("object", id))[8], "0.5");
    ASSERT_NE(after.find("override"), nullptr);
    EXPECT_EQ((*after.find("override"))[3], textures);
    EXPECT_EQ((*after.find("worldmaterials"))[1], materials);
    EXPECT_TRUE(m_session->screenshot(m_folder + "/movie.png"));
    EXPECT_EQ(m_session->quit(), 0);
}
