// By-name member access and enum-item caches of the update step to "Tarqo-4.0.0-b2", shared by its atom
// writers and version functions. Values go through memcpy: a member's bytes are read and written only
// when the member has the value's size.

#include <cstring>

#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Enum/tqClassEnum.h"
#include "Common/Compat/tqVersionMemberValues.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Compat/updates/tqCompat_tq400b1_tq400b2.h"
#include "Common/Serialize/Packfile/tqObjectUpdateTracker.h"

namespace tqCompat_tq400b1_tq400b2
{
// Once found, the value is returned without looking at the object again, so one item must serve
// one enum only. A failed lookup is not remembered and is tried again on the next call. The output
// is written even on failure, so callers must check the result.
tqBool CachedItem::fromTypeMember(const tqVariant& object, int& value)
{
    if (!m_found && object.m_object != nullptr &&
        tqVersionUtil::getTypeEnumValue(object, m_name, m_value) == TQ_SUCCESS)
    {
        m_found = true;
    }
    value = m_value;
    return m_found;
}

// Shares its cache with fromTypeMember. A null enum is allowed and simply counts as not found,
// unless the value is already cached.
tqBool CachedItem::fromEnum(const tqClassEnum* items, int& value)
{
    if (!m_found && items != nullptr && items->getValueOfName(m_name, &m_value) == TQ_SUCCESS)
    {
        m_found = true;
    }
    value = m_value;
    return m_found;
}

void* Members::address(const char* name, int size) const
{
    return tqVersionMembers::sizedAddress(m_object, name, size);
}

// The result refers to memory inside the parent object, so its setters change the parent. A
// missing member or one that is no struct gives an empty view, which lets callers chain lookups
// without checking each step.
Members Members::structMember(const char* name) const
{
    tqMemberAccess access(m_object, name);
    if (!access.isOk() || access.getClassMember().getType() != tqClassMember::TYPE_STRUCT)
    {
        return Members(tqVariant());
    }
    return Members(access.object());
}

// Checks neither type nor size, so real() or vector() can still return zeros for a member that
// exists.
tqBool Members::has(const char* name) const
{
    return tqMemberAccess(m_object, name).isOk();
}

// Zero stands for a missing member as well as for a stored zero. Where the difference matters,
// callers ask has() first, as updateMotion does.
tqReal Members::real(const char* name) const
{
    tqReal value = 0.0f;
    if (const void* at = address(name, sizeof(value)))
    {
        std::memcpy(&value, at, sizeof(value));
    }
    return value;
}

// Takes enums and flags as well as plain integers, which is why it goes through the reflected
// member and not through a fixed-size copy.
int Members::integer(const char* name) const
{
    tqMemberAccess access(m_object, name);
    if (!access.isOk() || !tqVersionMembers::isIntegerUpTo32Bits(access.getClassMember().getType()))
    {
        return 0;
    }
    return access.getClassMember().getEnumValue(access.getAddress()); // 0 for other sizes
}

void** Members::pointerSlot(const char* name, int index) const
{
    tqMemberAccess access(m_object, name);
    if (!access.isOk() || access.getClassMember().getType() != tqClassMember::TYPE_POINTER)
    {
        return nullptr;
    }
    const int fixedCount = access.getClassMember().getCstyleArraySize();
    // A member that is no C-style array has a count of 0 and is treated as one slot. A two-element
    // array accepts indices 0 and 1, a single pointer only 0.
    if (index < 0 || index >= (fixedCount > 0 ? fixedCount : 1))
    {
        return nullptr;
    }
    // Returns the slot's address and not its content, because the tracker has to know where the
    // pointer is stored.
    return &access.asPointer(index);
}

// Null means either that no such slot exists or that the stored pointer is null.
void* Members::pointer(const char* name, int index) const
{
    void** slot = pointerSlot(name, index);
    return slot != nullptr ? *slot : nullptr;
}

// All four components are copied. The fourth can carry data: updateMotion puts the inverse mass
// there.
tqVector4 Members::vector(const char* name) const
{
    tqVector4 value(0.0f, 0.0f, 0.0f, 0.0f);
    if (const void* at = address(name, sizeof(value)))
    {
        std::memcpy(static_cast<void*>(&value), at, sizeof(value));
    }
    return value;
}

// The fallback is an all-zero matrix and not the identity, so a product with it is zero too.
tqRotation Members::rotation(const char* name) const
{
    const tqVector4 zero(0.0f, 0.0f, 0.0f, 0.0f);
    tqRotation value = fromColumns(zero, zero, zero);
    if (const void* at = address(name, sizeof(value)))
    {
        std::memcpy(static_cast<void*>(&value), at, sizeof(value));
    }
    return value;
}

// A missing member or one of another size is skipped silently; the other setters that copy bytes
// behave the same way.
void Members::setReal(const char* name, tqReal value) const
{
    if (void* at = address(name, sizeof(value)))
    {
        std::memcpy(at, &value, sizeof(value));
    }
}

void Members::setInteger(const char* name, int value) const
{
    tqMemberAccess access(m_object, name);
    if (access.isOk() && tqVersionMembers::isIntegerUpTo32Bits(access.getClassMember().getType()))
    {
        access.getClassMember().setEnumValue(access.getAddress(), value); // nothing for other sizes
    }
}

// Returns the slot so that the caller can hand it to the tracker, or null if nothing was stored.
// It does not register the pointer itself.
void** Members::setPointer(const char* name, void* value, int index) const
{
    void** slot = pointerSlot(name, index);
    if (slot != nullptr)
    {
        *slot = value;
    }
    return slot;
}

void Members::setVector(const char* name, const tqVector4& value) const
{
    if (void* at = address(name, sizeof(value)))
    {
        std::memcpy(at, static_cast<const void*>(&value), sizeof(value));
    }
}

void Members::setRotation(const char* name, const tqRotation& value) const
{
    if (void* at = address(name, sizeof(value)))
    {
        std::memcpy(at, static_cast<const void*>(&value), sizeof(value));
    }
}

// Copies rotation and translation in one block, so the member must have exactly the size of
// tqTransform.
void Members::setTransform(const char* name, const tqTransform& value) const
{
    if (void* at = address(name, sizeof(value)))
    {
        std::memcpy(at, static_cast<const void*>(&value), sizeof(value));
    }
}
} // namespace tqCompat_tq400b1_tq400b2
