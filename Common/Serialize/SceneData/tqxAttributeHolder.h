#pragma once
// Named groups of named values that scene-data objects carry for the tools that made them.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Reflection/Variant/tqVariant.h"

class tqClass;

struct tqxAttribute
{
    enum Hint
    {
        HINT_NONE = 0,
        HINT_IGNORE = 1,
        HINT_TRANSFORM = 2,
        HINT_SCALE = 4,
        HINT_TRANSFORM_AND_SCALE = 6,
        HINT_FLIP = 8
    };

    static const tqClass* staticClass();

    const char* m_name;
    tqVariant m_value;
};

struct tqxAttributeGroup
{
    static const tqClass* staticClass();

    const char* m_name;
    tqxAttribute* m_attributes;
    tqInt32 m_numAttributes;
};

struct tqxAttributeHolder
{
    static const tqClass* staticClass();

    tqxAttributeGroup* m_attributeGroups;
    tqInt32 m_numAttributeGroups;
};
