// The error handler, the report macros and the error text stream.

#include "Common/Base/System/Error/tqDefaultError.h"
#include "Common/Base/System/Error/tqErrStream.h"
#include "Common/Base/System/Error/tqError.h"
#include "Common/Base/System/Io/Writer/OffsetOnly/tqOffsetOnlyStreamWriter.h"
#include "Tests/Base/Support/tqTestMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Collects the reported lines in order, one string for each call of the report function.
struct Captured
{
    std::vector<std::string> m_lines;
};

// The context is the Captured object given to the handler together with this function. The text is
// copied into a string, so it does not matter if the caller reuses its buffer.
void captureReport(const char* text, void* context)
{
    static_cast<Captured*>(context)->m_lines.push_back(text);
}

// Puts a capturing handler in place of the global one for the length of a test, so that direct
// calls and the macros both end up in m_captured.
class ErrorReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = tqSingleton<tqError>::s_instance;
        m_handler = new tqDefaultError(captureReport, &m_captured);
        tqSingleton<tqError>::s_instance = m_handler;
    }

    void TearDown() override
    {
        // The old handler goes back first, so the global pointer does not refer to the test
        // handler once its reference is dropped.
        tqSingleton<tqError>::s_instance = m_previous;
        m_handler->removeReference();
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    tqTestMemory m_memory;
    Captured m_captured;
    tqDefaultError* m_handler = nullptr;
    tqError* m_previous = nullptr;
};

// One call of message() with the exact line and the answer it must give. Asserts and errors answer
// 1; warnings, reports and unknown kinds answer 0.
struct KindCase
{
    int m_kind;
    tqUint32 m_id;
    const char* m_file;
    int m_line;
    const char* m_text;
    const char* m_expected;
    int m_answer;
};

// The id is printed as eight uppercase hex digits, so 18 becomes 0x00000012, and the line number
// is signed. The kinds 7 and -1 have no name, which leaves two spaces in front of the colon.
const KindCase KIND_CASES[] = {
    {tqError::MESSAGE_REPORT, 0, "f", 1, "r", "f(1): [0x00000000] Report : r\n", 0},
    {tqError::MESSAGE_WARNING, 18, "a", 7, "t", "a(7): [0x00000012] Warning : t\n", 0},
    {tqError::MESSAGE_ASSERT, 0xABCDEF01, ".\\Memory\\tqThreadMemory", 965, "x < y",
     ".\\Memory\\tqThreadMemory(965): [0xABCDEF01] Assert : x < y\n", 1},
    {tqError::MESSAGE_ERROR, 0x2BEBBA62, "b", -3, "", "b(-3): [0x2BEBBA62] Error : \n", 1},
    {7, 0x10, "c", 0, "odd", "c(0): [0x00000010]  : odd\n", 0},
    {-1, 0x10, "c", 0, "odd", "c(0): [0x00000010]  : odd\n", 0},
    // Format directives in the text are printed as they are.
    {tqError::MESSAGE_WARNING, 1, "p", 2, "100% %s %n %x", "p(2): [0x00000001] Warning : 100% %s %n %x\n", 0},
};
} // namespace

TEST_F(ErrorReportTest, EachKindPrintsOneExactLineAndAnswers)
{
    for (const KindCase& c : KIND_CASES)
    {
        m_captured.m_lines.clear();
        const int answer = m_handler->message(c.m_kind, c.m_id, c.m_text, c.m_file, c.m_line);
        EXPECT_EQ(answer, c.m_answer) << c.m_expected;
        // Asserts and errors print no trace on this platform: one line and nothing else.
        ASSERT_EQ(m_captured.m_lines.size(), 1u) << c.m_expected;
        EXPECT_EQ(m_captured.m_lines[0], c.m_expected);
    }
}

TEST_F(ErrorReportTest, LongLineIsCutTo511Characters)
{
    const std::string text(600, 'q');
    m_handler->message(tqError::MESSAGE_REPORT, 1, text.c_str(), "f", 1);
    ASSERT_EQ(m_captured.m_lines.size(), 1u);
    const std::string prefix = "f(1): [0x00000001] Report : ";
    // The prefix has 28 characters, so 511 - 28 = 483 of the 600 letters remain, and the line
    // break at the end is cut off as well.
    EXPECT_EQ(m_captured.m_lines[0], prefix + std::string(511 - prefix.size(), 'q'));
}

TEST_F(ErrorReportTest, MacrosComposeTheTextAndTheSiteGoesOn)
{
    const int size = 48;
    // The text argument is a stream expression: true is written as a word and, further down, 2.5f
    // with six decimals.
    TQ_WARN(0xAF55ADDE, ".\\Memory\\Memory\\Pool\\tqPoolMemory", 965,
            "No runtime block of size " << size << " currently " << true << ' ' << -2 << "!");
    TQ_REPORT(2, "r", 1, "report");
    TQ_ASSERT_MSG(3, "s", 2, "assert " << 1u);
    TQ_ERROR(4, "e", 3, "error " << 2.5f);
    // Without a debugger the error sites simply carry on to here.
    ASSERT_EQ(m_captured.m_lines.size(), 4u);
    EXPECT_EQ(m_captured.m_lines[0], ".\\Memory\\Memory\\Pool\\tqPoolMemory(965): [0xAF55ADDE] Warning : No "
                                     "runtime block of size 48 currently true -2!\n");
    EXPECT_EQ(m_captured.m_lines[1], "r(1): [0x00000002] Report : report\n");
    EXPECT_EQ(m_captured.m_lines[2], "s(2): [0x00000003] Assert : assert 1\n");
    EXPECT_EQ(m_captured.m_lines[3], "e(3): [0x00000004] Error : error 2.500000\n");
}

TEST_F(ErrorReportTest, MacroTextKeepsThe479FirstCharacters)
{
    std::string text;
    for (int i = 0; i < 600; ++i)
    {
        // A repeating alphabet shows which characters were kept; with a single letter, a cut at
        // the wrong end would go unnoticed.
        text += char('a' + i % 26);
    }
    TQ_WARN(5, "f", 1, text.c_str());
    ASSERT_EQ(m_captured.m_lines.size(), 1u);
    // 479 is also what a 512-character buffer keeps in KeepsSizeMinus33Characters. With the prefix
    // of 29 and the line break the line has 509 characters, below the limit of 511, so here the
    // break survives.
    EXPECT_EQ(m_captured.m_lines[0], "f(1): [0x00000005] Warning : " + text.substr(0, 479) + "\n");
}

TEST_F(ErrorReportTest, DisabledIdsPrintNothingAndAnswerZero)
{
    // The ids sit at the edges of the range and on both sides of the signed limit, where a signed
    // compare or an off-by-one in the lookup would mix up neighbours.
    const tqUint32 ids[] = {0u, 18u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu};
    for (tqUint32 id : ids)
    {
        SCOPED_TRACE(id);
        m_captured.m_lines.clear();
        m_handler->setEnabled(id, false);
        EXPECT_FALSE(m_handler->isEnabled(id));
        // A silenced error answers 0 instead of 1, so the caller cannot tell it from a plain
        // report.
        EXPECT_EQ(m_handler->message(tqError::MESSAGE_ERROR, id, "t", "f", 1), 0);
        EXPECT_EQ(m_handler->message(tqError::MESSAGE_WARNING, id, "t", "f", 1), 0);
        EXPECT_TRUE(m_captured.m_lines.empty());

        // Every other id of the table still prints.
        for (tqUint32 other : ids)
        {
            if (other != id)
            {
                EXPECT_TRUE(m_handler->isEnabled(other)) << other;
            }
        }

        // Enabled again before the next round, so just one id is off at a time and the loop over
        // the others holds.
        m_handler->setEnabled(id, true);
        EXPECT_TRUE(m_handler->isEnabled(id));
        EXPECT_EQ(m_handler->message(tqError::MESSAGE_ERROR, id, "t", "f", 1), 1);
        EXPECT_EQ(m_captured.m_lines.size(), 1u);
    }
}

TEST_F(ErrorReportTest, EnableAllRestoresEveryId)
{
    m_handler->setEnabled(1, false);
    m_handler->setEnabled(2, false);
    m_handler->setEnabled(0xFFFFFFFF, false);
    m_handler->setEnabled(2, false); // twice is the same as once
    // Also has to bring back id 2, which was disabled twice, and 0xFFFFFFFF, the value that stands
    // for a site without an id.
    m_handler->enableAll();
    EXPECT_TRUE(m_handler->isEnabled(1));
    EXPECT_TRUE(m_handler->isEnabled(2));
    EXPECT_TRUE(m_handler->isEnabled(0xFFFFFFFF));
    m_handler->message(tqError::MESSAGE_REPORT, 0xFFFFFFFF, "t", "f", 1);
    ASSERT_EQ(m_captured.m_lines.size(), 1u);
    EXPECT_EQ(m_captured.m_lines[0], "f(1): [0xFFFFFFFF] Report : t\n");
}

TEST_F(ErrorReportTest, SiteWithoutIdTakesTheInnermostSection)
{
    // 0xFFFFFFFF means that the site has no id of its own. The handler then uses the id of the
    // section opened last; each sectionEnd() uncovers the one before it, and with no section open
    // the value is printed as it is.
    m_handler->message(tqError::MESSAGE_REPORT, 0xFFFFFFFF, "t", "f", 1);
    m_handler->sectionBegin(0x11, "outer");
    m_handler->message(tqError::MESSAGE_REPORT, 0xFFFFFFFF, "t", "f", 2);
    m_handler->sectionBegin(0x22, "inner");
    m_handler->message(tqError::MESSAGE_REPORT, 0xFFFFFFFF, "t", "f", 3);
    m_handler->message(tqError::MESSAGE_REPORT, 0x33, "t", "f", 4); // an own id is kept
    m_handler->sectionEnd();
    m_handler->message(tqError::MESSAGE_REPORT, 0xFFFFFFFF, "t", "f", 5);
    m_handler->sectionEnd();
    m_handler->message(tqError::MESSAGE_REPORT, 0xFFFFFFFF, "t", "f", 6);
    const std::vector<std::string> expected = {
        "f(1): [0xFFFFFFFF] Report : t\n", "f(2): [0x00000011] Report : t\n",
        "f(3): [0x00000022] Report : t\n", "f(4): [0x00000033] Report : t\n",
        "f(5): [0x00000011] Report : t\n", "f(6): [0xFFFFFFFF] Report : t\n"};
    EXPECT_EQ(m_captured.m_lines, expected);
}

TEST_F(ErrorReportTest, SectionIdCanBeSilenced)
{
    m_handler->sectionBegin(0x44, "s");
    m_handler->setEnabled(0x44, false);
    // The section id is put in before the check for disabled ids: 0xFFFFFFFF becomes 0x44, which
    // is off, so nothing is printed.
    EXPECT_EQ(m_handler->message(tqError::MESSAGE_ERROR, 0xFFFFFFFF, "t", "f", 1), 0);
    EXPECT_TRUE(m_captured.m_lines.empty());
    m_handler->sectionEnd();
    // Outside the section the site has no id, and 0xFFFFFFFF itself is enabled.
    EXPECT_EQ(m_handler->message(tqError::MESSAGE_ERROR, 0xFFFFFFFF, "t", "f", 1), 1);
    EXPECT_EQ(m_captured.m_lines.size(), 1u);
}

TEST_F(ErrorReportTest, DisablingNoIdLeavesSectionIdsAlone)
{
    // The reverse of the test above: inside the section the site counts as 0x55, which is enabled,
    // so switching off 0xFFFFFFFF does not silence it.
    m_handler->setEnabled(0xFFFFFFFF, false);
    EXPECT_EQ(m_handler->message(tqError::MESSAGE_REPORT, 0xFFFFFFFF, "t", "f", 1), 0);
    m_handler->sectionBegin(0x55, "s");
    m_handler->message(tqError::MESSAGE_REPORT, 0xFFFFFFFF, "t", "f", 2);
    m_handler->sectionEnd();
    ASSERT_EQ(m_captured.m_lines.size(), 1u);
    EXPECT_EQ(m_captured.m_lines[0], "f(2): [0x00000055] Report : t\n");
}

TEST_F(ErrorReportTest, UnmatchedSectionEndIsHarmless)
{
    // No section is open here. The call must leave the handler as it was, so the next site still
    // has no id.
    m_handler->sectionEnd();
    m_handler->message(tqError::MESSAGE_REPORT, 0xFFFFFFFF, "t", "f", 1);
    ASSERT_EQ(m_captured.m_lines.size(), 1u);
    EXPECT_EQ(m_captured.m_lines[0], "f(1): [0xFFFFFFFF] Report : t\n");
}

TEST_F(ErrorReportTest, ReferenceCountErrorText)
{
    tqOffsetOnlyStreamWriter object; // any referenced object will do
    object.m_memSizeAndFlags = 0;
    tqError::reportReferenceCountError(&object, "removeReference");

    char address[32];
    // Builds the address the way the error stream prints pointers: sixteen uppercase hex digits,
    // filled up with zeros on the left.
    std::snprintf(address, sizeof(address), "%016lX", static_cast<unsigned long>(tqUlong(&object)));
    // The text itself ends in a line break and the handler adds its own, hence the two at the end.
    const std::string expected =
        std::string(".\\System\\Error\\tqError(31): [0x2C66F2D8] Error : Reference count "
                    "error on object ") +
        address +
        " with ref count of 1 in removeReference.\n"
        " * Are you calling delete instead of removeReference?\n"
        " * Have you called removeReference too many times?\n"
        " * In a multithreaded environment, what is the tqReferencedObject lock mode "
        "you use (see setLockMode())?\n"
        " * Is this a valid object?\n"
        " * Do you have more than 32768 references? (unlikely)\n\n";
    ASSERT_EQ(m_captured.m_lines.size(), 1u);
    EXPECT_EQ(m_captured.m_lines[0], expected);
}

TEST_F(ErrorReportTest, ReportMessagePassesTheTextUnchanged)
{
    tqError::reportMessage("50% done %s");
    ASSERT_EQ(m_captured.m_lines.size(), 1u);
    // File, line and id belong to reportMessage() itself and not to its caller; the directive in
    // the text is printed as it stands.
    EXPECT_EQ(m_captured.m_lines[0], ".\\System\\Error\\tqError(38): [0x2636FE25] Error : 50% done %s\n");
}

TEST(ErrorReportNoHandler, ReportsWithoutHandlerDoNothing)
{
    tqTestMemory memory;
    tqError* previous = tqSingleton<tqError>::s_instance;
    // The macros and both static functions have to cope with a null handler. The null object
    // further down may not be read in that case either.
    tqSingleton<tqError>::s_instance = nullptr;
    TQ_ERROR(1, "f", 1, "nobody listens " << 3);
    tqError::reportMessage("nobody");
    tqError::reportReferenceCountError(nullptr, "nowhere");
    // Put back by hand, because this test does not use the fixture that would do it.
    tqSingleton<tqError>::s_instance = previous;
    SUCCEED();
}

TEST(ErrorReportNoHandler, NullReportFunctionIsSilent)
{
    tqTestMemory memory;
    // This handler is called directly and is not installed as the global one. The answer depends
    // on the kind alone, so an error still gives 1 although nothing is printed.
    tqDefaultError handler(nullptr, nullptr);
    handler.m_memSizeAndFlags = 0;
    EXPECT_EQ(handler.message(tqError::MESSAGE_ERROR, 1, "t", "f", 1), 1);
    EXPECT_EQ(handler.message(tqError::MESSAGE_REPORT, 1, nullptr, nullptr, 1), 0);
}

// A buffer size and the number of characters that must be left in a buffer of that size.
struct ErrStreamCase
{
    int m_bufferSize;
    int m_survivors; // characters of a 600-character text that stay
};

TEST(ErrorReportErrStream, KeepsSizeMinus33Characters)
{
    tqTestMemory memory;
    // The stream keeps 33 characters of the buffer back: 512 - 33 = 479 and 34 - 33 = 1. From 33
    // down nothing fits, yet even a buffer of one character must end up as a valid empty string.
    const ErrStreamCase cases[] = {{512, 479}, {100, 67}, {34, 1}, {33, 0}, {32, 0}, {10, 0}, {1, 0}};
    std::string text;
    for (int i = 0; i < 600; ++i)
    {
        text += char('A' + i % 26);
    }
    for (const ErrStreamCase& c : cases)
    {
        SCOPED_TRACE(c.m_bufferSize);
        // Filled with a visible character, so a missing end of string would show up as extra #
        // signs in the comparison.
        std::vector<char> buffer(size_t(c.m_bufferSize), '#');
        {
            // The inner scope destroys the stream before the buffer is read, so the test sees the
            // final contents.
            tqErrStream stream(buffer.data(), c.m_bufferSize);
            stream << text.c_str();
            // Text written after the stream is full must be dropped and must not overwrite what
            // was kept.
            stream << "more";
        }
        EXPECT_EQ(std::string(buffer.data()), text.substr(0, size_t(c.m_survivors)));
    }
}

TEST(ErrorReportErrStream, NeedsNoHeapMemory)
{
    // No thread memory is installed here: a report must still be composed.
    char buffer[512];
    {
        tqErrStream stream(buffer, sizeof(buffer));
        // A null pointer is printed like any other address, as sixteen digits.
        stream << "value " << 42 << " at " << static_cast<const void*>(nullptr);
        EXPECT_TRUE(stream.isOk());
    }
    EXPECT_STREQ(buffer, "value 42 at 0000000000000000");
}

TEST(ErrorReportErrStream, FullStreamIsNotOk)
{
    char buffer[40];
    tqErrStream stream(buffer, sizeof(buffer));
    stream << "1234567";
    // 40 - 33 = 7, so the text fits exactly and nothing is lost. The stream still counts as not
    // ok: a full buffer is enough, even before a character is dropped.
    EXPECT_FALSE(stream.isOk());
    EXPECT_STREQ(buffer, "1234567");
}
