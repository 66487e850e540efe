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

TEST(ConsoleText, TheControlShowsEveryByteThatIsNotUtf8AsAReplacementCharacter)
{
    const std::string bad = "\xEF\xBF\xBD";
    const struct
    {
        std::string in;
        std::string out;
    } cases[] = {
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"a\xFF"
         "b",
         "a" + bad + "b"},
        {"\xC3", bad},                               // cut short at the end
        {"\xC3(", bad + "("},                        // a lead byte without its follower
        {"\xC0\xAF", bad + bad},                     // overlong '/'
        {"\xE0\x80\xAF", bad + bad + bad},           // overlong, three bytes
        {"\xED\xA0\x80", bad + bad + bad},           // a surrogate
        {"\xF4\x90\x80\x80", bad + bad + bad + bad}, // past U+10FFFF
        {"\x80x\r\n", bad + "x\n"},                  // a lone follower
    };
    for (const auto& row : cases)
    {
        EXPECT_EQ(tqConsolePlainLines(row.in), row.out) << row.in;
    }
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
    EXPECT_GT(text.size(), size_t(786432 - 101)); // never below the block it is trimmed to
    tqConsoleAppend(text, "newest\r\n");
    EXPECT_EQ(text.substr(text.size() - 8), "newest\r\n");
    EXPECT_EQ(text.substr(0, 99), line); // the front is a whole line
}

TEST(ConsoleText, AFullConsoleDropsOneBlockOfWholeLinesAndThenTakesLinesWithoutTrimming)
{
    // 101-character lines: the first trim comes with the line that passes 1,048,576 characters and
    // leaves at most 786,432, a whole number of lines; the next 2,595 lines fit again without a trim,
    // so a full console rewrites its control once per quarter of its limit, not once per line.
    const std::string line = std::string(99, 'x') + "\r\n";
    std::string text;
    size_t appended = 0;
    size_t dropped = 0;
    while (dropped == 0)
    {
        dropped = tqConsoleAppend(text, line);
        ++appended;
    }
    EXPECT_EQ(appended, size_t(1048576 / 101 + 1));
    EXPECT_EQ(text.size(), size_t(786432 / 101 * 101));
    EXPECT_EQ(dropped % 101, 0u);
    size_t quiet = 0;
    while (tqConsoleAppend(text, line) == 0)
    {
        ++quiet;
    }
    EXPECT_EQ(quiet, size_t((1048576 - 786432 / 101 * 101) / 101));
    EXPECT_EQ(text.size() % 101, 0u);
}
