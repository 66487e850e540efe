#include "App/Statistics/CStatColorLegend.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

CStatColorLegend::CStatColorLegend(wxWindow* parent, const std::vector<tqStatLegendRow>& rows,
                                   tqColorRef background)
    : wxDialog(parent, 253, "Statistics Legend")
{
    auto* grid = new wxFlexGridSizer(2, 2, 8);
    grid->AddGrowableCol(1);
    for (size_t i = 0; i < rows.size() && i < size_t(STAT_LEGEND_ROWS); ++i)
    {
        grid->Add(new wxStaticText(this, wxID_ANY, wxString::Format("%d:", int(i))), 0,
                  wxALIGN_CENTER_VERTICAL);
        auto* text = new wxStaticText(this, IDC_FIRST_ROW + int(i), wxString::FromUTF8(rows[i].text),
                                      wxDefaultPosition, wxSize(220, -1), wxST_NO_AUTORESIZE);
        if (rows[i].assigned)
        {
            const tqColorRef c = rows[i].colour;
            text->SetForegroundColour(wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
            text->SetBackgroundColour(
                wxColour(background & 0xFF, (background >> 8) & 0xFF, (background >> 16) & 0xFF));
        }
        grid->Add(text, 1, wxEXPAND);
    }
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxEXPAND | wxALL, 8);
    top->Add(CreateButtonSizer(wxOK), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);
}
