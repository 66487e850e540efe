#pragma once
// "Statistics Legend": sixteen rows, each statistic's name in its plot colour on the graph's
// background, the rows without one "Unassigned".

#include <wx/dialog.h>

#include "App/Ids/Resource.h"
#include "App/StatisticsModel/tqStatDialogs.h"

class CStatColorLegend : public wxDialog
{
public:
    enum
    {
        IDC_FIRST_ROW = IDC_STAT_LEGEND_FIRST_ROW // and the 15 ids after it
    };

    CStatColorLegend(wxWindow* parent, const std::vector<tqStatLegendRow>& rows, tqColorRef background);
};
