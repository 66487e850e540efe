#pragma once
// The main window. It owns the docking bars (panes of the toolkit's docking manager, each named by
// its bar id so that the saved layout and the menus find it), the status bar with the source-state
// text, and the centre notebook whose pages are the child frames. The saved layout is the docking
// manager's perspective string in "Control Bar State"/"Perspective", the placement the text of
// tqWindowPlacement in "Settings"/"Window Position".

#include <ostream>
#include <string>
#include <vector>

#include <wx/aui/aui.h>
#include <wx/frame.h>

#include "App/Core/UserKeySettings.h"
#include "App/Core/tqWindowPlacement.h"
#include "Common/Base/tqBaseTypes.h"

class CChildFrame;
class CDocument;
class tqAppProfile;
class wxAuiNotebook;
class wxAuiNotebookEvent;
class wxMenuBar;

class CMainFrame : public wxFrame
{
public:
    struct StatBarInfo
    {
        tqInt32 group;
        tqInt32 channel;
        int id;
        const char* title;
    };
    static const StatBarInfo s_statBars[10];

    CMainFrame(tqAppProfile& profile, tqBool inspect);
    ~CMainFrame() override;

    // The class library's LoadFrame with OnCreate: menus, tool bar, status bar and docking bars.
    tqBool LoadFrame();

    // Saved bar layout, then the saved placement unless a monitor placed the frame; shows the frame.
    void RestoreBarLayout(tqBool monitorGiven);

    CChildFrame* GetActiveFrame() const;
    CDocument* GetActiveConnectionDoc() const;
    wxWindow* GetActiveGraphicsView() const;

    wxAuiNotebook* GetChildNotebook() const { return m_childNotebook; }
    void AddChildFrame(CChildFrame* frame, tqBool makeVisible);
    void OnChildTitle(CChildFrame* frame);

    // A docking bar by its id; null for an id that names none.
    wxWindow* FindBar(int id) const;
    void ShowControlBar(int id, tqBool show, tqBool delay = false);
    tqBool IsBarVisible(int id) const;

    void SetStatusIdle();
    void SetStatusConnecting(const char* host, int port);
    void SetStatusConnected(const char* host, int port);
    void SetStatusPlaying(const char* file, tqBool paused);
    void SetStatusRecording(const char* host, int port, const char* file);

    UserKeySettings& GetUserKeys() { return m_userKeys; }
    tqBool IsInMenuLoop() const { return m_bInMenuLoop; }
    const std::string& GetStartDirectory() const { return m_startDirectory; }

    // The harness's view of the frame: one "key<TAB>value..." line per fact.
    void DumpState(std::ostream& out);

private:
    struct Bar
    {
        int id;
        std::string title;
        wxWindow* window;
    };

    void CreateMenus();
    wxMenuBar* CreateMainMenu();
    wxMenuBar* CreateDocumentMenu();
    void AppendBarToggles(class wxMenu* menu);
    void UpdateMenuBar();
    void CreateStandardToolBar();
    void CreateStatusPanes();
    void CreateBars();
    void AddBar(int id, const char* title, wxWindow* window, const wxAuiPaneInfo& place);
    void DockBars();

    void SetStatusTexts(const std::string& title, const wxString& pane);
    void UpdateTitle();
    void SaveFrameSettings();
    void ApplyPlacement(const tqWindowPlacement& placement);

    void OnClose(wxCloseEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnMenuOpen(wxMenuEvent& event);
    void OnMenuClose(wxMenuEvent& event);
    void OnBarToggle(wxCommandEvent& event);
    void OnUpdateBarToggle(wxUpdateUIEvent& event);
    void OnHelpManual(wxCommandEvent& event);
    void OnAppExit(wxCommandEvent& event);
    void OnPageChanged(wxAuiNotebookEvent& event);
    void OnSizeOrMove();
    void OnIdleIndicators(wxIdleEvent& event);

    tqAppProfile& m_profile;
    tqBool m_bInspect;
    wxAuiManager m_aui;
    wxAuiNotebook* m_childNotebook = nullptr;
    wxMenuBar* m_mainMenu = nullptr;
    wxMenuBar* m_documentMenu = nullptr;
    std::vector<Bar> m_bars;

    UserKeySettings m_userKeys;
    tqBool m_bInMenuLoop = false;
    tqWindowPlacement m_windowPos;
    tqInt32 m_bDockingView = 1;
    tqInt32 m_bTabbedView = 0;
    tqInt32 m_bPlaybackBarVisible = 0;
    tqInt32 m_nTabIndex = 0;
    std::string m_startDirectory;
    bool m_capsShown = false;
    bool m_numShown = false;
};
