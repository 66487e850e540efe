#pragma once
// Finding the manual and starting the desktop's viewer on it. The SDK's manual comes first: the first
// file, in name order, matching "Tarqo*PhysicsManual.chm" in "<start folder>/../../Docs", where an SDK
// installation keeps it. Without one, the program's own manual, which the build puts beside the
// program as "Docs/LumoscopeManual.html". The viewer ("xdg-open", looked up on PATH) gets the path as
// one argument of its argument vector: no shell ever sees it.

#include <string>

#include "Common/Base/tqBaseTypes.h"

namespace tqHelpManual
{
// "<start>/../../Docs"
std::string getDocsFolder(const std::string& startDirectory);

// The program's own manual in programFolder, whether or not it exists.
std::string getOwnManual(const std::string& programFolder);

// The manual's path, or empty when there is none.
std::string find(const std::string& startDirectory, const std::string& programFolder = std::string());

// The command as a message shows it: "xdg-open <path>".
std::string describeCommand(const std::string& manualPath);

// Starts the viewer without waiting for it; false when it could not be started.
tqBool open(const std::string& manualPath);
} // namespace tqHelpManual
