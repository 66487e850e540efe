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
// As many links in a row as the system itself follows.
const int MAX_LINKS = 40;
const size_t PATH_BYTES = tqFileReplacement::MAX_PATH_BYTES;

// a followed by b in out (PATH_BYTES); false, with out empty, when that does not fit.
tqBool joinText(char* out, const char* a, const char* b = "")
{
    const size_t lengthA = std::strlen(a), lengthB = std::strlen(b);
    if (lengthA + lengthB + 1 > PATH_BYTES)
    {
        out[0] = '\0';
        return false;
    }
    // a may be out itself.
    std::memmove(out, a, lengthA);
    std::memcpy(out + lengthA, b, lengthB + 1);
    return true;
}

// The folder part of path: "." for a bare name, "/" for a name in the root.
void folderOf(const char* path, char* out)
{
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr)
    {
        joinText(out, ".");
        return;
    }
    const size_t length = slash == path ? 1 : size_t(slash - path);
    std::memmove(out, path, length);
    out[length] = '\0';
}

// The file that path names once its links are followed, in out (PATH_BYTES); a link to nothing yet
// gives the name it points at, which the replacement then makes. False when the name does not fit.
tqBool followLinks(const char* path, char* out)
{
    if (!joinText(out, path))
    {
        return false;
    }
    for (int links = 0; links < MAX_LINKS; ++links)
    {
        struct stat info;
        if (::lstat(out, &info) != 0 || !S_ISLNK(info.st_mode))
        {
            return true;
        }
        char target[PATH_BYTES];
        const ssize_t length = ::readlink(out, target, sizeof(target) - 1);
        if (length < 0)
        {
            return true;
        }
        target[length] = '\0';
        // A relative target is relative to the link's own folder.
        if (target[0] == '/')
        {
            if (!joinText(out, target))
            {
                return false;
            }
            continue;
        }
        char folder[PATH_BYTES];
        folderOf(out, folder);
        if (!joinText(out, folder, "/") || !joinText(out, out, target))
        {
            return false;
        }
    }
    return true;
}

// Forces what was written to a file or a folder to the disk.
tqBool sync(const char* path, int flags)
{
    const int fd = ::open(path, flags | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        return false;
    }
    const tqBool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The id of the process whose temporary file name is, for a file whose own name is base; -1 when name
// is no such temporary.
long temporaryOwner(const char* name, const char* base)
{
    const size_t baseLength = std::strlen(base), markLength = std::strlen(TEMPORARY_MARK);
    if (std::strncmp(name, base, baseLength) != 0 ||
        std::strncmp(name + baseLength, TEMPORARY_MARK, markLength) != 0)
    {
        return -1;
    }
    const char* digits = name + baseLength + markLength;
    if (*digits < '0' || *digits > '9' || std::strlen(digits) > 10)
    {
        return -1;
    }
    char* end = nullptr;
    const long pid = std::strtol(digits, &end, 10);
    return *end == '\0' && pid > 0 && pid <= 0x7FFFFFFF ? pid : -1;
}

tqBool processRuns(long pid)
{
    // EPERM: it runs, as another user.
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}
} // namespace

tqFileReplacement::tqFileReplacement(const char* path) : m_committed(false)
{
    m_path[0] = '\0';
    m_temporary[0] = '\0';
    if (path == nullptr || path[0] == '\0')
    {
        m_refusal.set(tqFileRefusal::FAILED, "", ENOENT);
        return;
    }
    char suffix[32];
    std::snprintf(suffix, sizeof(suffix), "%s%ld", TEMPORARY_MARK, long(::getpid()));
    if (!followLinks(path, m_path) || !joinText(m_temporary, m_path, suffix))
    {
        m_path[0] = '\0';
        m_refusal.set(tqFileRefusal::FAILED, path, ENAMETOOLONG);
        return;
    }
    if (!tqMayWriteRegularFile(m_path, m_refusal))
    {
        // Named as the caller named it.
        m_refusal.set(m_refusal.getReason(), path);
        m_path[0] = '\0';
        m_temporary[0] = '\0';
        return;
    }
    // A file of that name is what a killed earlier run with this process id left.
    ::unlink(m_temporary);
}

tqFileReplacement::~tqFileReplacement()
{
    if (!m_committed && m_temporary[0] != '\0')
    {
        ::unlink(m_temporary);
    }
}

const char* tqFileReplacement::getTemporaryPath() const
{
    return m_temporary;
}

tqResult tqFileReplacement::commit()
{
    if (m_committed || m_temporary[0] == '\0')
    {
        return TQ_FAILURE;
    }
    struct stat written;
    if (::lstat(m_temporary, &written) != 0 || !S_ISREG(written.st_mode) || !sync(m_temporary, O_RDONLY))
    {
        return TQ_FAILURE;
    }
    struct stat existing;
    if (::stat(m_path, &existing) == 0)
    {
        ::chmod(m_temporary, existing.st_mode & 07777);
    }
    if (s_beforeRename != nullptr)
    {
        s_beforeRename(m_temporary, m_path);
    }
    if (::rename(m_temporary, m_path) != 0)
    {
        return TQ_FAILURE;
    }
    m_committed = true;
    // The rename itself is on the disk once the folder is.
    char folder[PATH_BYTES];
    folderOf(m_path, folder);
    sync(folder, O_RDONLY | O_DIRECTORY);
    removeStaleTemporaries(m_path);
    return TQ_SUCCESS;
}

void tqFileReplacement::removeStaleTemporaries(const char* path, void (*removed)(const char*, void*),
                                               void* user)
{
    char file[PATH_BYTES];
    char folder[PATH_BYTES];
    if (path == nullptr || path[0] == '\0' || !followLinks(path, file))
    {
        return;
    }
    folderOf(file, folder);
    const char* slash = std::strrchr(file, '/');
    const char* base = slash != nullptr ? slash + 1 : file;
    DIR* listing = ::opendir(folder);
    if (listing == nullptr)
    {
        return;
    }
    const long self = long(::getpid());
    while (const dirent* entry = ::readdir(listing))
    {
        const char* name = entry->d_name;
        const long pid = temporaryOwner(name, base);
        // Another running program may be writing it right now.
        if (pid < 0 || (pid != self && processRuns(pid)))
        {
            continue;
        }
        struct stat info;
        if (::fstatat(::dirfd(listing), name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
            ::unlinkat(::dirfd(listing), name, 0) != 0)
        {
            continue;
        }
        char full[PATH_BYTES];
        if (removed != nullptr && joinText(full, folder, "/") && joinText(full, full, name))
        {
            removed(full, user);
        }
    }
    ::closedir(listing);
}
