// What the view dialogs show and write back: key names from key presses, the user keys' fields, the
// movement sliders' range and the light colour's byte order.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "App/ViewModel/tqViewDialogData.h"
#include "Platform/Input/tqInputKeys.h"

namespace
{
// What the key edit does with a press: the virtual key of the X keysym, shown by name, or "invalid"
// and 0.
std::pair<std::string, tqUint16> capture(unsigned long keysym)
{
    // Letter keysyms of either case end at one code: 0x61 and 0x41 both give 0x41.
    const tqUint16 code = tqUint16(tqInputVirtualKeyFromKeysym(keysym));
    const char* name = tqGetKeyName(code);
    // The name decides: a code without a name is given back as 0, whatever the translation
    // produced.
    return name != nullptr ? std::make_pair(std::string(name), code)
                           : std::make_pair(std::string(TQ_INVALID_KEY_TEXT), tqUint16(0));
}
} // namespace

TEST(ViewDialogData, KeyPressesShowTheirNames)
{
    struct Case
    {
        unsigned long keysym; // X11 keysym values, written out
        const char* shown;
        tqUint16 code;
    };
    // The keypad's 3 stays apart from the digit key, as 0x63, while the right Shift key (0xFFE2)
    // gives the general SHIFT code 0x10.
    const Case cases[] = {
        {0xFFC2, "F5", 0x74},      {0xFF13, "invalid", 0}, {0x61, "A", 0x41},        {0x41, "A", 0x41},
        {0xFF7F, "NUMLOCK", 0x90}, {0x37, "7", 0x37},      {0xFF0D, "RETURN", 0x0D}, {0xFF09, "TAB", 0x09},
        {0xFFB3, "NUMPAD3", 0x63}, {0xFFD5, "F24", 0x87},  {0x20, "SPACE", 0x20},    {0xFFE2, "SHIFT", 0x10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shown);
        const auto got = capture(c.keysym);
        EXPECT_EQ(got.first, c.shown);
        EXPECT_EQ(got.second, c.code);
    }
}

TEST(ViewDialogData, KeyNameTableHasSixtyFiveNamesAndNoEndMark)
{
    int named = 0;
    std::set<std::string> names;
    // The counter is an int because a 16-bit one would wrap to 0 after 0xFFFF and never end the
    // loop.
    for (int code = 0; code < 0x10000; code++)
    {
        const bool character = (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9');
        const char* name = tqGetKeyName(tqUint16(code));
        // Letters and digits are left out of the count; their names are checked below as the
        // character itself.
        if (name != nullptr && !character)
        {
            named++;
            names.insert(name);
        }
        if (character)
        {
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(std::string(name), std::string(1, char(code)));
        }
    }
    EXPECT_EQ(named, 65);
    // As many distinct names as named codes means that no two codes share a name.
    EXPECT_EQ(names.size(), 65u);
    EXPECT_EQ(tqGetKeyName(0xFF), nullptr);
    EXPECT_EQ(tqGetKeyName(0), nullptr);
    EXPECT_STREQ(tqGetKeyName(0x6C), "SEPARATOR");
    EXPECT_STREQ(tqGetKeyName(0xA5), "RMENU");
    // A character name handed out earlier keeps its text.
    const char* a = tqGetKeyName('A');
    tqGetKeyName('B');
    EXPECT_STREQ(a, "A");
}

TEST(ViewDialogData, UserKeyFieldsCoverEveryKeyOnce)
{
    EXPECT_EQ(UserKeySettings().*TQ_USER_KEY_FIELDS[0].field, 32); // Mouse Pick: space
    UserKeySettings keys;
    std::set<int> ids;
    for (size_t i = 0; i < 9; i++)
    {
        // The values 100 to 108 tell the fields apart. If two rows named the same member, another
        // one would keep its default, such as 32 for Mouse Pick, and the smallest value would no
        // longer be 100.
        keys.*TQ_USER_KEY_FIELDS[i].field = tqUint8(100 + i);
        ids.insert(TQ_USER_KEY_FIELDS[i].controlId);
    }
    const std::set<int> values = {keys.m_mousePick,      keys.m_mouseSecondary,   keys.m_metaRequest,
                                  keys.m_flyStrafeRight, keys.m_flyStrafeLeft,    keys.m_flyStrafeDown,
                                  keys.m_flyStrafeUp,    keys.m_flyStrafeForward, keys.m_flyStrafeBack};
    EXPECT_EQ(values.size(), 9u); // every field written, none twice
    EXPECT_EQ(*values.begin(), 100);
    EXPECT_EQ(ids.size(), 9u);
    // Nine distinct ids between these two ends leave no gap in the range.
    EXPECT_EQ(*ids.begin(), 59571);
    EXPECT_EQ(*ids.rbegin(), 59579);
}

TEST(ViewDialogData, MovementSlidersLimitTheStoredSpeeds)
{
    UserKeySettings keys;
    keys.m_speedFlyMove = 0;
    keys.m_speedFlyStrafe = 500;
    keys.m_speedTrackPan = 37;
    keys.m_speedTrackZoom = -4;
    keys.m_speedIsAbsolute = 1;
    tqMovementDialogData data;
    // Loading limits each speed to 1 to 100: 0 and -4 become 1, 500 becomes 100, and 37 stays.
    data.Load(keys);
    EXPECT_EQ(data.mode, 0);
    EXPECT_EQ(data.speeds[0], 1);
    EXPECT_EQ(data.speeds[1], 100);
    EXPECT_EQ(data.speeds[2], 37);
    EXPECT_EQ(data.speeds[3], 1);

    data.mode = tqMovementDialogData::MODE_PROPORTIONAL;
    // Storing writes the limited speeds back, so the out-of-range settings are gone even though no
    // slider was moved.
    data.Store(keys);
    EXPECT_EQ(keys.m_speedIsAbsolute, 0);
    EXPECT_EQ(keys.m_speedFlyMove, 1);
    EXPECT_EQ(keys.m_speedFlyStrafe, 100);
    EXPECT_EQ(keys.m_speedTrackPan, 37);
    EXPECT_EQ(keys.m_speedTrackZoom, 1);
}

TEST(ViewDialogData, RedAndBlueExchangeBothWays)
{
    EXPECT_EQ(tqSwapRedBlue(0x00FF0000u), 0x000000FFu);
    EXPECT_EQ(tqSwapRedBlue(0x000000FFu), 0x00FF0000u);
    // The outer bytes 12 and 56 trade places and 34 stays. Since a second swap undoes the first,
    // one function serves both directions.
    EXPECT_EQ(tqSwapRedBlue(0x00123456u), 0x00563412u);
    EXPECT_EQ(tqSwapRedBlue(tqSwapRedBlue(0x00ABCDEFu)), 0x00ABCDEFu);
}
