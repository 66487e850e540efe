#pragma once
// Writing a file whole or not at all: every file the program writes for itself that is replaced whole
// (the settings, the colour table, exports, snapshots, statistics recordings) goes through here, so
// that all of them behave alike. The bytes go to a temporary file beside it, "<name>.tmp<pid>", which
// replaces the file in one rename once every byte is written and on the disk, and the rename is then
// forced to the disk with the folder: a program killed at any moment of the write leaves the old file
// or the new one, never a part of either. Temporary files that killed writers left behind go with the
// next replacement of the same file.
//
// A link is followed: the file it names is replaced (made, when it names none yet) and the link stays.
// The new file takes the old one's permissions; a new file has those its writer made it with. A name
// that is not a regular file (a pipe, a device, a folder) is refused: a rename would put a file in its
// place, and writing it directly could wait for ever or lose the bytes.
//
// Nothing here allocates (the names live in the object), so the settings can be saved before the
// library's memory is up. One replacement of a file at a time within a process: a temporary file named with
// this process's id is taken for what an earlier process of the same id left.
//
//     tqFileReplacement replacement(name);
//     if (replacement.getRefusal().isRefused()) ... show replacement.getRefusal().getText() ...
//     ... write replacement.getTemporaryPath() and close it ...
//     ok = replacement.commit() == TQ_SUCCESS;

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/System/Io/FileSystem/tqRegularFile.h"

class tqFileReplacement
{
public:
    explicit tqFileReplacement(const char* path);
    // Removes the temporary file unless it was committed.
    ~tqFileReplacement();
    tqFileReplacement(const tqFileReplacement&) = delete;
    tqFileReplacement& operator=(const tqFileReplacement&) = delete;

    // Why the path cannot be replaced (its name is not that of a regular file); none when it can.
    const tqFileRefusal& getRefusal() const { return m_refusal; }
    // Where to write the new bytes; "" when the path is refused or there is no room for the name.
    const char* getTemporaryPath() const;
    // Forces the temporary file to the disk and renames it over the path. TQ_FAILURE (no temporary
    // file, or a disk that refuses) leaves the file as it was.
    tqResult commit();

    // Removes the temporary files of replacements of path (a link followed) that no process is
    // writing: those of processes that no longer run, and one named with this process's id. Only
    // regular files are taken. removed, when given, is called with each one's name.
    static void removeStaleTemporaries(const char* path,
                                       void (*removed)(const char* name, void* user) = nullptr,
                                       void* user = nullptr);

    // Called by commit with both paths just before the rename, when set: tests end the program there.
    static void (*s_beforeRename)(const char* temporaryPath, const char* path);

    enum
    {
        // As long as a path the system takes, with the temporary file's suffix.
        MAX_PATH_BYTES = 4096 + 32
    };

private:
    char m_path[MAX_PATH_BYTES];      // "" when refused
    char m_temporary[MAX_PATH_BYTES]; // "" when refused
    tqFileRefusal m_refusal;
    tqBool m_committed;
};
