// The defaults block of a class: a struct of one field per member with a default, its offsets table
// and its initialiser.

#include <bit>
#include <cinttypes>
#include <cstring>

#include "Common/Compat/tqClassTableWriter.h"

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Class/tqTypedUnion.h"
#include "Common/Base/System/Io/OStream/tqOstream.h"
#include "Common/Compat/tqClassTableText.h"

using tqClassTableText::nameOf;
using tqClassTableText::text;

typedef tqClassMember M;

static_assert(std::endian::native == std::endian::little,
              "stored defaults are read as little-endian integers");

namespace
{
// The integer-like types: bool, char, the sized integers and the pointer-wide unsigned one.
tqBool isInteger(M::Type type)
{
    return (type >= M::TYPE_BOOL && type <= M::TYPE_UINT64) || type == M::TYPE_ULONG;
}

tqBool isSigned(M::Type type)
{
    return type == M::TYPE_CHAR || type == M::TYPE_INT8 || type == M::TYPE_INT16 || type == M::TYPE_INT32 ||
           type == M::TYPE_INT64;
}

// Cuts bits to the type's width, sign-extending the signed types.
tqUint64 narrow(M::Type type, tqUint64 bits)
{
    const int width = 8 * M::getTypeProperties(type).m_size;
    if (width <= 0 || width >= 64)
    {
        return bits;
    }
    const tqUint64 mask = (tqUint64(1) << width) - 1;
    const tqUint64 sign = tqUint64(1) << (width - 1);
    bits &= mask;
    return (isSigned(type) && (bits & sign) != 0) ? (bits | ~mask) : bits;
}

// The value of an integer-like type, widened; false for any other type. A bool is read as its byte,
// which need not be 0 or 1.
tqBool loadInteger(M::Type type, const void* address, tqUint64& bits)
{
    if (!isInteger(type))
    {
        return false;
    }
    tqUint64 raw = 0;
    std::memcpy(&raw, address, std::size_t(M::getTypeProperties(type).m_size));
    bits = narrow(type, raw);
    return true;
}

// Prints bits in the type's form after cutting them to its width.
void printInteger(tqOstream& out, M::Type type, tqUint64 bits)
{
    if (!isInteger(type))
    {
        return;
    }
    bits = narrow(type, bits);
    if (type == M::TYPE_BOOL)
    {
        out << (bits != 0 ? "true" : "false");
    }
    else if (type == M::TYPE_CHAR)
    {
        out.printf("'%c'", char(bits));
    }
    else if (isSigned(type))
    {
        out.printf("%" PRIi64, tqInt64(bits));
    }
    else
    {
        out.printf("%" PRIu64, bits);
    }
}

// Reals in a value of the type: 1 for TYPE_REAL, 4, 12 or 16 for the math types, else 0.
int realCount(M::Type type)
{
    switch (type)
    {
    case M::TYPE_REAL:
        return 1;
    case M::TYPE_VECTOR4:
    case M::TYPE_QUATERNION:
        return 4;
    case M::TYPE_MATRIX3:
    case M::TYPE_ROTATION:
    case M::TYPE_QSTRANSFORM:
        return 12;
    case M::TYPE_MATRIX4:
    case M::TYPE_TRANSFORM:
        return 16;
    default:
        return 0;
    }
}

void printReals(tqOstream& out, const void* address, int count)
{
    const char* bytes = static_cast<const char*>(address);
    for (int i = 0; i < count; ++i)
    {
        tqReal value;
        std::memcpy(&value, bytes + sizeof(tqReal) * std::size_t(i), sizeof(value));
        out << (i == 0 ? (count > 1 ? "{" : "") : ", ");
        out.printf("%ff", double(value));
    }
    if (count > 1)
    {
        out << "}";
    }
}

// The field type of a default: the member type's name, with "_" before bool and the math types (their
// typedefs in the struct give them a plain layout); enums and flags take their storage type's name;
// every other type has none.
void writeFieldType(tqOstream& out, const tqClassMember& member)
{
    M::Type type = member.getType();
    if (type == M::TYPE_ENUM || type == M::TYPE_FLAGS)
    {
        type = member.getSubType();
    }
    const tqBool prefixed = type == M::TYPE_BOOL || (type >= M::TYPE_VECTOR4 && type <= M::TYPE_TRANSFORM);
    const tqBool plain = (type >= M::TYPE_CHAR && type <= M::TYPE_REAL) || type == M::TYPE_ULONG;
    if (prefixed || plain)
    {
        out << (prefixed ? "_" : "") << M::getTypeProperties(type).m_name;
    }
}

// The default of a declared member as a typed value. Flags have no typed form of their own, so they
// are read in their storage type.
tqResult getTypedDefault(const tqClass& klass, int declaredIndex, tqTypedUnion& value)
{
    const tqClassMember& member = klass.getDeclaredMember(declaredIndex);
    if (member.getType() != M::TYPE_FLAGS)
    {
        return klass.getDeclaredDefault(declaredIndex, value);
    }
    const int chainIndex = klass.getNumMembers() - klass.getNumDeclaredMembers() + declaredIndex;
    const void* address = nullptr;
    const tqClassMember* owner = nullptr;
    if (klass.getDefaultAddress(chainIndex, address, owner) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    return value.setElementary(member.getSubType(), address);
}
} // namespace

void tqClassTableWriter::formatDefaultValue(tqOstream& out, const tqClassMember& member,
                                            const tqTypedUnion& value)
{
    const M::Type type = member.getType();
    tqUint64 bits = 0;
    if (type == M::TYPE_ENUM)
    {
        if (value.getType() == M::TYPE_ENUM)
        {
            printInteger(out, member.getSubType(), tqUint64(tqInt64(value.getEnum().m_value)));
        }
        return;
    }
    const M::Type storage = type == M::TYPE_FLAGS ? member.getSubType() : type;
    if (value.getType() != storage)
    {
        return;
    }
    if (loadInteger(storage, value.getElementaryAddress(), bits))
    {
        printInteger(out, storage, bits);
    }
    else if (type != M::TYPE_FLAGS)
    {
        printReals(out, value.getElementaryAddress(), realCount(type));
    }
}

void tqClassTableWriter::writeDefaults(tqOstream& out, const tqClass& klass,
                                       const tqArray<int>& defaultIndices)
{
    const char* name = nameOf(klass);
    tqArray<char> fields;
    tqArray<char> offsets;
    tqArray<char> values;
    {
        tqOstream fieldsOut(fields);
        tqOstream offsetsOut(offsets);
        tqOstream valuesOut(values);
        int next = 0; // the next entry of defaultIndices
        for (int i = 0; i < klass.getNumDeclaredMembers(); ++i)
        {
            const tqClassMember& member = klass.getDeclaredMember(i);
            if (next >= defaultIndices.getSize() || defaultIndices[next] != i)
            {
                offsetsOut << "-1,";
                continue;
            }
            ++next;
            fieldsOut << "\t\t\t";
            writeFieldType(fieldsOut, member);
            fieldsOut << " m_" << text(member.getName()) << ";\r\n";
            offsetsOut << "TQ_OFFSET_OF(" << name << "_DefaultStruct,m_" << text(member.getName()) << "),";
            tqTypedUnion value;
            if (getTypedDefault(klass, i, value) == TQ_SUCCESS)
            {
                formatDefaultValue(valuesOut, member, value);
            }
            valuesOut << ",";
        }
    }

    out << "\tnamespace\r\n\t{\r\n";
    out.printf("\t\tstruct %s_DefaultStruct\r\n\t\t{\r\n\t\t\tint s_defaultOffsets[%d];\r\n", name,
               klass.getNumDeclaredMembers());
    out << "\t\t\ttypedef tqInt8 _tqBool;\r\n"
           "\t\t\ttypedef tqReal _tqVector4[4];\r\n"
           "\t\t\ttypedef tqReal _tqQuaternion[4];\r\n"
           "\t\t\ttypedef tqReal _tqMatrix3[12];\r\n"
           "\t\t\ttypedef tqReal _tqRotation[12];\r\n"
           "\t\t\ttypedef tqReal _tqQsTransform[12];\r\n"
           "\t\t\ttypedef tqReal _tqMatrix4[16];\r\n"
           "\t\t\ttypedef tqReal _tqTransform[16];\r\n";
    out.write(fields.begin(), fields.getSize());
    out << "\t\t};\r\n";
    out.printf("\t\tconst %s_DefaultStruct %s_Default =\r\n\t\t{\r\n\t\t\t{", name, name);
    out.write(offsets.begin(), offsets.getSize());
    out << "},\r\n\t\t\t";
    out.write(values.begin(), values.getSize());
    out << "\r\n\t\t};\r\n";
    out << "\t}\r\n";
}
