// The idle step of the frame loop. One pass handles at most one frame of network data: packet
// processing stops after the packet that ends a frame and the rest waits for the next read event.
//
// A network frame is drawn at once, unless more than two frames of its size wait behind it already:
// drawing every frame whatever it costs would let the unread frames, and every answer the server
// queued behind them, pile up without end on a processor that draws slower than the server sends.
// Such a frame is read over and the newest one drawn; while frames keep coming that fast, one is
// still drawn every DRAW_OVERDUE_SECONDS. A server that waits for each acknowledgement has at most
// one frame on its way, so it sees every frame drawn; so does a server that has ended its stream,
// since nothing can pile up behind what it left: each of its frames is drawn before its close is
// reported.

#include "App/Document/CConnectionDoc.h"
#include "Common/Base/System/Stopwatch/tqStopwatch.h"
#include "Lumo/Client/tqLumoClient.h"

namespace
{
const double DRAW_OVERDUE_SECONDS = 0.1;
} // namespace

void CConnectionDoc::DrawOwedFrame(tqBool visible)
{
    if (!m_bDrawOwed)
    {
        return;
    }
    if (!visible)
    {
        m_bDrawOwed = false;
        return;
    }
    if (!m_pDrawClock)
    {
        m_pDrawClock = std::make_unique<tqStopwatch>();
    }
    const tqBool overdue =
        !m_pDrawClock->isRunning() || m_pDrawClock->getElapsedSeconds() > DRAW_OVERDUE_SECONDS;
    const tqInt64 behind = 2 * tqInt64(m_nFrameBytes > 0 ? m_nFrameBytes : 1);
    if (!overdue && !tqLumoIsServerStreamEnded() && tqInt64(tqLumoGetBytesWaiting()) > behind)
    {
        return;
    }
    m_bDrawOwed = false;
    m_pDrawClock->start();
    InvalidateViews();
    UpdateViews();
}

tqBool CConnectionDoc::StepIdle(tqBool)
{
    const tqBool visible = m_frame.IsFrameVisible();
    tqBool changed = false;
    FlushMenus();
    // Work that packet processing outside an idle pass handed on (the indexing of a movie) runs now.
    RunDeferredWork();

    const tqInt32 movieState = tqLumoGetMovieState();
    const tqInt32 networkState = tqLumoGetNetworkState();
    const tqBool reconnectDue = movieState != TQ_LUMO_MOVIE_PLAYING && m_bAutoReconnect &&
                                networkState != TQ_LUMO_NETWORK_CONNECTING &&
                                networkState != TQ_LUMO_NETWORK_CONNECTED;
    if (networkState == TQ_LUMO_NETWORK_CONNECTED && !m_bConnectionNoted)
    {
        NoteConnection();
    }
    // A pass that shows no new frame draws nothing: a movie that is paused, at its end or waiting for
    // its next frame's time leaves the loop at rest, woken when that frame is due.
    tqBool runAgain = false;
    if (movieState == TQ_LUMO_MOVIE_PLAYING)
    {
        changed = StepMovie();
        runAgain = ScheduleMovieStep();
    }
    if (reconnectDue)
    {
        ReconnectOrWait();
    }
    ProcessPendingData(visible);

    DrawOwedFrame(visible);
    if (visible)
    {
        m_frame.RefreshStatBars();
        if (changed)
        {
            InvalidateViews();
            UpdateViews();
        }
    }
    return changed || runAgain || m_bDrawOwed;
}

// Once a connection is established: the back-off starts again from its first step, and the
// document's menus are built for the server.
void CConnectionDoc::NoteConnection()
{
    ResetReconnectBackoff();
    m_bConnectionNoted = true;
    BuildMenus();
}

void CConnectionDoc::ReconnectOrWait()
{
    // While only the back-off is pending the loop asks for no idle time: a wake-up at the end of the
    // interval brings it back, instead of a processor spinning for up to four seconds.
    // A clock that stands has no wait pending: an established connection or the Auto Reconnect
    // command reset it, and the next connection was lost without a failed attempt (a movie file
    // refused after the connection was closed for it). Measured against the interval it would never
    // pass, and the wake-up below would come back at once, for ever.
    const double elapsed = m_pReconnectClock ? m_pReconnectClock->getElapsedSeconds() : 0.0;
    if (!m_pReconnectClock || !m_pReconnectClock->isRunning() || elapsed > double(m_reconnectInterval))
    {
        const std::string host = m_host;
        Connect(host, m_port);
    }
    else
    {
        m_frame.WakeIdleAfter(double(m_reconnectInterval) - elapsed);
    }
}

// The live connection's data that a read event announced: at most one frame of it, owed to the views
// when the frame shows.
void CConnectionDoc::ProcessPendingData(tqBool visible)
{
    if (m_bDataPending && tqLumoGetMovieState() == TQ_LUMO_MOVIE_PLAYING)
    {
        // A read event of the connection that the movie replaced. Packet processing would read the
        // movie's next frame without the replay of its recorded objects; a movie moves only through
        // its frame index.
        m_bDataPending = false;
    }
    if (!m_bDataPending)
    {
        return;
    }
    m_bDataPending = false;
    m_bInPacketProcessing = true;
    const tqInt32 result = tqLumoProcessPackets();
    m_bInPacketProcessing = false;
    if (result == TQ_LUMO_NOTIFY_FRAME)
    {
        m_bDrawOwed = visible;
    }
    else if (result == TQ_LUMO_NOTIFY_NONE && m_bConnectionOpen &&
             tqLumoGetNetworkState() == TQ_LUMO_NETWORK_NONE)
    {
        // The client refused the server and closed the connection itself. The next attempt waits a
        // back-off step like after any lost connection; with the interval left at 0 by the
        // established connection it would never come.
        Disconnect();
        if (m_bAutoReconnect)
        {
            IncreaseReconnectBackoff();
        }
    }
    RunDeferredWork();
    NoteRecordingEnd();
}

void CConnectionDoc::RunAfterPackets(std::function<void()> work)
{
    if (m_bInPacketProcessing)
    {
        m_afterPackets.push_back(std::move(work));
        return;
    }
    work();
}

void CConnectionDoc::RunDeferredWork()
{
    std::vector<std::function<void()>> work;
    work.swap(m_afterPackets);
    for (std::function<void()>& item : work)
    {
        item();
    }
}
