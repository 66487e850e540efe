// The connection document without the toolkit: a recording stand-in for the main frame, the real
// client on 127.0.0.1, socket messages pumped by the test, and a clock of the test's own for the
// back-off. The recent-server list, the back-off steps and their reset, the idle loop resting while
// only the back-off is pending, a refused movie file that leaves the connection alone, and one frame
// per idle pass against the test debug server.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "App/Document/CConnectionDoc.h"
#include "App/Settings/tqAppProfile.h"
#include "AppSettings/Support/tqStoredSettings.h"
#include "Common/Base/System/Clock/tqSystemClock.h"
#include "Common/Base/System/Io/Socket/tqSocketMessageSink.h"
#include "Lumo/Client/tqLumoClient.h"
#include "Lumo/Support/tqLumoLoopbackPeer.h"
#include "Lumo/Support/tqLumoServerProgram.h"
#include "Lumo/Support/tqLumoTestFiles.h"
#include "Lumo/Support/tqLumoWire.h"
#include "Platform/SocketEvents/tqSocketEventDispatcher.h"
#include "Platform/SocketEvents/tqSocketMessageQueue.h"

#ifndef LUMO_TEST_SERVER
#error "LUMO_TEST_SERVER must name the test debug server that these tests run (the build defines it)"
#endif

namespace
{
namespace fs = std::filesystem;

// Runs the connection document from connect to close against loopback listeners, a scripted peer
// or the test server program, with a host that logs calls instead of showing anything. Socket
// events land in the host's queue; pumpMessages empties it and either marks data pending or hands
// the event to the document, and StepIdle takes in frames and starts reconnects. The document's
// time is a manual clock, while the tests' own timeouts use the real one. The fixture installs
// clock and dispatcher before a document is made and puts the old state back once it is gone.
class RecordingHost : public CConnectionDocHost
{
public:
    void AppendConsole(int tab, const std::string& text) override
    {
        // Tab 0 has its own text and any other tab shares the second. The text also goes into
        // m_events, where its place among the repaints can be checked.
        m_console[tab == 0 ? 0 : 1] += text;
        m_events.push_back("console " + text);
    }
    void SetStatusIdle() override { m_status.push_back("idle"); }
    void SetStatusConnecting(const char* host, int port) override
    {
        m_status.push_back("connecting " + std::string(host) + ":" + std::to_string(port));
    }
    void SetStatusConnected(const char* host, int port) override
    {
        m_status.push_back("connected " + std::string(host) + ":" + std::to_string(port));
    }
    // The host answers as a main frame that is visible, with its bars shown and no menu open.
    tqBool IsBarVisible(int) const override { return true; }
    tqBool IsFrameVisible() const override { return true; }
    tqBool IsInMenuLoop() const override { return false; }
    void RefreshStatBars() override {}
    void ResetStatBars() override {}
    void InvalidateViews() override {}
    void UpdateViews() override
    {
        // Reads the frame count at the moment of the repaint, which tells which frame a view would
        // show; after a disconnect that count is 0.
        m_drawnFrames.push_back(tqLumoGetCurrentFrameCount());
        m_events.push_back("draw " + std::to_string(m_drawnFrames.back()));
    }
    // Socket events are queued here until pumpMessages takes them out, so a test decides when the
    // document hears of them.
    tqSocketMessageSink* GetSocketSink() override { return &m_queue; }
    void MessageBox(const std::string& text, const std::string& title, MessageIcon) override
    {
        m_boxes.push_back(title + ": " + text);
    }
    // The request is only recorded and no timer is set: a test that wants the later pass has to
    // move the clock and call StepIdle itself.
    void WakeIdleAfter(double seconds) override { m_wakes.push_back(seconds); }
    void UpdateStatsText() override { ++m_statsTextUpdates; }
    void ShowNoStats() override { ++m_noStats; }
    void ForEachGraphicsView(const CDocument&, ViewOperation operation) override
    {
        m_views.push_back(operation);
    }

    std::string m_console[2];
    int m_statsTextUpdates = 0;
    int m_noStats = 0;
    std::vector<ViewOperation> m_views;
    std::vector<std::string> m_status;
    std::vector<std::string> m_boxes;
    std::vector<double> m_wakes;
    std::vector<tqInt32> m_drawnFrames; // the frame count at each repaint
    // Repaints ("draw 3": the frame count) and console texts ("console ...") in the order they came.
    std::vector<std::string> m_events;
    tqSocketMessageQueue m_queue;
};

// Ticks are milliseconds; the test moves the clock.
class ManualClock : public tqSystemClock
{
public:
    tqUint64 getTickCounter() override { return m_now; }
    tqUint64 getTicksPerSecond() override { return 1000; }
    // Stands still unless a test adds to it, so back-off waits and overdue draws come out the same
    // on a slow machine.
    tqUint64 m_now = 1000000;
};

class ConnectionDoc : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tqLumoInitBaseSystem();
        // The process id keeps test programs that run side by side out of each other's folders.
        m_folder = (fs::temp_directory_path() / ("lumo-doc-" + std::to_string(::getpid()))).string();
        fs::create_directories(m_folder);
        m_previousClock = tqSystemClock::s_instance;
        // The extra reference keeps the previous clock alive while it is replaced, so that
        // TearDown can put it back.
        m_previousClock->addReference();
        m_clock = new ManualClock();
        tqSystemClock::replaceInstance(m_clock);
        // The installed instance keeps the clock from here on; m_clock remains as a plain pointer
        // for moving the time and must not be used after TearDown has replaced it.
        m_clock->removeReference();
        m_dispatcher.install();
        m_profile = std::make_unique<tqAppProfile>(m_folder + "/Registry");
    }

    void TearDown() override
    {
        // The document goes first, while the profile it writes to, the host, the network and the
        // clock are still there. The network is closed before its dispatcher is taken out, and the
        // folder is removed last.
        m_document.reset();
        tqLumoCloseNetwork();
        m_dispatcher.uninstall();
        tqSystemClock::replaceInstance(m_previousClock);
        m_previousClock->removeReference();
        fs::remove_all(m_folder);
    }

    CConnectionDoc& makeDocument()
    {
        // The new document is built before the assignment destroys the one held so far, so for a
        // moment both exist. A reference returned earlier is dead after this line.
        m_document = std::make_unique<CConnectionDoc>(m_host, *m_profile);
        return *m_document;
    }

    // The main frame's share of the message loop: a read without error only marks data pending.
    void pumpMessages(int waitMs)
    {
        m_dispatcher.pump(waitMs);
        tqSocketMessageQueue::Message message;
        while (m_host.m_queue.pop(message))
        {
            const tqUint32 param = message.m_param;
            // Data that arrived without an error is only noted and waits for the next StepIdle.
            // Other events, such as a finished connect, a close or a read with an error, go to the
            // document at once.
            if (tqSocketMessageSink::getEvent(param) == tqSocketMessageSink::EVENT_READ &&
                tqSocketMessageSink::getError(param) == 0)
            {
                m_document->m_bDataPending = true;
            }
            else
            {
                m_document->HandleNetworkNotification(param);
            }
        }
    }

    // Message-loop passes (the clock standing still) until done() holds; false after 5 s.
    bool pumpUntil(const std::function<bool()>& done)
    {
        // Uses the real clock, because the document's clock does not move by itself and would
        // never reach a deadline.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The condition is tested before the time limit and before any pumping, so one that
        // already holds returns at once. Tests also put their idle passes into it, which then run
        // once per round.
        while (!done())
        {
            if (std::chrono::steady_clock::now() > end)
            {
                return false;
            }
            pumpMessages(5);
        }
        return true;
    }

    // The repaints while the idle loop runs as the toolkit's does until 30 frames are in: a pass for
    // each read event and another whenever the last pass asked for more. The clock moves by stepMs a
    // pass.
    std::vector<tqInt32> drawnFrames(CConnectionDoc& document, int stepMs)
    {
        bool more = false;
        // An EXPECT and not an ASSERT, since a function that returns a value cannot use the
        // latter; after a timeout the caller still gets the frames drawn so far.
        EXPECT_TRUE(pumpUntil(
            [&]
            {
                if (document.m_bDataPending || more)
                {
                    more = document.StepIdle(false);
                    // The clock moves after the pass, so the first frame is handled at the
                    // starting time and the second stepMs later.
                    m_clock->m_now += tqUint64(stepMs);
                }
                // Thirty frames taken in are not enough: the last pass may have asked for another
                // one that still has to draw.
                return tqLumoGetCurrentFrameCount() == 30 && !more;
            }));
        return m_host.m_drawnFrames;
    }

    static size_t count(const std::string& text, const std::string& part)
    {
        size_t n = 0;
        // Searching goes on one character after each hit, so overlapping hits count too: "aa" is
        // found twice in "aaa".
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        {
            ++n;
        }
        return n;
    }

    std::string m_folder;
    RecordingHost m_host;
    // Borrowed from the installed clock instance; the fixture gives up its own reference in SetUp.
    ManualClock* m_clock = nullptr;
    tqSystemClock* m_previousClock = nullptr;
    tqSocketEventDispatcher m_dispatcher;
    std::unique_ptr<tqAppProfile> m_profile;
    // Declared after the host and the profile it refers to, so it would be destroyed before them
    // even without the reset in TearDown.
    std::unique_ptr<CConnectionDoc> m_document;
};

// A listening socket on 127.0.0.1 whose port is free again once it is closed.
class Listener
{
public:
    // Port 0 lets the system choose a free port; a given port lets a test bring a server up at an
    // address the document is already trying.
    explicit Listener(int port = 0)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // SO_REUSEADDR lets the port be bound again although connections closed a moment ago may
        // still linger on it.
        const int on = 1;
        ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(m_fd, 4);
        // Reads the address back, because with port 0 the real number is known only after the
        // bind.
        socklen_t size = sizeof(address);
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
    }
    ~Listener()
    {
        closeAccepted();
        ::close(m_fd);
    }
    int port() const { return m_port; }
    // Waits for a client for at most 5 s.
    bool accept()
    {
        // Polling first bounds the wait; a bare accept would hang the test if no client came.
        pollfd wait = {m_fd, POLLIN, 0};
        if (::poll(&wait, 1, 5000) != 1)
        {
            return false;
        }
        // Overwrites the handle of an earlier client, so closeAccepted() has to be called before a
        // second accept.
        m_accepted = ::accept(m_fd, nullptr, nullptr);
        return m_accepted >= 0;
    }
    void closeAccepted()
    {
        if (m_accepted >= 0)
        {
            ::close(m_accepted);
            // Marks the handle as gone, so the destructor does not close it a second time.
            m_accepted = -1;
        }
    }

private:
    int m_fd = -1;
    int m_port = 0;
    int m_accepted = -1;
};

// One row of the recent-server test: the list stored in the profile, the server then added, and
// the list the document must hold afterwards.
struct MruCase
{
    const char* name;
    std::vector<std::pair<std::string, int>> before;
    std::pair<std::string, int> added;
    std::vector<std::pair<std::string, int>> after;
};
} // namespace

TEST_F(ConnectionDoc, AnEmptyProfileGivesFiveLocalServersAndAutoReconnect)
{
    CConnectionDoc& document = makeDocument();
    // Nothing was stored, so the whole list has to be filled with the default server, and the
    // current host and port match it.
    for (int i = 0; i < CConnectionDoc::MRU_COUNT; ++i)
    {
        std::string host;
        tqInt32 port = 0;
        document.GetMRUConnection(host, port, i);
        EXPECT_EQ(host, "localhost");
        EXPECT_EQ(port, 25001);
    }
    EXPECT_TRUE(document.m_bAutoReconnect);
    EXPECT_EQ(document.m_host, "localhost");
    EXPECT_EQ(document.m_port, 25001);
}

TEST_F(ConnectionDoc, RecentServersMoveToTheFrontAndDropTheOldest)
{
    const std::vector<std::pair<std::string, int>> five = {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}};
    // A server is known by host and port together. So c with port 9 is a new entry: it goes to the
    // front, c with port 3 stays and e drops out. A known server only moves, and the list keeps
    // its length of five.
    const MruCase cases[] = {
        {"third to the front", five, {"c", 3}, {{"c", 3}, {"a", 1}, {"b", 2}, {"d", 4}, {"e", 5}}},
        {"first stays", five, {"a", 1}, five},
        {"new drops the fifth", five, {"f", 6}, {{"f", 6}, {"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}}},
        {"same host, other port is new", five, {"c", 9}, {{"c", 9}, {"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}}},
        {"case of the host ignored, stored case kept",
         {{"a", 1}, {"b", 2}, {"Server.Lab", 7}, {"d", 4}, {"e", 5}},
         {"SERVER.lab", 7},
         {{"Server.Lab", 7}, {"a", 1}, {"b", 2}, {"d", 4}, {"e", 5}}},
    };
    for (const MruCase& row : cases)
    {
        for (size_t i = 0; i < row.before.size(); ++i)
        {
            // Overwrites the five stored entries, so what the previous row left in the profile
            // does not matter when the next document reads it.
            m_profile->writeString("Connections", ("LastGoodMachineName" + std::to_string(i)).c_str(),
                                   row.before[i].first);
            m_profile->writeInt("Connections", ("LastGoodMachinePort" + std::to_string(i)).c_str(),
                                tqUint32(row.before[i].second));
        }
        CConnectionDoc& document = makeDocument();
        document.AddMRUConnection(row.added.first, row.added.second);
        for (size_t i = 0; i < row.after.size(); ++i)
        {
            std::string host;
            tqInt32 port = 0;
            // The result is read from the document and not from the profile, which keeps this
            // check apart from the writing back.
            document.GetMRUConnection(host, port, int(i));
            EXPECT_EQ(host, row.after[i].first) << row.name << ", entry " << i;
            EXPECT_EQ(port, row.after[i].second) << row.name << ", entry " << i;
        }
    }
}

TEST_F(ConnectionDoc, StoredServersThatCannotBeReachedAreReplacedByTheDefault)
{
    // The five ways an entry is refused: an empty name, a name with a space, a name of 256
    // characters, port 0, and a port one above 65535.
    const std::pair<std::string, tqUint32> stored[] = {{"", 25001},
                                                       {"two words", 80},
                                                       {std::string(256, 'h'), 80},
                                                       {"ok.example", 0},
                                                       {"ok.example", 65536}};
    for (size_t i = 0; i < std::size(stored); ++i)
    {
        m_profile->writeString("Connections", ("LastGoodMachineName" + std::to_string(i)).c_str(),
                               stored[i].first);
        m_profile->writeInt("Connections", ("LastGoodMachinePort" + std::to_string(i)).c_str(),
                            stored[i].second);
    }
    // Stored as text where a number is expected, so this value too has to fall back to its
    // default, which is on.
    m_profile->writeString("Connections", "AutoReconnect", "yes");
    CConnectionDoc& document = makeDocument();
    // Name and port are replaced separately: "two words" with port 80 becomes localhost but keeps
    // 80, while ok.example with port 0 keeps its name and gets 25001.
    const std::pair<std::string, tqInt32> loaded[] = {{"localhost", 25001},
                                                      {"localhost", 80},
                                                      {"localhost", 80},
                                                      {"ok.example", 25001},
                                                      {"ok.example", 25001}};
    for (int i = 0; i < CConnectionDoc::MRU_COUNT; ++i)
    {
        std::string host;
        tqInt32 port = 0;
        document.GetMRUConnection(host, port, i);
        EXPECT_EQ(host, loaded[i].first) << i;
        EXPECT_EQ(port, loaded[i].second) << i;
    }
    EXPECT_TRUE(document.m_bAutoReconnect);
    // Five refused server entries and the AutoReconnect text make six reports.
    EXPECT_EQ(m_profile->getReports().size(), 6u);
    // The default is also written back as a number, replacing the text that could not be used.
    EXPECT_EQ(tqStoredDword(*m_profile, "Connections", "AutoReconnect"), 1u);
}

TEST_F(ConnectionDoc, RecentServersAutoReconnectAndViewersAreWrittenAsTheyChange)
{
    CConnectionDoc& document = makeDocument();
    int changes = 0;
    m_profile->setChangeListener([&] { ++changes; });
    document.AddMRUConnection("Host-Y", 4343);
    EXPECT_EQ(tqStoredText(*m_profile, "Connections", "LastGoodMachineName0"), "Host-Y");
    EXPECT_EQ(tqStoredDword(*m_profile, "Connections", "LastGoodMachinePort0"), 4343u);
    // The new server took entry 0, so the entry that was there has to be stored again one place
    // further down.
    EXPECT_EQ(tqStoredText(*m_profile, "Connections", "LastGoodMachineName1"), "localhost");
    document.SetAutoReconnect(false);
    EXPECT_EQ(tqStoredDword(*m_profile, "Connections", "AutoReconnect"), 0u);
    document.GetPluginMenu().SetItemCheck(5, true);
    EXPECT_EQ(tqStoredDword(*m_profile, "LastSelectedViewerIds", "Viewer5"), 1u);
    document.GetPluginMenu().SetItemCheck(5, false);
    EXPECT_EQ(tqStoredDword(*m_profile, "LastSelectedViewerIds", "Viewer5"), 0u);
    EXPECT_GT(changes, 0);
    // The same server again changes nothing in the file.
    const int before = changes;
    document.AddMRUConnection("Host-Y", 4343);
    EXPECT_EQ(changes, before);
    // The listener holds a reference to the local counter, while the document and the profile live
    // on into TearDown. It has to be removed before the counter goes.
    m_profile->setChangeListener(nullptr);
}

TEST_F(ConnectionDoc, TheRecentListIsWrittenBackWhenTheDocumentGoes)
{
    makeDocument().AddMRUConnection("Host-X", 4242);
    m_document->SetAutoReconnect(false);
    // Runs the destructor, so the checks below see the profile as a later start would find it.
    m_document.reset();
    EXPECT_EQ(tqStoredText(*m_profile, "Connections", "LastGoodMachineName0"), "Host-X");
    EXPECT_EQ(tqStoredDword(*m_profile, "Connections", "LastGoodMachinePort0"), 4242u);
    EXPECT_EQ(tqStoredText(*m_profile, "Connections", "LastGoodMachineName1"), "localhost");
    EXPECT_EQ(tqStoredDword(*m_profile, "Connections", "AutoReconnect"), 0u);
}

TEST_F(ConnectionDoc, TheViewersMenuStartsWithTheStoredSelectionAndWritesItsOwnBack)
{
    // Stored before the document is made, because the menu takes its first state from the profile.
    m_profile->writeInt("LastSelectedViewerIds", "Viewer3", 1);
    m_profile->writeInt("LastSelectedViewerIds", "Viewer7", 1);
    CPluginMenu& menu = makeDocument().GetPluginMenu();
    EXPECT_TRUE(menu.IsChecked(3));
    EXPECT_TRUE(menu.IsChecked(7));
    EXPECT_FALSE(menu.IsChecked(4));
    menu.SetItemCheck(7, false);
    menu.SetItemCheck(12, true);
    m_document.reset();
    EXPECT_EQ(tqStoredDword(*m_profile, "LastSelectedViewerIds", "Viewer3"), 1u);
    // Unchecking has to store a 0; if the old 1 were left in place, the viewer would be selected
    // again at the next start.
    EXPECT_EQ(tqStoredDword(*m_profile, "LastSelectedViewerIds", "Viewer7"), 0u);
    EXPECT_EQ(tqStoredDword(*m_profile, "LastSelectedViewerIds", "Viewer12"), 1u);
    EXPECT_EQ(tqStoredDword(*m_profile, "LastSelectedViewerIds", "Viewer0"), 0u);
}

TEST_F(ConnectionDoc, DisconnectWithoutAConnectionSaysNothing)
{
    CConnectionDoc& document = makeDocument();
    document.Disconnect();
    // With nothing open there is nothing to close, so neither an attempt nor a success may be
    // reported.
    EXPECT_EQ(m_host.m_console[0], "");
}

TEST_F(ConnectionDoc, BackoffGrowsByHalfSecondsToFourAndReturnsToZeroAfterAConnection)
{
    int port = 0;
    {
        // Takes a free port and gives it up at the end of the block, so that connecting to it is
        // refused until a server is started there later.
        Listener probe;
        port = probe.port();
    }
    m_profile->writeString("Connections", "LastGoodMachineName0", "127.0.0.1");
    m_profile->writeInt("Connections", "LastGoodMachinePort0", tqUint32(port));
    CConnectionDoc& document = makeDocument();
    // Opens no connection by itself; the attempts below come from the idle passes and go to the
    // first stored server.
    ASSERT_TRUE(document.OnNewDocument());
    EXPECT_EQ(document.GetTitle(), "No Connection");

    // Holds the whole line with its ending, so that a port which merely begins with the same
    // digits cannot be counted.
    const std::string attempt = "Attempting to connect to 127.0.0.1:" + std::to_string(port) + "..\r\n";
    const std::string lost =
        "Connection closed by 127.0.0.1:" + std::to_string(port) + " - auto reconnect on.";
    // Steps of 50 ms; an attempt comes in the first step whose elapsed time exceeds the interval.
    const auto waitForAttempt = [&](int& waitedMs)
    {
        const size_t attemptsBefore = count(m_host.m_console[0], attempt);
        // The first pass runs with the clock unmoved, and each later one 50 ms further on. The
        // limit of 6000 ms lies well above the longest wait, so a missing attempt ends in a
        // failure and not in an endless loop.
        for (waitedMs = 0; waitedMs <= 6000; waitedMs += 50)
        {
            if (waitedMs > 0)
            {
                m_clock->m_now += 50;
            }
            // Cleared for each pass, so the count below shows that this one pass asked for exactly
            // one wake-up.
            m_host.m_wakes.clear();
            const tqBool more = document.StepIdle(false);
            if (count(m_host.m_console[0], attempt) > attemptsBefore)
            {
                return true;
            }
            // Only the back-off is pending: no idle time asked for, a wake-up at the interval's end.
            EXPECT_FALSE(more);
            EXPECT_EQ(m_host.m_wakes.size(), 1u);
        }
        return false;
    };

    // The interval begins at 0.5 s and grows by 0.5 s after each failure up to 4 s. Time has to
    // exceed it: at 500 ms nothing happens, and the next step, 550, brings the attempt. The eighth
    // wait reaches 4050 and the ninth stays there.
    const int expectedWaitsMs[] = {550, 1050, 1550, 2050, 2550, 3050, 3550, 4050, 4050};
    for (int expected : expectedWaitsMs)
    {
        int waited = 0;
        ASSERT_TRUE(waitForAttempt(waited));
        EXPECT_EQ(waited, expected);
        const size_t lostBefore = count(m_host.m_console[0], lost);
        // The manual clock stands still while the refusal comes in over the real socket, so the
        // next wait starts from a known tick.
        ASSERT_TRUE(pumpUntil([&] { return count(m_host.m_console[0], lost) > lostBefore; }));
    }
    EXPECT_EQ(document.GetReconnectInterval(), 4.0f);
    // With auto reconnect on, a failure is only a console line; a box for each attempt would pile
    // up.
    EXPECT_TRUE(m_host.m_boxes.empty());
    // A failed attempt never enters the recent list.
    std::string host;
    tqInt32 mruPort = 0;
    document.GetMRUConnection(host, mruPort, 1);
    EXPECT_EQ(host, "localhost");

    // A server appears: the next attempt connects and the interval goes back to 0.
    Listener server(port);
    int waited = 0;
    ASSERT_TRUE(waitForAttempt(waited));
    // The server's arrival does not shorten the wait that was already running.
    EXPECT_EQ(waited, 4050);
    ASSERT_TRUE(server.accept());
    ASSERT_TRUE(pumpUntil([] { return tqLumoGetNetworkState() == TQ_LUMO_NETWORK_CONNECTED; }));
    // The pass after the connect is the one that notes it: the interval is reset, the status is
    // set, and only now does the server enter the recent list.
    document.StepIdle(false);
    EXPECT_EQ(document.GetReconnectInterval(), 0.0f);
    EXPECT_TRUE(document.m_bConnectionNoted);
    EXPECT_EQ(m_host.m_status.back(), "connected 127.0.0.1:" + std::to_string(port));
    document.GetMRUConnection(host, mruPort, 0);
    EXPECT_EQ(host, "127.0.0.1");
    EXPECT_EQ(mruPort, port);

    // The server goes: the first wait is half a second again.
    const size_t lostBefore = count(m_host.m_console[0], lost);
    // Closes only the accepted connection; the listener stays, so the next attempt has a server to
    // reach.
    server.closeAccepted();
    ASSERT_TRUE(pumpUntil([&] { return count(m_host.m_console[0], lost) > lostBefore; }));
    EXPECT_EQ(m_host.m_status.back(), "connecting 127.0.0.1:" + std::to_string(port));
    ASSERT_TRUE(waitForAttempt(waited));
    // Eleven steps of 50 ms again: the reset interval has grown by one half second, not from the
    // earlier 4 s.
    EXPECT_EQ(waited, 550);
}

TEST_F(ConnectionDoc, WithoutAutoReconnectALostConnectionIsOneMessageBox)
{
    int port = 0;
    {
        Listener probe;
        port = probe.port();
    }
    CConnectionDoc& document = makeDocument();
    document.SetAutoReconnect(false);
    document.Connect("127.0.0.1", port);
    ASSERT_TRUE(pumpUntil([&] { return !m_host.m_boxes.empty(); }));
    // Gives a second box time to appear before the count is checked.
    pumpMessages(50);
    ASSERT_EQ(m_host.m_boxes.size(), 1u);
    EXPECT_NE(m_host.m_boxes[0].find("Error: ["), std::string::npos);
    EXPECT_NE(
        m_host.m_boxes[0].find("] Network connect failed.\n\nCheck the lumoscope server is running on the "
                               "following IP address:\n\n\tHost:  127.0.0.1\n\tPort:  " +
                               std::to_string(port)),
        std::string::npos);
    EXPECT_NE(m_host.m_console[0].find("] Network connect failed.\n"), std::string::npos);
    EXPECT_EQ(m_host.m_status.back(), "idle");
    // Nothing more happens however long the loop runs.
    m_clock->m_now += 60000;
    EXPECT_FALSE(document.StepIdle(false));
    // The single attempt is the one made by Connect itself.
    EXPECT_EQ(count(m_host.m_console[0], "Attempting to connect"), 1u);
}

TEST_F(ConnectionDoc, ARefusedMovieFileKeepsTheConnectionAndALostOneIsTakenUpAtOnce)
{
    Listener server;
    m_profile->writeInt("Connections", "AutoReconnect", 1);
    CConnectionDoc& document = makeDocument();
    document.Connect("127.0.0.1", server.port());
    ASSERT_TRUE(server.accept());
    ASSERT_TRUE(pumpUntil([] { return tqLumoGetNetworkState() == TQ_LUMO_NETWORK_CONNECTED; }));
    document.StepIdle(false);
    ASSERT_TRUE(document.m_bConnectionNoted);

    // Bytes that frame no packet: refused before the connection is touched.
    const std::string noise = tqLumoWire::noise(4096);
    const std::string random = m_folder + "/random.tqm";
    std::ofstream(random, std::ios::binary) << noise;
    // The count is compared after the refusal, because a status set again to the same text would
    // not show in the last entry alone.
    const size_t statusBefore = m_host.m_status.size();
    EXPECT_EQ(document.OpenMovie(random), CConnectionDoc::MOVIE_UNREADABLE);
    EXPECT_EQ(tqLumoGetNetworkState(), TQ_LUMO_NETWORK_CONNECTED);
    EXPECT_EQ(tqLumoGetMovieState(), TQ_LUMO_MOVIE_NONE);
    EXPECT_EQ(m_host.m_status.size(), statusBefore);
    EXPECT_EQ(count(m_host.m_console[0], "Attempting to disconnect"), 0u);

    // A file that frames a step but whose handshake the client refuses (a release older than the
    // oldest it works with) closes the connection on the way; the status says so and the next idle
    // pass connects again, with no wake-up to wait for.
    const std::string refused = m_folder + "/refused.tqm";
    // The file holds a version record and one step, so it passes the framing check and is refused
    // only at the handshake, after the connection has been given up for it.
    std::ofstream(refused, std::ios::binary)
        << tqLumoWire::version(2000, 2000, "Linux x64") + tqLumoWire::step(20.0f);
    EXPECT_EQ(document.OpenMovie(refused), CConnectionDoc::MOVIE_UNREADABLE);
    EXPECT_EQ(tqLumoGetNetworkState(), TQ_LUMO_NETWORK_NONE);
    EXPECT_EQ(m_host.m_status.back(), "connecting 127.0.0.1:" + std::to_string(server.port()));
    // Drops the server's end of the old connection, so that the next accept takes the new one.
    server.closeAccepted();
    const std::string attempt = "Attempting to connect to 127.0.0.1:" + std::to_string(server.port());
    const size_t attempts = count(m_host.m_console[0], attempt);
    m_host.m_wakes.clear();
    // The clock has not moved since the refused file, so an attempt in this pass proves that no
    // back-off interval was applied.
    document.StepIdle(false);
    EXPECT_EQ(count(m_host.m_console[0], attempt), attempts + 1);
    EXPECT_TRUE(m_host.m_wakes.empty());

    // So does switching Auto Reconnect on while no connection is open.
    ASSERT_TRUE(server.accept());
    ASSERT_TRUE(pumpUntil([] { return tqLumoGetNetworkState() == TQ_LUMO_NETWORK_CONNECTED; }));
    document.StepIdle(false);
    document.Disconnect();
    document.SetAutoReconnect(false);
    // With auto reconnect off this pass must not connect. The total of two attempts below would be
    // exceeded if it did.
    document.StepIdle(false);
    document.SetAutoReconnect(true);
    m_host.m_wakes.clear();
    document.StepIdle(false);
    // One attempt after the refused file and one after switching auto reconnect on again, the
    // latter also without moving the clock.
    EXPECT_EQ(count(m_host.m_console[0], attempt), attempts + 2);
    EXPECT_TRUE(m_host.m_wakes.empty());
}

// A server that sends its last frames at once and ends its stream: the idle loop draws each of them in
// a pass of its own, although they all wait at once and the clock stands (no frame is overdue), and
// only then reports the close, once: the console line, the status and the first back-off step.
TEST_F(ConnectionDoc, FramesSentRightBeforeTheServerEndsAreEachDrawnBeforeTheCloseIsReportedOnce)
{
    const int frames = 30;
    std::string stream = tqLumoWire::version(4510, 2300, "Linux x64");
    for (int k = 0; k < frames; ++k)
    {
        // Each frame is a text followed by a step; the step is what ends the frame and raises the
        // frame count.
        stream += tqLumoWire::text("frame " + std::to_string(k), 0xFFFFFFFF, 1) + tqLumoWire::step(16.0f);
    }
    // A half close ends only the server's sending side, while a full close gives up the whole
    // socket. The document has to treat the waiting frames alike in both cases.
    for (bool halfClose : {true, false})
    {
        SCOPED_TRACE(halfClose ? "half close" : "full close");
        // The host is shared by both rounds, so the logs that are counted or compared below have
        // to start empty.
        m_host.m_events.clear();
        m_host.m_console[0].clear();
        tqLumoLoopbackPeer server;
        CConnectionDoc& document = makeDocument();
        document.Connect("127.0.0.1", server.port());
        ASSERT_TRUE(server.accept());
        ASSERT_TRUE(pumpUntil([] { return tqLumoGetNetworkState() == TQ_LUMO_NETWORK_CONNECTED; }));
        // Lets the document note the connection before any frame is sent.
        document.StepIdle(false);
        ASSERT_TRUE(server.send(stream));
        if (halfClose)
        {
            ::shutdown(server.clientHandle(), SHUT_WR);
        }
        else
        {
            server.closeClient();
        }
        const std::string lost = "Connection closed by 127.0.0.1:" + std::to_string(server.port());
        bool more = false;
        ASSERT_TRUE(pumpUntil(
            [&]
            {
                // A pass is due when data is pending or when the last one asked for more. The
                // second part matters here: after the stream has ended, no further read event
                // needs to come for frames that are already buffered.
                if (document.m_bDataPending || more)
                {
                    const tqInt32 before = tqLumoGetCurrentFrameCount();
                    more = document.StepIdle(false);
                    // A pass may take in one frame at the most. The difference can be negative,
                    // since the count falls back to 0 when the connection closes.
                    EXPECT_LE(tqLumoGetCurrentFrameCount() - before, 1);
                }
                return count(m_host.m_console[0], lost) > 0 && !more;
            }));
        // The frames drawn before the close line (the disconnect's own repaint shows no frame).
        std::vector<std::string> draws;
        for (const std::string& event : m_host.m_events)
        {
            if (event.find(lost) != std::string::npos)
            {
                // What comes after the close line belongs to the disconnect and not to the frames.
                break;
            }
            // rfind with position 0 tests whether the event begins with "draw ".
            if (event.rfind("draw ", 0) == 0 && event != "draw 0")
            {
                draws.push_back(event);
            }
        }
        std::vector<std::string> each;
        for (int k = 1; k <= frames; ++k)
        {
            each.push_back("draw " + std::to_string(k));
        }
        EXPECT_EQ(draws, each);
        EXPECT_EQ(count(m_host.m_console[0], lost), 1u);
        EXPECT_EQ(count(m_host.m_console[0], "Attempting to connect"), 1u) << "no reconnect before the close";
        EXPECT_EQ(m_host.m_status.back(), "connecting 127.0.0.1:" + std::to_string(server.port()));
        // The close counts as one failure, so the interval stands at its first step of 0.5 s.
        EXPECT_EQ(document.GetReconnectInterval(), 0.5f);
        EXPECT_EQ(tqLumoGetNetworkState(), TQ_LUMO_NETWORK_NONE);
    }
}

TEST_F(ConnectionDoc, EachIdlePassHandlesAtMostOneFrameAndEveryFrameIsAcknowledgedOnce)
{
    // Port 0 lets the server choose its port, which readPort() then takes from its output. With an
    // interval of 0 the 30 frames are sent without a pause.
    tqLumoServerProgram server(LUMO_TEST_SERVER, {"--port", "0", "--frames", "30", "--interval", "0",
                                                  "--seconds", "20", "--linger", "2000"});
    ASSERT_TRUE(server.started());
    const int port = server.readPort();
    ASSERT_GT(port, 0);
    CConnectionDoc& document = makeDocument();
    document.Connect("127.0.0.1", port);
    // A new source: the statistics text starts again from "No Stats".
    EXPECT_GE(m_host.m_noStats, 1);
    EXPECT_EQ(m_host.m_statsTextUpdates, 0);
    // The server numbers its frames from 0, so frame 29 is the last of the 30.
    ASSERT_TRUE(server.waitFor("frame 29"));
    // All frames are on their way; each pass takes at most one of them.
    int passes = 0;
    ASSERT_TRUE(pumpUntil(
        [&]
        {
            if (document.m_bDataPending)
            {
                const tqInt32 before = tqLumoGetCurrentFrameCount();
                document.StepIdle(false);
                ++passes;
                EXPECT_LE(tqLumoGetCurrentFrameCount() - before, 1);
            }
            return tqLumoGetCurrentFrameCount() == 30;
        }));
    // Follows from the limit of one frame per pass; passes that only take in the handshake or part
    // of a frame may come on top.
    EXPECT_GE(passes, 30);
    // The statistics text follows every frame step.
    EXPECT_EQ(m_host.m_statsTextUpdates, 30);
    int acks = 0;
    std::string line;
    // Collects the server's output until no further line comes within the waiting time, so an
    // acknowledgement sent twice would be counted as well.
    while (server.readLine(line, 1500))
    {
        acks += line == "ack" ? 1 : 0;
    }
    EXPECT_EQ(acks, 30);
    EXPECT_NE(m_host.m_console[0].find(
                  " Platform String[Linux x86-64]\r\n Version [4510]\r\n MinVersion[4510]\r\n"),
              std::string::npos);
}

TEST_F(ConnectionDoc, FramesThatPiledUpAreReadOverAndTheNewestIsDrawn)
{
    tqLumoServerProgram server(LUMO_TEST_SERVER, {"--port", "0", "--frames", "30", "--interval", "0",
                                                  "--seconds", "20", "--linger", "2000"});
    ASSERT_TRUE(server.started());
    const int port = server.readPort();
    ASSERT_GT(port, 0);
    CConnectionDoc& document = makeDocument();
    document.Connect("127.0.0.1", port);
    ASSERT_TRUE(server.waitFor("frame 29"));
    // Every frame waits already: the first is drawn, then only frames with at most two behind them.
    const std::vector<tqInt32> drawn = drawnFrames(document, 0);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.front(), 1);
    EXPECT_EQ(drawn.back(), 30);
    EXPECT_LE(drawn.size(), 5u);
}

TEST_F(ConnectionDoc, FramesThatPiledUpAreStillDrawnEveryTenthOfASecond)
{
    tqLumoServerProgram server(LUMO_TEST_SERVER, {"--port", "0", "--frames", "30", "--interval", "0",
                                                  "--seconds", "20", "--linger", "2000"});
    ASSERT_TRUE(server.started());
    const int port = server.readPort();
    ASSERT_GT(port, 0);
    CConnectionDoc& document = makeDocument();
    document.Connect("127.0.0.1", port);
    ASSERT_TRUE(server.waitFor("frame 29"));
    // 101 ms a pass: each frame's draw is overdue by the time it is read.
    std::vector<tqInt32> every(30);
    for (int i = 0; i < 30; ++i)
    {
        every[size_t(i)] = i + 1;
    }
    EXPECT_EQ(drawnFrames(document, 101), every);
}

TEST_F(ConnectionDoc, AServerThatWaitsForEachAcknowledgementHasEveryFrameDrawn)
{
    // With --wait-ack the server holds back the next frame until the last one is acknowledged.
    // Frames cannot pile up, so each has to be drawn even though the clock stands still.
    tqLumoServerProgram server(LUMO_TEST_SERVER, {"--port", "0", "--frames", "30", "--interval", "0",
                                                  "--wait-ack", "--seconds", "20", "--linger", "2000"});
    ASSERT_TRUE(server.started());
    const int port = server.readPort();
    ASSERT_GT(port, 0);
    CConnectionDoc& document = makeDocument();
    document.Connect("127.0.0.1", port);
    std::vector<tqInt32> every(30);
    for (int i = 0; i < 30; ++i)
    {
        every[size_t(i)] = i + 1;
    }
    EXPECT_EQ(drawnFrames(document, 0), every);
}

TEST_F(ConnectionDoc, TheViewsArePreparedOnConnectSteppedPerFrameAndResetOnDisconnect)
{
    typedef CConnectionDocHost H;
    tqLumoServerProgram server(LUMO_TEST_SERVER, {"--port", "0", "--frames", "5", "--interval", "0",
                                                  "--seconds", "20", "--linger", "2000"});
    ASSERT_TRUE(server.started());
    const int port = server.readPort();
    ASSERT_GT(port, 0);
    CConnectionDoc& document = makeDocument();
    document.Connect("127.0.0.1", port);
    // Connecting closes any movie first, which gives every view a new display; then each view makes
    // sure it has one.
    EXPECT_EQ(m_host.m_views, (std::vector<H::ViewOperation>{H::VIEW_RESET_DISPLAY, H::VIEW_ENSURE_DISPLAY}));
    // Emptied so that the list below holds only what the frames cause.
    m_host.m_views.clear();
    ASSERT_TRUE(pumpUntil(
        [&]
        {
            if (document.m_bDataPending)
            {
                document.StepIdle(false);
            }
            return tqLumoGetCurrentFrameCount() == 5;
        }));
    // Exactly one step for each of the five frames and no other operation between them; an extra
    // reset would clear what a view had built up.
    EXPECT_EQ(m_host.m_views, std::vector<H::ViewOperation>(5, H::VIEW_STEP));
    m_host.m_views.clear();
    document.Disconnect();
    EXPECT_EQ(m_host.m_views, std::vector<H::ViewOperation>{H::VIEW_RESET_DISPLAY});
}

TEST_F(ConnectionDoc, ARefusedServerIsTriedAgainAfterABackoffStep)
{
    // The server asks for a version of at least 4600, which makes the client refuse it after the
    // connection is made.
    tqLumoServerProgram server(LUMO_TEST_SERVER, {"--port", "0", "--frames", "3", "--version", "4511",
                                                  "--minimum", "4600", "--seconds", "20"});
    ASSERT_TRUE(server.started());
    const int port = server.readPort();
    ASSERT_GT(port, 0);
    CConnectionDoc& document = makeDocument();
    document.Connect("127.0.0.1", port);
    // Remembers that the connection was noted at some time, because the document takes its own
    // flag back when the connection closes, and the final state alone would not show it.
    bool noted = false;
    ASSERT_TRUE(pumpUntil(
        [&]
        {
            document.StepIdle(false);
            noted = noted || document.m_bConnectionNoted;
            return noted && tqLumoGetNetworkState() == TQ_LUMO_NETWORK_NONE;
        }));
    // The client closed the connection itself: nothing was left to close, so no success is claimed.
    EXPECT_EQ(count(m_host.m_console[0], "Disconnection successful."), 0u) << m_host.m_console[0];
    EXPECT_EQ(document.GetReconnectInterval(), 0.5f);
    EXPECT_FALSE(document.m_bConnectionNoted);
    // 600 ms is more than the interval of 0.5 s, so the next pass has to make the second attempt.
    m_clock->m_now += 600;
    document.StepIdle(false);
    EXPECT_EQ(count(m_host.m_console[0], "Attempting to connect to 127.0.0.1:" + std::to_string(port)), 2u);
}
// Connected to a server that streams frames; the step that takes in what arrived.
class ConnectionDocRecording : public ConnectionDoc
{
protected:
    void connect()
    {
        // 200 frames at 10 ms keep the stream going for about two seconds, so there are frames
        // left for the checks after a recording; a second client is allowed for.
        m_server = std::make_unique<tqLumoServerProgram>(
            LUMO_TEST_SERVER, std::vector<std::string>{"--port", "0", "--frames", "200", "--interval", "10",
                                                       "--seconds", "20", "--clients", "2"});
        ASSERT_TRUE(m_server->started());
        m_port = m_server->readPort();
        ASSERT_GT(m_port, 0);
        m_document = &makeDocument();
        m_document->Connect("127.0.0.1", m_port);
        // An ASSERT here leaves only this function, so each test asks HasFatalFailure() after the
        // call before it uses the document.
        ASSERT_TRUE(pumpUntil(
            [&]
            {
                step();
                return tqLumoGetNetworkState() == TQ_LUMO_NETWORK_CONNECTED &&
                       tqLumoGetCurrentFrameCount() > 0;
            }));
    }
    void step()
    {
        if (m_document->m_bDataPending)
        {
            m_document->StepIdle(false);
        }
    }
    // Frames still arrive on the connection.
    void expectFramesGoOn()
    {
        // Waits for a frame beyond the ones already counted, so it proves that the stream still
        // runs and not just that it once did.
        const tqInt32 before = tqLumoGetCurrentFrameCount();
        EXPECT_TRUE(pumpUntil(
            [&]
            {
                step();
                return tqLumoGetCurrentFrameCount() > before;
            }));
    }

    std::unique_ptr<tqLumoServerProgram> m_server;
    int m_port = 0;
    // Hides the fixture's owning pointer of the same name. pumpMessages and TearDown go on using
    // that one, and both point to the same document, so makeDocument must not be called again
    // without setting this pointer too.
    CConnectionDoc* m_document = nullptr;
};

TEST_F(ConnectionDocRecording, RecordingToAFullDiskEndsWithAConsoleLineWhileTheConnectionGoesOn)
{
    tqLumoTestFolder folder;
    // Put in place before the connection and the recording, so that the movie file is written
    // through the file system that runs full.
    tqLumoFileSystemScope files(new tqLumoFullDiskFileSystem(64));
    connect();
    if (HasFatalFailure())
    {
        return;
    }
    const std::string path = folder.file("full.tqm");
    m_document->StartRecording(path);
    ASSERT_EQ(tqLumoGetMovieState(), TQ_LUMO_MOVIE_RECORDING);
    // The recording ends by itself: the frames taken in by step() are written until a write fails,
    // and no call here stops it.
    ASSERT_TRUE(pumpUntil(
        [&]
        {
            step();
            return tqLumoGetMovieState() == TQ_LUMO_MOVIE_NONE;
        }));
    EXPECT_NE(
        m_host.m_console[0].find("Recording to " + path + " stopped: the file could not be written.\r\n"),
        std::string::npos);
    EXPECT_EQ(tqLumoGetNetworkState(), TQ_LUMO_NETWORK_CONNECTED);
    // The last status must still name the connection, since only the recording has ended.
    EXPECT_EQ(m_host.m_status.back(), "connected 127.0.0.1:" + std::to_string(m_port));
    expectFramesGoOn();
}

// A name that is not a regular file is refused before the recording starts: the connection is not
// made again, the scene is not reset, and the refusal says why.
TEST_F(ConnectionDocRecording, RecordingIntoAPipeADeviceOrAFolderChangesNothing)
{
    tqLumoTestFolder folder;
    const std::string pipe = folder.file("pipe.tqm");
    // Opening a FIFO for writing normally blocks while no one reads from it, so a recording that
    // simply opened the name would hang here.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string device = folder.file("null.tqm");
    // The name is a link, so the check has to look at what it leads to and not at the link itself.
    std::filesystem::create_symlink("/dev/null", device);
    const std::string inside = folder.file("inside.tqm");
    std::filesystem::create_directory(inside);
    connect();
    if (HasFatalFailure())
    {
        return;
    }
    for (const std::string& path : {pipe, device, inside})
    {
        const size_t statusBefore = m_host.m_status.size();
        m_document->StartRecording(path);
        EXPECT_EQ(tqLumoGetMovieState(), TQ_LUMO_MOVIE_NONE) << path;
        EXPECT_FALSE(m_document->m_bRecording) << path;
        // Asked for after the refusal, and it has to give the reason for this very path.
        EXPECT_EQ(m_document->RecordingRefusalText(path),
                  "Could not record to the movie file\n" + path + "\nIt is not a regular file.");
        EXPECT_EQ(tqLumoGetNetworkState(), TQ_LUMO_NETWORK_CONNECTED) << path;
        EXPECT_EQ(m_host.m_status.size(), statusBefore) << path;
        // Run after each path, so a refusal that quietly stopped the stream is blamed on the right
        // one.
        expectFramesGoOn();
    }
    // The refused names must still be what they were, neither replaced by a movie file nor
    // removed.
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_TRUE(std::filesystem::is_directory(inside));
}
