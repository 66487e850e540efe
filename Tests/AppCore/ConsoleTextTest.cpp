// The consoles' text rules: line ends as the callers' texts become them, the plain lines the control
// shows, and the limit at which the oldest lines go so that the newest text stays.

#include <gtest/gtest.h>

#include <string>

#include "App/Core/tqConsoleText.h"

TEST(ConsoleText, EveryLineFeedGetsACarriageReturn)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"a\nb", "a\r\nb"}, {"x\r\n", "x\r\r\n"}, {"\n\n", "\r\n\r\n"}, {"none", "none"},
        {"", ""},           {"\r", "\r"},
    };
    for (const auto& row : cases)
    {
        EXPECT_EQ(tqConsoleLineEnds(row.in), row.out) << row.in;
    }
}

TEST(ConsoleText, TheControlShowsTheLinesWithoutCarriageReturns)
{
    EXPECT_EQ(tqConsolePlainLines("Local Console\r\n----\r\nx\r\r\n"), "Local Console\n----\nx\n");
}

TEST(ConsoleText, BelowTheLimitNothingIsDropped)
{
    std::string text = "first\r\n";
    EXPECT_EQ(tqConsoleAppend(text, "second\r\n", 15), 0u);
    EXPECT_EQ(text, "first\r\nsecond\r\n"); // exactly 15 characters
}

TEST(ConsoleText, AtTheLimitTheOldestWholeLinesGo)
{
    std::string text = "one\r\ntwo\r\nthree\r\n"; // 17 characters
    EXPECT_EQ(tqConsoleAppend(text, "four\r\n", 18), 5u);
    EXPECT_EQ(text, "two\r\nthree\r\nfour\r\n");
    EXPECT_EQ(tqConsoleAppend(text, "a much longer line\r\n", 26), 12u); // 38 characters, 12 too many
    EXPECT_EQ(text, "four\r\na much longer line\r\n");
}

TEST(ConsoleText, ATextLongerThanTheLimitKeepsItsEnd)
{
    std::string text = "old\r\n";
    EXPECT_EQ(tqConsoleAppend(text, "0123456789", 4), 11u);
    EXPECT_EQ(text, "6789");
}

TEST(ConsoleText, AConsoleAtOneMebibyteKeepsTakingText)
{
    const std::string line(99, 'x');
    std::string text;
    for (int i = 0; i < 20000; ++i)
    {
        tqConsoleAppend(text, line + "\r\n");
    }
    EXPECT_LE(text.size(), size_t(1048576));
    EXPECT_GT(text.size(), size_t(1048576 - 101));
    tqConsoleAppend(text, "newest\r\n");
    EXPECT_EQ(text.substr(text.size() - 8), "newest\r\n");
    EXPECT_EQ(text.substr(0, 99), line); // the front is a whole line
}
