// Serialized object blocks: written and read back, local fixups applied or handed on, and blocks whose
// fixups point outside the image, whose counts run past the packet, or that end early refused with
// nothing left allocated.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Tests/Base/Support/tqTestMemory.h"
#include "Common/Base/Memory/tqMemory.h"
#include "Common/Base/System/Io/Archive/tqOArchive.h"
#include "Common/Base/System/Io/Reader/Memory/tqMemoryStreamReader.h"
#include "Lumo/Protocol/tqLumoObjectBlock.h"
#include "Lumo/Protocol/tqLumoPacketReader.h"
#include "Tests/Lumo/Support/tqLumoPacketBuilder.h"

namespace
{
// Checks the object block writer and reader against bytes laid out by hand. blockBytes builds a
// serialized block, the fixture's read() passes it through a packet reader to
// tqLumoReadObjectBlock, and a Result gathers what comes out. A returned id of 0 means the block
// was refused. An image from an accepted block belongs to the test, which gives it back to thread
// memory, while the refusal tests compare bytesInUse() before and after to show that nothing
// stayed allocated.
struct Local
{
    tqInt32 from;
    tqInt32 to;
};
// The slot offset is unsigned here, unlike the signed one in Local, so a value such as 0xFFFFFFFC
// is a far offset and not a negative entry to skip.
struct Global
{
    tqUint32 from;
    tqUint64 id;
    tqUint64 classId;
};

// The block's bytes worked out field by field (the builder's command byte is dropped).
std::string blockBytes(tqUint64 id, tqUint64 classId, const std::vector<Local>& locals,
                       const std::vector<Global>& globals, const std::string& image)
{
    tqLumoPacketBuilder b(0);
    b.u64(id).u64(classId).u32(tqUint32(locals.size()));
    for (const Local& l : locals)
    {
        b.i32(l.from).i32(l.to);
    }
    b.u32(tqUint32(globals.size()));
    for (const Global& g : globals)
    {
        b.u32(g.from).u64(g.id).u64(g.classId);
    }
    b.u32(tqUint32(image.size())).raw(image);
    return b.body().substr(1);
}

// The largest single request the system allocator saw while the object lived.
class LargestSystemRequest
{
public:
    // s_inner is set before the hook goes in, because recordingMalloc forwards every request to
    // it. Only one object may live at a time: a nested one would take recordingMalloc itself as
    // s_inner and recurse without end.
    LargestSystemRequest() : m_previousMalloc(tqMemory::s_systemMalloc)
    {
        s_largest = 0;
        s_inner = m_previousMalloc;
        tqMemory::s_systemMalloc = &recordingMalloc;
    }
    ~LargestSystemRequest() { tqMemory::s_systemMalloc = m_previousMalloc; }
    static tqInt32 largest() { return s_largest; }

private:
    // Static because the allocator hook is a plain function pointer with no object to pass, which
    // is also why the state it touches is static.
    static void* recordingMalloc(tqInt32 size, tqInt32 alignment)
    {
        s_largest = size > s_largest ? size : s_largest;
        return s_inner(size, alignment);
    }
    static inline tqInt32 s_largest = 0;
    static inline tqSystemMallocFunction s_inner = nullptr;
    tqSystemMallocFunction m_previousMalloc;
};

class LumoObjectBlock : public ::testing::Test
{
protected:
    // Holds the image as a raw pointer and does not free it; a test that gets a block accepted
    // must deallocate it.
    struct Result
    {
        tqUint64 id;
        tqUint64 classId;
        void* image;
        tqInt32 size;
        tqArray<tqLumoGlobalFixup> globals;
        tqArray<tqLumoLocalFixup> locals;
    };

    void read(const std::string& bytes, tqInt32 bytesInPointer, Result& r)
    {
        tqLumoPacketReader reader(bytes.data(), int(bytes.size()));
        r.id =
            tqLumoReadObjectBlock(&reader, r.classId, r.image, r.size, r.globals, bytesInPointer, &r.locals);
    }

    // Blocks cached by the thread memory would still count as used in the pool, so they are
    // released before the statistics are taken.
    tqUint32 bytesInUse()
    {
        m_memory.getThreadMemory().releaseCachedMemory();
        tqMemoryStatistics statistics;
        m_memory.getPool().calculateStatistics(statistics);
        return statistics.m_inUse;
    }

    tqTestMemory m_memory;
};

TEST_F(LumoObjectBlock, WriteThenReadGivesTheSameParts)
{
    tqArray<tqLumoLocalFixup> locals;
    locals.pushBack({0, 16});
    // A negative slot offset is still written and read back like the others; only applying it is
    // skipped.
    locals.pushBack({-1, 3});
    tqArray<tqLumoGlobalFixup> globals;
    globals.pushBack({8, 0x1122334455667788ull, 0x99});
    std::string image(24, '\0');
    // The bytes run from 0x40 to 0x57, all different, so a shifted or altered image cannot compare
    // equal.
    for (size_t i = 0; i < image.size(); ++i)
    {
        image[i] = char(0x40 + i);
    }
    tqArray<char> written;
    {
        tqOArchive out(written, false);
        tqLumoWriteObjectBlock(out, 42, 77, locals, globals, tqInt32(image.size()), image.data());
    }
    const std::string bytes(written.begin(), size_t(written.getSize()));
    // Comparing with hand-made bytes, not only reading back, catches a mistake that writer and
    // reader share.
    EXPECT_EQ(bytes, blockBytes(42, 77, {{0, 16}, {-1, 3}}, {{8, 0x1122334455667788ull, 0x99}}, image));
    // 88 bytes: two ids of 8, a count of 4, two local fixups of 8, a count of 4, one global fixup
    // of 20, a size of 4 and 24 image bytes.
    EXPECT_EQ(bytes.size(), 8 + 8 + 4 + 2 * 8 + 4 + 20 + 4 + image.size());

    Result r;
    read(bytes, 4, r);
    ASSERT_EQ(r.id, 42u);
    EXPECT_EQ(r.classId, 77u);
    ASSERT_EQ(r.size, 24);
    // 4-byte server pointers cannot hold host addresses: the image stays as sent.
    EXPECT_EQ(std::memcmp(r.image, image.data(), image.size()), 0);
    ASSERT_EQ(r.globals.getSize(), 1);
    EXPECT_EQ(r.globals[0].m_fromOffset, 8u);
    EXPECT_EQ(r.globals[0].m_targetId, 0x1122334455667788ull);
    EXPECT_EQ(r.globals[0].m_targetClassId, 0x99u);
    ASSERT_EQ(r.locals.getSize(), 2);
    EXPECT_EQ(r.locals[0].m_fromOffset, 0);
    EXPECT_EQ(r.locals[0].m_toOffset, 16);
    EXPECT_EQ(r.locals[1].m_fromOffset, -1);
    tqThreadMemory::getInstance().deallocate(r.image);
}

// With 8-byte pointers each applied slot is overwritten by the image's own address plus the target
// offset. Target 32 equals the image size and is allowed, and slot 24 is the last that fits, since
// 24 + 8 = 32.
TEST_F(LumoObjectBlock, LocalFixupsOfPointerWideSlotsHoldImageAddresses)
{
    const std::string image(32, '\x5A');
    Result r;
    // The negative entry is not applied, even though its target would be outside.
    read(blockBytes(9, 1, {{0, 16}, {8, 32}, {-4, 1000}, {24, 0}}, {}, image), 8, r);
    ASSERT_EQ(r.id, 9u);
    const char* base = static_cast<const char*>(r.image);
    struct Slot
    {
        int from;
        int to;
    } slots[] = {{0, 16}, {8, 32}, {24, 0}};
    for (const Slot& s : slots)
    {
        tqUlong stored;
        std::memcpy(&stored, base + s.from, sizeof(stored));
        EXPECT_EQ(stored, reinterpret_cast<tqUlong>(base + s.to)) << s.from;
    }
    // The applied slots cover bytes 0 to 15 and 24 to 31, so byte 16 must keep its original value.
    EXPECT_EQ(base[16], '\x5A');
    tqThreadMemory::getInstance().deallocate(r.image);
}

// A slot fits when its offset plus the pointer width is at most the 16-byte image: 12 + 4 passes,
// 13 + 4 does not. A target may equal 16 but not exceed it. For the far global slot, 0xFFFFFFFC +
// 4 wraps to 0 in 32 bits, so a check done by such a sum would let it through.
TEST_F(LumoObjectBlock, FixupsOutsideTheImageRefuseTheBlock)
{
    const std::string image(16, 'i');
    struct Case
    {
        const char* name;
        tqInt32 bytesInPointer;
        std::vector<Local> locals;
        std::vector<Global> globals;
        bool accepted;
    } cases[] = {
        {"last 4-byte slot", 4, {{12, 16}}, {}, true},
        {"4-byte slot one past", 4, {{13, 0}}, {}, false},
        {"slot at the end", 4, {{16, 0}}, {}, false},
        {"far slot", 4, {{0x7FFFFFFF, 0}}, {}, false},
        {"target one past the end", 4, {{0, 17}}, {}, false},
        {"negative target", 4, {{0, -1}}, {}, false},
        {"negative slot is skipped", 4, {{-1, -50}}, {}, true},
        {"last 8-byte slot", 8, {{8, 0}}, {}, true},
        {"8-byte slot one past", 8, {{9, 0}}, {}, false},
        {"global slot inside", 4, {}, {{12, 5, 6}}, true},
        {"global slot one past", 4, {}, {{13, 5, 6}}, false},
        {"global slot far", 4, {}, {{0xFFFFFFFC, 5, 6}}, false},
        {"global 8-byte slot one past", 8, {}, {{9, 5, 6}}, false},
        {"second fixup bad", 4, {{0, 4}, {14, 4}}, {}, false},
    };
    const tqUint32 before = bytesInUse();
    for (const Case& c : cases)
    {
        Result r;
        read(blockBytes(5, 6, c.locals, c.globals, image), c.bytesInPointer, r);
        EXPECT_EQ(r.id != 0, c.accepted) << c.name;
        if (c.accepted)
        {
            EXPECT_NE(r.image, nullptr) << c.name;
            tqThreadMemory::getInstance().deallocate(r.image);
        }
        else
        {
            // A refusal clears every output, including fixups already read and an image whose
            // first fixup was good.
            EXPECT_EQ(r.image, nullptr) << c.name;
            EXPECT_EQ(r.size, 0) << c.name;
            EXPECT_EQ(r.globals.getSize(), 0) << c.name;
            EXPECT_EQ(r.locals.getSize(), 0) << c.name;
        }
    }
    EXPECT_EQ(bytesInUse(), before);
}

// The whole block is 384 bytes, so the cuts fall inside and between all of its fields, before and
// after the arrays and the image are reached.
TEST_F(LumoObjectBlock, EveryTruncationYieldsIdZeroAndFreesEverything)
{
    const std::string bytes =
        blockBytes(3, 4, {{0, 4}, {4, 0}}, {{8, 11, 12}, {12, 13, 14}}, std::string(300, 'b'));
    const tqUint32 before = bytesInUse();
    for (size_t n = 0; n < bytes.size(); ++n)
    {
        Result r;
        read(bytes.substr(0, n), 4, r);
        EXPECT_EQ(r.id, 0u) << n;
        EXPECT_EQ(r.image, nullptr) << n;
        EXPECT_EQ(r.globals.getSize(), 0) << n;
    }
    EXPECT_EQ(bytesInUse(), before);

    // The same through a plain memory reader, which does not report short reads by itself.
    for (size_t n = 0; n < bytes.size(); n += 7)
    {
        const std::string cut = bytes.substr(0, n);
        tqMemoryStreamReader reader(cut.data(), int(cut.size()), tqMemoryStreamReader::MEMORY_REFERENCE);
        tqUint64 classId;
        void* image;
        tqInt32 size;
        tqArray<tqLumoGlobalFixup> globals;
        EXPECT_EQ(tqLumoReadObjectBlock(&reader, classId, image, size, globals), 0u) << n;
    }
}

// The counts are chosen to break 32-bit size arithmetic: 0x10000000 local fixups of 8 bytes make
// 0x80000000, and 0x0FFFFFFF global ones of 20 make 0x13FFFFFEC, which truncates to a plausible
// 0x3FFFFFEC.
TEST_F(LumoObjectBlock, CountsBeyondThePacketAllocateNothing)
{
    struct Case
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"image size", tqLumoPacketBuilder(0).u64(1).u64(2).u32(0).u32(0).u32(0x7FFFFFF0).raw("abc").body()},
        {"image size with the top bit",
         tqLumoPacketBuilder(0).u64(1).u64(2).u32(0).u32(0).u32(0xFFFFFFF0).body()},
        {"local count", tqLumoPacketBuilder(0).u64(1).u64(2).u32(0x10000000).i32(0).i32(0).body()},
        {"global count", tqLumoPacketBuilder(0).u64(1).u64(2).u32(0).u32(0x0FFFFFFF).body()},
    };
    for (const Case& c : cases)
    {
        const std::string bytes = c.bytes.substr(1);
        // Installed after the input string is built and before the read, so the read's own
        // requests are recorded. The 1 MB bound below leaves room for ordinary pool growth.
        LargestSystemRequest largest;
        Result r;
        read(bytes, 4, r);
        EXPECT_EQ(r.id, 0u) << c.name;
        EXPECT_LT(LargestSystemRequest::largest(), 1 << 20) << c.name;
    }
}

TEST_F(LumoObjectBlock, EmptyImageAndIdZero)
{
    Result r;
    read(blockBytes(8, 9, {}, {}, ""), 4, r);
    EXPECT_EQ(r.id, 8u);
    // An accepted block may have a null image, so callers must tell refusal by the id and not by
    // the pointer.
    EXPECT_EQ(r.image, nullptr);
    EXPECT_EQ(r.size, 0);

    const tqUint32 before = bytesInUse();
    {
        Result zero;
        // The block is well formed and its fixup fits the 4-byte image, yet id 0 is also the
        // refusal value, so nothing may be handed out that a caller would have to free.
        read(blockBytes(0, 9, {}, {{0, 1, 2}}, "abcd"), 4, zero);
        EXPECT_EQ(zero.id, 0u);
        EXPECT_EQ(zero.image, nullptr);
        EXPECT_EQ(zero.globals.getSize(), 0);
    }
    EXPECT_EQ(bytesInUse(), before);

    // Pointer widths other than 4 and 8 are not a layout.
    Result odd;
    read(blockBytes(8, 9, {}, {}, "abcd"), 2, odd);
    EXPECT_EQ(odd.id, 0u);
}
} // namespace
