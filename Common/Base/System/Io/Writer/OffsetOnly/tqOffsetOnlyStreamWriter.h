#pragma once
// A writer that stores nothing and only follows the position, to measure output before writing it.

#include "Common/Base/System/Io/Writer/tqStreamWriter.h"

class tqOffsetOnlyStreamWriter : public tqStreamWriter
{
public:
    tqOffsetOnlyStreamWriter() : m_offset(0), m_end(0) {}

    tqBool isOk() const override { return true; }
    int write(const void* buffer, int n) override;
    tqBool seekTellSupported() const override { return true; }
    tqResult seek(int offset, int whence) override;
    int tell() const override { return m_offset; }

    // The largest offset reached.
    int getEnd() const { return m_end; }

protected:
    int m_offset;
    int m_end;
};
