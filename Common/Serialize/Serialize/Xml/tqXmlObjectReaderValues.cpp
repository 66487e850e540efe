// Member values of the XML object reader: the buffer helpers, texts and tokens, and every member type
// that is not an array.

#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Enum/tqClassEnum.h"
#include "Common/Base/System/Io/Reader/tqStreamReader.h"
#include "Common/Serialize/Serialize/Xml/tqXmlObjectReaderInternal.h"
#include "Common/Serialize/Util/tqRelocationInfo.h"

#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace tqXmlObjectReaderDetail
{
// Start and end are worked out in 64 bits, so a huge size is turned away before it is narrowed to
// an int. The end is rounded up, not the start: the returned offset is a multiple of 16 as long as
// the buffer's size was one before. With 32 bytes in the buffer, a size of 5 gives an end of 48
// and returns 32.
int appendZeroed(tqArray<char>& buffer, tqInt64 size)
{
    const tqInt64 start = buffer.getSize();
    const tqInt64 end = (start + (size > 0 ? size : 0) + 15) & ~tqInt64(15);
    if (size < 0 || end > tqArrayBase::CAPACITY_MASK)
    {
        return -1;
    }
    char* space = buffer.expandBy(tqInt32(end - start));
    if (space == nullptr && end > start)
    {
        return -1;
    }
    if (end > start)
    {
        // The zeros carry meaning: storeString takes its terminator from them, and a pointer slot
        // in this space that no reader fills stays null.
        std::memset(space, 0, size_t(end - start));
    }
    return tqInt32(start);
}

// With 100 bytes left the bound is 100 / 4 + 16 = 41 elements. An unknown length stays -1 and must
// not be taken for a count.
tqInt64 maxElementsLeft(const Context& ctx)
{
    const tqInt64 left = ctx.bytesLeft();
    return left < 0 ? -1 : left / MIN_ELEMENT_BYTES + PUT_BACK_ALLOWANCE;
}

// Sizes arrive in 64 bits, so callers must widen a count before multiplying it by an element size.
// Once this holds, the offsets inside the range also fit an int, because the buffer's size does.
tqBool fits(const Context& ctx, tqInt64 offset, tqInt64 size, tqInt64 end)
{
    return offset >= 0 && size >= 0 && offset + size <= end && offset + size <= ctx.m_buffer.getSize();
}

// There is no range check here: the caller has called fits or has just appended the space. The
// address is taken from the buffer anew at each call, since an earlier append may have moved it.
void writeBytes(Context& ctx, int offset, const void* bytes, int size)
{
    std::memcpy(ctx.m_buffer.begin() + offset, bytes, size_t(size));
}

// The text is null on every path but the one that finds character data, failure included, so
// callers can return on failure without deleting anything.
tqResult takeText(Context& ctx, tqXmlParser::Characters*& text)
{
    text = nullptr;
    tqXmlParser::Node* node = nullptr;
    if (ctx.m_parser.nextNode(node, ctx.m_reader) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    if (node == nullptr)
    {
        return TQ_SUCCESS;
    }
    switch (node->getType())
    {
    case tqXmlParser::CHARACTERS:
        text = static_cast<tqXmlParser::Characters*>(node);
        break;
    case tqXmlParser::END_ELEMENT:
        // The end tag belongs to whoever reads the enclosing element; kept here, that reader would
        // run on past the end of the member.
        ctx.m_parser.putBack(node);
        break;
    default:
        delete node;
        break;
    }
    return TQ_SUCCESS;
}

tqResult takeCanonicalText(Context& ctx, tqXmlParser::Characters*& text)
{
    if (takeText(ctx, text) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    if (text != nullptr)
    {
        // Parentheses and commas become blanks, so "(1,2)" gives the tokens 1 and 2.
        text->canonicalize("(),");
    }
    return TQ_SUCCESS;
}

// Depth counts the elements opened since the call. For the content <a><b></b></a> it goes 1, 2, 1,
// 0, and the next end tag, met at depth 0, is the one that closes the current element.
tqResult skipContent(Context& ctx)
{
    int depth = 0;
    for (;;)
    {
        tqXmlParser::Node* node = nullptr;
        if (ctx.m_parser.nextNode(node, ctx.m_reader) != TQ_SUCCESS)
        {
            return TQ_FAILURE;
        }
        if (node == nullptr)
        {
            continue;
        }
        if (node->getType() == tqXmlParser::START_ELEMENT)
        {
            depth++;
        }
        else if (node->getType() == tqXmlParser::END_ELEMENT)
        {
            if (depth == 0)
            {
                // Once put back, the node is the parser's again and must not be deleted here,
                // unlike the nodes that are skipped.
                ctx.m_parser.putBack(node);
                return TQ_SUCCESS;
            }
            depth--;
        }
        delete node;
    }
}

// The slot is passed as an offset because appending the copy can move the buffer. A member without
// text has length 0 and becomes an empty string with a terminator of its own, not null. A text of
// 5 bytes asks for 6, which the padding makes 16 when the buffer's size was a multiple of 16.
tqResult storeString(Context& ctx, int slotOffset, const tqXmlParser::Characters* text)
{
    const char* bytes = text != nullptr ? text->getText().cString() : "";
    const int length = text != nullptr ? text->getText().getLength() : 0;
    if (length == 1 && bytes[0] == 0)
    {
        // The writer's mark of a null string.
        return TQ_SUCCESS;
    }
    const int copy = appendZeroed(ctx.m_buffer, tqInt64(length) + 1);
    if (copy < 0)
    {
        return TQ_FAILURE;
    }
    if (length > 0)
    {
        // The terminator is not written: it is the zero byte asked for beyond the length.
        writeBytes(ctx, copy, bytes, length);
    }
    ctx.m_relocations.addLocal(slotOffset, copy);
    return TQ_SUCCESS;
}

// Names of up to 63 bytes stay in the object, which leaves room for the terminator; from 64 on
// they take thread memory.
TokenText::TokenText(const char* start, int length) : m_text(m_inline)
{
    if (length >= int(sizeof(m_inline)))
    {
        m_text =
            static_cast<char*>(tqThreadMemory::getInstance().allocate(length + 1, TQ_MEMORY_CLASS_ARRAY));
        if (m_text == nullptr)
        {
            // Without memory the name is cut to its first 63 bytes, so that get still returns a
            // terminated text.
            m_text = m_inline;
            length = int(sizeof(m_inline)) - 1;
        }
    }
    std::memcpy(m_text, start, size_t(length));
    m_text[length] = 0;
}

TokenText::~TokenText()
{
    // The pointer itself tells who owns the bytes: only a text outside the inline array was
    // allocated.
    if (m_text != m_inline)
    {
        tqThreadMemory::getInstance().deallocate(m_text);
    }
}

namespace
{
// What separates tokens in each form of text.
struct SeparatorTables
{
    SeparatorTables() : m_canonical(), m_raw()
    {
        m_canonical[tqUint8(' ')] = 1;
        for (const char* c = " \t\n\r(),"; *c != 0; ++c)
        {
            m_raw[tqUint8(*c)] = 1;
        }
    }
    tqUint8 m_canonical[256];
    tqUint8 m_raw[256];
};
const SeparatorTables s_separators;

// Declared ahead because Tokens::nextPlainDecimal needs it before its definition further down.
int plainDecimalPrefix(const char* s, int n, double& value);
} // namespace

// The text is referred to, not copied, and needs no terminator; it must outlive the object and
// every token taken from it.
Tokens::Tokens(const char* text, int length, Form form)
    : m_text(text), m_length(length), m_position(0),
      m_separators(form == RAW ? s_separators.m_raw : s_separators.m_canonical)
{
}

// Moves past the separators, so that afterwards the position is the first byte of a token or the
// text's end. Both next and nextPlainDecimal build on that; calling it repeatedly changes nothing
// more.
tqBool Tokens::hasMore()
{
    while (m_position < m_length && separates(m_text[m_position]))
    {
        m_position++;
    }
    return m_position < m_length;
}

// The token points into the text and has no terminator, so uses that need one go through
// TokenText. The position is left just behind the token, which lets callers find its start as
// position() - length. At the end, start and length are left unset.
tqBool Tokens::next(const char*& start, int& length)
{
    if (!hasMore())
    {
        return false;
    }
    const int begin = m_position;
    while (m_position < m_length && !separates(m_text[m_position]))
    {
        m_position++;
    }
    start = m_text + begin;
    length = m_position - begin;
    return true;
}

int Tokens::nextPlainDecimal(double& value)
{
    if (!hasMore())
    {
        return -1;
    }
    // A plain decimal ends the token only where a separator or the text's end follows it.
    const int n = plainDecimalPrefix(m_text + m_position, m_length - m_position, value);
    // In "1.5e3" the prefix is 1.5 and an 'e' follows, so the token is refused. The value has been
    // written by then and counts only when 1 is returned; the position still stands at the token,
    // ready for next.
    if (n <= 0 || (m_position + n < m_length && !separates(m_text[m_position + n])))
    {
        return 0;
    }
    m_position += n;
    return 1;
}

// Looks at the whole text and leaves the position alone, so it can be called before or during the
// reading. In "ab  c" only 'a' and 'c' follow a separator or the start, which gives 2.
int Tokens::count() const
{
    // Where a token starts, a separator or the text's start stands before a byte that is none.
    int n = 0;
    int previousSeparates = 1;
    for (int i = 0; i < m_length; i++)
    {
        const int separatesHere = m_separators[tqUint8(m_text[i])];
        n += previousSeparates & (separatesHere ^ 1);
        previousSeparates = separatesHere;
    }
    return n;
}

// Must list the same types as readRealElement. A type named here but read through readNumber would
// get a raw text, which readNumber does not accept.
tqBool readsRealsOnly(int type)
{
    switch (type)
    {
    case tqClassMember::TYPE_REAL:
    case tqClassMember::TYPE_VECTOR4:
    case tqClassMember::TYPE_QUATERNION:
    case tqClassMember::TYPE_MATRIX3:
    case tqClassMember::TYPE_ROTATION:
    case tqClassMember::TYPE_QSTRANSFORM:
    case tqClassMember::TYPE_MATRIX4:
    case tqClassMember::TYPE_TRANSFORM:
        return true;
    default:
        return false;
    }
}

// The form must reach the ValueReader together with the text: a raw text split as a canonical one
// would keep commas and parentheses inside its tokens.
tqResult takeTextFor(Context& ctx, int type, tqXmlParser::Characters*& text, Tokens::Form& form)
{
    form = readsRealsOnly(type) ? Tokens::RAW : Tokens::CANONICAL;
    return form == Tokens::RAW ? takeText(ctx, text) : takeCanonicalText(ctx, text);
}

ValueReader::ValueReader(const char* text, int length, Tokens::Form form)
    : m_text(text), m_tokens(text, length, form), m_length(length), m_form(form)
{
}

// The stream is built once over the whole text and moved to the wanted place for each value. It
// works on m_reader by address, so the reader is made first and, being declared first, is
// destroyed last.
template <typename T> void ValueReader::readAt(int position, T& value)
{
    // Asks whether the stream has been made yet, not what state it is in.
    if (!m_stream)
    {
        m_reader.emplace(m_text, m_length, tqMemoryStreamReader::MEMORY_REFERENCE);
        m_stream.emplace(&*m_reader);
    }
    // Needed for each value: tokens read the short way do not move the stream, so it may stand
    // anywhere.
    m_reader->seek(position, tqStreamReader::STREAM_SET);
    *m_stream >> value;
}

namespace
{
// A token of the form [+-]digits, its first digit not 0 (the stream would take a base from it) unless
// it is the only one, and at most 18 digits, stored in T as the stream stores what it reads: the
// nearest bound of T for a magnitude beyond it, else the low bits. False for every other token.
template <typename T> tqBool readPlainInteger(const char* s, int n, T& value)
{
    const tqBool negative = n > 0 && s[0] == '-';
    const int first = n > 0 && (s[0] == '-' || s[0] == '+') ? 1 : 0;
    const int digits = n - first;
    // Eighteen digits stay below 10^18, so the sum cannot overflow 64 bits. "0", "+5" and "-12"
    // pass; "007" and a lone sign are left to the stream. The digit count is tested first, so that
    // s[first] is read only where it exists.
    if (digits <= 0 || digits > 18 || (s[first] == '0' && digits > 1))
    {
        return false;
    }
    tqUint64 magnitude = 0;
    for (int i = first; i < n; i++)
    {
        if (s[i] < '0' || s[i] > '9')
        {
            return false;
        }
        magnitude = magnitude * 10 + tqUint64(s[i] - '0');
    }
    value = tqIstream::integerValue<T>(negative, false, magnitude);
    return true;
}
} // namespace

// The token is taken before it is parsed, so the position moves on even when the stream finds no
// number. In "7 x 9" the middle token sits at offset 2, and after it the next call still begins at
// the 9.
template <typename T> T ValueReader::readNumber(T initial)
{
    // The stream reads on past a token: only a canonical text ends each one with a blank.
    TQ_DEBUG_ASSERT(m_form == Tokens::CANONICAL);
    const char* start;
    int length;
    T value = initial;
    if (m_tokens.next(start, length))
    {
        // Integers have a short way; bool and every type that is not integral go straight to the
        // stream.
        if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>)
        {
            if (readPlainInteger(start, length, value))
            {
                return value;
            }
        }
        // A refused token has not touched the value, so the stream still starts from the initial
        // one.
        readAt(m_tokens.position() - length, value);
        return value;
    }
    readAt(m_length, value);
    return value;
}

namespace
{
// How many bytes at s, n of them, form a plain decimal, its value stored; -1 when they form none. The
// digits form an integer below 2^53 and the point a power of ten up to 10^15, both exact in a double,
// so that the one rounding of their quotient gives the nearest double to the decimal, as the stream's
// conversion does.
int plainDecimalPrefix(const char* s, int n, double& value)
{
    // The index is the number of digits after the point. It is at most 14, since at least one of
    // the 15 digits stands before the point.
    static const double powersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const tqBool negative = n > 0 && s[0] == '-';
    int i = negative ? 1 : 0;
    tqUint64 digits = 0;
    const int wholeStart = i;
    // A long run of digits may wrap the unsigned sum; that does no harm, because the digit count
    // below refuses it before the sum is used.
    while (i < n && s[i] >= '0' && s[i] <= '9')
    {
        digits = digits * 10 + tqUint64(s[i] - '0');
        i++;
    }
    const int whole = i - wholeStart;
    int fraction = 0;
    // A point counts only after a digit, so ".5" ends with no whole digits and is refused further
    // down.
    if (whole > 0 && i < n && s[i] == '.')
    {
        const int fractionStart = ++i;
        while (i < n && s[i] >= '0' && s[i] <= '9')
        {
            digits = digits * 10 + tqUint64(s[i] - '0');
            i++;
        }
        fraction = i - fractionStart;
        if (fraction == 0)
        {
            return -1; // a point needs digits after it
        }
    }
    if (whole == 0 || whole + fraction > 15)
    {
        return -1;
    }
    // For "-12.50" the digits are 1250 and the fraction is 2, so 1250 / 100 gives 12.5, the sign
    // makes it -12.5, and 6 bytes are reported.
    const double magnitude = double(digits) / powersOfTen[fraction];
    // The sign is put on the double, not on the integer, so "-0" keeps its negative zero.
    value = negative ? -magnitude : magnitude;
    return i;
}
} // namespace

// The prefix has to cover the whole token, so "1.5x" fails with 3 of 4 bytes. The local result
// keeps the caller's value untouched on failure.
tqBool readPlainDecimal(const char* s, int n, double& value)
{
    double parsed = 0.0;
    if (plainDecimalPrefix(s, n, parsed) != n)
    {
        return false;
    }
    value = parsed;
    return true;
}

// Tries the plain decimal first; other tokens are taken with next and handed to a stream. Each
// call uses up one token while there are some, whatever it contains.
float ValueReader::readReal()
{
    double plain = 0.0;
    const int found = m_tokens.nextPlainDecimal(plain);
    if (found > 0)
    {
        return float(plain);
    }
    const char* start = nullptr;
    int length = 0;
    float value = 0.0f;
    if (found < 0 || !m_tokens.next(start, length))
    {
        // At the text's end no byte follows that could be taken into the number, so the shared
        // stream serves raw texts as well.
        readAt(m_length, value);
        return value;
    }
    if (m_form == Tokens::CANONICAL)
    {
        readAt(m_tokens.position() - length, value);
        return value;
    }
    // A raw token is read alone, ended by a blank as in a canonical text: the stream's run of number
    // characters would take a comma after it as a decimal point. Longer tokens than the stream looks
    // at are cut where its look-ahead ends anyway.
    char alone[258];
    const int kept = length < 256 ? length : 256;
    std::memcpy(alone, start, size_t(kept));
    alone[kept] = ' ';
    // A reader of its own over the copy: the shared one stands on the raw text. For "1e3,2" it
    // sees only "1e3 ".
    tqMemoryStreamReader reader(alone, kept + 1, tqMemoryStreamReader::MEMORY_REFERENCE);
    tqIstream stream(&reader);
    stream >> value;
    return value;
}

// A value that would pass the element's end is left out whole, not shortened. In an element of 12
// bytes, a fourth real at offset 12 would end at 16 and is dropped.
void ValueReader::put(char* dst, int elementSize, int at, const void* value, int size)
{
    if (at + size <= elementSize)
    {
        std::memcpy(dst + at, value, size_t(size));
    }
}

// Every real is read even when put then drops it, so the following element starts at its own
// token.
void ValueReader::putReals(char* dst, int elementSize, int at, int count)
{
    for (int i = 0; i < count; i++)
    {
        const float f = readReal();
        put(dst, elementSize, at + 4 * i, &f, 4);
    }
}

// Three columns of three reals, each padded with a zero; a transform's fourth column is the
// translation with w 1.
void ValueReader::putColumns(char* dst, int elementSize, tqBool withTranslation)
{
    const float zero = 0.0f;
    const float one = 1.0f;
    // Without a translation 9 tokens fill 48 bytes, with it 12 tokens fill 64. The padding takes
    // no token: the second column lands at 16 to 27 and its zero at 28.
    for (int column = 0; column < 3; column++)
    {
        putReals(dst, elementSize, 16 * column, 3);
        put(dst, elementSize, 16 * column + 12, &zero, 4);
    }
    if (withTranslation)
    {
        putReals(dst, elementSize, 48, 3);
        put(dst, elementSize, 60, &one, 4);
    }
}

// Bytes that a type does not set, and all bytes for an unknown type, stay as the caller left them,
// so the caller clears dst first.
void ValueReader::readElement(int type, char* dst, int elementSize)
{
    switch (type)
    {
    case tqClassMember::TYPE_BOOL:
    {
        // Stored as a byte of exactly 0 or 1, however tqBool itself is laid out.
        const tqUint8 byte = readNumber<tqBool>(false) ? 1 : 0;
        put(dst, elementSize, 0, &byte, 1);
        break;
    }
    case tqClassMember::TYPE_CHAR:
    {
        const char* start;
        int length;
        if (m_tokens.next(start, length))
        {
            // Only the token's first byte is kept; without a token the element is left as it is.
            put(dst, elementSize, 0, start, 1);
        }
        break;
    }
    case tqClassMember::TYPE_INT8:
    case tqClassMember::TYPE_UINT8:
    {
        // Read as a 32-bit value of which the low byte is kept, whatever the sign.
        const tqUint8 low = tqUint8(readNumber<tqInt32>(0) & 0xFF);
        // So -1 is stored as 255 and 300 as 44, where a direct read into an 8-bit type would stop
        // at its bound.
        put(dst, elementSize, 0, &low, 1);
        break;
    }
    case tqClassMember::TYPE_INT16:
        readScalar<tqInt16>(dst, elementSize);
        break;
    case tqClassMember::TYPE_UINT16:
        readScalar<tqUint16>(dst, elementSize);
        break;
    case tqClassMember::TYPE_INT32:
        readScalar<tqInt32>(dst, elementSize);
        break;
    case tqClassMember::TYPE_UINT32:
        readScalar<tqUint32>(dst, elementSize);
        break;
    case tqClassMember::TYPE_INT64:
        readScalar<tqInt64>(dst, elementSize);
        break;
    case tqClassMember::TYPE_UINT64:
        readScalar<tqUint64>(dst, elementSize);
        break;
    case tqClassMember::TYPE_ULONG:
    {
        // The member is pointer-wide on this host, so the whole value is kept.
        const tqUlong wide = tqUlong(readNumber<tqUint64>(0));
        put(dst, elementSize, 0, &wide, int(sizeof wide));
        break;
    }
    default:
        readRealElement(type, dst, elementSize);
        break;
    }
}

void ValueReader::readRealElement(int type, char* dst, int elementSize)
{
    switch (type)
    {
    case tqClassMember::TYPE_REAL:
        putReals(dst, elementSize, 0, 1);
        break;
    case tqClassMember::TYPE_VECTOR4:
    case tqClassMember::TYPE_QUATERNION:
        putReals(dst, elementSize, 0, 4);
        break;
    case tqClassMember::TYPE_MATRIX3:
    case tqClassMember::TYPE_ROTATION:
        putColumns(dst, elementSize, false);
        break;
    case tqClassMember::TYPE_QSTRANSFORM:
    {
        // Ten tokens fill 48 bytes: three reals at 0, four at 16 and three at 32, with zeros at 12
        // and 44 that the text does not contain.
        const float zero = 0.0f;
        putReals(dst, elementSize, 0, 3);
        put(dst, elementSize, 12, &zero, 4);
        putReals(dst, elementSize, 16, 4);
        putReals(dst, elementSize, 32, 3);
        put(dst, elementSize, 44, &zero, 4);
        break;
    }
    case tqClassMember::TYPE_MATRIX4:
        // All sixteen reals come from the text; unlike the three-column types, nothing is padded.
        putReals(dst, elementSize, 0, 16);
        break;
    case tqClassMember::TYPE_TRANSFORM:
        putColumns(dst, elementSize, true);
        break;
    default:
        break;
    }
}

// The count is what the input claims, with no limit applied; maxElementsLeft gives the bound to
// hold it against before space is reserved.
tqUint32 elementCount(const tqXmlParser::StartElement& element)
{
    const char* text = element.getAttribute("numelements", nullptr);
    return text != nullptr ? tqUint32(tqCharString::atoi(text, 0)) : 0;
}

namespace
{
// Relies on the order of the type codes: whatever lies between TYPE_BOOL and TYPE_TRANSFORM is
// sent to readScalars. TYPE_ULONG is outside that range and is named separately.
tqBool isScalarType(int type)
{
    return (type >= tqClassMember::TYPE_BOOL && type <= tqClassMember::TYPE_TRANSFORM) ||
           type == tqClassMember::TYPE_ULONG;
}

// At least 1, so callers can divide by it; a member that is no C-style array counts as one
// element.
int fixedCount(const tqClassMember& member)
{
    return member.getCstyleArraySize() > 0 ? member.getCstyleArraySize() : 1;
}

// The member's size covers the whole C-style array: 48 bytes with a count of 3 make elements of
// 16. All elements are written even when the text runs short, except for characters, where the
// bytes past the text stay as they were.
tqResult readScalars(Context& ctx, const tqClassMember& member, int memberOffset, int regionEnd)
{
    const int size = member.getSizeInBytes();
    const int n = fixedCount(member);
    if (size <= 0 || !fits(ctx, memberOffset, size, regionEnd))
    {
        return TQ_FAILURE;
    }
    const int elementSize = size / n;
    Tokens::Form form = Tokens::CANONICAL;
    tqXmlParser::Characters* text = nullptr;
    if (takeTextFor(ctx, member.getType(), text, form) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    const char* bytes = text != nullptr ? text->getText().cString() : "";
    const int length = text != nullptr ? text->getText().getLength() : 0;
    if (member.getType() == tqClassMember::TYPE_CHAR)
    {
        // Characters stand one after another, nothing between them.
        for (int i = 0; i < n && i < length; i++)
        {
            writeBytes(ctx, memberOffset + i, bytes + i, 1);
        }
    }
    else
    {
        ValueReader values(bytes, length, form);
        tqInplaceArray<char, 64> element;
        if (element.setSize(elementSize) == TQ_SUCCESS)
        {
            for (int i = 0; i < n; i++)
            {
                // Cleared for each element, so that bytes readElement leaves out become 0 instead
                // of repeating the element before.
                std::memset(element.begin(), 0, size_t(elementSize));
                values.readElement(member.getType(), element.begin(), elementSize);
                writeBytes(ctx, memberOffset + i * elementSize, element.begin(), elementSize);
            }
        }
    }
    // The bytes and the ValueReader point into the text, so it is deleted only after the last
    // element is read.
    delete text;
    return TQ_SUCCESS;
}

tqResult readCString(Context& ctx, int memberOffset, int regionEnd)
{
    if (!fits(ctx, memberOffset, POINTER_SIZE, regionEnd))
    {
        return TQ_FAILURE;
    }
    tqXmlParser::Characters* text = nullptr;
    if (takeText(ctx, text) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    // The result is held back so that the text is freed on failure too.
    const tqResult result = storeString(ctx, memberOffset, text);
    delete text;
    return result;
}

// Each token names the target of one slot and is recorded as an import; no pointer is written
// here. With 8-byte pointers, two names at offset 32 go to 32 and 40. Slots without a token get no
// import, and surplus tokens are ignored.
tqResult readPointers(Context& ctx, const tqClassMember& member, int memberOffset, int regionEnd)
{
    const int n = fixedCount(member);
    if (!fits(ctx, memberOffset, tqInt64(n) * POINTER_SIZE, regionEnd))
    {
        return TQ_FAILURE;
    }
    tqXmlParser::Characters* text = nullptr;
    if (takeCanonicalText(ctx, text) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    if (text != nullptr)
    {
        Tokens tokens(text->getText().cString(), text->getText().getLength());
        const char* start;
        int length;
        for (int i = 0; i < n && tokens.next(start, length); i++)
        {
            TokenText name(start, length);
            ctx.m_relocations.addImport(memberOffset + i * POINTER_SIZE, name.get());
        }
    }
    delete text;
    return TQ_SUCCESS;
}

// An optional minus sign and decimal digits, nothing else.
tqBool isInteger(const char* text)
{
    if (*text == '-')
    {
        text++;
    }
    // Catches the empty text and also a lone minus sign.
    if (*text == 0)
    {
        return false;
    }
    for (; *text != 0; text++)
    {
        if (*text < '0' || *text > '9')
        {
            return false;
        }
    }
    return true;
}

tqResult readEnum(Context& ctx, const tqClassMember& member, int memberOffset, int regionEnd)
{
    const int size = member.getSizeInBytes();
    if (size < 0 || !fits(ctx, memberOffset, size, regionEnd))
    {
        return TQ_FAILURE;
    }
    tqXmlParser::Characters* text = nullptr;
    // The text is taken as it stands, not made canonical, so blanks around a name are part of the
    // name.
    if (takeText(ctx, text) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    // An empty value leaves the member's bytes alone.
    if (text == nullptr || text->getText().getLength() == 0)
    {
        delete text;
        return TQ_SUCCESS;
    }
    const char* value = text->getText().cString();
    const tqClassEnum* klassEnum = member.getEnumClass();
    int result = 0;
    if (member.getType() == tqClassMember::TYPE_ENUM)
    {
        // Numbers are not item names: they read as 0 like any other unknown name. A value without an item
        // comes back from the writer's form for it, so that saving and loading loses nothing.
        static const char invalidPrefix[] = "INVALID_VALUE_";
        const int prefixLength = int(sizeof(invalidPrefix)) - 1;
        if (klassEnum == nullptr || klassEnum->getValueOfName(value, &result) != TQ_SUCCESS)
        {
            // The prefix is compared first, which ensures that value + prefixLength still lies
            // within the text. "INVALID_VALUE_-3" gives -3, while "INVALID_VALUE_1x" gives 0.
            const tqBool written = tqCharString::strNcmp(value, invalidPrefix, prefixLength) == 0 &&
                                   isInteger(value + prefixLength);
            result = written ? int(std::strtol(value + prefixLength, nullptr, 10)) : 0;
        }
    }
    else
    {
        const int length = text->getText().getLength();
        int start = 0;
        // Splits at '|' and joins the parts with OR. For "A|0x4" the parts start at 0 and 2; then
        // start becomes 6, past the length of 5, and the loop ends. A name without an item adds
        // nothing.
        while (start <= length)
        {
            int end = start;
            while (end < length && value[end] != '|')
            {
                end++;
            }
            TokenText part(value + start, end - start);
            const char* p = part.get();
            // No sign is accepted here: a part that does not begin with a digit is looked up as a
            // name. The base follows the prefix, so "0x10" sets the bit of value 16.
            if (p[0] >= '0' && p[0] <= '9')
            {
                result |= tqCharString::atoi(p, 0);
            }
            else
            {
                int itemValue = 0;
                if (klassEnum != nullptr && klassEnum->getValueOfName(p, &itemValue) == TQ_SUCCESS)
                {
                    result |= itemValue;
                }
            }
            start = end + 1;
        }
    }
    member.setEnumValue(ctx.m_buffer.begin() + memberOffset, result);
    delete text;
    return TQ_SUCCESS;
}

// Each struct of the array needs a start tag of its own. Room for all of them is checked before
// the first is read, so the int offsets in the loop stay in range.
tqResult readStruct(Context& ctx, const tqClassMember& member, int memberOffset, int regionEnd)
{
    const tqClass* structClass = member.getStructClass();
    if (structClass == nullptr)
    {
        return TQ_FAILURE;
    }
    const int structSize = structClass->getObjectSize();
    const int n = fixedCount(member);
    if (structSize < 0 || !fits(ctx, memberOffset, tqInt64(structSize) * n, regionEnd))
    {
        return TQ_FAILURE;
    }
    for (int i = 0; i < n; i++)
    {
        tqXmlParser::Node* node = nullptr;
        if (ctx.m_parser.nextNode(node, ctx.m_reader) != TQ_SUCCESS || node == nullptr)
        {
            return TQ_FAILURE;
        }
        if (node->getType() != tqXmlParser::START_ELEMENT)
        {
            // Fewer structs than the array holds is no failure: the node goes back for the
            // enclosing reader, and the remaining structs keep their bytes.
            ctx.m_parser.putBack(node);
            return TQ_SUCCESS;
        }
        // A struct that cannot be read fails the object: half an object is no object.
        const tqResult result = readNestedMembers(ctx, *structClass, memberOffset + i * structSize,
                                                  *static_cast<tqXmlParser::StartElement*>(node));
        // The start tag is needed until its members are read, and is freed before the result is
        // looked at, so failure does not leak it.
        delete node;
        if (result != TQ_SUCCESS)
        {
            return TQ_FAILURE;
        }
    }
    return TQ_SUCCESS;
}

// A variant is two pointer slots, the object's name first and its class's name second. With 8-byte
// pointers, a variant at 16 has its class slot at 24.
tqResult readVariant(Context& ctx, const tqClassMember& member, int memberOffset, int regionEnd)
{
    const int n = fixedCount(member);
    if (!fits(ctx, memberOffset, tqInt64(n) * 2 * POINTER_SIZE, regionEnd))
    {
        return TQ_FAILURE;
    }
    tqXmlParser::Characters* text = nullptr;
    if (takeCanonicalText(ctx, text) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    if (text != nullptr)
    {
        Tokens tokens(text->getText().cString(), text->getText().getLength());
        for (int i = 0; i < n; i++)
        {
            const char* objectStart;
            const char* classStart;
            int objectLength;
            int classLength;
            // Both names are taken before either import is added, so an object name without a
            // class name leaves the variant without imports.
            if (!tokens.next(objectStart, objectLength) || !tokens.next(classStart, classLength))
            {
                break;
            }
            const int at = memberOffset + i * 2 * POINTER_SIZE;
            TokenText object(objectStart, objectLength);
            TokenText klass(classStart, classLength);
            ctx.m_relocations.addImport(at, object.get());
            ctx.m_relocations.addImport(at + POINTER_SIZE, klass.get());
        }
    }
    delete text;
    return TQ_SUCCESS;
}

// Takes the text out of the parser, so that the member's end tag is next for the caller.
tqResult skipText(Context& ctx)
{
    tqXmlParser::Characters* text = nullptr;
    const tqResult result = takeText(ctx, text);
    delete text;
    return result;
}
} // namespace

// Picks the reader by type code; scalars are split off first because they share one path. Only the
// two array readers are given the start tag, the others work from the member and its text.
tqResult readValue(Context& ctx, const tqClassMember& member, int memberOffset, int regionEnd,
                   const tqXmlParser::StartElement& element)
{
    const int type = member.getType();
    if (isScalarType(type))
    {
        return readScalars(ctx, member, memberOffset, regionEnd);
    }
    switch (type)
    {
    // Nothing is taken from the parser either, so the next node is still the caller's to handle.
    case tqClassMember::TYPE_VOID:
    case tqClassMember::TYPE_ZERO:
        return TQ_SUCCESS;
    case tqClassMember::TYPE_CSTRING:
        return readCString(ctx, memberOffset, regionEnd);
    case tqClassMember::TYPE_POINTER:
        // A pointer to char is text kept in the buffer; any other pointer is a name to be linked
        // through an import.
        if (member.getSubType() == tqClassMember::TYPE_CHAR)
        {
            return readCString(ctx, memberOffset, regionEnd);
        }
        return readPointers(ctx, member, memberOffset, regionEnd);
    case tqClassMember::TYPE_FUNCTIONPOINTER:
        // Never linked: a name in a file can only lead to data, and data is nothing to call. The
        // writer writes null for every function pointer.
        return skipText(ctx);
    case tqClassMember::TYPE_ENUM:
    case tqClassMember::TYPE_FLAGS:
        return readEnum(ctx, member, memberOffset, regionEnd);
    case tqClassMember::TYPE_STRUCT:
        return readStruct(ctx, member, memberOffset, regionEnd);
    case tqClassMember::TYPE_VARIANT:
        return readVariant(ctx, member, memberOffset, regionEnd);
    case tqClassMember::TYPE_ARRAY:
    case tqClassMember::TYPE_INPLACEARRAY:
    case tqClassMember::TYPE_SIMPLEARRAY:
        return readArray(ctx, member, memberOffset, regionEnd, element);
    case tqClassMember::TYPE_HOMOGENEOUSARRAY:
        return readHomogeneousArray(ctx, member, memberOffset, regionEnd, element);
    default:
        // Codes without a reading: nothing is written, and the element must be empty.
        return TQ_SUCCESS;
    }
}
} // namespace tqXmlObjectReaderDetail
