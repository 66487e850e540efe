// The data block that the step to "Tarqo-4.1.0-b1" builds for compressed animations, against byte
// layouts worked out by hand: every part starts on a 4-byte boundary, padding is zero.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Compat/Support/tqSteps4xTestUtil.h"

namespace
{
const char* const R403 = "Tarqo-4.0.3-r1";
const char* const B410 = "Tarqo-4.1.0-b1";

// Little-endian bytes put at fixed offsets.
class Bytes
{
public:
    explicit Bytes(std::size_t size) : m_bytes(size, 0) {}
    Bytes& real(std::size_t at, float v) { return put(at, &v, 4); }
    Bytes& word(std::size_t at, tqUint32 v) { return put(at, &v, 4); }
    Bytes& half(std::size_t at, tqUint16 v) { return put(at, &v, 2); }
    Bytes& byte(std::size_t at, tqUint8 v) { return put(at, &v, 1); }
    std::vector<tqUint8> m_bytes;

private:
    Bytes& put(std::size_t at, const void* v, std::size_t n)
    {
        std::memcpy(m_bytes.data() + at, v, n);
        return *this;
    }
};

class UpdateStepAnimationDataBlockTest : public tqSteps4xTest
{
protected:
    // An old animation of the class with the quantization arrays and the animation's arrays.
    int animation(const char* className, const std::vector<float>& offset, const std::vector<float>& scale,
                  const std::vector<tqUint8>& bitWidth, const std::vector<float>& staticDofs,
                  const std::vector<tqUint16>& staticMask, const std::vector<tqUint8>& quantized)
    {
        const int i = add(R403, className);
        const tqVariant a = object(i);
        const tqVariant format = embedded(a, "qFormat");
        giveArray<float>(format, "offset", offset);
        giveArray<float>(format, "scale", scale);
        giveArray<tqUint8>(format, "bitWidth", bitWidth);
        giveArray<float>(a, "staticDOFs", staticDofs);
        giveArray<tqUint16>(a, "staticMask", staticMask);
        giveArray<tqUint8>(a, "quantizedData", quantized);
        return i;
    }

    std::vector<tqUint8> block(const tqVariant& a)
    {
        tqMemberAccess buffer = view(a, "dataBuffer");
        const tqUint8* data = static_cast<const tqUint8*>(buffer.asSimpleArray().m_data);
        return data != nullptr ? std::vector<tqUint8>(data, data + buffer.asSimpleArray().m_size)
                               : std::vector<tqUint8>();
    }

    tqUint32 word(const tqVariant& v, const char* member) { return view(v, member).asUint32(); }

    // The block belongs to the tracker (memory class 57) and its location was reported.
    void expectTracked(const tqVariant& a)
    {
        tqMemberAccess buffer = view(a, "dataBuffer");
        const tqLoggingTracker::Chunk* chunk = m_tracker.chunkAt(buffer.asSimpleArray().m_data);
        ASSERT_NE(chunk, nullptr);
        EXPECT_EQ(chunk->m_memoryClass, TQ_MEMORY_CLASS_UPDATE_57);
        EXPECT_EQ(chunk->m_size, buffer.asSimpleArray().m_size);
        EXPECT_TRUE(m_tracker.reported(&buffer.asSimpleArray().m_data));
    }
};
} // namespace

// offset 0..11, scale 12..23, static DOFs 24..27, mask 28..33 (+2), bit widths 36..38 (+1),
// quantized 40..44 (+3): 48 bytes. 10 poses in blocks of 4 leave 2; with 1 preserved pose each degree
// adds ((2 - 1) b + 7) / 8 + 4: 5 + 6 + 6 = 17 for the widths 3, 9, 16.
TEST_F(UpdateStepAnimationDataBlockTest, DeltaAnimationBlockMatchesTheLayoutWorkedOutByHand)
{
    const int i = animation("tqDeltaCompressedSkeletalAnimation", {1, 2, 3}, {4, 5, 6}, {3, 9, 16}, {7.5f},
                            {0x1111, 0x2222, 0x3333}, {1, 2, 3, 4, 5});
    view(object(i), "numberOfPoses").asInt32() = 10;
    view(object(i), "blockSize").asInt32() = 4;
    view(embedded(object(i), "qFormat"), "preserved").asUint8() = 1;
    view(embedded(object(i), "qFormat"), "maxBitWidth").asUint8() = 16;
    ASSERT_EQ(run(R403, B410), TQ_SUCCESS);

    const tqVariant a = object(i);
    const tqVariant format = embedded(a, "qFormat");
    Bytes expected(48);
    expected.real(0, 1).real(4, 2).real(8, 3).real(12, 4).real(16, 5).real(20, 6).real(24, 7.5f);
    expected.half(28, 0x1111).half(30, 0x2222).half(32, 0x3333);
    expected.byte(36, 3).byte(37, 9).byte(38, 16);
    for (int k = 0; k < 5; ++k)
    {
        expected.byte(std::size_t(40 + k), tqUint8(k + 1));
    }
    EXPECT_EQ(block(a), expected.m_bytes);
    EXPECT_EQ(word(format, "numD"), 3u);
    EXPECT_EQ(word(format, "offsetIdx"), 0u);
    EXPECT_EQ(word(format, "scaleIdx"), 12u);
    EXPECT_EQ(word(a, "staticDOFsIdx"), 24u);
    EXPECT_EQ(word(a, "staticMaskIdx"), 28u);
    EXPECT_EQ(word(format, "bitWidthIdx"), 36u);
    EXPECT_EQ(word(a, "quantizedDataIdx"), 40u);
    EXPECT_EQ(word(a, "lastBlockSize"), 17u);
    EXPECT_EQ(view(a, "type").asInt32(), 2) << "TQ_DELTA_COMPRESSED_ANIMATION";
    expectTracked(a);
}

// With no pose left over the preserved pose's term goes negative and the division truncates toward
// zero: widths 3, 9, 16 give 4 + 4 + 3 = 11. A blockSize of 0 leaves no pose over.
TEST_F(UpdateStepAnimationDataBlockTest, BlockSizeZeroLeavesNoPoseOver)
{
    const int zero =
        animation("tqDeltaCompressedSkeletalAnimation", {1, 2, 3}, {4, 5, 6}, {3, 9, 16}, {}, {}, {});
    const int whole =
        animation("tqDeltaCompressedSkeletalAnimation", {1, 2, 3}, {4, 5, 6}, {3, 9, 16}, {}, {}, {});
    const int minusOne =
        animation("tqDeltaCompressedSkeletalAnimation", {1, 2, 3}, {4, 5, 6}, {3, 9, 16}, {}, {}, {});
    view(object(zero), "numberOfPoses").asInt32() = 10;
    view(object(whole), "numberOfPoses").asInt32() = 8;
    view(object(whole), "blockSize").asInt32() = 4;
    view(object(minusOne), "numberOfPoses").asInt32() = -2147483647 - 1;
    view(object(minusOne), "blockSize").asInt32() = -1;
    for (int i : {zero, whole, minusOne})
    {
        view(embedded(object(i), "qFormat"), "preserved").asUint8() = 1;
    }
    ASSERT_EQ(run(R403, B410), TQ_SUCCESS);
    for (int i : {zero, whole, minusOne})
    {
        EXPECT_EQ(word(object(i), "lastBlockSize"), 11u);
        EXPECT_EQ(block(object(i)).size(), 28u) << "12 + 12 + 0 + 0 + 4 + 0";
    }
}

// A bit-width list of another length than the degrees of freedom gives n copies of the largest width;
// a scale list that is too short is filled up with zeros rather than read past its end.
TEST_F(UpdateStepAnimationDataBlockTest, ShortListsFillTheirPartsWithoutReadingPastTheirEnds)
{
    const int i = animation("tqDeltaCompressedSkeletalAnimation", {1, 2, 3}, {4}, {5}, {}, {}, {9});
    view(embedded(object(i), "qFormat"), "maxBitWidth").asUint8() = 12;
    ASSERT_EQ(run(R403, B410), TQ_SUCCESS);
    Bytes expected(32);
    expected.real(0, 1).real(4, 2).real(8, 3).real(12, 4);
    expected.byte(24, 12).byte(25, 12).byte(26, 12).byte(28, 9);
    EXPECT_EQ(block(object(i)), expected.m_bytes);
    EXPECT_EQ(word(embedded(object(i), "qFormat"), "bitWidthIdx"), 24u);
    EXPECT_EQ(word(object(i), "quantizedDataIdx"), 28u);
}

// offset 0..3, scale 4..7, no static DOFs (8), block index 8..15, no mask (16), bit width 16 (+3),
// quantized 20..29 (+2): 32 bytes; 10 quantized bytes are recorded as 12.
TEST_F(UpdateStepAnimationDataBlockTest, WaveletAnimationBlockMatchesTheLayoutWorkedOutByHand)
{
    std::vector<tqUint8> quantized;
    for (int k = 0; k < 10; ++k)
    {
        quantized.push_back(tqUint8(0xA0 + k));
    }
    const int i = animation("tqWaveletSkeletalAnimation", {1}, {2}, {8}, {}, {}, quantized);
    giveArray<tqUint32>(object(i), "blockIndex", {10, 20});
    ASSERT_EQ(run(R403, B410), TQ_SUCCESS);

    const tqVariant a = object(i);
    Bytes expected(32);
    expected.real(0, 1).real(4, 2).word(8, 10).word(12, 20).byte(16, 8);
    for (int k = 0; k < 10; ++k)
    {
        expected.byte(std::size_t(20 + k), tqUint8(0xA0 + k));
    }
    EXPECT_EQ(block(a), expected.m_bytes);
    const tqVariant format = embedded(a, "qFormat");
    EXPECT_EQ(word(format, "numD"), 1u);
    EXPECT_EQ(word(format, "scaleIdx"), 4u);
    EXPECT_EQ(word(a, "staticDOFsIdx"), 8u);
    EXPECT_EQ(word(a, "blockIndexIdx"), 8u);
    EXPECT_EQ(word(a, "blockIndexSize"), 2u);
    EXPECT_EQ(word(a, "staticMaskIdx"), 16u);
    EXPECT_EQ(word(format, "bitWidthIdx"), 16u);
    EXPECT_EQ(word(a, "quantizedDataIdx"), 20u);
    EXPECT_EQ(word(a, "quantizedDataSize"), 12u);
    EXPECT_EQ(view(a, "type").asInt32(), 3) << "TQ_WAVELET_COMPRESSED_ANIMATION";
    expectTracked(a);
}

TEST_F(UpdateStepAnimationDataBlockTest, AnAnimationWithoutDataGetsNoBlock)
{
    const int i = animation("tqWaveletSkeletalAnimation", {}, {}, {}, {}, {}, {});
    ASSERT_EQ(run(R403, B410), TQ_SUCCESS);
    EXPECT_EQ(view(object(i), "dataBuffer").asSimpleArray().m_data, nullptr);
    EXPECT_EQ(view(object(i), "dataBuffer").asSimpleArray().m_size, 0);
    EXPECT_EQ(word(object(i), "quantizedDataSize"), 0u);
}
