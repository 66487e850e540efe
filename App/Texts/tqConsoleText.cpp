#include "App/Texts/tqConsoleText.h"

#include <algorithm>

std::string tqConsoleLineEnds(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    size_t from = 0;
    for (size_t feed = text.find('\n'); feed != std::string::npos; feed = text.find('\n', from))
    {
        out.append(text, from, feed - from).append("\r\n");
        from = feed + 1;
    }
    return out.append(text, from);
}

size_t tqConsoleTrimLength(std::string_view text, size_t limit)
{
    if (text.size() <= limit)
    {
        return 0;
    }
    // The first line start that leaves at most limit characters; without one, the last limit
    // characters.
    const size_t excess = text.size() - limit;
    const size_t lineStart = text.find('\n', excess - 1);
    if (lineStart != std::string_view::npos)
    {
        return lineStart + 1;
    }
    // Not inside a character either.
    size_t cut = excess;
    while (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
    {
        ++cut;
    }
    return cut;
}

size_t tqConsoleLog::Append(std::string_view added, size_t* shown)
{
    m_buffer.append(added);
    const size_t cut = tqConsoleTrimLength(Text(), m_limit);
    if (shown != nullptr)
    {
        *shown = tqConsoleShownLength(Text(), cut);
    }
    m_start += cut;
    if (m_start > m_limit)
    {
        m_buffer.erase(0, m_start);
        m_start = 0;
    }
    return cut;
}

std::string tqConsolePlainLines(std::string_view text)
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

size_t tqConsoleShownLength(std::string_view text, size_t length)
{
    const size_t end = length < text.size() ? length : text.size();
    return end - size_t(std::count(text.begin(), text.begin() + std::ptrdiff_t(end), '\r'));
}

namespace
{
// The length of the well-formed UTF-8 sequence at text[i], or 0 when none starts there.
size_t utf8SequenceAt(const std::string& text, size_t i)
{
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (lead < 0x80)
    {
        return 1;
    }
    else if (lead >= 0xC2 && lead <= 0xDF)
    {
        length = 2;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing past U+10FFFF
    }
    else
    {
        return 0;
    }
    if (text.size() - i < length)
    {
        return 0;
    }
    for (size_t k = 1; k < length; ++k)
    {
        const unsigned char c = static_cast<unsigned char>(text[i + k]);
        if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF))
        {
            return 0;
        }
    }
    return length;
}
} // namespace

std::string tqConsoleValidUtf8(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    // Whole runs of good sequences are copied at once: a server's text is almost always plain ASCII.
    size_t run = 0;
    for (size_t i = 0; i < text.size();)
    {
        const size_t length = static_cast<unsigned char>(text[i]) < 0x80 ? 1 : utf8SequenceAt(text, i);
        if (length == 0)
        {
            out.append(text, run, i - run).append("\xEF\xBF\xBD");
            run = ++i;
        }
        else
        {
            i += length;
        }
    }
    return out.append(text, run);
}
