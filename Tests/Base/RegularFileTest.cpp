// Files the program opens for itself: only a regular file opens, for reading only one of a size the
// caller can hold, and nothing of another kind makes the open wait (a pipe without a writer or a reader
// would hold it for ever, which the test's own time limit would then show). Each refusal names the file
// and says why; what opens is blocking again and, for writing, empty.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Common/Base/System/Io/FileSystem/Native/tqNativeFileSystem.h"
#include "Common/Base/System/Io/FileSystem/tqRegularFile.h"
#include "Common/Base/System/Io/Reader/tqStreamReader.h"
#include "Common/Base/System/Io/Writer/tqStreamWriter.h"
#include "Tests/Base/Support/tqTestMemory.h"
#include "Tests/Base/Support/tqTestTempPath.h"

namespace
{
// Streaming the whole buffer in binary mode keeps every byte as it is on disk. A file that cannot
// be opened gives an empty string, not an error.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class RegularFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the trailing placeholder characters in place, so it needs a writable
        // buffer, and the real folder name is in pattern only after the call.
        std::string pattern = tqTestTempPattern("lumoRegularFileTest");
        ASSERT_NE(nullptr, mkdtemp(pattern.data()));
        m_folder = pattern;
        m_file = m_folder + "/file.bin";
        // The temporary stream closes at the end of the statement, so all 12 bytes are on disk
        // before a test looks. The limits 12 and 11 below depend on this length.
        std::ofstream(m_file, std::ios::binary) << "twelve bytes";
        m_pipe = m_folder + "/pipe";
        ASSERT_EQ(::mkfifo(m_pipe.c_str(), 0600), 0);
        m_zero = m_folder + "/zero";
        // The link leads to a device, so a refusal has to come from what the path resolves to, not
        // from the link.
        std::filesystem::create_symlink("/dev/zero", m_zero);
        m_inner = m_folder + "/inner";
        std::filesystem::create_directory(m_inner);
    }
    // remove_all deletes a symbolic link itself and does not follow it, so /dev/zero stays
    // untouched.
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string m_folder, m_file, m_pipe, m_zero, m_inner;
};
} // namespace

TEST_F(RegularFile, OnlyARegularFileOfASizeTheReaderHoldsOpensForReading)
{
    // The size limit is inclusive: the 12 byte file opens with a limit of 12 and is refused with
    // 11. The last path goes through a regular file as if it were a folder, which the system
    // answers with ENOTDIR, and its text ends up in the reason.
    const struct
    {
        std::string path;
        tqInt64 maxSize;
        tqFileRefusal::Reason reason;
        std::string why;
    } cases[] = {
        {m_file, TQ_FILE_ANY_SIZE, tqFileRefusal::NONE, ""},
        {m_file, 12, tqFileRefusal::NONE, ""},
        {m_file, 11, tqFileRefusal::TOO_LARGE, "is larger than the 11 bytes it may hold"},
        {m_folder + "/none", TQ_FILE_ANY_SIZE, tqFileRefusal::MISSING, "does not exist"},
        {m_pipe, TQ_FILE_ANY_SIZE, tqFileRefusal::NOT_REGULAR, "is not a regular file"},
        {m_zero, TQ_FILE_ANY_SIZE, tqFileRefusal::NOT_REGULAR, "is not a regular file"},
        {"/dev/null", TQ_FILE_ANY_SIZE, tqFileRefusal::NOT_REGULAR, "is not a regular file"},
        {m_inner, TQ_FILE_ANY_SIZE, tqFileRefusal::NOT_REGULAR, "is not a regular file"},
        {m_file + "/below", TQ_FILE_ANY_SIZE, tqFileRefusal::FAILED, "cannot be opened (Not a directory)"},
    };
    for (const auto& c : cases)
    {
        tqFileRefusal refusal;
        const int fd = tqOpenRegularFile(c.path.c_str(), TQ_FILE_FOR_READING, c.maxSize, refusal);
        EXPECT_EQ(refusal.getReason(), c.reason) << c.path;
        EXPECT_EQ(std::string(refusal.getWhy()), c.why) << c.path;
        if (c.reason == tqFileRefusal::NONE)
        {
            ASSERT_GE(fd, 0) << c.path;
            // F_GETFL reads the status flags of the open file and F_GETFD the flags of the
            // descriptor, so the two checks need separate calls. Close-on-exec keeps the
            // descriptor from leaking into programs started by exec.
            EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
            EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
            // The buffer is larger than the file, so a result of 12 shows that the read started at
            // the beginning and reached the end.
            char bytes[32];
            EXPECT_EQ(::read(fd, bytes, sizeof(bytes)), 12);
            ::close(fd);
            EXPECT_STREQ(refusal.getText(), "");
        }
        else
        {
            EXPECT_EQ(fd, -1) << c.path;
            EXPECT_EQ(std::string(refusal.getText()), "\"" + c.path + "\" " + c.why + ".");
        }
    }
}

TEST_F(RegularFile, ForWritingAFileIsMadeOrEmptiedAndOtherKindsAreLeftAlone)
{
    // Nothing exists under this name yet, so this case covers creation while m_file covers
    // emptying an old file.
    const std::string made = m_folder + "/made.bin";
    const struct
    {
        std::string path;
        tqFileRefusal::Reason reason;
    } cases[] = {
        {m_file, tqFileRefusal::NONE},         {made, tqFileRefusal::NONE},
        {m_pipe, tqFileRefusal::NOT_REGULAR},  {m_zero, tqFileRefusal::NOT_REGULAR},
        {m_inner, tqFileRefusal::NOT_REGULAR}, {m_folder + "/no/such/folder.bin", tqFileRefusal::FAILED},
    };
    for (const auto& c : cases)
    {
        tqFileRefusal refusal;
        const int fd =
            tqOpenRegularFile(c.path.c_str(), TQ_FILE_FOR_WRITING, TQ_FILE_ANY_SIZE, refusal, 0600);
        EXPECT_EQ(refusal.getReason(), c.reason) << c.path;
        if (fd >= 0)
        {
            EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
            EXPECT_EQ(::write(fd, "new", 3), 3);
            ::close(fd);
            // Without truncation the old file would read "newlve bytes", because only its first
            // three bytes would be replaced.
            EXPECT_EQ(readAll(c.path), "new") << c.path;
        }
    }
    // The mode of a file made, less the umask; an old file keeps its own.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat info;
    ASSERT_EQ(::stat(made.c_str(), &info), 0);
    // With a umask of 022 the expected mode stays 0600; with 0277 it would be 0400.
    EXPECT_EQ(info.st_mode & 0777, 0600u & ~mask);
    EXPECT_TRUE(std::filesystem::is_fifo(m_pipe));
    EXPECT_TRUE(std::filesystem::is_symlink(m_zero));
    EXPECT_TRUE(std::filesystem::is_empty(m_inner));
}

// The library's file streams open through it, and the file system says why one did not.
TEST_F(RegularFile, TheFileSystemsStreamsOpenOnlyRegularFiles)
{
    // Declared ahead of the file system and the streams, so it is still alive when the last of
    // them is released.
    tqTestMemory memory;
    tqNativeFileSystem* files = new tqNativeFileSystem();
    for (const std::string& path : {m_pipe, m_zero, m_inner})
    {
        tqStreamReader* reader = files->openReader(path.c_str());
        // A refused open still returns a stream object. Its state is told by isOk, and the caller
        // has to release it like an open one.
        ASSERT_NE(reader, nullptr);
        EXPECT_FALSE(reader->isOk()) << path;
        reader->removeReference();
        tqStreamWriter* writer = files->openWriter(path.c_str());
        ASSERT_NE(writer, nullptr);
        EXPECT_FALSE(writer->isOk()) << path;
        writer->removeReference();
        tqFileRefusal refusal;
        writer = files->openRegularWriter(path.c_str(), refusal);
        EXPECT_EQ(refusal.getReason(), tqFileRefusal::NOT_REGULAR) << path;
        writer->removeReference();
    }
    tqFileRefusal refusal;
    tqStreamReader* reader = files->openRegularReader(m_file.c_str(), 4, refusal);
    EXPECT_FALSE(reader->isOk());
    EXPECT_EQ(refusal.getReason(), tqFileRefusal::TOO_LARGE);
    reader->removeReference();
    // The same refusal object still holds TOO_LARGE from the call before, so this also shows that
    // a successful open clears it.
    reader = files->openRegularReader(m_file.c_str(), 12, refusal);
    EXPECT_TRUE(reader->isOk());
    EXPECT_FALSE(refusal.isRefused());
    char bytes[12];
    EXPECT_EQ(reader->read(bytes, 12), 12);
    reader->removeReference();
    files->removeReference();
}
