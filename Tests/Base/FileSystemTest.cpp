/*
 * Runs the native file system against a real folder tree that is built before each test and
 * deleted after it. The listing tests turn the returned entries into a map by name, so that the
 * order in which the system reports them does not matter, and compare flags and times with the
 * values set when the files were written. The path tests check backslash conversion and the
 * removal of "." parts without touching the disk. The stream tests open readers and writers
 * through the same object and must release each one, since the caller owns the reference it gets,
 * even when opening the file failed.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "Common/Base/System/Io/FileSystem/Native/tqNativeFileSystem.h"
#include "Common/Base/System/Io/Reader/tqStreamReader.h"
#include "Common/Base/System/Io/Writer/tqStreamWriter.h"
#include "Tests/Base/Support/tqTestTempPath.h"
#include "Tests/Base/Support/tqTestMemory.h"

namespace
{
// A temporary folder tree, removed at the end:
//   root/alpha.txt (mtime 1000000000), root/beta.bin (mtime 1234567890), root/sub/, root/sub/inner.txt,
//   root/empty/
class FileSystem : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp fills in the pattern in place, so the folder's real name can be taken from it
        // only after the call.
        std::string pattern = tqTestTempPattern("lumoFileSystemTest");
        ASSERT_NE(nullptr, mkdtemp(pattern.data()));
        m_root = pattern;
        writeFile("alpha.txt", "alpha", 1000000000);
        writeFile("beta.bin", "be", 1234567890);
        // The folder has to exist before inner.txt is written into it, because fopen creates no
        // folders.
        ASSERT_EQ(0, mkdir((m_root + "/sub").c_str(), 0700));
        ASSERT_EQ(0, mkdir((m_root + "/empty").c_str(), 0700));
        writeFile("sub/inner.txt", "inner", 1500000000);
    }
    void TearDown() override
    {
        const std::string command = "rm -rf '" + m_root + "'";
        EXPECT_EQ(0, std::system(command.c_str()));
    }
    void writeFile(const std::string& name, const char* text, time_t mtime)
    {
        const std::string path = m_root + "/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(nullptr, f);
        std::fputs(text, f);
        std::fclose(f);
        // Access and modification time are both set, to whole seconds. This comes after fclose,
        // since flushing the buffered text would otherwise set the modification time to now.
        struct timeval times[2] = {{mtime, 0}, {mtime, 0}};
        ASSERT_EQ(0, utimes(path.c_str(), times));
    }

    // name -> (flags, lastModified)
    static std::map<std::string, std::pair<tqUint32, tqUint32>> asMap(const tqFileSystem::Entries& entries)
    {
        std::map<std::string, std::pair<tqUint32, tqUint32>> result;
        for (const tqFileSystem::Entry& e : entries.m_entries)
        {
            // Two entries of the same name would fall together here, so a test that must notice
            // duplicates also checks the number of entries.
            result[e.m_name] = {e.m_flags, e.m_lastModified};
        }
        return result;
    }

    tqTestMemory m_memory;
    std::string m_root;
    tqNativeFileSystem m_fileSystem; // not from the heap: never counted
};

// Folders are expected with time 0 although they have a real one on disk: a listing gives times
// for files only.
const std::map<std::string, std::pair<tqUint32, tqUint32>> ROOT_ENTRIES = {
    {"alpha.txt", {tqFileSystem::Entry::F_ISFILE, 1000000000u}},
    {"beta.bin", {tqFileSystem::Entry::F_ISFILE, 1234567890u}},
    {"sub", {tqFileSystem::Entry::F_ISDIR, 0u}},
    {"empty", {tqFileSystem::Entry::F_ISDIR, 0u}},
};
} // namespace

TEST_F(FileSystem, ListsTheSameEntriesWithAndWithoutTrailingSlash)
{
    for (const std::string& path : {m_root, m_root + "/", m_root + "\\"})
    {
        tqFileSystem::Entries entries;
        ASSERT_EQ(TQ_SUCCESS, m_fileSystem.listDirectory(path.c_str(), entries)) << path;
        // The count catches a name listed twice, which the map below would hide; it also shows
        // that "." and ".." are left out.
        EXPECT_EQ(4, entries.m_entries.getSize()) << path;
        EXPECT_EQ(ROOT_ENTRIES, asMap(entries)) << path;
        for (const tqFileSystem::Entry& e : entries.m_entries)
        {
            // Two bools that differ mean that exactly one of them is set.
            EXPECT_NE(e.isFile(), e.isDir()) << e.m_name;
        }
    }
}

TEST_F(FileSystem, ListsSubfoldersAndEmptyFolders)
{
    tqFileSystem::Entries entries;
    ASSERT_EQ(TQ_SUCCESS, m_fileSystem.listDirectory((m_root + "/sub").c_str(), entries));
    EXPECT_EQ((std::map<std::string, std::pair<tqUint32, tqUint32>>{
                  {"inner.txt", {tqFileSystem::Entry::F_ISFILE, 1500000000u}}}),
              asMap(entries));

    tqFileSystem::Entries none;
    ASSERT_EQ(TQ_SUCCESS, m_fileSystem.listDirectory((m_root + "/empty").c_str(), none));
    EXPECT_EQ(0, none.m_entries.getSize());
}

TEST_F(FileSystem, NonFoldersFailWithoutAddingEntries)
{
    // Besides plain files and a missing name, this covers a file name with a trailing slash, which
    // must not pass as a folder, and the empty path.
    const std::string paths[] = {m_root + "/alpha.txt", m_root + "/alpha.txt/", m_root + "/missing",
                                 std::string(""), m_root + "/sub/inner.txt"};
    for (const std::string& path : paths)
    {
        tqFileSystem::Entries entries;
        EXPECT_EQ(TQ_FAILURE, m_fileSystem.listDirectory(path.c_str(), entries)) << "'" << path << "'";
        EXPECT_EQ(0, entries.m_entries.getSize()) << path;
    }
    tqFileSystem::Entries entries;
    EXPECT_EQ(TQ_FAILURE, m_fileSystem.listDirectory(nullptr, entries));
}

TEST_F(FileSystem, LinksAreListedAsWhatTheyPointTo)
{
    // The links go into the empty folder, so they are its only entries. The removal in TearDown
    // deletes the links themselves and does not follow them.
    ASSERT_EQ(0, symlink((m_root + "/sub").c_str(), (m_root + "/empty/toSub").c_str()));
    ASSERT_EQ(0, symlink("/nonexistent/target", (m_root + "/empty/dangling").c_str()));
    tqFileSystem::Entries entries;
    ASSERT_EQ(TQ_SUCCESS, m_fileSystem.listDirectory((m_root + "/empty").c_str(), entries));
    const auto found = asMap(entries);
    ASSERT_EQ(2u, found.size());
    EXPECT_EQ(tqUint32(tqFileSystem::Entry::F_ISDIR), found.at("toSub").first);
    // A link whose target does not exist has nothing to take its kind from and is listed as a
    // file.
    EXPECT_EQ(tqUint32(tqFileSystem::Entry::F_ISFILE), found.at("dangling").first);
}

TEST_F(FileSystem, EntriesCopyTheirNames)
{
    tqFileSystem::Entries entries;
    char name[] = "changing";
    entries.addFile(name, 77);
    entries.addDirectory(name);
    // The new text has the same eight characters plus terminator as the old one, so it fits the
    // array exactly. An entry that had kept the pointer would now read "changed!".
    std::strcpy(name, "changed!");
    ASSERT_EQ(2, entries.m_entries.getSize());
    EXPECT_STREQ("changing", entries.m_entries[0].m_name);
    EXPECT_EQ(77u, entries.m_entries[0].m_lastModified);
    EXPECT_EQ(tqUint32(tqFileSystem::Entry::F_ISFILE), entries.m_entries[0].m_flags);
    EXPECT_EQ(0u, entries.m_entries[1].m_lastModified);
    EXPECT_EQ(tqUint32(tqFileSystem::Entry::F_ISDIR), entries.m_entries[1].m_flags);
}

TEST_F(FileSystem, PathsStayLinuxPaths)
{
    struct Case
    {
        const char* name;
        const char* converted;
    };
    const Case cases[] = {
        {"/tmp/a/b.txt", "/tmp/a/b.txt"},
        {"dir\\file.txt", "dir/file.txt"},
        {"\\bin\\", "/bin/"},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        tqArray<char> buffer;
        EXPECT_STREQ(c.converted, tqNativeFileSystem::copyPath(c.name, buffer)) << c.name;
    }
    // Conversion goes through a replaceable function pointer; this checks that it points to the
    // native version here.
    EXPECT_EQ(&tqNativeFileSystem::copyPath, tqFileSystem::s_convertPathFunction);
}

TEST_F(FileSystem, NormalizePathTable)
{
    struct Case
    {
        const char* path;
        const char* normalized;
        bool same; // the path itself comes back
    };
    // A path is rewritten only if it holds a backslash or a part that is exactly ".". The parts
    // ".." and ".b" merely begin with a dot and stay, so those paths come back untouched.
    const Case cases[] = {
        {"a/b/c", "a/b/c", true}, {"a\\b\\c", "a/b/c", false}, {"./a/b", "a/b", false},
        {"a/./b", "a/b", false},  {"a/././b", "a/b", false},   {".\\a\\.\\b", "a/b", false},
        {"../a", "../a", true},   {"a/.b/c", "a/.b/c", true},  {"", "", true},
    };
    for (const Case& c : cases)
    {
        tqArray<char> buffer;
        const char* result = tqFileSystem::normalizePath(c.path, buffer);
        EXPECT_STREQ(c.normalized, result) << c.path;
        // This compares pointers, not text: an unchanged path must be returned itself and not as a
        // copy in the buffer.
        EXPECT_EQ(c.same, result == c.path) << c.path;
    }
    tqArray<char> buffer;
    EXPECT_EQ(nullptr, tqFileSystem::normalizePath(nullptr, buffer));
}

TEST_F(FileSystem, WriterThenReaderRoundTrip)
{
    const std::string path = m_root + "/written.bin";
    tqStreamWriter* writer = m_fileSystem.openWriter(path.c_str());
    ASSERT_NE(nullptr, writer);
    EXPECT_TRUE(writer->isOk());
    EXPECT_EQ(1, writer->getReferenceCount());
    // 5 + 1 + 5 = 11 bytes with a zero in the middle, so a writer that stopped at the terminator
    // would return 5.
    EXPECT_EQ(11, writer->write("hello\0world", 11));
    // The count was 1, so this destroys the writer. It must happen before the reader opens the
    // file, or buffered bytes might not be there yet.
    writer->removeReference(); // flushes and closes

    tqStreamReader* reader = m_fileSystem.openReader(path.c_str());
    ASSERT_NE(nullptr, reader);
    EXPECT_TRUE(reader->isOk());
    EXPECT_TRUE(reader->isMarkSupported());
    char data[32] = {};
    // 32 bytes are asked for and 11 exist: reading past the end gives the shorter count, not an
    // error.
    EXPECT_EQ(11, reader->read(data, sizeof(data)));
    EXPECT_EQ(0, std::memcmp("hello\0world", data, 11));
    reader->removeReference();
}

TEST_F(FileSystem, MissingFilesStillGiveStreams)
{
    tqStreamReader* reader = m_fileSystem.openReader((m_root + "/missing.txt").c_str());
    ASSERT_NE(nullptr, reader);
    // Failure shows in isOk and not as a null pointer, so callers have to check the stream itself.
    EXPECT_FALSE(reader->isOk());
    reader->removeReference();

    // The writer does not create the missing parent folders.
    tqStreamWriter* writer = m_fileSystem.openWriter((m_root + "/no/such/folder/file").c_str());
    ASSERT_NE(nullptr, writer);
    EXPECT_FALSE(writer->isOk());
    writer->removeReference();
}

TEST_F(FileSystem, ReaderTakesBackslashNames)
{
    tqStreamReader* reader = m_fileSystem.openReader((m_root + "\\sub\\inner.txt").c_str());
    ASSERT_NE(nullptr, reader);
    EXPECT_TRUE(reader->isOk());
    char data[8] = {};
    EXPECT_EQ(5, reader->read(data, sizeof(data)));
    // The comparison as a string works because the array starts zeroed and only 5 of its 8 bytes
    // are filled.
    EXPECT_STREQ("inner", data);
    reader->removeReference();
}
