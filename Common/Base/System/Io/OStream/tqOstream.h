#pragma once
// Turns values into text with fixed formats, on top of any stream writer. Numbers never depend on the
// process locale.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Object/tqReferencedObject.h"
#include "Common/Base/Container/Array/tqArray.h"

class tqStreamWriter;
class tqCharString;

class tqOstream : public tqReferencedObject
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_STREAM);

    // Adds a reference to the writer (which may be null if no output is ever made).
    explicit tqOstream(tqStreamWriter* writer);

    // Writes a file through the file system singleton; without one the stream has no writer.
    explicit tqOstream(const char* fileName);

    // Writes into a memory block through a buffered writer; see tqBufferedStreamWriter.
    tqOstream(void* block, int size, tqBool isString = false);

    // Appends to a caller's array, which must outlive the stream; a NUL always follows the text.
    explicit tqOstream(tqArray<char>& array);

    ~tqOstream();

    tqStreamWriter* getStreamWriter() const { return m_writer; }
    void setStreamWriter(tqStreamWriter* writer);

    tqBool isOk() const;
    void flush();
    int write(const char* buffer, int n);

    // A text longer than 10023 characters is cut.
    void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Pointers are written as upper-case hexadecimal digits, as many as a pointer has nibbles, with no
    // prefix (for example 00007FFDDEADBEEF).
    tqOstream& operator<<(const void* p);
    tqOstream& operator<<(tqBool b);
    tqOstream& operator<<(char c);
    tqOstream& operator<<(const char* s); // "(null)" for a null pointer
    tqOstream& operator<<(tqInt16 v);
    tqOstream& operator<<(tqUint16 v);
    tqOstream& operator<<(tqInt32 v);
    tqOstream& operator<<(tqUint32 v);
    tqOstream& operator<<(float v);  // like "%f"
    tqOstream& operator<<(double v); // like "%f"
    tqOstream& operator<<(tqInt64 v);
    tqOstream& operator<<(tqUint64 v);
    tqOstream& operator<<(const tqCharString& s);
    // long long is a type of its own beside tqInt64 (long); route it to the 64-bit forms.
    tqOstream& operator<<(long long v) { return *this << static_cast<tqInt64>(v); }
    tqOstream& operator<<(unsigned long long v) { return *this << static_cast<tqUint64>(v); }
    tqOstream& operator<<(signed char c) { return *this << static_cast<char>(c); }
    tqOstream& operator<<(unsigned char c) { return *this << static_cast<char>(c); }

    // Manipulators: endl writes CR LF and flushes.
    tqOstream& operator<<(tqOstream& (*manipulator)(tqOstream&)) { return manipulator(*this); }

protected:
    void writeText(const char* text, int n);

    tqStreamWriter* m_writer;
};

tqOstream& endl(tqOstream& os);
tqOstream& flush(tqOstream& os);
