#pragma once
// Named values attached to a class, member or enum descriptor (ranges, user-interface hints, ...). Static
// data of the class table, like the descriptors.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Reflection/Variant/tqVariant.h"

class tqCustomAttributesAttribute
{
public:
    const char* m_name;
    tqVariant m_value;
};

class tqCustomAttributes
{
public:
    // The value of the first attribute of exactly that name, or null.
    const tqVariant* getAttribute(const char* name) const;

    // A data pointer and a count, declared as two fields so that the C++ layout matches the structure
    // layout's simple-array rule (pointer, then i32 count).
    const tqCustomAttributesAttribute* m_attributes;
    tqInt32 m_numAttributes;
};
