#pragma once
// The command strings that translated monitor streams refer to. A command word is 32 bits and cannot
// hold a pointer on this host, so a translated stream carries handles into this table instead, and
// every reader resolves them here. Handles start at tqMonitorStream::FIRST_COMMAND_WORD, so no handle
// is ever taken for a filler word.
//
// The table owns a copy of each text; the texts keep their addresses until clear() or destruction, so
// the names of timer trees built from the table stay valid while the table lives.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Container/StringMap/tqStringMap.h"

class tqMonitorStreamNameTable
{
public:
    enum
    {
        INVALID_HANDLE = 0
    };

    tqMonitorStreamNameTable() {}
    ~tqMonitorStreamNameTable();

    tqMonitorStreamNameTable(const tqMonitorStreamNameTable&) = delete;
    tqMonitorStreamNameTable& operator=(const tqMonitorStreamNameTable&) = delete;

    // The handle of text, added with a copy of the text when the table does not have it yet. Equal
    // texts share one handle. INVALID_HANDLE for a null text or when no memory is left.
    tqUint32 addName(const char* text);

    // INVALID_HANDLE when the table does not have the text.
    tqUint32 findHandle(const char* text) const;

    // The text of a handle, or null when it is not a handle of this table.
    const char* getName(tqUint32 handle) const
    {
        const tqUint32 index = handle - FIRST_HANDLE;
        return handle >= FIRST_HANDLE && index < tqUint32(m_names.getSize()) ? m_names[tqInt32(index)]
                                                                             : nullptr;
    }

    tqInt32 getNumNames() const { return m_names.getSize(); }

    // Forgets every name; the texts are freed.
    void clear();

private:
    enum
    {
        FIRST_HANDLE = 10
    };

    tqArray<char*> m_names; // by handle - FIRST_HANDLE; each from the thread memory, memory class 23
    tqStringMap m_handles;  // keyed by the copies in m_names
};
