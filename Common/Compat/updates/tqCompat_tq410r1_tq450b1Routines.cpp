// Bone-index lists to bit fields and the generic-constraint command filter.

#include "Common/Compat/updates/tqCompat_tq410r1_tq450b1Routines.h"

#include <cstring>

#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Base/System/Error/tqError.h"

namespace
{
// Converts two kinds of loaded data. A bone-index list is read twice, first to find the largest
// index and turn away a list that goes too high, then to set bits in storage sized from that
// result, so a refused list changes nothing. A constraint program is edited in place by a walk
// that steps over parameter words, so a parameter that happens to equal a command code is not
// taken for one.
const char* const REPORT_FILE = "Common/Compat/updates/tqCompat_tq410r1_tq450b1Routines.cpp";
const tqUint32 NOT_OWNED_WORDS = 0x80000000u;

// Parameter words that follow each command code.
int parameterWords(tqInt32 code)
{
    switch (code)
    {
    case 3:
    case 4:
    case 5:
    case 6:
    case 12:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 20:
    case 21:
    case 24:
        return 1;
    case 19:
        return 2;
    default:
        return 0;
    }
}

const tqInt32 CODE_END = 0;
const tqInt32 CODE_REMOVED = 25;
} // namespace

void tqCompat_tq410r1_tq450b1::indexListToBitField(const tqVersionMembers::ArrayContents& indices,
                                                   const tqVariant& bitField, tqObjectUpdateTracker& tracker)
{
    tqMemberAccess words(bitField, "words");
    tqMemberAccess numBitsAndFlags(bitField, "numBitsAndFlags");
    if (!words.isOk() || !numBitsAndFlags.isOk() ||
        words.getClassMember().getType() != tqClassMember::TYPE_SIMPLEARRAY ||
        words.getClassMember().getArrayMemberSize() != 4 ||
        (indices.m_count > 0 && indices.m_elementSize != 2 && indices.m_elementSize != 4))
    {
        return;
    }
    // Starting at 0 makes an empty or all-negative list still ask for one word and a bit count of
    // 1.
    tqInt64 largest = 0;
    for (tqInt32 i = 0; i < indices.m_count; ++i)
    {
        const tqInt64 index = indices.integerAt(i);
        if (index > MAX_BONE_INDEX)
        {
            TQ_WARN(0x5B17F1E1, REPORT_FILE, __LINE__,
                    "Bone index " << int(index > 0x7FFFFFFF ? 0x7FFFFFFF : index)
                                  << " is too large for a bit field; the bit field is left as it was.");
            return;
        }
        largest = index > largest ? index : largest;
    }
    // Rounds up to the 32-bit words that hold bits 0 to largest: 31 gives 63 >> 5 = 1 word, 32
    // gives 64 >> 5 = 2.
    const tqInt32 numWords = tqInt32((largest + 32) >> 5);
    tqUint32* storage = static_cast<tqUint32*>(
        tqVersionMembers::makeTrackedArray(words, numWords, TQ_MEMORY_CLASS_ARRAY, tracker));
    if (storage == nullptr)
    {
        return;
    }
    for (tqInt32 i = 0; i < indices.m_count; ++i)
    {
        const tqInt64 index = indices.integerAt(i);
        if (index >= 0)
        {
            // Index 37 sets bit 5 of word 1. A duplicate sets the same bit again, and the OR needs
            // words that start at zero.
            storage[index >> 5] |= 1u << (index & 31);
        }
    }
    tqVersionMembers::writeInteger(numBitsAndFlags, tqInt64(tqUint32(largest + 1) | NOT_OWNED_WORDS));
}

tqInt32 tqCompat_tq410r1_tq450b1::filterConstraintCommands(tqInt32* commands, tqInt32 count)
{
    if (commands == nullptr || count <= 0)
    {
        return count > 0 ? count : 0;
    }
    tqInt32 position = 0;
    while (position < count)
    {
        const tqInt32 code = commands[position];
        if (code == CODE_END)
        {
            break;
        }
        if (code == CODE_REMOVED)
        {
            // The code and the word after it, or the code alone when it ends the program.
            const tqInt32 removed = count - position >= 2 ? 2 : 1;
            std::memmove(commands + position, commands + position + removed,
                         std::size_t(count - position - removed) * sizeof(tqInt32));
            count -= removed;
            // The position stays put because the next command has just moved into it. With {3, 25,
            // 25, 8, 0} the first 25 is kept as the parameter of 3, the second goes together with
            // 8, and the count returned is 3.
            continue;
        }
        position += 1 + parameterWords(code);
    }
    return count;
}
