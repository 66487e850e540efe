#pragma once
// A port of the test's own on 127.0.0.1 on which nothing listens, for settings that name a server the
// program must never reach: bound and held for the test's life, so no other program takes it.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

class tqHeldPort
{
public:
    tqHeldPort()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), size);
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
    }
    ~tqHeldPort() { ::close(m_socket); }
    tqHeldPort(const tqHeldPort&) = delete;
    tqHeldPort& operator=(const tqHeldPort&) = delete;
    int port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
};
