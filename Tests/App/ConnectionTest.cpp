// The live document against the test debug server on 127.0.0.1, as a person meets it: the connect
// half a second after start, frames processed one per idle pass and each acknowledged once, a server
// that ends with and without auto-reconnect, the idle loop at rest while no server answers, the
// connect dialog holding the frame loop and reading its fields, the Disconnect command's two cases,
// a refused movie file that leaves the connection alone, and the two console tabs.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "App/Support/tqGuiDumpLines.h"
#include "App/Support/tqGuiIds.h"
#include "App/Support/tqGuiSession.h"
#include "App/Support/tqGuiTestFolder.h"
#include "Lumo/Support/tqLumoServerProgram.h"
#include "Lumo/Support/tqLumoWire.h"

#ifndef LUMO_TEST_SERVER
#error "LUMO_TEST_SERVER must name the test debug server that these tests run (the build defines it)"
#endif

namespace
{
const char s_dashes[] = "--------------------------------------";
const char s_freshLocal[] = "Local Console\\r\\n--------------------------------------\\r\\n";

// The program's console text as the dump writes it: "\r", "\n" and "\t" as two characters each.
std::string dumped(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        out += c == '\r'   ? std::string("\\r")
               : c == '\n' ? std::string("\\n")
               : c == '\t' ? std::string("\\t")
                           : std::string(1, c);
    }
    return out;
}

// The console tab's own text: 0 "Local", 1 "Remote".
std::string console(const tqGuiDump& dump, int tab)
{
    return tqDumpConsole::find(dump, tab).text();
}

std::string title(const tqGuiDump& dump)
{
    return tqDumpTitle::find(dump).text();
}

// The status bar's source pane.
std::string source(const tqGuiDump& dump)
{
    return tqDumpStatus::find(dump, 1).text();
}

std::string frames(const tqGuiDump& dump)
{
    return tqDumpFrames::find(dump).count();
}

// The connection to the test server.
tqDumpConnection connection(const tqGuiDump& dump)
{
    return tqDumpConnection::find(dump, "127.0.0.1");
}

class Connection : public tqGuiTestFolder
{
protected:
    // The settings of a first start whose most recent server is 127.0.0.1:port.
    static void writeSettings(tqGuiSession& session, int port, bool autoReconnect,
                              const std::string& moreConnections = std::string())
    {
        tqWriteFile(session.hivePath(), tqServerSettings(port, autoReconnect) + moreConnections);
    }

    void startServer(const std::vector<std::string>& extra)
    {
        std::vector<std::string> arguments = {"--port", "0", "--seconds", "60"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        m_server = std::make_unique<tqLumoServerProgram>(LUMO_TEST_SERVER, arguments);
        ASSERT_TRUE(m_server->started());
        m_port = m_server->readPort();
        ASSERT_GT(m_port, 0);
    }

    // Dumps until ok holds; the last dump either way.
    static tqGuiDump waitDump(tqGuiSession& session, const std::function<bool(const tqGuiDump&)>& ok,
                              int timeoutMs = tqGuiHangMs)
    {
        return session.waitDump(ok, timeoutMs);
    }

    // The acknowledgements among the server's lines: read until expected came, then on until the
    // server is quiet for quietMs, so that one sent twice is counted too.
    int countAcks(int expected, int quietMs = 1500)
    {
        int acks = 0;
        for (const std::string& seen : m_linesSeen)
        {
            acks += seen == "ack" ? 1 : 0;
        }
        std::string line;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(tqGuiHangMs);
        while (acks < expected && std::chrono::steady_clock::now() < end &&
               m_server->readLine(line, tqGuiHangMs))
        {
            m_linesSeen.push_back(line);
            acks += line == "ack" ? 1 : 0;
        }
        while (m_server->readLine(line, quietMs))
        {
            m_linesSeen.push_back(line);
            acks += line == "ack" ? 1 : 0;
        }
        return acks;
    }

    // Reads server lines until one equals wanted, keeping them for countAcks.
    bool serverSays(const std::string& wanted, int timeoutMs = tqGuiHangMs)
    {
        std::string line;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (int left = timeoutMs; left > 0 && m_server->readLine(line, left);
             left = int(
                 std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                     .count()))
        {
            m_linesSeen.push_back(line);
            if (line == wanted)
            {
                return true;
            }
        }
        return false;
    }

    std::string target() const { return "127.0.0.1:" + std::to_string(m_port); }

    std::unique_ptr<tqLumoServerProgram> m_server;
    std::vector<std::string> m_linesSeen;
    int m_port = 0;
    // Where no server answers: a port the test holds, so nothing else on the machine takes it.
    tqRefusedPort m_refused;
};
} // namespace

TEST_F(Connection, StartConnectsToTheRecentServerAndAcknowledgesEveryFrameOnce)
{
    startServer({"--frames", "40", "--interval", "5", "--wait-ack", "--linger", "20000"});
    tqGuiSession session(m_folder + "/run");
    writeSettings(session, m_port, true);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(session.start({}));
    ASSERT_TRUE(serverSays("connected"));
    const double secondsToConnect =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Not before the half second; the upper bound only catches a connect that never comes, since a
    // loaded machine may take seconds to start the program.
    EXPECT_GE(secondsToConnect, 0.5);
    EXPECT_LT(secondsToConnect, tqGuiHangMs / 1000.0);

    const tqGuiDump dump = waitDump(session, [](const tqGuiDump& d) { return frames(d) == "40"; });
    ASSERT_EQ(frames(dump), "40") << tqReadFile(session.folder() + "/program.log");
    EXPECT_EQ(title(dump), "TarqoLumoscope - [127.0.0.1]");
    EXPECT_EQ(source(dump), "Connected to " + target());
    EXPECT_EQ(tqDumpMru::find(dump, 0).host(), "127.0.0.1");
    EXPECT_EQ(console(dump, 0),
              std::string(s_freshLocal) +
                  dumped("Attempting to connect to " + target() + "..\r\r\nConnected to [" + target() +
                         "]\r\r\n Platform String[Linux x86-64]\r\r\n Version "
                         "[4510]\r\r\n MinVersion[4510]\r\r\nWarning: Mem stats for this connection "
                         "are normally through channel 0, but that window is not "
                         "visible\r\r\n"));
    // The server's texts reach the remote tab, each with a line break of its own.
    const std::string remote = console(dump, 1);
    EXPECT_EQ(remote.rfind("Remote Console\\r\\n" + std::string(s_dashes) +
                               "\\r\\nframe 0\\r\\r\\nframe 1\\r\\r\\n",
                           0),
              0u)
        << remote;
    EXPECT_EQ(tqCountOf(remote, "frame "), 40u);
    EXPECT_NE(tqDumpConsoleView::find(dump, 1).text().find("\\nframe 39\\n"), std::string::npos);
    EXPECT_GE(std::stoi(tqDumpIdleSteps::find(dump).count()), 40);
    EXPECT_EQ(countAcks(40), 40);
    EXPECT_TRUE(session.screenshot(m_folder + "/connected.png"));
    EXPECT_EQ(session.quit(), 0);
}

TEST_F(Connection, AServerThatEndsIsReconnectedWithAutoReconnectOn)
{
    startServer({"--clients", "2", "--frames", "5", "--interval", "5", "--linger", "200"});
    tqGuiSession session(m_folder + "/run");
    writeSettings(session, m_port, true);
    ASSERT_TRUE(session.start({}));
    ASSERT_TRUE(serverSays("client 2"));
    ASSERT_TRUE(serverSays("connected"));
    const std::string lost = "Connection closed by " + target() + " - auto reconnect on.\\r\\r\\n";
    const tqGuiDump dump = waitDump(
        session, [&](const tqGuiDump& d)
        { return tqCountOf(console(d, 0), lost) >= 2 && title(d) == "TarqoLumoscope - [Connecting..]"; });
    const std::string local = console(dump, 0);
    EXPECT_EQ(tqCountOf(local, "Connected to [" + target() + "]"), 2u) << local;
    EXPECT_GE(tqCountOf(local, lost), 2u) << local;
    EXPECT_EQ(source(dump), "Attempting to connect to " + target() + " ..");
    EXPECT_EQ(dump.find("dialog"), nullptr);
    EXPECT_EQ(session.quit(), 0);
}

// A server that sends its last frames as fast as it can and closes at once: the program shows every one
// of them (their texts reach the remote console) before it reports the connection closed.
TEST_F(Connection, FramesSentRightBeforeTheServerEndsAreAllTakenBeforeTheClose)
{
    startServer({"--frames", "10", "--interval", "0", "--linger", "0"});
    tqGuiSession session(m_folder + "/run");
    writeSettings(session, m_port, true);
    ASSERT_TRUE(session.start({}));
    ASSERT_TRUE(serverSays("done 10 finished"));
    const std::string lost = "Connection closed by " + target();
    const tqGuiDump dump =
        waitDump(session, [&](const tqGuiDump& d) { return console(d, 0).find(lost) != std::string::npos; });
    ASSERT_NE(console(dump, 0).find(lost), std::string::npos)
        << tqReadFile(session.folder() + "/program.log");
    const std::string remote = console(dump, 1);
    EXPECT_EQ(tqCountOf(remote, "frame "), 10u) << remote;
    EXPECT_NE(remote.find("frame 9\\r"), std::string::npos) << remote;
    EXPECT_EQ(session.quit(), 0);
}

TEST_F(Connection, AServerThatEndsWithAutoReconnectOffIsOneErrorBox)
{
    startServer({"--frames", "5", "--interval", "5", "--linger", "200"});
    tqGuiSession session(m_folder + "/run");
    writeSettings(session, m_port, false);
    ASSERT_TRUE(session.start({}));
    session.send("wait-idle");
    // Without auto-reconnect nothing connects at start: the user connects through the dialog.
    EXPECT_EQ(title(session.dump()), "TarqoLumoscope - [No Connection]");
    session.send(tqGuiCommand(ID_NETWORK_CONNECT));
    session.send(tqGuiAnswer(tqWxIdOk));
    ASSERT_TRUE(serverSays("connected"));
    tqGuiDump dump = waitDump(session, [](const tqGuiDump& d) { return d.find("dialog") != nullptr; });
    ASSERT_EQ(dump.all("dialog").size(), 1u) << tqReadFile(session.folder() + "/program.log");
    // "[hh:mm.ss] " first; the box's line ends and tabs are blanks in the dump.
    const std::string box = tqDumpDialog::find(dump, "Error").message();
    const std::string text =
        "] Network connect failed.  Check the lumoscope server is running on the following IP "
        "address:   Host:  127.0.0.1  Port:  " +
        std::to_string(m_port);
    EXPECT_EQ(box.size(), 9 + text.size()) << box;
    EXPECT_EQ(box.find(text), 9u) << box;
    EXPECT_EQ(box[0], '[');
    EXPECT_TRUE(session.screenshot(m_folder + "/connect-failed.png"));
    session.send(tqGuiAnswer(tqWxIdOk));
    // The status changes as the box returns.
    dump = waitDump(session, [](const tqGuiDump& d) { return d.find("dialog") == nullptr; });
    EXPECT_EQ(dump.find("dialog"), nullptr);
    EXPECT_EQ(title(dump), "TarqoLumoscope - [Idle]");
    EXPECT_EQ(source(dump), "Idle : No connection or movie");
    EXPECT_NE(console(dump, 0).find(dumped("] Network connect failed.\r\n\r\nCheck the lumoscope server is "
                                           "running on the following IP address:\r\n\r\n\tHost:  127.0.0.1")),
              std::string::npos);
    EXPECT_EQ(session.quit(), 0);
}

// A server that sends a packet length no packet may have after three frames and keeps its end open:
// the program takes the three frames, closes the connection itself and reports it as any lost
// connection, with a line first that says why; with Auto Reconnect off, the one error box and the
// status idle.
TEST_F(Connection, AnImpossiblePacketLengthClosesTheConnectionWithALineThatSaysWhy)
{
    startServer({"--frames", "10", "--interval", "5", "--wait-ack", "--bad-length-after", "3"});
    tqGuiSession session(m_folder + "/run");
    writeSettings(session, m_port, false);
    ASSERT_TRUE(session.start({}));
    session.send("wait-idle");
    session.send(tqGuiCommand(ID_NETWORK_CONNECT));
    session.send(tqGuiAnswer(tqWxIdOk));
    ASSERT_TRUE(serverSays("connected"));
    ASSERT_TRUE(serverSays("bad-length"));
    // The program, not the server, ends the connection.
    ASSERT_TRUE(serverSays("closed"));
    ASSERT_TRUE(serverSays("done 3 closed"));
    EXPECT_EQ(std::count(m_linesSeen.begin(), m_linesSeen.end(), "ack"), 3);
    const tqGuiDump boxed = waitDump(session, [](const tqGuiDump& d) { return d.find("dialog") != nullptr; });
    ASSERT_EQ(boxed.all("dialog").size(), 1u) << tqReadFile(session.folder() + "/program.log");
    EXPECT_NE(tqDumpDialog::find(boxed, "Error").message().find("] Network connect failed."),
              std::string::npos);
    EXPECT_TRUE(session.screenshot(m_folder + "/impossible-length.png"));
    EXPECT_EQ(
        session.xdotool({"search", "--sync", "--onlyvisible", "--name", "^Error$", "windowfocus", "--sync"}),
        0);
    EXPECT_TRUE(session.input({"key", "Return"}));
    const tqGuiDump dump = waitDump(session, [](const tqGuiDump& d) { return d.find("dialog") == nullptr; });

    EXPECT_EQ(tqDumpTitle::find(dump).text(), "TarqoLumoscope - [Idle]");
    EXPECT_EQ(tqDumpStatus::find(dump, "1").text(), "Idle : No connection or movie");
    EXPECT_EQ(tqDumpConnection::find(dump, "127.0.0.1").state(), "0");
    const std::string why = "The server " + target() +
                            " sent a packet of an impossible length (134217729 bytes); the connection was "
                            "closed.\\r\\r\\n";
    const std::string local = tqDumpConsole::find(dump, "0").text();
    EXPECT_EQ(tqCountOf(local, why), 1u) << local;
    // Why, then the disconnect and the line of every lost connection.
    const size_t at = local.find(why);
    ASSERT_NE(at, std::string::npos) << local;
    EXPECT_EQ(local.find("Attempting to disconnect from " + target() + "..", at + why.size()),
              at + why.size())
        << local;
    EXPECT_NE(local.find("] Network connect failed.", at), std::string::npos) << local;
    // Every frame before the length reached the program, and nothing after it.
    const std::string remote = tqDumpConsole::find(dump, "1").text();
    EXPECT_EQ(tqCountOf(remote, "frame "), 3u) << remote;
    EXPECT_NE(remote.find("frame 2\\r"), std::string::npos) << remote;
    EXPECT_EQ(session.quit(), 0);
}

// With Auto Reconnect on, the same close backs off as after any close and connects again.
TEST_F(Connection, AnImpossiblePacketLengthIsReconnectedAfterTheBackoffWithAutoReconnectOn)
{
    startServer(
        {"--clients", "2", "--frames", "10", "--interval", "5", "--wait-ack", "--bad-length-after", "2"});
    tqGuiSession session(m_folder + "/run");
    writeSettings(session, m_port, true);
    ASSERT_TRUE(session.start({}));
    ASSERT_TRUE(serverSays("client 1"));
    ASSERT_TRUE(serverSays("bad-length"));
    ASSERT_TRUE(serverSays("closed"));
    ASSERT_TRUE(serverSays("client 2"));
    ASSERT_TRUE(serverSays("connected"));
    const std::string why = "The server " + target() +
                            " sent a packet of an impossible length (134217729 bytes); the connection was "
                            "closed.\\r\\r\\n";
    const std::string lost = "Connection closed by " + target() + " - auto reconnect on.\\r\\r\\n";
    const tqGuiDump dump = waitDump(session,
                                    [&](const tqGuiDump& d)
                                    {
                                        const std::string local = tqDumpConsole::find(d, "0").text();
                                        return tqCountOf(local, "Connected to [" + target() + "]") == 2;
                                    });
    const std::string local = tqDumpConsole::find(dump, "0").text();
    EXPECT_EQ(tqCountOf(local, "Connected to [" + target() + "]"), 2u) << local;
    const size_t at = local.find(why);
    ASSERT_NE(at, std::string::npos) << local;
    const size_t lostAt = local.find(lost, at);
    ASSERT_NE(lostAt, std::string::npos) << local;
    // The second connection comes only after the close was reported and the back-off waited.
    const std::string connected = "Connected to [" + target() + "]";
    const size_t second = local.find(connected, local.find(connected) + connected.size());
    ASSERT_NE(second, std::string::npos) << local;
    EXPECT_GT(second, lostAt) << local;
    EXPECT_EQ(dump.find("dialog"), nullptr);
    EXPECT_EQ(session.quit(), 0);
}

TEST_F(Connection, ARefusedMovieFileLeavesTheConnectionAndTheIdleProgramAsleep)
{
    startServer({"--frames", "5", "--interval", "0", "--linger", "40000"});
    tqGuiSession session(m_folder + "/run");
    writeSettings(session, m_port, true);
    ASSERT_TRUE(session.start({}));
    const auto connected = [](const tqGuiDump& d)
    { return connection(d).state() == "2" && frames(d) == "5"; };
    ASSERT_TRUE(connected(waitDump(session, connected))) << tqReadFile(session.folder() + "/program.log");
    // The main thread's waits that ended, per second over two seconds: how often the idle program wakes.
    const auto wakesPerSecond = [&]
    {
        const auto switches = [&]
        {
            std::istringstream status(tqReadFile("/proc/" + std::to_string(session.pid()) + "/status"));
            for (std::string line; std::getline(status, line);)
            {
                if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                {
                    return std::stol(line.substr(24));
                }
            }
            return -1L;
        };
        const long before = switches();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        return double(switches() - before) / 2.0;
    };
    const double connectedWakes = wakesPerSecond();

    // Movie > Open on a file of bytes that frame no packet, the file chosen through the automation.
    const std::string noise = tqLumoWire::noise(4096);
    const std::string path = m_folder + "/random.tqm";
    tqWriteFile(path, noise);
    EXPECT_TRUE(session.input({"key", "alt+m"}));
    ASSERT_TRUE(session.waitDump([](const tqGuiDump& d) { return d.menuOpen(); }).menuOpen());
    EXPECT_TRUE(session.input({"key", "Return"}));
    const auto dialog = [](const std::string& title)
    { return [title](const tqGuiDump& d) { return tqDumpDialog::find(d, title).title() == title; }; };
    ASSERT_TRUE(dialog("Open Tarqo Movie File")(waitDump(session, dialog("Open Tarqo Movie File"))));
    session.send(tqGuiAnswer(tqWxIdOk, {{ID_FILE_DIALOG_PATH, path}}));
    ASSERT_TRUE(dialog("Error")(waitDump(session, dialog("Error"))));
    EXPECT_TRUE(session.screenshot(m_folder + "/refused.png"));
    // OK on the error, once the box has the keyboard.
    EXPECT_EQ(
        session.xdotool({"search", "--sync", "--onlyvisible", "--name", "^Error$", "windowfocus", "--sync"}),
        0);
    EXPECT_TRUE(session.input({"key", "Return"}));
    const tqGuiDump after = waitDump(session, [](const tqGuiDump& d) { return d.find("dialog") == nullptr; });

    EXPECT_EQ(connection(after).state(), "2");
    EXPECT_EQ(source(after), "Connected to " + target());
    EXPECT_EQ(tqDumpMovie::find(after).state(), "0");
    EXPECT_EQ(tqCountOf(console(after, 0), "Attempting to disconnect"), 0u);
    const double refusedWakes = wakesPerSecond();
    std::printf("wake-ups per second: %.1f connected, %.1f after the refused file\n", connectedWakes,
                refusedWakes);
    // Both come mostly from the harness's own timer (20 ticks a second); a loop that polls its clock
    // wakes hundreds of times a second more.
    EXPECT_LT(refusedWakes, 2.0 * connectedWakes + 20.0);
    EXPECT_EQ(session.quit(), 0);
}

TEST_F(Connection, WithoutAServerTheWaitingProgramUsesLittleProcessorTime)
{
    m_port = m_refused.port();
    ASSERT_GT(m_port, 0);
    tqGuiSession session(m_folder + "/run");
    writeSettings(session, m_port, true);
    ASSERT_TRUE(session.start({}));
    session.send("wait-idle");
    ASSERT_FALSE(session.dump().lines.empty());
    const auto cpuSeconds = [&]
    {
        const std::string stat = tqReadFile("/proc/" + std::to_string(session.pid()) + "/stat");
        const size_t close = stat.rfind(')');
        std::istringstream fields(stat.substr(close + 2));
        std::string skip;
        for (int i = 0; i < 11; ++i) // state .. cmajflt, then utime and stime
        {
            fields >> skip;
        }
        long user = 0, system = 0;
        fields >> user >> system;
        return double(user + system) / double(::sysconf(_SC_CLK_TCK));
    };
    // Five seconds of the program left alone: what it uses of the processor in that time is measured.
    const double before = cpuSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const double used = cpuSeconds() - before;
    EXPECT_LT(used, 0.5) << "seconds of processor time in 5 s";
    // The attempts after 0.5, 0.5, 1 and 1.5 s of back-off (each begins once the last has failed).
    const std::string attempt = "Attempting to connect to " + target() + "..";
    const tqGuiDump dump =
        waitDump(session, [&](const tqGuiDump& d) { return tqCountOf(console(d, 0), attempt) >= 4; });
    EXPECT_GE(tqCountOf(console(dump, 0), attempt), 4u);
    EXPECT_EQ(title(dump), "TarqoLumoscope - [Connecting..]");
    EXPECT_EQ(session.quit(), 0);
}

TEST_F(Connection, TheConnectDialogHoldsTheFramesAndNoneIsLost)
{
    // Three seconds of frames at the least: the dialog opens long before their end.
    startServer({"--frames", "60", "--interval", "50", "--wait-ack", "--linger", "20000"});
    tqGuiSession session(m_folder + "/run");
    writeSettings(session, m_port, true);
    ASSERT_TRUE(session.start({}));
    ASSERT_TRUE(serverSays("frame 5"));
    session.send(tqGuiCommand(ID_NETWORK_CONNECT));
    tqGuiDump open = waitDump(session, [](const tqGuiDump& d) { return d.find("dialog") != nullptr; });
    ASSERT_TRUE(tqDumpDialog::find(open, "Select Connection..").found());
    // The open dialog holds the frames: the program took `held`, and acknowledged each, so the server
    // sent one more (frames count from 0) and now waits for its acknowledgement.
    const std::string held = frames(open);
    ASSERT_NE(held, tqDumpMissing);
    ASSERT_LT(std::stoi(held), 60);
    const std::string last = "frame " + held;
    ASSERT_TRUE(std::find(m_linesSeen.begin(), m_linesSeen.end(), last) != m_linesSeen.end() ||
                serverSays(last));
    session.send("sleep\t1000");
    EXPECT_EQ(frames(session.dump()), held);
    std::string line;
    int sentWhileOpen = 0;
    while (m_server->readLine(line, 300))
    {
        m_linesSeen.push_back(line);
        sentWhileOpen += line.rfind("frame ", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(sentWhileOpen, 0);
    EXPECT_TRUE(session.screenshot(m_folder + "/connect-dialog.png"));

    session.send(tqGuiAnswer(tqWxIdCancel)); // Cancel
    const tqGuiDump done = waitDump(session, [](const tqGuiDump& d) { return frames(d) == "60"; });
    EXPECT_EQ(frames(done), "60");
    EXPECT_EQ(countAcks(60), 60);
    // Cancel changed nothing: one attempt, the same connection.
    EXPECT_EQ(tqCountOf(console(done, 0), "Attempting to connect"), 1u);
    EXPECT_EQ(connection(done).state(), "2");
    EXPECT_EQ(session.quit(), 0);
}

TEST_F(Connection, TheConnectDialogOffersTheRecentServersAndReadsThePort)
{
    tqGuiSession session(m_folder + "/run");
    writeSettings(session, 1001, false,
                  "\"LastGoodMachineName1\"=\"hostB\"\n\"LastGoodMachinePort1\"=dword:000003ea\n"
                  "\"LastGoodMachineName2\"=\"hostC\"\n\"LastGoodMachinePort2\"=dword:000003eb\n");
    // The ports typed below are dialled in a network of the program's own, where they are refused.
    tqGuiSession::Options options;
    options.privateNetwork = true;
    ASSERT_TRUE(session.start(options));
    session.send("wait-idle");
    const tqGuiDump fresh = session.dump();
    // A fresh console: its title and the dashed line, nothing else.
    EXPECT_EQ(console(fresh, 0), s_freshLocal);
    EXPECT_EQ(console(fresh, 1), "Remote Console\\r\\n" + std::string(s_dashes) + "\\r\\n");

    session.send(tqGuiCommand(ID_NETWORK_CONNECT));
    tqGuiDump dump =
        waitDump(session, [](const tqGuiDump& d) { return tqDumpField::find(d, IDC_CONNECT_HOST).found(); });
    const tqDumpField hosts = tqDumpField::find(dump, IDC_CONNECT_HOST);
    ASSERT_TRUE(hosts.found());
    EXPECT_EQ(hosts.value(), "127.0.0.1");
    EXPECT_EQ(hosts.entries(),
              (std::vector<std::string>{"127.0.0.1", "hostB", "hostC", "localhost", "localhost"}));
    EXPECT_EQ(tqDumpField::find(dump, IDC_CONNECT_PORT).value(), "1001");
    EXPECT_EQ(tqDumpField::find(dump, IDC_CONNECT_AUTO_RECONNECT).value(), "0");
    session.send(tqGuiFill({{IDC_CONNECT_HOST, "#2"}})); // choosing the third entry shows its port
    dump = session.dump();
    EXPECT_EQ(tqDumpField::find(dump, IDC_CONNECT_PORT).value(), "1003");
    EXPECT_TRUE(session.screenshot(m_folder + "/connect-dialog-fields.png"));
    session.send(tqGuiAnswer(tqWxIdCancel));
    dump = waitDump(session, [](const tqGuiDump& d) { return d.find("dialog") == nullptr; });
    EXPECT_EQ(console(dump, 0), s_freshLocal);
    EXPECT_EQ(connection(dump).port(), "1001");

    // The user selects part of the local console; what is appended still goes to the end.
    const tqDumpPane consolePane = tqDumpPane::find(dump, ID_VIEW_CONSOLE);
    ASSERT_TRUE(consolePane.found());
    ASSERT_TRUE(consolePane.complete());
    const int x = consolePane.rect().x;
    const int y = consolePane.rect().y;
    EXPECT_EQ(session.xdotool({"mousemove", std::to_string(x + 8), std::to_string(y + 8), "mousedown", "1",
                               "mousemove", std::to_string(x + 90), std::to_string(y + 24), "mouseup", "1"}),
              0);

    const struct
    {
        const char* port;
        const char* attempt;
    } ports[] = {{"123abc", "Attempting to connect to 127.0.0.1:123..\\r\\r\\n"},
                 {"", "Attempting to connect to 127.0.0.1:0..\\r\\r\\n"}};
    std::string before = console(dump, 0);
    for (const auto& row : ports)
    {
        session.send(tqGuiCommand(ID_NETWORK_CONNECT));
        session.send(tqGuiAnswer(tqWxIdOk, {{IDC_CONNECT_HOST, "127.0.0.1"}, {IDC_CONNECT_PORT, row.port}}));
        dump = waitDump(session, [&](const tqGuiDump& d)
                        { return console(d, 0).find(row.attempt) != std::string::npos; });
        const std::string after = console(dump, 0);
        EXPECT_EQ(after.find(row.attempt), before.size()) << row.port;
        EXPECT_EQ(after.rfind(before, 0), 0u) << row.port;
        waitDump(session, [](const tqGuiDump& d) { return d.find("dialog", "Error") != nullptr; });
        session.send(tqGuiAnswer(tqWxIdOk));
        dump = waitDump(session, [](const tqGuiDump& d) { return d.find("dialog") == nullptr; });
        before = console(dump, 0);
    }
    // Failed attempts never enter the recent list.
    EXPECT_EQ(tqDumpMru::find(dump, 0).port(), "1001");
    EXPECT_EQ(tqDumpMru::find(dump, 1).host(), "hostB");
    EXPECT_EQ(session.quit(), 0);
}

// Every shape's material refers to one texture that the view shares, so a scene of more shapes than a
// 16-bit count holds gives that texture more references than its count can tell. The scene ends when
// the user disconnects and again when the program closes: neither may free the texture while shapes
// still use it, and the settings are saved at the end.
TEST_F(Connection, ASceneOfMoreShapesThanACountHoldsEndsAndTheSettingsAreSaved)
{
    startServer({"--seconds", "170", "--objects", "70000", "--clients", "2", "--frames", "2", "--wait-ack",
                 "--linger", "170000"});
    tqGuiSession session(m_folder + "/run");
    writeSettings(session, m_port, true);
    ASSERT_TRUE(session.start({}));
    const auto framesAre = [](const char* n) { return [n](const tqGuiDump& d) { return frames(d) == n; }; };
    ASSERT_TRUE(serverSays("frame 1", 60000));
    ASSERT_EQ(frames(waitDump(session, framesAre("2"), 60000)), "2")
        << tqReadFile(session.folder() + "/program.log");
    EXPECT_TRUE(session.screenshot(m_folder + "/many-shapes.png"));

    // Network > Disconnect, by its accelerator; the keyboard goes to the window under the pointer, once
    // the program has seen the pointer come.
    ASSERT_TRUE(session.input({"mousemove", "400", "300"}));
    session.dump();
    ASSERT_TRUE(session.input({"key", "ctrl+alt+d"}));
    ASSERT_TRUE(serverSays("done 2 finished", 60000));
    tqGuiDump dump =
        waitDump(session, [](const tqGuiDump& d)
                 { return console(d, 0).find("Disconnection successful.") != std::string::npos; });
    ASSERT_NE(console(dump, 0).find("Disconnection successful."), std::string::npos)
        << tqReadFile(session.folder() + "/program.log");
    EXPECT_EQ(connection(dump).state(), "0");

    // Network > Connect..., to the same server, whose next client this is.
    ASSERT_TRUE(session.input({"mousemove", "400", "300"}));
    session.dump();
    ASSERT_TRUE(session.input({"key", "ctrl+alt+n"}));
    session.send(tqGuiAnswer(tqWxIdOk));
    ASSERT_TRUE(serverSays("client 2", 60000));
    ASSERT_TRUE(serverSays("frame 1", 60000));
    dump = waitDump(session, framesAre("2"), 60000);
    ASSERT_EQ(frames(dump), "2") << tqReadFile(session.folder() + "/program.log");

    EXPECT_EQ(session.quit(60000), 0) << tqReadFile(session.folder() + "/program.log");
    const std::string hive = tqReadFile(session.hivePath());
    EXPECT_NE(hive.find("[Software\\Tarqo\\TarqoLumoscope\\Control Bar State]\n\"Perspective\"=\"layout2|"),
              std::string::npos)
        << hive;
    EXPECT_NE(hive.find("\"Window Position\"=\""), std::string::npos) << hive;
}

TEST_F(Connection, DisconnectWithoutAConnection)
{
    m_port = m_refused.port();
    tqGuiSession session(m_folder + "/run");
    writeSettings(session, m_port, true);
    ASSERT_TRUE(session.start({}));
    session.send("wait-idle");
    // Auto-reconnect on: no message box, auto-reconnect goes off.
    session.send(tqGuiCommand(ID_NETWORK_DISCONNECT));
    session.send("wait-idle");
    tqGuiDump dump = session.dump();
    EXPECT_EQ(dump.find("dialog"), nullptr);
    EXPECT_EQ(connection(dump).autoReconnect(), "0");
    EXPECT_EQ(tqDumpCheck::find(dump, ID_NETWORK_AUTO_RECONNECT).checked(), "0");
    EXPECT_EQ(title(dump), "TarqoLumoscope - [Idle]");
    // Neither a connection nor auto-reconnect: the command cannot be performed.
    session.send(tqGuiCommand(ID_NETWORK_DISCONNECT));
    dump = waitDump(session, [](const tqGuiDump& d) { return d.find("dialog") != nullptr; });
    EXPECT_EQ(tqDumpDialog::find(dump, "Could not perform command").message(),
              "No open network connection to disconnect from.");
    EXPECT_TRUE(session.screenshot(m_folder + "/disconnect-refused.png"));
    session.send(tqGuiAnswer(tqWxIdOk));
    EXPECT_EQ(session.quit(), 0);
}
