#pragma once
// The library's string: a growable array of bytes that always ends in a NUL (its size counts the NUL,
// so an empty string has size 1). The class also carries the library's functions on NUL-terminated
// byte strings and raw memory, so that no other code calls the runtime's string functions directly.
// Characters are single bytes; case conversion knows only the ASCII letters. Formatting and number
// conversion always use the "C" locale, whatever locale the process runs in.

#include <cstdarg>

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"

#define TQ_PRINTF_FORMAT(FORMAT_INDEX, FIRST_ARG) __attribute__((format(printf, FORMAT_INDEX, FIRST_ARG)))

class tqCharString
{
public:
    enum ReplaceType : int
    {
        REPLACE_ONE = 0, // the first occurrence only
        REPLACE_ALL = 1  // any value but 0 replaces every occurrence
    };

    // An empty string: one allocated byte holding the NUL.
    tqCharString();
    tqCharString(const char* s);
    tqCharString(const char* s, tqInt32 length); // the first length bytes of s
    tqCharString(const tqCharString& other);
    tqCharString(tqCharString&& other);
    // An empty string whose bytes go to a buffer of the caller's (capacity bytes, the NUL included; may
    // be null and 0) that the caller keeps alive as long as the string: records that keep short names
    // next to themselves build them without an allocation. Contents that outgrow the buffer move to
    // storage of the string's own; copies and moves never share the buffer.
    struct InBuffer
    {
    };
    tqCharString(InBuffer, char* buffer, tqInt32 capacity) : m_string(buffer, 0, capacity) {}
    ~tqCharString() {}

    tqCharString& operator=(const tqCharString& other);
    tqCharString& operator=(tqCharString&& other);
    tqCharString& operator=(const char* s);

    const char* cString() const { return m_string.getSize() > 0 ? m_string.begin() : ""; }
    // Length without the NUL.
    tqInt32 getLength() const { return m_string.getSize() > 0 ? m_string.getSize() - 1 : 0; }
    tqInt32 getCapacity() const { return m_string.getCapacity(); }
    char operator[](tqInt32 i) const { return cString()[i]; }
    // The underlying bytes, NUL included in the size.
    tqArray<char>& getArray() { return m_string; }
    const tqArray<char>& getArray() const { return m_string; }

    tqBool operator==(const tqCharString& other) const { return strCmp(cString(), other.cString()) == 0; }
    tqBool operator!=(const tqCharString& other) const { return strCmp(cString(), other.cString()) != 0; }
    tqBool operator==(const char* s) const { return strCmp(cString(), s) == 0; }
    tqBool operator!=(const char* s) const { return strCmp(cString(), s) != 0; }

    // Formats into the string itself; on failure the string is left empty. The arguments must not
    // point into this string.
    int printf(const char* format, ...) TQ_PRINTF_FORMAT(2, 3);

    // First index i with start <= i < min(end, length) and s[i] == c, or -1.
    tqInt32 indexOf(char c, tqInt32 start = 0, tqInt32 end = 0x7FFFFFFF) const;
    // Last such index, searching from min(end, length) - 1 down to start, or -1.
    tqInt32 lastIndexOf(char c, tqInt32 start = 0, tqInt32 end = 0x7FFFFFFF) const;
    tqBool beginsWith(const char* text) const;
    tqBool endsWith(const tqCharString& other) const;
    tqBool endsWith(const char* text) const;

    // Appends in place; the capacity grows to the larger of the new size and twice the old capacity.
    tqCharString& operator+=(const tqCharString& other);
    tqCharString& operator+=(const char* text);

    // New strings whose storage is exactly their size.
    tqCharString operator+(const tqCharString& other) const;
    tqCharString operator+(const char* text) const;
    tqCharString asUpperCase() const;
    tqCharString asLowerCase() const;
    tqCharString replace(char from, char to, ReplaceType type = REPLACE_ALL) const;
    tqCharString replace(const tqCharString& from, const tqCharString& to,
                         ReplaceType type = REPLACE_ALL) const;

    void makeUpperCase();
    void makeLowerCase();
    // True when any byte was replaced.
    tqBool replaceInplace(char from, char to, ReplaceType type = REPLACE_ALL);
    // True when anything was replaced. An empty from matches nothing.
    tqBool replaceInplace(const tqCharString& from, const tqCharString& to, ReplaceType type = REPLACE_ALL);

    // Appends to out the pieces between separators (empty pieces included); the rest after the last
    // separator only when it is not empty.
    void split(char separator, tqArray<tqCharString>& out) const;

    // Static functions on NUL-terminated strings and raw memory (all lengths in bytes).

    static char toUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
    static char toLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

    static tqInt32 strLen(const char* s);
    // Unsigned bytes; -1, 0 or 1.
    static int strCmp(const char* a, const char* b);
    static int strNcmp(const char* a, const char* b, int n);
    // Lower-cased bytes compared as signed bytes; -1, 0 or 1.
    static int strCasecmp(const char* a, const char* b);
    static int strNcasecmp(const char* a, const char* b, int n);
    static char* strCpy(char* dst, const char* src);
    static char* strNcpy(char* dst, const char* src, int n);
    // Copies from tqThreadMemory::allocate (memory class 23), freed with tqThreadMemory::deallocate.
    static char* strDup(const char* s);
    static char* strNdup(const char* s, int n);
    static const char* strStr(const char* haystack, const char* needle);
    static char* strStr(char* haystack, const char* needle);
    static const char* strChr(const char* s, int c);
    static char* strChr(char* s, int c);
    static const char* strRchr(const char* s, int c);
    static char* strRchr(char* s, int c);
    static char* strLwr(char* s);
    static char* strUpr(char* s);
    // The runtime's unsigned conversion in that base (0: by prefix), taken as a 32-bit number;
    // values beyond 32 bits give 0xFFFFFFFF.
    static int atoi(const char* s, int base = 0);
    static double atof(const char* s);

    // No overlap allowed.
    static void memCpy(void* dst, const void* src, int n);
    static void memMove(void* dst, const void* src, int n);
    static void memSet(void* dst, int byte, int n);
    // Unsigned bytes; -1, 0 or 1.
    static int memCmp(const void* a, const void* b, int n);

    // Bounded formatting: the length, or negative when the text and its NUL did not fit. The buffer
    // always ends in a NUL when size is positive.
    static int snprintf(char* buffer, int size, const char* format, ...) TQ_PRINTF_FORMAT(3, 4);
    static int vsnprintf(char* buffer, int size, const char* format, va_list args);
    // Unbounded: the caller sizes the buffer.
    static int sprintf(char* buffer, const char* format, ...) TQ_PRINTF_FORMAT(2, 3);

    // Positions of the first match of from, or of every non-overlapping match; true when there is one.
    static tqBool findAllOccurrences(const char* text, const char* from, tqArray<tqInt32>& positions,
                                     tqBool all);

private:
    // Builds text with the matches at positions replaced by to, into dst of exactly the result size.
    static void copyReplacing(char* dst, const char* text, const tqArray<tqInt32>& positions,
                              tqInt32 fromLength, const char* to, tqInt32 toLength);

    // Makes this string the bytes given, in new storage of exactly length + 1 bytes (memory class 23).
    void assignExact(const char* a, tqInt32 lengthA, const char* b = nullptr, tqInt32 lengthB = 0);
    void append(const char* text, tqInt32 length);
    void setEmpty();

    tqArray<char> m_string;
};
