/*
 * Opens files and lists folders on the system's own calls. The two plain open calls hand over to
 * the two regular ones, which convert the name, open a stdio stream and normally wrap it in a
 * buffered one that takes over its ownership. Names pass through s_convertPathFunction and
 * listings through s_listDirectoryFunction, so replacing either pointer redirects this class
 * without deriving from it.
 */
#include "Common/Base/System/Io/FileSystem/Native/tqNativeFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>

#include "Common/Base/System/Io/FileSystem/tqRegularFile.h"
#include "Common/Base/System/Io/Reader/Buffered/tqBufferedStreamReader.h"
#include "Common/Base/System/Io/Reader/Stdio/tqStdioStreamReader.h"
#include "Common/Base/System/Io/Writer/Buffered/tqBufferedStreamWriter.h"
#include "Common/Base/System/Io/Writer/Stdio/tqStdioStreamWriter.h"

namespace
{
const int STREAM_BUFFER_SIZE = 4096;

// text must already hold at least its NUL, since the old length is its size minus one. With "ab"
// (size 3) and "/", the array grows to 4 and two bytes land at index 2, over the old NUL.
tqBool appendText(tqArray<char>& text, const char* more)
{
    // text holds a NUL-terminated string; more goes in front of the NUL.
    const tqInt32 oldLength = text.getSize() - 1;
    const tqInt32 moreLength = static_cast<tqInt32>(std::strlen(more));
    if (text.setSize(oldLength + moreLength + 1) != TQ_SUCCESS)
    {
        return false;
    }
    std::memcpy(text.begin() + oldLength, more, static_cast<size_t>(moreLength) + 1);
    return true;
}
} // namespace

// A null name counts as an empty one. The result points into buffer, so it lasts only until buffer
// is resized or destroyed; when buffer cannot grow, it is a literal "" instead.
const char* tqNativeFileSystem::copyPath(const char* name, tqArray<char>& buffer)
{
    if (name == nullptr)
    {
        name = "";
    }
    const tqInt32 length = static_cast<tqInt32>(std::strlen(name));
    if (buffer.setSize(length + 1) != TQ_SUCCESS)
    {
        return "";
    }
    std::memcpy(buffer.begin(), name, static_cast<size_t>(length) + 1);
    for (char& c : buffer)
    {
        if (c == '\\')
        {
            c = '/';
        }
    }
    return buffer.begin();
}

tqStreamReader* tqNativeFileSystem::openReader(const char* name)
{
    // The reason is dropped here; callers of this form learn of a failure only from the stream
    // itself.
    tqFileRefusal refusal;
    return openRegularReader(name, TQ_FILE_ANY_SIZE, refusal);
}

tqStreamWriter* tqNativeFileSystem::openWriter(const char* name)
{
    tqFileRefusal refusal;
    return openRegularWriter(name, refusal);
}

tqStreamReader* tqNativeFileSystem::openRegularReader(const char* name, tqInt64 maxSize,
                                                      tqFileRefusal& refusal)
{
    // Must outlive the constructor call below, because the converted name normally points into it.
    tqArray<char> converted;
    tqStdioStreamReader* reader =
        new tqStdioStreamReader(s_convertPathFunction(name, converted), maxSize, &refusal);
    // Only a reader without mark support gets the buffered wrapper.
    if (reader == nullptr || reader->isMarkSupported())
    {
        return reader;
    }
    tqBufferedStreamReader* buffered = new tqBufferedStreamReader(reader, STREAM_BUFFER_SIZE);
    if (buffered == nullptr)
    {
        // Without memory for the wrapper the bare reader still works, and its first reference
        // passes to the caller.
        return reader;
    }
    reader->removeReference(); // the buffered reader holds its own
    return buffered;
}

tqStreamWriter* tqNativeFileSystem::openRegularWriter(const char* name, tqFileRefusal& refusal)
{
    tqArray<char> converted;
    tqStdioStreamWriter* writer = new tqStdioStreamWriter(s_convertPathFunction(name, converted), &refusal);
    if (writer == nullptr)
    {
        return nullptr;
    }
    tqBufferedStreamWriter* buffered = new tqBufferedStreamWriter(writer, STREAM_BUFFER_SIZE);
    if (buffered == nullptr)
    {
        // As for reading: the caller gets the unwrapped writer and its first reference.
        return writer;
    }
    writer->removeReference(); // the buffered writer holds the only reference now
    return buffered;
}

tqResult tqNativeFileSystem::listDirectory(const char* path, Entries& entries)
{
    return s_listDirectoryFunction(path, entries);
}

tqResult tqNativeFileSystem::listDirectoryImpl(const char* path, Entries& entries)
{
    if (path == nullptr)
    {
        path = "";
    }
    tqArray<char> withSlash;
    tqArray<char> converted;
    const char* folder = path;
    // An empty path skips the conversion and stays "", which stat rejects, so null and "" both end
    // in TQ_FAILURE.
    if (path[0] != '\0')
    {
        const size_t length = std::strlen(path);
        copyPath(path, withSlash);
        // Tested on the caller's text, where either separator may stand last: "maps" gains a
        // slash, while "maps\" already became "maps/" in copyPath.
        const char last = path[length - 1];
        if (last != '/' && last != '\\' && !appendText(withSlash, "/"))
        {
            return TQ_FAILURE;
        }
        folder = s_convertPathFunction(withSlash.begin(), converted);
    }

    struct stat attributes;
    // Each failure return comes before the first entry is added, so a failed listing leaves
    // entries as it was.
    if (::stat(folder, &attributes) != 0 || !S_ISDIR(attributes.st_mode))
    {
        return TQ_FAILURE;
    }
    DIR* search = ::opendir(folder);
    if (search == nullptr)
    {
        return TQ_FAILURE;
    }
    // The descriptor belongs to search and goes with closedir; it must not be closed on its own.
    // Looking names up relative to it saves building a full path for each entry.
    const int folderFd = ::dirfd(search);
    while (const dirent* found = ::readdir(search))
    {
        const char* name = found->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        {
            continue;
        }
        struct stat info;
        // A link is listed as what it points to; a dangling one as the link itself.
        if (::fstatat(folderFd, name, &info, 0) != 0 &&
            ::fstatat(folderFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        {
            continue; // gone between listing and looking
        }
        // Whatever is not a folder is listed as a file, pipes and devices included.
        if (S_ISDIR(info.st_mode))
        {
            entries.addDirectory(name);
        }
        else
        {
            entries.addFile(name, static_cast<tqUint32>(info.st_mtime));
        }
    }
    ::closedir(search);
    return TQ_SUCCESS;
}
