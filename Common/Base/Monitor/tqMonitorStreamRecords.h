#pragma once
// Reading records of translated monitor streams. Streams come from other processes, so every read is
// checked against the end of the stream, and words are read bytewise: a stream may start anywhere.

#include <cstring>

#include "Common/Base/tqBaseTypes.h"

namespace tqMonitorStreamRecords
{
inline tqUint32 readWord(const char* p)
{
    tqUint32 w;
    std::memcpy(&w, p, 4);
    return w;
}

inline void writeWord(char* p, tqUint32 w)
{
    std::memcpy(p, &w, 4);
}

inline tqUint32 byteSwap32(tqUint32 w)
{
    return __builtin_bswap32(w);
}

// Bytes of the record a command letter starts; 0 for a letter that is not a command.
inline int getRecordSize(char letter)
{
    switch (letter)
    {
    case 'T':
    case 'E':
    case 'S':
    case 'l':
        return 12;
    case 'L':
        return 16;
    case 'M':
        return 8;
    case 'P':
    case 'p':
    case 'N':
    case 'F':
        return 4;
    default:
        return 0;
    }
}

// The timer name of a command string: from its third character on, or empty for a string that ends
// before it.
inline const char* getCommandName(const char* command)
{
    if (command[0] == 0)
    {
        return command;
    }
    if (command[1] == 0)
    {
        return command + 1;
    }
    return command + 2;
}

// Whether [p, p + n) lies within [p, end).
inline bool fits(const char* p, const char* end, int n)
{
    return end - p >= n;
}
} // namespace tqMonitorStreamRecords
