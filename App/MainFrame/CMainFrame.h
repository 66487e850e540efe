#pragma once
// The main window. It owns the docking bars (panes of a wxAuiManager, each named by
// its bar id so that the saved layout and the menus find it), the status bar with the source-state
// text, and the centre notebook whose pages are the child frames. The saved layout is
// wxAuiManager::SavePerspective's string in "Control Bar State"/"Perspective", the placement the text of
// tqWindowPlacement in "Settings"/"Window Position".
//
// The frame is the client's socket message sink: the socket event dispatcher's own thread posts each
// message, and the frame carries it over to the main thread as a wxThreadEvent (wxQueueEvent,
// OnNetworkNotify).

#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <wx/aui/aui.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include "App/Document/CConnectionDocHost.h"
#include "App/Inspect/CInspectBarHost.h"
#include "App/Settings/UserKeySettings.h"
#include "App/Settings/tqWindowPlacement.h"
#include "App/System/tqHelpManual.h"
#include "App/View/CTQGraphicsViewHost.h"
#include "Common/Base/System/Io/Socket/tqSocketMessageSink.h"
#include "Common/Base/tqBaseTypes.h"
#include "Platform/SocketEvents/tqSocketEventDispatcher.h"

class CChildFrame;
class CConnectionDoc;
class CConsoleBar;
class CInspectObjectBar;
class CInspectTreeBar;
class CRecentFileList;
class CTQGraphicsView;
class wxThreadEvent;
class tqAppProfile;
class wxAuiNotebook;
class wxAuiNotebookEvent;
class wxMenuBar;

class CMainFrame : public wxFrame,
                   public CConnectionDocHost,
                   public CInspectBarHost,
                   public CTQGraphicsViewHost,
                   public tqSocketMessageSink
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
    // The wxAuiPaneInfo name of the centre pane, the notebook of the child frames.
    static const char s_documentPane[];

    // onDestroying runs first in the destructor, while the frame is still whole.
    CMainFrame(tqAppProfile& profile, CRecentFileList& recentFiles, tqBool inspect,
               std::function<void()> onDestroying);
    ~CMainFrame() override;

    // MFC's CFrameWnd::LoadFrame with OnCreate, in one: menus, tool bar, status bar and docking bars.
    tqBool LoadFrame();

    // Saved bar layout, then the saved placement unless a monitor placed the frame; shows the frame.
    // From then on the layout and the placement are written to the profile as they change.
    void RestoreBarLayout(tqBool monitorGiven);
    // The layout may have changed: it is compared with the stored one once the current event is
    // handled, and written when it differs.
    void NoteLayoutChanged();

    CChildFrame* GetActiveFrame() const;
    CConnectionDoc* GetActiveConnectionDoc() const override;
    CTQGraphicsView* GetActiveGraphicsView() const;
    tqAppProfile& GetProfile() const { return m_profile; }

    wxAuiNotebook* GetChildNotebook() const { return m_childNotebook; }
    void AddChildFrame(CChildFrame* frame, tqBool makeVisible);
    void OnChildTitle(CChildFrame* frame);

    // A docking bar by its id; null for an id that names none.
    wxWindow* FindBar(int id) const;
    void ShowControlBar(int id, tqBool show, tqBool delay = false);
    void ShowBar(int id) override { ShowControlBar(id, true); }
    CConsoleBar* GetConsoleBar() const { return m_wndConsoleBar; }
    CInspectTreeBar* GetInspectTreeBar() const { return m_pInspectTreeBar; }
    CInspectObjectBar* GetInspectObjectBar() const { return m_pInspectObjectBar; }

    // CConnectionDocHost
    void AppendConsole(int tab, const std::string& text) override;
    void SetStatusIdle() override;
    void SetStatusConnecting(const char* host, int port) override;
    void SetStatusConnected(const char* host, int port) override;
    tqBool IsBarVisible(int id) const override;
    tqBool IsFrameVisible() const override;
    tqBool IsInMenuLoop() const override { return m_bInMenuLoop; }
    // A menu of the program opened or closed: the menu bar's menus, their submenus and the popup
    // menus alike. The application sees these events for every window.
    void NoteMenuShown(const class wxMenu* menu, tqBool shown, tqBool popup);
    void RefreshStatBars() override;
    void ResetStatBars() override;
    void RestoreStatBars() override;
    void InvalidateViews() override;
    void UpdateViews() override;
    void ForEachGraphicsView(const CDocument& document, ViewOperation operation) override;
    tqSocketMessageSink* GetSocketSink() override { return this; }
    void MessageBox(const std::string& text, const std::string& title, MessageIcon icon) override;
    void WakeIdleAfter(double seconds) override;
    void PlaybackBarChanged() override;
    void ShowWaitDialog(const std::string& text) override;
    tqBool RunSnapshotDialog(std::string& fileName, const std::string& layoutText,
                             tqBool& dontShowAgain) override;

    // The recent-file list, and the "Recent Files" menus that show it.
    void AddRecentFile(const std::string& name);
    void UpdateRecentFileMenus();

    // Opens a movie in the active document; false (after saying why) when it did not open.
    bool OpenMovieFile(const std::string& name);
    // A movie dropped on the frame: opened, but not entered in the recent files.
    void OpenDroppedMovie(const std::string& name);
    void SetPlaybackBarVisible(bool show);
    // The frame edit shows "0" and the counter " / 0".
    void ResetPlaybackCounter();
    class CPlaybackBar* GetPlaybackBar() const { return m_wndPlaybackBar; }
    void ClearInspectBars() override;
    // The "Perf Stats Summary" bar.
    void UpdateStatsText() override;
    void ShowNoStats() override;
    class CStatTextBar* GetStatTextBar() const { return m_wndStatTextBar; }

    // The display object dialog's material overrides reach the active view through these.
    CTQGDisplayHandler* GetActiveDisplayHandler() const override;
    tqgDisplayWorld* GetActiveDisplayWorld() const override;

    // tqSocketMessageSink: called on the dispatcher's thread; only queues.
    void postMessage(tqUint32 message, tqUlong socket, tqUint32 param) override;

    void SetStatusPlaying(const char* file, tqBool paused);
    void SetStatusRecording(const char* host, int port, const char* file) override;

    UserKeySettings& GetUserKeys() { return m_userKeys; }
    const UserKeySettings& GetUserKeys() const override { return m_userKeys; }
    const wxMenu* FindViewMenu() const override;
    void UpdateMenuChecks() override { UpdateWindowUI(wxUPDATE_UI_RECURSE); }
    const std::string& GetStartDirectory() const { return m_startDirectory; }

    // The harness's view of the frame: one "key<TAB>value..." line per fact.
    void DumpState(std::ostream& out);
    // The parts of DumpState, in its order (CMainFrameDump.cpp).
    void DumpFrameAndBars(std::ostream& out);
    void DumpMenus(std::ostream& out) const;
    void DumpToolBar(std::ostream& out) const;
    void DumpDocuments(std::ostream& out) const;
    void DumpPlaybackControls(std::ostream& out) const;
    void DumpStatBars(std::ostream& out) const;

    // The View and Edit menus, the viewers and user-cameras menus (CMainFrameView.cpp).
    std::unique_ptr<tqMenuSurface> CreateDynamicMenu(DynamicMenu which) override;
    // The trackball speeds of the user-key settings to every graphics view's window.
    void ApplyNavigationSpeeds();

private:
    struct Bar
    {
        int id;
        std::string title;
        wxWindow* window;
    };

    void CreateMenus();
    void SetFrameKeys();
    wxMenuBar* CreateMainMenu();
    wxMenuBar* CreateDocumentMenu();
    void AppendBarToggles(class wxMenu* menu);
    // "&About the Statistics view" at the end of a menu bar's Help menu, and its dialog.
    void AppendStatisticsHelp(class wxMenuBar* bar);
    void OnHelpAboutStatistics(wxCommandEvent& event);
    void UpdateMenuBar();
    void CreateStandardToolBar();
    void CreateStatusPanes();
    void CreateBars();
    void AddBar(int id, const char* title, wxWindow* window, const wxAuiPaneInfo& place);
    void DockBars();

    void SetStatusTexts(const std::string& title, const wxString& pane);
    void UpdateTitle();
    void SaveFrameSettings();
    void WriteLayout();
    void WritePlacement();
    // The stored layout and placement, each applied only when the monitors and wxAuiManager can take
    // it; otherwise reported and replaced by the frame's own.
    void RestoreDockLayout(const std::vector<tqScreenArea>& monitors);
    void RestorePlacement(const std::vector<tqScreenArea>& monitors);

    void OnClose(wxCloseEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnBarToggle(wxCommandEvent& event);
    void OnUpdateBarToggle(wxUpdateUIEvent& event);
    void OnHelpManual(wxCommandEvent& event);
    void OnHelpViewerWatch();
    void OnAppExit(wxCommandEvent& event);
    void OnPageChanged(wxAuiNotebookEvent& event);
    void OnSizeOrMove();
    void WatchKeyIndicators();
    // Caps Lock and Num Lock in the status bar, as the keyboard has them now.
    void ShowKeyIndicators();

    void OnNetworkNotify(wxThreadEvent& event);
    void OnNetworkConnect(wxCommandEvent& event);
    void OnNetworkDisconnect(wxCommandEvent& event);
    void OnNetworkAutoReconnect(wxCommandEvent& event);
    void OnUpdateNetworkAutoReconnect(wxUpdateUIEvent& event);
    void BindNetwork();

    class wxMenu* CreateEditMenu();
    class wxMenu* CreateViewMenu();
    void BindView();
    void OnViewCommand(wxCommandEvent& event);
    void OnUpdateViewCommand(wxUpdateUIEvent& event);
    void OnViewerMenu(wxCommandEvent& event);
    void OnEditUserKeys(wxCommandEvent& event);
    void OnEditMovementSpeeds(wxCommandEvent& event);

    class wxMenu* CreateMovieMenu();
    void AppendRecentFileMenu(class wxMenu* menu);
    void BindMovie();
    void OnUpdateMovie(wxUpdateUIEvent& event);
    void OnMovieOpen(wxCommandEvent& event);
    void OnMovieRecord(wxCommandEvent& event);
    void OnMovieStop(wxCommandEvent& event);
    void OnMovieRewind(wxCommandEvent& event);
    void OnMovieBackStep(wxCommandEvent& event);
    void OnMoviePlayBackwards(wxCommandEvent& event);
    void OnMoviePause(wxCommandEvent& event);
    void OnMoviePlay(wxCommandEvent& event);
    void OnMovieSingleStep(wxCommandEvent& event);
    void OnMovieGoToEnd(wxCommandEvent& event);
    void OnMovieGoToFrame(wxCommandEvent& event);
    void OnMovieRealTimePlayback(wxCommandEvent& event);
    void OnViewPlaybackBar(wxCommandEvent& event);
    void OnPlaybackSeek(wxCommandEvent& event);
    void PlayMovie(bool forward);
    int OpenMovieFileFor(const std::string& name); // a CConnectionDoc::MovieOpenResult
    void OnOpenRecentFile(wxCommandEvent& event);
    void SetFrameEditEditable(bool editable);
    void StopSocketEvents();

    tqAppProfile& m_profile;
    CRecentFileList& m_recentFiles;
    tqBool m_bInspect;
    std::function<void()> m_onDestroying;
    wxAuiManager m_aui;
    wxAuiNotebook* m_childNotebook = nullptr;
    wxMenuBar* m_mainMenu = nullptr;
    wxMenuBar* m_documentMenu = nullptr;
    class wxAuiToolBar* m_wndToolBar = nullptr;
    std::vector<class wxMenuItem*> m_recentFileMenus; // the menu bars own them
    std::vector<Bar> m_bars;
    CConsoleBar* m_wndConsoleBar = nullptr;
    class CPlaybackBar* m_wndPlaybackBar = nullptr;
    class wxDialog* m_waitDialog = nullptr;
    CInspectTreeBar* m_pInspectTreeBar = nullptr;
    CInspectObjectBar* m_pInspectObjectBar = nullptr;
    class CStatTextBar* m_wndStatTextBar = nullptr;
    tqSocketEventDispatcher m_socketEvents;
    tqBool m_socketEventsRunning = false;
    wxTimer m_idleWake;
    // The manual's viewers, asked four times a second while any runs whether it showed the manual.
    tqHelpViewer m_helpViewer;
    wxTimer m_helpViewerWatch;

    UserKeySettings m_userKeys;
    // From a menu's wxEVT_MENU_OPEN to the wxEVT_MENU_CLOSE of the last one still open, the span of
    // a menu loop: GTK reports every submenu's own opening and closing.
    tqBool m_bInMenuLoop = false;
    std::set<const class wxMenu*> m_openMenus; // compared only, never followed
    // The popup menus open now, for the harness's dump: GTK closes a popup before it goes.
    std::vector<const class wxMenu*> m_openPopups;
    tqWindowPlacement m_windowPos;
    tqInt32 m_bDockingView = 1;
    tqInt32 m_bTabbedView = 0;
    tqInt32 m_bPlaybackBarVisible = 0;
    // What the active document's playback-bar model last asked: shown while its movie is open.
    tqBool m_bPlaybackBarMeant = false;
    tqInt32 m_nTabIndex = 0;
    std::string m_startDirectory;
    // The stored layout and placement were applied; before, nothing may overwrite them.
    bool m_settingsRestored = false;
    bool m_layoutNoted = false;
    bool m_capsShown = false;
    bool m_numShown = false;
    // The keymap's "state-changed" handler, disconnected with the frame.
    unsigned long m_keymapSignal = 0;
};
