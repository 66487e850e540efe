/*
 * Implements the library's socket on IPv4 TCP descriptors and plugs it into tqSocket through the
 * function pointers defined below. A socket owns one descriptor; a lost connection or a failed
 * connect closes it, and isOk then turns false, which is how callers tell a loss from a read or
 * write that merely has to wait. When an event layer is installed, connects, receives, failed
 * sends and closes are reported to it, so it can post events after asyncSelect. A server calls
 * listen and then pollForNewClient, which wraps each accepted descriptor in a socket of its own.
 */
#include "Common/Base/System/Io/Socket/Bsd/tqBsdSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Common/Base/System/Error/tqError.h"
#include "Common/Base/System/Io/Socket/Bsd/tqSocketEventLayer.h"

// These are tqSocket's own static members, defined here so that tqSocket::create makes BSD
// sockets. Their initial values are constant addresses, so they are in place before any
// constructor of a static object runs.
tqSocket* (*tqSocket::s_createFunction)() = &tqBsdSocket::create;
void (*tqSocket::s_platformInitFunction)() = &tqBsdSocket::platformInit;
void (*tqSocket::s_platformQuitFunction)() = &tqBsdSocket::platformQuit;

tqUint8 tqBsdSocket::s_winsockStarted = 0;
tqSocketEventLayer* tqBsdSocket::s_eventLayer = nullptr;
const int tqBsdSocket::ERROR_HOST_NOT_FOUND = EHOSTUNREACH;

namespace
{
// The file and line that the system's own report gives for this site: logs and tools compare them.
const int LISTENING_REPORT_LINE = 364;
const int ACCEPTED_REPORT_LINE = 403;

const char* const s_sourceFile = ".\\System\\Io\\Socket\\Bsd\\tqBsdSocket";

tqBool isWouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK;
}

tqBool isValidPort(int port)
{
    return port >= 0 && port <= 0xFFFF;
}

// A host that starts with a digit is taken as an address only when it really is one, so that names
// such as "3dhost.lan" still reach the resolver.
tqResult resolveHost(const char* host, in_addr& out)
{
    if (host[0] >= '0' && host[0] <= '9' && inet_aton(host, &out) != 0)
    {
        return TQ_SUCCESS;
    }
    if (host[0] == '\0')
    {
        return TQ_FAILURE;
    }
    addrinfo hints;
    std::memset(&hints, 0, sizeof(hints));
    // Only IPv4 results fit the sockaddr_in that connect uses. The lookup is synchronous, so the
    // caller waits for it even when its socket is non-blocking.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr)
    {
        return TQ_FAILURE;
    }
    tqResult result = TQ_FAILURE;
    for (addrinfo* a = found; a != nullptr; a = a->ai_next)
    {
        if (a->ai_family == AF_INET && a->ai_addrlen >= sizeof(sockaddr_in))
        {
            out = reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr;
            result = TQ_SUCCESS;
            break;
        }
    }
    // The address was copied into out above, so nothing points into the list any more.
    freeaddrinfo(found);
    return result;
}
} // namespace

tqBsdSocket::tqBsdSocket(int handle) : m_handle(handle)
{
    // Default construction makes a descriptor at once; if that fails the handle stays
    // INVALID_HANDLE and isOk is false.
    if (m_handle == INVALID_HANDLE)
    {
        createSocket();
    }
}

tqBsdSocket::~tqBsdSocket()
{
    close();
}

tqSocket* tqBsdSocket::create()
{
    return new tqBsdSocket();
}

void tqBsdSocket::platformInit()
{
    // The network stack needs no start-up here; the flag still records that it was asked for once.
    s_winsockStarted = 1;
}

void tqBsdSocket::platformQuit() {}

tqBool tqBsdSocket::isOk() const
{
    return m_handle != INVALID_HANDLE;
}

void tqBsdSocket::close()
{
    if (m_handle != INVALID_HANDLE)
    {
        if (s_eventLayer != nullptr)
        {
            s_eventLayer->closing(m_handle);
        }
        ::close(m_handle);
        // Makes a repeated close harmless, such as the destructor's after a failed read has
        // already closed the descriptor.
        m_handle = INVALID_HANDLE;
    }
}

tqResult tqBsdSocket::createSocket()
{
    close();
    m_handle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_handle < 0)
    {
        m_handle = INVALID_HANDLE;
        return TQ_FAILURE;
    }
    return TQ_SUCCESS;
}

int tqBsdSocket::read(void* buffer, int n)
{
    // A receive of 0 bytes would look like a closed peer.
    if (m_handle == INVALID_HANDLE || n <= 0 || buffer == nullptr)
    {
        return 0;
    }
    ssize_t got;
    do
    {
        got = ::recv(m_handle, buffer, size_t(n), 0);
    } while (got < 0 && errno == EINTR);
    // Kept before the event layer runs, because its own system calls may overwrite errno.
    const int error = got < 0 ? errno : 0;
    if (s_eventLayer != nullptr)
    {
        s_eventLayer->received(m_handle, int(got), error);
    }
    if (got > 0)
    {
        return int(got);
    }
    // 0 is the peer's orderly shutdown, never "no data yet": that is only the would-block error of this
    // very call.
    if (got < 0 && isWouldBlock(error))
    {
        return 0;
    }
    // Reached on the peer's shutdown or a real error. Both return 0 just as would-block does, so
    // the closed handle is what tells the caller that the connection is gone.
    close();
    return 0;
}

int tqBsdSocket::write(const void* buffer, int n)
{
    if (m_handle == INVALID_HANDLE || n <= 0 || buffer == nullptr)
    {
        return 0;
    }
    ssize_t put;
    do
    {
        // A peer that went away must fail this call, not kill the process with SIGPIPE.
        put = ::send(m_handle, buffer, size_t(n), MSG_NOSIGNAL);
    } while (put < 0 && errno == EINTR);
    // The kernel may take only part of the data, say 1000 of 1500 bytes; sending the rest is up to
    // the caller, as WriterAdapter does in its loop.
    if (put > 0)
    {
        return int(put);
    }
    if (put == 0)
    {
        return 0;
    }
    const int error = errno;
    if (s_eventLayer != nullptr)
    {
        // Would-block is reported as well, so the layer knows that a write event is due later. The
        // call comes before close, while the handle is still valid.
        s_eventLayer->sendFailed(m_handle, error);
    }
    if (!isWouldBlock(error))
    {
        close();
    }
    return 0;
}

tqResult tqBsdSocket::connect(const char* host, int port)
{
    sockaddr_in address;
    std::memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    // The cast would wrap a bad port, 65537 becoming 1, but the range check below returns before
    // the address is used.
    address.sin_port = htons(tqUint16(port));
    if (!isValidPort(port) || resolveHost(host != nullptr ? host : "", address.sin_addr) != TQ_SUCCESS)
    {
        // The socket stays as it was, but whoever waits for the connect event must still hear of it.
        if (m_handle != INVALID_HANDLE && s_eventLayer != nullptr)
        {
            s_eventLayer->connectFinished(m_handle, isValidPort(port) ? ERROR_HOST_NOT_FOUND : EINVAL);
        }
        return TQ_FAILURE;
    }
    // A socket closed by an earlier loss can connect again through a new descriptor. That one
    // starts in blocking mode, so a caller who wants events must call asyncSelect again.
    if (m_handle == INVALID_HANDLE && createSocket() != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    if (::connect(m_handle, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0)
    {
        if (s_eventLayer != nullptr)
        {
            s_eventLayer->connectFinished(m_handle, 0);
        }
        return TQ_SUCCESS;
    }
    const int error = errno;
    // EINTR: the connect goes on in the background, just as one under way on a non-blocking socket.
    if (error == EINPROGRESS || error == EINTR)
    {
        if (s_eventLayer != nullptr)
        {
            s_eventLayer->connectStarted(m_handle);
        }
        // Success here means only that the connect is under way; the layer has been asked to post
        // the outcome.
        return TQ_SUCCESS;
    }
    if (s_eventLayer != nullptr)
    {
        s_eventLayer->connectFinished(m_handle, error);
    }
    close();
    return TQ_FAILURE;
}

tqResult tqBsdSocket::listen(int port)
{
    return listenOn(nullptr, port);
}

tqResult tqBsdSocket::listenOn(const char* localAddress, int port)
{
    sockaddr_in address;
    std::memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_port = htons(tqUint16(port));
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (!isValidPort(port) ||
        (localAddress != nullptr && inet_pton(AF_INET, localAddress, &address.sin_addr) != 1))
    {
        return TQ_FAILURE;
    }
    // The arguments were checked first, so a bad port or address leaves the current socket open;
    // from here on it is replaced.
    if (createSocket() != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    // SO_REUSEADDR lets a restarted server bind its port while old connections on it are still in
    // TIME_WAIT.
    const int on = 1;
    ::setsockopt(m_handle, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    if (::bind(m_handle, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(m_handle, LISTEN_BACKLOG) != 0)
    {
        close();
        return TQ_FAILURE;
    }
    char hostName[256];
    if (gethostname(hostName, sizeof(hostName)) != 0)
    {
        hostName[0] = '\0';
    }
    // gethostname need not terminate a name that it had to cut short.
    hostName[sizeof(hostName) - 1] = '\0';
    TQ_REPORT(0xFFFFFFFF, s_sourceFile, LISTENING_REPORT_LINE,
              "Listening on host[" << hostName << "] port " << getLocalPort());
    return TQ_SUCCESS;
}

int tqBsdSocket::getLocalPort() const
{
    if (m_handle == INVALID_HANDLE)
    {
        return -1;
    }
    sockaddr_in address;
    socklen_t length = sizeof(address);
    if (::getsockname(m_handle, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        address.sin_family != AF_INET)
    {
        return -1;
    }
    return ntohs(address.sin_port);
}

tqResult tqBsdSocket::asyncSelect(tqSocketMessageSink* window, tqUint32 message, tqUint32 events)
{
    if (m_handle == INVALID_HANDLE || s_eventLayer == nullptr)
    {
        return TQ_FAILURE;
    }
    // Translates EventFlags into the layer's own bits: EVENT_READ | EVENT_CONNECT, 1 | 4, becomes
    // 1 | 16 = 17. Passing events through unchanged would ask for the wrong ones.
    tqUint32 platformEvents = 0;
    platformEvents |= (events & EVENT_READ) ? 1u : 0u;
    platformEvents |= (events & EVENT_WRITE) ? 2u : 0u;
    platformEvents |= (events & EVENT_CONNECT) ? 16u : 0u;
    platformEvents |= (events & EVENT_CLOSE) ? 32u : 0u;
    if (platformEvents != 0)
    {
        // Asynchronous sockets never block: each call does what it can now and the events say when to
        // try again.
        const int flags = ::fcntl(m_handle, F_GETFL, 0);
        // The other status flags are read first and kept, since F_SETFL replaces the whole set.
        if (flags < 0 || ::fcntl(m_handle, F_SETFL, flags | O_NONBLOCK) != 0)
        {
            return TQ_FAILURE;
        }
    }
    // With no events this only stops the posting; a descriptor made non-blocking earlier stays so.
    return s_eventLayer->select(m_handle, window, message, platformEvents);
}

tqSocket* tqBsdSocket::pollForNewClient()
{
    if (m_handle == INVALID_HANDLE)
    {
        return nullptr;
    }
    pollfd waiting;
    waiting.fd = m_handle;
    waiting.events = POLLIN | POLLPRI;
    waiting.revents = 0;
    // A timeout of 0 makes poll return at once, so accept is tried only when a connection is
    // reported and an idle listener does not hold up the caller.
    if (::poll(&waiting, 1, 0) <= 0 || (waiting.revents & (POLLIN | POLLPRI)) == 0)
    {
        return nullptr;
    }
    sockaddr_in peer;
    socklen_t length = sizeof(peer);
    std::memset(&peer, 0, sizeof(peer));
    // The new descriptor does not take over the listener's non-blocking mode, so the client needs
    // its own asyncSelect.
    const int accepted = ::accept4(m_handle, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    if (accepted < 0)
    {
        return nullptr;
    }
    char dotted[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &peer.sin_addr, dotted, sizeof(dotted));
    char text[96];
    std::snprintf(text, sizeof(text), "Socket got connection from [%s:%d]\n", dotted,
                  int(ntohs(peer.sin_port)));
    TQ_REPORT(0xFFFFFFFF, s_sourceFile, ACCEPTED_REPORT_LINE, text);
    // TCP_NODELAY sends small writes at once instead of holding them back to be merged.
    const int on = 1;
    ::setsockopt(accepted, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    // A valid handle keeps the constructor from making a descriptor of its own; the client closes
    // this one when destroyed.
    tqBsdSocket* client = new tqBsdSocket(accepted);
    if (client == nullptr)
    {
        // Out of memory: drop the connection rather than leak it.
        ::close(accepted);
    }
    return client;
}
