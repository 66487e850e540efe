/*
 * Opens and closes the connection to the server, feeds packets to the deserializer and sends
 * client messages back. Socket events enter through tqLumoHandleNotifications; a read event runs
 * tqLumoProcessPackets, which takes packets from the connection or else from a movie, adds them to
 * an open recording and stops after one frame. Viewer requests go through the plugin handler,
 * while the other messages are written into the connection's send writer. The mouse messages do
 * not flush that writer themselves, whereas the E0 and E1 commands do. A handler set must exist
 * before packets can be processed.
 */
#include "Lumo/Client/tqLumoClientState.h"

#include <cstring>

#include "Common/Base/System/Error/tqError.h"
#include "Common/Base/System/Io/Archive/tqOArchive.h"
#include "Common/Base/System/Io/Socket/tqSocket.h"
#include "Common/Base/System/Io/Socket/tqSocketMessageSink.h"
#include "Lumo/Deserializer/tqLumoDeserializer.h"
#include "Lumo/Movie/tqLumoMovie.h"
#include "Lumo/Protocol/tqLumoCommand.h"
#include "Lumo/Protocol/tqLumoHandshake.h"
#include "Lumo/Protocol/tqLumoPacketFramer.h"

namespace
{
const char* const s_sourceFile = ".\\Lumo\\Client\\tqLumoClientNetwork";

// The largest length that fits the 16-bit count written ahead of a text.
const int MAX_STR16_LENGTH = 0xFFFF;

enum Source
{
    SOURCE_NONE,
    SOURCE_NETWORK,
    SOURCE_MOVIE
};

// The next packet: from the connection first (which stays connected while it holds what came whole
// before the server's stream ended), else from the movie being played.
const tqUint8* nextPacket(Source& source)
{
    if (tqLumoIsConnected())
    {
        source = SOURCE_NETWORK;
        return g_lumoConnection->receivePacket();
    }
    if (tqLumoIsMovieReading())
    {
        source = SOURCE_MOVIE;
        return g_lumoMovie->readPacket();
    }
    source = SOURCE_NONE;
    return nullptr;
}

// A recording that cannot be written any more ends at once: going on would leave holes in the file that
// make everything after them misread.
void stopRecordingAfterWriteFailure()
{
    // The warning takes the file name from the movie, so it is issued before the movie is deleted.
    TQ_WARN(0x6A13C0F2, s_sourceFile, __LINE__,
            "Writing the movie " << g_lumoMovie->getFileName() << " failed; the recording was stopped.");
    g_lumoMovie->close();
    delete g_lumoMovie;
    g_lumoMovie = nullptr;
    tqLumoSetLastError("tqLumoProcessPackets: Movie write failed, recording stopped.");
}

// Sets the given text as the last error only on failure. A true result also means that
// g_lumoConnection is not null, so callers may use it straight away.
tqBool requireConnected(const char* failureText)
{
    if (tqLumoIsConnected())
    {
        return true;
    }
    tqLumoSetLastError(failureText);
    return false;
}

// Writes 4 bytes per coordinate, so a point adds 12 bytes to a message.
void writeVec3(tqOArchive& out, const tqReal point[3])
{
    out.writeFloat32(point[0]);
    out.writeFloat32(point[1]);
    out.writeFloat32(point[2]);
}
} // namespace

// True says that a connection attempt was started, not that the server answered: the outcome
// arrives later as a connect event in tqLumoHandleNotifications.
tqBool tqLumoInitNetwork(const char* host, tqInt32 port, tqSocketMessageSink* window)
{
    tqLumoClearLastError();
    // A movie being played without a connection holds the handler set, so closing it first clears
    // the way for the check below.
    tqLumoCloseMovieInternal();
    if (tqLumoHasHandlerData())
    {
        tqLumoSetLastError(
            "tqLumoInitNetwork: Could not init as vars already have data. Was quit called after last init?");
        return false;
    }
    g_lumoConnection = new tqLumoNetworkConnection(window);
    if (g_lumoConnection == nullptr)
    {
        return false;
    }
    // Needs the connection to exist already, because the plugin handler takes the address of its
    // send writer and the network callbacks are copied into it.
    tqLumoCreateHandlers();
    if (g_lumoDeserializer != nullptr)
    {
        g_lumoDeserializer->m_mode = tqLumoDeserializer::MODE_LIVE;
    }
    // Comes last, so that the handlers and callbacks are in place before the connection can
    // deliver anything.
    g_lumoConnection->connect(host, port);
    return true;
}

tqBool tqLumoCloseNetwork()
{
    tqLumoClearLastError();
    if (g_lumoConnection == nullptr)
    {
        tqLumoSetLastError("tqLumoCloseNetwork: No network open.");
        return false;
    }
    // Takes the handler set along with the connection. A recording in progress is not closed by
    // this; its file stays open until the movie is closed.
    tqLumoCloseNetworkInternal();
    return true;
}

// Runs until a step packet has been processed, no packet is ready, or a protocol result ends the
// session. One call therefore gives at most one frame: with two whole frames waiting, the first
// call returns TQ_LUMO_NOTIFY_FRAME and leaves the second frame for the next call.
tqInt32 tqLumoProcessPackets()
{
    tqLumoClearLastError();
    if (g_lumoDeserializer == nullptr)
    {
        return TQ_LUMO_NOTIFY_NO_MORE;
    }
    // The connection comes before the movie in nextPacket, so the mode has to be live before its
    // packets are processed.
    if (tqLumoIsConnected())
    {
        g_lumoDeserializer->m_mode = tqLumoDeserializer::MODE_LIVE;
    }
    Source source = SOURCE_NONE;
    const tqUint8* packet = nextPacket(source);
    while (packet != nullptr)
    {
        // Recorded before processing, so that the step packet that ends this call is in the file
        // as well.
        if (tqLumoIsMovieWriting() && !g_lumoMovie->recordPacket(packet))
        {
            // Only the recording ends here; the packet in hand is still processed and the loop
            // goes on.
            stopRecordingAfterWriteFailure();
        }
        // The command is the byte right behind the header. It is kept aside so that the step test
        // below need not look at the packet again after it has been processed.
        const tqUint8 command = packet[TQ_LUMO_PACKET_HEADER_SIZE];
        const tqInt32 result = g_lumoDeserializer->processPacket(packet);
        // A result other than OK ends the session only if tqLumoReportProtocolResult returns true;
        // otherwise the loop carries on as after a good packet.
        if (result != TQ_LUMO_RESULT_OK &&
            tqLumoReportProtocolResult(result, g_lumoDeserializer->m_remoteVersion,
                                       g_lumoDeserializer->m_remoteMinimumCompatible))
        {
            // The movie goes first: if a connection exists, the handlers survive this call and are
            // destroyed with the network. With a movie alone they are destroyed here already.
            // Either way the deserializer is gone afterwards and must not be used before the
            // return.
            tqLumoCloseMovieInternal();
            tqLumoCloseNetworkInternal();
            return TQ_LUMO_NOTIFY_NONE;
        }
        if (command == TQ_LUMO_STEP)
        {
            return TQ_LUMO_NOTIFY_FRAME;
        }
        packet = nextPacket(source);
    }
    return TQ_LUMO_NOTIFY_NO_MORE;
}

tqInt32 tqLumoGetBytesWaiting()
{
    return tqLumoIsConnected() ? g_lumoConnection->getBytesWaiting() : 0;
}

tqBool tqLumoIsServerStreamEnded()
{
    return tqLumoIsConnected() && g_lumoConnection->hasStreamEnded();
}

// Splits the packed parameter into event and error, and answers with a code that tells the
// application what came of it.
tqInt32 tqLumoHandleNotifications(tqUint32 param)
{
    tqLumoClearLastError();
    const tqUint32 event = tqSocketMessageSink::getEvent(param);
    const tqUint32 error = tqSocketMessageSink::getError(param);
    switch (event)
    {
    case tqSocketMessageSink::EVENT_READ:
        // Handles one frame at most, so TQ_LUMO_NOTIFY_FRAME does not mean that the waiting data
        // is used up.
        return error != 0 ? TQ_LUMO_NOTIFY_NONE : tqLumoProcessPackets();
    case tqSocketMessageSink::EVENT_WRITE:
        // The null test covers an event that is handled after the connection has been deleted.
        if (g_lumoConnection == nullptr || error != 0)
        {
            return TQ_LUMO_NOTIFY_NONE;
        }
        // An empty send writer needs no flush, and its own code tells this apart from data that
        // was sent.
        if (g_lumoConnection->getSendWriter().tell() == 0)
        {
            return TQ_LUMO_NOTIFY_NO_MORE;
        }
        return g_lumoConnection->flush(false) ? TQ_LUMO_NOTIFY_FLUSHED : TQ_LUMO_NOTIFY_NONE;
    case tqSocketMessageSink::EVENT_CONNECT:
        if (g_lumoConnection != nullptr && error == 0)
        {
            g_lumoConnection->setConnected(true);
            return TQ_LUMO_NOTIFY_CONNECTED;
        }
        tqLumoSetLastError("tqLumoHandleNotifications: Last connect failed.");
        if (g_lumoConnection != nullptr)
        {
            g_lumoConnection->setConnected(false);
            g_lumoConnection->close();
        }
        return TQ_LUMO_NOTIFY_NONE;
    case tqSocketMessageSink::EVENT_CLOSE:
        // Frames that came whole before the end are still to be processed, one per call as any frame:
        // the close waits for them and comes again after the last.
        if (g_lumoConnection != nullptr && !g_lumoConnection->closeAtEndOfStream(param))
        {
            return TQ_LUMO_NOTIFY_NO_MORE;
        }
        // A connection that the client gave up itself says why, for the application to show.
        if (g_lumoConnection != nullptr && g_lumoConnection->getCloseReason()[0] != '\0')
        {
            tqLumoSetLastError(g_lumoConnection->getCloseReason());
        }
        // Only reports the end. The connection object and the handlers remain until a close
        // function deletes them, so the last display state can still be queried.
        return TQ_LUMO_NOTIFY_CLOSED;
    default:
        return TQ_LUMO_NOTIFY_NONE;
    }
}

void tqLumoEnableNetworkNotifications(tqBool on)
{
    tqLumoClearLastError();
    // Without a socket the request is dropped, not remembered for a later connect.
    if (g_lumoConnection != nullptr && g_lumoConnection->getSocket() != nullptr)
    {
        g_lumoConnection->enableNotifications(on);
    }
}

tqInt32 tqLumoGetNetworkState()
{
    tqLumoClearLastError();
    if (g_lumoConnection == nullptr)
    {
        return TQ_LUMO_NETWORK_NONE;
    }
    // Failure is tested first, so it wins over the other states.
    if (g_lumoConnection->isFailed())
    {
        return TQ_LUMO_NETWORK_FAILED;
    }
    if (g_lumoConnection->isConnecting())
    {
        return TQ_LUMO_NETWORK_CONNECTING;
    }
    // A connection whose socket the server closed is no longer connected to anything, once the frames
    // that came before the end have been processed and the close reported.
    return g_lumoConnection->isConnected() ? TQ_LUMO_NETWORK_CONNECTED : TQ_LUMO_NETWORK_NONE;
}

// ----------------------------------------------------------------------------------------------------
// Messages to the server.

tqBool tqLumoMousePickStart(tqUint64 id, const tqReal point[3])
{
    tqLumoClearLastError();
    // A null point also returns false, but leaves the last error empty, as only the connection
    // test sets a text.
    if (!requireConnected("tqLumoMousePickStart: No network connected.") || point == nullptr)
    {
        return false;
    }
    // The message is the command byte, three floats and the 64-bit id, 1 + 12 + 8 = 21 bytes,
    // written in this order.
    tqOArchive out(&g_lumoConnection->getSendWriter(), false);
    out.write8u(TQ_LUMO_MOUSE_PICK_START);
    writeVec3(out, point);
    out.write64u(id);
    return true;
}

tqBool tqLumoMousePickDrag(const tqReal point[3])
{
    tqLumoClearLastError();
    if (!requireConnected("tqLumoMousePickDrag: No network connected.") || point == nullptr)
    {
        return false;
    }
    // A drag carries no id: the command byte and the point make 13 bytes.
    tqOArchive out(&g_lumoConnection->getSendWriter(), false);
    out.write8u(TQ_LUMO_MOUSE_PICK_DRAG);
    writeVec3(out, point);
    return true;
}

tqBool tqLumoMousePickEnd()
{
    tqLumoClearLastError();
    if (!requireConnected("tqLumoMousePickEnd: No network connected."))
    {
        return false;
    }
    tqOArchive out(&g_lumoConnection->getSendWriter(), false);
    out.write8u(TQ_LUMO_MOUSE_PICK_END);
    return true;
}

tqBool tqLumoNetworkCreateViewer(tqUint32 id)
{
    tqLumoClearLastError();
    if (!requireConnected("tqLumoNetworkCreateViewer: No network connected.") ||
        g_lumoPluginHandler == nullptr)
    {
        return false;
    }
    // The plugin handler was given the send writer when it was created. If it is missing, the test
    // above returns false without an error text.
    g_lumoPluginHandler->createViewer(id);
    return true;
}

tqBool tqLumoNetworkDeleteViewer(tqUint32 id)
{
    tqLumoClearLastError();
    if (!requireConnected("tqLumoNetworkDeleteViewer: No network connected.") ||
        g_lumoPluginHandler == nullptr)
    {
        return false;
    }
    g_lumoPluginHandler->deleteViewer(id);
    return true;
}

tqBool tqLumoNetworkToggleStateViewer(tqUint32 id)
{
    tqLumoClearLastError();
    if (!requireConnected("tqLumoNetworkToggleStateViewer: No network connected.") ||
        g_lumoPluginHandler == nullptr)
    {
        return false;
    }
    g_lumoPluginHandler->toggleViewer(id);
    return true;
}

// The pointer may be null when only the result matters. On failure the target is set to 0, so a
// caller that reads it anyway sees an inactive viewer.
tqBool tqLumoNetworkGetStateViewer(tqUint32 id, tqUint8* active)
{
    tqLumoClearLastError();
    if (!requireConnected("tqLumoNetworkGetStateViewer: No network connected.") ||
        g_lumoPluginHandler == nullptr)
    {
        if (active != nullptr)
        {
            *active = 0;
        }
        return false;
    }
    if (active != nullptr)
    {
        *active = g_lumoPluginHandler->isViewerActive(id);
    }
    return true;
}

tqBool tqLumoNetworkSendCommandE0()
{
    tqLumoClearLastError();
    // Tests the connection directly, so a failure here returns false with the last error left
    // empty.
    if (!tqLumoIsConnected())
    {
        return false;
    }
    {
        // The inner scope ends the archive before the flush, so it is done with the send writer by
        // the time the data is sent.
        tqOArchive out(&g_lumoConnection->getSendWriter(), false);
        out.write8u(TQ_LUMO_CLIENT_COMMAND_E0);
        out.write8u(0);
    }
    g_lumoConnection->flush(false);
    return true;
}

// The message is the command byte, the value widened to 64 bits, a 16-bit length and the text
// without its closing zero. For "abc" that is 1 + 8 + 2 + 3 = 14 bytes.
tqBool tqLumoNetworkSendCommandE1(const char* text, tqInt32 value)
{
    tqLumoClearLastError();
    if (text == nullptr || !tqLumoIsConnected())
    {
        return false;
    }
    const size_t length = std::strlen(text);
    // An empty text counts as success, but nothing is sent.
    if (length == 0)
    {
        return true;
    }
    // A longer text is cut so that the count written matches the bytes that follow: of 70000
    // bytes, 65535 are sent.
    const int sent = length > size_t(MAX_STR16_LENGTH) ? MAX_STR16_LENGTH : int(length);
    {
        tqOArchive out(&g_lumoConnection->getSendWriter(), false);
        out.write8u(TQ_LUMO_CLIENT_COMMAND_E1);
        out.write64(tqInt64(value));
        out.write16u(tqUint16(sent));
        out.writeArray8(reinterpret_cast<const tqUint8*>(text), sent);
    }
    g_lumoConnection->flush(false);
    return true;
}
