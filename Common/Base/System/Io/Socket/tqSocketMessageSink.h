#pragma once
// Where a socket's asynchronous events go: the stand-in for the window that receives socket messages.
// The program's sink turns each message into a toolkit event for its main thread; tests use a queue.

#include "Common/Base/tqBaseTypes.h"

class tqSocketMessageSink
{
public:
    // Event codes of a socket message, carried in the low 16 bits of its parameter.
    enum Event
    {
        EVENT_READ = 1,     // data can be received
        EVENT_WRITE = 2,    // sending is possible again
        EVENT_CONNECT = 16, // a connect finished, successfully when the error is 0
        EVENT_CLOSE = 32    // the peer closed the connection (error 0) or it was reset (error set)
    };

    virtual ~tqSocketMessageSink() {}

    // socket: the socket's handle; param: the event in the low 16 bits, the error (an errno value) in
    // the high 16 bits. Called from whichever thread drives the events and from inside socket calls, so
    // an implementation only queues the message and returns; it must never call back into sockets.
    virtual void postMessage(tqUint32 message, tqUlong socket, tqUint32 param) = 0;

    static tqUint32 makeParam(tqUint32 event, int error)
    {
        return (event & 0xFFFFu) | (tqUint32(error & 0xFFFF) << 16);
    }
    static tqUint32 getEvent(tqUint32 param) { return param & 0xFFFFu; }
    static tqUint32 getError(tqUint32 param) { return param >> 16; }
};
