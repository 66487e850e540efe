/*
 * Finds the active notebook page with its document or view, and keeps the tab texts, the window
 * title and the status bar in step with it. The lookups go from the selected page to its child
 * frame and on to the document, giving null where a link is missing. The status setters meet in
 * SetStatusTexts, which makes the short text the active document's title and puts the long one in
 * the status bar.
 */
#include <wx/aui/auibook.h>

#include "App/Document/CConnectionDoc.h"
#include "App/Framework/tqShownText.h"
#include "App/MainFrame/CChildFrame.h"
#include "App/MainFrame/CMainFrame.h"

namespace
{
const char s_appTitle[] = "TarqoLumoscope";
}

CChildFrame* CMainFrame::GetActiveFrame() const
{
    if (m_childNotebook == nullptr)
    {
        return nullptr;
    }
    const int page = m_childNotebook->GetSelection();
    // A page of another class also gives null, so callers need one test for both cases.
    return page == wxNOT_FOUND ? nullptr : dynamic_cast<CChildFrame*>(m_childNotebook->GetPage(size_t(page)));
}

CConnectionDoc* CMainFrame::GetActiveConnectionDoc() const
{
    CChildFrame* frame = GetActiveFrame();
    return frame != nullptr ? dynamic_cast<CConnectionDoc*>(frame->GetActiveDocument()) : nullptr;
}

CTQGraphicsView* CMainFrame::GetActiveGraphicsView() const
{
    CChildFrame* frame = GetActiveFrame();
    return frame != nullptr ? frame->GetGraphicsView() : nullptr;
}

void CMainFrame::AddChildFrame(CChildFrame* frame, tqBool makeVisible)
{
    // The frame must hold its document by now, since the tab text is read from it.
    m_childNotebook->AddPage(frame, tqShownText(frame->GetActiveDocument()->GetTitle()), makeVisible);
    // What the user stored is what the new document's views navigate with.
    ApplyNavigationSpeeds();
    UpdateMenuBar();
    UpdateTitle();
}

void CMainFrame::OnChildTitle(CChildFrame* frame)
{
    const int page = m_childNotebook->GetPageIndex(frame);
    const wxString text = tqShownText(frame->GetActiveDocument()->GetTitle());
    // Setting a tab's text lays out and repaints the whole notebook, even for the text it has: each
    // attempt of an automatic reconnection sets the same title again.
    if (page != wxNOT_FOUND && m_childNotebook->GetPageText(size_t(page)) != text)
    {
        m_childNotebook->SetPageText(size_t(page), text);
    }
    // The window title comes from the active frame, not from the one passed in, so a change in a
    // background tab leaves it alone.
    UpdateTitle();
}

void CMainFrame::OnPageChanged(wxAuiNotebookEvent& event)
{
    UpdateTitle();
    event.Skip();
}

void CMainFrame::UpdateTitle()
{
    CChildFrame* frame = GetActiveFrame();
    const CDocument* document = frame != nullptr ? frame->GetActiveDocument() : nullptr;
    // An empty title counts as no document, which avoids a pair of empty brackets.
    if (document == nullptr || document->GetTitle().empty())
    {
        SetTitle(s_appTitle);
        return;
    }
    // The child frame is always maximised, and a maximised child's title joins the frame's in brackets.
    SetTitle(wxString(s_appTitle) + " - [" + tqShownText(document->GetTitle()) + "]");
}

void CMainFrame::SetStatusTexts(const std::string& title, const wxString& pane)
{
    if (CChildFrame* frame = GetActiveFrame())
    {
        frame->GetActiveDocument()->SetTitle(title);
    }
    // Panes count from 0, so this is the second one.
    SetStatusText(pane, 1);
}

void CMainFrame::SetStatusIdle()
{
    SetStatusTexts("Idle", "Idle : No connection or movie");
}

void CMainFrame::SetStatusConnecting(const char* host, int port)
{
    SetStatusTexts("Connecting..", wxString::Format("Attempting to connect to %s:%d ..", host, port));
}

void CMainFrame::SetStatusConnected(const char* host, int port)
{
    // Host "demo" and port 7000 give the document title "demo" and the pane "Connected to
    // demo:7000".
    SetStatusTexts(host, wxString::Format("Connected to %s:%d", host, port));
}

void CMainFrame::SetStatusPlaying(const char* file, tqBool paused)
{
    SetStatusTexts(file, "Playing from " + tqShownText(file) + (paused ? " : PAUSED" : " "));
}

void CMainFrame::SetStatusRecording(const char* host, int port, const char* file)
{
    SetStatusTexts(std::string("Recording ") + file,
                   wxString::Format("Recording %s:%d to ", host, port) + tqShownText(file));
}
