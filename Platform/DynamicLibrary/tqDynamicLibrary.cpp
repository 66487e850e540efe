/*
 * Turns a Windows library name into a Linux file name, tries that file in a list of absolute
 * folders and returns the loader's handle, which symbol lookup and closing then take. The name and
 * folder steps report failure as an empty string and the loading steps as null, and the callers
 * test for these before they go on.
 */
#include "Platform/DynamicLibrary/tqDynamicLibrary.h"

#include <cstring>
#include <dlfcn.h>
#include <limits.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The folders the system's loader knows without any configuration of ours, multiarch ones first.
const char* const s_systemFolders[] = {
#if defined(__x86_64__)
    "/usr/local/lib/x86_64-linux-gnu",
    "/lib/x86_64-linux-gnu",
    "/usr/lib/x86_64-linux-gnu",
#endif
    "/usr/local/lib",
    "/lib",
    "/usr/lib"};

tqBool isRegularFile(const std::string& path)
{
    struct stat info;
    // stat follows symbolic links, so a link to a regular file passes, while a folder or a
    // dangling link does not.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
} // namespace

std::string tqDynamicLibrary::mapFileName(const char* windowsName)
{
    if (windowsName == nullptr || windowsName[0] == '\0' || std::strchr(windowsName, '/') != nullptr ||
        std::strchr(windowsName, '\\') != nullptr)
    {
        return std::string();
    }
    std::string base(windowsName);
    // "Foo.DLL" becomes "libFoo.so"; a bare ".dll" is not longer than 4, so it keeps its text and
    // becomes "lib.dll.so".
    if (base.size() > 4 && ::strcasecmp(base.c_str() + base.size() - 4, ".dll") == 0)
    {
        base.resize(base.size() - 4);
    }
    return "lib" + base + ".so";
}

std::string tqDynamicLibrary::getProgramFolder()
{
    char path[PATH_MAX + 1];
    // readlink writes no terminator, so the buffer has one byte more than it may fill, for the one
    // added below.
    const ssize_t length = ::readlink("/proc/self/exe", path, PATH_MAX);
    if (length <= 0)
    {
        return std::string();
    }
    path[length] = '\0';
    char* slash = std::strrchr(path, '/');
    if (slash == nullptr || path[0] != '/')
    {
        return std::string();
    }
    // Cutting at the root's own slash would leave an empty string, which means unknown.
    if (slash == path)
    {
        return "/";
    }
    *slash = '\0';
    return std::string(path);
}

std::vector<std::string> tqDynamicLibrary::getSearchFolders()
{
    std::vector<std::string> folders;
    const std::string own = getProgramFolder();
    if (!own.empty())
    {
        folders.push_back(own);
    }
    for (const char* folder : s_systemFolders)
    {
        folders.push_back(folder);
    }
    return folders;
}

void* tqDynamicLibrary::openFromFolders(const char* windowsName, const std::vector<std::string>& folders)
{
    const std::string fileName = mapFileName(windowsName);
    if (fileName.empty())
    {
        return nullptr;
    }
    for (const std::string& folder : folders)
    {
        // A relative folder would be resolved against the working folder.
        if (folder.empty() || folder[0] != '/')
        {
            continue;
        }
        const std::string path = folder.back() == '/' ? folder + fileName : folder + "/" + fileName;
        if (!isRegularFile(path))
        {
            continue;
        }
        // The path holds a separator, so the loader takes it as it is and searches nothing.
        void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        // A file that exists but does not load does not end the search; the next folder gets its
        // turn.
        if (library != nullptr)
        {
            return library;
        }
    }
    return nullptr;
}

void* tqDynamicLibrary::open(const char* windowsName)
{
    return openFromFolders(windowsName, getSearchFolders());
}

void* tqDynamicLibrary::findSymbol(void* library, const char* name)
{
    if (library == nullptr || name == nullptr)
    {
        return nullptr;
    }
    return ::dlsym(library, name);
}

void tqDynamicLibrary::close(void* library)
{
    // Null is passed over, so the result of a failed open may be handed in.
    if (library != nullptr)
    {
        ::dlclose(library);
    }
}
