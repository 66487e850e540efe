#pragma once
// A write that a kill ends at its worst moment: in a child process, just before the finished new file
// would replace the old one. A writer that writes its file in place never gets there and ends
// normally, which the caller sees as false.
//
//   EXPECT_TRUE(tqKilledBeforeReplacing([&] { writeTheFile(name); }));
//   EXPECT_EQ(read(name), oldBytes);

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "Common/Base/System/Io/FileSystem/tqFileReplacement.h"

inline bool tqKilledBeforeReplacing(const std::function<void()>& write)
{
    const pid_t child = ::fork();
    if (child == 0)
    {
        tqFileReplacement::s_beforeRename = [](const char*, const char*) { ::raise(SIGKILL); };
        write();
        ::_exit(0);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) &&
           WTERMSIG(status) == SIGKILL;
}
