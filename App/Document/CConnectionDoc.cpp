/*
 * Keeps the connection settings of the document: recent servers, auto-reconnect and the viewer
 * selection are read from the profile on construction and written back on each change and on
 * destruction. The recent list stays sorted with the latest server first, so list position,
 * m_order and the number in the profile names agree. The reconnect interval and its clock form a
 * backoff that grows by steps and is reset by SetAutoReconnect or ResetReconnectBackoff. View,
 * console and statistics calls pass straight to the frame, and DumpState writes the state as text.
 */
#include "App/Document/CConnectionDoc.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

#include "App/Settings/tqAppProfile.h"
#include "App/Texts/tqDumpText.h"
#include "Common/Base/System/Stopwatch/tqStopwatch.h"
#include "Lumo/Client/tqLumoClient.h"

namespace
{
const char s_connections[] = "Connections";
const char s_viewers[] = "LastSelectedViewerIds";
const char s_defaultHost[] = "localhost";

// The document whose callbacks the client holds; a document that goes leaves harmless ones behind,
// since the client's setters cannot take a callback back.
CConnectionDoc* s_callbackOwner = nullptr;

void ignoreStep(tqReal, void*) {}
void ignoreVersion(const char*, tqInt32, tqInt32, void*) {}
void ignoreSnapshot(tqUint8, tqUint8, tqUint8, tqUint8, tqInt32, const void*, void*) {}

std::string numbered(const char* name, int i)
{
    return name + std::to_string(i);
}
} // namespace

CConnectionDoc::CConnectionDoc(CConnectionDocHost& host, tqAppProfile& profile)
    : m_frame(host), m_profile(profile)
{
    ReadProfile();
    // Every change of the recent servers, auto-reconnect and the viewer selection is written at once.
    m_pluginMenu->m_onChecksChanged = [this] { WriteViewers(); };
    // The client gets this as the callback argument, so the pointer must be replaced before the
    // document is gone; the destructor does so.
    tqLumoSetVersionCallback(&CConnectionDoc::OnVersionCallback, this);
    tqLumoSetStepCallback(&CConnectionDoc::OnStepCallback, this);
    tqLumoSetSnapshotCallback(&CConnectionDoc::OnSnapshotCallback, this);
    s_callbackOwner = this;
}

CConnectionDoc::~CConnectionDoc()
{
    WriteProfile();
    // A document made later has put its own callbacks in place and owns them; only the current
    // owner may replace them.
    if (s_callbackOwner == this)
    {
        tqLumoSetVersionCallback(&ignoreVersion, nullptr);
        tqLumoSetStepCallback(&ignoreStep, nullptr);
        tqLumoSetSnapshotCallback(&ignoreSnapshot, nullptr);
        s_callbackOwner = nullptr;
    }
}

void CConnectionDoc::ReadProfile()
{
    m_mruConnections.clear();
    // Missing entries are filled with the default host and port, so the list has MRU_COUNT entries
    // from the start. The access to entry 0 below and the shifting in AddMRUConnection rely on it
    // not being empty.
    for (int i = 0; i < MRU_COUNT; ++i)
    {
        MRUConnection entry;
        entry.m_host = m_profile.readText(s_connections, numbered("LastGoodMachineName", i).c_str(),
                                          s_defaultHost, tqSettingsText::hostName);
        entry.m_port = tqInt32(m_profile.readUnsigned(
            s_connections, numbered("LastGoodMachinePort", i).c_str(), DEFAULT_PORT, 1, 65535));
        entry.m_order = i;
        m_mruConnections.push_back(entry);
    }
    m_host = m_mruConnections[0].m_host;
    m_port = m_mruConnections[0].m_port;
    for (int i = 0; i < VIEWER_COUNT; ++i)
    {
        if (m_profile.readBool(s_viewers, numbered("Viewer", i).c_str(), false))
        {
            m_pluginMenu->m_checkedIds.push_back(tqUint32(i));
        }
    }
    m_bAutoReconnect = m_profile.readBool(s_connections, "AutoReconnect", true);
}

void CConnectionDoc::WriteProfile()
{
    WriteConnections();
    WriteViewers();
}

void CConnectionDoc::WriteConnections()
{
    // Entries are written in list order, so reading them back by number restores the order of use.
    for (int i = 0; i < int(m_mruConnections.size()); ++i)
    {
        m_profile.writeString(s_connections, numbered("LastGoodMachineName", i).c_str(),
                              m_mruConnections[size_t(i)].m_host);
        m_profile.writeInt(s_connections, numbered("LastGoodMachinePort", i).c_str(),
                           tqUint32(m_mruConnections[size_t(i)].m_port));
    }
    m_profile.writeInt(s_connections, "AutoReconnect", m_bAutoReconnect ? 1 : 0);
}

void CConnectionDoc::WriteViewers()
{
    // Unchecked viewers are written too, as 0; otherwise one that was switched off would return
    // from its older entry.
    for (int i = 0; i < VIEWER_COUNT; ++i)
    {
        const bool selected = m_pluginMenu->IsChecked(tqUint32(i));
        m_profile.writeInt(s_viewers, numbered("Viewer", i).c_str(), selected ? 1 : 0);
    }
}

tqBool CConnectionDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
    {
        return false;
    }
    SetTitle("No Connection");
    // Raises the interval from 0 to 0.5 on a new document and starts the clock from which the wait
    // is measured.
    if (m_bAutoReconnect)
    {
        IncreaseReconnectBackoff();
    }
    return true;
}

// Switching either way also drops the backoff, so a long wait from earlier failures does not carry
// over. The clock may not exist yet, as IncreaseReconnectBackoff creates it on first use.
void CConnectionDoc::SetAutoReconnect(tqBool on)
{
    m_bAutoReconnect = on;
    m_reconnectInterval = 0.0f;
    if (m_pReconnectClock)
    {
        m_pReconnectClock->reset();
    }
    WriteConnections();
}

void CConnectionDoc::ResetReconnectBackoff()
{
    m_reconnectInterval = 0.0f;
    if (m_pReconnectClock)
    {
        m_pReconnectClock->reset();
    }
}

void CConnectionDoc::IncreaseReconnectBackoff()
{
    // The sum is formed in double precision and stored as float, so the steps are exact halves.
    const double longer = double(m_reconnectInterval) + 0.5;
    // The interval runs 0.5, 1.0, 1.5 and so on up to 4.0, which the eighth call reaches; further
    // calls stay there.
    m_reconnectInterval = longer > 4.0 ? 4.0f : float(longer);
    if (!m_pReconnectClock)
    {
        m_pReconnectClock = std::make_unique<tqStopwatch>("reconnect");
    }
    // Reset before start, so that the elapsed time counts from this call and not from an earlier
    // wait.
    m_pReconnectClock->reset();
    m_pReconnectClock->start();
}

// Host names match without regard to case, ports exactly. The first match wins, which matters
// because the default entries of a fresh profile are all equal.
tqInt32 CConnectionDoc::FindMRUConnection(const std::string& host, tqInt32 port) const
{
    for (size_t i = 0; i < m_mruConnections.size(); ++i)
    {
        if (m_mruConnections[i].m_port == port &&
            ::strcasecmp(m_mruConnections[i].m_host.c_str(), host.c_str()) == 0)
        {
            return tqInt32(i);
        }
    }
    return -1;
}

void CConnectionDoc::GetMRUConnection(std::string& host, tqInt32& port, int index) const
{
    // An index outside the list leaves host and port as the caller set them.
    if (index >= 0 && size_t(index) < m_mruConnections.size())
    {
        host = m_mruConnections[size_t(index)].m_host;
        port = m_mruConnections[size_t(index)].m_port;
    }
}

void CConnectionDoc::AddMRUConnection(const std::string& host, tqInt32 port)
{
    const tqInt32 found = FindMRUConnection(host, port);
    if (found >= 0)
    {
        // All entries age by one and the one found becomes the newest. With A, B, C at 0, 1, 2,
        // using B gives 1, 0, 3, which sorts to B, A, C.
        for (MRUConnection& entry : m_mruConnections)
        {
            entry.m_order++;
        }
        m_mruConnections[size_t(found)].m_order = 0;
        SortMRUConnections();
    }
    else
    {
        // Shifting runs from the back so that no entry is overwritten before it has been copied;
        // the oldest one drops out. A, B, C with a new D becomes D, A, B.
        for (size_t i = m_mruConnections.size() - 1; i > 0; --i)
        {
            m_mruConnections[i] = m_mruConnections[i - 1];
            m_mruConnections[i].m_order++;
        }
        m_mruConnections[0] = MRUConnection{host, port, 0};
    }
    WriteConnections();
}

void CConnectionDoc::SortMRUConnections()
{
    std::stable_sort(m_mruConnections.begin(), m_mruConnections.end(),
                     [](const MRUConnection& a, const MRUConnection& b) { return a.m_order < b.m_order; });
    // Renumbering closes the gap that moving an entry to the front leaves: orders 0, 1, 3 become
    // 0, 1, 2 again.
    for (size_t i = 0; i < m_mruConnections.size(); ++i)
    {
        m_mruConnections[i].m_order = tqInt32(i);
    }
}

void CConnectionDoc::ResetStatistics()
{
    m_frame.ResetStatBars();
    m_frame.ShowNoStats();
}

void CConnectionDoc::InvalidateViews()
{
    m_frame.InvalidateViews();
}

void CConnectionDoc::UpdateViews()
{
    m_frame.UpdateViews();
}

void CConnectionDoc::AppendLocal(const std::string& text)
{
    m_frame.AppendConsole(CConnectionDocHost::CONSOLE_LOCAL, text);
}

void CConnectionDoc::DumpState(std::ostream& out) const
{
    // Each record is one line of tab-separated fields that starts with its name. Flags are written
    // as 1 or 0, and free text goes through tqDumpText.
    out << "connection\t" << tqDumpText(m_host) << '\t' << m_port << '\t' << tqLumoGetNetworkState() << '\t'
        << (m_bAutoReconnect ? 1 : 0) << '\n';
    // With the bytes taken in since the last step: 0 when the scene is that of a whole frame, not one
    // that the next frame's first packets have already changed.
    out << "frames\t" << tqLumoGetCurrentFrameCount() << '\t' << tqLumoGetCurrentFrameSize() << '\n';
    out << "backoff\t" << m_reconnectInterval << '\n';
    const tqPlaybackBarModel& bar = m_playbackBar;
    // The movie state is asked from the client, while the remaining fields are the document's own,
    // so the two can be compared in one line.
    out << "movie\t" << tqLumoGetMovieState() << '\t' << (m_bMovieOpen ? 1 : 0) << '\t'
        << m_movieIndex.m_frameCount << '\t' << (m_bPaused ? 1 : 0) << '\t' << (m_bForward ? 1 : 0) << '\t'
        << (m_bRealTime ? 1 : 0) << '\n';
    out << "playbackbar\t" << (bar.m_bVisible ? 1 : 0) << '\t' << bar.m_rangeMin << '\t' << bar.m_rangeMax
        << '\t' << bar.m_selectionMin << '\t' << bar.m_selectionMax << '\t' << bar.m_position << '\t'
        << tqDumpText(bar.m_frameText) << '\t' << tqDumpText(bar.m_countText) << '\t'
        << (bar.m_bEditable ? 1 : 0) << '\n';
    // The number is the position in the list, so mru 0 is the server used last.
    for (size_t i = 0; i < m_mruConnections.size(); ++i)
    {
        out << "mru\t" << i << '\t' << tqDumpText(m_mruConnections[i].m_host) << '\t'
            << m_mruConnections[i].m_port << '\n';
    }
    DumpMaterialOverrides(out);
}
