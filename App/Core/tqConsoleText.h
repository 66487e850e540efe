#pragma once
// The text rules of the program's consoles. A console keeps its text with "\r\n" line ends, as
// every caller writes them and as the state dump shows them; the toolkit's control shows the same
// lines without the carriage returns.
//
// A console holds at most CONSOLE_TEXT_LIMIT characters. Past the limit it drops its oldest lines, so
// that what a server sends last is never lost; a single text longer than the limit keeps its end. It
// drops them in one block, down to CONSOLE_TEXT_KEEP characters, because every trim rewrites the whole
// control: trimming a line at a time would make each appended line cost the whole text once the
// console is full.

#include <cstddef>
#include <string>

enum
{
    CONSOLE_TEXT_LIMIT = 0x100000, // 1,048,576 characters
    CONSOLE_TEXT_KEEP = CONSOLE_TEXT_LIMIT - CONSOLE_TEXT_LIMIT / 4
};

// Every "\n" becomes "\r\n", also where a "\r" precedes it already ("x\r\n" gives "x\r\r\n").
std::string tqConsoleLineEnds(const std::string& text);

// Appends added to text; when the text is then longer than limit, trims the front to whole lines until
// at most keep characters (or limit, when smaller) are left. Returns the number of characters dropped
// from the front (0 when nothing was trimmed).
size_t tqConsoleAppend(std::string& text, const std::string& added, size_t limit = CONSOLE_TEXT_LIMIT,
                       size_t keep = CONSOLE_TEXT_KEEP);

// The text as the control shows it: without carriage returns, and with U+FFFD in place of every byte
// that is not part of a well-formed UTF-8 sequence (a server's text may hold any bytes, and the
// toolkit turns a text with one bad byte into nothing at all).
std::string tqConsolePlainLines(const std::string& text);
