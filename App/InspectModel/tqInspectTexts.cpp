/*
 * Builds the strings that the object tree shows and searches. Item texts share one layout, a name,
 * a bracketed type and a hex id, and prefix() cuts at the bracket so that filledText and
 * pendingText can swap the rest and keep the name. Ids are formatted through hex32, and no
 * function here keeps state between calls.
 */
#include "App/InspectModel/tqInspectTexts.h"

#include <cctype>
#include <cstdio>

#include "Common/Base/Reflection/Member/tqClassMember.h"

namespace
{
// The format must hold exactly one unsigned int conversion, and snprintf cuts a result longer than
// 31 characters; "0x%.8x Objects" gives 18.
std::string hex32(const char* format, tqUint64 value)
{
    char text[32];
    std::snprintf(text, sizeof(text), format, unsigned(value & 0xFFFFFFFFu));
    return text;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text, so a replacement is never matched again. An
    // empty search text would match at every position and the loop would not end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    {
        text.replace(at, from.size(), to);
    }
}
} // namespace

namespace tqInspectTexts
{
const char* const NOT_FOUND_TEXT =
    "Could not find requested item. Call RequestAll to get all top level items loaded first perhaps.";
const char* const NOT_FOUND_CAPTION = "Item not found";

std::string groupText(const char* className, tqUint64 classId)
{
    return className != nullptr ? std::string(className) + " Objects" : hex32("0x%.8x Objects", classId);
}

std::string announcedText(tqUint64 id)
{
    return "[unknown] " + hex32("0x%.8x ", id);
}

std::string memberText(const char* memberName, const std::string& type, tqUint64 id)
{
    return std::string(memberName != nullptr ? memberName : "") + " [" + type + "] " + hex32("0x%.8x", id);
}

std::string cleanTypeText(const std::string& declaration)
{
    std::string text = declaration;
    replaceAll(text, "struct", "Class");
    replaceAll(text, "&lt;", "<");
    replaceAll(text, "&gt;", ">");
    return text;
}

std::string typeText(const tqClassMember& member)
{
    char buffer[128];
    member.getTypeName(buffer, int(sizeof(buffer)));
    return cleanTypeText(buffer);
}

std::string prefix(const std::string& text)
{
    return text.substr(0, text.find('['));
}

std::string filledText(const std::string& current, const char* className, tqUint64 id)
{
    const std::string klass =
        className != nullptr ? std::string("Class ") + className : std::string("<none>");
    // The prefix keeps its trailing blank: "m_a [T] 0x00000010" filled with class B and id 16
    // gives "m_a [Class B] 0x00000010". An announced text starts with '[', so its prefix is empty.
    return prefix(current) + "[" + klass + "] " + hex32("0x%.8x", id);
}

std::string pendingText(const std::string& current)
{
    return prefix(current) + "[Data Pending..]";
}

const char* noMembersText()
{
    return "Error: No members";
}

std::string visualSelectionText(tqUint64 displayId)
{
    // The subtraction comes before the cut to 32 bits: 0x34 gives "0x00000020", and a value below
    // 20 wraps round. The digits are upper case while item texts use lower case, so a comparison
    // must ignore case.
    return hex32("0x%.8X", displayId - 20);
}

bool containsNoCase(const std::string& text, const std::string& part)
{
    std::string a = text;
    std::string b = part;
    for (char& c : a)
    {
        // tolower is undefined for negative values, which a plain char can hold for bytes above
        // 127.
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    for (char& c : b)
    {
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    return a.find(b) != std::string::npos;
}
} // namespace tqInspectTexts
