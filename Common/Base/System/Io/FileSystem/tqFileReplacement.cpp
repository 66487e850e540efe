#include "Common/Base/System/Io/FileSystem/tqFileReplacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void (*tqFileReplacement::s_beforeRename)(const char*, const char*) = nullptr;

namespace
{
const char TEMPORARY_MARK[] = ".tmp";

tqBool copyText(tqArray<char>& out, const char* text, const char* more = "")
{
    const size_t a = std::strlen(text), b = std::strlen(more);
    if (out.setSize(tqInt32(a + b + 1)) != TQ_SUCCESS)
    {
        return false;
    }
    std::memcpy(out.begin(), text, a);
    std::memcpy(out.begin() + a, more, b + 1);
    return true;
}

// The folder part of path: "." for a bare name, "/" for a name in the root.
tqBool folderOf(const char* path, tqArray<char>& out)
{
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr)
    {
        return copyText(out, ".");
    }
    const size_t length = slash == path ? 1 : size_t(slash - path);
    if (out.setSize(tqInt32(length + 1)) != TQ_SUCCESS)
    {
        return false;
    }
    std::memcpy(out.begin(), path, length);
    out[tqInt32(length)] = '\0';
    return true;
}

// Forces what was written to a file or a folder to the disk.
tqBool sync(const char* path, int flags)
{
    const int fd = ::open(path, flags | O_CLOEXEC);
    if (fd < 0)
    {
        return false;
    }
    const tqBool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}
} // namespace

tqFileReplacement::tqFileReplacement(const char* path) : m_committed(false), m_direct(false)
{
    if (path == nullptr || path[0] == '\0')
    {
        return;
    }
    char resolved[PATH_MAX];
    struct stat link;
    if (::lstat(path, &link) == 0 && S_ISLNK(link.st_mode) && ::realpath(path, resolved) != nullptr)
    {
        path = resolved;
    }
    struct stat existing;
    if (::stat(path, &existing) == 0 && !S_ISREG(existing.st_mode))
    {
        m_direct = copyText(m_path, path) && copyText(m_temporary, path);
        return;
    }
    char suffix[32];
    std::snprintf(suffix, sizeof(suffix), "%s%ld", TEMPORARY_MARK, long(::getpid()));
    if (!copyText(m_path, path) || !copyText(m_temporary, path, suffix))
    {
        m_path.clear();
        m_temporary.clear();
        return;
    }
    // A file of that name is what a killed earlier run with this process id left.
    ::unlink(m_temporary.begin());
}

tqFileReplacement::~tqFileReplacement()
{
    if (!m_committed && !m_direct && m_temporary.getSize() > 0)
    {
        ::unlink(m_temporary.begin());
    }
}

const char* tqFileReplacement::getTemporaryPath() const
{
    return m_temporary.getSize() > 0 ? m_temporary.begin() : "";
}

tqResult tqFileReplacement::commit()
{
    if (m_committed || m_temporary.getSize() == 0)
    {
        return TQ_FAILURE;
    }
    if (m_direct)
    {
        m_committed = true;
        return TQ_SUCCESS;
    }
    if (!sync(m_temporary.begin(), O_RDONLY))
    {
        return TQ_FAILURE;
    }
    struct stat existing;
    if (::stat(m_path.begin(), &existing) == 0)
    {
        ::chmod(m_temporary.begin(), existing.st_mode & 07777);
    }
    if (s_beforeRename != nullptr)
    {
        s_beforeRename(m_temporary.begin(), m_path.begin());
    }
    if (::rename(m_temporary.begin(), m_path.begin()) != 0)
    {
        return TQ_FAILURE;
    }
    m_committed = true;
    // The rename itself is on the disk once the folder is.
    tqArray<char> folder;
    if (folderOf(m_path.begin(), folder))
    {
        sync(folder.begin(), O_RDONLY | O_DIRECTORY);
    }
    removeStaleSiblings();
    return TQ_SUCCESS;
}

void tqFileReplacement::removeStaleSiblings() const
{
    const char* slash = std::strrchr(m_path.begin(), '/');
    const char* base = slash != nullptr ? slash + 1 : m_path.begin();
    tqArray<char> folder;
    if (!folderOf(m_path.begin(), folder))
    {
        return;
    }
    DIR* listing = ::opendir(folder.begin());
    if (listing == nullptr)
    {
        return;
    }
    const size_t baseLength = std::strlen(base), markLength = std::strlen(TEMPORARY_MARK);
    while (const dirent* entry = ::readdir(listing))
    {
        const char* name = entry->d_name;
        if (std::strncmp(name, base, baseLength) != 0 ||
            std::strncmp(name + baseLength, TEMPORARY_MARK, markLength) != 0)
        {
            continue;
        }
        const char* digits = name + baseLength + markLength;
        char* end = nullptr;
        const long pid = std::strtol(digits, &end, 10);
        if (end == digits || *end != '\0' || pid <= 0 || pid == long(::getpid()))
        {
            continue;
        }
        // Another running program may be writing it right now.
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
        {
            continue;
        }
        ::unlinkat(::dirfd(listing), name, 0);
    }
    ::closedir(listing);
}
