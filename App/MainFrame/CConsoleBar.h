#pragma once
// The "Realtime Console" bar: the tabs "Local" (the program's own messages, the statistics graph's
// reports of its colour table among them) and "Remote" (the text the server sends, which reaches it
// through the client's text callback).

#include <ostream>
#include <string>

#include <wx/panel.h>

#include "Common/Base/tqBaseTypes.h"

class CSimpleConsole;
class wxAuiNotebook;

class CConsoleBar : public wxPanel
{
public:
    enum
    {
        TAB_LOCAL = 0,
        TAB_REMOTE = 1
    };

    CConsoleBar(wxWindow* parent, int id);
    ~CConsoleBar() override;

    // "\n" in text becomes "\r\n"; a tab number other than the two does nothing.
    void Append(int tab, const std::string& text);
    CSimpleConsole* GetConsole(int tab) const;
    // Each console's text and what its control shows, a point on each tab's title and the line at the
    // bottom of the shown tab's control. Brings the controls up to the text first.
    void DumpState(std::ostream& out) const;

private:
    static void OnTextCallback(const char* text, tqUint32 color, void* user);
    // What the statistics graph reports of its colour table file goes to the local tab.
    static void OnGraphReport(const char* text, void* user);

    wxAuiNotebook* m_tabs = nullptr;
    CSimpleConsole* m_localConsole = nullptr;
    CSimpleConsole* m_remoteConsole = nullptr;
};
