#pragma once
// A text shown as a menu item's label as it stands: "&" starts no mnemonic and a tab no key text, and
// bytes that are no UTF-8 (a file name's) show as replacement characters.

#include <string>

#include <wx/string.h>

#include "App/Framework/tqShownText.h"

inline wxString tqMenuLabel(const std::string& text)
{
    wxString label = tqShownText(text);
    label.Replace("&", "&&");
    label.Replace("\t", " ");
    return label;
}
