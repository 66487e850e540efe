// By-name member reads and writes of the update steps from "Tarqo-5.0.0-b1" to "Tarqo-6.1.0-r1".
// Values go through memcpy: the bytes of a member are touched only when it has the expected size.

#include "Common/Compat/updates/tqCompat_tq500b1_tq610r1Fields.h"

#include <cstring>

#include "Common/Base/Container/Array/tqArrayUtil.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/tqReflectionLimits.h"
#include "Common/Compat/tqVersionMemberValues.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Serialize/Packfile/tqObjectUpdateTracker.h"

namespace tqCompat_tq500b1_tq610r1
{
namespace
{
typedef tqClassMember M;

// The address and byte size of element index of an integer member, or null.
char* integerElement(const tqVariant& object, const char* name, int index, int& size)
{
    tqMemberAccess access(object, name);
    // Members that are missing or not integers of at most 32 bits end here, before size is set;
    // callers therefore look at the returned address first and use size only when it is not null.
    if (!access.isOk() || !tqVersionMembers::isIntegerUpTo32Bits(access.getClassMember().getType()))
    {
        return nullptr;
    }
    // A member that is not a C-style array reports no positive array size and counts as one
    // element, so index 0 is its only valid index.
    const int count =
        access.getClassMember().getCstyleArraySize() > 0 ? access.getClassMember().getCstyleArraySize() : 1;
    // The reflected size covers the whole array. Four 16-bit elements take 8 bytes, so size
    // becomes 8 / 4 = 2 and index 3 lies 6 bytes in.
    size = access.getClassMember().getSizeInBytes() / count;
    if (index < 0 || index >= count || (size != 1 && size != 2 && size != 4))
    {
        return nullptr;
    }
    return static_cast<char*>(access.getAddress()) + index * size;
}

// Reports each non-null pointer of the object to the tracker, going down into embedded structs. It
// does not follow the pointers themselves, and it passes over C-style arrays of structs and the
// contents of array members.
void registerPointers(const tqVariant& object, tqObjectUpdateTracker& tracker, int depth)
{
    // The depth limit ends the recursion even if class descriptions nest without end.
    if (object.m_object == nullptr || object.m_class == nullptr || depth >= TQ_REFLECTION_MAX_NESTING)
    {
        return;
    }
    for (int i = 0; i < object.m_class->getNumMembers(); ++i)
    {
        const tqClassMember& member = object.m_class->getMember(i);
        tqMemberAccess access(object.m_object, member);
        if (member.getType() == M::TYPE_POINTER)
        {
            const int count = member.getCstyleArraySize() > 0 ? member.getCstyleArraySize() : 1;
            for (int k = 0; k < count; ++k)
            {
                if (access.asPointer(k) != nullptr)
                {
                    // The tracker gets the address of the slot besides the pointer's value, so
                    // that a later replacement of the pointed-to object can be written into this
                    // slot.
                    tracker.objectPointedBy(access.asPointer(k), &access.asPointer(k));
                }
            }
        }
        else if (member.getType() == M::TYPE_STRUCT && member.getCstyleArraySize() <= 0)
        {
            // The nested variant refers to the struct in place, so the slots registered below are
            // those of the outer object and not of a temporary.
            registerPointers(access.object(), tracker, depth + 1);
        }
    }
}
} // namespace

// Copies an embedded struct as bytes, possibly under another name, and then makes the pointers in
// the copy known to the tracker. Both members must be structs of equal size; otherwise the
// destination is left untouched.
void copyStructMember(const tqVariant& source, const char* sourceMember, const tqVariant& destination,
                      const char* destinationMember, tqObjectUpdateTracker& tracker)
{
    tqMemberAccess from = tqVersionMembers::typedMember(source, sourceMember, M::TYPE_STRUCT);
    tqMemberAccess to = tqVersionMembers::typedMember(destination, destinationMember, M::TYPE_STRUCT);
    if (!from.isOk() || !to.isOk() ||
        from.getClassMember().getSizeInBytes() != to.getClassMember().getSizeInBytes())
    {
        return;
    }
    tqVersionUtil::copyMember(source, sourceMember, destination, destinationMember);
    // Has to follow the copy: before it, the slots still hold the destination's earlier pointers,
    // and those would be registered instead.
    registerPointers(to.object(), tracker, 0);
}

// Returns false and leaves value alone when the member is missing, is not a small integer or has
// no such index, so a caller's default survives. The value is widened without sign: a 16-bit
// member holding -1 reads as 65535.
tqBool readUint(const tqVariant& object, const char* name, tqUint32& value, int index)
{
    int size = 0;
    const char* at = integerElement(object, name, index, size);
    if (at == nullptr)
    {
        return false;
    }
    // integerElement passes 1, 2 or 4 bytes only, so the unsigned value fits.
    value = tqUint32(tqVersionMembers::loadSizedInteger(at, size, false));
    return true;
}

// The width is that of the destination member, whatever width the value was read from. A 16-bit -1
// read as 65535 is thus stored in a 32-bit member as 65535, not as -1. A member that cannot be
// written is skipped silently.
void writeUint(const tqVariant& object, const char* name, tqUint32 value, int index)
{
    int size = 0;
    char* at = integerElement(object, name, index, size);
    if (at == nullptr)
    {
        return;
    }
    tqVersionMembers::storeSizedInteger(at, size, value);
}

tqBool readReal(const tqVariant& object, const char* name, tqReal& value)
{
    tqMemberAccess access = tqVersionMembers::typedMember(object, name, M::TYPE_REAL, sizeof(tqReal));
    if (!access.isOk())
    {
        return false;
    }
    // Copying the bytes makes no demand on the alignment of the member's address.
    std::memcpy(&value, access.getAddress(), sizeof(value));
    return true;
}

void writeReal(const tqVariant& object, const char* name, tqReal value)
{
    tqMemberAccess access = tqVersionMembers::typedMember(object, name, M::TYPE_REAL, sizeof(tqReal));
    if (access.isOk())
    {
        std::memcpy(access.getAddress(), &value, sizeof(value));
    }
}

tqBool readVector(const tqVariant& object, const char* name, tqVector4& value)
{
    // No member type is passed here, only the size, unlike in readReal; a member of another kind
    // is not told apart by this call.
    const void* at = tqVersionMembers::sizedAddress(object, name, sizeof(tqVector4));
    if (at == nullptr)
    {
        return false;
    }
    std::memcpy(static_cast<void*>(&value), at, sizeof(value));
    return true;
}

void writeVector(const tqVariant& object, const char* name, const tqVector4& value)
{
    if (void* at = tqVersionMembers::sizedAddress(object, name, sizeof(tqVector4)))
    {
        std::memcpy(at, static_cast<const void*>(&value), sizeof(value));
    }
}

// Reads an event id from either layout: an embedded event struct with an "id" member, or a plain
// integer member. The struct is tried first, and a struct without a readable "id" gives false
// without trying the integer form.
tqBool readEventId(const tqVariant& object, const char* name, tqUint32& id)
{
    const tqVariant event = structMember(object, name);
    if (event.m_object != nullptr)
    {
        return readUint(event, "id", id);
    }
    return readUint(object, name, id);
}

// Returns a view into the object and not a copy, so writes through it change the object and it
// must not outlive it. An empty variant, which callers recognize by its null m_object, means no
// such struct, no class for it or an index out of range.
tqVariant structMember(const tqVariant& object, const char* name, int index)
{
    tqMemberAccess access = tqVersionMembers::typedMember(object, name, M::TYPE_STRUCT);
    if (!access.isOk() || access.getClassMember().getClass() == nullptr)
    {
        return tqVariant();
    }
    const tqClassMember& member = access.getClassMember();
    const int count = member.getCstyleArraySize() > 0 ? member.getCstyleArraySize() : 1;
    if (index < 0 || index >= count)
    {
        return tqVariant();
    }
    // Three structs in 48 bytes give 16 bytes each, so index 2 starts 32 bytes in.
    const int elementSize = member.getSizeInBytes() / count;
    return tqVariant(static_cast<char*>(access.getAddress()) + index * elementSize, member.getClass());
}

// Hands out the array's own storage without copying, for both kinds of array member. On false,
// contents is left as it was.
tqBool readArray(const tqVariant& object, const char* name, ArrayContents& contents)
{
    tqMemberAccess access(object, name);
    if (!access.isOk())
    {
        return false;
    }
    const tqClassMember& member = access.getClassMember();
    if (member.getType() == M::TYPE_ARRAY)
    {
        // The char is only a placeholder element type: just the untyped pointer and the count are
        // used, and the real element size comes from the member's reflection below.
        const tqArrayBase& array = access.asArray<char>();
        contents.m_data = array.m_data;
        contents.m_size = array.m_size;
    }
    else if (member.getType() == M::TYPE_SIMPLEARRAY)
    {
        const tqMemberAccess::SimpleArray& array = access.asSimpleArray();
        contents.m_data = array.m_data;
        contents.m_size = array.m_size;
    }
    else
    {
        return false;
    }
    contents.m_elementSize = member.getArrayMemberSize();
    // After this, a count above 0 implies a data pointer that is not null, so callers can loop up
    // to m_size without a check of their own.
    if (contents.m_size < 0 || contents.m_data == nullptr)
    {
        contents.m_size = 0; // a negative count from a file holds nothing
    }
    return true;
}

// Points the member at data without copying it, so data has to live as long as the member uses it.
// The member's former pointer is overwritten and not released here.
tqBool shareArray(const tqVariant& object, const char* name, void* data, tqInt32 size)
{
    tqMemberAccess access(object, name);
    if (!access.isOk())
    {
        return false;
    }
    const M::Type type = access.getClassMember().getType();
    if (type == M::TYPE_ARRAY)
    {
        tqArrayBase& array = access.asArray<char>();
        array.m_data = data;
        array.m_size = size;
        // Sets all the flag bits and records a capacity equal to the size: 12 elements give a
        // capacity of 12, with no spare room.
        array.m_capacityAndFlags = tqArrayBase::FLAG_MASK | (size & tqArrayBase::CAPACITY_MASK);
        return true;
    }
    if (type == M::TYPE_SIMPLEARRAY)
    {
        access.asSimpleArray() = tqMemberAccess::SimpleArray(data, size);
        return true;
    }
    return false;
}

// Sorts the elements from first to last, both included, in place and by their bytes. Equal
// elements may change their order. The less function must be strict: if it called an element less
// than itself, the scans below could run out of the range. Elements larger than 64 bytes are left
// unsorted.
void quickSort(void* elements, int elementSize, int first, int last, LessFunction less)
{
    const int MAX_ELEMENT = 64;
    if (elements == nullptr || less == nullptr || elementSize <= 0 || elementSize > MAX_ELEMENT)
    {
        return;
    }
    char* base = static_cast<char*>(elements);
    char pivot[MAX_ELEMENT];
    char swap[MAX_ELEMENT];
    // The index is widened before the multiplication, so on 64-bit hosts a large offset does not
    // overflow an int.
    auto at = [&](int k) { return base + std::ptrdiff_t(k) * elementSize; };
    while (first < last)
    {
        // The pivot is copied out because the swaps below may move the element it came from.
        // Taking half the distance avoids overflow in first + last.
        std::memcpy(pivot, at(first + (last - first) / 2), std::size_t(elementSize));
        int i = first;
        int j = last;
        do
        {
            // Both scans stop at elements equal to the pivot, so on the first pass the pivot
            // itself keeps them inside the range.
            while (less(at(i), pivot))
            {
                i++;
            }
            while (less(pivot, at(j)))
            {
                j--;
            }
            if (i <= j)
            {
                // An element is not swapped with itself, as memcpy does not allow overlapping
                // source and destination.
                if (i != j)
                {
                    std::memcpy(swap, at(i), std::size_t(elementSize));
                    std::memcpy(at(i), at(j), std::size_t(elementSize));
                    std::memcpy(at(j), swap, std::size_t(elementSize));
                }
                // Both indexes move on even when they meet, or the loop would not end. With 3, 1,
                // 2 the pivot is 1: j stops at index 1, the swap gives 1, 3, 2, and i = 1 and j =
                // 0 leave the loop. The left part is a single element, and the next pass sorts 3,
                // 2.
                i++;
                j--;
            }
        } while (i <= j);
        // The two parts are disjoint, so which is sorted first does not change the result; recursing
        // into the smaller one bounds the depth by log2 of the count whatever a file holds.
        if (j - first < last - i)
        {
            quickSort(elements, elementSize, first, j, less);
            first = i;
        }
        else
        {
            quickSort(elements, elementSize, i, last, less);
            last = j;
        }
    }
}
} // namespace tqCompat_tq500b1_tq610r1
