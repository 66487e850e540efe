#pragma once
// The text rules of the program's consoles. A console keeps its text with "\r\n" line ends, as
// every caller writes them and as the state dump shows them; the toolkit's control shows the same
// lines without the carriage returns.
//
// A console holds at most CONSOLE_TEXT_LIMIT characters. At the limit it drops its oldest lines, so
// that what a server sends last is never lost; a single text longer than the limit keeps its end.

#include <cstddef>
#include <string>

enum
{
    CONSOLE_TEXT_LIMIT = 0x100000 // 1,048,576 characters
};

// Every "\n" becomes "\r\n", also where a "\r" precedes it already ("x\r\n" gives "x\r\r\n").
std::string tqConsoleLineEnds(const std::string& text);

// Appends added to text and trims the front to whole lines while the text is longer than limit.
// Returns the number of characters dropped from the front (0 when nothing was trimmed).
size_t tqConsoleAppend(std::string& text, const std::string& added, size_t limit = CONSOLE_TEXT_LIMIT);

// The text as the control shows it: without carriage returns.
std::string tqConsolePlainLines(const std::string& text);
