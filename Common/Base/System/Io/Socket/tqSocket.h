#pragma once
// The library's TCP socket: connect, listen and accept, read and write byte counts, and ask for the
// socket's events to be posted to a message sink. The platform is reached only through the function
// pointers below, so this code names none.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Object/tqReferencedObject.h"
#include "Common/Base/System/Io/Reader/tqStreamReader.h"
#include "Common/Base/System/Io/Writer/tqStreamWriter.h"

class tqSocketMessageSink;

class tqSocket : public tqReferencedObject
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_SYSTEM);

    // Event flags of asyncSelect; the platform maps them to its own event codes.
    enum EventFlags
    {
        EVENT_READ = 1,
        EVENT_WRITE = 2,
        EVENT_CONNECT = 4,
        EVENT_CLOSE = 8
    };

    // Makes the socket usable where a byte source is expected. Embedded in its socket and never
    // heap-owned, so counting references never deletes it.
    class ReaderAdapter : public tqStreamReader
    {
    public:
        explicit ReaderAdapter(tqSocket* socket);
        tqBool isOk() const override;
        // Reads until n bytes came or the socket has nothing more for now.
        int read(void* buffer, int n) override;

        tqSocket* m_socket;
    };

    class WriterAdapter : public tqStreamWriter
    {
    public:
        explicit WriterAdapter(tqSocket* socket);
        tqBool isOk() const override;
        // Writes until n bytes went or the socket takes nothing more for now.
        int write(const void* buffer, int n) override;

        tqSocket* m_socket;
    };

    tqSocket();
    virtual ~tqSocket();

    virtual tqBool isOk() const = 0;
    virtual void close() = 0;
    // Bytes received, 0 when nothing is available or the connection was lost (isOk then turns false).
    virtual int read(void* buffer, int n) = 0;
    // Bytes sent, 0 when nothing could be sent now or the connection was lost (isOk then turns false).
    virtual int write(const void* buffer, int n) = 0;
    virtual tqResult connect(const char* host, int port) = 0;
    virtual tqResult listen(int port) = 0;
    // Posts the socket's events (EventFlags) to window as message; no events stops posting.
    // Unsupported here.
    virtual tqResult asyncSelect(tqSocketMessageSink* window, tqUint32 message, tqUint32 events);
    // A newly accepted connection of a listening socket, or null when none is waiting.
    virtual tqSocket* pollForNewClient();

    tqStreamReader& getReader() { return m_reader; }
    tqStreamWriter& getWriter() { return m_writer; }

    // A new socket of the platform, or null.
    static tqSocket* create();

    static tqSocket* (*s_createFunction)();
    static void (*s_platformInitFunction)();
    static void (*s_platformQuitFunction)();
    static tqUint8 s_platformNetInitialized;

protected:
    ReaderAdapter m_reader;
    WriterAdapter m_writer;
};
