// The object tree and object data bars against the test debug server's inspection objects, as a
// person uses them: the tree bar shown from its menu, items opened and selected with the pointer and
// the keys, grid values typed in, and what reaches the server read from its log.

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
const char s_objectTree[] = "59503";

class Inspect : public tqGuiTestFolder
{
protected:
    void SetUp() override
    {
        tqGuiTestFolder::SetUp();
        m_server = std::make_unique<tqLumoServerProgram>(
            LUMO_TEST_SERVER, std::vector<std::string>{"--port", "0", "--seconds", "120", "--inspect",
                                                       "--frames", "100000", "--interval", "20"});
        ASSERT_TRUE(m_server->started());
        m_port = m_server->readPort();
        ASSERT_GT(m_port, 0);
        m_session = std::make_unique<tqGuiSession>(m_folder + "/run");
        char text[512];
        std::snprintf(text, sizeof(text),
                      "LUMOREGISTRY "
                      "1\n[Software\\Tarqo\\TarqoLumoscope\\Connections]\n\"AutoReconnect\"=dword:00000001\n"
                      "\"LastGoodMachineName0\"=\"127.0.0.1\"\n\"LastGoodMachinePort0\"=dword:%08x\n",
                      m_port);
        tqWriteFile(m_session->hivePath(), text);
        ASSERT_TRUE(m_session->start({}));
        m_session->send("command\t" + std::string(s_objectTree));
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

    // The server's lines that start with prefix, read for ms (the server prints every frame's
    // acknowledgement, so it is never quiet).
    std::vector<std::string> serverLines(const std::string& prefix, int ms = 1000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        std::string line;
        while (std::chrono::steady_clock::now() < end && m_server->readLine(line, ms))
        {
            m_lines.push_back(line);
        }
        std::vector<std::string> found;
        for (const std::string& seen : m_lines)
        {
            if (seen.compare(0, prefix.size(), prefix) == 0)
            {
                found.push_back(seen);
            }
        }
        return found;
    }

    static std::vector<tqDumpLine> treeLines(const tqGuiDump& dump) { return dump.all("tree"); }

    std::unique_ptr<tqLumoServerProgram> m_server;
    std::unique_ptr<tqGuiSession> m_session;
    std::vector<std::string> m_lines;
    int m_port = 0;
};
} // namespace

TEST_F(Inspect, Explore)
{
    const tqGuiDump dump = waitDump([](const tqGuiDump& d) { return d.all("tree").size() >= 4; });
    for (const tqDumpLine& line : dump.lines)
    {
        if (line[0] == "tree" || line[0] == "grid" || line[0] == "pane")
        {
            std::string joined;
            for (const std::string& f : line)
            {
                joined += f + " | ";
            }
            std::printf("%s\n", joined.c_str());
        }
    }
    EXPECT_TRUE(m_session->screenshot(m_folder + "/tree.png"));
    for (const std::string& l : serverLines("inspect"))
    {
        std::printf("server: %s\n", l.c_str());
    }
    EXPECT_EQ(m_session->quit(), 0);
}

#endif
