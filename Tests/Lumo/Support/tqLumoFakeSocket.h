#pragma once
// A socket of the test's own for the client's connection: it takes its received bytes from a script the
// test fills, accepts at most a set number of bytes per write, and records what was sent, so that
// framing and flushing can be checked without a network. Install it as the socket factory with
// tqLumoFakeSocketFactory for the lifetime of a test.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Common/Base/System/Io/Socket/tqSocket.h"

class tqLumoFakeSocket : public tqSocket
{
public:
    tqBool isOk() const override { return m_ok; }
    void close() override { m_ok = false; }

    int read(void* buffer, int n) override
    {
        m_readRequests.push_back(n);
        if (!m_ok || n <= 0)
        {
            return 0;
        }
        const size_t available = m_incoming.size() - m_readPosition;
        size_t count = std::min(available, size_t(n));
        if (m_readChunk > 0)
        {
            count = std::min(count, size_t(m_readChunk));
        }
        std::memcpy(buffer, m_incoming.data() + m_readPosition, count);
        m_readPosition += count;
        return int(count);
    }

    int write(const void* buffer, int n) override
    {
        if (!m_ok || n <= 0)
        {
            return 0;
        }
        const int count = m_writeLimit >= 0 ? std::min(n, m_writeLimit) : n;
        m_sent.append(static_cast<const char*>(buffer), size_t(count));
        ++m_writes;
        return count;
    }

    tqResult connect(const char* host, int port) override
    {
        m_connectHost = host != nullptr ? host : "(null)";
        m_connectPort = port;
        ++m_connects;
        return m_connectResult;
    }

    tqResult listen(int) override { return TQ_FAILURE; }

    tqResult asyncSelect(tqSocketMessageSink*, tqUint32 message, tqUint32 events) override
    {
        m_selectMessage = message;
        m_selectEvents = events;
        return TQ_SUCCESS;
    }

    // Makes bytes available to read.
    void feed(const void* bytes, size_t n) { m_incoming.append(static_cast<const char*>(bytes), n); }
    void feed(const std::string& bytes) { m_incoming += bytes; }
    size_t getUnread() const { return m_incoming.size() - m_readPosition; }

    tqBool m_ok = true;
    std::string m_incoming;
    size_t m_readPosition = 0;
    int m_readChunk = 0;   // most bytes one read gives; 0 for no limit
    int m_writeLimit = -1; // most bytes one write takes; -1 for no limit
    std::string m_sent;
    int m_writes = 0;
    std::vector<int> m_readRequests;
    std::string m_connectHost;
    int m_connectPort = -1;
    int m_connects = 0;
    tqResult m_connectResult = TQ_SUCCESS;
    tqUint32 m_selectMessage = 0;
    tqUint32 m_selectEvents = 0;
};

// Makes the socket factory give fake sockets while it lives; the last one made is kept (with a
// reference of its own) so that the test can look at it after the connection let it go.
class tqLumoFakeSocketFactory
{
public:
    tqLumoFakeSocketFactory() : m_previous(tqSocket::s_createFunction)
    {
        s_current = this;
        tqSocket::s_createFunction = &create;
    }
    ~tqLumoFakeSocketFactory()
    {
        tqSocket::s_createFunction = m_previous;
        s_current = nullptr;
        for (tqLumoFakeSocket* socket : m_made)
        {
            socket->removeReference();
        }
    }
    tqLumoFakeSocketFactory(const tqLumoFakeSocketFactory&) = delete;
    tqLumoFakeSocketFactory& operator=(const tqLumoFakeSocketFactory&) = delete;

    tqLumoFakeSocket* last() const { return m_made.empty() ? nullptr : m_made.back(); }
    int count() const { return int(m_made.size()); }

    // Applied to every socket made from now on.
    tqResult m_connectResult = TQ_SUCCESS;
    int m_writeLimit = -1;

private:
    static tqSocket* create()
    {
        tqLumoFakeSocket* socket = new tqLumoFakeSocket();
        if (socket == nullptr)
        {
            return nullptr;
        }
        socket->m_connectResult = s_current->m_connectResult;
        socket->m_writeLimit = s_current->m_writeLimit;
        socket->addReference();
        s_current->m_made.push_back(socket);
        return socket;
    }

    tqSocket* (*m_previous)();
    std::vector<tqLumoFakeSocket*> m_made;
    static inline tqLumoFakeSocketFactory* s_current = nullptr;
};
