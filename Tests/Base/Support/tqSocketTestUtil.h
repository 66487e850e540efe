#pragma once
// Helpers for socket tests on loopback: a holder that lets go of a socket whatever happens, and a port
// on which connects are refused.

#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Common/Base/System/Io/Socket/Bsd/tqBsdSocket.h"

// Sockets are reference-counted; this lets go of one at the end of a test whatever happens.
struct tqSocketRef
{
    tqBsdSocket* m_socket;
    explicit tqSocketRef(tqBsdSocket* s = nullptr) : m_socket(s) {}
    ~tqSocketRef() { reset(); }
    tqSocketRef(const tqSocketRef&) = delete;
    tqSocketRef& operator=(const tqSocketRef&) = delete;
    void reset(tqBsdSocket* s = nullptr)
    {
        if (m_socket != nullptr)
        {
            m_socket->removeReference();
        }
        m_socket = s;
    }
    tqBsdSocket* operator->() const { return m_socket; }
    tqBsdSocket* get() const { return m_socket; }
};

// A loopback port that is bound but not listening, so connects to it are refused; it stays bound while
// the object lives, so that no one else takes it. getPort is -1 when no port could be bound.
class tqRefusingPort
{
public:
    tqRefusingPort() : m_fd(::socket(AF_INET, SOCK_STREAM, 0)), m_port(-1)
    {
        sockaddr_in address;
        std::memset(&address, 0, sizeof(address));
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        {
            m_port = ntohs(address.sin_port);
        }
    }
    ~tqRefusingPort()
    {
        if (m_fd >= 0)
        {
            ::close(m_fd);
        }
    }
    tqRefusingPort(const tqRefusingPort&) = delete;
    tqRefusingPort& operator=(const tqRefusingPort&) = delete;

    int getPort() const { return m_port; }

private:
    int m_fd;
    int m_port;
};
