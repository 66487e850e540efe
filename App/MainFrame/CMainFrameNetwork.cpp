// The Network menu's commands, the socket notification and what the connection document asks of the
// frame.

#include <algorithm>
#include <cmath>

#include <wx/app.h>
#include <wx/event.h>
#include <wx/menu.h>

#include "App/Dialogs/CNetworkConnectDialog.h"
#include "App/Display/tqGraphicsViewScene.h"
#include "App/Document/CConnectionDoc.h"
#include "App/Framework/tqMessageBox.h"
#include "App/Framework/tqShownText.h"
#include "App/Ids/Resource.h"
#include "App/MainFrame/CChildFrame.h"
#include "App/MainFrame/CConsoleBar.h"
#include "App/MainFrame/CMainFrame.h"
#include "App/View/CTQGraphicsView.h"
#include "Lumo/Client/tqLumoClient.h"
#include "Lumo/Network/tqLumoNetworkConnection.h"

namespace
{
// Carries a socket notification from postMessage to OnNetworkNotify through the frame's event
// queue.
wxDEFINE_EVENT(EVT_NETWORK_NOTIFY, wxThreadEvent);
}

// The handlers are bound before the socket event thread starts, so the first notification it
// causes already finds OnNetworkNotify in place.
void CMainFrame::BindNetwork()
{
    Bind(EVT_NETWORK_NOTIFY, &CMainFrame::OnNetworkNotify, this);
    Bind(wxEVT_MENU, &CMainFrame::OnNetworkConnect, this, ID_NETWORK_CONNECT);
    Bind(wxEVT_MENU, &CMainFrame::OnNetworkDisconnect, this, ID_NETWORK_DISCONNECT);
    Bind(wxEVT_MENU, &CMainFrame::OnNetworkAutoReconnect, this, ID_NETWORK_AUTO_RECONNECT);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateNetworkAutoReconnect, this, ID_NETWORK_AUTO_RECONNECT);
    // The timer does no work itself: it only makes wxWidgets run an idle pass, which WakeIdleAfter
    // has asked for at a given time.
    m_idleWake.Bind(wxEVT_TIMER, [](wxTimerEvent&) { wxWakeUpIdle(); });

    m_socketEvents.install();
    // The result is kept because StopSocketEvents may stop the thread only if it really started.
    m_socketEventsRunning = m_socketEvents.startThread() == TQ_SUCCESS;
}

// Undoes BindNetwork in reverse: the thread is stopped before the socket events are uninstalled.
// The uninstall also runs when the thread never started, and clearing the flag keeps a second call
// from stopping the thread twice.
void CMainFrame::StopSocketEvents()
{
    m_idleWake.Stop();
    if (m_socketEventsRunning)
    {
        m_socketEvents.stopThread();
        m_socketEventsRunning = false;
    }
    m_socketEvents.uninstall();
}

// Turns a network notification into a queued event, so that the document handles it on the GUI
// thread whichever thread calls this. Other messages are dropped.
void CMainFrame::postMessage(tqUint32 message, tqUlong socket, tqUint32 param)
{
    if (message != tqLumoNetworkConnection::NOTIFY_MESSAGE)
    {
        return;
    }
    wxThreadEvent* event = new wxThreadEvent(EVT_NETWORK_NOTIFY);
    // Parameters with the top bit set turn negative here, and the cast back to tqUint32 in
    // OnNetworkNotify restores the same bits.
    event->SetInt(int(param));
    event->SetExtraLong(long(socket));
    // The queue takes ownership of the event, so it must not be deleted or touched after this.
    wxQueueEvent(this, event);
}

void CMainFrame::OnNetworkNotify(wxThreadEvent& event)
{
    CConnectionDoc* document = GetActiveConnectionDoc();
    if (document == nullptr)
    {
        return;
    }
    const tqUint32 param = tqUint32(event.GetInt());
    if (getEvent(param) == EVENT_READ && getError(param) == 0)
    {
        // The data are processed by the next idle pass, one frame at a time.
        document->m_bDataPending = true;
        return;
    }
    // Events other than a read, and reads that carry an error, are handled at once instead of
    // waiting for an idle pass.
    document->HandleNetworkNotification(param);
}

void CMainFrame::OnNetworkConnect(wxCommandEvent&)
{
    CConnectionDoc* document = GetActiveConnectionDoc();
    if (document == nullptr)
    {
        return;
    }
    CNetworkConnectDialog dialog(this);
    for (int i = 0; i < CConnectionDoc::MRU_COUNT; ++i)
    {
        // Declared inside the loop so that no entry can inherit the host or port of the one
        // before.
        std::string host;
        tqInt32 port = 0;
        document->GetMRUConnection(host, port, i);
        dialog.AddConnection(host, port);
    }
    dialog.m_bAutoReconnect = document->m_bAutoReconnect;
    // Cancelling leaves the document's connection and its auto-reconnect setting as they were.
    if (dialog.ShowModal() != wxID_OK)
    {
        return;
    }
    std::string host;
    tqInt32 port = 0;
    dialog.GetConnection(host, port);
    // Set before Connect, so the chosen setting already holds while the connection is being made.
    document->SetAutoReconnect(dialog.m_bAutoReconnect);
    document->Connect(host, port);
    // Connect may return with the attempt still under way, so the status text follows the state
    // read back here. In other states this handler leaves the status text alone.
    const tqInt32 state = tqLumoGetNetworkState();
    if (state == TQ_LUMO_NETWORK_CONNECTING)
    {
        SetStatusConnecting(host.c_str(), int(port));
    }
    else if (state == TQ_LUMO_NETWORK_CONNECTED)
    {
        SetStatusConnected(host.c_str(), int(port));
    }
    ResetPlaybackCounter();
}

void CMainFrame::OnNetworkDisconnect(wxCommandEvent&)
{
    CConnectionDoc* document = GetActiveConnectionDoc();
    if (document == nullptr)
    {
        return;
    }
    const tqInt32 state = tqLumoGetNetworkState();
    // With auto-reconnect on, the command goes through even when nothing is connected, since it is
    // also the way to stop further attempts.
    if (state != TQ_LUMO_NETWORK_CONNECTING && state != TQ_LUMO_NETWORK_CONNECTED &&
        !document->m_bAutoReconnect)
    {
        tqMessageBox("No open network connection to disconnect from.", "Could not perform command",
                     wxOK | wxICON_EXCLAMATION, this);
        return;
    }
    document->Disconnect();
    document->SetAutoReconnect(false);
    SetStatusIdle();
}

void CMainFrame::OnNetworkAutoReconnect(wxCommandEvent&)
{
    if (CConnectionDoc* document = GetActiveConnectionDoc())
    {
        document->SetAutoReconnect(!document->m_bAutoReconnect);
        SetStatusIdle();
    }
}

// Sets the check mark from the document's setting, so the toggle handler needn't touch the menu
// item. Without a connection document the item is unchecked.
void CMainFrame::OnUpdateNetworkAutoReconnect(wxUpdateUIEvent& event)
{
    CConnectionDoc* document = GetActiveConnectionDoc();
    event.Check(document != nullptr && document->m_bAutoReconnect);
}

void CMainFrame::AppendConsole(int tab, const std::string& text)
{
    if (m_wndConsoleBar != nullptr)
    {
        m_wndConsoleBar->Append(tab, text);
    }
}

tqBool CMainFrame::IsFrameVisible() const
{
    return IsShown() && !IsIconized();
}

void CMainFrame::InvalidateViews()
{
    if (CTQGraphicsView* view = GetActiveGraphicsView())
    {
        view->Invalidate();
    }
}

void CMainFrame::UpdateViews()
{
    // The frame is painted at once, not through a deferred expose.
    if (CTQGraphicsView* view = GetActiveGraphicsView())
    {
        view->DrawNow();
    }
}

// Runs one operation on the graphics view of each notebook page whose active document is this very
// object, compared by address. Pages of other kinds are passed over.
void CMainFrame::ForEachGraphicsView(const CDocument& document, ViewOperation operation)
{
    for (size_t page = 0; page < m_childNotebook->GetPageCount(); ++page)
    {
        CChildFrame* frame = dynamic_cast<CChildFrame*>(m_childNotebook->GetPage(page));
        CTQGraphicsView* view = frame != nullptr ? frame->GetGraphicsView() : nullptr;
        // A null frame gives a null view, so the first test also guards the use of frame in the
        // second.
        if (view == nullptr || frame->GetActiveDocument() != &document)
        {
            continue;
        }
        switch (operation)
        {
        case VIEW_ENSURE_DISPLAY:
            view->CreateDisplayHandler();
            break;
        case VIEW_RESET_DISPLAY:
            view->ResetDisplay();
            break;
        case VIEW_STEP:
            view->StepView();
            break;
        }
    }
}

void CMainFrame::MessageBox(const std::string& text, const std::string& title, MessageIcon icon)
{
    tqMessageBox(tqShownText(text), wxString::FromUTF8(title),
                 wxOK | (icon == ICON_ERROR ? wxICON_ERROR : wxICON_EXCLAMATION), this);
}

void CMainFrame::WakeIdleAfter(double seconds)
{
    // At least a millisecond, so that a wait that comes out as nothing cannot make the wake-up a busy
    // loop; at most a day, which a damaged movie's frame times may ask for.
    const double ms = std::ceil(seconds * 1000.0);
    m_idleWake.StartOnce(int(std::clamp(std::isnan(ms) ? 1.0 : ms, 1.0, 86400000.0)));
}

CTQGDisplayHandler* CMainFrame::GetActiveDisplayHandler() const
{
    const CTQGraphicsView* view = GetActiveGraphicsView();
    return view != nullptr ? view->GetDisplayHandler() : nullptr;
}

tqgDisplayWorld* CMainFrame::GetActiveDisplayWorld() const
{
    const CTQGraphicsView* view = GetActiveGraphicsView();
    // A view is expected to have its scene already; only the view itself is tested for null.
    return view != nullptr ? view->GetScene()->GetDisplayWorld() : nullptr;
}
