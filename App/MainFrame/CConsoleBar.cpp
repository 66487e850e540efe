#include "App/MainFrame/CConsoleBar.h"

#include <wx/aui/auibook.h>
#include <wx/sizer.h>

#include "App/Core/tqConsoleText.h"
#include "App/MainFrame/CSimpleConsole.h"
#include "Lumo/Client/tqLumoClient.h"

CConsoleBar::CConsoleBar(wxWindow* parent, int id) : wxPanel(parent, id)
{
    // Tabs of the toolkit's own drawing: both names fit the bar's default width of 150 pixels, where
    // the desktop theme's tabs would hide the second behind scroll arrows.
    m_tabs = new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxAUI_NB_BOTTOM);
    m_localConsole = new CSimpleConsole(m_tabs, wxColour(0x32, 0xFF, 0x32), *wxBLACK, "Local Console");
    m_remoteConsole = new CSimpleConsole(m_tabs, wxColour(0xFF, 0x32, 0x32), *wxBLACK, "Remote Console");
    m_tabs->AddPage(m_localConsole, "Local", true);
    m_tabs->AddPage(m_remoteConsole, "Remote", false);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_tabs, 1, wxEXPAND);
    SetSizer(sizer);
    tqLumoSetTextCallback(&CConsoleBar::OnTextCallback, this);
}

CSimpleConsole* CConsoleBar::GetConsole(int tab) const
{
    return tab == TAB_LOCAL ? m_localConsole : tab == TAB_REMOTE ? m_remoteConsole : nullptr;
}

void CConsoleBar::Append(int tab, const std::string& text)
{
    if (CSimpleConsole* console = GetConsole(tab))
    {
        console->AppendText(tqConsoleLineEnds(text));
    }
}

void CConsoleBar::OnTextCallback(const char* text, tqUint32, void* user)
{
    CConsoleBar* bar = static_cast<CConsoleBar*>(user);
    bar->Append(TAB_REMOTE, text != nullptr ? text : "");
    bar->Append(TAB_REMOTE, "\r\n");
}
