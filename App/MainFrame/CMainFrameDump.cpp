#include <wx/aui/auibar.h>
#include <wx/aui/auibook.h>
#include <wx/menu.h>
#include <wx/slider.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "App/Document/CConnectionDoc.h"
#include "App/Framework/tqGtkMenus.h"
#include "App/Inspect/CInspectObjectBar.h"
#include "App/Inspect/CInspectTreeBar.h"
#include "App/MainFrame/CChildFrame.h"
#include "App/MainFrame/CConsoleBar.h"
#include "App/MainFrame/CMainFrame.h"
#include "App/MainFrame/CPlaybackBar.h"
#include "App/Settings/CRecentFileList.h"
#include "App/Statistics/COScopeCtrl.h"
#include "App/Statistics/CStatBar.h"
#include "App/Statistics/CStatTextBar.h"
#include "App/Texts/tqDumpText.h"
#include "Lumo/Client/tqLumoClient.h"

namespace
{
const char* dockName(int direction)
{
    switch (direction)
    {
    case wxAUI_DOCK_TOP:
        return "top";
    case wxAUI_DOCK_RIGHT:
        return "right";
    case wxAUI_DOCK_BOTTOM:
        return "bottom";
    case wxAUI_DOCK_LEFT:
        return "left";
    case wxAUI_DOCK_CENTER:
        return "centre";
    default:
        return "floating";
    }
}

void dumpMenuChecks(std::ostream& out, const wxMenu* menu)
{
    for (const wxMenuItem* item : menu->GetMenuItems())
    {
        if (item->IsSubMenu())
        {
            dumpMenuChecks(out, item->GetSubMenu());
        }
        else if (item->IsCheckable())
        {
            out << "check\t" << item->GetId() << '\t' << (item->IsChecked() ? 1 : 0) << '\t'
                << item->GetItemLabelText().utf8_string() << '\n';
        }
    }
}

void dumpRect(std::ostream& out, const wxRect& rect)
{
    out << '\t' << rect.x << '\t' << rect.y << '\t' << rect.width << '\t' << rect.height;
}

// Every item of a menu and its submenus: what a person sees of it (enabled, check box, check mark,
// the key text) and, while it is shown, where a pointer finds it:
// "menuitem<TAB>id<TAB>enabled<TAB>checkable<TAB>checked<TAB>shown<TAB>x<TAB>y<TAB>w<TAB>h<TAB>label<TAB>
// key text<TAB>submenu<TAB>path", the path being the menu titles above it joined by "/".
void dumpMenuItems(std::ostream& out, const wxMenu* menu, const std::string& path)
{
    for (const wxMenuItem* item : menu->GetMenuItems())
    {
        if (item->IsSeparator())
        {
            continue;
        }
        const std::string label = item->GetItemLabelText().utf8_string();
        wxRect rect;
        const bool shown = tqGtkMenus::ItemScreenRect(item, rect);
        out << "menuitem\t" << item->GetId() << '\t' << (item->IsEnabled() ? 1 : 0) << '\t'
            << (item->IsCheckable() ? 1 : 0) << '\t' << (item->IsCheckable() && item->IsChecked() ? 1 : 0)
            << '\t' << (shown ? 1 : 0);
        dumpRect(out, rect);
        out << '\t' << label << '\t' << tqGtkMenus::KeyText(item) << '\t' << (item->IsSubMenu() ? 1 : 0)
            << '\t' << path << '\n';
        if (item->IsSubMenu())
        {
            dumpMenuItems(out, item->GetSubMenu(), path + "/" + label);
        }
    }
}

// The columns of a graph's plot layer that hold anything but its background: how much of the
// history is drawn.
int plottedColumns(const tqScopeGraph& graph)
{
    const tqScopeLayer& plot = graph.PlotLayer();
    int columns = 0;
    for (int x = 0; x < plot.width(); ++x)
    {
        for (int y = 0; y < plot.height(); ++y)
        {
            if (plot.pixel(x, y) != graph.BackgroundColor())
            {
                ++columns;
                break;
            }
        }
    }
    return columns;
}
} // namespace

void CMainFrame::DumpState(std::ostream& out)
{
    DumpFrameAndBars(out);
    DumpMenus(out);
    DumpToolBar(out);
    DumpDocuments(out);
    DumpPlaybackControls(out);
    const std::vector<std::string>& recent = m_recentFiles.GetEntries();
    for (size_t i = 0; i < recent.size(); ++i)
    {
        out << "recent\t" << i << '\t' << tqDumpText(recent[i]) << '\n';
    }
    DumpStatBars(out);
    if (m_wndStatTextBar != nullptr)
    {
        m_wndStatTextBar->DumpState(out);
    }
    if (m_pInspectTreeBar != nullptr)
    {
        m_pInspectTreeBar->DumpState(out);
        m_pInspectObjectBar->DumpState(out);
    }
    // The console's own text (with its "\r\n" line ends) and what its control shows.
    m_wndConsoleBar->DumpState(out);
}

// The title, the frame's place, the status bar's panes and every docking bar.
void CMainFrame::DumpFrameAndBars(std::ostream& out)
{
    out << "title\t" << GetTitle().utf8_string() << '\n';
    const wxRect rect = GetScreenRect();
    out << "frame\t" << rect.x << '\t' << rect.y << '\t' << rect.width << '\t' << rect.height << '\n';
    if (wxStatusBar* status = GetStatusBar())
    {
        for (int pane = 0; pane < status->GetFieldsCount(); ++pane)
        {
            out << "status\t" << pane << '\t' << status->GetStatusText(pane).utf8_string() << '\n';
        }
    }
    for (const Bar& bar : m_bars)
    {
        const wxAuiPaneInfo& pane = m_aui.GetPane(bar.window);
        const wxRect place = pane.IsShown() ? bar.window->GetScreenRect() : wxRect();
        out << "pane\t" << bar.id << '\t' << bar.title << '\t' << (pane.IsShown() ? "shown" : "hidden")
            << '\t' << (pane.IsFloating() ? "floating" : dockName(pane.dock_direction)) << '\t' << place.x
            << '\t' << place.y << '\t' << place.width << '\t' << place.height << '\n';
    }
}

// The menu bar's menus with their check marks, the titles where a pointer opens each, every item,
// and the popup menus open now, their items under the path "(popup)".
void CMainFrame::DumpMenus(std::ostream& out) const
{
    if (wxMenuBar* menus = GetMenuBar())
    {
        menus->UpdateMenus();
        for (size_t i = 0; i < menus->GetMenuCount(); ++i)
        {
            out << "menu\t" << menus->GetMenuLabelText(i).utf8_string() << '\n';
            dumpMenuChecks(out, menus->GetMenu(i));
        }
        for (size_t i = 0; i < menus->GetMenuCount(); ++i)
        {
            const std::string label = menus->GetMenuLabelText(i).utf8_string();
            wxRect title;
            tqGtkMenus::TitleScreenRect(menus->GetMenu(i), title);
            out << "menutitle\t" << i << '\t' << label;
            dumpRect(out, title);
            out << '\n';
            dumpMenuItems(out, menus->GetMenu(i), label);
        }
    }
    for (const wxMenu* popup : m_openPopups)
    {
        dumpMenuItems(out, popup, "(popup)");
    }
}

// Each page of the notebook with what its tab shows, then the active document's own lines.
void CMainFrame::DumpDocuments(std::ostream& out) const
{
    for (size_t page = 0; page < m_childNotebook->GetPageCount(); ++page)
    {
        const CChildFrame* frame = dynamic_cast<const CChildFrame*>(m_childNotebook->GetPage(page));
        out << "document\t" << (frame != nullptr ? frame->GetActiveDocument()->GetTitle() : std::string())
            << '\t' << (int(page) == m_childNotebook->GetSelection() ? "active" : "") << '\n';
        out << "tab\t" << page << '\t' << tqDumpText(m_childNotebook->GetPageText(page).utf8_string())
            << '\n';
    }
    if (const CConnectionDoc* document = GetActiveConnectionDoc())
    {
        document->DumpState(out);
    }
}

// Where a pointer finds the playback bar's slider and frame edit, and whether the edit has the
// keyboard focus.
void CMainFrame::DumpPlaybackControls(std::ostream& out) const
{
    if (m_wndPlaybackBar == nullptr)
    {
        return;
    }
    const wxRect slider = m_wndPlaybackBar->GetSlider()->GetScreenRect();
    const wxTextCtrl* edit = m_wndPlaybackBar->GetFrameEdit();
    const wxRect at = edit->GetScreenRect();
    out << "playbackcontrols\t" << slider.x << '\t' << slider.y << '\t' << slider.width << '\t'
        << slider.height << '\t' << at.x << '\t' << at.y << '\t' << at.width << '\t' << at.height << '\t'
        << (wxWindow::FindFocus() == edit ? 1 : 0) << '\n';
}

// Each statistics bar's graph: its channels, slot, range and units, the newest sample, where a
// pointer finds it and the pause every bar shares; then how much of its history is drawn.
void CMainFrame::DumpStatBars(std::ostream& out) const
{
    for (const StatBarInfo& info : s_statBars)
    {
        if (const auto* bar = dynamic_cast<const CStatBar*>(FindBar(info.id)))
        {
            const tqScopeGraph& graph = bar->GetGraph()->Graph();
            out << "statbar\t" << info.id << '\t' << graph.ChannelCount() << '\t' << graph.CurrentSlot()
                << '\t' << graph.LowerLimit() << '\t' << graph.UpperLimit() << '\t' << graph.DecimalPlaces()
                << '\t' << graph.XUnits() << '\t' << graph.YUnits() << '\t'
                << graph.Sample(0, graph.CurrentSlot()) << '\t';
            const wxRect at = bar->GetGraph()->GetScreenRect();
            out << at.x << '\t' << at.y << '\t' << at.width << '\t' << at.height << '\t'
                << int(tqLumoIsPerfStatPaused()) << '\n';
            out << "statplot\t" << info.id << '\t' << plottedColumns(graph) << '\n';
        }
    }
}

// The "Standard" bar's buttons: "tool<TAB>id<TAB>enabled<TAB>checkable<TAB>checked<TAB>x<TAB>y<TAB>w<TAB>h
// <TAB>tool tip<TAB>status text", and the tip the bar shows now.
void CMainFrame::DumpToolBar(std::ostream& out) const
{
    if (m_wndToolBar == nullptr)
    {
        return;
    }
    for (size_t i = 0; i < m_wndToolBar->GetToolCount(); ++i)
    {
        const wxAuiToolBarItem* tool = m_wndToolBar->FindToolByIndex(int(i));
        if (tool == nullptr || tool->GetKind() == wxITEM_SEPARATOR)
        {
            continue;
        }
        const int id = tool->GetId();
        const wxRect client = m_wndToolBar->GetToolRect(id);
        const wxRect rect(m_wndToolBar->ClientToScreen(client.GetTopLeft()), client.GetSize());
        out << "tool\t" << id << '\t' << (m_wndToolBar->GetToolEnabled(id) ? 1 : 0) << '\t'
            << (tool->GetKind() == wxITEM_CHECK ? 1 : 0) << '\t'
            << (m_wndToolBar->GetToolToggled(id) ? 1 : 0);
        dumpRect(out, rect);
        out << '\t' << tool->GetShortHelp().utf8_string() << '\t' << tool->GetLongHelp().utf8_string()
            << '\n';
    }
    out << "tooltip\t" << m_wndToolBar->GetToolTipText().utf8_string() << '\n';
}
