/*
 * Finds the first monitor that the rectangle meets and limits the rectangle's size to it; the
 * position stays, even when part of it lies outside.
 */
#include "App/Framework/tqScreenPlacement.h"

#include <algorithm>

#include <wx/display.h>

bool tqFitToMonitors(wxRect& rect)
{
    for (unsigned n = 0; n < wxDisplay::GetCount(); ++n)
    {
        const wxRect monitor = wxDisplay(n).GetGeometry();
        if (monitor.Intersects(rect))
        {
            rect.width = std::min(rect.width, monitor.width);
            rect.height = std::min(rect.height, monitor.height);
            return true;
        }
    }
    return false;
}
