#include "Lumo/Stats/tqLumoRemoteStatsBlocks.h"

#include <cstring>

#include "Common/Base/Container/String/tqCharString.h"
#include "Lumo/Remote/tqLumoReceivedBlock.h"

namespace
{
// Both records hold one pointer first and 32-bit fields after it, so their layout follows from the
// server's pointer size alone.
const tqInt32 FRAME_INFO_WORDS = 8;
// An entry is a 64-bit id aligned to 8 and a string pointer: 16 bytes for either pointer size.
const tqInt32 STRING_MAP_ENTRY_SIZE = 16;
const tqInt32 STRING_MAP_ENTRY_STRING = 8;

// The text of the string slot at fromOffset: true with null when the slot has no local fixup (a null
// pointer), false for a pointer that leads to no terminated text.
tqBool readStringSlot(const tqLumoReceivedBlock& block, tqInt32 fromOffset, const char*& text)
{
    const tqInt32 to = block.getLocalTarget(fromOffset);
    if (to < 0)
    {
        text = nullptr;
        return block.contains(fromOffset, block.getBytesInPointer());
    }
    text = block.getString(to);
    return text != nullptr;
}
} // namespace

tqBool tqLumoReadRemoteFrameInfo(const tqLumoReceivedBlock& block, tqMonitorStreamFrameInfo& info,
                                 tqArray<char>& heading)
{
    const tqInt32 p = block.getBytesInPointer();
    tqUint32 words[FRAME_INFO_WORDS];
    for (tqInt32 i = 0; i < FRAME_INFO_WORDS; i++)
    {
        if (!block.readUint32(p + 4 * i, words[i]))
        {
            return false;
        }
    }
    const char* text;
    if (!readStringSlot(block, 0, text))
    {
        return false;
    }
    heading.clear();
    if (text != nullptr)
    {
        const tqInt32 length = tqCharString::strLen(text);
        if (heading.setSize(length + 1) != TQ_SUCCESS)
        {
            return false;
        }
        std::memcpy(heading.begin(), text, std::size_t(length) + 1);
    }
    info.m_heading = text != nullptr ? heading.begin() : nullptr;
    info.m_indexOfTimer0 = tqInt32(words[0]);
    info.m_indexOfTimer1 = tqInt32(words[1]);
    info.m_absoluteTimeCounter = words[2];
    std::memcpy(&info.m_timerFactor0, &words[3], 4);
    std::memcpy(&info.m_timerFactor1, &words[4], 4);
    info.m_threadId = tqInt32(words[5]);
    info.m_frameStreamStart = tqInt32(words[6]);
    info.m_frameStreamEnd = tqInt32(words[7]);
    return true;
}

tqBool tqLumoReadRemoteStringMap(const tqLumoReceivedBlock& block,
                                 tqArray<tqLumoRemoteStringMapEntry>& entries)
{
    entries.clear();
    const tqInt32 p = block.getBytesInPointer();
    tqUint32 count;
    if (!block.readUint32(p, count) || count > 0x7FFFFFFFu)
    {
        return false;
    }
    if (count == 0)
    {
        return true;
    }
    const tqInt32 data = block.getLocalTarget(0);
    if (data < 0 || !block.contains(data, tqInt64(count) * STRING_MAP_ENTRY_SIZE))
    {
        return false;
    }
    if (entries.reserveExactly(tqInt32(count)) != TQ_SUCCESS)
    {
        return false;
    }
    for (tqInt32 i = 0; i < tqInt32(count); i++)
    {
        const tqInt32 entry = data + i * STRING_MAP_ENTRY_SIZE;
        tqLumoRemoteStringMapEntry e;
        if (!block.readPointerValue(entry, e.m_id) ||
            !readStringSlot(block, entry + STRING_MAP_ENTRY_STRING, e.m_string))
        {
            entries.clear();
            return false;
        }
        entries.pushBack(e);
    }
    return true;
}
