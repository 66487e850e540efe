// Declaration texts of member types, both ways.

#include "Common/Base/Reflection/Member/tqClassMember.h"

#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Enum/tqClassEnum.h"

namespace
{
// Appends to a caller's buffer without ever overrunning it, keeps it terminated, and counts the whole
// text, so that the caller learns how long a cut text would have been.
class BoundedText
{
public:
    // A null buffer or a size of 0 or less becomes capacity 0: nothing is written, but the length
    // still counts, so a caller can measure a text first.
    BoundedText(char* buffer, int size) : m_buffer(buffer), m_size(buffer != nullptr && size > 0 ? size : 0)
    {
        if (m_size > 0)
        {
            m_buffer[0] = 0;
        }
    }

    void append(const char* text)
    {
        for (const char* p = text; *p != 0; ++p)
        {
            // One byte stays reserved for the terminator. With size 4, "void" leaves "voi" in the
            // buffer and a length of 4. The length grows even for dropped characters, so after the
            // first cut nothing more is stored and the buffer holds an unbroken prefix.
            if (m_length + 1 < m_size)
            {
                m_buffer[m_length] = *p;
                m_buffer[m_length + 1] = 0;
            }
            m_length++;
        }
    }

    void appendCount(int count)
    {
        // Sixteen bytes hold any 32-bit count: at most ten digits, a sign and the terminator.
        char digits[16];
        tqCharString::snprintf(digits, int(sizeof(digits)), "%i", count);
        append(digits);
    }

    int getLength() const { return m_length; }

private:
    char* m_buffer;
    int m_size;
    int m_length = 0;
};

const char* className(const tqClassMember& m)
{
    return (m.m_class != nullptr && m.m_class->getName() != nullptr) ? m.m_class->getName() : "unknown";
}

const char* enumName(const tqClassMember& m)
{
    return (m.m_enum != nullptr && m.m_enum->getName() != nullptr) ? m.m_enum->getName() : "unknown";
}

// True for types whose table name is also their declaration text. The range test relies on the
// codes from TYPE_VOID to TYPE_ZERO staying contiguous.
tqBool isTableNamed(int type)
{
    return (type >= tqClassMember::TYPE_VOID && type <= tqClassMember::TYPE_ZERO) ||
           type == tqClassMember::TYPE_CSTRING;
}

// Subtypes outside these four cases, such as enums or nested arrays, append nothing at all, not
// even the container name.
void appendArrayText(BoundedText& text, const tqClassMember& m, const char* container)
{
    const int subtype = m.m_subtype;
    if (isTableNamed(subtype))
    {
        text.append(container);
        text.append("&lt;");
        text.append(tqClassMember::getTypeProperties(subtype).m_name);
        text.append("&gt;");
    }
    else if (subtype == tqClassMember::TYPE_POINTER)
    {
        text.append(container);
        text.append("&lt;");
        text.append(m.m_class != nullptr ? className(m) : "void");
        text.append("*&gt;");
    }
    else if (subtype == tqClassMember::TYPE_STRUCT)
    {
        text.append(container);
        text.append("&lt;struct ");
        text.append(className(m));
        text.append("&gt;");
    }
    else if (subtype == tqClassMember::TYPE_VARIANT)
    {
        text.append(container);
        text.append("&lt;struct tqVariant&gt;");
    }
}

// The length is checked first because a range may end before its string does, and a prefix must
// not match characters beyond that end.
tqBool beginsWith(const char* text, int length, const char* prefix)
{
    const int n = tqCharString::strLen(prefix);
    return length >= n && tqCharString::strNcmp(text, prefix, n) == 0;
}

// getTypeOf over the first length bytes of text.
tqClassMember::Type typeOfRange(const char* text, int length)
{
    if (beginsWith(text, length, "enum "))
    {
        return tqClassMember::TYPE_ENUM;
    }
    if (beginsWith(text, length, "flags "))
    {
        return tqClassMember::TYPE_FLAGS;
    }
    if (beginsWith(text, length, "tqArray<"))
    {
        return tqClassMember::TYPE_ARRAY;
    }
    if (beginsWith(text, length, "tqSimpleArray<"))
    {
        return tqClassMember::TYPE_SIMPLEARRAY;
    }
    // Has to come before the test for a trailing '*', which would otherwise turn "char*" into
    // TYPE_POINTER.
    if (beginsWith(text, length, "char*"))
    {
        return tqClassMember::TYPE_CSTRING;
    }
    if (length > 0 && text[length - 1] == '*')
    {
        return tqClassMember::TYPE_POINTER;
    }
    // The name stops at a '[', so "tqReal[4]" is looked up by its first six characters and gives
    // TYPE_REAL.
    int nameLength = 0;
    while (nameLength < length && text[nameLength] != '[')
    {
        nameLength++;
    }
    for (int type = tqClassMember::TYPE_VOID; type < tqClassMember::TYPE_MAX; ++type)
    {
        const char* rowName = tqClassMember::s_typeProperties[type].m_name;
        // Comparing lengths as well demands a whole-name match; by characters alone, "tqInt" would
        // match the row of tqInt8.
        if (tqCharString::strLen(rowName) == nameLength &&
            tqCharString::strNcmp(rowName, text, nameLength) == 0)
        {
            return tqClassMember::Type(type);
        }
    }
    return tqClassMember::TYPE_VOID;
}
} // namespace

// The result does not depend on the buffer, so a return value of size or more means the text was
// cut. A fixed element count is written only for table-named types, homogeneous arrays and
// structs.
int tqClassMember::getTypeName(char* buffer, int size) const
{
    BoundedText text(buffer, size);
    const int type = m_type;
    if (isTableNamed(type) || type == TYPE_HOMOGENEOUSARRAY)
    {
        const char* name = getTypeProperties(type).m_name;
        if (name[0] != 0)
        {
            text.append(name);
            if (m_cArraySize != 0)
            {
                text.append("[");
                text.appendCount(m_cArraySize);
                text.append("]");
            }
        }
    }
    else if (type == TYPE_POINTER)
    {
        if (m_class != nullptr)
        {
            text.append("struct ");
            text.append(className(*this));
            text.append("*");
        }
        else
        {
            // Without a class the subtype decides. The "char*" written here reads back through
            // getTypeOf as TYPE_CSTRING, not TYPE_POINTER.
            text.append(m_subtype == TYPE_CHAR ? "char*" : "void*");
        }
    }
    else if (type == TYPE_ARRAY)
    {
        appendArrayText(text, *this, "tqArray");
    }
    else if (type == TYPE_SIMPLEARRAY)
    {
        appendArrayText(text, *this, "tqSimpleArray");
    }
    else if (type == TYPE_ENUM)
    {
        text.append("enum ");
        text.append(enumName(*this));
    }
    else if (type == TYPE_FLAGS)
    {
        text.append("flags ");
        text.append(enumName(*this));
    }
    else if (type == TYPE_STRUCT)
    {
        text.append("struct ");
        text.append(className(*this));
        if (m_cArraySize != 0)
        {
            text.append("[");
            text.appendCount(m_cArraySize);
            text.append("]");
        }
    }
    // Function pointers, in-place arrays, variants, pointer-wide integers and unknown codes have no text.
    return text.getLength();
}

// Expects literal angle brackets: the container prefixes end in a plain '<', so the escaped text
// that getTypeName writes for arrays has to be unescaped before it is passed in.
tqClassMember::Type tqClassMember::getTypeOf(const char* typeName)
{
    if (typeName == nullptr)
    {
        return TYPE_VOID;
    }
    return typeOfRange(typeName, tqCharString::strLen(typeName));
}

// The result is either a type code or a count, and the number alone does not tell which; the
// container prefix in the text does.
int tqClassMember::getSubTypeOrArraySizeOf(const char* typeName)
{
    if (typeName == nullptr)
    {
        return 0;
    }
    const int length = tqCharString::strLen(typeName);
    for (const char* container : {"tqArray<", "tqSimpleArray<"})
    {
        if (beginsWith(typeName, length, container))
        {
            // The element text is what follows the '<', without the closing bracket.
            const int start = tqCharString::strLen(container);
            const int rest = length - start;
            // For "tqArray<tqReal>" the length is 15 and start is 8, so rest is 7 and the six
            // characters of "tqReal" are looked up. Dropping the bracket also lets a pointer
            // element end in the '*' that typeOfRange looks for. A text that ends right after the
            // '<' gives an empty range and so TYPE_VOID.
            return typeOfRange(typeName + start, rest > 0 ? rest - 1 : 0);
        }
    }
    const char* open = tqCharString::strChr(typeName, '[');
    if (open != nullptr)
    {
        return tqCharString::atoi(open + 1, 0);
    }
    return 0;
}
