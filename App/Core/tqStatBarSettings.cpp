/*
 * Moves the look and the statistics of a stat bar between the profile and a scope graph. Settings
 * and groups lie under one section per kind and channel, and loading and saving share entry names
 * and colour layout, so the two sides must change together. Within a group, position ties things
 * together: name i, colour i and the graph's channel i belong to one statistic. tqStatBarPlot()
 * expects its entries in that same order.
 */
#include "App/Core/tqStatBarSettings.h"

#include <algorithm>
#include <cstdio>

namespace
{
// The lowest byte comes first, whatever the machine's byte order: FF 28 28 00 gives 0x2828FF. The
// caller must supply at least four bytes.
tqColorRef colourOf(const tqUint8* bytes)
{
    return tqColorRef(bytes[0]) | tqColorRef(bytes[1]) << 8 | tqColorRef(bytes[2]) << 16 |
           tqColorRef(bytes[3]) << 24;
}

// Appends the four bytes in the order colourOf() reads them, so a stored colour comes back
// unchanged.
void putColour(std::vector<tqUint8>& bytes, tqColorRef colour)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        bytes.push_back(tqUint8(colour >> shift));
    }
}

tqColorRef readColour(const tqAppProfile& profile, const char* section, const char* entry,
                      tqColorRef defaultValue)
{
    std::vector<tqUint8> bytes;
    // A value of any other length is treated like a missing one, which also keeps colourOf()
    // within the bytes.
    if (!profile.getBinary(section, entry, bytes) || bytes.size() != 4)
    {
        return defaultValue;
    }
    return colourOf(bytes.data());
}

void writeColour(tqAppProfile& profile, const char* section, const char* entry, tqColorRef colour)
{
    std::vector<tqUint8> bytes;
    putColour(bytes, colour);
    profile.writeBinary(section, entry, bytes.data(), bytes.size());
}
} // namespace

std::string tqStatBarSection(tqStatBarKind kind, int channel)
{
    // STAT_BAR_MEMORY with channel 2 gives "MemStatBar2"; another kind gives "PerfStatBar2".
    return (kind == STAT_BAR_MEMORY ? "Mem" : "Perf") + std::string("StatBar") + std::to_string(channel);
}

double tqStatBarInitialMultiplier(tqStatBarKind kind)
{
    return kind == STAT_BAR_MEMORY ? 1.0 / 1024.0 : 1.0;
}

// A span of 1.5 gets two decimals, 2.0 gets one and 4.0 none, as both limits are strict.
int tqStatBarDecimals(double lower, double upper)
{
    const double span = upper - lower;
    return span < 2.0 ? 2 : span < 4.0 ? 1 : 0;
}

std::string tqStatBarMultiplierCaption(double multiplier)
{
    char text[64];
    if (multiplier < 1.0)
    {
        // A factor below one is shown through its reciprocal: 1/1024 gives "x1/1024.0", where one
        // decimal of the factor itself would read "x0.0".
        std::snprintf(text, sizeof(text), "x1/%.1f", 1.0 / multiplier);
    }
    else
    {
        std::snprintf(text, sizeof(text), "x%.1f", multiplier);
    }
    return text;
}

tqStatBarSettings tqStatBarLoadSettings(const tqAppProfile& profile, tqStatBarKind kind, int channel)
{
    const std::string section = tqStatBarSection(kind, channel);
    const char* s = section.c_str();
    // The fresh object's own values serve as the defaults, except for the multiplier, whose
    // default depends on kind.
    tqStatBarSettings settings;
    settings.upperRange = profile.getDouble(s, "UpperRange", settings.upperRange);
    settings.lowerRange = profile.getDouble(s, "LowerRange", settings.lowerRange);
    settings.multiplier = profile.getDouble(s, "Multiplier", tqStatBarInitialMultiplier(kind));
    settings.gridColour = readColour(profile, s, "GridColor", settings.gridColour);
    settings.gridVertColour = readColour(profile, s, "GridVertColor", settings.gridVertColour);
    settings.backgroundColour = readColour(profile, s, "GridBackgroundColor", settings.backgroundColour);
    return settings;
}

void tqStatBarSaveSettings(tqAppProfile& profile, tqStatBarKind kind, int channel,
                           const tqStatBarSettings& settings)
{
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
    // Only whole groups of four bytes count, so 10 bytes give two colours; this bound also keeps
    // the index into colourBytes valid.
    const size_t colourCount = std::min(colourBytes.size() / 4, size_t(SCOPE_CHANNELS));
    size_t start = 0;
    while (start <= names.size() && group.names.size() < colourCount)
    {
        size_t end = names.find(';', start);
        if (end == std::string::npos)
        {
            end = names.size();
        }
        if (end > start)
        {
            // The colour is taken first, while names.size() is still this entry's index. Empty
            // names use up no colour: "A;;B" with eight bytes gives A the first colour and B the
            // second.
            group.colours.push_back(colourOf(&colourBytes[4 * group.names.size()]));
            group.names.push_back(names.substr(start, end - start));
        }
        start = end + 1;
    }
    return group;
}

tqStatBarGroup tqStatBarLoadGroup(const tqAppProfile& profile, tqStatBarKind kind, int channel)
{
    const std::string section = tqStatBarSection(kind, channel);
    const std::string names = profile.getString(section.c_str(), "EnabledStats", "");
    std::vector<tqUint8> bytes;
    if (names.empty() || !profile.getBinary(section.c_str(), "EnabledStatColors", bytes))
    {
        return {};
    }
    return tqStatBarParseGroup(names, bytes);
}

void tqStatBarSaveGroup(tqAppProfile& profile, tqStatBarKind kind, int channel, const tqStatBarGroup& group)
{
    const std::string section = tqStatBarSection(kind, channel);
    std::string names;
    std::vector<tqUint8> bytes;
    // Names or colours left without a partner are not written, so both stored values describe the
    // same entries.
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
    const tqColorRef defaults[] = {0x28FF28, 0x2828FF, 0xFF2828, 0x28FFFF, 0x28FF28, 0x2828FF, 0xFF2828};
    const int count = int(std::size(defaults));
    for (int i = 0; i < count; ++i)
    {
        graph.SetPlotColor(i, defaults[i], i == count - 1);
    }
}

void tqStatBarApplyOptions(tqScopeGraph& graph, const tqStatBarSettings& settings)
{
    graph.SetRange(settings.lowerRange, settings.upperRange,
                   tqStatBarDecimals(settings.lowerRange, settings.upperRange), false);
    graph.SetGridColor(settings.gridColour, false);
    graph.SetGridVertColor(settings.gridVertColour, false);
    graph.SetBackgroundColor(settings.backgroundColour, false);
    graph.SetYUnits(tqStatBarMultiplierCaption(settings.multiplier), false);
    graph.InvalidateCtrl(false);
    // The new range, colours and units have to be in place before the history is plotted again.
    // Plot colours and the channel count are not set here, so those of the current group stay.
    graph.ReplotHistory();
}

bool tqStatBarApplyGroup(tqScopeGraph& graph, const tqStatBarGroup& group)
{
    const size_t count = std::min(group.names.size(), group.colours.size());
    // Checked before the first colour is set, so false means the graph was not touched. An empty
    // group is accepted and sets the channel count to 0.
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
        // channel picks the slot inside the entry, while i is the graph's channel. An entry
        // without that slot adds 0, so each plotted channel still gets one point per call.
        const bool hasSlot = entry.values != nullptr && channel >= 0 && channel < entry.count;
        graph.AppendPoint(int(i), hasSlot ? float(entry.values[channel] * multiplier) : 0.0f, false);
    }
    graph.DrawPoints();
}
