#pragma once
// Writes the C++ source of one release table, and the source that constructs a set of releases'
// registries.
//
// Identifiers are mangled so that no two can collide, whatever the names: in a class or enum name
// every character other than a letter or digit is escaped ('_' as "_u", others as "_x" and two hex
// digits, a leading digit too), so an escaped name never holds "_e" or "_f"; a class enum's prefix is
// the escaped owner, "_e" and the escaped enum name, a free enum's "_f" and its escaped name; the
// suffixes (Class, Class_Members, Enums, EnumItems, Enum, _Default) end differently from each other.
// Member and enum names themselves are only ever string data.

#include <string>
#include <vector>

#include "tqClassListCheck.h"
#include "tqClassListData.h"

namespace tqClassList
{
// "Tarqo-4.0.0-b1" gives "tqTarqo400b1Classes"; empty when the tag does not give an identifier.
std::string namespaceOf(const std::string& tag);
std::string escapeName(const std::string& name);

bool writeReleaseSource(const Release& release, const Analysis& analysis, const std::string& dataName,
                        std::string& source, std::string& error);

// Registries of the releases (given oldest first) are defined newest first in one source, so that
// they are constructed newest first and destroyed, in reverse, oldest first. listName, when not
// empty, names a null-terminated array of them, oldest first.
std::string writeRegistriesSource(const std::vector<Release>& releases, const std::string& listName);
} // namespace tqClassList
