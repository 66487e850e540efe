#pragma once
// One tab of the console bar: a read-only multi-line text in a colour of its own on black. It keeps
// its text with "\r\n" line ends (tqConsoleText) and shows it in the toolkit's control without the
// carriage returns; appended text always goes to the end, whatever the user has selected.

#include <string>

#include <wx/textctrl.h>

class CSimpleConsole : public wxTextCtrl
{
public:
    CSimpleConsole(wxWindow* parent, const wxColour& textColor, const wxColour& backgroundColor,
                   const std::string& title);

    // Returns the text length before appending.
    size_t AppendText(const std::string& text);
    const std::string& GetConsoleText() const { return m_text; }
    const std::string& GetConsoleTitle() const { return m_title; }

private:
    std::string m_title;
    std::string m_text;
};
