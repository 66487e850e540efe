#include "Common/Serialize/Classes/tqClassLayoutClasses.h"

#include <cstddef>

#include "Common/Base/Reflection/tqInternalClass.h"

#define TQ_MEMBER_OFFSET(TYPE, FIELD) tqUint16(offsetof(TYPE, FIELD))

typedef tqClassMember M;

const tqClassEnumItem tqClassMemberTypeItems[tqClassMember::TYPE_MAX + 1] = {
    {0, "TYPE_VOID"},         {1, "TYPE_BOOL"},
    {2, "TYPE_CHAR"},         {3, "TYPE_INT8"},
    {4, "TYPE_UINT8"},        {5, "TYPE_INT16"},
    {6, "TYPE_UINT16"},       {7, "TYPE_INT32"},
    {8, "TYPE_UINT32"},       {9, "TYPE_INT64"},
    {10, "TYPE_UINT64"},      {11, "TYPE_REAL"},
    {12, "TYPE_VECTOR4"},     {13, "TYPE_QUATERNION"},
    {14, "TYPE_MATRIX3"},     {15, "TYPE_ROTATION"},
    {16, "TYPE_QSTRANSFORM"}, {17, "TYPE_MATRIX4"},
    {18, "TYPE_TRANSFORM"},   {19, "TYPE_ZERO"},
    {20, "TYPE_POINTER"},     {21, "TYPE_FUNCTIONPOINTER"},
    {22, "TYPE_ARRAY"},       {23, "TYPE_INPLACEARRAY"},
    {24, "TYPE_ENUM"},        {25, "TYPE_STRUCT"},
    {26, "TYPE_SIMPLEARRAY"}, {27, "TYPE_HOMOGENEOUSARRAY"},
    {28, "TYPE_VARIANT"},     {29, "TYPE_CSTRING"},
    {30, "TYPE_ULONG"},       {31, "TYPE_FLAGS"},
    {32, "TYPE_MAX"},
};

namespace
{
tqInternalClassEnumItem s_memberFlagsItems[] = {
    {1, "POINTER_OPTIONAL"}, {2, "POINTER_VOIDSTAR"}, {8, "ENUM_8"},
    {16, "ENUM_16"},         {32, "ENUM_32"},         {64, "ARRAY_RAWDATA"},
};

tqInternalClassEnumItem s_rangeItems[] = {
    {0, "INVALID"},  {1, "DEFAULT"},   {2, "ABS_MIN"},    {4, "ABS_MAX"},
    {8, "SOFT_MIN"}, {16, "SOFT_MAX"}, {32, "RANGE_MAX"},
};

// The member record's enums, declared by both generations' member layouts.
tqInternalClassEnum s_oldMemberEnums[] = {
    {"Type", tqClassMemberTypeItems, 33, nullptr, 0},
    {"Flags", s_memberFlagsItems, 6, nullptr, 0},
    {"Range", s_rangeItems, 7, nullptr, 0},
};
tqInternalClassEnum s_xmlMemberEnums[] = {
    {"Type", tqClassMemberTypeItems, 33, nullptr, 0},
    {"Flags", s_memberFlagsItems, 6, nullptr, 0},
    {"Range", s_rangeItems, 7, nullptr, 0},
};

// First generation.

tqInternalClassMember s_oldClassWithVtableMembers[] = {
    {"name", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqClass, m_name),
     nullptr},
    {"parent", &tqOldClassClassWithVtable, nullptr, M::TYPE_POINTER, M::TYPE_STRUCT, 0, 0,
     TQ_MEMBER_OFFSET(tqClass, m_parent), nullptr},
    {"objectSize", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqClass, m_objectSize), nullptr},
    {"numImplementedInterfaces", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqClass, m_numImplementedInterfaces), nullptr},
    {"declaredEnums", &tqOldClassEnumClass, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_STRUCT, 0, 0,
     TQ_MEMBER_OFFSET(tqClass, m_declaredEnums), nullptr},
    {"declaredMembers", &tqOldClassMemberClass, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_STRUCT, 0, 0,
     TQ_MEMBER_OFFSET(tqClass, m_declaredMembers), nullptr},
    {"hasVtable", nullptr, nullptr, M::TYPE_BOOL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqClass, m_defaults),
     nullptr},
};

tqInternalClassMember s_oldClassWithDefaultsMembers[] = {
    {"name", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqClass, m_name),
     nullptr},
    {"parent", &tqOldClassClassWithDefaults, nullptr, M::TYPE_POINTER, M::TYPE_STRUCT, 0, 0,
     TQ_MEMBER_OFFSET(tqClass, m_parent), nullptr},
    {"objectSize", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqClass, m_objectSize), nullptr},
    {"numImplementedInterfaces", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqClass, m_numImplementedInterfaces), nullptr},
    {"declaredEnums", &tqOldClassEnumClass, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_STRUCT, 0, 0,
     TQ_MEMBER_OFFSET(tqClass, m_declaredEnums), nullptr},
    {"declaredMembers", &tqOldClassMemberClass, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_STRUCT, 0, 0,
     TQ_MEMBER_OFFSET(tqClass, m_declaredMembers), nullptr},
    {"defaults", nullptr, nullptr, M::TYPE_POINTER, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqClass, m_defaults),
     nullptr},
};

tqInternalClassMember s_oldMemberMembers[] = {
    {"name", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqClassMember, m_name),
     nullptr},
    {"class", &tqOldClassClassWithVtable, nullptr, M::TYPE_POINTER, M::TYPE_STRUCT, 0, 0,
     TQ_MEMBER_OFFSET(tqClassMember, m_class), nullptr},
    {"enum", &tqOldClassEnumClass, nullptr, M::TYPE_POINTER, M::TYPE_STRUCT, 0, 0,
     TQ_MEMBER_OFFSET(tqClassMember, m_enum), nullptr},
    {"type", nullptr, &s_oldMemberEnums[0], M::TYPE_ENUM, M::TYPE_INT8, 0, 0,
     TQ_MEMBER_OFFSET(tqClassMember, m_type), nullptr},
    {"subtype", nullptr, &s_oldMemberEnums[0], M::TYPE_ENUM, M::TYPE_INT8, 0, 0,
     TQ_MEMBER_OFFSET(tqClassMember, m_subtype), nullptr},
    {"cArraySize", nullptr, nullptr, M::TYPE_INT16, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqClassMember, m_cArraySize), nullptr},
    {"flags", nullptr, nullptr, M::TYPE_UINT16, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqClassMember, m_flags),
     nullptr},
    {"offset", nullptr, nullptr, M::TYPE_UINT16, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqClassMember, m_offset), nullptr},
};

tqInternalClassMember s_oldEnumItemMembers[] = {
    {"value", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqClassEnumItem, m_value),
     nullptr},
    {"name", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqClassEnumItem, m_name),
     nullptr},
};

tqInternalClassMember s_oldEnumMembers[] = {
    {"name", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqClassEnum, m_name),
     nullptr},
    {"items", &tqOldClassEnumItemClass, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_STRUCT, 0, 0,
     TQ_MEMBER_OFFSET(tqClassEnum, m_items), nullptr},
};

// Second generation.

tqInternalClassMember s_xmlClassWithVtableMembers[] = {
    {"name", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqClass, m_name),
     nullptr},
    {"parent", &tqXmlClassClassWithVtable, nullptr, M::TYPE_POINTER, M::TYPE_STRUCT, 0, 0,
     TQ_MEMBER_OFFSET(tqClass, m_parent), nullptr},
    {"objectSize", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqClass, m_objectSize), nullptr},
    {"numImplementedInterfaces", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqClass, m_numImplementedInterfaces), nullptr},
    {"declaredEnums", &tqXmlClassEnumClass, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_STRUCT, 0, 0,
     TQ_MEMBER_OFFSET(tqClass, m_declaredEnums), nullptr},
    {"declaredMembers", &tqXmlClassMemberClass, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_STRUCT, 0, 0,
     TQ_MEMBER_OFFSET(tqClass, m_declaredMembers), nullptr},
    {"hasVtable", nullptr, nullptr, M::TYPE_BOOL, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqClass, m_defaults),
     nullptr},
    {"customAttributes", nullptr, nullptr, M::TYPE_POINTER, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqClass, m_attributes), nullptr},
    {"flags", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqClass, m_flags),
     nullptr},
    {"describedVersion", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqClass, m_describedVersion), nullptr},
};

tqInternalClassMember s_xmlClassWithDefaultsMembers[] = {
    {"name", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqClass, m_name),
     nullptr},
    {"parent", &tqXmlClassClassWithDefaults, nullptr, M::TYPE_POINTER, M::TYPE_STRUCT, 0, 0,
     TQ_MEMBER_OFFSET(tqClass, m_parent), nullptr},
    {"objectSize", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqClass, m_objectSize), nullptr},
    {"numImplementedInterfaces", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqClass, m_numImplementedInterfaces), nullptr},
    {"declaredEnums", &tqXmlClassEnumClass, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_STRUCT, 0, 0,
     TQ_MEMBER_OFFSET(tqClass, m_declaredEnums), nullptr},
    {"declaredMembers", &tqXmlClassMemberClass, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_STRUCT, 0, 0,
     TQ_MEMBER_OFFSET(tqClass, m_declaredMembers), nullptr},
    {"defaults", nullptr, nullptr, M::TYPE_POINTER, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqClass, m_defaults),
     nullptr},
    {"customAttributes", nullptr, nullptr, M::TYPE_POINTER, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqClass, m_attributes), nullptr},
    {"flags", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqClass, m_flags),
     nullptr},
    {"describedVersion", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqClass, m_describedVersion), nullptr},
};

tqInternalClassMember s_xmlMemberMembers[] = {
    {"name", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqClassMember, m_name),
     nullptr},
    {"class", &tqXmlClassClassWithVtable, nullptr, M::TYPE_POINTER, M::TYPE_STRUCT, 0, 0,
     TQ_MEMBER_OFFSET(tqClassMember, m_class), nullptr},
    {"enum", &tqXmlClassEnumClass, nullptr, M::TYPE_POINTER, M::TYPE_STRUCT, 0, 0,
     TQ_MEMBER_OFFSET(tqClassMember, m_enum), nullptr},
    {"type", nullptr, &s_xmlMemberEnums[0], M::TYPE_ENUM, M::TYPE_INT8, 0, 0,
     TQ_MEMBER_OFFSET(tqClassMember, m_type), nullptr},
    {"subtype", nullptr, &s_xmlMemberEnums[0], M::TYPE_ENUM, M::TYPE_INT8, 0, 0,
     TQ_MEMBER_OFFSET(tqClassMember, m_subtype), nullptr},
    {"cArraySize", nullptr, nullptr, M::TYPE_INT16, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqClassMember, m_cArraySize), nullptr},
    {"flags", nullptr, nullptr, M::TYPE_UINT16, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqClassMember, m_flags),
     nullptr},
    {"offset", nullptr, nullptr, M::TYPE_UINT16, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqClassMember, m_offset), nullptr},
    {"customAttributes", nullptr, nullptr, M::TYPE_POINTER, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqClassMember, m_attributes), nullptr},
};

tqInternalClassMember s_xmlEnumItemMembers[] = {
    {"value", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqClassEnumItem, m_value),
     nullptr},
    {"name", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqClassEnumItem, m_name),
     nullptr},
};

tqInternalClassMember s_xmlEnumMembers[] = {
    {"name", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0, TQ_MEMBER_OFFSET(tqClassEnum, m_name),
     nullptr},
    {"items", &tqXmlClassEnumItemClass, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_STRUCT, 0, 0,
     TQ_MEMBER_OFFSET(tqClassEnum, m_items), nullptr},
    {"attributes", nullptr, nullptr, M::TYPE_POINTER, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqClassEnum, m_attributes), nullptr},
    {"flags", nullptr, nullptr, M::TYPE_FLAGS, M::TYPE_UINT32, 0, 0, TQ_MEMBER_OFFSET(tqClassEnum, m_flags),
     nullptr},
};
} // namespace

constinit tqClass tqOldClassClassWithVtable("tqClass", nullptr, sizeof(tqClass), nullptr, 0, nullptr, 0,
                                            s_oldClassWithVtableMembers, 7, nullptr, nullptr, 0, 0);
constinit tqClass tqOldClassClassWithDefaults("tqClass", nullptr, sizeof(tqClass), nullptr, 0, nullptr, 0,
                                              s_oldClassWithDefaultsMembers, 7, nullptr, nullptr, 0, 0);
constinit tqClass tqOldClassMemberClass("tqClassMember", nullptr, sizeof(tqClassMember), nullptr, 0,
                                        s_oldMemberEnums, 3, s_oldMemberMembers, 8, nullptr, nullptr, 0, 0);
constinit tqClass tqOldClassEnumItemClass("tqClassEnumItem", nullptr, sizeof(tqClassEnumItem), nullptr, 0,
                                          nullptr, 0, s_oldEnumItemMembers, 2, nullptr, nullptr, 0, 0);
constinit tqClass tqOldClassEnumClass("tqClassEnum", nullptr, sizeof(tqClassEnum), nullptr, 0, nullptr, 0,
                                      s_oldEnumMembers, 2, nullptr, nullptr, 0, 0);

constinit tqClass tqXmlClassClassWithVtable("tqClass", nullptr, sizeof(tqClass), nullptr, 0, nullptr, 0,
                                            s_xmlClassWithVtableMembers, 10, nullptr, nullptr, 0, 0);
constinit tqClass tqXmlClassClassWithDefaults("tqClass", nullptr, sizeof(tqClass), nullptr, 0, nullptr, 0,
                                              s_xmlClassWithDefaultsMembers, 10, nullptr, nullptr, 0, 0);
constinit tqClass tqXmlClassMemberClass("tqClassMember", nullptr, sizeof(tqClassMember), nullptr, 0,
                                        s_xmlMemberEnums, 3, s_xmlMemberMembers, 9, nullptr, nullptr, 0, 0);
constinit tqClass tqXmlClassEnumItemClass("tqClassEnumItem", nullptr, sizeof(tqClassEnumItem), nullptr, 0,
                                          nullptr, 0, s_xmlEnumItemMembers, 2, nullptr, nullptr, 0, 0);
constinit tqClass tqXmlClassEnumClass("tqClassEnum", nullptr, sizeof(tqClassEnum), nullptr, 0, nullptr, 0,
                                      s_xmlEnumMembers, 4, nullptr, nullptr, 0, 0);
