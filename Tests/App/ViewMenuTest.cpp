// The View menu, the viewers menu and the user-cameras menu against the test debug server, as a
// person uses them: the server's viewers and camera appear, choosing a viewer sends its request, a
// viewer stored as selected is selected again, following the camera moves the viewport camera to the
// remote eye, two-sided lighting reaches the OpenGL context, and a disconnect empties both menus.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "App/Support/tqGuiSession.h"
#include "App/Support/tqGuiTestFolder.h"
#include "Lumo/Support/tqLumoServerProgram.h"

#ifdef LUMO_TEST_SERVER

namespace
{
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
    void startViewer(const std::string& sections)
    {
        m_session = std::make_unique<tqGuiSession>(m_folder + "/run");
        char text[512];
        std::snprintf(text, sizeof(text),
                      "LUMOREGISTRY "
                      "1\n[Software\\Tarqo\\TarqoLumoscope\\Connections]\n\"AutoReconnect\"=dword:00000001\n"
                      "\"LastGoodMachineName0\"=\"127.0.0.1\"\n\"LastGoodMachinePort0\"=dword:%08x\n",
                      m_port);
        tqWriteFile(m_session->hivePath(), text + sections);
        ASSERT_TRUE(m_session->start({}));
    }
    tqGuiDump waitDump(const std::function<bool(const tqGuiDump&)>& ok, int timeoutMs = 20000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        tqGuiDump dump = m_session->dump();
        while (!ok(dump) && std::chrono::steady_clock::now() < end)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            dump = m_session->dump();
        }
        return dump;
    }
    // Reads the server's output until a line equal to wanted; false on time-out.
    bool serverSays(const std::string& wanted, int timeoutMs = 10000)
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
    // The check item of a command: (checked, label), or null.
    static const tqDumpLine* item(const tqGuiDump& dump, int id)
    {
        return dump.find("check", std::to_string(id));
    }
    static int viewCommand(const tqGuiDump& dump, size_t field)
    {
        const tqDumpLine* line = dump.find("viewcommands");
        return line != nullptr && line->size() > field ? std::stoi((*line)[field]) : -99;
    }

    std::unique_ptr<tqLumoServerProgram> m_server;
    std::unique_ptr<tqGuiSession> m_session;
    int m_port = 0;
};
} // namespace

TEST_F(ViewMenu, ServerViewersAndCameraFillTheMenusAndAnswerTheirCommands)
{
    startServer();
    // "Cameras" (id 3) was selected the last time.
    startViewer("[Software\\Tarqo\\TarqoLumoscope\\LastSelectedViewerIds]\n\"Viewer3\"=dword:00000001\n");
    tqGuiDump dump =
        waitDump([](const tqGuiDump& d) { return item(d, 403) != nullptr && item(d, 33800) != nullptr; });
    ASSERT_NE(item(dump, 403), nullptr) << tqReadFile(m_session->folder() + "/program.log");
    EXPECT_NE(dump.find("menu", "Viewers"), nullptr);
    const char* names[3] = {"Shapes", "Immediate", "Cameras"};
    for (int i = 0; i < 3; i++)
    {
        const tqDumpLine* viewer = item(dump, 401 + i);
        ASSERT_NE(viewer, nullptr);
        EXPECT_EQ((*viewer)[3], names[i]);
        // "Shapes" and "Immediate" are checked as their output arrives, "Cameras" as restored.
        EXPECT_EQ((*viewer)[2], "1");
    }
    EXPECT_TRUE(serverSays("create-viewer 3"));

    // Choosing "Shapes" asks the server for it.
    m_session->send("command\t401");
    EXPECT_TRUE(serverSays("create-viewer 1"));
    dump = waitDump([](const tqGuiDump& d) { return item(d, 401) != nullptr && (*item(d, 401))[2] == "1"; });
    EXPECT_EQ((*item(dump, 401))[2], "1");
    // Choosing the selected "Cameras" again deletes it.
    m_session->send("command\t403");
    EXPECT_TRUE(serverSays("delete-viewer 3"));

    // The server's camera, followed: the viewport camera goes to its eye (x, -20, 8).
    EXPECT_EQ((*item(dump, 33800))[3], "Overview");
    m_session->send("command\t33800");
    dump = waitDump([](const tqGuiDump& d) { return viewCommand(d, 5) == 1; });
    EXPECT_EQ(viewCommand(dump, 4), 0);
    EXPECT_EQ((*item(dump, 33800))[2], "1");
    dump = waitDump(
        [](const tqGuiDump& d)
        {
            const tqDumpLine* viewport = d.find("viewport", "0");
            return viewport != nullptr && std::abs(std::stod((*viewport)[7]) + 20.0) < 0.01;
        });
    const tqDumpLine* viewport = dump.find("viewport", "0");
    ASSERT_NE(viewport, nullptr);
    EXPECT_NEAR(std::stod((*viewport)[7]), -20.0, 0.01);
    EXPECT_NEAR(std::stod((*viewport)[8]), 8.0, 0.01);
    // Chosen again: following stops and trackball navigation returns.
    m_session->send("command\t33800");
    dump = waitDump([](const tqGuiDump& d) { return viewCommand(d, 5) == 0; });
    EXPECT_EQ(viewCommand(dump, 5), 0);
    EXPECT_EQ(viewCommand(dump, 3), 1);
    EXPECT_EQ((*item(dump, 33800))[2], "0");

    // Two-sided lighting reaches the OpenGL context.
    EXPECT_EQ(viewCommand(dump, 2), 0);
    m_session->send("command\t286");
    dump = waitDump([](const tqGuiDump& d) { return viewCommand(d, 1) == 1; });
    EXPECT_EQ(viewCommand(dump, 2), 1);
    EXPECT_EQ((*item(dump, 286))[2], "1");

    // A disconnect empties both menus.
    m_session->send("command\t32771");
    dump = waitDump([](const tqGuiDump& d) { return item(d, 401) == nullptr && item(d, 33800) == nullptr; });
    EXPECT_EQ(item(dump, 401), nullptr);
    EXPECT_EQ(item(dump, 33800), nullptr);
    EXPECT_NE(dump.find("menu", "Viewers"), nullptr);
    EXPECT_EQ(m_session->quit(), 0);
}

#endif
