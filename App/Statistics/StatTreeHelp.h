#pragma once
// "Statistics View Help": what the statistics selection dialog shows and why its figures may differ
// from the simulation's own display.

#include <wx/dialog.h>

#include "App/Ids/Resource.h"

class StatTreeHelp : public wxDialog
{
public:
    enum
    {
        IDC_HELP_TEXT = IDC_STAT_TREE_HELP_TEXT
    };

    explicit StatTreeHelp(wxWindow* parent);
};
