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
#include <string_view>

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
size_t tqConsoleTrimLength(std::string_view text, size_t limit = CONSOLE_TEXT_LIMIT);

// How many bytes the control holds for the first length bytes of a text: all but the carriage
// returns (the control counts its positions in the bytes of UTF-8).
size_t tqConsoleShownLength(std::string_view text, size_t length);

// A console's kept text. Appending trims the front as tqConsoleTrimLength says and costs what is
// appended: the dropped lines stay in the buffer until they amount to the limit, and only then does
// the rest move down, once. A console that drops a line for every line a server sends would otherwise
// move its whole megabyte for each of them.
class tqConsoleLog
{
public:
    explicit tqConsoleLog(size_t limit = CONSOLE_TEXT_LIMIT) : m_limit(limit) {}

    // Returns the number of characters dropped from the front (0 when nothing was trimmed); shown, when
    // given, receives tqConsoleShownLength of what was dropped: what the control drops for it.
    size_t Append(std::string_view added, size_t* shown = nullptr);
    std::string_view Text() const { return std::string_view(m_buffer).substr(m_start); }
    size_t Size() const { return m_buffer.size() - m_start; }

private:
    std::string m_buffer;
    size_t m_start = 0; // where the kept text begins in m_buffer
    size_t m_limit;
};

// The text as the control shows it: without carriage returns.
std::string tqConsolePlainLines(std::string_view text);
