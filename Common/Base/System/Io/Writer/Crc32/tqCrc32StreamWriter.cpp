/*
 * Folds each byte into the running state bit by bit, so data split over several writes gives the
 * same CRC as one write.
 */
#include "Common/Base/System/Io/Writer/Crc32/tqCrc32StreamWriter.h"

int tqCrc32StreamWriter::write(const void* buffer, int n)
{
    if (buffer == nullptr || n <= 0)
    {
        return 0;
    }
    const tqUint8* bytes = static_cast<const tqUint8*>(buffer);
    tqUint32 state = m_state;
    for (int i = 0; i < n; ++i)
    {
        // The eight rounds compute the value a 256-entry table would hold.
        tqUint32 x = (state ^ bytes[i]) & 0xFF;
        for (int round = 0; round < 8; ++round)
        {
            x = (x >> 1) ^ ((x & 1) ? 0xEDB88320u : 0u);
        }
        state = (state >> 8) ^ x;
    }
    m_state = state;
    return n;
}
