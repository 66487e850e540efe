/*
 * Converts single integers between types and judges whether a member still holds its default,
 * without any state of its own. An integer passes through a common 64-bit value: an IntegerForm is
 * derived from the member's description, readInteger widens the raw bits by it, and convertInteger
 * fits the value to another form, saturating if it must. Separately, holdsDefault compares a
 * member's bytes with the declared default or with zeros, descending into nested structs.
 * formatInteger and describeType produce the text for messages and cut it to the buffer they are
 * given.
 */
#include "Common/Serialize/Copier/tqObjectCopyValues.h"

#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Enum/tqClassEnum.h"
#include "Common/Base/Reflection/Member/tqClassMember.h"
#include "Common/Base/Reflection/tqReflectionLimits.h"

namespace tqObjectCopierDetail
{
namespace
{
typedef tqClassMember M;

// Describes how a type is stored: size in bytes, signed, boolean, character. Types that are not
// integers return false and leave a form of size 0. TYPE_ULONG has the width of a pointer, so its
// form depends on the layout, and a width other than 4 or 8 is refused.
tqBool formOfType(int type, int pointerSize, IntegerForm& form)
{
    form = IntegerForm{0, false, false, false};
    switch (type)
    {
    case M::TYPE_ULONG:
        form = IntegerForm{pointerSize, false, false, false};
        return pointerSize == 4 || pointerSize == 8;
    case M::TYPE_BOOL:
        form = IntegerForm{1, false, true, false};
        return true;
    case M::TYPE_CHAR:
        form = IntegerForm{1, true, false, true};
        return true;
    case M::TYPE_INT8:
        form = IntegerForm{1, true, false, false};
        return true;
    case M::TYPE_UINT8:
        form = IntegerForm{1, false, false, false};
        return true;
    case M::TYPE_INT16:
        form = IntegerForm{2, true, false, false};
        return true;
    case M::TYPE_UINT16:
        form = IntegerForm{2, false, false, false};
        return true;
    case M::TYPE_INT32:
        form = IntegerForm{4, true, false, false};
        return true;
    case M::TYPE_UINT32:
        form = IntegerForm{4, false, false, false};
        return true;
    case M::TYPE_INT64:
        form = IntegerForm{8, true, false, false};
        return true;
    case M::TYPE_UINT64:
        form = IntegerForm{8, false, false, false};
        return true;
    default:
        return false;
    }
}

// The largest value of the form, and (for signed forms) the magnitude of the smallest.
tqUint64 maximumOf(const IntegerForm& form)
{
    if (form.m_bool)
    {
        return 1;
    }
    const int bits = 8 * form.m_size - (form.m_signed ? 1 : 0);
    return bits >= 64 ? ~tqUint64(0) : (tqUint64(1) << bits) - 1;
}

tqUint64 lowBytes(tqUint64 v, int size)
{
    return size >= 8 ? v : v & ((tqUint64(1) << (8 * size)) - 1);
}
} // namespace

// Form of the member itself, where enums and flags are described by their subtype. Boolean and
// TYPE_ULONG subtypes are refused for them.
tqBool getIntegerForm(const tqClassMember& member, int pointerSize, IntegerForm& form)
{
    if (member.m_type == M::TYPE_ENUM || member.m_type == M::TYPE_FLAGS)
    {
        // The stored integer of an enum is read as the subtype says; a character subtype is a number here.
        if (!formOfType(member.m_subtype, pointerSize, form) || form.m_bool ||
            member.m_subtype == M::TYPE_ULONG)
        {
            return false;
        }
        // With the flag cleared, convertInteger compares enum values as numbers: -1 stored in a
        // character goes to an unsigned byte as 0 and a misfit, not as 255.
        form.m_char = false;
        return true;
    }
    return formOfType(member.m_type, pointerSize, form);
}

tqBool getElementIntegerForm(const tqClassMember& member, int pointerSize, IntegerForm& form)
{
    return formOfType(member.m_subtype, pointerSize, form);
}

// Widens the low bytes of raw to 64 bits. Negative values are kept in two's complement with
// m_negative set: the signed byte 0xFE becomes -2 with all upper bits set. Any nonzero boolean
// reads as 1.
IntegerValue readInteger(tqUint64 raw, const IntegerForm& form)
{
    raw = lowBytes(raw, form.m_size);
    if (form.m_bool)
    {
        return IntegerValue{raw != 0 ? 1u : 0u, false};
    }
    if (form.m_signed && form.m_size < 8 && (raw >> (8 * form.m_size - 1)) != 0)
    {
        return IntegerValue{raw | ~((tqUint64(1) << (8 * form.m_size)) - 1), true}; // sign-extended
    }
    // Handled apart from the smaller sizes because the mask above would need a shift by 64; eight
    // bytes have no upper bits left to extend.
    if (form.m_signed && form.m_size == 8 && (raw >> 63) != 0)
    {
        return IntegerValue{raw, true};
    }
    return IntegerValue{raw, false};
}

// Fits a value to the target form. It returns true if the value is kept, otherwise false with raw
// set to the nearest limit. Into a signed byte, 300 gives 127 and -200 gives 0x80, which is -128.
// A negative value going to an unsigned form gives 0.
tqBool convertInteger(const IntegerValue& value, const IntegerForm& target, const IntegerForm& source,
                      tqUint64& raw)
{
    // A character and another one-byte type are two readings of one byte.
    if ((source.m_char || target.m_char) && source.m_size == 1 && target.m_size == 1 && !target.m_bool &&
        !source.m_bool)
    {
        // The byte is kept as it is: the character 0xE9 stays 0xE9 as an unsigned byte, while as
        // the number -23 it would have been saturated to 0.
        raw = lowBytes(value.m_bits, 1);
        return true;
    }
    const tqUint64 maximum = maximumOf(target);
    if (value.m_negative)
    {
        if (!target.m_signed)
        {
            raw = 0;
            return false;
        }
        // The smallest value of a signed form of n bits is -(maximum + 1).
        const tqUint64 magnitude = ~value.m_bits + 1;
        // Signed forms reach one further below zero than above. For a signed byte, maximum is 127,
        // so a magnitude of 128 still fits and 129 does not.
        if (magnitude > maximum + 1)
        {
            raw = lowBytes(~maximum, target.m_size);
            return false;
        }
        raw = lowBytes(value.m_bits, target.m_size);
        return true;
    }
    if (value.m_bits > maximum)
    {
        raw = maximum;
        return false;
    }
    raw = value.m_bits;
    return true;
}

// Writes the value in decimal, always terminated when size is positive. A short buffer cuts off
// the last digits.
void formatInteger(const IntegerValue& value, char* buffer, int size)
{
    if (size <= 0)
    {
        return;
    }
    char digits[24];
    int n = 0;
    // Negating the unsigned bits also works for the smallest 64-bit value, whose magnitude of 2^63
    // has no signed counterpart. The largest magnitude has 20 digits, so 24 places are enough.
    tqUint64 magnitude = value.m_negative ? ~value.m_bits + 1 : value.m_bits;
    do
    {
        digits[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0 && n < int(sizeof(digits)));
    int out = 0;
    if (value.m_negative && out < size - 1)
    {
        buffer[out++] = '-';
    }
    while (n > 0 && out < size - 1)
    {
        // The digits were produced from the lowest up, so they are copied out in reverse.
        buffer[out++] = digits[--n];
    }
    buffer[out] = 0;
}

namespace
{
tqBool allZero(const char* p, tqInt64 n)
{
    for (tqInt64 i = 0; i < n; ++i)
    {
        if (p[i] != 0)
        {
            return false;
        }
    }
    return true;
}

// Bytes of one element of the member in a layout with pointers of pointerSize bytes; 0 where unknown.
tqInt64 elementBytes(const tqClassMember& m, int pointerSize)
{
    switch (m.m_type)
    {
    case M::TYPE_POINTER:
    case M::TYPE_FUNCTIONPOINTER:
    case M::TYPE_CSTRING:
    case M::TYPE_ULONG:
        return pointerSize;
    case M::TYPE_VARIANT:
        return 2 * pointerSize;
    case M::TYPE_ARRAY:
        return pointerSize + 8;
    case M::TYPE_SIMPLEARRAY:
        return pointerSize + 4;
    case M::TYPE_HOMOGENEOUSARRAY:
        return 2 * pointerSize + 4;
    case M::TYPE_STRUCT:
        return m.m_class != nullptr && m.m_class->getObjectSize() > 0 ? m.m_class->getObjectSize() : 0;
    case M::TYPE_ENUM:
    case M::TYPE_FLAGS:
    {
        const int size = M::getTypeProperties(m.m_subtype).m_size;
        return size > 0 ? size : 0;
    }
    default:
    {
        const int size = M::getTypeProperties(m.m_type).m_size;
        return size > 0 && m.m_type != M::TYPE_ZERO ? size : 0;
    }
    }
}

// Appends as much of the text as fits and keeps the buffer terminated. used never passes size - 1,
// which leaves room for the final zero; size must be positive. A null text adds nothing.
void append(char* buffer, int size, int& used, const char* text)
{
    for (; text != nullptr && *text != 0 && used < size - 1; ++text)
    {
        buffer[used++] = *text;
    }
    buffer[used] = 0;
}
} // namespace

// Tells whether a member holds its default, so that replacing it loses nothing. A member of
// unknown size, or one reaching past the end of the object, counts as default because its bytes
// cannot be examined. Structs are judged member by member against their own class, down to the
// nesting limit, beyond which they count as default too.
tqBool holdsDefault(const char* object, tqInt64 objectSize, const tqClass& klass, int index, int pointerSize,
                    tqBool hostLayout, int depth)
{
    const tqClassMember& m = klass.getMember(index);
    const tqInt64 count = m.m_cArraySize > 0 ? m.m_cArraySize : 1;
    const tqInt64 element = elementBytes(m, pointerSize);
    const tqInt64 offset = m.getOffset();
    if (element <= 0 || offset + count * element > objectSize)
    {
        return true;
    }
    const char* p = object + offset;
    switch (m.m_type)
    {
    case M::TYPE_ARRAY:
    case M::TYPE_SIMPLEARRAY:
    case M::TYPE_HOMOGENEOUSARRAY:
    {
        // An array counts as default when it is empty, so just its 32-bit count is tested and the
        // pointer before it is ignored. With 8-byte pointers the count lies at 8, or at 16 for a
        // homogeneous array, which has two pointers first.
        const int countAt = m.m_type == M::TYPE_HOMOGENEOUSARRAY ? 2 * pointerSize : pointerSize;
        for (tqInt64 e = 0; e < count; ++e)
        {
            if (!allZero(p + e * element + countAt, 4))
            {
                return false;
            }
        }
        return true;
    }
    case M::TYPE_STRUCT:
        for (tqInt64 e = 0; e < count && depth < TQ_REFLECTION_MAX_NESTING; ++e)
        {
            // The class is not null here: elementBytes gives 0 for a struct without one, and that
            // case has already returned.
            for (int i = 0; i < m.m_class->getNumMembers(); ++i)
            {
                if (!holdsDefault(p + e * element, element, *m.m_class, i, pointerSize, hostLayout,
                                  depth + 1))
                {
                    return false;
                }
            }
        }
        return true;
    case M::TYPE_POINTER:
    case M::TYPE_FUNCTIONPOINTER:
    case M::TYPE_CSTRING:
    case M::TYPE_VARIANT:
        return allZero(p, count * element);
    default:
        break;
    }
    const void* declared = nullptr;
    const tqClassMember* owner = nullptr;
    // The declared default is compared directly only if it has the host's layout and the same
    // total size as the member; a mismatch would make memCmp read the wrong bytes. In every other
    // case the default is taken to be zero.
    if (hostLayout && klass.getDefaultAddress(index, declared, owner) == TQ_SUCCESS &&
        m.getSizeInBytes() == count * element)
    {
        return tqCharString::memCmp(p, declared, int(count * element)) == 0;
    }
    return allZero(p, count * element);
}

// Builds a readable type name for loss messages. Structs and enums appear under their own names,
// arrays and pointers add the element type in angle brackets, and a C array adds its length, so
// three structs of class Foo read "Foo[3]". Text that does not fit is cut off.
void describeType(const tqClassMember& member, char* buffer, int size)
{
    if (size <= 0)
    {
        return;
    }
    int used = 0;
    buffer[0] = 0;
    const int type = member.m_type;
    const char* name = M::getTypeProperties(type).m_name;
    if (type == M::TYPE_STRUCT && member.m_class != nullptr)
    {
        name = member.m_class->getName();
    }
    else if ((type == M::TYPE_ENUM || type == M::TYPE_FLAGS) && member.m_enum != nullptr)
    {
        name = member.m_enum->getName();
    }
    append(buffer, size, used, name);
    if (type == M::TYPE_ARRAY || type == M::TYPE_SIMPLEARRAY || type == M::TYPE_POINTER)
    {
        const char* element = member.m_subtype == M::TYPE_STRUCT && member.m_class != nullptr
                                  ? member.m_class->getName()
                                  : M::getTypeProperties(member.m_subtype).m_name;
        append(buffer, size, used, "<");
        append(buffer, size, used, element);
        append(buffer, size, used, ">");
    }
    if (member.m_cArraySize > 0)
    {
        char digits[24];
        formatInteger(IntegerValue{tqUint64(member.m_cArraySize), false}, digits, int(sizeof(digits)));
        append(buffer, size, used, "[");
        append(buffer, size, used, digits);
        append(buffer, size, used, "]");
    }
}
} // namespace tqObjectCopierDetail
