#pragma once
// The lines of the program's state dump, read by the names of their fields. Each kind of line has its
// view here, laid out as its writer writes it (the automation's dump of the open dialogs, and the
// DumpState of the main frame, the document, the 3-D view and the bars): this file is the one place
// that counts a line's tabs.
//
// A view keeps a copy of its line, so it outlives the dump it was read from. A field the line lacks,
// or any field of a line the dump lacks, reads as tqDumpMissing; found() tells the two apart.

#include <string>
#include <vector>

#include "App/Support/tqGuiSession.h"
#include "App/Support/tqScreenGrab.h"

// What a view gives for a field that is not there.
inline constexpr char tqDumpMissing[] = "<none>";

// A dump line of any kind, and its fields by place for the views below.
class tqDumpFields
{
public:
    tqDumpFields() = default;
    explicit tqDumpFields(const tqDumpLine& line) : m_line(line), m_found(true) {}

    // Whether the dump had the line.
    bool found() const { return m_found; }
    // The line as the dump wrote it, key first; empty when not found.
    const tqDumpLine& line() const { return m_line; }
    size_t size() const { return m_line.size(); }

protected:
    std::string at(size_t index) const
    {
        return index < m_line.size() ? m_line[index] : std::string(tqDumpMissing);
    }
    // The fields from index on: x, y, width and height; an empty rectangle when the line lacks them.
    tqScreenRect rectAt(size_t index) const
    {
        tqScreenRect rect;
        if (index + 4 <= m_line.size())
        {
            rect = {std::stoi(m_line[index]), std::stoi(m_line[index + 1]), std::stoi(m_line[index + 2]),
                    std::stoi(m_line[index + 3])};
        }
        return rect;
    }
    // Every field from index on.
    std::vector<std::string> from(size_t index) const
    {
        return index < m_line.size() ? std::vector<std::string>(m_line.begin() + long(index), m_line.end())
                                     : std::vector<std::string>();
    }

private:
    tqDumpLine m_line;
    bool m_found = false;
};

// The views of one kind of line: Kind::KEY, the line's first field, names the kind, and Kind::FIELDS
// is how many fields its writer writes, the key included.
template <class Kind> class tqDumpKind : public tqDumpFields
{
public:
    using tqDumpFields::tqDumpFields;

    // The dump's first line of the kind whose field after the key is first (any when first is empty);
    // a view that is not found when there is none.
    static Kind find(const tqGuiDump& dump, const std::string& first = std::string())
    {
        const tqDumpLine* line = dump.find(Kind::KEY, first);
        return line != nullptr ? Kind(*line) : Kind();
    }
    static Kind find(const tqGuiDump& dump, int first) { return find(dump, std::to_string(first)); }
    // Every line of the kind, in the dump's order.
    static std::vector<Kind> all(const tqGuiDump& dump)
    {
        std::vector<Kind> kinds;
        for (const tqDumpLine& line : dump.lines)
        {
            if (!line.empty() && line[0] == Kind::KEY)
            {
                kinds.push_back(Kind(line));
            }
        }
        return kinds;
    }
    // Whether the line holds every field its writer writes, no more and no fewer.
    bool complete() const { return size() == Kind::FIELDS; }
};

// ---- The main frame

// The frame's title.
struct tqDumpTitle : tqDumpKind<tqDumpTitle>
{
    static constexpr const char* KEY = "title";
    static constexpr size_t FIELDS = 2;
    using tqDumpKind::tqDumpKind;
    std::string text() const { return at(1); }
};

// Where the frame stands on the screen.
struct tqDumpFrame : tqDumpKind<tqDumpFrame>
{
    static constexpr const char* KEY = "frame";
    static constexpr size_t FIELDS = 5;
    using tqDumpKind::tqDumpKind;
    tqScreenRect rect() const { return rectAt(1); }
    // x, y, width and height as the dump wrote them.
    std::vector<std::string> place() const { return from(1); }
    std::string width() const { return at(3); }
};

// One pane of the status bar: 0 the prompts, 1 the source, 2 "CAP", 3 "NUM".
struct tqDumpStatus : tqDumpKind<tqDumpStatus>
{
    static constexpr const char* KEY = "status";
    static constexpr size_t FIELDS = 3;
    using tqDumpKind::tqDumpKind;
    std::string pane() const { return at(1); }
    std::string text() const { return at(2); }
};

// A docking bar, by its id: its title, "shown" or "hidden", where it docks ("top", "right",
// "bottom", "left", "centre" or "floating") and, while shown, its window's place on the screen.
struct tqDumpPane : tqDumpKind<tqDumpPane>
{
    static constexpr const char* KEY = "pane";
    static constexpr size_t FIELDS = 9;
    using tqDumpKind::tqDumpKind;
    std::string id() const { return at(1); }
    std::string title() const { return at(2); }
    std::string shown() const { return at(3); }
    std::string dock() const { return at(4); }
    tqScreenRect rect() const { return rectAt(5); }
};

// A menu of the bar, by its title.
struct tqDumpMenu : tqDumpKind<tqDumpMenu>
{
    static constexpr const char* KEY = "menu";
    static constexpr size_t FIELDS = 2;
    using tqDumpKind::tqDumpKind;
    std::string title() const { return at(1); }
};

// A check item of the bar's menus, by its command id: its mark ("1" or "0") and label.
struct tqDumpCheck : tqDumpKind<tqDumpCheck>
{
    static constexpr const char* KEY = "check";
    static constexpr size_t FIELDS = 4;
    using tqDumpKind::tqDumpKind;
    std::string id() const { return at(1); }
    std::string checked() const { return at(2); }
    std::string label() const { return at(3); }
};

// An item of a menu of the bar or of an open popup menu, by its command id: whether it is enabled,
// has a check box and is checked, whether it is shown and where, its label and key text, whether it
// opens a submenu, and the menu titles above it joined by "/" ("(popup)" in a popup menu). Tests
// read these through tqGuiMenuItem (App/Support/tqGuiMenus.h).
struct tqDumpMenuItem : tqDumpKind<tqDumpMenuItem>
{
    static constexpr const char* KEY = "menuitem";
    static constexpr size_t FIELDS = 14;
    using tqDumpKind::tqDumpKind;
    std::string id() const { return at(1); }
    std::string enabled() const { return at(2); }
    std::string checkable() const { return at(3); }
    std::string checked() const { return at(4); }
    std::string shown() const { return at(5); }
    tqScreenRect rect() const { return rectAt(6); }
    std::string label() const { return at(10); }
    std::string keyText() const { return at(11); }
    std::string submenu() const { return at(12); }
    std::string path() const { return at(13); }
};

// A button of the "Standard" bar, by its command id: whether it is enabled, has a pressed state and
// is pressed, where it is, its tool tip and its status bar prompt. Tests read these through
// tqGuiTool (App/Support/tqGuiMenus.h).
struct tqDumpTool : tqDumpKind<tqDumpTool>
{
    static constexpr const char* KEY = "tool";
    static constexpr size_t FIELDS = 11;
    using tqDumpKind::tqDumpKind;
    std::string id() const { return at(1); }
    std::string enabled() const { return at(2); }
    std::string checkable() const { return at(3); }
    std::string checked() const { return at(4); }
    tqScreenRect rect() const { return rectAt(5); }
    std::string tip() const { return at(9); }
    std::string prompt() const { return at(10); }
};

// A menu title of the bar, by its place: its label and where a pointer finds it.
struct tqDumpMenuTitle : tqDumpKind<tqDumpMenuTitle>
{
    static constexpr const char* KEY = "menutitle";
    static constexpr size_t FIELDS = 7;
    using tqDumpKind::tqDumpKind;
    std::string index() const { return at(1); }
    std::string label() const { return at(2); }
    tqScreenRect rect() const { return rectAt(3); }
};

// The tip the "Standard" bar shows now.
struct tqDumpTooltip : tqDumpKind<tqDumpTooltip>
{
    static constexpr const char* KEY = "tooltip";
    static constexpr size_t FIELDS = 2;
    using tqDumpKind::tqDumpKind;
    std::string text() const { return at(1); }
};

// A page of the centre notebook: its document's title and "active" for the selected page.
struct tqDumpDocument : tqDumpKind<tqDumpDocument>
{
    static constexpr const char* KEY = "document";
    static constexpr size_t FIELDS = 3;
    using tqDumpKind::tqDumpKind;
    std::string title() const { return at(1); }
    std::string active() const { return at(2); }
};

// What a page's tab shows, by the page's place.
struct tqDumpTab : tqDumpKind<tqDumpTab>
{
    static constexpr const char* KEY = "tab";
    static constexpr size_t FIELDS = 3;
    using tqDumpKind::tqDumpKind;
    std::string page() const { return at(1); }
    std::string text() const { return at(2); }
};

// Where the playback bar's slider and frame edit are, and whether the edit has the focus ("1").
struct tqDumpPlaybackControls : tqDumpKind<tqDumpPlaybackControls>
{
    static constexpr const char* KEY = "playbackcontrols";
    static constexpr size_t FIELDS = 10;
    using tqDumpKind::tqDumpKind;
    tqScreenRect slider() const { return rectAt(1); }
    tqScreenRect edit() const { return rectAt(5); }
    std::string editFocused() const { return at(9); }
};

// An entry of the recent files, by its place (0 the newest).
struct tqDumpRecent : tqDumpKind<tqDumpRecent>
{
    static constexpr const char* KEY = "recent";
    static constexpr size_t FIELDS = 3;
    using tqDumpKind::tqDumpKind;
    std::string index() const { return at(1); }
    std::string path() const { return at(2); }
};

// A statistics bar's graph, by the bar's id: its channels, the slot it writes, its range, decimals,
// captions and newest sample, where a pointer finds it, and the pause every bar shares ("1").
struct tqDumpStatBar : tqDumpKind<tqDumpStatBar>
{
    static constexpr const char* KEY = "statbar";
    static constexpr size_t FIELDS = 15;
    using tqDumpKind::tqDumpKind;
    std::string id() const { return at(1); }
    std::string channels() const { return at(2); }
    std::string slot() const { return at(3); }
    std::string lower() const { return at(4); }
    std::string upper() const { return at(5); }
    std::string decimals() const { return at(6); }
    std::string xUnits() const { return at(7); }
    std::string yUnits() const { return at(8); }
    std::string newestSample() const { return at(9); }
    tqScreenRect graph() const { return rectAt(10); }
    std::string paused() const { return at(14); }
};

// How many columns of a statistics bar's plot hold anything but its background.
struct tqDumpStatPlot : tqDumpKind<tqDumpStatPlot>
{
    static constexpr const char* KEY = "statplot";
    static constexpr size_t FIELDS = 3;
    using tqDumpKind::tqDumpKind;
    std::string id() const { return at(1); }
    std::string columns() const { return at(2); }
};

// The "Perf Stats Summary" bar: its background ("0xRRGGBB"), paused look, the cursor's node, the
// selection, the report, what its control shows and the control's font.
struct tqDumpStatText : tqDumpKind<tqDumpStatText>
{
    static constexpr const char* KEY = "stattext";
    static constexpr size_t FIELDS = 9;
    using tqDumpKind::tqDumpKind;
    std::string background() const { return at(1); }
    std::string paused() const { return at(2); }
    std::string cursor() const { return at(3); }
    std::string selectionFrom() const { return at(4); }
    std::string selectionTo() const { return at(5); }
    std::string report() const { return at(6); }
    std::string shown() const { return at(7); }
    std::string font() const { return at(8); }
};

// ---- The object bars

// A row of the object tree, in tree order: its depth, text, colour ("0xRRGGBB"), whether it has
// children, is expanded and selected ("1" or "0"), and where it stands on the screen.
struct tqDumpTree : tqDumpKind<tqDumpTree>
{
    static constexpr const char* KEY = "tree";
    static constexpr size_t FIELDS = 11;
    using tqDumpKind::tqDumpKind;
    std::string depth() const { return at(1); }
    std::string text() const { return at(2); }
    std::string colour() const { return at(3); }
    std::string hasChildren() const { return at(4); }
    std::string expanded() const { return at(5); }
    std::string selected() const { return at(6); }
    tqScreenRect rect() const { return rectAt(7); }
};

// The id of the object the data bar's grid shows.
struct tqDumpGridShown : tqDumpKind<tqDumpGridShown>
{
    static constexpr const char* KEY = "gridshown";
    static constexpr size_t FIELDS = 2;
    using tqDumpKind::tqDumpKind;
    std::string id() const { return at(1); }
};

// A row of the data bar's grid, by its path ("Object Members/12/1"): its caption, value, help text,
// where it stands on the screen and the grid's splitter position.
struct tqDumpGrid : tqDumpKind<tqDumpGrid>
{
    static constexpr const char* KEY = "grid";
    static constexpr size_t FIELDS = 10;
    using tqDumpKind::tqDumpKind;
    std::string path() const { return at(1); }
    std::string caption() const { return at(2); }
    std::string value() const { return at(3); }
    std::string help() const { return at(4); }
    tqScreenRect rect() const { return rectAt(5); }
    std::string splitter() const { return at(9); }
};

// ---- The console

// A console tab's own text, by the tab (0 "Local", 1 "Remote"), as tqUndumpText reads it back.
struct tqDumpConsole : tqDumpKind<tqDumpConsole>
{
    static constexpr const char* KEY = "console";
    static constexpr size_t FIELDS = 3;
    using tqDumpKind::tqDumpKind;
    std::string tab() const { return at(1); }
    std::string text() const { return at(2); }
};

// What a console tab's control shows, by the tab.
struct tqDumpConsoleView : tqDumpKind<tqDumpConsoleView>
{
    static constexpr const char* KEY = "consoleview";
    static constexpr size_t FIELDS = 3;
    using tqDumpKind::tqDumpKind;
    std::string tab() const { return at(1); }
    std::string text() const { return at(2); }
};

// Where a pointer finds a console tab's title, by the tab.
struct tqDumpConsoleTab : tqDumpKind<tqDumpConsoleTab>
{
    static constexpr const char* KEY = "consoletab";
    static constexpr size_t FIELDS = 4;
    using tqDumpKind::tqDumpKind;
    std::string tab() const { return at(1); }
    std::string x() const { return at(2); }
    std::string y() const { return at(3); }
};

// The line at the bottom of the shown console tab: the tab, that line's number, the control's line
// count and the line's text.
struct tqDumpConsoleBottom : tqDumpKind<tqDumpConsoleBottom>
{
    static constexpr const char* KEY = "consolebottom";
    static constexpr size_t FIELDS = 5;
    using tqDumpKind::tqDumpKind;
    std::string tab() const { return at(1); }
    std::string line() const { return at(2); }
    std::string lines() const { return at(3); }
    std::string text() const { return at(4); }
};

// ---- The live document

// The connection: host, port, the network state (0 none, 2 connected) and auto-reconnect.
struct tqDumpConnection : tqDumpKind<tqDumpConnection>
{
    static constexpr const char* KEY = "connection";
    static constexpr size_t FIELDS = 5;
    using tqDumpKind::tqDumpKind;
    std::string host() const { return at(1); }
    std::string port() const { return at(2); }
    std::string state() const { return at(3); }
    std::string autoReconnect() const { return at(4); }
};

// The frame counter, and the bytes taken in since the last step (0 for the scene of a whole frame).
struct tqDumpFrames : tqDumpKind<tqDumpFrames>
{
    static constexpr const char* KEY = "frames";
    static constexpr size_t FIELDS = 3;
    using tqDumpKind::tqDumpKind;
    std::string count() const { return at(1); }
    std::string pendingBytes() const { return at(2); }
};

// The movie: its state (0 none, 1 playing, 2 recording), whether one is open, its frames, paused,
// forward and real-time playback ("1" or "0").
struct tqDumpMovie : tqDumpKind<tqDumpMovie>
{
    static constexpr const char* KEY = "movie";
    static constexpr size_t FIELDS = 7;
    using tqDumpKind::tqDumpKind;
    std::string state() const { return at(1); }
    std::string open() const { return at(2); }
    std::string frameCount() const { return at(3); }
    std::string paused() const { return at(4); }
    std::string forward() const { return at(5); }
    std::string realTime() const { return at(6); }
};

// The playback bar as the document sets it: shown, the slider's range and selection, its position,
// the frame edit's text, the counter's text, and whether the edit takes typing.
struct tqDumpPlaybackBar : tqDumpKind<tqDumpPlaybackBar>
{
    static constexpr const char* KEY = "playbackbar";
    static constexpr size_t FIELDS = 10;
    using tqDumpKind::tqDumpKind;
    std::string shown() const { return at(1); }
    std::string rangeMin() const { return at(2); }
    std::string rangeMax() const { return at(3); }
    std::string selectionMin() const { return at(4); }
    std::string selectionMax() const { return at(5); }
    std::string position() const { return at(6); }
    std::string frameText() const { return at(7); }
    std::string countText() const { return at(8); }
    std::string editable() const { return at(9); }
};

// A recent server, by its place: host and port.
struct tqDumpMru : tqDumpKind<tqDumpMru>
{
    static constexpr const char* KEY = "mru";
    static constexpr size_t FIELDS = 4;
    using tqDumpKind::tqDumpKind;
    std::string index() const { return at(1); }
    std::string host() const { return at(2); }
    std::string port() const { return at(3); }
};

// A material that the display object dialog gave a shape, by its display id: its alpha, textures and
// whether it is transparent.
struct tqDumpOverride : tqDumpKind<tqDumpOverride>
{
    static constexpr const char* KEY = "override";
    static constexpr size_t FIELDS = 5;
    using tqDumpKind::tqDumpKind;
    std::string id() const { return at(1); }
    std::string alpha() const { return at(2); }
    std::string textures() const { return at(3); }
    std::string transparent() const { return at(4); }
};

// How many materials the active display world holds.
struct tqDumpWorldMaterials : tqDumpKind<tqDumpWorldMaterials>
{
    static constexpr const char* KEY = "worldmaterials";
    static constexpr size_t FIELDS = 2;
    using tqDumpKind::tqDumpKind;
    std::string count() const { return at(1); }
};

// ---- The active 3-D view

// Whether the view made its window, the window's flags and the frames it drew.
struct tqDumpView : tqDumpKind<tqDumpView>
{
    static constexpr const char* KEY = "view";
    static constexpr size_t FIELDS = 4;
    using tqDumpKind::tqDumpKind;
    std::string windowMade() const { return at(1); }
    std::string windowFlags() const { return at(2); }
    std::string framesDrawn() const { return at(3); }
};

// The hover text the view shows.
struct tqDumpHover : tqDumpKind<tqDumpHover>
{
    static constexpr const char* KEY = "hover";
    static constexpr size_t FIELDS = 2;
    using tqDumpKind::tqDumpKind;
    std::string text() const { return at(1); }
};

// Where the view stands on the screen.
struct tqDumpViewRect : tqDumpKind<tqDumpViewRect>
{
    static constexpr const char* KEY = "viewrect";
    static constexpr size_t FIELDS = 5;
    using tqDumpKind::tqDumpKind;
    tqScreenRect rect() const { return rectAt(1); }
};

// The display objects of the view's world, and the entries of its display bridge.
struct tqDumpViewWorld : tqDumpKind<tqDumpViewWorld>
{
    static constexpr const char* KEY = "viewworld";
    static constexpr size_t FIELDS = 3;
    using tqDumpKind::tqDumpKind;
    std::string objects() const { return at(1); }
    std::string entries() const { return at(2); }
};

// How many viewports the view's window has, and whether it draws their borders.
struct tqDumpViewports : tqDumpKind<tqDumpViewports>
{
    static constexpr const char* KEY = "viewports";
    static constexpr size_t FIELDS = 3;
    using tqDumpKind::tqDumpKind;
    std::string count() const { return at(1); }
    std::string borders() const { return at(2); }
};

// A viewport of the window, by its place: its corners in window pixels (y from the bottom), its
// camera's eye, pan, zoom step and zoom speeds, and the camera's target.
struct tqDumpViewport : tqDumpKind<tqDumpViewport>
{
    static constexpr const char* KEY = "viewport";
    static constexpr size_t FIELDS = 15;
    using tqDumpKind::tqDumpKind;
    std::string index() const { return at(1); }
    std::string x0() const { return at(2); }
    std::string y0() const { return at(3); }
    std::string x1() const { return at(4); }
    std::string y1() const { return at(5); }
    std::string eyeX() const { return at(6); }
    std::string eyeY() const { return at(7); }
    std::string eyeZ() const { return at(8); }
    std::string panSpeed() const { return at(9); }
    std::string dollySpeed() const { return at(10); }
    std::string trackballDollySpeed() const { return at(11); }
    std::string targetX() const { return at(12); }
    std::string targetY() const { return at(13); }
    std::string targetZ() const { return at(14); }
};

// The view's pointer and keys: picking (active, kind, index), the secondary key, the split drag and
// the split's place, the last double-click (kind, index), the selected display id, the submenu the
// icon strip opened last, and whether the display bridge holds a selection.
struct tqDumpViewInput : tqDumpKind<tqDumpViewInput>
{
    static constexpr const char* KEY = "viewinput";
    static constexpr size_t FIELDS = 13;
    using tqDumpKind::tqDumpKind;
    std::string picking() const { return at(1); }
    std::string pickKind() const { return at(2); }
    std::string pickIndex() const { return at(3); }
    std::string secondary() const { return at(4); }
    std::string draggingSplit() const { return at(5); }
    std::string splitX() const { return at(6); }
    std::string splitY() const { return at(7); }
    std::string doubleClickKind() const { return at(8); }
    std::string doubleClickIndex() const { return at(9); }
    std::string selected() const { return at(10); }
    std::string optionsSubmenu() const { return at(11); }
    std::string hasSelection() const { return at(12); }
};

// How many submenus the View menu holds.
struct tqDumpViewMenu : tqDumpKind<tqDumpViewMenu>
{
    static constexpr const char* KEY = "viewmenu";
    static constexpr size_t FIELDS = 2;
    using tqDumpKind::tqDumpKind;
    std::string submenus() const { return at(1); }
};

// How often the view refreshed its hover text.
struct tqDumpHoverRefreshes : tqDumpKind<tqDumpHoverRefreshes>
{
    static constexpr const char* KEY = "hoverrefreshes";
    static constexpr size_t FIELDS = 2;
    using tqDumpKind::tqDumpKind;
    std::string count() const { return at(1); }
};

// The statistics graph overlay: its place and its plot's in view pixels (y from the bottom), and how
// deep its zoom stack is.
struct tqDumpStatGraph : tqDumpKind<tqDumpStatGraph>
{
    static constexpr const char* KEY = "statgraph";
    static constexpr size_t FIELDS = 10;
    using tqDumpKind::tqDumpKind;
    tqScreenRect rect() const { return rectAt(1); }
    tqScreenRect plot() const { return rectAt(5); }
    std::string zoomDepth() const { return at(9); }
};

// The current viewport's camera: the viewport, its eye and target, and the buttons the window holds.
struct tqDumpEye : tqDumpKind<tqDumpEye>
{
    static constexpr const char* KEY = "eye";
    static constexpr size_t FIELDS = 9;
    using tqDumpKind::tqDumpKind;
    std::string viewport() const { return at(1); }
    std::string fromX() const { return at(2); }
    std::string fromY() const { return at(3); }
    std::string fromZ() const { return at(4); }
    std::string toX() const { return at(5); }
    std::string toY() const { return at(6); }
    std::string toZ() const { return at(7); }
    std::string heldButtons() const { return at(8); }
};

// The view commands' state: two-sided lighting in the view and in its context, the current
// viewport's navigation mode, its user camera and whether it follows it; with a viewport, its pan,
// zoom step and zoom speeds, absolute pan and the clear colour (0x00BBGGRR).
struct tqDumpViewCommands : tqDumpKind<tqDumpViewCommands>
{
    static constexpr const char* KEY = "viewcommands";
    static constexpr size_t FIELDS = 11;
    using tqDumpKind::tqDumpKind;
    std::string twoSidedLighting() const { return at(1); }
    std::string contextTwoSidedLighting() const { return at(2); }
    std::string navigationMode() const { return at(3); }
    std::string userCamera() const { return at(4); }
    std::string followsUserCamera() const { return at(5); }
    std::string panSpeed() const { return at(6); }
    std::string dollySpeed() const { return at(7); }
    std::string trackballDollySpeed() const { return at(8); }
    std::string absolutePan() const { return at(9); }
    std::string background() const { return at(10); }
};

// A shown display object (in the dump and in a grab's ".objects" file), by its display id: the window
// pixel (y from the bottom) and depth its centre projects to, and its diffuse colour.
struct tqDumpObject : tqDumpKind<tqDumpObject>
{
    static constexpr const char* KEY = "object";
    static constexpr size_t FIELDS = 9;
    using tqDumpKind::tqDumpKind;
    std::string id() const { return at(1); }
    std::string x() const { return at(2); }
    std::string y() const { return at(3); }
    std::string depth() const { return at(4); }
    std::string red() const { return at(5); }
    std::string green() const { return at(6); }
    std::string blue() const { return at(7); }
    std::string alpha() const { return at(8); }
};

// ---- The open dialogs and the program

// An open dialog, by its title; a message box's text with it.
struct tqDumpDialog : tqDumpKind<tqDumpDialog>
{
    static constexpr const char* KEY = "dialog";
    static constexpr size_t FIELDS = 3;
    using tqDumpKind::tqDumpKind;
    std::string title() const { return at(1); }
    bool hasMessage() const { return complete(); }
    std::string message() const { return at(2); }
};

// Where an open dialog stands on the screen, by its title.
struct tqDumpDialogRect : tqDumpKind<tqDumpDialogRect>
{
    static constexpr const char* KEY = "dialogrect";
    static constexpr size_t FIELDS = 6;
    using tqDumpKind::tqDumpKind;
    std::string title() const { return at(1); }
    tqScreenRect rect() const { return rectAt(2); }
};

// A control of an open dialog, by its id: what it holds (a text, "1" or "0", "#RRGGBB", a slider's
// value), and a combo box's entries after it.
struct tqDumpField : tqDumpKind<tqDumpField>
{
    static constexpr const char* KEY = "field";
    static constexpr size_t FIELDS = 3; // without entries
    using tqDumpKind::tqDumpKind;
    std::string id() const { return at(1); }
    std::string value() const { return at(2); }
    std::vector<std::string> entries() const { return from(3); }
};

// A button of an open dialog's own (not OK or Cancel), by its id, with its text.
struct tqDumpButton : tqDumpKind<tqDumpButton>
{
    static constexpr const char* KEY = "button";
    static constexpr size_t FIELDS = 3;
    using tqDumpKind::tqDumpKind;
    std::string id() const { return at(1); }
    std::string text() const { return at(2); }
};

// Where a pointer finds such a button, by its id.
struct tqDumpButtonRect : tqDumpKind<tqDumpButtonRect>
{
    static constexpr const char* KEY = "buttonrect";
    static constexpr size_t FIELDS = 6;
    using tqDumpKind::tqDumpKind;
    std::string id() const { return at(1); }
    tqScreenRect rect() const { return rectAt(2); }
};

// A row of an open dialog's tree list, in depth-first order: the control's id, the text of the first
// column, its check box (0 clear, 1 ticked, 2 undetermined), whether it is selected and whether it is
// the caret ("1" or "0"), and where it stands on the screen (zeros for a row not shown).
struct tqDumpTreeItem : tqDumpKind<tqDumpTreeItem>
{
    static constexpr const char* KEY = "treeitem";
    static constexpr size_t FIELDS = 10;
    using tqDumpKind::tqDumpKind;
    std::string id() const { return at(1); }
    std::string text() const { return at(2); }
    std::string checked() const { return at(3); }
    std::string selected() const { return at(4); }
    std::string caret() const { return at(5); }
    tqScreenRect rect() const { return rectAt(6); }
};

// How many menus are open (of the bar and pop-up menus).
struct tqDumpMenus : tqDumpKind<tqDumpMenus>
{
    static constexpr const char* KEY = "menus";
    static constexpr size_t FIELDS = 2;
    using tqDumpKind::tqDumpKind;
    std::string count() const { return at(1); }
};

// How many idle steps the program has run.
struct tqDumpIdleSteps : tqDumpKind<tqDumpIdleSteps>
{
    static constexpr const char* KEY = "idlesteps";
    static constexpr size_t FIELDS = 2;
    using tqDumpKind::tqDumpKind;
    std::string count() const { return at(1); }
};

// The renderer the program draws with ("OpenGL" or "Direct3D9").
struct tqDumpRenderer : tqDumpKind<tqDumpRenderer>
{
    static constexpr const char* KEY = "renderer";
    static constexpr size_t FIELDS = 2;
    using tqDumpKind::tqDumpKind;
    std::string name() const { return at(1); }
};

// Whether the command line asked for Direct3D 9 ("1" or "0").
struct tqDumpDirect3D9Asked : tqDumpKind<tqDumpDirect3D9Asked>
{
    static constexpr const char* KEY = "direct3d9asked";
    static constexpr size_t FIELDS = 2;
    using tqDumpKind::tqDumpKind;
    std::string asked() const { return at(1); }
};

// The seconds the program took to write the lines of its dump before this one, the dump's last line.
struct tqDumpDumpSeconds : tqDumpKind<tqDumpDumpSeconds>
{
    static constexpr const char* KEY = "dumpseconds";
    static constexpr size_t FIELDS = 2;
    using tqDumpKind::tqDumpKind;
    std::string seconds() const { return at(1); }
};
