/*
 * Gives a test one client connection at a time to read from and write to directly. The constructor
 * binds and listens, so the test can hand port() to the client at once and call accept() later. A
 * successful accept() fills m_client, the descriptor that the sending, receiving and
 * close-detecting methods share. The static packet() and lengthField() touch no socket; they only
 * build bytes that send() can carry.
 */
#pragma once
// The server end of a loopback connection for client tests, on plain POSIX sockets so that it shares
// no code with what it tests: listens on 127.0.0.1 at a free port, accepts one client, and sends and
// receives bytes with bounded waits. Every wait ends by itself, so a client that misbehaves fails the
// test instead of hanging it.

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

class tqLumoLoopbackPeer
{
public:
    tqLumoLoopbackPeer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address;
        std::memset(&address, 0, sizeof(address));
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port; getsockname() below reads back which one it
        // chose.
        address.sin_port = 0;
        if (m_listener < 0 ||
            ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(m_listener, 4) != 0)
        {
            // m_port is still -1 here, which is how a test can tell that the set-up failed; the
            // destructor closes the listener if it was opened.
            return;
        }
        socklen_t length = sizeof(address);
        if (::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        {
            m_port = ntohs(address.sin_port);
        }
    }

    ~tqLumoLoopbackPeer()
    {
        closeClient();
        if (m_listener >= 0)
        {
            ::close(m_listener);
        }
    }

    // A copy would close the same descriptors a second time.
    tqLumoLoopbackPeer(const tqLumoLoopbackPeer&) = delete;
    tqLumoLoopbackPeer& operator=(const tqLumoLoopbackPeer&) = delete;

    int port() const { return m_port; }
    int clientHandle() const { return m_client; }
    bool hasClient() const { return m_client >= 0; }

    // Takes the next waiting connection (closing the one held before).
    bool accept(int timeoutMs = 5000)
    {
        pollfd waiting{m_listener, POLLIN, 0};
        if (::poll(&waiting, 1, timeoutMs) <= 0)
        {
            return false;
        }
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
        {
            return false;
        }
        // The old connection is dropped only once the new one is in hand, so a timed-out accept()
        // leaves it usable.
        closeClient();
        m_client = client;
        // Without this, small packets could be held back to be merged with later ones.
        const int on = 1;
        ::setsockopt(m_client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        return true;
    }

    // Whether a connection waits to be accepted.
    bool hasPendingConnection(int timeoutMs = 0)
    {
        // Polling a listening socket only reports the queued connection; it stays there for
        // accept().
        pollfd waiting{m_listener, POLLIN, 0};
        return ::poll(&waiting, 1, timeoutMs) > 0;
    }

    bool send(const std::string& bytes) { return send(bytes.data(), bytes.size()); }

    bool send(const void* data, size_t n)
    {
        const char* p = static_cast<const char*>(data);
        while (n > 0)
        {
            // With MSG_NOSIGNAL a client that has gone away yields an error and a false result,
            // not a SIGPIPE that ends the test program.
            const ssize_t put = ::send(m_client, p, n, MSG_NOSIGNAL);
            if (put < 0 && errno == EINTR)
            {
                continue;
            }
            if (put <= 0)
            {
                return false;
            }
            // The kernel may take only part of the bytes, so the loop goes on with the rest.
            p += put;
            n -= size_t(put);
        }
        return true;
    }

    // Exactly n bytes, or fewer when the time ran out or the client went away.
    std::string receive(size_t n, int timeoutMs = 5000)
    {
        std::string got;
        // One deadline covers the whole call, so a client that trickles bytes cannot extend it.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (got.size() < n)
        {
            const int left = int(
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                    .count());
            if (left <= 0)
            {
                break;
            }
            pollfd waiting{m_client, POLLIN, 0};
            if (::poll(&waiting, 1, left) <= 0)
            {
                break;
            }
            char buffer[65536];
            // Never asks for more than is missing, so later bytes stay in the socket for the next
            // call: for n = 70000, a full first read of 65536 leaves 4464 to ask for.
            const size_t want = std::min(sizeof(buffer), n - got.size());
            const ssize_t r = ::recv(m_client, buffer, want, 0);
            if (r <= 0)
            {
                break;
            }
            got.append(buffer, size_t(r));
        }
        return got;
    }

    // Whatever arrives within the time.
    std::string receiveAvailable(int timeoutMs)
    {
        std::string got;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;)
        {
            const int left = int(
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                    .count());
            pollfd waiting{m_client, POLLIN, 0};
            // Clamped because a negative time-out makes poll() wait forever. At 0 it still
            // collects bytes that have already arrived.
            if (::poll(&waiting, 1, left > 0 ? left : 0) <= 0)
            {
                break;
            }
            char buffer[65536];
            const ssize_t r = ::recv(m_client, buffer, sizeof(buffer), 0);
            if (r <= 0)
            {
                break;
            }
            got.append(buffer, size_t(r));
        }
        return got;
    }

    // Whether the client closed its end (within the time).
    bool waitClientClosed(int timeoutMs = 5000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;)
        {
            const int left = int(
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                    .count());
            if (left <= 0)
            {
                return false;
            }
            pollfd waiting{m_client, POLLIN, 0};
            if (::poll(&waiting, 1, left) <= 0)
            {
                return false;
            }
            char buffer[4096];
            const ssize_t r = ::recv(m_client, buffer, sizeof(buffer), 0);
            // Data read on the way is thrown away. An orderly close gives 0; an error such as a
            // reset counts as closed too.
            if (r == 0 || (r < 0 && errno != EINTR && errno != EAGAIN))
            {
                return true;
            }
        }
    }

    void closeClient()
    {
        if (m_client >= 0)
        {
            ::close(m_client);
            // Makes a repeated call harmless and hasClient() false.
            m_client = -1;
        }
    }

    // A packet of the server-to-client stream: u32 little-endian length, command byte, payload.
    static std::string packet(uint8_t command, const std::string& payload = std::string())
    {
        // The length counts the command byte but not itself: a 3-byte payload gives length 4 and 8
        // bytes in all.
        return lengthField(uint32_t(payload.size() + 1)) + std::string(1, char(command)) + payload;
    }

    static std::string lengthField(uint32_t length)
    {
        std::string bytes(4, '\0');
        for (int i = 0; i < 4; ++i)
        {
            // Shifting gives the same order on every host: 0x0102 becomes 02 01 00 00.
            bytes[size_t(i)] = char((length >> (8 * i)) & 0xFF);
        }
        return bytes;
    }

private:
    int m_listener = -1;
    // While this is -1, poll() ignores the entry, so the receiving methods wait out their time and
    // return nothing.
    int m_client = -1;
    int m_port = -1;
};
