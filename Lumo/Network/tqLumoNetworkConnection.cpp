#include "Lumo/Network/tqLumoNetworkConnection.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/ioctl.h>
#include <thread>

#include "Common/Base/System/Error/tqError.h"
#include "Common/Base/System/Io/Socket/Bsd/tqBsdSocket.h"
#include "Common/Base/System/Io/Socket/tqSocket.h"
#include "Common/Base/System/Io/Socket/tqSocketMessageSink.h"
#include "Lumo/Network/tqLumoInterfaceLibrary.h"
#include "Lumo/Protocol/tqLumoCommand.h"

namespace
{
const tqUint8 STEP_ACK = TQ_LUMO_STEP_ACK;
const tqReal INTERFACE_CLOSE_WAIT_SECONDS = 0.1f;
const char* const s_sourceFile = ".\\Lumo\\Network\\tqLumoNetworkConnection";
// A report's text, host name included: as long as the error handler takes.
const int TEXT_SIZE = 512;
} // namespace

tqLumoNetworkConnection::tqLumoNetworkConnection(tqSocketMessageSink* window)
    : m_port(DEFAULT_PORT), m_host("localhost"), m_socket(nullptr),
      m_sendWriter(&m_sendBuffer, tqArrayStreamWriter::ARRAY_BORROW), m_failed(0), m_connecting(0),
      m_window(window), m_sendWaitMs(DEFAULT_SEND_WAIT_MS), m_notifying(false), m_streamEnded(false),
      m_closeState(CLOSE_NONE), m_closeParam(0), m_socketSource(this)
{
    // Part of the connection, never counted.
    m_sendWriter.m_memSizeAndFlags = 0;
    for (CallbackPair& pair : m_callbacks)
    {
        pair = {nullptr, nullptr};
    }
}

tqLumoNetworkConnection::SocketSource::SocketSource(tqLumoNetworkConnection* connection)
    : m_connection(connection)
{
    // Part of the connection: never heap-owned.
    m_memSizeAndFlags = 0;
    m_referenceCount = 1;
}

tqBool tqLumoNetworkConnection::SocketSource::isOk() const
{
    return m_connection->m_socket != nullptr && m_connection->m_socket->isOk();
}

int tqLumoNetworkConnection::SocketSource::read(void* buffer, int n)
{
    return n < 1 || m_connection->m_socket == nullptr ? 0 : m_connection->m_socket->read(buffer, n);
}

tqLumoNetworkConnection::~tqLumoNetworkConnection()
{
    close();
    m_sendWriter.clear();
    m_sendBuffer.clearAndDeallocate();
}

tqResult tqLumoNetworkConnection::connect(const char* host, tqInt32 port)
{
    tqLumoStartInterfaceThread();
    m_failed = 0;
    m_connecting = 1;
    m_closeReason = "";
    m_host = (host != nullptr) ? host : "";
    m_port = port;
    if (m_socket != nullptr)
    {
        close();
    }
    m_socket = tqSocket::create();
    if (m_socket == nullptr)
    {
        setConnected(false);
        return TQ_FAILURE;
    }
    enableNotifications(true);
    const tqResult result = m_socket->connect(m_host.cString(), m_port);
    if (result != TQ_SUCCESS)
    {
        // Whatever event the failure also posts only says the same again.
        setConnected(false);
        close();
    }
    return result;
}

tqResult tqLumoNetworkConnection::enableNotifications(tqBool on)
{
    if (m_socket == nullptr)
    {
        return TQ_FAILURE;
    }
    const tqUint32 events = on ? tqUint32(NOTIFY_ALL_EVENTS) : 0u;
    const tqResult result = m_socket->asyncSelect(m_window, NOTIFY_MESSAGE, events);
    m_notifying = on && result == TQ_SUCCESS;
    return result;
}

void tqLumoNetworkConnection::setConnected(tqBool ok)
{
    m_connecting = 0;
    m_failed = ok ? 0 : 1;
}

tqBool tqLumoNetworkConnection::isConnected() const
{
    // A socket that closed itself on the end of the stream or an error has posted its close event,
    // when it posts events: the connection is closed when that is answered, not before.
    return m_connecting == 0 && m_socket != nullptr &&
           (m_socket->isOk() || m_notifying || m_closeState != CLOSE_NONE || m_receiver.holdsWholePacket());
}

tqBool tqLumoNetworkConnection::hasStreamEnded() const
{
    return m_streamEnded || (m_socket != nullptr && !m_socket->isOk());
}

const tqUint8* tqLumoNetworkConnection::receivePacket()
{
    const tqBool open = m_socket != nullptr && m_socket->isOk();
    if (!open && !m_receiver.holdsWholePacket())
    {
        return nullptr;
    }
    const tqLumoPacketAssembler::Status status = m_receiver.receive(m_socketSource);
    if (status == tqLumoPacketAssembler::PACKET_BAD_LENGTH)
    {
        char reason[TEXT_SIZE];
        std::snprintf(reason, sizeof(reason),
                      "The server %s:%d sent a packet of an impossible length (%u bytes); the connection was "
                      "closed.",
                      m_host.cString(), int(m_port), unsigned(m_receiver.getBadLength()));
        TQ_WARN(0x5C0E7A33, s_sourceFile, __LINE__, reason);
        if (m_closeState == CLOSE_WAITING)
        {
            // Nothing after the bad length can be handed out: the close waits no longer.
            m_closeReason = reason;
            postCloseAgain();
            return nullptr;
        }
        closeOnItsOwn(reason);
        return nullptr;
    }
    if (status != tqLumoPacketAssembler::PACKET_COMPLETE)
    {
        return nullptr;
    }
    const tqBool step = m_receiver.getPacket()[TQ_LUMO_PACKET_HEADER_SIZE] == TQ_LUMO_STEP;
    if (step && open)
    {
        takeRestOfEndedStream();
    }
    // Taken before the acknowledgement (and after what may move the buffer): a flush that gives up
    // closes the connection, which forgets where the packet starts, though its bytes stay.
    const char* packet = m_receiver.getPacket();
    if (step && open)
    {
        m_sendWriter.write(&STEP_ACK, 1);
        flush(true);
    }
    if (m_closeState == CLOSE_WAITING && !m_receiver.holdsWholePacket())
    {
        postCloseAgain();
    }
    else if (step)
    {
        postReadWhileHeld();
    }
    return reinterpret_cast<const tqUint8*>(packet);
}

void tqLumoNetworkConnection::takeRestOfEndedStream()
{
    const tqBsdSocket* bsd = dynamic_cast<const tqBsdSocket*>(m_socket);
    if (bsd == nullptr || bsd->getHandle() < 0)
    {
        return;
    }
    pollfd state;
    state.fd = bsd->getHandle();
    state.events = POLLRDHUP;
    state.revents = 0;
    if (::poll(&state, 1, 0) <= 0 || (state.revents & (POLLRDHUP | POLLHUP | POLLERR)) == 0)
    {
        return;
    }
    m_streamEnded = true;
    // What is waiting, without the end itself: a read of exactly that much never meets the end, so the
    // socket stays open for the acknowledgements of a server that still reads.
    int waiting = 0;
    if (::ioctl(bsd->getHandle(), FIONREAD, &waiting) == 0 && waiting > 0)
    {
        m_receiver.receiveAll(m_socketSource, waiting);
    }
}

tqInt32 tqLumoNetworkConnection::getBytesWaiting() const
{
    tqInt64 waiting = m_receiver.getReceived();
    const tqBsdSocket* bsd = dynamic_cast<const tqBsdSocket*>(m_socket);
    int unread = 0;
    if (bsd != nullptr && bsd->getHandle() >= 0 && ::ioctl(bsd->getHandle(), FIONREAD, &unread) == 0 &&
        unread > 0)
    {
        waiting += unread;
    }
    return waiting > 0x7FFFFFFF ? 0x7FFFFFFF : tqInt32(waiting);
}

tqUlong tqLumoNetworkConnection::getSocketHandle() const
{
    const tqBsdSocket* bsd = dynamic_cast<const tqBsdSocket*>(m_socket);
    return bsd != nullptr ? tqUlong(bsd->getHandle()) : 0;
}

void tqLumoNetworkConnection::postReadWhileHeld()
{
    // Processing stops at a step. The socket posts a read event again only while it has data and only
    // after a receive: what one read brought may hold the next frame whole already, which is data
    // remaining too, and a step cut from bytes held since an earlier call came without a receive, so
    // that the socket would post nothing more (not even the end of the connection) until one is made.
    if (m_notifying && m_window != nullptr && m_socket != nullptr &&
        (m_receiver.holdsWholePacket() || !m_receiver.readInLastCall()))
    {
        m_window->postMessage(NOTIFY_MESSAGE, getSocketHandle(),
                              tqSocketMessageSink::makeParam(tqSocketMessageSink::EVENT_READ, 0));
    }
}

void tqLumoNetworkConnection::closeOnItsOwn(const char* reason)
{
    m_closeReason = reason;
    const tqBool notifying = m_notifying;
    const tqUlong socket = getSocketHandle();
    close();
    if (notifying && m_window != nullptr)
    {
        m_window->postMessage(NOTIFY_MESSAGE, socket,
                              tqSocketMessageSink::makeParam(tqSocketMessageSink::EVENT_CLOSE, 0));
    }
}

void tqLumoNetworkConnection::postCloseAgain()
{
    m_closeState = CLOSE_POSTED;
    if (m_window != nullptr)
    {
        m_window->postMessage(NOTIFY_MESSAGE, getSocketHandle(), m_closeParam);
    }
}

void tqLumoNetworkConnection::keepUnsent(int written)
{
    const int left = m_sendBuffer.getSize() - written;
    std::memmove(m_sendBuffer.begin(), m_sendBuffer.begin() + written, size_t(left));
    m_sendBuffer.setSize(left);
    m_sendWriter.seek(left, tqStreamWriter::STREAM_SET);
}

tqBool tqLumoNetworkConnection::waitWritable(int milliseconds)
{
    if (milliseconds <= 0)
    {
        return false;
    }
    tqBsdSocket* bsd = dynamic_cast<tqBsdSocket*>(m_socket);
    if (bsd != nullptr && bsd->getHandle() >= 0)
    {
        pollfd waiting;
        waiting.fd = bsd->getHandle();
        waiting.events = POLLOUT;
        waiting.revents = 0;
        int ready;
        do
        {
            ready = ::poll(&waiting, 1, milliseconds);
        } while (ready < 0 && errno == EINTR);
        return ready > 0;
    }
    // A socket of another kind cannot be waited on: give it a moment before trying again.
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds < 1 ? milliseconds : 1));
    return true;
}

tqBool tqLumoNetworkConnection::flush(tqBool wait)
{
    const auto start = std::chrono::steady_clock::now();
    for (;;)
    {
        const int n = m_sendBuffer.getSize();
        if (n <= 0)
        {
            return true;
        }
        if (m_socket == nullptr || !m_socket->isOk())
        {
            return false;
        }
        const int written = m_socket->write(m_sendBuffer.begin(), n);
        if (written >= n)
        {
            m_sendWriter.clear();
            return true;
        }
        if (written > 0)
        {
            keepUnsent(written);
        }
        if (!wait)
        {
            // The socket posts a write event once it can take more.
            return m_socket->isOk();
        }
        if (!m_socket->isOk())
        {
            return false;
        }
        const auto spent =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        const int left = m_sendWaitMs - int(spent.count());
        if (left <= 0 || !waitWritable(left))
        {
            // A server that stops reading must not hold the viewer: give up the connection instead.
            char reason[TEXT_SIZE];
            std::snprintf(reason, sizeof(reason),
                          "The server %s:%d took no data for %d ms; the connection was closed.",
                          m_host.cString(), int(m_port), m_sendWaitMs);
            TQ_WARN(0x5C0E7A31, s_sourceFile, __LINE__, reason);
            closeOnItsOwn(reason);
            return false;
        }
    }
}

tqBool tqLumoNetworkConnection::closeAtEndOfStream(tqUint32 param)
{
    m_streamEnded = true;
    takeRestOfEndedStream();
    if (m_closeState != CLOSE_POSTED && m_receiver.holdsWholePacket())
    {
        // The frames held go the way of every frame, one per idle pass with its own result, so that
        // the program draws each before it hears of the close. A read event starts them.
        m_closeState = CLOSE_WAITING;
        m_closeParam = param;
        postReadWhileHeld();
        return false;
    }
    const tqInt32 cut = m_receiver.getReceived();
    if (cut > 0)
    {
        TQ_WARN(0x5C0E7A32, s_sourceFile, __LINE__,
                "The stream of the server " << m_host.cString() << ":" << m_port
                                            << " ended inside a packet; the " << cut
                                            << " bytes received of it were dropped.");
    }
    close();
    return true;
}

void tqLumoNetworkConnection::close()
{
    if (m_socket != nullptr)
    {
        tqSocket* socket = m_socket;
        m_socket = nullptr;
        socket->removeReference();
    }
    if (tqLumoIsInterfaceThreadRunning())
    {
        tqLumoBusyWait(INTERFACE_CLOSE_WAIT_SECONDS);
    }
    m_receiver.reset();
    m_sendWriter.clear();
    m_notifying = false;
    m_streamEnded = false;
    m_closeState = CLOSE_NONE;
}
