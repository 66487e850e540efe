/*
 * Implements a string held in a tqArray<char> whose size counts the text plus its NUL, and static
 * helpers for plain NUL-terminated text, raw memory and formatting. Copying constructors, copying
 * assignments and operator+ go through assignExact, which fills new storage of the exact size
 * before the old is released, while += goes through append, which extends the array. Replacing
 * text first collects the match positions and then copies around them. When memory is refused,
 * assignExact and printf empty the string, whereas append and replaceInplace leave the text as it
 * was.
 */
#include "Common/Base/Container/String/tqCharString.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/System/Io/Util/tqCLocale.h"

namespace
{
// The largest size a string can have (its array's capacity limit).
const tqInt64 MAX_SIZE = tqArrayBase::CAPACITY_MASK;

// Needed by memCmp because std::memcmp promises only the sign of its result, not its size.
int sign(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// The runtime's bounded formatting in the "C" locale: the length the whole text needs, or negative on
// a formatting error.
int formatInCLocale(char* buffer, int size, const char* format, va_list args)
{
    tqCLocaleScope cLocale;
    return std::vsnprintf(buffer, size_t(size), format, args);
}

// Addresses are compared as integers because ordering pointers into unrelated objects is
// unspecified. The range is the whole capacity, not just the used size, and an array without
// storage contains nothing.
tqBool pointsInto(const char* p, const tqArray<char>& array)
{
    const tqUlong begin = reinterpret_cast<tqUlong>(array.begin());
    const tqUlong at = reinterpret_cast<tqUlong>(p);
    return begin != 0 && at >= begin && at < begin + tqUlong(array.getCapacity());
}
} // namespace

// Construction and assignment

tqCharString::tqCharString()
{
    // Even an empty string asks for one byte of its own, to hold the NUL.
    assignExact("", 0);
}

tqCharString::tqCharString(const char* s)
{
    assignExact(s != nullptr ? s : "", s != nullptr ? strLen(s) : 0);
}

tqCharString::tqCharString(const char* s, tqInt32 length)
{
    // Never reads past a NUL, so that a length larger than the text cannot read out of bounds.
    const tqInt32 n = (s == nullptr || length <= 0) ? 0 : tqInt32(strnlen(s, size_t(length)));
    assignExact(s != nullptr ? s : "", n);
}

tqCharString::tqCharString(const tqCharString& other)
{
    assignExact(other.cString(), other.getLength());
}

tqCharString::tqCharString(tqCharString&& other) : m_string(std::move(other.m_string)) {}

tqCharString& tqCharString::operator=(const tqCharString& other)
{
    if (this != &other)
    {
        assignExact(other.cString(), other.getLength());
    }
    return *this;
}

tqCharString& tqCharString::operator=(tqCharString&& other)
{
    if (this != &other)
    {
        m_string = std::move(other.m_string);
    }
    return *this;
}

tqCharString& tqCharString::operator=(const char* s)
{
    // s may point into this string: its length is measured and its text copied before the old
    // storage goes.
    assignExact(s != nullptr ? s : "", s != nullptr ? strLen(s) : 0);
    return *this;
}

// Replaces the contents by a followed by b: "ab" and "cde" take 2 + 3 + 1 = 6 bytes. The lengths
// must not be negative. If the result is too long or memory is refused, the old text is lost and
// the caller gets no result to check.
void tqCharString::assignExact(const char* a, tqInt32 lengthA, const char* b, tqInt32 lengthB)
{
    const tqInt64 size = tqInt64(lengthA) + lengthB + 1;
    // The sources may lie in this string's storage, so they are copied before it is released.
    char* storage = size <= MAX_SIZE
                        ? static_cast<char*>(tqArrayUtil::allocate(tqInt32(size), 1, TQ_MEMORY_CLASS_STRING))
                        : nullptr;
    if (storage == nullptr)
    {
        setEmpty();
        return;
    }
    std::memcpy(storage, a, size_t(lengthA));
    // b may be null when lengthB is 0, as operator+ passes it for a null text, and memcpy must not
    // be given a null pointer even for zero bytes.
    if (lengthB > 0)
    {
        std::memcpy(storage + lengthA, b, size_t(lengthB));
    }
    storage[size - 1] = 0;
    m_string.setDataAutoFree(storage, tqInt32(size), tqInt32(size));
}

void tqCharString::setEmpty()
{
    // Reusing existing storage lets the failure paths of assignExact and printf empty the string
    // without asking for memory again. Only an array without capacity needs the one-byte
    // allocation below.
    if (m_string.getCapacity() >= 1)
    {
        m_string.setSize(1);
        m_string[0] = 0;
        return;
    }
    char* storage = static_cast<char*>(tqArrayUtil::allocate(1, 1, TQ_MEMORY_CLASS_STRING));
    if (storage != nullptr)
    {
        storage[0] = 0;
        m_string.setDataAutoFree(storage, 1, 1);
    }
}

// Nothing changes for a length of 0 or less, a result above MAX_SIZE or refused memory, and the
// caller is not told.
void tqCharString::append(const char* text, tqInt32 length)
{
    const tqInt32 oldLength = getLength();
    const tqInt64 newSize = tqInt64(oldLength) + length + 1;
    if (length <= 0 || newSize > MAX_SIZE)
    {
        return;
    }
    // The text may lie in this string's own storage, which growing releases.
    const tqBool inside = pointsInto(text, m_string);
    const tqUlong offset = inside ? tqUlong(text - m_string.begin()) : 0;
    if (m_string.reserve(tqInt32(newSize)) != TQ_SUCCESS)
    {
        return;
    }
    if (inside)
    {
        // For s += s with "abc", offset is 0 and newSize is 7: the text is found again at the new
        // begin, copied to index 3, and the NUL goes to index 6.
        text = m_string.begin() + offset;
    }
    std::memmove(m_string.begin() + oldLength, text, size_t(length));
    m_string.setSize(tqInt32(newSize));
    m_string[tqInt32(newSize) - 1] = 0;
}

// Formatting into the string

int tqCharString::printf(const char* format, ...)
{
    // Formats over the current text and returns the new length, or -1 with the string emptied. The
    // arguments must not point into this string, because its storage is overwritten while they are
    // read.
    if (getCapacity() < 63 && tqArrayUtil::reserve(m_string, 256, 1) != TQ_SUCCESS)
    {
        setEmpty();
        return -1;
    }
    va_list args;
    va_start(args, format);
    int n = -1;
    for (;;)
    {
        const tqInt32 capacity = getCapacity();
        va_list attempt;
        // Formatting uses up a va_list, so each attempt needs a fresh copy.
        va_copy(attempt, args);
        n = formatInCLocale(m_string.begin(), capacity, format, attempt);
        va_end(attempt);
        if (n < 0)
        {
            break; // a formatting error: growing would never help
        }
        if (n < capacity)
        {
            break;
        }
        // n > capacity: the text did not fit; n == capacity: no room was left for the NUL.
        const tqInt64 twice = 2 * tqInt64(capacity);
        // At capacity 256, a text of 600 characters gives 512 + 1 = 513, still too small, and then
        // 1027, where it fits. A text of exactly 256 gives the larger of 257 and 512. Either way
        // wanted exceeds the capacity, so the loop makes progress.
        const tqInt64 wanted =
            n > capacity ? (twice > 255 ? twice : 255) + 1 : (n + 1 > twice ? n + 1 : twice);
        if (wanted > MAX_SIZE || tqArrayUtil::reserve(m_string, tqInt32(wanted), 1) != TQ_SUCCESS)
        {
            n = -1;
            break;
        }
    }
    va_end(args);
    if (n < 0)
    {
        setEmpty();
        return -1;
    }
    // The size has to be right before reduce, which moves the elements the array counts. A text of
    // 600 characters is then trimmed to 601 bytes.
    m_string.m_size = n + 1; // the formatter wrote the NUL
    if (getCapacity() != n + 1)
    {
        tqArrayUtil::reduce(m_string, 1, nullptr, n + 1);
    }
    return n;
}

// Searching and comparing

tqInt32 tqCharString::indexOf(char c, tqInt32 start, tqInt32 end) const
{
    const tqInt32 length = getLength();
    // The range is start up to but not including end, cut to the text, so the closing NUL is not
    // searched.
    const tqInt32 stop = end < length ? end : length;
    const char* s = cString();
    for (tqInt32 i = start < 0 ? 0 : start; i < stop; i++)
    {
        if (s[i] == c)
        {
            return i;
        }
    }
    return -1;
}

tqInt32 tqCharString::lastIndexOf(char c, tqInt32 start, tqInt32 end) const
{
    const tqInt32 length = getLength();
    const tqInt32 stop = end < length ? end : length;
    const char* s = cString();
    // Walks the same half-open range backwards, yet the result still counts from the front: '/' in
    // "a/b/c" gives 3.
    for (tqInt32 i = stop - 1; i >= start && i >= 0; i--)
    {
        if (s[i] == c)
        {
            return i;
        }
    }
    return -1;
}

tqBool tqCharString::beginsWith(const char* text) const
{
    if (text == nullptr)
    {
        return true;
    }
    const tqInt32 length = getLength();
    const char* s = cString();
    for (tqInt32 i = 0; text[i] != 0; i++)
    {
        // The length is tested first, so a text longer than this string fails instead of reading
        // past the end. An empty text matches.
        if (i >= length || s[i] != text[i])
        {
            return false;
        }
    }
    return true;
}

tqBool tqCharString::endsWith(const tqCharString& other) const
{
    const tqInt32 length = getLength();
    const tqInt32 otherLength = other.getLength();
    // "file.txt" and ".txt" are compared from offset 8 - 4 = 4. The length test must come first,
    // since a longer other would make that offset negative.
    return otherLength <= length &&
           std::memcmp(cString() + length - otherLength, other.cString(), size_t(otherLength)) == 0;
}

tqBool tqCharString::endsWith(const char* text) const
{
    if (text == nullptr)
    {
        return true;
    }
    const tqInt32 length = getLength();
    const tqInt32 textLength = strLen(text);
    return textLength <= length &&
           std::memcmp(cString() + length - textLength, text, size_t(textLength)) == 0;
}

// Concatenation, case and replacement

tqCharString& tqCharString::operator+=(const tqCharString& other)
{
    append(other.cString(), other.getLength());
    return *this;
}

tqCharString& tqCharString::operator+=(const char* text)
{
    if (text != nullptr)
    {
        append(text, strLen(text));
    }
    return *this;
}

// Joins both texts in one assignExact call, so a result that cannot be stored comes back empty,
// not as the left operand alone.
tqCharString tqCharString::operator+(const tqCharString& other) const
{
    tqCharString result;
    result.assignExact(cString(), getLength(), other.cString(), other.getLength());
    return result;
}

tqCharString tqCharString::operator+(const char* text) const
{
    tqCharString result;
    result.assignExact(cString(), getLength(), text, text != nullptr ? strLen(text) : 0);
    return result;
}

tqCharString tqCharString::asUpperCase() const
{
    tqCharString result(*this);
    result.makeUpperCase();
    return result;
}

tqCharString tqCharString::asLowerCase() const
{
    tqCharString result(*this);
    result.makeLowerCase();
    return result;
}

void tqCharString::makeUpperCase()
{
    for (tqInt32 i = 0; i < getLength(); i++)
    {
        m_string[i] = toUpper(m_string[i]);
    }
}

void tqCharString::makeLowerCase()
{
    for (tqInt32 i = 0; i < getLength(); i++)
    {
        m_string[i] = toLower(m_string[i]);
    }
}

tqCharString tqCharString::replace(char from, char to, ReplaceType type) const
{
    tqCharString result(*this);
    result.replaceInplace(from, to, type);
    return result;
}

// The result tells whether from was found, even when to is the same character. REPLACE_ONE changes
// the leftmost match only.
tqBool tqCharString::replaceInplace(char from, char to, ReplaceType type)
{
    tqBool replaced = false;
    for (tqInt32 i = 0; i < getLength(); i++)
    {
        if (m_string[i] == from)
        {
            m_string[i] = to;
            replaced = true;
            if (type == REPLACE_ONE)
            {
                break;
            }
        }
    }
    return replaced;
}

// Collects match offsets in rising order and without overlaps: "aa" in "aaaa" gives 0 and 2, not
// 1. copyReplacing relies on both properties.
tqBool tqCharString::findAllOccurrences(const char* text, const char* from, tqArray<tqInt32>& positions,
                                        tqBool all)
{
    positions.clear();
    const tqInt32 fromLength = strLen(from);
    // An empty pattern would match at the same place forever.
    if (fromLength == 0)
    {
        return false;
    }
    for (const char* p = std::strstr(text, from); p != nullptr; p = std::strstr(p + fromLength, from))
    {
        positions.pushBack(tqInt32(p - text));
        if (!all)
        {
            break;
        }
    }
    return positions.getSize() > 0;
}

// With "a-b-c", positions 1 and 3 and "-" becoming "::", it writes "a", "::", "b", "::" and the
// rest "c". dst needs room for the whole result and its NUL, and to must not lie in the output.
void tqCharString::copyReplacing(char* dst, const char* text, const tqArray<tqInt32>& positions,
                                 tqInt32 fromLength, const char* to, tqInt32 toLength)
{
    // Left to right: when the result is not longer, dst never overtakes text, so dst may equal text.
    tqInt32 read = 0;
    for (tqInt32 k = 0; k < positions.getSize(); k++)
    {
        const tqInt32 before = positions[k] - read;
        std::memmove(dst, text + read, size_t(before));
        dst += before;
        std::memmove(dst, to, size_t(toLength));
        dst += toLength;
        read = positions[k] + fromLength;
    }
    // The tail after the last match has not been overwritten yet, even in place, so its NUL can
    // still be found.
    const tqInt32 rest = strLen(text + read);
    std::memmove(dst, text + read, size_t(rest));
    dst[rest] = 0;
}

tqCharString tqCharString::replace(const tqCharString& from, const tqCharString& to, ReplaceType type) const
{
    tqCharString result(*this);
    result.replaceInplace(from, to, type);
    return result;
}

tqBool tqCharString::replaceInplace(const tqCharString& from, const tqCharString& to, ReplaceType type)
{
    if (&from == this || &to == this)
    {
        // The replacement rewrites this string, so it must not also be read as an argument.
        const tqCharString self(*this);
        // Neither argument of this second call is the string itself, so the recursion goes one
        // level deep.
        return replaceInplace(&from == this ? self : from, &to == this ? self : to, type);
    }
    tqArray<tqInt32> positions;
    if (!findAllOccurrences(cString(), from.cString(), positions, type != REPLACE_ONE))
    {
        return false;
    }
    const tqInt32 f = from.getLength();
    const tqInt32 t = to.getLength();
    // Replacing both "-" in "a-b-c" by "::" gives 5 + 1 + 1 x 2 = 8 bytes, NUL included. The
    // 64-bit product keeps many long replacements from overflowing before the MAX_SIZE test.
    const tqInt64 size = tqInt64(getLength()) + 1 + tqInt64(t - f) * positions.getSize();
    if (size <= getLength() + 1)
    {
        copyReplacing(m_string.begin(), cString(), positions, f, to.cString(), t);
        // The size is lowered only after the copy, which still needs the old text up to its NUL.
        m_string.setSize(tqInt32(size));
        return true;
    }
    char* storage = size <= MAX_SIZE
                        ? static_cast<char*>(tqArrayUtil::allocate(tqInt32(size), 1, TQ_MEMORY_CLASS_STRING))
                        : nullptr;
    if (storage == nullptr)
    {
        // False also stands for a result that is too long or refused memory; the text is then
        // unchanged.
        return false;
    }
    copyReplacing(storage, cString(), positions, f, to.cString(), t);
    m_string.setDataAutoFree(storage, tqInt32(size), tqInt32(size));
    return true;
}

// Adds the pieces to out without clearing it first. Empty pieces between separators are kept, but
// not one at the end: "a,,b," gives "a", "" and "b", and an empty string gives nothing.
void tqCharString::split(char separator, tqArray<tqCharString>& out) const
{
    const char* s = cString();
    const tqInt32 length = getLength();
    tqInt32 start = 0;
    for (tqInt32 i = 0; i < length; i++)
    {
        if (s[i] == separator)
        {
            out.pushBack(tqCharString(s + start, i - start));
            start = i + 1;
        }
    }
    if (start < length)
    {
        out.pushBack(tqCharString(s + start, length - start));
    }
}

// Static functions on NUL-terminated strings

tqInt32 tqCharString::strLen(const char* s)
{
    return tqInt32(std::strlen(s));
}

// Bytes compare as unsigned, so those from 0x80 up sort after ASCII. The result is exactly -1, 0
// or 1.
int tqCharString::strCmp(const char* a, const char* b)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
    while (*p != 0 && *p == *q)
    {
        p++;
        q++;
    }
    return *p < *q ? -1 : (*p > *q ? 1 : 0);
}

int tqCharString::strNcmp(const char* a, const char* b, int n)
{
    // The test keeps a negative n from turning into a huge size_t. Unlike with strCmp, only the
    // sign of the result has a meaning.
    return n <= 0 ? 0 : std::strncmp(a, b, size_t(n));
}

// Lower-cased bytes compare as signed, so one from 0x80 up sorts before ASCII here but after it in
// strCmp. Data sorted with one must not be searched with the other.
int tqCharString::strCasecmp(const char* a, const char* b)
{
    for (;; a++, b++)
    {
        const signed char ca = static_cast<signed char>(toLower(*a));
        const signed char cb = static_cast<signed char>(toLower(*b));
        if (ca != cb)
        {
            return ca < cb ? -1 : 1;
        }
        // Both characters are equal here, so one test covers the end of both texts; a shorter text
        // has already differed at its NUL.
        if (ca == 0)
        {
            return 0;
        }
    }
}

// An n of 0 or less compares nothing and gives 0.
int tqCharString::strNcasecmp(const char* a, const char* b, int n)
{
    for (int i = 0; i < n; i++)
    {
        const signed char ca = static_cast<signed char>(toLower(a[i]));
        const signed char cb = static_cast<signed char>(toLower(b[i]));
        if (ca != cb)
        {
            return ca < cb ? -1 : 1;
        }
        if (ca == 0)
        {
            return 0;
        }
    }
    return 0;
}

char* tqCharString::strCpy(char* dst, const char* src)
{
    return std::strcpy(dst, src);
}

char* tqCharString::strNcpy(char* dst, const char* src, int n)
{
    // strncpy pads a shorter src with NULs up to n bytes, but a src of n or more characters leaves
    // dst without a NUL, which the caller then has to add.
    return n <= 0 ? dst : std::strncpy(dst, src, size_t(n));
}

char* tqCharString::strDup(const char* s)
{
    return s == nullptr ? nullptr : strNdup(s, 0x7FFFFFFF);
}

// Copies at most n characters into a block of length + 1 bytes that the caller must give back to
// tqThreadMemory. An n of 0 or less gives an empty copy; null means a null s, a text too long or
// refused memory.
char* tqCharString::strNdup(const char* s, int n)
{
    if (s == nullptr)
    {
        return nullptr;
    }
    const size_t length = n <= 0 ? 0 : strnlen(s, size_t(n));
    if (length >= size_t(MAX_SIZE))
    {
        return nullptr;
    }
    char* copy = static_cast<char*>(
        tqThreadMemory::getInstance().allocate(tqInt32(length + 1), TQ_MEMORY_CLASS_STRING));
    if (copy != nullptr)
    {
        std::memcpy(copy, s, length);
        copy[length] = 0;
    }
    return copy;
}

const char* tqCharString::strStr(const char* haystack, const char* needle)
{
    return std::strstr(haystack, needle);
}

char* tqCharString::strStr(char* haystack, const char* needle)
{
    return std::strstr(haystack, needle);
}

const char* tqCharString::strChr(const char* s, int c)
{
    // Searching for 0 gives the address of the closing NUL, not null.
    return std::strchr(s, c);
}

char* tqCharString::strChr(char* s, int c)
{
    return std::strchr(s, c);
}

const char* tqCharString::strRchr(const char* s, int c)
{
    return std::strrchr(s, c);
}

char* tqCharString::strRchr(char* s, int c)
{
    return std::strrchr(s, c);
}

// Works in place, so s must be writable and not a string literal.
char* tqCharString::strLwr(char* s)
{
    for (char* p = s; *p != 0; p++)
    {
        *p = toLower(*p);
    }
    return s;
}

char* tqCharString::strUpr(char* s)
{
    for (char* p = s; *p != 0; p++)
    {
        *p = toUpper(*p);
    }
    return s;
}

int tqCharString::atoi(const char* s, int base)
{
    if (s == nullptr)
    {
        return 0;
    }
    // Read as a 32-bit unsigned conversion would: a leading minus negates modulo 2^32, and anything
    // beyond 32 bits gives the largest value.
    const char* p = s;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
    {
        p++;
    }
    const tqBool negative = (*p == '-');
    if (*p == '-' || *p == '+')
    {
        p++;
    }
    // strtoull skips spaces and takes a sign itself, so "--5" and "- 5" would otherwise be read as
    // numbers; here they give 0. Letters pass because they are digits in bases above 10.
    if (!((*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z')))
    {
        return 0;
    }
    // strtoull does not reset errno on success, so an older ERANGE has to be cleared first.
    errno = 0;
    const unsigned long long value = std::strtoull(p, nullptr, base);
    if (errno == ERANGE || value > 0xFFFFFFFFull)
    {
        // "4294967296" ends here and comes back as -1, with or without a minus.
        return int(0xFFFFFFFFu);
    }
    const tqUint32 v = tqUint32(value);
    // "-5" becomes 0 - 5 = 4294967291 modulo 2^32, which is -5 as an int.
    return int(negative ? 0u - v : v);
}

double tqCharString::atof(const char* s)
{
    // The explicit "C" locale makes '.' the decimal point whatever locale is in force.
    return s == nullptr ? 0.0 : strtod_l(s, nullptr, tqGetCLocale());
}

// Memory

void tqCharString::memCpy(void* dst, const void* src, int n)
{
    // Without this test a negative n would become a huge size_t. The blocks must not overlap here;
    // memMove accepts overlapping ones.
    if (n > 0)
    {
        std::memcpy(dst, src, size_t(n));
    }
}

void tqCharString::memMove(void* dst, const void* src, int n)
{
    if (n > 0)
    {
        std::memmove(dst, src, size_t(n));
    }
}

void tqCharString::memSet(void* dst, int byte, int n)
{
    if (n > 0)
    {
        std::memset(dst, byte, size_t(n));
    }
}

int tqCharString::memCmp(const void* a, const void* b, int n)
{
    return n <= 0 ? 0 : sign(std::memcmp(a, b, size_t(n)));
}

// Bounded formatting

int tqCharString::vsnprintf(char* buffer, int size, const char* format, va_list args)
{
    if (size <= 0)
    {
        return -1; // not even the NUL fits
    }
    const int n = formatInCLocale(buffer, size, format, args);
    // n is the length the whole text needs, so n == size already means a cut: "abcd" into 4 bytes
    // leaves "abc" and returns -1.
    return (n < 0 || n >= size) ? -1 : n;
}

int tqCharString::snprintf(char* buffer, int size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // This is the class's own vsnprintf, so a text that does not fit gives -1 and not the needed
    // length, as std::snprintf would.
    const int n = vsnprintf(buffer, size, format, args);
    va_end(args);
    return n;
}

// No size is passed, so the caller must provide room for the whole text and its NUL.
int tqCharString::sprintf(char* buffer, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int n;
    {
        tqCLocaleScope cLocale;
        n = std::vsprintf(buffer, format, args);
    }
    va_end(args);
    return n;
}
