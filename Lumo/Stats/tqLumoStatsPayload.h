#pragma once
// Reading the fields of statistics payloads. Counts and sizes come from a server or a movie file, so
// none of them sizes an allocation before the packet has shown that it holds that many bytes.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"

class tqStreamReader;

// A little-endian u32, as every protocol field is; false when the packet ends first.
tqBool tqLumoReadStatsWord(tqStreamReader* stream, tqUint32& value);

// Exactly size bytes into out; false (out empty) when the packet holds fewer.
tqBool tqLumoReadStatsBytes(tqStreamReader* stream, tqUint32 size, tqArray<char>& out);

// A u32 size followed by that many bytes.
tqBool tqLumoReadCountedBytes(tqStreamReader* stream, tqArray<char>& out);
