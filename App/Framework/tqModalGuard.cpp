/*
 * Keeps one list of running modal dialogs, which the wxWidgets hook and Scope both change through
 * Enter and Exit.
 */
#include "App/Framework/tqModalGuard.h"

#include <algorithm>

tqModalGuard& tqModalGuard::Get()
{
    static tqModalGuard* guard = []
    {
        tqModalGuard* made = new tqModalGuard;
        made->Register();
        return made;
    }();
    return *guard;
}

int tqModalGuard::Enter(wxDialog* dialog)
{
    m_dialogs.push_back(dialog);
    // wxID_NONE lets the dialog run; another value would be taken as its result.
    return wxID_NONE;
}

void tqModalGuard::Exit(wxDialog* dialog)
{
    const auto it = std::find(m_dialogs.rbegin(), m_dialogs.rend(), dialog);
    if (it != m_dialogs.rend())
    {
        // Erases the newest match: base() points one element past the reverse iterator.
        m_dialogs.erase(std::next(it).base());
    }
}

std::vector<wxDialog*> tqModalGuard::GetDialogs() const
{
    std::vector<wxDialog*> open;
    for (wxDialog* dialog : m_dialogs)
    {
        if (std::find(open.begin(), open.end(), dialog) == open.end())
        {
            open.push_back(dialog);
        }
    }
    return open;
}
