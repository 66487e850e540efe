/*
 * Builds two closed sets of descriptors, through which class, member, enum and enum item records
 * can themselves be read as ordinary reflected objects. Tables of member rows name each stored
 * field, its type and the live field it lands in, and the class objects at the end wrap those
 * tables with a name and a size. Control never runs through here: everything is data tied together
 * by addresses, and the links form cycles, since a class row leads to members and a member row
 * leads back to a class. The cycles work because the header declares each descriptor before a
 * table takes its address.
 */
#include "Common/Serialize/Classes/tqClassLayoutClasses.h"

#include <cstddef>

#include "Common/Base/Reflection/tqInternalClass.h"

typedef tqClassMember M;

// The position of each entry equals its value, from 0 to 32. The bound is TYPE_MAX + 1, that is
// 33, so an entry too many fails to compile, but one too few would leave a zero value with a null
// name at the end. Adding a type therefore means adding its row here in the same place as in the
// enum.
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
// These are single bits that can be combined: a value of 65 is 64 + 1, ARRAY_RAWDATA with
// POINTER_OPTIONAL. The bit with value 4 has no name in this table. The flags rows of the member
// tables below are plain TYPE_UINT16 without an enum, so these names are declared on the member
// class but no row points to them.
tqInternalClassEnumItem s_memberFlagsItems[] = {
    {1, "POINTER_OPTIONAL"}, {2, "POINTER_VOIDSTAR"}, {8, "ENUM_8"},
    {16, "ENUM_16"},         {32, "ENUM_32"},         {64, "ARRAY_RAWDATA"},
};

// Apart from INVALID, which is 0, the values are single bits from 1 to 32. As with Flags, the enum
// is declared by the member class without any member row using it.
tqInternalClassEnumItem s_rangeItems[] = {
    {0, "INVALID"},  {1, "DEFAULT"},   {2, "ABS_MIN"},    {4, "ABS_MAX"},
    {8, "SOFT_MIN"}, {16, "SOFT_MAX"}, {32, "RANGE_MAX"},
};

// The member record's enums, declared by both generations' member layouts.
tqInternalClassEnum s_oldMemberEnums[] = {
    {"Type", tqClassMemberTypeItems, TQ_ARRAY_COUNT(tqClassMemberTypeItems), nullptr, 0},
    {"Flags", s_memberFlagsItems, TQ_ARRAY_COUNT(s_memberFlagsItems), nullptr, 0},
    {"Range", s_rangeItems, TQ_ARRAY_COUNT(s_rangeItems), nullptr, 0},
};
// The second generation has its own array so that its rows can point into their own set, but the
// item tables behind both arrays are the same objects, so a change to an item shows in both
// generations. Type must stay at index 0, because the type and subtype rows take the address of
// that element.
tqInternalClassEnum s_xmlMemberEnums[] = {
    {"Type", tqClassMemberTypeItems, TQ_ARRAY_COUNT(tqClassMemberTypeItems), nullptr, 0},
    {"Flags", s_memberFlagsItems, TQ_ARRAY_COUNT(s_memberFlagsItems), nullptr, 0},
    {"Range", s_rangeItems, TQ_ARRAY_COUNT(s_rangeItems), nullptr, 0},
};

// First generation.

tqInternalClassMember s_oldClassWithVtableMembers[] = {
    TQ_MEMBER("name", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0, tqClass, m_name),
    TQ_MEMBER("parent", &tqOldClassClassWithVtable, nullptr, TYPE_POINTER, TYPE_STRUCT, 0, 0, tqClass,
              m_parent),
    TQ_MEMBER("objectSize", nullptr, nullptr, TYPE_INT32, TYPE_VOID, 0, 0, tqClass, m_objectSize),
    TQ_MEMBER("numImplementedInterfaces", nullptr, nullptr, TYPE_INT32, TYPE_VOID, 0, 0, tqClass,
              m_numImplementedInterfaces),
    TQ_MEMBER("declaredEnums", &tqOldClassEnumClass, nullptr, TYPE_SIMPLEARRAY, TYPE_STRUCT, 0, 0, tqClass,
              m_declaredEnums),
    TQ_MEMBER("declaredMembers", &tqOldClassMemberClass, nullptr, TYPE_SIMPLEARRAY, TYPE_STRUCT, 0, 0,
              tqClass, m_declaredMembers),
    TQ_MEMBER("hasVtable", nullptr, nullptr, TYPE_BOOL, TYPE_VOID, 0, 0, tqClass, m_defaults),
};

// Differs from the table above in two rows: parent leads to this same form, so a whole parent
// chain is read alike, and the last row describes a pointer named defaults instead of a bool. Both
// rows target m_defaults. With 4-byte pointers the record adds up to 36 bytes: four 4-byte fields,
// two simple arrays of a pointer and a count (8 each), and the last field, where a bool is padded
// from 1 to 4.
tqInternalClassMember s_oldClassWithDefaultsMembers[] = {
    TQ_MEMBER("name", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0, tqClass, m_name),
    TQ_MEMBER("parent", &tqOldClassClassWithDefaults, nullptr, TYPE_POINTER, TYPE_STRUCT, 0, 0, tqClass,
              m_parent),
    TQ_MEMBER("objectSize", nullptr, nullptr, TYPE_INT32, TYPE_VOID, 0, 0, tqClass, m_objectSize),
    TQ_MEMBER("numImplementedInterfaces", nullptr, nullptr, TYPE_INT32, TYPE_VOID, 0, 0, tqClass,
              m_numImplementedInterfaces),
    TQ_MEMBER("declaredEnums", &tqOldClassEnumClass, nullptr, TYPE_SIMPLEARRAY, TYPE_STRUCT, 0, 0, tqClass,
              m_declaredEnums),
    TQ_MEMBER("declaredMembers", &tqOldClassMemberClass, nullptr, TYPE_SIMPLEARRAY, TYPE_STRUCT, 0, 0,
              tqClass, m_declaredMembers),
    TQ_MEMBER("defaults", nullptr, nullptr, TYPE_POINTER, TYPE_VOID, 0, 0, tqClass, m_defaults),
};

// The type and subtype rows are enums stored in one byte, which holds the highest value, 32, with
// room to spare. The offset row is 16 bits wide and unsigned, so a stored member offset cannot
// exceed 65535. With 4-byte pointers the rows take 4 + 4 + 4 + 1 + 1 + 2 + 2 + 2 = 20 bytes. The
// class row names the has-vtable form, and both class tables share this member table.
tqInternalClassMember s_oldMemberMembers[] = {
    TQ_MEMBER("name", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0, tqClassMember, m_name),
    TQ_MEMBER("class", &tqOldClassClassWithVtable, nullptr, TYPE_POINTER, TYPE_STRUCT, 0, 0, tqClassMember,
              m_class),
    TQ_MEMBER("enum", &tqOldClassEnumClass, nullptr, TYPE_POINTER, TYPE_STRUCT, 0, 0, tqClassMember, m_enum),
    TQ_MEMBER("type", nullptr, &s_oldMemberEnums[0], TYPE_ENUM, TYPE_INT8, 0, 0, tqClassMember, m_type),
    TQ_MEMBER("subtype", nullptr, &s_oldMemberEnums[0], TYPE_ENUM, TYPE_INT8, 0, 0, tqClassMember, m_subtype),
    TQ_MEMBER("cArraySize", nullptr, nullptr, TYPE_INT16, TYPE_VOID, 0, 0, tqClassMember, m_cArraySize),
    TQ_MEMBER("flags", nullptr, nullptr, TYPE_UINT16, TYPE_VOID, 0, 0, tqClassMember, m_flags),
    TQ_MEMBER("offset", nullptr, nullptr, TYPE_UINT16, TYPE_VOID, 0, 0, tqClassMember, m_offset),
};

// The value comes first and is 32 bits wide whatever the platform, while the name is a pointer. A
// record is thus 8 bytes with 4-byte pointers, but 16 with 8-byte pointers aligned to 8, where 4
// bytes of padding follow the value.
tqInternalClassMember s_oldEnumItemMembers[] = {
    TQ_MEMBER("value", nullptr, nullptr, TYPE_INT32, TYPE_VOID, 0, 0, tqClassEnumItem, m_value),
    TQ_MEMBER("name", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0, tqClassEnumItem, m_name),
};

// No row names the number of items, because a simple array carries its count along with its
// pointer. A separate count row would describe the same bytes twice.
tqInternalClassMember s_oldEnumMembers[] = {
    TQ_MEMBER("name", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0, tqClassEnum, m_name),
    TQ_MEMBER("items", &tqOldClassEnumItemClass, nullptr, TYPE_SIMPLEARRAY, TYPE_STRUCT, 0, 0, tqClassEnum,
              m_items),
};

// Second generation.

tqInternalClassMember s_xmlClassWithVtableMembers[] = {
    TQ_MEMBER("name", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0, tqClass, m_name),
    TQ_MEMBER("parent", &tqXmlClassClassWithVtable, nullptr, TYPE_POINTER, TYPE_STRUCT, 0, 0, tqClass,
              m_parent),
    TQ_MEMBER("objectSize", nullptr, nullptr, TYPE_INT32, TYPE_VOID, 0, 0, tqClass, m_objectSize),
    TQ_MEMBER("numImplementedInterfaces", nullptr, nullptr, TYPE_INT32, TYPE_VOID, 0, 0, tqClass,
              m_numImplementedInterfaces),
    TQ_MEMBER("declaredEnums", &tqXmlClassEnumClass, nullptr, TYPE_SIMPLEARRAY, TYPE_STRUCT, 0, 0, tqClass,
              m_declaredEnums),
    TQ_MEMBER("declaredMembers", &tqXmlClassMemberClass, nullptr, TYPE_SIMPLEARRAY, TYPE_STRUCT, 0, 0,
              tqClass, m_declaredMembers),
    TQ_MEMBER("hasVtable", nullptr, nullptr, TYPE_BOOL, TYPE_VOID, 0, 0, tqClass, m_defaults),
    TQ_MEMBER("customAttributes", nullptr, nullptr, TYPE_POINTER, TYPE_VOID, 0, 0, tqClass, m_attributes),
    TQ_MEMBER("flags", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 0, 0, tqClass, m_flags),
    TQ_MEMBER("describedVersion", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 0, 0, tqClass,
              m_describedVersion),
};

// The first seven rows follow the first generation's form with defaults, but point to this
// generation's descriptors. Three more come after them: a pointer and two 32-bit numbers, which
// with 4-byte pointers bring the record from 36 to 48 bytes. The extra rows stand at the end of
// both class tables of this generation, so the two must be changed together.
tqInternalClassMember s_xmlClassWithDefaultsMembers[] = {
    TQ_MEMBER("name", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0, tqClass, m_name),
    TQ_MEMBER("parent", &tqXmlClassClassWithDefaults, nullptr, TYPE_POINTER, TYPE_STRUCT, 0, 0, tqClass,
              m_parent),
    TQ_MEMBER("objectSize", nullptr, nullptr, TYPE_INT32, TYPE_VOID, 0, 0, tqClass, m_objectSize),
    TQ_MEMBER("numImplementedInterfaces", nullptr, nullptr, TYPE_INT32, TYPE_VOID, 0, 0, tqClass,
              m_numImplementedInterfaces),
    TQ_MEMBER("declaredEnums", &tqXmlClassEnumClass, nullptr, TYPE_SIMPLEARRAY, TYPE_STRUCT, 0, 0, tqClass,
              m_declaredEnums),
    TQ_MEMBER("declaredMembers", &tqXmlClassMemberClass, nullptr, TYPE_SIMPLEARRAY, TYPE_STRUCT, 0, 0,
              tqClass, m_declaredMembers),
    TQ_MEMBER("defaults", nullptr, nullptr, TYPE_POINTER, TYPE_VOID, 0, 0, tqClass, m_defaults),
    TQ_MEMBER("customAttributes", nullptr, nullptr, TYPE_POINTER, TYPE_VOID, 0, 0, tqClass, m_attributes),
    TQ_MEMBER("flags", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 0, 0, tqClass, m_flags),
    TQ_MEMBER("describedVersion", nullptr, nullptr, TYPE_UINT32, TYPE_VOID, 0, 0, tqClass,
              m_describedVersion),
};

// Has the eight rows of the first generation plus a trailing attributes pointer, so a record grows
// from 20 to 24 bytes with 4-byte pointers. The links lead to this generation's class and enum
// descriptors; pointing one at a first-generation descriptor would make the nested record be read
// without its newer fields.
tqInternalClassMember s_xmlMemberMembers[] = {
    TQ_MEMBER("name", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0, tqClassMember, m_name),
    TQ_MEMBER("class", &tqXmlClassClassWithVtable, nullptr, TYPE_POINTER, TYPE_STRUCT, 0, 0, tqClassMember,
              m_class),
    TQ_MEMBER("enum", &tqXmlClassEnumClass, nullptr, TYPE_POINTER, TYPE_STRUCT, 0, 0, tqClassMember, m_enum),
    TQ_MEMBER("type", nullptr, &s_xmlMemberEnums[0], TYPE_ENUM, TYPE_INT8, 0, 0, tqClassMember, m_type),
    TQ_MEMBER("subtype", nullptr, &s_xmlMemberEnums[0], TYPE_ENUM, TYPE_INT8, 0, 0, tqClassMember, m_subtype),
    TQ_MEMBER("cArraySize", nullptr, nullptr, TYPE_INT16, TYPE_VOID, 0, 0, tqClassMember, m_cArraySize),
    TQ_MEMBER("flags", nullptr, nullptr, TYPE_UINT16, TYPE_VOID, 0, 0, tqClassMember, m_flags),
    TQ_MEMBER("offset", nullptr, nullptr, TYPE_UINT16, TYPE_VOID, 0, 0, tqClassMember, m_offset),
    TQ_MEMBER("customAttributes", nullptr, nullptr, TYPE_POINTER, TYPE_VOID, 0, 0, tqClassMember,
              m_attributes),
};

// Holds the same two rows as in the first generation. It is repeated so that this set has an item
// descriptor of its own.
tqInternalClassMember s_xmlEnumItemMembers[] = {
    TQ_MEMBER("value", nullptr, nullptr, TYPE_INT32, TYPE_VOID, 0, 0, tqClassEnumItem, m_value),
    TQ_MEMBER("name", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0, tqClassEnumItem, m_name),
};

// Adds an attributes pointer and a flags word to the first generation's rows. The flags row is
// TYPE_FLAGS with TYPE_UINT32 as its storage type, unlike the flags row of the class tables, which
// is a plain TYPE_UINT32. Since items are reached through a simple array of structs, the row must
// name the item class, or the elements would have no description.
tqInternalClassMember s_xmlEnumMembers[] = {
    TQ_MEMBER("name", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0, tqClassEnum, m_name),
    TQ_MEMBER("items", &tqXmlClassEnumItemClass, nullptr, TYPE_SIMPLEARRAY, TYPE_STRUCT, 0, 0, tqClassEnum,
              m_items),
    TQ_MEMBER("attributes", nullptr, nullptr, TYPE_POINTER, TYPE_VOID, 0, 0, tqClassEnum, m_attributes),
    TQ_MEMBER("flags", nullptr, nullptr, TYPE_FLAGS, TYPE_UINT32, 0, 0, tqClassEnum, m_flags),
};
} // namespace

// The constinit keyword makes the build fail if this object would need code at start-up, so other
// static initialisers may use it in whatever order they run. It does not make the object const.
// The size is that of the live class record, although this generation has no rows for
// m_attributes, m_flags and m_describedVersion.
constinit tqClass tqOldClassClassWithVtable("tqClass", nullptr, sizeof(tqClass), nullptr, 0, nullptr, 0,
                                            s_oldClassWithVtableMembers,
                                            TQ_ARRAY_COUNT(s_oldClassWithVtableMembers), nullptr, nullptr, 0,
                                            0);
// Bears the same name, "tqClass", as the has-vtable form, so a lookup by name cannot tell the two
// apart. Code that needs one of them has to pick it by variable, according to what the last field
// of the stored record holds.
constinit tqClass tqOldClassClassWithDefaults("tqClass", nullptr, sizeof(tqClass), nullptr, 0, nullptr, 0,
                                              s_oldClassWithDefaultsMembers,
                                              TQ_ARRAY_COUNT(s_oldClassWithDefaultsMembers), nullptr, nullptr,
                                              0, 0);
// The only descriptor of this set that declares enums. They belong here because the type and
// subtype rows refer to the first of them.
constinit tqClass tqOldClassMemberClass("tqClassMember", nullptr, sizeof(tqClassMember), nullptr, 0,
                                        s_oldMemberEnums, TQ_ARRAY_COUNT(s_oldMemberEnums),
                                        s_oldMemberMembers, TQ_ARRAY_COUNT(s_oldMemberMembers), nullptr,
                                        nullptr, 0, 0);
// Reached from the items row of the enum descriptor, whose elements are laid out with the size
// given here. It has no links of its own, so following descriptors downwards ends here.
constinit tqClass tqOldClassEnumItemClass("tqClassEnumItem", nullptr, sizeof(tqClassEnumItem), nullptr, 0,
                                          nullptr, 0, s_oldEnumItemMembers,
                                          TQ_ARRAY_COUNT(s_oldEnumItemMembers), nullptr, nullptr, 0, 0);
// Both class forms of this generation share this descriptor for their declared enums, and the
// member table uses it for the enum pointer.
constinit tqClass tqOldClassEnumClass("tqClassEnum", nullptr, sizeof(tqClassEnum), nullptr, 0, nullptr, 0,
                                      s_oldEnumMembers, TQ_ARRAY_COUNT(s_oldEnumMembers), nullptr, nullptr, 0,
                                      0);

// The second generation repeats the arrangement of the first with the longer tables. Names and
// object sizes are the same in both, so neither tells which generation a descriptor belongs to;
// only the rows and their links do.
constinit tqClass tqXmlClassClassWithVtable("tqClass", nullptr, sizeof(tqClass), nullptr, 0, nullptr, 0,
                                            s_xmlClassWithVtableMembers,
                                            TQ_ARRAY_COUNT(s_xmlClassWithVtableMembers), nullptr, nullptr, 0,
                                            0);
// As in the first generation, this form shares its name with the has-vtable one and differs in its
// parent link and its m_defaults row.
constinit tqClass tqXmlClassClassWithDefaults("tqClass", nullptr, sizeof(tqClass), nullptr, 0, nullptr, 0,
                                              s_xmlClassWithDefaultsMembers,
                                              TQ_ARRAY_COUNT(s_xmlClassWithDefaultsMembers), nullptr, nullptr,
                                              0, 0);
// Takes its count of rows from the table, like the other descriptors here, so a row added to the
// table is picked up without a change at this point.
constinit tqClass tqXmlClassMemberClass("tqClassMember", nullptr, sizeof(tqClassMember), nullptr, 0,
                                        s_xmlMemberEnums, TQ_ARRAY_COUNT(s_xmlMemberEnums),
                                        s_xmlMemberMembers, TQ_ARRAY_COUNT(s_xmlMemberMembers), nullptr,
                                        nullptr, 0, 0);
// Must stay tied to this generation's item table even though its rows match the older ones, which
// keeps the two sets independent.
constinit tqClass tqXmlClassEnumItemClass("tqClassEnumItem", nullptr, sizeof(tqClassEnumItem), nullptr, 0,
                                          nullptr, 0, s_xmlEnumItemMembers,
                                          TQ_ARRAY_COUNT(s_xmlEnumItemMembers), nullptr, nullptr, 0, 0);
// Unlike the first generation's enum descriptor, it covers m_attributes and m_flags, so these two
// fields can be filled from a stored enum.
constinit tqClass tqXmlClassEnumClass("tqClassEnum", nullptr, sizeof(tqClassEnum), nullptr, 0, nullptr, 0,
                                      s_xmlEnumMembers, TQ_ARRAY_COUNT(s_xmlEnumMembers), nullptr, nullptr, 0,
                                      0);
