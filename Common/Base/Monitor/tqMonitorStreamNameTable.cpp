/*
 * Gives each text a number small enough for a command word, and owns a copy of the text. m_names
 * keeps the copies by position and m_handles finds a handle by text; a handle is the position plus
 * FIRST_HANDLE. Clearing the table ends the life of every text pointer it gave out.
 */
#include "Common/Base/Monitor/tqMonitorStreamNameTable.h"

#include <cstring>

#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/Monitor/tqMonitorStream.h"

static_assert(tqInt32(tqMonitorStream::FIRST_COMMAND_WORD) == 10, "handles start above the filler words");

tqMonitorStreamNameTable::~tqMonitorStreamNameTable()
{
    clear();
}

void tqMonitorStreamNameTable::clear()
{
    // The map was given the copies as keys, so it is emptied before they are freed.
    m_handles.clear();
    for (char* text : m_names)
    {
        tqThreadMemory::getInstance().deallocate(text);
    }
    m_names.clearAndDeallocate();
}

tqUint32 tqMonitorStreamNameTable::findHandle(const char* text) const
{
    if (text == nullptr)
    {
        return INVALID_HANDLE;
    }
    return tqUint32(m_handles.getWithDefault(text, INVALID_HANDLE));
}

tqUint32 tqMonitorStreamNameTable::addName(const char* text)
{
    if (text == nullptr)
    {
        return INVALID_HANDLE;
    }
    const tqUint32 existing = findHandle(text);
    if (existing != INVALID_HANDLE)
    {
        return existing;
    }
    const std::size_t length = std::strlen(text);
    // The length plus its terminator must fit a tqInt32, and position plus FIRST_HANDLE must not
    // wrap around.
    if (length >= 0x7FFFFFFF || tqUint32(m_names.getSize()) >= 0xFFFFFFFFu - FIRST_HANDLE)
    {
        return INVALID_HANDLE;
    }
    char* copy = static_cast<char*>(
        tqThreadMemory::getInstance().allocate(tqInt32(length + 1), TQ_MEMORY_CLASS_STRING));
    if (copy == nullptr)
    {
        return INVALID_HANDLE;
    }
    std::memcpy(copy, text, length + 1);

    const tqInt32 index = m_names.getSize();
    m_names.pushBack(copy);
    // A failed pushBack shows only in an unchanged size; the copy is then freed, as nothing else
    // owns it.
    if (m_names.getSize() != index + 1)
    {
        tqThreadMemory::getInstance().deallocate(copy);
        return INVALID_HANDLE;
    }
    const tqUint32 handle = tqUint32(index) + FIRST_HANDLE;
    // When the map cannot grow the name still resolves by its handle; it is only not shared.
    m_handles.insert(copy, handle);
    return handle;
}
