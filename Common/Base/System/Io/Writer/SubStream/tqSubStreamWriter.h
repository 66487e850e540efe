#pragma once
// Lets a writer address a part of another stream as if it started at 0: positions from the start are
// shifted by the base offset, everything else is passed through.

#include "Common/Base/System/Io/Writer/tqStreamWriter.h"

class tqSubStreamWriter : public tqStreamWriter
{
public:
    // The wrapped writer is not referenced: it must outlive this one.
    tqSubStreamWriter(tqStreamWriter* writer, int baseOffset) : m_writer(writer), m_baseOffset(baseOffset) {}

    tqBool isOk() const override { return m_writer->isOk(); }
    int write(const void* buffer, int n) override { return m_writer->write(buffer, n); }
    void flush() override { m_writer->flush(); }
    tqBool seekTellSupported() const override { return m_writer->seekTellSupported(); }
    tqResult seek(int offset, int whence) override;
    // -1 when the wrapped writer does not know its position.
    int tell() const override;

protected:
    tqStreamWriter* m_writer;
    int m_baseOffset;
};
