// Binary archives: every width with and without byte swapping, and the caller's data left alone.

#include "Common/Base/System/Io/Archive/tqIArchive.h"
#include "Common/Base/System/Io/Archive/tqOArchive.h"
#include "Common/Base/System/Io/FileSystem/Native/tqNativeFileSystem.h"
#include "Common/Base/System/Io/Reader/Memory/tqMemoryStreamReader.h"
#include "Common/Base/System/Io/Writer/Array/tqArrayStreamWriter.h"
#include "Tests/Base/Support/tqTestTempPath.h"
#include "Tests/Base/Support/tqTestMemory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// A writer that records the size of every write it receives.
class RecordingWriter : public tqStreamWriter
{
public:
    tqBool isOk() const override { return true; }
    // Accepts the full length on each call, so an archive sees no short write here. The sizes keep
    // the call boundaries, which the joined bytes alone would lose.
    int write(const void* buffer, int n) override
    {
        m_sizes.push_back(n);
        m_bytes.append(static_cast<const char*>(buffer), size_t(n));
        return n;
    }
    std::vector<int> m_sizes;
    std::string m_bytes;
};

std::string bytesOf(const tqArray<char>& a)
{
    // Built from pointer and length, so zero bytes in the data do not cut the string short.
    return std::string(a.begin(), size_t(a.getSize()));
}

std::string hex(const std::string& s)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: as a negative signed char, 0xFE would give a negative index after
    // the shift. As unsigned it gives digits 15 and 14, "FE".
    for (unsigned char c : s)
    {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

class StreamArchiveTest : public ::testing::Test
{
protected:
    tqTestMemory m_memory;
};
} // namespace

TEST_F(StreamArchiveTest, SingleValuesInBothByteOrders)
{
    struct Case
    {
        const char* m_name;
        // The lambdas in the table capture nothing, so they convert to this plain function
        // pointer.
        void (*m_write)(tqOArchive&);
        const char* m_plain;   // hexadecimal bytes without swapping
        const char* m_swapped; // and with
    };
    // The unswapped column is the memory order of a little-endian host: 0x1122 lies there as 22
    // 11, and swapping turns it into 11 22. Single bytes are the same either way.
    const Case cases[] = {
        {"write8", [](tqOArchive& a) { a.write8(tqInt8(-2)); }, "FE", "FE"},
        {"write8u", [](tqOArchive& a) { a.write8u(0xAB); }, "AB", "AB"},
        {"write16", [](tqOArchive& a) { a.write16(tqInt16(0x1122)); }, "2211", "1122"},
        {"write16u", [](tqOArchive& a) { a.write16u(0xFFEE); }, "EEFF", "FFEE"},
        {"write32", [](tqOArchive& a) { a.write32(0x11223344); }, "44332211", "11223344"},
        {"write32u", [](tqOArchive& a) { a.write32u(0xA1B2C3D4u); }, "D4C3B2A1", "A1B2C3D4"},
        {"write64", [](tqOArchive& a) { a.write64(0x0102030405060708ll); }, "0807060504030201",
         "0102030405060708"},
        {"write64u", [](tqOArchive& a) { a.write64u(0xF1F2F3F4F5F6F7F8ull); }, "F8F7F6F5F4F3F2F1",
         "F1F2F3F4F5F6F7F8"},
        {"writeFloat32", [](tqOArchive& a) { a.writeFloat32(1.0f); }, "0000803F", "3F800000"},
        {"writeDouble64", [](tqOArchive& a) { a.writeDouble64(-2.0); }, "00000000000000C0",
         "C000000000000000"},
    };
    for (const Case& c : cases)
    {
        for (bool swap : {false, true})
        {
            tqArray<char> bytes;
            {
                // The archive lives in its own scope, so it is gone before the bytes are compared
                // and nothing can still be pending in it.
                tqOArchive out(bytes, swap);
                // Archives that live on the stack get this field zeroed right after construction
                // in these tests; the writers and readers made with new do not.
                out.m_memSizeAndFlags = 0;
                c.m_write(out);
                EXPECT_TRUE(out.isOk());
            }
            EXPECT_EQ(hex(bytesOf(bytes)), swap ? c.m_swapped : c.m_plain) << c.m_name;
        }
    }
}

TEST_F(StreamArchiveTest, RoundTripEveryWidth)
{
    for (bool swap : {false, true})
    {
        tqArray<char> bytes;
        // Negative numbers and the type's minimum show up sign or width mistakes that small
        // positive values would hide.
        const tqInt16 a16[3] = {-1, 0x1234, std::numeric_limits<tqInt16>::min()};
        const tqUint32 a32[2] = {0xDEADBEEFu, 7u};
        const tqInt64 a64[2] = {std::numeric_limits<tqInt64>::min(), 0x0123456789ABCDEFll};
        const float af[2] = {3.5f, -0.125f};
        const double ad[2] = {1e300, -7.25};
        const tqUint8 a8[3] = {1, 2, 255};
        {
            tqOArchive out(bytes, swap);
            out.m_memSizeAndFlags = 0;
            out.write8(-5);
            out.write8u(250);
            out.write16(-300);
            out.write16u(65000);
            out.write32(-70000);
            out.write32u(4000000000u);
            out.write64(-5000000000ll);
            // Above the largest signed 64-bit value, about 9.22e18, so it comes back right only if
            // it is handled as unsigned.
            out.write64u(18000000000000000000ull);
            out.writeFloat32(2.5f);
            out.writeDouble64(-1.0 / 3.0);
            out.writeArray8(a8, 3);
            out.writeArray16(a16, 3);
            out.writeArray32(a32, 2);
            out.writeArray64(a64, 2);
            out.writeArrayFloat32(af, 2);
            out.writeArrayDouble64(ad, 2);
            out.writeRaw("xyz", 3);
        }
        // The reader gets the same swap flag as the writer, so a swapped value is swapped back.
        // The stream carries no type tags or lengths, so the reads below must follow the order and
        // widths of the writes exactly.
        tqIArchive in(bytes.begin(), bytes.getSize(), swap);
        in.m_memSizeAndFlags = 0;
        EXPECT_EQ(in.read8(), -5);
        EXPECT_EQ(in.read8u(), 250);
        EXPECT_EQ(in.read16(), -300);
        EXPECT_EQ(in.read16u(), 65000);
        EXPECT_EQ(in.read32(), -70000);
        EXPECT_EQ(in.read32u(), 4000000000u);
        EXPECT_EQ(in.read64(), -5000000000ll);
        EXPECT_EQ(in.read64u(), 18000000000000000000ull);
        EXPECT_EQ(in.readFloat32(), 2.5f);
        // Exact comparison is right here: the bits are stored and loaded, with no conversion to
        // text or rounding in between.
        EXPECT_EQ(in.readDouble64(), -1.0 / 3.0);
        tqUint8 b8[3];
        tqInt16 b16[3];
        tqUint32 b32[2];
        tqInt64 b64[2];
        float bf[2];
        double bd[2];
        in.readArray8(b8, 3);
        in.readArray16(b16, 3);
        in.readArray32(b32, 2);
        in.readArray64(b64, 2);
        in.readArrayFloat32(bf, 2);
        in.readArrayDouble64(bd, 2);
        // Comparing memory checks the bits of the floating-point arrays too, not just their
        // numeric equality.
        EXPECT_EQ(0, std::memcmp(b8, a8, sizeof(a8)));
        EXPECT_EQ(0, std::memcmp(b16, a16, sizeof(a16)));
        EXPECT_EQ(0, std::memcmp(b32, a32, sizeof(a32)));
        EXPECT_EQ(0, std::memcmp(b64, a64, sizeof(a64)));
        EXPECT_EQ(0, std::memcmp(bf, af, sizeof(af)));
        EXPECT_EQ(0, std::memcmp(bd, ad, sizeof(ad)));
        char raw[3];
        EXPECT_EQ(in.readRaw(raw, 3), 3);
        EXPECT_EQ(std::string(raw, 3), "xyz");
        EXPECT_TRUE(in.isOk());
        EXPECT_EQ(in.read32(), 0); // past the end: zero, and the archive says so
        EXPECT_FALSE(in.isOk());
    }
}

TEST_F(StreamArchiveTest, SwappedArrayGoesInChunksAndLeavesTheSourceAlone)
{
    std::vector<tqUint16> source(300);
    for (size_t i = 0; i < source.size(); ++i)
    {
        // The high byte follows the index and the low byte stays 0x11, so element 1 is 0x0111 and
        // element 2 is 0x0211. A lost, repeated or unswapped element therefore shows up; the
        // pattern wraps after 256 elements.
        source[i] = tqUint16(0x0100 * i + 0x11);
    }
    // The copy is taken before writing, because an archive that swapped in place would change the
    // source itself.
    const std::vector<tqUint16> original = source;
    RecordingWriter* w = new RecordingWriter;
    {
        tqOArchive out(w, true);
        out.m_memSizeAndFlags = 0;
        out.writeArray16(source.data(), 300);
        EXPECT_EQ(out.getStreamWriter(), w);
    }
    EXPECT_EQ(source, original);
    // 300 elements of 2 bytes are 600 bytes. They arrive as 512 and then 88, that is 256 elements
    // followed by 44, so no element is split between two writes.
    EXPECT_EQ(w->m_sizes, (std::vector<int>{512, 88}));
    ASSERT_EQ(w->m_bytes.size(), 600u);
    for (size_t i = 0; i < 300; ++i)
    {
        // After the swap the high byte comes first: element 1, 0x0111, must arrive as 01 11.
        EXPECT_EQ(tqUint8(w->m_bytes[2 * i]), tqUint8(original[i] >> 8));
        EXPECT_EQ(tqUint8(w->m_bytes[2 * i + 1]), tqUint8(original[i] & 0xFF));
    }
    // The test's own reference kept the writer alive after the archive was destroyed, so that its
    // records could be checked; it is given up last.
    w->removeReference();
}

TEST_F(StreamArchiveTest, UnswappedArrayIsOneWriteAndEmptyWritesNothing)
{
    RecordingWriter* w = new RecordingWriter;
    tqOArchive out(w, false);
    out.m_memSizeAndFlags = 0;
    // The archive holds its own reference, so the writer stays valid through w for as long as the
    // archive lives.
    w->removeReference();
    const tqUint64 values[100] = {};
    // 100 elements of 8 bytes make one write of 800 bytes: without swapping, the array need not go
    // out in chunks.
    out.writeArray64(values, 100);
    out.writeArray64(values, 0);
    out.writeArrayGeneric(values, 3, 0);
    out.setByteSwap(true);
    EXPECT_TRUE(out.getByteSwap());
    // The swapping path is tried with no elements as well. The recorder would note even a write of
    // length zero, so the single 800 below proves that no call was made.
    out.writeArray64(values, 0);
    EXPECT_EQ(w->m_sizes, std::vector<int>{800});
}

TEST_F(StreamArchiveTest, OddElementSizesAreNeverSwapped)
{
    const char data[6] = {1, 2, 3, 4, 5, 6};
    tqIArchive in(data, 6, true);
    in.m_memSizeAndFlags = 0;
    char got[6];
    // Two elements of three bytes each. The archive has swapping on, yet this width passes through
    // in its original order.
    in.readArrayGeneric(got, 3, 2);
    EXPECT_EQ(0, std::memcmp(got, data, 6));

    RecordingWriter* w = new RecordingWriter;
    tqOArchive out(w, true);
    out.m_memSizeAndFlags = 0;
    w->removeReference();
    out.writeArrayGeneric(data, 3, 2);
    // The same six bytes as single-byte elements, where there is nothing to swap.
    out.writeArrayGeneric(data, 6, 1);
    EXPECT_EQ(w->m_bytes, std::string(data, 6) + std::string(data, 6));
}

TEST_F(StreamArchiveTest, ShortReadSwapsOnlyWholeElements)
{
    const unsigned char data[6] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    tqIArchive in(data, 6, true);
    in.m_memSizeAndFlags = 0;
    // The two filler patterns let bytes that were read be told from bytes that were left alone.
    tqUint32 got[2] = {0xAAAAAAAAu, 0xBBBBBBBBu};
    // Asks for eight bytes when there are six, so one element is complete and the second gets only
    // half its bytes.
    in.readArray32(got, 2);
    EXPECT_EQ(got[0], 0x11223344u);
    // The partly read second element keeps the two bytes read and the caller's rest, unswapped.
    unsigned char second[4];
    // Copied out as bytes so the check follows memory order and not the value of a half-filled
    // integer.
    std::memcpy(second, &got[1], 4);
    EXPECT_EQ(second[0], 0x55);
    EXPECT_EQ(second[1], 0x66);
    EXPECT_EQ(second[2], 0xBB);
    EXPECT_EQ(second[3], 0xBB);
    // The six bytes are used up by now, so a further read yields zero.
    EXPECT_EQ(in.read16u(), 0);
    EXPECT_FALSE(in.isOk());
}

TEST_F(StreamArchiveTest, MemoryBlockArchiveFillsUpAndReports)
{
    char block[6];
    tqOArchive out(block, 6, false);
    out.m_memSizeAndFlags = 0;
    out.write32(0x04030201);
    EXPECT_TRUE(out.isOk());
    out.write32(0x08070605); // only two bytes fit
    EXPECT_FALSE(out.isOk());
    // The two bytes that did fit, 05 and 06, are stored: an overflowing write is cut short and not
    // dropped as a whole.
    EXPECT_EQ(std::string(block, 6), std::string("\x01\x02\x03\x04\x05\x06", 6));
}

TEST_F(StreamArchiveTest, SwappingStreamsBetweenArchives)
{
    tqArray<char> first;
    tqArray<char> second;
    // The arrays stay with the test, which still reads them after both writers have been released.
    tqArrayStreamWriter* w1 = new tqArrayStreamWriter(&first, tqArrayStreamWriter::ARRAY_BORROW);
    tqArrayStreamWriter* w2 = new tqArrayStreamWriter(&second, tqArrayStreamWriter::ARRAY_BORROW);
    {
        tqOArchive out(w1, false);
        out.m_memSizeAndFlags = 0;
        out.write8(1);
        out.setStreamWriter(w2);
        out.write8(2);
        // Changing writers drops the archive's reference on the old one and takes one on the new,
        // leaving 1 and 2 with the test's own included.
        EXPECT_EQ(w1->getReferenceCount(), 1);
        EXPECT_EQ(w2->getReferenceCount(), 2);
    }
    // The archive's destructor has given back its reference on the second writer.
    EXPECT_EQ(w2->getReferenceCount(), 1);
    w1->removeReference();
    w2->removeReference();
    EXPECT_EQ(bytesOf(first), std::string("\x01", 1));
    EXPECT_EQ(bytesOf(second), std::string("\x02", 1));

    const char a[1] = {9};
    tqMemoryStreamReader* r = new tqMemoryStreamReader(a, 1, tqMemoryStreamReader::MEMORY_REFERENCE);
    // The cast picks the stream reader constructor; a bare nullptr would also fit the one that
    // takes a file name.
    tqIArchive in(static_cast<tqStreamReader*>(nullptr), false);
    in.m_memSizeAndFlags = 0;
    EXPECT_FALSE(in.isOk());
    EXPECT_EQ(in.read8(), 0);
    in.setStreamReader(r);
    // From here the archive's reference alone keeps the reader alive for the two checks below.
    r->removeReference();
    EXPECT_EQ(in.getStreamReader(), r);
    EXPECT_EQ(in.read8(), 9);
}

TEST_F(StreamArchiveTest, FileArchivesGoThroughTheFileSystem)
{
    std::string nameText = tqTestTempPattern("tqArchiveFile");
    // mkstemp replaces the placeholder characters in the string's own buffer, so nameText holds
    // the real file name afterwards.
    const int fd = mkstemp(nameText.data());
    const char* name = nameText.c_str();
    ASSERT_GE(fd, 0);
    // Only the name is needed from here on; the archives open the file themselves.
    close(fd);

    // Without a file system there is nothing to open.
    tqFileSystem* previous = tqSingleton<tqFileSystem>::s_instance;
    // The slot must be restored at the end. The checks up to that point use EXPECT, since a
    // failing ASSERT would return early and leave the slot changed for later tests.
    tqSingleton<tqFileSystem>::s_instance = nullptr;
    {
        tqOArchive none(name, true);
        none.m_memSizeAndFlags = 0;
        EXPECT_FALSE(none.isOk());
        none.write32(1); // harmless
    }

    tqNativeFileSystem* fileSystem = new tqNativeFileSystem;
    tqSingleton<tqFileSystem>::s_instance = fileSystem;
    {
        // The scope closes this archive before the next one opens the same file for reading.
        tqOArchive out(name, true);
        out.m_memSizeAndFlags = 0;
        EXPECT_TRUE(out.getByteSwap());
        out.write32u(0x01020304u);
        out.write16(-2);
    }
    {
        tqIArchive in(name);
        in.m_memSizeAndFlags = 0;
        EXPECT_FALSE(in.getByteSwap());
        // Written swapped, the value lies in the file as 01 02 03 04; read without swapping it
        // comes back reversed.
        EXPECT_EQ(in.read32u(), 0x04030201u);
        in.setByteSwap(true);
        // The swap flag can change in mid-stream and affects the reads that follow, so the second
        // value comes back as written.
        EXPECT_EQ(in.read16(), -2);
        EXPECT_TRUE(in.isOk());
    }
    {
        tqIArchive missing("/nonexistent-dir/for/sure/file", true);
        missing.m_memSizeAndFlags = 0;
        EXPECT_FALSE(missing.isOk());
        EXPECT_EQ(missing.read32(), 0);
    }
    // The old pointer goes back first, so the slot does not point to a file system that has been
    // released.
    tqSingleton<tqFileSystem>::s_instance = previous;
    fileSystem->removeReference();
    std::remove(name);
}
