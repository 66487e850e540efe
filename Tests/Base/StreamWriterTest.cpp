// Stream writers: buffered (on a block and in front of a child), array, offset-only and file writers.

#include "Common/Base/System/Io/Writer/Array/tqArrayStreamWriter.h"
#include "Common/Base/System/Io/Writer/Buffered/tqBufferedStreamWriter.h"
#include "Common/Base/System/Io/Writer/OffsetOnly/tqOffsetOnlyStreamWriter.h"
#include "Common/Base/System/Io/Writer/Stdio/tqStdioStreamWriter.h"
#include "Common/Base/System/Io/Writer/SubStream/tqSubStreamWriter.h"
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
// A child that takes at most m_perCall bytes per call and refuses once m_budget is used up.
class LimitedWriter : public tqStreamWriter
{
public:
    tqBool isOk() const override { return m_ok; }
    // Takes the smallest of the request, m_perCall and the remaining budget. A refusal returns 0
    // and leaves m_ok alone, so the caller can tell it only from the count. With 3 per call and a
    // budget of 10 it takes 3, 3, 3 and 1, then nothing.
    int write(const void* buffer, int n) override
    {
        int k = n < m_perCall ? n : m_perCall;
        k = k < m_budget ? k : m_budget;
        if (k <= 0)
        {
            return 0;
        }
        m_data.append(static_cast<const char*>(buffer), size_t(k));
        m_budget -= k;
        ++m_calls;
        return k;
    }
    void flush() override { ++m_flushes; }
    tqBool seekTellSupported() const override { return true; }
    // Returns a value the tests set by hand; it does not follow the bytes written.
    int tell() const override { return m_tell; }

    std::string m_data;
    // Large enough to mean no limit here, until a test lowers it.
    int m_perCall = 1 << 30;
    int m_budget = 1 << 30;
    int m_calls = 0;
    int m_flushes = 0;
    int m_tell = 0;
    tqBool m_ok = true;
};

std::string arrayText(const tqArray<char>& a)
{
    return std::string(a.begin(), size_t(a.getSize()));
}

// The NUL the array writer keeps after the last byte.
bool hasNulAfterEnd(const tqArray<char>& a)
{
    // The capacity test comes first, since reading the byte after the last one is only valid when
    // storage exists for it.
    return a.getCapacity() > a.getSize() && a.begin()[a.getSize()] == 0;
}

class StreamWriterTest : public ::testing::Test
{
protected:
    tqTestMemory m_memory;
};
} // namespace

TEST_F(StreamWriterTest, BlockWithStringFlagAcceptsSizeMinusOne)
{
    char block[16];
    // Filled with x so that a NUL found later must have been written by the writer.
    std::memset(block, 'x', sizeof(block));
    tqBufferedStreamWriter w(block, 16, true);
    w.m_memSizeAndFlags = 0;
    EXPECT_TRUE(w.isOk());
    EXPECT_EQ(w.write("0123456789", 10), 10);
    EXPECT_TRUE(w.isOk());
    // 15 of the 16 bytes are usable and 10 are taken, so 5 fit. The short write turns the writer
    // not ok.
    EXPECT_EQ(w.write("abcdefghij", 10), 5);
    EXPECT_FALSE(w.isOk());
    EXPECT_EQ(w.write("z", 1), 0);
    EXPECT_EQ(std::string(block), "0123456789abcde");
    EXPECT_EQ(block[15], 0);
    EXPECT_EQ(w.tell(), 15);
}

TEST_F(StreamWriterTest, BlockWithoutStringFlagUsesEveryByte)
{
    char block[8];
    std::memset(block, 'x', sizeof(block));
    tqBufferedStreamWriter w(block, 8, false);
    w.m_memSizeAndFlags = 0;
    EXPECT_EQ(w.write("0123456789", 10), 8);
    EXPECT_EQ(std::string(block, 8), "01234567");
    EXPECT_FALSE(w.isOk());
}

TEST_F(StreamWriterTest, BlockSeekStaysInsideTheBuffer)
{
    struct Case
    {
        int m_offset;
        int m_whence;
        tqResult m_result;
        int m_used; // used bytes afterwards, starting from 4
    };
    // Seeks may go forward to the capacity of 10, past the 4 bytes written. A target outside 0..10
    // fails and still moves to the nearer limit: 11 gives 10, 4 - 5 gives 0. Whence 2 counts
    // backwards from the used bytes, not from the capacity, so 1 lands on 3.
    const Case cases[] = {
        {2, 0, TQ_SUCCESS, 2}, {10, 0, TQ_SUCCESS, 10}, {11, 0, TQ_FAILURE, 10}, {-1, 0, TQ_FAILURE, 0},
        {3, 1, TQ_SUCCESS, 7}, {-4, 1, TQ_SUCCESS, 0},  {-5, 1, TQ_FAILURE, 0},  {1, 2, TQ_SUCCESS, 3},
        {5, 2, TQ_FAILURE, 0}, {0, 9, TQ_FAILURE, 0},
    };
    for (const Case& c : cases)
    {
        char block[10];
        tqBufferedStreamWriter w(block, 10, false);
        w.m_memSizeAndFlags = 0;
        w.write("abcd", 4);
        EXPECT_EQ(w.seek(c.m_offset, c.m_whence), c.m_result) << c.m_offset << " " << c.m_whence;
        EXPECT_EQ(w.tell(), c.m_used) << c.m_offset << " " << c.m_whence;
    }
}

TEST_F(StreamWriterTest, BufferedChildGetsBytesOnFlushInOrder)
{
    // The test keeps its own reference so that it can look at the child after the buffered writer
    // is gone.
    LimitedWriter* child = new LimitedWriter;
    {
        tqBufferedStreamWriter w(child, 8);
        w.m_memSizeAndFlags = 0;
        EXPECT_EQ(w.write("abc", 3), 3);
        EXPECT_EQ(child->m_data, "");
        EXPECT_EQ(w.tell(), 3); // the child's position plus what is buffered
        // 3 + 18 makes 21 bytes: two full buffers of 8 go to the child and the last 5 stay behind.
        EXPECT_EQ(w.write("defghijklmnopqrstu", 18), 18);
        EXPECT_EQ(child->m_data, "abcdefghijklmnop");
        w.flush();
        EXPECT_EQ(child->m_data, "abcdefghijklmnopqrstu");
        // One flush only: passing on full buffers did not flush the child.
        EXPECT_EQ(child->m_flushes, 1);
        EXPECT_EQ(w.write("vw", 2), 2);
    }
    // Destruction flushes.
    EXPECT_EQ(child->m_data, "abcdefghijklmnopqrstuvw");
    EXPECT_EQ(child->getReferenceCount(), 1);
    child->removeReference();
}

TEST_F(StreamWriterTest, ShortChildWriteNeverDuplicatesBytes)
{
    LimitedWriter* child = new LimitedWriter;
    // 3 bytes per call do not empty a buffer of 4 in one go, and the budget of 10 makes the child
    // refuse halfway through the 20 letters.
    child->m_perCall = 3;
    child->m_budget = 10;
    tqBufferedStreamWriter* w = new tqBufferedStreamWriter(child, 4);
    child->removeReference(); // the buffered writer holds it now

    std::string input;
    for (int i = 0; i < 20; ++i)
    {
        input += char('A' + i);
    }
    const int accepted = w->write(input.data(), 20);
    // Accepted bytes may still sit in the buffer, so the count can differ from the 10 the child
    // has; the rest of the input must be offered again from there.
    EXPECT_LT(accepted, 20);
    EXPECT_EQ(child->m_data, input.substr(0, 10));

    // Once the child takes bytes again, what was accepted follows without repeats or gaps.
    child->m_budget = 1000;
    w->flush();
    EXPECT_EQ(child->m_data, input.substr(0, size_t(accepted)));
    EXPECT_EQ(w->write(input.data() + accepted, 20 - accepted), 20 - accepted);
    w->flush();
    EXPECT_EQ(child->m_data, input);
    w->removeReference();
}

TEST_F(StreamWriterTest, BufferedWriterForwardsStateToChild)
{
    LimitedWriter* child = new LimitedWriter;
    child->m_tell = 100;
    tqBufferedStreamWriter* w = new tqBufferedStreamWriter(child, 16);
    child->removeReference();
    w->write("abc", 3);
    EXPECT_EQ(w->tell(), 103);
    child->m_tell = -1;
    // An unknown child position must come through as -1 and not as -1 + 3 = 2.
    EXPECT_EQ(w->tell(), -1);
    EXPECT_TRUE(w->seekTellSupported());
    child->m_ok = false;
    EXPECT_FALSE(w->isOk());
    // The child's default seek refuses; the buffer is flushed first all the same.
    EXPECT_EQ(w->seek(0, 0), TQ_FAILURE);
    EXPECT_EQ(child->m_data, "abc");
    w->removeReference();
}

TEST_F(StreamWriterTest, ArrayWriterEditCases)
{
    tqArray<char> a;
    a.pushBack('a');
    a.pushBack('b');
    tqArrayStreamWriter w(&a, tqArrayStreamWriter::ARRAY_BORROW);
    w.m_memSizeAndFlags = 0;
    // The writer starts behind the two bytes already there, so a first write would append.
    EXPECT_EQ(w.tell(), 2);
    EXPECT_TRUE(hasNulAfterEnd(a));

    EXPECT_EQ(w.seek(0, 0), TQ_SUCCESS);
    EXPECT_EQ(w.write("x", 1), 1);
    EXPECT_EQ(arrayText(a), "xb");
    EXPECT_TRUE(hasNulAfterEnd(a));

    // A refused seek leaves the position at 1, unlike the block writer, which moves to the limit.
    EXPECT_EQ(w.seek(-1, 0), TQ_FAILURE);
    EXPECT_EQ(w.tell(), 1);
    EXPECT_EQ(w.seek(7, 9), TQ_SUCCESS); // an unknown whence keeps the position
    EXPECT_EQ(w.tell(), 1);

    // Seeking past the end grows the array at once and fills the gap with zeros.
    EXPECT_EQ(w.seek(5, 0), TQ_SUCCESS);
    EXPECT_EQ(arrayText(a), std::string("xb\0\0\0", 5));
    EXPECT_TRUE(hasNulAfterEnd(a));

    EXPECT_EQ(w.seek(1, 2), TQ_SUCCESS); // back from the end
    EXPECT_EQ(w.tell(), 4);
    // Starts on the last byte: y replaces it and z is appended, so the size goes from 5 to 6.
    EXPECT_EQ(w.write("yz", 2), 2);
    EXPECT_EQ(arrayText(a), std::string("xb\0\0yz", 6));
    EXPECT_TRUE(hasNulAfterEnd(a));

    EXPECT_EQ(w.seek(-2, 1), TQ_SUCCESS);
    EXPECT_EQ(w.tell(), 4);

    w.clear();
    EXPECT_EQ(a.getSize(), 0);
    EXPECT_EQ(w.tell(), 0);
    EXPECT_TRUE(hasNulAfterEnd(a));
    EXPECT_TRUE(w.isOk());
    EXPECT_TRUE(w.seekTellSupported());
}

TEST_F(StreamWriterTest, ArrayWriterMatchesAStringModel)
{
    // The fixed seed makes a failing step repeatable.
    std::mt19937 rng(1234);
    tqArray<char> a;
    std::string model;
    size_t offset = 0;
    tqArrayStreamWriter w(&a, tqArrayStreamWriter::ARRAY_BORROW);
    w.m_memSizeAndFlags = 0;
    for (int step = 0; step < 2000; ++step)
    {
        if (rng() % 3 == 0)
        {
            // Reaches up to 19 past the end, so the zero-filled growth is exercised as well.
            const int target = int(rng() % (model.size() + 20));
            ASSERT_EQ(w.seek(target, 0), TQ_SUCCESS);
            if (size_t(target) > model.size())
            {
                model.resize(size_t(target), '\0');
            }
            offset = size_t(target);
        }
        else
        {
            char bytes[40];
            const int n = int(rng() % sizeof(bytes)) + 1;
            for (int i = 0; i < n; ++i)
            {
                bytes[i] = char('a' + rng() % 26);
            }
            ASSERT_EQ(w.write(bytes, n), n);
            // Grown first, so the replace below always swaps exactly n characters.
            if (offset + size_t(n) > model.size())
            {
                model.resize(offset + size_t(n));
            }
            model.replace(offset, size_t(n), bytes, size_t(n));
            offset += size_t(n);
        }
        // Compared after each step, so a failure points at the step that caused it.
        ASSERT_EQ(arrayText(a), model);
        ASSERT_EQ(size_t(w.tell()), offset);
        ASSERT_TRUE(hasNulAfterEnd(a));
    }
}

TEST_F(StreamWriterTest, ArrayWriterFreesAnArrayItOwns)
{
    // ARRAY_TAKE makes the writer release the array object too, so it is built in place in memory
    // from tqThreadMemory and never deleted here.
    void* mem =
        tqThreadMemory::getInstance().allocateChunk(tqInt32(sizeof(tqArray<char>)), TQ_MEMORY_CLASS_ARRAY);
    tqArray<char>* owned = new (mem) tqArray<char>();
    tqArrayStreamWriter* w = new tqArrayStreamWriter(owned, tqArrayStreamWriter::ARRAY_TAKE);
    w->write("some bytes that need storage", 28);
    EXPECT_EQ(owned->getSize(), 28);
    w->removeReference(); // the sanitizer build catches a leak or a double free here
}

TEST_F(StreamWriterTest, OffsetOnlyWriterMeasures)
{
    tqOffsetOnlyStreamWriter w;
    w.m_memSizeAndFlags = 0;
    // The bytes are only counted and the buffer is not read, so null is fine.
    EXPECT_EQ(w.write(nullptr, 10), 10);
    EXPECT_EQ(w.seek(2, 0), TQ_SUCCESS);
    EXPECT_EQ(w.write(nullptr, 3), 3);
    EXPECT_EQ(w.tell(), 5);
    // The end is the highest position reached: going back to 2 and writing 3 leaves it at 10.
    EXPECT_EQ(w.getEnd(), 10);
    EXPECT_EQ(w.seek(4, 2), TQ_SUCCESS);
    EXPECT_EQ(w.tell(), 6);
    EXPECT_EQ(w.seek(10, 1), TQ_SUCCESS);
    EXPECT_EQ(w.tell(), 16);
    // A seek beyond the end moves the end as well: 6 + 10 = 16.
    EXPECT_EQ(w.getEnd(), 16);
    EXPECT_TRUE(w.isOk());
    EXPECT_TRUE(w.seekTellSupported());
}

TEST_F(StreamWriterTest, StdioWriterWritesSeeksAndCloses)
{
    std::string nameText = tqTestTempPattern("tqStdioWriter");
    const int fd = mkstemp(nameText.data());
    const char* name = nameText.c_str();
    ASSERT_GE(fd, 0);
    close(fd);
    {
        tqStdioStreamWriter w(name);
        w.m_memSizeAndFlags = 0;
        ASSERT_TRUE(w.isOk());
        EXPECT_EQ(w.write("hello world", 11), 11);
        EXPECT_EQ(w.write("x", 0), 0);
        EXPECT_TRUE(w.isOk()); // an empty write is no failure
        EXPECT_EQ(w.tell(), 11);
        EXPECT_EQ(w.seek(6, 0), TQ_SUCCESS);
        EXPECT_EQ(w.write("W", 1), 1);
        EXPECT_EQ(w.seek(-100, 0), TQ_FAILURE);
        w.flush();
    }
    std::FILE* f = std::fopen(name, "rb");
    ASSERT_NE(f, nullptr);
    // Zeroed, so the 11 bytes read are followed by a NUL.
    char back[32] = {};
    // Still 11 bytes: the W replaced a byte and did not add one.
    EXPECT_EQ(std::fread(back, 1, sizeof(back), f), 11u);
    std::fclose(f);
    std::remove(name);
    EXPECT_STREQ(back, "hello World");
}

TEST_F(StreamWriterTest, StdioWriterWithoutFileIsClosed)
{
    tqStdioStreamWriter none(static_cast<const char*>(nullptr));
    none.m_memSizeAndFlags = 0;
    EXPECT_FALSE(none.isOk());
    EXPECT_EQ(none.write("a", 1), 0);
    EXPECT_EQ(none.tell(), -1);
    EXPECT_EQ(none.seek(0, 0), TQ_FAILURE);

    tqStdioStreamWriter missing("/nonexistent-dir/for/sure/file");
    missing.m_memSizeAndFlags = 0;
    EXPECT_FALSE(missing.isOk());
}

TEST_F(StreamWriterTest, StdioWriterOnStandardStreamsNeverClosesThem)
{
    {
        // 2 and 1 stand for stderr and stdout. After the scope both must still have a valid
        // descriptor, and stdout must still accept output.
        tqStdioStreamWriter err(2);
        err.m_memSizeAndFlags = 0;
        EXPECT_TRUE(err.isOk());
        tqStdioStreamWriter out(1);
        out.m_memSizeAndFlags = 0;
        EXPECT_TRUE(out.isOk());
    }
    EXPECT_GE(std::fprintf(stdout, "%s", ""), 0);
    EXPECT_NE(fileno(stdout), -1);
    EXPECT_NE(fileno(stderr), -1);
}

TEST_F(StreamWriterTest, SubStreamCountsFromItsBase)
{
    tqArray<char> a;
    tqArrayStreamWriter base(&a, tqArrayStreamWriter::ARRAY_BORROW);
    base.m_memSizeAndFlags = 0;
    base.write("0123456789", 10);
    // The base offset is 4, so the sub stream sees base position 10 as 6, and an absolute seek to
    // 0 goes to 4.
    tqSubStreamWriter sub(&base, 4);
    sub.m_memSizeAndFlags = 0;
    EXPECT_EQ(sub.tell(), 6);
    EXPECT_EQ(sub.seek(0, 0), TQ_SUCCESS);
    EXPECT_EQ(base.tell(), 4);
    EXPECT_EQ(sub.tell(), 0);
    EXPECT_EQ(sub.write("ab", 2), 2);
    EXPECT_EQ(arrayText(a), "0123ab6789");
    EXPECT_EQ(sub.seek(3, 1), TQ_SUCCESS); // relative: passed on unchanged
    EXPECT_EQ(base.tell(), 9);
    EXPECT_EQ(sub.seek(2, 2), TQ_SUCCESS); // from the end: passed on unchanged
    EXPECT_EQ(base.tell(), 8);
    EXPECT_TRUE(sub.isOk());
    EXPECT_TRUE(sub.seekTellSupported());

    // Declared before blind, so it is destroyed after it. Its position of -1 must not turn into
    // -101.
    LimitedWriter unknown;
    unknown.m_memSizeAndFlags = 0;
    unknown.m_tell = -1;
    tqSubStreamWriter blind(&unknown, 100);
    blind.m_memSizeAndFlags = 0;
    EXPECT_EQ(blind.tell(), -1);
    blind.flush();
    EXPECT_EQ(unknown.m_flushes, 1);
}
