#pragma once
// Opening a file that the program reads or writes for itself. Only a regular file opens: a pipe holds
// an open (and the thread that makes it) until another program comes to its other end, a device such
// as /dev/zero never ends, and a folder holds no bytes. The open itself cannot wait: the name is looked
// at first, so that a device is not even opened (opening one can act on it), the open is made
// non-blocking, the file it gave is checked with fstat, and blocking is restored only for a regular
// file. A file to be read is also refused when it is longer than the caller can hold, before anything
// is allocated for it.
//
//     tqFileRefusal refusal;
//     const int fd = tqOpenRegularFile(name, TQ_FILE_FOR_READING, maxSize, refusal);
//     if (fd < 0) ... show refusal.getText(), which names the file ...
//
// The file streams open through it (tqStdioStreamReader, tqStdioStreamWriter), and with them the file
// system's readers and writers.

#include "Common/Base/tqBaseTypes.h"

// Why a file was not opened, with the file's name. A plain value, copied freely and kept anywhere
// (its texts live in the object: nothing is allocated for them).
class tqFileRefusal
{
public:
    enum Reason
    {
        NONE,        // it opened
        MISSING,     // nothing of that name, for reading
        NOT_REGULAR, // a pipe, a device, a folder, a socket
        TOO_LARGE,   // for reading, longer than the caller's limit
        FAILED       // the system refused (permissions, a missing folder, ...)
    };

    tqFileRefusal();

    void set(Reason reason, const char* name, int error = 0, tqInt64 limit = 0);
    void clear();

    Reason getReason() const { return m_reason; }
    tqBool isRefused() const { return m_reason != NONE; }
    // What follows the file's name: "is not a regular file", "does not exist", "is larger than the
    // 16777216 bytes it may hold", "cannot be opened (Permission denied)"; "" when it opened.
    const char* getWhy() const { return m_why; }
    // The sentence that names the file: "\"<name>\" is not a regular file."; "" when it opened.
    const char* getText() const { return m_text; }

private:
    Reason m_reason;
    char m_why[160];
    // A name as long as the system allows (4096 bytes) with the words around it; a longer one is cut.
    char m_text[4096 + 192];
};

enum tqFileUse
{
    TQ_FILE_FOR_READING,
    // Made when missing (with the mode given), emptied once it is known to be a regular file.
    TQ_FILE_FOR_WRITING
};

// No limit on the size of a file for reading.
const tqInt64 TQ_FILE_ANY_SIZE = -1;

// The descriptor of path (close-on-exec, blocking), or -1 with refusal saying why. maxSize bounds a
// file for reading and is not looked at for writing; createMode is the mode of a file made for writing
// (less the process's umask).
int tqOpenRegularFile(const char* path, tqFileUse use, tqInt64 maxSize, tqFileRefusal& refusal,
                      int createMode = 0666);

// Whether path may be written for itself: a regular file or nothing yet; refusal says why not. For a
// file that is replaced rather than opened (tqFileReplacement), so that its name is checked by the
// same rule without opening it.
tqBool tqMayWriteRegularFile(const char* path, tqFileRefusal& refusal);
