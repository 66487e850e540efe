// Writing a reflected object as a serialized object block, as a server sends it, in the 32-bit and the
// 64-bit layout, and reading it back with the client's block reader.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "Tests/Base/Support/tqTestMemory.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/System/Io/Archive/tqOArchive.h"
#include "Lumo/Protocol/tqLumoObjectBlock.h"
#include "Lumo/Protocol/tqLumoPacketReader.h"
#include "Lumo/Protocol/tqLumoWriteObject.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace
{
// Describes a small struct to the reflection system by hand, writes one instance through
// tqLumoWriteObject and checks the result with tqLumoReadObjectBlock. The fixture's write() gives
// back the serialized bytes for a chosen pointer width, and the first test reads them into an
// image and compares ids, fixups and values for 4-byte and 8-byte pointers. Object and class ids
// are the host addresses of what they name, so the expected ids come straight from pointers. The
// second test covers inputs for which the writer fails and leaves the output empty.
typedef tqClassMember M;

struct Body
{
    tqInt32 m_value;
    Body* m_next;
    const char* m_name;
};
// The member table points at the class and the class points at the table, so one of the two has to
// be declared before it is defined.
extern tqClass s_bodyClass;
tqClassMember s_bodyMembers[] = {{"value", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0,
                                  tqUint16(offsetof(Body, m_value)), nullptr},
                                 {"next", &s_bodyClass, nullptr, M::TYPE_POINTER, M::TYPE_STRUCT, 0, 0,
                                  tqUint16(offsetof(Body, m_next)), nullptr},
                                 {"name", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0,
                                  tqUint16(offsetof(Body, m_name)), nullptr}};
tqClass s_bodyClass("Body", nullptr, sizeof(Body), nullptr, 0, nullptr, 0, s_bodyMembers, 3, nullptr, nullptr,
                    0, 0);

class LumoWriteObject : public ::testing::Test
{
protected:
    std::string write(const void* object, tqUint8 bytesInPointer)
    {
        tqArray<char> bytes;
        {
            // The extra block ends the archive's life before bytes is copied out, so nothing it
            // does on destruction can come after the copy.
            tqOArchive out(bytes, false);
            const tqStructureLayout::LayoutRules rules = {bytesInPointer, 1, 0, 1};
            EXPECT_EQ(tqLumoWriteObject(out, object, s_bodyClass, rules), TQ_SUCCESS);
        }
        return std::string(bytes.begin(), size_t(bytes.getSize()));
    }

    tqTestMemory m_memory;
};

TEST_F(LumoWriteObject, BlocksOfBothLayoutsReadBack)
{
    Body other = {2, nullptr, nullptr};
    Body body = {0x01020304, &other, "lumo"};
    // The int takes 4 bytes and each pointer is aligned to its own width: 4-byte pointers give
    // offsets 0, 4 and 8, while 8-byte pointers need 4 bytes of padding after the int and give 0,
    // 8 and 16.
    struct Case
    {
        tqUint8 bytesInPointer;
        tqInt32 nextOffset;
        tqInt32 nameOffset;
    } cases[] = {{4, 4, 8}, {8, 8, 16}};
    for (const Case& c : cases)
    {
        const std::string bytes = write(&body, c.bytesInPointer);
        tqLumoPacketReader reader(bytes.data(), int(bytes.size()));
        tqUint64 classId;
        void* image;
        tqInt32 size;
        tqArray<tqLumoGlobalFixup> globals;
        tqArray<tqLumoLocalFixup> locals;
        const tqUint64 id =
            tqLumoReadObjectBlock(&reader, classId, image, size, globals, c.bytesInPointer, &locals);
        ASSERT_EQ(id, tqUint64(reinterpret_cast<tqUlong>(&body))) << int(c.bytesInPointer);
        EXPECT_EQ(reader.getBytesLeft(), 0);
        EXPECT_EQ(classId, tqUint64(reinterpret_cast<tqUlong>(&s_bodyClass)));
        const char* base = static_cast<const char*>(image);
        tqInt32 value;
        std::memcpy(&value, base, 4);
        EXPECT_EQ(value, 0x01020304);

        // The pointer to the other object is a global fixup naming it and its class.
        ASSERT_EQ(globals.getSize(), 1);
        EXPECT_EQ(tqInt32(globals[0].m_fromOffset), c.nextOffset);
        EXPECT_EQ(globals[0].m_targetId, tqUint64(reinterpret_cast<tqUlong>(&other)));
        EXPECT_EQ(globals[0].m_targetClassId, tqUint64(reinterpret_cast<tqUlong>(&s_bodyClass)));

        // The name travels inside the image behind a local fixup.
        ASSERT_EQ(locals.getSize(), 1);
        EXPECT_EQ(locals[0].m_fromOffset, c.nameOffset);
        ASSERT_LT(locals[0].m_toOffset, size);
        EXPECT_STREQ(base + locals[0].m_toOffset, "lumo");
        if (c.bytesInPointer == sizeof(void*))
        {
            // Pointers as wide as the host's hold the address inside the image once read.
            const char* name;
            std::memcpy(&name, base + c.nameOffset, sizeof(name));
            EXPECT_EQ(name, base + locals[0].m_toOffset);
        }
        // The image was allocated by the reader and is the caller's to free, so each pass releases
        // its own.
        tqThreadMemory::getInstance().deallocate(image);
    }
}

TEST_F(LumoWriteObject, RefusesWhatCannotBeWritten)
{
    tqArray<char> bytes;
    tqOArchive out(bytes, false);
    const tqStructureLayout::LayoutRules host = tqStructureLayout::s_hostLayoutRules;
    // Three bytes is the pointer width of neither layout, so these rules must be turned down
    // although the object and the class are good.
    const tqStructureLayout::LayoutRules odd = {3, 1, 0, 1};
    Body body = {1, nullptr, nullptr};
    EXPECT_EQ(tqLumoWriteObject(out, nullptr, s_bodyClass, host), TQ_FAILURE);
    EXPECT_EQ(tqLumoWriteObject(out, &body, s_bodyClass, odd), TQ_FAILURE);
    EXPECT_EQ(bytes.getSize(), 0);
}
} // namespace
