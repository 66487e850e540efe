/*
 * Feeds two console tabs and reports their state as text. Server text and the statistics graph's
 * reports arrive through static callbacks that carry the bar as their user pointer, and both end
 * in Append, which adapts the line ends and picks the console. DumpState writes tab-separated
 * records of the stored text, the shown text and the tab positions.
 */
#include "App/MainFrame/CConsoleBar.h"

#include <wx/aui/auibook.h>
#include <wx/sizer.h>

#include "App/MainFrame/CSimpleConsole.h"
#include "App/Texts/tqConsoleText.h"
#include "App/Texts/tqDumpText.h"
#include "Graphics/Common/StatGraph/tqgStatGraph.h"
#include "Lumo/Client/tqLumoClient.h"

CConsoleBar::CConsoleBar(wxWindow* parent, int id) : wxPanel(parent, id)
{
    // wxAuiNotebook tabs, drawn by wxWidgets itself: both names fit the bar's default width of 150 pixels,
    // where the desktop theme's tabs would hide the second behind scroll arrows.
    m_tabs = new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxAUI_NB_BOTTOM);
    m_localConsole = new CSimpleConsole(m_tabs, wxColour(0x32, 0xFF, 0x32), *wxBLACK, "Local Console");
    m_remoteConsole = new CSimpleConsole(m_tabs, wxColour(0xFF, 0x32, 0x32), *wxBLACK, "Remote Console");
    // The pages are added in the order of the TAB_ values, so a notebook page index equals the tab
    // number in the dump's records.
    m_tabs->AddPage(m_localConsole, "Local", true);
    m_tabs->AddPage(m_remoteConsole, "Remote", false);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_tabs, 1, wxEXPAND);
    SetSizer(sizer);
    // The callbacks are set once both consoles exist; before that GetConsole would return null and
    // Append would drop the text.
    tqLumoSetTextCallback(&CConsoleBar::OnTextCallback, this);
    tqgStatGraph::s_reportFunction = &CConsoleBar::OnGraphReport;
    tqgStatGraph::s_reportUser = this;
}

CConsoleBar::~CConsoleBar()
{
    // The graph has a single report hook, and a bar made later takes it over. Only the bar that
    // still holds it may clear it, or the later bar would lose its reports.
    if (tqgStatGraph::s_reportUser == this)
    {
        tqgStatGraph::s_reportFunction = nullptr;
        tqgStatGraph::s_reportUser = nullptr;
    }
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
    // A null text is turned into an empty one, because a std::string cannot be built from null.
    // The line end is added separately, so each call closes its line.
    bar->Append(TAB_REMOTE, text != nullptr ? text : "");
    bar->Append(TAB_REMOTE, "\r\n");
}

void CConsoleBar::OnGraphReport(const char* text, void* user)
{
    static_cast<CConsoleBar*>(user)->Append(TAB_LOCAL, std::string(text) + "\r\n");
}

void CConsoleBar::DumpState(std::ostream& out) const
{
    for (int tab : {int(TAB_LOCAL), int(TAB_REMOTE)})
    {
        CSimpleConsole* console = GetConsole(tab);
        console->ShowPendingText();
        out << "console\t" << tab << '\t' << tqDumpText(std::string(console->GetConsoleText())) << '\n';
        out << "consoleview\t" << tab << '\t' << tqDumpText(console->GetValue().utf8_string()) << '\n';
    }
    // The notebook's tab strips are among its child windows, and a split notebook has more than
    // one. For any other child the cast gives null and the loop below does not run.
    for (wxWindow* child : m_tabs->GetChildren())
    {
        const wxAuiTabCtrl* titles = wxDynamicCast(child, wxAuiTabCtrl);
        for (size_t i = 0; titles != nullptr && i < titles->GetPageCount(); ++i)
        {
            const wxAuiNotebookPage& page = titles->GetPage(i);
            // The middle of the title in screen coordinates: a title at (10, 2) of size 40 by 20
            // gives the client point (30, 12) before conversion.
            const wxPoint at = titles->ClientToScreen(page.rect.GetPosition() + page.rect.GetSize() / 2);
            // The index is looked up by window, since a title's place in its strip can differ from
            // its page's place in the notebook.
            out << "consoletab\t" << m_tabs->GetPageIndex(page.window) << '\t' << at.x << '\t' << at.y
                << '\n';
        }
    }
    if (const CSimpleConsole* shown = dynamic_cast<const CSimpleConsole*>(m_tabs->GetCurrentPage()))
    {
        long position = 0;
        const wxSize size = shown->GetClientSize();
        // The point lies 4 pixels inside the lower left corner, (4, 196) for a client height of
        // 200, so that it meets the lowest visible line. If HitTest sets no position, it stays 0
        // and the first line is reported.
        shown->HitTest(wxPoint(4, size.y - 4), &position);
        const int line = shown->LineFromPosition(int(position));
        out << "consolebottom\t" << m_tabs->GetSelection() << '\t' << line << '\t'
            << shown->GetNumberOfLines() << '\t' << tqDumpText(shown->GetLineText(line).utf8_string())
            << '\n';
    }
}
