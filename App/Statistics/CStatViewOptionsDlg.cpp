/*
 * Edits a copy of a bar's settings through three colour pickers and three number fields. The
 * constructor fills the controls from the settings, and TransferDataFromWindow, which wxDialog
 * calls on OK, checks the numbers and writes everything back. The caller then fetches the result
 * with GetSettings.
 */
#include "App/Statistics/CStatViewOptionsDlg.h"

#include <cmath>

#include <wx/clrpicker.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "App/Framework/tqColourConvert.h"
#include "App/Framework/tqMessageBox.h"

CStatViewOptionsDlg::CStatViewOptionsDlg(wxWindow* parent, const tqStatBarSettings& settings)
    : wxDialog(parent, 241, "Stat View Options"), m_settings(settings)
{
    auto* grid = new wxFlexGridSizer(2, 4, 8);
    const char* colourLabels[] = {"Grid Color:", "Grid Vert Color:", "Background:"};
    const tqColorRef colours[] = {settings.gridColour, settings.gridVertColour, settings.backgroundColour};
    // Labels, colours and pickers share the index, and the ids count up from IDC_GRID_COLOUR. The
    // named ids match their controls only while the resource ids are consecutive in this order;
    // the same holds for the edits from IDC_UPPER on.
    for (int i = 0; i < 3; ++i)
    {
        grid->Add(new wxStaticText(this, wxID_ANY, colourLabels[i]), 0, wxALIGN_CENTER_VERTICAL);
        m_pickers[i] = new wxColourPickerCtrl(this, IDC_GRID_COLOUR + i, tqColourFromColorRef(colours[i]));
        grid->Add(m_pickers[i], 0, wxEXPAND);
    }
    const char* valueLabels[] = {"Upper Range:", "Lower Range:", "Multiplier:"};
    const double values[] = {settings.upperRange, settings.lowerRange, settings.multiplier};
    for (int i = 0; i < 3; ++i)
    {
        grid->Add(new wxStaticText(this, wxID_ANY, valueLabels[i]), 0, wxALIGN_CENTER_VERTICAL);
        // Six significant digits, as the float edits show them.
        m_edits[i] = new wxTextCtrl(this, IDC_UPPER + i, wxString::Format("%g", float(values[i])));
        grid->Add(m_edits[i], 0, wxEXPAND);
    }
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 0, wxEXPAND | wxALL, 8);
    // The two hints are plain text and set nothing. The second figure is 1/1024 = 0.0009765625,
    // shortened.
    top->Add(new wxStaticText(this, wxID_ANY, "sec to ms multiplier = 1000"), 0, wxLEFT | wxRIGHT, 8);
    top->Add(new wxStaticText(this, wxID_ANY, "byte to kb multiplier = 0.00097656"), 0, wxLEFT | wxRIGHT, 8);
    top->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);
}

bool CStatViewOptionsDlg::TransferDataFromWindow()
{
    // The numbers are gathered here first, so a bad third field leaves m_settings wholly
    // unchanged.
    double values[3];
    for (int i = 0; i < 3; ++i)
    {
        // Finiteness is tested after narrowing to float, the type stored below: 1e39 is a valid
        // double but becomes infinite as a float and is refused.
        if (!m_edits[i]->GetValue().ToCDouble(&values[i]) || !std::isfinite(float(values[i])))
        {
            tqMessageBox("Please enter a number.", "Lumoscope", wxOK | wxICON_EXCLAMATION, this);
            m_edits[i]->SetFocus();
            // Returning false keeps the dialog open, with the focus on the field to correct.
            return false;
        }
    }
    m_settings.upperRange = float(values[0]);
    m_settings.lowerRange = float(values[1]);
    m_settings.multiplier = float(values[2]);
    m_settings.gridColour = tqColorRefFromColour(m_pickers[0]->GetColour());
    m_settings.gridVertColour = tqColorRefFromColour(m_pickers[1]->GetColour());
    m_settings.backgroundColour = tqColorRefFromColour(m_pickers[2]->GetColour());
    return true;
}
