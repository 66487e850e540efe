#pragma once
// What the "Playback" tool bar shows, kept without the toolkit: the slider's range, position and
// selection (GTK draws no slider selection, so the range lives here and the dump shows it), the frame
// edit's text and read-only state, and the counter. The bar's window copies it when told that it
// changed. The frame edit's typing rules live here as well, so that they run without a window.

#include <string>

#include "Common/Base/tqBaseTypes.h"

struct tqPlaybackBarModel
{
    enum
    {
        SLIDER_HEIGHT = 25,
        EDIT_WIDTH = 55,
        COUNTER_WIDTH = 55,
        // The room the bar's buttons take; the slider gets the rest of the frame's width.
        BUTTONS_WIDTH = 530,
        MAX_FRAME_DIGITS = 6,
        EDIT_BACKGROUND_EDITABLE = 0xFFFFFF,
        EDIT_BACKGROUND_READ_ONLY = 0xDCDCDC
    };

    // The slider's width for a frame this wide; a narrow frame gives 0, never a negative size.
    static tqInt32 SliderWidth(tqInt32 frameWidth);
    // " / " and the frame count.
    static std::string CountText(tqInt32 frames);
    // The text's leading decimal number (0 when it starts with no digit); digits past the edit's six
    // are never there, so the value cannot overflow.
    static tqInt32 LeadingNumber(const std::string& text);
    // The frame edit takes digits only, at most six of them.
    static tqBool AcceptsText(const std::string& text);

    tqUint32 EditBackground() const
    {
        return m_bEditable ? EDIT_BACKGROUND_EDITABLE : EDIT_BACKGROUND_READ_ONLY;
    }

    // The frame edit shows "0" and the counter " / 0", as before any movie.
    void ResetCounter();

    // Focus entered the frame edit: the text is saved and emptied. Returns true when playback runs,
    // in which case the caller pauses it and the edit becomes editable.
    tqBool BeginEditing(tqBool paused);
    // The edit's text changed while editing: a number beyond the last frame puts the saved text back
    // (the keystroke is refused); an accepted non-empty text becomes the saved text.
    void UpdateEditing(const std::string& text, tqInt32 lastFrame);
    // Focus left the frame edit: an empty edit gets the saved text back. Returns the frame typed.
    tqInt32 EndEditing();

    tqBool m_bVisible = false;
    tqInt32 m_rangeMin = 0;
    tqInt32 m_rangeMax = 0;
    tqInt32 m_selectionMin = 0;
    tqInt32 m_selectionMax = 0;
    tqInt32 m_position = 0;
    tqInt32 m_tickFrequency = 1;
    std::string m_frameText;
    std::string m_countText = " / 0";
    tqBool m_bEditable = false;
    tqBool m_bEditing = false;
    std::string m_savedFrameText;
};
