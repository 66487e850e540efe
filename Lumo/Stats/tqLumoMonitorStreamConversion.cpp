#include "Lumo/Stats/tqLumoMonitorStreamConversion.h"

#include "Common/Base/Monitor/tqMonitorStream.h"
#include "Common/Base/Monitor/tqMonitorStreamRecords.h"

namespace
{
using tqMonitorStreamRecords::byteSwap32;
using tqMonitorStreamRecords::fits;
using tqMonitorStreamRecords::readWord;
using tqMonitorStreamRecords::writeWord;

tqUint32 readRemoteWord(const char* p, tqBool bigEndian)
{
    const tqUint32 w = readWord(p);
    return bigEndian ? byteSwap32(w) : w;
}

// The 8-byte name field at p as the server wrote it.
tqUint64 readRemoteId(const char* p, tqBool bigEndian)
{
    const tqUint64 first = readRemoteWord(p, bigEndian);
    const tqUint64 second = readRemoteWord(p + 4, bigEndian);
    return bigEndian ? (first << 32) | second : (second << 32) | first;
}

// The handle the map gives for a name id, or INVALID_HANDLE.
tqUint32 findHandle(const tqPtrHashMap& nameMap, tqUint64 id)
{
    tqUint64 handle;
    if (nameMap.get(id, &handle) != TQ_SUCCESS || handle > 0xFFFFFFFFu)
    {
        return tqMonitorStreamNameTable::INVALID_HANDLE;
    }
    return tqUint32(handle);
}

// The words of the record at read, whose command letter is letter, in the local form: out[0] (the
// name's handle) is given, the others are filled in, outWords of them in all. Returns the record's
// size in the remote stream, or 0 when it cannot be converted: cut short, an unknown letter, or a list
// whose first split has no name.
tqInt32 convertRecord(const char* read, const char* stop, char letter, const tqPtrHashMap& nameMap,
                      const tqMonitorStreamNameTable& names, tqBool bigEndian, tqUint32 out[4],
                      tqInt32& outWords)
{
    tqInt32 inSize;
    switch (letter)
    {
    case 'E':
    case 'S':
    case 'T':
    case 'l':
        inSize = 16;
        outWords = 3;
        if (!fits(read, stop, inSize))
        {
            break;
        }
        out[1] = readRemoteWord(read + 8, bigEndian);
        out[2] = readRemoteWord(read + 12, bigEndian);
        break;
    case 'L':
        inSize = 24;
        outWords = 4;
        if (!fits(read, stop, inSize))
        {
            break;
        }
        out[1] = readRemoteWord(read + 8, bigEndian);
        out[2] = readRemoteWord(read + 12, bigEndian);
        out[3] = findHandle(nameMap, readRemoteId(read + 16, bigEndian));
        if (names.getName(out[3]) == nullptr)
        {
            inSize = 0; // the first split has no name: stop before this list
        }
        break;
    case 'M':
        inSize = 16;
        outWords = 2;
        if (!fits(read, stop, inSize))
        {
            break;
        }
        out[1] = readRemoteWord(read + 8, bigEndian);
        break;
    case 'F':
    case 'N':
    case 'P':
    case 'p':
        inSize = 8;
        outWords = 1;
        break;
    default:
        inSize = 0;
        outWords = 0;
        break;
    }
    return inSize != 0 && fits(read, stop, inSize) ? inSize : 0;
}
} // namespace

void tqLumoConvertMonitorStream(char* start, char** end, const tqPtrHashMap& nameMap,
                                const tqMonitorStreamNameTable& names, tqBool bigEndian)
{
    const char* read = start;
    char* write = start;
    const char* const stop = *end;
    while (read < stop)
    {
        if (!fits(read, stop, 4))
        {
            break;
        }
        if (readRemoteWord(read, bigEndian) < tqUint32(tqMonitorStream::FIRST_COMMAND_WORD))
        {
            read += 4;
            continue;
        }
        if (!fits(read, stop, 8))
        {
            break;
        }
        const tqUint32 handle = findHandle(nameMap, readRemoteId(read, bigEndian));
        const char* name = names.getName(handle);
        if (name == nullptr)
        {
            break;
        }
        // Every field is read before anything is written: the output runs behind the input in the same
        // buffer and may overlap the record being read.
        tqUint32 out[4];
        out[0] = handle;
        tqInt32 outWords = 0;
        const tqInt32 inSize = convertRecord(read, stop, name[0], nameMap, names, bigEndian, out, outWords);
        if (inSize == 0)
        {
            break;
        }
        for (tqInt32 i = 0; i < outWords; i++)
        {
            writeWord(write + 4 * i, out[i]);
        }
        read += inSize;
        write += 4 * outWords;
    }
    *end = write;
}

tqBool tqLumoHasMonitorStreamMarker(const char* start, const char* end, const tqMonitorStreamNameTable& names)
{
    const char* p = start;
    while (fits(p, end, 4))
    {
        const tqUint32 word = readWord(p);
        if (word < tqUint32(tqMonitorStream::FIRST_COMMAND_WORD))
        {
            return true;
        }
        const char* name = names.getName(word);
        if (name == nullptr)
        {
            return false;
        }
        tqInt32 size;
        switch (name[0])
        {
        case 'E':
        case 'S':
        case 'T':
        case 'l':
            size = 12;
            break;
        case 'L':
            size = 16;
            break;
        case 'M':
            size = 8;
            break;
        case 'N':
        case 'P':
        case 'p':
            size = 4;
            break;
        default:
            return false;
        }
        if (!fits(p, end, size))
        {
            return false;
        }
        p += size;
    }
    return false;
}
