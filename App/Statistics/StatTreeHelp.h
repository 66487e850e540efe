#pragma once
// "Statistics View Help": what the statistics selection dialog shows and why its figures may differ
// from the simulation's own display.

#include <wx/dialog.h>

class StatTreeHelp : public wxDialog
{
public:
    enum
    {
        IDD_STAT_TREE_HELP = 291,
        IDC_HELP_TEXT = 59610
    };

    explicit StatTreeHelp(wxWindow* parent);
};
