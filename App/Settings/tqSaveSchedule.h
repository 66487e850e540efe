#pragma once
// When the settings file is written while settings change. A change after a quiet spell is saved as
// soon as the program is idle again; during a burst (a dragged split, a resized bar, a camera turned
// with the pointer) saves follow at most once per interval, and the last change of the burst is
// always saved. Times are seconds of any steady clock.

class tqSaveSchedule
{
public:
    // A quarter of a second: at most four saves a second, each a write, a flush to the disk and a
    // rename.
    static constexpr double DEFAULT_INTERVAL = 0.25;

    explicit tqSaveSchedule(double interval = DEFAULT_INTERVAL) : m_interval(interval) {}

    // A change at now: how long to wait before saving, or a negative number when a save is already
    // due, which will carry this change too.
    double OnChange(double now);
    // The save ran (whether or not it could write) at now.
    void OnSaved(double now);
    bool IsDue() const { return m_due; }

private:
    double m_interval;
    double m_lastSave = -1e300;
    bool m_due = false;
};
