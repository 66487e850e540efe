/*
 * Supplies the defaults behind the file system singleton: the replaceable listing and path
 * functions, the list that owns the names a listing found, and path normalization. The regular
 * open calls here are fallbacks built on the virtual openReader and openWriter, so they can report
 * that a file failed to open but not why.
 */
#include "Common/Base/System/Io/FileSystem/tqFileSystem.h"

#include <cstring>

#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/System/Io/FileSystem/Native/tqNativeFileSystem.h"
#include "Common/Base/System/Io/FileSystem/tqRegularFile.h"
#include "Common/Base/System/Io/Reader/tqStreamReader.h"
#include "Common/Base/System/Io/Writer/tqStreamWriter.h"

// These start out as plain function addresses, set before any constructor runs, so code that runs
// during static initialization already finds them filled.
tqFileSystem::ListDirectoryFunction tqFileSystem::s_listDirectoryFunction =
    &tqNativeFileSystem::listDirectoryImpl;
tqFileSystem::ConvertPathFunction tqFileSystem::s_convertPathFunction = &tqNativeFileSystem::copyPath;
tqFileSystem::NormalizePathFunction tqFileSystem::s_normalizePathFunction = &tqFileSystem::normalizePath;

namespace
{
// The list owns its copy of the name. An entry that does not fit is dropped without a report, and
// its copy is freed here because no list will do it.
void addEntry(tqArray<tqFileSystem::Entry>& entries, const char* name, tqUint32 lastModified, tqUint32 flags)
{
    tqFileSystem::Entry entry;
    entry.m_name = tqCharString::strDup(name);
    entry.m_lastModified = lastModified;
    entry.m_flags = flags;
    if (entries.tryPushBack(entry) != TQ_SUCCESS && entry.m_name != nullptr)
    {
        tqThreadMemory::getInstance().deallocate(entry.m_name); // the array could not grow
    }
}
} // namespace

void tqFileSystem::Entries::addFile(const char* name, tqUint32 lastModified)
{
    addEntry(m_entries, name, lastModified, Entry::F_ISFILE);
}

void tqFileSystem::Entries::addDirectory(const char* name)
{
    addEntry(m_entries, name, 0, Entry::F_ISDIR);
}

void tqFileSystem::Entries::clear()
{
    // Entry has no destructor, so the names must be freed before the array that holds the pointers
    // goes.
    for (Entry& entry : m_entries)
    {
        if (entry.m_name != nullptr)
        {
            tqThreadMemory::getInstance().deallocate(entry.m_name);
        }
    }
    m_entries.clearAndDeallocate();
}

// The size limit is ignored here. A stream that is not ok is still returned along with the
// refusal, and the caller has to release it.
tqStreamReader* tqFileSystem::openRegularReader(const char* name, tqInt64, tqFileRefusal& refusal)
{
    refusal.clear();
    tqStreamReader* reader = openReader(name);
    if (reader == nullptr || !reader->isOk())
    {
        refusal.set(tqFileRefusal::FAILED, name);
    }
    return reader;
}

tqStreamWriter* tqFileSystem::openRegularWriter(const char* name, tqFileRefusal& refusal)
{
    refusal.clear();
    tqStreamWriter* writer = openWriter(name);
    if (writer == nullptr || !writer->isOk())
    {
        refusal.set(tqFileRefusal::FAILED, name);
    }
    return writer;
}

// The result is either path or text inside buffer, so both must stay alive while it is used. Null
// comes back as null, and running out of memory gives path unchanged. For example ".\a\.\b"
// becomes "./a/./b", then "./a/b", then "a/b".
const char* tqFileSystem::normalizePath(const char* path, tqArray<char>& buffer)
{
    if (path == nullptr)
    {
        return path;
    }
    const tqInt32 length = static_cast<tqInt32>(std::strlen(path));
    tqArray<char> work;
    if (work.setSize(length + 1) != TQ_SUCCESS)
    {
        return path;
    }
    std::memcpy(work.begin(), path, static_cast<size_t>(length) + 1);
    char* text = work.begin();
    for (char* c = text; *c != '\0'; ++c)
    {
        if (*c == '\\')
        {
            *c = '/';
        }
    }
    // Collapse every "/./", including runs such as "a/././b".
    char* out = text;
    // Compacts in place, as out never passes in. In "a/././b" the slashes at 1 and 3 are skipped
    // and the one at 5 is copied, giving "a/b".
    for (const char* in = text; *in != '\0';)
    {
        if (in[0] == '/' && in[1] == '.' && in[2] == '/')
        {
            in += 2; // keep the second '/', which may start another "/./"
            continue;
        }
        *out++ = *in++;
    }
    *out = '\0';
    // Runs after the collapse, so "././a" is already "./a" and one removal is enough.
    if (text[0] == '.' && text[1] == '/')
    {
        std::memmove(text, text + 2, std::strlen(text + 2) + 1);
    }
    if (std::strcmp(text, path) == 0)
    {
        return path;
    }
    const tqInt32 resultLength = static_cast<tqInt32>(std::strlen(text));
    if (buffer.setSize(resultLength + 1) != TQ_SUCCESS)
    {
        return path;
    }
    // text lies in the local work array, so the result has to move to the caller's buffer.
    std::memcpy(buffer.begin(), text, static_cast<size_t>(resultLength) + 1);
    return buffer.begin();
}
