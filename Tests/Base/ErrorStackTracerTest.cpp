// The stack tracer: nothing recorded on this platform, and symbol lines when the library is present.

#include "Common/Base/System/StackTracer/tqStackTracer.h"
#include "Tests/Base/Support/tqTestMemory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Unmangled C linkage makes the symbol name exactly tqStackTracerTestProbe, which the suffix check
// in the dump test relies on; noinline keeps a real body behind the address that test takes.
extern "C" __attribute__((noinline)) void tqStackTracerTestProbe()
{
    // The empty volatile asm counts as a side effect, so calls to this otherwise empty function
    // are not optimized away.
    asm volatile("");
}

namespace
{
// The context must be the vector whose address was given to dumpStackTrace. Each text is copied
// into a string, so the lines stay valid after the callback returns.
void collect(const char* text, void* context)
{
    static_cast<std::vector<std::string>*>(context)->push_back(text);
}

const char* const DUMP_END = "-------------------------------------------------------------------\n\n";
// Only the start of the banner, so it has to be matched as a prefix and not as a whole line.
const char* const BANNER_START =
    "**************************************************************\n* Cannot find symbol";
} // namespace

TEST(ErrorStackTracer, RecordsNoFrames)
{
    tqStackTracer tracer;
    tracer.m_memSizeAndFlags = 0;
    tqUlong addresses[20] = {};
    EXPECT_EQ(tracer.getStackTrace(addresses, 20), 0);
}

TEST(ErrorStackTracer, InstancesShareTheLibrary)
{
    const tqBool before = tqStackTracer::isSymbolLookupAvailable();
    {
        tqStackTracer first;
        first.m_memSizeAndFlags = 0;
        const tqBool available = tqStackTracer::isSymbolLookupAvailable();
        {
            tqStackTracer second;
            second.m_memSizeAndFlags = 0;
            EXPECT_EQ(tqStackTracer::isSymbolLookupAvailable(), available);
        }
        // The first tracer is still alive, so the library stays loaded.
        EXPECT_EQ(tqStackTracer::isSymbolLookupAvailable(), available);
    }
    EXPECT_EQ(tqStackTracer::isSymbolLookupAvailable(), before);
    // This holds only if no other tracer is alive in the process when the test begins.
    EXPECT_FALSE(before);
}

TEST(ErrorStackTracer, DumpNamesKnownFunctionsAndMarksUnknownOnes)
{
    tqStackTracer tracer;
    tracer.m_memSizeAndFlags = 0;
    std::vector<std::string> lines;
    const tqUlong known[] = {reinterpret_cast<tqUlong>(&tqStackTracerTestProbe)};
    tracer.dumpStackTrace(known, 1, collect, &lines);
    if (!tqStackTracer::isSymbolLookupAvailable())
    {
        EXPECT_TRUE(lines.empty()); // without the library nothing is printed
        GTEST_SKIP() << "symbol library not available";
    }
    // One line for the single address and one for the closing rule.
    ASSERT_EQ(lines.size(), 2u);
    const std::string suffix = "):'tqStackTracerTestProbe'\n";
    // The sizes are unsigned: with a shorter line the subtraction below would wrap round and
    // substr would throw.
    ASSERT_GE(lines[0].size(), suffix.size());
    EXPECT_EQ(lines[0].substr(lines[0].size() - suffix.size()), suffix);
    EXPECT_EQ(lines[1], DUMP_END);

    // An address in no module: the banner at most once per process, then "(unknown)" each time.
    lines.clear();
    const tqUlong unknown[] = {16, 32};
    tracer.dumpStackTrace(unknown, 2, collect, &lines);
    tracer.dumpStackTrace(unknown, 1, collect, &lines);
    int banners = 0;
    int unknowns = 0;
    for (const std::string& line : lines)
    {
        // A reverse search limited to position 0 can match only at the start, so this is a prefix
        // test.
        banners += line.rfind(BANNER_START, 0) == 0 ? 1 : 0;
        unknowns += line == "(unknown)(0):'(unknown)'\n" ? 1 : 0;
    }
    // None is also right, because an earlier dump in the same process may already have printed it.
    EXPECT_LE(banners, 1);
    // Two addresses in the first dump and one in the second give 2 + 1 = 3.
    EXPECT_EQ(unknowns, 3);
    EXPECT_EQ(lines.back(), DUMP_END);
}
