// Where the frame goes: the saved placement, or the work area of the monitor the command line
// names on a two-screen Xinerama server; and the processor the process is pinned to, which the
// software renderer's workers are let go from.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sched.h>
#include <string>

#include "App/Support/tqGuiDumpLines.h"
#include "App/Support/tqGuiSession.h"
#include "App/Support/tqGuiTestFolder.h"

namespace
{
const char s_savedPlacement[] = "LUMOREGISTRY 1\n"
                                "[Software\\Tarqo\\TarqoLumoscope\\Settings]\n"
                                "\"Window Position\"=\"100 50 600 400 1\"\n";

class Placement : public tqGuiTestFolder
{
protected:
    // The frame's place once the program has gone idle, and (when expected is given) once it is there.
    std::vector<std::string> frameOf(const std::vector<std::string>& arguments, const std::string& display,
                                     const std::vector<std::string>& expected = {})
    {
        tqGuiSession session(m_folder + "/run" + std::to_string(++m_runs));
        tqWriteFile(session.hivePath(), s_savedPlacement);
        tqGuiSession::Options options;
        options.arguments = arguments;
        options.display = display;
        EXPECT_TRUE(session.start(options));
        session.send("wait-idle");
        const auto placeOf = [](const tqGuiDump& dump) { return tqDumpFrame::find(dump).place(); };
        const tqGuiDump dump = session.waitDump(
            [&](const tqGuiDump& d) { return expected.empty() ? !d.lines.empty() : placeOf(d) == expected; });
        EXPECT_EQ(session.quit(), 0);
        return placeOf(dump);
    }

    // Each of the program's threads: its name, whether it is the main thread, and the processors it
    // may run on as the kernel lists them.
    struct ThreadCpus
    {
        std::string name;
        bool main;
        std::string cpus;
    };
    static std::vector<ThreadCpus> allowedPerThread(pid_t pid)
    {
        std::vector<ThreadCpus> threads;
        for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task"))
        {
            ThreadCpus thread{"", task.path().filename() == std::to_string(pid), ""};
            std::ifstream status(task.path() / "status");
            for (std::string line; std::getline(status, line);)
            {
                if (line.rfind("Name:", 0) == 0)
                {
                    thread.name = line.substr(line.find_first_not_of(" \t", 5));
                }
                if (line.rfind("Cpus_allowed_list:", 0) == 0)
                {
                    thread.cpus = line.substr(line.find_first_not_of(" \t", 18));
                }
            }
            threads.push_back(thread);
        }
        return threads;
    }

    std::vector<ThreadCpus> pinnedUnder(const std::string& cpus)
    {
        tqGuiSession session(m_folder + "/pin" + cpus);
        tqGuiSession::Options options;
        options.prefix = {"taskset", "-c", cpus};
        EXPECT_TRUE(session.start(options));
        session.send("wait-frame");
        EXPECT_FALSE(session.dump().lines.empty());
        const std::vector<ThreadCpus> threads = allowedPerThread(session.pid());
        EXPECT_EQ(session.quit(), 0);
        return threads;
    }

    int m_runs = 0;
};
} // namespace

TEST_F(Placement, DeviceSwitchPutsTheFrameOnThatMonitorsWorkArea)
{
    // Xvfb lays both heads at the origin; the second is the smaller one.
    tqXvfb server({"+xinerama", "-screen", "0", "800x600x24", "-screen", "1", "640x480x24"});
    ASSERT_FALSE(server.display().empty());
    const struct
    {
        std::vector<std::string> arguments;
        std::vector<std::string> place;
    } rows[] = {
        {{}, {"100", "50", "600", "400"}},
        {{"-device1"}, {"0", "0", "640", "480"}},
        {{"/DEVICE0"}, {"0", "0", "800", "600"}},
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ(frameOf(row.arguments, server.display(), row.place), row.place);
    }
    // A monitor that is not there leaves the frame where it was made, not at the saved placement.
    const std::vector<std::string> missing = frameOf({"-device5"}, server.display());
    ASSERT_EQ(missing.size(), 4u);
    EXPECT_NE(missing, (std::vector<std::string>{"100", "50", "600", "400"}));
    EXPECT_NE(missing, (std::vector<std::string>{"0", "0", "640", "480"}));
}

TEST_F(Placement, ProcessRunsOnItsHighestAllowedProcessorOnly)
{
    cpu_set_t own;
    ASSERT_EQ(::sched_getaffinity(0, sizeof(own), &own), 0);
    for (int cpu = 0; cpu < 4; ++cpu)
    {
        if (!CPU_ISSET(cpu, &own))
        {
            GTEST_SKIP() << "processors 0 to 3 are not all allowed here";
        }
    }
    // The main thread, which draws, and the toolkit's threads stay on processor 3; the software
    // renderer's workers, started with the view's context, may use all four. (A worker that has not
    // run yet still has the program's name rather than its own, so the threads count by processors.)
    const std::vector<ThreadCpus> four = pinnedUnder("0-3");
    ASSERT_FALSE(four.empty());
    int spread = 0;
    for (const ThreadCpus& thread : four)
    {
        spread += thread.cpus == "0-3" ? 1 : 0;
        EXPECT_TRUE(thread.cpus == "3" || thread.cpus == "0-3") << thread.name << " " << thread.cpus;
        EXPECT_TRUE(!thread.main || thread.cpus == "3") << thread.cpus;
        EXPECT_TRUE(thread.name.rfind("llvmpipe-", 0) != 0 || thread.cpus == "0-3") << thread.name;
    }
    EXPECT_GT(spread, 0);
    EXPECT_EQ(std::count_if(four.begin(), four.end(), [](const ThreadCpus& t) { return t.main; }), 1);
    // With one processor allowed nothing changes.
    const std::vector<ThreadCpus> one = pinnedUnder("2");
    ASSERT_FALSE(one.empty());
    for (const ThreadCpus& thread : one)
    {
        EXPECT_EQ(thread.cpus, "2") << thread.name;
    }
}
