/*
 * Looks for a manual on disk and hands its path to the desktop's viewer. find() tries the SDK
 * folder first and falls back to the program's own file only when a program folder was given; an
 * empty string means no manual. open() takes such a path and starts a child process, so its result
 * tells whether the viewer started, not whether it could show the file.
 */
#include "App/Core/tqHelpManual.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <fnmatch.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace
{
const char s_viewer[] = "xdg-open";

std::string findSdkManual(const std::string& startDirectory)
{
    const std::string docs = tqHelpManual::getDocsFolder(startDirectory);
    DIR* folder = ::opendir(docs.c_str());
    if (folder == nullptr)
    {
        return std::string();
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(folder))
    {
        if (::fnmatch("Tarqo*PhysicsManual.chm", entry->d_name, FNM_PERIOD) == 0)
        {
            names.push_back(entry->d_name);
        }
    }
    ::closedir(folder);
    if (names.empty())
    {
        return std::string();
    }
    // readdir gives names in no fixed order, so the smallest is picked to keep the choice the same
    // from run to run.
    return docs + "/" + *std::min_element(names.begin(), names.end());
}
} // namespace

std::string tqHelpManual::getDocsFolder(const std::string& startDirectory)
{
    return startDirectory + "/../../Docs";
}

std::string tqHelpManual::getOwnManual(const std::string& programFolder)
{
    return programFolder + "/Docs/LumoscopeManual.html";
}

std::string tqHelpManual::find(const std::string& startDirectory, const std::string& programFolder)
{
    const std::string sdkManual = findSdkManual(startDirectory);
    if (!sdkManual.empty() || programFolder.empty())
    {
        return sdkManual;
    }
    const std::string own = getOwnManual(programFolder);
    struct stat status;
    // Only a regular file counts; a folder of that name or a failed stat gives the empty string.
    return ::stat(own.c_str(), &status) == 0 && S_ISREG(status.st_mode) ? own : std::string();
}

std::string tqHelpManual::describeCommand(const std::string& manualPath)
{
    return std::string(s_viewer) + " " + manualPath;
}

tqBool tqHelpManual::open(const std::string& manualPath)
{
    // posix_spawnp takes pointers to non-const characters, hence the writable copies.
    std::string viewer = s_viewer;
    std::string path = manualPath;
    char* argv[] = {viewer.data(), path.data(), nullptr};
    pid_t child;
    if (::posix_spawnp(&child, s_viewer, nullptr, nullptr, argv, environ) != 0)
    {
        return false;
    }
    // The viewer is not waited for, but it must not stay behind as a zombie either.
    std::thread([child] { ::waitpid(child, nullptr, 0); }).detach();
    return true;
}
