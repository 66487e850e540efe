#include "App/Support/tqGuiMenus.h"

#include <cstdlib>

#include "App/Support/tqGuiDumpLines.h"

namespace
{
int number(const std::string& text)
{
    return std::atoi(text.c_str());
}

bool anyShown(const tqGuiDump& dump, const std::string& path)
{
    for (const tqGuiMenuItem& item : tqMenuItems(dump))
    {
        if (item.shown && (path.empty() || item.path == path))
        {
            return true;
        }
    }
    return false;
}
} // namespace

std::vector<tqGuiMenuItem> tqMenuItems(const tqGuiDump& dump)
{
    std::vector<tqGuiMenuItem> items;
    for (const tqDumpMenuItem& line : tqDumpMenuItem::all(dump))
    {
        if (line.size() < tqDumpMenuItem::FIELDS)
        {
            continue;
        }
        const tqScreenRect rect = line.rect();
        tqGuiMenuItem item;
        item.id = number(line.id());
        item.enabled = line.enabled() == "1";
        item.checkable = line.checkable() == "1";
        item.checked = line.checked() == "1";
        item.shown = line.shown() == "1";
        item.x = rect.x;
        item.y = rect.y;
        item.width = rect.width;
        item.height = rect.height;
        item.label = line.label();
        item.keyText = line.keyText();
        item.submenu = line.submenu() == "1";
        item.path = line.path();
        items.push_back(item);
    }
    return items;
}

bool tqFindMenuItem(const tqGuiDump& dump, int id, tqGuiMenuItem& item, const std::string& path)
{
    for (const tqGuiMenuItem& candidate : tqMenuItems(dump))
    {
        if (candidate.id == id && (path.empty() || candidate.path == path))
        {
            item = candidate;
            return true;
        }
    }
    return false;
}

bool tqFindTool(const tqGuiDump& dump, int id, tqGuiTool& tool)
{
    for (const tqDumpTool& line : tqDumpTool::all(dump))
    {
        if (line.size() >= tqDumpTool::FIELDS && number(line.id()) == id)
        {
            const tqScreenRect rect = line.rect();
            tool = tqGuiTool{id,
                             line.enabled() == "1",
                             line.checkable() == "1",
                             line.checked() == "1",
                             rect.x,
                             rect.y,
                             rect.width,
                             rect.height,
                             line.tip(),
                             line.prompt()};
            return true;
        }
    }
    return false;
}

std::string tqDialogTitle(const tqGuiDump& dump)
{
    const tqDumpDialog dialog = tqDumpDialog::find(dump);
    return dialog.size() > 1 ? dialog.title() : std::string();
}

bool tqGuiMenus::FocusFrame()
{
    return m_session.xdotool({"search", "--sync", "--onlyvisible", "--name", "^TarqoLumoscope", "windowfocus",
                              "--sync"}) == 0;
}

bool tqGuiMenus::Click(int x, int y)
{
    return m_session.xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"}) == 0;
}

tqGuiDump tqGuiMenus::WaitFor(const std::function<bool(const tqGuiDump&)>& ok, int timeoutMs)
{
    return m_session.waitDump(ok, timeoutMs);
}

// The items of path where a dump shows them, "" when none is shown.
static std::string shownPlaces(const tqGuiDump& dump, const std::string& path)
{
    std::string places;
    for (const tqGuiMenuItem& item : tqMenuItems(dump))
    {
        if (item.shown && item.path == path)
        {
            places += std::to_string(item.x) + "," + std::to_string(item.y) + "," +
                      std::to_string(item.width) + "," + std::to_string(item.height) + " ";
        }
    }
    return places;
}

// Until the menu is shown at the same place in two dumps in a row: a menu being mapped may report
// its items before GTK has placed them.
tqGuiDump tqGuiMenus::WaitShown(const std::string& path)
{
    std::string previous;
    return WaitFor(
        [&](const tqGuiDump& dump)
        {
            const std::string places = shownPlaces(dump, path);
            const bool settled = !places.empty() && places == previous;
            previous = places;
            return settled;
        });
}

tqGuiDump tqGuiMenus::Open(const std::string& path, const std::string& mnemonic)
{
    const std::string top = path.substr(0, path.find('/'));
    // A person opens a menu from a frame without an open one.
    tqGuiDump dump = m_session.dump();
    if (anyShown(dump, ""))
    {
        CloseAll();
        dump = m_session.dump();
    }
    if (!mnemonic.empty())
    {
        // GTK may take the first Alt press after a menu closed from the keyboard for the end of its
        // keyboard navigation of the menu bar; the key is pressed again as a person would.
        for (int attempt = 0; attempt < 3 && !anyShown(dump, top); ++attempt)
        {
            if (!FocusFrame() || m_session.xdotool({"key", mnemonic}) != 0)
            {
                return tqGuiDump();
            }
            dump = m_session.waitDump([&](const tqGuiDump& d) { return anyShown(d, top); }, 3000);
            if (!anyShown(dump, top))
            {
                m_session.xdotool({"key", "Escape"});
            }
        }
    }
    else
    {
        bool clicked = false;
        for (const tqDumpMenuTitle& title : tqDumpMenuTitle::all(dump))
        {
            if (title.size() >= tqDumpMenuTitle::FIELDS && title.label() == top)
            {
                const tqScreenRect at = title.rect();
                clicked = Click(at.x + at.width / 2, at.y + at.height / 2);
            }
        }
        if (!clicked)
        {
            return tqGuiDump();
        }
    }
    dump = WaitShown(top);
    // Each submenu of the path, clicked in the menu above it.
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
    {
        const std::string parent = path.substr(0, slash);
        const size_t end = path.find('/', slash + 1);
        const std::string label = path.substr(slash + 1, end == std::string::npos ? end : end - slash - 1);
        // The pointer rests on the submenu's item, which GTK opens after its delay: a click could
        // close again a submenu that the delay opened first. Should it not open, Right opens the
        // selected item's submenu. A menu opened from the keyboard may have opened it already.
        const std::string opened = path.substr(0, end);
        if (!mnemonic.empty())
        {
            // A menu opened from the keyboard follows the keyboard: GTK selects its first item and
            // leaves the pointer alone. Down moves over the selectable items (the enabled ones) to the
            // submenu's, whose submenu then opens after GTK's delay.
            if (parent.find('/') != std::string::npos)
            {
                m_session.xdotool({"key", "Right"});
            }
            int steps = 0;
            for (const tqGuiMenuItem& item : tqMenuItems(dump))
            {
                if (item.path == parent && item.label == label)
                {
                    break;
                }
                steps += item.path == parent && item.enabled ? 1 : 0;
            }
            for (int i = 0; i < steps; ++i)
            {
                m_session.xdotool({"key", "Down"});
            }
            dump = WaitShown(opened);
            continue;
        }
        bool moved = false;
        for (const tqGuiMenuItem& item : tqMenuItems(dump))
        {
            if (item.path == parent && item.label == label && item.submenu && item.shown)
            {
                moved = m_session.xdotool({"mousemove", std::to_string(item.x + item.width / 2),
                                           std::to_string(item.y + item.height / 2)}) == 0;
                break;
            }
        }
        if (!moved)
        {
            return tqGuiDump();
        }
        const std::string sub = path.substr(0, end);
        dump = m_session.waitDump([&](const tqGuiDump& d) { return anyShown(d, sub); }, 5000);
        if (!anyShown(dump, sub))
        {
            m_session.xdotool({"key", "Right"});
        }
        dump = WaitShown(sub);
    }
    return anyShown(dump, path) ? dump : tqGuiDump();
}

bool tqGuiMenus::Choose(const std::string& path, int id, const std::string& mnemonic)
{
    const tqGuiDump dump = Open(path, mnemonic);
    tqGuiMenuItem item;
    if (!tqFindMenuItem(dump, id, item, path) || !item.shown)
    {
        CloseAll();
        return false;
    }
    return Click(item.x + item.width / 2, item.y + item.height / 2);
}

bool tqGuiMenus::ChoosePopup(int id)
{
    tqGuiMenuItem item;
    const tqGuiDump dump =
        WaitFor([&](const tqGuiDump& d) { return tqFindMenuItem(d, id, item, "(popup)") && item.shown; });
    if (!tqFindMenuItem(dump, id, item, "(popup)") || !item.shown)
    {
        return false;
    }
    return Click(item.x + item.width / 2, item.y + item.height / 2);
}

bool tqGuiMenus::CloseAll()
{
    for (int i = 0; i < 5 && anyShown(m_session.dump(), ""); ++i)
    {
        m_session.xdotool({"key", "Escape"});
    }
    return !anyShown(WaitFor([](const tqGuiDump& d) { return !anyShown(d, ""); }), "");
}

bool tqGuiMenus::ClickTool(int id)
{
    tqGuiTool tool;
    return tqFindTool(m_session.dump(), id, tool) && Click(tool.x + tool.width / 2, tool.y + tool.height / 2);
}

bool tqGuiMenus::RightClickStatBar(int barId)
{
    const tqDumpStatBar bar = tqDumpStatBar::find(m_session.dump(), barId);
    if (!bar.complete())
    {
        return false;
    }
    const tqScreenRect graph = bar.graph();
    const int x = graph.x + graph.width / 2;
    const int y = graph.y + graph.height / 2;
    return m_session.xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "3"}) == 0;
}
