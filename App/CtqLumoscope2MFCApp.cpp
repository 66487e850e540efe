#include "App/CtqLumoscope2MFCApp.h"

#include <cstdio>
#include <malloc.h>
#include <string>
#include <vector>

#include <wx/aui/framemanager.h>
#include <wx/image.h>
#include <wx/menu.h>

#include "App/Automation/tqAutomation.h"
#include "App/Dialogs/CAboutDlg.h"
#include "App/Document/CConnectionDoc.h"
#include "App/Framework/tqMessageBox.h"
#include "App/Framework/tqModalGuard.h"
#include "App/Framework/tqProfileSaver.h"
#include "App/Framework/tqShownText.h"
#include "App/Framework/tqX11Screen.h"
#include "App/Ids/Resource.h"
#include "App/MainFrame/CConsoleBar.h"
#include "App/MainFrame/CMainFrame.h"
#include "App/MainFrame/CMultiDocTemplate.h"
#include "App/Settings/LUMOCCommandLineInfo.h"
#include "App/Startup/tqAppStartup.h"
#include "App/StatisticsModel/tqStatDialogs.h"
#include "Graphics/Dx9/Loader/tqgDX9Loader.h"
#include "Graphics/Ogl/Loader/tqgOGLLoader.h"
#include "Graphics/Ogl/Window/tqgWindowPC.h"
#include "Lumo/Client/tqLumoClient.h"

wxIMPLEMENT_APP_NO_MAIN(CtqLumoscope2MFCApp);

namespace
{
// The arguments as the system passed them, each with the text that wxEntry is about to make of it.
std::vector<tqRawArgument> s_arguments;
} // namespace

int main(int argc, char** argv)
{
    // wxEntry turns each argument into text with wxConvLocal.cMB2WC, as here, first of all in its
    // start-up, and warns about and drops one that is not valid there ("couldn't be converted to
    // Unicode"), while a file name is only bytes: such an argument is kept here and never handed to it.
    std::vector<char*> toolkitArguments = {argv[0]};
    for (int i = 1; i < argc; ++i)
    {
        const wxWCharBuffer text = wxConvLocal.cMB2WC(argv[i]);
        const bool converted = text.data() != nullptr;
        s_arguments.push_back({argv[i], converted, converted ? wxString(text).utf8_string() : ""});
        if (converted)
        {
            toolkitArguments.push_back(argv[i]);
        }
    }
    int toolkitCount = int(toolkitArguments.size());
    toolkitArguments.push_back(nullptr);
    wxDISABLE_DEBUG_SUPPORT();
#ifdef __GLIBC__
    // The software renderer allocates and frees a block within each draw call. At the allocator's
    // default the top of the heap would go back to the system at each such free and be faulted in again
    // at the next allocation, about a sixth of the processor time of a frame of 100,000 drawn boxes; it
    // goes back once 32 MB of it are free.
    mallopt(M_TRIM_THRESHOLD, 32 << 20);
#endif
#ifndef NDEBUG
    // A build with wxASSERT on (the sanitizer build) reports failed checks on standard error: the
    // default handler's modal box (wxApp::OnAssertFailure) would stop the program at its first start,
    // as the menu ids the program keeps lie above the range the wxMenuItem constructor asserts.
    wxSetAssertHandler(
        [](const wxString& file, int line, const wxString& function, const wxString& condition,
           const wxString& message)
        {
            std::fprintf(stderr, "%s(%d): toolkit check failed in %s: %s %s\n", file.utf8_string().c_str(),
                         line, function.utf8_string().c_str(), condition.utf8_string().c_str(),
                         message.utf8_string().c_str());
        });
#endif
    return wxEntry(toolkitCount, toolkitArguments.data());
}

CtqLumoscope2MFCApp::CtqLumoscope2MFCApp() = default;
CtqLumoscope2MFCApp::~CtqLumoscope2MFCApp() = default;

tqBool CtqLumoscope2MFCApp::InitInstance()
{
    StartLibraries();
    LoadSettings();
    const LUMOCCommandLineInfo commandLine = ReadCommandLine();
    if (!MakeMainFrame() || !OpenStartDocuments(commandLine))
    {
        return false;
    }
    FinishStart();
    return true;
}

void CtqLumoscope2MFCApp::StartLibraries()
{
    SetAppName("TarqoLumoscope");
    wxInitAllImageHandlers();
    tqModalGuard::Get();
    tqAppStartLibraries();
    m_baseSystemStarted = true;
}

void CtqLumoscope2MFCApp::LoadSettings()
{
    // Saves that a kill interrupted left their temporaries beside the file.
    tqRegistryFile::removeStaleTemporaries(m_profile.getPath());
    m_profile.load();
    // Values first used long after start are checked now, so that what cannot be used is reported
    // with the rest rather than when their dialog first opens.
    tqStatLoadSaveOptions(m_profile);
    CConnectionDoc::LoadSnapshotFileName(m_profile);
    m_recentFiles = std::make_unique<CRecentFileList>(0, "Recent File List", "File%d", 10, 64);
    m_recentFiles->ReadList(m_profile);
    m_recentFiles->WriteChangesTo(&m_profile);
}

LUMOCCommandLineInfo CtqLumoscope2MFCApp::ReadCommandLine()
{
    LUMOCCommandLineInfo commandLine;
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
    {
        arguments.push_back(argv[i].utf8_string());
    }
    commandLine.ParseCommandLine(tqArgumentBytes(s_arguments, arguments));
    m_bUseOpenGL = commandLine.m_nOpenGL == 1;
    m_bUseDirect3D9 = commandLine.m_nDirect3D9 == 1;
    m_bInspect = commandLine.m_nInspect == 1;
    m_nMonitor = commandLine.m_nMonitor;
    return commandLine;
}

tqBool CtqLumoscope2MFCApp::MakeMainFrame()
{
    // Documents are made once the main frame exists: each is a CConnectionDoc on the frame.
    m_pDocTemplate = std::make_unique<CMultiDocTemplate>(
        "View", [this] { return std::make_unique<CConnectionDoc>(*m_pMainFrame, m_profile); });
    m_pMainFrame = new CMainFrame(m_profile, *m_recentFiles, m_bInspect, [this] { m_pMainFrame = nullptr; });
    if (!m_pMainFrame->LoadFrame())
    {
        delete m_pMainFrame;
        m_pMainFrame = nullptr;
        return false;
    }
    SetTopWindow(m_pMainFrame);
    m_pMainFrame->Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnAppAbout(); }, ID_APP_ABOUT);
    // What the checks of the stored settings replaced, now and later, goes to the local console; from
    // here on every change of a setting is saved as it is made.
    m_profile.setReportSink([this](const std::string& line) { ReportOnConsole(line); });
    m_saver = std::make_unique<tqProfileSaver>(m_profile,
                                               [this](const std::string& line) { ReportOnConsole(line); });
    tqAutomation::StartFromEnvironment(m_pMainFrame, [this](std::ostream& out) { DumpState(out); });
    if (m_nMonitor >= 0)
    {
        PlaceOnMonitor();
    }
    SelectRenderer();
    return true;
}

tqBool CtqLumoscope2MFCApp::OpenStartDocuments(const LUMOCCommandLineInfo& commandLine)
{
    if (commandLine.m_nShellCommand == LUMOCCommandLineInfo::FileOpen)
    {
        if (m_pDocTemplate->OpenDocumentFile(m_pMainFrame, commandLine.m_strFileName.c_str(), true) ==
            nullptr)
        {
            tqMessageBox("Cannot open the file \"" + tqShownText(commandLine.m_strFileName) + "\".",
                         "TarqoLumoscope", wxOK | wxICON_EXCLAMATION);
            m_pMainFrame->Destroy();
            m_pMainFrame = nullptr;
            return false;
        }
        m_pMainFrame->AddRecentFile(commandLine.m_strFileName);
    }
    m_pMainFrame->RestoreBarLayout(m_nMonitor >= 0);
    m_pDocTemplate->OpenDocumentFile(m_pMainFrame, nullptr, true);
    // A file name followed by one of our own switches leaves the shell command at New, yet the movie
    // is still played.
    if (!commandLine.m_strFileName.empty())
    {
        PlayStartMovie(commandLine.m_strFileName);
    }
    // The saved layout may show the playback bar; only a movie that opened keeps it shown.
    const CConnectionDoc* active = m_pMainFrame->GetActiveConnectionDoc();
    if (active == nullptr || !active->IsMoviePlaying())
    {
        m_pMainFrame->ShowControlBar(ID_VIEW_PLAYBACK_BAR, false, false);
    }
    return true;
}

void CtqLumoscope2MFCApp::PlayStartMovie(const std::string& fileName)
{
    // It plays in the live document, whose title, tab and status then name it, as they do for a movie
    // opened from the menu.
    CConnectionDoc* document = m_pMainFrame->GetActiveConnectionDoc();
    if (document == nullptr)
    {
        return;
    }
    const CConnectionDoc::MovieOpenResult opened = document->OpenMovie(fileName);
    if (opened == CConnectionDoc::MOVIE_OPENED)
    {
        m_pMainFrame->SetStatusPlaying(fileName.c_str(), document->m_bPaused);
    }
    else if (opened == CConnectionDoc::MOVIE_UNREADABLE)
    {
        m_pMainFrame->MessageBox(document->MovieRefusalText(fileName), "Error",
                                 CConnectionDocHost::ICON_EXCLAMATION);
    }
}

void CtqLumoscope2MFCApp::FinishStart()
{
    m_pMainFrame->Update();
    Bind(wxEVT_IDLE, &CtqLumoscope2MFCApp::OnIdle, this);
    if (!m_profile.getLoadReport().empty())
    {
        CallAfter([this] { ReportSettingsFile(); });
    }
    tqAutomation::OnStarted();
}

void CtqLumoscope2MFCApp::SelectRenderer()
{
    // Direct3D 9 has no library on this system, so its loader reports failure and OpenGL is taken.
    if (m_bUseDirect3D9)
    {
        m_bUseOpenGL = false;
        m_bDirect3D9Asked = true;
        if (tqgDX9Init())
        {
            return;
        }
        m_bUseDirect3D9 = false;
    }
    m_bUseOpenGL = true;
    tqgOGLInit();
    tqgWindowPC::s_messageBox = [](const char* text, const char* caption)
    {
        tqMessageBox(wxString::FromUTF8(text != nullptr ? text : ""),
                     wxString::FromUTF8(caption != nullptr ? caption : ""), wxOK | wxICON_ERROR);
    };
}

void CtqLumoscope2MFCApp::OnAppAbout()
{
    CAboutDlg dialog(m_pMainFrame, m_bUseOpenGL, m_bUseDirect3D9);
    dialog.ShowModal();
}

void CtqLumoscope2MFCApp::DumpState(std::ostream& out) const
{
    out << "idlesteps\t" << m_idleSteps << '\n';
    out << "renderer\t" << (m_bUseOpenGL ? "OpenGL" : "Direct3D9") << '\n';
    out << "direct3d9asked\t" << (m_bDirect3D9Asked ? 1 : 0) << '\n';
}

void CtqLumoscope2MFCApp::ReportSettingsFile()
{
    tqMessageBox(wxString::FromUTF8(m_profile.getLoadReport()), "TarqoLumoscope", wxOK | wxICON_WARNING,
                 m_pMainFrame);
}

void CtqLumoscope2MFCApp::ReportOnConsole(const std::string& line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
    if (m_pMainFrame != nullptr)
    {
        m_pMainFrame->AppendConsole(CConsoleBar::TAB_LOCAL, line + "\r\n");
    }
}

int CtqLumoscope2MFCApp::FilterEvent(wxEvent& event)
{
    // A sash or a bar let go, a floating bar moved, a bar closed or toggled by a command: the layout is
    // compared with the stored one once these events are handled.
    const wxEventType type = event.GetEventType();
    if (m_pMainFrame != nullptr && (type == wxEVT_LEFT_UP || type == wxEVT_MOVE || type == wxEVT_SIZE ||
                                    type == wxEVT_AUI_PANE_CLOSE || type == wxEVT_MENU))
    {
        m_pMainFrame->NoteLayoutChanged();
    }
    // Every menu's opening and closing, the menu bar's submenus and the popup menus too: the frame
    // loop stands still while any is open.
    if ((type == wxEVT_MENU_OPEN || type == wxEVT_MENU_CLOSE) && m_pMainFrame != nullptr)
    {
        const wxMenuEvent& menu = static_cast<wxMenuEvent&>(event);
        m_pMainFrame->NoteMenuShown(menu.GetMenu(), type == wxEVT_MENU_OPEN, menu.IsPopup());
    }
    return Event_Skip;
}

void CtqLumoscope2MFCApp::PlaceOnMonitor()
{
    // An index past the last monitor leaves the frame where it is.
    const std::vector<wxRect> monitors = tqX11Screen::GetMonitorWorkAreas();
    if (size_t(m_nMonitor) >= monitors.size())
    {
        return;
    }
    m_pMainFrame->SetSize(monitors[size_t(m_nMonitor)]);
    m_pMainFrame->Raise();
}

void CtqLumoscope2MFCApp::OnIdle(wxIdleEvent& event)
{
    // wxWidgets sends idle events inside a modal loop (wxDialog::ShowModal) and while a menu is open,
    // where a frame step must not run.
    tqBool more = false;
    if (m_pMainFrame != nullptr && !tqModalGuard::Get().IsModalRunning() && !m_pMainFrame->IsInMenuLoop())
    {
        if (CDocument* document = m_pMainFrame->GetActiveConnectionDoc())
        {
            ++m_idleSteps;
            more = document->StepIdle(false);
        }
    }
    if (more)
    {
        event.RequestMore(true);
    }
    tqAutomation::OnIdle();
    event.Skip();
}

int CtqLumoscope2MFCApp::ExitInstance()
{
    tqAutomation::Stop();
    m_saver.reset();
    m_profile.setReportSink(nullptr);
    if (m_recentFiles)
    {
        m_recentFiles->WriteList(m_profile);
    }
    m_profile.save();
    if (m_bUseOpenGL)
    {
        tqgOGLQuit();
    }
    else
    {
        tqgDX9Quit();
    }
    if (m_baseSystemStarted)
    {
        tqLumoQuit();
    }
    return wxApp::OnExit();
}
