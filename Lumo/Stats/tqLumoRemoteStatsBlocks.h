#pragma once
// The two objects that travel with the server's monitor streams, converted with the object copier from
// the server's layout: the frame description and the map from the server's string ids to command
// strings.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Monitor/tqMonitorStreamFrameInfo.h"
#include "Common/Base/Reflection/Layout/tqStructureLayout.h"

class tqLumoReceivedBlock;
class tqPlatformObjectWriter;

class tqLumoRemoteStatsBlocks
{
public:
    struct StringMapEntry
    {
        // The server's id of the string: the pointer-sized value at the start of the entry's 64-bit id,
        // since that is the value the server's streams hold for the string.
        tqUint64 m_id;
        const char* m_string; // in the converted map; null for a null string
    };

    tqLumoRemoteStatsBlocks();
    ~tqLumoRemoteStatsBlocks();

    tqLumoRemoteStatsBlocks(const tqLumoRemoteStatsBlocks&) = delete;
    tqLumoRemoteStatsBlocks& operator=(const tqLumoRemoteStatsBlocks&) = delete;

    // The layout of the server whose blocks follow (its pointer size and byte order).
    void setServerRules(const tqStructureLayout::LayoutRules& rules);

    // The frame description; its heading is copied into heading (empty for none) and info.m_heading
    // points there, or is null. False when the block cannot be converted.
    tqBool readFrameInfo(tqLumoReceivedBlock& block, tqMonitorStreamFrameInfo& info, tqArray<char>& heading);

    // The entries of the string map, in order; their strings stay valid until the next call. False when
    // the block cannot be converted.
    tqBool readStringMap(tqLumoReceivedBlock& block, tqArray<StringMapEntry>& entries);

private:
    void* convert(tqLumoReceivedBlock& block, const class tqClass& hostClass, tqInt32& size);

    tqStructureLayout::LayoutRules m_rules;
    tqPlatformObjectWriter* m_serverLayout; // copies of the two descriptors laid out for the server
    void* m_stringMap;                      // the last converted map (thread memory)
};
