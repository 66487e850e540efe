#pragma once
// One tab of the console bar: a read-only multi-line text in a colour of its own on black. It keeps
// its text with "\r\n" line ends (tqConsoleText) and shows it in a wxTextCtrl without the
// carriage returns; appended text always goes to the end, whatever the user has selected.
//
// The text is kept at once, but reaches the control once per pass of the event loop: a server's frame
// brings many lines, each of which would otherwise be an insertion into the control with its own
// layout and scrolling work, and the frame loop draws at most one frame per pass anyway. Past the
// limit the control loses the same lines from its front as the kept text, never its whole text.

#include <string>

#include <wx/textctrl.h>

class CSimpleConsole : public wxTextCtrl
{
public:
    CSimpleConsole(wxWindow* parent, const wxColour& textColor, const wxColour& backgroundColor,
                   const std::string& title);

    // Returns the text length before appending.
    size_t AppendText(const std::string& text);
    // Brings the control up to the kept text now (the event loop does it after each pass).
    void ShowPendingText();
    const std::string& GetConsoleText() const { return m_text; }
    const std::string& GetConsoleTitle() const { return m_title; }

private:
    std::string m_title;
    std::string m_text;
    // The control holds the first m_inControl bytes of m_text, after m_dropFromControl characters at
    // its front that m_text no longer has; with m_rewrite it must take the whole text again.
    size_t m_inControl = 0;
    size_t m_dropFromControl = 0;
    bool m_rewrite = false;
    bool m_showQueued = false;
};
