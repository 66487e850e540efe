/*
 * Decodes little-endian words and runs of bytes from a packet, the counted read feeding the word
 * it gets into the byte read as the size. A size is checked against what the stream says is left
 * or, when it cannot say, approached in steps.
 */
#include "Lumo/Stats/tqLumoStatsPayload.h"

#include "Common/Base/System/Io/Reader/tqStreamReader.h"
#include "Lumo/Protocol/tqLumoPacketReader.h"

namespace
{
// Readers that cannot tell how much is left are read in steps of this size, so that the buffer grows
// only as bytes really arrive.
const tqInt32 READ_STEP = 64 * 1024;
} // namespace

tqBool tqLumoReadStatsWord(tqStreamReader* stream, tqUint32& value)
{
    tqUint8 b[4];
    if (stream == nullptr || stream->read(b, 4) != 4)
    {
        value = 0;
        return false;
    }
    // Assembled byte by byte, so the host's byte order does not matter: 01 02 00 00 gives 513.
    value = tqUint32(b[0]) | (tqUint32(b[1]) << 8) | (tqUint32(b[2]) << 16) | (tqUint32(b[3]) << 24);
    return true;
}

tqBool tqLumoReadStatsBytes(tqStreamReader* stream, tqUint32 size, tqArray<char>& out)
{
    out.clear();
    // A larger size would turn negative in the cast to tqInt32 below.
    if (stream == nullptr || size > 0x7FFFFFFFu)
    {
        return false;
    }
    const tqInt32 n = tqInt32(size);
    const tqInt32 left = tqLumoStreamBytesLeft(stream);
    if (left >= 0 && n > left)
    {
        return false;
    }
    tqInt32 done = 0;
    while (done < n)
    {
        // With an unknown remainder, 150000 bytes are read as 65536, 65536 and 18928.
        const tqInt32 step = (left >= 0 || n - done < READ_STEP) ? n - done : READ_STEP;
        if (out.setSize(done + step) != TQ_SUCCESS)
        {
            out.clear();
            return false;
        }
        const int got = stream->read(out.begin() + done, step);
        if (got != step)
        {
            out.clear();
            return false;
        }
        done += step;
    }
    return true;
}

tqBool tqLumoReadCountedBytes(tqStreamReader* stream, tqArray<char>& out)
{
    tqUint32 size;
    return tqLumoReadStatsWord(stream, size) && tqLumoReadStatsBytes(stream, size, out);
}
