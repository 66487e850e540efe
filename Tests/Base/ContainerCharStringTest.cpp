/*
 * Checks tqCharString as an owning, NUL-terminated string built on tqArray, together with its
 * static helpers for raw C text. The array's size counts the terminator, so the length is one less
 * and even an empty string holds one byte. Many tests therefore check capacity next to text, to
 * show which operations size their storage exactly and which leave room to grow. Others pass a
 * string its own text as an argument, because growing or rewriting it moves or changes that
 * source. The tables list inputs with their results, and the fixture's block counts show whether
 * storage was returned.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Common/Base/Container/String/tqCharString.h"
#include "Tests/Base/Support/tqCommaLocale.h"
#include "Tests/Base/Support/tqContainerTestMemory.h"

namespace
{
class ContainerCharStringTest : public ::testing::Test
{
protected:
    tqContainerTestMemory m_memory;
};

// Turns the parts into standard strings, in order, so that a failed comparison prints the text
// itself.
std::vector<std::string> pieces(const tqArray<tqCharString>& parts)
{
    std::vector<std::string> out;
    for (const tqCharString& p : parts)
    {
        out.push_back(p.cString());
    }
    return out;
}

TEST_F(ContainerCharStringTest, EmptyStringHoldsOneAllocatedByte)
{
    tqCharString s;
    // The single element is the NUL, so cString returns readable text even for a string that was
    // never assigned.
    EXPECT_EQ(s.getArray().getSize(), 1);
    EXPECT_EQ(s.getCapacity(), 1);
    EXPECT_EQ(s.getLength(), 0);
    EXPECT_STREQ(s.cString(), "");
    EXPECT_EQ(m_memory.liveBlocks(), 1);
}

TEST_F(ContainerCharStringTest, ConstructionCopiesExactly)
{
    tqCharString a("hello");
    EXPECT_EQ(a.getLength(), 5);
    EXPECT_EQ(a.getCapacity(), 6);
    tqCharString b(a);
    EXPECT_NE(b.cString(), a.cString());
    EXPECT_TRUE(b == a);
    tqCharString prefix("hello world", 4);
    EXPECT_STREQ(prefix.cString(), "hell");
    tqCharString clipped("hi", 50); // never reads past the text
    EXPECT_STREQ(clipped.cString(), "hi");
    // A null pointer is accepted and treated as empty text.
    tqCharString null(nullptr);
    EXPECT_STREQ(null.cString(), "");
    b = "other";
    EXPECT_STREQ(b.cString(), "other");
    b = b; // self-assignment keeps the text
    EXPECT_STREQ(b.cString(), "other");
    // The source lies inside the string's own block, one character in, so it has to be read before
    // that block is freed or overwritten.
    b = b.cString() + 1; // from its own storage
    EXPECT_STREQ(b.cString(), "ther");
    tqCharString moved(std::move(b));
    EXPECT_STREQ(moved.cString(), "ther");
    // A moved-from string still yields valid, empty text, and the append below shows that it can
    // be filled again.
    EXPECT_STREQ(b.cString(), "");
    b += "x"; // a moved-from string is still usable
    EXPECT_STREQ(b.cString(), "x");
}

struct SplitCase
{
    const char* text;
    std::vector<std::string> expected;
};

TEST_F(ContainerCharStringTest, SplitKeepsEmptyPiecesButNotAnEmptyRest)
{
    // Each separator ends a piece, even an empty one, while whatever follows the last separator
    // counts only when it is not empty. So "a,,b," gives a, an empty piece and b, and a lone comma
    // gives one empty piece.
    const SplitCase cases[] = {
        {"a,,b,", {"a", "", "b"}},
        {",a", {"", "a"}},
        {"", {}},
        {"abc", {"abc"}},
        {",", {""}},
        {",,", {"", ""}},
        {"x,y", {"x", "y"}},
        {"a,b,,", {"a", "b", ""}},
    };
    for (const SplitCase& c : cases)
    {
        tqArray<tqCharString> out;
        tqCharString(c.text).split(',', out);
        EXPECT_EQ(pieces(out), c.expected) << '"' << c.text << '"';
    }
    // Pieces are appended to what the array holds.
    tqArray<tqCharString> out;
    out.pushBack(tqCharString("first"));
    tqCharString("1;2").split(';', out);
    EXPECT_EQ(pieces(out), (std::vector<std::string>{"first", "1", "2"}));
}

TEST_F(ContainerCharStringTest, PrintfGrowsThenFitsStorageExactly)
{
    tqCharString s;
    const std::string expected(300, 'q');
    ASSERT_EQ(s.printf("%s", expected.c_str()), 300);
    EXPECT_EQ(s.getArray().getSize(), 301);
    // 300 characters plus the NUL; the room gained while formatting is trimmed off afterwards.
    EXPECT_EQ(s.getCapacity(), 301);
    EXPECT_EQ(std::string(s.cString()), expected);

    // A short text formats in one go and is trimmed to its size.
    ASSERT_EQ(s.printf("%d-%s", 42, "x"), 4);
    EXPECT_STREQ(s.cString(), "42-x");
    EXPECT_EQ(s.getCapacity(), 5);

    // Much longer than any first guess: several rounds of growth.
    const std::string longText(100000, 'z');
    // The two angle brackets bring the length to 100002, and the NUL brings the capacity to
    // 100003.
    ASSERT_EQ(s.printf("<%s>", longText.c_str()), 100002);
    EXPECT_EQ(s.getCapacity(), 100003);
    EXPECT_EQ(std::string(s.cString()), "<" + longText + ">");

    ASSERT_EQ(s.printf("%s", ""), 0);
    EXPECT_EQ(s.getArray().getSize(), 1);
    EXPECT_EQ(m_memory.memory().m_mismatches, 0);
}

TEST_F(ContainerCharStringTest, PrintfTextOfExactlyTheCapacityGrows)
{
    // 63 bytes of capacity is enough to format into directly; a 63-character text leaves no room for
    // the NUL and must grow.
    tqCharString s;
    ASSERT_EQ(s.getArray().reserveExactly(63), TQ_SUCCESS);
    const std::string text(63, 'k');
    // The result counts characters without the NUL, so 63 is returned although 64 bytes are
    // needed.
    ASSERT_EQ(s.printf("%s", text.c_str()), 63);
    EXPECT_EQ(std::string(s.cString()), text);
    EXPECT_EQ(s.getCapacity(), 64);
}

TEST_F(ContainerCharStringTest, PrintfUsesTheCLocale)
{
    tqCommaLocale commaLocale;
    if (!commaLocale.isActive())
    {
        GTEST_SKIP() << "no locale with a decimal comma could be made";
    }
    char runtime[16];
    std::snprintf(runtime, sizeof(runtime), "%.1f", 2.5);
    // If the runtime did not write a comma here, the checks below would pass without proving
    // anything about locale independence.
    ASSERT_STREQ(runtime, "2,5"); // the runtime's own formatting does follow the locale
    tqCharString s;
    s.printf("%.2f", 1.5);
    char buffer[16];
    tqCharString::snprintf(buffer, sizeof(buffer), "%.1f", 2.5);
    EXPECT_STREQ(s.cString(), "1.50");
    EXPECT_STREQ(buffer, "2.5");
    EXPECT_EQ(tqCharString::atof("3.25"), 3.25);
    // The comma is not a decimal point here, so parsing stops in front of it and returns 3.
    EXPECT_EQ(tqCharString::atof("3,25"), 3.0);
}

TEST_F(ContainerCharStringTest, PrintfFailureLeavesAnEmptyString)
{
    tqCharString s("keep?");
    m_memory.refuseFrom(1);
    // A refused allocation gives a negative result and an empty string. The earlier text is not
    // kept, so a caller cannot count on it after a failure.
    EXPECT_LT(s.printf("%s", std::string(500, 'a').c_str()), 0);
    EXPECT_STREQ(s.cString(), "");
    m_memory.refuseNothing();
    EXPECT_EQ(s.printf("%s", "ok"), 2);
    EXPECT_STREQ(s.cString(), "ok");
}

struct BoundedCase
{
    // The size in bytes includes the NUL, so 4 is just enough for "abc" while 3 leaves room for
    // only "ab".
    int size;
    const char* text;
    int expectedResult;
    const char* expectedBuffer;
};

TEST_F(ContainerCharStringTest, BoundedSnprintfIsNegativeWhenTheTextDidNotFit)
{
    const BoundedCase cases[] = {
        {10, "abc", 3, "abc"}, {4, "abc", 3, "abc"}, // exactly fits with its NUL
        {3, "abc", -1, "ab"},  {1, "abc", -1, ""},   // truncated but always terminated
        {1, "", 0, ""},        {8, "0123456789", -1, "0123456"},
    };
    for (const BoundedCase& c : cases)
    {
        char buffer[16];
        // Filling with '#' first makes any write past the bound visible. The largest size in the
        // table is 10, so the byte checked at that index lies within the 16.
        std::memset(buffer, '#', sizeof(buffer));
        EXPECT_EQ(tqCharString::snprintf(buffer, c.size, "%s", c.text), c.expectedResult) << c.size << c.text;
        EXPECT_STREQ(buffer, c.expectedBuffer) << c.size << c.text;
        EXPECT_EQ(buffer[c.size], '#') << "wrote past the bound";
    }
    char untouched = '#';
    // With a size of 0 there is no room even for the NUL, so nothing may be written.
    EXPECT_LT(tqCharString::snprintf(&untouched, 0, "%s", "x"), 0);
    EXPECT_EQ(untouched, '#');

    char buffer[32];
    // 0xBEEF + 1 is 0xBEF0. The result is four digits, a bar, "z" padded to three and another bar,
    // 9 characters in all.
    EXPECT_EQ(tqCharString::sprintf(buffer, "%04x|%-3s|", 0xBEEF + 1, "z"), 9);
    EXPECT_STREQ(buffer, "bef0|z  |");
}

TEST_F(ContainerCharStringTest, CaseConversionTouchesOnlyAsciiLetters)
{
    // The bytes 0xE9 and 0xC9 are the two cases of one accented letter in Latin-1, so a conversion
    // that followed such a character set would change them.
    tqCharString s("aZ09_\xe9\xc9!");
    // asUpperCase and asLowerCase return new strings and leave s alone, while makeUpperCase and
    // makeLowerCase change it in place.
    EXPECT_STREQ(s.asUpperCase().cString(), "AZ09_\xe9\xc9!");
    EXPECT_STREQ(s.asLowerCase().cString(), "az09_\xe9\xc9!");
    s.makeUpperCase();
    EXPECT_STREQ(s.cString(), "AZ09_\xe9\xc9!");
    s.makeLowerCase();
    EXPECT_STREQ(s.cString(), "az09_\xe9\xc9!");
    char text[] = "MiXeD";
    EXPECT_EQ(tqCharString::strLwr(text), text);
    EXPECT_STREQ(text, "mixed");
    EXPECT_STREQ(tqCharString::strUpr(text), "MIXED");
    // '@' and '[' are the ASCII neighbours of 'A' and 'Z', so a range check that is off by one
    // would convert them.
    EXPECT_EQ(tqCharString::toUpper('@'), '@');
    EXPECT_EQ(tqCharString::toLower('['), '[');
}

struct CompareCase
{
    const char* a;
    const char* b;
    int strCmp;
    int strCasecmp;
};

TEST_F(ContainerCharStringTest, ComparisonsGiveMinusOneZeroOrOne)
{
    // The two functions rank bytes above 0x7F differently. strCmp sees 0x80 as 128, above 'a' at
    // 97, but strCasecmp sees it as -128, below it.
    const CompareCase cases[] = {
        {"abc", "ABD", 1, -1}, {"", "", 0, 0},        {"abc", "abc", 0, 0}, {"ab", "abc", -1, -1},
        {"abc", "ab", 1, 1},   {"ABC", "abc", -1, 0}, {"\x80", "a", 1, -1}, // unsigned vs signed bytes
        {"a", "\xff", -1, 1},  {"zz", "zZa", 1, -1},
    };
    for (const CompareCase& c : cases)
    {
        EXPECT_EQ(tqCharString::strCmp(c.a, c.b), c.strCmp) << c.a << " " << c.b;
        EXPECT_EQ(tqCharString::strCasecmp(c.a, c.b), c.strCasecmp) << c.a << " " << c.b;
        // Swapping the arguments has to flip the sign exactly, so each row checks both directions.
        EXPECT_EQ(tqCharString::strCmp(c.b, c.a), -c.strCmp) << c.a << " " << c.b;
        EXPECT_EQ(tqCharString::strCasecmp(c.b, c.a), -c.strCasecmp) << c.a << " " << c.b;
    }
    EXPECT_EQ(tqCharString::strNcasecmp("abcX", "ABCy", 3), 0);
    EXPECT_EQ(tqCharString::strNcasecmp("abcX", "ABCy", 4), -1);
    // The limit is larger than the text, so the comparison has to end at the NUL.
    EXPECT_EQ(tqCharString::strNcasecmp("a", "a", 10), 0);
    EXPECT_EQ(tqCharString::strNcmp("abcX", "abcY", 3), 0);
    // Only the sign is checked here, unlike the exact -1 expected from strNcasecmp.
    EXPECT_LT(tqCharString::strNcmp("abcX", "abcY", 4), 0);
    // Bytes compare as unsigned, so 0xFF ranks above 0x02.
    EXPECT_EQ(tqCharString::memCmp("\x01\xff", "\x01\x02", 2), 1);
    EXPECT_EQ(tqCharString::memCmp("\x01\x02", "\x01\xff", 2), -1);
    EXPECT_EQ(tqCharString::memCmp("ab", "ab", 2), 0);
    EXPECT_EQ(tqCharString::memCmp("a", "b", 0), 0);

    EXPECT_TRUE(tqCharString("x") == "x");
    EXPECT_TRUE(tqCharString("x") != "X");
    EXPECT_TRUE(tqCharString("x") != tqCharString("xy"));
}

struct ReplaceCase
{
    const char* text;
    const char* from;
    const char* to;
    tqCharString::ReplaceType type;
    const char* expected;
    bool replaced;
};

TEST_F(ContainerCharStringTest, SubstringReplacement)
{
    // The search resumes after the text just handled. In "aaa" the match at 0 uses up two
    // characters and leaves one, giving "ba". Inserted text is not searched again either, so
    // replacing x by xx in "xx" ends at four characters instead of going on for ever.
    const ReplaceCase cases[] = {
        {"aXbXc", "X", "YY", tqCharString::REPLACE_ALL, "aYYbYYc", true},
        {"aXbXc", "X", "YY", tqCharString::REPLACE_ONE, "aYYbXc", true},
        {"abab", "ab", "a", tqCharString::REPLACE_ALL, "aa", true},
        {"aaa", "aa", "b", tqCharString::REPLACE_ALL, "ba", true}, // matches do not overlap
        {"abc", "x", "y", tqCharString::REPLACE_ALL, "abc", false},
        {"abc", "", "y", tqCharString::REPLACE_ALL, "abc", false}, // an empty pattern matches nothing
        {"abc", "abc", "", tqCharString::REPLACE_ALL, "", true},
        {"xx", "x", "xx", tqCharString::REPLACE_ALL, "xxxx", true},
        {"", "a", "b", tqCharString::REPLACE_ALL, "", false},
        {"one two", " ", "\t", tqCharString::ReplaceType(7), "one\ttwo", true}, // any non-zero replaces all
    };
    for (const ReplaceCase& c : cases)
    {
        const tqCharString text(c.text);
        EXPECT_STREQ(text.replace(tqCharString(c.from), tqCharString(c.to), c.type).cString(), c.expected)
            << c.text;
        EXPECT_STREQ(text.cString(), c.text);
        // A second copy is needed because replace leaves its string unchanged, while
        // replaceInplace rewrites it and returns whether anything matched.
        tqCharString inPlace(c.text);
        EXPECT_EQ(inPlace.replaceInplace(tqCharString(c.from), tqCharString(c.to), c.type), c.replaced)
            << c.text;
        EXPECT_STREQ(inPlace.cString(), c.expected) << c.text;
        // The length comes from the array size rather than from the position of the NUL, so the
        // two could disagree if the size were not updated.
        EXPECT_EQ(inPlace.getLength(), tqInt32(std::strlen(c.expected)));
    }
}

TEST_F(ContainerCharStringTest, InPlaceReplacementKeepsOrMovesStorage)
{
    tqCharString shrink("abab");
    const char* before = shrink.cString();
    ASSERT_TRUE(shrink.replaceInplace(tqCharString("ab"), tqCharString("a"), tqCharString::REPLACE_ALL));
    // This compares addresses, not text: a result that is no longer than the original is written
    // into the same block.
    EXPECT_EQ(shrink.cString(), before);
    EXPECT_STREQ(shrink.cString(), "aa");

    tqCharString grow("abab");
    const char* old = grow.cString();
    ASSERT_TRUE(grow.replaceInplace(tqCharString("a"), tqCharString("xyz"), tqCharString::REPLACE_ALL));
    EXPECT_NE(grow.cString(), old);
    EXPECT_STREQ(grow.cString(), "xyzbxyzb");
    // Each of the two replacements adds 2 characters to the original 4, which makes 8 plus the
    // NUL.
    EXPECT_EQ(grow.getCapacity(), 9);
    EXPECT_EQ(m_memory.liveBlocks(), 2); // the old storage was freed

    // The string itself as an argument.
    tqCharString self("ab");
    // Here the replacement text is the very string being rewritten, so it has to be the original
    // "ab" throughout. In the next call the string is its own pattern and matches as a whole.
    ASSERT_TRUE(self.replaceInplace(tqCharString("b"), self, tqCharString::REPLACE_ALL));
    EXPECT_STREQ(self.cString(), "aab");
    ASSERT_TRUE(self.replaceInplace(self, tqCharString("z"), tqCharString::REPLACE_ALL));
    EXPECT_STREQ(self.cString(), "z");
}

TEST_F(ContainerCharStringTest, CharacterReplacement)
{
    tqCharString s("a.b.c");
    EXPECT_STREQ(s.replace('.', '/', tqCharString::REPLACE_ONE).cString(), "a/b.c");
    EXPECT_STREQ(s.replace('.', '/', tqCharString::REPLACE_ALL).cString(), "a/b/c");
    EXPECT_FALSE(s.replaceInplace('x', 'y', tqCharString::REPLACE_ALL));
    EXPECT_TRUE(s.replaceInplace('.', '-', tqCharString::REPLACE_ALL));
    EXPECT_STREQ(s.cString(), "a-b-c");
}

TEST_F(ContainerCharStringTest, FindAllOccurrences)
{
    tqArray<tqInt32> positions;
    EXPECT_TRUE(tqCharString::findAllOccurrences("abcabcab", "ab", positions, true));
    EXPECT_EQ(std::vector<tqInt32>(positions.begin(), positions.end()), (std::vector<tqInt32>{0, 3, 6}));
    // With the last argument false the search stops at the first match, so 2 is found but 5 is
    // not. The list is replaced by each call rather than added to, and a failed search leaves it
    // empty.
    EXPECT_TRUE(tqCharString::findAllOccurrences("abcabcab", "ca", positions, false));
    EXPECT_EQ(std::vector<tqInt32>(positions.begin(), positions.end()), (std::vector<tqInt32>{2}));
    EXPECT_FALSE(tqCharString::findAllOccurrences("abc", "d", positions, true));
    EXPECT_EQ(positions.getSize(), 0);
}

TEST_F(ContainerCharStringTest, IndexOfAndLastIndexOfBounds)
{
    const tqCharString s("abcabc");
    EXPECT_EQ(s.indexOf('b'), 1);
    EXPECT_EQ(s.indexOf('b', 2), 4);
    // The end is exclusive: 'b' sits at 1 and 4, so a search from 2 up to 4 misses both. A
    // negative start counts as 0.
    EXPECT_EQ(s.indexOf('b', 2, 4), -1);
    EXPECT_EQ(s.indexOf('a', 7), -1); // start beyond the length
    EXPECT_EQ(s.indexOf('a', 6), -1);
    EXPECT_EQ(s.indexOf('\0'), -1); // the NUL is not part of the text
    EXPECT_EQ(s.indexOf('a', -5), 0);
    EXPECT_EQ(s.lastIndexOf('a'), 3);
    EXPECT_EQ(s.lastIndexOf('c', 0, 100), 5); // end beyond the length searches from the last character
    EXPECT_EQ(s.lastIndexOf('c', 0, 5), 2);
    // The start is a lower bound for the backward search as well: 'a' occurs at 0 and 3, so a
    // start of 1 finds 3 and a start of 4 finds nothing.
    EXPECT_EQ(s.lastIndexOf('a', 1), 3);
    EXPECT_EQ(s.lastIndexOf('a', 4), -1);
    EXPECT_EQ(tqCharString().lastIndexOf('a'), -1);
}

TEST_F(ContainerCharStringTest, BeginsWithAndEndsWith)
{
    const tqCharString s("file.tqx");
    EXPECT_TRUE(s.beginsWith("file"));
    // Empty text is a prefix and a suffix of every string, including an empty one, whereas text
    // longer than the string never matches.
    EXPECT_TRUE(s.beginsWith(""));
    EXPECT_TRUE(s.beginsWith("file.tqx"));
    EXPECT_FALSE(s.beginsWith("file.tqxx"));
    EXPECT_FALSE(s.beginsWith("File"));
    EXPECT_TRUE(s.endsWith(".tqx"));
    EXPECT_TRUE(s.endsWith(""));
    EXPECT_TRUE(s.endsWith(tqCharString("file.tqx")));
    EXPECT_FALSE(s.endsWith("afile.tqx")); // longer than the string
    EXPECT_FALSE(s.endsWith(tqCharString(".TQX")));
    EXPECT_TRUE(tqCharString().endsWith(""));
}

TEST_F(ContainerCharStringTest, AppendingGrowsToTwiceTheCapacity)
{
    tqCharString s("ab"); // capacity 3
    s += "c";
    EXPECT_STREQ(s.cString(), "abc");
    EXPECT_EQ(s.getCapacity(), 6); // twice the old capacity beats the new size 4
    s += tqCharString("defghijklmnop");
    EXPECT_STREQ(s.cString(), "abcdefghijklmnop");
    // 16 characters plus the NUL need 17 bytes, more than twice the old capacity of 6.
    EXPECT_EQ(s.getCapacity(), 17); // the new size beats twice the capacity
    s += s;                         // its own text, which growing moves
    EXPECT_STREQ(s.cString(), "abcdefghijklmnopabcdefghijklmnop");
    // Doubling 17 gave 34 bytes, but 34 characters plus the NUL need 35, so this append grows the
    // string too while its source points at the last two characters of the old block.
    s += s.cString() + 30;
    EXPECT_STREQ(s.cString(), "abcdefghijklmnopabcdefghijklmnopop");
    s += "";
    s += static_cast<const char*>(nullptr);
    EXPECT_EQ(s.getLength(), 34);
}

TEST_F(ContainerCharStringTest, ConcatenationMakesExactlySizedStrings)
{
    const tqCharString a("left");
    const tqCharString sum = a + "+" + tqCharString("right");
    EXPECT_STREQ(sum.cString(), "left+right");
    // Unlike appending, concatenation reserves nothing extra: 4 + 1 + 5 characters and the NUL.
    EXPECT_EQ(sum.getCapacity(), 11);
    EXPECT_STREQ((a + "").cString(), "left");
    EXPECT_EQ((tqCharString() + tqCharString()).getCapacity(), 1);
}

TEST_F(ContainerCharStringTest, NumberConversion)
{
    struct Case
    {
        const char* text;
        int base;
        int expected;
    };
    // Base 0 takes the base from the prefix, so "0x1F" is read as hexadecimal and "017" as octal,
    // 8 + 7 = 15. Values go through 32 unsigned bits: 4294967295 is all ones and reads as -1, and
    // larger magnitudes stop at that same pattern, whichever sign they carry. A sign has to be
    // followed directly by a digit, otherwise the result is 0.
    const Case cases[] = {
        {"123", 10, 123},
        {"  42xyz", 10, 42},
        {"0x1F", 0, 31},
        {"017", 0, 15},
        {"z", 36, 35},
        {"ff", 16, 255},
        {"-1", 10, -1},
        {"+7", 10, 7},
        {"4294967295", 10, -1},
        {"99999999999", 10, -1},
        {"-99999999999", 10, -1},
        {"--1", 10, 0},
        {"- 1", 10, 0},
        {"", 10, 0},
        {"abc", 10, 0},
        {"2147483648", 10, INT32_MIN},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(tqCharString::atoi(c.text, c.base), c.expected) << c.text;
    }
    EXPECT_EQ(tqCharString::atof("2.5e3"), 2500.0);
    // Conversion uses the longest leading part that forms a number and ignores the rest; with no
    // such part it returns 0.
    EXPECT_EQ(tqCharString::atof("-0.125x"), -0.125);
    EXPECT_EQ(tqCharString::atof("nothing"), 0.0);
}

TEST_F(ContainerCharStringTest, DuplicatesComeFromTheThreadMemory)
{
    char* copy = tqCharString::strDup("duplicate");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "duplicate");
    char* part = tqCharString::strNdup("duplicate", 3);
    EXPECT_STREQ(part, "dup");
    // The limit of 10 exceeds the text, so copying ends at the NUL.
    char* whole = tqCharString::strNdup("ab", 10);
    EXPECT_STREQ(whole, "ab");
    EXPECT_EQ(tqCharString::strDup(nullptr), nullptr);
    // The caller owns each duplicate and has to return it to the thread memory itself.
    tqThreadMemory::getInstance().deallocate(copy);
    tqThreadMemory::getInstance().deallocate(part);
    tqThreadMemory::getInstance().deallocate(whole);
    EXPECT_EQ(m_memory.liveBlocks(), 0);
}

TEST_F(ContainerCharStringTest, RawStringAndMemoryFunctions)
{
    char buffer[16];
    EXPECT_EQ(tqCharString::strCpy(buffer, "copy"), buffer);
    EXPECT_STREQ(buffer, "copy");
    EXPECT_EQ(tqCharString::strLen(buffer), 4);
    tqCharString::strNcpy(buffer, "xy", 0); // nothing when n is 0
    EXPECT_STREQ(buffer, "copy");
    // The count of 3 includes the NUL. With 2, the end of the earlier "copy" would remain and the
    // text would read "xypy".
    tqCharString::strNcpy(buffer, "xy", 3);
    EXPECT_STREQ(buffer, "xy");
    const char* text = "path/to/file";
    EXPECT_EQ(tqCharString::strStr(text, "to"), text + 5);
    EXPECT_EQ(tqCharString::strStr(text, "no"), nullptr);
    EXPECT_EQ(tqCharString::strChr(text, '/'), text + 4);
    EXPECT_EQ(tqCharString::strRchr(text, '/'), text + 7);
    EXPECT_EQ(tqCharString::strChr(text, '#'), nullptr);

    char overlap[] = "abcdef";
    // Source and destination overlap by three bytes. A plain copy from the front would reread
    // bytes it had just written and spread the first 'a' through the range.
    tqCharString::memMove(overlap + 1, overlap, 4);
    EXPECT_STREQ(overlap, "aabcdf");
    // Only the two counted bytes are copied and no NUL is added, so the rest of the text stays
    // attached.
    tqCharString::memCpy(overlap, "XY", 2);
    EXPECT_STREQ(overlap, "XYbcdf");
    tqCharString::memSet(overlap, '-', 3);
    EXPECT_STREQ(overlap, "---cdf");
}
} // namespace
