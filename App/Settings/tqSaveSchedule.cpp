/*
 * Turns each change into a wait before the next save, counted from the last one.
 */
#include "App/Settings/tqSaveSchedule.h"

#include <algorithm>

double tqSaveSchedule::OnChange(double now)
{
    if (m_due)
    {
        return -1.0;
    }
    m_due = true;
    // A save at 10.0 and a change at 10.1 give a wait of 0.15 with the default interval.
    return std::max(0.0, m_lastSave + m_interval - now);
}

void tqSaveSchedule::OnSaved(double now)
{
    m_due = false;
    m_lastSave = now;
}
