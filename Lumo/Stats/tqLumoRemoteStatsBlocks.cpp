/*
 * Turns two received blocks, a frame description and a string map, into host objects and checks
 * their pointers before handing out the contents. Both readers go through convert, which lays out
 * the server's version of a class by the rules last set and keeps that layout writer until the
 * rules change. The rules must therefore be set before a block from a different kind of server is
 * read. The frame description is copied out and its image freed at once, while the string map's
 * image is kept because the returned entries point into it.
 */
#include "Lumo/Stats/tqLumoRemoteStatsBlocks.h"

#include <cstring>

#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/Monitor/tqMonitorStreamStringMap.h"
#include "Common/Serialize/Classes/tqBaseClasses.h"
#include "Common/Serialize/Serialize/Platform/tqPlatformObjectWriter.h"
#include "Lumo/Inspect/tqLumoRemoteObjectConverter.h"
#include "Lumo/Remote/tqLumoReceivedBlock.h"

namespace
{
// True when n bytes from p lie within the block. Comparing n with the space left avoids forming p
// + n, which could overflow. In a block of 100 bytes, offset 96 passes with n = 4 and fails with n
// = 5.
tqBool inside(const void* p, const void* base, tqInt64 size, tqInt64 n)
{
    const char* c = static_cast<const char*>(p);
    const char* b = static_cast<const char*>(base);
    return c >= b && n >= 0 && c - b <= size && n <= size - (c - b);
}

// A null text, or one that ends inside the block.
tqBool isTextInsideOrNull(const char* text, const void* base, tqInt64 size)
{
    if (text == nullptr)
    {
        return true;
    }
    if (!inside(text, base, size, 1))
    {
        return false;
    }
    // The search covers just the bytes from the text to the block's end, so an unterminated text
    // is refused without reading past the block.
    return std::memchr(text, 0, std::size_t(size - (text - static_cast<const char*>(base)))) != nullptr;
}
} // namespace

// Host rules apply until setServerRules is called; the layout writer is made on the first
// conversion.
tqLumoRemoteStatsBlocks::tqLumoRemoteStatsBlocks()
    : m_rules(tqStructureLayout::s_hostLayoutRules), m_serverLayout(nullptr), m_stringMap(nullptr)
{
}

tqLumoRemoteStatsBlocks::~tqLumoRemoteStatsBlocks()
{
    tqThreadMemory::getInstance().deallocate(m_stringMap);
    if (m_serverLayout != nullptr)
    {
        m_serverLayout->removeReference();
    }
}

void tqLumoRemoteStatsBlocks::setServerRules(const tqStructureLayout::LayoutRules& rules)
{
    // Equal rules keep the existing writer and the class layouts it has made. Changed rules drop
    // it, and convert builds a new one.
    if (std::memcmp(&rules, &m_rules, sizeof(rules)) == 0)
    {
        return;
    }
    m_rules = rules;
    if (m_serverLayout != nullptr)
    {
        m_serverLayout->removeReference();
        m_serverLayout = nullptr;
    }
}

// Returns a host-layout image that the caller must give back to the thread memory, or null with
// nothing to free. size receives the image's length.
void* tqLumoRemoteStatsBlocks::convert(tqLumoReceivedBlock& block, const tqClass& hostClass, tqInt32& size)
{
    size = 0;
    if (m_serverLayout == nullptr)
    {
        m_serverLayout = new tqPlatformObjectWriter(m_rules);
        if (m_serverLayout == nullptr)
        {
            return nullptr;
        }
    }
    const tqClass* serverClass = m_serverLayout->getTargetClass(hostClass);
    if (serverClass == nullptr)
    {
        return nullptr;
    }
    // Neither record refers to other objects, so no class source is needed.
    tqLumoRemoteObjectConverter converter(m_rules, nullptr);
    tqArray<tqLumoGlobalFixup> fixups;
    return converter.convert(block, *serverClass, hostClass, size, fixups);
}

tqBool tqLumoRemoteStatsBlocks::readFrameInfo(tqLumoReceivedBlock& block, tqMonitorStreamFrameInfo& info,
                                              tqArray<char>& heading)
{
    tqInt32 size;
    void* image = convert(block, tqMonitorStreamFrameInfoClass, size);
    if (image == nullptr)
    {
        return false;
    }
    // The image must hold the whole record before it is copied as one.
    tqBool ok = size >= tqInt32(sizeof(tqMonitorStreamFrameInfo));
    if (ok)
    {
        std::memcpy(&info, image, sizeof(info));
        ok = isTextInsideOrNull(info.m_heading, image, size);
    }
    heading.clear();
    if (ok && info.m_heading != nullptr)
    {
        const tqInt32 length = tqCharString::strLen(info.m_heading);
        // One extra byte for the terminator, which the copy below includes.
        ok = heading.setSize(length + 1) == TQ_SUCCESS;
        if (ok)
        {
            std::memcpy(heading.begin(), info.m_heading, std::size_t(length) + 1);
        }
    }
    if (ok)
    {
        // Until here the heading pointed into the image, which is freed next. It now points into
        // the caller's array, so that array must outlive info and not be resized.
        info.m_heading = info.m_heading != nullptr ? heading.begin() : nullptr;
    }
    tqThreadMemory::getInstance().deallocate(image);
    return ok;
}

tqBool tqLumoRemoteStatsBlocks::readStringMap(tqLumoReceivedBlock& block, tqArray<StringMapEntry>& entries)
{
    entries.clear();
    // Entries returned by the previous call point into this image and become invalid here.
    tqThreadMemory::getInstance().deallocate(m_stringMap);
    m_stringMap = nullptr;
    tqInt32 size;
    void* image = convert(block, tqMonitorStreamStringMapClass, size);
    if (image == nullptr)
    {
        return false;
    }
    // Stored before the checks, so a map refused below is still freed by the next call or the
    // destructor.
    m_stringMap = image;
    if (size < tqInt32(sizeof(tqMonitorStreamStringMap)))
    {
        return false;
    }
    const tqMonitorStreamStringMap& map = *static_cast<const tqMonitorStreamStringMap*>(image);
    const tqInt32 count = map.m_map.getSize();
    // The product is formed in 64 bits so that a huge count cannot wrap around and pass. An empty
    // map may have any array pointer, as it is never followed.
    if (count < 0 ||
        (count > 0 && !inside(map.m_map.begin(), image, size,
                              tqInt64(count) * tqInt64(sizeof(tqMonitorStreamStringMapStringMap)))))
    {
        return false;
    }
    // Room for all entries is made up front, so the pushBack calls below need no growth that could
    // fail.
    if (entries.reserveExactly(count) != TQ_SUCCESS)
    {
        return false;
    }
    const tqInt32 p = m_rules.m_bytesInPointer;
    const tqBool big = m_rules.m_littleEndian == 0;
    for (tqInt32 i = 0; i < count; i++)
    {
        const tqMonitorStreamStringMapStringMap& e = map.m_map[i];
        if (!isTextInsideOrNull(e.m_string, image, size))
        {
            // One bad string refuses the whole map, and no partial list is left behind.
            entries.clear();
            return false;
        }
        // The server keeps a pointer in the first bytes of the 64-bit id; read in its byte order that is
        // the high half for a big-endian server with 4-byte pointers.
        StringMapEntry out;
        // For a 4-byte pointer 0x12345678, a big-endian id has it in bits 32 to 63 and a
        // little-endian one in bits 0 to 31; both give 0x12345678. The other half is dropped, so
        // it cannot spoil the match.
        out.m_id = p == 8 ? e.m_id : (big ? e.m_id >> 32 : e.m_id & 0xFFFFFFFFu);
        out.m_string = e.m_string;
        entries.pushBack(out);
    }
    return true;
}
