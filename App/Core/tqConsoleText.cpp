/*
 * Converts console text to and from carriage-return line ends and keeps a growing text within a
 * limit by dropping its oldest part.
 */
#include "App/Core/tqConsoleText.h"

std::string tqConsoleLineEnds(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char c : text)
    {
        if (c == '\n')
        {
            out += '\r';
        }
        out += c;
    }
    return out;
}

size_t tqConsoleAppend(std::string& text, const std::string& added, size_t limit)
{
    text += added;
    if (text.size() <= limit)
    {
        return 0;
    }
    // The first line start that leaves at most limit characters; without one, the last limit
    // characters.
    const size_t excess = text.size() - limit;
    // Starting at excess - 1 accepts a line start that leaves exactly limit characters: with
    // "ab\ncdef" and limit 4, excess is 3, the newline at index 2 is found and "cdef" stays.
    size_t cut = excess == 0 ? 0 : text.find('\n', excess - 1);
    cut = cut == std::string::npos ? excess : cut + 1;
    text.erase(0, cut);
    return cut;
}

std::string tqConsolePlainLines(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        if (c != '\r')
        {
            out += c;
        }
    }
    return out;
}
