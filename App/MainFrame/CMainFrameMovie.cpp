// The Movie menu's commands, the playback bar's toggle and seek, and opening movie files. Each turns
// into calls on the active connection document, which keeps the playback state and the bar's model.

#include <algorithm>

#include <wx/dialog.h>
#include <wx/dnd.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "App/Dialogs/CSnapshotDialog.h"
#include "App/Document/CConnectionDoc.h"
#include "App/Framework/tqGtkMenus.h"
#include "App/Framework/tqMenuLabel.h"
#include "App/Framework/tqMessageBox.h"
#include "App/Ids/Resource.h"
#include "App/MainFrame/CMainFrame.h"
#include "App/MainFrame/CPlaybackBar.h"
#include "App/Settings/CRecentFileList.h"
#include "App/System/tqThreadPriority.h"
#include "Lumo/Client/tqLumoClient.h"

namespace
{
// Descriptions and patterns alternate between the bars, so this holds two choices, and the first
// is the one a dialog starts with.
const char s_movieFilter[] = "Tarqo Movie Files (*.tqm)|*.tqm|All Files (*.*)|*.*";
const char s_commandError[] = "Could not perform command";

// Files dropped on the frame: the first one is opened once the drop has returned.
class MovieDropTarget : public wxFileDropTarget
{
public:
    explicit MovieDropTarget(CMainFrame* frame) : m_frame(frame) {}
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) override
    {
        if (files.empty())
        {
            return false;
        }
        // The limit counts bytes of UTF-8, not characters.
        const std::string name = files[0].utf8_string().substr(0, 1024);
        // The lambda carries its own copy of the name because it runs later from the event loop,
        // when the list of dropped files may be gone. The call is queued on the frame, so it is
        // dropped if the frame is destroyed first.
        m_frame->CallAfter([frame = m_frame, name] { frame->OpenDroppedMovie(name); });
        return true;
    }

private:
    // Not owned. It is the frame that owns this target, through SetDropTarget in BindMovie.
    CMainFrame* m_frame;
};
} // namespace

// The caller owns the returned menu until it is attached to a menu bar or another menu. Building
// it also registers its "Recent Files" submenu for later refills, and the check items get their
// marks from OnUpdateMovie.
wxMenu* CMainFrame::CreateMovieMenu()
{
    wxMenu* movie = new wxMenu;
    movie->Append(ID_MOVIE_OPEN, "Open...\tCtrl+O");
    movie->AppendCheckItem(ID_MOVIE_RECORD, "&Record...\tCtrl+R");
    movie->Append(ID_MOVIE_STOP, "Stop\tCtrl+S");
    movie->AppendSeparator();
    movie->Append(ID_MOVIE_REWIND, "Re&wind");
    // The key goes to ShowKeyText rather than after a tab in the label, because wx would turn such
    // a label into an accelerator. Single Step below does the same with Ctrl+Tab.
    tqGtkMenus::ShowKeyText(movie->Append(ID_MOVIE_BACK_STEP, "&Back Step"), WXK_TAB,
                            wxMOD_CONTROL | wxMOD_SHIFT);
    movie->AppendCheckItem(ID_MOVIE_PLAY_BACKWARDS, "Play Backwards");
    movie->AppendCheckItem(ID_MOVIE_PAUSE, "&Pause\tCtrl+P");
    movie->AppendCheckItem(ID_MOVIE_PLAY, "&Play");
    tqGtkMenus::ShowKeyText(movie->Append(ID_MOVIE_SINGLE_STEP, "Single S&tep"), WXK_TAB, wxMOD_CONTROL);
    movie->Append(ID_MOVIE_GO_TO_END, "Go to end");
    movie->Append(ID_MOVIE_GO_TO_FRAME, "&Go To Frame\tCtrl+G");
    movie->AppendSeparator();
    movie->AppendCheckItem(ID_MOVIE_REAL_TIME, "&Real-Time Playback");
    movie->AppendSeparator();
    AppendRecentFileMenu(movie);
    return movie;
}

void CMainFrame::AppendRecentFileMenu(wxMenu* menu)
{
    // The item is kept rather than its submenu, since UpdateRecentFileMenus both refills the
    // submenu and greys the item. The submenu stays empty until that method runs, and the stored
    // pointer is good only as long as the menu it sits in.
    m_recentFileMenus.push_back(menu->AppendSubMenu(new wxMenu, "Recent Files"));
}

// Each "Recent Files" menu shows the list as "&1 name" to "1&0 name", names cut to the list's
// display length. An empty list shows its first item disabled, as MFC's CRecentFileList::UpdateMenu does, and
// the submenu's own item disabled as well: GTK opens no submenu of disabled items only.
void CMainFrame::UpdateRecentFileMenus()
{
    const CRecentFileList& recent = m_recentFiles;
    // The 1 is added because both end ids are usable. Entries beyond the id range are left out, as
    // their commands would fall outside the range that BindMovie binds.
    const size_t count =
        std::min(recent.GetEntries().size(), size_t(ID_FILE_MRU_FILE10 - ID_FILE_MRU_FILE1 + 1));
    for (wxMenuItem* submenu : m_recentFileMenus)
    {
        wxMenu* menu = submenu->GetSubMenu();
        submenu->Enable(count > 0);
        while (menu->GetMenuItemCount() > 0)
        {
            // Destroy deletes the item, where Remove would only detach it. Taking position 0 each
            // time avoids skipping items as the rest move up.
            menu->Destroy(menu->FindItemByPosition(0));
        }
        for (size_t i = 0; i < count; ++i)
        {
            // Index 0 gives "&1" and index 8 gives "&9". The tenth entry marks its 0 instead,
            // since a mnemonic is one character and 1 already belongs to the first entry.
            const wxString number = i < 9 ? wxString::Format("&%d", int(i + 1)) : wxString("1&0");
            menu->Append(ID_FILE_MRU_FILE1 + int(i),
                         number + " " + tqMenuLabel(recent.GetDisplayName(tqUint32(i))));
        }
        if (count == 0)
        {
            menu->Append(ID_FILE_MRU_FILE1, "Recent File")->Enable(false);
        }
    }
}

void CMainFrame::AddRecentFile(const std::string& name)
{
    // The list changes first because the menus are rebuilt from it.
    m_recentFiles.Add(name);
    UpdateRecentFileMenus();
}

void CMainFrame::BindMovie()
{
    // Pairs each command with its handler. An item added to CreateMovieMenu also needs a row here
    // to be bound by the loop below.
    const struct
    {
        int id;
        void (CMainFrame::*handler)(wxCommandEvent&);
    } commands[] = {{ID_MOVIE_OPEN, &CMainFrame::OnMovieOpen},
                    {ID_MOVIE_RECORD, &CMainFrame::OnMovieRecord},
                    {ID_MOVIE_STOP, &CMainFrame::OnMovieStop},
                    {ID_MOVIE_REWIND, &CMainFrame::OnMovieRewind},
                    {ID_MOVIE_BACK_STEP, &CMainFrame::OnMovieBackStep},
                    {ID_MOVIE_PLAY_BACKWARDS, &CMainFrame::OnMoviePlayBackwards},
                    {ID_MOVIE_PAUSE, &CMainFrame::OnMoviePause},
                    {ID_MOVIE_PLAY, &CMainFrame::OnMoviePlay},
                    {ID_MOVIE_SINGLE_STEP, &CMainFrame::OnMovieSingleStep},
                    {ID_MOVIE_GO_TO_END, &CMainFrame::OnMovieGoToEnd},
                    {ID_MOVIE_GO_TO_FRAME, &CMainFrame::OnMovieGoToFrame},
                    {ID_MOVIE_REAL_TIME, &CMainFrame::OnMovieRealTimePlayback},
                    {ID_VIEW_PLAYBACK_BAR, &CMainFrame::OnViewPlaybackBar}};
    for (const auto& command : commands)
    {
        Bind(wxEVT_MENU, command.handler, this, command.id);
    }
    // These are the ids OnUpdateMovie has a case for, so a new case there has no effect until its
    // id is added here.
    for (int id : {int(ID_MOVIE_RECORD), int(ID_MOVIE_STOP), int(ID_MOVIE_PLAY_BACKWARDS),
                   int(ID_MOVIE_PAUSE), int(ID_MOVIE_PLAY), int(ID_MOVIE_REAL_TIME)})
    {
        Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateMovie, this, id);
    }
    Bind(EVT_PLAYBACK_SEEK, &CMainFrame::OnPlaybackSeek, this);
    // The bar's own close button hides it as its toggle would.
    m_aui.Bind(wxEVT_AUI_PANE_CLOSE,
               [this](wxAuiManagerEvent& event)
               {
                   if (event.GetPane() != nullptr && event.GetPane()->window == m_wndPlaybackBar)
                   {
                       // Only the flag is changed here, as the pane manager does the hiding
                       // itself. With the flag left at 1, the next toggle would turn it to 0 and
                       // hide a bar that is already hidden, and the user would have to choose the
                       // command twice.
                       m_bPlaybackBarVisible = 0;
                   }
                   event.Skip();
               });
    // One handler serves the whole id range and works out the entry from the id.
    Bind(wxEVT_MENU, &CMainFrame::OnOpenRecentFile, this, ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE10);
    // The window takes ownership of the target and deletes it.
    SetDropTarget(new MovieDropTarget(this));
    Bind(wxEVT_SIZE,
         [this](wxSizeEvent& event)
         {
             // A hidden bar is passed over, so the places that show it again lay it out to the
             // frame's width themselves.
             if (m_wndPlaybackBar != nullptr && m_bPlaybackBarVisible != 0)
             {
                 m_wndPlaybackBar->LayoutToWidth(event.GetSize().GetWidth());
             }
             // Lets the frame's own size handling run as well.
             event.Skip();
         });
}

// Sets the enabled and checked states from the client's movie state and the active document's
// flags. Without a document both flags count as false, so Record is disabled and Play, Pause and
// Real-Time Playback are unchecked.
void CMainFrame::OnUpdateMovie(wxUpdateUIEvent& event)
{
    CConnectionDoc* document = GetActiveConnectionDoc();
    const tqInt32 state = tqLumoGetMovieState();
    const bool paused = document != nullptr && document->m_bPaused;
    const bool forward = document != nullptr && document->m_bForward;
    switch (event.GetId())
    {
    case ID_MOVIE_RECORD:
        event.Enable(document != nullptr && document->m_bConnectionNoted);
        event.Check(state == TQ_LUMO_MOVIE_RECORDING);
        break;
    case ID_MOVIE_STOP:
        event.Enable(state == TQ_LUMO_MOVIE_RECORDING);
        break;
    case ID_MOVIE_PLAY_BACKWARDS:
        event.Check(state != TQ_LUMO_MOVIE_NONE && !(state == TQ_LUMO_MOVIE_PLAYING && forward) && !paused);
        break;
    case ID_MOVIE_PAUSE:
        event.Check(state == TQ_LUMO_MOVIE_PLAYING && paused);
        break;
    case ID_MOVIE_PLAY:
        // Play and Pause exclude each other: both need a playing movie, but one needs it running
        // and the other paused.
        event.Check(state == TQ_LUMO_MOVIE_PLAYING && forward && !paused);
        break;
    case ID_MOVIE_REAL_TIME:
        event.Check(document != nullptr && document->m_bRealTime);
        break;
    default:
        break;
    }
}

bool CMainFrame::OpenMovieFile(const std::string& name)
{
    return OpenMovieFileFor(name) == CConnectionDoc::MOVIE_OPENED;
}

// Gives the full result where OpenMovieFile gives only success or failure, because
// OnOpenRecentFile treats a missing file differently from an unreadable one.
int CMainFrame::OpenMovieFileFor(const std::string& name)
{
    CConnectionDoc* document = GetActiveConnectionDoc();
    if (document == nullptr)
    {
        return CConnectionDoc::MOVIE_MISSING;
    }
    // Runs before the open, so the counter is reset even when the file is then refused.
    ResetPlaybackCounter();
    const CConnectionDoc::MovieOpenResult result = document->OpenMovie(name);
    if (result != CConnectionDoc::MOVIE_OPENED)
    {
        // Only an unreadable file is reported here. A missing one is left to the caller, which
        // lets OnOpenRecentFile show its own message without a second one.
        if (result == CConnectionDoc::MOVIE_UNREADABLE)
        {
            MessageBox(document->MovieRefusalText(name), "Error", ICON_EXCLAMATION);
        }
        return result;
    }
    SetStatusPlaying(name.c_str(), document->m_bPaused);
    document->SetPaused(false);
    // Reached only after a successful open, so refused files do not enter the list.
    AddRecentFile(name);
    return result;
}

void CMainFrame::OnOpenRecentFile(wxCommandEvent& event)
{
    CRecentFileList& recent = m_recentFiles;
    // The third menu item has the first id plus 2 and so gives index 2. The test below stops an id
    // with no entry behind it.
    const size_t index = size_t(event.GetId() - ID_FILE_MRU_FILE1);
    if (index >= recent.GetEntries().size())
    {
        return;
    }
    // This must be a copy: opening can change the list, Remove drops the entry, and the message
    // still needs the name afterwards.
    const std::string name = recent.GetEntries()[index];
    // A file that exists but holds no movie has been refused with its own message; its entry stays.
    if (OpenMovieFileFor(name) == CConnectionDoc::MOVIE_MISSING)
    {
        recent.Remove(tqUint32(index));
        UpdateRecentFileMenus();
        MessageBox(name + " does not exist.", "TarqoLumoscope", ICON_EXCLAMATION);
    }
}

void CMainFrame::OpenDroppedMovie(const std::string& name)
{
    CConnectionDoc* document = GetActiveConnectionDoc();
    if (document == nullptr)
    {
        return;
    }
    // Unlike Open, a dropped movie does not enter the recent files and is not unpaused here.
    if (document->OpenMovie(name) == CConnectionDoc::MOVIE_UNREADABLE)
    {
        MessageBox(document->MovieRefusalText(name), "Error", ICON_EXCLAMATION);
    }
    if (tqLumoGetMovieState() != TQ_LUMO_MOVIE_NONE)
    {
        SetStatusPlaying(name.c_str(), document->m_bPaused);
    }
}

void CMainFrame::OnMovieOpen(wxCommandEvent&)
{
    const wxString path =
        tqFileDialog(this, "Open Tarqo Movie File", ".tqm", s_movieFilter, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (!path.empty())
    {
        OpenMovieFile(path.ToStdString());
    }
}

void CMainFrame::OnMovieRecord(wxCommandEvent&)
{
    CConnectionDoc* document = GetActiveConnectionDoc();
    // Tested before the file dialog, so the user is not asked for a name when nothing can be
    // recorded.
    if (document == nullptr || tqLumoGetNetworkState() != TQ_LUMO_NETWORK_CONNECTED)
    {
        MessageBox("No open network connection to record.", s_commandError, ICON_EXCLAMATION);
        return;
    }
    const wxString path = tqFileDialog(this, "Record Data to Tarqo Movie File", ".tqm", s_movieFilter,
                                       wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (path.empty())
    {
        return;
    }
    document->StartRecording(path.ToStdString());
    // Success is read from the movie state after the call. The network state is asked again
    // because the connection may have ended while the dialog was open; in that case the method
    // ends without a refusal message.
    if (tqLumoGetMovieState() == TQ_LUMO_MOVIE_RECORDING)
    {
        SetStatusRecording(document->m_host.c_str(), int(document->m_port), path.ToStdString().c_str());
        AddRecentFile(path.ToStdString());
    }
    else if (tqLumoGetNetworkState() == TQ_LUMO_NETWORK_CONNECTED)
    {
        MessageBox(document->RecordingRefusalText(path.ToStdString()), "Error", ICON_EXCLAMATION);
    }
}

void CMainFrame::OnMovieStop(wxCommandEvent&)
{
    CConnectionDoc* document = GetActiveConnectionDoc();
    const tqInt32 state = tqLumoGetMovieState();
    if (state == TQ_LUMO_MOVIE_NONE || document == nullptr)
    {
        MessageBox("No open movie to stop.", s_commandError, ICON_EXCLAMATION);
        return;
    }
    // A movie being played is left as it is, without a message, because this command ends
    // recordings only.
    if (state != TQ_LUMO_MOVIE_RECORDING)
    {
        return;
    }
    document->StopRecording();
    // The connection may have ended during the recording, so the status text follows the present
    // state and not the one at the start.
    if (tqLumoGetNetworkState() == TQ_LUMO_NETWORK_CONNECTED)
    {
        SetStatusConnected(document->m_host.c_str(), int(document->m_port));
    }
    else
    {
        SetStatusIdle();
    }
}

// The flag lives in the document's bar model, and PlaybackBarChanged then passes the model to the
// window. Stepping, seeking and pausing turn editing on, and resuming playback turns it off.
void CMainFrame::SetFrameEditEditable(bool editable)
{
    if (CConnectionDoc* document = GetActiveConnectionDoc())
    {
        document->GetPlaybackBar().m_bEditable = editable;
        PlaybackBarChanged();
    }
}

void CMainFrame::OnMovieRewind(wxCommandEvent&)
{
    CConnectionDoc* document = GetActiveConnectionDoc();
    // Nothing is reported here, unlike Stop, which shows a message when no movie is open.
    if (document == nullptr || tqLumoGetMovieState() == TQ_LUMO_MOVIE_NONE)
    {
        return;
    }
    SetFrameEditEditable(true);
    // As every command passes it: a rewound movie stands paused at frame 0.
    document->GoToFrame(0, true);
    document->InvalidateViews();
    document->UpdateViews();
}

void CMainFrame::OnMovieBackStep(wxCommandEvent&)
{
    if (CConnectionDoc* document = GetActiveConnectionDoc())
    {
        m_wndPlaybackBar->FocusSlider();
        SetFrameEditEditable(true);
        document->StepBackward(true);
    }
}

void CMainFrame::OnMovieSingleStep(wxCommandEvent&)
{
    if (CConnectionDoc* document = GetActiveConnectionDoc())
    {
        m_wndPlaybackBar->FocusSlider();
        SetFrameEditEditable(true);
        document->StepForward(true);
    }
}

// Serves both play commands. A paused movie is resumed, while a running one only gets its
// direction set.
void CMainFrame::PlayMovie(bool forward)
{
    CConnectionDoc* document = GetActiveConnectionDoc();
    if (document == nullptr || !document->IsMoviePlaying())
    {
        return;
    }
    if (document->m_bPaused)
    {
        m_wndPlaybackBar->FocusSlider();
        // The clock is restarted while the movie is still paused, so that playback resumes with a
        // fresh one.
        document->RestartPlaybackClock();
        document->SetPaused(false);
        SetFrameEditEditable(false);
    }
    // Set outside the paused branch, so Play Backwards also turns a running movie round without
    // touching its clock or the frame edit.
    document->m_bForward = forward;
}

void CMainFrame::OnMoviePlayBackwards(wxCommandEvent&)
{
    PlayMovie(false);
}

void CMainFrame::OnMoviePlay(wxCommandEvent&)
{
    PlayMovie(true);
}

void CMainFrame::OnMoviePause(wxCommandEvent&)
{
    CConnectionDoc* document = GetActiveConnectionDoc();
    if (document == nullptr || !document->IsMoviePlaying())
    {
        return;
    }
    document->SetPaused(!document->m_bPaused);
    // The flag is read after the toggle, so this branch is for a movie that has just been paused
    // and the code below it for one that has just resumed.
    if (document->m_bPaused)
    {
        SetFrameEditEditable(true);
        // Undoes the raised priority that resuming sets below, so a movie standing still does not
        // keep it.
        tqThreadPriority::Set(tqThreadPriority::LEVEL_NORMAL);
        SetStatusPlaying(document->m_movieFileName.c_str(), true);
        return;
    }
    m_wndPlaybackBar->FocusSlider();
    document->RestartPlaybackClock();
    document->SetPaused(false);
    SetFrameEditEditable(false);
    tqThreadPriority::Set(tqThreadPriority::LEVEL_ABOVE_NORMAL);
    SetStatusPlaying(document->m_movieFileName.c_str(), false);
}

void CMainFrame::OnMovieGoToEnd(wxCommandEvent&)
{
    if (CConnectionDoc* document = GetActiveConnectionDoc())
    {
        SetFrameEditEditable(true);
        document->GoToFrame(document->GetMovieIndex().m_frameCount, true);
    }
}

void CMainFrame::OnMovieGoToFrame(wxCommandEvent&)
{
    // A hidden bar is not given the focus, so the command then does nothing.
    if (m_wndPlaybackBar != nullptr && IsBarVisible(ID_VIEW_PLAYBACK_BAR))
    {
        m_wndPlaybackBar->FocusFrameEdit();
    }
}

void CMainFrame::OnMovieRealTimePlayback(wxCommandEvent&)
{
    if (CConnectionDoc* document = GetActiveConnectionDoc())
    {
        document->ToggleRealTimePlayback();
    }
}

void CMainFrame::OnViewPlaybackBar(wxCommandEvent&)
{
    // Any state but playing is refused, which includes a recording in progress.
    if (tqLumoGetMovieState() != TQ_LUMO_MOVIE_PLAYING)
    {
        MessageBox("Playback bar unavailable. No movie open.", "Playback bar error", ICON_ERROR);
        return;
    }
    m_bPlaybackBarVisible = m_bPlaybackBarVisible == 0 ? 1 : 0;
    ShowControlBar(ID_VIEW_PLAYBACK_BAR, m_bPlaybackBarVisible != 0);
    if (m_bPlaybackBarVisible != 0)
    {
        // The size handler skips a hidden bar, so a frame resized in the meantime would otherwise
        // show it at its old width.
        m_wndPlaybackBar->LayoutToWidth(GetSize().GetWidth());
    }
}

void CMainFrame::OnPlaybackSeek(wxCommandEvent& event)
{
    CConnectionDoc* document = GetActiveConnectionDoc();
    if (document != nullptr && m_wndPlaybackBar != nullptr && document->m_bMovieOpen &&
        document->IsMoviePlaying())
    {
        // Editing is turned on before the jump because a seek pauses the movie at the chosen
        // frame, which the event carries as its integer.
        SetFrameEditEditable(true);
        document->GoToFrame(event.GetInt(), true);
    }
}

void CMainFrame::ResetPlaybackCounter()
{
    if (CConnectionDoc* document = GetActiveConnectionDoc())
    {
        // The reset is made in the model, and the window follows through PlaybackBarChanged.
        document->GetPlaybackBar().ResetCounter();
        PlaybackBarChanged();
    }
}

void CMainFrame::SetPlaybackBarVisible(bool show)
{
    ShowControlBar(ID_VIEW_PLAYBACK_BAR, show);
    // The flag is kept equal to what was asked of the window, so the next toggle starts from the
    // right state.
    m_bPlaybackBarVisible = show ? 1 : 0;
}

// Brings the window in line with the active document's bar model. m_bPlaybackBarMeant holds the
// visibility the document last asked for, and m_bPlaybackBarVisible the present one. If a movie
// opens, both become 1; if the user then hides the bar, only the second becomes 0. Later calls
// find the model equal to the first and leave the bar hidden until the document's wish changes.
void CMainFrame::PlaybackBarChanged()
{
    CConnectionDoc* document = GetActiveConnectionDoc();
    if (document == nullptr || m_wndPlaybackBar == nullptr)
    {
        return;
    }
    const tqPlaybackBarModel& model = document->GetPlaybackBar();
    // The document shows the bar as a movie opens and hides it as the movie closes; in between the
    // bar stays as the user's toggle left it.
    if (model.m_bVisible != m_bPlaybackBarMeant)
    {
        m_bPlaybackBarMeant = model.m_bVisible;
        SetPlaybackBarVisible(model.m_bVisible);
        if (model.m_bVisible)
        {
            m_wndPlaybackBar->LayoutToWidth(GetSize().GetWidth());
        }
    }
    // Runs for a hidden bar too, so its contents are already current when it is shown.
    m_wndPlaybackBar->Sync(model);
}

// An empty text closes the dialog and any other text shows it, creating it on first use.
void CMainFrame::ShowWaitDialog(const std::string& text)
{
    if (text.empty())
    {
        if (m_waitDialog != nullptr)
        {
            // Destroy lets wx delete the dialog once its pending events are done. Clearing the
            // pointer makes a second closing call do nothing and the next text build a new dialog.
            m_waitDialog->Destroy();
            m_waitDialog = nullptr;
        }
        return;
    }
    if (m_waitDialog == nullptr)
    {
        m_waitDialog = new wxDialog(this, wxID_ANY, "Computing frame. Please wait..");
        wxBoxSizer* box = new wxBoxSizer(wxVERTICAL);
        box->Add(new wxStaticText(m_waitDialog, 59619, text), 0, wxALL, 16);
        // The dialog takes over the sizer and shrinks to fit the text. Centring comes afterwards
        // because it needs the final size.
        m_waitDialog->SetSizerAndFit(box);
        m_waitDialog->CentreOnParent();
    }
    // Show returns at once where ShowModal would wait for the user, so the caller can go on with
    // its work.
    m_waitDialog->Show();
    // No messages are processed while the indexing runs, so the dialog is painted here.
    m_waitDialog->Update();
}

// The file name and the "don't show again" choice go in and come back through the references,
// while the layout text only goes in.
tqBool CMainFrame::RunSnapshotDialog(std::string& fileName, const std::string& layoutText,
                                     tqBool& dontShowAgain)
{
    CSnapshotDialog dialog(this);
    dialog.fileName = fileName;
    dialog.layoutText = layoutText;
    dialog.dontShowAgain = dontShowAgain;
    const bool ok = dialog.ShowModal() == wxID_OK;
    // Both values are copied back even when the dialog is cancelled, so only the return value
    // tells the caller whether the user agreed.
    fileName = dialog.fileName;
    dontShowAgain = dialog.dontShowAgain;
    return ok;
}
