// Text output: the fixed formats, manipulators and the bounded printf.

#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/System/Io/FileSystem/Native/tqNativeFileSystem.h"
#include "Common/Base/System/Io/IStream/tqIstream.h"
#include "Common/Base/System/Io/OStream/tqOstream.h"
#include "Common/Base/System/Io/Writer/Array/tqArrayStreamWriter.h"
#include "Common/Base/System/Io/Writer/Buffered/tqBufferedStreamWriter.h"
#include "Tests/Base/Support/tqTestTempPath.h"
#include "Tests/Base/Support/tqCommaLocale.h"
#include "Tests/Base/Support/tqTestMemory.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <unistd.h>

namespace
{
// Writes values through tqOstream and compares the exact bytes that arrive in an array, a fixed
// block or a temporary file. Format cases go through textOf, which builds a fresh stream and array
// per call, so no case sees another's output; other tests wire up their own writers to watch
// buffering, ownership and failure. Stack streams get m_memSizeAndFlags set to 0 right after
// construction, while writers made with new are counted and end through removeReference.
class StreamOstreamTest : public ::testing::Test
{
protected:
    // The text that the writing function produces on an array stream.
    std::string textOf(const std::function<void(tqOstream&)>& writeSomething)
    {
        tqArray<char> bytes;
        {
            // The inner scope ends the stream before the bytes are read, and the array is declared
            // outside it so that it outlives the stream.
            tqOstream os(bytes);
            os.m_memSizeAndFlags = 0;
            writeSomething(os);
        }
        // Pointer and size are passed so that zero bytes inside the text survive; a plain C string
        // would end at the first one.
        return std::string(bytes.begin(), size_t(bytes.getSize()));
    }

    tqTestMemory m_memory;
};
} // namespace

TEST_F(StreamOstreamTest, FixedFormatsPerType)
{
    struct Case
    {
        std::function<void(tqOstream&)> m_write;
        std::string m_text;
    };
    // Pointers print as 16 upper-case hex digits without a prefix, and floating values with six
    // decimals. -0.0000004f rounds to zero but keeps its sign, and 123456.789f is stored as
    // 123456.7890625, hence the 062 at the end. The text with a zero byte needs an explicit
    // length.
    const Case cases[] = {
        {[](tqOstream& os) { os << static_cast<const void*>(nullptr); }, "0000000000000000"},
        {[](tqOstream& os) { os << reinterpret_cast<const void*>(tqUlong(0x12AB)); }, "00000000000012AB"},
        {[](tqOstream& os) { os << reinterpret_cast<const void*>(~tqUlong(0)); }, "FFFFFFFFFFFFFFFF"},
        {[](tqOstream& os) { os << true << false; }, "truefalse"},
        {[](tqOstream& os) { os << 'x' << char(0) << 'y'; }, std::string("x\0y", 3)},
        {[](tqOstream& os) { os << static_cast<const char*>(nullptr); }, "(null)"},
        {[](tqOstream& os) { os << "text"; }, "text"},
        {[](tqOstream& os) { os << tqInt16(-32768) << ' ' << tqUint16(65535); }, "-32768 65535"},
        {[](tqOstream& os) { os << std::numeric_limits<tqInt32>::min(); }, "-2147483648"},
        {[](tqOstream& os) { os << std::numeric_limits<tqUint32>::max(); }, "4294967295"},
        {[](tqOstream& os) { os << std::numeric_limits<tqInt64>::min(); }, "-9223372036854775808"},
        {[](tqOstream& os) { os << std::numeric_limits<tqUint64>::max(); }, "18446744073709551615"},
        {[](tqOstream& os) { os << 1.5f; }, "1.500000"},
        {[](tqOstream& os) { os << -0.0000004f; }, "-0.000000"},
        {[](tqOstream& os) { os << 2.0 / 3.0; }, "0.666667"},
        {[](tqOstream& os) { os << 1e20; }, "100000000000000000000.000000"},
        {[](tqOstream& os) { os << 123456.789f; }, "123456.789062"},
        {[](tqOstream& os) { os << tqCharString("abc"); }, "abc"},
        {[](tqOstream& os) { os << tqCharString(); }, ""},
        {[](tqOstream& os) { os << "a" << endl
                                << "b"; }, "a\r\nb"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(textOf(c.m_write), c.m_text);
    }
}

TEST_F(StreamOstreamTest, EndlAndFlushReachTheChild)
{
    tqArray<char> bytes;
    tqArrayStreamWriter* child = new tqArrayStreamWriter(&bytes, tqArrayStreamWriter::ARRAY_BORROW);
    tqBufferedStreamWriter* buffered = new tqBufferedStreamWriter(child, 64);
    // Each new writer starts with one reference. The holder takes its own before the test drops
    // the first, so in the end os alone keeps buffered alive, and buffered alone keeps child.
    child->removeReference();
    tqOstream os(buffered);
    os.m_memSizeAndFlags = 0;
    buffered->removeReference();
    os << "line";
    // Four characters fit in the 64-byte buffer, so nothing has reached the array yet.
    EXPECT_EQ(bytes.getSize(), 0);
    os << endl;
    EXPECT_EQ(std::string(bytes.begin(), size_t(bytes.getSize())), "line\r\n");
    os << 42 << flush;
    EXPECT_EQ(std::string(bytes.begin(), size_t(bytes.getSize())), "line\r\n42");
}

TEST_F(StreamOstreamTest, PrintfFormatsAndCuts)
{
    EXPECT_EQ(textOf([](tqOstream& os) { os.printf("%d-%s-%.2f", 7, "x", 0.5); }), "7-x-0.50");
    const std::string longText(20000, 'z');
    // Of the 20000 characters 10023 come out and the other 9977 are dropped.
    EXPECT_EQ(textOf([&](tqOstream& os) { os.printf("%s", longText.c_str()); }), std::string(10023, 'z'));
}

TEST_F(StreamOstreamTest, NumbersIgnoreTheProcessLocale)
{
    tqCommaLocale commaLocale;
    if (!commaLocale.isActive())
    {
        GTEST_SKIP() << "no locale with a decimal comma could be made";
    }
    char runtime[16];
    std::snprintf(runtime, sizeof(runtime), "%.1f", 2.5);
    ASSERT_STREQ(runtime, "2,5"); // the runtime's own formatting does follow the locale
    const std::string text = textOf(
        [](tqOstream& os)
        {
            os << 0.5f << ' ';
            os.printf("%.1f", 2.5);
        });
    EXPECT_EQ(text, "0.500000 2.5");
}

TEST_F(StreamOstreamTest, MemoryBlockStream)
{
    char block[8];
    {
        tqOstream os(block, 8, true);
        os.m_memSizeAndFlags = 0;
        // With the string flag one of the 8 bytes is kept for the NUL, so after abc only four of
        // the eight digits fit and the stream turns not ok.
        os << "abc" << 12345678;
        EXPECT_FALSE(os.isOk());
    }
    EXPECT_STREQ(block, "abc1234");
}

TEST_F(StreamOstreamTest, StreamWithoutWriterWritesNothing)
{
    // The cast picks the writer overload; a bare nullptr would fit the file name constructor as
    // well.
    tqOstream os(static_cast<tqStreamWriter*>(nullptr));
    os.m_memSizeAndFlags = 0;
    EXPECT_FALSE(os.isOk());
    os << "nothing" << 5 << endl;
    EXPECT_EQ(os.write("x", 1), 0);

    tqArray<char> bytes;
    tqArrayStreamWriter* w = new tqArrayStreamWriter(&bytes, tqArrayStreamWriter::ARRAY_BORROW);
    os.setStreamWriter(w);
    // One reference comes from new and one from the stream, so w stays valid after the release
    // below.
    EXPECT_EQ(w->getReferenceCount(), 2);
    w->removeReference();
    os << "now";
    EXPECT_EQ(std::string(bytes.begin(), size_t(bytes.getSize())), "now");
    EXPECT_EQ(os.getStreamWriter(), w);
}

TEST_F(StreamOstreamTest, FileStreamsGoThroughTheFileSystem)
{
    std::string nameText = tqTestTempPattern("tqTextFile");
    // mkstemp fills in the pattern in place and creates the file, so the string must be writable;
    // only the name is needed afterwards.
    const int fd = mkstemp(nameText.data());
    const char* name = nameText.c_str();
    ASSERT_GE(fd, 0);
    close(fd);
    tqFileSystem* previous = tqSingleton<tqFileSystem>::s_instance;
    tqSingleton<tqFileSystem>::s_instance = nullptr;
    {
        tqOstream none(name);
        none.m_memSizeAndFlags = 0;
        EXPECT_FALSE(none.isOk());
        tqIstream nothing(name);
        nothing.m_memSizeAndFlags = 0;
        EXPECT_FALSE(nothing.isOk());
    }
    tqNativeFileSystem* fileSystem = new tqNativeFileSystem;
    tqSingleton<tqFileSystem>::s_instance = fileSystem;
    {
        tqOstream out(name);
        out.m_memSizeAndFlags = 0;
        ASSERT_TRUE(out.isOk());
        out << "width " << 640 << " scale " << 0.5f << endl;
    }
    {
        tqIstream in(name);
        in.m_memSizeAndFlags = 0;
        ASSERT_TRUE(in.isOk());
        // Both words go into the same string, so the second replaces the first and "scale" is what
        // remains.
        tqCharString word;
        tqInt32 width = 0;
        float scale = 0;
        in >> word >> width >> word >> scale;
        EXPECT_EQ(width, 640);
        EXPECT_EQ(scale, 0.5f);
        EXPECT_STREQ(word.cString(), "scale");
    }
    // The old instance goes back before the release, so the singleton never points at a freed
    // object.
    tqSingleton<tqFileSystem>::s_instance = previous;
    fileSystem->removeReference();
    std::remove(name);
}
