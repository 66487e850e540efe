#pragma once
// One tab of the console bar: a read-only multi-line text in a colour of its own on black. It keeps
// its text with "\r\n" line ends (tqConsoleText) and shows it in the toolkit's styled text control
// without the carriage returns; appended text always goes to the end, whatever the user has selected.
//
// The styled text control is made for long logs: it lays out and draws only the lines in sight, and
// taking lines from its front or adding them at its end costs what is moved, not what it holds. A
// plain wxTextCtrl (a GtkTextView) measures and redraws its whole megabyte on every change, so the
// drawn rate of the 3-D view would fall with every line a talkative server sends.
//
// The text is kept at once, but reaches the control at most SHOW_INTERVAL_MS after it came and no
// more often than that: a server's frame brings many lines, and every change of the control redraws
// the lines in sight, which for a console that follows the newest line are all new ones. Drawn for
// every frame of a fast server, they cost more than the 3-D view. Past the limit the control loses the
// same lines from its front as the kept text, never its whole text.

#include <chrono>
#include <string>
#include <string_view>

#include <wx/stc/stc.h>
#include <wx/timer.h>

#include "App/Texts/tqConsoleText.h"

class CSimpleConsole : public wxStyledTextCtrl
{
public:
    CSimpleConsole(wxWindow* parent, const wxColour& textColor, const wxColour& backgroundColor,
                   const std::string& title);

    // Returns the text length before appending.
    size_t AppendText(const std::string& text);
    // Brings the control up to the kept text now (the event loop does it after each pass).
    void ShowPendingText();
    std::string_view GetConsoleText() const { return m_log.Text(); }
    const std::string& GetConsoleTitle() const { return m_title; }

    enum
    {
        SHOW_INTERVAL_MS = 40
    };

private:
    void QueueShow();
    void ApplyColours(const wxColour& textColor, const wxColour& backgroundColor);
    // Changes the read-only control's text: the bytes from - to of the control become text.
    void Replace(size_t from, size_t to, const std::string& text);
    void ShowNewestLine();

    std::string m_title;
    tqConsoleLog m_log;
    // The control holds the first m_inControl bytes of the kept text, after m_dropFromControl bytes at
    // its front that the kept text no longer has; with m_rewrite it must take the whole text again.
    size_t m_inControl = 0;
    size_t m_dropFromControl = 0;
    bool m_rewrite = false;
    bool m_showQueued = false;
    std::chrono::steady_clock::time_point m_lastShown;
    wxTimer m_showTimer;
};
