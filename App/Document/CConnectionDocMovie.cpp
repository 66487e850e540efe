// Movies: opening one with its frame index, moving between frames, pausing, pacing, closing, and
// recordings. The frame index comes from a file, so every lookup in it is checked against its
// entries; a file without one complete frame is refused instead of played empty, and before the
// connection or the movie playing is closed for it.

#include <cmath>
#include <cstdio>

#include "App/Display/CTQGDisplayHandler.h"
#include "App/Document/CConnectionDoc.h"
#include "App/Document/tqPlaybackPacing.h"
#include "App/System/tqThreadPriority.h"
#include "Common/Base/System/Stopwatch/tqStopwatch.h"
#include "Lumo/Movie/tqLumoMovie.h"
#include "Lumo/Protocol/tqLumoCommand.h"
#include "Lumo/Protocol/tqLumoPacketFramer.h"

namespace
{
const char s_cachingText[] = "Caching. Please wait..";

// Whether the file's packets, framed as a movie frames them, reach one step packet: the least a movie
// holds. Read apart from the client's own movie, which playing would open only after closing the
// source the user has now.
tqBool holdsAStepPacket(const std::string& name, tqFileRefusal& refusal)
{
    tqLumoMovie movie;
    if (!movie.openForRead(name.c_str()))
    {
        refusal = movie.getRefusal();
        return false;
    }
    while (const tqUint8* block = movie.readPacket())
    {
        if (block[TQ_LUMO_PACKET_HEADER_SIZE] == TQ_LUMO_STEP)
        {
            return true;
        }
    }
    return false;
}
} // namespace

tqBool CConnectionDoc::IsMoviePlaying() const
{
    return tqLumoGetMovieState() == TQ_LUMO_MOVIE_PLAYING;
}

std::string CConnectionDoc::MovieRefusalText(const std::string& name) const
{
    // A file that opened is one that holds no frame.
    const tqFileRefusal::Reason reason = m_movieRefusal.getReason();
    return "Could not play the movie file\n" + name +
           (reason != tqFileRefusal::NONE && reason != tqFileRefusal::MISSING
                ? std::string("\nIt ") + m_movieRefusal.getWhy() + "."
                : std::string("\nIt cannot be read or holds no complete frame."));
}

CConnectionDoc::MovieOpenResult CConnectionDoc::OpenMovie(const std::string& name)
{
    // Refused before anything changes: the live connection and an open movie stay as they are.
    m_movieRefusal.clear();
    if (!holdsAStepPacket(name, m_movieRefusal))
    {
        return m_movieRefusal.getReason() == tqFileRefusal::MISSING ? MOVIE_MISSING : MOVIE_UNREADABLE;
    }
    // Overrides belong to the objects of one source: another movie drops them.
    if (name != m_movieFileName)
    {
        DropMaterialOverrides();
    }
    m_movieFileName = name;
    if (tqLumoGetMovieState() != TQ_LUMO_MOVIE_NONE || m_bMovieOpen)
    {
        CloseMovie();
    }
    else
    {
        m_bSkipSnapshotDialog = false;
    }
    Disconnect();

    m_movieIndex = tqLumoMovieFrameIndex();
    tqLumoStartMoviePlayback(name.c_str(), &m_movieIndex);
    if (tqLumoGetMovieState() != TQ_LUMO_MOVIE_PLAYING)
    {
        // Nothing was shown for a file that does not open.
        m_movieRefusal = tqLumoGetMovieFileRefusal();
        ShowSourceLost();
        return m_movieRefusal.getReason() == tqFileRefusal::MISSING ? MOVIE_MISSING : MOVIE_UNREADABLE;
    }

    BuildMenus();
    m_playbackBar.m_bVisible = true;
    m_playbackBar.m_rangeMin = 0;
    m_playbackBar.m_rangeMax = tqLumoMovieGetLength();
    m_playbackBar.m_position = 0;
    PlaybackBarChanged();
    m_frame.ShowWaitDialog(s_cachingText);
    IndexMovie();
    m_frame.ShowWaitDialog("");

    if (m_movieIndex.m_frameCount <= 0 || m_movieIndex.m_offsets.getSize() <= m_movieIndex.m_frameCount ||
        m_movieIndex.m_times.getSize() <= m_movieIndex.m_frameCount)
    {
        CloseMovie();
        ShowSourceLost();
        return MOVIE_UNREADABLE;
    }

    m_playbackBar.m_rangeMax = m_movieIndex.m_frameCount;
    m_playbackBar.m_selectionMin = 0;
    m_playbackBar.m_selectionMax = m_movieIndex.m_frameCount;
    m_playbackBar.m_tickFrequency = 10;
    m_playbackBar.m_countText = tqPlaybackBarModel::CountText(m_movieIndex.m_frameCount);
    m_bMovieOpen = true;
    PlaybackBarChanged();
    StartMoviePlay();
    return MOVIE_OPENED;
}

void CConnectionDoc::ShowSourceLost()
{
    // The file framed a step packet but the client refused it, after the source before it was closed:
    // the status says so, and auto-reconnect takes the live connection up again.
    if (m_bAutoReconnect)
    {
        m_frame.SetStatusConnecting(m_host.c_str(), int(m_port));
    }
    else
    {
        m_frame.SetStatusIdle();
    }
}

void CConnectionDoc::IndexMovie()
{
    // The indexing pass processes the whole file's packets: what a callback hands to RunAfterPackets
    // (a snapshot's dialog) waits for the idle step instead of running a modal loop in the middle.
    const tqBool outer = m_bInPacketProcessing;
    m_bInPacketProcessing = true;
    // The bar shows the progress at the screen's pace: painting it for every frame indexed waits on the
    // X server each time, which took longer than the indexing itself.
    const double paintInterval = 1.0 / 60.0;
    tqStopwatch sincePaint;
    sincePaint.start();
    tqBool unpainted = false;
    tqInt32 indexed = 0;
    while (tqLumoIndexMovieFrame())
    {
        const int offsets = m_movieIndex.m_offsets.getSize();
        m_playbackBar.m_selectionMin = 0;
        m_playbackBar.m_selectionMax = offsets > 0 ? tqInt32(m_movieIndex.m_offsets[offsets - 1]) : 0;
        unpainted = true;
        if (indexed == 0 || sincePaint.getElapsedSeconds() >= paintInterval)
        {
            PlaybackBarChanged();
            unpainted = false;
            sincePaint.start();
        }
        ++indexed;
    }
    if (unpainted)
    {
        PlaybackBarChanged();
    }
    m_bInPacketProcessing = outer;
    if (indexed > 0)
    {
        tqLumoRestartMoviePlayback(m_movieFileName.c_str());
    }
}

void CConnectionDoc::StartMoviePlay()
{
    if (!IsMoviePlaying())
    {
        return;
    }
    tqThreadPriority::Set(tqThreadPriority::LEVEL_ABOVE_NORMAL);
    m_frame.ForEachGraphicsView(*this, CConnectionDocHost::VIEW_ENSURE_DISPLAY);
    ResetStatistics();
    m_pPlaybackClock = std::make_unique<tqStopwatch>("playback");
    m_pPlaybackClock->reset();
    m_pPlaybackClock->start();
    tqLumoResetCurrentTime();
    GoToFrame(0, true);
    tqLumoResetDisplay();
    if (m_bPaused)
    {
        SetPaused(false);
        m_bForward = true;
    }
}

void CConnectionDoc::CloseMovie()
{
    m_bRecording = false;
    tqLumoClearDisplay();
    DropMaterialOverrides();
    m_bMovieOpen = false;
    tqThreadPriority::Set(tqThreadPriority::LEVEL_NORMAL);
    if (tqLumoGetMovieState() != TQ_LUMO_MOVIE_NONE)
    {
        tqLumoCloseMovie();
    }
    m_frame.ForEachGraphicsView(*this, CConnectionDocHost::VIEW_RESET_DISPLAY);
    ResetStatistics();
    EmptyMenus();
    m_pPlaybackClock.reset();
    if (m_playbackBar.m_bVisible)
    {
        m_playbackBar.m_bVisible = false;
        PlaybackBarChanged();
    }
}

void CConnectionDoc::GoToFrame(tqInt32 frame, tqBool keepPaused)
{
    if (!IsMoviePlaying())
    {
        return;
    }
    const tqInt32 current = tqLumoGetCurrentFrameCount();
    if (current == m_movieIndex.m_frameCount)
    {
        // The reader stands at the end of the file.
        tqLumoReopenMovie(m_movieFileName.c_str());
    }
    if (frame < 0 || frame > m_movieIndex.m_frameCount || frame >= m_movieIndex.m_offsets.getSize() ||
        frame >= m_movieIndex.m_times.getSize())
    {
        return;
    }
    const tqBool skipSnapshots = m_bSkipSnapshotDialog;
    m_bSkipSnapshotDialog = true;
    ShowFrame(frame);
    SelectObjectZero();
    m_bSkipSnapshotDialog = skipSnapshots;
    tqLumoSetCurrentContinousTime(m_movieIndex.m_times[frame]);

    if (m_pPlaybackClock)
    {
        m_pPlaybackClock->reset();
    }
    tqThreadPriority::Set(tqThreadPriority::LEVEL_NORMAL);
    SetPaused(keepPaused);
    m_playbackBar.m_frameText = FormatTimeText();
    m_playbackBar.m_position = frame;
    PlaybackBarChanged();
    InvalidateViews();
}

// After a seek the object of display id 0, when the active view has one, is its selection.
void CConnectionDoc::SelectObjectZero()
{
    if (CTQGDisplayHandler* bridge = m_frame.GetActiveDisplayHandler())
    {
        if (CTQGDisplayHandler::Entry* entry = bridge->FindEntry(0))
        {
            bridge->SetSelectedObject(entry->m_object);
        }
    }
}

void CConnectionDoc::ShowFrame(tqInt32 frame)
{
    tqLumoMovieReplayFrames(tqLumoGetCurrentFrameCount(), frame);
    if (frame > 0)
    {
        // Frame f's packets start where frame f - 1 ended, up to its step packet.
        tqLumoMovieSeek(m_movieIndex.m_offsets[frame - 1]);
        const tqBool outer = m_bInPacketProcessing;
        m_bInPacketProcessing = true;
        tqLumoProcessPackets();
        m_bInPacketProcessing = outer;
        if (!outer)
        {
            RunDeferredWork();
        }
    }
    else
    {
        tqLumoMovieSeek(m_movieIndex.m_offsets[0]);
    }
    tqLumoSetCurrentFrameCount(frame);
}

void CConnectionDoc::StepForward(tqBool keepPaused)
{
    if (!IsMoviePlaying())
    {
        return;
    }
    if (!m_bPaused)
    {
        tqThreadPriority::Set(tqThreadPriority::LEVEL_NORMAL);
        SetPaused(true);
    }
    const tqInt32 current = tqLumoGetCurrentFrameCount();
    if (current < m_movieIndex.m_frameCount)
    {
        GoToFrame(current + 1, keepPaused);
    }
    InvalidateViews();
}

void CConnectionDoc::StepBackward(tqBool keepPaused)
{
    const tqInt32 current = tqLumoGetCurrentFrameCount();
    if (current >= 1)
    {
        GoToFrame(current - 1, keepPaused);
    }
}

void CConnectionDoc::SetPaused(tqBool paused)
{
    m_bPaused = paused;
    m_playbackBar.m_bEditable = paused;
    if (!m_pPlaybackClock || !IsMoviePlaying())
    {
        return;
    }
    if (!paused && !m_pPlaybackClock->isRunning())
    {
        m_pPlaybackClock->start();
    }
    else if (paused && m_pPlaybackClock->isRunning())
    {
        m_pPlaybackClock->stop();
    }
}

void CConnectionDoc::RestartPlaybackClock()
{
    if (m_pPlaybackClock)
    {
        m_pPlaybackClock->reset();
        m_pPlaybackClock->start();
        tqLumoResetCurrentTime();
    }
    InvalidateViews();
}

void CConnectionDoc::ToggleRealTimePlayback()
{
    m_bRealTime = !m_bRealTime;
    if (m_bRealTime && m_pPlaybackClock)
    {
        m_pPlaybackClock->reset();
        m_pPlaybackClock->start();
        tqLumoResetCurrentTime();
    }
    InvalidateViews();
}

std::string CConnectionDoc::FormatTimeText() const
{
    if (m_movieIndex.m_frameCount > 0 && IsMoviePlaying())
    {
        return std::to_string(tqLumoGetCurrentFrameCount());
    }
    return "0";
}

void CConnectionDoc::StartRecording(const std::string& name)
{
    m_movieRefusal.clear();
    const tqBool connected = tqLumoGetNetworkState() == TQ_LUMO_NETWORK_CONNECTED;
    // A file that does not open leaves the stream as it runs: the scene and the menus stay.
    if (connected && !tqLumoStartMovieRecord(name.c_str()))
    {
        m_movieRefusal = tqLumoGetMovieFileRefusal();
        return;
    }
    m_movieFileName = name;
    m_nFrameBytes = 0;
    if (connected)
    {
        tqLumoResetDisplay();
        EmptyMenus();
        RefillCameraMenu();
        m_bRecording = tqLumoGetMovieState() == TQ_LUMO_MOVIE_RECORDING;
    }
    InvalidateViews();
}

std::string CConnectionDoc::RecordingRefusalText(const std::string& name) const
{
    return "Could not record to the movie file\n" + name + "\nIt " +
           (m_movieRefusal.isRefused() ? m_movieRefusal.getWhy() : "cannot be written") + ".";
}

void CConnectionDoc::StopRecording()
{
    m_bRecording = false;
    m_nFrameBytes = 0;
    if (tqLumoGetMovieState() == TQ_LUMO_MOVIE_RECORDING)
    {
        tqLumoCloseMovie();
    }
    InvalidateViews();
}

namespace
{
float elapsedMs(const tqStopwatch* clock)
{
    return clock != nullptr ? float(clock->getElapsedSeconds() * 1000.0) : 0.0f;
}
} // namespace

tqBool CConnectionDoc::StepMovie()
{
    const float elapsed = elapsedMs(m_pPlaybackClock.get());
    const tqPlaybackPacing::State state{tqLumoGetCurrentFrameCount(), m_movieIndex.m_frameCount, m_bForward,
                                        m_bPaused, m_bRealTime};
    const tqArray<tqReal>& times = m_movieIndex.m_times;
    const tqReal* first = times.getSize() > 0 ? &times[0] : nullptr;
    const tqPlaybackPacing::Step step =
        tqPlaybackPacing::Choose(state, first, tqInt32(times.getSize()), elapsed);
    if (step == tqPlaybackPacing::STEP_NONE)
    {
        return false;
    }
    const tqUint64 stepStart = tqStopwatch::getTickCounter();
    if (step == tqPlaybackPacing::STEP_FORWARD)
    {
        StepForward(false);
    }
    else
    {
        StepBackward(false);
    }
    // The step restarted the clock at the new frame; it counts on from when that frame was due.
    if (m_pPlaybackClock && m_pPlaybackClock->isRunning())
    {
        const tqInt64 ticksPerSecond = tqInt64(tqStopwatch::getTicksPerSecond());
        const float spent =
            float(tqStopwatch::divideTicks(tqInt64(tqStopwatch::getTickCounter()) - tqInt64(stepStart),
                                           ticksPerSecond)) *
            1000.0f;
        const float carry = tqPlaybackPacing::Carry(state, first, tqInt32(times.getSize()), elapsed, spent);
        m_pPlaybackClock->reset();
        m_pPlaybackClock->start();
        m_pPlaybackClock->m_ticksTotal = std::llround(double(carry) * 0.001 * double(ticksPerSecond));
    }
    return true;
}

tqBool CConnectionDoc::ScheduleMovieStep()
{
    const tqPlaybackPacing::State state{tqLumoGetCurrentFrameCount(), m_movieIndex.m_frameCount, m_bForward,
                                        m_bPaused, m_bRealTime};
    const tqArray<tqReal>& times = m_movieIndex.m_times;
    const std::optional<float> wait =
        tqPlaybackPacing::NextStepIn(state, times.getSize() > 0 ? &times[0] : nullptr,
                                     tqInt32(times.getSize()), elapsedMs(m_pPlaybackClock.get()));
    if (!wait)
    {
        // Paused or at the end: the loop rests until a command moves the movie.
        return false;
    }
    if (*wait <= 0.0f)
    {
        return true;
    }
    m_frame.WakeIdleAfter(double(*wait) * 0.001);
    return false;
}

void CConnectionDoc::NoteRecordingEnd()
{
    if (!m_bRecording || tqLumoGetMovieState() == TQ_LUMO_MOVIE_RECORDING)
    {
        return;
    }
    // The client closed the movie after a write failed; the connection goes on.
    m_bRecording = false;
    AppendLocal("Recording to " + m_movieFileName + " stopped: the file could not be written.\r\n");
    if (tqLumoGetNetworkState() == TQ_LUMO_NETWORK_CONNECTED)
    {
        m_frame.SetStatusConnected(m_host.c_str(), int(m_port));
    }
    else
    {
        m_frame.SetStatusIdle();
    }
}

void CConnectionDoc::OnFrameEditFocus()
{
    if (m_playbackBar.BeginEditing(m_bPaused))
    {
        SetPaused(true);
    }
    PlaybackBarChanged();
}

void CConnectionDoc::OnFrameEditText(const std::string& text)
{
    m_playbackBar.UpdateEditing(text, m_movieIndex.m_frameCount);
    PlaybackBarChanged();
}

void CConnectionDoc::OnFrameEditKillFocus()
{
    const tqInt32 frame = m_playbackBar.EndEditing();
    if (IsMoviePlaying())
    {
        GoToFrame(frame, true);
    }
    PlaybackBarChanged();
}

void CConnectionDoc::PlaybackBarChanged()
{
    m_frame.PlaybackBarChanged();
}
