/*
 * Opens a path only if it is a regular file, and otherwise records a reason with a sentence ready
 * to show. The open call checks the name, opens it without blocking, checks again what it really
 * got, and only then makes the descriptor blocking and empties a file meant for writing. A second
 * function makes just the check by name, for callers that will not open the path itself.
 */
#include "Common/Base/System/Io/FileSystem/tqRegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

tqFileRefusal::tqFileRefusal() : m_reason(NONE)
{
    m_why[0] = '\0';
    m_text[0] = '\0';
}

void tqFileRefusal::clear()
{
    m_reason = NONE;
    m_why[0] = '\0';
    m_text[0] = '\0';
}

// error matters only for FAILED and limit only for TOO_LARGE. For TOO_LARGE with name a.bin and
// limit 100 the text reads: "a.bin" is larger than the 100 bytes it may hold. Text too long for
// its array is cut short.
void tqFileRefusal::set(Reason reason, const char* name, int error, tqInt64 limit)
{
    m_reason = reason;
    switch (reason)
    {
    case NONE:
        clear();
        return;
    case MISSING:
        std::snprintf(m_why, sizeof(m_why), "does not exist");
        break;
    case NOT_REGULAR:
        std::snprintf(m_why, sizeof(m_why), "is not a regular file");
        break;
    case TOO_LARGE:
        std::snprintf(m_why, sizeof(m_why), "is larger than the %lld bytes it may hold", (long long)limit);
        break;
    case FAILED:
        if (error != 0)
        {
            std::snprintf(m_why, sizeof(m_why), "cannot be opened (%s)", std::strerror(error));
        }
        else
        {
            std::snprintf(m_why, sizeof(m_why), "cannot be opened");
        }
        break;
    }
    std::snprintf(m_text, sizeof(m_text), "\"%s\" %s.", name != nullptr ? name : "", m_why);
}

namespace
{
// Returns -1 so that the open function can record the refusal and leave in one statement.
int refuse(tqFileRefusal& refusal, tqFileRefusal::Reason reason, const char* path, int error = 0,
           tqInt64 limit = 0)
{
    refusal.set(reason, path, error, limit);
    return -1;
}

// error is a copy taken before the close, so a close that changes errno cannot alter the reported
// cause.
int refuseAndClose(int fd, tqFileRefusal& refusal, tqFileRefusal::Reason reason, const char* path,
                   int error = 0, tqInt64 limit = 0)
{
    ::close(fd);
    return refuse(refusal, reason, path, error, limit);
}

// A name that the system would not open as a regular file: folders (EISDIR) and, for writing, a pipe
// without a reader or a device without a driver (ENXIO).
tqBool namesNoFile(int error)
{
    return error == EISDIR || error == ENXIO || error == ENODEV;
}
} // namespace

// Returns a descriptor that the caller must close, or -1 with refusal set.
int tqOpenRegularFile(const char* path, tqFileUse use, tqInt64 maxSize, tqFileRefusal& refusal,
                      int createMode)
{
    refusal.clear();
    const tqBool reading = use == TQ_FILE_FOR_READING;
    if (path == nullptr || path[0] == '\0')
    {
        return refuse(refusal, reading ? tqFileRefusal::MISSING : tqFileRefusal::FAILED, "", ENOENT);
    }
    struct stat info;
    // Looking first avoids opening a pipe or device at all, since the open alone can have effects
    // there. A failed stat is no refusal: a file to be written may not exist yet, and open reports
    // the other causes.
    if (::stat(path, &info) == 0 && !S_ISREG(info.st_mode))
    {
        return refuse(refusal, tqFileRefusal::NOT_REGULAR, path);
    }
    // O_NONBLOCK keeps the open from waiting if a pipe has taken the name since the stat. O_TRUNC
    // is left out on purpose: the contents must survive until the checks have passed.
    const int flags = (reading ? O_RDONLY : O_WRONLY | O_CREAT) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = -1;
    do
    {
        fd = ::open(path, flags, mode_t(createMode));
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
    {
        const int error = errno;
        if (reading && error == ENOENT)
        {
            return refuse(refusal, tqFileRefusal::MISSING, path);
        }
        return refuse(refusal, namesNoFile(error) ? tqFileRefusal::NOT_REGULAR : tqFileRefusal::FAILED, path,
                      error);
    }
    // What opened is what counts: the name may have been given to something else since it was looked at.
    if (::fstat(fd, &info) != 0)
    {
        return refuseAndClose(fd, refusal, tqFileRefusal::FAILED, path, errno);
    }
    if (!S_ISREG(info.st_mode))
    {
        return refuseAndClose(fd, refusal, tqFileRefusal::NOT_REGULAR, path);
    }
    // A negative maxSize means no limit. With 100, a file of 100 bytes opens and one of 101 is
    // refused.
    if (reading && maxSize >= 0 && tqInt64(info.st_size) > maxSize)
    {
        return refuseAndClose(fd, refusal, tqFileRefusal::TOO_LARGE, path, 0, maxSize);
    }
    // Non-blocking mode was needed only for the open; the caller gets an ordinary blocking
    // descriptor.
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0)
    {
        return refuseAndClose(fd, refusal, tqFileRefusal::FAILED, path, errno);
    }
    // Comes last, so that a refusal by an earlier check leaves an existing file's bytes untouched.
    if (!reading && ::ftruncate(fd, 0) != 0)
    {
        return refuseAndClose(fd, refusal, tqFileRefusal::FAILED, path, errno);
    }
    return fd;
}

// Creates and opens nothing. A name that does not exist, or that stat cannot reach, passes, so
// true does not promise that a later write succeeds.
tqBool tqMayWriteRegularFile(const char* path, tqFileRefusal& refusal)
{
    refusal.clear();
    if (path == nullptr || path[0] == '\0')
    {
        refusal.set(tqFileRefusal::FAILED, "", ENOENT);
        return false;
    }
    struct stat info;
    if (::stat(path, &info) == 0 && !S_ISREG(info.st_mode))
    {
        refusal.set(tqFileRefusal::NOT_REGULAR, path);
        return false;
    }
    return true;
}
