#include "Common/Serialize/Serialize/Platform/tqPlatformObjectWriter.h"

#include <new>

#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/System/Io/Writer/OffsetOnly/tqOffsetOnlyStreamWriter.h"
#include "Common/Base/System/Io/Writer/tqStreamWriter.h"
#include "Common/Serialize/Copier/tqClassOfClasses.h"
#include "Common/Serialize/Util/tqRelocationInfo.h"

namespace
{
tqBool sameRules(const tqStructureLayout::LayoutRules& a, const tqStructureLayout::LayoutRules& b)
{
    return a.m_bytesInPointer == b.m_bytesInPointer && a.m_littleEndian == b.m_littleEndian &&
           a.m_reusePaddingOptimization == b.m_reusePaddingOptimization &&
           a.m_emptyBaseClassOptimization == b.m_emptyBaseClassOptimization;
}
} // namespace

tqPlatformObjectWriter::ClassCache::~ClassCache()
{
    for (void* block : m_blocks)
    {
        tqThreadMemory::getInstance().deallocate(block);
    }
}

const tqClass* tqPlatformObjectWriter::ClassCache::getTargetClass(const tqClass& sourceClass)
{
    tqClass* copy = nullptr;
    tqUint64 found = 0;
    if (m_copies.get(tqUlong(&sourceClass), &found) == TQ_SUCCESS)
    {
        copy = reinterpret_cast<tqClass*>(tqUlong(found));
    }
    else
    {
        // The copy and every class it reaches land in one block, and each copied object is entered in
        // m_copies, so classes met again later are found there. The block's slot comes first: once
        // m_copies leads into it, the block can no longer be given back.
        if (m_blocks.reserve(m_blocks.getSize() + 1) != TQ_SUCCESS)
        {
            return nullptr;
        }
        copy = static_cast<tqClass*>(tqObjectCopier::deepCopyObject(&sourceClass, *tqGetClassOfClasses(),
                                                                    &m_copies, nullptr, nullptr, 0));
        if (copy == nullptr)
        {
            return nullptr;
        }
        m_blocks.pushBack(copy); // into the room reserved above
    }
    // A class may have been copied on the way to another one without being laid out with it.
    m_layout.computeMemberOffsetsOnce(*copy, m_layoutDone);
    return copy;
}

tqPlatformObjectWriter::tqPlatformObjectWriter(const tqStructureLayout::LayoutRules& targetRules)
    : m_copier(nullptr), m_cache(nullptr),
      m_foreignRules(!sameRules(targetRules, tqStructureLayout::s_hostLayoutRules))
{
    m_copier = new tqObjectCopier(tqStructureLayout::s_hostLayoutRules, targetRules,
                                  tqObjectCopier::FLAG_ZERO_IGNORED_MEMBERS);
    if (!sameRules(targetRules, tqStructureLayout::s_hostLayoutRules))
    {
        void* place =
            tqThreadMemory::getInstance().allocateChunk(tqInt32(sizeof(ClassCache)), TQ_MEMORY_CLASS_SYSTEM);
        if (place != nullptr)
        {
            m_cache = new (place) ClassCache(targetRules);
        }
        if (m_copier != nullptr)
        {
            m_copier->setTargetClassSource(m_cache);
        }
    }
}

tqPlatformObjectWriter::~tqPlatformObjectWriter()
{
    if (m_copier != nullptr)
    {
        m_copier->removeReference();
    }
    if (m_cache != nullptr)
    {
        m_cache->~ClassCache();
        tqThreadMemory::getInstance().deallocateChunk(m_cache, tqInt32(sizeof(ClassCache)),
                                                      TQ_MEMORY_CLASS_SYSTEM);
    }
}

const tqStructureLayout::LayoutRules& tqPlatformObjectWriter::getTargetRules() const
{
    return m_copier != nullptr ? m_copier->getTargetRules() : tqStructureLayout::s_hostLayoutRules;
}

const tqClass* tqPlatformObjectWriter::getTargetClass(const tqClass& klass)
{
    if (m_cache != nullptr)
    {
        return m_cache->getTargetClass(klass);
    }
    // A writer for foreign rules that got no cache has no target layouts to give.
    return m_foreignRules ? nullptr : &klass;
}

tqResult tqPlatformObjectWriter::writeObject(tqStreamWriter* writer, const void* object, const tqClass& klass,
                                             tqRelocationInfo& relocations)
{
    if (m_copier == nullptr || writer == nullptr || object == nullptr)
    {
        return TQ_FAILURE;
    }
    // Without its cache a writer for foreign rules would write host layouts under the target's name.
    if (!sameRules(m_copier->getTargetRules(), tqStructureLayout::s_hostLayoutRules) && m_cache == nullptr)
    {
        return TQ_FAILURE;
    }
    const tqClass* target = getTargetClass(klass);
    if (target == nullptr)
    {
        return TQ_FAILURE;
    }
    if (m_cache != nullptr && tqCharString::strCmp(target->getName(), "tqClass") == 0)
    {
        // The object is a class descriptor: its bytes are those of its target-layout copy, its fixups
        // those of the object itself, recorded against the same positions.
        const tqClass* described = getTargetClass(*static_cast<const tqClass*>(object));
        if (described == nullptr)
        {
            return TQ_FAILURE;
        }
        const int start = writer->tell();
        tqResult copied = TQ_FAILURE;
        {
            tqRelocationInfo dropped;
            copied = m_copier->copyObject(described, klass, writer, *target, dropped);
        }
        tqOffsetOnlyStreamWriter positions;
        positions.seek(start, tqStreamWriter::STREAM_SET);
        if (m_copier->copyObject(object, klass, &positions, *target, relocations) != TQ_SUCCESS)
        {
            copied = TQ_FAILURE;
        }
        return copied == TQ_SUCCESS && writer->isOk() ? TQ_SUCCESS : TQ_FAILURE;
    }
    const tqResult copied = m_copier->copyObject(object, klass, writer, *target, relocations);
    return copied == TQ_SUCCESS && writer->isOk() ? TQ_SUCCESS : TQ_FAILURE;
}

tqResult tqPlatformObjectWriter::writeRaw(tqStreamWriter* writer, const void* data, int size)
{
    if (writer == nullptr || size < 0)
    {
        return TQ_FAILURE;
    }
    return writer->write(data, size) < size ? TQ_FAILURE : TQ_SUCCESS;
}
