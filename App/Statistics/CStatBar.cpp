/*
 * Connects one channel of the client's statistics to a scrolling graph. The client hands samples
 * to OnStatsCallback, which sorts them into graph channels, plots them and sets m_changed, leaving
 * the repaint to the frame. The choice of statistics lives in the graph, the client and the
 * profile; ApplyEnabledGroup changes all three together, and GetEnabledGroup reads it back from
 * the client with the graph's colours. The menu commands come from the graph control's popup menu,
 * and the static callbacks find their bar through the user pointer.
 */
#include "App/Statistics/CStatBar.h"

#include <algorithm>
#include <cstring>

#include <wx/sizer.h>

#include "App/Framework/tqMessageBox.h"
#include "App/Framework/tqShownText.h"
#include "App/Ids/Resource.h"
#include "App/Statistics/COScopeCtrl.h"
#include "App/Statistics/CStatColorLegend.h"
#include "App/Statistics/CStatSaveDialog.h"
#include "App/Statistics/CStatTreeDlg.h"
#include "App/Statistics/CStatViewOptionsDlg.h"
#include "App/StatisticsModel/tqStatDialogs.h"
#include "Common/Base/Reflection/tqInternalClass.h"
#include "Lumo/Client/tqLumoClient.h"

CStatBar::CStatBar(wxWindow* parent, int id, tqStatBarKind kind, int channel, tqAppProfile& profile)
    : wxPanel(parent, id), m_kind(kind), m_channel(channel), m_profile(profile)
{
    m_graph = new COScopeCtrl(this, 255);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_graph, 1, wxEXPAND);
    SetSizer(sizer);
    // The graph gets its settings and group before the callback is registered, so the first
    // samples meet a graph that is already set up.
    LoadGraphSettings();
    if (m_kind == STAT_BAR_MEMORY)
    {
        tqLumoSetMemStatCallback(&CStatBar::OnStatsCallback, tqUint32(m_channel), this);
    }
    else
    {
        tqLumoSetPerfStatCallback(&CStatBar::OnStatsCallback, tqUint32(m_channel), this);
    }
    Bind(wxEVT_MENU, &CStatBar::OnStatsSave, this, ID_STATS_SAVE);
    Bind(wxEVT_MENU, &CStatBar::OnStatsPause, this, ID_STATS_PAUSE);
    Bind(wxEVT_MENU, &CStatBar::OnStatsSelect, this, ID_STATS_SELECT);
    Bind(wxEVT_MENU, &CStatBar::OnStatsOptions, this, ID_STATS_OPTIONS);
    Bind(wxEVT_MENU, &CStatBar::OnStatsLegend, this, ID_STATS_LEGEND);
    Bind(wxEVT_UPDATE_UI, &CStatBar::OnUpdateStatsSelect, this, ID_STATS_SELECT);
    Bind(wxEVT_MENU, &CStatBar::OnStatsClear, this, ID_STATS_CLEAR);
    Bind(wxEVT_UPDATE_UI, &CStatBar::OnUpdateStatsPause, this, ID_STATS_PAUSE);
}

// The graph control can still be read here, because child windows are destroyed later, in the base
// class destructor.
CStatBar::~CStatBar()
{
    SaveGraphSettings();
}

void CStatBar::LoadGraphSettings()
{
    m_settings = tqStatBarLoadSettings(m_profile, m_kind, m_channel);
    // The graph is set up before the group is restored, since applying a group works on this same
    // graph.
    tqStatBarSetUpGraph(m_graph->Graph(), m_settings);
    RestoreEnabledStats();
}

void CStatBar::SaveGraphSettings()
{
    const tqScopeGraph& graph = m_graph->Graph();
    // The graph holds the limits in force, so they are copied back before saving; otherwise the
    // values last loaded or entered would be written.
    m_settings.upperRange = graph.UpperLimit();
    m_settings.lowerRange = graph.LowerLimit();
    tqStatBarSaveSettings(m_profile, m_kind, m_channel, m_settings);
    tqStatBarSaveGroup(m_profile, m_kind, m_channel, GetEnabledGroup());
}

void CStatBar::RestoreEnabledStats()
{
    const tqStatBarGroup group = tqStatBarLoadGroup(m_profile, m_kind, m_channel);
    if (!group.names.empty())
    {
        ApplyEnabledGroup(group);
    }
}

// Gives the group to the graph first. If the graph turns it down, the client, the remembered group
// and the profile all stay as they were.
void CStatBar::ApplyEnabledGroup(const tqStatBarGroup& group)
{
    if (!tqStatBarApplyGroup(m_graph->Graph(), group))
    {
        return;
    }
    // These pointers lead into the group's own strings and hold only while the group lives. One
    // name is passed for each colour, so the group needs at least as many names as colours.
    std::vector<const char*> names;
    for (size_t i = 0; i < group.colours.size(); ++i)
    {
        names.push_back(group.names[i].c_str());
    }
    if (m_kind == STAT_BAR_PERFORMANCE)
    {
        tqLumoSetPerfStatEnabledGroup(tqUint32(m_channel), names.data(), tqInt32(names.size()));
    }
    else
    {
        tqLumoSetMemStatEnabledGroup(tqUint32(m_channel), names.data(), tqInt32(names.size()));
    }
    m_ownGroup = group;
    tqStatBarSaveGroup(m_profile, m_kind, m_channel, group);
}

namespace
{
// The client's enabled group of a channel, the names cut at their terminators.
std::vector<std::string> clientGroup(tqStatBarKind kind, int channel)
{
    const tqArray<tqArray<char>>* stored = kind == STAT_BAR_PERFORMANCE
                                               ? tqLumoGetPerfStatEnabledGroup(tqUint32(channel))
                                               : tqLumoGetMemStatEnabledGroup(tqUint32(channel));
    std::vector<std::string> names;
    if (stored != nullptr)
    {
        for (int i = 0; i < stored->getSize(); ++i)
        {
            const tqArray<char>& name = (*stored)[i];
            names.emplace_back(name.begin(), std::find(name.begin(), name.end(), '\0'));
        }
    }
    return names;
}
} // namespace

tqStatBarGroup CStatBar::GetEnabledGroup() const
{
    const bool held = m_kind == STAT_BAR_PERFORMANCE
                          ? tqLumoGetPerfStatEnabledGroup(tqUint32(m_channel)) != nullptr
                          : tqLumoGetMemStatEnabledGroup(tqUint32(m_channel)) != nullptr;
    if (!held)
    {
        // Without a statistics handler the client has no group; the stored selection must not be
        // lost on that account.
        return m_ownGroup;
    }
    tqStatBarGroup group;
    group.names = clientGroup(m_kind, m_channel);
    // The client may hold more names than the graph has channels: with 20 names and 16 channels
    // the first 16 stay. The cut also keeps the colour lookup below within the graph's channels.
    group.names.resize(std::min(group.names.size(), size_t(m_graph->Graph().ChannelCount())));
    for (size_t i = 0; i < group.names.size(); ++i)
    {
        group.colours.push_back(m_graph->Graph().PlotColor(int(i)));
    }
    return group;
}

void CStatBar::OnStatsCallback(const tqArray<tqLumoStatsHandler::Node*>& nodes,
                               const tqArray<const char*>& paths, void* user)
{
    auto* bar = static_cast<CStatBar*>(user);
    if (bar == nullptr)
    {
        return;
    }
    // A path that found nothing has no entry, so each node goes to the graph channel of its path's
    // place in the enabled group.
    const std::vector<std::string> group = clientGroup(bar->m_kind, bar->m_channel);
    // One entry for each place in the group. A place whose statistic did not arrive keeps null
    // values, so later channels do not shift: for a group A, B, C and paths A, C, the samples of C
    // still go to channel 2.
    std::vector<tqStatBarSlots> entries(group.size());
    for (int j = 0; j < int(nodes.getSize()) && j < int(paths.getSize()); ++j)
    {
        if (nodes[j] == nullptr || paths[j] == nullptr)
        {
            continue;
        }
        for (size_t k = 0; k < group.size(); ++k)
        {
            // Only a free place is taken, so a name listed twice in the group fills its second
            // place with the second matching node.
            if (entries[k].values == nullptr && group[k] == paths[j])
            {
                entries[k] = {nodes[j]->m_value, int(TQ_ARRAY_COUNT(nodes[j]->m_value))};
                break;
            }
        }
    }
    tqStatBarPlot(bar->m_graph->Graph(), entries, bar->m_channel, bar->m_settings.multiplier);
    bar->m_changed = true;
}

void CStatBar::PushEmptySamples(int count)
{
    // The colour has red in its low byte, as everywhere in the graph.
    m_graph->Graph().AppendZeroSamples(0x0000FF, count);
    m_changed = true;
}

void CStatBar::OnStatsPause(wxCommandEvent&)
{
    // The pause is the performance statistics' own, whatever the bar's kind.
    if (tqLumoIsPerfStatPaused())
    {
        tqLumoPerfStatContinue();
    }
    else
    {
        tqLumoPerfStatPause();
    }
}

void CStatBar::OnUpdateStatsPause(wxUpdateUIEvent& event)
{
    // Sets the check mark of the Pause item from the client's state, so bars opened on other
    // channels show the same pause.
    event.Check(tqLumoIsPerfStatPaused() != 0);
}

void CStatBar::OnStatsClear(wxCommandEvent&)
{
    m_graph->Graph().InvalidateCtrl(false);
    // Repaints at once, without waiting for the frame to notice m_changed.
    m_graph->Show();
}

void CStatBar::OnStatsSave(wxCommandEvent&)
{
    CStatSaveDialog dialog(this, tqStatLoadSaveOptions(m_profile));
    if (dialog.ShowModal() != wxID_OK)
    {
        return;
    }
    // A reference into the dialog, which therefore has to outlive every use of the options below.
    const tqStatSaveOptions& options = dialog.GetOptions();
    tqScopeGraph& graph = m_graph->Graph();
    // A grey column marks where the recording was asked for, and the dark background set below
    // stays until the saved callback puts the old one back.
    graph.AppendZeroSamples(0x9B9B9B, 1);
    // Must be kept before the background is replaced and before the recording starts, because the
    // saved callback restores this value.
    m_savedBackground = graph.BackgroundColor();
    graph.SetBackgroundColor(0x323232, false);
    m_changed = true;
    // The recording is the performance statistics' own, whatever the bar's kind.
    tqLumoStartPerfStatRecording(options.fileName.c_str(), options.saveType, options.recordingFrames(),
                                 &CStatBar::OnStatsSavedCallback, this);
    tqStatWriteSaveOptions(m_profile, options);
}

void CStatBar::OnStatsSavedCallback(tqUint8 success, const char* fileName, tqInt32, void* user)
{
    auto* bar = static_cast<CStatBar*>(user);
    if (bar == nullptr)
    {
        return;
    }
    if (!success)
    {
        // Only the text is kept here; ShowPendingError opens the box later, outside the client's
        // call.
        bar->m_pendingError = tqStatSaveErrorText(fileName, tqLumoGetPerfStatRecordingRefusal());
    }
    // Runs after success and failure alike, so a failed recording does not leave the graph dark.
    bar->m_graph->Graph().SetBackgroundColor(bar->m_savedBackground, false);
}

void CStatBar::ShowPendingError()
{
    if (m_pendingError.empty())
    {
        return;
    }
    // The message is taken and cleared before the box opens: the modal box runs its own event
    // loop, and an idle step in it could otherwise show the same message again.
    const std::string text = std::move(m_pendingError);
    m_pendingError.clear();
    tqMessageBox(tqShownText(text), "Tarqo Stat Error", wxOK | wxICON_ERROR, this);
}

void CStatBar::OnStatsSelect(wxCommandEvent&)
{
    const tqLumoStatsHandler::Node* root =
        m_kind == STAT_BAR_PERFORMANCE ? tqLumoGetLastPerfStatRootNode() : tqLumoGetLastMemStatRootNode();
    CStatTreeDlg dialog(this, root, GetEnabledGroup(), m_profile);
    if (dialog.ShowModal() == wxID_OK)
    {
        // Cancelling changes nothing; OK sends the chosen group through the same path as a
        // restored one, to the graph, the client and the profile.
        ApplyEnabledGroup(dialog.GetResult());
    }
}

void CStatBar::OnUpdateStatsSelect(wxUpdateUIEvent& event)
{
    // The Select item is available only while the client reports statistics of this bar's kind.
    event.Enable(m_kind == STAT_BAR_PERFORMANCE ? tqLumoHasPerfStats() : tqLumoHasMemStats());
}

void CStatBar::OnStatsOptions(wxCommandEvent&)
{
    const tqScopeGraph& graph = m_graph->Graph();
    // Refreshed from the graph so that the dialog opens with the limits now shown. After Cancel
    // these two values remain in m_settings, but neither the graph nor the profile is touched.
    m_settings.upperRange = graph.UpperLimit();
    m_settings.lowerRange = graph.LowerLimit();
    CStatViewOptionsDlg dialog(this, m_settings);
    if (dialog.ShowModal() != wxID_OK)
    {
        return;
    }
    m_settings = dialog.GetSettings();
    tqStatBarApplyOptions(m_graph->Graph(), m_settings);
    m_graph->Show();
    tqStatBarSaveSettings(m_profile, m_kind, m_channel, m_settings);
}

void CStatBar::OnStatsLegend(wxCommandEvent&)
{
    // The legend is built from the group and background at this moment; it is modal and is not
    // updated while open.
    CStatColorLegend dialog(this, tqStatLegendRows(GetEnabledGroup()), m_graph->Graph().BackgroundColor());
    dialog.ShowModal();
}
