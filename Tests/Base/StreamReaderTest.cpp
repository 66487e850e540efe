// Stream readers: memory, buffered (marks across refills), file, line-number, and readChar.

#include "Common/Base/System/Io/Reader/Buffered/tqBufferedStreamReader.h"
#include "Common/Base/System/Io/Reader/LineNumber/tqLineNumberStreamReader.h"
#include "Common/Base/System/Io/Reader/Memory/tqMemoryStreamReader.h"
#include "Common/Base/System/Io/Reader/Stdio/tqStdioStreamReader.h"
#include "Tests/Base/Support/tqTestTempPath.h"
#include "Tests/Base/Support/tqTestMemory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <unistd.h>

namespace
{
// A child that hands out at most m_perRead bytes per read, to force many refills.
class TrickleReader : public tqStreamReader
{
public:
    TrickleReader(std::string data, int perRead) : m_data(std::move(data)), m_perRead(perRead) {}

    tqBool isOk() const override { return m_ok; }
    // Gives the smallest of the request, m_perRead and what is left. A short read at the end keeps
    // m_ok true; only a read that yields nothing clears it. With 2000 bytes and 7 per read, the
    // last one yields 5.
    int read(void* buffer, int n) override
    {
        int k = n < m_perRead ? n : m_perRead;
        const int left = int(m_data.size()) - m_position;
        k = k < left ? k : left;
        if (k <= 0)
        {
            m_ok = false;
            return 0;
        }
        std::memcpy(buffer, m_data.data() + m_position, size_t(k));
        m_position += k;
        return k;
    }
    tqBool seekTellSupported() const override { return true; }
    // Takes absolute offsets from 0 up to and including the size, and makes an ended reader ok
    // again. A refused seek changes neither position nor state.
    tqResult seek(int offset, int whence) override
    {
        if (whence != 0 || offset < 0 || offset > int(m_data.size()))
        {
            return TQ_FAILURE;
        }
        m_position = offset;
        m_ok = true;
        return TQ_SUCCESS;
    }
    int tell() const override { return m_position; }

    std::string m_data;
    int m_perRead;
    int m_position = 0;
    tqBool m_ok = true;
};

// The i / 251 term shifts the sequence, since i * 7 alone repeats every 256 bytes as a char. Byte
// 0 is 0 but byte 256 is 1, so data handed out from the wrong offset shows up in a comparison.
std::string patternBytes(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
    {
        s += char(i * 7 + i / 251);
    }
    return s;
}

// Makes a single read call and shrinks the string to the returned count, so a short read shows in
// the length. A count of zero or below gives an empty string.
std::string readString(tqStreamReader& r, int n)
{
    std::string s(size_t(n), '\0');
    const int got = r.read(&s[0], n);
    s.resize(size_t(got > 0 ? got : 0));
    return s;
}

class StreamReaderTest : public ::testing::Test
{
protected:
    tqTestMemory m_memory;
};
} // namespace

TEST_F(StreamReaderTest, MemoryReaderEndTurnsNotOk)
{
    const char data[3] = {'a', 'b', 'c'};
    tqMemoryStreamReader r(data, 3, tqMemoryStreamReader::MEMORY_REFERENCE);
    r.m_memSizeAndFlags = 0;
    char buffer[5];
    // A read that reaches the end but still yields bytes leaves the reader ok; the next one,
    // yielding none, turns it.
    EXPECT_EQ(r.read(buffer, 5), 3);
    EXPECT_TRUE(r.isOk());
    EXPECT_EQ(r.read(buffer, 5), 0);
    EXPECT_FALSE(r.isOk());
    EXPECT_EQ(r.read(buffer, 5), 0);
    // A seek back makes it readable again.
    EXPECT_EQ(r.seek(1, 0), TQ_SUCCESS);
    EXPECT_TRUE(r.isOk());
    EXPECT_EQ(readString(r, 5), "bc");
}

TEST_F(StreamReaderTest, MemoryReaderSeekTable)
{
    struct Case
    {
        int m_offset;
        int m_whence;
        tqResult m_result;
        int m_position; // starting from 4 in 10 bytes
    };
    // A target outside 0..10 fails but still moves the reader to the nearer end: 4 + 7 is 11, so
    // it stops at 10, and 4 - 5 stops at 0. Whence 2 counts backwards from the end, so 3 lands on
    // 7. An unknown whence fails and goes to 0.
    const Case cases[] = {{0, 0, TQ_SUCCESS, 0},  {10, 0, TQ_SUCCESS, 10}, {11, 0, TQ_FAILURE, 10},
                          {-1, 0, TQ_FAILURE, 0}, {3, 1, TQ_SUCCESS, 7},   {-5, 1, TQ_FAILURE, 0},
                          {7, 1, TQ_FAILURE, 10}, {3, 2, TQ_SUCCESS, 7},   {11, 2, TQ_FAILURE, 0},
                          {0, 5, TQ_FAILURE, 0}};
    const std::string data = "0123456789";
    for (const Case& c : cases)
    {
        tqMemoryStreamReader r(data.data(), 10, tqMemoryStreamReader::MEMORY_REFERENCE);
        r.m_memSizeAndFlags = 0;
        r.skip(4);
        EXPECT_EQ(r.seek(c.m_offset, c.m_whence), c.m_result) << c.m_offset << "," << c.m_whence;
        EXPECT_EQ(r.tell(), c.m_position) << c.m_offset << "," << c.m_whence;
    }
}

TEST_F(StreamReaderTest, MemoryReaderModesAndMarks)
{
    char source[] = "hello";
    tqMemoryStreamReader copy(source, 5, tqMemoryStreamReader::MEMORY_COPY);
    copy.m_memSizeAndFlags = 0;
    source[0] = 'J'; // the copy does not see later changes
    EXPECT_EQ(copy.rewindToMark(), TQ_FAILURE);
    EXPECT_EQ(copy.skip(1), 1);
    // The limit of 0 does not bind here: three bytes are read past the mark and the rewind still
    // works.
    EXPECT_EQ(copy.setMark(0), TQ_SUCCESS);
    EXPECT_EQ(readString(copy, 3), "ell");
    EXPECT_EQ(copy.rewindToMark(), TQ_SUCCESS);
    EXPECT_EQ(readString(copy, 10), "ello");
    EXPECT_EQ(copy.skip(3), 0);
    EXPECT_FALSE(copy.isOk());

    // MEMORY_TAKE hands the block to the reader, so it comes from tqThreadMemory and the test must
    // not free it.
    void* block = tqThreadMemory::getInstance().allocate(4, TQ_MEMORY_CLASS_STREAM);
    std::memcpy(block, "take", 4);
    tqMemoryStreamReader* taken = new tqMemoryStreamReader(block, 4, tqMemoryStreamReader::MEMORY_TAKE);
    EXPECT_EQ(readString(*taken, 4), "take");
    taken->removeReference(); // frees the block

    tqMemoryStreamReader empty(nullptr, 0, tqMemoryStreamReader::MEMORY_REFERENCE);
    empty.m_memSizeAndFlags = 0;
    EXPECT_FALSE(empty.isMarkSupported());
    EXPECT_TRUE(copy.isMarkSupported());
}

TEST_F(StreamReaderTest, ReadCharTellsByteFFFromTheEnd)
{
    const unsigned char data[] = {0x41, 0xFF, 0x00, 0x80};
    tqMemoryStreamReader r(data, 4, tqMemoryStreamReader::MEMORY_REFERENCE);
    r.m_memSizeAndFlags = 0;
    std::string seen;
    // Must be an int: as a signed char the byte 0xFF would equal -1 and end the loop after the
    // first character. readChar gives it as 255.
    int c;
    while ((c = r.readChar()) != -1)
    {
        seen += char(c);
    }
    EXPECT_EQ(seen, std::string("\x41\xFF\x00\x80", 4));
}

TEST_F(StreamReaderTest, BufferedReaderMarkSurvivesRefills)
{
    const std::string data = patternBytes(3000);
    TrickleReader* child = new TrickleReader(data, 7);
    tqBufferedStreamReader r(child, 512);
    r.m_memSizeAndFlags = 0;
    child->removeReference();

    EXPECT_EQ(readString(r, 10), data.substr(0, 10));
    EXPECT_EQ(r.setMark(100), TQ_SUCCESS);
    EXPECT_EQ(readString(r, 50), data.substr(10, 50));
    EXPECT_EQ(r.rewindToMark(), TQ_SUCCESS);
    // Exactly the 100 bytes the mark allows, so it holds; the next pass reads 101 and loses it.
    EXPECT_EQ(readString(r, 100), data.substr(10, 100));
    EXPECT_EQ(r.rewindToMark(), TQ_SUCCESS);
    EXPECT_EQ(readString(r, 101), data.substr(10, 101));
    EXPECT_EQ(r.rewindToMark(), TQ_FAILURE); // past the limit the mark is gone
    // The failed rewind leaves the position alone: 10 + 101 is 111.
    EXPECT_EQ(readString(r, 5), data.substr(111, 5));
}

TEST_F(StreamReaderTest, BufferedReaderRandomMarksAgainstTheSource)
{
    // Marks near the end of the buffer force the kept bytes to move on refills; the reader must
    // always hand out the source bytes in order and rewind exactly.
    const std::string data = patternBytes(20000);
    const int capacities[] = {512, 1000, 1024, 4096};
    for (int capacity : capacities)
    {
        SCOPED_TRACE(capacity);
        std::mt19937 rng(capacity);
        TrickleReader* child = new TrickleReader(data, 7);
        tqBufferedStreamReader r(child, capacity);
        r.m_memSizeAndFlags = 0;
        child->removeReference();
        int position = 0;
        while (position < int(data.size()) - 600)
        {
            // Between 1 and the smaller of capacity and 600, because a mark longer than the buffer
            // is refused.
            const int limit = 1 + int(rng() % unsigned(capacity < 600 ? capacity : 600));
            ASSERT_EQ(r.setMark(limit), TQ_SUCCESS);
            const int n = int(rng() % unsigned(limit + 1));
            ASSERT_EQ(readString(r, n), data.substr(size_t(position), size_t(n)));
            ASSERT_EQ(r.rewindToMark(), TQ_SUCCESS);
            // Up to 699 bytes, which may run past the limit and lose the mark; the next round sets
            // a new one.
            const int forward = int(rng() % 700);
            ASSERT_EQ(readString(r, forward), data.substr(size_t(position), size_t(forward)));
            position += forward;
            // The position seen by the caller, not that of the child, which may already have been
            // read ahead.
            ASSERT_EQ(r.tell(), position);
        }
    }
}

TEST_F(StreamReaderTest, BufferedReaderSkipSeekAndEnd)
{
    const std::string data = patternBytes(1000);
    TrickleReader* child = new TrickleReader(data, 7);
    tqBufferedStreamReader r(child, 64);
    r.m_memSizeAndFlags = 0;
    child->removeReference();
    EXPECT_TRUE(r.isMarkSupported());
    EXPECT_EQ(r.setMark(65), TQ_FAILURE); // more than the buffer holds
    EXPECT_EQ(r.skip(300), 300);
    EXPECT_EQ(r.tell(), 300);
    EXPECT_EQ(readString(r, 4), data.substr(300, 4));
    EXPECT_TRUE(r.seekTellSupported());
    EXPECT_EQ(r.seek(990, 0), TQ_SUCCESS);
    EXPECT_EQ(r.rewindToMark(), TQ_FAILURE); // a seek drops the mark
    // Only 10 bytes are left after 990. Filling the request makes the child come up empty, so this
    // short read already ends not ok, where the memory reader needs one more.
    EXPECT_EQ(readString(r, 20), data.substr(990));
    EXPECT_FALSE(r.isOk());
    EXPECT_EQ(r.skip(5), 0);
}

TEST_F(StreamReaderTest, DefaultSkipReadsThrough)
{
    TrickleReader r(patternBytes(2000), 7);
    r.m_memSizeAndFlags = 0;
    // TrickleReader does not override skip, so the inherited one must keep calling read: 1500
    // bytes at 7 a time take at least 215 calls.
    EXPECT_EQ(r.skip(1500), 1500);
    EXPECT_EQ(r.tell(), 1500);
    EXPECT_EQ(r.skip(1000), 500);
    EXPECT_FALSE(r.isMarkSupported());
    EXPECT_EQ(r.setMark(1), TQ_FAILURE);
    EXPECT_EQ(r.rewindToMark(), TQ_FAILURE);
}

TEST_F(StreamReaderTest, StdioReaderReadsMarksAndSeeks)
{
    std::string nameText = tqTestTempPattern("tqStdioReader");
    const int fd = mkstemp(nameText.data());
    const char* name = nameText.c_str();
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "0123456789", 10), 10);
    close(fd);
    {
        tqStdioStreamReader r(name);
        r.m_memSizeAndFlags = 0;
        ASSERT_TRUE(r.isOk());
        EXPECT_TRUE(r.isMarkSupported());
        EXPECT_TRUE(r.seekTellSupported());
        EXPECT_EQ(readString(r, 3), "012");
        EXPECT_EQ(r.setMark(100), TQ_SUCCESS);
        EXPECT_EQ(readString(r, 4), "3456");
        EXPECT_EQ(r.rewindToMark(), TQ_SUCCESS);
        EXPECT_EQ(r.tell(), 3);
        EXPECT_EQ(readString(r, 100), "3456789");
        EXPECT_TRUE(r.isOk());
        // Seven bytes for a request of 100 were still ok; as with the memory reader, only an empty
        // read turns the state.
        EXPECT_EQ(readString(r, 1), "");
        EXPECT_FALSE(r.isOk());
        // The offset is added to the end, 10 - 2 = 8, whereas the memory reader counts a positive
        // offset backwards.
        EXPECT_EQ(r.seek(-2, 2), TQ_SUCCESS);
        EXPECT_TRUE(r.isOk());
        EXPECT_EQ(readString(r, 5), "89");
    }
    std::remove(name);

    tqStdioStreamReader missing("/nonexistent-dir/for/sure/file");
    missing.m_memSizeAndFlags = 0;
    EXPECT_FALSE(missing.isOk());
    char c;
    EXPECT_EQ(missing.read(&c, 1), 0);
    EXPECT_EQ(missing.tell(), -1);
    EXPECT_EQ(missing.setMark(1), TQ_FAILURE);
}

TEST_F(StreamReaderTest, LineNumberReaderCountsAndRestores)
{
    const char text[] = "a\nb\nc";
    tqMemoryStreamReader* child = new tqMemoryStreamReader(text, 5, tqMemoryStreamReader::MEMORY_REFERENCE);
    tqLineNumberStreamReader r(child);
    r.m_memSizeAndFlags = 0;
    child->removeReference();
    EXPECT_EQ(readString(r, 2), "a\n");
    // The number counts the line feeds handed out so far, starting at 0.
    EXPECT_EQ(r.getLineNumber(), 1);
    EXPECT_EQ(r.setMark(10), TQ_SUCCESS);
    EXPECT_EQ(readString(r, 10), "b\nc");
    EXPECT_EQ(r.getLineNumber(), 2);
    EXPECT_EQ(r.rewindToMark(), TQ_SUCCESS);
    // The rewind restores the number stored with the mark; otherwise the second line feed would be
    // counted twice and the skip below would end at 3.
    EXPECT_EQ(r.getLineNumber(), 1);
    EXPECT_EQ(r.skip(10), 3); // skipped lines count too
    EXPECT_EQ(r.getLineNumber(), 2);
    EXPECT_TRUE(r.isMarkSupported());
    EXPECT_FALSE(r.seekTellSupported());
}
