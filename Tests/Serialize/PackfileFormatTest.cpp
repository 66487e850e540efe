// Packfile format detection by the first 64 bytes, and the reader's contents-version bookkeeping.

#include "Tests/Base/Support/tqContainerTestMemory.h"
#include "Tests/Base/Support/tqRecordingError.h"
#include "Common/Base/System/Io/Reader/Memory/tqMemoryStreamReader.h"
#include "Common/Serialize/Packfile/tqPackfileData.h"
#include "Common/Serialize/Packfile/tqPackfileObjectUpdateTracker.h"
#include "Common/Serialize/Packfile/tqPackfileReader.h"
#include "Tests/Serialize/Support/tqChunkedStreamReader.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Grows s with fill up to size, but resize would also cut off a string that is already longer, so
// keep each literal shorter than the size asked for.
std::string padded(std::string s, size_t size, char fill = ' ')
{
    s.resize(size, fill);
    return s;
}

// Writes each word lowest byte first by shifting, so the result doesn't depend on the byte order
// of the host: 0x57E0E057 gives the bytes 57 E0 E0 57.
std::string magic(tqUint32 a, tqUint32 b)
{
    std::string s;
    for (tqUint32 w : {a, b})
    {
        for (int i = 0; i < 4; ++i)
        {
            s += char((w >> (8 * i)) & 0xFF);
        }
    }
    return s;
}

struct FormatCase
{
    // Printed when a check fails, to tell which row of the table broke.
    const char* m_what;
    std::string m_bytes;
    tqPackfileReader::FileFormat m_expected;
};

// These two strings must stay above the table. Its rows are built from them during dynamic
// initialization, which runs in order of definition within a source file.
const std::string BINARY = magic(0x57E0E057u, 0x10C0C010u);
const std::string SWAPPED = magic(0x10C0C010u, 0x57E0E057u);

// Several rows sit on the edge of the 64-byte window. With 61 blanks, "<tq" fills bytes 61 to 63
// and still counts as XML, while "<tx" doesn't. With 63 blanks the '<' is the last byte and is
// enough alone; with 64 it lies outside. Input of 63 bytes is an error even though it holds a
// complete tag.
const FormatCase s_formatCases[] = {
    {"binary magic words", padded(BINARY, 64, '\0'), tqPackfileReader::FORMAT_BINARY},
    {"binary magic words, longer file", padded(BINARY, 5000, 'x'), tqPackfileReader::FORMAT_BINARY},
    {"words in the other order", padded(SWAPPED, 64, '\0'), tqPackfileReader::FORMAT_UNKNOWN},
    {"other order followed by a packfile tag", padded(SWAPPED + "<tqpackfile", 64, '\0'),
     tqPackfileReader::FORMAT_XML},
    {"only the first magic word", padded(BINARY.substr(0, 4), 64, '\0'), tqPackfileReader::FORMAT_UNKNOWN},
    {"xml declaration", padded("<?xml version=\"1.0\" encoding=\"ascii\"?>\n<tqpackfile", 200),
     tqPackfileReader::FORMAT_XML},
    {"blanks, then the packfile tag", padded(std::string(20, ' ') + "<tqpackfile classversion=\"6\">", 64),
     tqPackfileReader::FORMAT_XML},
    {"section tag first", padded("\n\t<tqsection name=\"__data__\">", 64), tqPackfileReader::FORMAT_XML},
    {"first '<' at 61 followed by tq", std::string(61, ' ') + "<tq", tqPackfileReader::FORMAT_XML},
    {"first '<' at 63", std::string(63, ' ') + "<", tqPackfileReader::FORMAT_XML},
    {"first '<' at 61 followed by tx", std::string(61, ' ') + "<tx", tqPackfileReader::FORMAT_UNKNOWN},
    {"another element", padded("<html><body>", 64), tqPackfileReader::FORMAT_UNKNOWN},
    {"no '<' at all", std::string(64, 'a'), tqPackfileReader::FORMAT_UNKNOWN},
    {"'<' only after the window", std::string(64, ' ') + "<tqpackfile>", tqPackfileReader::FORMAT_UNKNOWN},
    {"63 bytes", padded("<tqpackfile>", 63), tqPackfileReader::FORMAT_ERROR},
    {"empty", "", tqPackfileReader::FORMAT_ERROR},
    {"7 bytes of binary magic", BINARY.substr(0, 7), tqPackfileReader::FORMAT_ERROR},
};

class PackfileFormatTest : public ::testing::Test
{
protected:
    tqContainerTestMemory m_memory;
};

TEST_F(PackfileFormatTest, DetectsByTheFirst64BytesAndLeavesTheStreamAtItsStart)
{
    for (const FormatCase& c : s_formatCases)
    {
        // The expected format is the same for each read size. A size of 5 doesn't divide 64, so
        // the window would end on a partial piece of 4 bytes.
        for (int perRead : {1, 5, 64, 1 << 20})
        {
            tqChunkedStreamReader reader(c.m_bytes, {perRead});
            EXPECT_EQ(tqPackfileReader::detectFormat(&reader), c.m_expected) << c.m_what << " by " << perRead;
            // The caller can read the file from its start, whatever the result.
            std::string first(c.m_bytes.size(), '\0');
            int got = 0;
            // One read may deliver fewer bytes than asked for, so the loop goes on until the
            // string is full or a read returns nothing. For the empty row it is never entered.
            while (got < int(first.size()))
            {
                const int k = reader.read(&first[size_t(got)], int(first.size()) - got);
                if (k <= 0)
                {
                    break;
                }
                got += k;
            }
            // Stopping early can't hide an error: a shorter prefix no longer equals the full
            // input. A stream left past its start fails here too.
            EXPECT_EQ(first.substr(0, size_t(got)), c.m_bytes) << c.m_what;
        }
    }
}

TEST_F(PackfileFormatTest, MemoryReaderStaysReadable)
{
    const std::string xml = padded("<tqpackfile classversion=\"6\">", 100);
    tqMemoryStreamReader reader(xml.data(), int(xml.size()), tqMemoryStreamReader::MEMORY_REFERENCE);
    reader.m_memSizeAndFlags = 0;
    EXPECT_EQ(tqPackfileReader::detectFormat(&reader), tqPackfileReader::FORMAT_XML);
    EXPECT_TRUE(reader.isOk());
    EXPECT_EQ(reader.tell(), 0);
    // A null stream is reported as an error value and must not crash.
    EXPECT_EQ(tqPackfileReader::detectFormat(nullptr), tqPackfileReader::FORMAT_ERROR);
}

// The smallest reader: only the version bookkeeping of the base is under test.
class VersionOnlyReader : public tqPackfileReader
{
public:
    // The pure overrides return fixed failures or empty values, since no test here loads a file
    // through this class.
    tqResult loadEntireFile(tqStreamReader*) override { return TQ_FAILURE; }
    void* getContentsWithRegistry(const char*, const tqTypeInfoRegistry*) override { return nullptr; }
    const char* getContentsClassName() const override { return nullptr; }
    tqArray<tqVariant>& getLoadedObjects() override { return m_objects; }
    tqVariant getTopLevelObject() override { return tqVariant(); }
    tqObjectUpdateTracker& getUpdateTracker() override { return m_tracker; }
    tqPackfileData* getPackfileData() override { return &m_data; }

    // Storage for the accessors above that return references or a pointer, which need an object
    // living as long as the reader.
    tqArray<tqVariant> m_objects;
    tqPackfileData m_data;
    // Keep this below m_data: members are constructed in order of declaration and destroyed in
    // reverse, so the data exists before the tracker gets its address and outlives it.
    tqPackfileObjectUpdateTracker m_tracker{&m_data};
};

TEST_F(PackfileFormatTest, ContentsVersionIsCopiedAndComparedByteForByte)
{
    struct Case
    {
        const char* m_version; // null: never set
        tqBool m_upToDate;
    };
    // The near misses differ from the current version by one letter, by case or by a trailing
    // blank, so a prefix or case-insensitive comparison would fail.
    const Case cases[] = {
        {"Tarqo-6.5.0-r1", true},   {"Tarqo-6.5.0-b1", false}, {"tarqo-6.5.0-r1", false},
        {"Tarqo-6.5.0-r1 ", false}, {"Tarqo-3.0.0", false},    {nullptr, false},
    };
    for (const Case& c : cases)
    {
        // A new recorder for each case keeps earlier warnings out of the count, and it outlives
        // the reader so that the reports can be examined afterwards.
        tqRecordingError errors;
        {
            VersionOnlyReader reader;
            EXPECT_EQ(reader.getContentsVersion(), nullptr);
            if (c.m_version != nullptr)
            {
                std::string buffer = c.m_version;
                reader.setContentsVersion(buffer.c_str());
                // The overwrite keeps the length, so a reader that had only stored the pointer
                // would now show a row of x characters.
                buffer.assign(buffer.size(), 'x'); // the reader keeps its own copy
                EXPECT_STREQ(reader.getContentsVersion(), c.m_version);
            }
            EXPECT_EQ(reader.isVersionUpToDate(), c.m_upToDate) << (c.m_version ? c.m_version : "null");
            reader.warnIfNotUpToDate();
        }
        if (c.m_upToDate)
        {
            EXPECT_TRUE(errors.m_reports.empty());
            continue;
        }
        // This has to be an ASSERT, because the lines below index the first report. A failure ends
        // the whole test, including the remaining cases.
        ASSERT_EQ(errors.m_reports.size(), 1u);
        EXPECT_EQ(errors.m_reports[0].kind, tqError::MESSAGE_WARNING);
        EXPECT_EQ(errors.m_reports[0].id, 0x7AEF6C06u);
        // A version that was never set still has to warn, but the wording of that message is left
        // unchecked.
        if (c.m_version != nullptr)
        {
            EXPECT_EQ(errors.m_reports[0].text,
                      std::string("Loaded data contains version ") + c.m_version +
                          " but the current version is Tarqo-6.5.0-r1. Did you call "
                          "tqVersionUtil::updateToCurrentVersion() or did it fail?");
        }
    }
    // By now each reader has left its block, so a version copy that was not freed would show up as
    // a live block.
    EXPECT_EQ(m_memory.liveBlocks(), 0);
}

TEST_F(PackfileFormatTest, SettingAgainReplacesTheCopy)
{
    VersionOnlyReader reader;
    reader.setContentsVersion("Tarqo-3.0.0");
    reader.setContentsVersion("Tarqo-6.5.0-r1");
    // Both the getter and the comparison must follow the second call; the first version alone
    // would count as outdated.
    EXPECT_STREQ(reader.getContentsVersion(), "Tarqo-6.5.0-r1");
    EXPECT_TRUE(reader.isVersionUpToDate());
    reader.setContentsVersion(nullptr); // refused: the tag must not be null
    EXPECT_STREQ(reader.getContentsVersion(), "Tarqo-6.5.0-r1");
}
} // namespace
