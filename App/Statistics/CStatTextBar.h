#pragma once
// The "Perf Stats Summary" bar: the timer tree of the latest frame of the performance statistics as
// a text report, rebuilt at every frame step, with a cursor that the arrow keys move through the tree
// and that opens and closes its branches. Its menu pauses the statistics, copies the text and records
// statistics to a file. What it shows is decided in App/StatisticsModel/tqStatTextModel.h.

#include <ostream>
#include <string>

#include <wx/panel.h>

#include "App/StatisticsModel/tqStatTextModel.h"

class tqAppProfile;
class wxTextCtrl;

class CStatTextBar : public wxPanel
{
public:
    enum
    {
        ID_EDIT = 255,
        ID_STATS_TEXT_SAVE = 33845,
        ID_STATS_TEXT_PAUSE = 33846,
        ID_STATS_TEXT_COPY_ALL = 33858,
        ID_STATS_TEXT_COPY_SELECTION = 33860
    };

    CStatTextBar(wxWindow* parent, int id, tqAppProfile& profile);

    // At every frame step; nothing without performance statistics or while the bar is hidden.
    void UpdateStatsText();
    // The statistics source changed: no cursor, "No Stats".
    void ShowNoStats();
    // A failed recording's message, shown from the idle step rather than inside the client's call.
    void ShowPendingError();

    // "stattext<TAB>background 0x00BBGGRR<TAB>paused look<TAB>cursor node<TAB>selection start<TAB>
    // selection end<TAB>the model's text<TAB>what the control shows (UTF-8)<TAB>the font's face"
    void DumpState(std::ostream& out) const;

private:
    void ShowModel();
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnStatsSave(wxCommandEvent& event);
    void OnStatsPause(wxCommandEvent& event);
    void OnUpdateStatsPause(wxUpdateUIEvent& event);
    void OnStatsCopyAll(wxCommandEvent& event);
    void OnStatsCopySelection(wxCommandEvent& event);
    static void OnStatsSavedCallback(tqUint8 success, const char* fileName, tqInt32 unused, void* user);

    tqAppProfile& m_profile;
    wxTextCtrl* m_edit;
    tqStatTextModel m_model;
    tqUint32 m_shownBackground = 0;
    std::string m_pendingError;
};
