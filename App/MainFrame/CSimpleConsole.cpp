#include "App/MainFrame/CSimpleConsole.h"

#include "App/Texts/tqConsoleText.h"

CSimpleConsole::CSimpleConsole(wxWindow* parent, const wxColour& textColor, const wxColour& backgroundColor,
                               const std::string& title)
    : wxTextCtrl(parent, 255, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                 wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxHSCROLL | wxTE_RICH2),
      m_title(title)
{
    SetBackgroundColour(backgroundColor);
    SetForegroundColour(textColor);
    SetDefaultStyle(wxTextAttr(textColor, backgroundColor));
    SetFont(wxFont(wxFontInfo(9).Family(wxFONTFAMILY_TELETYPE)));
    AppendText(title + "\r\n--------------------------------------\r\n");
    ShowPendingText();
}

size_t CSimpleConsole::AppendText(const std::string& text)
{
    const size_t before = m_text.size();
    m_text += tqConsoleValidUtf8(text);
    const size_t cut = tqConsoleTrimLength(m_text);
    if (m_rewrite || cut > m_inControl)
    {
        // One text longer than what the control already has: cheaper to give it the rest whole.
        m_rewrite = true;
    }
    else if (cut > 0)
    {
        m_dropFromControl += tqConsoleShownLength(m_text, cut);
        m_inControl -= cut;
    }
    m_text.erase(0, cut);
    if (!m_showQueued)
    {
        m_showQueued = true;
        CallAfter(&CSimpleConsole::ShowPendingText);
    }
    return before;
}

void CSimpleConsole::ShowPendingText()
{
    m_showQueued = false;
    if (m_rewrite)
    {
        ChangeValue(wxString::FromUTF8(tqConsolePlainLines(m_text)));
        // A new value shows its start; the newest lines are the ones to see.
        SetInsertionPointEnd();
        ShowPosition(GetLastPosition());
    }
    else
    {
        if (m_dropFromControl > 0)
        {
            Remove(0, long(m_dropFromControl));
        }
        if (m_inControl < m_text.size())
        {
            // wxTextCtrl::AppendText puts the text at the end and leaves a selection elsewhere alone.
            wxTextCtrl::AppendText(wxString::FromUTF8(tqConsolePlainLines(m_text.substr(m_inControl))));
        }
    }
    m_rewrite = false;
    m_dropFromControl = 0;
    m_inControl = m_text.size();
}
