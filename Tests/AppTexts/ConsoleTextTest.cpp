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
    tqConsoleLog log(15);
    log.Append("first\r\n");
    EXPECT_EQ(log.Append("second\r\n"), 0u);
    EXPECT_EQ(log.Text(), "first\r\nsecond\r\n"); // exactly 15 characters
}

TEST(ConsoleText, AtTheLimitTheOldestWholeLinesGo)
{
    tqConsoleLog log(18);
    log.Append("one\r\ntwo\r\nthree\r\n"); // 17 characters
    EXPECT_EQ(log.Append("four\r\n"), 5u);
    EXPECT_EQ(log.Text(), "two\r\nthree\r\nfour\r\n");
    tqConsoleLog wider(26);
    wider.Append(log.Text());
    EXPECT_EQ(wider.Append("a much longer line\r\n"), 12u); // 38 characters, 12 too many
    EXPECT_EQ(wider.Text(), "four\r\na much longer line\r\n");
}

TEST(ConsoleText, ATextLongerThanTheLimitKeepsItsEnd)
{
    tqConsoleLog log(4);
    log.Append("ol\r\n");
    EXPECT_EQ(log.Append("0123456789"), 10u);
    EXPECT_EQ(log.Text(), "6789");
}

TEST(ConsoleText, AConsoleAtOneMebibyteKeepsTakingText)
{
    const std::string line(99, 'x');
    tqConsoleLog log;
    for (int i = 0; i < 20000; ++i)
    {
        log.Append(line + "\r\n");
    }
    EXPECT_LE(log.Size(), size_t(1048576));
    EXPECT_GT(log.Size(), size_t(1048576 - 101));
    log.Append("newest\r\n");
    EXPECT_EQ(log.Text().substr(log.Size() - 8), "newest\r\n");
    EXPECT_EQ(log.Text().substr(0, 99), line); // the front is a whole line
}

// Against the plain rule (append, then erase what tqConsoleTrimLength says from the front) over texts
// of every length from a line to several limits, past many moves of the kept text.
TEST(ConsoleText, TheLogKeepsWhatTrimmingAPlainTextKeeps)
{
    const size_t limit = 1000;
    tqConsoleLog log(limit);
    std::string plain;
    for (int i = 0; i < 3000; ++i)
    {
        const std::string added = std::to_string(i) +
                                  std::string(size_t(i * 7919 % 1500), 'a' + char(i % 26)) +
                                  (i % 5 == 0 ? "" : "\r\n");
        plain += added;
        const size_t cut = tqConsoleTrimLength(plain, limit);
        plain.erase(0, cut);
        ASSERT_EQ(log.Append(added), cut) << i;
        ASSERT_EQ(log.Text(), plain) << i;
    }
}

TEST(ConsoleText, ATrimWithoutALineStartNeverCutsACharacter)
{
    // "\xC3\xA9" is one character; the last 3 bytes would begin inside it.
    EXPECT_EQ(tqConsoleTrimLength("ab\xC3\xA9\xC3\xA9", 3), 4u);
    tqConsoleLog log(3);
    EXPECT_EQ(log.Append("ab\xC3\xA9\xC3\xA9"), 4u);
    EXPECT_EQ(log.Text(), "\xC3\xA9");
}

TEST(ConsoleText, TheControlCountsBytesWithoutCarriageReturns)
{
    // "caf\xC3\xA9\r\n" is held as six bytes: c, a, f, the accented e's two and the line feed.
    const std::string text = "caf\xC3\xA9\r\nx\xE2\x82\xAC\r\r\n";
    EXPECT_EQ(tqConsoleShownLength(text, 7), 6u);
    EXPECT_EQ(tqConsoleShownLength(text, text.size()), 11u);
    EXPECT_EQ(tqConsoleShownLength(text, 0), 0u);
    EXPECT_EQ(tqConsoleShownLength(text, text.size() + 5), 11u);
}
