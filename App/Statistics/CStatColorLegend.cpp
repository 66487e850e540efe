/*
 * Lays out the legend as a two-column grid, place number and statistic name, from rows prepared by
 * the caller. The dialog only reads them and offers OK.
 */
#include "App/Statistics/CStatColorLegend.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include "App/Framework/tqColourConvert.h"

CStatColorLegend::CStatColorLegend(wxWindow* parent, const std::vector<tqStatLegendRow>& rows,
                                   tqColorRef background)
    : wxDialog(parent, 253, "Statistics Legend")
{
    auto* grid = new wxFlexGridSizer(2, 2, 8);
    grid->AddGrowableCol(1);
    // Extra rows are dropped, which keeps the ids within the reserved range; row 3 is labelled
    // "3:" and gets the id IDC_FIRST_ROW + 3.
    for (size_t i = 0; i < rows.size() && i < size_t(STAT_LEGEND_ROWS); ++i)
    {
        grid->Add(new wxStaticText(this, wxID_ANY, wxString::Format("%d:", int(i))), 0,
                  wxALIGN_CENTER_VERTICAL);
        auto* text = new wxStaticText(this, IDC_FIRST_ROW + int(i), wxString::FromUTF8(rows[i].text),
                                      wxDefaultPosition, wxSize(220, -1), wxST_NO_AUTORESIZE);
        // Rows without a statistic keep the dialog's normal colours, since they have no plot
        // colour to show.
        if (rows[i].assigned)
        {
            text->SetForegroundColour(tqColourFromColorRef(rows[i].colour));
            text->SetBackgroundColour(tqColourFromColorRef(background));
        }
        grid->Add(text, 1, wxEXPAND);
    }
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxEXPAND | wxALL, 8);
    top->Add(CreateButtonSizer(wxOK), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);
}
