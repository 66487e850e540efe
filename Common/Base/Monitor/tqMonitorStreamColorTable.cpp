/*
 * Maps timer names to drawing colours by a linear search over pairs in the order they were added.
 * A new table is empty, and the built-in pairs come in only through setupDefaultColorTable. The
 * first match wins, so a colour meant to override a built-in one must be added before that call.
 */
#include "Common/Base/Monitor/tqMonitorStreamColorTable.h"

namespace
{
// The array size is fixed by NUM_DEFAULT_COLORS, so the two change together: an extra pair does
// not compile, and a missing one leaves a null name that lookups pass over. The names are
// literals, which satisfies addColor's demand that the text outlive the table.
const tqMonitorStreamColorTableColorPair DEFAULT_COLORS[tqMonitorStreamColorTable::NUM_DEFAULT_COLORS] = {
    {"Physics", 0xFF404040},
    {"Narrowphase", 0xFF6495ED},
    {"Broadphase", 0xFF0000FF},
    {"3AxisSweep", 0xFF191970},
    {"WaitForExport", 0xFF483D8B},
    {"SplitIsle", 0xFFA52A2A},
    {"PostCollide", 0xFFF5F5DC},
    {"Maintenance", 0xFFFFFF00},
    {"InterIsland", 0xFFFFFF00},
    {"PendingOps", 0xFFFFFF00},
    {"ConstraintCallbacks", 0xFFFFFF00},
    {"SingleObj", 0xFFD2B48C},
    {"TOIs", 0xFFFFD700},
    {"PostSimCB", 0xFFF5DEB3},
    {"Integrate", 0xFF008000},
    {"Actions", 0xFF00FF7F},
    {"SetupJobs", 0xFF32CD32},
    {"BuildJacTask", 0xFF2E8B57},
    {"BuildAccumulators", 0xFF808000},
    {"BuildJacobians", 0xFF228B22},
    {"Solver", 0xFF98FB98},
    {"Solve", 0xFF98FB98},
    {"IntegrateMotions", 0xFF90EE90},
    {"SolverExport", 0xFF8FBC8F},
    {"GetNextJob", 0xFF8B0000},
    {"WaitForSignal", 0xFF800000},
    {"LockQueue", 0xFFFF0000},
    {"CriticalLock", 0xFFDC143C},
    {"AnimationJobs", 0xFF9370DB},
    {"Display Prepare", 0xFF00008B},
    {"Display Release", 0xFF00008B},
    {"Collide", 0xFF006400},
    {"tqSpuMosaRaycastQuery", 0xFF9370DB},
    {"KdBuildSetupJob", 0xFF00008B},
    {"KdBuildFastDist", 0xFF191970},
    {"KdBuildFastDistSub", 0xFF6495ED},
};

// Both strings must end together: "Solve" and "Solver" differ at index 5, where 0 meets 'r'.
// Returning at the first difference also keeps the loop from reading past the shorter string. Only
// A to Z are folded, independent of the locale.
bool equalsIgnoringCase(const char* a, const char* b)
{
    for (;; a++, b++)
    {
        char x = *a;
        char y = *b;
        x = (x >= 'A' && x <= 'Z') ? char(x - 'A' + 'a') : x;
        y = (y >= 'A' && y <= 'Z') ? char(y - 'A' + 'a') : y;
        if (x != y)
        {
            return false;
        }
        if (x == 0)
        {
            return true;
        }
    }
}
} // namespace

tqMonitorStreamColorTable::tqMonitorStreamColorTable() : m_defaultColor(0xFFFFFFFF) {}

tqMonitorStreamColorTable::~tqMonitorStreamColorTable() {}

void tqMonitorStreamColorTable::addColor(const char* name, tqUint32 color)
{
    // Duplicates are not checked; a later pair with the same name is stored but lookups stop at
    // the earlier one.
    const tqMonitorStreamColorTableColorPair pair = {name, color};
    m_colorPairs.pushBack(pair);
}

tqBool tqMonitorStreamColorTable::tryFindColor(const char* name, tqUint32* color) const
{
    if (name == nullptr)
    {
        return false;
    }
    for (const tqMonitorStreamColorTableColorPair& pair : m_colorPairs)
    {
        if (pair.m_colorName != nullptr && equalsIgnoringCase(pair.m_colorName, name))
        {
            *color = pair.m_color;
            return true;
        }
    }
    return false;
}

tqUint32 tqMonitorStreamColorTable::findColor(const char* name) const
{
    // Preset because tryFindColor writes only on a match, so a null or unknown name yields the
    // default.
    tqUint32 color = m_defaultColor;
    tryFindColor(name, &color);
    return color;
}

void tqMonitorStreamColorTable::setupDefaultColorTable()
{
    // A second call appends the pairs again, which changes no lookup result but lengthens every
    // failed search.
    for (const tqMonitorStreamColorTableColorPair& pair : DEFAULT_COLORS)
    {
        addColor(pair.m_colorName, pair.m_color);
    }
}
