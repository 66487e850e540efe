/*
 * Works out how many bytes a reflected member takes and how it is aligned in a host object, and
 * uses that size to read and write enum values. Plain types come from the static type table and
 * enum and flags members from their storage type. Struct sizes are asked of the class, so they are
 * only as current as its object size, while struct alignment is found by recursing through the
 * class's members.
 */
#include "Common/Base/Reflection/Member/tqClassMember.h"

#include <cstring>

#include "Common/Base/Reflection/Attribute/tqCustomAttributes.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/tqReflectionLimits.h"

namespace
{
int elementCount(const tqClassMember& m)
{
    return m.m_cArraySize != 0 ? m.m_cArraySize : 1;
}

int raiseByFlags(int alignment, tqUint16 flags)
{
    if ((flags & (tqClassMember::ALIGN_8 | tqClassMember::ALIGN_16)) == 0)
    {
        return alignment;
    }
    // ALIGN_16 wins when both flags are set, and a flag never lowers: a tqInt32 with ALIGN_8 goes
    // from 4 to 8, a tqVector4 stays at 16.
    const int wanted = (flags & tqClassMember::ALIGN_16) != 0 ? 16 : 8;
    return alignment > wanted ? alignment : wanted;
}

int memberAlignment(const tqClassMember& m, int depth);

// The largest alignment of the members of klass and its ancestors, at least 1.
int structAlignment(const tqClass* klass, int depth)
{
    int largest = 1;
    // Embedded structs recurse through memberAlignment, so the depth limit ends the walk even when
    // a class contains itself. A missing class counts as alignment 1.
    if (klass == nullptr || depth >= TQ_REFLECTION_MAX_NESTING)
    {
        return largest;
    }
    const int n = klass->getNumMembers();
    for (int i = 0; i < n; ++i)
    {
        const int a = memberAlignment(klass->getMember(i), depth + 1);
        if (a > largest)
        {
            largest = a;
        }
    }
    return largest;
}

int memberAlignment(const tqClassMember& m, int depth)
{
    int type = m.m_type;
    if (type == tqClassMember::TYPE_ENUM || type == tqClassMember::TYPE_FLAGS)
    {
        type = m.m_subtype;
    }
    int alignment;
    if (type == tqClassMember::TYPE_STRUCT)
    {
        alignment = structAlignment(m.m_class, depth);
    }
    else
    {
        alignment = tqClassMember::getTypeProperties(type).m_alignment;
    }
    return raiseByFlags(alignment, m.m_flags);
}
} // namespace

const tqVariant* tqClassMember::getAttribute(const char* name) const
{
    return m_attributes != nullptr ? m_attributes->getAttribute(name) : nullptr;
}

int tqClassMember::getSizeInBytes() const
{
    int elementSize;
    switch (m_type)
    {
    case TYPE_VOID:
    case TYPE_ZERO:
    case TYPE_INPLACEARRAY:
        return -1;
    case TYPE_ENUM:
    case TYPE_FLAGS:
        elementSize = getTypeProperties(m_subtype).m_size;
        break;
    case TYPE_STRUCT:
        if (m_class == nullptr)
        {
            return -1;
        }
        elementSize = m_class->getObjectSize();
        break;
    default:
        elementSize = getTypeProperties(m_type).m_size;
        break;
    }
    // Tested before multiplying, or an unsized type with a count of 3 would give -3 instead of -1.
    if (elementSize < 0)
    {
        return -1;
    }
    return elementSize * elementCount(*this);
}

int tqClassMember::getAlignment() const
{
    return memberAlignment(*this, 0);
}

int tqClassMember::getArrayMemberSize() const
{
    switch (m_subtype)
    {
    case TYPE_ENUM:
    case TYPE_FLAGS:
        // The subtype already holds the enum code, so no storage type is left to size an element
        // by.
        return -1;
    case TYPE_STRUCT:
        return m_class != nullptr ? m_class->getObjectSize() : -1;
    default:
        return getTypeProperties(m_subtype).m_size;
    }
}

int tqClassMember::getEnumValue(const void* address) const
{
    switch (getSizeInBytes())
    {
    case 1:
    {
        // Copying bytes puts no alignment demand on address. The signed type makes a stored 0xFF
        // read as -1, even for a TYPE_UINT8 subtype.
        tqInt8 v;
        std::memcpy(&v, address, 1);
        return v;
    }
    case 2:
    {
        tqInt16 v;
        std::memcpy(&v, address, 2);
        return v;
    }
    case 4:
    {
        tqInt32 v;
        std::memcpy(&v, address, 4);
        return v;
    }
    default:
        return 0;
    }
}

// Values outside the signed storage range do not read back unchanged: 300 in one byte returns as
// 44. Sizes other than 1, 2 and 4 leave address untouched.
void tqClassMember::setEnumValue(void* address, int value) const
{
    switch (getSizeInBytes())
    {
    case 1:
    {
        const tqInt8 v = tqInt8(value);
        std::memcpy(address, &v, 1);
        break;
    }
    case 2:
    {
        const tqInt16 v = tqInt16(value);
        std::memcpy(address, &v, 2);
        break;
    }
    case 4:
    {
        const tqInt32 v = tqInt32(value);
        std::memcpy(address, &v, 4);
        break;
    }
    default:
        break;
    }
}
