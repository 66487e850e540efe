#pragma once
// One default value with its type, as tqClass::getDefault gives it: a type code and a 64-byte value area.
// A pointer default holds the pointer and then the pointed-to class, an enum default the i32 value and
// then the enum, every other type a raw copy of the value.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Reflection/Member/tqClassMember.h"

class tqClass;
class tqClassEnum;

class tqTypedUnion
{
public:
    enum
    {
        VALUE_AREA_SIZE = 64
    };

    struct PointerValue
    {
        void* m_pointer;
        const tqClass* m_class;
    };

    struct EnumValue
    {
        tqInt32 m_value;
        const tqClassEnum* m_enum;
    };

    tqTypedUnion() : m_type(tqClassMember::TYPE_VOID) { m_value.m_pointer = {nullptr, nullptr}; }

    tqClassMember::Type getType() const { return tqClassMember::Type(m_type); }

    // Copies the type table's size for type from address and sets the type; TQ_FAILURE (and nothing
    // changed) when that size is negative or above the value area.
    tqResult setElementary(tqClassMember::Type type, const void* address);
    void setPointer(void* pointer, const tqClass* klass);
    void setEnum(tqInt32 value, const tqClassEnum* enumClass);

    const void* getElementaryAddress() const { return m_value.m_elements; }
    const PointerValue& getPointer() const { return m_value.m_pointer; }
    const EnumValue& getEnum() const { return m_value.m_enum; }

private:
    tqUint32 m_type;
    union Value
    {
        alignas(16) tqUint8 m_elements[VALUE_AREA_SIZE];
        PointerValue m_pointer;
        EnumValue m_enum;
    } m_value;
};
