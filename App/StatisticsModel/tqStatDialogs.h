#pragma once
// The statistics dialogs' rules without the toolkit: the selection tree's items (their text, the
// paths that tick them and the colours they carry), the legend's sixteen rows, and the save
// dialog's type from a file name and frame-count range.

#include <string>
#include <vector>

#include "App/StatisticsModel/tqStatBarSettings.h"
#include "Common/Base/Monitor/tqMonitorStreamAnalyzer.h"
#include "Common/Base/System/Io/FileSystem/tqRegularFile.h"

enum
{
    STAT_LEGEND_ROWS = 16,
    STAT_SAVE_MIN_FRAMES = 1,
    STAT_SAVE_MAX_FRAMES = 500,
};

// "%s%s(%d)[%.4f %.4f] ": the name, 5 - (length mod 5) blanks, the first count and two values.
std::string tqStatTreeItemText(const std::string& name, int count, double value0, double value1);

// Red, green and blue drawn in that order from tqMath::randReal01, each 55 + trunc(200 r).
tqColorRef tqStatRandomColour();

struct tqStatTreeItem
{
    int parent = -1;        // index of the parent item; -1 under the root
    std::string path;       // "/Simulate/Integrate"; a nameless node counts as "??" here
    std::string resultPath; // the path the dialog returns; a nameless node adds "/" alone
    std::string text;
    tqColorRef colour = 0;
    bool checked = false;
    const tqMonitorStreamAnalyzer::Node* node = nullptr;
};

// The root's descendants depth first, parents before children: ticked and coloured where their
// path is one of the enabled names, else unticked with a random colour. Null root: no items.
std::vector<tqStatTreeItem> tqStatBuildTree(const tqMonitorStreamAnalyzer::Node* root,
                                            const tqStatBarGroup& enabled);
// The ticked items in tree order, whatever their parents.
tqStatBarGroup tqStatCollectChecked(const std::vector<tqStatTreeItem>& items);

struct tqStatLegendRow
{
    std::string text = "Unassigned";
    tqColorRef colour = 0;
    bool assigned = false;
};
// The first 16 statistics assigned, the other rows "Unassigned".
std::vector<tqStatLegendRow> tqStatLegendRows(const tqStatBarGroup& group);

// ".txt" 0, ".tga" 1, ".tqs" 2 by the last four characters in lower case; -1 otherwise.
int tqStatSaveTypeFromFileName(const std::string& name);
bool tqStatSaveFrameCountValid(long long count);

struct tqStatSaveOptions
{
    std::string fileName = "lumostatdump.txt";
    int saveType = 0;
    int useRange = 1;
    int numFrames = 5;
    // The frames a recording asks for: numFrames with a range, else 0 (the current frame only).
    int recordingFrames() const { return int(useRange) > 0 ? numFrames : 0; }
};
// Checked: a type of the three, a range choice of the two and a frame count the dialog accepts.
tqStatSaveOptions tqStatLoadSaveOptions(tqAppProfile& profile);
void tqStatWriteSaveOptions(tqAppProfile& profile, const tqStatSaveOptions& options);
// The message of a recording that could not be written, naming the file; a refused name (one that is
// not a regular file) adds the sentence that says so on a line of its own.
std::string tqStatSaveErrorText(const char* fileName, const tqFileRefusal& refusal);

// The text of "Statistics View Help": five paragraphs separated by blank lines.
const char* tqStatTreeHelpText();
