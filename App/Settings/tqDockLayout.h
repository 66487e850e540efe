#pragma once
// The docking bars' saved layout ("Control Bar State"/"Perspective"): the text of
// wxAuiManager::SavePerspective,
//
//   layout2|name=bar59504;caption=Standard;state=2106096;dir=1;layer=10;row=0;pos=0;prop=100000;
//   bestw=612;besth=32;minw=-1;minh=-1;maxw=-1;maxh=-1;floatx=-1;floaty=-1;floatw=-1;floath=-1|...|
//   dock_size(3,0,0)=169|
//
// read here the way wxAuiManager::LoadPerspective and LoadPaneInfo read it ('|' ends a bar or a dock
// size, ';' a field, "\|" and "\;" stand for themselves), so that it can be checked before
// LoadPerspective sees it. wxAuiManager trusts the numbers: LayoutAll walks every layer and row up to
// the largest one named (2147483647 never ends) and sizes docks from them (a dock of 2147483647 pixels
// crashes the window system), and LayoutAddDock multiplies proportions by pixels in 32 bits. A layout
// the checks refuse is not applied at all.

#include <string>
#include <vector>

#include "App/Settings/tqScreenArea.h"
#include "Common/Base/tqBaseTypes.h"

struct tqDockPane
{
    std::string name;
    std::string caption;
    tqUint32 state = 0;
    tqInt32 dir = 0;
    tqInt32 layer = 0;
    tqInt32 row = 0;
    tqInt32 pos = 0;
    tqInt32 prop = 0;
    tqInt32 bestW = -1, bestH = -1;
    tqInt32 minW = -1, minH = -1;
    tqInt32 maxW = -1, maxH = -1;
    tqInt32 floatX = -1, floatY = -1;
    tqInt32 floatW = -1, floatH = -1;
};

struct tqDockSize
{
    tqInt32 dir = 0;
    tqInt32 layer = 0;
    tqInt32 row = 0;
    tqInt32 size = 0;
};

struct tqDockLayout
{
    // The wxAuiPaneInfo state bits that the checks look at.
    enum : tqUint32
    {
        STATE_FLOATING = 1u << 0,
        STATE_HIDDEN = 1u << 1,
        STATE_MAXIMIZED = 1u << 16,
        // Every bit wxAuiPaneInfo gives a meaning: optionFloating to optionDockFixed (0-17),
        // buttonClose to buttonPin (21-24), buttonCustom1 to 3 (26-28), savedHiddenState and
        // actionPane (30, 31).
        STATE_KNOWN = 0xDDE3FFFFu
    };
    enum
    {
        DIR_NONE = 0,
        DIR_CENTRE = 5,
        // Far more than any arrangement of the program's bars: tool bars start at layer 10 and each
        // drag to an outer edge adds at most one layer or row.
        MAX_LAYER_OR_ROW = 1000,
        // Ten times the default of wxAuiPaneInfo::dock_proportion: a sash drag only moves share
        // between the bars of one row, and the 32-bit share-times-pixels of
        // wxAuiManager::LayoutAddDock stays exact up to here.
        MAX_PROPORTION = 1000000,
        // Bars, and dock sizes, each: the program has seventeen panes.
        MAX_ENTRIES = 256,
        MAX_NAME = 256,
        MAX_TEXT = 65536
    };

    std::vector<tqDockPane> panes;
    std::vector<tqDockSize> sizes;
};

// Reads text as wxAuiManager::LoadPerspective would; false, with the reason, for anything that is not
// exactly a layout of its form (another version, a field LoadPaneInfo does not know, a number that is
// not a 32-bit integer).
bool tqParseDockLayout(const std::string& text, tqDockLayout& out, std::string& reason);

// Why the layout cannot be applied on these monitors, or an empty text when it can: every number
// within what wxAuiManager's layout handles, every dock no larger than the desktop, every floating bar on a
// monitor, and the pane named centrePane (the document area) docked in the centre and shown.
std::string tqCheckDockLayout(const tqDockLayout& layout, const std::vector<tqScreenArea>& screens,
                              const std::string& centrePane);

// Both of the above: the reason the text cannot be used, or an empty text.
std::string tqDockLayoutProblem(const std::string& text, const std::vector<tqScreenArea>& screens,
                                const std::string& centrePane);
