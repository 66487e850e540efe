/*
 * Records, indexes and plays back movies of the packet stream through the shared client globals.
 * Playback takes two passes over one file: tqLumoStartMoviePlayback opens it in indexing mode,
 * repeated calls of tqLumoIndexMovieFrame note offset and time at the frame boundaries, and
 * tqLumoRestartMoviePlayback opens the file again for the pass that is shown. Recording instead
 * needs an open connection, which it makes connect anew. Failures are told by the return value, by
 * the last error, or by the stored file refusal.
 */
#include "Lumo/Client/tqLumoClientState.h"

#include "Common/Base/Container/String/tqCharString.h"
#include "Lumo/Deserializer/tqLumoDeserializer.h"
#include "Lumo/Display/Server/tqServerDebugDisplayHandler.h"
#include "Lumo/Display/tqDisplaySerializeOStream.h"
#include "Lumo/Movie/tqLumoMovie.h"

namespace
{
// The length of the movie being indexed, in bytes; -1 when unknown.
tqInt64 s_indexedMovieLength = -1;

// The frames the movie will hold if the rest is like what was read so far: the deserializer sizes
// the room for key frames by it.
void expectFrames(tqInt32 framesRead, tqInt32 bytesRead)
{
    // Keeps the divisor below above zero and gives up the estimate when the length or the position
    // is unknown, as both are passed as -1 then.
    if (g_lumoDeserializer == nullptr || framesRead <= 0 || bytesRead <= 0 || s_indexedMovieLength <= 0)
    {
        return;
    }
    // The product is formed in 64 bits, since frames times bytes can leave the 32-bit range. With
    // 50 frames in the first 20000 bytes of a 1000000-byte movie it gives 50 * 1000000 / 20000 =
    // 2500.
    const tqInt64 expected = tqInt64(framesRead) * s_indexedMovieLength / bytesRead;
    // An estimate too large for the 32-bit field is held at the largest value instead of wrapping
    // to a negative count.
    g_lumoDeserializer->m_expectedMovieFrames = expected < 0x7FFFFFFF ? tqInt32(expected) : 0x7FFFFFFF;
}

// Both arrays grow together, so one subscript describes one frame boundary in each. A negative
// position is stored as 0 rather than left out, which would put the arrays out of step.
void appendIndexEntry()
{
    if (g_lumoMovieFrameIndex == nullptr || g_lumoDeserializer == nullptr || g_lumoMovie == nullptr)
    {
        return;
    }
    const tqInt32 position = g_lumoMovie->tell();
    g_lumoMovieFrameIndex->m_offsets.pushBack(position >= 0 ? tqUint32(position) : 0u);
    g_lumoMovieFrameIndex->m_times.pushBack(g_lumoDeserializer->m_continuousTime);
}
} // namespace

// Needs an existing connection. True means that the file is open for writing; the outcome of the
// new connect is not part of the result.
tqBool tqLumoStartMovieRecord(const char* file)
{
    tqLumoClearLastError();
    if (g_lumoConnection == nullptr)
    {
        tqLumoSetLastError("tqLumoStartMovieRecord: No Network stream open to record.");
        return false;
    }
    tqLumoCloseMovieInternal();
    g_lumoMovie = new tqLumoMovie();
    g_lumoMovieFileRefusal.clear();
    if (g_lumoMovie == nullptr || !g_lumoMovie->openForWrite(file))
    {
        if (g_lumoMovie != nullptr)
        {
            // Copied out before the movie object that holds the reason is deleted.
            g_lumoMovieFileRefusal = g_lumoMovie->getRefusal();
        }
        tqLumoSetLastError("tqLumoStartMovieRecord: File open for write failed.");
        delete g_lumoMovie;
        g_lumoMovie = nullptr;
        return false;
    }
    // A fresh stream from the server, so that the movie starts with its handshake. The host is copied:
    // connect stores what it is given in the very string it would be read from.
    const tqCharString host(g_lumoConnection->getHost());
    g_lumoConnection->connect(host.cString(), g_lumoConnection->getPort());
    // Done after the reconnect: registrations from the earlier stream are dropped, then the viewer
    // states go out again for the new one.
    if (g_lumoPluginHandler != nullptr)
    {
        g_lumoPluginHandler->clearRegisteredViewers();
        g_lumoPluginHandler->resendViewerStates();
    }
    return true;
}

// Closes the open movie and connection, then prepares the indexing pass. The index is borrowed:
// only its address is kept, so it has to stay alive until the handlers are destroyed or another
// playback replaces it. A failed open shows only in the last error and the file refusal.
void tqLumoStartMoviePlayback(const char* file, tqLumoMovieFrameIndex* index)
{
    tqLumoClearLastError();
    tqLumoCloseMovieInternal();
    tqLumoCloseNetworkInternal();
    if (!tqLumoOpenMovieForRead(file))
    {
        return;
    }
    // The closes above destroy the handler set along with its source, so it is normally built
    // here. It comes after the open because a failed open would destroy it again.
    if (!tqLumoHasHandlerData())
    {
        tqLumoCreateHandlers();
    }
    // Set only after the closes above, because destroying the handlers resets this pointer to
    // null.
    g_lumoMovieFrameIndex = index;
    g_lumoIndexedFrameCount = 0;
    s_indexedMovieLength = g_lumoMovie != nullptr ? g_lumoMovie->getLength() : -1;
    tqLumoClearDisplay();
    if (g_lumoDeserializer != nullptr)
    {
        g_lumoDeserializer->m_mode = tqLumoDeserializer::MODE_MOVIE_INDEXING;
        g_lumoDeserializer->m_expectedMovieFrames = 0;
    }
    if (index != nullptr)
    {
        index->m_offsets.clear();
        index->m_times.clear();
    }
}

// Processes packets up to the next step and indexes the position behind it. A movie of three
// frames gives four entries, one for the start and one after each step; the fourth call returns
// false.
tqBool tqLumoIndexMovieFrame()
{
    tqLumoClearLastError();
    if (!tqLumoIsMovieReading())
    {
        return false;
    }
    // The count is still zero only before the first frame of a pass, which is when the start of
    // the movie gets its entry.
    if (g_lumoIndexedFrameCount == 0)
    {
        appendIndexEntry();
    }
    if (tqLumoProcessPackets() == TQ_LUMO_NOTIFY_FRAME)
    {
        ++g_lumoIndexedFrameCount;
        appendIndexEntry();
        expectFrames(g_lumoIndexedFrameCount, g_lumoMovie != nullptr ? g_lumoMovie->tell() : -1);
        return true;
    }
    // Lets a later pass begin with a start entry again.
    g_lumoIndexedFrameCount = 0;
    return false;
}

// Turns a finished indexing pass into playback from the start. If the deserializer, the index or
// the movie is absent, it returns true and changes nothing.
tqBool tqLumoRestartMoviePlayback(const char* file)
{
    if (g_lumoDeserializer == nullptr || g_lumoMovieFrameIndex == nullptr || g_lumoMovie == nullptr)
    {
        return true;
    }
    // Taken before the counter is cleared below, as it holds the total that the indexing pass
    // found.
    g_lumoMovieFrameIndex->m_frameCount = g_lumoDeserializer->m_frameCount;
    g_lumoDeserializer->m_mode = tqLumoDeserializer::MODE_MOVIE_PLAYBACK;
    g_lumoDeserializer->clearTagLists();
    g_lumoDeserializer->m_continuousTime = 0.0f;
    g_lumoDeserializer->m_frameCount = 0;
    tqLumoResetDisplay();
    // The indexing pass left each object in its last colour; playback starts from the first.
    g_lumoDeserializer->restoreAddedColors();
    g_lumoDeserializer->fitMovieRecords();
    g_lumoDeserializer->m_expectedMovieFrames = 0;
    // The movie object is replaced, so reading begins at the first packet. If this fails without a
    // connection, the handlers are destroyed too, the deserializer among them.
    return tqLumoOpenMovieForRead(file);
}

const tqFileRefusal& tqLumoGetMovieFileRefusal()
{
    return g_lumoMovieFileRefusal;
}

// Reads the file from its beginning again while the deserializer keeps its mode, clock and frame
// count, unless the open fails.
tqBool tqLumoReopenMovie(const char* file)
{
    return tqLumoOpenMovieForRead(file);
}

// Moves only the read position; the clock, the frame count and the display stay as they are. The
// offset has to be a packet boundary, such as an entry of the frame index, because the next packet
// is read from there.
void tqLumoMovieSeek(tqUint32 offset)
{
    if (tqLumoIsMovieReading())
    {
        g_lumoMovie->seek(offset);
    }
}

tqInt32 tqLumoMovieGetLength()
{
    return tqLumoIsMovieReading() ? g_lumoMovie->getLength() : -1;
}

void tqLumoMovieReplayFrames(tqInt32 fromFrame, tqInt32 toFrame)
{
    if (g_lumoDeserializer != nullptr)
    {
        g_lumoDeserializer->replayFrames(fromFrame, toFrame);
    }
}

tqBool tqLumoCloseMovie()
{
    tqLumoClearLastError();
    if (g_lumoMovie == nullptr)
    {
        tqLumoSetLastError("tqLumoCloseMovie: No movie to close.");
        return false;
    }
    tqLumoCloseMovieInternal();
    return true;
}

tqInt32 tqLumoGetMovieState()
{
    tqLumoClearLastError();
    if (tqLumoIsMovieWriting())
    {
        return TQ_LUMO_MOVIE_RECORDING;
    }
    return tqLumoIsMovieReading() ? TQ_LUMO_MOVIE_PLAYING : TQ_LUMO_MOVIE_NONE;
}

// Tests the mode alone: it is true from the start of the indexing pass until playback or live mode
// replaces it.
tqBool tqLumoIsMovieCaching()
{
    return g_lumoDeserializer != nullptr &&
           g_lumoDeserializer->m_mode == tqLumoDeserializer::MODE_MOVIE_INDEXING;
}

tqBool tqLumoMovieViewerFilter(tqUint32 tag, tqBool hidden)
{
    tqLumoClearLastError();
    if (g_lumoDeserializer == nullptr || !tqLumoIsMovieReading())
    {
        tqLumoSetLastError("tqLumoMovieViewerFilter: No movie playing.");
        return false;
    }
    g_lumoDeserializer->setTagHidden(tag, hidden);
    return true;
}

tqBool tqLumoMovieViewerIsFiltered(tqUint32 tag)
{
    tqLumoClearLastError();
    if (g_lumoDeserializer == nullptr || !tqLumoIsMovieReading())
    {
        tqLumoSetLastError("tqLumoMovieViewerFilter: No movie playing.");
        return false;
    }
    return g_lumoDeserializer->isTagHidden(tag);
}

// Stored whether or not a movie is open, although the getter answers -1 unless one is being read.
tqInt32 tqLumoSetMovieUserValue(tqInt32 value)
{
    g_lumoMovieUserValue = value;
    return value;
}

tqInt32 tqLumoGetMovieUserValue()
{
    return tqLumoIsMovieReading() ? g_lumoMovieUserValue : -1;
}

tqBool tqLumoMovieRecordCamera(const tqLumoCameraInfo* camera)
{
    tqLumoClearLastError();
    if (!tqLumoIsMovieWriting() || camera == nullptr)
    {
        tqLumoSetLastError("tqLumoMovieRecordCamera: No movie or not recording.");
        return false;
    }
    // Unbuffered, so that the camera packet lands in the file between the received packets around it.
    tqDisplaySerializeOStream* stream = new tqDisplaySerializeOStream(g_lumoMovie->getWriter(), false);
    if (stream == nullptr)
    {
        return false;
    }
    tqServerDebugDisplayHandler* writer = new tqServerDebugDisplayHandler(stream);
    tqBool written = false;
    if (writer != nullptr)
    {
        const tqVector4 from(camera->m_from[0], camera->m_from[1], camera->m_from[2]);
        const tqVector4 to(camera->m_to[0], camera->m_to[1], camera->m_to[2]);
        const tqVector4 up(camera->m_up[0], camera->m_up[1], camera->m_up[2]);
        written = writer->updateCamera(from, to, up, camera->m_near, camera->m_far, camera->m_fov,
                                       camera->m_name) == TQ_SUCCESS;
        // The handler writes through the stream, so it is let go first. Each call gives back the
        // reference that came with new.
        writer->removeReference();
    }
    stream->removeReference();
    return written;
}
