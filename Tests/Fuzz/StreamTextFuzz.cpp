// Text parsing and binary reading of arbitrary bytes, as they arrive from files and servers.

#include "Tests/Base/Support/tqTestMemory.h"
#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/System/Io/Archive/tqIArchive.h"
#include "Common/Base/System/Io/IStream/tqIstream.h"
#include "Common/Base/System/Io/Reader/Buffered/tqBufferedStreamReader.h"
#include "Common/Base/System/Io/Reader/Memory/tqMemoryStreamReader.h"

#include <cstddef>
#include <cstdint>

namespace
{
// The plan picks the first extraction and each step takes the next of the seven: plan 5 starts
// with a line, then a character, then a tqInt32.
void parseAll(tqIstream& is, tqUint8 plan)
{
    // The step limit ends the loop even if an extraction succeeds without consuming anything.
    for (int step = 0; step < 64 && is.isOk(); ++step)
    {
        switch ((plan + step) % 7)
        {
        case 0:
        {
            tqInt32 v;
            is >> v;
            break;
        }
        case 1:
        {
            tqUint64 v;
            is >> v;
            break;
        }
        case 2:
        {
            double v;
            is >> v;
            break;
        }
        case 3:
        {
            tqBool v;
            is >> v;
            break;
        }
        case 4:
        {
            tqCharString v;
            is >> v;
            break;
        }
        case 5:
        {
            char line[17];
            // The delimiter is the plan byte, which is also the first byte of the text, so it can
            // match at once.
            is.getline(line, int(sizeof(line)), char(plan));
            break;
        }
        default:
        {
            char c;
            is >> c;
            break;
        }
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static tqTestMemory* memory = new tqTestMemory();
    (void)memory;
    // The plan needs one byte, and the upper limit of 65536 keeps the int casts below in range.
    if (size == 0 || size > 1 << 16)
    {
        return 0;
    }
    // The plan byte is only peeked at: the readers below get it again as data.
    const tqUint8 plan = data[0];
    {
        tqIstream direct(data, int(size));
        parseAll(direct, plan);
    }
    {
        // A small buffer makes the look-ahead marks cross refills.
        tqMemoryStreamReader* memoryReader =
            new tqMemoryStreamReader(data, int(size), tqMemoryStreamReader::MEMORY_REFERENCE);
        // The low two plan bits give buffers of 64, 264, 464 or 664 bytes.
        tqBufferedStreamReader* buffered = new tqBufferedStreamReader(memoryReader, 64 + (plan & 3) * 200);
        // The creator's reference goes once the buffered reader holds the memory reader, so the
        // chain is freed with the stream.
        memoryReader->removeReference();
        tqIstream is(buffered);
        buffered->removeReference();
        parseAll(is, plan);
    }
    {
        tqIArchive archive(data, int(size), (plan & 1) != 0);
        tqUint8 scratch[64];
        while (archive.isOk())
        {
            // Elements of 1 to 8 bytes, eight at a time, fill at most the 64 bytes of scratch.
            archive.readArrayGeneric(scratch, 1 + (plan % 8), int(sizeof(scratch)) / 8);
            archive.read64();
        }
    }
    return 0;
}
