#pragma once
// Writing a file whole or not at all. The bytes go to a temporary file beside it, "<name>.tmp<pid>",
// which replaces the file in one rename once every byte is written and on the disk: a program killed
// at any moment of the write leaves the old file or the new one, never a part of either. A temporary
// file that such a kill left behind goes with the next replacement of the same file.
//
// A link is followed: the file it names is replaced and the link stays. The new file takes the old
// one's permissions. A name that is not a regular file (a device, a pipe) is written directly, as a
// rename would put a file in the place of the device.
//
//     tqFileReplacement replacement(name);
//     ... write replacement.getTemporaryPath() and close it ...
//     ok = replacement.commit() == TQ_SUCCESS;

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"

class tqFileReplacement
{
public:
    explicit tqFileReplacement(const char* path);
    // Removes the temporary file unless it was committed.
    ~tqFileReplacement();
    tqFileReplacement(const tqFileReplacement&) = delete;
    tqFileReplacement& operator=(const tqFileReplacement&) = delete;

    // Where to write the new bytes; "" when there is no room for the name.
    const char* getTemporaryPath() const;
    // Forces the temporary file to the disk and renames it over the path. TQ_FAILURE (no temporary
    // file, or a disk that refuses) leaves the file as it was.
    tqResult commit();

    // Called by commit with both paths just before the rename, when set: tests end the program there.
    static void (*s_beforeRename)(const char* temporaryPath, const char* path);

private:
    void removeStaleSiblings() const;

    tqArray<char> m_path;
    tqArray<char> m_temporary;
    tqBool m_committed;
    tqBool m_direct;
};
