#pragma once
// Reads a class-list data file (format: Common/Compat/ClassLists/README.md). Every line is checked
// against the format; the first fault ends the reading with its line number in the message.

#include <string>

#include "tqClassListData.h"

namespace tqClassList
{
// False, with the reason in error, when the text is not a well-formed class list.
bool parseRelease(const std::string& text, Release& release, std::string& error);
} // namespace tqClassList
