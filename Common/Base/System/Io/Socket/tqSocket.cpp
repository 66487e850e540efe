/*
 * Lets a socket be used as a byte stream through two adapters embedded in it, which repeat the
 * socket's partial reads and writes until the full count is done or a call gets nowhere. The first
 * socket constructed runs the platform's start-up function, and create leaves the making of
 * sockets to a function pointer.
 */
#include "Common/Base/System/Io/Socket/tqSocket.h"

tqUint8 tqSocket::s_platformNetInitialized = 0;
// The three platform function pointers are defined with the platform's socket, which they name.

tqSocket::ReaderAdapter::ReaderAdapter(tqSocket* socket) : m_socket(socket)
{
    // Lives inside its socket: mark it as not heap-owned so that counting never frees it.
    m_memSizeAndFlags = 0;
    m_referenceCount = 1;
}

tqBool tqSocket::ReaderAdapter::isOk() const
{
    return m_socket->isOk();
}

int tqSocket::ReaderAdapter::read(void* buffer, int n)
{
    if (n < 1)
    {
        return n;
    }
    char* out = static_cast<char*>(buffer);
    int total = 0;
    while (total < n)
    {
        // For n = 1000, reads of 600 and 400 give 1000; if the second gives 0, the result is 600.
        // A short count may thus mean either no data yet or a lost connection, which isOk tells
        // apart.
        const int got = m_socket->read(out + total, n - total);
        if (got <= 0)
        {
            break;
        }
        total += got;
    }
    return total;
}

tqSocket::WriterAdapter::WriterAdapter(tqSocket* socket) : m_socket(socket)
{
    m_memSizeAndFlags = 0;
    m_referenceCount = 1;
}

tqBool tqSocket::WriterAdapter::isOk() const
{
    return m_socket->isOk();
}

int tqSocket::WriterAdapter::write(const void* buffer, int n)
{
    if (n < 1)
    {
        return n;
    }
    const char* in = static_cast<const char*>(buffer);
    int total = 0;
    while (total < n)
    {
        const int put = m_socket->write(in + total, n - total);
        if (put <= 0)
        {
            break;
        }
        total += put;
    }
    return total;
}

tqSocket::tqSocket() : m_reader(this), m_writer(this)
{
    if (!s_platformNetInitialized)
    {
        if (s_platformInitFunction != nullptr)
        {
            s_platformInitFunction();
        }
        // Set even when there is no start-up function, so later sockets skip this block.
        s_platformNetInitialized = 1;
    }
}

tqSocket::~tqSocket() {}

tqResult tqSocket::asyncSelect(tqSocketMessageSink* window, tqUint32 message, tqUint32 events)
{
    (void)window;
    (void)message;
    (void)events;
    return TQ_FAILURE;
}

tqSocket* tqSocket::pollForNewClient()
{
    return nullptr;
}

tqSocket* tqSocket::create()
{
    return s_createFunction != nullptr ? s_createFunction() : nullptr;
}
