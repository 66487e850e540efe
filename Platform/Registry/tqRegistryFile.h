#pragma once
// Where the current user's hive is kept and how it reaches the disk. The file is
// "<config folder>/Tarqo/Registry" in the form of tqRegistryText; the config folder is
// $LUMO_CONFIG_HOME when set (tests give each run its own), else $XDG_CONFIG_HOME when it is an
// absolute path, else ~/.config. A save replaces the file whole as every file the program writes for
// itself is replaced (tqFileReplacement): a temporary file next to the hive, renamed over the old one,
// so a crash mid-save leaves the old file or the new one, never a mixture; a link is followed, an old
// file keeps its permissions, and a new one is made readable by its owner only.
// A file that cannot be taken as a hive is never overwritten unseen: it is renamed aside first, and
// when even that fails the caller must not save over it.

#include <string>
#include <vector>

#include "Common/Base/tqBaseTypes.h"
#include "Platform/Registry/tqRegistry.h"

namespace tqRegistryFile
{
enum LoadStatus
{
    LOAD_OK,        // the hive was read
    LOAD_MISSING,   // no file yet: an empty hive
    LOAD_SET_ASIDE, // the file was not a hive; it now has another name, the hive is empty
    LOAD_UNREADABLE // the file could not be read or set aside; empty hive, do not save over it
};

std::string getConfigFolder();
std::string getDefaultPath();

// Reads path into out. For LOAD_SET_ASIDE and LOAD_UNREADABLE, report is a sentence for the user
// that names the file, the reason and (when set aside) the file's new name, in short lines.
LoadStatus load(const std::string& path, tqRegistry& out, std::string& report);

// Creates the missing folders of path (owner-only) and replaces the file atomically: the text goes to
// "<path>.tmp<pid>" first (beside the file a link names), which is renamed over it. False when a name
// that is not a regular file stands there.
tqBool save(const std::string& path, const tqRegistry& registry);

// Removes the temporaries of saves that a killed process left next to path: "<path>.tmp<pid>" files
// whose process no longer runs, or whose pid is this process's own (it has not saved yet when it
// calls this at start). A file of a process that still runs, another instance in the middle of its
// save, is left alone. Gives the names removed.
std::vector<std::string> removeStaleTemporaries(const std::string& path);

// The largest file taken as a hive; anything longer is refused unread.
const size_t MAX_FILE_SIZE = 16 * 1024 * 1024;
} // namespace tqRegistryFile
