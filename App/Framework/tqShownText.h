#pragma once
// A text as wxWidgets shows it: the program's own texts are UTF-8, but file names are bytes, and
// wxString::FromUTF8 makes nothing at all of a text that is not valid UTF-8. Its invalid parts show as
// replacement characters instead (tqValidUtf8); the bytes themselves stay what opens the file.

#include <string>

#include <wx/string.h>

#include "App/Texts/tqValidUtf8.h"

inline wxString tqShownText(const std::string& text)
{
    return wxString::FromUTF8(tqValidUtf8(text));
}
