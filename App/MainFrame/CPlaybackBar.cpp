#include "App/MainFrame/CPlaybackBar.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <gtk/gtk.h>

#include "App/Document/CConnectionDoc.h"
#include "App/Document/tqPlaybackBarModel.h"
#include "App/Ids/Resource.h"

wxDEFINE_EVENT(EVT_PLAYBACK_SEEK, wxCommandEvent);

namespace
{
// GTK places a slider's knob in its layout pass, which comes after a paint done at once: the knob of
// a new value would be drawn at the old one's place and stay there while nothing else moves the bar
// (a rewind or a typed frame while paused). Laying the slider out again at its own size places the
// knob before that paint.
void placeKnobNow(wxSlider* slider)
{
    GtkWidget* widget = slider->GetHandle();
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    if (allocation.width > 1 && allocation.height > 1)
    {
        gtk_widget_size_allocate(widget, &allocation);
    }
}

// The least room GTK lays the slider out in: the theme's trough and knob need it, and a slider given
// less has its trough squeezed below its own borders, which GTK warns of at every layout.
wxSize leastSliderSize(wxSlider* slider)
{
    GtkWidget* widget = slider->GetHandle();
    int width = 0, height = 0, natural = 0;
    gtk_widget_get_preferred_width(widget, &width, &natural);
    gtk_widget_get_preferred_height(widget, &height, &natural);
    return wxSize(width, height);
}
} // namespace

CPlaybackBar::CPlaybackBar(wxWindow* parent, int id) : wxPanel(parent, id)
{
    const int height = tqPlaybackBarModel::SLIDER_HEIGHT;
    m_wndSlider = new wxSlider(this, IDC_PLAYBACK_SLIDER, 0, 0, 0, wxDefaultPosition, wxSize(1, height),
                               wxSL_HORIZONTAL | wxSL_SELRANGE);
    const wxSize least = leastSliderSize(m_wndSlider);
    m_sliderLeast = wxSize(least.x, std::max(least.y, int(height)));
    m_wndSlider->SetMinSize(m_sliderLeast);
    m_wndFrameEdit = new wxTextCtrl(
        this, IDC_PLAYBACK_FRAME_EDIT, "", wxDefaultPosition, wxSize(tqPlaybackBarModel::EDIT_WIDTH, height),
        wxTE_RIGHT | wxTE_PROCESS_ENTER | wxBORDER_SUNKEN, wxTextValidator(wxFILTER_DIGITS));
    m_wndFrameEdit->SetMaxLength(tqPlaybackBarModel::MAX_FRAME_DIGITS);
    m_wndFrameCount = new wxStaticText(this, IDC_PLAYBACK_FRAME_COUNT, " / 0", wxDefaultPosition,
                                       wxSize(tqPlaybackBarModel::COUNTER_WIDTH, height));
    m_wndFrameEdit->SetHelpText("Jump to frame.");
    m_wndFrameCount->SetHelpText("Max frames.");

    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_wndSlider, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(m_wndFrameEdit, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(m_wndFrameCount, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
    // The transport buttons send the Movie menu's commands to the frame.
    const struct
    {
        int id;
        const char* label;
        const char* tip;
    } buttons[] = {{ID_MOVIE_REWIND, "|<<", "Rewind"},
                   {ID_MOVIE_BACK_STEP, "<|", "Back Step"},
                   {ID_MOVIE_PLAY_BACKWARDS, "<", "Play Backwards"},
                   {ID_MOVIE_PAUSE, "||", "Pause"},
                   {ID_MOVIE_PLAY, ">", "Play"},
                   {ID_MOVIE_SINGLE_STEP, "|>", "Single Step"},
                   {ID_MOVIE_GO_TO_END, ">>|", "Go to end"}};
    row->AddSpacer(8);
    for (const auto& button : buttons)
    {
        wxButton* control =
            new wxButton(this, button.id, button.label, wxDefaultPosition, wxSize(40, height), wxBU_EXACTFIT);
        control->SetToolTip(button.tip);
        control->Bind(wxEVT_BUTTON, [this, id = button.id](wxCommandEvent&)
                      { wxQueueEvent(GetParent(), new wxCommandEvent(wxEVT_MENU, id)); });
        row->Add(control, 0, wxALIGN_CENTER_VERTICAL);
    }
    SetSizer(row);

    m_wndSlider->Bind(wxEVT_SCROLL_CHANGED, &CPlaybackBar::OnScroll, this);
    m_wndSlider->Bind(wxEVT_SCROLL_THUMBTRACK, &CPlaybackBar::OnScroll, this);
    m_wndFrameEdit->Bind(wxEVT_SET_FOCUS, &CPlaybackBar::OnEditFocus, this);
    m_wndFrameEdit->Bind(wxEVT_KILL_FOCUS, &CPlaybackBar::OnEditKillFocus, this);
    m_wndFrameEdit->Bind(wxEVT_TEXT, &CPlaybackBar::OnEditText, this);
    m_wndFrameEdit->Bind(wxEVT_TEXT_ENTER, &CPlaybackBar::OnEditEnter, this);
}

void CPlaybackBar::Sync(const tqPlaybackBarModel& model)
{
    m_bSyncing = true;
    if (m_wndSlider->GetMin() != model.m_rangeMin || m_wndSlider->GetMax() != model.m_rangeMax)
    {
        m_wndSlider->SetRange(model.m_rangeMin, model.m_rangeMax);
    }
    m_wndSlider->SetSelection(model.m_selectionMin, model.m_selectionMax);
    // The bar hides the slider's ticks, so the model's tick frequency is never handed on: GTK would
    // draw a mark per tick, and during the indexing the range is the file's length in bytes, where
    // tens of thousands of marks take minutes to add.
    if (m_wndSlider->GetValue() != model.m_position)
    {
        m_wndSlider->SetValue(model.m_position);
        placeKnobNow(m_wndSlider);
    }
    if (m_wndFrameEdit->GetValue() != model.m_frameText)
    {
        m_wndFrameEdit->ChangeValue(model.m_frameText);
        m_wndFrameEdit->SetInsertionPointEnd();
    }
    m_wndFrameEdit->SetEditable(model.m_bEditable);
    m_wndFrameEdit->SetBackgroundColour(wxColour(
        model.EditBackground() >> 16, (model.EditBackground() >> 8) & 0xFF, model.EditBackground() & 0xFF));
    m_wndFrameCount->SetLabel(model.m_countText);
    m_bSyncing = false;
    Refresh();
    Update();
}

void CPlaybackBar::LayoutToWidth(int frameWidth)
{
    m_wndSlider->SetMinSize(
        wxSize(std::max(int(tqPlaybackBarModel::SliderWidth(frameWidth)), m_sliderLeast.x), m_sliderLeast.y));
    wxPanel::Layout();
    Refresh();
}

void CPlaybackBar::FocusSlider()
{
    m_wndSlider->SetFocus();
}

void CPlaybackBar::FocusFrameEdit()
{
    m_wndFrameEdit->SetFocus();
}

void CPlaybackBar::OnScroll(wxScrollEvent& event)
{
    wxCommandEvent seek(EVT_PLAYBACK_SEEK);
    seek.SetInt(m_wndSlider->GetValue());
    wxPostEvent(GetParent(), seek);
    event.Skip();
}

void CPlaybackBar::OnEditFocus(wxFocusEvent& event)
{
    if (CConnectionDoc* document = m_document ? m_document() : nullptr)
    {
        document->OnFrameEditFocus();
    }
    event.Skip();
}

void CPlaybackBar::OnEditKillFocus(wxFocusEvent& event)
{
    if (CConnectionDoc* document = m_document ? m_document() : nullptr)
    {
        document->OnFrameEditKillFocus();
    }
    event.Skip();
}

void CPlaybackBar::OnEditText(wxCommandEvent&)
{
    CConnectionDoc* document = m_document ? m_document() : nullptr;
    if (!m_bSyncing && document != nullptr)
    {
        document->OnFrameEditText(m_wndFrameEdit->GetValue().ToStdString());
    }
}

void CPlaybackBar::OnEditEnter(wxCommandEvent&)
{
    // The kill-focus handler applies the number.
    GetParent()->SetFocus();
}
