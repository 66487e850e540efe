// The consoles' text rules: line ends as the callers' texts become them, the plain lines the control
// shows, and the limit at which the oldest lines go so that the newest text stays.

#include <gtest/gtest.h>

#include <string>

#include "App/Texts/tqConsoleText.h"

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

TEST(ConsoleText, EveryByteThatIsNotUtf8BecomesAReplacementCharacter)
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
        {"\x80x\r\n", bad + "x\r\n"},                // a lone follower
    };
    for (const auto& row : cases)
    {
        EXPECT_EQ(tqConsoleValidUtf8(row.in), row.out) << row.in;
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
    EXPECT_GT(text.size(), size_t(1048576 - 101));
    tqConsoleAppend(text, "newest\r\n");
    EXPECT_EQ(text.substr(text.size() - 8), "newest\r\n");
    EXPECT_EQ(text.substr(0, 99), line); // the front is a whole line
}

TEST(ConsoleText, ATrimWithoutALineStartNeverCutsACharacter)
{
    // "\xC3\xA9" is one character; the last 3 bytes would begin inside it.
    std::string text = "ab\xC3\xA9\xC3\xA9";
    EXPECT_EQ(tqConsoleTrimLength(text, 3), 4u);
    EXPECT_EQ(tqConsoleAppend(text, "", 3), 4u);
    EXPECT_EQ(text, "\xC3\xA9");
}

TEST(ConsoleText, TheControlCountsCharactersWithoutCarriageReturns)
{
    // "caf\xC3\xA9\r\n" is shown as five characters: c, a, f, the accented e and the line feed.
    const std::string text = "caf\xC3\xA9\r\nx\xE2\x82\xAC\r\r\n";
    EXPECT_EQ(tqConsoleShownLength(text, 7), 5u);
    EXPECT_EQ(tqConsoleShownLength(text, text.size()), 8u);
    EXPECT_EQ(tqConsoleShownLength(text, 0), 0u);
}
