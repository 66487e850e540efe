#include "App/MainFrame/CSimpleConsole.h"

#include "App/Core/tqConsoleText.h"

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
}

size_t CSimpleConsole::AppendText(const std::string& text)
{
    const size_t before = m_text.size();
    if (tqConsoleAppend(m_text, text) != 0)
    {
        ChangeValue(wxString::FromUTF8(tqConsolePlainLines(m_text)));
    }
    else
    {
        // wxTextCtrl::AppendText puts the text at the end and leaves a selection elsewhere alone.
        wxTextCtrl::AppendText(wxString::FromUTF8(tqConsolePlainLines(text)));
    }
    return before;
}
