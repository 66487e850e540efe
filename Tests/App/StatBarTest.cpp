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

// The statbar line of a bar: "statbar", id, channels, slot, lower, upper, decimals, captions, newest
// sample, the graph's screen rectangle and the shared pause.
const tqDumpLine* statBar(const tqGuiDump& dump, const char* id)
{
    return dump.find("statbar", id);
}
// Dumps until "Perf Channel 0" plots its three timers; the last dump.
tqGuiDump waitForTimers(tqGuiSession& session)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    tqGuiDump dump = session.dump();
    for (const tqDumpLine* perf = statBar(dump, "59602");
         std::chrono::steady_clock::now() < end &&
         !(perf != nullptr && perf->size() == 15u && (*perf)[2] == "3" && std::stod((*perf)[9]) > 0.0);
         perf = statBar(dump, "59602"))
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        dump = session.dump();
    }
    return dump;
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
    ASSERT_EQ(mem->size(), 15u);
    EXPECT_EQ((*mem)[4], "0");
    EXPECT_EQ((*mem)[5], "33");
    EXPECT_EQ((*mem)[6], "0");
    EXPECT_EQ((*mem)[7], "Frames");
    EXPECT_EQ((*mem)[8], "x1/1024.0");
    const tqDumpLine* perf = statBar(dump, "59602");
    ASSERT_NE(perf, nullptr);
    EXPECT_EQ((*perf)[8], "x1.0");

    // The client's default group for channel 0 has three timers; they arrive frame by frame.
    dump = waitForTimers(session);
    perf = statBar(dump, "59602");
    ASSERT_NE(perf, nullptr);
    EXPECT_EQ((*perf)[2], "3");
    EXPECT_GT(std::stod((*perf)[9]), 0.0);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_TRUE(session.screenshot(m_folder + "/statbar.png"));
    EXPECT_EQ(session.quit(), 0);
}

TEST_F(StatBar, PauseFromAMemoryBarPausesThePerformanceStatistics)
{
    startServer();
    tqGuiSession session(m_folder + "/run");
    writeSettings(session);
    ASSERT_TRUE(session.start({}));
    waitForTimers(session);
    session.send("command\t59600"); // shows "Mem Used"
    session.send("wait-idle");
    tqGuiDump dump = session.dump();
    const tqDumpLine* mem = statBar(dump, "59600");
    ASSERT_NE(mem, nullptr);
    ASSERT_EQ(mem->size(), 15u);
    EXPECT_EQ((*mem)[14], "0");
    const int x = std::stoi((*mem)[10]) + std::stoi((*mem)[12]) / 2;
    const int y = std::stoi((*mem)[11]) + std::stoi((*mem)[13]) / 2;
    ASSERT_GT(std::stoi((*mem)[12]), 0);
    EXPECT_EQ(session.xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "3"}), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_TRUE(session.screenshot(m_folder + "/menu.png"));
    // "S&ave" is the first item, "&Pause" the second.
    EXPECT_EQ(session.xdotool({"key", "Down", "Down", "Return"}), 0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        dump = session.dump();
        mem = statBar(dump, "59600");
    } while (mem != nullptr && mem->size() == 15u && (*mem)[14] != "1" &&
             std::chrono::steady_clock::now() < end);
    ASSERT_NE(mem, nullptr);
    EXPECT_EQ((*mem)[14], "1");
    EXPECT_EQ(session.quit(), 0);
}

#endif
