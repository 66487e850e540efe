// The client's network connection: packet reassembly, the frame acknowledgement, the send buffer and
// its flushing, connect outcomes and the optional interface thread. Framing runs on a scripted socket;
// everything that depends on the real socket's behaviour runs over loopback with the event dispatcher,
// driven the way the application's idle step drives it.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Tests/Base/Support/tqRecordingError.h"
#include "Tests/Base/Support/tqTestMemory.h"
#include "Common/Base/System/Io/Socket/tqSocketMessageSink.h"
#include "Lumo/Network/tqLumoInterfaceLibrary.h"
#include "Lumo/Network/tqLumoNetworkConnection.h"
#include "Tests/Lumo/Support/tqLumoFakeSocket.h"
#include "Tests/Lumo/Support/tqLumoLoopbackPeer.h"
#include "Platform/SocketEvents/tqSocketEventDispatcher.h"
#include "Platform/SocketEvents/tqSocketMessageQueue.h"

namespace
{
typedef tqLumoLoopbackPeer Peer;

std::string packetOf(const tqUint8* block)
{
    const tqUint32 length = tqUint32(block[0]) | (tqUint32(block[1]) << 8) | (tqUint32(block[2]) << 16) |
                            (tqUint32(block[3]) << 24);
    return std::string(reinterpret_cast<const char*>(block), size_t(length) + 4);
}

std::string sentOf(const tqLumoNetworkConnection& connection)
{
    const tqArray<char>& buffer = connection.getSendBuffer();
    return std::string(buffer.begin(), size_t(buffer.getSize()));
}

// ---------------------------------------------------------------------------------------------------
// Framing and flushing on a scripted socket.

class LumoConnectionScripted : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_connection = new tqLumoNetworkConnection(&m_queue);
        ASSERT_NE(m_connection, nullptr);
        ASSERT_EQ(m_connection->connect("127.0.0.1", 4711), TQ_SUCCESS);
        m_connection->setConnected(true);
        m_socket = m_factory.last();
        ASSERT_NE(m_socket, nullptr);
    }
    void TearDown() override { delete m_connection; }

    tqTestMemory m_memory;
    tqLumoFakeSocketFactory m_factory;
    tqSocketMessageQueue m_queue;
    tqLumoNetworkConnection* m_connection = nullptr;
    tqLumoFakeSocket* m_socket = nullptr;
};

TEST_F(LumoConnectionScripted, ConnectSelectsEveryEventOfTheWindowMessage)
{
    EXPECT_EQ(m_socket->m_connectHost, "127.0.0.1");
    EXPECT_EQ(m_socket->m_connectPort, 4711);
    EXPECT_EQ(m_socket->m_selectMessage, 0x1634u);
    EXPECT_EQ(m_socket->m_selectEvents, 255u);
    EXPECT_TRUE(m_connection->isConnected());
    EXPECT_EQ(m_connection->enableNotifications(false), TQ_SUCCESS);
    EXPECT_EQ(m_socket->m_selectEvents, 0u);
}

TEST_F(LumoConnectionScripted, LengthFieldArrivingInTwoReadsIsAssembled)
{
    const std::string packet = Peer::packet(0x09, "hello");
    m_socket->feed(packet.substr(0, 1));
    EXPECT_EQ(m_connection->receivePacket(), nullptr);
    m_socket->feed(packet.substr(1, 3));
    EXPECT_EQ(m_connection->receivePacket(), nullptr);
    m_socket->feed(packet.substr(4));
    const tqUint8* block = m_connection->receivePacket();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(packetOf(block), packet);
    EXPECT_EQ(m_connection->receivePacket(), nullptr);
}

TEST_F(LumoConnectionScripted, PacketCompletedByALaterReadComesWhole)
{
    const std::string first = Peer::packet(0x07, std::string(16, 'p'));
    const std::string second = Peer::packet(0x08, std::string(28, 'l'));
    m_socket->feed(first + second.substr(0, second.size() - 1));
    const tqUint8* block = m_connection->receivePacket();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(packetOf(block), first);
    EXPECT_EQ(m_connection->receivePacket(), nullptr);
    m_socket->feed(second.substr(second.size() - 1));
    block = m_connection->receivePacket();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(packetOf(block), second);
}

TEST_F(LumoConnectionScripted, EachStepPacketIsAcknowledgedOnceBeforeItIsReturned)
{
    tqReal frameTime = 16.0f;
    std::string step = Peer::packet(0x00, std::string(reinterpret_cast<const char*>(&frameTime), 4));
    m_socket->feed(Peer::packet(0x07, std::string(16, 'x')) + step + step);

    ASSERT_NE(m_connection->receivePacket(), nullptr);
    EXPECT_EQ(m_socket->m_sent, "");
    ASSERT_NE(m_connection->receivePacket(), nullptr);
    EXPECT_EQ(m_socket->m_sent, "\xF0");
    EXPECT_EQ(sentOf(*m_connection), "");
    ASSERT_NE(m_connection->receivePacket(), nullptr);
    EXPECT_EQ(m_socket->m_sent, "\xF0\xF0");
}

// Processing stops at every step, and the socket posts a read event only after a receive while data
// remains. A step handed out from bytes an earlier receive brought posts one itself: when more whole
// packets are held, and when the step came without a receive (else not even the end of the connection
// would be heard). A step that came with a receive and leaves nothing whole posts none.
TEST_F(LumoConnectionScripted, StepsHandedOutFromHeldBytesPostAReadEvent)
{
    tqReal frameTime = 16.0f;
    const std::string step = Peer::packet(0x00, std::string(reinterpret_cast<const char*>(&frameTime), 4));
    auto postedReads = [&]()
    {
        int reads = 0;
        tqSocketMessageQueue::Message message;
        while (m_queue.pop(message))
        {
            reads += message.m_message == 0x1634u &&
                             tqSocketMessageSink::getEvent(message.m_param) == tqSocketMessageSink::EVENT_READ
                         ? 1
                         : 0;
        }
        return reads;
    };
    postedReads();

    m_socket->feed(step);
    ASSERT_NE(m_connection->receivePacket(), nullptr);
    EXPECT_EQ(postedReads(), 0);

    m_socket->feed(step + step + step);
    ASSERT_NE(m_connection->receivePacket(), nullptr); // read: two more held whole
    EXPECT_EQ(postedReads(), 1);
    ASSERT_NE(m_connection->receivePacket(), nullptr); // held: one more held whole
    EXPECT_EQ(postedReads(), 1);
    ASSERT_NE(m_connection->receivePacket(), nullptr); // held: none left, and no receive made
    EXPECT_EQ(postedReads(), 1);
    EXPECT_EQ(m_connection->receivePacket(), nullptr);
    EXPECT_EQ(postedReads(), 0);
}

TEST_F(LumoConnectionScripted, MessagesWaitingInTheBufferLeaveAheadOfTheAcknowledgement)
{
    m_connection->getSendWriter().write("\xB2", 1);
    m_connection->getSendWriter().write("\xC2\x05\x00\x00\x00", 5);
    EXPECT_EQ(m_socket->m_sent, "");
    m_socket->feed(Peer::packet(0x00, std::string(4, '\0')));
    ASSERT_NE(m_connection->receivePacket(), nullptr);
    EXPECT_EQ(m_socket->m_sent, std::string("\xB2\xC2\x05\x00\x00\x00\xF0", 7));
}

// The client gives the connection up itself, so no close event of the socket's would ever say so: the
// connection posts one, as the server's end of the stream would, and says why.
std::vector<tqUint32> postedEvents(tqSocketMessageQueue& queue)
{
    std::vector<tqUint32> events;
    tqSocketMessageQueue::Message message;
    while (queue.pop(message))
    {
        EXPECT_EQ(message.m_message, 0x1634u);
        events.push_back(message.m_param);
    }
    return events;
}

TEST_F(LumoConnectionScripted, BadLengthsCloseTheConnectionWithoutAPacketAndPostTheClose)
{
    const struct
    {
        tqUint32 length;
        const char* shown;
    } cases[] = {
        {0u, "0"}, {0x8000001u, "134217729"}, {0x80000000u, "2147483648"}, {0xFFFFFFFFu, "4294967295"}};
    const tqUint32 closeEvent = tqSocketMessageSink::makeParam(tqSocketMessageSink::EVENT_CLOSE, 0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.shown);
        ASSERT_EQ(m_connection->connect("127.0.0.1", 4711), TQ_SUCCESS);
        m_connection->setConnected(true);
        EXPECT_STREQ(m_connection->getCloseReason(), "") << "a new connection has no reason of the last";
        postedEvents(m_queue);
        tqRecordingError errors;
        tqLumoFakeSocket* socket = m_factory.last();
        socket->feed(Peer::packet(0x09, "before") + Peer::lengthField(c.length) + std::string(64, 'z'));
        ASSERT_NE(m_connection->receivePacket(), nullptr);
        EXPECT_EQ(m_connection->receivePacket(), nullptr);
        EXPECT_EQ(m_connection->getSocket(), nullptr);
        EXPECT_FALSE(m_connection->isConnected());
        EXPECT_FALSE(m_connection->isFailed());
        EXPECT_EQ(postedEvents(m_queue), std::vector<tqUint32>{closeEvent});
        const std::string why =
            std::string("The server 127.0.0.1:4711 sent a packet of an impossible length (") + c.shown +
            " bytes); the connection was closed.";
        ASSERT_EQ(errors.m_reports.size(), 1u);
        EXPECT_EQ(errors.m_reports[0].kind, tqError::MESSAGE_WARNING);
        EXPECT_EQ(errors.m_reports[0].text, why);
        EXPECT_EQ(m_connection->getCloseReason(), why);
        // Answering the close changes nothing more and posts nothing again.
        EXPECT_TRUE(m_connection->closeAtEndOfStream(closeEvent));
        EXPECT_EQ(m_connection->receivePacket(), nullptr);
        EXPECT_TRUE(postedEvents(m_queue).empty());
        EXPECT_EQ(errors.m_reports.size(), 1u);
    }
    // The host and port stay for the next connect.
    EXPECT_STREQ(m_connection->getHost(), "127.0.0.1");
    EXPECT_EQ(m_connection->getPort(), 4711);
}

TEST_F(LumoConnectionScripted, LargePacketsAreReadAtMostOneMegabytePerCall)
{
    const size_t bodySize = 1536 * 1024;
    std::string body(bodySize, '\0');
    for (size_t i = 0; i < body.size(); ++i)
    {
        body[i] = char(i * 7 + 3);
    }
    const std::string packet = Peer::packet(0x12, body);
    m_socket->feed(packet);
    int calls = 0;
    const tqUint8* block = nullptr;
    while (block == nullptr && calls < 10)
    {
        m_socket->m_readRequests.clear();
        block = m_connection->receivePacket();
        ++calls;
        ASSERT_FALSE(m_socket->m_readRequests.empty());
        for (int request : m_socket->m_readRequests)
        {
            EXPECT_LE(request, 0x100000);
        }
    }
    ASSERT_NE(block, nullptr);
    EXPECT_GE(calls, 2);
    EXPECT_TRUE(packetOf(block) == packet);
}

TEST_F(LumoConnectionScripted, PacketOfTheLargestLengthIsAccepted)
{
    const tqUint32 length = 0x8000000u;
    std::string packet = Peer::lengthField(length);
    packet += char(0x12);
    packet.resize(size_t(length) + 4, '\x5A');
    m_socket->feed(packet);
    packet.clear();
    const tqUint8* block = nullptr;
    for (int calls = 0; block == nullptr && calls < 200 && m_connection->getSocket() != nullptr; ++calls)
    {
        block = m_connection->receivePacket();
    }
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[4], 0x12);
    EXPECT_EQ(block[length + 3], 0x5A);
    EXPECT_NE(m_connection->getSocket(), nullptr);
}

TEST_F(LumoConnectionScripted, PartialWriteKeepsTheUnsentTailInFrontOfLaterMessages)
{
    m_socket->m_writeLimit = 4;
    m_connection->getSendWriter().write("0123456789", 10);
    EXPECT_TRUE(m_connection->flush(false));
    EXPECT_EQ(m_socket->m_sent, "0123");
    EXPECT_EQ(sentOf(*m_connection), "456789");
    EXPECT_EQ(m_connection->getSendWriter().tell(), 6);
    m_connection->getSendWriter().write("AB", 2);
    EXPECT_EQ(sentOf(*m_connection), "456789AB");

    m_socket->m_writeLimit = -1;
    EXPECT_TRUE(m_connection->flush(false));
    EXPECT_EQ(m_socket->m_sent, "0123456789AB");
    EXPECT_EQ(sentOf(*m_connection), "");
    EXPECT_EQ(m_connection->getSendWriter().tell(), 0);
}

TEST_F(LumoConnectionScripted, FlushReportsAFailedSocketAndKeepsTheBytesUntilClose)
{
    EXPECT_TRUE(m_connection->flush(true)); // nothing buffered
    m_connection->getSendWriter().write("abc", 3);
    m_socket->m_ok = false;
    EXPECT_FALSE(m_connection->flush(false));
    EXPECT_FALSE(m_connection->flush(true));
    EXPECT_EQ(sentOf(*m_connection), "abc");
    m_connection->close();
    EXPECT_EQ(sentOf(*m_connection), "");
    EXPECT_EQ(m_connection->getSendWriter().tell(), 0);
}

TEST_F(LumoConnectionScripted, WaitingFlushOnANonBlockingSocketThatTakesNothingIsBounded)
{
    tqRecordingError errors;
    m_connection->setSendWaitLimit(50);
    m_socket->m_writeLimit = 0;
    m_connection->getSendWriter().write("abc", 3);
    postedEvents(m_queue);
    EXPECT_FALSE(m_connection->flush(true));
    EXPECT_EQ(m_connection->getSocket(), nullptr);
    const std::string why = "The server 127.0.0.1:4711 took no data for 50 ms; the connection was closed.";
    ASSERT_EQ(errors.m_reports.size(), 1u);
    EXPECT_EQ(errors.m_reports[0].kind, tqError::MESSAGE_WARNING);
    EXPECT_EQ(errors.m_reports[0].text, why);
    EXPECT_EQ(m_connection->getCloseReason(), why);
    EXPECT_EQ(postedEvents(m_queue),
              std::vector<tqUint32>{tqSocketMessageSink::makeParam(tqSocketMessageSink::EVENT_CLOSE, 0)});
}

// The acknowledgement that the server does not take closes the connection; the step it acknowledges is
// still the packet handed out, not what the closed buffer holds at its start.
TEST_F(LumoConnectionScripted, AStepWhoseAcknowledgementIsNotTakenIsStillHandedOut)
{
    tqRecordingError errors;
    m_connection->setSendWaitLimit(20);
    m_socket->m_writeLimit = 0;
    const std::string text = Peer::packet(0x09, "the frame's text");
    const std::string step = Peer::packet(0x00, std::string("\0\0\x80\x41", 4));
    m_socket->feed(text + step);
    const tqUint8* block = m_connection->receivePacket();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(packetOf(block), text);
    postedEvents(m_queue);
    block = m_connection->receivePacket();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(packetOf(block), step);
    EXPECT_EQ(m_connection->getSocket(), nullptr);
    EXPECT_EQ(postedEvents(m_queue),
              std::vector<tqUint32>{tqSocketMessageSink::makeParam(tqSocketMessageSink::EVENT_CLOSE, 0)});
    EXPECT_EQ(m_connection->receivePacket(), nullptr);
}

TEST_F(LumoConnectionScripted, CloseDropsAHalfReceivedPacket)
{
    const std::string packet = Peer::packet(0x09, "abcdef");
    m_socket->feed(packet.substr(0, 6));
    EXPECT_EQ(m_connection->receivePacket(), nullptr);
    ASSERT_EQ(m_connection->connect("127.0.0.1", 4711), TQ_SUCCESS);
    m_connection->setConnected(true);
    m_factory.last()->feed(packet);
    const tqUint8* block = m_connection->receivePacket();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(packetOf(block), packet);
}

TEST(LumoConnectionConnect, NullHostIsStoredEmptyAndTheConnectStillStarts)
{
    tqTestMemory memory;
    tqLumoFakeSocketFactory factory;
    tqSocketMessageQueue queue;
    tqLumoNetworkConnection connection(&queue);
    EXPECT_STREQ(connection.getHost(), "localhost");
    EXPECT_EQ(connection.getPort(), 25001);
    EXPECT_EQ(connection.connect(nullptr, 25002), TQ_SUCCESS);
    ASSERT_NE(factory.last(), nullptr);
    EXPECT_EQ(factory.last()->m_connects, 1);
    EXPECT_EQ(factory.last()->m_connectHost, "");
    EXPECT_STREQ(connection.getHost(), "");
    EXPECT_TRUE(connection.isConnecting());
    EXPECT_FALSE(connection.isConnected());
}

TEST(LumoConnectionConnect, ConnectThatCannotStartEndsFailedAtOnce)
{
    tqTestMemory memory;
    tqLumoFakeSocketFactory factory;
    factory.m_connectResult = TQ_FAILURE;
    tqSocketMessageQueue queue;
    tqLumoNetworkConnection connection(&queue);
    EXPECT_EQ(connection.connect("somewhere", 1), TQ_FAILURE);
    EXPECT_TRUE(connection.isFailed());
    EXPECT_FALSE(connection.isConnecting());
    EXPECT_EQ(connection.getSocket(), nullptr);
}

TEST(LumoConnectionConnect, NoSocketFromTheFactoryEndsFailed)
{
    tqTestMemory memory;
    tqSocket* (*previous)() = tqSocket::s_createFunction;
    tqSocket::s_createFunction = []() -> tqSocket* { return nullptr; };
    tqSocketMessageQueue queue;
    {
        tqLumoNetworkConnection connection(&queue);
        EXPECT_EQ(connection.connect("127.0.0.1", 1), TQ_FAILURE);
        EXPECT_TRUE(connection.isFailed());
        EXPECT_FALSE(connection.isConnecting());
    }
    tqSocket::s_createFunction = previous;
}

// ---------------------------------------------------------------------------------------------------
// Over loopback, with the dispatcher pumped by the test as the idle step would.

class LumoConnectionLoopback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dispatcher.install();
        m_connection = new tqLumoNetworkConnection(&m_queue);
        ASSERT_NE(m_connection, nullptr);
    }
    void TearDown() override
    {
        delete m_connection;
        m_dispatcher.uninstall();
    }

    // The next socket event, pumping meanwhile; false when none came in time.
    bool nextEvent(tqUint32& event, tqUint32& error, int timeoutMs = 5000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        tqSocketMessageQueue::Message message;
        while (!m_queue.pop(message))
        {
            if (std::chrono::steady_clock::now() > end)
            {
                return false;
            }
            m_dispatcher.pump(10);
        }
        EXPECT_EQ(message.m_message, 0x1634u);
        event = tqSocketMessageSink::getEvent(message.m_param);
        error = tqSocketMessageSink::getError(message.m_param);
        return true;
    }

    // Connects and answers events until the connect's outcome is known.
    bool connectTo(int port)
    {
        m_connection->connect("127.0.0.1", port);
        tqUint32 event = 0;
        tqUint32 error = 0;
        while (nextEvent(event, error))
        {
            if (event == tqSocketMessageSink::EVENT_CONNECT)
            {
                m_connection->setConnected(error == 0);
                if (error != 0)
                {
                    m_connection->close();
                }
                return error == 0;
            }
        }
        return false;
    }

    // Answers read events until a packet came; the packet's bytes, or empty.
    std::string nextPacket(int timeoutMs = 5000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        tqUint32 event = 0;
        tqUint32 error = 0;
        while (std::chrono::steady_clock::now() < end && nextEvent(event, error, timeoutMs))
        {
            if (event == tqSocketMessageSink::EVENT_READ)
            {
                const tqUint8* block = m_connection->receivePacket();
                if (block != nullptr)
                {
                    return packetOf(block);
                }
            }
            else if (event == tqSocketMessageSink::EVENT_WRITE)
            {
                m_connection->flush(false);
            }
            else if (event == tqSocketMessageSink::EVENT_CLOSE)
            {
                m_connection->close();
                return std::string();
            }
        }
        return std::string();
    }

    tqTestMemory m_memory;
    tqSocketEventDispatcher m_dispatcher;
    tqSocketMessageQueue m_queue;
    tqLumoNetworkConnection* m_connection = nullptr;
};

TEST_F(LumoConnectionLoopback, PacketsArriveAndStepsAreAcknowledged)
{
    Peer server;
    ASSERT_TRUE(connectTo(server.port()));
    ASSERT_TRUE(server.accept());
    EXPECT_TRUE(m_connection->isConnected());

    const std::string text = Peer::packet(0x09, std::string(3000, 't'));
    const std::string step = Peer::packet(0x00, std::string(4, '\0'));
    ASSERT_TRUE(server.send(text + step));
    EXPECT_EQ(nextPacket(), text);
    EXPECT_EQ(server.receiveAvailable(20), "");
    // Both packets came in one read event: the rest is taken up by calling again, as packet
    // processing does until it meets the step.
    const tqUint8* block = m_connection->receivePacket();
    if (block == nullptr)
    {
        EXPECT_EQ(nextPacket(), step);
    }
    else
    {
        EXPECT_EQ(packetOf(block), step);
    }
    EXPECT_EQ(server.receive(1), "\xF0");
    EXPECT_EQ(server.receiveAvailable(20), "");
}

TEST_F(LumoConnectionLoopback, PacketSplitAcrossSendsIsDeliveredOnceWhole)
{
    Peer server;
    ASSERT_TRUE(connectTo(server.port()));
    ASSERT_TRUE(server.accept());
    std::string body(1536 * 1024, '\0');
    for (size_t i = 0; i < body.size(); ++i)
    {
        body[i] = char(i % 251);
    }
    const std::string packet = Peer::packet(0x12, body);
    std::thread sender([&]() { server.send(packet); });
    const std::string got = nextPacket(10000);
    sender.join();
    EXPECT_TRUE(got == packet);
}

TEST_F(LumoConnectionLoopback, ConnectToAClosedPortFails)
{
    int port = -1;
    {
        Peer closed;
        port = closed.port();
    }
    EXPECT_FALSE(connectTo(port));
    EXPECT_TRUE(m_connection->isFailed());
    EXPECT_FALSE(m_connection->isConnecting());
    EXPECT_EQ(m_connection->getSocket(), nullptr);
}

TEST_F(LumoConnectionLoopback, ConnectThatFailsAtOnceIsNeverLeftConnecting)
{
    const struct
    {
        const char* host;
        int port;
    } cases[] = {{"", 25001}, {"127.0.0.1", -5}, {"127.0.0.1", 70000}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.port);
        EXPECT_EQ(m_connection->connect(c.host, c.port), TQ_FAILURE);
        EXPECT_TRUE(m_connection->isFailed());
        EXPECT_FALSE(m_connection->isConnecting());
        EXPECT_EQ(m_connection->getSocket(), nullptr);
        m_queue.clear();
    }
}

TEST_F(LumoConnectionLoopback, ServerCloseEndsWithACloseEvent)
{
    Peer server;
    ASSERT_TRUE(connectTo(server.port()));
    ASSERT_TRUE(server.accept());
    server.closeClient();
    EXPECT_EQ(nextPacket(), "");
    EXPECT_EQ(m_connection->getSocket(), nullptr);
    EXPECT_FALSE(m_connection->isFailed());
    // The same connection connects again to the same host and port.
    ASSERT_TRUE(connectTo(server.port()));
    ASSERT_TRUE(server.accept());
    ASSERT_TRUE(server.send(Peer::packet(0x09, "again")));
    EXPECT_EQ(nextPacket(), Peer::packet(0x09, "again"));
}

TEST_F(LumoConnectionLoopback, ServerThatStopsReadingCannotHoldTheAcknowledgement)
{
    Peer server;
    ASSERT_TRUE(connectTo(server.port()));
    ASSERT_TRUE(server.accept());
    m_connection->setSendWaitLimit(200);
    // More than the kernel buffers on both ends hold, so the socket stops taking bytes.
    const std::string filler(1 << 20, 'f');
    for (int i = 0; i < 48; ++i)
    {
        m_connection->getSendWriter().write(filler.data(), int(filler.size()));
    }
    EXPECT_TRUE(m_connection->flush(false));
    EXPECT_GT(m_connection->getSendBuffer().getSize(), 0);

    ASSERT_TRUE(server.send(Peer::packet(0x00, std::string(4, '\0'))));
    const auto start = std::chrono::steady_clock::now();
    nextPacket(5000);
    const auto spent = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(m_connection->getSocket(), nullptr);
    EXPECT_LT(spent, std::chrono::seconds(5));
    // The close is heard as any close is, with its reason.
    tqUint32 event = 0;
    tqUint32 error = 0;
    bool closed = false;
    while (!closed && nextEvent(event, error, 2000))
    {
        closed = event == tqSocketMessageSink::EVENT_CLOSE;
    }
    EXPECT_TRUE(closed);
    EXPECT_NE(std::string(m_connection->getCloseReason()).find("took no data for 200 ms"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------------
// The optional interface thread.

std::atomic<int> g_entryCalls{0};
std::atomic<bool> g_releaseEntry{false};

void blockingEntry()
{
    ++g_entryCalls;
    while (!g_releaseEntry)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST(LumoInterfaceThread, AbsentLibraryIsNoErrorAndStartsNothing)
{
    EXPECT_FALSE(tqLumoLoadInterfaceLibrary());
    tqLumoStartInterfaceThread();
    EXPECT_FALSE(tqLumoIsInterfaceThreadRunning());
    EXPECT_STREQ(g_lumoInterfaceLibraryName, "LumoWiiInterface.dll");
    EXPECT_STREQ(g_lumoInterfaceEntryName, "interfaceFunc");
}

TEST(LumoInterfaceThread, ConnectStartsTheEntryOnceAndCloseWaitsWhileItRuns)
{
    tqTestMemory memory;
    tqLumoFakeSocketFactory factory;
    tqSocketMessageQueue queue;
    g_entryCalls = 0;
    g_releaseEntry = false;
    tqLumoSetInterfaceEntryForTest(&blockingEntry);
    {
        tqLumoNetworkConnection connection(&queue);
        connection.connect("127.0.0.1", 1);
        EXPECT_TRUE(tqLumoIsInterfaceThreadRunning());
        connection.connect("127.0.0.1", 1); // running already: no second thread
        const auto start = std::chrono::steady_clock::now();
        connection.close();
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));

        g_releaseEntry = true;
        for (int i = 0; i < 5000 && tqLumoIsInterfaceThreadRunning(); ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_FALSE(tqLumoIsInterfaceThreadRunning());
        EXPECT_EQ(g_entryCalls, 1);

        // The next connect runs it again.
        g_releaseEntry = true;
        connection.connect("127.0.0.1", 1);
        for (int i = 0; i < 5000 && (g_entryCalls < 2 || tqLumoIsInterfaceThreadRunning()); ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(g_entryCalls, 2);
    }
    tqLumoSetInterfaceEntryForTest(nullptr);
}

TEST(LumoBusyWait, WaitsAtLeastTheTimeGiven)
{
    const auto start = std::chrono::steady_clock::now();
    tqLumoBusyWait(0.02f);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
    tqLumoBusyWait(0.0f);
    tqLumoBusyWait(-1.0f);
}
} // namespace
