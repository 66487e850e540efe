#include "App/MainFrame/CMainFrame.h"

#include <vector>
#include <unistd.h>

#include <gtk/gtk.h>

#include <wx/accel.h>
#include <wx/aui/auibook.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include "App/Document/CConnectionDoc.h"
#include "App/Framework/tqMessageBox.h"
#include "App/Framework/tqProgramFolder.h"
#include "App/Framework/tqX11Screen.h"
#include "App/Ids/Resource.h"
#include "App/MainFrame/CChildFrame.h"
#include "App/Settings/tqAppProfile.h"
#include "App/Settings/tqDockLayout.h"
#include "App/System/tqHelpManual.h"
#include "App/System/tqProcessorAffinity.h"

namespace
{
const char s_settings[] = "Settings";
const char s_barState[] = "Control Bar State";
const char s_appTitle[] = "TarqoLumoscope";

std::string currentDirectory()
{
    char folder[1024];
    return ::getcwd(folder, sizeof(folder)) != nullptr ? std::string(folder) : std::string(".");
}
} // namespace

const char CMainFrame::s_documentPane[] = "children";

CMainFrame::CMainFrame(tqAppProfile& profile, CRecentFileList& recentFiles, tqBool inspect,
                       std::function<void()> onDestroying)
    : m_profile(profile), m_recentFiles(recentFiles), m_bInspect(inspect),
      m_onDestroying(std::move(onDestroying))
{
    CTQGraphicsViewHost::Set(this);
    tqProcessorAffinity::pinProcessToHighestProcessor();
    // Nothing depends on these three: any number is kept as it is.
    m_nTabIndex = tqInt32(profile.readUnsigned(s_settings, "m_nTabIndex", 0, 0, 0xFFFFFFFFu));
    m_bDockingView = tqInt32(profile.readUnsigned(s_settings, "m_bDockingView", 1, 0, 0xFFFFFFFFu));
    m_bTabbedView = tqInt32(profile.readUnsigned(s_settings, "m_bTabbedView", 0, 0, 0xFFFFFFFFu));
    m_userKeys.Load(profile);
    m_startDirectory = currentDirectory();
}

CMainFrame::~CMainFrame()
{
    // The views and the application let go of the frame before the frame's members go: its
    // children die after them, and the views, the application's event filter and its idle handler
    // still run meanwhile.
    if (CTQGraphicsViewHost::Get() == this)
    {
        CTQGraphicsViewHost::Set(nullptr);
    }
    if (m_onDestroying)
    {
        m_onDestroying();
    }
    if (m_keymapSignal != 0)
    {
        g_signal_handler_disconnect(gdk_keymap_get_for_display(gdk_display_get_default()), m_keymapSignal);
    }
    StopSocketEvents();
    m_aui.UnInit();
    if (GetMenuBar() != m_mainMenu)
    {
        delete m_mainMenu;
    }
    if (GetMenuBar() != m_documentMenu)
    {
        delete m_documentMenu;
    }
}

tqBool CMainFrame::LoadFrame()
{
    if (!Create(nullptr, wxID_ANY, s_appTitle, wxDefaultPosition, wxSize(1024, 768),
                wxDEFAULT_FRAME_STYLE | wxCLIP_CHILDREN))
    {
        return false;
    }
    m_aui.SetManagedWindow(this);
    CreateMenus();
    CreateStandardToolBar();
    CreateStatusPanes();
    CreateBars();
    DockBars();
    m_aui.Update();

    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
    Bind(wxEVT_PAINT, &CMainFrame::OnPaint, this);
    Bind(wxEVT_MENU, &CMainFrame::OnHelpManual, this, ID_HELP_MANUAL);
    m_helpViewerWatch.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnHelpViewerWatch(); });
    Bind(wxEVT_MENU, &CMainFrame::OnAppExit, this, ID_APP_EXIT);
    Bind(wxEVT_SIZE,
         [this](wxSizeEvent& event)
         {
             OnSizeOrMove();
             event.Skip();
         });
    Bind(wxEVT_MOVE,
         [this](wxMoveEvent& event)
         {
             OnSizeOrMove();
             event.Skip();
         });
    WatchKeyIndicators();
    BindNetwork();
    BindMovie();
    BindView();
    SetFrameKeys();
    return true;
}

// The keys that no menu item carries: Ctrl+Alt+F1 to F8 choose the first eight user cameras, whose
// items come and go with the server; X keymaps usually give these keys to the server's console
// switching, and they reach the program where the keymap passes them on (the XKB option
// srvrkeys:none). Ctrl+Tab and Ctrl+Shift+Tab step the movie: GTK binds no Tab key to a menu item,
// so the items only show these keys' texts. The frame's table is searched for a key that the window
// with the focus leaves alone, before the menus' own keys.
void CMainFrame::SetFrameKeys()
{
    std::vector<wxAcceleratorEntry> keys;
    for (int id = ID_USER_CAMERA_FIRST; id <= ID_USER_CAMERA_KEYS_LAST; id++)
    {
        keys.emplace_back(wxACCEL_CTRL | wxACCEL_ALT, WXK_F1 + (id - ID_USER_CAMERA_FIRST), id);
    }
    keys.emplace_back(wxACCEL_CTRL, WXK_TAB, ID_MOVIE_SINGLE_STEP);
    keys.emplace_back(wxACCEL_CTRL | wxACCEL_SHIFT, WXK_TAB, ID_MOVIE_BACK_STEP);
    SetAcceleratorTable(wxAcceleratorTable(int(keys.size()), keys.data()));
}

void CMainFrame::RestoreBarLayout(tqBool monitorGiven)
{
    const std::vector<tqScreenArea> monitors = tqX11Screen::GetMonitors();
    RestoreDockLayout(monitors);
    if (!monitorGiven)
    {
        RestorePlacement(monitors);
    }
    Show(true);
    m_settingsRestored = true;
    WriteLayout();
    WritePlacement();
}

void CMainFrame::NoteLayoutChanged()
{
    if (m_settingsRestored && !m_layoutNoted)
    {
        m_layoutNoted = true;
        CallAfter(
            [this]
            {
                m_layoutNoted = false;
                WriteLayout();
            });
    }
}

void CMainFrame::WriteLayout()
{
    // Writing what is stored already changes nothing, so nothing is saved for it.
    m_profile.writeString(s_barState, "Perspective", m_aui.SavePerspective().utf8_string());
}

void CMainFrame::WritePlacement()
{
    m_windowPos.m_show = IsMaximized() ? tqWindowPlacement::SHOW_MAXIMIZED : tqWindowPlacement::SHOW_NORMAL;
    if (m_windowPos.m_width > 0 && m_windowPos.m_height > 0)
    {
        m_profile.writeString(s_settings, "Window Position", m_windowPos.ToString());
    }
}

void CMainFrame::RestoreDockLayout(const std::vector<tqScreenArea>& monitors)
{
    const char entry[] = "Perspective";
    const tqRegistryValue* stored = m_profile.find(s_barState, entry);
    if (stored == nullptr)
    {
        return;
    }
    std::string problem;
    wxString layout;
    if (stored->m_type != TQ_REG_SZ)
    {
        problem = tqAppProfile::describe(*stored) + ", not a text";
    }
    else if (const std::string reason = tqDockLayoutProblem(stored->m_text, monitors, s_documentPane);
             !reason.empty())
    {
        problem = "cannot be used: " + reason;
    }
    else if ((layout = wxString::FromUTF8(stored->m_text)).empty() != stored->m_text.empty())
    {
        problem = "cannot be used: it is not UTF-8 text";
    }
    if (problem.empty())
    {
        m_aui.LoadPerspective(layout, true);
        return;
    }
    m_profile.reportReplaced(s_barState, entry, problem, "the default layout");
    m_profile.writeString(s_barState, entry, m_aui.SavePerspective().utf8_string());
}

void CMainFrame::RestorePlacement(const std::vector<tqScreenArea>& monitors)
{
    const char entry[] = "Window Position";
    const tqRegistryValue* stored = m_profile.find(s_settings, entry);
    if (stored == nullptr)
    {
        return;
    }
    tqWindowPlacement saved;
    std::string problem;
    if (stored->m_type != TQ_REG_SZ)
    {
        problem = tqAppProfile::describe(*stored) + ", not a text";
    }
    else if (!saved.FromString(stored->m_text))
    {
        problem = tqAppProfile::describe(*stored) + ", not \"left top width height show\"";
    }
    else if (const char* reason = saved.Check(monitors))
    {
        problem = tqAppProfile::describe(*stored) + ", " + reason;
    }
    if (!problem.empty())
    {
        m_profile.reportReplaced(s_settings, entry, problem, "the default placement");
        m_profile.deleteValue(s_settings, entry);
        return;
    }
    const tqScreenArea area = saved.FitTo(monitors);
    SetSize(wxRect(area.x, area.y, area.width, area.height));
    m_windowPos = saved;
    if (saved.m_show == tqWindowPlacement::SHOW_MAXIMIZED)
    {
        Maximize(true);
    }
}

void CMainFrame::OnSizeOrMove()
{
    if (!IsMaximized() && !IsIconized())
    {
        const wxRect rect = GetRect();
        m_windowPos.m_left = rect.x;
        m_windowPos.m_top = rect.y;
        m_windowPos.m_width = rect.width;
        m_windowPos.m_height = rect.height;
    }
    if (m_settingsRestored)
    {
        WritePlacement();
    }
}

void CMainFrame::SaveFrameSettings()
{
    m_profile.writeInt(s_settings, "m_nTabIndex", tqUint32(m_nTabIndex));
    m_profile.writeInt(s_settings, "m_bDockingView", tqUint32(m_bDockingView));
    m_profile.writeInt(s_settings, "m_bTabbedView", tqUint32(m_bTabbedView));
    m_userKeys.Save(m_profile);
}

void CMainFrame::OnClose(wxCloseEvent& event)
{
    m_bTabbedView = 0;
    WriteLayout();
    OnSizeOrMove();
    WritePlacement();
    SaveFrameSettings();
    if (CConnectionDoc* document = GetActiveConnectionDoc())
    {
        document->Disconnect();
    }
    StopSocketEvents();
    event.Skip();
}

void CMainFrame::OnPaint(wxPaintEvent& event)
{
    if (tqX11Screen::IsScreenSaverRunning())
    {
        wxPaintDC nothing(this);
        return;
    }
    event.Skip();
}

void CMainFrame::NoteMenuShown(const wxMenu* menu, tqBool shown, tqBool popup)
{
    if (shown)
    {
        m_openMenus.insert(menu);
        if (popup && menu != nullptr && menu->GetParent() == nullptr)
        {
            m_openPopups.push_back(menu);
        }
    }
    else if (menu == nullptr || menu->GetParent() == nullptr)
    {
        // A menu of the bar or a popup closed, with whatever of it was still open.
        m_openMenus.clear();
        m_openPopups.clear();
    }
    else
    {
        m_openMenus.erase(menu);
    }
    m_bInMenuLoop = !m_openMenus.empty();
}

void CMainFrame::OnAppExit(wxCommandEvent&)
{
    Close();
}

void CMainFrame::OnHelpManual(wxCommandEvent&)
{
    const std::string manual = tqHelpManual::find(m_startDirectory, tqProgramFolder());
    if (manual.empty())
    {
        tqMessageBox("Help file could not be found.", "Error", wxOK | wxICON_ERROR, this);
        return;
    }
    const std::string problem = m_helpViewer.start(manual);
    if (!problem.empty())
    {
        tqMessageBox(wxString::FromUTF8(problem), s_appTitle, wxOK | wxICON_EXCLAMATION, this);
        return;
    }
    if (!m_helpViewerWatch.IsRunning())
    {
        m_helpViewerWatch.Start(250);
    }
}

void CMainFrame::OnHelpViewerWatch()
{
    const std::vector<std::string> failures = m_helpViewer.takeFailures();
    if (!m_helpViewer.anyRunning())
    {
        m_helpViewerWatch.Stop();
    }
    for (const std::string& failure : failures)
    {
        tqMessageBox(wxString::FromUTF8(failure), s_appTitle, wxOK | wxICON_EXCLAMATION, this);
    }
}

// GDK keeps the keyboard's lock state from the X server's notifications and says when it changes: the
// indicators follow that signal, so the frame loop never asks, and a change that comes while the
// program has no other event to handle is shown all the same.
void CMainFrame::WatchKeyIndicators()
{
    GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default());
    if (keymap != nullptr)
    {
        m_keymapSignal =
            g_signal_connect(keymap, "state-changed", G_CALLBACK(+[](GdkKeymap*, gpointer frame) {
                                 static_cast<CMainFrame*>(frame)->ShowKeyIndicators();
                             }),
                             this);
    }
    ShowKeyIndicators();
}

void CMainFrame::ShowKeyIndicators()
{
    const bool caps = wxGetKeyState(WXK_CAPITAL);
    const bool num = wxGetKeyState(WXK_NUMLOCK);
    if (GetStatusBar() != nullptr && (caps != m_capsShown || num != m_numShown))
    {
        m_capsShown = caps;
        m_numShown = num;
        SetStatusText(caps ? "CAP" : "", 2);
        SetStatusText(num ? "NUM" : "", 3);
    }
}

const wxMenu* CMainFrame::FindViewMenu() const
{
    const wxMenuBar* bar = GetMenuBar();
    const int index = bar != nullptr ? bar->FindMenu("View") : wxNOT_FOUND;
    return index != wxNOT_FOUND ? bar->GetMenu(size_t(index)) : nullptr;
}
