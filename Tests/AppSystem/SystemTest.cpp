// Processor pinning and the help viewer's start.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <vector>
#include <unistd.h>

#include "App/System/tqHelpManual.h"
#include "App/System/tqProcessorAffinity.h"
#include "Base/Support/tqScopedEnvironment.h"
#include "Base/Support/tqTestWait.h"

namespace
{
namespace fs = std::filesystem;

// The set has to be cleared first, as a local cpu_set_t starts with undefined bits. Its fixed size
// has room for processors 0 to 1023.
cpu_set_t setOf(std::initializer_list<int> cpus)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu : cpus)
    {
        CPU_SET(cpu, &set);
    }
    return set;
}

// Gives each test its own folder tree with the start folder two levels below the root, so that
// "/../../Docs" seen from a/b is the Docs folder next to a.
class HelpFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root =
            fs::temp_directory_path() / ("lumo-help-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removes what a run with the same process id may have left behind if it ended before
        // TearDown.
        fs::remove_all(m_root);
        m_start = m_root / "a" / "b";
        fs::create_directories(m_start);
        fs::create_directories(m_root / "Docs");
    }
    void TearDown() override { fs::remove_all(m_root); }

    fs::path m_root;
    fs::path m_start;
};
} // namespace

TEST(ProcessorAffinity, OnlyTheHighestAllowedProcessorRemains)
{
    struct Row
    {
        cpu_set_t allowed;
        bool narrowed;
        // Read only where narrowed is true. With a single allowed processor there is nothing to
        // narrow and the call returns false.
        int highest;
    };
    const Row rows[] = {{setOf({0, 1, 2, 3}), true, 3},
                        {setOf({2}), false, -1},
                        {setOf({1, 5, 9}), true, 9},
                        {setOf({0, 1023}), true, 1023}};
    for (const Row& row : rows)
    {
        cpu_set_t out = setOf({});
        EXPECT_EQ(tqProcessorAffinity::narrowToHighest(row.allowed, out), row.narrowed);
        if (row.narrowed)
        {
            EXPECT_EQ(CPU_COUNT(&out), 1);
            EXPECT_TRUE(CPU_ISSET(row.highest, &out));
        }
    }
}

namespace
{
// For the thread id 0 the system answers for the calling thread. A failed call gives -1, which
// matches none of the counts the tests compare with.
int countOf(pid_t thread)
{
    cpu_set_t set;
    return ::sched_getaffinity(thread, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : -1;
}

// Runs check in a child process, so that the test program keeps its processors, with a thread that
// check's started call starts (before it returns, the thread has run widen: its own affinity call);
// the child's exit code is check's result (77: fewer than two processors allowed here).
int inChild(const std::function<int(const std::function<pid_t(const cpu_set_t*)>&)>& check)
{
    const pid_t child = ::fork();
    if (child == 0)
    {
        std::promise<void> done;
        // Holds the threads until check has finished. A thread that had ended could no longer be
        // asked for its affinity. Each thread keeps its own copy of the shared future.
        std::shared_future<void> finished = done.get_future().share();
        std::vector<std::thread> threads;
        const auto start = [&](const cpu_set_t* widen)
        {
            std::promise<pid_t> started;
            threads.emplace_back(
                [&started, widen, finished]
                {
                    // Runs before the thread reports its id, so the caller of start sees the
                    // thread with its affinity already widened.
                    if (widen != nullptr)
                    {
                        ::sched_setaffinity(0, sizeof(*widen), widen);
                    }
                    // The affinity calls need the kernel's thread id, which std::thread does not
                    // give.
                    started.set_value(pid_t(::syscall(SYS_gettid)));
                    finished.wait();
                });
            // Waiting here also keeps the local promise and the caller's widen set in place while
            // the new thread uses them.
            return started.get_future().get();
        };
        const int code = check(start);
        // The release must come before the joins, because the threads wait for it and join would
        // never return.
        done.set_value();
        for (std::thread& thread : threads)
        {
            thread.join();
        }
        ::_exit(code);
    }
    int status = 0;
    // A failed fork, a failed wait and a child ended by a signal all give -1, so a crash in the
    // child cannot pass for the 0 of success. The exit status has eight bits, so check has to
    // return a value from 0 to 255.
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

// A thread started after the pin inherits it, and spreading the threads started since a point gives
// them the processors the process had, while the threads from before stay pinned. Without a pin (one
// processor given), a thread that asked for more is brought back to the one. The exit code names the
// first check that failed.
TEST(ProcessorAffinity, ThreadsStartedSinceAPointGetTheProcessorsTheProgramWasGiven)
{
    const int pinned = inChild(
        [](const std::function<pid_t(const cpu_set_t*)>& start)
        {
            cpu_set_t allowed;
            if (::sched_getaffinity(0, sizeof(allowed), &allowed) != 0 || CPU_COUNT(&allowed) < 2)
            {
                return 77;
            }
            // The list has to be taken before the worker starts. The thread running this check is
            // in it and therefore has to stay pinned.
            const std::vector<pid_t> before = tqProcessorAffinity::threadIds();
            if (!tqProcessorAffinity::pinProcessToHighestProcessor())
            {
                return 1;
            }
            // Started without a set of its own, the worker shows what it inherits from the pinned
            // thread: one processor.
            const pid_t worker = start(nullptr);
            if (countOf(worker) != 1)
            {
                return 2;
            }
            if (!tqProcessorAffinity::spreadThreadsStartedSince(before))
            {
                return 3;
            }
            // Code 4 means the worker did not get back the full number of processors, code 5 that
            // this older thread was spread along with it.
            return countOf(worker) != CPU_COUNT(&allowed) ? 4 : countOf(0) != 1 ? 5 : 0;
        });
    // The child can hand back only a number, so the skip has to be declared here in the test
    // program.
    if (pinned == 77)
    {
        GTEST_SKIP() << "fewer than two processors are allowed here";
    }
    EXPECT_EQ(pinned, 0);

    const int unpinned = inChild(
        [](const std::function<pid_t(const cpu_set_t*)>& start)
        {
            cpu_set_t all;
            cpu_set_t one;
            ::sched_getaffinity(0, sizeof(all), &all);
            // Makes the child look like a program that was given a single processor. This has to
            // happen before the pin is tried below. The skip above has already left if there are
            // fewer than two processors to choose from.
            if (!tqProcessorAffinity::narrowToHighest(all, one) ||
                ::sched_setaffinity(0, sizeof(one), &one) != 0)
            {
                return 1;
            }
            const std::vector<pid_t> before = tqProcessorAffinity::threadIds();
            if (tqProcessorAffinity::pinProcessToHighestProcessor())
            {
                return 5; // nothing to narrow
            }
            // The thread inherits one processor and then asks for all of them itself, which is the
            // case the spread has to undo.
            const pid_t greedy = start(&all);
            if (countOf(greedy) != CPU_COUNT(&all))
            {
                return 2;
            }
            // The same call that widened the worker in the first half narrows here: it aims at the
            // processors the process was given, and that is one.
            if (!tqProcessorAffinity::spreadThreadsStartedSince(before))
            {
                return 3;
            }
            return countOf(greedy) != 1 ? 4 : 0;
        });
    EXPECT_EQ(unpinned, 0);
}

TEST_F(HelpFolder, ManualIsFoundTwoFoldersUpInDocs)
{
    EXPECT_EQ(tqHelpManual::find(m_start.string()), "");
    std::ofstream(m_root / "Docs" / "TarqoPhysicsManual.txt") << "no";
    // The text file does not count in spite of its matching name. Of the two .chm files this one
    // is expected, and it is the first by name, as a blank sorts before 'Z'. The path found is the
    // start folder with "/../../Docs" added, not a shortened form.
    std::ofstream(m_root / "Docs" / "Tarqo Two PhysicsManual.chm") << "chm";
    std::ofstream(m_root / "Docs" / "TarqoZPhysicsManual.chm") << "chm";
    EXPECT_EQ(tqHelpManual::find(m_start.string()),
              m_start.string() + "/../../Docs/Tarqo Two PhysicsManual.chm");
}

TEST_F(HelpFolder, WithoutAnSdkManualTheProgramsOwnIsFound)
{
    const fs::path program = m_root / "bin";
    fs::create_directories(program / "Docs");
    EXPECT_EQ(tqHelpManual::find(m_start.string(), program.string()), "");
    fs::create_directories(program / "Docs" / "LumoscopeManual.html"); // a folder is no manual
    EXPECT_EQ(tqHelpManual::find(m_start.string(), program.string()), "");
    // The folder has to go before a file of the same name can be created in its place.
    fs::remove(program / "Docs" / "LumoscopeManual.html");
    std::ofstream(program / "Docs" / "LumoscopeManual.html") << "<html></html>";
    EXPECT_EQ(tqHelpManual::find(m_start.string(), program.string()),
              program.string() + "/Docs/LumoscopeManual.html");
    // An SDK's manual comes first.
    std::ofstream(m_root / "Docs" / "TarqoPhysicsManual.chm") << "chm";
    EXPECT_EQ(tqHelpManual::find(m_start.string(), program.string()),
              m_start.string() + "/../../Docs/TarqoPhysicsManual.chm");
}

// A stand-in viewer on PATH: writes its argument count and arguments to record, then ends with status.
static void writeViewer(const fs::path& bin, const fs::path& record, int status)
{
    fs::create_directories(bin);
    {
        // The inner block closes the script, so its whole text is on disk before it is run.
        std::ofstream script(bin / "xdg-open");
        // The arguments are written to a second file that is then renamed, so the record appears
        // under its name only when complete. mv is called by its full path because PATH holds only
        // the bin folder when the viewer starts.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << record.string() << ".tmp'\n/bin/mv '"
               << record.string() << ".tmp' '" << record.string() << "'\nexit " << status << "\n";
    }
    // The search along PATH needs a file that may be executed, and a newly written file is not.
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
}

// Asks the viewers until none runs; the failures they reported.
static std::vector<std::string> waitForViewers(tqHelpViewer& viewer)
{
    std::vector<std::string> failures;
    tqWaitUntil(
        [&]
        {
            const std::vector<std::string> more = viewer.takeFailures();
            // Failures are collected over all rounds because takeFailures hands each one out only
            // once.
            failures.insert(failures.end(), more.begin(), more.end());
            return !viewer.anyRunning();
        });
    return failures;
}

TEST_F(HelpFolder, ViewerOnThePathGetsTheManualAsOneArgument)
{
    const fs::path bin = m_root / "bin";
    const fs::path record = m_root / "arguments";
    writeViewer(bin, record, 0);
    const std::string manual = m_start.string() + "/../../Docs/Tarqo $(x) ; PhysicsManual.chm";

    tqHelpViewer viewer;
    std::string problem;
    {
        // PATH is replaced only around the start, since that is when the command is looked up.
        const tqScopedEnvironment path("PATH", bin.c_str());
        problem = viewer.start(manual);
    }
    ASSERT_EQ(problem, "");
    EXPECT_TRUE(waitForViewers(viewer).empty());
    std::ifstream in(record);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "1\n" + manual + "\n");
}

TEST_F(HelpFolder, AViewerThatEndsWithAFailureIsReportedWithTheCommandAndThePath)
{
    const fs::path bin = m_root / "bin";
    writeViewer(bin, m_root / "arguments", 3);
    const std::string manual = m_root.string() + "/Docs/LumoscopeManual.html";
    tqHelpViewer viewer;
    {
        const tqScopedEnvironment path("PATH", bin.c_str());
        // An empty result means only that the command was started. Its exit status comes later,
        // through takeFailures.
        ASSERT_EQ(viewer.start(manual), "");
    }
    const std::vector<std::string> failures = waitForViewers(viewer);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0],
              "The Lumoscope could not open the manual\n" + manual +
                  "\n\n\"xdg-open\" ended with status 3: no program to show the file was found.");
    // Reported once.
    EXPECT_TRUE(viewer.takeFailures().empty());
}

TEST(HelpManual, NoViewerOnThePathIsReportedWithTheCommandAndThePath)
{
    tqHelpViewer viewer;
    std::string problem;
    {
        const tqScopedEnvironment path("PATH", "/nonexistent");
        // Here the command cannot be started at all, so the message comes straight from start and
        // not later from takeFailures.
        problem = viewer.start("/tmp/x.chm");
    }
    EXPECT_EQ(problem, "The Lumoscope could not open the manual\n/tmp/x.chm\n\n\"xdg-open\" could not be "
                       "started (No such file or directory). It comes with the package xdg-utils.");
    EXPECT_FALSE(viewer.anyRunning());
    // A negative value stands for the signal that ended the viewer, so -9 reads as signal 9; a
    // positive value is the exit status. Status 7 gets no explanation, while status 3 above adds
    // that no program to show the file was found.
    EXPECT_EQ(tqHelpManual::failedText("/d/m.html", -9),
              "The Lumoscope could not open the manual\n/d/m.html\n\n\"xdg-open\" was ended by signal 9.");
    EXPECT_EQ(tqHelpManual::failedText("/d/m.html", 7),
              "The Lumoscope could not open the manual\n/d/m.html\n\n\"xdg-open\" ended with status 7.");
}
