// Deep copies: an object and everything it reaches through pointers, cloned into one block.

#include "Common/Serialize/Copier/tqObjectCopier.h"

#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/System/Io/Writer/Array/tqArrayStreamWriter.h"
#include "Common/Serialize/Util/tqRelocationInfo.h"
#include "Common/Serialize/Util/tqTypeInfoRegistry.h"
#include "Common/Serialize/Util/tqVtableClassRegistry.h"

namespace
{
struct PendingCopy
{
    const void* m_object;
    const tqClass* m_class;
    tqInt32 m_offset; // in the output, -1 until copied
};

tqBool isValidSlot(const tqPtrHashMap& map, tqPtrHashMap::Iterator slot)
{
    return slot < map.getCapacity();
}

// The exact class of an object with a virtual table, entered in its queue entry.
const tqClass* resolveExactClass(PendingCopy& copy, const tqVtableClassRegistry* vtableRegistry)
{
    if (copy.m_class->hasVtable() && vtableRegistry != nullptr)
    {
        const tqClass* exact = vtableRegistry->getClassFromVirtualInstance(copy.m_object);
        if (exact != nullptr)
        {
            copy.m_class = exact;
        }
    }
    return copy.m_class;
}

// The objects that the global fixups from firstGlobal on point to: those already copied in an earlier
// call are pointed at their copies, the others are queued once each. False when one could not be queued.
tqBool queueReachedObjects(tqRelocationInfo& relocations, int firstGlobal, tqPtrHashMap* copiedObjects,
                           tqPtrHashMap& queued, tqArray<PendingCopy>& pending)
{
    tqBool complete = true;
    for (int g = firstGlobal; g < relocations.m_global.getSize(); ++g)
    {
        tqRelocationInfo::Global& global = relocations.m_global[g];
        if (global.m_toAddress == nullptr || global.m_toClass == nullptr)
        {
            continue;
        }
        if (copiedObjects != nullptr)
        {
            tqUint64 copy = 0;
            if (copiedObjects->get(tqUlong(global.m_toAddress), &copy) == TQ_SUCCESS)
            {
                global.m_toAddress = reinterpret_cast<void*>(tqUlong(copy));
                continue;
            }
        }
        if (!isValidSlot(queued, queued.findKey(tqUlong(global.m_toAddress))))
        {
            if (queued.insert(tqUlong(global.m_toAddress), tqUint64(pending.getSize())) != TQ_SUCCESS ||
                pending.tryPushBack(PendingCopy{global.m_toAddress, global.m_toClass, -1}) != TQ_SUCCESS)
            {
                complete = false;
            }
        }
    }
    return complete;
}

// The written objects in one block of their own, every pointer between them pointing into it; null
// without memory for the block.
char* placeInBlock(const tqArray<char>& output, const tqRelocationInfo& relocations,
                   const tqArray<PendingCopy>& pending, const tqPtrHashMap& queued)
{
    const int size = output.getSize();
    char* block = static_cast<char*>(tqThreadMemory::getInstance().allocate(size, TQ_MEMORY_CLASS_EXPORT));
    if (block == nullptr)
    {
        return nullptr;
    }
    tqCharString::memCpy(block, output.begin(), size);
    for (const tqRelocationInfo::Local& l : relocations.m_local)
    {
        char* target = block + l.m_toOffset;
        tqCharString::memCpy(block + l.m_fromOffset, &target, int(sizeof(target)));
    }
    for (const tqRelocationInfo::Global& g : relocations.m_global)
    {
        void* target = g.m_toAddress;
        tqUint64 index = 0;
        if (target != nullptr && queued.get(tqUlong(target), &index) == TQ_SUCCESS)
        {
            target = block + pending[int(index)].m_offset;
        }
        tqCharString::memCpy(block + g.m_fromOffset, &target, int(sizeof(target)));
    }
    return block;
}

void finishCopies(const tqArray<PendingCopy>& pending, char* block, tqPtrHashMap* copiedObjects,
                  const tqTypeInfoRegistry* typeInfoRegistry)
{
    for (const PendingCopy& p : pending)
    {
        void* copy = block + p.m_offset;
        if (copiedObjects != nullptr)
        {
            copiedObjects->insert(tqUlong(p.m_object), tqUlong(copy));
        }
        if (typeInfoRegistry != nullptr)
        {
            typeInfoRegistry->finishLoadedObject(copy, p.m_class->getName());
        }
    }
}
} // namespace

void* tqObjectCopier::deepCopyObject(const void* object, const tqClass& klass, tqPtrHashMap* copiedObjects,
                                     const tqVtableClassRegistry* vtableRegistry,
                                     const tqTypeInfoRegistry* typeInfoRegistry, tqUint32 options)
{
    if (object == nullptr)
    {
        return nullptr;
    }
    tqArray<PendingCopy> pending;
    // Every object met, to its index in pending: an object reached many times is queued and copied once.
    tqPtrHashMap queued;
    tqArray<char> output;
    tqArrayStreamWriter writer(&output, tqArrayStreamWriter::ARRAY_BORROW);
    tqRelocationInfo relocations;
    tqObjectCopier copier(tqStructureLayout::s_hostLayoutRules, tqStructureLayout::s_hostLayoutRules,
                          options);

    // Anything lost for want of memory would leave the copy without a part or a pointer: no copy.
    tqBool complete = pending.tryPushBack(PendingCopy{object, &klass, -1}) == TQ_SUCCESS &&
                      queued.insert(tqUlong(object), 0) == TQ_SUCCESS;
    // The list grows while it is walked, so the walk follows pointers without recursing.
    for (int i = 0; complete && i < pending.getSize(); ++i)
    {
        const void* source = pending[i].m_object;
        const tqClass* sourceClass = resolveExactClass(pending[i], vtableRegistry);
        pending[i].m_offset = writer.tell();
        const int firstGlobal = relocations.m_global.getSize();
        if (copier.copyObject(source, *sourceClass, &writer, *sourceClass, relocations) != TQ_SUCCESS)
        {
            complete = false;
        }
        if (!queueReachedObjects(relocations, firstGlobal, copiedObjects, queued, pending))
        {
            complete = false;
        }
    }

    if (!complete || output.getSize() <= 0)
    {
        return nullptr;
    }
    char* block = placeInBlock(output, relocations, pending, queued);
    if (block == nullptr)
    {
        return nullptr;
    }
    finishCopies(pending, block, copiedObjects, typeInfoRegistry);
    return block;
}
