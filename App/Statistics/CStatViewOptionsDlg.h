#pragma once
// "Stat View Options": a bar's grid colours, background, range and multiplier.

#include <wx/dialog.h>

#include "App/StatisticsModel/tqStatBarSettings.h"

class wxColourPickerCtrl;
class wxTextCtrl;

class CStatViewOptionsDlg : public wxDialog
{
public:
    enum
    {
        IDC_GRID_COLOUR = 59539,
        IDC_GRID_VERT_COLOUR = 59540,
        IDC_BACKGROUND = 59541,
        IDC_UPPER = 59542,
        IDC_LOWER = 59543,
        IDC_MULTIPLIER = 59544
    };

    CStatViewOptionsDlg(wxWindow* parent, const tqStatBarSettings& settings);
    const tqStatBarSettings& GetSettings() const { return m_settings; }

    bool TransferDataFromWindow() override;

private:
    tqStatBarSettings m_settings;
    wxColourPickerCtrl* m_pickers[3] = {};
    wxTextCtrl* m_edits[3] = {};
};
