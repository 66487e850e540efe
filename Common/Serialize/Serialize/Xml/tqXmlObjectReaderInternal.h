#pragma once
// Shared by the parts of the XML object reader: the state of one read and the helpers that place bytes
// in the growing buffer. Offsets only: the buffer moves whenever it grows.

#include <optional>

#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Reflection/Member/tqClassMember.h"
#include "Common/Base/System/Io/IStream/tqIstream.h"
#include "Common/Base/System/Io/Reader/Memory/tqMemoryStreamReader.h"
#include "Common/Serialize/Serialize/Xml/tqXmlObjectReader.h"
#include "Common/Serialize/Serialize/Xml/tqXmlParser.h"

class tqClass;
class tqRelocationInfo;
class tqStreamReader;

struct tqXmlObjectReader::Context
{
    tqXmlObjectReader& m_owner;
    tqXmlParser& m_parser;
    tqStreamReader* m_reader;
    tqArray<char>& m_buffer;
    tqRelocationInfo& m_relocations;
    tqInt64 m_streamEnd; // -1: unknown
    int m_depth;

    // Bytes after the stream's position, or -1 when unknown.
    tqInt64 bytesLeft() const;
};

namespace tqXmlObjectReaderDetail
{
typedef tqXmlObjectReader::Context Context;

enum
{
    POINTER_SIZE = sizeof(void*),
    // Every array element needs a start and an end tag of its own in the input: "<a/>" at the least.
    MIN_ELEMENT_BYTES = 4,
    // Elements whose tags are already waiting in the parser's put-back stack need no input.
    PUT_BACK_ALLOWANCE = 16
};

// Appends size zeroed bytes and pads the buffer to a multiple of 16; the offset of the first byte, or
// -1 when the buffer cannot grow that far.
int appendZeroed(tqArray<char>& buffer, tqInt64 size);

// The largest element count the input can still hold, or -1 when the input cannot tell.
tqInt64 maxElementsLeft(const Context& ctx);

// Whether [offset, offset + size) lies inside [begin, end) and the buffer.
tqBool fits(const Context& ctx, tqInt64 offset, tqInt64 size, tqInt64 end);

void writeBytes(Context& ctx, int offset, const void* bytes, int size);
inline void writePointerSlot(Context& ctx, int offset)
{
    void* zero = nullptr;
    writeBytes(ctx, offset, &zero, int(sizeof zero));
}

// The member's text: its character data node (owned by the caller) or null when it has none. An end
// tag met instead is given back; a start tag met instead is consumed.
tqResult takeText(Context& ctx, tqXmlParser::Characters*& text);
// takeText, then the blanks, parentheses and commas of the text joined into single blanks.
tqResult takeCanonicalText(Context& ctx, tqXmlParser::Characters*& text);

// Skips nodes up to the end tag that closes the current element and gives that end tag back.
tqResult skipContent(Context& ctx);

// Stores a string member at offset: null for the single 0 byte, else a copy at the buffer's end with a
// local fixup from the slot.
tqResult storeString(Context& ctx, int slotOffset, const tqXmlParser::Characters* text);

// A name made of the bytes [start, start + length) as a terminated text, for fixups and lookups.
class TokenText
{
public:
    TokenText(const char* start, int length);
    ~TokenText();
    const char* get() const { return m_text; }

private:
    char m_inline[64];
    char* m_text;
};

// The tokens of a text: separated by single blanks in a canonical text, or in a raw one by runs of
// blanks, tabs, line feeds, carriage returns, parentheses and commas, which gives the tokens that
// making it canonical would leave.
class Tokens
{
public:
    enum Form
    {
        CANONICAL,
        RAW
    };
    Tokens(const char* text, int length, Form form = CANONICAL);
    // The next token; false at the end.
    tqBool next(const char*& start, int& length);
    // Whether a token follows.
    tqBool hasMore();
    // The next token read as a number in the same pass when it is a plain decimal (readPlainDecimal):
    // 1 with its value, 0 when the next token is another one (next gives it), -1 at the end.
    int nextPlainDecimal(double& value);
    int count() const;
    int position() const { return m_position; }

private:
    tqBool separates(char c) const { return m_separators[tqUint8(c)] != 0; }

    const char* m_text;
    int m_length;
    int m_position;
    const tqUint8* m_separators;
};

// A token of the form [-]digits[.digits] with at most 15 digits as the nearest double, the value the
// stream reads for it. False for every other token, which the stream reads: exponents, signs other
// than one '-', lone points, longer digit strings.
tqBool readPlainDecimal(const char* token, int length, double& value);

// Reads scalar values (one member element of the given type) from the tokens of a canonical text into
// dst, which holds the type's size; missing tokens read as tqIstream reads an empty text.
class ValueReader
{
public:
    // A raw text is read by element types that read reals only (readsRealsOnly).
    ValueReader(const char* text, int length, Tokens::Form form = Tokens::CANONICAL);
    tqBool atEnd() { return !m_tokens.hasMore(); }
    // Reads one element of a scalar type (TYPE_BOOL to TYPE_TRANSFORM, TYPE_ULONG) into elementSize
    // bytes at dst (the low bytes of wider reads).
    void readElement(int type, char* dst, int elementSize);

private:
    // The next token parsed as T; each value takes one token whether or not it parses, so that a bad
    // token can never stall the reading.
    template <typename T> T readNumber(T initial);
    // readNumber<float>(0.0f), with the common plain decimals read without the stream.
    float readReal();
    // readElement for TYPE_REAL and the types made of reals; nothing for other types.
    void readRealElement(int type, char* dst, int elementSize);
    // One value of the integer type T, stored in its own size.
    template <typename T> void readScalar(char* dst, int elementSize)
    {
        const T value = readNumber<T>(0);
        put(dst, elementSize, 0, &value, int(sizeof value));
    }
    // Bytes at offset at of the element, dropped where they would pass its end.
    static void put(char* dst, int elementSize, int at, const void* value, int size);
    void putReals(char* dst, int elementSize, int at, int count);
    void putColumns(char* dst, int elementSize, tqBool withTranslation);

    // The stream's reading of the value at position of the text, for the tokens that have no short way.
    template <typename T> void readAt(int position, T& value);

    const char* m_text;
    // Made for the first value that needs them: most texts never do.
    std::optional<tqMemoryStreamReader> m_reader;
    std::optional<tqIstream> m_stream;
    Tokens m_tokens;
    int m_length;
    Tokens::Form m_form;
};

// Element types whose values are reals and nothing else, whose texts need not be made canonical first.
tqBool readsRealsOnly(int type);
// The member's text for values of the element type, form set to how it is read: as it stands (RAW)
// for types that read reals only, whose tokens are those of its canonical form, else made canonical.
tqResult takeTextFor(Context& ctx, int type, tqXmlParser::Characters*& text, Tokens::Form& form);

// Member values by type, at memberOffset of an object whose region ends at regionEnd.
tqResult readValue(Context& ctx, const tqClassMember& member, int memberOffset, int regionEnd,
                   const tqXmlParser::StartElement& element);
tqResult readArray(Context& ctx, const tqClassMember& member, int memberOffset, int regionEnd,
                   const tqXmlParser::StartElement& element);
tqResult readHomogeneousArray(Context& ctx, const tqClassMember& member, int memberOffset, int regionEnd,
                              const tqXmlParser::StartElement& element);

// The members of klass at objectOffset, up to the end tag of start; one nesting level deeper.
tqResult readNestedMembers(Context& ctx, const tqClass& klass, int objectOffset,
                           const tqXmlParser::StartElement& start);

// The numelements attribute (unsigned, base by prefix); 0 when missing.
tqUint32 elementCount(const tqXmlParser::StartElement& element);
} // namespace tqXmlObjectReaderDetail
