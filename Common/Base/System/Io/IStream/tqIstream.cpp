/*
 * Most reads look ahead and then give back what they did not use. Integers, booleans and, on the
 * general path, reals skip blanks, set a mark, take a bounded block of bytes, go back to the mark
 * and skip the characters that made up the value. Words and lines go byte by byte with a mark of
 * one. The public reads test m_reader for null, and the helpers behind them rely on that test.
 * These reads overwrite the reader's mark, so a caller's own mark does not outlive them.
 * m_memoryReader is a second, uncounted pointer to the same reader.
 */
#include "Common/Base/System/Io/IStream/tqIstream.h"
#include "Common/Base/System/Io/Reader/Memory/tqMemoryStreamReader.h"
#include "Common/Base/System/Io/Util/tqCLocale.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/System/Io/FileSystem/tqFileSystem.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>

namespace
{
inline bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The 99 is above each base used here, so a test against the base also stops at characters that
// are no digits. Letters count whatever the base: 'A' gives 10, which ends a decimal number and
// continues a hexadecimal one.
inline int digitValue(char c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F')
    {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f')
    {
        return c - 'a' + 10;
    }
    return 99;
}

// Looks at single characters, not at their order; parseReal takes the number at the start of the
// run.
inline bool isRealChar(char c)
{
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == 'E' || c == 'e' || c == '.' || c == ',';
}

// The value strtod_l in the C locale gives for the text. A plain decimal number (what writers write)
// goes through from_chars, which rounds the same way (to nearest) without locale or allocation; what it
// refuses (a leading '+', a lone sign or point, values out of range) goes to strtod_l.
double parseReal(const char* text, int length)
{
    double value = 0.0;
    const std::from_chars_result result = std::from_chars(text, text + length, value);
    if (result.ec == std::errc())
    {
        return value;
    }
    // strtod_l is given no length, so it needs the NUL that copyRealRun puts after the run. "+5"
    // comes this way and gives 5.0.
    return strtod_l(text, nullptr, tqGetCLocale());
}

// The run of number characters at bytes (n of them), a comma read as a point, copied into number and
// ended with a NUL; none unless the first byte can start a number. Its length.
int copyRealRun(const char* bytes, int n, char* number)
{
    int run = 0;
    if (n > 0 && ((bytes[0] >= '0' && bytes[0] <= '9') || bytes[0] == '+' || bytes[0] == '-' ||
                  bytes[0] == '.' || bytes[0] == ','))
    {
        // An exponent letter may continue a run but not start one. "1,5" is copied as "1.5";
        // number needs room for n + 1 characters.
        while (run < n && isRealChar(bytes[run]))
        {
            number[run] = bytes[run] == ',' ? '.' : bytes[run];
            ++run;
        }
    }
    number[run] = 0;
    return run;
}

const int WHITESPACE_LOOKAHEAD = 64;
const int NUMBER_LOOKAHEAD = 255;
// The five letters of "false" and the character after it, which must be a blank.
const int BOOL_LOOKAHEAD = 6;
} // namespace

// A null reader is allowed: the extraction operators then leave their targets unchanged.
tqIstream::tqIstream(tqStreamReader* reader) : m_reader(reader), m_memoryReader(nullptr)
{
    if (m_reader != nullptr)
    {
        m_reader->addReferenceLocked();
        m_memoryReader = m_reader->getMemoryReader();
    }
}

tqIstream::tqIstream(const char* fileName) : m_reader(nullptr), m_memoryReader(nullptr)
{
    // The new reader's first reference is the stream's.
    tqFileSystem* fileSystem = tqSingleton<tqFileSystem>::s_instance;
    if (fileSystem != nullptr)
    {
        m_reader = fileSystem->openReader(fileName);
    }
    if (m_reader != nullptr)
    {
        m_memoryReader = m_reader->getMemoryReader();
    }
}

tqIstream::tqIstream(const void* data, int size)
{
    // The new reader's first reference is the stream's.
    m_reader = new tqMemoryStreamReader(data, size, tqMemoryStreamReader::MEMORY_REFERENCE);
    m_memoryReader = m_reader != nullptr ? m_reader->getMemoryReader() : nullptr;
}

int tqIstream::lookAhead(char* storage, int limit, const char*& bytes)
{
    // The mark is set before any byte is taken, so that rewindToMark returns to the first byte
    // handed out.
    m_reader->setMark(limit);
    if (m_memoryReader != nullptr)
    {
        // The same bytes and the same position afterwards as reading them, without the copy.
        const int n = m_memoryReader->peek(bytes);
        // With nothing to peek at, the ordinary read below gives the count for the end of the
        // stream.
        if (n > 0)
        {
            const int k = n < limit ? n : limit;
            m_memoryReader->skip(k);
            return k;
        }
    }
    bytes = storage;
    return m_reader->read(storage, limit);
}

tqIstream::~tqIstream()
{
    if (m_reader != nullptr)
    {
        m_reader->removeReferenceLocked();
        m_reader = nullptr;
    }
}

tqBool tqIstream::isOk() const
{
    return m_reader != nullptr && m_reader->isOk();
}

int tqIstream::read(void* buffer, int n)
{
    return m_reader != nullptr ? m_reader->read(buffer, n) : 0;
}

// A block of nothing but blanks stays consumed and the next one is taken. With 70 blanks before a
// number, the first block of 64 goes whole, the second finds the number at i = 6, and the reader
// goes back to that block's mark and skips 6.
void tqIstream::skipWhitespace()
{
    char storage[WHITESPACE_LOOKAHEAD];
    for (;;)
    {
        const char* buffer = nullptr;
        const int n = lookAhead(storage, WHITESPACE_LOOKAHEAD, buffer);
        if (n <= 0)
        {
            return;
        }
        for (int i = 0; i < n; ++i)
        {
            if (!isBlank(buffer[i]))
            {
                m_reader->rewindToMark();
                m_reader->skip(i);
                return;
            }
        }
    }
}

// Stops at the first character that is no digit of the base, whatever it is. Text without digits
// gives magnitude 0 and no overflow.
tqIstream::ParsedInteger tqIstream::readInteger()
{
    ParsedInteger result = {false, false, 0};
    skipWhitespace();
    char storage[NUMBER_LOOKAHEAD];
    const char* buffer = nullptr;
    const int n = lookAhead(storage, NUMBER_LOOKAHEAD, buffer);
    if (n <= 0)
    {
        m_reader->rewindToMark();
        return result;
    }
    int i = 0;
    if (buffer[0] == '+' || buffer[0] == '-')
    {
        result.m_negative = buffer[0] == '-';
        i = 1;
    }
    // The prefix decides the base only when enough bytes follow to make it a number.
    int base = 10;
    const int left = n - i;
    if (left >= 4 && buffer[i] == '0' && (buffer[i + 1] == 'x' || buffer[i + 1] == 'X') &&
        digitValue(buffer[i + 2]) < 16)
    {
        // "0x1F" has left = 4 and a hexadecimal digit at i + 2, so both prefix characters are
        // passed and the loop makes 1 * 16 + 15 = 31.
        base = 16;
        i += 2;
    }
    else if (left >= 3 && buffer[i] == '0' && buffer[i + 1] >= '0' && buffer[i + 1] <= '9')
    {
        // "017" before a blank: i passes the 0 and the loop makes 1 * 8 + 7 = 15.
        base = 8;
        i += 1;
    }
    const tqUint64 maxMagnitude = std::numeric_limits<tqUint64>::max();
    for (; i < n; ++i)
    {
        const int d = digitValue(buffer[i]);
        if (d >= base)
        {
            break;
        }
        // Tested before multiplying, so the 64 bits cannot wrap. In decimal, 1844674407370955161
        // may be followed by 5, which gives the maximum exactly; for a 6 the bound falls to
        // 1844674407370955160 and the number overflows. With the magnitude at the maximum, each
        // further digit ends in this branch too.
        if (result.m_magnitude > (maxMagnitude - tqUint64(d)) / tqUint64(base))
        {
            result.m_overflow = true; // the digits are still consumed
            result.m_magnitude = maxMagnitude;
        }
        else
        {
            result.m_magnitude = result.m_magnitude * tqUint64(base) + tqUint64(d);
        }
    }
    // The look-ahead may have taken 255 bytes; only the i that were used stay consumed.
    m_reader->rewindToMark();
    m_reader->skip(i);
    return result;
}

// With a reader, v is always overwritten, by 0 when there were no digits. For tqInt16, 40000 still
// fits 16 bits and is stored as -25536, 70000 does not and becomes 32767, and -40000 becomes
// -32768.
template <typename T> void tqIstream::storeInteger(T& v)
{
    if (m_reader == nullptr)
    {
        return;
    }
    const ParsedInteger p = readInteger();
    v = integerValue<T>(p.m_negative, p.m_overflow, p.m_magnitude);
}

tqIstream& tqIstream::operator>>(tqInt16& v)
{
    storeInteger(v);
    return *this;
}

tqIstream& tqIstream::operator>>(tqUint16& v)
{
    storeInteger(v);
    return *this;
}

tqIstream& tqIstream::operator>>(tqInt32& v)
{
    storeInteger(v);
    return *this;
}

tqIstream& tqIstream::operator>>(tqUint32& v)
{
    storeInteger(v);
    return *this;
}

tqIstream& tqIstream::operator>>(tqInt64& v)
{
    storeInteger(v);
    return *this;
}

tqIstream& tqIstream::operator>>(tqUint64& v)
{
    storeInteger(v);
    return *this;
}

tqBool tqIstream::readRealInPlace(double& value)
{
    const char* bytes = nullptr;
    const int n = m_memoryReader->peek(bytes);
    int i = 0;
    while (i < n && isBlank(bytes[i]))
    {
        ++i;
    }
    if (i >= n)
    {
        return false;
    }
    // The position and the mark end where the general path leaves them: the mark at the number's start.
    m_memoryReader->skip(i);
    m_memoryReader->setMark(NUMBER_LOOKAHEAD);
    const int limit = n - i < NUMBER_LOOKAHEAD ? n - i : NUMBER_LOOKAHEAD;
    char number[NUMBER_LOOKAHEAD + 1];
    const int run = copyRealRun(bytes + i, limit, number);
    if (run == 0)
    {
        // The blanks stay consumed. Returning true makes -1.0 the final answer, so that readReal
        // does not parse the same place again.
        value = -1.0;
        return true;
    }
    m_memoryReader->skip(run);
    value = parseReal(number, run);
    return true;
}

double tqIstream::readReal()
{
    double inPlace = 0.0;
    if (m_memoryReader != nullptr && readRealInPlace(inPlace))
    {
        return inPlace;
    }
    skipWhitespace();
    char storage[NUMBER_LOOKAHEAD];
    const char* bytes = nullptr;
    const int n = lookAhead(storage, NUMBER_LOOKAHEAD, bytes);
    char number[NUMBER_LOOKAHEAD + 1];
    const int run = copyRealRun(bytes, n, number);
    // Going back before run is tested leaves the text unread when it is no number. At the end of
    // the stream run is 0 as well.
    m_reader->rewindToMark();
    if (run == 0)
    {
        return -1.0;
    }
    m_reader->skip(run);
    return parseReal(number, run);
}

tqIstream& tqIstream::operator>>(float& v)
{
    if (m_reader != nullptr)
    {
        v = float(readReal());
    }
    return *this;
}

tqIstream& tqIstream::operator>>(double& v)
{
    if (m_reader != nullptr)
    {
        v = readReal();
    }
    return *this;
}

tqIstream& tqIstream::operator>>(tqBool& b)
{
    if (m_reader == nullptr)
    {
        return *this;
    }
    skipWhitespace();
    char buffer[BOOL_LOOKAHEAD];
    m_reader->setMark(BOOL_LOOKAHEAD);
    const int n = m_reader->read(buffer, BOOL_LOOKAHEAD);
    // Going back first leaves the word unread when it is neither of the two; the blanks before it
    // are gone.
    m_reader->rewindToMark();
    // The count is tested before the bytes because a short read leaves the rest of buffer unset.
    // "true" at the end of the stream has n == 4, while "truest" fails at buffer[4].
    if (n >= 4 && std::memcmp(buffer, "true", 4) == 0 && (n == 4 || isBlank(buffer[4])))
    {
        b = true;
        m_reader->skip(4);
    }
    else if (n >= 5 && std::memcmp(buffer, "false", 5) == 0 && (n == 5 || isBlank(buffer[5])))
    {
        b = false;
        m_reader->skip(5);
    }
    return *this;
}

tqIstream& tqIstream::operator>>(char& c)
{
    if (m_reader != nullptr)
    {
        // Read into a local, so that c is touched only when a byte came.
        char byte;
        if (m_reader->read(&byte, 1) == 1)
        {
            c = byte;
        }
    }
    return *this;
}

tqIstream& tqIstream::operator>>(tqCharString& s)
{
    if (m_reader == nullptr)
    {
        return *this;
    }
    skipWhitespace();
    tqInplaceArray<char, 256> word;
    for (;;)
    {
        // The mark of one byte lets the blank that ends the word be given back.
        m_reader->setMark(1);
        char c;
        if (m_reader->read(&c, 1) != 1)
        {
            break;
        }
        if (isBlank(c))
        {
            m_reader->rewindToMark();
            break;
        }
        word.pushBack(c);
    }
    // At the end of the stream the word is empty, and s becomes an empty string rather than
    // keeping its text.
    s = tqCharString(word.begin(), word.getSize());
    return *this;
}

int tqIstream::getline(char* buffer, int size, char delimiter)
{
    if (buffer == nullptr || size < 1)
    {
        return -1;
    }
    buffer[0] = 0;
    if (m_reader == nullptr)
    {
        return -1;
    }
    // Line ends are blanks too, so empty lines are passed over. At the end of the stream the
    // result is 0, not -1.
    skipWhitespace();
    int length = 0;
    for (;;)
    {
        m_reader->setMark(1);
        char c;
        // The delimiter is tested before the room: with size 4, "abc" and its line end fit. "abcd"
        // stops at the d with "abc" stored, and the next call starts at the d.
        if (m_reader->read(&c, 1) != 1 || c == delimiter)
        {
            break;
        }
        if (length == size - 1)
        {
            // No room for this byte and the terminator: leave it for the next read.
            m_reader->rewindToMark();
            buffer[length] = 0;
            return -1;
        }
        buffer[length++] = c;
    }
    buffer[length] = 0;
    return length;
}
