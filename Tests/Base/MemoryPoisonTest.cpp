// In the AddressSanitizer build the pool and the thread memory close what nobody may touch: the slack
// past a block's requested size, and every free or cached block but its link word. A read one byte past
// a pooled block and a read of a released block are reported; a block handed out again is open for
// its whole requested size. Other builds skip these tests.

#include <gtest/gtest.h>

#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Memory/tqMemoryPoison.h"
#include "Tests/Base/Support/tqTestMemory.h"

namespace
{
#if defined(TQ_MEMORY_POISON_ASAN)
const bool POISONED = true;
#else
const bool POISONED = false;
#endif

// Reads a byte so that the compiler cannot drop the read.
char readByte(const void* p, int offset)
{
    return static_cast<const volatile char*>(p)[offset];
}

// Writes every byte of [p, p + n); an access outside the open bytes would end the test.
void fill(void* p, int n)
{
    for (int i = 0; i < n; ++i)
    {
        static_cast<volatile char*>(p)[i] = char(i);
    }
}

class MemoryPoisonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!POISONED)
        {
            GTEST_SKIP() << "only the AddressSanitizer build closes pooled memory";
        }
    }
    tqTestMemory m_memory;
};

// Requested sizes that leave slack in their row (20 in the 32-byte row, 100 in the 128-byte row, 600 in
// the 1024-byte row, whose blocks are cut from whole pages), and one that fills its row. Past a block
// that fills its row lies the next block, open when in use and open in its link word when free: the
// one-past read is caught only where there is slack.
const int SIZES_WITH_SLACK[] = {20, 100, 600};
const int SIZES[] = {20, 100, 128, 600};
} // namespace

TEST_F(MemoryPoisonTest, ReadOnePastAThreadMemoryBlockIsReported)
{
    for (int size : SIZES_WITH_SLACK)
    {
        void* block = m_memory.getThreadMemory().allocateChunk(size, TQ_MEMORY_CLASS_BASE);
        ASSERT_NE(block, nullptr);
        fill(block, size);
        EXPECT_DEATH(readByte(block, size), "AddressSanitizer") << "size " << size;
        m_memory.getThreadMemory().deallocateChunk(block, size, TQ_MEMORY_CLASS_BASE);
    }
}

TEST_F(MemoryPoisonTest, ReadOfAReleasedThreadMemoryBlockIsReported)
{
    for (int size : SIZES)
    {
        char* block =
            static_cast<char*>(m_memory.getThreadMemory().allocateChunk(size, TQ_MEMORY_CLASS_BASE));
        ASSERT_NE(block, nullptr);
        fill(block, size);
        // Cached on the thread memory's own free list, not given back to the pool.
        m_memory.getThreadMemory().deallocateChunk(block, size, TQ_MEMORY_CLASS_BASE);
        EXPECT_DEATH(readByte(block, 16), "AddressSanitizer") << "size " << size;
        EXPECT_DEATH(readByte(block, size - 1), "AddressSanitizer") << "size " << size;
    }
}

TEST_F(MemoryPoisonTest, PoolBlocksAreClosedPastTheirSizeAndAfterRelease)
{
    tqPoolMemory& pool = m_memory.getPool();
    for (int size : SIZES_WITH_SLACK)
    {
        char* block = static_cast<char*>(pool.allocateChunk(size, TQ_MEMORY_CLASS_BASE));
        ASSERT_NE(block, nullptr);
        fill(block, size);
        EXPECT_DEATH(readByte(block, size), "AddressSanitizer") << "size " << size;
        pool.deallocateChunk(block, size, TQ_MEMORY_CLASS_BASE);
    }
    for (int size : SIZES)
    {
        char* block = static_cast<char*>(pool.allocateChunk(size, TQ_MEMORY_CLASS_BASE));
        ASSERT_NE(block, nullptr);
        fill(block, size);
        pool.deallocateChunk(block, size, TQ_MEMORY_CLASS_BASE);
        EXPECT_DEATH(readByte(block, size - 1), "AddressSanitizer") << "size " << size;
    }
}

TEST_F(MemoryPoisonTest, HeadedBlocksAreClosedPastTheirSize)
{
    char* p = static_cast<char*>(m_memory.getThreadMemory().allocate(40, TQ_MEMORY_CLASS_BASE));
    ASSERT_NE(p, nullptr);
    fill(p, 40);
    EXPECT_DEATH(readByte(p, 40), "AddressSanitizer");
    m_memory.getThreadMemory().deallocate(p);
    EXPECT_DEATH(readByte(p, 0), "AddressSanitizer");
}

// Blocks come back open for their new size, whichever way they went: cached by the thread memory,
// given back to the pool in batches, or carved fresh.
TEST_F(MemoryPoisonTest, BlocksHandedOutAgainAreOpenForTheirWholeSize)
{
    tqThreadMemory& threadMemory = m_memory.getThreadMemory();
    void* blocks[64];
    for (int round = 0; round < 3; ++round)
    {
        for (int size : SIZES)
        {
            for (void*& b : blocks)
            {
                b = threadMemory.allocateChunk(size, TQ_MEMORY_CLASS_BASE);
                ASSERT_NE(b, nullptr);
                fill(b, size);
            }
            for (void* b : blocks)
            {
                threadMemory.deallocateChunk(b, size, TQ_MEMORY_CLASS_BASE);
            }
        }
        threadMemory.releaseCachedMemory();
        m_memory.getPool().garbageCollect();
    }
    // A smaller request in a row whose blocks were handed out larger before.
    void* small = threadMemory.allocateChunk(1, TQ_MEMORY_CLASS_BASE);
    fill(small, 1);
    EXPECT_DEATH(readByte(small, 1), "AddressSanitizer");
    threadMemory.deallocateChunk(small, 1, TQ_MEMORY_CLASS_BASE);
}
