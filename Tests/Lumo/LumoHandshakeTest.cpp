// The version handshake: the compatibility table, the platform-text table, and the refusal texts that
// end up as the client's last error.

#include <gtest/gtest.h>

#include <string>

#include "Lumo/Protocol/tqLumoByteOrder.h"
#include "Lumo/Protocol/tqLumoHandshake.h"
#include "Lumo/Protocol/tqLumoLastError.h"

namespace
{
TEST(LumoHandshake, CompatibilityTable)
{
    struct Case
    {
        bool readOk;
        tqInt32 version;
        tqInt32 minimum;
        tqInt32 result;
    } cases[] = {
        {false, 4510, 0, 0}, // an unreadable payload has no effect, whatever it held
        {false, 1, 9999, 0},
        {true, 4510, 4510, 0}, // the same version, whatever the minimum says
        {true, 4510, 9999, 0},
        {true, 4511, 4510, 2}, // newer, and it accepts this client
        {true, 4511, 4509, 2},
        {true, 4511, 4600, 4}, // newer, and it needs a newer client
        {true, 0x7FFFFFFF, 4511, 4},
        {true, 2299, 0, 4}, // older than the oldest accepted
        {true, 2300, 0, 3},
        {true, 4509, 0, 3},
        {true, -1, 0, 4}, // compared as signed values
        {true, tqInt32(0x80000000), 0, 4},
        {true, tqInt32(0xFFFFF000), 0, 4},
        {true, 5000, -5, 2},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(tqLumoComputeCompatibility(c.readOk, c.version, c.minimum), c.result)
            << c.readOk << " " << c.version << " " << c.minimum;
    }
}

TEST(LumoHandshake, PlatformTextTable)
{
    struct Case
    {
        const char* text;
        bool ps2;
        bool bigEndian;
        bool pointers64;
    } cases[] = {
        {"", false, false, false},
        {"Win32", false, false, false},
        {"Win64", false, false, true},
        {"Linux x86_64", false, false, true},
        {"PS3_64", false, true, true},
        {"PS3_32", false, true, false},
        {"PS3", false, true, true}, // without 32 a PS3 is taken as 8-byte pointers
        {"PS2", true, false, false},
        {"PS2 PS3 64", true, false, false}, // a PS2 text answers nothing else
        {"XBOX360", false, true, false},
        {"XOTHER", false, true, false},
        {"WII", false, true, false},
        {"MAC", false, true, false},
        {"MAC64", false, true, true},
        {"mac", false, false, false}, // case-sensitive
        {"ps3", false, false, false},
        {"Xbox360", false, false, false},
    };
    for (const Case& c : cases)
    {
        const tqLumoPlatformFlags flags = tqLumoParsePlatformText(c.text);
        EXPECT_EQ(flags.m_isPS2, c.ps2) << c.text;
        EXPECT_EQ(flags.m_bigEndian, c.bigEndian) << c.text;
        EXPECT_EQ(flags.m_pointers64, c.pointers64) << c.text;
    }
    const tqLumoPlatformFlags none = tqLumoParsePlatformText(nullptr);
    EXPECT_FALSE(none.m_isPS2 || none.m_bigEndian || none.m_pointers64);
}

TEST(LumoHandshake, RefusalTextsAreStoredAsTheLastError)
{
    const std::string incompatible =
        "A connection has been established but the protocal on the remote server is not compatible with this "
        "client.\n"
        "This client application has protocal version [4510].\n"
        "It can work with servers of version [2300] or greater.\n"
        "The remote server/game has protocal version [4511],\n"
        "and it can work with clients of version [4600] or greater.\n"
        "Please use the client that shipped with your Tarqo SDK.\n\n"
        "Disconnecting...\n\n";
    const std::string noVersion =
        "A connection has been established but the remote server has not supplied any version information.\n"
        "This probably means that your game/server was built with Tarqo libs without any versioning and are "
        "old.\n"
        "This client application has protocal version [4510].\n"
        "It can work with servers of version [2300] or greater.\n"
        "Please use the client that shipped with your Tarqo SDK.\n\n"
        "Disconnecting...\n\n";

    struct Case
    {
        tqInt32 result;
        tqInt32 version;
        tqInt32 minimum;
        bool disconnect;
        std::string text;
    } cases[] = {
        {4, 4511, 4600, true, incompatible},
        {1, -1, -1, true, noVersion}, // an unknown command before any version
        {4, -1, -1, true, noVersion}, // nothing known of the remote: it has not said
        {1, 4510, 4510, false, ""},   // an unknown command once the version is known
        {2, 4511, 4510, false, ""},
        {3, 2300, 2300, false, ""},
    };
    for (const Case& c : cases)
    {
        tqLumoSetLastError("left over");
        tqLumoClearLastError();
        EXPECT_EQ(tqLumoReportProtocolResult(c.result, c.version, c.minimum), c.disconnect) << c.result;
        EXPECT_EQ(std::string(tqLumoGetLastError()), c.text) << c.result;
    }

    // Negative numbers print as such.
    tqLumoReportProtocolResult(4, 2299, -7);
    EXPECT_NE(std::string(tqLumoGetLastError())
                  .find("has protocal version [2299],\nand it can work with "
                        "clients of version [-7] or greater.\n"),
              std::string::npos);
}

TEST(LumoHandshake, LastErrorKeepsAtMost1023Characters)
{
    const std::string longText(5000, 'e');
    tqLumoSetLastError(longText.c_str());
    EXPECT_EQ(std::string(tqLumoGetLastError()), std::string(1023, 'e'));
    tqLumoSetLastError(nullptr);
    EXPECT_STREQ(tqLumoGetLastError(), "");
}

TEST(LumoHandshake, ByteOrderFunctions)
{
    EXPECT_EQ(tqLumoSwapEndian32(0x11223344u), 0x44332211u);
    EXPECT_EQ(tqLumoSwapEndian32(0xFF000000u), 0x000000FFu);
    // 1.0f is 0x3F800000; reversed on the wire it reads as 0x0000803F.
    EXPECT_EQ(tqLumoSwapEndianFloat(0x0000803Fu), 1.0f);
    EXPECT_EQ(tqLumoSwapEndianFloat(0x000020C1u), -10.0f);
}
} // namespace
