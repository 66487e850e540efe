// Damaged inspection blocks: fixups outside the image, class descriptions with impossible counts,
// sizes and cycles, and blocks with bytes changed at random, from both server layouts. None may make
// the client read or write outside what it received (the sanitizer build checks that), and none may
// become a live object.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Tests/Base/Support/tqReflectionTestUtil.h"
#include "Tests/Base/Support/tqTestMemory.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Lumo/Inspect/tqLumoInspectHandler.h"
#include "Lumo/Network/tqLumoNetworkConnection.h"
#include "Lumo/Protocol/tqLumoPacketReader.h"
#include "Tools/LumoTestSupport/tqLumoInspectTestServer.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace
{
typedef tqClassMember M;

// The int16 is followed by two bytes of padding, so m_b lands at offset 4 and the struct takes 8
// bytes. The hand-written image and the child class offsets below rely on these numbers.
struct Pair
{
    tqInt16 m_a;
    tqReal m_b;
};

// The members bring both kinds of fixup into the image: local ones for the string and the array
// storage inside it, and global ones that name another object by id.
struct Holder
{
    tqInt32 m_before;
    Pair m_pair;
    const char* m_name;
    tqArray<tqReal> m_values;
    Holder* m_other;
};

tqClassMember s_pairMembers[] = {tqTestMember("a", M::TYPE_INT16), tqTestMember("b", M::TYPE_REAL)};
tqClass s_pairClass = tqTestClass("Pair", nullptr, s_pairMembers, 2);

// Declared ahead because table and class refer to each other: the entry for other needs the
// address of s_holderClass, and s_holderClass needs the table.
extern tqClass s_holderClass;
tqClassMember s_holderMembers[] = {
    tqTestMember("before", M::TYPE_INT32), tqTestMember("pair", M::TYPE_STRUCT, M::TYPE_VOID, &s_pairClass),
    tqTestMember("name", M::TYPE_CSTRING), tqTestMember("values", M::TYPE_ARRAY, M::TYPE_REAL),
    tqTestMember("other", M::TYPE_POINTER, M::TYPE_STRUCT, &s_holderClass)};
tqClass s_holderClass = tqTestClass("Holder", nullptr, s_holderMembers, 5);

// A class with a parent, described only (no C++ type needed).
tqClassMember s_childMembers[] = {tqTestMember("c", M::TYPE_INT32)};
tqClass s_childClass = tqTestClass("Child", &s_pairClass, s_childMembers, 1);
tqClassMember s_grandChildMembers[] = {tqTestMember("d", M::TYPE_INT32)};
tqClass s_grandChildClass = tqTestClass("GrandChild", &s_childClass, s_grandChildMembers, 1);

// Fills sizes and offsets into the descriptors before main runs. s_layouts must stay below the
// tables: objects of one source file are initialised in the order of their definitions, so values
// set earlier could be overwritten when the tables are initialised.
struct Layouts
{
    Layouts()
    {
        s_pairClass.m_objectSize = sizeof(Pair);
        s_pairMembers[0].m_offset = offsetof(Pair, m_a);
        s_pairMembers[1].m_offset = offsetof(Pair, m_b);
        s_holderClass.m_objectSize = sizeof(Holder);
        const size_t offsets[] = {offsetof(Holder, m_before), offsetof(Holder, m_pair),
                                  offsetof(Holder, m_name), offsetof(Holder, m_values),
                                  offsetof(Holder, m_other)};
        for (int i = 0; i < 5; i++)
        {
            s_holderMembers[i].m_offset = tqUint16(offsets[i]);
        }
        // Child continues behind the 8 bytes of its parent Pair: its int32 sits at 8 and ends at
        // 12. GrandChild adds one more int32 at 12 and ends at 16.
        s_childClass.m_objectSize = 12;
        s_childMembers[0].m_offset = 8;
        s_grandChildClass.m_objectSize = 16;
        s_grandChildMembers[0].m_offset = 12;
    }
} s_layouts;

// The first number is the pointer size and the second the little-endian flag, so these are a
// 32-bit little-endian and a 64-bit big-endian server.
const tqStructureLayout::LayoutRules s_rules[] = {{4, 1, 0, 1}, {8, 0, 0, 1}};

class InspectDamageTest : public ::testing::TestWithParam<tqStructureLayout::LayoutRules>
{
protected:
    InspectDamageTest() : m_connection(nullptr), m_server(GetParam())
    {
        m_server.addClass(s_pairClass);
        m_server.addClass(s_holderClass);
        m_server.addClass(s_childClass);
        m_server.addClass(s_grandChildClass);
        m_holder.m_before = 41;
        m_holder.m_pair.m_a = 3;
        m_holder.m_pair.m_b = 1.5f;
        m_holder.m_name = "holder";
        m_holder.m_values.pushBack(1.0f);
        m_holder.m_values.pushBack(2.0f);
        m_holder.m_other = &m_holder;
        reset();
    }
    ~InspectDamageTest() override { delete m_handler; }

    // Replaces the handler, so nothing received earlier can influence the next case. The root
    // class id and the layout belong to the handler and must be set again before a block is sent.
    // m_server stays, so ids and blocks made before a reset remain usable after it.
    void reset()
    {
        delete m_handler;
        m_handler = new tqLumoInspectHandler(&m_connection);
        m_handler->setRootClassID(m_server.rootClassId());
        m_handler->setLayout(GetParam());
    }
    void send(const tqLumoTestObjectBlock& block) { sendBytes(block.encode()); }
    void sendBytes(const std::string& bytes)
    {
        tqLumoPacketReader reader(bytes.data(), int(bytes.size()));
        m_handler->readObjectData(&reader);
    }
    std::uint64_t id(const void* p) { return m_server.idOf(p); }

    // Offset, in the server's image of a class description, of a field of the description record.
    int classField(const char* name, int extra = 0)
    {
        // The record is the description of tqClass itself, laid out by the server's rules, so the
        // offset follows the pointer size under test. extra steps into the member, for instance
        // one pointer width to get from an array's data pointer to its count. name must be a
        // member of that record, as the lookup result is used directly.
        tqPlatformObjectWriter writer(GetParam());
        const tqClass* layout = writer.getTargetClass(*tqGetClassOfClasses());
        return layout->getMemberByName(name)->getOffset() + extra;
    }
    // Overwrites size bytes in place, so at + size must lie within the image. For the value 0x0102
    // and size 2, little-endian writes 02 01 and big-endian writes 01 02, because the shift then
    // starts at the highest byte.
    static void putWord(std::string& image, int at, std::uint64_t value, int size, bool little)
    {
        for (int i = 0; i < size; i++)
        {
            image[std::size_t(at + i)] = char((value >> (8 * (little ? i : size - 1 - i))) & 0xFF);
        }
    }
    void putField(tqLumoTestObjectBlock& block, const char* field, int extra, std::uint64_t value,
                  int size = 4)
    {
        putWord(block.m_image, classField(field, extra), value, size, GetParam().m_littleEndian != 0);
    }
    // Re-targets the block's global fixup that refers to from.
    static void retarget(tqLumoTestObjectBlock& block, std::uint64_t from, std::uint64_t to)
    {
        for (auto& g : block.m_globals)
        {
            if (g.m_id == from)
            {
                g.m_id = to;
            }
        }
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    tqTestMemory m_memory;
    tqLumoNetworkConnection m_connection;
    tqLumoInspectTestServer m_server;
    tqLumoInspectHandler* m_handler = nullptr;
    Holder m_holder;
};

// The baseline for the tests below: the same blocks without damage do become live, so a refusal
// there comes from the damage and not from the setup.
TEST_P(InspectDamageTest, TheUndamagedCaseWorks)
{
    send(m_server.classBlock(s_pairClass));
    send(m_server.classBlock(s_holderClass));
    send(m_server.objectBlock(&m_holder, s_holderClass));
    ASSERT_TRUE(m_handler->makeLive(id(&m_holder), false));
    const Holder* h = static_cast<const Holder*>(m_handler->getDataPtr(id(&m_holder)));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->m_before, 41);
    EXPECT_EQ(h->m_pair.m_b, 1.5f);
    EXPECT_STREQ(h->m_name, "holder");
    EXPECT_EQ(h->m_values[1], 2.0f);
    EXPECT_EQ(h->m_other, h); // a reference to itself
    send(m_server.classBlock(s_childClass));
    send(m_server.classBlock(s_grandChildClass));
    EXPECT_TRUE(m_handler->makeLive(id(&s_grandChildClass), false));
}

TEST_P(InspectDamageTest, ObjectsWrittenByHandAreRead)
{
    // The image of a Pair as the server lays it out, worked out by hand: a at 0, b at 4.
    send(m_server.classBlock(s_pairClass));
    tqLumoRemoteBytes image(GetParam().m_littleEndian == 0);
    // 0xFFF9 is 65529, which as an int16 is 65529 - 65536 = -7. The second u16 is the padding that
    // brings the float to offset 4; the zeros extend the image from 8 to 16 bytes.
    image.u16(0xFFF9).u16(0).f32(-0.75f).zeros(8);
    tqLumoTestObjectBlock block;
    block.m_id = 0x123458;
    block.m_classId = id(&s_pairClass);
    block.m_image = image.bytes();
    send(block);
    const Pair* p = static_cast<const Pair*>(m_handler->getDataPtr(0x123458));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_a, -7);
    EXPECT_EQ(p->m_b, -0.75f);
}

TEST_P(InspectDamageTest, FixupsOutsideTheImageRefuseTheBlock)
{
    send(m_server.classBlock(s_pairClass));
    send(m_server.classBlock(s_holderClass));
    const tqLumoTestObjectBlock good = m_server.objectBlock(&m_holder, s_holderClass);
    const std::uint32_t size = std::uint32_t(good.m_image.size());
    std::vector<tqLumoTestObjectBlock> bad(5, good);
    bad[0].m_globals[0].m_from = size;     // starts at the end
    bad[1].m_globals[0].m_from = size - 2; // runs past it
    bad[2].m_locals[0].first = std::int32_t(size + 100);
    bad[3].m_locals[0].second = std::int32_t(size + 1);
    // Taken as a signed number this is -16, which a comparison with the end alone would let pass.
    bad[4].m_globals[0].m_from = 0xFFFFFFF0u;
    for (const tqLumoTestObjectBlock& b : bad)
    {
        // The handler is not reset between the blocks. A refused block must be dropped entirely:
        // it is neither stored nor kept waiting for its class, which has arrived already.
        send(b);
        EXPECT_EQ(m_handler->getDataPtr(id(&m_holder)), nullptr);
        EXPECT_FALSE(m_handler->isAwaitingClass(id(&m_holder)));
    }
    // Counts far beyond the packet.
    std::string huge = good.encode();
    // The packet's own words are little-endian for both servers, unlike the image. 0x7FFFFFFF is
    // the largest positive signed 32-bit number, so multiplying it by an entry size of 4 or more
    // would overflow 32 bits.
    putWord(huge, 16, 0x7FFFFFFF, 4, true);
    sendBytes(huge);
    EXPECT_EQ(m_handler->getDataPtr(id(&m_holder)), nullptr);
}

TEST_P(InspectDamageTest, ImpossibleDescriptionsNeverBecomeLive)
{
    const int p = GetParam().m_bytesInPointer;
    struct Case
    {
        const char* m_what;
        const char* m_field;
        int m_extra;
        std::uint64_t m_value;
    };
    const Case cases[] = {
        {"more members than sent", "declaredMembers", p, 0x10000},
        {"more enums than sent", "declaredEnums", p, 1000},
        {"an object too small for its members", "objectSize", 0, 4},
        {"an object of size 0", "objectSize", 0, 0},
        {"interfaces beyond reason", "numImplementedInterfaces", 0, 0x7FFFFFFF},
    };
    for (const Case& c : cases)
    {
        reset();
        send(m_server.classBlock(s_pairClass));
        tqLumoTestObjectBlock holder = m_server.classBlock(s_holderClass);
        putField(holder, c.m_field, c.m_extra, c.m_value);
        send(holder);
        send(m_server.objectBlock(&m_holder, s_holderClass));
        EXPECT_FALSE(m_handler->makeLive(id(&s_holderClass), false)) << c.m_what;
        EXPECT_FALSE(m_handler->isLiveObject(id(&s_holderClass))) << c.m_what;
        // Objects of the class stay as received, never read with the damaged description.
        EXPECT_EQ(m_handler->getDataPtr(id(&m_holder)), nullptr) << c.m_what;
        EXPECT_TRUE(m_handler->isAwaitingClass(id(&m_holder))) << c.m_what;
        // The damage stays with the class it hit: Pair, sent intact, still becomes live.
        EXPECT_TRUE(m_handler->makeLive(id(&s_pairClass), false)) << c.m_what;
    }

    // A negative count is read as no members at all: a description that says nothing, but consistently.
    reset();
    send(m_server.classBlock(s_pairClass));
    tqLumoTestObjectBlock holder = m_server.classBlock(s_holderClass);
    // 0xFFFFFFFF is -1 in the 32-bit count. The rest of the description is left untouched.
    putField(holder, "declaredMembers", p, 0xFFFFFFFF);
    send(holder);
    ASSERT_TRUE(m_handler->makeLive(id(&s_holderClass), false));
    EXPECT_EQ(static_cast<const tqClass*>(m_handler->getDataPtr(id(&s_holderClass)))->getNumMembers(), 0);
}

TEST_P(InspectDamageTest, CyclesInDescriptionsAreRefused)
{
    // A class that is its own parent.
    send(m_server.classBlock(s_pairClass));
    tqLumoTestObjectBlock child = m_server.classBlock(s_childClass);
    retarget(child, id(&s_pairClass), id(&s_childClass));
    send(child);
    EXPECT_FALSE(m_handler->makeLive(id(&s_childClass), false));

    // Two classes that are each other's parent.
    reset();
    tqLumoTestObjectBlock a = m_server.classBlock(s_childClass);
    tqLumoTestObjectBlock b = m_server.classBlock(s_grandChildClass);
    // GrandChild already has Child as its parent, so turning Child's parent link around closes the
    // ring and b needs no edit. Pair is not sent, since neither block refers to it any more.
    retarget(a, id(&s_pairClass), id(&s_grandChildClass));
    send(a);
    send(b);
    EXPECT_FALSE(m_handler->makeLive(id(&s_grandChildClass), false));
    EXPECT_FALSE(m_handler->isLiveObject(id(&s_childClass)));

    // A struct that embeds itself.
    reset();
    send(m_server.classBlock(s_pairClass));
    tqLumoTestObjectBlock holder = m_server.classBlock(s_holderClass);
    for (auto& g : holder.m_globals)
    {
        // In Holder it is the struct member pair that refers to this class. The pointer member
        // other names Holder itself even in the intact block, which is allowed; embedding by value
        // is not, since the size would have to contain itself.
        if (g.m_id == id(&s_pairClass))
        {
            g.m_id = id(&s_holderClass);
        }
    }
    send(holder);
    EXPECT_FALSE(m_handler->makeLive(id(&s_holderClass), false));

    // A member class that is not a class description at all.
    reset();
    send(m_server.classBlock(s_pairClass));
    // The object is really sent, so the id leads to a stored image; the refusal has to come from
    // what that image is, a Pair and not a class description.
    send(m_server.objectBlock(&m_holder.m_pair, s_pairClass));
    tqLumoTestObjectBlock pointsAtObject = m_server.classBlock(s_holderClass);
    retarget(pointsAtObject, id(&s_pairClass), id(&m_holder.m_pair));
    send(pointsAtObject);
    EXPECT_FALSE(m_handler->makeLive(id(&s_holderClass), false));
}

TEST_P(InspectDamageTest, RandomDamageIsSurvived)
{
    // A fixed seed, 4001 for the 32-bit server and 8000 for the 64-bit one, makes each round
    // repeatable.
    std::mt19937 random(GetParam().m_bytesInPointer * 1000 + GetParam().m_littleEndian);
    const std::vector<tqLumoTestObjectBlock> blocks = {
        m_server.classBlock(s_pairClass), m_server.classBlock(s_holderClass),
        m_server.objectBlock(&m_holder, s_holderClass), m_server.classBlock(s_childClass)};
    for (int round = 0; round < 300; round++)
    {
        reset();
        std::vector<tqLumoTestObjectBlock> damaged = blocks;
        tqLumoTestObjectBlock& victim = damaged[std::size_t(random() % damaged.size())];
        const int edits = 1 + int(random() % 4);
        for (int e = 0; e < edits; e++)
        {
            // On average half of the edits change an image byte and a quarter each go to local and
            // global fixups. The checks for empty keep the remainder from dividing by zero.
            switch (random() % 4)
            {
            case 0:
            case 1:
                if (!victim.m_image.empty())
                {
                    victim.m_image[random() % victim.m_image.size()] = char(random());
                }
                break;
            case 2:
                if (!victim.m_locals.empty())
                {
                    // The new offset ranges from 0 to the image size plus 7, so most stay inside
                    // and some lie just past the end. For 100 bytes that is 0 to 107.
                    auto& l = victim.m_locals[random() % victim.m_locals.size()];
                    (random() % 2 == 0 ? l.first : l.second) =
                        std::int32_t(random() % (victim.m_image.size() + 8));
                }
                break;
            default:
                if (!victim.m_globals.empty())
                {
                    auto& g = victim.m_globals[random() % victim.m_globals.size()];
                    const std::uint64_t ids[] = {id(&s_pairClass),  id(&s_holderClass),     id(&m_holder),
                                                 id(&s_childClass), m_server.rootClassId(), 77};
                    g.m_id = ids[random() % 6];
                }
                break;
            }
        }
        for (const tqLumoTestObjectBlock& b : damaged)
        {
            send(b);
        }
        for (std::uint64_t i : {id(&s_pairClass), id(&s_holderClass), id(&m_holder), id(&s_childClass)})
        {
            // Whether a damaged block becomes live is left open, as a changed float value, for
            // example, leaves a valid object. What is checked is the state of those that do.
            if (m_handler->makeLive(i, false))
            {
                // What is live can be read through its description.
                const tqClass* klass =
                    static_cast<const tqClass*>(m_handler->getDataPtr(m_handler->getDataClassID(i)));
                if (klass != nullptr && m_handler->isLiveObject(m_handler->getDataClassID(i)))
                {
                    // Code that reads an object goes by the size in its description, so the stored
                    // image must hold at least that many bytes.
                    EXPECT_LE(klass->getObjectSize(), m_handler->getRegistry().getSize(i));
                    for (int k = 0; k < klass->getNumMembers(); k++)
                    {
                        EXPECT_NE(klass->getMember(k).getName(), nullptr);
                    }
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, InspectDamageTest, ::testing::ValuesIn(s_rules),
                         [](const ::testing::TestParamInfo<tqStructureLayout::LayoutRules>& testInfo) {
                             return std::string(testInfo.param.m_bytesInPointer == 8 ? "Big64" : "Little32");
                         });
} // namespace
