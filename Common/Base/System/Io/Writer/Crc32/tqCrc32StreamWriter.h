#pragma once
// A writer that stores nothing and keeps the CRC-32 (reflected polynomial 0xEDB88320, complemented
// before and after) of every byte written. Class signatures are computed with it.

#include "Common/Base/System/Io/Writer/tqStreamWriter.h"

class tqCrc32StreamWriter : public tqStreamWriter
{
public:
    // With the CRC of earlier data as initial, the CRC continues that data.
    explicit tqCrc32StreamWriter(tqUint32 initial = 0) : m_state(~initial) {}

    tqBool isOk() const override { return true; }
    int write(const void* buffer, int n) override;

    tqUint32 getCrc32() const { return ~m_state; }

protected:
    tqUint32 m_state; // complement of the CRC so far
};
