/*
 * Finds a manual on disk, opens it through a child process and words the messages for what goes
 * wrong. start() reports a failed launch at once and otherwise remembers the child. How that child
 * ended is learnt only in takeFailures(), which has to be called again and again because it also
 * reaps the ended children.
 */
#include "App/System/tqHelpManual.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fnmatch.h>
#include <iterator>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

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
        // A folder that cannot be opened counts as one without a match, so find() goes on to the
        // program's own manual.
        return std::string();
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(folder))
    {
        // The star may match nothing: "TarqoPhysicsManual.chm" counts as well as
        // "Tarqo2PhysicsManual.chm".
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
    // readdir() promises no order, so the smallest name makes the choice repeatable. Names compare
    // character by character: "Tarqo10PhysicsManual.chm" comes before "Tarqo9PhysicsManual.chm".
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
    // An empty programFolder turns the fallback off; getOwnManual() would otherwise give a path
    // from the file system's root.
    if (!sdkManual.empty() || programFolder.empty())
    {
        return sdkManual;
    }
    const std::string own = getOwnManual(programFolder);
    struct stat status;
    return ::stat(own.c_str(), &status) == 0 && S_ISREG(status.st_mode) ? own : std::string();
}

std::string tqHelpManual::cannotStartText(const std::string& manualPath, const std::string& reason)
{
    return "The Lumoscope could not open the manual\n" + manualPath + "\n\n\"" + s_viewer +
           "\" could not be started (" + reason + "). It comes with the package xdg-utils.";
}

std::string tqHelpManual::failedText(const std::string& manualPath, int exitStatus)
{
    std::string how;
    // takeFailures() passes a signal as its negated number: -15 reads "was ended by signal 15".
    if (exitStatus < 0)
    {
        how = "was ended by signal " + std::to_string(-exitStatus);
    }
    else
    {
        // xdg-open's own exit statuses.
        const char* const reasons[] = {nullptr, "its command line was refused", "the file was not found",
                                       "no program to show the file was found",
                                       "the program that shows the file failed"};
        how = "ended with status " + std::to_string(exitStatus);
        // Status 0 has a null entry and 5 or more lies past the table; both give the number alone,
        // as in "ended with status 7".
        if (exitStatus < int(std::size(reasons)) && reasons[exitStatus] != nullptr)
        {
            how += std::string(": ") + reasons[exitStatus];
        }
    }
    return "The Lumoscope could not open the manual\n" + manualPath + "\n\n\"" + s_viewer + "\" " + how + ".";
}

std::string tqHelpViewer::start(const std::string& manualPath)
{
    std::string viewer = s_viewer;
    std::string path = manualPath;
    // The argument vector takes pointers to non-const characters, hence the two local copies, and
    // must end with a null pointer.
    char* argv[] = {viewer.data(), path.data(), nullptr};
    pid_t child;
    const int error = ::posix_spawnp(&child, s_viewer, nullptr, nullptr, argv, environ);
    // posix_spawnp() returns the error number itself, so strerror() gets that and not errno.
    if (error != 0)
    {
        return tqHelpManual::cannotStartText(manualPath, std::strerror(error));
    }
    m_running.push_back({child, manualPath});
    return std::string();
}

std::vector<std::string> tqHelpViewer::takeFailures()
{
    std::vector<std::string> failures;
    for (size_t i = 0; i < m_running.size();)
    {
        int status = 0;
        const pid_t ended = ::waitpid(m_running[i].pid, &status, WNOHANG);
        // With WNOHANG, 0 means the viewer is still running; it stays in the list for the next
        // call.
        if (ended == 0)
        {
            ++i;
            continue;
        }
        // An error here means the child is no longer ours to wait for: nothing is known of it.
        if (ended == m_running[i].pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        {
            failures.push_back(tqHelpManual::failedText(
                m_running[i].manual, WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status)));
        }
        // Reached after a good end, a failure and a waitpid() error alike. The next entry moves to
        // i, so i must not advance here.
        m_running.erase(m_running.begin() + ptrdiff_t(i));
    }
    return failures;
}
