// Default values of members, read from the defaults blocks of the declaring classes.

#include <cstring>

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Class/tqTypedUnion.h"
#include "Common/Base/System/Io/Writer/tqStreamWriter.h"

tqResult tqClass::getDefaultAddressOf(const tqClass* owner, int local, const void*& address) const
{
    // owner is null when no class of the chain declares the member, so it is tested before its
    // fields are read.
    if (owner == nullptr || owner->m_defaults == nullptr || local < 0 || local >= owner->m_numDeclaredMembers)
    {
        return TQ_FAILURE;
    }
    const char* block = static_cast<const char*>(owner->m_defaults);
    tqInt32 offset;
    // Slot local of the offset table lies 4 * local bytes into the block, and the offset it holds
    // counts from the block start, not from the slot: for local 2 the i32 at byte 8 is read, and a
    // 24 there gives block + 24. memcpy makes no demand on the block's alignment.
    std::memcpy(&offset, block + sizeof(tqInt32) * std::size_t(local), sizeof(offset));
    if (offset < 0)
    {
        return TQ_FAILURE;
    }
    address = block + offset;
    return TQ_SUCCESS;
}

tqResult tqClass::getDefaultAddress(int i, const void*& address, const tqClassMember*& member) const
{
    if (i < 0 || i >= getNumMembers())
    {
        return TQ_FAILURE;
    }
    int local = 0;
    const tqClass* owner = findMemberOwner(i, local);
    // The lookup fills a local and both outputs are set only after it succeeds, so a failed call
    // leaves the caller's address and member untouched.
    const void* found = nullptr;
    if (getDefaultAddressOf(owner, local, found) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    address = found;
    member = &owner->m_declaredMembers[local];
    return TQ_SUCCESS;
}

namespace
{
tqResult writeDefault(const void* address, const tqClassMember& member, tqStreamWriter* writer)
{
    const int size = member.getSizeInBytes();
    // Both checks come before the write, so a member with a negative size puts no bytes into the
    // stream.
    if (size < 0 || writer == nullptr)
    {
        return TQ_FAILURE;
    }
    writer->write(address, size);
    return TQ_SUCCESS;
}
} // namespace

tqResult tqClass::getDefault(int i, tqStreamWriter* writer) const
{
    const void* address = nullptr;
    const tqClassMember* member = nullptr;
    if (getDefaultAddress(i, address, member) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    return writeDefault(address, *member, writer);
}

tqResult tqClass::getDeclaredDefault(int declaredIndex, tqStreamWriter* writer) const
{
    const void* address = nullptr;
    // The index counts this class's own members, so no chain walk is needed: where the ancestors
    // declare 3 members, declared index 1 is chain index 4.
    if (getDefaultAddressOf(this, declaredIndex, address) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    return writeDefault(address, m_declaredMembers[declaredIndex], writer);
}

tqResult tqClass::fillTypedDefault(const void* address, const tqClassMember& member, tqTypedUnion& value)
{
    switch (member.m_type)
    {
    case tqClassMember::TYPE_POINTER:
    {
        void* pointer;
        std::memcpy(&pointer, address, sizeof(pointer));
        // The block supplies only the pointer's bytes; the pointed-to class comes from the member
        // record.
        value.setPointer(pointer, member.m_class);
        return TQ_SUCCESS;
    }
    case tqClassMember::TYPE_ENUM:
        value.setEnum(member.getEnumValue(address), member.m_enum);
        return TQ_SUCCESS;
    default:
        // Structs and flags have no elementary size and fail here; a fixed-size array gives its first
        // element.
        return value.setElementary(member.getType(), address);
    }
}

tqResult tqClass::getDefault(int i, tqTypedUnion& value) const
{
    const void* address = nullptr;
    const tqClassMember* member = nullptr;
    if (getDefaultAddress(i, address, member) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    return fillTypedDefault(address, *member, value);
}

tqResult tqClass::getDeclaredDefault(int declaredIndex, tqTypedUnion& value) const
{
    const void* address = nullptr;
    if (getDefaultAddressOf(this, declaredIndex, address) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    return fillTypedDefault(address, m_declaredMembers[declaredIndex], value);
}
