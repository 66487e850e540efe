#pragma once
// The application object: starts the client library, reads the command line, builds and places the
// main frame, opens the live document and drives the frame loop from wxEVT_IDLE.

#include <memory>
#include <ostream>
#include <string>

#include <wx/app.h>

#include "App/Settings/CRecentFileList.h"
#include "App/Settings/tqAppProfile.h"
#include "Common/Base/tqBaseTypes.h"

class CMainFrame;
class CMultiDocTemplate;
class LUMOCCommandLineInfo;
class wxIdleEvent;

class CtqLumoscope2MFCApp : public wxApp
{
public:
    CtqLumoscope2MFCApp();
    ~CtqLumoscope2MFCApp() override;

    bool OnInit() override { return InitInstance(); }
    int OnExit() override { return ExitInstance(); }
    // Sees the opening and closing of every menu, whichever window shows it, and watches for the ends
    // of pointer and window actions, after which the bar layout may have changed.
    int FilterEvent(wxEvent& event) override;

    tqBool InitInstance();
    int ExitInstance();

    CMainFrame* GetMainFrame() const { return m_pMainFrame; }
    tqAppProfile& GetProfile() { return m_profile; }
    CRecentFileList& GetRecentFileList() { return *m_recentFiles; }

    // The harness's lines of the application: the passes of the frame loop that reached the active
    // document, the renderer, whether the Direct3D 9 loader ran.
    void DumpState(std::ostream& out) const;

    CMainFrame* m_pMainFrame = nullptr;
    std::unique_ptr<CMultiDocTemplate> m_pDocTemplate;
    tqBool m_bUseOpenGL = false;
    tqBool m_bUseDirect3D9 = true;
    tqBool m_bInspect = true;
    tqInt32 m_nMonitor = -1;
    // The Direct3D 9 loader ran at start-up (whatever it reported).
    tqBool m_bDirect3D9Asked = false;

    // Command 57664: the About box, modal.
    void OnAppAbout();

private:
    // The steps of InitInstance, in their order. Those that return false end the start: the frame
    // could not be made, or the file named on the command line could not be opened.
    void StartLibraries();
    // The settings file, checked now in full, and the recent files.
    void LoadSettings();
    // Takes the renderer, the monitor and inspection from the command line.
    LUMOCCommandLineInfo ReadCommandLine();
    // The document template, the frame with its settings saver and the harness, placed; the renderer.
    tqBool MakeMainFrame();
    // The file named on the command line, the bar layout, the live document and a movie to play.
    tqBool OpenStartDocuments(const LUMOCCommandLineInfo& commandLine);
    void PlayStartMovie(const std::string& fileName);
    // Shows the frame, starts the frame loop, reports the settings file's faults, runs the harness's
    // first commands.
    void FinishStart();

    void OnIdle(wxIdleEvent& event);
    void PlaceOnMonitor();
    // At start-up, before the first document opens: Direct3D 9 when asked for and usable, else OpenGL.
    void SelectRenderer();
    void ReportSettingsFile();
    // A line for the user: the local console, and standard error.
    void ReportOnConsole(const std::string& line);

    tqAppProfile m_profile;
    // Writes the profile as it changes, from the frame's creation until exit.
    std::unique_ptr<class tqProfileSaver> m_saver;
    std::unique_ptr<CRecentFileList> m_recentFiles;
    tqUint64 m_idleSteps = 0;
    tqBool m_baseSystemStarted = false;
};

wxDECLARE_APP(CtqLumoscope2MFCApp);
