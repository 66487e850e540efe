/*
 * Loads and saves a registry hive as one text file, and works out where that file lies by default.
 * A load reads the bytes under a size cap and hands them to tqRegistryText; when they do not
 * parse, the file is renamed aside so that a later save cannot destroy it. A save turns the
 * registry into text, writes that to a temporary file and commits it over the target. No state is
 * kept between calls, so the caller has to carry the LoadStatus of a load over to its decision to
 * save.
 */
#include "Platform/Registry/tqRegistryFile.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Common/Base/System/Io/FileSystem/tqFileReplacement.h"
#include "Common/Base/System/Io/FileSystem/tqRegularFile.h"
#include "Platform/Registry/tqRegistryText.h"

namespace
{
tqBool exists(const std::string& path)
{
    struct stat info;
    // lstat does not follow links, so a dangling link still counts as a taken name.
    return ::lstat(path.c_str(), &info) == 0;
}

// Reads the whole file; why tells why when false. Only a regular file of at most MAX_FILE_SIZE bytes
// is read: a pipe in its place would hold the start for ever.
tqBool readFile(const std::string& path, std::string& data, tqFileRefusal& why)
{
    const int fd =
        tqOpenRegularFile(path.c_str(), TQ_FILE_FOR_READING, tqInt64(tqRegistryFile::MAX_FILE_SIZE), why);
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
        if (got < 0)
        {
            // The errno of read is stored before close, which may change it.
            why.set(tqFileRefusal::FAILED, path.c_str(), errno);
            ::close(fd);
            return false;
        }
        // Checked before the append, so data never grows past the cap.
        if (data.size() + size_t(got) > tqRegistryFile::MAX_FILE_SIZE)
        {
            // It grew after it was opened.
            why.set(tqFileRefusal::TOO_LARGE, path.c_str(), 0, tqInt64(tqRegistryFile::MAX_FILE_SIZE));
            ::close(fd);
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

// Creates each folder above the last slash; what follows that slash is the file's own name. For
// "/a/b/c" it makes "/a" and "/a/b". The search starts at 1 to skip the root slash.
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
        // A write that takes nothing counts as a failure, otherwise the loop could spin for ever.
        if (put <= 0)
        {
            return false;
        }
        done += size_t(put);
    }
    return true;
}

// The first of "<path>.corrupt", "<path>.corrupt1", ... that does not exist yet.
std::string asideName(const std::string& path)
{
    std::string name = path + ".corrupt";
    // Gives up after ".corrupt999" and then returns a name that is taken, so the caller must test
    // the result again.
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
    // A relative XDG_CONFIG_HOME is ignored, while LUMO_CONFIG_HOME above is taken as it stands.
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
    tqFileRefusal why;
    if (!readFile(path, data, why))
    {
        // No file is the normal first start, so report stays empty.
        if (why.getReason() == tqFileRefusal::MISSING)
        {
            return LOAD_MISSING;
        }
        report = "The settings file\n\"" + path + "\"\n" + why.getWhy() +
                 ".\nThe defaults are used and the file is left as it is.";
        return LOAD_UNREADABLE;
    }
    std::string error;
    if (tqRegistryText::read(data.data(), data.size(), out, error))
    {
        return LOAD_OK;
    }
    const std::string aside = asideName(path);
    // rename would silently replace an older set-aside file, hence the second look at the name.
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
    tqFileReplacement replacement(path.c_str());
    if (replacement.getRefusal().isRefused() || replacement.getTemporaryPath()[0] == '\0')
    {
        return false;
    }
    // A new file may hold values that are nobody else's business; an old one keeps its permissions.
    tqFileRefusal refusal;
    const int fd = tqOpenRegularFile(replacement.getTemporaryPath(), TQ_FILE_FOR_WRITING, TQ_FILE_ANY_SIZE,
                                     refusal, 0600);
    if (fd < 0)
    {
        return false;
    }
    const tqBool written = writeAll(fd, tqRegistryText::write(registry));
    // Some file systems report a failed write only at close, so its result counts too. It runs
    // even when writeAll failed, to release the descriptor.
    const tqBool closed = ::close(fd) == 0;
    // The commit is reached only after a full write and a good close; otherwise the old file stays
    // in place.
    return written && closed && replacement.commit() == TQ_SUCCESS;
}

std::vector<std::string> tqRegistryFile::removeStaleTemporaries(const std::string& path)
{
    std::vector<std::string> removed;
    tqFileReplacement::removeStaleTemporaries(
        path.c_str(),
        [](const char* name, void* names) { static_cast<std::vector<std::string>*>(names)->push_back(name); },
        &removed);
    return removed;
}
