#pragma once
// What a BSD socket tells the asynchronous event layer, so that the layer can post events with the
// same rules as window-message socket events: connect once, read again after each receive while data
// remains, write after connect and after a send that would block, close on shutdown. The layer itself
// lives outside the base library and installs itself in tqBsdSocket::s_eventLayer.

#include "Common/Base/tqBaseTypes.h"

class tqSocketMessageSink;

class tqSocketEventLayer
{
public:
    virtual ~tqSocketEventLayer() {}

    // Posts the given events (tqSocketMessageSink::Event bits) of fd to the sink as message; no events
    // stops posting for fd.
    virtual tqResult select(int fd, tqSocketMessageSink* sink, tqUint32 message, tqUint32 events) = 0;

    // A connect is under way; its outcome is to be posted when the socket becomes writable.
    virtual void connectStarted(int fd) = 0;

    // A connect finished at once: error 0 when connected, else the reason (also a name that did not
    // resolve).
    virtual void connectFinished(int fd, int error) = 0;

    // After each receive: result is what recv gave, error the errno when it gave -1.
    virtual void received(int fd, int result, int error) = 0;

    // After each send that did not succeed: result -1 and the errno.
    virtual void sendFailed(int fd, int error) = 0;

    // Before fd is closed: forget it, since the number can be reused at once.
    virtual void closing(int fd) = 0;
};
