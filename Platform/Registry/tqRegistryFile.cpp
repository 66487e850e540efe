#include "Platform/Registry/tqRegistryFile.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Registry/tqRegistryText.h"

namespace
{
tqBool exists(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// Reads the whole file; errno tells why when false. A file over the limit is refused with EFBIG.
tqBool readFile(const std::string& path, std::string& data)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        return false;
    }
    data.clear();
    char buffer[65536];
    for (;;)
    {
        const ssize_t got = ::read(fd, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR)
        {
            continue;
        }
        if (got < 0 || data.size() + size_t(got) > tqRegistryFile::MAX_FILE_SIZE)
        {
            const int error = got < 0 ? errno : EFBIG;
            ::close(fd);
            errno = error;
            return false;
        }
        if (got == 0)
        {
            break;
        }
        data.append(buffer, size_t(got));
    }
    ::close(fd);
    return true;
}

tqBool makeFolders(const std::string& path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    {
        const std::string folder = path.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        {
            return false;
        }
    }
    return true;
}

tqBool writeAll(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size())
    {
        const ssize_t put = ::write(fd, data.data() + done, data.size() - done);
        if (put < 0 && errno == EINTR)
        {
            continue;
        }
        if (put <= 0)
        {
            return false;
        }
        done += size_t(put);
    }
    return true;
}

std::string temporaryName(const std::string& path, pid_t pid)
{
    return path + ".tmp" + std::to_string(pid);
}

// The pid of a temporary's name after its prefix, or -1 when the rest is not a pid.
pid_t pidOfTemporary(const std::string& rest)
{
    if (rest.empty() || rest.size() > 10 || rest.find_first_not_of("0123456789") != std::string::npos)
    {
        return -1;
    }
    const long long pid = std::stoll(rest);
    return pid > 0 && pid <= 0x7FFFFFFF ? pid_t(pid) : -1;
}

tqBool processRuns(pid_t pid)
{
    // EPERM: it runs, as another user.
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

// The first of "<path>.corrupt", "<path>.corrupt1", ... that does not exist yet.
std::string asideName(const std::string& path)
{
    std::string name = path + ".corrupt";
    for (int n = 1; exists(name) && n < 1000; ++n)
    {
        name = path + ".corrupt" + std::to_string(n);
    }
    return name;
}
} // namespace

std::string tqRegistryFile::getConfigFolder()
{
    const char* own = std::getenv("LUMO_CONFIG_HOME");
    if (own != nullptr && own[0] != '\0')
    {
        return own;
    }
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/')
    {
        return xdg;
    }
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.config";
}

std::string tqRegistryFile::getDefaultPath()
{
    return getConfigFolder() + "/Tarqo/Registry";
}

tqRegistryFile::LoadStatus tqRegistryFile::load(const std::string& path, tqRegistry& out, std::string& report)
{
    out.clear();
    report.clear();
    std::string data;
    if (!readFile(path, data))
    {
        if (errno == ENOENT)
        {
            return LOAD_MISSING;
        }
        report = "The settings file\n\"" + path + "\"\ncould not be read (" + std::strerror(errno) +
                 ").\nThe defaults are used and the file is left as it is.";
        return LOAD_UNREADABLE;
    }
    std::string error;
    if (tqRegistryText::read(data.data(), data.size(), out, error))
    {
        return LOAD_OK;
    }
    const std::string aside = asideName(path);
    if (exists(aside) || ::rename(path.c_str(), aside.c_str()) != 0)
    {
        report = "The settings file\n\"" + path + "\"\nis damaged (" + error +
                 ") and could not be set aside.\nThe defaults are used and the file is left as it is.";
        return LOAD_UNREADABLE;
    }
    report = "The settings file\n\"" + path + "\"\nis damaged (" + error + ").\nIt was kept as\n\"" + aside +
             "\"\nand the defaults are used.";
    return LOAD_SET_ASIDE;
}

tqBool tqRegistryFile::save(const std::string& path, const tqRegistry& registry)
{
    if (path.empty() || !makeFolders(path))
    {
        return false;
    }
    const std::string temporary = temporaryName(path, ::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
    {
        return false;
    }
    const tqBool written = writeAll(fd, tqRegistryText::write(registry)) && ::fsync(fd) == 0;
    const tqBool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0)
    {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::vector<std::string> tqRegistryFile::removeStaleTemporaries(const std::string& path)
{
    std::vector<std::string> removed;
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp";
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr)
    {
        return removed;
    }
    while (const dirent* entry = ::readdir(directory))
    {
        const std::string name = entry->d_name;
        const pid_t pid = name.rfind(prefix, 0) == 0 ? pidOfTemporary(name.substr(prefix.size())) : -1;
        if (pid < 0 || (pid != ::getpid() && processRuns(pid)))
        {
            continue;
        }
        const std::string full = folder + "/" + name;
        struct stat info;
        if (::lstat(full.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::unlink(full.c_str()) == 0)
        {
            removed.push_back(full);
        }
    }
    ::closedir(directory);
    return removed;
}
