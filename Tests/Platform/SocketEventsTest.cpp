// The socket event dispatcher on loopback: which events a connection posts, when, and how often.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Tests/Base/Support/tqSocketTestUtil.h"
#include "Tests/Base/Support/tqTestMemory.h"
#include "Common/Base/System/Io/Socket/Bsd/tqBsdSocket.h"
#include "Platform/SocketEvents/tqSocketEventDispatcher.h"
#include "Platform/SocketEvents/tqSocketMessageQueue.h"

namespace
{
const tqUint32 NOTIFY = 0x1634;
const tqUint32 READ = tqSocketMessageSink::EVENT_READ;
const tqUint32 WRITE = tqSocketMessageSink::EVENT_WRITE;
const tqUint32 CONNECT = tqSocketMessageSink::EVENT_CONNECT;
const tqUint32 CLOSE = tqSocketMessageSink::EVENT_CLOSE;
// Bounds every wait so that a missing event fails the test instead of hanging it.
const int DEADLINE_MS = 5000;
// How long nothing must arrive to count as "no event": long enough for loopback, short for the suite.
const int QUIET_MS = 50;

struct Event
{
    tqUint32 m_event;
    tqUint32 m_error;
    tqUlong m_socket;
};

using SocketRef = tqSocketRef;

class SocketEventsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dispatcher.install();
        m_listener.reset(new tqBsdSocket());
        ASSERT_EQ(m_listener->listenOn("127.0.0.1", 0), TQ_SUCCESS);
        m_port = m_listener->getLocalPort();
    }

    void TearDown() override { m_dispatcher.stopThread(); }

    // The next event, pumping meanwhile (or waiting for the dispatcher's thread when it runs).
    bool next(Event& out, int timeoutMs = DEADLINE_MS)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        tqSocketMessageQueue::Message m;
        for (;;)
        {
            if (m_threaded ? m_queue.waitPop(m, 10) : m_queue.pop(m))
            {
                EXPECT_EQ(m.m_message, NOTIFY);
                out.m_event = tqSocketMessageSink::getEvent(m.m_param);
                out.m_error = tqSocketMessageSink::getError(m.m_param);
                out.m_socket = m.m_socket;
                return true;
            }
            if (std::chrono::steady_clock::now() >= end)
            {
                return false;
            }
            if (!m_threaded)
            {
                m_dispatcher.pump(10);
            }
        }
    }

    // Every event that arrives until QUIET_MS pass without one.
    std::vector<Event> drain()
    {
        std::vector<Event> events;
        Event e;
        while (next(e, QUIET_MS))
        {
            events.push_back(e);
        }
        return events;
    }

    void expectEvent(tqUint32 event, tqUint32 error = 0, tqBsdSocket* socket = nullptr)
    {
        Event e{};
        ASSERT_TRUE(next(e)) << "no event " << event << " within the deadline";
        EXPECT_EQ(e.m_event, event);
        EXPECT_EQ(e.m_error, error);
        if (socket != nullptr)
        {
            EXPECT_EQ(e.m_socket, tqUlong(socket->getHandle()));
        }
    }

    void expectQuiet()
    {
        const std::vector<Event> extra = drain();
        for (const Event& e : extra)
        {
            ADD_FAILURE() << "unexpected event " << e.m_event << " error " << e.m_error;
        }
    }

    // A selected client connected to the listener, and the accepted end; connect and write events
    // already taken.
    void connectPair(SocketRef& client, SocketRef& server, const char* host = "127.0.0.1")
    {
        client.reset(new tqBsdSocket());
        ASSERT_EQ(client->asyncSelect(&m_queue, NOTIFY, 255), TQ_SUCCESS);
        ASSERT_EQ(client->connect(host, m_port), TQ_SUCCESS);
        expectEvent(CONNECT, 0, client.get());
        expectEvent(WRITE, 0, client.get());
        for (int i = 0; i < DEADLINE_MS && server.get() == nullptr; ++i)
        {
            server.reset(static_cast<tqBsdSocket*>(m_listener->pollForNewClient()));
            if (server.get() == nullptr)
            {
                usleep(1000);
            }
        }
        ASSERT_NE(server.get(), nullptr);
    }

    tqTestMemory m_memory;
    tqSocketMessageQueue m_queue;
    tqSocketEventDispatcher m_dispatcher;
    SocketRef m_listener;
    int m_port = 0;
    bool m_threaded = false;
};

TEST_F(SocketEventsTest, ConnectIsReportedOnceThenWrite)
{
    for (const char* host : {"127.0.0.1", "localhost"})
    {
        SCOPED_TRACE(host);
        SocketRef client;
        SocketRef server;
        connectPair(client, server, host);
        expectQuiet();
        EXPECT_TRUE(client->isOk());
    }
}

TEST_F(SocketEventsTest, RefusedConnectIsAFailedConnect)
{
    tqRefusingPort refusing;
    const int port = refusing.getPort();
    ASSERT_GT(port, 0);
    SocketRef client(new tqBsdSocket());
    ASSERT_EQ(client->asyncSelect(&m_queue, NOTIFY, 255), TQ_SUCCESS);
    const tqUlong handle = tqUlong(client->getHandle());
    // Refused at once (the socket is then closed) or later through the event: either way one connect
    // event with the error, and nothing after it.
    client->connect("127.0.0.1", port);
    Event e{};
    ASSERT_TRUE(next(e));
    EXPECT_EQ(e.m_event, CONNECT);
    EXPECT_EQ(e.m_error, tqUint32(ECONNREFUSED));
    EXPECT_EQ(e.m_socket, handle);
    expectQuiet();
}

TEST_F(SocketEventsTest, UnresolvableNameIsAFailedConnect)
{
    SocketRef client(new tqBsdSocket());
    ASSERT_EQ(client->asyncSelect(&m_queue, NOTIFY, 255), TQ_SUCCESS);
    EXPECT_EQ(client->connect("nosuchhost.invalid", m_port), TQ_FAILURE);
    expectEvent(CONNECT, tqUint32(tqBsdSocket::ERROR_HOST_NOT_FOUND), client.get());
    expectQuiet();
    EXPECT_TRUE(client->isOk());
}

TEST_F(SocketEventsTest, ReadIsPostedAgainAfterEachReceiveWhileDataRemains)
{
    SocketRef client;
    SocketRef server;
    connectPair(client, server);
    const char data[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    ASSERT_EQ(server->write(data, 10), 10);

    expectEvent(READ, 0, client.get());
    // Unanswered, the read event is not repeated.
    expectQuiet();

    char in[10];
    ASSERT_EQ(client->read(in, 4), 4);
    expectEvent(READ, 0, client.get());
    expectQuiet();
    ASSERT_EQ(client->read(in + 4, 6), 6);
    EXPECT_EQ(std::memcmp(in, data, 10), 0);
    // All taken: nothing more until new data comes.
    expectQuiet();

    ASSERT_EQ(server->write(data, 3), 3);
    expectEvent(READ, 0, client.get());
    // A receive that finds nothing (or less than asked) still lets the next read event through.
    ASSERT_EQ(client->read(in, 10), 3);
    expectQuiet();
    EXPECT_EQ(client->read(in, 10), 0);
    EXPECT_TRUE(client->isOk());
    ASSERT_EQ(server->write(data, 1), 1);
    expectEvent(READ, 0, client.get());
}

TEST_F(SocketEventsTest, OrderlyCloseComesAfterTheData)
{
    SocketRef client;
    SocketRef server;
    connectPair(client, server);
    const char tail[] = "goodbye";
    ASSERT_EQ(server->write(tail, int(sizeof(tail))), int(sizeof(tail)));
    server.reset();

    expectEvent(READ, 0, client.get());
    expectQuiet();
    char in[64];
    ASSERT_EQ(client->read(in, int(sizeof(in))), int(sizeof(tail)));
    EXPECT_STREQ(in, tail);
    expectEvent(CLOSE, 0, client.get());
    expectQuiet();
    // The client answers the close by reading or closing; neither posts a second one.
    EXPECT_EQ(client->read(in, int(sizeof(in))), 0);
    EXPECT_FALSE(client->isOk());
    expectQuiet();
}

TEST_F(SocketEventsTest, CloseIsPostedWhenTheClientsOwnReceiveFindsTheEnd)
{
    SocketRef client;
    SocketRef server;
    connectPair(client, server);
    const char tail[] = "x";
    ASSERT_EQ(server->write(tail, 1), 1);
    expectEvent(READ, 0, client.get());
    server.reset();
    // The read event is answered only after the peer is gone: the receive takes the data, a second
    // one meets the end before any pump has seen it.
    char in[8];
    for (int i = 0; i < DEADLINE_MS && client->isOk(); ++i)
    {
        client->read(in, int(sizeof(in)));
        if (client->isOk())
        {
            usleep(1000);
        }
    }
    EXPECT_FALSE(client->isOk());
    const std::vector<Event> events = drain();
    int closes = 0;
    for (const Event& e : events)
    {
        if (e.m_event == CLOSE)
        {
            ++closes;
            EXPECT_EQ(e.m_error, 0u);
        }
        else
        {
            EXPECT_EQ(e.m_event, READ);
        }
    }
    EXPECT_EQ(closes, 1);
}

TEST_F(SocketEventsTest, ResetIsACloseWithTheError)
{
    SocketRef client;
    SocketRef server;
    connectPair(client, server);
    linger hard;
    hard.l_onoff = 1;
    hard.l_linger = 0;
    ASSERT_EQ(::setsockopt(server->getHandle(), SOL_SOCKET, SO_LINGER, &hard, sizeof(hard)), 0);
    server.reset();
    expectEvent(CLOSE, tqUint32(ECONNRESET), client.get());
    expectQuiet();
    char in[8];
    EXPECT_EQ(client->read(in, int(sizeof(in))), 0);
    EXPECT_FALSE(client->isOk());
    expectQuiet();
}

TEST_F(SocketEventsTest, WriteIsPostedAgainOnlyAfterASendThatWouldBlock)
{
    SocketRef client(new tqBsdSocket());
    const int small = 4096;
    ASSERT_EQ(::setsockopt(client->getHandle(), SOL_SOCKET, SO_SNDBUF, &small, sizeof(small)), 0);
    ASSERT_EQ(client->asyncSelect(&m_queue, NOTIFY, 255), TQ_SUCCESS);
    ASSERT_EQ(client->connect("127.0.0.1", m_port), TQ_SUCCESS);
    expectEvent(CONNECT);
    expectEvent(WRITE);
    SocketRef server;
    for (int i = 0; i < DEADLINE_MS && server.get() == nullptr; ++i)
    {
        server.reset(static_cast<tqBsdSocket*>(m_listener->pollForNewClient()));
        usleep(server.get() == nullptr ? 1000 : 0);
    }
    ASSERT_NE(server.get(), nullptr);

    // Sends that are taken whole post nothing.
    char small_message[100] = {};
    ASSERT_EQ(client->write(small_message, 100), 100);
    expectQuiet();

    // Fill the way to the peer: partial sends, then one that would block. The kernel goes on moving
    // data into the peer's receive buffer, and each time room comes back a write event says so; once
    // both buffers are full no more come.
    std::vector<char> big(4 * 1024 * 1024, 'w');
    long sent = 100;
    int put = client->write(big.data(), int(big.size()));
    EXPECT_GT(put, 0);
    EXPECT_LT(put, int(big.size()));
    sent += put;
    int rounds = 0;
    for (bool full = false; !full && rounds < 1000; ++rounds)
    {
        while (put > 0)
        {
            put = client->write(big.data(), int(big.size()));
            sent += put;
        }
        EXPECT_TRUE(client->isOk());
        Event e{};
        full = !next(e, QUIET_MS);
        if (!full)
        {
            EXPECT_EQ(e.m_event, WRITE);
            put = 1;
        }
    }
    ASSERT_LT(rounds, 1000);

    // Once the peer takes the data there is room again, and the write event says so.
    long received = 0;
    std::vector<char> in(65536);
    bool writable = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(DEADLINE_MS);
    while (std::chrono::steady_clock::now() < end && (received < sent || !writable))
    {
        ssize_t got = ::recv(server->getHandle(), in.data(), in.size(), MSG_DONTWAIT);
        if (got > 0)
        {
            received += got;
        }
        Event e{};
        if (next(e, 1))
        {
            EXPECT_EQ(e.m_event, WRITE);
            EXPECT_FALSE(writable) << "one write event per send that would block";
            writable = true;
        }
    }
    EXPECT_TRUE(writable);
    EXPECT_EQ(received, sent);
    expectQuiet();
}

TEST_F(SocketEventsTest, AcceptedSocketSelectedLaterGetsWriteAndRead)
{
    SocketRef client;
    SocketRef server;
    connectPair(client, server);
    const char data[] = "early";
    ASSERT_EQ(client->write(data, int(sizeof(data))), int(sizeof(data)));
    // Selecting a connected socket looks at what holds already: room to send, data waiting.
    ASSERT_EQ(server->asyncSelect(&m_queue, NOTIFY, 15), TQ_SUCCESS);
    std::vector<Event> events;
    Event e{};
    while (events.size() < 2 && next(e))
    {
        events.push_back(e);
    }
    ASSERT_EQ(events.size(), 2u);
    bool sawRead = false;
    bool sawWrite = false;
    for (const Event& got : events)
    {
        EXPECT_EQ(got.m_socket, tqUlong(server->getHandle()));
        sawRead |= got.m_event == READ;
        sawWrite |= got.m_event == WRITE;
    }
    EXPECT_TRUE(sawRead);
    EXPECT_TRUE(sawWrite);
    expectQuiet();
}

TEST_F(SocketEventsTest, DeselectedAndClosedSocketsPostNothing)
{
    SocketRef client;
    SocketRef server;
    connectPair(client, server);
    ASSERT_EQ(client->asyncSelect(&m_queue, NOTIFY, 0), TQ_SUCCESS);
    ASSERT_EQ(server->write("a", 1), 1);
    expectQuiet();
    // Still non-blocking after events are switched off.
    char in[4];
    EXPECT_EQ(client->read(in, 4), 1);
    EXPECT_EQ(client->read(in, 4), 0);
    EXPECT_TRUE(client->isOk());

    ASSERT_EQ(client->asyncSelect(&m_queue, NOTIFY, 255), TQ_SUCCESS);
    expectEvent(WRITE);
    client->close();
    server.reset();
    expectQuiet();
}

TEST_F(SocketEventsTest, OnlySelectedEventsArePosted)
{
    SocketRef client(new tqBsdSocket());
    // Read and close only: no connect or write events.
    ASSERT_EQ(client->asyncSelect(&m_queue, NOTIFY, tqSocket::EVENT_READ | tqSocket::EVENT_CLOSE),
              TQ_SUCCESS);
    ASSERT_EQ(client->connect("127.0.0.1", m_port), TQ_SUCCESS);
    SocketRef server;
    for (int i = 0; i < DEADLINE_MS && server.get() == nullptr; ++i)
    {
        server.reset(static_cast<tqBsdSocket*>(m_listener->pollForNewClient()));
        usleep(server.get() == nullptr ? 1000 : 0);
    }
    ASSERT_NE(server.get(), nullptr);
    expectQuiet();
    ASSERT_EQ(server->write("z", 1), 1);
    expectEvent(READ);
    char in[2];
    ASSERT_EQ(client->read(in, 2), 1);
    server.reset();
    expectEvent(CLOSE);
    expectQuiet();
}

TEST_F(SocketEventsTest, ListeningSocketsPostNothing)
{
    SocketRef listener(new tqBsdSocket());
    ASSERT_EQ(listener->listenOn("127.0.0.1", 0), TQ_SUCCESS);
    ASSERT_EQ(listener->asyncSelect(&m_queue, NOTIFY, 255), TQ_SUCCESS);
    SocketRef client(new tqBsdSocket());
    ASSERT_EQ(client->connect("127.0.0.1", listener->getLocalPort()), TQ_SUCCESS);
    expectQuiet();
}

TEST_F(SocketEventsTest, WithoutADispatcherThereIsNoAsyncMode)
{
    m_dispatcher.uninstall();
    SocketRef client(new tqBsdSocket());
    EXPECT_EQ(client->asyncSelect(&m_queue, NOTIFY, 255), TQ_FAILURE);
    EXPECT_EQ(tqBsdSocket::s_eventLayer, nullptr);
}

TEST_F(SocketEventsTest, PumpWithNothingToDoWaitsOutItsTimeOut)
{
    EXPECT_EQ(m_dispatcher.pump(0), 0);
    EXPECT_EQ(m_dispatcher.pump(QUIET_MS), 0);
    EXPECT_EQ(m_queue.getSize(), 0);
}

// The transfer the client depends on: a block larger than one read (the client reads at most 1 MB per
// call and one call per read event) arrives completely because a read event follows every read that
// left data behind; the close comes after the last byte.
class SocketEventsTransferTest : public SocketEventsTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(SocketEventsTransferTest, LargeTransferArrivesOverSeveralReads)
{
    m_threaded = GetParam();
    if (m_threaded)
    {
        ASSERT_EQ(m_dispatcher.startThread(), TQ_SUCCESS);
        EXPECT_EQ(m_dispatcher.startThread(), TQ_FAILURE);
    }
    SocketRef client;
    SocketRef server;
    connectPair(client, server);

    const int total = 1536 * 1024;
    const int maxRead = 0x100000;
    std::vector<unsigned char> sent(static_cast<size_t>(total));
    for (int i = 0; i < total; ++i)
    {
        sent[size_t(i)] = static_cast<unsigned char>((i * 7 + i / 251) & 0xFF);
    }
    // The accepted end blocks, so it sends from a thread of its own and then shuts down.
    tqBsdSocket* sender = server.get();
    server.m_socket = nullptr;
    int written = 0;
    std::thread peer(
        [&]()
        {
            written = sender->getWriter().write(sent.data(), total);
            sender->close();
        });

    std::vector<unsigned char> got(static_cast<size_t>(total + maxRead));
    int received = 0;
    int reads = 0;
    int readEvents = 0;
    bool closed = false;
    Event e{};
    while (!closed && next(e))
    {
        ASSERT_EQ(e.m_socket, tqUlong(client->getHandle()));
        if (e.m_event == READ)
        {
            ++readEvents;
            EXPECT_EQ(e.m_error, 0u);
            const int n = client->read(got.data() + received, maxRead);
            ++reads;
            EXPECT_GT(n, 0) << "a read event promises data";
            EXPECT_LE(n, maxRead);
            received += n;
        }
        else
        {
            EXPECT_EQ(e.m_event, CLOSE);
            EXPECT_EQ(e.m_error, 0u);
            closed = true;
        }
    }
    peer.join();
    sender->removeReference();

    EXPECT_TRUE(closed) << "stalled after " << received << " bytes";
    EXPECT_EQ(written, total);
    ASSERT_EQ(received, total);
    EXPECT_EQ(std::memcmp(got.data(), sent.data(), size_t(total)), 0);
    EXPECT_GE(reads, 2);
    EXPECT_EQ(readEvents, reads);
    expectQuiet();
}

INSTANTIATE_TEST_SUITE_P(Drivers, SocketEventsTransferTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& testInfo)
                         { return testInfo.param ? std::string("PollThread") : std::string("Pump"); });
} // namespace
