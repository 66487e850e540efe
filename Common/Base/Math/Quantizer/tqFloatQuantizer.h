#pragma once
// Maps a non-negative float to an 8-bit code through a fixed table of 256 ascending values that grow
// by a factor of about 1.0687 from index 8 on; used to store velocities and friction values in a byte.

#include "Common/Base/tqBaseTypes.h"

extern const tqReal tqQuantizationTable[256];

// The index of the first table value that is not below value: 0 for values below 0.01 (and for
// negative ones), 255 for values above the last entry.
tqUint8 tqQuantizeToByteIndex(const tqReal& value);
