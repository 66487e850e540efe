#pragma once
// Two conversions of the step from "Tarqo-4.1.0-r1" to "Tarqo-4.5.0-b1" that work on values from the
// file: bone-index lists that become bit fields, and the command program of a generic constraint.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Reflection/Variant/tqVariant.h"
#include "Common/Compat/tqVersionMemberValues.h"

class tqObjectUpdateTracker;

namespace tqCompat_tq410r1_tq450b1
{
// The largest bone index a list may hold: far beyond any skeleton, and it keeps a bit field at 8 KB
// where a 32-bit index could ask for 256 MB.
constexpr tqInt64 MAX_BONE_INDEX = 0xFFFF;

// Makes bitField (a "Tarqo-4.5.0-b1" tqBitField) hold the bits of the indices in the list, in
// words of its own handed to the tracker (memory class 24), with the not-owned flag. Negative indices
// set no bit and count for nothing; a list with an index above MAX_BONE_INDEX leaves the bit field as it
// was, with a warning. An empty list gives one bit in one zero word.
void indexListToBitField(const tqVersionMembers::ArrayContents& indices, const tqVariant& bitField,
                         tqObjectUpdateTracker& tracker);

// Removes command 25 and the word after it from a constraint's program, walking the codes and
// their parameter words up to code 0 or the end. Returns the new count, never below 0; parameter words
// cut off by the end of the program are not looked for.
tqInt32 filterConstraintCommands(tqInt32* commands, tqInt32 count);
} // namespace tqCompat_tq410r1_tq450b1
