/*
 * Sets a value and its type code together, so that the type tells which form the value area holds.
 */
#include "Common/Base/Reflection/Class/tqTypedUnion.h"

#include <cstring>

tqResult tqTypedUnion::setElementary(tqClassMember::Type type, const void* address)
{
    const int size = tqClassMember::getTypeProperties(type).m_size;
    // A null address fails too, and a size of exactly 64 still fits.
    if (size < 0 || size > VALUE_AREA_SIZE || address == nullptr)
    {
        return TQ_FAILURE;
    }
    std::memcpy(m_value.m_elements, address, std::size_t(size));
    m_type = tqUint32(type);
    return TQ_SUCCESS;
}

void tqTypedUnion::setPointer(void* pointer, const tqClass* klass)
{
    m_value.m_pointer = {pointer, klass};
    m_type = tqClassMember::TYPE_POINTER;
}

void tqTypedUnion::setEnum(tqInt32 value, const tqClassEnum* enumClass)
{
    m_value.m_enum = {value, enumClass};
    m_type = tqClassMember::TYPE_ENUM;
}
