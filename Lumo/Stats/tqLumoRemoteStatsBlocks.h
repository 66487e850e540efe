#pragma once
// The two objects that travel with the server's monitor streams, read out of their object blocks in the
// server's layout: the frame description and the map from the server's string ids to command strings.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Monitor/tqMonitorStreamFrameInfo.h"

class tqLumoReceivedBlock;

// The frame description; its heading is copied into heading (empty for none) and info.m_heading points
// there, or is null. False when the image is too small for the record or the heading does not end
// inside the image.
tqBool tqLumoReadRemoteFrameInfo(const tqLumoReceivedBlock& block, tqMonitorStreamFrameInfo& info,
                                 tqArray<char>& heading);

struct tqLumoRemoteStringMapEntry
{
    // The server's id of the string: the pointer-sized value at the start of the entry's 64-bit id, as
    // the server's pointers are compared with it in its streams.
    tqUint64 m_id;
    const char* m_string; // inside the block's image; null for a null string
};

// The entries of the string map, in order. False when the array or an entry lies outside the image, or
// a string does not end inside it.
tqBool tqLumoReadRemoteStringMap(const tqLumoReceivedBlock& block,
                                 tqArray<tqLumoRemoteStringMapEntry>& entries);
