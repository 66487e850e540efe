// The data block of the compressed animations of "Tarqo-4.1.0-b1".

#include "Common/Compat/updates/tqCompat_tq403r1_tq410b1DataBlock.h"

#include <cstring>

#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Compat/tqVersionMemberValues.h"
#include "Common/Serialize/Packfile/tqObjectUpdateTracker.h"

namespace
{
typedef tqVersionMembers::ArrayContents Contents;

const tqInt64 MAX_BLOCK_SIZE = 0x7FFFFFF0;

tqInt64 roundUp4(tqInt64 size)
{
    return (size + 3) & ~tqInt64(3);
}

using tqVersionMembers::arrayOf;
using tqVersionMembers::integerOf;
using tqVersionMembers::setInteger;

// One part of the block: its bytes and the source that fills them (fewer source bytes leave zeros).
struct Part
{
    tqInt64 m_size = 0;
    const char* m_source = nullptr;
    tqInt64 m_sourceSize = 0;
    tqInt64 m_start = 0;
};

Part partOf(const Contents& array, tqInt64 count, tqInt64 elementSize)
{
    Part part;
    part.m_size = count * elementSize;
    part.m_source = array.m_data;
    part.m_sourceSize = tqInt64(array.m_count) * array.m_elementSize;
    return part;
}

// The parts in block order, each with its start; the total size of the block.
tqInt64 placeParts(Part* parts, int count)
{
    tqInt64 end = 0;
    for (int i = 0; i < count; ++i)
    {
        parts[i].m_start = end;
        end += roundUp4(parts[i].m_size);
        if (end > MAX_BLOCK_SIZE)
        {
            return -1;
        }
    }
    return end;
}

void fillParts(char* block, const Part* parts, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const tqInt64 copied =
            parts[i].m_sourceSize < parts[i].m_size ? parts[i].m_sourceSize : parts[i].m_size;
        if (parts[i].m_source != nullptr && copied > 0)
        {
            std::memcpy(block + parts[i].m_start, parts[i].m_source, std::size_t(copied));
        }
    }
}

// Bytes of the last, partial block: per degree of freedom the bits of the poses left over beyond the
// preserved ones, rounded up to bytes, plus four bytes per preserved pose. The sum is kept in 64 bits
// and stored in its low 32, which is the 32-bit sum for every value that does not overflow.
tqInt64 lastBlockSize(const tqVariant& newAnimation, const tqVariant& newFormat, const tqUint8* bitWidths,
                      tqInt64 n)
{
    const tqInt64 poses = tqInt32(integerOf(newAnimation, "numberOfPoses"));
    const tqInt64 blockSize = tqInt32(integerOf(newAnimation, "blockSize"));
    const tqInt64 leftOver = blockSize == 0 ? 0 : poses % blockSize;
    const tqInt64 preserved = integerOf(newFormat, "preserved");
    tqInt64 sum = 0;
    for (tqInt64 i = 0; i < n; ++i)
    {
        sum += ((leftOver - preserved) * bitWidths[i] + 7) / 8 + preserved * 4;
    }
    return sum;
}

enum PartIndex
{
    OFFSET,
    SCALE,
    STATIC_DOFS,
    BLOCK_INDEX,
    STATIC_MASK,
    BIT_WIDTH,
    QUANTIZED,
    NUM_PARTS
};

// The old animation's arrays that the block gathers.
struct OldArrays
{
    Contents m_offset;
    Contents m_scale;
    Contents m_bitWidth;
    Contents m_staticDofs;
    Contents m_blockIndex;
    Contents m_staticMask;
    Contents m_quantized;
};

OldArrays readOldArrays(const tqVariant& oldAnimation, const tqVariant& oldFormat)
{
    OldArrays a;
    a.m_offset = arrayOf(oldFormat, "offset");
    a.m_scale = arrayOf(oldFormat, "scale");
    a.m_bitWidth = arrayOf(oldFormat, "bitWidth");
    a.m_staticDofs = arrayOf(oldAnimation, "staticDOFs");
    a.m_blockIndex = arrayOf(oldAnimation, "blockIndex");
    a.m_staticMask = arrayOf(oldAnimation, "staticMask");
    a.m_quantized = arrayOf(oldAnimation, "quantizedData");
    return a;
}

// The parts of n degrees of freedom, placed; the block's size, or -1 when it would not fit one block.
tqInt64 layOutParts(const OldArrays& a, tqInt64 n, bool wavelet, Part* parts)
{
    parts[OFFSET] = partOf(a.m_offset, n, 4);
    parts[SCALE] = partOf(a.m_scale, n, 4);
    parts[STATIC_DOFS] = partOf(a.m_staticDofs, a.m_staticDofs.m_count, 4);
    parts[BLOCK_INDEX] = wavelet ? partOf(a.m_blockIndex, a.m_blockIndex.m_count, 4) : Part();
    parts[STATIC_MASK] = partOf(a.m_staticMask, a.m_staticMask.m_count, 2);
    // A bit-width list of another length than the degrees of freedom is not trusted: every one takes
    // the largest width.
    parts[BIT_WIDTH] = a.m_bitWidth.m_count == n ? partOf(a.m_bitWidth, n, 1) : partOf(Contents(), n, 1);
    parts[QUANTIZED] = partOf(a.m_quantized, a.m_quantized.m_count, 1);
    return placeParts(parts, NUM_PARTS);
}

// The new animation's and format's records of where each part starts and how many elements it holds.
void setPartMembers(const tqVariant& newAnimation, const tqVariant& newFormat, const OldArrays& a, tqInt64 n,
                    bool wavelet, const Part* parts)
{
    setInteger(newFormat, "numD", n);
    setInteger(newFormat, "offsetIdx", parts[OFFSET].m_start);
    setInteger(newFormat, "scaleIdx", parts[SCALE].m_start);
    setInteger(newAnimation, "staticDOFsIdx", parts[STATIC_DOFS].m_start);
    if (wavelet)
    {
        setInteger(newAnimation, "blockIndexIdx", parts[BLOCK_INDEX].m_start);
        setInteger(newAnimation, "blockIndexSize", a.m_blockIndex.m_count);
    }
    setInteger(newAnimation, "staticMaskIdx", parts[STATIC_MASK].m_start);
    setInteger(newFormat, "bitWidthIdx", parts[BIT_WIDTH].m_start);
    setInteger(newAnimation, "quantizedDataIdx", parts[QUANTIZED].m_start);
    setInteger(newAnimation, "quantizedDataSize", roundUp4(a.m_quantized.m_count));
    // Element counts of the parts, as the wavelet form counts its block entries; the wavelet form has no
    // members for these two.
    setInteger(newAnimation, "staticMaskSize", a.m_staticMask.m_count);
    setInteger(newAnimation, "staticDOFsSize", a.m_staticDofs.m_count);
}

void storeBlock(const tqVariant& newAnimation, char* block, tqInt32 size, tqObjectUpdateTracker& tracker)
{
    tqMemberAccess buffer(newAnimation, "dataBuffer");
    if (!buffer.isOk() || buffer.getClassMember().getType() != tqClassMember::TYPE_SIMPLEARRAY)
    {
        tqThreadMemory::getInstance().deallocateChunk(block, size, TQ_MEMORY_CLASS_UPDATE_57);
        return;
    }
    tracker.objectPointedBy(block, &buffer.asSimpleArray().m_data);
    buffer.asSimpleArray().m_size = size;
    tracker.addChunk(block, size, TQ_MEMORY_CLASS_UPDATE_57);
}
} // namespace

void tqCompat_tq403r1_tq410b1::buildDataBlock(const tqVariant& oldAnimation, const tqVariant& newAnimation,
                                              AnimationForm form, tqObjectUpdateTracker& tracker)
{
    const tqVariant oldFormat = tqVersionMembers::embeddedStruct(oldAnimation, "qFormat");
    const tqVariant newFormat = tqVersionMembers::embeddedStruct(newAnimation, "qFormat");
    const OldArrays arrays = readOldArrays(oldAnimation, oldFormat);
    const tqInt64 n = arrays.m_offset.m_count;
    const bool wavelet = form == WAVELET_FORM;
    Part parts[NUM_PARTS];
    const tqInt64 total = layOutParts(arrays, n, wavelet, parts);
    if (total < 0)
    {
        return;
    }

    char* block = nullptr;
    if (total > 0)
    {
        block = static_cast<char*>(
            tqThreadMemory::getInstance().allocateChunk(tqInt32(total), TQ_MEMORY_CLASS_UPDATE_57));
        if (block == nullptr)
        {
            return;
        }
        std::memset(block, 0, std::size_t(total));
        fillParts(block, parts, NUM_PARTS);
        if (arrays.m_bitWidth.m_count != n)
        {
            std::memset(block + parts[BIT_WIDTH].m_start, int(tqUint8(integerOf(newFormat, "maxBitWidth"))),
                        std::size_t(n));
        }
    }

    setPartMembers(newAnimation, newFormat, arrays, n, wavelet, parts);
    if (!wavelet)
    {
        const tqUint8* widths =
            block != nullptr ? reinterpret_cast<const tqUint8*>(block + parts[BIT_WIDTH].m_start) : nullptr;
        setInteger(newAnimation, "lastBlockSize",
                   widths != nullptr ? lastBlockSize(newAnimation, newFormat, widths, n) : 0);
    }
    if (block != nullptr)
    {
        storeBlock(newAnimation, block, tqInt32(total), tracker);
    }
}
