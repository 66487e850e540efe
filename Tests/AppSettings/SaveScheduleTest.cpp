// When the settings are saved while they change: at once after a quiet spell, at most once per interval
// during a burst, and always once more after the last change of a burst.

#include <gtest/gtest.h>

#include <vector>

#include "App/Settings/tqSaveSchedule.h"

namespace
{
// Runs changes at the given times through a schedule as the program's timer would, and gives the
// times at which saves ran.
std::vector<double> savesFor(const std::vector<double>& changes, double interval)
{
    tqSaveSchedule schedule(interval);
    std::vector<double> saves;
    double dueAt = -1.0;
    for (const double now : changes)
    {
        if (dueAt >= 0.0 && dueAt <= now)
        {
            saves.push_back(dueAt);
            schedule.OnSaved(dueAt);
            dueAt = -1.0;
        }
        const double delay = schedule.OnChange(now);
        if (delay >= 0.0)
        {
            EXPECT_LT(dueAt, 0.0) << "a second save was asked for while one was due, at " << now;
            dueAt = now + delay;
        }
    }
    if (dueAt >= 0.0)
    {
        saves.push_back(dueAt);
        schedule.OnSaved(dueAt);
    }
    EXPECT_FALSE(schedule.IsDue());
    return saves;
}
} // namespace

TEST(SaveSchedule, BurstsAreSavedAtMostOncePerIntervalAndTheirLastChangeIsSaved)
{
    struct Case
    {
        const char* name;
        std::vector<double> changes;
        std::vector<double> saves;
    };
    const Case cases[] = {
        {"one change: at once", {10.0}, {10.0}},
        {"quiet spells between changes: each at once", {10.0, 11.0, 12.5}, {10.0, 11.0, 12.5}},
        {"a drag: the first at once, then every quarter second",
         {10.0, 10.05, 10.1, 10.2, 10.3, 10.4, 10.45},
         {10.0, 10.25, 10.5}},
        {"changes while a save is due ride along", {10.0, 10.1, 10.12, 10.2}, {10.0, 10.25}},
    };
    for (const Case& c : cases)
    {
        const std::vector<double> saves = savesFor(c.changes, 0.25);
        ASSERT_EQ(saves.size(), c.saves.size()) << c.name;
        for (size_t i = 0; i < saves.size(); ++i)
        {
            EXPECT_NEAR(saves[i], c.saves[i], 1e-9) << c.name << ", save " << i;
        }
    }
}

TEST(SaveSchedule, ASteadyStreamOfChangesGivesFourSavesASecond)
{
    std::vector<double> changes;
    for (int i = 0; i <= 1000; ++i)
    {
        changes.push_back(100.0 + i * 0.01); // a change every 10 ms for ten seconds
    }
    const std::vector<double> saves = savesFor(changes, tqSaveSchedule::DEFAULT_INTERVAL);
    EXPECT_GE(saves.size(), 40u);
    EXPECT_LE(saves.size(), 42u);
    for (size_t i = 1; i < saves.size(); ++i)
    {
        EXPECT_GE(saves[i] - saves[i - 1], tqSaveSchedule::DEFAULT_INTERVAL - 1e-9);
    }
    EXPECT_GE(saves.back(), changes.back());
}
