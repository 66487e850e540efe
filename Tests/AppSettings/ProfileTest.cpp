// The profile's four forms in the hive, the defaults for missing or mistyped values, and the
// user-key and recent-file sections it holds.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

#include "App/Settings/CRecentFileList.h"
#include "App/Settings/UserKeySettings.h"
#include "App/Settings/tqAppProfile.h"
#include "App/Settings/tqWindowPlacement.h"
#include "AppSettings/Support/tqStoredSettings.h"
#include "Platform/Registry/tqRegistryText.h"

namespace
{
namespace fs = std::filesystem;

// Checks the profile and the settings classes that store themselves in it. Tests on the
// ProfileFolder fixture go through a real file in their own temporary folder, which is emptied
// before and removed after each test; the others never call save(), so their values live in the
// profile object alone. Values enter by the plain write calls and come back by the checked reads,
// while the tqStored helpers look at the stored form without that check. User keys and recent
// files go through the same profile. Window placements need no profile: they are tested on their
// text and on a list of monitors.
class ProfileFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps two runs at the same time apart, the test name two tests of one
        // run.
        m_folder =
            fs::temp_directory_path() / ("lumo-profile-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a killed run with the same process id may have left; a folder that does not
        // exist is no error for remove_all.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    // gtest calls this after a failed ASSERT in the body too, so the folder does not pile up.
    void TearDown() override { fs::remove_all(m_folder); }

    // Reads the file byte for byte, bypassing the profile. A missing file gives an empty text, so
    // the comparison fails rather than the read throwing.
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

// Pins the exact text of the file. Sections are written here as Settings, SaveStatsOptions,
// Display and expected in the order of their names, so the output does not depend on the order of
// the writes.
TEST_F(ProfileFolder, FourFormsAsTheHiveHoldsThem)
{
    tqAppProfile profile((m_folder / "Registry").string());
    profile.writeInt("Settings", "m_nTabIndex", 2);
    profile.writeString("SaveStatsOptions", "Filename", "lumostatdump.txt");
    profile.writeInt("Display", "BackgroundColor", 0x643232);
    // 0.5 is 0x3FE0000000000000 as a double; stored with the low byte first, it ends in e0,3f.
    profile.writeDouble("Display", "ViewportCentX", 0.5);
    ASSERT_TRUE(profile.save());

    EXPECT_EQ(readHive(), "LUMOREGISTRY 1\n"
                          "[Software\\Tarqo\\TarqoLumoscope\\Display]\n"
                          "\"BackgroundColor\"=dword:00643232\n"
                          "\"ViewportCentX\"=hex:00,00,00,00,00,00,e0,3f\n"
                          "[Software\\Tarqo\\TarqoLumoscope\\SaveStatsOptions]\n"
                          "\"Filename\"=\"lumostatdump.txt\"\n"
                          "[Software\\Tarqo\\TarqoLumoscope\\Settings]\n"
                          "\"m_nTabIndex\"=dword:00000002\n");

    // A second profile on the same path, so that the values must come from the file and not from
    // the memory of the first.
    tqAppProfile back((m_folder / "Registry").string());
    EXPECT_EQ(back.load(), tqRegistryFile::LOAD_OK);
    // The default in each of these reads differs from the stored value, so a silent fall back to
    // it would show.
    EXPECT_EQ(back.readUnsigned("Settings", "m_nTabIndex", 9, 0, 0xFFFFFFFFu), 2u);
    EXPECT_EQ(back.readText("SaveStatsOptions", "Filename", "x", tqSettingsText::path), "lumostatdump.txt");
    EXPECT_EQ(back.readUnsigned("Display", "BackgroundColor", 0, 0, 0xFFFFFFu), 0x643232u);
    EXPECT_EQ(back.readDouble("Display", "ViewportCentX", 0.25, 0.0, 1.0), 0.5);
    EXPECT_TRUE(back.getReports().empty());
}

// Each row stores one value in a fresh profile and reads it twice. The first read gives the
// expected result and, for a refused value, one report; the second must give the same with no
// further report, which works only if the refusal wrote the default back into the profile.
TEST(CheckedReading, WhatCannotBeUsedIsReplacedByItsDefaultOnceAndReported)
{
    const tqUint8 half[] = {0, 0, 0, 0, 0, 0, 0xe0, 0x3f};     // 0.5
    // A NaN compares false with both limits, so a check for "below the least or above the
    // greatest" alone would let it through.
    const tqUint8 nan[] = {0, 0, 0, 0, 0, 0, 0xf8, 0x7f};      // a quiet NaN
    const tqUint8 infinity[] = {0, 0, 0, 0, 0, 0, 0xf0, 0x7f}; // +inf
    const tqUint8 colour[] = {0x28, 0xff, 0x28, 0x00};
    // The last byte is the highest: this reads as 0x0128FF28, above the limit 0xFFFFFF, where the
    // array before gives 0x0028FF28.
    const tqUint8 wide[] = {0x28, 0xff, 0x28, 0x01};
    // One stored value per row, the reading and its result; kept says whether it was taken as it is.
    struct Row
    {
        const char* name;
        std::function<void(tqAppProfile&)> store;
        std::function<std::string(tqAppProfile&)> read;
        std::string expected;
        // Also true for a missing value: its default is returned, but that is normal and makes no
        // report.
        bool kept;
    };
    auto dword = [](tqUint32 value) { return [value](tqAppProfile& p) { p.writeInt("S", "v", value); }; };
    // The inner capture copies the string, so a row may pass a temporary. The row with a NUL gives
    // its length of 6 explicitly, since a bare literal would end at the NUL and look like a good
    // path.
    auto text = [](const std::string& value)
    { return [value](tqAppProfile& p) { p.writeString("S", "v", value); }; };
    // Only the pointer is captured; the arrays above must live as long as the rows. Passing 4 for
    // an array of 8 gives the double that is too short.
    auto bytes = [](const tqUint8* data, size_t size)
    { return [data, size](tqAppProfile& p) { p.writeBinary("S", "v", data, size); }; };
    auto nothing = [](tqAppProfile&) {};
    // The default 7 is neither limit, so clamping would be noticed: 256 must give 7, not 255, and
    // 0 must give 7, not 1.
    auto unsignedRead = [](tqAppProfile& p) { return std::to_string(p.readUnsigned("S", "v", 7, 1, 255)); };
    // The dword is taken as two's complement: 0xFFFFFFFF is -1 and allowed, 0xFFFFFFFE is -2 and
    // refused. As the default is -1 too, only the number of reports tells these two apart.
    auto signedRead = [](tqAppProfile& p) { return std::to_string(p.readSigned("S", "v", -1, -1, 3)); };
    auto boolRead = [](tqAppProfile& p) { return std::to_string(p.readBool("S", "v", true)); };
    auto doubleRead = [](tqAppProfile& p) { return std::to_string(p.readDouble("S", "v", 0.25, 0.0, 1.0)); };
    // Expects the number as four raw bytes; the same number stored as a dword is refused, for the
    // form counts as well as the value.
    auto colourRead = [](tqAppProfile& p) { return std::to_string(p.readDwordBytes("S", "v", 9, 0xFFFFFF)); };
    auto pathRead = [](tqAppProfile& p) { return p.readText("S", "v", "d.txt", tqSettingsText::path); };
    auto hostRead = [](tqAppProfile& p)
    { return p.readText("S", "v", "localhost", tqSettingsText::hostName); };
    const Row rows[] = {
        {"missing number", nothing, unsignedRead, "7", true},
        {"number inside", dword(255), unsignedRead, "255", true},
        {"number above", dword(256), unsignedRead, "7", false},
        {"number below", dword(0), unsignedRead, "7", false},
        {"number as text", text("5"), unsignedRead, "7", false},
        {"number as bytes", bytes(colour, 4), unsignedRead, "7", false},
        {"number as a double", bytes(half, 8), unsignedRead, "7", false},
        {"signed inside", dword(0xFFFFFFFF), signedRead, "-1", true},
        {"signed above", dword(4), signedRead, "-1", false},
        {"signed below", dword(0xFFFFFFFE), signedRead, "-1", false},
        {"bool any number", dword(0x80000000), boolRead, "1", true},
        {"bool zero", dword(0), boolRead, "0", true},
        {"bool as text", text("no"), boolRead, "1", false},
        {"double inside", bytes(half, 8), doubleRead, "0.500000", true},
        {"double NaN", bytes(nan, 8), doubleRead, "0.250000", false},
        {"double infinite", bytes(infinity, 8), doubleRead, "0.250000", false},
        {"double of four bytes", bytes(half, 4), doubleRead, "0.250000", false},
        {"double as number", dword(1), doubleRead, "0.250000", false},
        {"double as text", text("0.5"), doubleRead, "0.250000", false},
        {"colour inside", bytes(colour, 4), colourRead, std::to_string(0x28ff28), true},
        {"colour above", bytes(wide, 4), colourRead, "9", false},
        {"colour of eight bytes", bytes(half, 8), colourRead, "9", false},
        {"colour as number", dword(0x28ff28), colourRead, "9", false},
        {"path", text("/m/movie.tqm"), pathRead, "/m/movie.tqm", true},
        {"path with NUL", text(std::string("/m/a\0b", 6)), pathRead, "d.txt", false},
        {"path too long", text(std::string(8192, 'p')), pathRead, "d.txt", false},
        {"path as number", dword(3), pathRead, "d.txt", false},
        {"path as bytes", bytes(half, 8), pathRead, "d.txt", false},
        {"host", text("127.0.0.1"), hostRead, "127.0.0.1", true},
        {"host empty", text(""), hostRead, "localhost", false},
        {"host with blank", text("local host"), hostRead, "localhost", false},
        {"host too long", text(std::string(256, 'h')), hostRead, "localhost", false},
    };
    for (const Row& row : rows)
    {
        // Neither loaded nor saved, so the path is never needed. A new profile per row keeps
        // values and reports of one row out of the next.
        tqAppProfile profile("/nonexistent/Registry");
        row.store(profile);
        EXPECT_EQ(row.read(profile), row.expected) << row.name;
        EXPECT_EQ(profile.getReports().size(), row.kept ? 0u : 1u) << row.name;
        // What replaced it is sound: reading again takes it without a word.
        EXPECT_EQ(row.read(profile), row.expected) << row.name;
        EXPECT_EQ(profile.getReports().size(), row.kept ? 0u : 1u) << row.name;
        if (!row.kept)
        {
            // The report must name the value as section, backslash, entry, so that a user can find
            // it in the file.
            EXPECT_NE(profile.getReports()[0].find("\"S\\v\""), std::string::npos) << profile.getReports()[0];
        }
    }
}

// A report made before there is a sink is not lost: setting the sink delivers it, and later
// reports reach the sink as they arise. getReports keeps them all either way.
TEST(CheckedReading, ReportsGoToTheSinkOnceTheSinkIsSet)
{
    tqAppProfile profile("/nonexistent/Registry");
    profile.writeString("Display", "ViewportCentX", "0.5");
    // The text spells the very number used as default, yet it is refused: text is not converted,
    // whatever it says.
    profile.readDouble("Display", "ViewportCentX", 0.5, 0.01, 0.99);
    std::vector<std::string> seen;
    profile.setReportSink([&](const std::string& line) { seen.push_back(line); });
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "Settings: \"Display\\ViewportCentX\" holds the text \"0.5\", not a "
                        "floating-point number (8 bytes); its default 0.5 is used instead."}));
    profile.writeInt("UserKeys", "MousePick", 256);
    profile.readUnsigned("UserKeys", "MousePick", 32, 0, 255);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(profile.getReports(), seen);
}

TEST_F(ProfileFolder, ChangesAreToldAndKnownUnsavedUntilSaved)
{
    tqAppProfile profile((m_folder / "Registry").string());
    // A missing file is not a failure to the profile: writing and saving go on as usual below.
    EXPECT_EQ(profile.load(), tqRegistryFile::LOAD_MISSING);
    int told = 0;
    profile.setChangeListener([&] { ++told; });
    EXPECT_FALSE(profile.hasUnsavedChanges());
    // Writing 0 where nothing was stored is a change, since the value comes into being.
    profile.writeInt("Settings", "m_nTabIndex", 0);
    profile.writeInt("Settings", "m_nTabIndex", 0); // the same again: nothing new
    profile.writeDouble("Display", "ViewportCentX", 0.5);
    // Deleting what is not there changes nothing, so the listener has heard only of the new number
    // and the new double: 2.
    profile.deleteValue("Display", "Missing");
    EXPECT_EQ(told, 2);
    EXPECT_TRUE(profile.hasUnsavedChanges());
    ASSERT_TRUE(profile.save());
    EXPECT_FALSE(profile.hasUnsavedChanges());
    // Deleting an existing value counts as a change just as writing does, and must mark the
    // profile unsaved again.
    profile.deleteValue("Display", "ViewportCentX");
    EXPECT_EQ(told, 3);
    EXPECT_TRUE(profile.hasUnsavedChanges());

    tqAppProfile back((m_folder / "Registry").string());
    EXPECT_EQ(back.load(), tqRegistryFile::LOAD_OK);
    EXPECT_FALSE(back.hasUnsavedChanges());
}

// When a file can be neither read nor moved away, save() must refuse, or the only copy of the
// user's settings would be overwritten.
TEST_F(ProfileFolder, DamagedHiveIsNeverSavedOverWhenItCannotBeSetAside)
{
    const fs::path path = m_folder / "Registry";
    {
        // The unnamed stream closes at the end of the statement, so the text is on disk before the
        // profile loads it.
        std::ofstream(path) << "not a hive\n";
    }
    // Every name the file could be set aside under is taken.
    std::ofstream(m_folder / "Registry.corrupt") << "older\n";
    // Together with the name without a number this takes 1000 names. If the search for a free name
    // is ever extended past 999, this bound must follow, or the file is moved and the refusal is
    // no longer tested.
    for (int n = 1; n < 1000; ++n)
    {
        std::ofstream(m_folder / ("Registry.corrupt" + std::to_string(n))) << "older\n";
    }
    tqAppProfile profile(path.string());
    EXPECT_EQ(profile.load(), tqRegistryFile::LOAD_UNREADABLE);
    EXPECT_NE(profile.getLoadReport().find("could not be set aside"), std::string::npos);
    // The profile still takes values in memory; this gives save() something it would have to
    // write.
    profile.writeInt("Settings", "m_nTabIndex", 1);
    EXPECT_FALSE(profile.save());
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "not a hive");
}

// Loading from an empty profile yields the defaults, and saving must then store all of them. The
// second half overwrites some with values at, inside and beyond their limits and loads again.
TEST(UserKeys, DefaultsLoadAndSaveEveryValue)
{
    tqAppProfile profile("/nonexistent/Registry");
    UserKeySettings keys;
    keys.Load(profile);
    keys.Save(profile);
    const char* const names[] = {"MousePick",     "MouseSecondary",  "MetaRequest",  "FlyStrafeRight",
                                 "FlyStrafeLeft", "FlyStrafeDown",   "FlyStrafeUp",  "FlyStrafeForward",
                                 "FlyStrafeBack", "SpeedIsAbsolute", "SpeedFlyMove", "SpeedFlyStrafe",
                                 "SpeedTrackPan", "SpeedTrackZoom"};
    // Paired with the names by index, and the loop runs to the length of this array, so a new
    // setting must be added to both at the same place.
    const tqUint32 defaults[] = {32, 16, 77, 68, 65, 90, 81, 87, 83, 0, 10, 10, 10, 10};
    for (size_t i = 0; i < sizeof(defaults) / sizeof(defaults[0]); ++i)
    {
        EXPECT_EQ(tqStoredDword(profile, "UserKeys", names[i]), defaults[i]) << names[i];
    }

    profile.writeInt("UserKeys", "MousePick", 0x141);   // wider than a key: no key, the default
    profile.writeInt("UserKeys", "SpeedIsAbsolute", 5); // any non-zero is on
    // Read as signed this is -1, below the least value 0, and the report prints it that way.
    profile.writeInt("UserKeys", "SpeedTrackZoom", 0xffffffff);
    profile.writeInt("UserKeys", "SpeedTrackPan", 500); // beyond the slider, shown at its limit
    profile.writeInt("UserKeys", "SpeedFlyMove", 0);
    profile.writeInt("UserKeys", "MetaRequest", 0xFF);
    UserKeySettings changed;
    changed.Load(profile);
    EXPECT_EQ(changed.m_mousePick, 32);
    EXPECT_EQ(changed.m_speedIsAbsolute, 1);
    EXPECT_EQ(changed.m_speedTrackZoom, 10);
    // Load checks against 0 to 1000 and keeps 500 as stored, without a report.
    EXPECT_EQ(changed.m_speedTrackPan, 500);
    EXPECT_EQ(changed.m_speedFlyMove, 0);
    EXPECT_EQ(changed.m_metaRequest, 0xFF);
    EXPECT_EQ(changed.m_flyStrafeBack, 83);
    // Exactly two reports, in the order the values are loaded. The limits 0 and 0xFF, the 500 and
    // the 5 taken as on must add none, nor must the first load with nothing stored.
    EXPECT_EQ(
        profile.getReports(),
        (std::vector<std::string>{"Settings: \"UserKeys\\MousePick\" holds the number 321, outside 0 to "
                                  "255; its default 32 is used instead.",
                                  "Settings: \"UserKeys\\SpeedTrackZoom\" holds the number -1, outside 0 "
                                  "to 1000; its default 10 is used instead."}));
    // The refused numbers are replaced in the profile itself, not only in the loaded settings.
    EXPECT_EQ(tqStoredDword(profile, "UserKeys", "MousePick"), 32u);
    EXPECT_EQ(tqStoredDword(profile, "UserKeys", "SpeedTrackZoom"), 10u);
}

TEST(RecentFiles, NewestFirstWithoutDuplicatesAndAtMostTheSize)
{
    tqAppProfile profile("/nonexistent/Registry");
    // Holds 3 names. The number put into File%d starts at 1, so the newest is stored as File1.
    CRecentFileList list(0, "Recent File List", "File%d", 3, 64);
    list.Add("/m/a.tqm");
    list.Add("/m/b.tqm");
    list.Add("/m/a.tqm");
    list.Add("/m/A.tqm");
    list.Add("/m/c.tqm");
    // The second a.tqm moves the name to the front instead of adding it again; A.tqm is another
    // file, as case counts. That gives A, a, b, and c then pushes b out.
    EXPECT_EQ(list.GetEntries(), (std::vector<std::string>{"/m/c.tqm", "/m/A.tqm", "/m/a.tqm"}));
    list.Remove(1);
    // An index past the end is ignored.
    list.Remove(7);
    EXPECT_EQ(list.GetEntries(), (std::vector<std::string>{"/m/c.tqm", "/m/a.tqm"}));

    list.WriteList(profile);
    EXPECT_EQ(tqStoredText(profile, "Recent File List", "File1"), "/m/c.tqm");
    EXPECT_EQ(tqStoredText(profile, "Recent File List", "File2"), "/m/a.tqm");
    // Unused places leave no entry behind.
    EXPECT_EQ(tqStoredText(profile, "Recent File List", "File3"), std::nullopt);
    CRecentFileList back(0, "Recent File List", "File%d", 3, 64);
    back.ReadList(profile);
    EXPECT_EQ(back.GetEntries(), list.GetEntries());
}

TEST(RecentFiles, OnceToldTheListWritesEachChangeToTheProfile)
{
    tqAppProfile profile("/nonexistent/Registry");
    CRecentFileList list(0, "Recent File List", "File%d", 3, 64);
    list.Add("/m/a.tqm");
    EXPECT_EQ(tqStoredText(profile, "Recent File List", "File1"), std::nullopt);
    // The list keeps the pointer and writes through it on later changes, so the profile must
    // outlive them; here it is declared first and so destroyed last.
    list.WriteChangesTo(&profile);
    list.Add("/m/b.tqm");
    EXPECT_EQ(tqStoredText(profile, "Recent File List", "File1"), "/m/b.tqm");
    EXPECT_EQ(tqStoredText(profile, "Recent File List", "File2"), "/m/a.tqm");
    list.Remove(0);
    EXPECT_EQ(tqStoredText(profile, "Recent File List", "File1"), "/m/a.tqm");
    // After the removal a.tqm moves up to File1, and the old File2 has to be deleted, or the name
    // would come back twice at the next read.
    EXPECT_EQ(tqStoredText(profile, "Recent File List", "File2"), std::nullopt);
}

TEST(RecentFiles, LongNamesAreCutBeforeTheFileName)
{
    CRecentFileList list(0, "Recent File List", "File%d", 10, 24);
    list.Add("/very/long/folder/names/here/movie.tqm");
    list.Add("/short.tqm");
    EXPECT_EQ(list.GetDisplayName(0), "/short.tqm");
    // The limit is 24: "/very/long/" has 11 characters, "..." 3 and "/movie.tqm" 10. Leading
    // folders are kept as far as they fit, and the file name stays whole.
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
    // In turn a missing number, a width of zero, a show value other than the accepted 1 and 3,
    // text after the last number and words for numbers are refused.
    for (const char* bad : {"", "1 2 3 4", "1 2 0 4 1", "1 2 3 4 2", "1 2 3 4 1 x", "a b c d e"})
    {
        EXPECT_FALSE(placement.FromString(bad)) << bad;
    }
    // A refused text leaves the earlier placement untouched, so FromString must not store numbers
    // as it parses them.
    EXPECT_EQ(placement.ToString(), "-10 20 800 600 3");
}

TEST(WindowPlacement, OnlyPlacementsOnAMonitorAreUsedAndCutToIt)
{
    // Two monitors side by side: columns 0 to 799 and 800 to 1439, the second less high.
    const std::vector<tqScreenArea> monitors = {{.width = 800, .height = 600},
                                                {.x = 800, .width = 640, .height = 480}};
    struct Case
    {
        const char* text;
        bool usable;
        tqInt32 width, height; // as cut to the monitor
    };
    // The edges are exact: at -599 a window 600 wide still shows column 0, at -600 it ends just
    // before it, and 1440 is the first column past the second monitor. The other refused rows try
    // oversized windows, which do overlap a monitor, and positions near the ends of 32 bits, where
    // adding a size could overflow.
    const Case cases[] = {
        {"100 50 600 400 1", true, 600, 400},     {"900 10 1000 900 3", true, 640, 480},
        {"-599 0 600 400 1", true, 600, 400},     {"-600 0 600 400 1", false, 0, 0},
        {"1440 0 100 100 1", false, 0, 0},        {"0 600 100 100 1", false, 0, 0},
        {"0 0 32768 100 1", false, 0, 0},         {"0 0 100 2147483647 1", false, 0, 0},
        {"-2147483648 0 100 100 1", false, 0, 0}, {"2147483547 0 100 100 1", false, 0, 0},
    };
    for (const Case& c : cases)
    {
        tqWindowPlacement placement;
        // Even the unusable rows must parse: FromString judges the form alone, and Check judges
        // the place and size.
        ASSERT_TRUE(placement.FromString(c.text)) << c.text;
        // Check returns null when the placement can be used and something else when not, so the
        // sense is inverted.
        EXPECT_EQ(placement.Check(monitors) == nullptr, c.usable) << c.text;
        if (c.usable)
        {
            const tqScreenArea area = placement.FitTo(monitors);
            // Fitting cuts the size but does not move the window: at 900 the width 1000 becomes
            // 640, the full width of the monitor, though the window then reaches past its right
            // edge.
            EXPECT_EQ(area.x, placement.m_left) << c.text;
            EXPECT_EQ(area.width, c.width) << c.text;
            EXPECT_EQ(area.height, c.height) << c.text;
        }
    }
    tqWindowPlacement placement;
    ASSERT_TRUE(placement.FromString("0 0 10 10 1"));
    EXPECT_NE(placement.Check({}), nullptr);
}

// A name given relative to the working folder of one start means another file, or none, at the next.
TEST(RecentFiles, ARelativeNameIsKeptAsItsFullPath)
{
    // Taken at run time, since the full names depend on where the test is started.
    const std::string folder = std::filesystem::current_path().string();
    CRecentFileList list(0, "Recent File List", "File%d", 10, 64);
    list.Add("rec1.tqm");
    // The folder sub need not exist: the dots are resolved in the name.
    list.Add("./sub/../rec2.tqm");
    list.Add("/m/./x/../abs.tqm");
    // Recognised as the first entry only because that one was stored in full, so it moves to the
    // front instead of making a fourth.
    list.Add(folder + "/rec1.tqm"); // the same file as the first
    EXPECT_EQ(list.GetEntries(),
              (std::vector<std::string>{folder + "/rec1.tqm", "/m/abs.tqm", folder + "/rec2.tqm"}));
}
