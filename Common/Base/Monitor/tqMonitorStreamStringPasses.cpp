// The two passes that carry a stream's string identities between processes.

#include "Common/Base/Monitor/tqMonitorStream.h"
#include "Common/Base/Monitor/tqMonitorStreamAnalyzer.h"
#include "Common/Base/Monitor/tqMonitorStreamRecords.h"

using namespace tqMonitorStreamRecords;

// Translated streams are walked record by record, first to collect the string handles they use and
// then to replace them in place through a map. Both passes skip filler words, which lie below
// FIRST_COMMAND_WORD, and use the first letter of the command string to find the record size. They
// stop at the first word or record they cannot resolve, because the start of the next one is then
// unknown.
void tqMonitorStreamAnalyzer::extractStringMap(const char* start, const char* end, tqPtrHashMap& map,
                                               const tqMonitorStreamNameTable& names)
{
    const char* p = start;
    while (fits(p, end, 4))
    {
        const tqUint32 word = readWord(p);
        if (word < tqMonitorStream::FIRST_COMMAND_WORD)
        {
            p += 4;
            continue;
        }
        const char* command = names.getName(word);
        if (command == nullptr)
        {
            return;
        }
        const char letter = command[0];
        // An 'F' command ends the collecting, and its handle is not added.
        const int size = letter == 'F' ? 0 : getRecordSize(letter);
        if (size == 0 || !fits(p, end, size))
        {
            return;
        }
        map.insert(word, word);
        if (letter == 'L')
        {
            // An 'L' record carries a second string handle in its last word.
            const tqUint32 split = readWord(p + 12);
            if (names.getName(split) == nullptr)
            {
                return;
            }
            map.insert(split, split);
        }
        p += size;
    }
}

// Returns the end of the translated part, which is short of end when a record cannot be resolved
// or fewer than 4 bytes remain.
char* tqMonitorStreamAnalyzer::applyStringMap(char* start, char* end, const tqPtrHashMap& map,
                                              const tqMonitorStreamNameTable& names, tqBool byteSwap)
{
    char* p = start;
    while (fits(p, end, 4))
    {
        // Swapped before the comparison, which needs the word in host order.
        tqUint32 word = readWord(p);
        if (byteSwap)
        {
            word = byteSwap32(word);
        }
        if (word < tqMonitorStream::FIRST_COMMAND_WORD)
        {
            if (byteSwap)
            {
                writeWord(p, word);
            }
            p += 4;
            continue;
        }

        tqPtrHashMap::ValueType handle;
        // A mapped value wider than 32 bits cannot be a handle.
        if (map.get(word, &handle) != TQ_SUCCESS || handle > 0xFFFFFFFFu)
        {
            return p;
        }
        const char* command = names.getName(tqUint32(handle));
        if (command == nullptr)
        {
            return p;
        }
        const char letter = command[0];
        const int size = getRecordSize(letter);
        if (size == 0 || !fits(p, end, size))
        {
            return p;
        }

        // Everything is checked before the record is touched, so a stream cut here keeps its record
        // untranslated rather than half translated.
        tqPtrHashMap::ValueType splitHandle = 0;
        if (letter == 'L')
        {
            tqUint32 split = readWord(p + 12);
            if (byteSwap)
            {
                split = byteSwap32(split);
            }
            if (map.get(split, &splitHandle) != TQ_SUCCESS || splitHandle > 0xFFFFFFFFu ||
                names.getName(tqUint32(splitHandle)) == nullptr)
            {
                return p;
            }
        }

        writeWord(p, tqUint32(handle));
        if (byteSwap)
        {
            // Timer readings and the sample value are 32-bit words alike.
            const int fieldsEnd = letter == 'L' ? 12 : size;
            // The command word is already written. For 'L' the loop stops at 12, as the word there
            // is a handle that gets its mapped value below.
            for (int offset = 4; offset < fieldsEnd; offset += 4)
            {
                writeWord(p + offset, byteSwap32(readWord(p + offset)));
            }
        }
        if (letter == 'L')
        {
            writeWord(p + 12, tqUint32(splitHandle));
        }
        p += size;
    }
    return p;
}
