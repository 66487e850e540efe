// The connect and disconnect sequences, what the socket messages mean to the document, and the
// client callbacks of a live connection.

#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "App/Document/CConnectionDoc.h"
#include "App/Ids/Resource.h"
#include "Common/Base/System/Io/Socket/tqSocketMessageSink.h"
#include "Lumo/Client/tqLumoClient.h"

namespace
{
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

std::string format(const char* pattern, ...)
{
    char text[1024];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(text, sizeof(text), pattern, args);
    va_end(args);
    return text;
}

struct LocalTime
{
    int hour;
    int minute;
    int second;
};

LocalTime localTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    ::localtime_r(&now, &parts);
    return LocalTime{parts.tm_hour, parts.tm_min, parts.tm_sec};
}
} // namespace

void CConnectionDoc::Connect(const std::string& host, tqInt32 port)
{
    m_host = host;
    m_port = port;
    m_nFrameBytes = 0;
    CloseMovie();
    if (tqLumoGetNetworkState() != TQ_LUMO_NETWORK_NONE || m_bConnectionOpen)
    {
        Disconnect();
    }
    if (tqLumoGetNetworkState() != TQ_LUMO_NETWORK_NONE)
    {
        return;
    }
    m_frame.ForEachGraphicsView(*this, CConnectionDocHost::VIEW_ENSURE_DISPLAY);
    ResetStatistics();
    AppendLocal(format("Attempting to connect to %s:%d..\r\n", host.c_str(), int(port)));
    // Success and failure arrive later as socket messages; the server enters the recent list only
    // once the connect succeeded, so that auto-reconnect never chases a host that never answered.
    m_bConnectionOpen = tqLumoInitNetwork(host.c_str(), port, m_frame.GetSocketSink());
}

void CConnectionDoc::Disconnect()
{
    // A connection that the server closed reports the state "none" while the client still holds it,
    // so the document's own record of the connection decides as well.
    if (tqLumoGetNetworkState() == TQ_LUMO_NETWORK_NONE && !m_bConnectionOpen)
    {
        return;
    }
    m_bConnectionOpen = false;
    tqLumoClearDisplay();
    DropMaterialOverrides();
    AppendLocal(format("Attempting to disconnect from %s:%d..\r\n", m_host.c_str(), int(m_port)));
    if (tqLumoCloseNetwork())
    {
        AppendLocal("Disconnection successful.\r\n");
    }
    m_frame.ForEachGraphicsView(*this, CConnectionDocHost::VIEW_RESET_DISPLAY);
    InvalidateViews();
    UpdateViews();
    m_nFrameBytes = 0;
    ResetStatistics();
    m_bConnectionNoted = false;
    EmptyMenus();
}

void CConnectionDoc::HandleNetworkNotification(tqUint32 param)
{
    // A close that waits for the frames that came before it gives 1 now and comes again after them.
    const tqInt32 result = tqLumoHandleNotifications(param);
    switch (result)
    {
    case TQ_LUMO_NOTIFY_CONNECTED:
        AddMRUConnection(m_host, m_port);
        // A recording reconnects for its fresh stream; that connect must not hide that it records.
        if (tqLumoGetMovieState() == TQ_LUMO_MOVIE_RECORDING)
        {
            m_frame.SetStatusRecording(m_host.c_str(), int(m_port), m_movieFileName.c_str());
        }
        else
        {
            m_frame.SetStatusConnected(m_host.c_str(), int(m_port));
        }
        AppendLocal(format("Connected to [%s:%d]\r\n", m_host.c_str(), int(m_port)));
        break;
    case TQ_LUMO_NOTIFY_NONE:
    case TQ_LUMO_NOTIFY_CLOSED:
        // Messages queued before the connection was closed here say nothing about a later one. A close
        // that the client made itself (the server broke the packet rule or took no data) says why.
        if (m_bConnectionOpen)
        {
            ReportConnectionLost(result == TQ_LUMO_NOTIFY_CLOSED ? tqLumoGetLastError() : "");
        }
        break;
    default:
        break;
    }
}

void CConnectionDoc::ReportConnectionLost(const std::string& reason)
{
    if (!reason.empty())
    {
        AppendLocal(reason + "\r\n");
    }
    Disconnect();
    const LocalTime now = localTime();
    if (m_bAutoReconnect)
    {
        AppendLocal(format("[%.2d:%.2d.%.2d] Connection closed by %s:%d - auto reconnect on.\r\n", now.hour,
                           now.minute, now.second, m_host.c_str(), int(m_port)));
        IncreaseReconnectBackoff();
        m_frame.SetStatusConnecting(m_host.c_str(), int(m_port));
        return;
    }
    const std::string text =
        format("[%.2d:%.2d.%.2d] Network connect failed.\n\nCheck the lumoscope server is "
               "running on the following IP address:\n\n\tHost:  %s\n\tPort:  %d",
               now.hour, now.minute, now.second, m_host.c_str(), int(m_port));
    m_frame.MessageBox(text, "Error", CConnectionDocHost::ICON_EXCLAMATION);
    AppendLocal(text);
    if (tqLumoGetMovieState() == TQ_LUMO_MOVIE_NONE)
    {
        m_frame.SetStatusIdle();
    }
}

void CConnectionDoc::OnStepCallback(tqReal, void* user)
{
    CConnectionDoc* self = static_cast<CConnectionDoc*>(user);
    self->m_nFrameBytes = tqLumoGetCurrentFrameSize();
    self->m_frame.UpdateStatsText();
    self->m_frame.ForEachGraphicsView(*self, CConnectionDocHost::VIEW_STEP);
}

void CConnectionDoc::OnVersionCallback(const char* platform, tqInt32 version, tqInt32 minimum, void* user)
{
    CConnectionDoc* self = static_cast<CConnectionDoc*>(user);
    self->AppendLocal(format(" Platform String[%s]\r\n Version [%d]\r\n MinVersion[%d]\r\n",
                             platform != nullptr ? platform : "", int(version), int(minimum)));
    self->m_frame.ClearInspectBars();
    const int channel = tqLumoIsRemotePS2() != 0 ? 1 : 0;
    if (!self->m_frame.IsBarVisible(ID_VIEW_PERF_CHANNEL_0 + channel))
    {
        self->AppendLocal(
            format("Warning: Perf stats for this connection are normally through channel %d, but "
                   "that window is not visible\r\n",
                   channel));
    }
    if (!self->m_frame.IsBarVisible(ID_VIEW_MEM_USED))
    {
        self->AppendLocal(
            format("Warning: Mem stats for this connection are normally through channel %d, but "
                   "that window is not visible\r\n",
                   0));
    }
    self->m_frame.RestoreStatBars();
}
