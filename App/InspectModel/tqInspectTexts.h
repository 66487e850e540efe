#pragma once
// The texts and colours of the object tree bar, kept apart from the toolkit so that they are tested
// without a display. Item texts show the low 32 bits of an id as "0x%.8x"; the tree keeps the whole
// 64-bit id beside the item, so that the text never decides which object an item means.
//
// Colours are 0x00BBGGRR values, as the tree's per-item colours have always been given.

#include <string>

#include "Common/Base/tqBaseTypes.h"

class tqClassMember;

namespace tqInspectTexts
{
enum : tqUint32
{
    COLOUR_DESCRIBED = 0x191919,
    COLOUR_PENDING = 0x9B64FF,
    COLOUR_ERROR = 0x0000FF
};

inline int colourRed(tqUint32 colour)
{
    return int(colour & 0xFF);
}
inline int colourGreen(tqUint32 colour)
{
    return int((colour >> 8) & 0xFF);
}
inline int colourBlue(tqUint32 colour)
{
    return int((colour >> 16) & 0xFF);
}

// "%s Objects" with the class name, or "0x%.8x Objects" while no class object is known (null name).
std::string groupText(const char* className, tqUint64 classId);
// An object the server announced: "[unknown] 0x%.8x " (the trailing blank is part of it).
std::string announcedText(tqUint64 id);
// The target of a member of another object: "%s [%s] 0x%.8x" (member name, cleaned type text, id).
std::string memberText(const char* memberName, const std::string& typeText, tqUint64 id);
// The member's declaration text with "struct" as "Class" and the escaped angle brackets restored.
std::string typeText(const tqClassMember& member);
std::string cleanTypeText(const std::string& declaration);
// The part of an item text before its first '[' (the whole text when there is none).
std::string prefix(const std::string& text);
// "%s[%s%s] 0x%.8x": prefix, "Class " and the class name, or "" and "<none>" (null name).
std::string filledText(const std::string& current, const char* className, tqUint64 id);
std::string pendingText(const std::string& current);
const char* noMembersText();

// The text that finds the object of a selected display object: an object's display id is its id plus
// 20, so "0x%.8X" of the low 32 bits of displayId - 20. That rule does not hold during movie playback,
// whose display ids also carry the first frame, so a search then finds nothing.
std::string visualSelectionText(tqUint64 displayId);
// Substring match without regard to ASCII case.
bool containsNoCase(const std::string& text, const std::string& part);

extern const char* const NOT_FOUND_TEXT;
extern const char* const NOT_FOUND_CAPTION;
} // namespace tqInspectTexts
