#pragma once
// What the graphics objects report of their pointer arrays: the buffer, when the array owns it, as an
// array chunk of the host's entry size (DESIGN rule 5: host sizes, not the 32-bit ones).

#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Memory/Stats/tqStatisticsCollector.h"

template <typename T>
void tqgReportArrayBuffer(tqStatisticsCollector* collector, const char* name, const tqArray<T>& array)
{
    if (!array.isOwned() || array.begin() == nullptr)
    {
        return;
    }
    const tqInt32 entry = tqInt32(sizeof(T));
    collector->addChunk(tqStatisticsCollector::MEMORY_TYPE_ARRAY, name, array.begin(),
                        array.getSize() * entry,
                        tqStatisticsCollector::getAllocatedSize(array.getCapacity() * entry));
}

// Each non-null entry as a referenced object under the name.
template <typename T>
void tqgReportEntries(tqStatisticsCollector* collector, const char* name, const tqArray<T*>& array)
{
    for (const T* entry : array)
    {
        if (entry != nullptr)
        {
            collector->addReferencedObject(name, entry, 0);
        }
    }
}
