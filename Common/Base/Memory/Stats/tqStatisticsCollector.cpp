/*
 * Supplies the parts of memory accounting that do not depend on how a collector stores its
 * results. Callers report blocks through the chunk helpers, which fill in a missing allocated size
 * and pass everything on to the virtual addChunk of the concrete collector. The class and size
 * look-ups answer from the object first and fall back to the registry or the class descriptor. The
 * look-up function is one static pointer shared by all collectors, so it has to be installed
 * before the registry fallback can give a result.
 */
#include "Common/Base/Memory/Stats/tqStatisticsCollector.h"

#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Memory/tqMemory.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/Reflection/Class/tqClass.h"

tqStatisticsCollector::ClassOfInstanceFunction tqStatisticsCollector::s_classOfInstance = nullptr;

tqStatisticsCollector::tqStatisticsCollector(const tqVtableClassRegistry* registry)
    : m_classRegistry(registry), m_countUnownedMemory(0)
{
}

const tqClass* tqStatisticsCollector::getObjectClass(const tqReferencedObject* object) const
{
    if (object == nullptr)
    {
        return nullptr;
    }
    const tqClass* cls = object->getClassType();
    // The fallback needs both the registry and the installed function; with either one null the
    // result stays null.
    if (cls == nullptr && m_classRegistry != nullptr && s_classOfInstance != nullptr)
    {
        cls = s_classOfInstance(*m_classRegistry, object);
    }
    return cls;
}

tqInt32 tqStatisticsCollector::getObjectSize(const tqReferencedObject* object) const
{
    if (object == nullptr)
    {
        return 0;
    }
    // The upper bits are flags and must be masked off: a field of 0x8040 gives a size of 64.
    const tqInt32 size = tqInt32(object->m_memSizeAndFlags & 0x7FFF);
    if (size == 0 && m_countUnownedMemory != 0)
    {
        const tqClass* cls = getObjectClass(object);
        return cls != nullptr ? cls->getObjectSize() : 0;
    }
    return size;
}

tqInt32 tqStatisticsCollector::getAllocatedSize(tqInt32 bytes)
{
    return tqMemory::s_instance != nullptr ? tqMemory::s_instance->getAllocatedSize(bytes) : bytes;
}

void tqStatisticsCollector::addNormalChunk(const char* name, const void* address, tqInt32 usedSize,
                                           tqInt32 allocatedSize)
{
    if (allocatedSize == 0 && usedSize > 0)
    {
        allocatedSize = getAllocatedSize(usedSize);
    }
    addChunk(MEMORY_TYPE_NORMAL, name, address, usedSize, allocatedSize);
}

void tqStatisticsCollector::addObjectChunk(const char* name, const void* address, tqInt32 usedSize,
                                           tqInt32 allocatedSize)
{
    if (allocatedSize == 0 && usedSize > 0)
    {
        allocatedSize = getAllocatedSize(usedSize);
    }
    addChunk(MEMORY_TYPE_OBJECT, name, address, usedSize, allocatedSize);
}

void tqStatisticsCollector::addHeaderedChunk(const char* name, const void* pointer)
{
    if (pointer == nullptr)
    {
        return;
    }
    // The header lies directly in front of the pointer, so stepping back by one header reaches the
    // true start of the block, which is also the address reported.
    const tqThreadMemory::HeadedBlockHeader* header =
        static_cast<const tqThreadMemory::HeadedBlockHeader*>(pointer) - 1;
    // The sum is made in 64 bits because adding the header to a size near 0x7FFFFFFF would
    // overflow 32 bits before the clamp.
    const tqInt64 size = tqInt64(header->m_size) + tqInt64(sizeof(*header));
    const tqInt32 clamped = size > 0x7FFFFFFF ? 0x7FFFFFFF : tqInt32(size);
    addChunk(MEMORY_TYPE_ALLOCATED, name, header, clamped, clamped);
}

const char* tqStatisticsCollector::getMemoryTypeName(tqInt32 type)
{
    switch (type)
    {
    case MEMORY_TYPE_OBJECT:
        return "Object ";
    case MEMORY_TYPE_NORMAL:
        return "Normal ";
    case MEMORY_TYPE_ALLOCATED:
        return "Alloc'd";
    case MEMORY_TYPE_ARRAY:
        return "Array  ";
    case MEMORY_TYPE_OTHER:
        return "Other  ";
    default:
        return "Unknown";
    }
}

// Whole Kb values are cut, not rounded: 1536 gives "1.5 Kb", 20000 gives "19 Kb" and 1048576 gives
// "1.00 Mb".
void tqStatisticsCollector::formatSize(tqInt64 bytes, tqCharString& out)
{
    char text[64];
    if (bytes < 1024)
    {
        tqCharString::snprintf(text, sizeof(text), "%lli Bytes", static_cast<long long>(bytes));
    }
    else if (bytes < 10240)
    {
        tqCharString::snprintf(text, sizeof(text), "%.1f Kb", double(bytes) * 0.0009765625);
    }
    else if (bytes >= 0x100000)
    {
        tqCharString::snprintf(text, sizeof(text), "%.2f Mb", double(bytes) * 9.5367431640625e-7);
    }
    else
    {
        tqCharString::snprintf(text, sizeof(text), "%lli Kb", static_cast<long long>(bytes / 1024));
    }
    out = text;
}
