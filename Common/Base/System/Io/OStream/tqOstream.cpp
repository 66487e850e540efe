/*
 * Each value is turned into characters in a small buffer on the stack and handed to the writer
 * through writeText, which does nothing without a writer or without characters. Narrow integers
 * are widened to 32 bits and float to double, so each has a single formatting path. The operators
 * return the stream and report no failure; isOk asks the writer. The stream holds one reference to
 * its writer, taken or received on construction, exchanged by setStreamWriter and released by the
 * destructor.
 */
#include "Common/Base/System/Io/OStream/tqOstream.h"
#include "Common/Base/System/Io/Util/tqCLocale.h"
#include "Common/Base/System/Io/Writer/Array/tqArrayStreamWriter.h"
#include "Common/Base/System/Io/Writer/Buffered/tqBufferedStreamWriter.h"
#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/System/Io/FileSystem/tqFileSystem.h"
#include "Common/Base/System/Io/Writer/tqStreamWriter.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
const int PRINTF_BUFFER_SIZE = 10024;

// Returns the number of characters and writes no NUL: -120 gives 4. A value that did not fit would
// give 0, which writeText ignores.
template <typename T> int formatInteger(char* out, int outSize, T value)
{
    const std::to_chars_result r = std::to_chars(out, out + outSize, value);
    return r.ec == std::errc() ? int(r.ptr - out) : 0;
}
} // namespace

tqOstream::tqOstream(tqStreamWriter* writer) : m_writer(writer)
{
    if (m_writer != nullptr)
    {
        m_writer->addReferenceLocked();
    }
}

tqOstream::tqOstream(const char* fileName) : m_writer(nullptr)
{
    // The new writer's first reference is the stream's.
    tqFileSystem* fileSystem = tqSingleton<tqFileSystem>::s_instance;
    if (fileSystem != nullptr)
    {
        m_writer = fileSystem->openWriter(fileName);
    }
}

tqOstream::tqOstream(void* block, int size, tqBool isString)
{
    // The new writer's first reference is the stream's.
    m_writer = new tqBufferedStreamWriter(block, size, isString);
}

tqOstream::tqOstream(tqArray<char>& array)
{
    // ARRAY_BORROW leaves the array with the caller; the stream owns only the writer around it.
    m_writer = new tqArrayStreamWriter(&array, tqArrayStreamWriter::ARRAY_BORROW);
}

tqOstream::~tqOstream()
{
    if (m_writer != nullptr)
    {
        m_writer->removeReferenceLocked();
        m_writer = nullptr;
    }
}

void tqOstream::setStreamWriter(tqStreamWriter* writer)
{
    // The new reference is added before the old one is released. If the same writer is set again
    // and the stream holds its only reference, the other order would destroy it before it is
    // stored.
    if (writer != nullptr)
    {
        writer->addReferenceLocked();
    }
    if (m_writer != nullptr)
    {
        m_writer->removeReferenceLocked();
    }
    m_writer = writer;
}

tqBool tqOstream::isOk() const
{
    return m_writer != nullptr && m_writer->isOk();
}

void tqOstream::flush()
{
    if (m_writer != nullptr)
    {
        m_writer->flush();
    }
}

int tqOstream::write(const char* buffer, int n)
{
    return m_writer != nullptr ? m_writer->write(buffer, n) : 0;
}

void tqOstream::writeText(const char* text, int n)
{
    if (m_writer != nullptr && n > 0)
    {
        m_writer->write(text, n);
    }
}

void tqOstream::printf(const char* format, ...)
{
    if (format == nullptr)
    {
        return;
    }
    char buffer[PRINTF_BUFFER_SIZE];
    int n;
    {
        // The inner block ends this scope before the text is written, so only the formatting runs
        // inside it.
        tqCLocaleScope cLocale;
        va_list args;
        va_start(args, format);
        n = std::vsnprintf(buffer, sizeof(buffer), format, args);
        va_end(args);
    }
    // A negative count is a formatting error, and nothing is written.
    if (n < 0)
    {
        return;
    }
    // vsnprintf returns the length the whole text would have had, not what it stored. For 12000
    // characters the buffer holds 10023 and a NUL, so the count is brought down to 10023.
    writeText(buffer, n < PRINTF_BUFFER_SIZE ? n : PRINTF_BUFFER_SIZE - 1);
}

tqOstream& tqOstream::operator<<(const void* p)
{
    // Every nibble of the pointer, upper case, no prefix.
    const int digits = int(2 * sizeof(void*));
    char text[2 * sizeof(void*)];
    tqUlong v = reinterpret_cast<tqUlong>(p);
    // The lowest nibble comes out first, so the text is filled from its right end. With 8-byte
    // pointers, 0x1F gives fourteen zeros and then 1F, and null gives sixteen zeros. No NUL is
    // needed, since the count is passed on.
    for (int i = digits - 1; i >= 0; --i)
    {
        text[i] = "0123456789ABCDEF"[v & 0xF];
        v >>= 4;
    }
    writeText(text, digits);
    return *this;
}

tqOstream& tqOstream::operator<<(tqBool b)
{
    if (b)
    {
        writeText("true", 4);
    }
    else
    {
        writeText("false", 5);
    }
    return *this;
}

tqOstream& tqOstream::operator<<(char c)
{
    // The byte goes out as it is, a NUL included.
    writeText(&c, 1);
    return *this;
}

tqOstream& tqOstream::operator<<(const char* s)
{
    if (s == nullptr)
    {
        writeText("(null)", 6);
    }
    else
    {
        writeText(s, int(std::strlen(s)));
    }
    return *this;
}

tqOstream& tqOstream::operator<<(tqInt16 v)
{
    return *this << tqInt32(v);
}

tqOstream& tqOstream::operator<<(tqUint16 v)
{
    return *this << tqUint32(v);
}

tqOstream& tqOstream::operator<<(tqInt32 v)
{
    // The longest value, -2147483648, takes 11 characters.
    char text[16];
    writeText(text, formatInteger(text, sizeof(text), v));
    return *this;
}

tqOstream& tqOstream::operator<<(tqUint32 v)
{
    char text[16];
    writeText(text, formatInteger(text, sizeof(text), v));
    return *this;
}

tqOstream& tqOstream::operator<<(tqInt64 v)
{
    // The longest value, -9223372036854775808, takes 20 characters.
    char text[24];
    writeText(text, formatInteger(text, sizeof(text), v));
    return *this;
}

tqOstream& tqOstream::operator<<(tqUint64 v)
{
    char text[24];
    writeText(text, formatInteger(text, sizeof(text), v));
    return *this;
}

tqOstream& tqOstream::operator<<(const tqCharString& s)
{
    // The length comes from the string itself, not from a search for a NUL.
    writeText(s.cString(), s.getLength());
    return *this;
}

tqOstream& tqOstream::operator<<(float v)
{
    return *this << double(v);
}

tqOstream& tqOstream::operator<<(double v)
{
    // Six digits after the point, like "%f"; the largest double needs 309 digits before it.
    char text[400];
    // At most a sign, 309 digits, the point and 6 decimals are needed, 317 characters, so the
    // buffer is large enough. 2.5 gives "2.500000"; an infinity or a NaN is written as a word.
    const std::to_chars_result r = std::to_chars(text, text + sizeof(text), v, std::chars_format::fixed, 6);
    if (r.ec == std::errc())
    {
        writeText(text, int(r.ptr - text));
    }
    return *this;
}

tqOstream& endl(tqOstream& os)
{
    // Goes through write, which accepts a stream without a writer. The flush makes each endl
    // dearer than writing the two characters alone.
    os.write("\r\n", 2);
    os.flush();
    return os;
}

tqOstream& flush(tqOstream& os)
{
    os.flush();
    return os;
}
