/*
 * Drives a read-only text control from a model that holds the report, its background and its
 * cursor. Frame steps, keys and the pause command change the model first, and ShowModel then
 * copies the outcome to the control. Saving goes through the client: the dialog yields the
 * options, the model is told that a recording begins, and a static callback reports its end. The
 * text of a failure waits in m_pendingError until ShowPendingError is called.
 */
#include "App/Statistics/CStatTextBar.h"

#include <dlfcn.h>

#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "App/Framework/tqColourConvert.h"
#include "App/Framework/tqMessageBox.h"
#include "App/Framework/tqShownText.h"
#include "App/Statistics/CStatSaveDialog.h"
#include "App/StatisticsModel/tqStatDialogs.h"
#include "App/Texts/tqDumpText.h"
#include "Lumo/Client/tqLumoClient.h"

namespace
{
// The report is bytes in the one-byte code page of its fonts: each byte is the character of that
// number, so the expanded-branch mark 166 shows as U+00A6 and no byte can make the text invalid.
wxString latin1(const std::string& text)
{
    wxString out;
    out.reserve(text.size());
    for (char c : text)
    {
        // Where char is signed, byte 166 is held as -90; without the step through unsigned char it
        // would widen to a huge number instead of 166.
        out += wxUniChar(unsigned(static_cast<unsigned char>(c)));
    }
    return out;
}

// The caret stays hidden: the report's own cursor is the '>' the arrow keys move. wxTextCtrl has no
// call for it; its GtkTextView has gtk_text_view_set_cursor_visible, looked up in the GTK library
// already loaded (nothing happens without).
void hideCaret(wxTextCtrl* edit)
{
#ifdef __WXGTK__
    typedef void (*SetCursorVisible)(void* view, int visible);
    const SetCursorVisible set =
        reinterpret_cast<SetCursorVisible>(::dlsym(RTLD_DEFAULT, "gtk_text_view_set_cursor_visible"));
    if (set != nullptr && edit->GetConnectWidget() != nullptr)
    {
        set(edit->GetConnectWidget(), 0);
    }
#else
    (void)edit;
#endif
}

// wxKeyEvent::GetKeyCode's codes as the bar's handling knows them; others pass unchanged.
int keyCodeOf(const wxKeyEvent& event)
{
    switch (event.GetKeyCode())
    {
    case WXK_UP:
        return STAT_KEY_UP;
    case WXK_DOWN:
        return STAT_KEY_DOWN;
    case WXK_LEFT:
        return STAT_KEY_LEFT;
    case WXK_RIGHT:
        return STAT_KEY_RIGHT;
    case WXK_CONTROL:
        return STAT_KEY_CONTROL;
    default:
        return event.GetKeyCode();
    }
}
} // namespace

CStatTextBar::CStatTextBar(wxWindow* parent, int id, tqAppProfile& profile)
    : wxPanel(parent, id), m_profile(profile)
{
    // Without wrapping, a long report line keeps to one row, and the horizontal scroll bar reaches
    // its end.
    m_edit = new wxTextCtrl(this, ID_EDIT, wxString(), wxDefaultPosition, wxDefaultSize,
                            wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxHSCROLL);
    m_edit->SetFont(wxFont(wxFontInfo(wxSize(0, 14)).FaceName("DejaVu Sans Mono").Light()));
    hideCaret(m_edit);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_edit, 1, wxEXPAND);
    SetSizer(sizer);
    m_edit->Bind(wxEVT_KEY_DOWN, &CStatTextBar::OnKeyDown, this);
    m_edit->Bind(wxEVT_KEY_UP, &CStatTextBar::OnKeyUp, this);
    m_edit->Bind(wxEVT_RIGHT_DOWN, &CStatTextBar::OnRightDown, this);
    // The panel itself opens the popup menu, so the menu's commands and its update request are
    // bound here and not on the text control.
    Bind(wxEVT_MENU, &CStatTextBar::OnStatsSave, this, ID_STATS_TEXT_SAVE);
    Bind(wxEVT_MENU, &CStatTextBar::OnStatsPause, this, ID_STATS_TEXT_PAUSE);
    Bind(wxEVT_UPDATE_UI, &CStatTextBar::OnUpdateStatsPause, this, ID_STATS_TEXT_PAUSE);
    Bind(wxEVT_MENU, &CStatTextBar::OnStatsCopyAll, this, ID_STATS_TEXT_COPY_ALL);
    Bind(wxEVT_MENU, &CStatTextBar::OnStatsCopySelection, this, ID_STATS_TEXT_COPY_SELECTION);
    ShowModel();
}

// Leaves the control alone while text and background are unchanged, since replacing the text would
// drop the user's selection at every frame step. A new background forces the rewrite even for
// equal text, because the characters still carry the old colour in their style.
void CStatTextBar::ShowModel()
{
    const wxString text = latin1(m_model.text());
    const bool newBackground = m_shownBackground != m_model.background();
    if (newBackground)
    {
        m_shownBackground = m_model.background();
        m_edit->SetBackgroundColour(tqColourFromColorRef(m_shownBackground));
    }
    if (newBackground || m_edit->GetValue() != text)
    {
        // ChangeValue sends no text event, which SetValue would.
        m_edit->ChangeValue(text);
        // The lines paint their own background over the control's: theirs follows it.
        m_edit->SetStyle(0, m_edit->GetLastPosition(),
                         wxTextAttr(*wxBLACK, tqColourFromColorRef(m_shownBackground)));
    }
}

void CStatTextBar::UpdateStatsText()
{
    if (!tqLumoHasPerfStats() || !IsShownOnScreen())
    {
        return;
    }
    m_model.update(tqLumoIsPerfStatPaused() != 0, tqLumoIsPerfStatRecording() != 0,
                   tqLumoGetLastPerfStatRootNode(),
                   [](tqOstream& out, tqMonitorStreamAnalyzer::ReportLayout& layout)
                   { tqLumoPerfStatsToString(out, layout); });
    ShowModel();
}

void CStatTextBar::ShowNoStats()
{
    m_model.showNoStats();
    ShowModel();
}

void CStatTextBar::OnKeyDown(wxKeyEvent& event)
{
    // Keys the model handles end here: without Skip the control does not act on them too, so an
    // arrow key moves the report's cursor and not the hidden caret. A move refreshes the text at
    // once instead of waiting for the next frame step.
    switch (m_model.keyDown(keyCodeOf(event), tqLumoGetLastPerfStatRootNode()))
    {
    case tqStatTextModel::KEY_MOVED:
        UpdateStatsText();
        return;
    case tqStatTextModel::KEY_SELECT_ALL:
        m_edit->SelectAll();
        return;
    case tqStatTextModel::KEY_COPY:
        m_edit->Copy();
        return;
    default:
        event.Skip();
    }
}

void CStatTextBar::OnKeyUp(wxKeyEvent& event)
{
    m_model.keyUp(keyCodeOf(event));
    event.Skip();
}

void CStatTextBar::OnRightDown(wxMouseEvent& event)
{
    wxMenu menu;
    menu.Append(ID_STATS_TEXT_SAVE, "&Save");
    menu.AppendCheckItem(ID_STATS_TEXT_PAUSE, "&Pause");
    menu.Append(ID_STATS_TEXT_COPY_ALL, "&Copy All");
    menu.Append(ID_STATS_TEXT_COPY_SELECTION, "C&opy Selection");
    // The click position is relative to the text control, while PopupMenu expects the panel's
    // coordinates, hence the way through screen coordinates.
    PopupMenu(&menu, ScreenToClient(m_edit->ClientToScreen(event.GetPosition())));
}

void CStatTextBar::OnStatsPause(wxCommandEvent&)
{
    if (!tqLumoHasPerfStats())
    {
        return;
    }
    // Read before the switch: it selects the client call, and the model receives this earlier
    // state, not the one after the toggle.
    const bool paused = tqLumoIsPerfStatPaused() != 0;
    if (paused)
    {
        tqLumoPerfStatContinue();
    }
    else
    {
        tqLumoPerfStatPause();
    }
    m_model.pauseToggled(paused, tqLumoIsPerfStatRecording() != 0);
    ShowModel();
}

void CStatTextBar::OnUpdateStatsPause(wxUpdateUIEvent& event)
{
    // The tick comes from the client and not from a flag kept here, so it also follows a pause
    // made elsewhere.
    event.Check(tqLumoIsPerfStatPaused() != 0);
}

void CStatTextBar::OnStatsCopyAll(wxCommandEvent&)
{
    // Afterwards the whole report stays selected in the control.
    m_edit->SelectAll();
    m_edit->Copy();
}

void CStatTextBar::OnStatsCopySelection(wxCommandEvent&)
{
    m_edit->Copy();
}

void CStatTextBar::OnStatsSave(wxCommandEvent&)
{
    if (!tqLumoHasPerfStats())
    {
        return;
    }
    CStatSaveDialog dialog(this, tqStatLoadSaveOptions(m_profile));
    if (dialog.ShowModal() != wxID_OK)
    {
        return;
    }
    const tqStatSaveOptions& options = dialog.GetOptions();
    // The model is told before the client starts, so that a callback made during the start call
    // would still find recordingStarted done before recordingEnded.
    m_model.recordingStarted(tqLumoIsPerfStatPaused() != 0);
    ShowModel();
    // The bar travels as a raw pointer and must stay alive until the callback has come.
    tqLumoStartPerfStatRecording(options.fileName.c_str(), options.saveType, options.recordingFrames(),
                                 &CStatTextBar::OnStatsSavedCallback, this);
    tqStatWriteSaveOptions(m_profile, options);
}

// Static because the client takes a plain function; user carries the bar back. A failure is only
// put into words here, while the refusal can be asked for, and the model leaves its recording
// state whether the file was written or not.
void CStatTextBar::OnStatsSavedCallback(tqUint8 success, const char* fileName, tqInt32, void* user)
{
    auto* bar = static_cast<CStatTextBar*>(user);
    if (bar == nullptr)
    {
        return;
    }
    if (!success)
    {
        bar->m_pendingError = tqStatSaveErrorText(fileName, tqLumoGetPerfStatRecordingRefusal());
    }
    bar->m_model.recordingEnded(tqLumoIsPerfStatPaused() != 0);
    bar->ShowModel();
}

void CStatTextBar::ShowPendingError()
{
    if (m_pendingError.empty())
    {
        return;
    }
    // The message box runs its own event loop, in which idle steps may come back here. Emptying
    // the member first keeps the same message from opening twice; the explicit clear is needed
    // because a moved-from string has no guaranteed content.
    const std::string text = std::move(m_pendingError);
    m_pendingError.clear();
    tqMessageBox(tqShownText(text), "Tarqo Stat Error", wxOK | wxICON_ERROR, this);
}

void CStatTextBar::DumpState(std::ostream& out) const
{
    long from = 0, to = 0;
    m_edit->GetSelection(&from, &to);
    const tqStatTextModel::Node* current = m_model.current();
    char background[16];
    // At least six hex digits, padded with zeros: 255 gives 0x0000FF. Even eight digits fit the
    // buffer with prefix and terminator.
    std::snprintf(background, sizeof(background), "0x%.6X", unsigned(m_model.background()));
    out << "stattext\t" << background << '\t' << (m_model.pausedLook() ? 1 : 0) << '\t'
        << tqDumpText(current != nullptr && current->m_name != nullptr ? current->m_name : "") << '\t' << from
        << '\t' << to << '\t' << tqDumpText(m_model.text()) << '\t'
        << tqDumpText(m_edit->GetValue().utf8_string()) << '\t'
        << m_edit->GetFont().GetFaceName().utf8_string() << '\n';
}
