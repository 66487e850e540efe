#pragma once
// "Statistics Legend": sixteen rows, each statistic's name in its plot colour on the graph's
// background, the rows without one "Unassigned".

#include <wx/dialog.h>

#include "App/StatisticsModel/tqStatDialogs.h"

class CStatColorLegend : public wxDialog
{
public:
    enum
    {
        IDC_FIRST_ROW = 59549 // to 59564
    };

    CStatColorLegend(wxWindow* parent, const std::vector<tqStatLegendRow>& rows, tqColorRef background);
};
