// The walk over reflected members that reports what an object owns.

#include <cstring>

#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Memory/Stats/tqStatisticsCollector.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Member/tqClassMember.h"
#include "Common/Base/Reflection/Variant/tqVariant.h"

namespace
{
// The bytes of a tqArray member.
struct ArrayRecord
{
    void* m_data;
    tqInt32 m_size;
    tqInt32 m_capacityAndFlags;
};
// walkMember copies a member's bytes into an ArrayRecord, so a change to the layout of tqArray
// must be repeated here; the assertion only catches a change of total size.
static_assert(sizeof(ArrayRecord) == sizeof(tqArray<char>), "an array member is read as its three fields");

// The top bit of the capacity word marks storage the array does not own. The mask drops the two
// highest bits: 0x80000010 is an unowned array with a capacity of 16.
const tqInt32 DONT_DEALLOCATE = tqInt32(0x80000000u);
const tqInt32 CAPACITY_MASK = 0x3FFFFFFF;
// Descriptors nest structs inside structs; a deeper chain is a broken descriptor, not a real class.
const int MAX_STRUCT_NESTING = 64;

// Callers multiply in 64 bits and clamp here: 0x10000000 elements of 16 bytes become 0x7FFFFFFF
// instead of wrapping to 0.
tqInt32 clampSize(tqInt64 bytes)
{
    return bytes > 0x7FFFFFFF ? 0x7FFFFFFF : (bytes < 0 ? 0 : tqInt32(bytes));
}

// The range test relies on the order of the enum: a type inserted between TYPE_BOOL and
// TYPE_TRANSFORM counts as plain, and its memory would then go unreported for arrays of structs
// holding it.
bool isPlainValue(int type)
{
    return (type >= tqClassMember::TYPE_BOOL && type <= tqClassMember::TYPE_TRANSFORM) ||
           type == tqClassMember::TYPE_FUNCTIONPOINTER || type == tqClassMember::TYPE_ENUM ||
           type == tqClassMember::TYPE_ULONG || type == tqClassMember::TYPE_FLAGS;
}

// Stops with true at the first member that is not plain, not flagged and not a struct without
// owned memory. Pointers, strings and arrays therefore count as owning even when they are null or
// empty, because only descriptors are examined and no object. A null class has no members and
// gives false.
bool containsOwnedMemory(const tqClass* cls, int nesting)
{
    // Ends the recursion when struct descriptors refer to each other in a circle. The outermost
    // class has nesting 0, so levels 0 to 64 are examined; parents are walked at the level of
    // their child.
    if (nesting > MAX_STRUCT_NESTING)
    {
        return false;
    }
    for (const tqClass* c = cls; c != nullptr; c = c->getParent())
    {
        for (int i = 0; i < c->getNumDeclaredMembers(); i++)
        {
            const tqClassMember& m = c->getDeclaredMember(i);
            if (isPlainValue(m.getType()) || m.isNotOwned())
            {
                continue;
            }
            if (m.getType() == tqClassMember::TYPE_STRUCT && !containsOwnedMemory(m.getClass(), nesting + 1))
            {
                continue;
            }
            return true;
        }
    }
    return false;
}

// Reads members as raw bytes at their offsets and turns each into calls on the collector. The
// collector may call collectMembers again for what it is given, which starts another walk, so the
// recursion through pointers runs by way of the collector and has no limit in this class.
class MemberWalk
{
public:
    explicit MemberWalk(tqStatisticsCollector& collector) : m_collector(collector) {}

    // Handles the members declared by this one class only; collectMembers calls it once per class
    // of the parent chain with the same object address.
    void walkClass(const char* object, const tqClass* cls)
    {
        for (int i = 0; i < cls->getNumDeclaredMembers(); i++)
        {
            const tqClassMember& m = cls->getDeclaredMember(i);
            if (!m.isNotOwned())
            {
                walkMember(object + m.getOffset(), m);
            }
        }
    }

private:
    // For a separately allocated target, hence flags of 0. A class with a virtual table is taken
    // to be a tqReferencedObject starting at that very address, since the cast from void cannot
    // adjust the pointer; other classes go with their descriptor.
    void reportPointed(const char* name, const void* object, const tqClass* cls)
    {
        if (object == nullptr || cls == nullptr)
        {
            return;
        }
        if (cls->hasVtable())
        {
            m_collector.addReferencedObject(name, static_cast<const tqReferencedObject*>(object), 0);
        }
        else
        {
            m_collector.addObject(cls, name, object, 0);
        }
    }

    // The counterpart of reportPointed for objects stored inside another block. The flag tells the
    // collector that their bytes are already counted with the container, so only what they own is
    // to be added.
    void reportEmbedded(const char* name, const void* address, const tqClass* cls)
    {
        if (cls == nullptr)
        {
            return;
        }
        if (cls->hasVtable())
        {
            m_collector.addReferencedObject(name, static_cast<const tqReferencedObject*>(address),
                                            tqStatisticsCollector::FLAG_EMBEDDED);
        }
        else
        {
            m_collector.addObject(cls, name, address, tqStatisticsCollector::FLAG_EMBEDDED);
        }
    }

    void reportString(const char* name, const char* text)
    {
        if (text != nullptr)
        {
            // The terminator is counted too, so "abc" takes 4 bytes. The length is found by
            // scanning, so the text must end with a zero.
            const tqInt32 bytes = clampSize(tqInt64(std::strlen(text)) + 1);
            m_collector.addChunk(tqStatisticsCollector::MEMORY_TYPE_NORMAL, name, text, bytes,
                                 tqStatisticsCollector::getAllocatedSize(bytes));
        }
    }

    // The elements of an array's storage, by subtype.
    void reportElements(const char* name, const char* data, tqInt32 count, const tqClassMember& m)
    {
        // Other subtypes add nothing here, because the array chunk already covers the bytes of
        // their elements.
        const int subtype = m.getSubType();
        const tqClass* cls = m.getClass();
        if (subtype == tqClassMember::TYPE_POINTER && cls != nullptr)
        {
            for (tqInt32 i = 0; i < count; i++)
            {
                const void* p;
                // Copying the bytes avoids reading the storage through a pointer of another type.
                std::memcpy(&p, data + tqInt64(i) * tqInt64(sizeof(void*)), sizeof(p));
                reportPointed(name, p, cls);
            }
        }
        else if (subtype == tqClassMember::TYPE_STRUCT && cls != nullptr && cls->getObjectSize() > 0 &&
                 tqStatisticsCollector::containsOwnedMemory(cls))
        {
            // Elements lie inside the storage already reported, so they go as embedded. Structs
            // that own nothing were ruled out by the condition above, which saves a visit to every
            // element of large plain arrays.
            for (tqInt32 i = 0; i < count; i++)
            {
                reportEmbedded(name, data + tqInt64(i) * cls->getObjectSize(), cls);
            }
        }
        else if (subtype == tqClassMember::TYPE_CSTRING)
        {
            for (tqInt32 i = 0; i < count; i++)
            {
                const char* text;
                std::memcpy(&text, data + tqInt64(i) * tqInt64(sizeof(char*)), sizeof(text));
                reportString(name, text);
            }
        }
    }

    // Used bytes come from the size and allocated bytes from the capacity: 3 elements of 16 bytes
    // with room for 8 give 48 used and whatever the memory manager takes for 128. The storage and
    // all that its elements own land in one group named after the member.
    void reportArray(const tqClassMember& m, const char* data, tqInt32 size, tqInt32 capacity)
    {
        const int elemSize = m.getArrayMemberSize();
        // This exit must stay ahead of pushGroup, or the group would be left open.
        if (elemSize <= 0 || size < 0)
        {
            return;
        }
        const char* name = m.getName();
        m_collector.pushGroup(name);
        m_collector.addChunk(
            tqStatisticsCollector::MEMORY_TYPE_ARRAY, name, data, clampSize(tqInt64(size) * elemSize),
            tqStatisticsCollector::getAllocatedSize(clampSize(tqInt64(capacity) * elemSize)));
        if (data != nullptr)
        {
            reportElements(name, data, size, m);
        }
        m_collector.popGroup();
    }

    void walkMember(const char* address, const tqClassMember& m)
    {
        const char* name = m.getName();
        switch (m.getType())
        {
        case tqClassMember::TYPE_POINTER:
            // Only pointers to structs are followed; for other subtypes there is no class to tell
            // what lies behind them.
            if (m.getSubType() == tqClassMember::TYPE_STRUCT)
            {
                const void* p;
                std::memcpy(&p, address, sizeof(p));
                reportPointed(name, p, m.getClass());
            }
            break;
        case tqClassMember::TYPE_STRUCT:
            reportEmbedded(name, address, m.getClass());
            break;
        case tqClassMember::TYPE_VARIANT:
        {
            // The variant carries its own class next to the pointer, so the target is described by
            // that and not by the member.
            tqVariant v;
            std::memcpy(static_cast<void*>(&v), address, sizeof(v));
            reportPointed(name, v.m_object, v.m_class);
            break;
        }
        case tqClassMember::TYPE_CSTRING:
        {
            // A member that is no C-style array reports a size of 0 and is read as a single
            // pointer.
            const int count = m.getCstyleArraySize() > 0 ? m.getCstyleArraySize() : 1;
            for (int i = 0; i < count; i++)
            {
                const char* text;
                std::memcpy(&text, address + i * sizeof(char*), sizeof(text));
                reportString(name, text);
            }
            break;
        }
        case tqClassMember::TYPE_ARRAY:
        {
            ArrayRecord a;
            std::memcpy(&a, address, sizeof(a));
            // Storage the array does not own is skipped, since it belongs to some other block,
            // unless the collector asks for unowned memory as well.
            if ((a.m_capacityAndFlags & DONT_DEALLOCATE) == 0 || m_collector.m_countUnownedMemory != 0)
            {
                reportArray(m, static_cast<const char*>(a.m_data), a.m_size,
                            a.m_capacityAndFlags & CAPACITY_MASK);
            }
            break;
        }
        case tqClassMember::TYPE_SIMPLEARRAY:
        {
            tqSimpleArray a;
            std::memcpy(&a, address, sizeof(a));
            // This array type keeps no capacity here, so its size serves as both and no spare room
            // is reported.
            reportArray(m, static_cast<const char*>(a.m_data), a.m_size, a.m_size);
            break;
        }
        case tqClassMember::TYPE_HOMOGENEOUSARRAY:
        {
            tqHomogeneousArray a;
            std::memcpy(&a, address, sizeof(a));
            // The element class comes from the array itself and not from the member descriptor,
            // which is why reportArray cannot be used.
            if (a.m_size > 0 && a.m_data != nullptr && a.m_class != nullptr)
            {
                const tqInt32 elemSize = a.m_class->getObjectSize();
                m_collector.pushGroup(name);
                m_collector.addChunk(
                    tqStatisticsCollector::MEMORY_TYPE_ARRAY, name, a.m_data,
                    clampSize(tqInt64(a.m_size) * elemSize),
                    tqStatisticsCollector::getAllocatedSize(clampSize(tqInt64(a.m_size) * elemSize)));
                if (elemSize > 0 && tqStatisticsCollector::containsOwnedMemory(a.m_class))
                {
                    for (tqInt32 i = 0; i < a.m_size; i++)
                    {
                        reportEmbedded(name, static_cast<const char*>(a.m_data) + tqInt64(i) * elemSize,
                                       a.m_class);
                    }
                }
                m_collector.popGroup();
            }
            break;
        }
        default: // plain values hold no separate memory
            break;
        }
    }

    tqStatisticsCollector& m_collector;
};
} // namespace

tqBool tqStatisticsCollector::containsOwnedMemory(const tqClass* cls)
{
    // The leading colons are needed: without them the name would find this member function, which
    // takes no nesting argument, and not the helper above.
    return ::containsOwnedMemory(cls, 0);
}

void tqStatisticsCollector::collectMembers(const void* object, const tqClass* cls)
{
    if (object == nullptr)
    {
        return;
    }
    MemberWalk walk(*this);
    int depth = 0;
    // Goes from the given class up to its topmost parent, applying every class's offsets to the
    // same object address. The depth limit ends the loop if the parent links form a circle.
    for (const tqClass* c = cls; c != nullptr && depth <= MAX_STRUCT_NESTING; c = c->getParent(), depth++)
    {
        walk.walkClass(static_cast<const char*>(object), c);
    }
}

void tqStatisticsCollector::collectReferencedObjectMembers(const tqReferencedObject* object,
                                                           const tqClass* cls)
{
    if (object == nullptr || cls == nullptr || std::strcmp(cls->getName(), "tqReferencedObject") == 0)
    {
        return;
    }
    bool declares = false;
    // This loop only decides whether there is anything worth walking and stops below
    // tqReferencedObject. The walk that follows covers the whole chain, tqReferencedObject's own
    // members included.
    for (const tqClass* c = cls; c != nullptr && std::strcmp(c->getName(), "tqReferencedObject") != 0;
         c = c->getParent())
    {
        declares = declares || c->getNumDeclaredMembers() > 0;
    }
    if (declares)
    {
        collectMembers(object, cls);
    }
}
