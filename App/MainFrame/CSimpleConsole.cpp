#include "App/MainFrame/CSimpleConsole.h"

#include <algorithm>

#include <gtk/gtk.h>

#include "App/Texts/tqConsoleText.h"

CSimpleConsole::CSimpleConsole(wxWindow* parent, const wxColour& textColor, const wxColour& backgroundColor,
                               const std::string& title)
    : wxStyledTextCtrl(parent, 255), m_title(title)
{
    ApplyColours(textColor, backgroundColor);
    // A log keeps no undo history (it would hold every line ever dropped), sends no change events and
    // styles nothing.
    SetUndoCollection(false);
    SetModEventMask(0);
    SetLexer(wxSTC_LEX_NULL);
    SetReadOnly(true);
    m_showTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ShowPendingText(); });
    AppendText(title + "\r\n--------------------------------------\r\n");
    ShowPendingText();
}

void CSimpleConsole::ApplyColours(const wxColour& textColor, const wxColour& backgroundColor)
{
    StyleSetForeground(wxSTC_STYLE_DEFAULT, textColor);
    StyleSetBackground(wxSTC_STYLE_DEFAULT, backgroundColor);
    StyleSetFont(wxSTC_STYLE_DEFAULT, wxFont(wxFontInfo(9).Family(wxFONTFAMILY_TELETYPE)));
    StyleClearAll();
    SetBackgroundColour(backgroundColor);
    for (int margin = 0; margin <= wxSTC_MAX_MARGIN; ++margin)
    {
        SetMarginWidth(margin, 0);
    }
    SetWrapMode(wxSTC_WRAP_NONE);
    SetEOLMode(wxSTC_EOL_LF);
    // The horizontal range follows the widest line drawn so far, not a fixed page width.
    SetScrollWidth(1);
    SetScrollWidthTracking(true);
    // Nothing is typed here: no caret, and no blinking one waking the program twice a second.
    SetCaretStyle(wxSTC_CARETSTYLE_INVISIBLE);
    SetCaretPeriod(0);
    // Scroll bars that stand beside the text. The desktop's overlaid ones fade in over the text and
    // out again for a second after every change of its length, redrawing the whole console bar at the
    // screen's rate all the while: a console that gains a line each pass would never stop animating.
    if (GTK_IS_SCROLLED_WINDOW(GetHandle()))
    {
        gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(GetHandle()), FALSE);
    }
}

size_t CSimpleConsole::AppendText(const std::string& text)
{
    const size_t before = m_log.Size();
    size_t shown = 0;
    const size_t cut = m_log.Append(tqConsoleValidUtf8(text), &shown);
    if (m_rewrite || cut > m_inControl)
    {
        // One text longer than what the control already has: cheaper to give it the rest whole.
        m_rewrite = true;
    }
    else if (cut > 0)
    {
        m_dropFromControl += shown;
        m_inControl -= cut;
    }
    QueueShow();
    return before;
}

void CSimpleConsole::QueueShow()
{
    if (m_showQueued)
    {
        return;
    }
    m_showQueued = true;
    const auto since =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_lastShown)
            .count();
    if (since >= SHOW_INTERVAL_MS)
    {
        CallAfter(&CSimpleConsole::ShowPendingText);
    }
    else
    {
        m_showTimer.StartOnce(int(SHOW_INTERVAL_MS - since));
    }
}

void CSimpleConsole::ShowPendingText()
{
    m_showQueued = false;
    m_showTimer.Stop();
    m_lastShown = std::chrono::steady_clock::now();
    const bool changed = m_rewrite || m_dropFromControl > 0 || m_inControl < m_log.Size();
    if (m_rewrite)
    {
        Replace(0, size_t(GetLength()), tqConsolePlainLines(m_log.Text()));
    }
    else
    {
        if (m_dropFromControl > 0)
        {
            Replace(0, m_dropFromControl, std::string());
        }
        if (m_inControl < m_log.Size())
        {
            const size_t end = size_t(GetLength());
            Replace(end, end, tqConsolePlainLines(m_log.Text().substr(m_inControl)));
        }
    }
    m_rewrite = false;
    m_dropFromControl = 0;
    m_inControl = m_log.Size();
    if (changed)
    {
        ShowNewestLine();
    }
}

void CSimpleConsole::Replace(size_t from, size_t to, const std::string& text)
{
    // The control's positions are bytes of UTF-8, as the kept text's are; the user's selection moves
    // with the text around it.
    SetReadOnly(false);
    if (to > from)
    {
        DeleteRange(int(from), int(to - from));
    }
    if (!text.empty())
    {
        SetTargetRange(int(from), int(from));
        ReplaceTargetRaw(text.data(), int(text.size()));
    }
    SetReadOnly(true);
}

void CSimpleConsole::ShowNewestLine()
{
    SetFirstVisibleLine(std::max(0, GetLineCount() - LinesOnScreen()));
}
