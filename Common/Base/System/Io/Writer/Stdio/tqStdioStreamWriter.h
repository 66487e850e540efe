#pragma once
// A writer on the runtime's buffered file output. Only a regular file opens (tqOpenRegularFile).

#include "Common/Base/System/Io/Writer/tqStreamWriter.h"

#include <cstdio>

class tqFileRefusal;

class tqStdioStreamWriter : public tqStreamWriter
{
public:
    // Opens the file for binary writing; a null name leaves the writer closed.
    explicit tqStdioStreamWriter(const char* fileName);
    // The same; refusal (when given) says why it did not open, and a file made for it gets createMode
    // (less the umask).
    tqStdioStreamWriter(const char* fileName, tqFileRefusal* refusal, int createMode = 0666);

    // 2 gives standard error, any other number standard output; neither is closed by the writer.
    explicit tqStdioStreamWriter(int standardStream);

    ~tqStdioStreamWriter();

    tqBool isOk() const override { return m_file != nullptr; }
    int write(const void* buffer, int n) override;
    void flush() override;
    tqBool seekTellSupported() const override { return true; }
    tqResult seek(int offset, int whence) override;
    int tell() const override;

protected:
    void close();

    std::FILE* m_file;
    int m_owned;
};
