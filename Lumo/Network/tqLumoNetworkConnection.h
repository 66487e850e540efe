#pragma once
// The client's end of the TCP link to a debug server. The socket is asynchronous: it posts its read,
// write, connect and close events to the connection's window (a message sink) as message 0x1634, and
// the client answers them. The connection reassembles the server's length-prefixed packets, sends the
// frame acknowledgement after every step packet, and holds the send buffer into which every message to
// the server is written.

#include "Lumo/Util/tqLumoCallback.h"
#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/System/Io/Reader/tqStreamReader.h"
#include "Common/Base/System/Io/Writer/Array/tqArrayStreamWriter.h"
#include "Lumo/Protocol/tqLumoPacketFramer.h"
#include "Lumo/Util/tqLumoPlainAllocator.h"

class tqSocket;
class tqSocketMessageSink;

typedef void (*tqLumoNetworkCallback)(void* user);

class tqLumoNetworkConnection
{
public:
    TQ_LUMO_DECLARE_PLAIN_ALLOCATOR(TQ_MEMORY_CLASS_LUMO);

    enum
    {
        NOTIFY_MESSAGE = 0x1634,
        NOTIFY_ALL_EVENTS = 255,
        DEFAULT_PORT = 25001,
        // How long a flush that must wait gives a server that stops reading before the connection is
        // closed: long enough for any server that still reads, short enough not to freeze the viewer.
        DEFAULT_SEND_WAIT_MS = 2000
    };

    typedef tqLumoCallback<tqLumoNetworkCallback> CallbackPair;

    explicit tqLumoNetworkConnection(tqSocketMessageSink* window);
    ~tqLumoNetworkConnection();

    tqLumoNetworkConnection(const tqLumoNetworkConnection&) = delete;
    tqLumoNetworkConnection& operator=(const tqLumoNetworkConnection&) = delete;

    // Starts an asynchronous connect; the outcome arrives as a connect event. A connect that cannot even
    // start (no socket, a name that does not resolve, an immediate error) leaves the connection failed at
    // once, so that it is never left waiting for an event that will not come.
    tqResult connect(const char* host, tqInt32 port);

    // Asks the socket for all its events (on) or none.
    tqResult enableNotifications(tqBool on);

    // The outcome of the connect: connecting ends; failed is set when ok is false.
    void setConnected(tqBool ok);

    // The next complete packet (u32 length, then the length's bytes), or null while it is incomplete
    // or after the connection was closed for a bad length. Valid until the next call. A step packet has
    // its acknowledgement written before the packet is returned, while the socket is open. Packets that
    // came whole before the end of the stream are still handed out once the socket is gone; when a close
    // waits for them, handing out the last posts the close event again. A length that breaks the rule
    // closes the connection with a warning and posts the close event (see closeOnItsOwn).
    const tqUint8* receivePacket();
    // Whether the next receivePacket has a whole packet to hand out without reading.
    tqBool holdsWholePacket() const { return m_receiver.holdsWholePacket(); }
    // Bytes of the server's stream that came and wait to be handed out: those the receive buffer holds
    // past the last packet and those the socket has not been asked for yet.
    tqInt32 getBytesWaiting() const;

    // Writes the send buffer to the socket. Without waiting, what the socket does not take now stays
    // for the next write event; with waiting, the socket is given at most the send-wait limit to accept
    // it all, after which the connection is closed with a warning and the close event posted (see
    // closeOnItsOwn). False when the socket is gone or failed (the unsent bytes stay until close).
    tqBool flush(tqBool wait);

    // Deletes the socket, waits 0.1 s while the interface thread runs, and empties both buffers. Host and
    // port stay, so the connection can connect again.
    void close();
    // Once the server has ended its stream, takes what the socket still holds into the receive buffer
    // (nothing before the end): a server that closes without reading makes the next send fail, and the
    // socket that the failure closes would take those bytes with it.
    void takeRestOfEndedStream();
    // Answers the close event (param as it came): the server has ended its stream. While whole packets
    // from before the end are held, the close waits for them and false is returned: packet processing
    // hands them out one frame per call, as it does any frame, and the last one posts the event again.
    // Otherwise the connection closes, a packet that the end cut off is reported as it is dropped, and
    // true is returned. So the close is reported once, after the last whole frame.
    tqBool closeAtEndOfStream(tqUint32 param);
    // Whether the server has ended its stream: nothing more comes behind what is held.
    tqBool hasStreamEnded() const;

    // Whether the connect is over and the connection open: its socket reports ok, or the stream has
    // ended and the close is not answered yet (its event is on the way, whole packets from before the
    // end wait, or the event was posted again after them).
    tqBool isConnected() const;

    // Why the client closed the connection itself (a length that breaks the rule, a server that took no
    // data); empty when it did not. The close event that such a close posts reports it. Kept until the
    // next connect.
    const char* getCloseReason() const { return m_closeReason.cString(); }

    tqSocket* getSocket() const { return m_socket; }
    tqStreamWriter& getSendWriter() { return m_sendWriter; }
    const tqArray<char>& getSendBuffer() const { return m_sendBuffer; }
    const char* getHost() const { return m_host.cString(); }
    tqInt32 getPort() const { return m_port; }
    tqBool isFailed() const { return m_failed != 0; }
    tqBool isConnecting() const { return m_connecting != 0; }
    tqSocketMessageSink* getWindow() const { return m_window; }

    void setSendWaitLimit(int milliseconds) { m_sendWaitMs = milliseconds; }
    int getSendWaitLimit() const { return m_sendWaitMs; }

    CallbackPair m_callbacks[2];

protected:
    // Waits until the socket can take more bytes or the time is up; false when it is up.
    tqBool waitWritable(int milliseconds);
    // Posts a read event after a step when the receive buffer holds a whole packet, or when the step
    // came without a receive (the socket posts nothing more until one is made).
    void postReadWhileHeld();
    // Keeps the last remaining bytes of the send buffer as its whole contents.
    void keepUnsent(int written);
    // The close event once more, after the last whole packet that it waited for.
    void postCloseAgain();
    // Closes the connection from the client's side, for the reason given. The socket goes with it, so no
    // event of its own would ever tell of the end: the close event is posted as the end of the server's
    // stream would post it, and the application hears of this close as it hears of any.
    void closeOnItsOwn(const char* reason);
    tqUlong getSocketHandle() const;

    // How far the close at the end of the server's stream has come.
    enum CloseState
    {
        CLOSE_NONE,    // no close event yet
        CLOSE_WAITING, // the event came while whole packets were held
        CLOSE_POSTED   // the last of them was handed out and the event posted again
    };

    tqInt32 m_port;
    tqCharString m_host;
    tqSocket* m_socket;
    // The receive buffer: the current packet as far as it has come.
    tqLumoPacketAssembler m_receiver;
    tqArray<char> m_sendBuffer;
    tqArrayStreamWriter m_sendWriter;
    tqUint8 m_failed;
    tqUint8 m_connecting;
    tqSocketMessageSink* m_window;
    int m_sendWaitMs;
    // The socket posts its events to the window.
    tqBool m_notifying;
    // The server's end of stream was seen: a hang-up polled, or the close event.
    tqBool m_streamEnded;
    CloseState m_closeState;
    // The close event's parameter, posted again as it came.
    tqUint32 m_closeParam;
    tqCharString m_closeReason;

    // The socket as the assembler's source, one receive per read. The socket's own reader receives
    // again until a request is filled, and the assembler asks for more than a frame usually brings, so
    // that every read would end with a receive that finds nothing.
    class SocketSource : public tqStreamReader
    {
    public:
        explicit SocketSource(tqLumoNetworkConnection* connection);
        tqBool isOk() const override;
        int read(void* buffer, int n) override;

    private:
        tqLumoNetworkConnection* m_connection;
    };
    SocketSource m_socketSource;
};
