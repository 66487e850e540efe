/*
 * Shows a fixed help text in a dialog sized to fit it, with OK as its single button.
 */
#include "App/Statistics/StatTreeHelp.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include "App/StatisticsModel/tqStatDialogs.h"

StatTreeHelp::StatTreeHelp(wxWindow* parent) : wxDialog(parent, IDD_STAT_TREE_HELP, "Statistics View Help")
{
    auto* text = new wxStaticText(this, IDC_HELP_TEXT, wxString::FromUTF8(tqStatTreeHelpText()));
    // Wrapped before the sizer is fitted, so the dialog's height counts the wrapped lines.
    text->Wrap(FromDIP(460));
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(text, 1, wxEXPAND | wxALL, 12);
    top->Add(CreateButtonSizer(wxOK), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);
}
