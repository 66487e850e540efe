#pragma once
// Byte reversal for the values of big-endian remotes. The protocol's own fields are always
// little-endian; only the statistics data that a big-endian server writes in its own order needs these.

#include <cstring>

#include "Common/Base/tqBaseTypes.h"

inline tqUint32 tqLumoSwapEndian32(tqUint32 v)
{
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

// The f32 whose bits are the reversed bytes of word.
inline tqReal tqLumoSwapEndianFloat(tqUint32 word)
{
    const tqUint32 swapped = tqLumoSwapEndian32(word);
    tqReal f;
    std::memcpy(&f, &swapped, sizeof(f));
    return f;
}
