#pragma once
// The application object: starts the client library, reads the command line, builds and places the
// main frame, opens the live document and drives the frame loop from wxEVT_IDLE.

#include <memory>

#include <wx/app.h>

#include "App/Core/CRecentFileList.h"
#include "App/Core/tqAppProfile.h"
#include "Common/Base/tqBaseTypes.h"

class CMainFrame;
class CMultiDocTemplate;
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

    // Passes of the frame loop that reached the active document; the harness reads it.
    tqUint64 GetIdleStepCount() const { return m_idleSteps; }

    CMainFrame* m_pMainFrame = nullptr;
    std::unique_ptr<CMultiDocTemplate> m_pDocTemplate;
    tqBool m_bUseOpenGL = false;
    tqBool m_bUseDirect3D9 = true;
    tqBool m_bInspect = true;
    tqInt32 m_nMonitor = -1;
    // The Direct3D 9 loader ran at start-up (whatever it reported); the harness reads it.
    tqBool m_bDirect3D9Asked = false;

    // Command 57664: the About box, modal.
    void OnAppAbout();

private:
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
