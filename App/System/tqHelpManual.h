#pragma once
// Finding the manual and starting the desktop's viewer on it. The SDK's manual comes first: the first
// file, in name order, matching "Tarqo*PhysicsManual.chm" in "<start folder>/../../Docs", where an SDK
// installation keeps it. Without one, the program's own manual, which the build puts beside the
// program as "Docs/LumoscopeManual.html". The viewer ("xdg-open", looked up on PATH) gets the path as
// one argument of its argument vector: no shell ever sees it.
//
// The viewer runs on its own; when it cannot be started, or ends without having shown the manual
// (xdg-open's exit status says which), the user is told so with the command and the manual's path.

#include <string>
#include <sys/types.h>
#include <vector>

#include "Common/Base/tqBaseTypes.h"

namespace tqHelpManual
{
// "<start>/../../Docs"
std::string getDocsFolder(const std::string& startDirectory);

// The program's own manual in programFolder, whether or not it exists.
std::string getOwnManual(const std::string& programFolder);

// The manual's path, or empty when there is none.
std::string find(const std::string& startDirectory, const std::string& programFolder = std::string());

// What the user is told when the viewer could not be started (reason: the system's text for why),
// and when it ended with exitStatus (or by signal, for a negative status) without showing the manual.
std::string cannotStartText(const std::string& manualPath, const std::string& reason);
std::string failedText(const std::string& manualPath, int exitStatus);
} // namespace tqHelpManual

// The viewers started on manuals, each waited for without blocking, so that a failure is reported
// and no ended viewer stays behind as a zombie.
class tqHelpViewer
{
public:
    // Starts the viewer; empty when it runs, else the text to show.
    std::string start(const std::string& manualPath);
    // The texts for the viewers that ended without showing their manual since the last call; the
    // ones that ended are forgotten.
    std::vector<std::string> takeFailures();
    tqBool anyRunning() const { return !m_running.empty(); }

private:
    struct Running
    {
        pid_t pid;
        std::string manual;
    };
    std::vector<Running> m_running;
};
