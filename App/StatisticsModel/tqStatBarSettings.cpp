/*
 * Moves a statistics bar's settings and enabled group between the profile and the scrolling graph.
 * Loading and saving build the same section name from kind and channel, so a load finds what a
 * save wrote for that pair. Loaded settings reach the graph through the set-up or options call,
 * the group through tqStatBarApplyGroup, where a name's position becomes its graph channel.
 * tqStatBarPlot then adds one sample per entry and step, so its entries must stand in the group's
 * order for the colours to fit. No state is kept here between calls.
 */
#include "App/StatisticsModel/tqStatBarSettings.h"

#include <algorithm>
#include <cstdio>

namespace
{
// Byte 0 is the lowest, which is red: the bytes 28 FF 10 00 give 0x0010FF28. The caller must have
// four readable bytes at the pointer.
tqColorRef colourOf(const tqUint8* bytes)
{
    return tqColorRef(bytes[0]) | tqColorRef(bytes[1]) << 8 | tqColorRef(bytes[2]) << 16 |
           tqColorRef(bytes[3]) << 24;
}

// The inverse of colourOf: lowest byte first on any machine, the cast keeping the low 8 bits of
// each shifted value.
void putColour(std::vector<tqUint8>& bytes, tqColorRef colour)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        bytes.push_back(tqUint8(colour >> shift));
    }
}

// The names between ';' separators that are not empty.
size_t countNames(const std::string& names)
{
    // Has to split exactly as tqStatBarParseGroup does, because tqStatBarLoadGroup compares this
    // count with the number of stored colours.
    size_t count = 0;
    size_t start = 0;
    for (size_t end; (end = names.find(';', start)) != std::string::npos; start = end + 1)
    {
        // An empty part has end equal to start and adds nothing, so "a;;b" counts 1 in the loop
        // and reaches 2 with the last name below.
        count += end > start ? 1 : 0;
    }
    // The text after the last separator counts too, unless it is empty: "a;b;" leaves start at 4,
    // the size, and stays at 2.
    return count + (names.size() > start ? 1 : 0);
}

// Far beyond any statistic, and small enough that a span of two limits stays finite and the printed
// labels short.
const double MAX_LIMIT = 1e18;

void writeColour(tqAppProfile& profile, const char* section, const char* entry, tqColorRef colour)
{
    std::vector<tqUint8> bytes;
    putColour(bytes, colour);
    profile.writeBinary(section, entry, bytes.data(), bytes.size());
}
} // namespace

std::string tqStatBarSection(tqStatBarKind kind, int channel)
{
    return (kind == STAT_BAR_MEMORY ? "Mem" : "Perf") + std::string("StatBar") + std::to_string(channel);
}

double tqStatBarInitialMultiplier(tqStatBarKind kind)
{
    // A memory reading of 2048 is thus plotted as 2.0, while performance readings pass unchanged.
    return kind == STAT_BAR_MEMORY ? 1.0 / 1024.0 : 1.0;
}

int tqStatBarDecimals(double lower, double upper)
{
    const double span = upper - lower;
    // Both comparisons are strict: a span of exactly 2.0 gets one decimal and exactly 4.0 gets
    // none.
    return span < 2.0 ? 2 : span < 4.0 ? 1 : 0;
}

std::string tqStatBarMultiplierCaption(double multiplier)
{
    char text[64];
    if (multiplier < 1.0)
    {
        // 1/1024 gives "x1/1024.0". A tiny multiplier has a very long reciprocal, which snprintf
        // cuts to 63 characters, still terminated.
        std::snprintf(text, sizeof(text), "x1/%.1f", 1.0 / multiplier);
    }
    else
    {
        std::snprintf(text, sizeof(text), "x%.1f", multiplier);
    }
    return text;
}

tqStatBarSettings tqStatBarLoadSettings(tqAppProfile& profile, tqStatBarKind kind, int channel)
{
    const std::string section = tqStatBarSection(kind, channel);
    const char* s = section.c_str();
    // The structure's initial values serve as the defaults for missing entries. The multiplier is
    // the exception, its default depending on the kind.
    tqStatBarSettings settings;
    settings.upperRange = profile.readDouble(s, "UpperRange", settings.upperRange, -MAX_LIMIT, MAX_LIMIT);
    settings.lowerRange = profile.readDouble(s, "LowerRange", settings.lowerRange, -MAX_LIMIT, MAX_LIMIT);
    settings.multiplier =
        profile.readDouble(s, "Multiplier", tqStatBarInitialMultiplier(kind), -MAX_LIMIT, MAX_LIMIT);
    settings.gridColour = profile.readDwordBytes(s, "GridColor", settings.gridColour, 0xFFFFFF);
    settings.gridVertColour = profile.readDwordBytes(s, "GridVertColor", settings.gridVertColour, 0xFFFFFF);
    settings.backgroundColour =
        profile.readDwordBytes(s, "GridBackgroundColor", settings.backgroundColour, 0xFFFFFF);
    return settings;
}

void tqStatBarSaveSettings(tqAppProfile& profile, tqStatBarKind kind, int channel,
                           const tqStatBarSettings& settings)
{
    // Entry names must stay the same as in tqStatBarLoadSettings. Values are written as given; the
    // limits are applied on loading.
    const std::string section = tqStatBarSection(kind, channel);
    const char* s = section.c_str();
    profile.writeDouble(s, "UpperRange", settings.upperRange);
    profile.writeDouble(s, "LowerRange", settings.lowerRange);
    profile.writeDouble(s, "Multiplier", settings.multiplier);
    writeColour(profile, s, "GridColor", settings.gridColour);
    writeColour(profile, s, "GridVertColor", settings.gridVertColour);
    writeColour(profile, s, "GridBackgroundColor", settings.backgroundColour);
}

tqStatBarGroup tqStatBarParseGroup(const std::string& names, const std::vector<tqUint8>& colourBytes)
{
    tqStatBarGroup group;
    // The division drops a last colour of fewer than four bytes, and the cap bounds the group
    // whatever the length of the names.
    const size_t colourCount = std::min(colourBytes.size() / 4, size_t(SCOPE_CHANNELS));
    size_t start = 0;
    // When the last name has no ';' after it, end becomes the size and start passes it, which ends
    // the loop.
    while (start <= names.size() && group.names.size() < colourCount)
    {
        size_t end = names.find(';', start);
        if (end == std::string::npos)
        {
            end = names.size();
        }
        if (end > start)
        {
            // The number of names so far is the index of this colour, so it must be read before
            // the name is added. Empty parts use up no colour: in "a;;b" with 8 bytes, b gets
            // bytes 4 to 7.
            group.colours.push_back(colourOf(&colourBytes[4 * group.names.size()]));
            group.names.push_back(names.substr(start, end - start));
        }
        start = end + 1;
    }
    return group;
}

tqStatBarGroup tqStatBarLoadGroup(tqAppProfile& profile, tqStatBarKind kind, int channel)
{
    const std::string section = tqStatBarSection(kind, channel);
    const char* s = section.c_str();
    const std::string names = profile.readText(s, "EnabledStats", "", tqSettingsText::nameList);
    const tqRegistryValue* colours = profile.find(s, "EnabledStatColors");
    // Neither value present is the normal state of a new profile, so it is not reported. An
    // existing but empty colour value goes through the checks below and passes as zero names with
    // zero colours.
    if (names.empty() && colours == nullptr)
    {
        return {};
    }
    // The two values are one group: a colour for each name, no more than the graph has channels.
    std::string problem;
    tqStatBarGroup group;
    if (colours == nullptr || colours->m_type != TQ_REG_BINARY || colours->m_bytes.size() % 4 != 0)
    {
        problem =
            colours == nullptr ? "is missing" : tqAppProfile::describe(*colours) + ", not 4 bytes a colour";
    }
    else
    {
        group = tqStatBarParseGroup(names, colours->m_bytes);
        const size_t count = colours->m_bytes.size() / 4;
        // Parsing stops at the shorter list, so a mismatch shows only by comparing the full
        // counts: "a;b;" with 12 bytes is 2 names against 3 colours, and the whole group is
        // refused.
        if (countNames(names) != count)
        {
            problem = tqAppProfile::describe(*colours) + ", colours for " + std::to_string(count) +
                      " statistics, where \"EnabledStats\" names another number of them";
        }
        else if (count > size_t(SCOPE_CHANNELS))
        {
            problem = tqAppProfile::describe(*colours) + ", more colours than the graph's " +
                      std::to_string(SCOPE_CHANNELS) + " lines";
        }
    }
    if (problem.empty())
    {
        return group;
    }
    profile.reportReplaced(s, "EnabledStatColors", problem, "no statistics selection");
    // Overwriting both values with empty ones leaves a pair that agrees, so the next load does not
    // meet the same mismatch.
    tqStatBarSaveGroup(profile, kind, channel, tqStatBarGroup());
    return {};
}

void tqStatBarSaveGroup(tqAppProfile& profile, tqStatBarKind kind, int channel, const tqStatBarGroup& group)
{
    const std::string section = tqStatBarSection(kind, channel);
    std::string names;
    std::vector<tqUint8> bytes;
    // Surplus names or colours are dropped, so the two stored values agree in count.
    const size_t count = std::min(group.names.size(), group.colours.size());
    for (size_t i = 0; i < count; ++i)
    {
        names += group.names[i] + ";";
        putColour(bytes, group.colours[i]);
    }
    profile.writeString(section.c_str(), "EnabledStats", names);
    profile.writeBinary(section.c_str(), "EnabledStatColors", bytes.data(), bytes.size());
}

void tqStatBarSetUpGraph(tqScopeGraph& graph, const tqStatBarSettings& settings)
{
    graph.SetRange(settings.lowerRange, settings.upperRange,
                   tqStatBarDecimals(settings.lowerRange, settings.upperRange), false);
    graph.SetXUnits("Frames", false);
    graph.SetYUnits(tqStatBarMultiplierCaption(settings.multiplier), false);
    graph.SetGridColor(settings.gridColour, false);
    graph.SetGridVertColor(settings.gridVertColour, false);
    graph.SetBackgroundColor(settings.backgroundColour, false);
    graph.SetGridVertInterval(30, false);
    // Four different colours, the first three repeated: channel 4 looks like channel 0.
    const tqColorRef defaults[] = {0x28FF28, 0x2828FF, 0xFF2828, 0x28FFFF, 0x28FF28, 0x2828FF, 0xFF2828};
    const int count = int(std::size(defaults));
    for (int i = 0; i < count; ++i)
    {
        // Redraw stays off until the last colour, so the graph is drawn once with every setting in
        // place.
        graph.SetPlotColor(i, defaults[i], i == count - 1);
    }
}

void tqStatBarApplyOptions(tqScopeGraph& graph, const tqStatBarSettings& settings)
{
    // The plot colours, the x caption and the vertical line interval are left alone, so an applied
    // group keeps its colours.
    graph.SetRange(settings.lowerRange, settings.upperRange,
                   tqStatBarDecimals(settings.lowerRange, settings.upperRange), false);
    graph.SetGridColor(settings.gridColour, false);
    graph.SetGridVertColor(settings.gridVertColour, false);
    graph.SetBackgroundColor(settings.backgroundColour, false);
    graph.SetYUnits(tqStatBarMultiplierCaption(settings.multiplier), false);
    graph.InvalidateCtrl(false);
    graph.ReplotHistory();
}

bool tqStatBarApplyGroup(tqScopeGraph& graph, const tqStatBarGroup& group)
{
    // The size is tested before the first colour is set, which is what leaves the graph untouched
    // on refusal. Channels past the group keep their earlier colours.
    const size_t count = std::min(group.names.size(), group.colours.size());
    if (count > size_t(SCOPE_CHANNELS))
    {
        return false;
    }
    for (size_t i = 0; i < count; ++i)
    {
        graph.SetPlotColor(int(i), group.colours[i], false);
    }
    graph.SetChannelCount(int(count));
    return true;
}

void tqStatBarPlot(tqScopeGraph& graph, const std::vector<tqStatBarSlots>& entries, int channel,
                   double multiplier)
{
    const size_t count = std::min(entries.size(), size_t(SCOPE_CHANNELS));
    for (size_t i = 0; i < count; ++i)
    {
        const tqStatBarSlots& entry = entries[i];
        const bool hasSlot = entry.values != nullptr && channel >= 0 && channel < entry.count;
        // A missing slot still writes 0, because the ring would otherwise show the old sample left
        // in that position. The product is formed in double and narrowed afterwards.
        graph.AppendPoint(int(i), hasSlot ? float(entry.values[channel] * multiplier) : 0.0f, false);
    }
    // Appending does not advance the ring, so this single step after the loop keeps all channels
    // on the same slot.
    graph.DrawPoints();
}
