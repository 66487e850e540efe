#pragma once
// The text rules of the program's consoles. A console keeps its text with "\r\n" line ends, as
// every caller writes them and as the state dump shows them; the wxTextCtrl shows the same
// lines without the carriage returns.
//
// A console holds at most CONSOLE_TEXT_LIMIT characters. Past the limit it drops its oldest lines, so
// that what a server sends last is never lost; a single text longer than the limit keeps its end.
// The control drops the same lines from its front, which costs what is dropped, not what is held.

#include <cstddef>
#include <string>

enum
{
    CONSOLE_TEXT_LIMIT = 0x100000 // 1,048,576 characters
};

// Every "\n" becomes "\r\n", also where a "\r" precedes it already ("x\r\n" gives "x\r\r\n").
std::string tqConsoleLineEnds(const std::string& text);

// The text with U+FFFD in place of every byte that is not part of a well-formed UTF-8 sequence. A
// server's text may hold any bytes; wxString::FromUTF8 turns a text with one bad byte into nothing at all,
// and the control's positions count characters, which only a valid text gives.
std::string tqConsoleValidUtf8(const std::string& text);

// How many characters to drop from the front of text so that at most limit are left, from the start
// of a line where one leaves at most limit characters (else the last limit characters stay).
size_t tqConsoleTrimLength(const std::string& text, size_t limit = CONSOLE_TEXT_LIMIT);

// Appends added to text and trims the front as tqConsoleTrimLength says. Returns the number of
// characters dropped from the front (0 when nothing was trimmed).
size_t tqConsoleAppend(std::string& text, const std::string& added, size_t limit = CONSOLE_TEXT_LIMIT);

// The text as the control shows it: without carriage returns.
std::string tqConsolePlainLines(const std::string& text);

// How many characters the control shows for the first length bytes of a valid UTF-8 text: its code
// points other than carriage returns.
size_t tqConsoleShownLength(const std::string& text, size_t length);
