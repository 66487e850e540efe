// Damaged settings as the program meets them at start: docking layouts that would hang it or crash
// the window system if applied unchecked, and every value it reads back written with numbers out of range,
// negative, huge, NaN, of the wrong form or size. Each time the program shows its window, says on the console
// what it replaced, and leaves sound values behind: a second start from what it saved reports nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "App/Support/tqGuiDumpLines.h"
#include "App/Support/tqGuiIds.h"
#include "App/Support/tqGuiSession.h"
#include "App/Support/tqGuiTestFolder.h"

namespace
{
// Prefix of the section headers built and searched here. It ends in a backslash, so a section name
// is appended directly: "Display" gives "Software\Tarqo\TarqoLumoscope\Display".
const char s_root[] = "Software\\Tarqo\\TarqoLumoscope\\";

// The local console's text, as the program holds it.
std::string localConsole(const tqGuiDump& dump)
{
    // An incomplete console line yields an empty text, so nothing is searched in a half-read one.
    const tqDumpConsole line = tqDumpConsole::find(dump, 0);
    return line.complete() ? tqUndumpText(line.text()) : std::string();
}

// Base fixture of the tests below. The test folder it inherits gives each session a directory of
// its own, so a first run and its restart do not write to the same place.
class Settings : public tqGuiTestFolder
{
protected:
    // Starts the program in a network of its own (whatever server the settings name, it reaches
    // none), waits for its first idle pass and dumps its state.
    tqGuiDump startAndDump(tqGuiSession& session)
    {
        tqGuiSession::Options options;
        options.privateNetwork = true;
        // A fatal ASSERT is possible only in a function returning void, so a failed start is just
        // recorded here. Callers must therefore stop on an empty dump themselves before they look
        // into it.
        EXPECT_TRUE(session.start(options));
        session.send("wait-idle");
        return session.dump();
    }

    // The frame is on the screen with its bars and its document.
    static void expectShown(const tqGuiDump& dump)
    {
        // The ASSERTs leave this function only; the calling test goes on. The rectangle is read
        // after complete() has held, since its numbers mean nothing otherwise.
        const tqDumpFrame frame = tqDumpFrame::find(dump);
        ASSERT_TRUE(frame.found());
        ASSERT_TRUE(frame.complete());
        EXPECT_GT(frame.rect().width, 100);
        EXPECT_GT(frame.rect().height, 100);
        EXPECT_EQ(dump.all("document").size(), 1u);
    }
};
} // namespace

// The stored layouts that hung the program at start (a layer or a row of 2147483647) or crashed it
// (a dock of 2147483647 pixels), each file as it was found; the rest of it is kept.
namespace
{
// One stored layout and the reason the program must give for refusing it.
struct DamagedLayout
{
    // Name of a file in the LUMO_SETTINGS_FIXTURES folder. The part before the dot also becomes
    // the test's name, so it must differ between rows even after its punctuation is dropped.
    const char* file;
    // The part of the console message that differs from file to file; the text around it is
    // checked separately.
    const char* report;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DamagedLayout. Without it a failure would print the raw bytes of the struct, which are two
// pointers.
void PrintTo(const DamagedLayout& layout, std::ostream* out)
{
    *out << layout.file;
}

class DamagedLayouts : public Settings, public ::testing::WithParamInterface<DamagedLayout>
{
};
} // namespace

// Runs the program twice: first on the damaged file, where the report, the default bars and the
// saved file are checked, then on what that run saved, where no report may appear.
TEST_P(DamagedLayouts, AreReportedAndTheDefaultLayoutIsUsed)
{
    const DamagedLayout& c = GetParam();
    const std::string hive = tqReadFile(std::string(LUMO_SETTINGS_FIXTURES) + "/" + c.file);
    // With no text to write, the program would start without the damage and the later failures
    // would mislead, so the test stops here.
    ASSERT_FALSE(hive.empty()) << c.file;

    const std::string run = m_folder + "/first";
    {
        // The block ends this session before the second one starts from its folder. The settings
        // must be written before the start, because the program reads them while it comes up.
        tqGuiSession session(run);
        tqWriteFile(session.hivePath(), hive);
        const tqGuiDump dump = startAndDump(session);
        ASSERT_FALSE(dump.lines.empty()) << c.file << " did not start:\n"
                                         << tqReadFile(session.folder() + "/program.log");
        expectShown(dump);
        const std::string console = localConsole(dump);
        // Exactly one report: none would mean the layout was taken as it is, two that it was read
        // and refused twice.
        EXPECT_EQ(tqCountOf(console, "Settings: \"Control Bar State\\Perspective\" cannot be used: "), 1u)
            << console;
        EXPECT_NE(console.find(c.report), std::string::npos) << console;
        EXPECT_NE(console.find("the default layout is used instead."), std::string::npos) << console;
        // The default layout: the bars where a first start puts them.
        EXPECT_EQ(tqDumpPane::find(dump, ID_VIEW_CONSOLE).shown(), "shown");
        EXPECT_EQ(tqDumpPane::find(dump, ID_VIEW_CONSOLE).dock(), "right");
        EXPECT_EQ(tqDumpPane::find(dump, ID_VIEW_PERF_CHANNEL_0).shown(), "shown");
        EXPECT_EQ(tqDumpPane::find(dump, ID_VIEW_PERF_CHANNEL_0).dock(), "bottom");
        EXPECT_EQ(tqDumpPane::find(dump, ID_VIEW_MEM_USED).shown(), "hidden");
        EXPECT_TRUE(session.screenshot(m_folder + "/started.png"));
        EXPECT_EQ(session.quit(), 0);

        // Read after quit(), so that it includes whatever the program writes on its way out. The
        // damaged number must be gone and a layout in the "layout2" form stored in its place.
        const std::string saved = tqReadFile(session.hivePath());
        EXPECT_EQ(saved.find("2147483647"), std::string::npos) << c.file;
        EXPECT_NE(saved.find("\"Perspective\"=\"layout2|"), std::string::npos);
        // Nothing else was lost.
        for (const char* kept :
             {"\"LastGoodMachinePort0\"=dword:000063b1\n", "\"CameraUpX\"=hex:00,00,00,e0,c3,14,d3,bf\n",
              "\"Window Position\"=\"0 0 1024 768 1\"\n"})
        {
            EXPECT_NE(saved.find(kept), std::string::npos) << c.file << ": " << kept;
        }
    }
    // The second argument is the folder of the first run, whose settings this session starts from.
    tqGuiSession again(m_folder + "/again", run);
    const tqGuiDump dump = startAndDump(again);
    ASSERT_FALSE(dump.lines.empty());
    // "Settings: " opens each report the program makes about its settings, so its absence means
    // that no stored value was refused.
    EXPECT_EQ(localConsole(dump).find("Settings: "), std::string::npos) << localConsole(dump);
    EXPECT_EQ(again.quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    StoredLayouts, DamagedLayouts,
    ::testing::Values(DamagedLayout{"one-layer.Registry",
                                    "the layer of the bar \"Standard\" is 2147483647, outside 0 to 1000"},
                      DamagedLayout{"one-row.Registry",
                                    "the row of the bar \"Standard\" is 2147483647, outside 0 to 1000"},
                      DamagedLayout{"one-dock_size.Registry", "the size in pixels of a dock is 2147483647"}),
    [](const ::testing::TestParamInfo<DamagedLayout>& row)
    {
        // GoogleTest takes only letters, digits and underscores in a test name. The extension is
        // cut at the first dot and the rest stripped: "one-dock_size.Registry" becomes
        // "onedocksize". The cast in the predicate keeps a negative char out of isalnum, where it
        // would be undefined.
        std::string name = row.param.file;
        name = name.substr(0, name.find('.'));
        name.erase(std::remove_if(name.begin(), name.end(),
                                  [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }),
                   name.end());
        return name;
    });

namespace
{
// The kinds of damage. Their order matters: the values index the tables in damaged() and
// s_kindNames, and comparisons such as "kind <= HUGE_VALUE" pick the first three or four. A new
// kind has to be fitted into all of these.
enum Kind
{
    OUT_OF_RANGE,
    NEGATIVE,
    HUGE_VALUE,
    NOT_A_NUMBER,
    WRONG_TYPE,
    WRONG_SIZE
};

// How a key is stored and which values are sound for it. damaged() chooses by this what to write;
// the order of these values is not used.
enum Form
{
    UNSIGNED, // low, high
    SIGNED,   // low, high
    BOOLEAN,
    REAL, // low, high; three names make a group taken together
    COLOUR_BYTES,
    PATH,
    HOST,
    NAME,
    LAYOUT,
    PLACEMENT,
    STAT_GROUP // "EnabledStats" and "EnabledStatColors"
};

// One setting, or a group of settings that is judged and reported as a whole.
struct Key
{
    // Relative to s_root, without brackets.
    std::string section;
    // The entries written together. A group has several names but gets a single report, see
    // reportedEntry().
    std::vector<std::string> names;
    Form form;
    // Both limits are themselves sound values. They are read for UNSIGNED, SIGNED and REAL and
    // stay 0 for the other forms. A double holds any 32-bit integer exactly, so the casts back in
    // damaged() lose nothing.
    double low = 0;
    double high = 0;
};

// A number in the file's form, eight hexadecimal digits: 42 gives "dword:0000002a". A negative
// number is passed as its two's complement, so -1 gives "dword:ffffffff".
std::string dword(uint32_t value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "dword:%08x", value);
    return text;
}

// Binary data in the file's form, two digits a byte with commas between: {7, 0} gives "hex:07,00".
std::string hex(const std::vector<uint8_t>& bytes)
{
    std::string text = "hex:";
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        char byte[4];
        std::snprintf(byte, sizeof(byte), "%02x", bytes[i]);
        text += (i > 0 ? "," : "") + std::string(byte);
    }
    return text;
}

// A floating-point setting is stored as the eight bytes of the double in the machine's own order.
// On a little-endian machine 1.0 gives "hex:00,00,00,00,00,00,f0,3f".
std::string real(double value)
{
    std::vector<uint8_t> bytes(8);
    std::memcpy(bytes.data(), &value, 8);
    return hex(bytes);
}

// A REG_SZ in the file's form: backslash, quote and control characters escaped.
std::string text(const std::string& value)
{
    std::string out = "\"";
    for (const char c : value)
    {
        // These two would otherwise end the quoted text or start an escape.
        if (c == '\\' || c == '"')
        {
            out += std::string("\\") + c;
        }
        else if (static_cast<unsigned char>(c) < 0x20)
        {
            // A newline becomes \x0a, so a value stays on one line of the file. The cast matters
            // where char is signed: bytes from 0x80 up would count as less than 0x20 and be
            // escaped too.
            char escape[8];
            std::snprintf(escape, sizeof(escape), "\\x%02x", static_cast<unsigned char>(c));
            out += escape;
        }
        else
        {
            out += c;
        }
    }
    return out + "\"";
}

// A stored layout of a single bar. The caller gives the place (dir, layer, row) and the dock size,
// the two parts that get damaged; the fields around them stay the same, so a report can only be
// about what was passed in.
std::string layout(const std::string& place, const std::string& dock)
{
    return "layout2|name=bar" + std::to_string(ID_VIEW_PERF_CHANNEL_0) +
           ";caption=Perf Channel 0;state=2099196;" + place +
           ";pos=0;prop=100000;bestw=150;besth=150;minw=60;minh=40;maxw=-1;maxh=-1;floatx=-1;floaty=-1;"
           "floatw=-1;floath=-1|" +
           dock + "|";
}

// The values a key gets for a kind of damage, one per name; empty when the kind does not apply to it
// (any number is a sound switch, no text is negative).
std::vector<std::string> damaged(const Key& key, Kind kind)
{
    // Empty means that no damage has been chosen yet. The switch fills in what is particular to a
    // form, and the general cases after it handle a wrong type or size that is still open.
    std::string value;
    switch (key.form)
    {
    case UNSIGNED:
    case SIGNED:
    {
        const long long high = (long long)key.high;
        const long long low = (long long)key.low;
        // The largest number the stored 32 bits can express for this form. A key whose range
        // reaches it has nothing beyond it to try.
        const long long limit = key.form == SIGNED ? 0x7FFFFFFFLL : 0xFFFFFFFFLL;
        // Indexed by kind. For 0 to 255 unsigned these are 256, 0xFFFFFFFF and 0x7FFFFFFF. For -1
        // to 3 signed they are 4, -2 (stored as fffffffe) and 0x7FFFFFFF, as -1 itself is sound
        // there.
        const uint32_t numbers[] = {uint32_t(high + 1), key.form == SIGNED ? uint32_t(low - 1) : 0xFFFFFFFFu,
                                    0x7FFFFFFFu};
        // Leaves out numbers that would be sound. With a range of 0 to 0xFFFFFFFF all three are
        // false, so such a key is damaged only by type and size.
        const bool applies[] = {high < limit, high < limit, high < 0x7FFFFFFFLL};
        if (kind <= HUGE_VALUE && kind != NOT_A_NUMBER && applies[kind])
        {
            value = dword(numbers[kind]);
        }
        break;
    }
    case BOOLEAN:
        break;
    case REAL:
    {
        // Above the range by its width, but at least by 1: 0.01 to 0.99 gives 1.99, and -1e18 to
        // 1e18 gives 3e18. Simply adding 1 to 1e18 would change nothing, as a double has no room
        // for it. Below the range it is three times a negative low, or -1 when low is not
        // negative.
        const double numbers[] = {key.high + std::max(1.0, key.high - key.low),
                                  key.low < 0 ? 3 * key.low : -1.0, 1e300, std::nan("")};
        if (kind <= NOT_A_NUMBER)
        {
            value = real(numbers[kind]);
        }
        break;
    }
    case COLOUR_BYTES:
    {
        // Indexed by kind; the fourth byte is set in each. Read as little-endian numbers they are
        // 0x01000001, -1 and 0x7FFFFFFF.
        const std::vector<uint8_t> colours[] = {
            {1, 0, 0, 1}, {0xff, 0xff, 0xff, 0xff}, {0xff, 0xff, 0xff, 0x7f}};
        if (kind <= HUGE_VALUE)
        {
            value = hex(colours[kind]);
        }
        else if (kind == WRONG_TYPE)
        {
            value = dword(0x28ff28);
        }
        else if (kind == WRONG_SIZE)
        {
            // One byte short of the four a colour takes.
            value = hex({0x28, 0xff, 0x28});
        }
        break;
    }
    case PATH:
    case HOST:
    case NAME:
    {
        // The length of 8 is given because the path has a zero byte inside; without it the string
        // would end at "/tmp/a". text() writes that byte as \x00 and the newline in the name as
        // \x0a.
        const std::string out = key.form == PATH   ? std::string("/tmp/a\0b", 8)
                                : key.form == HOST ? ""
                                                   : "a\nb";
        if (kind == OUT_OF_RANGE)
        {
            value = text(out);
        }
        else if (kind == HUGE_VALUE)
        {
            // Each length has to be more than the program accepts for that form, since the test
            // expects a report for it.
            value = text(std::string(key.form == PATH ? 5000 : key.form == HOST ? 300 : 2000, 'x'));
        }
        break;
    }
    case LAYOUT:
    {
        // Indexed by kind. Layer 1001 is one past the accepted 0 to 1000. The third place is
        // sound, because for HUGE_VALUE the damage is in the dock size instead.
        const char* const texts[] = {"dir=3;layer=1001;row=0", "dir=3;layer=0;row=-1", "dir=3;layer=0;row=0",
                                     "dir=3;layer=nan;row=0"};
        if (kind <= NOT_A_NUMBER)
        {
            value = text(layout(texts[kind],
                                kind == HUGE_VALUE ? "dock_size(3,0,0)=2147483647" : "dock_size(3,0,0)=169"));
        }
        else if (kind == WRONG_SIZE)
        {
            // The place is sound here; a caption of 70000 characters makes the whole text too
            // long.
            value = text(
                layout("dir=3;layer=0;row=0;caption=" + std::string(70000, 'c'), "dock_size(3,0,0)=169"));
        }
        break;
    }
    case PLACEMENT:
    {
        // Indexed by kind: beyond the screen, before it, too wide, not a number, and too few
        // numbers. The null entry leaves WRONG_TYPE to the general case below, which stores a
        // number instead of a text.
        const char* const texts[] = {"5000 5000 100 100 1",
                                     "-9999 -9999 100 100 1",
                                     "0 0 2147483647 100 1",
                                     "nan 0 100 100 1",
                                     nullptr,
                                     "1 2 3"};
        if (texts[kind] != nullptr)
        {
            value = text(texts[kind]);
        }
        break;
    }
    case STAT_GROUP:
    {
        std::string names;
        std::vector<uint8_t> colours;
        if (kind == OUT_OF_RANGE) // more statistics than the graph has lines
        {
            // Each name gets its four colour bytes, 65 names and 260 bytes, so the two entries
            // agree with each other and the count alone is wrong.
            for (int i = 0; i < 65; ++i)
            {
                names += "/s" + std::to_string(i) + ";";
                colours.insert(colours.end(), {0x28, 0xff, 0x28, 0});
            }
        }
        else if (kind == HUGE_VALUE)
        {
            // A single name of 70000 characters with one sound colour, so that the report falls on
            // the names; reportedEntry() relies on this.
            names = std::string(70000, 'n') + ";";
            colours = {0x28, 0xff, 0x28, 0};
        }
        else if (kind == WRONG_TYPE)
        {
            // Returned at once because the general case would give both entries the same value.
            // Here the names stay sound and the colours alone have the wrong type.
            return {text("/a;"), dword(0x28ff28)};
        }
        else if (kind == WRONG_SIZE)
        {
            // One name needs four colour bytes and gets three.
            names = "/a;";
            colours = {0x28, 0xff, 0x28};
        }
        else
        {
            // Names and colours have no negative or NaN form, so the group is left out for these
            // kinds.
            return {};
        }
        return {text(names), hex(colours)};
    }
    }
    // Every key of a number, a colour, a text or a group can also be of the wrong form or size.
    if (value.empty() && kind == WRONG_TYPE)
    {
        // Forms kept as text get a number, the others a text. The text is "7", which could be read
        // as a number, so it is the stored type that has to be refused.
        value = key.form == PATH || key.form == HOST || key.form == NAME || key.form == LAYOUT ||
                        key.form == PLACEMENT
                    ? dword(7)
                    : text("7");
    }
    if (value.empty() && kind == WRONG_SIZE && key.form != PLACEMENT && key.form != LAYOUT)
    {
        // A double gets four bytes, which are 1.0 as a little-endian float: a plausible value of
        // half the size. The other forms get two bytes of binary data.
        value = key.form == REAL ? hex({0, 0, 0x80, 0x3f}) : hex({7, 0});
    }
    // Each entry of a group gets the same damaged value; the caller relies on one value per name.
    return value.empty() ? std::vector<std::string>() : std::vector<std::string>(key.names.size(), value);
}

// Every value the program reads back from its settings.
std::vector<Key> everyKey()
{
    // This list is written by hand, not taken from the program. A setting that is added or whose
    // limits change has to be entered here as well, or the test will miss it or expect the wrong
    // report.
    std::vector<Key> keys;
    auto add = [&](const std::string& section, const std::vector<std::string>& names, Form form,
                   double low = 0, double high = 0) {
        keys.push_back({section, names, form, low, high});
    };
    for (const char* name : {"m_nTabIndex", "m_bDockingView", "m_bTabbedView"})
    {
        // Any 32-bit number is sound here, so these keys take part only for a wrong type or size.
        add("Settings", {name}, UNSIGNED, 0, 0xFFFFFFFF);
    }
    add("Settings", {"Window Position"}, PLACEMENT);
    add("Control Bar State", {"Perspective"}, LAYOUT);
    for (const char* name : {"MousePick", "MouseSecondary", "MetaRequest", "FlyStrafeRight", "FlyStrafeLeft",
                             "FlyStrafeDown", "FlyStrafeUp", "FlyStrafeForward", "FlyStrafeBack"})
    {
        add("UserKeys", {name}, UNSIGNED, 0, 255);
    }
    add("UserKeys", {"SpeedIsAbsolute"}, BOOLEAN);
    for (const char* name : {"SpeedFlyMove", "SpeedFlyStrafe", "SpeedTrackPan", "SpeedTrackZoom"})
    {
        add("UserKeys", {name}, SIGNED, 0, 1000);
    }
    for (int i = 1; i <= 10; ++i)
    {
        // The recent files count from 1, unlike the other numbered entries here, which count from
        // 0.
        add("Recent File List", {"File" + std::to_string(i)}, PATH);
    }
    for (int i = 0; i < 5; ++i)
    {
        add("Connections", {"LastGoodMachineName" + std::to_string(i)}, HOST);
        // The first port out of range is 65536, stored as dword:00010000.
        add("Connections", {"LastGoodMachinePort" + std::to_string(i)}, UNSIGNED, 1, 65535);
    }
    add("Connections", {"AutoReconnect"}, BOOLEAN);
    for (int i = 0; i < 20; ++i)
    {
        add("LastSelectedViewerIds", {"Viewer" + std::to_string(i)}, BOOLEAN);
    }
    add("SaveSnapOptions", {"Filename"}, PATH);
    add("SaveStatsOptions", {"Filename"}, PATH);
    add("SaveStatsOptions", {"SaveType"}, SIGNED, 0, 2);
    add("SaveStatsOptions", {"UseRange"}, SIGNED, 0, 1);
    add("SaveStatsOptions", {"NumFrames"}, SIGNED, 1, 500);
    add("Display", {"BackgroundColor"}, UNSIGNED, 0, 0xFFFFFF);
    for (const char* name : {"ShowCameraInfo", "ShowFrameInfo", "TwoSidedLighting", "StatGraph"})
    {
        add("Display", {name}, BOOLEAN);
    }
    add("Display", {"StatGraphSize"}, SIGNED, 1, 100);
    add("Display", {"StatGraphTime"}, SIGNED, 1, 3600000);
    add("Display", {"ViewportCentX"}, REAL, 0.01, 0.99);
    add("Display", {"ViewportCentY"}, REAL, 0.01, 0.99);
    for (int i = 0; i < 7; ++i)
    {
        const std::string light = "Display\\Light" + std::to_string(i);
        add(light, {"Color"}, UNSIGNED, 0, 0xFFFFFF);
        add(light, {"Enabled"}, BOOLEAN);
        // The three coordinates are damaged together and give one report, under "LightPosX".
        add(light, {"LightPosX", "LightPosY", "LightPosZ"}, REAL, -1e18, 1e18);
    }
    for (int i = 0; i < 4; ++i)
    {
        const std::string viewport = "Display\\Viewport" + std::to_string(i);
        // -1 is a sound index, so the negative value tried is -2.
        add(viewport, {"VisibleViewportIndex"}, SIGNED, -1, 3);
        for (const char* name :
             {"PointOfInterestAxis", "Wireframe", "GridReference", "BackfaceCulling", "Textures",
              "AdditiveBlending", "UnitAxis", "ShowLights", "OutlinedFaces", "FlashLight",
              "CameraPerspectiveMode", "CameraLeftHanded", "InvertFlyMode", "CameraUserFollow"})
        {
            add(viewport, {name}, BOOLEAN);
        }
        for (const char* group : {"CameraFrom", "CameraTo", "CameraUp"})
        {
            const std::string g = group;
            add(viewport, {g + "X", g + "Y", g + "Z"}, REAL, -1e18, 1e18);
        }
        // With a low of 0 the negative value is -1, and the one out of range is 2e18.
        add(viewport, {"CameraFOV", "CameraNear", "CameraFar"}, REAL, 0, 1e18);
        add(viewport, {"CameraMode"}, UNSIGNED, 0, 0xFFFF);
        add(viewport, {"UpAxis"}, SIGNED, 0, 5);
        add(viewport, {"CameraUserName"}, NAME);
    }
    for (const char* kind : {"Mem", "Perf"})
    {
        // Two memory bars and eight performance bars, told apart by the first letter of the name.
        for (int channel = 0; channel < (kind[0] == 'M' ? 2 : 8); ++channel)
        {
            const std::string bar = kind + std::string("StatBar") + std::to_string(channel);
            add(bar, {"EnabledStats", "EnabledStatColors"}, STAT_GROUP);
            for (const char* name : {"UpperRange", "LowerRange", "Multiplier"})
            {
                add(bar, {name}, REAL, -1e18, 1e18);
            }
            for (const char* name : {"GridColor", "GridVertColor", "GridBackgroundColor"})
            {
                add(bar, {name}, COLOUR_BYTES);
            }
        }
    }
    return keys;
}

// The entry the report names for a damaged key: the first of a group, the colours of a statistics
// group (its names only when they are themselves too long).
std::string reportedEntry(const Key& key, Kind kind)
{
    // Must match what damaged() does to the group: just the huge kind damages the names, the
    // others that apply show up in the colours.
    if (key.form == STAT_GROUP)
    {
        return kind == HUGE_VALUE ? key.names[0] : key.names[1];
    }
    return key.names[0];
}

class DamagedValues : public Settings, public ::testing::WithParamInterface<Kind>
{
};

// In the order of Kind, which indexes it. The names serve as test names and as screenshot file
// names, so they hold letters only.
const char* const s_kindNames[] = {"OutOfRange", "Negative", "Huge", "NaN", "WrongType", "WrongSize"};
} // namespace

// Damages all keys that the kind applies to in one settings file, then starts the program on it.
// One start thus shows that each value is judged on its own and that one refusal does not hide
// another.
TEST_P(DamagedValues, AreReportedReplacedAndSavedSound)
{
    const Kind kind = GetParam();
    // Collects the lines by section, so that each header is written once even when a section's
    // keys are spread over the list.
    std::map<std::string, std::vector<std::string>> sections;
    std::vector<std::string> expected;
    for (const Key& key : everyKey())
    {
        const std::vector<std::string> values = damaged(key, kind);
        if (values.empty())
        {
            continue;
        }
        for (size_t i = 0; i < key.names.size(); ++i)
        {
            sections[key.section].push_back(text(key.names[i]) + "=" + values[i]);
        }
        // One expected report for a key, however many entries it has.
        expected.push_back(key.section + "\\" + reportedEntry(key, kind));
    }
    // The first line of a settings file, ahead of its sections.
    std::string hive = "LUMOREGISTRY 1\n";
    for (const auto& section : sections)
    {
        hive += "[" + std::string(s_root) + section.first + "]\n";
        for (const std::string& line : section.second)
        {
            hive += line + "\n";
        }
    }

    const std::string run = m_folder + "/first";
    {
        tqGuiSession session(run);
        tqWriteFile(session.hivePath(), hive);
        const tqGuiDump dump = startAndDump(session);
        ASSERT_FALSE(dump.lines.empty()) << "the program did not start:\n"
                                         << tqReadFile(session.folder() + "/program.log");
        expectShown(dump);
        const std::string console = localConsole(dump);
        for (const std::string& entry : expected)
        {
            // The closing quote and the space are part of the search: without them "File1" would
            // also count the report on "File10".
            EXPECT_EQ(tqCountOf(console, "Settings: \"" + entry + "\" "), 1u) << entry;
        }
        // Each report must also say what is used in place of the refused value, so the two counts
        // have to agree.
        EXPECT_EQ(tqCountOf(console, "Settings: "), tqCountOf(console, " is used instead."));
        EXPECT_TRUE(session.screenshot(m_folder + "/" + s_kindNames[kind] + ".png"));
        EXPECT_EQ(session.quit(), 0);
    }
    tqGuiSession again(m_folder + "/again", run);
    const tqGuiDump dump = startAndDump(again);
    ASSERT_FALSE(dump.lines.empty());
    // What the first run saved must pass the same checks that refused the damaged values.
    EXPECT_EQ(localConsole(dump).find("Settings: "), std::string::npos) << localConsole(dump);
    EXPECT_EQ(again.quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryKey, DamagedValues,
                         ::testing::Values(OUT_OF_RANGE, NEGATIVE, HUGE_VALUE, NOT_A_NUMBER, WRONG_TYPE,
                                           WRONG_SIZE),
                         [](const ::testing::TestParamInfo<Kind>& row) { return s_kindNames[row.param]; });

namespace
{
// A value of a section as the settings file holds it ("dword:0000002a", "\"...\""), or empty.
std::string storedValue(const std::string& hive, const std::string& section, const std::string& name)
{
    // The closing bracket and newline make this the whole header, so "Display" does not match
    // "Display\Light0".
    const std::string header = "[" + std::string(s_root) + section + "]\n";
    size_t at = hive.find(header);
    if (at == std::string::npos)
    {
        return std::string();
    }
    // Where the next section begins; npos when this is the last one.
    const size_t end = hive.find("\n[", at + header.size());
    // The newline in front ties the name to the start of a line, so the same text inside a value
    // is not taken for an entry.
    const std::string key = "\n\"" + name + "\"=";
    // Starts on the header's own newline, one character back, or the first entry of the section
    // would not be found.
    at = hive.find(key, at + header.size() - 1);
    // A match beyond the end belongs to a later section: "Wireframe", for example, occurs in each
    // viewport's section.
    if (at == std::string::npos || (end != std::string::npos && at > end))
    {
        return std::string();
    }
    at += key.size();
    // The value runs to the end of its line, or of the file if no newline follows.
    return hive.substr(at, hive.find('\n', at) - at);
}

// A finished process's id: nothing runs under it.
pid_t finishedProcess()
{
    // The child leaves through _exit, which runs no exit handlers and flushes none of the output
    // buffers it shares with the test. Waiting for it matters: until it is reaped, the finished
    // child would still hold its id.
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    return child;
}
} // namespace

// Settings changed through the program's keys, menus and dialogs are in the file while it runs: a kill
// loses none of them, and the next start finds them. It also removes what a save killed half-way
// leaves, but not a save that another instance is making.
TEST_F(Settings, ChangesMadeThroughTheProgramSurviveAKill)
{
    // Auto-reconnect, switched on below, dials a port that refuses.
    tqRefusedPort refused;
    // The port object is declared before both sessions and so outlives them; the port goes on
    // refusing until the test ends.
    ASSERT_GT(refused.port(), 0);
    const std::string run = m_folder + "/killed";
    {
        tqGuiSession session(run);
        tqWriteFile(session.hivePath(), tqServerSettings(refused.port(), false));
        EXPECT_TRUE(session.start({}));
        session.send("wait-frame");
        const tqGuiDump before = session.dump();
        ASSERT_FALSE(before.lines.empty()) << tqReadFile(session.folder() + "/program.log");
        // Key presses go to the window that has the focus, so the program's window is found and
        // focused first; --sync waits until that has happened.
        EXPECT_EQ(session.xdotool({"search", "--sync", "--onlyvisible", "--name", "^TarqoLumoscope",
                                   "windowfocus", "--sync"}),
                  0);
        // Wireframe in the current viewport, then the quad view, by their keys.
        EXPECT_EQ(session.xdotool({"key", "ctrl+alt+w"}), 0);
        EXPECT_EQ(session.xdotool({"key", "ctrl+alt+4"}), 0);
        // The console closed by its caption's close button.
        ASSERT_EQ(session.clickBarClose(before, ID_VIEW_CONSOLE), 0);
        // Network > Auto Reconnect; a key of the user keys and a movement speed through their dialogs.
        // Each dialog is waited for, and waited out, before the next command.
        auto dialogOpen = [&](const char* title)
        {
            // waitDump also returns when the wait runs out, so the dump it hands back is searched
            // once more to tell whether the dialog really came.
            return session.waitDump([&](const tqGuiDump& d) { return d.find("dialog", title) != nullptr; })
                       .find("dialog", title) != nullptr;
        };
        auto dialogsClosed = [&]
        {
            return session.waitDump([](const tqGuiDump& d) { return d.find("dialog") == nullptr; })
                       .find("dialog") == nullptr;
        };
        session.send(tqGuiCommand(ID_NETWORK_AUTO_RECONNECT));
        session.send(tqGuiCommand(ID_EDIT_USER_KEYS));
        EXPECT_TRUE(dialogOpen("User Keys"));
        EXPECT_EQ(session.xdotool({"search", "--sync", "--name", "^User Keys$", "windowfocus", "--sync"}), 0);
        EXPECT_EQ(session.xdotool({"key", "F5"}), 0);
        // Waits until the field shows the key. Answering the dialog sooner could close it before
        // the key press has arrived.
        EXPECT_TRUE(tqDumpField::find(session.waitDump(
                                          [](const tqGuiDump& d) {
                                              return tqDumpField::find(d, IDC_KEY_MOUSE_PICK).value() == "F5";
                                          }),
                                      IDC_KEY_MOUSE_PICK)
                        .found());
        session.send(tqGuiAnswer(tqWxIdOk));
        EXPECT_TRUE(dialogsClosed());
        session.send(tqGuiCommand(ID_EDIT_MOVEMENT_SPEEDS));
        EXPECT_TRUE(dialogOpen("Movement Control"));
        session.send(tqGuiAnswer(tqWxIdOk, {{IDC_MOVE_FLY_MOVE, "42"}}));
        EXPECT_TRUE(dialogsClosed());

        // Each change is in the file within a few saves, while the program runs on.
        const std::string viewport = "Display\\Viewport";
        // Section and name of each changed value; the list below holds the expected values in the
        // same order.
        const std::vector<std::pair<std::string, std::string>> changed = {
            {viewport + "0", "Wireframe"},
            {viewport + "3", "VisibleViewportIndex"},
            {"Connections", "AutoReconnect"},
            {"UserKeys", "MousePick"},
            {"UserKeys", "SpeedFlyMove"}};
        // 0x74 is the virtual-key code of F5, and 0x2a is the 42 entered as the speed.
        const std::vector<std::string> wanted = {"dword:00000001", "dword:00000003", "dword:00000001",
                                                 "dword:00000074", "dword:0000002a"};
        std::string hive;
        const bool all = tqWaitUntil(
            [&]
            {
                // Read into the variable outside, so that a failure prints the file as it was last
                // seen.
                hive = tqReadFile(session.hivePath());
                bool stored = true;
                for (size_t i = 0; i < changed.size(); ++i)
                {
                    stored = stored && storedValue(hive, changed[i].first, changed[i].second) == wanted[i];
                }
                const std::string layout = storedValue(hive, "Control Bar State", "Perspective");
                // The semicolon ends the number, so a bar whose id merely begins with the same
                // digits does not match.
                const size_t bar = layout.find("name=bar" + std::to_string(ID_VIEW_CONSOLE) + ";");
                // The state is searched from the bar's own name on, as the other bars have one
                // too. The 7 skips ";state=", and stoul stops at the next semicolon. The checks
                // for npos come first because stoul throws on text without a number.
                return stored && bar != std::string::npos &&
                       layout.find(";state=", bar) != std::string::npos &&
                       (std::stoul(layout.substr(layout.find(";state=", bar) + 7)) & 2u) != 0; // hidden
            },
            tqGuiHangMs, 100);
        EXPECT_TRUE(all) << hive;
        // SIGKILL cannot be caught, so the program gets no chance to save on exit. What the next
        // start finds was in the file before.
        ASSERT_EQ(::kill(session.pid(), SIGKILL), 0);
        // The form a shell uses for a death by signal: 128 + 9 = 137.
        EXPECT_EQ(session.quit(), 128 + SIGKILL);
    }
    // What two saves left: one killed half-way, one of an instance that still runs (this test).
    const std::string folder = run + "/config/Tarqo/";
    // The number at the end is the process id of the instance that saves. It decides whether the
    // file is a leftover: this id has ended, the one below is the test's own and still runs.
    const std::string stale = "Registry.tmp" + std::to_string(finishedProcess());
    const std::string running = "Registry.tmp" + std::to_string(::getpid());
    // Both files have the same content, broken off inside a header, so they differ in nothing but
    // the id.
    tqWriteFile(folder + stale, "LUMOREGISTRY 1\n[Software");
    tqWriteFile(folder + running, "LUMOREGISTRY 1\n[Software");

    tqGuiSession again(m_folder + "/again", run);
    EXPECT_TRUE(again.start({}));
    again.send("wait-frame");
    const tqGuiDump dump = again.dump();
    ASSERT_FALSE(dump.lines.empty()) << tqReadFile(again.folder() + "/program.log");
    // The changes seen from the program's side: console closed, quad view, reconnect switched on,
    // and no stored value refused.
    EXPECT_EQ(tqDumpPane::find(dump, ID_VIEW_CONSOLE).shown(), "hidden");
    EXPECT_EQ(tqDumpViewports::find(dump).count(), "4");
    EXPECT_EQ(tqDumpCheck::find(dump, ID_NETWORK_AUTO_RECONNECT).checked(), "1");
    EXPECT_EQ(localConsole(dump).find("Settings: "), std::string::npos) << localConsole(dump);
    // The second session works in its own folder, so the two files are looked for there and not in
    // the first run's.
    const std::string againFolder = m_folder + "/again/config/Tarqo/";
    EXPECT_FALSE(std::filesystem::exists(againFolder + stale));
    EXPECT_TRUE(std::filesystem::exists(againFolder + running));
    EXPECT_EQ(again.quit(), 0);
}
