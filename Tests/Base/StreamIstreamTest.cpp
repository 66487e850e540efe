// Text input: what each read yields and exactly how much of the input it consumes.

#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/System/Io/IStream/tqIstream.h"
#include "Common/Base/System/Io/Reader/Buffered/tqBufferedStreamReader.h"
#include "Common/Base/System/Io/Reader/Memory/tqMemoryStreamReader.h"
#include "Tests/Base/Support/tqCommaLocale.h"
#include "Tests/Base/Support/tqTestMemory.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <vector>
#include <string>

namespace
{
class StreamIstreamTest : public ::testing::Test
{
protected:
    tqTestMemory m_memory;
};

// Everything the stream has not consumed yet.
std::string rest(tqIstream& is)
{
    std::string s;
    char c;
    // Reads byte by byte until nothing comes. This drains the stream, so it has to be the last
    // check made on it.
    while (is.read(&c, 1) == 1)
    {
        s += c;
    }
    return s;
}

template <typename T> struct IntCase
{
    const char* m_input;
    T m_value;
    const char* m_rest;
};

// The table's length is deduced from the array, so a case can be added without changing a count.
template <typename T, size_t N> void runIntCases(const IntCase<T> (&cases)[N])
{
    for (const IntCase<T>& c : cases)
    {
        tqIstream is(c.m_input, int(std::strlen(c.m_input)));
        is.m_memSizeAndFlags = 0;
        // No table expects 77, so a read that leaves the variable alone cannot pass for one that
        // stored a result.
        T v = T(77);
        is >> v;
        EXPECT_EQ(v, c.m_value) << '"' << c.m_input << '"';
        EXPECT_EQ(rest(is), c.m_rest) << '"' << c.m_input << '"';
    }
}
} // namespace

TEST_F(StreamIstreamTest, Int32InThreeBases)
{
    // Leading whitespace is skipped, a sign may come before the prefix, and the prefix picks the
    // base. The four-byte rule explains the pairs: "0xA " reads as 10, while "0xA" is one byte
    // short, so only its zero is taken. A magnitude that fits 32 bits unsigned keeps its low bits
    // when positive, so 4294967295 becomes -1; one more is clamped to the maximum. Negative
    // numbers are clamped as soon as they fall below the signed minimum.
    const IntCase<tqInt32> cases[] = {
        {"  0x1F word", 31, " word"},
        {"017 ", 15, " "},
        {"-12abc", -12, "abc"},
        {"0xA ", 10, " "},
        {"0X1f ", 31, " "},
        {"0xff", 255, ""},
        {"0xA", 0, "xA"},     // a prefix needs four bytes to count
        {"0x", 0, "x"},       //
        {"0xG1 ", 0, "xG1 "}, // no hexadecimal digit after the prefix
        {"08 ", 0, "8 "},     // octal: the zero is the prefix, 8 is no digit
        {"07", 7, ""},        // too short for a prefix: decimal
        {"0", 0, ""},
        {"+42 ", 42, " "},
        {"-", 0, ""},
        {"- 5", 0, " 5"},
        {"abc", 0, "abc"},
        {"", 0, ""},
        {" \t\r\n 123\n", 123, "\n"},
        {"-0x10z", -16, "z"},
        {"12345678901234567890123", 2147483647, ""}, // too long for 64 bits: clamped, all digits consumed
        {"4294967295", -1, ""},                      // fits 32 bits: the low bits, as ever
        {"0xFFFFFFFF ", -1, " "},
        {"4294967296", 2147483647, ""},
        {"-2147483648", std::numeric_limits<tqInt32>::min(), ""},
        {"-2147483649", std::numeric_limits<tqInt32>::min(), ""},
    };
    runIntCases(cases);
}

TEST_F(StreamIstreamTest, OtherIntegerWidths)
{
    // The same rule at 16 bits: 65535 still fits and becomes -1, while 70000 does not and is
    // clamped to 32767.
    const IntCase<tqInt16> i16[] = {
        {"-32768", -32768, ""}, {"65535", -1, ""}, {"70000", 32767, ""}, {"0x7fff", 32767, ""}};
    runIntCases(i16);
    // -40000 lies below the signed 16-bit minimum, so it is clamped to -32768, whose bits are
    // 0x8000. Plain wrapping would have given 25536.
    const IntCase<tqUint16> u16[] = {
        {"65535", 65535, ""}, {"-1", 65535, ""}, {"99999", 65535, ""}, {"-40000", 0x8000, ""}};
    runIntCases(u16);
    // Too large a number is clamped to the unsigned maximum here, where the signed type above
    // stops at 2147483647.
    const IntCase<tqUint32> u32[] = {{"4294967295 ", 4294967295u, " "},
                                     {"-1", 0xFFFFFFFFu, ""},
                                     {"077", 63u, ""},
                                     {"99999999999", 4294967295u, ""}};
    runIntCases(u32);
    // 18446744073709551615 is the largest 64-bit magnitude and still becomes -1; the next number
    // up no longer fits and is clamped.
    const IntCase<tqInt64> i64[] = {{"-9223372036854775808", std::numeric_limits<tqInt64>::min(), ""},
                                    {"9223372036854775807", std::numeric_limits<tqInt64>::max(), ""},
                                    {"0x7FFFFFFFFFFFFFFF", std::numeric_limits<tqInt64>::max(), ""},
                                    {"18446744073709551615", -1, ""},
                                    {"18446744073709551616", std::numeric_limits<tqInt64>::max(), ""},
                                    {"-99999999999999999999", std::numeric_limits<tqInt64>::min(), ""}};
    runIntCases(i64);
    const IntCase<tqUint64> u64[] = {{"18446744073709551615", std::numeric_limits<tqUint64>::max(), ""},
                                     {"0x123456789abcdef0", 0x123456789abcdef0ull, ""},
                                     {"99999999999999999999999", std::numeric_limits<tqUint64>::max(), ""}};
    runIntCases(u64);
}

TEST_F(StreamIstreamTest, RealsWithCommaOrPoint)
{
    struct Case
    {
        const char* m_input;
        double m_value;
        const char* m_rest;
    };
    // The run of number characters is consumed first and then converted as far as it makes sense:
    // "1,2,3 " loses five characters and yields 1.2, and "--" is consumed and yields 0. When no
    // number starts, the result is -1, which the value alone cannot tell from a real -1.
    const Case cases[] = {
        {"3,5", 3.5, ""},
        {"  3.25 x", 3.25, " x"},
        {"-1e3;", -1000.0, ";"},
        {"+.5", 0.5, ""},
        {",25", 0.25, ""},
        {"1.5E-2 ", 0.015, " "},
        {"a1", -1.0, "a1"}, // no number starts here: nothing
                            // consumed
        {"", -1.0, ""},
        {"1,2,3 ", 1.2, " "}, // the whole run is consumed, the conversion uses a prefix
        {"5-3", 5.0, ""},
        {"--", 0.0, ""},
        {"7e", 7.0, ""},
    };
    for (const Case& c : cases)
    {
        tqIstream is(c.m_input, int(std::strlen(c.m_input)));
        is.m_memSizeAndFlags = 0;
        // Different from the -1 stored when no number is found, so the test sees that the read
        // really wrote it.
        double d = 99.0;
        is >> d;
        EXPECT_DOUBLE_EQ(d, c.m_value) << c.m_input;
        EXPECT_EQ(rest(is), c.m_rest) << c.m_input;

        // The float read needs a stream of its own, because rest() has emptied the first one.
        tqIstream fs(c.m_input, int(std::strlen(c.m_input)));
        fs.m_memSizeAndFlags = 0;
        float f = 99.0f;
        fs >> f;
        EXPECT_FLOAT_EQ(f, float(c.m_value)) << c.m_input;
    }
}

// Every real reads to the very bits the C library's strtod gives (the process locale is "C" here):
// numbers the writers print with 9 and 17 digits, halfway and extreme cases, out of range both ways.
TEST_F(StreamIstreamTest, RealsReadToTheBitsOfStrtod)
{
    // The fixed texts cover the edges: 1e-400 underflows to zero, 1e400 overflows to infinity, and
    // 9007199254740993 is 2^53 + 1, halfway between two doubles. "-0" must keep its sign.
    std::vector<std::string> texts = {"0.1",
                                      "2.5e-324",
                                      "4.9406564584124654e-324",
                                      "1e-400",
                                      "1e400",
                                      "-1e400",
                                      "1.7976931348623157e308",
                                      "9007199254740993",
                                      "0.30000000000000004",
                                      "123456789012345678901234567890",
                                      "-0",
                                      "3.4028235e38",
                                      "1.17549435e-38",
                                      "+2.5",
                                      "0000.000100",
                                      "1e-5"};
    std::mt19937_64 rng(7);
    for (int i = 0; i < 2000; ++i)
    {
        // Random bit patterns spread over the whole range of exponents, very small and very large,
        // where random decimal values would cluster.
        const tqUint64 bits = rng();
        double d;
        std::memcpy(&d, &bits, sizeof(d));
        // NaN differs from itself, and infinity minus infinity is NaN, which differs from 0. For a
        // finite number both tests are false.
        if (d != d || d - d != 0.0)
        {
            continue; // no NaN or infinity: they are not written as numbers
        }
        char text[64];
        // 17 digits are enough to identify a double, but 9 are not. The expected value is
        // therefore computed from the text below and not taken from d.
        std::snprintf(text, sizeof(text), i % 2 == 0 ? "%.17g" : "%.9g", d);
        texts.push_back(text);
    }
    for (const std::string& text : texts)
    {
        const double expected = std::strtod(text.c_str(), nullptr);
        tqIstream is(text.data(), int(text.size()));
        is.m_memSizeAndFlags = 0;
        double d = 99.0;
        is >> d;
        // Compares bits because 0.0 == -0.0 holds and would hide a lost sign.
        ASSERT_EQ(std::memcmp(&d, &expected, sizeof(d)), 0) << text;
    }
}

TEST_F(StreamIstreamTest, RealsIgnoreTheProcessLocale)
{
    tqCommaLocale commaLocale;
    // Without such a locale the test would prove nothing, so it is reported as skipped and not as
    // passed.
    if (!commaLocale.isActive())
    {
        GTEST_SKIP() << "no locale with a decimal comma could be made";
    }
    ASSERT_EQ(std::strtod("2.75", nullptr), 2.0); // the runtime's own conversion does follow the locale
    tqIstream is("2.75 1,5", 8);
    is.m_memSizeAndFlags = 0;
    double a = 0, b = 0;
    is >> a >> b;
    EXPECT_DOUBLE_EQ(a, 2.75);
    EXPECT_DOUBLE_EQ(b, 1.5);
}

TEST_F(StreamIstreamTest, Booleans)
{
    struct Case
    {
        const char* m_input;
        int m_value; // 0 false, 1 true, 2 left unchanged
        const char* m_rest;
    };
    // A word counts only when whitespace or the end of input follows: "true\tx" is accepted,
    // "truex" is not. Case matters, and a word that does not match is left in the stream whole.
    const Case cases[] = {
        {"true\n", 1, "\n"},   {"  true", 1, ""},       {"truex", 2, "truex"}, {"false ", 0, " "},
        {"falsy", 2, "falsy"}, {"false", 0, ""},        {"True", 2, "True"},   {"fals", 2, "fals"},
        {"true\tx", 1, "\tx"}, {"falsee", 2, "falsee"}, {"", 2, ""},
    };
    for (const Case& c : cases)
    {
        // Both starting values are tried, since "left unchanged" could otherwise not be told from
        // having stored that same value.
        for (bool initial : {false, true})
        {
            tqIstream is(c.m_input, int(std::strlen(c.m_input)));
            is.m_memSizeAndFlags = 0;
            tqBool b = initial;
            is >> b;
            const bool expected = c.m_value == 2 ? initial : c.m_value == 1;
            EXPECT_EQ(b, expected) << c.m_input;
            EXPECT_EQ(rest(is), c.m_rest) << c.m_input;
        }
    }
}

TEST_F(StreamIstreamTest, WordsAndChars)
{
    tqIstream is(" \tfirst second\nthird", 20);
    is.m_memSizeAndFlags = 0;
    // The old text shows that a read replaces the string and does not append to it.
    tqCharString word("old");
    is >> word;
    EXPECT_STREQ(word.cString(), "first");
    char c = 0;
    is >> c; // raw: the blank after the word
    EXPECT_EQ(c, ' ');
    is >> word;
    EXPECT_STREQ(word.cString(), "second");
    is >> word;
    EXPECT_STREQ(word.cString(), "third");
    is >> word;
    // At the end of input a word read stores the empty string, unlike the char read below, which
    // leaves its variable alone.
    EXPECT_STREQ(word.cString(), "");
    c = 'k';
    is >> c;
    EXPECT_EQ(c, 'k'); // nothing left: unchanged

    // A word of 1000 characters must arrive whole, so the string may not be cut at some small
    // internal buffer.
    std::string longWord(1000, 'w');
    tqIstream ls(longWord.data(), int(longWord.size()));
    ls.m_memSizeAndFlags = 0;
    ls >> word;
    EXPECT_EQ(std::string(word.cString()), longWord);
}

TEST_F(StreamIstreamTest, GetlineSkipsLeadingBlanksAndDropsTheDelimiter)
{
    tqIstream is("  abc\ndef", 9);
    is.m_memSizeAndFlags = 0;
    char line[16];
    // The count covers the stored characters only: neither the two skipped blanks nor the
    // delimiter is in the 3.
    EXPECT_EQ(is.getline(line, 16, '\n'), 3);
    EXPECT_STREQ(line, "abc");
    // The last line has no delimiter; the end of the input closes it just as well.
    EXPECT_EQ(is.getline(line, 16, '\n'), 3);
    EXPECT_STREQ(line, "def");
    // At the end of input the result is 0 with an empty line, not -1, which marks a line that was
    // cut or could not be read.
    EXPECT_EQ(is.getline(line, 16, '\n'), 0);
    EXPECT_STREQ(line, "");

    tqIstream cs("a;b", 3);
    cs.m_memSizeAndFlags = 0;
    EXPECT_EQ(cs.getline(line, 16, ';'), 1);
    EXPECT_STREQ(line, "a");
    // The delimiter is gone from the stream although it was not stored.
    EXPECT_EQ(rest(cs), "b");
}

TEST_F(StreamIstreamTest, GetlineAlwaysTerminates)
{
    struct Case
    {
        const char* m_input;
        int m_size;
        int m_result;
        const char* m_line;
        const char* m_rest;
    };
    // The size includes the terminator, so 4 leaves room for three characters. In "abc\nx" the
    // line is full when the delimiter comes, and the delimiter is still consumed. With size 1
    // there is room for the terminator alone.
    const Case cases[] = {
        {"abcdef\nx", 4, -1, "abc", "def\nx"}, // too long: cut, terminated, the rest left unread
        {"abc\nx", 4, 3, "abc", "x"},          // exactly fits
        {"abc", 4, 3, "abc", ""},
        {"abcd", 4, -1, "abc", "d"},
        {"ab", 1, -1, "", "ab"},
    };
    for (const Case& c : cases)
    {
        tqIstream is(c.m_input, int(std::strlen(c.m_input)));
        is.m_memSizeAndFlags = 0;
        char line[8];
        // With the buffer filled, the comparison below can hold only if getline wrote the
        // terminator itself.
        std::memset(line, '#', sizeof(line));
        EXPECT_EQ(is.getline(line, c.m_size, '\n'), c.m_result) << c.m_input;
        EXPECT_STREQ(line, c.m_line) << c.m_input;
        EXPECT_EQ(rest(is), c.m_rest) << c.m_input;
    }
    tqIstream is("abc", 3);
    is.m_memSizeAndFlags = 0;
    char line[4] = "zz";
    EXPECT_EQ(is.getline(line, 0, '\n'), -1);
    EXPECT_STREQ(line, "zz"); // a size below 1 writes nothing
}

// A memory reader's reals are looked at where they lie; a buffered reader goes the general way. Both
// give the same values and consume the same bytes, trailing blanks included.
TEST_F(StreamIstreamTest, RealsAgreeFromMemoryAndThroughABuffer)
{
    std::string text;
    const char* items[] = {"1.5", "-2e3", "x", ",25", "7e", "0.1"};
    for (int i = 0; i < 60; ++i)
    {
        // Gaps of 0 to 149 characters, with a line break for every third item, carry the text well
        // past the 512-byte buffer, so its refills fall at varying places among blanks and
        // numbers.
        text += std::string(size_t(i * 7 % 150), i % 3 ? ' ' : '\n') + items[i % 6];
    }
    text += "   \t ";
    tqIstream memory(text.data(), int(text.size()));
    memory.m_memSizeAndFlags = 0;
    tqMemoryStreamReader* inner =
        new tqMemoryStreamReader(text.data(), int(text.size()), tqMemoryStreamReader::MEMORY_REFERENCE);
    tqBufferedStreamReader* buffered = new tqBufferedStreamReader(inner, 512);
    // The buffered reader keeps its own reference on the inner one, and the stream below does the
    // same for the buffered reader.
    inner->removeReference();
    tqIstream general(buffered);
    general.m_memSizeAndFlags = 0;
    buffered->removeReference();
    // One round more than there are items: the last meets only the trailing blanks, and both
    // streams must treat these alike as well.
    for (int i = 0; i < 61; ++i)
    {
        double a = 99.0;
        double b = 99.0;
        memory >> a;
        general >> b;
        ASSERT_EQ(a, b) << i;
        if (items[i % 6][0] == 'x')
        {
            // Nothing is consumed at a word: both step over it by hand.
            char c = 0;
            // The failed read must already have consumed the blanks before the x. Otherwise this
            // byte would be a blank, and the x would block the reads after it.
            ASSERT_EQ(memory.read(&c, 1), 1);
            ASSERT_EQ(general.read(&c, 1), 1);
        }
    }
    char c = 0;
    // Nothing is left even of the trailing blanks, so the last failed read consumed them.
    EXPECT_EQ(memory.read(&c, 1), 0);
    EXPECT_EQ(general.read(&c, 1), 0);
}

TEST_F(StreamIstreamTest, MixedValuesOverABufferedReader)
{
    // Long whitespace runs and numbers across the buffer's refills.
    std::string text;
    for (int i = 0; i < 300; ++i)
    {
        text += std::string(size_t(i % 70), ' ') + std::to_string(i) +
                (i % 2 ? " true" : " 0x" + std::to_string(i)) + "\n";
    }
    tqMemoryStreamReader* memory =
        new tqMemoryStreamReader(text.data(), int(text.size()), tqMemoryStreamReader::MEMORY_REFERENCE);
    tqBufferedStreamReader* buffered = new tqBufferedStreamReader(memory, 512);
    memory->removeReference();
    tqIstream is(buffered);
    is.m_memSizeAndFlags = 0;
    buffered->removeReference();
    for (int i = 0; i < 300; ++i)
    {
        // -1 occurs nowhere in the text, so a read that stored nothing is noticed.
        tqInt32 v = -1;
        is >> v;
        ASSERT_EQ(v, i);
        if (i % 2)
        {
            tqBool b = false;
            is >> b;
            ASSERT_TRUE(b);
        }
        else
        {
            tqUint32 h = 0;
            is >> h;
            // The decimal digits of i read as hexadecimal.
            ASSERT_EQ(h, tqUint32(std::stoul(std::to_string(i), nullptr, 16))) << i;
        }
    }
    EXPECT_EQ(rest(is), "\n");
}

TEST_F(StreamIstreamTest, StreamWithoutReader)
{
    // The cast picks the reader constructor, since a null pointer literal alone does not say which
    // kind of source is meant.
    tqIstream is(static_cast<tqStreamReader*>(nullptr));
    is.m_memSizeAndFlags = 0;
    EXPECT_FALSE(is.isOk());
    tqInt32 v = 5;
    is >> v;
    // Without a reader the variable keeps its value, whereas empty input from a working reader
    // stores 0.
    EXPECT_EQ(v, 5);
    char line[4];
    // The call fails, yet the line is still terminated, so a caller that ignores the result finds
    // an empty string.
    EXPECT_EQ(is.getline(line, 4, '\n'), -1);
    EXPECT_STREQ(line, "");
}
