#pragma once
// What a statistics bar keeps in the profile and how it sets up its graph: the section
// "%sStatBar%d" per kind and channel, the range, multiplier and grid colours, and the enabled
// group, a list of statistic names with one plot colour each.
//
// The enabled group is stored as two values, "EnabledStats" (names, each followed by ';') and
// "EnabledStatColors" (4 bytes per colour). A profile is outside input: the parser takes only the
// pairs both hold, and never more than the graph's channels; the loader refuses a group whose two
// values disagree.

#include <string>
#include <vector>

#include "App/Settings/tqAppProfile.h"
#include "App/StatisticsModel/tqScopeGraph.h"

enum tqStatBarKind
{
    STAT_BAR_MEMORY = 0,
    STAT_BAR_PERFORMANCE = 1
};

struct tqStatBarGroup
{
    std::vector<std::string> names;
    std::vector<tqColorRef> colours; // as many as names
};

struct tqStatBarSettings
{
    double upperRange = 33.0;
    double lowerRange = 0.0;
    double multiplier = 1.0;
    tqColorRef gridColour = 0xFF28FF;
    tqColorRef gridVertColour = 0x641464;
    tqColorRef backgroundColour = 0x000000;
};

// "MemStatBar0", "PerfStatBar7", ...
std::string tqStatBarSection(tqStatBarKind kind, int channel);
// 1.0 for performance bars, 1/1024 for memory bars.
double tqStatBarInitialMultiplier(tqStatBarKind kind);
// 2 below a span of 2.0, 1 below 4.0, else 0.
int tqStatBarDecimals(double lower, double upper);
// "x1/%.1f" of 1/m below 1.0, else "x%.1f" of m.
std::string tqStatBarMultiplierCaption(double multiplier);

// Checked: finite limits and multiplier within +-1e18, colours of three bytes.
tqStatBarSettings tqStatBarLoadSettings(tqAppProfile& profile, tqStatBarKind kind, int channel);
void tqStatBarSaveSettings(tqAppProfile& profile, tqStatBarKind kind, int channel,
                           const tqStatBarSettings& settings);

// The names between ';' separators (empty parts skipped) paired with the colours of the bytes,
// four to a colour; only as many pairs as both lists hold, and at most SCOPE_CHANNELS.
tqStatBarGroup tqStatBarParseGroup(const std::string& names, const std::vector<tqUint8>& colourBytes);
// Checked: a group whose two values disagree in count, or which is larger than the graph, is
// reported and replaced by the empty group (the client's default selection then stays).
tqStatBarGroup tqStatBarLoadGroup(tqAppProfile& profile, tqStatBarKind kind, int channel);
// Without colours both values become empty; else every name followed by ';' and the colours.
void tqStatBarSaveGroup(tqAppProfile& profile, tqStatBarKind kind, int channel, const tqStatBarGroup& group);

// The graph as a bar sets it up from its settings: range and decimals, the captions "Frames" and
// the multiplier's, the grid colours, vertical grid lines every 30 samples and the seven default
// plot colours; the last of them redraws.
void tqStatBarSetUpGraph(tqScopeGraph& graph, const tqStatBarSettings& settings);
// The options dialog's result: range, decimals, colours and caption, then the graph rebuilt and its
// whole history drawn again under them (rebuilt first, so that the replot is not cleared).
void tqStatBarApplyOptions(tqScopeGraph& graph, const tqStatBarSettings& settings);
// The group's colours on graph channels 0..n-1 and n channels in use. False, with nothing changed,
// when the group has more statistics than the graph has channels.
bool tqStatBarApplyGroup(tqScopeGraph& graph, const tqStatBarGroup& group);

// One statistic's value slots as the client's callback gives them; values may be null.
struct tqStatBarSlots
{
    const tqReal* values = nullptr;
    int count = 0;
};
// Entry i's slot [channel] times the multiplier on graph channel i (0 where the entry has no such
// slot), then one drawn step.
void tqStatBarPlot(tqScopeGraph& graph, const std::vector<tqStatBarSlots>& entries, int channel,
                   double multiplier);
