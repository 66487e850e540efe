/*
 * Prepares the data behind the statistics dialogs: the tree of trackers, the legend, the options
 * for saving statistics and the texts shown. tqStatBuildTree flattens the node tree into a list in
 * which each item names its parent by index and is checked if its path is in the enabled group.
 * tqStatCollectChecked turns the checked items back into a group, which tqStatLegendRows lays out
 * as rows. The save functions share one profile section and one set of frame limits.
 */
#include "App/StatisticsModel/tqStatDialogs.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "Common/Base/Math/Scalar/tqMathFunctions.h"

std::string tqStatTreeItemText(const std::string& name, int count, double value0, double value1)
{
    // Pads to the next multiple of five with one to five blanks: a name of 7 characters gets 3,
    // one of 10 gets 5, so a gap is present in every case.
    const std::string blanks(5 - name.size() % 5, ' ');
    char tail[96];
    // Huge values are cut at the buffer's end. The name is joined on separately, so its length
    // does not matter and a '%' in it is not read as a format.
    std::snprintf(tail, sizeof(tail), "(%d)[%.4f %.4f] ", count, value0, value1);
    return name + blanks + tail;
}

tqColorRef tqStatRandomColour()
{
    tqColorRef colour = 0;
    for (int shift = 0; shift < 24; shift += 8)
    {
        // A random value of 0.5 gives 155. With 55 as the floor the colour is never black, and a
        // value of exactly 1 would give 255, which the clamp lowers to 254.
        const int component = 55 + int(200.0f * tqMath::randReal01());
        colour |= tqColorRef(std::clamp(component, 55, 254)) << shift;
    }
    return colour;
}

namespace
{
// Statistics trees come from a server: the walk keeps its own stack, so depth costs no call frames.
void addChildren(std::vector<tqStatTreeItem>& items, const tqMonitorStreamAnalyzer::Node* root,
                 const tqStatBarGroup& enabled)
{
    struct Pending
    {
        const tqMonitorStreamAnalyzer::Node* node;
        // An index into items, or -1 at the top level. An index survives the growth of the vector,
        // where a pointer to an item would not.
        int parent;
    };
    std::vector<Pending> stack;
    // Pushed last to first, so the first child is popped first and the list keeps the tree's
    // order, each parent ahead of its children. The root itself gets no item.
    for (int i = root->m_children.getSize() - 1; i >= 0; --i)
    {
        stack.push_back({root->m_children[i], -1});
    }
    while (!stack.empty())
    {
        // Copied, not referenced, because the pop and the later pushes would invalidate a
        // reference into the stack.
        const Pending next = stack.back();
        stack.pop_back();
        if (next.node == nullptr)
        {
            continue;
        }
        const tqMonitorStreamAnalyzer::Node& node = *next.node;
        const std::string name = node.m_name != nullptr ? node.m_name : "";
        const std::string shown = name.empty() ? std::string("??") : name;
        const std::string parentPath = next.parent >= 0 ? items[size_t(next.parent)].path : std::string();
        const std::string parentResult =
            next.parent >= 0 ? items[size_t(next.parent)].resultPath : std::string();
        tqStatTreeItem item;
        item.parent = next.parent;
        item.path = parentPath + "/" + shown;
        item.resultPath = parentResult + "/" + name;
        item.text = tqStatTreeItemText(shown, node.m_count[0], node.m_value[0], node.m_value[1]);
        // The item keeps a pointer into the tree, so it must not be followed once the tree is
        // gone.
        item.node = next.node;
        // Siblings of the same name share a path, so both are checked and take the colour of the
        // first match.
        const auto found = std::find(enabled.names.begin(), enabled.names.end(), item.path);
        const size_t index = size_t(found - enabled.names.begin());
        // The second test covers a group with fewer colours than names, where the index would run
        // past the colours.
        item.checked = found != enabled.names.end() && index < enabled.colours.size();
        item.colour = item.checked ? enabled.colours[index] : tqStatRandomColour();
        items.push_back(item);
        const int self = int(items.size()) - 1;
        for (int i = node.m_children.getSize() - 1; i >= 0; --i)
        {
            stack.push_back({node.m_children[i], self});
        }
    }
}
} // namespace

std::vector<tqStatTreeItem> tqStatBuildTree(const tqMonitorStreamAnalyzer::Node* root,
                                            const tqStatBarGroup& enabled)
{
    std::vector<tqStatTreeItem> items;
    if (root != nullptr)
    {
        addChildren(items, root, enabled);
    }
    return items;
}

tqStatBarGroup tqStatCollectChecked(const std::vector<tqStatTreeItem>& items)
{
    // Names and colours are added in pairs, in tree order, which later decides the graph channels.
    // The number is not capped here; tqStatBarApplyGroup refuses a group that is too large.
    tqStatBarGroup group;
    for (const tqStatTreeItem& item : items)
    {
        if (item.checked)
        {
            group.names.push_back(item.resultPath);
            group.colours.push_back(item.colour);
        }
    }
    return group;
}

std::vector<tqStatLegendRow> tqStatLegendRows(const tqStatBarGroup& group)
{
    // The list has STAT_LEGEND_ROWS rows whatever the group's size: rows past the group keep their
    // initial values, and statistics past the last row are left out.
    std::vector<tqStatLegendRow> rows(STAT_LEGEND_ROWS);
    const size_t count = std::min({group.names.size(), group.colours.size(), size_t(STAT_LEGEND_ROWS)});
    for (size_t i = 0; i < count; ++i)
    {
        rows[i] = {group.names[i], group.colours[i], true};
    }
    return rows;
}

int tqStatSaveTypeFromFileName(const std::string& name)
{
    // Compares the last four characters in lower case, so "RUN.TXT" gives 0. A shorter name is
    // compared whole, and an unknown ending gives -1.
    std::string tail = name.size() > 4 ? name.substr(name.size() - 4) : name;
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return tail == ".txt" ? 0 : tail == ".tga" ? 1 : tail == ".tqs" ? 2 : -1;
}

bool tqStatSaveFrameCountValid(long long count)
{
    // Both limits are allowed. The wide parameter lets a number too large for an int be rejected
    // before it is narrowed.
    return count >= STAT_SAVE_MIN_FRAMES && count <= STAT_SAVE_MAX_FRAMES;
}

tqStatSaveOptions tqStatLoadSaveOptions(tqAppProfile& profile)
{
    const char* const section = "SaveStatsOptions";
    tqStatSaveOptions options;
    options.fileName = profile.readText(section, "Filename", options.fileName, tqSettingsText::path);
    // The range 0 to 2 covers the types tqStatSaveTypeFromFileName recognises; its -1 is outside
    // it.
    options.saveType = profile.readSigned(section, "SaveType", options.saveType, 0, 2);
    options.useRange = profile.readSigned(section, "UseRange", options.useRange, 0, 1);
    options.numFrames = profile.readSigned(section, "NumFrames", options.numFrames, STAT_SAVE_MIN_FRAMES,
                                           STAT_SAVE_MAX_FRAMES);
    return options;
}

void tqStatWriteSaveOptions(tqAppProfile& profile, const tqStatSaveOptions& options)
{
    // Section and entry names must match those in tqStatLoadSaveOptions, which applies the ranges;
    // nothing is checked on writing.
    profile.writeString("SaveStatsOptions", "Filename", options.fileName);
    profile.writeInt("SaveStatsOptions", "SaveType", tqUint32(options.saveType));
    profile.writeInt("SaveStatsOptions", "UseRange", tqUint32(options.useRange));
    profile.writeInt("SaveStatsOptions", "NumFrames", tqUint32(options.numFrames));
}

std::string tqStatSaveErrorText(const char* fileName, const tqFileRefusal& refusal)
{
    // A null name is shown as empty brackets, since building a std::string from a null pointer is
    // undefined.
    std::string text = "Error writing to file [" + std::string(fileName != nullptr ? fileName : "") +
                       "]. Stats not saved or saved incorrectly.";
    if (refusal.isRefused())
    {
        text += std::string("\n") + refusal.getText();
    }
    return text;
}

const char* tqStatTreeHelpText()
{
    // One string literal joined from its pieces: it lives as long as the program and must not be
    // freed. Line breaks appear only where "\n" is written.
    return "The Statistics window contains a tree view displaying all the stat trackers assigned to the "
           "selected channel (e.g. Performance, Memory Used, Memory Allocated). Simulation is paused while "
           "this window is open.\n"
           "\n"
           "The trackers form a tree that follows their relationships in the scene: a 'Collide' tracker, for "
           "example, may have 'BroadPhase' and 'NarrowPhase' children.\n"
           "\n"
           "Each node shows the name of its tracker, a check box that decides whether the viewer shows it, "
           "and its data in brackets. Select a node to change its colour.\n"
           "\n"
           "The round brackets generally show how many times the tracker was accessed in the current step, "
           "the square brackets its data values (the timings, for timers). What the values mean depends on "
           "the type of the tracker.\n"
           "\n"
           "The figures may differ slightly from the statistics that the simulation itself displays: this "
           "program graphs the data frame by frame, while the simulation's own display averages over a few "
           "frames and shows the highest, lowest and average values.";
}
