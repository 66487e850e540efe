#pragma once
// Lays out a class's defaults block as bytes: one i32 per declared member (the byte offset of its
// default from the block start, -1 for none), then each default at the next offset that is a
// multiple of its alignment, the tail padded with zeros to a multiple of 4.
//
// Widths and alignments follow the tables' byte form, not the library's C++ types: values are aligned
// to their own size but to no more than 4, so math types are 4-aligned (the library's vector types
// are 16-aligned and must not be used to build these blocks); an enum default takes the width of its
// subtype or, before preparation, of its size flag; a ZERO member's default takes its subtype's form;
// pointer-wide values (POINTER and CSTRING null, ULONG) take the host's pointer size. A CSTRING may
// also default to the empty string, written ""; its slot is left zero here and its offset reported,
// for the source to fill with an address.

#include <cstdint>
#include <string>
#include <vector>

#include "tqClassListData.h"

namespace tqClassList
{
// The bytes of one default and their alignment. enumItems: the items of the member's enum when it
// names one with known items (used to check a written item name), else null.
bool encodeDefault(const Member& member, const Enum* enumItems, std::vector<std::uint8_t>& bytes,
                   int& alignment, std::string& error);

// True for a CSTRING member whose default is the empty string.
bool holdsEmptyString(const Member& member);

// The whole block of a class, or an empty vector when no declared member has a default.
// emptyStringSlots, when given, receives the offsets of the slots that hold the empty string.
bool buildDefaultsBlock(const Class& klass, const std::vector<const Enum*>& memberEnums,
                        std::vector<std::uint8_t>& block, std::string& error,
                        std::vector<std::size_t>* emptyStringSlots = nullptr);
} // namespace tqClassList
