#include <gtest/gtest.h>

#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Common/Base/System/Debug/tqDebugger.h"

TEST(Debugger, BreakWithoutDebuggerDoesNothing)
{
    if (tqIsDebuggerAttached())
    {
        GTEST_SKIP() << "running under a debugger";
    }
    tqDebugBreak(); // a SIGTRAP here would end the test program
    SUCCEED();
}

// A child that asks its parent to trace it sees a tracer; the untraced parent does not.
TEST(Debugger, TracedProcessSeesItsTracer)
{
    if (tqIsDebuggerAttached())
    {
        GTEST_SKIP() << "running under a debugger";
    }
    const pid_t child = fork();
    ASSERT_NE(-1, child);
    if (child == 0)
    {
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
        {
            _exit(2); // tracing is not allowed here
        }
        _exit(tqIsDebuggerAttached() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2)
    {
        GTEST_SKIP() << "this machine does not allow tracing";
    }
    EXPECT_EQ(1, WEXITSTATUS(status));
}
