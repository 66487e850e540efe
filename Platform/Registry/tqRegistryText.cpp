/*
 * Turns a registry into lines of text and back. Writing walks the keys and their values and
 * escapes the bytes that would break a line or its delimiters; reading cuts the data at line feeds
 * and sorts each line by its number and first character. The current key path is carried from line
 * to line, so a value line counts only after a key line. The append and parse helpers mirror each
 * other, and a change to one form needs both sides changed. One bad line empties the result and
 * ends the read.
 */
#include "Platform/Registry/tqRegistryText.h"

#include <cstdio>

namespace
{
// The reader compares the whole first line with this text, so changing it makes existing files
// unreadable.
const char s_header[] = "LUMOREGISTRY 1";
const char s_hexDigits[] = "0123456789abcdef";

// Takes an unsigned byte on purpose: where char is signed, bytes from 0x80 up would be negative
// and pass as control characters.
tqBool isControl(tqUint8 c)
{
    return c < 0x20 || c == 0x7f;
}

void appendHexByte(std::string& out, tqUint8 c)
{
    out += s_hexDigits[c >> 4];
    out += s_hexDigits[c & 15];
}

// '%' is escaped because it starts an escape, ']' because it ends the path: "a]b" becomes "a%5db".
void appendKeyPath(std::string& out, const std::string& path)
{
    for (char ch : path)
    {
        const tqUint8 c = tqUint8(ch);
        if (isControl(c) || c == '%' || c == ']')
        {
            out += '%';
            appendHexByte(out, c);
        }
        else
        {
            out += ch;
        }
    }
}

void appendQuoted(std::string& out, const std::string& text)
{
    out += '"';
    for (char ch : text)
    {
        const tqUint8 c = tqUint8(ch);
        if (c == '\\' || c == '"')
        {
            out += '\\';
            out += ch;
        }
        else if (isControl(c))
        {
            // The escape has exactly two digits, so a digit that follows in the text is not drawn
            // in: byte 1 and then "2" gives \x012, which reads back as the same two characters.
            out += "\\x";
            appendHexByte(out, c);
        }
        else
        {
            out += ch;
        }
    }
    out += '"';
}

void appendValue(std::string& out, const tqRegistryValue& value)
{
    switch (value.m_type)
    {
    case TQ_REG_DWORD:
    {
        char digits[16];
        // Padded to eight digits because parseDword accepts no other length: 26 becomes
        // "0000001a".
        std::snprintf(digits, sizeof(digits), "%08x", unsigned(value.m_dword));
        out += "dword:";
        out += digits;
        break;
    }
    case TQ_REG_SZ:
        appendQuoted(out, value.m_text);
        break;
    case TQ_REG_BINARY:
        out += "hex:";
        // An empty value leaves just "hex:", which parseBytes reads back as no bytes.
        for (size_t i = 0; i < value.m_bytes.size(); ++i)
        {
            if (i != 0)
            {
                out += ',';
            }
            appendHexByte(out, value.m_bytes[i]);
        }
        break;
    }
}

// Upper-case digits are accepted as well, although the writer produces lower case. -1 marks any
// other character.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f')
    {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F')
    {
        return c - 'A' + 10;
    }
    return -1;
}

// Reads two hexadecimal digits at line[pos]; false when there are not two.
tqBool readHexByte(const std::string& line, size_t pos, tqUint8& out)
{
    if (pos + 2 > line.size())
    {
        return false;
    }
    const int high = hexDigit(line[pos]);
    const int low = hexDigit(line[pos + 1]);
    if (high < 0 || low < 0)
    {
        return false;
    }
    // For "e0" this is 14 * 16 + 0 = 224.
    out = tqUint8(high * 16 + low);
    return true;
}

// On failure path may hold a part of the key; read then drops everything, so the part is not used.
tqBool parseKeyPath(const std::string& line, std::string& path)
{
    if (line.size() < 2 || line.front() != '[' || line.back() != ']')
    {
        return false;
    }
    path.clear();
    for (size_t i = 1; i + 1 < line.size(); ++i)
    {
        const char c = line[i];
        if (c == ']' || isControl(tqUint8(c)))
        {
            return false;
        }
        if (c != '%')
        {
            path += c;
            continue;
        }
        tqUint8 byte;
        // Both digits must lie before the closing bracket. In "[%41]" i is 1, 4 is not above 4,
        // and the result is "A"; in "[%4]" 4 is above 3 and the line is refused.
        if (i + 3 > line.size() - 1 || !readHexByte(line, i + 1, byte))
        {
            return false;
        }
        path += char(byte);
        // Skips the two digits; the loop itself steps over the '%'.
        i += 2;
    }
    return true;
}

// Reads a quoted text starting at line[pos]; pos ends just past the closing quote.
tqBool parseQuoted(const std::string& line, size_t& pos, std::string& text)
{
    if (pos >= line.size() || line[pos] != '"')
    {
        return false;
    }
    text.clear();
    for (++pos; pos < line.size(); ++pos)
    {
        const char c = line[pos];
        if (c == '"')
        {
            ++pos;
            return true;
        }
        if (isControl(tqUint8(c)))
        {
            return false;
        }
        if (c != '\\')
        {
            text += c;
            continue;
        }
        if (pos + 1 >= line.size())
        {
            return false;
        }
        const char next = line[pos + 1];
        if (next == '\\' || next == '"')
        {
            text += next;
            ++pos;
        }
        else if (next == 'x')
        {
            tqUint8 byte;
            if (!readHexByte(line, pos + 2, byte))
            {
                return false;
            }
            text += char(byte);
            // pos is at the backslash: three steps reach the last digit, and the loop makes the
            // fourth.
            pos += 3;
        }
        else
        {
            return false;
        }
    }
    // The line ended before a closing quote.
    return false;
}

tqBool parseDword(const std::string& rest, tqRegistryValue& value)
{
    // Exactly eight digits of four bits fill the 32 bits, so the sum below cannot overflow.
    if (rest.size() != 8)
    {
        return false;
    }
    tqUint32 dword = 0;
    for (char c : rest)
    {
        const int digit = hexDigit(c);
        if (digit < 0)
        {
            return false;
        }
        dword = dword * 16 + tqUint32(digit);
    }
    value.m_type = TQ_REG_DWORD;
    value.m_dword = dword;
    return true;
}

tqBool parseBytes(const std::string& rest, tqRegistryValue& value)
{
    value.m_type = TQ_REG_BINARY;
    value.m_bytes.clear();
    if (rest.empty())
    {
        return true;
    }
    // Every byte but the last is two digits and a comma.
    if ((rest.size() + 1) % 3 != 0)
    {
        return false;
    }
    // "00,e0,3f" has 8 characters, so (8 + 1) / 3 gives 3 bytes. A trailing comma, as in "00,",
    // already failed the length test.
    value.m_bytes.reserve((rest.size() + 1) / 3);
    for (size_t pos = 0; pos < rest.size(); pos += 3)
    {
        tqUint8 byte;
        if (!readHexByte(rest, pos, byte) || (pos + 2 < rest.size() && rest[pos + 2] != ','))
        {
            return false;
        }
        value.m_bytes.push_back(byte);
    }
    return true;
}

tqBool parseValueLine(const std::string& line, std::string& name, tqRegistryValue& value)
{
    size_t pos = 0;
    if (!parseQuoted(line, pos, name) || pos >= line.size() || line[pos] != '=')
    {
        return false;
    }
    ++pos;
    // pos is at most line.size() here, which compare accepts; a line that ends at '=' matches
    // neither tag and is refused by parseQuoted.
    if (line.compare(pos, 6, "dword:") == 0)
    {
        return parseDword(line.substr(pos + 6), value);
    }
    if (line.compare(pos, 4, "hex:") == 0)
    {
        return parseBytes(line.substr(pos + 4), value);
    }
    value.m_type = TQ_REG_SZ;
    // Text after the closing quote makes the line invalid.
    return parseQuoted(line, pos, value.m_text) && pos == line.size();
}
} // namespace

std::string tqRegistryText::write(const tqRegistry& registry)
{
    std::string out = s_header;
    out += '\n';
    for (const auto& key : registry.getKeys())
    {
        // A key without values still gets its line, so it survives a save and a load.
        out += '[';
        appendKeyPath(out, key.first);
        out += "]\n";
        for (const auto& value : key.second)
        {
            appendQuoted(out, value.first);
            out += '=';
            appendValue(out, value.second);
            out += '\n';
        }
    }
    return out;
}

tqBool tqRegistryText::read(const char* data, size_t size, tqRegistry& out, std::string& error)
{
    out.clear();
    std::string key;
    tqBool haveKey = false;
    size_t lineNumber = 0;
    for (size_t start = 0; start < size;)
    {
        size_t end = start;
        while (end < size && data[end] != '\n')
        {
            ++end;
        }
        ++lineNumber;
        std::string line(data + start, end - start);
        // The writer ends every line with a line feed, so a last line without one is taken as cut
        // off, even if it would parse.
        if (end == size)
        {
            error = "line " + std::to_string(lineNumber) + ": no line end";
            out.clear();
            return false;
        }
        start = end + 1;
        // The writer escapes a carriage return inside a text as \x0d, so a raw one here can only
        // belong to the line end.
        if (!line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }

        tqBool ok;
        // Tested before the empty-line case, so a blank first line is refused too.
        if (lineNumber == 1)
        {
            ok = line == s_header;
        }
        else if (line.empty())
        {
            ok = true;
        }
        else if (line[0] == '[')
        {
            ok = parseKeyPath(line, key);
            if (ok)
            {
                haveKey = true;
                out.createKey(key);
            }
        }
        else
        {
            std::string name;
            tqRegistryValue value;
            // A flag is needed because "[]" is a valid key line with an empty path; key.empty()
            // could not tell it from having no key yet.
            ok = haveKey && parseValueLine(line, name, value);
            if (ok)
            {
                out.setValue(key, name, value);
            }
        }
        if (!ok)
        {
            error = "line " + std::to_string(lineNumber) + ": not a registry line";
            out.clear();
            return false;
        }
    }
    // Reached with zero only for empty data, when the loop never ran.
    if (lineNumber == 0)
    {
        error = "no header";
        return false;
    }
    return true;
}
