#pragma once
// Writes the settings file while the program runs, so that a crash or a kill loses no change: the
// profile tells the saver of every change, and the saver writes the file from a timer of the main
// loop (never in the middle of a change that writes many values), at most as often as the schedule
// allows. The file is replaced atomically, so a kill during a save leaves the old file or the new one.
// A save that fails is reported once; the changes stay in memory and go with the next save.

#include <chrono>
#include <functional>
#include <string>

#include <wx/event.h>
#include <wx/timer.h>

#include "App/Settings/tqAppProfile.h"
#include "App/Settings/tqSaveSchedule.h"

class tqProfileSaver : public wxEvtHandler
{
public:
    tqProfileSaver(tqAppProfile& profile, std::function<void(const std::string&)> report);
    ~tqProfileSaver() override;

private:
    void OnChange();
    void OnTimer(wxTimerEvent& event);
    double Now() const;

    tqAppProfile& m_profile;
    std::function<void(const std::string&)> m_report;
    wxTimer m_timer;
    tqSaveSchedule m_schedule;
    const std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    bool m_failureReported = false;
};
