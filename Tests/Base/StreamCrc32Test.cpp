// The CRC-32 writer against zlib's crc32.

#include "Common/Base/System/Io/Writer/Crc32/tqCrc32StreamWriter.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

TEST(StreamCrc32, CheckValueOfTheNineDigits)
{
    tqCrc32StreamWriter crc;
    crc.m_memSizeAndFlags = 0;
    EXPECT_EQ(crc.write("123456789", 9), 9);
    // This is the well-known check value of CRC-32 for these nine digits. The same digits in two
    // pieces must give it too, so the state has to carry over between writes.
    EXPECT_EQ(crc.getCrc32(), 0xCBF43926u);

    tqCrc32StreamWriter pieces;
    pieces.m_memSizeAndFlags = 0;
    pieces.write("1234", 4);
    pieces.write("56789", 5);
    EXPECT_EQ(pieces.getCrc32(), 0xCBF43926u);
}

TEST(StreamCrc32, EmptyAndWriterDefaults)
{
    tqCrc32StreamWriter crc;
    crc.m_memSizeAndFlags = 0;
    EXPECT_EQ(crc.getCrc32(), 0u);
    // A zero-length write succeeds with 0 and leaves the checksum as it was.
    EXPECT_EQ(crc.write("x", 0), 0);
    EXPECT_EQ(crc.getCrc32(), 0u);
    EXPECT_TRUE(crc.isOk());
    EXPECT_FALSE(crc.seekTellSupported());
    EXPECT_EQ(crc.seek(0, 0), TQ_FAILURE);
    EXPECT_EQ(crc.tell(), -1);
}

TEST(StreamCrc32, RandomBuffersInRandomPiecesMatchZlib)
{
    // The fixed seed makes a failing round repeatable.
    std::mt19937 rng(20240601);
    for (int round = 0; round < 50; ++round)
    {
        // Between 0 and 4999 bytes, so an empty buffer is possible.
        std::vector<unsigned char> data(rng() % 5000);
        for (unsigned char& b : data)
        {
            b = static_cast<unsigned char>(rng());
        }
        const uLong expected = crc32(0L, data.data(), uInt(data.size()));

        tqCrc32StreamWriter crc;
        crc.m_memSizeAndFlags = 0;
        size_t at = 0;
        while (at < data.size())
        {
            // A piece may be empty; the position then stays put and the loop draws again.
            const size_t piece = std::min<size_t>(data.size() - at, rng() % 300);
            crc.write(data.data() + at, int(piece));
            at += piece;
        }
        ASSERT_EQ(crc.getCrc32(), tqUint32(expected)) << round;

        // Continuing from the CRC of a first half gives the CRC of the whole.
        const size_t half = data.size() / 2;
        tqCrc32StreamWriter first;
        first.m_memSizeAndFlags = 0;
        first.write(data.data(), int(half));
        // The constructor takes a finished checksum, as getCrc32 returns it.
        tqCrc32StreamWriter second(first.getCrc32());
        second.m_memSizeAndFlags = 0;
        second.write(data.data() + half, int(data.size() - half));
        ASSERT_EQ(second.getCrc32(), tqUint32(expected)) << round;
    }
}
