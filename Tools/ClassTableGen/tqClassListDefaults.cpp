/*
 * Turns the written defaults of a class's members into one block of bytes. buildDefaultsBlock
 * reserves a table of offsets, then calls encodeDefault for each member that has a default; that
 * one picks the form by type code and hands the text to the parsers for reals, integers and enums.
 * Bytes may be appended before the outcome of a parse is looked at, so after a false return the
 * vectors can hold partial data and only the error text counts.
 */
#include "tqClassListDefaults.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace tqClassList
{
namespace
{
template <class T> void append(std::vector<std::uint8_t>& bytes, T value)
{
    std::uint8_t raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

std::string trim(const std::string& s)
{
    std::size_t a = 0;
    std::size_t b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t'))
    {
        a++;
    }
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t'))
    {
        b--;
    }
    return s.substr(a, b - a);
}

bool parseReal(const std::string& text, float& value)
{
    const std::string t = trim(text);
    if (t.empty())
    {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    value = std::strtof(t.c_str(), &end);
    // The whole field has to be consumed, so "1.5x" is refused, as are infinities and NaN, which
    // strtof itself would accept.
    return errno == 0 && end != nullptr && *end == '\0' && std::isfinite(value);
}

bool parseInteger(const std::string& text, long long low, unsigned long long high, long long& value)
{
    const std::string t = trim(text);
    if (t.empty())
    {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    // strtoull accepts a minus sign and wraps the value round, so negative text goes through
    // strtoll instead. That leaves one bound to test on each side: low for negative text, high for
    // the rest.
    if (t[0] == '-')
    {
        value = std::strtoll(t.c_str(), &end, 10);
        return errno == 0 && *end == '\0' && value >= low;
    }
    const unsigned long long u = std::strtoull(t.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || u > high)
    {
        return false;
    }
    // A value above the signed range keeps its bits: 18446744073709551615 becomes -1 here, and
    // appendInteger turns it back into eight bytes of FF.
    value = (long long)u;
    return true;
}

// Reals in parentheses, separated by commas, groups of four separated by semicolons.
bool parseReals(const std::string& text, std::size_t count, std::vector<float>& values)
{
    const std::string t = trim(text);
    if (t.size() < 2 || t.front() != '(' || t.back() != ')')
    {
        return false;
    }
    std::string field;
    // The loop includes the closing parenthesis, because it ends the last number. An empty field
    // fails in parseReal, so "(1,,2,3)" is refused.
    for (std::size_t i = 1; i < t.size(); ++i)
    {
        const char c = t[i];
        if (c == ',' || c == ';' || c == ')')
        {
            float v = 0;
            if (!parseReal(field, v))
            {
                return false;
            }
            // A semicolon ends a group of four, and only a group of four.
            if ((c == ';') != (values.size() % 4 == 3 && values.size() + 1 < count))
            {
                // Before the push, the size is the index of this number. With 12 reals the
                // semicolon must follow indexes 3 and 7, while index 11 is the last one and must
                // not have it.
                return false;
            }
            values.push_back(v);
            field.clear();
        }
        else
        {
            field += c;
        }
    }
    return values.size() == count;
}

int realCount(int type)
{
    switch (type)
    {
    case VECTOR4:
    case QUATERNION:
        return 4;
    case MATRIX3:
    case ROTATION:
    case QSTRANSFORM:
        return 12;
    case MATRIX4:
    case TRANSFORM:
        return 16;
    default:
        return 0;
    }
}

struct IntegerForm
{
    int m_width;
    long long m_low;
    unsigned long long m_high;
};

// The stored width and range of an integer-like type; width 0 when the type is none.
IntegerForm integerForm(int type)
{
    switch (type)
    {
    case CHAR:
    case INT8:
        return {1, INT8_MIN, INT8_MAX};
    case UINT8:
        return {1, 0, UINT8_MAX};
    case INT16:
        return {2, INT16_MIN, INT16_MAX};
    case UINT16:
        return {2, 0, UINT16_MAX};
    case INT32:
        return {4, INT32_MIN, INT32_MAX};
    case UINT32:
        return {4, 0, UINT32_MAX};
    case INT64:
        return {8, INT64_MIN, INT64_MAX};
    case UINT64:
        return {8, 0, UINT64_MAX};
    case ULONG:
        return {int(sizeof(void*)), 0, sizeof(void*) == 8 ? UINT64_MAX : UINT32_MAX};
    default:
        return {0, 0, 0};
    }
}

// An enum stores its value in its subtype's width, or, while the subtype is still VOID, in the width
// its size flag gives (of several the last tested, 32, wins); either signedness fits the width.
IntegerForm enumForm(int subtype, int flags)
{
    IntegerForm f = integerForm(subtype);
    if (f.m_width != 0)
    {
        return f;
    }
    const int width = (flags & 32) != 0 ? 4 : (flags & 16) != 0 ? 2 : (flags & 8) != 0 ? 1 : 0;
    if (width == 0)
    {
        return f;
    }
    // The range joins the signed and the unsigned one: width 1 gives -128 to 255, width 2 gives
    // -32768 to 65535.
    const int bits = 8 * width;
    return {width, -(1LL << (bits - 1)), (1ULL << bits) - 1};
}

// Writes the low byte first whatever the host's order. A negative value keeps its two's complement
// bits, so -2 in width 2 gives FE FF.
void appendInteger(std::vector<std::uint8_t>& bytes, long long value, int width)
{
    const unsigned long long u = (unsigned long long)value;
    for (int i = 0; i < width; ++i)
    {
        bytes.push_back(std::uint8_t(u >> (8 * i)));
    }
}

bool encodeEnum(const Member& member, int subtype, const Enum* items, std::vector<std::uint8_t>& bytes,
                std::string& error)
{
    const IntegerForm f = enumForm(subtype, member.m_flags);
    if (f.m_width == 0)
    {
        error = "an enum default needs a sized subtype or a size flag";
        return false;
    }
    // "6 (WELDING_TYPE_NONE)": the name, when written, is checked against the first item of the value.
    std::string text = member.m_default;
    std::string name;
    // With "6 (NAME)" the text shrinks to "6 " and the name becomes NAME. A missing closing
    // parenthesis, or anything but blanks after it, is refused.
    const std::size_t open = text.find('(');
    if (open != std::string::npos)
    {
        const std::size_t close = text.find(')', open);
        name = trim(text.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1));
        if (close == std::string::npos || !trim(text.substr(close + 1)).empty())
        {
            error = "an enum default is written 'value' or 'value (NAME)'";
            return false;
        }
        text = text.substr(0, open);
    }
    long long value = 0;
    if (!parseInteger(text, f.m_low, f.m_high, value))
    {
        error = "enum default '" + member.m_default + "' does not fit its width";
        return false;
    }
    // The name is compared only when the enum's items were passed in. When two items share a
    // value, just the first one's name is accepted: with A = 0 before B = 0, "0 (B)" is refused.
    if (!name.empty() && items != nullptr)
    {
        const EnumItem* first = nullptr;
        for (const EnumItem& item : items->m_items)
        {
            if (first == nullptr && item.m_value == value)
            {
                first = &item;
            }
        }
        if (first == nullptr || first->m_name != name)
        {
            error =
                "enum default '" + member.m_default + "': the first item of that value is not '" + name + "'";
            return false;
        }
    }
    appendInteger(bytes, value, f.m_width);
    return true;
}
} // namespace

// Tests m_type itself and not the subtype, so a ZERO member with subtype CSTRING does not count
// and can only default to null.
bool holdsEmptyString(const Member& member)
{
    return member.m_type == CSTRING && trim(member.m_default) == "\"\"";
}

bool encodeDefault(const Member& member, const Enum* enumItems, std::vector<std::uint8_t>& bytes,
                   int& alignment, std::string& error)
{
    bytes.clear();
    int type = member.m_type;
    int subtype = member.m_subtype;
    // The subtype takes the place of ZERO and leaves VOID behind, so a ZERO member of subtype ENUM
    // gets its width from the size flag alone.
    if (type == ZERO)
    {
        type = subtype;
        subtype = VOID;
    }
    if (member.m_arraySize != 0)
    {
        error = "a fixed-size array member has no default in this form";
        return false;
    }
    const std::string text = trim(member.m_default);
    bool ok = true;
    if (type == BOOL)
    {
        ok = text == "true" || text == "false";
        bytes.push_back(text == "true" ? 1 : 0);
    }
    else if (type == REAL)
    {
        float v = 0;
        ok = parseReal(text, v);
        append(bytes, v);
    }
    else if (realCount(type) != 0)
    {
        std::vector<float> values;
        ok = parseReals(text, std::size_t(realCount(type)), values);
        for (float v : values)
        {
            append(bytes, v);
        }
    }
    else if (type == ENUM || type == FLAGS)
    {
        if (!encodeEnum(member, member.m_type == ZERO ? VOID : subtype, enumItems, bytes, error))
        {
            return false;
        }
    }
    else if (type == POINTER || type == CSTRING || type == FUNCTIONPOINTER)
    {
        // An address cannot be a byte of the block: the slot stays zero, and the source writer puts the
        // address of an empty string into the slots that holdsEmptyString names.
        ok = text == "null" || holdsEmptyString(member);
        bytes.assign(sizeof(void*), 0);
    }
    else if (integerForm(type).m_width != 0)
    {
        const IntegerForm f = integerForm(type);
        long long value = 0;
        ok = parseInteger(text, f.m_low, f.m_high, value);
        appendInteger(bytes, value, f.m_width);
    }
    else
    {
        error = std::string("no default form for type ") + typeNameOf(type);
        return false;
    }
    if (!ok)
    {
        error = std::string("default '") + member.m_default + "' is no value of type " + typeNameOf(type);
        return false;
    }
    // One byte needs no alignment, two bytes align to 2, and everything from a 4-byte REAL to a
    // 64-byte MATRIX4 aligns to 4. On success bytes is not empty, so the alignment cannot be 0,
    // which buildDefaultsBlock divides by.
    alignment = bytes.size() < 4 ? int(bytes.size()) : 4;
    return true;
}

// memberEnums runs parallel to m_members and needs an entry, possibly null, for each member with a
// default. As a worked case, a UINT8 of 5, a member without default and a REAL of 1.0 give a
// 12-byte table holding 12, -1 and 16: the byte lands at 12, three zeros pad up to 16, and the
// block ends at 20.
bool buildDefaultsBlock(const Class& klass, const std::vector<const Enum*>& memberEnums,
                        std::vector<std::uint8_t>& block, std::string& error,
                        std::vector<std::size_t>* emptyStringSlots)
{
    block.clear();
    if (emptyStringSlots != nullptr)
    {
        emptyStringSlots->clear();
    }
    const std::size_t count = klass.m_members.size();
    bool any = false;
    for (const Member& m : klass.m_members)
    {
        any = any || !m.m_default.empty();
    }
    if (!any)
    {
        return true;
    }
    block.assign(4 * count, 0);
    for (std::size_t i = 0; i < count; ++i)
    {
        const Member& m = klass.m_members[i];
        std::int32_t offset = -1;
        if (!m.m_default.empty())
        {
            std::vector<std::uint8_t> bytes;
            int alignment = 1;
            if (!encodeDefault(m, memberEnums[i], bytes, alignment, error))
            {
                error = "class '" + klass.m_name + "' member '" + m.m_name + "' (line " +
                        std::to_string(m.m_line) + "): " + error;
                return false;
            }
            // Padding comes before the offset is taken; the other way round the offset would point
            // at the padding.
            while (block.size() % std::size_t(alignment) != 0)
            {
                block.push_back(0);
            }
            offset = std::int32_t(block.size());
            if (emptyStringSlots != nullptr && holdsEmptyString(m))
            {
                // The slot holds the same zeros as a null default, so within the results this list
                // alone tells the two apart.
                emptyStringSlots->push_back(block.size());
            }
            block.insert(block.end(), bytes.begin(), bytes.end());
        }
        // The address into the block is taken only now, because the insertions above may have
        // moved its storage.
        std::memcpy(&block[4 * i], &offset, sizeof(offset));
    }
    while (block.size() % 4 != 0)
    {
        block.push_back(0);
    }
    return true;
}
} // namespace tqClassList
