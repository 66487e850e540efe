// Loading optional libraries by their Windows names: the name mapping, the folders searched, and that
// neither the working folder nor a relative folder is ever searched.

#include "Tests/Base/Support/tqScopedEnvironment.h"
#include "Tests/Base/Support/tqTestTempPath.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "Platform/DynamicLibrary/tqDynamicLibrary.h"

namespace
{
namespace fs = std::filesystem;

// A real library of the system to stand in for an optional one, found without the loader's help.
std::string findSystemLibrary(const char* fileName)
{
    // The first folder that has the file wins; an empty result means that none has.
    for (const char* folder : {"/lib/x86_64-linux-gnu", "/usr/lib/x86_64-linux-gnu", "/lib", "/usr/lib"})
    {
        const fs::path path = fs::path(folder) / fileName;
        // With an error code, a folder that cannot be looked into counts as one without the file
        // instead of throwing.
        std::error_code ignored;
        if (fs::exists(path, ignored))
        {
            return path.string();
        }
    }
    return std::string();
}

// A fresh folder holding a copy of the stand-in under the mapped name of "Standin.dll".
class DynamicLibraryFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_source = findSystemLibrary("libz.so.1");
        if (m_source.empty())
        {
            // Skipping here also skips the test body, but TearDown still runs, with m_folder
            // empty.
            GTEST_SKIP() << "no stand-in library on this system";
        }
        std::string pattern = tqTestTempPattern("tqDynamicLibrary");
        // mkdtemp writes the name it chose into the pattern itself. m_folder is set only after it
        // succeeded, so TearDown never removes a folder that was not made here.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        fs::copy_file(m_source, fs::path(m_folder) / "libStandin.so");
    }
    void TearDown() override
    {
        if (!m_folder.empty())
        {
            std::error_code ignored;
            fs::remove_all(m_folder, ignored);
        }
    }

    std::string m_source;
    std::string m_folder;
};

TEST(DynamicLibraryName, WindowsNamesMapToLinuxFileNames)
{
    // The ending is dropped whatever its case. ".dll" has nothing before the ending and is kept
    // whole, giving "lib.dll.so". A name with a slash or backslash maps to nothing, so it cannot
    // lead out of the folders searched.
    const struct
    {
        const char* windows;
        const char* mapped;
    } cases[] = {
        {"LumoWiiInterface.dll", "libLumoWiiInterface.so"},
        {"cg.DLL", "libcg.so"},
        {"cggl.Dll", "libcggl.so"},
        {"plain", "libplain.so"},
        {".dll", "lib.dll.so"},
        {"", ""},
        {"sub/name.dll", ""},
        {"..\\name.dll", ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(tqDynamicLibrary::mapFileName(c.windows), c.mapped) << c.windows;
    }
    EXPECT_EQ(tqDynamicLibrary::mapFileName(nullptr), "");
}

TEST(DynamicLibraryName, SearchStartsInTheProgramsFolderAndHoldsOnlyAbsoluteFolders)
{
    const std::vector<std::string> folders = tqDynamicLibrary::getSearchFolders();
    ASSERT_FALSE(folders.empty());
    char own[4096];
    // readlink does not terminate its result; the byte held back leaves room for the zero written
    // below.
    const ssize_t n = ::readlink("/proc/self/exe", own, sizeof(own) - 1);
    ASSERT_GT(n, 0);
    own[n] = '\0';
    EXPECT_EQ(folders.front(), fs::path(own).parent_path().string());
    for (const std::string& folder : folders)
    {
        // Stops the test before folder[0] is read from an empty string.
        ASSERT_FALSE(folder.empty());
        EXPECT_EQ(folder[0], '/') << folder;
    }
}

TEST_F(DynamicLibraryFolder, OpensTheMappedFileFromAGivenFolderAndFindsItsSymbols)
{
    // The first folder does not exist, so this also shows that the search goes on to the next.
    void* library = tqDynamicLibrary::openFromFolders("Standin.dll", {"/nonexistent-folder", m_folder});
    ASSERT_NE(library, nullptr);
    EXPECT_NE(tqDynamicLibrary::findSymbol(library, "zlibVersion"), nullptr);
    EXPECT_EQ(tqDynamicLibrary::findSymbol(library, "noSuchEntryPoint"), nullptr);
    EXPECT_EQ(tqDynamicLibrary::findSymbol(nullptr, "zlibVersion"), nullptr);
    tqDynamicLibrary::close(library);
    tqDynamicLibrary::close(nullptr);
}

TEST_F(DynamicLibraryFolder, NeverLoadsFromTheWorkingFolderOrARelativeFolder)
{
    const fs::path previous = fs::current_path();
    fs::current_path(m_folder);
    EXPECT_EQ(tqDynamicLibrary::open("Standin.dll"), nullptr);
    // Each of these would resolve to the folder that does hold the file, so only their being
    // relative or empty can make the call fail.
    EXPECT_EQ(tqDynamicLibrary::openFromFolders("Standin.dll", {".", "", "./"}), nullptr);
    // Not from a folder named by the environment either.
    {
        const tqScopedEnvironment folders("LD_LIBRARY_PATH", m_folder.c_str());
        EXPECT_EQ(tqDynamicLibrary::open("Standin.dll"), nullptr);
    }
    // Leaves the folder before TearDown removes it, so later tests do not run in a deleted working
    // folder.
    fs::current_path(previous);
}

TEST_F(DynamicLibraryFolder, AFolderOfThatNameIsNotALibrary)
{
    fs::create_directory(fs::path(m_folder) / "sub");
    // The name matches exactly, so a check for mere existence would take this folder for the
    // library.
    fs::create_directory(fs::path(m_folder) / "sub" / "libStandin.so");
    EXPECT_EQ(tqDynamicLibrary::openFromFolders("Standin.dll", {m_folder + "/sub"}), nullptr);
}
} // namespace
