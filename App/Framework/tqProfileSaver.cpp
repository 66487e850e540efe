#include "App/Framework/tqProfileSaver.h"

#include <algorithm>
#include <cmath>

tqProfileSaver::tqProfileSaver(tqAppProfile& profile, std::function<void(const std::string&)> report)
    : m_profile(profile), m_report(std::move(report)), m_timer(this)
{
    Bind(wxEVT_TIMER, &tqProfileSaver::OnTimer, this);
    m_profile.setChangeListener([this] { OnChange(); });
    // What start-up itself wrote (stored values replaced by their defaults) is saved at once.
    if (m_profile.hasUnsavedChanges())
    {
        OnChange();
    }
}

tqProfileSaver::~tqProfileSaver()
{
    m_profile.setChangeListener(nullptr);
    m_timer.Stop();
}

double tqProfileSaver::Now() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
}

void tqProfileSaver::OnChange()
{
    const double delay = m_schedule.OnChange(Now());
    if (delay >= 0.0)
    {
        m_timer.StartOnce(std::max(1, int(std::ceil(delay * 1000.0))));
    }
}

void tqProfileSaver::OnTimer(wxTimerEvent&)
{
    // A file that could not be read is never saved over; the user was told at start.
    const bool saved = !m_profile.mayReplaceFile() || !m_profile.hasUnsavedChanges() || m_profile.save();
    m_schedule.OnSaved(Now());
    if (!saved && !m_failureReported)
    {
        m_failureReported = true;
        m_report("Settings: they could not be saved to \"" + m_profile.getPath() +
                 "\"; every change is kept and saved again with the next one.");
    }
}
