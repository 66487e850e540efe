#pragma once
// The "Playback" bar: the time slider, the frame edit and the frame counter. It shows the connection
// document's playback-bar model (Sync copies it and paints at once, since the movie indexing runs
// without message processing) and hands the user's moves back: a slider move is posted to the main
// frame as the seek event, the frame edit's focus and typing go to the document.

#include <functional>

#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/panel.h>

struct tqPlaybackBarModel;
class CConnectionDoc;
class wxSlider;
class wxStaticText;
class wxTextCtrl;

// The seek request of the slider; GetInt() is the slider's position (a frame index).
wxDECLARE_EVENT(EVT_PLAYBACK_SEEK, wxCommandEvent);

class CPlaybackBar : public wxPanel
{
public:
    CPlaybackBar(wxWindow* parent, int id);

    // The document the bar drives (the active one at the time of each event).
    void SetDocumentSource(std::function<CConnectionDoc*()> source) { m_document = std::move(source); }
    void Sync(const tqPlaybackBarModel& model);
    // Sizes the slider to the frame's width less the buttons' room, never below the least room GTK
    // lays it out in.
    void LayoutToWidth(int frameWidth);
    void FocusSlider();
    void FocusFrameEdit();

    wxSlider* GetSlider() const { return m_wndSlider; }
    wxTextCtrl* GetFrameEdit() const { return m_wndFrameEdit; }

private:
    void OnScroll(wxScrollEvent& event);
    void OnEditFocus(wxFocusEvent& event);
    void OnEditKillFocus(wxFocusEvent& event);
    void OnEditText(wxCommandEvent& event);
    void OnEditEnter(wxCommandEvent& event);

    wxSlider* m_wndSlider = nullptr;
    wxTextCtrl* m_wndFrameEdit = nullptr;
    wxStaticText* m_wndFrameCount = nullptr;
    // The slider's height, and its least width: the theme's needs, at least the bar's own height.
    wxSize m_sliderLeast;
    std::function<CConnectionDoc*()> m_document;
    bool m_bSyncing = false;
};
