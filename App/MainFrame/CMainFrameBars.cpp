/*
 * Builds the frame's menu bars, tool bar, status panes and docking bars, and switches the bars on
 * and off afterwards. The ids of s_statBars run through all of it: menus, buttons, panes and
 * command bindings use the same number, so a click leads by its id through OnBarToggle to
 * ShowControlBar. CreateBars fills m_bars, which FindBar searches, and DockBars then sets which
 * bars start hidden. Visibility is not stored separately but read back from m_aui or the status
 * bar, and checks in menus and tool bar follow from that.
 */
#include <wx/aui/auibar.h>
#include <wx/aui/auibook.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/statusbr.h>

#include "App/Ids/Resource.h"
#include "App/Inspect/CInspectObjectBar.h"
#include "App/Inspect/CInspectTreeBar.h"
#include "App/MainFrame/CConsoleBar.h"
#include "App/MainFrame/CMainFrame.h"
#include "App/MainFrame/CPlaybackBar.h"
#include "App/MainFrame/tqStandardBarIcons.h"
#include "App/Statistics/COScopeCtrl.h"
#include "App/Statistics/CStatBar.h"
#include "App/Statistics/CStatTextBar.h"
#include "App/Statistics/StatTreeHelp.h"

// The order matters: CreateStandardToolBar takes performance channel n from index 2 + n, so the
// two memory rows must stay in front and the eight channels in sequence. The ids must also stay
// within ID_VIEW_STAT_BAR_FIRST to ID_VIEW_STAT_BAR_LAST, the range CreateMenus binds.
const CMainFrame::StatBarInfo CMainFrame::s_statBars[10] = {
    {0, 0, 59600, "Mem Used"},       {0, 1, 59601, "Mem Allocated"},  {1, 0, 59602, "Perf Channel 0"},
    {1, 1, 59603, "Perf Channel 1"}, {1, 2, 59604, "Perf Channel 2"}, {1, 3, 59605, "Perf Channel 3"},
    {1, 4, 59606, "Perf Channel 4"}, {1, 5, 59607, "Perf Channel 5"}, {1, 6, 59608, "Perf Channel 6"},
    {1, 7, 59609, "Perf Channel 7"}};

namespace
{
const int s_barSize = 150;

// Id 59602 gives "bar59602". These names are written into the saved perspective, so a changed
// format or id would no longer match the panes of a layout stored earlier.
wxString paneName(int id)
{
    return wxString::Format("bar%d", id);
}

} // namespace

// Serves both menu bars, as DataViews in one and Window in the other. The two object bars are
// offered only with m_bInspect, the same condition under which CreateBars makes them.
void CMainFrame::AppendBarToggles(wxMenu* menu)
{
    menu->AppendCheckItem(ID_VIEW_STANDARD_TOOLBAR, "Standard");
    menu->AppendCheckItem(ID_VIEW_STATUS_BAR, "Status Bar");
    menu->AppendCheckItem(ID_VIEW_PLAYBACK_BAR, "Playback");
    menu->AppendSeparator();
    menu->AppendCheckItem(ID_VIEW_CONSOLE, "Realtime Console");
    menu->AppendCheckItem(ID_VIEW_STAT_TEXT_BAR, "Perf Stats Summary");
    if (m_bInspect)
    {
        menu->AppendCheckItem(ID_VIEW_OBJECT_TREE, "Object Tree");
        menu->AppendCheckItem(ID_VIEW_OBJECT_DATA, "Object Data");
    }
    menu->AppendSeparator();
    for (const StatBarInfo& bar : s_statBars)
    {
        menu->AppendCheckItem(bar.id, bar.title);
    }
}

wxMenuBar* CMainFrame::CreateMainMenu()
{
    wxMenuBar* bar = new wxMenuBar;
    wxMenu* file = new wxMenu;
    AppendRecentFileMenu(file);
    file->AppendSeparator();
    file->Append(ID_APP_EXIT, "E&xit");
    bar->Append(file, "&File");
    wxMenu* dataViews = new wxMenu;
    AppendBarToggles(dataViews);
    bar->Append(dataViews, "&DataViews");
    wxMenu* help = new wxMenu;
    help->Append(ID_HELP_MANUAL, "&Help...");
    help->Append(ID_APP_ABOUT, "&About The Lumoscope...");
    bar->Append(help, "&Help");
    return bar;
}

wxMenuBar* CMainFrame::CreateDocumentMenu()
{
    wxMenuBar* bar = new wxMenuBar;
    bar->Append(CreateMovieMenu(), "&Movie");
    wxMenu* network = new wxMenu;
    network->Append(ID_NETWORK_CONNECT, "&Connect...\tCtrl+Alt+N");
    network->Append(ID_NETWORK_DISCONNECT, "&Disconnect\tCtrl+Alt+D");
    network->AppendCheckItem(ID_NETWORK_AUTO_RECONNECT, "&Auto Reconnect");
    bar->Append(network, "&Network");
    bar->Append(CreateEditMenu(), "&Edit");
    bar->Append(CreateViewMenu(), "&View");
    wxMenu* window = new wxMenu;
    AppendBarToggles(window);
    bar->Append(window, "&Window");
    wxMenu* help = new wxMenu;
    help->Append(ID_HELP_MANUAL, "&Help...");
    help->Append(ID_APP_ABOUT, "&About The Lumoscope...");
    bar->Append(help, "&Help");
    return bar;
}

// Both menu bars are built up front, though only one is attached at a time. The handlers are bound
// to the frame and not to a menu, so they serve either bar and the tool bar's buttons with the
// same ids.
void CMainFrame::CreateMenus()
{
    m_mainMenu = CreateMainMenu();
    m_documentMenu = CreateDocumentMenu();
    AppendStatisticsHelp(m_mainMenu);
    AppendStatisticsHelp(m_documentMenu);
    Bind(wxEVT_MENU, &CMainFrame::OnHelpAboutStatistics, this, ID_HELP_ABOUT_STATISTICS);
    SetMenuBar(m_mainMenu);
    UpdateRecentFileMenus();
    // The casts give the braced list one element type, which its deduction needs.
    for (int id : {int(ID_VIEW_CONSOLE), int(ID_VIEW_STAT_TEXT_BAR), int(ID_VIEW_OBJECT_TREE),
                   int(ID_VIEW_OBJECT_DATA), int(ID_VIEW_STANDARD_TOOLBAR), int(ID_VIEW_STATUS_BAR)})
    {
        Bind(wxEVT_MENU, &CMainFrame::OnBarToggle, this, id);
        Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateBarToggle, this, id);
    }
    // The playback bar's toggle has a handler of its own, which says when no movie plays.
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateBarToggle, this, ID_VIEW_PLAYBACK_BAR);
    // One binding over the id range covers all ten graph bars; the handler tells them apart by the
    // event's id.
    Bind(wxEVT_MENU, &CMainFrame::OnBarToggle, this, ID_VIEW_STAT_BAR_FIRST, ID_VIEW_STAT_BAR_LAST);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateBarToggle, this, ID_VIEW_STAT_BAR_FIRST,
         ID_VIEW_STAT_BAR_LAST);
}

void CMainFrame::AppendStatisticsHelp(wxMenuBar* bar)
{
    // FindMenu ignores the mnemonic, so "Help" finds the menu appended as "&Help". A bar without
    // such a menu is left as it is.
    const int help = bar->FindMenu("Help");
    if (help != wxNOT_FOUND)
    {
        bar->GetMenu(size_t(help))->Append(ID_HELP_ABOUT_STATISTICS, "&About the Statistics view");
    }
}

void CMainFrame::OnHelpAboutStatistics(wxCommandEvent&)
{
    StatTreeHelp dialog(this);
    dialog.ShowModal();
}

// A frame with a document shows the document's menu, as an MDI child frame's menu replaces the frame's.
void CMainFrame::UpdateMenuBar()
{
    // Reads m_childNotebook without a null test, so it may run only after CreateBars. SetMenuBar
    // detaches the previous bar without deleting it, which lets the two be exchanged repeatedly.
    wxMenuBar* wanted = m_childNotebook->GetPageCount() > 0 ? m_documentMenu : m_mainMenu;
    if (GetMenuBar() != wanted)
    {
        SetMenuBar(wanted);
    }
}

void CMainFrame::CreateStandardToolBar()
{
    // The buttons of tool bar resource 128, 0 for a separator, with their tips and the prompts the
    // status bar shows while the pointer is over them. The bar toggles and Record are check buttons:
    // pressed while their bar is shown, or while a recording runs.
    struct Tool
    {
        int id;
        const char* tip;
        const char* prompt;
    };
    const Tool tools[] = {
        {ID_MOVIE_OPEN, "Open movie", "Open a recorded movie and play it"},
        {ID_MOVIE_RECORD, "Record", "Record the connected server's stream to a movie file"},
        {ID_MOVIE_STOP, "Stop", "Stop the recording"},
        {0, nullptr, nullptr},
        {ID_NETWORK_CONNECT, "Connect", "Connect to a debug server"},
        {ID_NETWORK_DISCONNECT, "Disconnect", "Disconnect from the server and stop reconnecting"},
        {0, nullptr, nullptr},
        {ID_VIEW_CONSOLE, "Realtime Console", "Show or hide the Realtime Console"},
        {ID_VIEW_OBJECT_TREE, "Object Tree", "Show or hide the Object Tree"},
        {ID_VIEW_OBJECT_DATA, "Object Data", "Show or hide the Object Data"},
        {0, nullptr, nullptr},
        {ID_VIEW_MEM_USED, "Mem Used", "Show or hide the graph of the memory used"},
        {ID_VIEW_MEM_ALLOCATED, "Mem Allocated", "Show or hide the graph of the memory allocated"},
        {ID_VIEW_STAT_TEXT_BAR, "Perf Stats Summary", "Show or hide the Perf Stats Summary"},
    };
    wxAuiToolBar* bar = new wxAuiToolBar(this, ID_VIEW_STANDARD_TOOLBAR, wxDefaultPosition, wxDefaultSize,
                                         wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_HORIZONTAL);
    // Only the four one-shot commands are normal buttons; any other id becomes a check button, so
    // a new plain command has to be added to this condition. The tip doubles as the label, which
    // is not drawn because the style lacks wxAUI_TB_TEXT.
    const auto add = [bar](int id, const wxString& tip, const wxString& prompt)
    {
        const wxItemKind kind = id == ID_MOVIE_OPEN || id == ID_MOVIE_STOP || id == ID_NETWORK_CONNECT ||
                                        id == ID_NETWORK_DISCONNECT
                                    ? wxITEM_NORMAL
                                    : wxITEM_CHECK;
        bar->AddTool(id, tip, tqStandardBarIcons::Picture(id), tip, kind);
        bar->SetToolLongHelp(id, prompt);
    };
    for (const Tool& tool : tools)
    {
        if (tool.id == 0)
        {
            bar->AddSeparator();
        }
        else
        {
            add(tool.id, tool.tip, tool.prompt);
        }
    }
    for (int channel = 0; channel < 8; ++channel)
    {
        // Channel 3 reads index 5, the row with id 59605 and title "Perf Channel 3".
        const StatBarInfo& info = s_statBars[2 + channel];
        add(info.id, info.title,
            wxString::Format("Show or hide the graph of performance channel %d", channel));
    }
    bar->SetName("Standard");
    // Realize computes the layout from the tools added so far, so it comes after the last of them.
    bar->Realize();
    m_wndToolBar = bar;
    // The prompt of the button under the pointer, in the status bar's first pane, as menu items have.
    const auto prompt = [this, bar](wxMouseEvent& event)
    {
        // Over a gap there is no tool and the pane falls back to "Ready".
        const wxAuiToolBarItem* tool = bar->FindToolByPosition(event.GetX(), event.GetY());
        SetStatusText(tool != nullptr ? tool->GetLongHelp() : wxString("Ready"), 0);
        // Skipping lets the tool bar's own mouse handling, such as hover and tips, still see the
        // event.
        event.Skip();
    };
    bar->Bind(wxEVT_MOTION, prompt);
    bar->Bind(wxEVT_ENTER_WINDOW, prompt);
    bar->Bind(wxEVT_LEAVE_WINDOW,
              [this](wxMouseEvent& event)
              {
                  SetStatusText("Ready", 0);
                  event.Skip();
              });
    m_aui.AddPane(
        bar,
        wxAuiPaneInfo().Name(paneName(ID_VIEW_STANDARD_TOOLBAR)).Caption("Standard").ToolbarPane().Top());
}

void CMainFrame::CreateStatusPanes()
{
    wxStatusBar* status = CreateStatusBar(4, wxSTB_DEFAULT_STYLE, AFX_IDW_STATUS_BAR);
    // The pane of width -1 takes what the fixed 800 pixels leave: in a bar 1000 wide that is about
    // 200.
    const int widths[] = {-1, 500, 100, 200};
    status->SetStatusWidths(4, widths);
    // Help texts of menu items go to this pane too, the one the tool bar prompts use.
    SetStatusBarPane(0);
    SetStatusText("Ready", 0);
    SetStatusText("Welcome to the Tarqo Lumoscope", 1);
}

// Registers a bar twice: in m_bars, where FindBar looks it up by id, and in m_aui, which lays it
// out. No layout pass is made here, so the pane takes its place at the next m_aui.Update().
void CMainFrame::AddBar(int id, const char* title, wxWindow* window, const wxAuiPaneInfo& place)
{
    window->SetName(title);
    m_bars.push_back(Bar{id, title, window});
    // The setters of wxAuiPaneInfo change the object they are called on. Working on a copy keeps
    // the caller's placement, which CreateBars reuses for several bars, free of this bar's name
    // and caption.
    wxAuiPaneInfo info = place;
    m_aui.AddPane(window,
                  info.Name(paneName(id)).Caption(title).BestSize(s_barSize, s_barSize).MinSize(60, 40));
}

// Makes the bars as children of the frame and then the notebook they surround. RefreshStatBars and
// its siblings cast by id, so each id in s_statBars must be registered here with a CStatBar.
void CMainFrame::CreateBars()
{
    const wxAuiPaneInfo bottom = wxAuiPaneInfo().Bottom();
    const wxAuiPaneInfo right = wxAuiPaneInfo().Right();
    m_wndPlaybackBar = new CPlaybackBar(this, ID_VIEW_PLAYBACK_BAR);
    // The bar gets a function and not a document, so each call yields the document active at that
    // moment.
    m_wndPlaybackBar->SetDocumentSource([this] { return GetActiveConnectionDoc(); });
    AddBar(ID_VIEW_PLAYBACK_BAR, "Playback", m_wndPlaybackBar, wxAuiPaneInfo().Bottom().Row(2));
    // GetPane returns a reference to the manager's own record, so this replaces the 150 by 150
    // best size AddBar has just given with a strip 32 high.
    m_aui.GetPane(m_wndPlaybackBar).BestSize(600, 32).MinSize(100, 32);
    for (const StatBarInfo& bar : s_statBars)
    {
        AddBar(bar.id, bar.title,
               new CStatBar(this, bar.id, tqStatBarKind(bar.group), bar.channel, m_profile), bottom);
    }
    m_wndConsoleBar = new CConsoleBar(this, ID_VIEW_CONSOLE);
    AddBar(ID_VIEW_CONSOLE, "Realtime Console", m_wndConsoleBar, right);
    m_wndStatTextBar = new CStatTextBar(this, ID_VIEW_STAT_TEXT_BAR, m_profile);
    AddBar(ID_VIEW_STAT_TEXT_BAR, "Perf Stats Summary", m_wndStatTextBar, bottom);
    if (m_bInspect)
    {
        m_pInspectTreeBar = new CInspectTreeBar(this, *this, ID_VIEW_OBJECT_TREE);
        m_pInspectObjectBar = new CInspectObjectBar(this, ID_VIEW_OBJECT_DATA);
        m_pInspectTreeBar->SetObjectBar(m_pInspectObjectBar);
        AddBar(ID_VIEW_OBJECT_TREE, "Object Tree", m_pInspectTreeBar, right);
        AddBar(ID_VIEW_OBJECT_DATA, "Object Data", m_pInspectObjectBar, right);
        // The bar's context menu commands, also as the harness gives them to the frame.
        for (int command : {int(CInspectTreeBar::ID_FIND_VISUAL_SELECTION),
                            int(CInspectTreeBar::ID_REQUEST_ALL_TOP_LEVELS)})
        {
            // wxPostEvent queues a copy for the tree bar, which handles it after the current event
            // and not within this call.
            Bind(
                wxEVT_MENU, [this](wxCommandEvent& event) { wxPostEvent(m_pInspectTreeBar, event); },
                command);
        }
    }

    m_childNotebook = new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                        wxAUI_NB_TOP | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS);
    m_childNotebook->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &CMainFrame::OnPageChanged, this);
    m_aui.AddPane(m_childNotebook, wxAuiPaneInfo().Name(s_documentPane).CenterPane().PaneBorder(false));
}

// Sets the default arrangement: of the graphs only 59602, "Perf Channel 0", is shown, and the
// playback and object bars start hidden. The console and the summary are not touched and keep the
// shown state of a new pane. Without m_bInspect the object bar ids find no window and the calls do
// nothing.
void CMainFrame::DockBars()
{
    // One layout pass for all of them, which LoadFrame makes next.
    ShowControlBar(ID_VIEW_OBJECT_TREE, false, true);
    ShowControlBar(ID_VIEW_OBJECT_DATA, false, true);
    ShowControlBar(ID_VIEW_PLAYBACK_BAR, false, true);
    for (const StatBarInfo& bar : s_statBars)
    {
        ShowControlBar(bar.id, bar.id == 59602, true);
    }
}

void CMainFrame::RefreshStatBars()
{
    if (m_wndStatTextBar != nullptr)
    {
        m_wndStatTextBar->ShowPendingError();
    }
    // Pending errors are shown even for a hidden bar, but its graph is not refreshed. Its
    // m_changed stays set, so the first refresh after the bar is shown again brings the graph up
    // to date.
    for (const StatBarInfo& info : s_statBars)
    {
        auto* bar = static_cast<CStatBar*>(FindBar(info.id));
        if (bar != nullptr)
        {
            bar->ShowPendingError();
        }
        if (bar != nullptr && bar->m_changed && IsBarVisible(info.id))
        {
            bar->GetGraph()->Show();
            bar->m_changed = false;
        }
    }
}

void CMainFrame::ResetStatBars()
{
    for (const StatBarInfo& info : s_statBars)
    {
        if (auto* bar = static_cast<CStatBar*>(FindBar(info.id)))
        {
            bar->PushEmptySamples(5);
        }
    }
}

void CMainFrame::RestoreStatBars()
{
    for (const StatBarInfo& info : s_statBars)
    {
        if (auto* bar = static_cast<CStatBar*>(FindBar(info.id)))
        {
            bar->RestoreEnabledStats();
        }
    }
}

// Knows only what AddBar registered. The standard tool bar, the status bar and the notebook are
// not in m_bars and give null, which is why IsBarVisible and ShowControlBar treat the first two
// separately.
wxWindow* CMainFrame::FindBar(int id) const
{
    for (const Bar& bar : m_bars)
    {
        if (bar.id == id)
        {
            return bar.window;
        }
    }
    return nullptr;
}

tqBool CMainFrame::IsBarVisible(int id) const
{
    if (id == ID_VIEW_STATUS_BAR)
    {
        return GetStatusBar() != nullptr && GetStatusBar()->IsShown();
    }
    wxWindow* window = id == ID_VIEW_STANDARD_TOOLBAR ? m_wndToolBar : FindBar(id);
    if (window == nullptr)
    {
        return false;
    }
    // GetPane is not const in wxAuiManager, hence the cast; the pane is only read. For a window
    // the manager does not hold it returns an empty pane, which IsOk rejects.
    wxAuiPaneInfo& pane = const_cast<wxAuiManager&>(m_aui).GetPane(window);
    return pane.IsOk() && pane.IsShown();
}

// With delay set, the pane is only marked and the caller must see to a later m_aui.Update(), so
// that many changes cost one layout pass. The status bar is no pane and ignores delay.
void CMainFrame::ShowControlBar(int id, tqBool show, tqBool delay)
{
    if (id == ID_VIEW_STATUS_BAR)
    {
        if (GetStatusBar() != nullptr)
        {
            GetStatusBar()->Show(show);
            // The frame's client area, and the docking layout in it, take the status bar's room.
            SendSizeEvent();
        }
        return;
    }
    wxWindow* window = id == ID_VIEW_STANDARD_TOOLBAR ? m_wndToolBar : FindBar(id);
    if (window == nullptr)
    {
        return;
    }
    m_aui.GetPane(window).Show(show);
    if (!delay)
    {
        m_aui.Update();
    }
}

void CMainFrame::OnBarToggle(wxCommandEvent& event)
{
    // The new state is the opposite of the bar's actual one, not the check state the event
    // carries, so menu and tool bar cannot drift apart.
    ShowControlBar(event.GetId(), !IsBarVisible(event.GetId()));
}

void CMainFrame::OnUpdateBarToggle(wxUpdateUIEvent& event)
{
    event.Check(IsBarVisible(event.GetId()));
}

void CMainFrame::UpdateStatsText()
{
    if (m_wndStatTextBar != nullptr)
    {
        m_wndStatTextBar->UpdateStatsText();
    }
}

void CMainFrame::ShowNoStats()
{
    if (m_wndStatTextBar != nullptr)
    {
        m_wndStatTextBar->ShowNoStats();
    }
}

void CMainFrame::ClearInspectBars()
{
    // Testing one pointer is enough, since CreateBars sets both object bars together or neither.
    if (m_pInspectTreeBar != nullptr)
    {
        m_pInspectTreeBar->ClearTree();
        m_pInspectObjectBar->ClearGrid();
    }
}
