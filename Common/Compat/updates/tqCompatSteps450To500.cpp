// Member operations shared by the version functions of the steps from "Tarqo-4.5.0-b1" to "Tarqo-5.0.0-b1".

#include "Common/Compat/updates/tqCompatSteps450To500.h"

#include <cstring>

#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Compat/tqVersionMemberValues.h"
#include "Common/Serialize/Packfile/tqObjectUpdateTracker.h"

namespace
{
// Reads, writes and re-homes single members of reflected objects, looking each one up by name so
// that a differing layout needs no separate code. Both integer operations take the same path: the
// member's type is resolved to a width and signedness, the index is checked, and the resulting
// address goes to a sized load or store. The array operations rewrite only the array header, and
// mark its storage as not owned. A failed lookup or type check comes back as false or null before
// anything in the object has changed.
typedef tqClassMember M;

// Filled by storageOf only when it returns true. The size is that of one element, so it also
// serves as the stride through a fixed array.
struct IntegerStorage
{
    int m_size;
    bool m_signed;
};

// How an element of the member stores its integer; false for members that hold no integer.
bool storageOf(const tqClassMember& member, IntegerStorage& storage)
{
    int type = member.getType();
    // This comes before the enum test because the subtype it yields is the type that the later
    // tests and the switch judge.
    if (type == M::TYPE_ZERO)
    {
        type = member.getSubType();
    }
    if (type == M::TYPE_ENUM || type == M::TYPE_FLAGS)
    {
        type = member.getSubType(); // an enum stores its value in its subtype
    }
    switch (type)
    {
    case M::TYPE_BOOL:
    case M::TYPE_UINT8:
    case M::TYPE_UINT16:
    case M::TYPE_UINT32:
    case M::TYPE_UINT64:
    case M::TYPE_ULONG:
    case M::TYPE_POINTER:
        storage = {M::getTypeProperties(type).m_size, false};
        return true;
    case M::TYPE_CHAR:
    case M::TYPE_INT8:
    case M::TYPE_INT16:
    case M::TYPE_INT32:
    case M::TYPE_INT64:
        storage = {M::getTypeProperties(type).m_size, true};
        return true;
    default:
        return false;
    }
}

bool isIntegerSize(int size)
{
    return size == 1 || size == 2 || size == 4 || size == 8;
}

// The element's address and storage; null when the member is missing, not an integer or too short.
char* integerElement(const tqVariant& object, const char* member, int index, IntegerStorage& storage)
{
    tqMemberAccess access(object, member);
    if (!access.isOk() || !storageOf(access.getClassMember(), storage))
    {
        return nullptr;
    }
    // A plain member reports no fixed array size and counts as one element, so only index 0 passes
    // for it.
    const int count =
        access.getClassMember().getCstyleArraySize() > 0 ? access.getClassMember().getCstyleArraySize() : 1;
    if (index < 0 || index >= count)
    {
        return nullptr;
    }
    // Index 3 of a 16-bit array lies 3 * 2 = 6 bytes past the member's address.
    return static_cast<char*>(access.getAddress()) + std::ptrdiff_t(index) * storage.m_size;
}
} // namespace

bool tqCompatSteps450To500::readInteger(const tqVariant& object, const char* member, tqInt64& value,
                                        int index)
{
    IntegerStorage storage;
    const char* element = integerElement(object, member, index, storage);
    if (element == nullptr)
    {
        return false;
    }
    if (!isIntegerSize(storage.m_size))
    {
        return false;
    }
    // Signedness matters only on reading: the byte 0xFF gives -1 from an int8 member and 255 from
    // a uint8 one.
    value = tqVersionMembers::loadSizedInteger(element, storage.m_size, storage.m_signed);
    return true;
}

bool tqCompatSteps450To500::writeInteger(const tqVariant& object, const char* member, tqInt64 value,
                                         int index)
{
    IntegerStorage storage;
    char* element = integerElement(object, member, index, storage);
    if (element == nullptr)
    {
        return false;
    }
    if (!isIntegerSize(storage.m_size))
    {
        return false;
    }
    // The value is not range-checked: 300 (0x12C) written to an 8-bit member leaves 0x2C, which is
    // 44.
    tqVersionMembers::storeSizedInteger(element, storage.m_size, value);
    return true;
}

bool tqCompatSteps450To500::readReal(const tqVariant& object, const char* member, tqReal& value)
{
    tqMemberAccess access(object, member);
    // Unlike the integer path, this does not look at the subtype, so a real stored as TYPE_ZERO is
    // refused.
    if (!access.isOk() || access.getClassMember().getType() != M::TYPE_REAL)
    {
        return false;
    }
    value = access.asReal();
    return true;
}

void* tqCompatSteps450To500::allocateTrackedArray(const tqMemberAccess& array, tqInt32 count,
                                                  tqInt32 elementSize, tqObjectUpdateTracker& tracker)
{
    // Dividing the mask instead of multiplying the count keeps the test itself from overflowing,
    // and ensures that the byte size computed below fits in 32 bits.
    if (!array.isOk() || array.getClassMember().getType() != M::TYPE_ARRAY || count < 0 || elementSize <= 0 ||
        count > tqArrayBase::CAPACITY_MASK / elementSize)
    {
        return nullptr;
    }
    // The char element type only gives access to the header; m_size and the capacity still count
    // whole elements, not bytes.
    tqArrayBase& header = array.asArray<char>();
    if (count == 0)
    {
        header.m_data = nullptr;
        header.m_size = 0;
        header.m_capacityAndFlags = tqArrayBase::FLAG_MASK;
        return nullptr;
    }
    const tqInt32 bytes = count * elementSize;
    void* storage = tqThreadMemory::getInstance().allocateChunk(bytes, TQ_MEMORY_CLASS_ARRAY);
    if (storage == nullptr)
    {
        return nullptr;
    }
    // Elements the caller never fills therefore read as zero.
    std::memset(storage, 0, std::size_t(bytes));
    tracker.addChunk(storage, bytes, TQ_MEMORY_CLASS_ARRAY);
    header.m_data = storage;
    header.m_size = count;
    header.m_capacityAndFlags = tqArrayBase::FLAG_MASK | count;
    return storage;
}

bool tqCompatSteps450To500::shareArrayStorage(const tqVariant& oldObject, const tqVariant& newObject,
                                              const char* member)
{
    tqMemberAccess from(oldObject, member);
    tqMemberAccess to(newObject, member);
    if (!from.isOk() || !to.isOk() || from.getClassMember().getType() != M::TYPE_ARRAY ||
        to.getClassMember().getType() != M::TYPE_ARRAY)
    {
        return false;
    }
    const int elementSize = to.getClassMember().getArrayMemberSize();
    // Only the sizes are compared, so the caller must know that equally sized elements also mean
    // the same thing.
    if (elementSize <= 0 || elementSize != from.getClassMember().getArrayMemberSize())
    {
        return false; // the new object would read its elements in a layout they do not have
    }
    const tqArrayBase& source = from.asArray<char>();
    tqArrayBase& target = to.asArray<char>();
    target.m_data = source.m_data;
    target.m_size = source.m_size;
    target.m_capacityAndFlags = source.m_capacityAndFlags | tqArrayBase::FLAG_MASK;
    return true;
}
