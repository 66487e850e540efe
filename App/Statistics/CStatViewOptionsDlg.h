/*
 * Holds the settings by value, so the caller's own stay untouched until it takes over GetSettings
 * after OK.
 */
#pragma once
// "Stat View Options": a bar's grid colours, background, range and multiplier.

#include <wx/dialog.h>

#include "App/Ids/Resource.h"
#include "App/StatisticsModel/tqStatBarSettings.h"

class wxColourPickerCtrl;
class wxTextCtrl;

class CStatViewOptionsDlg : public wxDialog
{
public:
    enum
    {
        IDC_GRID_COLOUR = IDC_STAT_OPTIONS_GRID_COLOUR,
        IDC_GRID_VERT_COLOUR = IDC_STAT_OPTIONS_GRID_VERT_COLOUR,
        IDC_BACKGROUND = IDC_STAT_OPTIONS_BACKGROUND,
        IDC_UPPER = IDC_STAT_OPTIONS_UPPER,
        IDC_LOWER = IDC_STAT_OPTIONS_LOWER,
        IDC_MULTIPLIER = IDC_STAT_OPTIONS_MULTIPLIER
    };

    CStatViewOptionsDlg(wxWindow* parent, const tqStatBarSettings& settings);
    const tqStatBarSettings& GetSettings() const { return m_settings; }

    bool TransferDataFromWindow() override;

private:
    tqStatBarSettings m_settings;
    // In the order grid, vertical grid, background; TransferDataFromWindow relies on these
    // positions.
    wxColourPickerCtrl* m_pickers[3] = {};
    // In the order upper range, lower range, multiplier, again read by position.
    wxTextCtrl* m_edits[3] = {};
};
