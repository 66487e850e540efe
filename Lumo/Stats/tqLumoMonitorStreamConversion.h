#pragma once
// Turning the monitor streams of a server with 8-byte pointers into the streams the analyser reads,
// and telling coprocessor streams from thread streams.
//
// Such a server writes each command's name as an 8-byte field; the converted stream has a 4-byte word
// there that holds the handle of the name in a tqMonitorStreamNameTable (see tqMonitorStream.h).

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/PointerMap/tqPtrHashMap.h"
#include "Common/Base/Monitor/tqMonitorStreamNameTable.h"

// Rewrites [start, *end) in place and moves *end back to the end of what was converted. nameMap maps
// the server's name ids (its 8-byte name fields, read in its byte order) to handles of names. Filler
// words (below 10 in the server's byte order) are dropped. The conversion stops at a name id the map
// does not hold, at a letter that is no command and at a record that runs past the end; the stream then
// ends there, so that no unconverted word is ever taken for a name.
void tqLumoConvertMonitorStream(char* start, char** end, const tqPtrHashMap& nameMap,
                                const tqMonitorStreamNameTable& names, tqBool bigEndian);

// Whether a converted stream holds a filler word (the marker of a coprocessor stream) before its first
// record that is not a timer, list, value, group or no-operation record; false for an empty stream.
tqBool tqLumoHasMonitorStreamMarker(const char* start, const char* end,
                                    const tqMonitorStreamNameTable& names);
