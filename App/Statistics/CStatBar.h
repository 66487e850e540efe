#pragma once
// One of the ten statistics bars: a scrolling graph of the enabled group of one channel of the
// client's memory or performance statistics. Its settings live in the profile section
// "%sStatBar%d"; they are read when the bar is made and written when it goes.

#include <wx/panel.h>

#include "App/StatisticsModel/tqStatBarSettings.h"
#include "Lumo/Stats/tqLumoStatsHandler.h"

class COScopeCtrl;
class tqAppProfile;

class CStatBar : public wxPanel
{
public:
    CStatBar(wxWindow* parent, int id, tqStatBarKind kind, int channel, tqAppProfile& profile);
    ~CStatBar() override;

    // The stored enabled group, handed to the client; without one the client's defaults stay.
    void RestoreEnabledStats();
    // count zero samples and a red marker column.
    void PushEmptySamples(int count);
    // Set when new samples were drawn; the frame repaints and clears it.
    tqBool m_changed = false;

    // A failed recording's message, shown from the idle step rather than inside the client's call.
    void ShowPendingError();

    COScopeCtrl* GetGraph() const { return m_graph; }
    tqStatBarKind GetKind() const { return m_kind; }
    int GetChannel() const { return m_channel; }
    double GetMultiplier() const { return m_settings.multiplier; }

private:
    static void OnStatsCallback(const tqArray<tqLumoStatsHandler::Node*>& nodes,
                                const tqArray<const char*>& paths, void* user);
    void LoadGraphSettings();
    void SaveGraphSettings();
    void ApplyEnabledGroup(const tqStatBarGroup& group);
    tqStatBarGroup GetEnabledGroup() const;
    static void OnStatsSavedCallback(tqUint8 success, const char* fileName, tqInt32 unused, void* user);
    void OnStatsSave(wxCommandEvent& event);
    void OnStatsPause(wxCommandEvent& event);
    void OnStatsSelect(wxCommandEvent& event);
    void OnStatsOptions(wxCommandEvent& event);
    void OnStatsLegend(wxCommandEvent& event);
    void OnUpdateStatsSelect(wxUpdateUIEvent& event);
    void OnStatsClear(wxCommandEvent& event);
    void OnUpdateStatsPause(wxUpdateUIEvent& event);

    tqStatBarKind m_kind;
    int m_channel;
    tqAppProfile& m_profile;
    tqStatBarSettings m_settings;
    COScopeCtrl* m_graph = nullptr;
    tqColorRef m_savedBackground = 0;
    std::string m_pendingError;
    // The group last applied: what the bar keeps when the client holds none (no connection).
    tqStatBarGroup m_ownGroup;
};
