#pragma once
// One release's class list as its data file states it, before anything is derived from it. Names are
// kept byte for byte: they only ever become string data in the generated source.

#include <cstdint>
#include <string>
#include <vector>

namespace tqClassList
{
struct EnumItem
{
    std::int32_t m_value = 0;
    std::string m_name;
};

struct Enum
{
    std::string m_name;
    bool m_itemsKnown = false; // false: the data knows the enum by name only
    std::vector<EnumItem> m_items;
};

// Which enum a member names: none, a declared enum of a class, or a free enum.
struct EnumRef
{
    enum Kind
    {
        NONE,
        CLASS_ENUM,
        FREE_ENUM
    };
    Kind m_kind = NONE;
    std::string m_owner; // CLASS_ENUM only
    std::string m_name;
};

struct Member
{
    std::string m_name;
    int m_type = 0;    // tqClassMember::Type code
    int m_subtype = 0; // tqClassMember::Type code
    int m_arraySize = 0;
    std::string m_className; // empty: none
    EnumRef m_enum;
    int m_flags = 0;
    std::string m_default; // empty: no default
    int m_line = 0;
};

struct Class
{
    std::string m_name;
    std::string m_parent; // empty: none
    int m_interfaces = 0;
    int m_describedVersion = 0;
    bool m_hasSignature = false;
    std::uint32_t m_signature = 0;
    bool m_nameOnly = false; // the data knows the class by name (and enums) only
    std::vector<Enum> m_enums;
    std::vector<Member> m_members;
    int m_line = 0;
};

struct Release
{
    std::string m_tag;
    int m_classVersion = 0;
    std::vector<Enum> m_freeEnums;
    std::vector<Class> m_classes;
};

// The member type codes by their names without the TYPE_ prefix, as tqClassMember::Type numbers
// them; -1 for a name that is none.
int typeCodeOf(const std::string& name);
const char* typeNameOf(int code);

enum TypeCode
{
    VOID = 0,
    BOOL = 1,
    CHAR = 2,
    INT8 = 3,
    UINT8 = 4,
    INT16 = 5,
    UINT16 = 6,
    INT32 = 7,
    UINT32 = 8,
    INT64 = 9,
    UINT64 = 10,
    REAL = 11,
    VECTOR4 = 12,
    QUATERNION = 13,
    MATRIX3 = 14,
    ROTATION = 15,
    QSTRANSFORM = 16,
    MATRIX4 = 17,
    TRANSFORM = 18,
    ZERO = 19,
    POINTER = 20,
    FUNCTIONPOINTER = 21,
    ARRAY = 22,
    INPLACEARRAY = 23,
    ENUM = 24,
    STRUCT = 25,
    SIMPLEARRAY = 26,
    HOMOGENEOUSARRAY = 27,
    VARIANT = 28,
    CSTRING = 29,
    ULONG = 30,
    FLAGS = 31,
    NUM_TYPES = 32
};
} // namespace tqClassList
