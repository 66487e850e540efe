// The profile's four forms in the hive, the defaults for missing or mistyped values, and the
// user-key and recent-file sections it holds.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "App/Core/CRecentFileList.h"
#include "App/Core/UserKeySettings.h"
#include "App/Core/tqAppProfile.h"
#include "App/Core/tqWindowPlacement.h"
#include "Platform/Registry/tqRegistryText.h"

namespace
{
namespace fs = std::filesystem;

// Gives each test its own folder in the temporary directory, named after the process id and the
// running test, so that tests running side by side never share a hive. SetUp makes it empty, the
// tests keep their hive there as "Registry", and TearDown deletes it with its contents.
class ProfileFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder =
            fs::temp_directory_path() / ("lumo-profile-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that ended before TearDown may have left a folder under the same name; its old
        // hive would otherwise be loaded here. Nothing happens if there is none.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // Returns the file as it stands on disk, past the profile's own reader, so that the exact
    // layout can be compared. A hive that can't be opened gives an empty string.
    std::string readHive() const
    {
        std::ifstream in(m_folder / "Registry");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path m_folder;
};
} // namespace

TEST_F(ProfileFolder, FourFormsAsTheHiveHoldsThem)
{
    tqAppProfile profile((m_folder / "Registry").string());
    profile.writeInt("Settings", "m_nTabIndex", 2);
    profile.writeString("SaveStatsOptions", "Filename", "lumostatdump.txt");
    profile.writeInt("Display", "BackgroundColor", 0x643232);
    profile.writeDouble("Display", "ViewportCentX", 0.5);
    ASSERT_TRUE(profile.save());

    // Sections come out in name order, not in the order of the writes: Settings was written first
    // and stands last. Integers become eight hexadecimal digits, and the double becomes its eight
    // bytes with the lowest first, so 0.5 ends in e0,3f.
    EXPECT_EQ(readHive(), "LUMOREGISTRY 1\n"
                          "[Software\\Tarqo\\TarqoLumoscope\\Display]\n"
                          "\"BackgroundColor\"=dword:00643232\n"
                          "\"ViewportCentX\"=hex:00,00,00,00,00,00,e0,3f\n"
                          "[Software\\Tarqo\\TarqoLumoscope\\SaveStatsOptions]\n"
                          "\"Filename\"=\"lumostatdump.txt\"\n"
                          "[Software\\Tarqo\\TarqoLumoscope\\Settings]\n"
                          "\"m_nTabIndex\"=dword:00000002\n");

    tqAppProfile back((m_folder / "Registry").string());
    EXPECT_EQ(back.load(), tqRegistryFile::LOAD_OK);
    // The defaults passed here differ from the stored values, so a value lost on the way through
    // the file shows up as a failure.
    EXPECT_EQ(back.getInt("Settings", "m_nTabIndex", 9), 2u);
    EXPECT_EQ(back.getString("SaveStatsOptions", "Filename", "x"), "lumostatdump.txt");
    EXPECT_EQ(back.getInt("Display", "BackgroundColor", 0), 0x643232u);
    EXPECT_EQ(back.getDouble("Display", "ViewportCentX", 9.0), 0.5);
}

TEST_F(ProfileFolder, MissingOrMistypedValuesGiveTheDefault)
{
    tqAppProfile profile((m_folder / "Registry").string());
    // A missing file is a normal start: the profile stays usable, and the values written below are
    // read back from memory without a save.
    EXPECT_EQ(profile.load(), tqRegistryFile::LOAD_MISSING);
    profile.writeString("Display", "ViewportCentX", "0.25");
    const tqUint8 four[] = {0, 0, 0x80, 0x3e};
    profile.writeBinary("Display", "ViewportCentY", four, sizeof(four));
    profile.writeDouble("Display", "Text", 1.0);

    EXPECT_EQ(profile.getInt("Settings", "m_bDockingView", 1), 1u);
    // The stored text "0.25" is not parsed as a number; the caller's 0.5 comes back.
    EXPECT_EQ(profile.getDouble("Display", "ViewportCentX", 0.5), 0.5);
    EXPECT_EQ(profile.getDouble("Display", "ViewportCentY", 0.5), 0.5); // four bytes are no double
    // "Text" holds a double despite its name, so both the string and the integer getter fall back
    // to their defaults instead of converting it.
    EXPECT_EQ(profile.getString("Display", "Text", "default"), "default");
    EXPECT_EQ(profile.getInt("Display", "Text", 17), 17u);
}

TEST_F(ProfileFolder, DamagedHiveIsNeverSavedOverWhenItCannotBeSetAside)
{
    const fs::path path = m_folder / "Registry";
    {
        // The unnamed stream closes at the end of the statement, so the bytes are on disk before
        // the profile loads them.
        std::ofstream(path) << "not a hive\n";
    }
    // Every name the file could be set aside under is taken.
    std::ofstream(m_folder / "Registry.corrupt") << "older\n";
    // Together with the plain ".corrupt" name this takes 1,000 names. A free one within the range
    // that the load tries would let the damaged file be moved away, and the refusal tested below
    // would not arise.
    for (int n = 1; n < 1000; ++n)
    {
        std::ofstream(m_folder / ("Registry.corrupt" + std::to_string(n))) << "older\n";
    }
    tqAppProfile profile(path.string());
    EXPECT_EQ(profile.load(), tqRegistryFile::LOAD_UNREADABLE);
    EXPECT_NE(profile.getLoadReport().find("could not be set aside"), std::string::npos);
    // A pending value makes sure that save has something to store, so its refusal can't come from
    // an unchanged profile.
    profile.writeInt("Settings", "m_nTabIndex", 1);
    EXPECT_FALSE(profile.save());
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "not a hive");
}

TEST(UserKeys, DefaultsLoadAndSaveEveryValue)
{
    // The path is never loaded or saved in this test; the profile serves only as a store in
    // memory.
    tqAppProfile profile("/nonexistent/Registry");
    UserKeySettings keys;
    keys.Load(profile);
    keys.Save(profile);
    const char* const names[] = {"MousePick",     "MouseSecondary",  "MetaRequest",  "FlyStrafeRight",
                                 "FlyStrafeLeft", "FlyStrafeDown",   "FlyStrafeUp",  "FlyStrafeForward",
                                 "FlyStrafeBack", "SpeedIsAbsolute", "SpeedFlyMove", "SpeedFlyStrafe",
                                 "SpeedTrackPan", "SpeedTrackZoom"};
    const tqUint32 defaults[] = {32, 16, 77, 68, 65, 90, 81, 87, 83, 0, 10, 10, 10, 10};
    // The two arrays run in parallel, so a new key needs its entry at the same position in both.
    // The fallback 999 matches none of the defaults, which exposes a value that Save left out.
    for (size_t i = 0; i < sizeof(defaults) / sizeof(defaults[0]); ++i)
    {
        EXPECT_EQ(profile.getInt("UserKeys", names[i], 999), defaults[i]) << names[i];
    }

    profile.writeInt("UserKeys", "MousePick", 0x141);   // wider than a key: its low byte
    profile.writeInt("UserKeys", "SpeedIsAbsolute", 5); // any non-zero is on
    profile.writeInt("UserKeys", "SpeedTrackZoom", 0xffffffff);
    UserKeySettings changed;
    changed.Load(profile);
    EXPECT_EQ(changed.m_mousePick, 0x41);
    EXPECT_EQ(changed.m_speedIsAbsolute, 1);
    // The stored dword is taken as a signed number and is not clamped, so 0xffffffff becomes -1.
    EXPECT_EQ(changed.m_speedTrackZoom, -1);
    EXPECT_EQ(changed.m_flyStrafeBack, 83);
}

TEST(RecentFiles, NewestFirstWithoutDuplicatesAndAtMostTheSize)
{
    tqAppProfile profile("/nonexistent/Registry");
    CRecentFileList list(0, "Recent File List", "File%d", 3, 64);
    list.Add("/m/a.tqm");
    list.Add("/m/b.tqm");
    list.Add("/m/a.tqm");
    list.Add("/m/A.tqm");
    list.Add("/m/c.tqm");
    // Adding "a" again moves it to the front, giving a, b. "A" counts as another name because case
    // matters, giving A, a, b. With "c" the list would hold four, so the oldest, "b", falls off.
    EXPECT_EQ(list.GetEntries(), (std::vector<std::string>{"/m/c.tqm", "/m/A.tqm", "/m/a.tqm"}));
    list.Remove(1);
    // Positions count from zero, so the call above took out "A"; one past the end is ignored.
    list.Remove(7);
    EXPECT_EQ(list.GetEntries(), (std::vector<std::string>{"/m/c.tqm", "/m/a.tqm"}));

    list.WriteList(profile);
    // The value names count from 1, unlike the positions in the list, and no value is written for
    // the unused third place.
    EXPECT_EQ(profile.getString("Recent File List", "File1", ""), "/m/c.tqm");
    EXPECT_EQ(profile.getString("Recent File List", "File2", ""), "/m/a.tqm");
    EXPECT_EQ(profile.getString("Recent File List", "File3", "none"), "none");
    CRecentFileList back(0, "Recent File List", "File%d", 3, 64);
    back.ReadList(profile);
    EXPECT_EQ(back.GetEntries(), list.GetEntries());
}

TEST(RecentFiles, LongNamesAreCutBeforeTheFileName)
{
    CRecentFileList list(0, "Recent File List", "File%d", 10, 24);
    list.Add("/very/long/folder/names/here/movie.tqm");
    list.Add("/short.tqm");
    EXPECT_EQ(list.GetDisplayName(0), "/short.tqm");
    // The file name stays whole and leading folders are kept while they fit: 11 characters of
    // "/very/long/", 3 dots and 10 of "/movie.tqm" make exactly 24. Keeping "folder/" too would
    // make 31.
    EXPECT_EQ(list.GetDisplayName(1), "/very/long/.../movie.tqm");
    EXPECT_EQ(list.GetDisplayName(1).size(), 24u);
    EXPECT_EQ(list.GetDisplayName(2), "");
}

TEST(WindowPlacement, TextRoundTripAndRefusals)
{
    tqWindowPlacement placement;
    ASSERT_TRUE(placement.FromString("-10 20 800 600 3"));
    EXPECT_EQ(placement.m_left, -10);
    EXPECT_EQ(placement.m_height, 600);
    EXPECT_EQ(placement.m_show, 3);
    EXPECT_EQ(placement.ToString(), "-10 20 800 600 3");
    // Refused are too few numbers, a width of zero, a show value of 2, trailing text and words in
    // place of numbers.
    for (const char* bad : {"", "1 2 3 4", "1 2 0 4 1", "1 2 3 4 2", "1 2 3 4 1 x", "a b c d e"})
    {
        EXPECT_FALSE(placement.FromString(bad)) << bad;
    }
    // A refused text leaves the earlier placement untouched, so a caller can keep its defaults
    // when FromString fails.
    EXPECT_EQ(placement.ToString(), "-10 20 800 600 3");
}
