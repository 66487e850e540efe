// Raw data blocks: Base64 inside a CDATA section.

#include "Common/Base/System/Io/Reader/tqStreamReader.h"
#include "Common/Serialize/Serialize/Xml/tqXmlObjectReader.h"

#include <cstring>

namespace
{
// The next byte that is not a blank, tab, line feed or carriage return, or -1 at the end.
int nextNonSpace(tqStreamReader* reader)
{
    for (;;)
    {
        const int c = reader->readChar();
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
        {
            return c;
        }
    }
}

// Whether the stream continues with text, after optional whitespace.
tqBool expect(tqStreamReader* reader, const char* text)
{
    const int n = int(std::strlen(text));
    if (nextNonSpace(reader) != static_cast<unsigned char>(text[0]))
    {
        return false;
    }
    for (int i = 1; i < n; i++)
    {
        if (reader->readChar() != static_cast<unsigned char>(text[i]))
        {
            return false;
        }
    }
    return true;
}

int base64Value(int c)
{
    if (c >= 'A' && c <= 'Z')
    {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z')
    {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9')
    {
        return c - '0' + 52;
    }
    if (c == '+')
    {
        return 62;
    }
    if (c == '/')
    {
        return 63;
    }
    return -1;
}
} // namespace

tqResult tqXmlObjectReader::readRaw(tqStreamReader* reader, void* destination, int byteCount)
{
    if (reader == nullptr || byteCount < 0 || (destination == nullptr && byteCount > 0))
    {
        return TQ_FAILURE;
    }
    // The delimiters are checked: a block that does not start as one is not read as one.
    if (!expect(reader, "<![CDATA["))
    {
        return TQ_FAILURE;
    }
    unsigned char* out = static_cast<unsigned char*>(destination);
    int produced = 0;
    tqUint32 bits = 0;
    int numBits = 0;
    while (produced < byteCount)
    {
        const int c = reader->readChar();
        if (c < 0)
        {
            return TQ_FAILURE;
        }
        const int v = base64Value(c);
        if (v < 0)
        {
            continue; // line breaks, blanks and anything outside the alphabet
        }
        bits = (bits << 6) | tqUint32(v);
        numBits += 6;
        if (numBits >= 8)
        {
            numBits -= 8;
            out[produced++] = static_cast<unsigned char>((bits >> numBits) & 0xFF);
        }
    }
    // The padding, then the closing delimiter.
    for (;;)
    {
        if (reader->setMark(1) != TQ_SUCCESS)
        {
            break;
        }
        const int c = reader->readChar();
        if (c != '=')
        {
            reader->rewindToMark();
            break;
        }
    }
    return expect(reader, "]]>") ? TQ_SUCCESS : TQ_FAILURE;
}
