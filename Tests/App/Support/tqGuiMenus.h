#pragma once
// Menus, keys and the "Standard" bar as a person uses them: a click on a menu's title (or its
// mnemonic), then on each submenu and on the item, each step waiting until the dump shows the menu it
// opened; a click on a tool bar button. The dump's "menuitem", "menutitle" and "tool" lines say where
// a pointer finds them and what they show.

#include <functional>
#include <string>
#include <vector>

#include "App/Support/tqGuiSession.h"

// One "menuitem" line of the dump.
struct tqGuiMenuItem
{
    int id = 0;
    bool enabled = false;
    bool checkable = false;
    bool checked = false;
    bool shown = false;
    int x = 0, y = 0, width = 0, height = 0;
    std::string label;
    std::string keyText;
    bool submenu = false;
    std::string path; // the menu titles above it joined by "/", "(popup)" in a popup menu
};

// One "tool" line of the dump.
struct tqGuiTool
{
    int id = 0;
    bool enabled = false;
    bool checkable = false;
    bool checked = false;
    int x = 0, y = 0, width = 0, height = 0;
    std::string tip;
    std::string prompt;
};

std::vector<tqGuiMenuItem> tqMenuItems(const tqGuiDump& dump);
// The item of that id (under path when given); false when the dump has none.
bool tqFindMenuItem(const tqGuiDump& dump, int id, tqGuiMenuItem& item, const std::string& path = "");
bool tqFindTool(const tqGuiDump& dump, int id, tqGuiTool& tool);

class tqGuiMenus
{
public:
    explicit tqGuiMenus(tqGuiSession& session) : m_session(session) {}

    // Gives the main frame the keyboard, as a click on it would.
    bool FocusFrame();
    // Opens the menu path ("View/Camera": the View menu, then its Camera submenu) by a click on the
    // title and the pointer resting on each submenu's item, or, with a mnemonic key ("alt+v"), by the
    // key and then the arrow keys; the dump once the last menu of the path is shown, empty after the
    // time-out.
    tqGuiDump Open(const std::string& path, const std::string& mnemonic = "");
    // Opens path and clicks the item of that id in it; false when some step found nothing.
    bool Choose(const std::string& path, int id, const std::string& mnemonic = "");
    // Clicks the item of that id in the open popup menu.
    bool ChoosePopup(int id);
    // Closes whatever menu is open (Escape until none is shown).
    bool CloseAll();
    bool ClickTool(int id);
    // A right click in the middle of a statistics bar's graph, which opens its "&Stats" menu.
    bool RightClickStatBar(int barId);

    // Dumps until ok holds; the last dump.
    tqGuiDump WaitFor(const std::function<bool(const tqGuiDump&)>& ok, int timeoutMs = tqGuiHangMs);

private:
    bool Click(int x, int y);
    tqGuiDump WaitShown(const std::string& path);

    tqGuiSession& m_session;
};

// The dump's first "dialog" line's title, "" without one.
std::string tqDialogTitle(const tqGuiDump& dump);
