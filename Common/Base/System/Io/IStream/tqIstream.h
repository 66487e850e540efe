#pragma once
// Parses whitespace-separated text (booleans, integers in three bases, reals, words and lines) from any
// reader, looking ahead with marks and consuming exactly what it used. Numbers never depend on the
// process locale.

#include <limits>
#include <type_traits>

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Object/tqReferencedObject.h"

class tqStreamReader;
class tqMemoryStreamReader;
class tqCharString;

class tqIstream : public tqReferencedObject
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_STREAM);

    // Adds a reference to the reader.
    explicit tqIstream(tqStreamReader* reader);

    // Reads a file through the file system singleton; without one the stream has no reader.
    explicit tqIstream(const char* fileName);

    // Reads a caller's memory block, which must outlive the stream.
    tqIstream(const void* data, int size);

    ~tqIstream();

    tqStreamReader* getStreamReader() const { return m_reader; }

    tqBool isOk() const;

    // Raw bytes, nothing skipped.
    int read(void* buffer, int n);

    // "true" or "false" followed by whitespace or the end; anything else leaves b unchanged.
    tqIstream& operator>>(tqBool& b);
    // One raw byte, whitespace included; unchanged at the end of the stream.
    tqIstream& operator>>(char& c);

    // Decimal, 0x-prefixed hexadecimal or 0-prefixed octal, with an optional sign. The target takes the
    // low bits of the value (so "-1" and "0xFFFFFFFF" are the same 32 bits) as long as the digits fit the
    // target's width: a magnitude above its unsigned range, or a negative one beyond its signed minimum,
    // is clamped to the largest value, or to the bits of the signed minimum, instead of wrapping.
    tqIstream& operator>>(tqInt16& v);
    tqIstream& operator>>(tqUint16& v);
    tqIstream& operator>>(tqInt32& v);
    tqIstream& operator>>(tqUint32& v);
    tqIstream& operator>>(tqInt64& v);
    tqIstream& operator>>(tqUint64& v);
    // What those reads store in the integer type T for a sign and a magnitude, or for digits beyond 64
    // bits (overflow), for readers of integer tokens of their own.
    template <typename T> static T integerValue(tqBool negative, tqBool overflow, tqUint64 magnitude)
    {
        typedef typename std::make_signed<T>::type Signed;
        typedef typename std::make_unsigned<T>::type Unsigned;
        const tqUint64 unsignedMax = tqUint64(std::numeric_limits<Unsigned>::max());
        const tqUint64 signedMinMagnitude = tqUint64(std::numeric_limits<Signed>::max()) + 1;
        if (negative)
        {
            return overflow || magnitude > signedMinMagnitude ? T(std::numeric_limits<Signed>::min())
                                                              : T(Unsigned(tqUint64(0) - magnitude));
        }
        return overflow || magnitude > unsignedMax ? std::numeric_limits<T>::max() : T(Unsigned(magnitude));
    }

    // A comma is read as the decimal point. -1.0 when no number starts here (nothing is consumed).
    tqIstream& operator>>(float& v);
    tqIstream& operator>>(double& v);

    // A word up to whitespace or the end; the whitespace after it is left unread.
    tqIstream& operator>>(tqCharString& s);

    // Skips leading whitespace, then reads up to the delimiter (consumed, not stored) or the end. The
    // text is always NUL-terminated; its length is returned, or -1 when the line did not fit in
    // size - 1 characters (the rest of the line is left unread) or size is below 1.
    int getline(char* buffer, int size, char delimiter = '\n');

protected:
    void skipWhitespace();

    // The parsed integer: sign and magnitude, and whether the digits went beyond 64 bits.
    struct ParsedInteger
    {
        tqBool m_negative;
        tqBool m_overflow;
        tqUint64 m_magnitude;
    };
    ParsedInteger readInteger();
    template <typename T> void storeInteger(T& v);

    double readReal();
    // readReal on a memory reader, the blanks and the number looked at where they lie; false (nothing
    // moved) when only blanks or nothing are left, which the general path handles.
    tqBool readRealInPlace(double& value);
    // Sets a mark and reads up to limit bytes ahead of it, as every look-ahead here does: from a memory
    // reader the bytes are handed out where they lie (bytes points at them), from another reader they are
    // read into storage. The count; the caller goes back to the mark and skips what it used.
    int lookAhead(char* storage, int limit, const char*& bytes);

    tqStreamReader* m_reader;
    // m_reader when it is a memory reader, else null.
    tqMemoryStreamReader* m_memoryReader;
};
