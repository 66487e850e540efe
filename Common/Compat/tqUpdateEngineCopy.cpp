// Copies the PATCH_COPY objects of a step into the new classes' layouts, all into one block, so that the
// loaded file's owner frees them in one piece.

#include <cstring>

#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/System/Io/Writer/Array/tqArrayStreamWriter.h"
#include "Common/Compat/tqConversionLosses.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Serialize/Copier/tqObjectCopier.h"
#include "Common/Serialize/Packfile/tqObjectUpdateTracker.h"
#include "Common/Serialize/Util/tqRelocationInfo.h"

namespace
{
tqBool holdsPointer(tqInt32 offset, tqInt32 size)
{
    return offset >= 0 && tqInt64(offset) + tqInt64(sizeof(void*)) <= size;
}

// Pointers from the block into itself are set at once; pointers to other objects go through the tracker,
// so that a later replacement of their target (this step's own copies included) redirects them.
void applyRelocations(char* block, tqInt32 size, const tqRelocationInfo& relocations,
                      tqObjectUpdateTracker& tracker)
{
    for (const tqRelocationInfo::Local& local : relocations.m_local)
    {
        if (holdsPointer(local.m_fromOffset, size) && local.m_toOffset >= 0 && local.m_toOffset <= size)
        {
            void* target = block + local.m_toOffset;
            std::memcpy(block + local.m_fromOffset, &target, sizeof(target));
        }
    }
    for (const tqRelocationInfo::Global& global : relocations.m_global)
    {
        if (!holdsPointer(global.m_fromOffset, size))
        {
            continue;
        }
        // Class pointers of variants and homogeneous arrays are recorded too; nothing replaces a class.
        tracker.objectPointedBy(global.m_toAddress, block + global.m_fromOffset);
    }
}
} // namespace

tqResult tqVersionUtil::copyObjectsToNewLayout(tqArray<tqVariant>& objects,
                                               const tqArray<tqVariant>& oldObjects,
                                               const tqArray<tqInt32>& copyList,
                                               tqObjectUpdateTracker& tracker, CopyLosses* losses)
{
    if (copyList.isEmpty())
    {
        return TQ_SUCCESS;
    }
    tqArray<char> buffer;
    tqArrayStreamWriter writer(&buffer, tqArrayStreamWriter::ARRAY_BORROW);
    tqRelocationInfo relocations;
    tqArray<tqInt32> offsets;
    for (tqInt32 i : copyList)
    {
        tqObjectCopier copier(tqStructureLayout::s_hostLayoutRules, tqStructureLayout::s_hostLayoutRules, 0);
        copier.setLossListener(losses);
        offsets.pushBack(writer.tell());
        const tqVariant& old = oldObjects[i];
        if (old.m_class == nullptr || objects[i].m_class == nullptr ||
            copier.copyObject(old.m_object, *old.m_class, &writer, *objects[i].m_class, relocations) !=
                TQ_SUCCESS)
        {
            return TQ_FAILURE;
        }
    }
    const tqInt32 size = buffer.getSize();
    if (size == 0)
    {
        return TQ_SUCCESS; // classes without bytes: the objects stay as they are
    }
    char* block =
        static_cast<char*>(tqThreadMemory::getInstance().allocateChunk(size, TQ_MEMORY_CLASS_EXPORT));
    if (block == nullptr)
    {
        return TQ_FAILURE;
    }
    tracker.addChunk(block, size, TQ_MEMORY_CLASS_EXPORT);
    std::memcpy(block, buffer.begin(), std::size_t(size));
    for (tqInt32 k = 0; k < copyList.getSize(); ++k)
    {
        objects[copyList[k]].m_object = block + offsets[k];
    }
    applyRelocations(block, size, relocations, tracker);
    if (losses != nullptr)
    {
        losses->place(block, size);
    }
    return TQ_SUCCESS;
}
