// The BSD socket on loopback: connecting, listening and accepting, reads and writes in blocking and
// non-blocking mode, how lost connections show, the stream adapters and the reports.

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Tests/Base/Support/tqTestMemory.h"
#include "Common/Base/System/Error/tqError.h"
#include "Common/Base/System/Io/Socket/Bsd/tqBsdSocket.h"
#include "Common/Base/System/Io/Socket/Bsd/tqSocketEventLayer.h"
#include "Common/Base/System/Io/Socket/tqSocketMessageSink.h"
#include "Tests/Base/Support/tqRecordingError.h"
#include "Tests/Base/Support/tqSocketTestUtil.h"

namespace
{
// Records what the socket tells an event layer, and nothing more.
struct RecordingLayer : public tqSocketEventLayer
{
    // The meaning of the two numbers depends on the call: select stores message and events,
    // received stores result and error, connectFinished and sendFailed store the error in m_a, and
    // the others leave both at 0.
    struct Call
    {
        std::string m_what;
        int m_fd;
        int m_a;
        int m_b;
    };
    std::vector<Call> m_calls;
    // Starts with all bits set, a value no case expects, so a selection of 0 events can be told
    // from no selection at all.
    tqUint32 m_selectedEvents = 0xFFFFFFFFu;
    tqSocketMessageSink* m_sink = nullptr;

    // Success is returned without watching the descriptor, so no event ever reaches the sink from
    // here and the tests drive each read and write themselves.
    tqResult select(int fd, tqSocketMessageSink* sink, tqUint32 message, tqUint32 events) override
    {
        m_calls.push_back({"select", fd, int(message), int(events)});
        m_selectedEvents = events;
        m_sink = sink;
        return TQ_SUCCESS;
    }
    void connectStarted(int fd) override { m_calls.push_back({"connectStarted", fd, 0, 0}); }
    void connectFinished(int fd, int error) override { m_calls.push_back({"connectFinished", fd, error, 0}); }
    void received(int fd, int result, int error) override
    {
        m_calls.push_back({"received", fd, result, error});
    }
    void sendFailed(int fd, int error) override { m_calls.push_back({"sendFailed", fd, error, 0}); }
    void closing(int fd) override { m_calls.push_back({"closing", fd, 0, 0}); }

    // Looks through all calls rather than the last one, for tests where an unknown number of other
    // calls may surround the wanted one.
    tqBool has(const char* what, int fd) const
    {
        for (const Call& c : m_calls)
        {
            if (c.m_what == what && c.m_fd == fd)
            {
                return true;
            }
        }
        return false;
    }
};

// Drops each message; the tests only need a valid sink whose address they can pass and compare.
struct NullSink : public tqSocketMessageSink
{
    void postMessage(tqUint32, tqUlong, tqUint32) override {}
};

using CapturingError = tqRecordingError;

using SocketRef = tqSocketRef;

class SocketBsdTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_listener.m_socket = new tqBsdSocket();
        // Port 0 lets the system pick a free port, so test runs side by side do not collide. The
        // number is known only after listening has begun.
        ASSERT_EQ(m_listener->listenOn("127.0.0.1", 0), TQ_SUCCESS);
        m_port = m_listener->getLocalPort();
        ASSERT_GT(m_port, 0);
    }

    // The event layer pointer is static, but the layers are locals of the tests. TearDown runs
    // even after a failed assertion ended the test body, so no later socket, nor the listener
    // being destroyed, calls a layer that is gone.
    void TearDown() override { tqBsdSocket::s_eventLayer = nullptr; }

    // The accepted end of a connection that was just made; loopback handshakes finish in microseconds,
    // the bound only keeps a broken run from hanging.
    tqBsdSocket* acceptOne()
    {
        // 5000 tries with a pause of 1 ms give at least five seconds before giving up.
        for (int i = 0; i < 5000; ++i)
        {
            tqSocket* accepted = m_listener->pollForNewClient();
            if (accepted != nullptr)
            {
                // The caller takes over the reference to the accepted socket and has to release
                // it, by a SocketRef or by hand.
                return static_cast<tqBsdSocket*>(accepted);
            }
            usleep(1000);
        }
        // Null after the bound, so callers assert on the result before they use it.
        return nullptr;
    }

    // With lingering on and a time of 0, close drops unsent data and sends a reset instead of the
    // normal end of stream.
    static void resetOnClose(tqBsdSocket* socket)
    {
        linger hard;
        hard.l_onoff = 1;
        hard.l_linger = 0;
        ASSERT_EQ(::setsockopt(socket->getHandle(), SOL_SOCKET, SO_LINGER, &hard, sizeof(hard)), 0);
    }

    // Waits (bounded) until the socket has this many bytes to read, so reads after it are not racing
    // the loopback delivery.
    static void waitReadable(tqBsdSocket* socket, int bytes)
    {
        for (int i = 0; i < 5000; ++i)
        {
            char buffer[64];
            // Peeking leaves the bytes queued for the read under test, and MSG_DONTWAIT keeps this
            // call from blocking on a blocking socket. A peek returns at most the 64 bytes of the
            // buffer, so callers must not wait for more than that.
            ssize_t got = ::recv(socket->getHandle(), buffer, sizeof(buffer), MSG_PEEK | MSG_DONTWAIT);
            // A result of 0 means the peer has closed and nothing more will come. While nothing
            // has arrived recv gives -1, which keeps the loop going.
            if (got >= bytes || got == 0)
            {
                return;
            }
            usleep(1000);
        }
    }

    // Members are destroyed in reverse order, so the memory has to stay declared before the
    // listener in order to outlive it.
    tqTestMemory m_memory;
    SocketRef m_listener;
    int m_port = 0;
};

TEST_F(SocketBsdTest, ConnectsByAddressAndNameAndCarriesBytesBothWays)
{
    // "127.1" is the short dotted form of the loopback address: it starts with a digit and parses as an
    // address, so it never goes to the resolver.
    const char* hosts[] = {"127.0.0.1", "localhost", "127.1"};
    for (const char* host : hosts)
    {
        SCOPED_TRACE(host);
        SocketRef client(new tqBsdSocket());
        ASSERT_TRUE(client->isOk());
        // The system completes the handshake from the listener's queue before anyone accepts,
        // which is why one thread can play both ends.
        ASSERT_EQ(client->connect(host, m_port), TQ_SUCCESS);
        SocketRef server(acceptOne());
        ASSERT_NE(server.get(), nullptr);

        const char hello[] = "hello server";
        // The count includes the terminating zero, 13 bytes for "hello server", so the received
        // array can be compared as a string.
        EXPECT_EQ(client->write(hello, int(sizeof(hello))), int(sizeof(hello)));
        char in[sizeof(hello)] = {};
        EXPECT_EQ(server->getReader().read(in, int(sizeof(in))), int(sizeof(in)));
        EXPECT_STREQ(in, hello);

        const char reply[] = "and back";
        EXPECT_EQ(server->getWriter().write(reply, int(sizeof(reply))), int(sizeof(reply)));
        char back[sizeof(reply)] = {};
        EXPECT_EQ(client->getReader().read(back, int(sizeof(back))), int(sizeof(back)));
        EXPECT_STREQ(back, reply);
        EXPECT_TRUE(client->isOk());
        EXPECT_TRUE(server->isOk());
    }
}

TEST_F(SocketBsdTest, FailedLookupLeavesTheSocketAsItWas)
{
    // The second name starts with a digit but is no address: it must reach the resolver (and fail there)
    // instead of being taken as a broken dotted address.
    const char* hosts[] = {"nosuchhost.invalid", "3dhost.invalid", ""};
    // Names under .invalid are reserved and never resolve, so the result does not depend on the
    // network the test runs in.
    for (const char* host : hosts)
    {
        SCOPED_TRACE(host);
        SocketRef client(new tqBsdSocket());
        const int handle = client->getHandle();
        EXPECT_EQ(client->connect(host, m_port), TQ_FAILURE);
        EXPECT_TRUE(client->isOk());
        // An unchanged descriptor shows that the failed lookup neither closed the socket nor
        // swapped it for a new one.
        EXPECT_EQ(client->getHandle(), handle);
    }
    SocketRef client(new tqBsdSocket());
    EXPECT_EQ(client->connect(nullptr, m_port), TQ_FAILURE);
    EXPECT_TRUE(client->isOk());
}

TEST_F(SocketBsdTest, PortsOutsideTheTcpRangeAreRefused)
{
    // Cut to 16 bits these would turn into the valid-looking ports 65535, 0 and 80, so the range
    // has to be checked before the number is narrowed.
    const int ports[] = {-1, 65536, 0x10000 + 80};
    for (int port : ports)
    {
        SCOPED_TRACE(port);
        SocketRef client(new tqBsdSocket());
        EXPECT_EQ(client->connect("127.0.0.1", port), TQ_FAILURE);
        EXPECT_TRUE(client->isOk());
        SocketRef other(new tqBsdSocket());
        EXPECT_EQ(other->listenOn("127.0.0.1", port), TQ_FAILURE);
    }
}

TEST_F(SocketBsdTest, RefusedConnectClosesTheSocket)
{
    tqRefusingPort refusing;
    const int port = refusing.getPort();
    ASSERT_GT(port, 0);
    SocketRef client(new tqBsdSocket());
    EXPECT_EQ(client->connect("127.0.0.1", port), TQ_FAILURE);
    // Unlike a failed lookup, a refused connect has used the descriptor, and the socket is closed
    // afterwards.
    EXPECT_FALSE(client->isOk());
    // m_port only lends a valid address here. A closed socket answers 0 for both directions and
    // leaves the byte alone.
    EXPECT_EQ(client->read(&m_port, 1), 0);
    EXPECT_EQ(client->write(&m_port, 1), 0);
}

TEST_F(SocketBsdTest, ConnectWithoutSocketMakesOne)
{
    SocketRef client(new tqBsdSocket());
    // Constructing a socket already opens it, so it is closed first to reach the case where
    // connect has to open a new one.
    client->close();
    ASSERT_FALSE(client->isOk());
    EXPECT_EQ(client->connect("127.0.0.1", m_port), TQ_SUCCESS);
    EXPECT_TRUE(client->isOk());
    SocketRef server(acceptOne());
    EXPECT_NE(server.get(), nullptr);
}

TEST_F(SocketBsdTest, PollForNewClientAnswersAtOnceWhenNobodyWaits)
{
    // The call must not wait: a blocking accept would hang here, as no client ever connects in
    // this test.
    EXPECT_EQ(m_listener->pollForNewClient(), nullptr);
    SocketRef closed(new tqBsdSocket());
    closed->close();
    EXPECT_EQ(closed->pollForNewClient(), nullptr);
}

TEST_F(SocketBsdTest, AcceptedSocketsHaveNagleOff)
{
    SocketRef client(new tqBsdSocket());
    ASSERT_EQ(client->connect("127.0.0.1", m_port), TQ_SUCCESS);
    SocketRef server(acceptOne());
    ASSERT_NE(server.get(), nullptr);
    int on = 0;
    socklen_t length = sizeof(on);
    ASSERT_EQ(::getsockopt(server->getHandle(), IPPROTO_TCP, TCP_NODELAY, &on, &length), 0);
    // Any value other than 0 means the option is on, so the check does not insist on 1.
    EXPECT_NE(on, 0);
}

TEST_F(SocketBsdTest, ListenOnABusyPortFails)
{
    SocketRef second(new tqBsdSocket());
    // The fixture's listener still holds this port, and the failed attempt has to leave the second
    // socket closed.
    EXPECT_EQ(second->listenOn("127.0.0.1", m_port), TQ_FAILURE);
    EXPECT_FALSE(second->isOk());
    SocketRef badAddress(new tqBsdSocket());
    EXPECT_EQ(badAddress->listenOn("not an address", 0), TQ_FAILURE);
}

TEST_F(SocketBsdTest, ListenAndAcceptAreReported)
{
    // Installed after the fixture's listener began to listen, so that report is not captured and
    // the first one recorded belongs to the listener made below.
    CapturingError errors;
    SocketRef listener(new tqBsdSocket());
    ASSERT_EQ(listener->listenOn("127.0.0.1", 0), TQ_SUCCESS);
    const int port = listener->getLocalPort();

    char hostName[256] = "";
    // If the name cannot be read, the expected text has empty brackets.
    if (gethostname(hostName, sizeof(hostName)) != 0)
    {
        hostName[0] = '\0';
    }
    // The count is asserted, not just expected, because the next line indexes the first report.
    ASSERT_EQ(errors.m_reports.size(), 1u);
    const CapturingError::Report& listening = errors.m_reports[0];
    EXPECT_EQ(listening.kind, tqError::MESSAGE_REPORT);
    EXPECT_EQ(listening.id, 0xFFFFFFFFu);
    EXPECT_EQ(listening.file, ".\\System\\Io\\Socket\\Bsd\\tqBsdSocket");
    EXPECT_EQ(listening.line, 364);
    EXPECT_EQ(listening.text,
              std::string("Listening on host[") + hostName + "] port " + std::to_string(port));

    SocketRef client(new tqBsdSocket());
    ASSERT_EQ(client->connect("127.0.0.1", port), TQ_SUCCESS);
    sockaddr_in local;
    socklen_t length = sizeof(local);
    // The client's own port, chosen by the system at connect, is what the listener sees as the
    // peer's port. It comes in network byte order, hence the ntohs in the expected text.
    ASSERT_EQ(::getsockname(client->getHandle(), reinterpret_cast<sockaddr*>(&local), &length), 0);
    tqSocket* accepted = nullptr;
    // acceptOne polls the fixture's listener, so this separate one needs its own bounded loop.
    for (int i = 0; i < 5000 && accepted == nullptr; ++i)
    {
        accepted = listener->pollForNewClient();
        if (accepted == nullptr)
        {
            usleep(1000);
        }
    }
    ASSERT_NE(accepted, nullptr);
    SocketRef server(static_cast<tqBsdSocket*>(accepted));
    // Exactly two reports: neither the client's connect nor the polls that found nobody added one.
    ASSERT_EQ(errors.m_reports.size(), 2u);
    const CapturingError::Report& got = errors.m_reports[1];
    EXPECT_EQ(got.kind, tqError::MESSAGE_REPORT);
    EXPECT_EQ(got.id, 0xFFFFFFFFu);
    EXPECT_EQ(got.line, 403);
    EXPECT_EQ(got.text,
              "Socket got connection from [127.0.0.1:" + std::to_string(ntohs(local.sin_port)) + "]\n");
}

TEST_F(SocketBsdTest, NonBlockingReadWithNothingWaitingKeepsTheSocket)
{
    // Declared before the sockets, so it is destroyed after them and can still take the calls they
    // make while closing.
    RecordingLayer layer;
    tqBsdSocket::s_eventLayer = &layer;
    NullSink sink;
    SocketRef client(new tqBsdSocket());
    ASSERT_EQ(client->connect("127.0.0.1", m_port), TQ_SUCCESS);
    SocketRef server(acceptOne());
    ASSERT_NE(server.get(), nullptr);
    // Selecting events also makes the socket non-blocking. Without it the read below would wait
    // for data that nobody has sent.
    ASSERT_EQ(client->asyncSelect(&sink, 0x1634, 15), TQ_SUCCESS);

    char buffer[16];
    // Would-block and a closed peer both read as 0; only isOk tells them apart.
    EXPECT_EQ(client->read(buffer, int(sizeof(buffer))), 0);
    EXPECT_TRUE(client->isOk());
    ASSERT_FALSE(layer.m_calls.empty());
    EXPECT_EQ(layer.m_calls.back().m_what, "received");
    // The layer gets the raw result of the receive, -1, together with the error code, although the
    // caller saw 0.
    EXPECT_EQ(layer.m_calls.back().m_a, -1);
    EXPECT_TRUE(layer.m_calls.back().m_b == EAGAIN || layer.m_calls.back().m_b == EWOULDBLOCK);

    // The reader adapter keeps what came before the socket ran dry.
    char sixty[60];
    std::memset(sixty, 7, sizeof(sixty));
    ASSERT_EQ(server->write(sixty, int(sizeof(sixty))), 60);
    // All 60 bytes have to be there first, or the adapter could stop early with a part of them.
    waitReadable(client.get(), 60);
    char hundred[100];
    EXPECT_EQ(client->getReader().read(hundred, 100), 60);
    EXPECT_EQ(std::memcmp(hundred, sixty, 60), 0);
    EXPECT_TRUE(client->getReader().isOk());
}

TEST_F(SocketBsdTest, AsyncSelectTranslatesTheEventFlags)
{
    RecordingLayer layer;
    NullSink sink;
    SocketRef socket(new tqBsdSocket());
    // This has to come before the layer is installed, as the socket has nobody to pass the
    // selection to.
    EXPECT_EQ(socket->asyncSelect(&sink, 0x1634, 15), TQ_FAILURE) << "no event layer installed";

    tqBsdSocket::s_eventLayer = &layer;
    struct Case
    {
        tqUint32 m_flags;
        tqUint32 m_platform;
    };
    // The four flags map one by one: 1 to 1, 2 to 2, 4 to 16 and 8 to 32. So 15 gives 1 + 2 + 16 +
    // 32 = 51 and 5 gives 1 + 16 = 17. Higher bits are dropped, which is why 255 also gives 51 and
    // 0xF0 gives 0.
    const Case cases[] = {{15, 51}, {255, 51}, {1, 1}, {2, 2}, {4, 16}, {8, 32}, {5, 17}, {0, 0}, {0xF0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_flags);
        EXPECT_EQ(socket->asyncSelect(&sink, 0x1634, c.m_flags), TQ_SUCCESS);
        EXPECT_EQ(layer.m_selectedEvents, c.m_platform);
        EXPECT_EQ(layer.m_sink, &sink);
        EXPECT_EQ(layer.m_calls.back().m_a, 0x1634);
    }
    int flags = ::fcntl(socket->getHandle(), F_GETFL, 0);
    EXPECT_NE(flags & O_NONBLOCK, 0);

    socket->close();
    EXPECT_EQ(socket->asyncSelect(&sink, 0x1634, 15), TQ_FAILURE);
}

TEST_F(SocketBsdTest, BaseSocketHasNoAsyncModeAndNoListener)
{
    // Leaves asyncSelect and pollForNewClient to the base class so that its defaults answer. isOk
    // says true, so the refusal cannot come from the socket looking closed.
    struct Plain : public tqSocket
    {
        tqBool isOk() const override { return true; }
        void close() override {}
        int read(void*, int) override { return 0; }
        int write(const void*, int) override { return 0; }
        tqResult connect(const char*, int) override { return TQ_FAILURE; }
        tqResult listen(int) override { return TQ_FAILURE; }
    };
    Plain plain;
    // The object lives on the stack and not in a block of the library's memory; adapters embedded
    // in a socket carry the same 0.
    plain.m_memSizeAndFlags = 0;
    NullSink sink;
    EXPECT_EQ(plain.asyncSelect(&sink, 0x1634, 15), TQ_FAILURE);
    EXPECT_EQ(plain.pollForNewClient(), nullptr);
}

TEST_F(SocketBsdTest, OrderlyCloseAndResetShowAsAClosedSocket)
{
    for (const bool reset : {false, true})
    {
        SCOPED_TRACE(reset ? "reset" : "orderly");
        RecordingLayer layer;
        tqBsdSocket::s_eventLayer = &layer;
        SocketRef client(new tqBsdSocket());
        ASSERT_EQ(client->connect("127.0.0.1", m_port), TQ_SUCCESS);
        // Held as a plain pointer because the test has to choose the moment when the last
        // reference goes and the connection closes.
        tqBsdSocket* server = acceptOne();
        ASSERT_NE(server, nullptr);
        const char tail[] = "last words";
        ASSERT_EQ(server->write(tail, int(sizeof(tail))), int(sizeof(tail)));
        // The bytes have to reach the client before the other end closes, otherwise a reset could
        // overtake them and the two runs would not start alike.
        waitReadable(client.get(), int(sizeof(tail)));
        if (reset)
        {
            // Unread data at the closing end turns any close into a reset; linger 0 makes it certain.
            char unread = 'x';
            ASSERT_EQ(client->write(&unread, 1), 1);
            resetOnClose(server);
        }
        // Taken while the socket is open, since the layer is told of the closing under this number
        // and the client has given it up by the time of the check.
        const int handle = client->getHandle();
        server->removeReference();

        char buffer[64];
        if (!reset)
        {
            // What came before the shutdown is still delivered.
            EXPECT_EQ(client->read(buffer, int(sizeof(buffer))), int(sizeof(tail)));
            EXPECT_TRUE(client->isOk());
        }
        // A receive then sees the end (after what a reset may still hand over): the socket closes itself.
        for (int i = 0; i < 5000 && client->isOk(); ++i)
        {
            const int got = client->read(buffer, int(sizeof(buffer)));
            if (!reset)
            {
                EXPECT_EQ(got, 0);
            }
            if (client->isOk())
            {
                usleep(1000);
            }
        }
        EXPECT_FALSE(client->isOk());
        EXPECT_TRUE(layer.has("closing", handle));
        // This layer ends with the loop pass, earlier than TearDown, so the static pointer is
        // cleared here already.
        tqBsdSocket::s_eventLayer = nullptr;
    }
}

TEST_F(SocketBsdTest, WritingToAClosedPeerNeverRaisesSigpipe)
{
    // A lambda without captures can serve as a signal handler but reaches only static data, and
    // volatile sig_atomic_t is the type a handler may write.
    static volatile sig_atomic_t s_sigpipes = 0;
    struct sigaction counting;
    std::memset(&counting, 0, sizeof(counting));
    // By default SIGPIPE ends the process. Counting it instead turns a raised signal into an
    // ordinary failed expectation.
    counting.sa_handler = [](int) { s_sigpipes = s_sigpipes + 1; };
    struct sigaction previous;
    ASSERT_EQ(sigaction(SIGPIPE, &counting, &previous), 0);

    SocketRef client(new tqBsdSocket());
    ASSERT_EQ(client->connect("127.0.0.1", m_port), TQ_SUCCESS);
    tqBsdSocket* server = acceptOne();
    ASSERT_NE(server, nullptr);
    server->removeReference();

    // The first sends may still be taken before the reset comes back; a few more must fail.
    const char data[1024] = {};
    // The peer's system answers the first data for the closed socket with a reset, and only a send
    // after that fails. The pause gives the reset time to arrive.
    for (int i = 0; i < 1000 && client->isOk(); ++i)
    {
        client->write(data, int(sizeof(data)));
        if (client->isOk())
        {
            usleep(1000);
        }
    }
    EXPECT_FALSE(client->isOk());
    EXPECT_EQ(s_sigpipes, 0);
    // Signal handling belongs to the whole process, so the former action is put back for the tests
    // that follow.
    sigaction(SIGPIPE, &previous, nullptr);
}

TEST_F(SocketBsdTest, NonBlockingWritesArePartialThenWouldBlock)
{
    RecordingLayer layer;
    tqBsdSocket::s_eventLayer = &layer;
    NullSink sink;
    SocketRef client(new tqBsdSocket());
    // Small buffers on both ends (the accepted end takes the listener's) keep the amount in flight small.
    const int small = 4096;
    // Both sizes are set before connecting so that they hold from the handshake on. The system may
    // round them up, so the test expects only that some bytes are taken and some are not, never an
    // exact amount.
    ASSERT_EQ(::setsockopt(client->getHandle(), SOL_SOCKET, SO_SNDBUF, &small, sizeof(small)), 0);
    ASSERT_EQ(::setsockopt(m_listener->getHandle(), SOL_SOCKET, SO_RCVBUF, &small, sizeof(small)), 0);
    ASSERT_EQ(client->connect("127.0.0.1", m_port), TQ_SUCCESS);
    SocketRef server(acceptOne());
    ASSERT_NE(server.get(), nullptr);
    ASSERT_EQ(client->asyncSelect(&sink, 0x1634, 15), TQ_SUCCESS);

    // The peer reads nothing, so the buffers fill: a large send is taken only in part, and then
    // nothing is taken at all while the socket stays open.
    std::vector<char> big(8 * 1024 * 1024, 'b');
    const int first = client->write(big.data(), int(big.size()));
    EXPECT_GT(first, 0);
    EXPECT_LT(first, int(big.size()));
    // Starts at 1 just to enter the loop; the first write that takes nothing ends it.
    int next = 1;
    long total = first;
    for (int i = 0; i < 1000 && next > 0; ++i)
    {
        // One partial write does not prove the buffers are full, as bytes still move from the
        // sender's to the receiver's, so writing goes on until nothing is taken.
        next = client->write(big.data(), int(big.size()));
        total += next;
    }
    EXPECT_EQ(next, 0);
    EXPECT_TRUE(client->isOk());
    ASSERT_FALSE(layer.m_calls.empty());
    EXPECT_EQ(layer.m_calls.back().m_what, "sendFailed");
    EXPECT_TRUE(layer.m_calls.back().m_a == EAGAIN || layer.m_calls.back().m_a == EWOULDBLOCK);

    // The writer adapter stops with what it got rid of instead of spinning.
    EXPECT_EQ(client->getWriter().write(big.data(), 100), 0);
    EXPECT_TRUE(client->getWriter().isOk());

    // Everything taken arrives, in order.
    long received = 0;
    std::vector<char> in(65536);
    for (int i = 0; i < 100000 && received < total; ++i)
    {
        // Receives directly and without waiting, because the accepted socket is still blocking and
        // a lost byte would otherwise hang the test instead of failing it.
        ssize_t got = ::recv(server->getHandle(), in.data(), in.size(), MSG_DONTWAIT);
        if (got > 0)
        {
            for (ssize_t k = 0; k < got; ++k)
            {
                ASSERT_EQ(in[size_t(k)], 'b');
            }
            received += got;
        }
        else
        {
            usleep(100);
        }
    }
    // The sum of what the writes claimed has to match what arrived, so a partial write may neither
    // overstate nor understate its count.
    EXPECT_EQ(received, total);
}

TEST_F(SocketBsdTest, SocketTellsTheEventLayerWhatHappened)
{
    RecordingLayer layer;
    tqBsdSocket::s_eventLayer = &layer;
    NullSink sink;

    SocketRef unresolved(new tqBsdSocket());
    ASSERT_EQ(unresolved->asyncSelect(&sink, 0x1634, 15), TQ_SUCCESS);
    EXPECT_EQ(unresolved->connect("nosuchhost.invalid", m_port), TQ_FAILURE);
    // Even a failure before any connection attempt is passed on as a finished connect, so whoever
    // waits for the outcome through the layer hears of it.
    ASSERT_EQ(layer.m_calls.back().m_what, "connectFinished");
    EXPECT_EQ(layer.m_calls.back().m_fd, unresolved->getHandle());
    EXPECT_EQ(layer.m_calls.back().m_a, tqBsdSocket::ERROR_HOST_NOT_FOUND);
    // An error of 0 stands for a successful connect, as the check further down shows, so this code
    // must differ from it.
    EXPECT_NE(tqBsdSocket::ERROR_HOST_NOT_FOUND, 0);

    SocketRef client(new tqBsdSocket());
    ASSERT_EQ(client->asyncSelect(&sink, 0x1634, 15), TQ_SUCCESS);
    const int handle = client->getHandle();
    // Drops the recorded selection so that the exact count after the connect covers the connect
    // alone.
    layer.m_calls.clear();
    EXPECT_EQ(client->connect("127.0.0.1", m_port), TQ_SUCCESS);
    ASSERT_EQ(layer.m_calls.size(), 1u);
    // On loopback a non-blocking connect may finish at once or be under way.
    const RecordingLayer::Call& started = layer.m_calls[0];
    EXPECT_TRUE(started.m_what == "connectStarted" ||
                (started.m_what == "connectFinished" && started.m_a == 0));
    EXPECT_EQ(started.m_fd, handle);

    // The reference started points into this vector and must not be used after the clear.
    layer.m_calls.clear();
    client->close();
    ASSERT_EQ(layer.m_calls.size(), 1u);
    EXPECT_EQ(layer.m_calls[0].m_what, "closing");
    EXPECT_EQ(layer.m_calls[0].m_fd, handle);
    client->close();
    EXPECT_EQ(layer.m_calls.size(), 1u) << "a closed socket closes nothing more";
}

TEST_F(SocketBsdTest, ZeroOrNegativeCountsTouchNothing)
{
    SocketRef client(new tqBsdSocket());
    ASSERT_EQ(client->connect("127.0.0.1", m_port), TQ_SUCCESS);
    SocketRef server(acceptOne());
    ASSERT_NE(server.get(), nullptr);
    char buffer[4];
    // A receive of 0 bytes would look like a closed peer; it must not close the socket.
    EXPECT_EQ(client->read(buffer, 0), 0);
    EXPECT_EQ(client->read(buffer, -5), 0);
    EXPECT_EQ(client->write(buffer, 0), 0);
    EXPECT_EQ(client->write(buffer, -5), 0);
    EXPECT_TRUE(client->isOk());
    EXPECT_EQ(client->getReader().read(buffer, 0), 0);
    // The adapters hand a negative count back unchanged, -3 for -3, while the socket's own read
    // and write answer 0.
    EXPECT_EQ(client->getReader().read(buffer, -3), -3);
    EXPECT_EQ(client->getWriter().write(buffer, -3), -3);
    EXPECT_TRUE(client->isOk());
}

TEST_F(SocketBsdTest, AdaptersLiveInsideTheirSocket)
{
    SocketRef client(new tqBsdSocket());
    tqStreamReader& reader = client->getReader();
    tqStreamWriter& writer = client->getWriter();
    EXPECT_EQ(reader.m_memSizeAndFlags, 0);
    EXPECT_EQ(writer.m_memSizeAndFlags, 0);
    // Counting never frees an embedded adapter.
    reader.addReference();
    // If these calls counted, the reader would go 1, 2, 1, 0 and the writer 1, 0, and both would
    // be released while still part of the socket. The counts below stay at 1 instead.
    reader.removeReference();
    reader.removeReference();
    writer.removeReference();
    EXPECT_EQ(reader.getReferenceCount(), 1);
    EXPECT_EQ(writer.getReferenceCount(), 1);
    // A socket's stream cannot be rewound, so marks and seeking are denied and tell answers -1 for
    // an unknown position.
    EXPECT_FALSE(reader.isMarkSupported());
    EXPECT_FALSE(reader.seekTellSupported());
    EXPECT_FALSE(writer.seekTellSupported());
    EXPECT_EQ(reader.tell(), -1);
    EXPECT_EQ(writer.tell(), -1);
    EXPECT_TRUE(reader.isOk());
    client->close();
    // The adapters follow the state of their socket. The references stay usable only because
    // client still holds the closed socket.
    EXPECT_FALSE(reader.isOk());
    EXPECT_FALSE(writer.isOk());
}

TEST_F(SocketBsdTest, FirstSocketStartsThePlatformOnce)
{
    static int s_inits = 0;
    void (*savedInit)() = tqSocket::s_platformInitFunction;
    const tqUint8 savedFlag = tqSocket::s_platformNetInitialized;
    EXPECT_EQ(tqSocket::s_platformInitFunction, &tqBsdSocket::platformInit);
    EXPECT_EQ(tqSocket::s_platformQuitFunction, &tqBsdSocket::platformQuit);
    EXPECT_NE(tqBsdSocket::s_winsockStarted, 0) << "the fixture's socket ran the platform start-up";

    // The static keeps its value when the test is repeated in one process, so it starts from 0
    // again here.
    s_inits = 0;
    tqSocket::s_platformInitFunction = []() { ++s_inits; };
    // Clearing the flag makes the next socket count as the first. Socket a then runs the function
    // and sets the flag, and b finds it set and skips the call, which leaves the count at 1.
    tqSocket::s_platformNetInitialized = 0;
    {
        SocketRef a(new tqBsdSocket());
        SocketRef b(new tqBsdSocket());
    }
    EXPECT_EQ(s_inits, 1);
    EXPECT_EQ(tqSocket::s_platformNetInitialized, 1);
    tqSocket::s_platformInitFunction = savedInit;
    tqSocket::s_platformNetInitialized = savedFlag;
}

TEST_F(SocketBsdTest, FactoryMakesAnOpenPlatformSocket)
{
    tqSocket* made = tqSocket::create();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isOk());
    // The single reference belongs to the caller, who gives it up with the release below.
    EXPECT_EQ(made->getReferenceCount(), 1);
    made->removeReference();

    tqSocket* (*saved)() = tqSocket::s_createFunction;
    tqSocket::s_createFunction = nullptr;
    // With no create function registered the factory answers null instead of calling through an
    // empty pointer.
    EXPECT_EQ(tqSocket::create(), nullptr);
    // Put back because the pointer is static and each later use of the factory depends on it.
    tqSocket::s_createFunction = saved;
}
} // namespace
