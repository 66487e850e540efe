// The registry stand-in: values of each form, names without regard to case, the text form written
// out by hand, refusal of damaged files, the folder override and atomic replacement.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Base/Support/tqScopedEnvironment.h"
#include "Platform/Registry/tqRegistry.h"
#include "Platform/Registry/tqRegistryFile.h"
#include "Platform/Registry/tqRegistryText.h"

namespace
{
namespace fs = std::filesystem;

// Checks a registry kept in memory, its text form and the file that holds it, in that order.
// Values are set on a tqRegistry, tqRegistryText turns it into text and back, and tqRegistryFile
// saves and loads that text at a path. The file tests each work in a fresh folder of their own and
// look at the disk directly, at bytes, permissions, links and the number of entries, because much
// of what they check is what a save or load must leave untouched.
const char s_key[] = "Software\\Tarqo\\TarqoLumoscope\\Settings";

// Reads the bytes unchanged. A file that cannot be opened gives an empty text rather than an
// error.
std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces what the file held. The stream closes on return, so the text is on disk before the next
// load.
void writeText(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

class RegistryFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test's name keep tests that run at the same time apart.
        m_folder =
            fs::temp_directory_path() / ("lumo-registry-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier run with the same process id may have left its folder behind.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    fs::path m_folder;
};
} // namespace

TEST(Registry, EachFormKeepsItsValueAndOtherFormsAreMissing)
{
    tqRegistry registry;
    registry.setDword(s_key, "m_nTabIndex", 0xfffffffeu);
    registry.setString(s_key, "Name", "two words");
    const tqUint8 bytes[] = {0, 0, 0, 0, 0, 0, 0xe0, 0x3f}; // 0.5 as a little-endian double
    registry.setBinary(s_key, "ViewportCentX", bytes, sizeof(bytes));

    // These start with values other than the stored ones, so a getter that returned true without
    // writing its result would be noticed.
    tqUint32 dword = 7;
    std::string text = "unchanged";
    std::vector<tqUint8> binary;
    EXPECT_TRUE(registry.getDword(s_key, "m_nTabIndex", dword));
    EXPECT_EQ(dword, 0xfffffffeu);
    EXPECT_TRUE(registry.getString(s_key, "Name", text));
    EXPECT_EQ(text, "two words");
    EXPECT_TRUE(registry.getBinary(s_key, "ViewportCentX", binary));
    EXPECT_EQ(binary, std::vector<tqUint8>(bytes, bytes + 8));

    // Asking for another form than the stored one, or a name that is not there, leaves out alone.
    text = "unchanged";
    EXPECT_FALSE(registry.getString(s_key, "m_nTabIndex", text));
    EXPECT_FALSE(registry.getDword(s_key, "Name", dword));
    EXPECT_FALSE(registry.getDword("Software\\Tarqo\\Other", "m_nTabIndex", dword));
    EXPECT_EQ(text, "unchanged");
    EXPECT_EQ(dword, 0xfffffffeu);
}

TEST(Registry, NamesCompareWithoutCaseAndKeepTheirFirstSpelling)
{
    tqRegistry registry;
    registry.setDword("Software\\Tarqo\\UserKeys", "MousePick", 32);
    // The same key and value in another spelling: it replaces 32 by 33 and adds no second key.
    registry.setDword("SOFTWARE\\tarqo\\userkeys", "mousepick", 33);
    tqUint32 value = 0;
    EXPECT_TRUE(registry.getDword("software\\TARQO\\UserKeys", "MOUSEPICK", value));
    EXPECT_EQ(value, 33u);
    ASSERT_EQ(registry.getKeys().size(), 1u);
    EXPECT_EQ(registry.getKeys().begin()->first, "Software\\Tarqo\\UserKeys");
}

TEST(Registry, OnlyChangesThatLeaveTheHiveDifferentCount)
{
    tqRegistry registry;
    // The steps below share one hive and run in order, so each result depends on those before it.
    // Setting "A" to 1 changes nothing because "a" already holds 1, and cutting b from three bytes
    // to two counts although the bytes left are the same.
    const tqUint8 bytes[] = {1, 2, 3};
    // Each step: what it does and whether the hive is different afterwards.
    const std::pair<std::function<void()>, bool> steps[] = {
        {[&] { registry.setDword(s_key, "a", 1); }, true},
        {[&] { registry.setDword(s_key, "A", 1); }, false},
        {[&] { registry.setDword(s_key, "a", 2); }, true},
        {[&] { registry.setString(s_key, "a", ""); }, true}, // another form under the same name
        {[&] { registry.setString(s_key, "a", ""); }, false},
        {[&] { registry.setBinary(s_key, "b", bytes, 3); }, true},
        {[&] { registry.setBinary(s_key, "b", bytes, 3); }, false},
        {[&] { registry.setBinary(s_key, "b", bytes, 2); }, true},
        {[&] { registry.deleteValue(s_key, "missing"); }, false},
        {[&] { registry.deleteValue(s_key, "b"); }, true},
        {[&] { registry.createKey(s_key); }, false},
        {[&] { registry.createKey("Software\\Other"); }, true},
        {[&] { registry.clear(); }, true},
        {[&] { registry.clear(); }, false},
    };
    tqUint64 count = registry.getChangeCount();
    EXPECT_EQ(count, 0u);
    for (size_t i = 0; i < std::size(steps); ++i)
    {
        steps[i].first();
        // A change adds exactly one and anything else adds nothing. The count is read again after
        // each step, so one wrong step does not make the later ones fail too.
        EXPECT_EQ(registry.getChangeCount(), count + (steps[i].second ? 1 : 0)) << "step " << i;
        count = registry.getChangeCount();
    }
}

TEST(RegistryText, WritesTheFormWorkedOutByHand)
{
    tqRegistry registry;
    registry.setDword(s_key, "m_bDockingView", 1);
    registry.setString(s_key, "Path", "C:\\a \"b\"\n");
    const tqUint8 bytes[] = {0x00, 0xab, 0x7f};
    registry.setBinary(s_key, "Blob", bytes, sizeof(bytes));
    // A length of 0 stores a value that exists but has no bytes; it is written with nothing after
    // "hex:".
    registry.setBinary(s_key, "Empty", bytes, 0);
    registry.createKey("Odd]Key%\x01");

    // Keys and values come out sorted, not in the order they were set. Case does not count:
    // m_bDockingView stands before Path, though a capital P has the lower byte value. In a key
    // name the closing bracket, the percent sign and the control character become % and two hex
    // digits: "]" is 5d. In a string the quote and backslash get a backslash in front, and the
    // line feed becomes \x0a.
    const std::string expected = "LUMOREGISTRY 1\n"
                                 "[Odd%5dKey%25%01]\n"
                                 "[Software\\Tarqo\\TarqoLumoscope\\Settings]\n"
                                 "\"Blob\"=hex:00,ab,7f\n"
                                 "\"Empty\"=hex:\n"
                                 "\"m_bDockingView\"=dword:00000001\n"
                                 "\"Path\"=\"C:\\\\a \\\"b\\\"\\x0a\"\n";
    EXPECT_EQ(tqRegistryText::write(registry), expected);

    tqRegistry back;
    std::string error;
    ASSERT_TRUE(tqRegistryText::read(expected.data(), expected.size(), back, error)) << error;
    // Writing the hive that was read must give the same text again, so nothing is lost or
    // reordered on the way.
    EXPECT_EQ(tqRegistryText::write(back), expected);
    std::string path;
    EXPECT_TRUE(back.getString(s_key, "Path", path));
    EXPECT_EQ(path, "C:\\a \"b\"\n");
    EXPECT_TRUE(back.hasKey("Odd]Key%\x01"));
}

TEST(RegistryText, RefusesDamagedTextAsAWhole)
{
    const std::string good = "LUMOREGISTRY 1\n[K]\n\"a\"=dword:00000001\n";
    // Most entries stray from the good text in a single place, so that each refusal can be put
    // down to one rule: the version, the number of digits, the separator, a missing quote, an
    // unknown or cut-off escape, or an unclosed name.
    const char* const bad[] = {
        "",
        "LUMOREGISTRY 2\n",
        "LUMOREGISTRY 1\n\"a\"=dword:00000001\n",     // value before any key
        "LUMOREGISTRY 1\n[K]\n\"a\"=dword:0000001\n", // seven digits
        "LUMOREGISTRY 1\n[K]\n\"a\"=dword:0000000g\n",
        "LUMOREGISTRY 1\n[K]\n\"a\"=hex:0,01\n",
        "LUMOREGISTRY 1\n[K]\n\"a\"=hex:00;01\n",
        "LUMOREGISTRY 1\n[K]\n\"a\"=\"open\n",
        "LUMOREGISTRY 1\n[K]\n\"a\"=\"x\"y\n",
        "LUMOREGISTRY 1\n[K]\n\"a\"=\"\\q\"\n",
        "LUMOREGISTRY 1\n[K]\n\"a\"=\"\\x4\"\n",
        "LUMOREGISTRY 1\n[K\n",
        "LUMOREGISTRY 1\n[K%2]\n",
        "LUMOREGISTRY 1\n[K]\n\"a\"=dword:00000001", // no line end
    };
    for (const char* text : bad)
    {
        tqRegistry registry;
        // Filled beforehand, so the empty registry after the failed read shows that the old
        // content is dropped and no half-read content is left.
        registry.setDword("Kept", "x", 1);
        std::string error;
        EXPECT_FALSE(tqRegistryText::read(text, std::strlen(text), registry, error)) << text;
        EXPECT_TRUE(registry.getKeys().empty()) << text;
        EXPECT_FALSE(error.empty());
    }
    tqRegistry registry;
    std::string error;
    EXPECT_TRUE(tqRegistryText::read(good.data(), good.size(), registry, error)) << error;
    // Carriage returns before the line feeds are accepted too, so a file with Windows line ends
    // still loads.
    const std::string crlf = "LUMOREGISTRY 1\r\n[K]\r\n\"a\"=dword:00000001\r\n";
    EXPECT_TRUE(tqRegistryText::read(crlf.data(), crlf.size(), registry, error)) << error;
}

TEST(RegistryFile, FolderComesFromTheOverrideThenXdgThenHome)
{
    {
        // Both variables are set, so this shows that the override wins. getDefaultPath adds
        // Tarqo/Registry to the folder that getConfigFolder gives in the cases below.
        tqScopedEnvironment own("LUMO_CONFIG_HOME", "/tmp/own");
        tqScopedEnvironment xdg("XDG_CONFIG_HOME", "/tmp/xdg");
        EXPECT_EQ(tqRegistryFile::getDefaultPath(), "/tmp/own/Tarqo/Registry");
    }
    {
        tqScopedEnvironment own("LUMO_CONFIG_HOME", nullptr);
        tqScopedEnvironment xdg("XDG_CONFIG_HOME", "/tmp/xdg");
        EXPECT_EQ(tqRegistryFile::getConfigFolder(), "/tmp/xdg");
    }
    {
        tqScopedEnvironment own("LUMO_CONFIG_HOME", nullptr);
        // A relative folder counts as none at all, so the search goes on to .config under HOME.
        tqScopedEnvironment xdg("XDG_CONFIG_HOME", "relative/is/ignored");
        tqScopedEnvironment home("HOME", "/home/someone");
        EXPECT_EQ(tqRegistryFile::getConfigFolder(), "/home/someone/.config");
    }
}

TEST_F(RegistryFolder, SaveMakesTheFoldersAndLoadGivesTheHiveBack)
{
    const fs::path path = m_folder / "deep" / "Tarqo" / "Registry";
    tqRegistry registry;
    registry.setDword(s_key, "m_nTabIndex", 3);
    ASSERT_TRUE(tqRegistryFile::save(path.string(), registry));
    // The folder made by the save is open to its owner only, mode 0700. The mask drops bits
    // outside the ordinary permissions, such as the sticky bit.
    EXPECT_EQ(fs::status(path.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);

    tqRegistry back;
    std::string report;
    EXPECT_EQ(tqRegistryFile::load(path.string(), back, report), tqRegistryFile::LOAD_OK);
    EXPECT_EQ(tqRegistryText::write(back), tqRegistryText::write(registry));

    // The registry still holds the hive loaded above, so the empty result shows that a missing
    // file clears it. The report stays empty because a first start has no file yet and that is no
    // error.
    EXPECT_EQ(tqRegistryFile::load((m_folder / "none").string(), back, report), tqRegistryFile::LOAD_MISSING);
    EXPECT_TRUE(back.getKeys().empty());
    EXPECT_TRUE(report.empty());
}

TEST_F(RegistryFolder, SaveReplacesTheFileByRenameAndLeavesNoTemporary)
{
    const fs::path path = m_folder / "Registry";
    tqRegistry registry;
    registry.setString(s_key, "v", "old");
    ASSERT_TRUE(tqRegistryFile::save(path.string(), registry));
    // A hard link keeps the old file's inode: an in-place rewrite would change what it shows.
    const fs::path link = m_folder / "old-inode";
    fs::create_hard_link(path, link);
    const std::string before = readText(link);

    registry.setString(s_key, "v", "new");
    ASSERT_TRUE(tqRegistryFile::save(path.string(), registry));
    // The link still shows the old text, so the new text went into another file that took over the
    // name.
    EXPECT_EQ(readText(link), before);
    EXPECT_NE(readText(path).find("\"v\"=\"new\""), std::string::npos);
    // A temporary left in the folder would make this three.
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(m_folder))
    {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 2u); // the hive and the test's link
}

TEST_F(RegistryFolder, TemporariesOfProcessesThatAreGoneAreRemovedOthersKept)
{
    // Gives the id of a process that has ended. Without the wait the child would remain as a
    // zombie and its id would still be in use.
    auto finishedChild = []
    {
        const pid_t child = ::fork();
        if (child == 0)
        {
            ::_exit(0);
        }
        ::waitpid(child, nullptr, 0);
        return child;
    };
    const pid_t gone = finishedChild();
    const pid_t goneToo = finishedChild();
    // A failed fork gives -1, which would make a file name that tests something else.
    ASSERT_GT(gone, 0);
    ASSERT_GT(goneToo, 0);
    const std::string hive = (m_folder / "Registry").string();
    const std::string goneName = hive + ".tmp" + std::to_string(gone);
    // Removed although this process runs: no save is in progress here, so such a file can only be
    // left over from an earlier process that had the same id.
    const std::string ownName = hive + ".tmp" + std::to_string(::getpid());
    // The test's parent runs: its temporary is another instance's save in progress.
    const std::string runningName = hive + ".tmp" + std::to_string(::getppid());
    // Only the hive's own name, ".tmp" and a whole number make a temporary. ".tmp" without a
    // number, "12x" and "abc" do not match, and Other.tmp belongs to another file even though its
    // process is gone.
    for (const std::string& name :
         {goneName, ownName, runningName, hive + ".tmp", hive + ".tmp12x", hive + ".tmpabc",
          (m_folder / "Other.tmp").string() + std::to_string(gone)})
    {
        writeText(name, "partial");
    }
    fs::create_directory(hive + ".tmp" + std::to_string(goneToo)); // a folder is never a temporary of ours
    writeText(hive, "LUMOREGISTRY 1\n");

    std::vector<std::string> removed = tqRegistryFile::removeStaleTemporaries(hive);
    // A folder is listed in no fixed order, so both sides are sorted before they are compared.
    std::sort(removed.begin(), removed.end());
    std::vector<std::string> expected = {goneName, ownName};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(removed, expected);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(m_folder))
    {
        left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    std::vector<std::string> kept = {"Registry",
                                     "Registry.tmp",
                                     "Registry.tmp" + std::to_string(::getppid()),
                                     "Registry.tmp" + std::to_string(goneToo),
                                     "Registry.tmp12x",
                                     "Registry.tmpabc",
                                     "Other.tmp" + std::to_string(gone)};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(left, kept);
    // A hive whose folder does not exist has nothing to remove, which is an empty result and not a
    // failure.
    EXPECT_TRUE(tqRegistryFile::removeStaleTemporaries((m_folder / "none" / "Registry").string()).empty());
}

TEST_F(RegistryFolder, DamagedFileIsSetAsideAndReported)
{
    const fs::path path = m_folder / "Registry";
    const std::string damaged = "LUMOREGISTRY 1\n[K]\n\"a\"=dword:zz\n";
    writeText(path, damaged);
    tqRegistry registry;
    std::string report;
    EXPECT_EQ(tqRegistryFile::load(path.string(), registry, report), tqRegistryFile::LOAD_SET_ASIDE);
    EXPECT_TRUE(registry.getKeys().empty());
    EXPECT_FALSE(fs::exists(path));
    // The damaged text is kept byte for byte under the new name, so that something may still be
    // recovered from it.
    EXPECT_EQ(readText(m_folder / "Registry.corrupt"), damaged);
    EXPECT_NE(report.find((m_folder / "Registry.corrupt").string()), std::string::npos);
    // The header and the key take the first two lines, so the bad value is on the third.
    EXPECT_NE(report.find("line 3"), std::string::npos);

    // A second damaged file does not replace the first one set aside.
    writeText(path, "junk\n");
    EXPECT_EQ(tqRegistryFile::load(path.string(), registry, report), tqRegistryFile::LOAD_SET_ASIDE);
    EXPECT_EQ(readText(m_folder / "Registry.corrupt"), damaged);
    // When the plain name is taken, a number is added to it, starting with 1.
    EXPECT_EQ(readText(m_folder / "Registry.corrupt1"), "junk\n");
}

TEST_F(RegistryFolder, FileThatCannotBeReadIsLeftAlone)
{
    const fs::path path = m_folder / "Registry";
    fs::create_directory(path); // a folder where the file should be: reading fails, not with ENOENT
    tqRegistry registry;
    std::string report;
    // Told apart from damage: content that was never read cannot be judged, so nothing is renamed
    // and the folder stays where it is.
    EXPECT_EQ(tqRegistryFile::load(path.string(), registry, report), tqRegistryFile::LOAD_UNREADABLE);
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_FALSE(report.empty());
}

// The settings are replaced as every file the program writes for itself: a link stays a link to the
// file it names, an old file keeps its permissions, and a new one is made for its owner only, as it
// may hold values that are nobody else's business.
TEST_F(RegistryFolder, SaveFollowsALinkKeepsOldPermissionsAndMakesANewFileOwnerOnly)
{
    tqRegistry registry;
    registry.setString(s_key, "v", "one");
    const fs::path fresh = m_folder / "Registry";
    ASSERT_TRUE(tqRegistryFile::save(fresh.string(), registry));
    EXPECT_EQ(fs::status(fresh).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    ::chmod(fresh.c_str(), 0644);
    fs::create_directory(m_folder / "kept");
    const fs::path link = m_folder / "kept" / "Registry";
    // A relative target is resolved from the link's own folder, so this names the file one level
    // up whatever the working folder is.
    fs::create_symlink("../Registry", link);
    registry.setString(s_key, "v", "two");
    ASSERT_TRUE(tqRegistryFile::save(link.string(), registry));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_NE(readText(fresh).find("\"v\"=\"two\""), std::string::npos);
    // The mode is still 0644, so the owner-only mode is used for new files and not forced on one
    // that exists.
    EXPECT_EQ(fs::status(fresh).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
    // A temporary left beside the link, or a second file made there, would raise the count.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder / "kept"), {}), 1); // the link alone
}

// A pipe in the place of the settings would hold the start until something wrote to it: it is reported
// at once, and never saved over.
TEST_F(RegistryFolder, APipeOrADeviceInThePlaceOfTheFileIsReportedAndLeftAlone)
{
    const fs::path pipe = m_folder / "Registry";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path device = m_folder / "Device";
    // Reading /dev/zero never reaches an end, so the load must check the kind of file before it
    // reads. Coming through a link, the check has to look at the target and not at the link.
    fs::create_symlink("/dev/zero", device);
    for (const fs::path& path : {pipe, device})
    {
        tqRegistry registry;
        std::string report;
        EXPECT_EQ(tqRegistryFile::load(path.string(), registry, report), tqRegistryFile::LOAD_UNREADABLE);
        // The report names the path that was asked for, so for the device it shows the link and
        // not its target.
        EXPECT_EQ(report,
                  "The settings file\n\"" + path.string() +
                      "\"\nis not a regular file.\nThe defaults are used and the file is left as it is.");
        registry.setString(s_key, "v", "x");
        // Saving refuses as well. Replacing by rename would otherwise put a regular file in the
        // place of the pipe.
        EXPECT_FALSE(tqRegistryFile::save(path.string(), registry));
    }
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_TRUE(fs::is_symlink(device));
    // Just the two entries made above: neither the load nor the save left a temporary or a file
    // set aside.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), {}), 2);
}
