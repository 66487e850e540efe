#pragma once
// A reader on the runtime's buffered file input; marks are file positions. Only a regular file opens
// (tqOpenRegularFile), and only one whose positions fit the reader's int offsets.

#include "Common/Base/System/Io/Reader/tqStreamReader.h"

#include <cstdio>

class tqFileRefusal;

class tqStdioStreamReader : public tqSeekableStreamReader
{
public:
    // Opens the file for binary reading; isOk tells whether it opened.
    explicit tqStdioStreamReader(const char* fileName);
    // The same for a file of at most maxSize bytes; refusal (when given) says why it did not open.
    tqStdioStreamReader(const char* fileName, tqInt64 maxSize, tqFileRefusal* refusal);
    ~tqStdioStreamReader();

    tqBool isOk() const override { return m_isOk != 0; }
    int read(void* buffer, int n) override;
    tqBool isMarkSupported() const override { return true; }
    tqResult setMark(int markLimit) override;
    tqResult rewindToMark() override;
    tqResult seek(int offset, int whence) override;
    int tell() const override;

protected:
    int m_mark; // -1 when none
    std::FILE* m_file;
    int m_isOk;
};
