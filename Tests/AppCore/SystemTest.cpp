// Processor pinning and the help viewer's start.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "App/Core/tqHelpManual.h"
#include "App/Core/tqProcessorAffinity.h"

namespace
{
namespace fs = std::filesystem;

// Builds a processor set from a list of numbers. The set must be zeroed first, because a local
// cpu_set_t starts with undefined bits; an empty list gives an empty set.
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

// Provides a start folder two levels below the root, so that "../../Docs" seen from it is the
// root's own Docs folder, which starts out empty.
class HelpFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root =
            fs::temp_directory_path() / ("lumo-help-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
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
        int highest;
    };
    // The result is true only where there was something to narrow: {1, 5, 9} becomes {9}, while
    // {2} already has one processor and gives false. Its -1 is never used, since the set is
    // checked only after true. 1023 is the last number a cpu_set_t holds.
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

TEST_F(HelpFolder, ManualIsFoundTwoFoldersUpInDocs)
{
    EXPECT_EQ(tqHelpManual::find(m_start.string()), "");
    std::ofstream(m_root / "Docs" / "TarqoPhysicsManual.txt") << "no";
    std::ofstream(m_root / "Docs" / "Tarqo Two PhysicsManual.chm") << "chm";
    std::ofstream(m_root / "Docs" / "TarqoZPhysicsManual.chm") << "chm";
    // The .txt file is passed over. Of the two .chm files the one earlier in byte order is
    // expected, as a space sorts before "Z". The path keeps its "/../.." unresolved.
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
    // The folder has to go first, as a file can't be created under the same name.
    fs::remove(program / "Docs" / "LumoscopeManual.html");
    std::ofstream(program / "Docs" / "LumoscopeManual.html") << "<html></html>";
    EXPECT_EQ(tqHelpManual::find(m_start.string(), program.string()),
              program.string() + "/Docs/LumoscopeManual.html");
    // An SDK's manual comes first.
    std::ofstream(m_root / "Docs" / "TarqoPhysicsManual.chm") << "chm";
    EXPECT_EQ(tqHelpManual::find(m_start.string(), program.string()),
              m_start.string() + "/../../Docs/TarqoPhysicsManual.chm");
}

TEST_F(HelpFolder, ViewerOnThePathGetsTheManualAsOneArgument)
{
    const fs::path bin = m_root / "bin";
    fs::create_directories(bin);
    const fs::path record = m_root / "arguments";
    {
        std::ofstream script(bin / "xdg-open");
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << record.string() << ".tmp'\n/bin/mv '"
               << record.string() << ".tmp' '" << record.string() << "'\n";
    }
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    // The spaces, "$(x)" and ";" would be split or run if the path went through a shell; here they
    // must arrive unchanged.
    const std::string manual = m_start.string() + "/../../Docs/Tarqo $(x) ; PhysicsManual.chm";

    const char* oldPath = std::getenv("PATH");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved = oldPath ? oldPath : "";
    ::setenv("PATH", bin.c_str(), 1);
    const bool started = tqHelpManual::open(manual);
    ::setenv("PATH", saved.c_str(), 1);
    ASSERT_TRUE(started);
    // The viewer runs on its own after open returns, so its record is polled for, up to 500 times
    // 10 ms, about five seconds.
    for (int i = 0; i < 500 && !fs::exists(record); ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(record);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "1\n" + manual + "\n");
}

TEST(HelpManual, NoViewerOnThePathIsReported)
{
    const char* oldPath = std::getenv("PATH");
    const std::string saved = oldPath ? oldPath : "";
    ::setenv("PATH", "/nonexistent", 1);
    // The missing program must be reported by the call itself, not lost in a started child
    // process.
    EXPECT_FALSE(tqHelpManual::open("/tmp/x.chm"));
    ::setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(tqHelpManual::describeCommand("/d/m.chm"), "xdg-open /d/m.chm");
}
