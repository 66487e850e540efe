#pragma once
// A text shown as a menu item's label as it stands: "&" starts no mnemonic and a tab no key text.

#include <string>

#include <wx/string.h>

inline wxString tqMenuLabel(const std::string& text)
{
    wxString label = wxString::FromUTF8(text);
    label.Replace("&", "&&");
    label.Replace("\t", " ");
    return label;
}
