#pragma once
// Describes one data member of a reflected class: name, type code, element or storage type, fixed
// element count, flags, byte offset and the class or enum it refers to.
//
// The record is a plain aggregate with public fields, so that class tables can define their member
// arrays as constant-initialised data (tqInternalClassMember is this same type). The structure layout
// writes m_offset into the member arrays of tables whose layout it computes.

#include "Common/Base/tqBaseTypes.h"

class tqClass;
class tqClassEnum;
class tqCustomAttributes;
class tqVariant;

class tqClassMember
{
public:
    enum Type
    {
        TYPE_VOID = 0,
        TYPE_BOOL = 1,
        TYPE_CHAR = 2,
        TYPE_INT8 = 3,
        TYPE_UINT8 = 4,
        TYPE_INT16 = 5,
        TYPE_UINT16 = 6,
        TYPE_INT32 = 7,
        TYPE_UINT32 = 8,
        TYPE_INT64 = 9,
        TYPE_UINT64 = 10,
        TYPE_REAL = 11,
        TYPE_VECTOR4 = 12,
        TYPE_QUATERNION = 13,
        TYPE_MATRIX3 = 14,
        TYPE_ROTATION = 15,
        TYPE_QSTRANSFORM = 16,
        TYPE_MATRIX4 = 17,
        TYPE_TRANSFORM = 18,
        TYPE_ZERO = 19,
        TYPE_POINTER = 20,
        TYPE_FUNCTIONPOINTER = 21,
        TYPE_ARRAY = 22,
        TYPE_INPLACEARRAY = 23,
        TYPE_ENUM = 24,
        TYPE_STRUCT = 25,
        TYPE_SIMPLEARRAY = 26,
        TYPE_HOMOGENEOUSARRAY = 27,
        TYPE_VARIANT = 28,
        TYPE_CSTRING = 29,
        TYPE_ULONG = 30,
        TYPE_FLAGS = 31,
        TYPE_MAX = 32
    };

    enum FlagValues
    {
        FLAGS_NONE = 0,
        ALIGN_8 = 128,
        ALIGN_16 = 256,
        NOT_OWNED = 512,
        SERIALIZE_IGNORED = 1024
    };

    // No current member carries these; the class signature re-creates them for enum and flags members.
    enum DeprecatedFlagValues
    {
        DEPRECATED_SIZE_8 = 8,
        DEPRECATED_ENUM_8 = 8,
        DEPRECATED_SIZE_16 = 16,
        DEPRECATED_ENUM_16 = 16,
        DEPRECATED_SIZE_32 = 32,
        DEPRECATED_ENUM_32 = 32
    };

    // One row of the member type table; -1 where the type has no fixed size or alignment of its own.
    struct TypeProperties
    {
        tqUint32 m_type;
        const char* m_name;
        tqInt16 m_size;
        tqInt16 m_alignment;
    };

    // Pointer-holding types take the sizes that the structure layout gives them under the host's rules
    // (pointer p: pointers p, tqArray p + 8, simple array p + 4, homogeneous array 2p + 4, variant 2p),
    // so that members read through this table and objects laid out by the engine agree. On a 4-byte
    // host these are 4, 12, 8, 12 and 8.
    static constexpr tqInt16 HOST_POINTER_SIZE = tqInt16(sizeof(void*));

    static constexpr TypeProperties s_typeProperties[TYPE_MAX + 1] = {
        {TYPE_VOID, "void", -1, -1},
        {TYPE_BOOL, "tqBool", 1, 1},
        {TYPE_CHAR, "tqChar", 1, 1},
        {TYPE_INT8, "tqInt8", 1, 1},
        {TYPE_UINT8, "tqUint8", 1, 1},
        {TYPE_INT16, "tqInt16", 2, 2},
        {TYPE_UINT16, "tqUint16", 2, 2},
        {TYPE_INT32, "tqInt32", 4, 4},
        {TYPE_UINT32, "tqUint32", 4, 4},
        {TYPE_INT64, "tqInt64", 8, 8},
        {TYPE_UINT64, "tqUint64", 8, 8},
        {TYPE_REAL, "tqReal", 4, 4},
        {TYPE_VECTOR4, "tqVector4", 16, 16},
        {TYPE_QUATERNION, "tqQuaternion", 16, 16},
        {TYPE_MATRIX3, "tqMatrix3", 48, 16},
        {TYPE_ROTATION, "tqRotation", 48, 16},
        {TYPE_QSTRANSFORM, "tqQsTransform", 48, 16},
        {TYPE_MATRIX4, "tqMatrix4", 64, 16},
        {TYPE_TRANSFORM, "tqTransform", 64, 16},
        {TYPE_ZERO, "tqZero", -1, -1},
        {TYPE_POINTER, "tqPointer", HOST_POINTER_SIZE, HOST_POINTER_SIZE},
        {TYPE_FUNCTIONPOINTER, "tqFunctionPointer", HOST_POINTER_SIZE, HOST_POINTER_SIZE},
        {TYPE_ARRAY, "tqArray", tqInt16(HOST_POINTER_SIZE + 8), HOST_POINTER_SIZE},
        {TYPE_INPLACEARRAY, "tqInplaceArray", -1, -1},
        {TYPE_ENUM, "tqEnum", -1, -1},
        {TYPE_STRUCT, "tqStruct", -1, -1},
        {TYPE_SIMPLEARRAY, "tqSimpleArray", tqInt16(HOST_POINTER_SIZE + 4), HOST_POINTER_SIZE},
        {TYPE_HOMOGENEOUSARRAY, "tqHomogeneousArray", tqInt16(2 * HOST_POINTER_SIZE + 4), HOST_POINTER_SIZE},
        {TYPE_VARIANT, "tqVariant", tqInt16(2 * HOST_POINTER_SIZE), HOST_POINTER_SIZE},
        {TYPE_CSTRING, "char*", HOST_POINTER_SIZE, HOST_POINTER_SIZE},
        {TYPE_ULONG, "tqUlong", HOST_POINTER_SIZE, HOST_POINTER_SIZE},
        {TYPE_FLAGS, "tqFlags", -1, -1},
        {TYPE_MAX, "tqTypeMax", -1, -1},
    };

    // The row of a type. Codes beyond the table (member records read from files can hold any byte)
    // give the TYPE_MAX row, which has no size, no alignment and no type text.
    static const TypeProperties& getTypeProperties(int type)
    {
        return s_typeProperties[(type >= 0 && type < TYPE_MAX) ? type : TYPE_MAX];
    }

    const char* getName() const { return m_name; }
    Type getType() const { return Type(m_type); }
    Type getSubType() const { return Type(m_subtype); }
    tqUint16 getFlags() const { return m_flags; }
    int getOffset() const { return m_offset; }
    void setOffset(int offset) { m_offset = tqUint16(offset); }

    const tqClass* getClass() const { return m_class; }
    const tqClass* getStructClass() const { return m_class; }
    const tqClassEnum* getEnumClass() const { return m_enum; }
    const tqClassEnum* getEnumType() const { return m_enum; }
    int getCstyleArraySize() const { return m_cArraySize; }
    tqBool isNotOwned() const { return (m_flags & NOT_OWNED) != 0; }

    // The value of the member's attribute of that exact name, or null.
    const tqVariant* getAttribute(const char* name) const;

    // Bytes the member takes in a host object: the element size times the fixed element count (1 when
    // 0). Enums and flags take their subtype's size, structs their class's size; -1 for types without
    // a size of their own (TYPE_VOID, TYPE_ZERO, TYPE_INPLACEARRAY, codes from 32 up).
    int getSizeInBytes() const;

    // Host alignment of the member (of one element for fixed-size arrays), raised by ALIGN_8 and
    // ALIGN_16; -1 where the type has none and no flag raises it.
    int getAlignment() const;

    // Bytes of one element of an array member: -1 for enum and flags elements, the class size for
    // struct elements, otherwise the table size of the subtype.
    int getArrayMemberSize() const;

    // The value of an enum or flags member at address: 1 or 2 bytes sign-extended, or 4 bytes, by the
    // member's size; 0 for any other size. setEnumValue stores the low bytes likewise.
    int getEnumValue(const void* address) const;
    void setEnumValue(void* address, int value) const;

    // Writes the member's type as declaration text (angle brackets XML-escaped) into buffer, cut to
    // fit and always NUL-terminated when size is above 0, and returns the length of the whole text.
    int getTypeName(char* buffer, int size) const;

    // The type that a declaration text denotes; TYPE_VOID when none does.
    static Type getTypeOf(const char* typeName);

    // For "tqArray<...>" and "tqSimpleArray<...>" the element type; else the count between the first
    // '[' and ']' (with base prefix); else 0.
    static int getSubTypeOrArraySizeOf(const char* typeName);

    const char* m_name;
    const tqClass* m_class;
    const tqClassEnum* m_enum;
    tqUint8 m_type;
    tqUint8 m_subtype;
    tqInt16 m_cArraySize;
    tqUint16 m_flags;
    tqUint16 m_offset;
    const tqCustomAttributes* m_attributes;
};

static_assert(sizeof(tqClassMember) == 3 * sizeof(void*) + 8 + sizeof(void*),
              "name, class, enum, eight bytes of codes and offset, attributes");
