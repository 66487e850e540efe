#pragma once
// A reader that buffers another and gives it marks: the bytes since the mark are kept across refills
// while the caller stays within the mark's limit.

#include "Common/Base/System/Io/Reader/tqStreamReader.h"

class tqBufferedStreamReader : public tqStreamReader
{
public:
    // The child gets a reference; the buffer is 64-byte aligned.
    tqBufferedStreamReader(tqStreamReader* child, int bufferSize);
    ~tqBufferedStreamReader();

    tqBool isOk() const override;
    int read(void* buffer, int n) override;
    int skip(int n) override;
    tqBool isMarkSupported() const override { return m_capacity != 0; }
    tqResult setMark(int markLimit) override;
    tqResult rewindToMark() override;
    tqBool seekTellSupported() const override;
    tqResult seek(int offset, int whence) override;
    int tell() const override;

    // One child read into the free end of the buffer; TQ_SUCCESS when at least one byte came.
    virtual tqResult fillBuffer();

protected:
    void prepareForRefill();
    void dropBufferAndMark();

    tqStreamReader* m_child;
    char* m_buffer;
    int m_position;
    int m_fill; // end of the valid bytes
    int m_capacity;
    int m_mark;      // -1 when none
    int m_markLimit; // -1 when none
};
