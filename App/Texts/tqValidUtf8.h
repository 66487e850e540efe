#pragma once
// File names are bytes, and one made in another encoding is no valid UTF-8, of which
// wxString::FromUTF8 makes nothing at all. To be shown, such a text has each byte sequence that is no
// character replaced by U+FFFD, the replacement character, as the Unicode standard recommends (one for each
// maximal part of a sequence that could have begun a character); valid text is left as it is. Only what is
// shown is changed: the bytes themselves still name the file.

#include <string>

std::string tqValidUtf8(const std::string& bytes);
