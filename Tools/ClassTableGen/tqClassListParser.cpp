/*
 * Reads the text of a data file line by line into a Release. parseRelease feeds each line to a
 * Reader, which splits it into fields and picks a handler by the first one; the handlers append to
 * the Release and remember the class and enum that later lines add to. The order of lines
 * therefore carries meaning: members and class enums follow their class, items follow their enum.
 * The first refused line ends the parse with the Release partly filled. Shapes and ranges are
 * checked here, but whether a class or enum name exists is not.
 */
#include "tqClassListParser.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>

namespace tqClassList
{
namespace
{
// The index is the type code, so the order must match TypeCode exactly. A new code needs its name
// here as well: a missing entry would be a null pointer, which typeCodeOf would compare with a
// std::string.
const char* const TYPE_NAMES[NUM_TYPES] = {"VOID",        "BOOL",
                                           "CHAR",        "INT8",
                                           "UINT8",       "INT16",
                                           "UINT16",      "INT32",
                                           "UINT32",      "INT64",
                                           "UINT64",      "REAL",
                                           "VECTOR4",     "QUATERNION",
                                           "MATRIX3",     "ROTATION",
                                           "QSTRANSFORM", "MATRIX4",
                                           "TRANSFORM",   "ZERO",
                                           "POINTER",     "FUNCTIONPOINTER",
                                           "ARRAY",       "INPLACEARRAY",
                                           "ENUM",        "STRUCT",
                                           "SIMPLEARRAY", "HOMOGENEOUSARRAY",
                                           "VARIANT",     "CSTRING",
                                           "ULONG",       "FLAGS"};

// Splits off at most maxTokens fields and leaves what follows them in rest, inner blanks included.
// For a member line that is the default, which lets "(1, 2, 3, 4)" stay in one piece.
std::vector<std::string> splitTokens(const std::string& line, std::size_t maxTokens, std::string& rest)
{
    std::vector<std::string> tokens;
    std::size_t i = 0;
    rest.clear();
    while (i < line.size())
    {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        {
            i++;
        }
        if (i >= line.size())
        {
            break;
        }
        if (tokens.size() == maxTokens)
        {
            rest = line.substr(i);
            while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r'))
            {
                rest.pop_back();
            }
            break;
        }
        std::size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r')
        {
            end++;
        }
        tokens.push_back(line.substr(i, end - i));
        i = end;
    }
    return tokens;
}

bool parseInt(const std::string& text, long long low, long long high, long long& value)
{
    if (text.empty())
    {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    // Base 0 lets the prefix choose the base: 0x10 is 16 and 010 is 8. The result is stored only
    // on success.
    const long long v = std::strtoll(text.c_str(), &end, 0);
    if (errno != 0 || end == nullptr || *end != '\0' || v < low || v > high)
    {
        return false;
    }
    value = v;
    return true;
}

// The reader keeps the class or enum that item, enum and member lines belong to.
class Reader
{
public:
    Reader(Release& release, std::string& error) : m_release(release), m_error(error) {}

    bool line(int number, const std::string& text);
    bool finish();

private:
    bool fail(const std::string& what)
    {
        std::ostringstream s;
        s << "line " << m_line << ": " << what;
        m_error = s.str();
        return false;
    }
    bool closeEnum();
    bool onRelease(const std::vector<std::string>& t);
    bool onEnum(const std::vector<std::string>& t, bool free);
    bool onItem(const std::vector<std::string>& t);
    bool onClass(const std::vector<std::string>& t);
    bool onMember(const std::vector<std::string>& t, const std::string& rest);
    bool type(const std::string& name, int& code);

    Release& m_release;
    std::string& m_error;
    int m_line = 0;
    bool m_haveRelease = false;
    // m_class and m_enum point into vectors, which may move their elements when they grow. m_class
    // is set anew with each class, and closeEnum drops m_enum before another class or enum is
    // added, so neither is left pointing at a moved element.
    Class* m_class = nullptr;
    Enum* m_enum = nullptr;
    // Items still owed to m_enum; 0 as well for an enum known by name only.
    std::size_t m_itemsLeft = 0;
};

bool Reader::closeEnum()
{
    // Runs before each record that is not an item, and once more at the end, so an enum cannot
    // finish with items missing.
    if (m_enum != nullptr && m_itemsLeft != 0)
    {
        return fail("enum '" + m_enum->m_name + "' has fewer item lines than its count");
    }
    m_enum = nullptr;
    return true;
}

bool Reader::type(const std::string& name, int& code)
{
    code = typeCodeOf(name);
    return code >= 0 || fail("unknown member type '" + name + "'");
}

bool Reader::onRelease(const std::vector<std::string>& t)
{
    long long version = 0;
    if (m_haveRelease || t.size() != 3 || !parseInt(t[2], INT_MIN, INT_MAX, version))
    {
        return fail("expected one line 'release <tag> <classVersion>' first");
    }
    m_release.m_tag = t[1];
    m_release.m_classVersion = int(version);
    m_haveRelease = true;
    return true;
}

bool Reader::onEnum(const std::vector<std::string>& t, bool free)
{
    long long count = 0;
    if (t.size() != 3 || (t[2] != "-" && !parseInt(t[2], 0, 100000, count)))
    {
        return fail("expected '" + t[0] + " <name> <itemCount|->'");
    }
    if (!free && m_class == nullptr)
    {
        return fail("an enum line belongs to a class: 'class' comes first");
    }
    std::vector<Enum>& list = free ? m_release.m_freeEnums : m_class->m_enums;
    list.push_back(Enum());
    m_enum = &list.back();
    m_enum->m_name = t[1];
    // '-' and 0 differ: 0 is a known enum without items, '-' one whose items the data lacks. Both
    // leave m_itemsLeft at 0, so neither accepts an item line.
    m_enum->m_itemsKnown = t[2] != "-";
    m_itemsLeft = std::size_t(count);
    if (free)
    {
        m_class = nullptr; // member lines after a free enum belong to no class
    }
    return true;
}

bool Reader::onItem(const std::vector<std::string>& t)
{
    long long value = 0;
    if (t.size() != 3 || !parseInt(t[1], INT32_MIN, INT32_MAX, value))
    {
        return fail("expected 'item <value> <name>' with a 32-bit signed value");
    }
    if (m_enum == nullptr || m_itemsLeft == 0)
    {
        return fail("item line outside the counted items of an enum");
    }
    m_enum->m_items.push_back(EnumItem{std::int32_t(value), t[2]});
    m_itemsLeft--;
    return true;
}

bool Reader::onClass(const std::vector<std::string>& t)
{
    long long interfaces = 0;
    long long version = 0;
    long long signature = 0;
    // The signature must be written in hex with 0x; as an unsigned 32-bit value it fits the long
    // long that parseInt works in.
    if (t.size() != 7 || !parseInt(t[3], 0, INT_MAX, interfaces) ||
        !parseInt(t[4], INT_MIN, INT_MAX, version) ||
        (t[5] != "-" && (t[5].rfind("0x", 0) != 0 || !parseInt(t[5], 0, UINT32_MAX, signature))) ||
        (t[6] != "described" && t[6] != "nameonly"))
    {
        return fail("expected 'class <name> <parent|-> <interfaces> <describedVersion> <0xsignature|-> "
                    "<described|nameonly>'");
    }
    m_release.m_classes.push_back(Class());
    m_class = &m_release.m_classes.back();
    m_class->m_name = t[1];
    m_class->m_parent = t[2] == "-" ? std::string() : t[2];
    m_class->m_interfaces = int(interfaces);
    m_class->m_describedVersion = int(version);
    m_class->m_hasSignature = t[5] != "-";
    m_class->m_signature = std::uint32_t(signature);
    // A name-only class may still be followed by enum lines, but onMember refuses members for it.
    m_class->m_nameOnly = t[6] == "nameonly";
    m_class->m_line = m_line;
    return true;
}

bool Reader::onMember(const std::vector<std::string>& t, const std::string& rest)
{
    // The eight fields are the word member and seven more. The ninth, the default, arrives in rest
    // and has to be there, with '-' for none.
    if (t.size() != 8 || rest.empty())
    {
        return fail("expected 'member <name> <type> <subtype> <arraySize> <class|-> <enum|-> <flags> "
                    "<default|->'");
    }
    if (m_class == nullptr || m_class->m_nameOnly)
    {
        return fail("a member line belongs to a described class");
    }
    Member m;
    m.m_name = t[1];
    m.m_line = m_line;
    long long arraySize = 0;
    long long flags = 0;
    if (!type(t[2], m.m_type) || !type(t[3], m.m_subtype))
    {
        return false;
    }
    if (!parseInt(t[4], 0, INT16_MAX, arraySize) || !parseInt(t[7], 0, UINT16_MAX, flags))
    {
        return fail("array size must fit 16 signed bits and flags 16 unsigned bits");
    }
    m.m_arraySize = int(arraySize);
    m.m_flags = int(flags);
    m.m_className = t[5] == "-" ? std::string() : t[5];
    const std::string& e = t[6];
    // 'Owner::Name' splits at the first '::'. In '::Name' that is position 0, which leaves the
    // owner empty and marks a free enum, while 'Owner::' has no name after it and is refused.
    const std::size_t colons = e.find("::");
    if (e == "-")
    {
        m.m_enum.m_kind = EnumRef::NONE;
    }
    else if (colons == std::string::npos || colons + 2 == e.size())
    {
        return fail("an enum is written 'Owner::Name', or '::Name' for a free enum");
    }
    else
    {
        m.m_enum.m_kind = colons == 0 ? EnumRef::FREE_ENUM : EnumRef::CLASS_ENUM;
        m.m_enum.m_owner = e.substr(0, colons);
        m.m_enum.m_name = e.substr(colons + 2);
    }
    m.m_default = rest == "-" ? std::string() : rest;
    m_class->m_members.push_back(m);
    return true;
}

bool Reader::line(int number, const std::string& text)
{
    m_line = number;
    std::string rest;
    std::vector<std::string> t = splitTokens(text, 8, rest);
    // Blank lines and comments return before closeEnum, so they may stand between the items of an
    // enum. A # counts only at the start of the first field.
    if (t.empty() || t[0][0] == '#')
    {
        return true;
    }
    const std::string& kind = t[0];
    // Items are handled before closeEnum, which would refuse an enum that is still waiting for
    // them.
    if (kind == "item")
    {
        return rest.empty() && onItem(t);
    }
    if (!closeEnum())
    {
        return false;
    }
    if (!m_haveRelease || kind == "release")
    {
        return onRelease(t);
    }
    // Only a member line may go beyond eight fields; the handlers hold the shorter records to
    // their own counts.
    if (kind != "member" && !rest.empty())
    {
        return fail("too many fields");
    }
    if (kind == "class")
    {
        return onClass(t);
    }
    if (kind == "enum" || kind == "freeenum")
    {
        return onEnum(t, kind == "freeenum");
    }
    if (kind == "member")
    {
        return onMember(t, rest);
    }
    return fail("unknown record '" + kind + "'");
}

bool Reader::finish()
{
    m_line++;
    if (!m_haveRelease)
    {
        return fail("no release line");
    }
    return closeEnum();
}
} // namespace

int typeCodeOf(const std::string& name)
{
    for (int i = 0; i < NUM_TYPES; ++i)
    {
        if (name == TYPE_NAMES[i])
        {
            return i;
        }
    }
    return -1;
}

const char* typeNameOf(int code)
{
    return code >= 0 && code < NUM_TYPES ? TYPE_NAMES[code] : "?";
}

bool parseRelease(const std::string& text, Release& release, std::string& error)
{
    // Records are added to the release without clearing it first, so it must come in empty.
    Reader reader(release, error);
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line))
    {
        if (!reader.line(++number, line))
        {
            return false;
        }
    }
    return reader.finish();
}
} // namespace tqClassList
