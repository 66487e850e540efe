#include "App/MainFrame/CMainFrame.h"

#include <vector>
#include <unistd.h>

#include <wx/accel.h>
#include <wx/aui/auibook.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include "App/CtqLumoscope2MFCApp.h"
#include "App/Core/tqAppProfile.h"
#include "App/Core/tqHelpManual.h"
#include "App/Core/tqProcessorAffinity.h"
#include "App/Document/CConnectionDoc.h"
#include "App/Framework/tqMessageBox.h"
#include "App/Framework/tqProgramFolder.h"
#include "App/Framework/tqScreenPlacement.h"
#include "App/Framework/tqX11Screen.h"
#include "App/MainFrame/CChildFrame.h"
#include "App/Resource.h"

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

CMainFrame::CMainFrame(tqAppProfile& profile, tqBool inspect) : m_profile(profile), m_bInspect(inspect)
{
    tqProcessorAffinity::pinProcessToHighestProcessor();
    m_nTabIndex = tqInt32(profile.getInt(s_settings, "m_nTabIndex", 0));
    m_bDockingView = tqInt32(profile.getInt(s_settings, "m_bDockingView", 1));
    m_bTabbedView = tqInt32(profile.getInt(s_settings, "m_bTabbedView", 0));
    m_userKeys.Load(profile);
    m_startDirectory = currentDirectory();
}

CMainFrame::~CMainFrame()
{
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
    Bind(
        wxEVT_MENU, [](wxCommandEvent&) { wxGetApp().OnAppAbout(); }, ID_APP_ABOUT);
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
    Bind(wxEVT_IDLE, &CMainFrame::OnIdleIndicators, this);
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
    const std::string layout = m_profile.getString(s_barState, "Perspective", std::string());
    if (!layout.empty())
    {
        m_aui.LoadPerspective(wxString::FromUTF8(layout), true);
    }
    tqWindowPlacement saved;
    if (!monitorGiven && saved.FromString(m_profile.getString(s_settings, "Window Position", std::string())))
    {
        ApplyPlacement(saved);
    }
    Show(true);
}

void CMainFrame::ApplyPlacement(const tqWindowPlacement& placement)
{
    wxRect rect(placement.m_left, placement.m_top, placement.m_width, placement.m_height);
    if (!tqFitToMonitors(rect))
    {
        return;
    }
    SetSize(rect);
    m_windowPos = placement;
    if (placement.m_show == tqWindowPlacement::SHOW_MAXIMIZED)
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
    m_profile.writeString(s_barState, "Perspective", m_aui.SavePerspective().utf8_string());
    OnSizeOrMove();
    m_windowPos.m_show = IsMaximized() ? tqWindowPlacement::SHOW_MAXIMIZED : tqWindowPlacement::SHOW_NORMAL;
    if (m_windowPos.m_width > 0 && m_windowPos.m_height > 0)
    {
        m_profile.writeString(s_settings, "Window Position", m_windowPos.ToString());
    }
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
    if (!tqHelpManual::open(manual))
    {
        const wxString text = wxString::Format("The Lumoscope could execute \"%s\".\r\nCheck that HtmlHelp "
                                               "(hh.exe) is in your windows directory.",
                                               wxString::FromUTF8(tqHelpManual::describeCommand(manual)));
        tqMessageBox(text, s_appTitle, wxOK | wxICON_EXCLAMATION, this);
    }
}

void CMainFrame::OnIdleIndicators(wxIdleEvent& event)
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
    event.Skip();
}
