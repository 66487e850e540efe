// The registry of received objects: replacing, removing and clearing free the stored images, lookups by
// id and by address, and ids the maps cannot hold.

#include <gtest/gtest.h>

#include "Tests/Base/Support/tqTestMemory.h"
#include "Common/Base/Memory/tqMemory.h"
#include "Lumo/Inspect/tqObjectSerializeRegistry.h"

namespace
{
// Checks who owns the stored images and when they are freed. Each test allocates images from
// thread memory and hands them to a registry; a successful setObject passes ownership, after which
// replacing, removing, clearing or destroying the registry frees them. Lookups by id and by
// address must stay in step through all of this, and the pool's in-use count shows whether the
// memory really came back.
class LumoObjectSerializeRegistry : public ::testing::Test
{
protected:
    void* image(tqInt32 size) { return tqThreadMemory::getInstance().allocate(size, TQ_MEMORY_CLASS_LUMO); }

    tqUint32 bytesInUse()
    {
        m_memory.getThreadMemory().releaseCachedMemory();
        tqMemoryStatistics statistics;
        m_memory.getPool().calculateStatistics(statistics);
        return statistics.m_inUse;
    }

    tqTestMemory m_memory;
};

TEST_F(LumoObjectSerializeRegistry, StoresReplacesAndRemoves)
{
    const tqUint32 before = bytesInUse();
    {
        // The inner scope destroys the registry before the final count is compared.
        tqObjectSerializeRegistry registry;
        EXPECT_EQ(registry.getObject(5), nullptr);
        EXPECT_EQ(registry.getSize(5), 0);

        void* first = image(100);
        ASSERT_EQ(registry.setObject(5, first, 100), TQ_SUCCESS);
        EXPECT_EQ(registry.getObject(5), first);
        EXPECT_EQ(registry.getSize(5), 100);
        EXPECT_EQ(registry.findId(first), 5u);

        // The second object and size win; the first is freed (the in-use count shows it).
        const tqUint32 withFirst = bytesInUse();
        // Allocated with the same 100 bytes as the first, so the in-use count stays equal only if
        // the first was freed. It is registered as 60 to show that the size kept is the one passed
        // in.
        void* second = image(100);
        ASSERT_EQ(registry.setObject(5, second, 60), TQ_SUCCESS);
        EXPECT_EQ(registry.getObject(5), second);
        EXPECT_EQ(registry.getSize(5), 60);
        EXPECT_EQ(registry.findId(first), 0u);
        EXPECT_EQ(registry.findId(second), 5u);
        EXPECT_EQ(bytesInUse(), withFirst);
        EXPECT_EQ(registry.getNumObjects(), 1);

        void* other = image(8);
        // This id has the same low 32 bits as id 5, so a key cut to 32 bits would make the two
        // collide, and removing 5 would take this one too.
        ASSERT_EQ(registry.setObject(0x100000000ull + 5, other, 8), TQ_SUCCESS);
        EXPECT_EQ(registry.findId(other), 0x100000000ull + 5);
        registry.removeObject(5);
        EXPECT_EQ(registry.getObject(5), nullptr);
        EXPECT_EQ(registry.getSize(5), 0);
        EXPECT_EQ(registry.findId(second), 0u);
        registry.removeObject(12345); // not stored: ignored
        EXPECT_EQ(registry.getObject(0x100000000ull + 5), other);

        int local = 0;
        // An address that was never stored gives id 0, the same answer as null.
        EXPECT_EQ(registry.findId(&local), 0u);
        EXPECT_EQ(registry.findId(nullptr), 0u);
        // Destruction frees what is left.
    }
    EXPECT_EQ(bytesInUse(), before);
}

TEST_F(LumoObjectSerializeRegistry, ClearFreesEveryObject)
{
    const tqUint32 before = bytesInUse();
    {
        tqObjectSerializeRegistry registry;
        tqUint32 stored = 0;
        // Sizes go from 16 to 1600 bytes and add up to 80800.
        for (tqUint64 id = 1; id <= 100; ++id)
        {
            ASSERT_EQ(registry.setObject(id * 977, image(tqInt32(id * 16)), tqInt32(id * 16)), TQ_SUCCESS);
            stored += tqUint32(id * 16);
        }
        EXPECT_EQ(registry.getNumObjects(), 100);
        EXPECT_EQ(registry.getSize(50 * 977), 800);
        const tqUint32 full = bytesInUse();
        registry.clear();
        EXPECT_EQ(registry.getNumObjects(), 0);
        // Clearing must lower the count by at least the requested total; the comparison is not
        // exact because the allocator may use more than was asked for.
        EXPECT_EQ(registry.getObject(977), nullptr);
        // The maps keep their tables; the objects are gone.
        EXPECT_LE(bytesInUse() + stored, full);
    }
    EXPECT_EQ(bytesInUse(), before);
}

// On failure ownership does not pass, so the test frees the image itself. Neither direction of
// lookup may keep a trace of it, or the registry would hold a pointer to freed memory.
TEST_F(LumoObjectSerializeRegistry, AnIdTheMapsCannotHoldStaysTheCallers)
{
    tqObjectSerializeRegistry registry;
    void* object = image(16);
    EXPECT_EQ(registry.setObject(~tqUint64(0), object, 16), TQ_FAILURE);
    EXPECT_EQ(registry.getNumObjects(), 0);
    EXPECT_EQ(registry.findId(object), 0u);
    tqThreadMemory::getInstance().deallocate(object);
}
} // namespace
