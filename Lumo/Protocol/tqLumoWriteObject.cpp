/*
 * Serializes an object into an image in memory, turns the relocations noted on the way into local
 * and global fixups, and writes all of it to the archive as one block. The image is finished first
 * because the block is written from its size, its bytes and both fixup lists together. Until that
 * last call nothing goes to the archive, so a failure before it leaves the archive as it was.
 */
#include "Lumo/Protocol/tqLumoWriteObject.h"
#include "Lumo/Protocol/tqLumoObjectBlock.h"

#include "Common/Base/System/Io/Archive/tqOArchive.h"
#include "Common/Base/System/Io/Writer/Array/tqArrayStreamWriter.h"
#include "Common/Serialize/Serialize/Platform/tqPlatformObjectWriter.h"
#include "Common/Serialize/Util/tqRelocationInfo.h"

namespace
{
// The object writer records the classes of pointers as its target-layout copies; the server's ids name
// the descriptors the server knows, so each copy is traced back to the class it was made from.
class BlockObjectWriter : public tqPlatformObjectWriter
{
public:
    explicit BlockObjectWriter(const tqStructureLayout::LayoutRules& rules) : tqPlatformObjectWriter(rules) {}

    // Searches the copies by value, since the map leads from source class to copy and the way back
    // is needed here. Each call may walk the whole map. A class that is not among the copies is
    // returned unchanged.
    const tqClass* getSourceClass(const tqClass* target) const
    {
        if (m_cache == nullptr || target == nullptr)
        {
            return target;
        }
        const tqPtrHashMap& copies = m_cache->m_copies;
        for (tqPtrHashMap::Iterator it = copies.getIterator(); copies.isValid(it); it = copies.getNext(it))
        {
            if (copies.getValue(it) == tqUint64(reinterpret_cast<tqUlong>(target)))
            {
                return reinterpret_cast<const tqClass*>(tqUlong(copies.getKey(it)));
            }
        }
        return target;
    }
};
} // namespace

tqResult tqLumoWriteObject(tqOArchive& out, const void* object, const tqClass& klass,
                           const tqStructureLayout::LayoutRules& targetRules)
{
    if (object == nullptr || !tqStructureLayout::isSupported(targetRules))
    {
        return TQ_FAILURE;
    }
    tqArray<char> image;
    tqRelocationInfo relocations;
    BlockObjectWriter objectWriter(targetRules);
    {
        tqArrayStreamWriter writer(&image, tqArrayStreamWriter::ARRAY_BORROW);
        if (objectWriter.writeObject(&writer, object, klass, relocations) != TQ_SUCCESS)
        {
            return TQ_FAILURE;
        }
    }

    tqArray<tqLumoLocalFixup> locals;
    for (const tqRelocationInfo::Local& local : relocations.m_local)
    {
        locals.pushBack({local.m_fromOffset, local.m_toOffset});
    }
    tqArray<tqLumoGlobalFixup> globals;
    for (const tqRelocationInfo::Global& global : relocations.m_global)
    {
        globals.pushBack(
            {tqUint32(global.m_fromOffset), tqUint64(reinterpret_cast<tqUlong>(global.m_toAddress)),
             tqUint64(reinterpret_cast<tqUlong>(objectWriter.getSourceClass(global.m_toClass)))});
    }
    // A failed append would show only as a list that is shorter than its source. Such a block is
    // not sent, because a pointer without its fixup could not be restored by the receiver.
    if (locals.getSize() != relocations.m_local.getSize() ||
        globals.getSize() != relocations.m_global.getSize())
    {
        return TQ_FAILURE;
    }
    tqLumoWriteObjectBlock(out, tqUint64(reinterpret_cast<tqUlong>(object)),
                           tqUint64(reinterpret_cast<tqUlong>(&klass)), locals, globals, image.getSize(),
                           image.begin());
    return out.isOk() ? TQ_SUCCESS : TQ_FAILURE;
}
