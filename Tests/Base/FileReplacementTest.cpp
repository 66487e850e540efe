// A file written whole or not at all: the old bytes stay until the new ones are complete, whatever
// moment a kill chooses, and what a killed writer leaves behind goes with the next replacement.

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Common/Base/System/Io/FileSystem/tqFileReplacement.h"
#include "Tests/Base/Support/tqKilledWrite.h"
#include "Tests/Base/Support/tqTestMemory.h"
#include "Tests/Base/Support/tqTestTempPath.h"

namespace
{
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeAll(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

class FileReplacement : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = tqTestTempPattern("lumoFileReplacementTest");
        ASSERT_NE(nullptr, mkdtemp(pattern.data()));
        m_folder = pattern;
        m_file = m_folder + "/table.tqx";
        writeAll(m_file, "old bytes");
    }
    void TearDown() override
    {
        tqFileReplacement::s_beforeRename = nullptr;
        std::filesystem::remove_all(m_folder);
    }
    size_t filesInFolder() const
    {
        return size_t(std::distance(std::filesystem::directory_iterator(m_folder), {}));
    }

    tqTestMemory m_memory;
    std::string m_folder;
    std::string m_file;
};
} // namespace

TEST_F(FileReplacement, CommitPutsTheNewBytesInPlaceAndLeavesNoTemporaryFile)
{
    tqFileReplacement replacement(m_file.c_str());
    EXPECT_EQ(std::string(replacement.getTemporaryPath()), m_file + ".tmp" + std::to_string(::getpid()));
    writeAll(replacement.getTemporaryPath(), "new bytes, longer");
    EXPECT_EQ(readAll(m_file), "old bytes"); // nothing reaches the file before the commit
    EXPECT_EQ(replacement.commit(), TQ_SUCCESS);
    EXPECT_EQ(readAll(m_file), "new bytes, longer");
    EXPECT_EQ(filesInFolder(), 1u);
    EXPECT_EQ(replacement.commit(), TQ_FAILURE); // once only
}

TEST_F(FileReplacement, AReplacementLeftUncommittedLeavesTheOldFileAndRemovesItsTemporaryFile)
{
    {
        tqFileReplacement replacement(m_file.c_str());
        writeAll(replacement.getTemporaryPath(), "half of");
    }
    EXPECT_EQ(readAll(m_file), "old bytes");
    EXPECT_EQ(filesInFolder(), 1u);
}

TEST_F(FileReplacement, NothingWrittenCommitsNothing)
{
    tqFileReplacement replacement(m_file.c_str());
    EXPECT_EQ(replacement.commit(), TQ_FAILURE);
    EXPECT_EQ(readAll(m_file), "old bytes");
    tqFileReplacement none("");
    EXPECT_STREQ(none.getTemporaryPath(), "");
    EXPECT_EQ(none.commit(), TQ_FAILURE);
}

TEST_F(FileReplacement, AKillBeforeTheRenameLeavesTheOldFileWholeAndTheNextReplacementClearsWhatItLeft)
{
    ASSERT_TRUE(tqKilledBeforeReplacing(
        [this]
        {
            tqFileReplacement replacement(m_file.c_str());
            writeAll(replacement.getTemporaryPath(), "new bytes");
            replacement.commit();
        }));
    EXPECT_EQ(readAll(m_file), "old bytes");
    EXPECT_EQ(filesInFolder(), 2u); // the dead child's temporary file

    // A temporary file of a program that still runs (this one's parent) is not touched.
    const std::string running = m_file + ".tmp" + std::to_string(::getppid());
    writeAll(running, "someone else's");
    tqFileReplacement replacement(m_file.c_str());
    writeAll(replacement.getTemporaryPath(), "newer bytes");
    EXPECT_EQ(replacement.commit(), TQ_SUCCESS);
    EXPECT_EQ(readAll(m_file), "newer bytes");
    EXPECT_TRUE(std::filesystem::exists(running));
    EXPECT_EQ(filesInFolder(), 2u);
}

TEST_F(FileReplacement, ANameWithoutAFolderIsReplacedInTheWorkingFolder)
{
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(m_folder);
    {
        tqFileReplacement replacement("table.tqx");
        writeAll(replacement.getTemporaryPath(), "here");
        EXPECT_EQ(replacement.commit(), TQ_SUCCESS);
    }
    std::filesystem::current_path(before);
    EXPECT_EQ(readAll(m_file), "here");
}

TEST_F(FileReplacement, ALinkStaysALinkAndTheOldPermissionsStay)
{
    ::chmod(m_file.c_str(), 0640);
    const std::string link = m_folder + "/link.tqx";
    std::filesystem::create_symlink("table.tqx", link); // relative to the link's folder
    {
        tqFileReplacement replacement(link.c_str());
        writeAll(replacement.getTemporaryPath(), "through the link");
        EXPECT_EQ(replacement.commit(), TQ_SUCCESS);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readAll(m_file), "through the link");
    EXPECT_EQ(std::filesystem::status(m_file).permissions(), std::filesystem::perms::owner_read |
                                                                 std::filesystem::perms::owner_write |
                                                                 std::filesystem::perms::group_read);

    // A link to a file not made yet makes that file.
    const std::string dangling = m_folder + "/later.tqx";
    std::filesystem::create_symlink(m_folder + "/made.tqx", dangling);
    {
        tqFileReplacement replacement(dangling.c_str());
        writeAll(replacement.getTemporaryPath(), "made");
        EXPECT_EQ(replacement.commit(), TQ_SUCCESS);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dangling));
    EXPECT_EQ(readAll(m_folder + "/made.tqx"), "made");
}

// A rename would put a file in the place of a pipe, a device or a folder, and writing one directly
// could wait for ever or lose the bytes: each is refused by name and left as it is.
TEST_F(FileReplacement, APipeADeviceOrAFolderIsRefusedAndLeftAlone)
{
    const std::string pipe = m_folder + "/pipe.tqx";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string device = m_folder + "/null.tqx";
    std::filesystem::create_symlink("/dev/null", device);
    const std::string folder = m_folder + "/folder.tqx";
    std::filesystem::create_directory(folder);
    for (const std::string& name : {pipe, device, folder, std::string("/dev/null")})
    {
        tqFileReplacement replacement(name.c_str());
        EXPECT_EQ(replacement.getRefusal().getReason(), tqFileRefusal::NOT_REGULAR) << name;
        EXPECT_EQ(std::string(replacement.getRefusal().getText()), "\"" + name + "\" is not a regular file.");
        EXPECT_STREQ(replacement.getTemporaryPath(), "");
        EXPECT_EQ(replacement.commit(), TQ_FAILURE);
    }
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_TRUE(std::filesystem::is_symlink(device));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    EXPECT_EQ(filesInFolder(), 4u);
    EXPECT_FALSE(tqFileReplacement(m_file.c_str()).getRefusal().isRefused());
    EXPECT_FALSE(tqFileReplacement((m_folder + "/new.tqx").c_str()).getRefusal().isRefused());
}

// What killed writers left: a temporary file of a process that is gone, and one named with this
// process's id (an earlier process of the same id), but never one of a process that runs, nor a folder.
TEST_F(FileReplacement, StaleTemporariesAreThoseOfProcessesGoneAndOfThisProcessId)
{
    const pid_t gone = ::fork();
    if (gone == 0)
    {
        ::_exit(0);
    }
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    const std::string ofGone = m_file + ".tmp" + std::to_string(gone);
    const std::string ofSelf = m_file + ".tmp" + std::to_string(::getpid());
    const std::string ofParent = m_file + ".tmp" + std::to_string(::getppid());
    for (const std::string& name : {ofGone, ofSelf, ofParent, m_file + ".tmp", m_file + ".tmpx1"})
    {
        writeAll(name, "partial");
    }
    std::filesystem::create_directory(m_file + ".tmp1");
    std::vector<std::string> removed;
    tqFileReplacement::removeStaleTemporaries(
        m_file.c_str(),
        [](const char* name, void* list) { static_cast<std::vector<std::string>*>(list)->push_back(name); },
        &removed);
    std::sort(removed.begin(), removed.end());
    std::vector<std::string> expected = {ofGone, ofSelf};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(removed, expected);
    EXPECT_TRUE(std::filesystem::exists(ofParent));
    EXPECT_TRUE(std::filesystem::is_directory(m_file + ".tmp1"));
    EXPECT_EQ(filesInFolder(), 5u); // the file, the parent's, ".tmp", ".tmpx1" and the folder
}
