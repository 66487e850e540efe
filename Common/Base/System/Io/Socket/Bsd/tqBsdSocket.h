#pragma once
// tqSocket on BSD sockets (IPv4 TCP). Sends never raise SIGPIPE; asynchronous events come from the
// event layer installed in s_eventLayer, without which asyncSelect fails.

#include "Common/Base/System/Io/Socket/tqSocket.h"

class tqSocketEventLayer;

class tqBsdSocket : public tqSocket
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_SYSTEM);

    enum
    {
        INVALID_HANDLE = -1,
        LISTEN_BACKLOG = 2
    };

    // INVALID_HANDLE makes a new socket; any other handle is taken over and closed at destruction.
    explicit tqBsdSocket(int handle = INVALID_HANDLE);
    ~tqBsdSocket() override;

    tqBool isOk() const override;
    void close() override;
    int read(void* buffer, int n) override;
    int write(const void* buffer, int n) override;
    tqResult connect(const char* host, int port) override;
    // Listens on every local address.
    tqResult listen(int port) override;
    tqResult asyncSelect(tqSocketMessageSink* window, tqUint32 message, tqUint32 events) override;
    tqSocket* pollForNewClient() override;

    // Listens on one local address only (dotted form; null means every address). Port 0 takes a free
    // port, which getLocalPort tells.
    tqResult listenOn(const char* address, int port);
    // The bound local port, or -1.
    int getLocalPort() const;
    int getHandle() const { return m_handle; }

    // Closes the current socket and makes a new TCP socket.
    tqResult createSocket();

    static tqSocket* create();
    static void platformInit();
    static void platformQuit();

    // The error posted with the connect event when the host name does not resolve; errno has no
    // code of its own for a failed lookup.
    static const int ERROR_HOST_NOT_FOUND;

    // Set once the network start-up was asked for; it is never asked for again.
    static tqUint8 s_winsockStarted;
    // Null until an event layer installs itself; set before sockets select and kept while they live.
    static tqSocketEventLayer* s_eventLayer;

protected:
    int m_handle;
};
