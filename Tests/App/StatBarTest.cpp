// The statistics bars against the test debug server with its timers: "Perf Channel 0" plots the
// client's default group with the bars' settings, and the picture shows the scrolling lines.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "App/Support/tqGuiSession.h"
#include "App/Support/tqGuiTestFolder.h"
#include "Lumo/Support/tqLumoServerProgram.h"

#ifdef LUMO_TEST_SERVER

namespace
{
class StatBar : public tqGuiTestFolder
{
protected:
    void startServer()
    {
        m_server = std::make_unique<tqLumoServerProgram>(
            LUMO_TEST_SERVER, std::vector<std::string>{"--port", "0", "--seconds", "60", "--stats",
                                                       "--frames", "100000", "--interval", "20"});
        ASSERT_TRUE(m_server->started());
        m_port = m_server->readPort();
        ASSERT_GT(m_port, 0);
    }

    void writeSettings(tqGuiSession& session) const
    {
        char text[512];
        std::snprintf(text, sizeof(text),
                      "LUMOREGISTRY 1\n[Software\\Tarqo\\TarqoLumoscope\\Connections]\n"
                      "\"LastGoodMachineName0\"=\"127.0.0.1\"\n\"LastGoodMachinePort0\"=dword:%08x\n",
                      m_port);
        tqWriteFile(session.hivePath(), text);
    }

    std::unique_ptr<tqLumoServerProgram> m_server;
    int m_port = 0;
};

// The statbar line of a bar: "statbar", id, channels, slot, lower, upper, decimals, captions, newest sample.
const tqDumpLine* statBar(const tqGuiDump& dump, const char* id)
{
    return dump.find("statbar", id);
}
} // namespace

TEST_F(StatBar, PerfChannel0PlotsTheServersTimers)
{
    startServer();
    tqGuiSession session(m_folder + "/run");
    writeSettings(session);
    ASSERT_TRUE(session.start({}));

    // Without stored settings: 0 to 33, no decimals, the captions of each kind.
    tqGuiDump dump = session.dump();
    const tqDumpLine* mem = statBar(dump, "59600");
    ASSERT_NE(mem, nullptr);
    ASSERT_EQ(mem->size(), 10u);
    EXPECT_EQ((*mem)[4], "0");
    EXPECT_EQ((*mem)[5], "33");
    EXPECT_EQ((*mem)[6], "0");
    EXPECT_EQ((*mem)[7], "Frames");
    EXPECT_EQ((*mem)[8], "x1/1024.0");
    const tqDumpLine* perf = statBar(dump, "59602");
    ASSERT_NE(perf, nullptr);
    EXPECT_EQ((*perf)[8], "x1.0");

    // The client's default group for channel 0 has three timers; they arrive frame by frame.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end)
    {
        dump = session.dump();
        perf = statBar(dump, "59602");
        if (perf != nullptr && (*perf)[2] == "3" && std::stod((*perf)[9]) > 0.0)
        {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_NE(perf, nullptr);
    EXPECT_EQ((*perf)[2], "3");
    EXPECT_GT(std::stod((*perf)[9]), 0.0);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_TRUE(session.screenshot(m_folder + "/statbar.png"));
    EXPECT_EQ(session.quit(), 0);
}

#endif
