// Inspection from servers of two layouts (32-bit little-endian and 64-bit big-endian): objects and
// class descriptions written by the project's platform object writer in the server's layout, turned
// back into host objects, requested, made live, edited and delivered as snapshots.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "Tests/Base/Support/tqReflectionTestUtil.h"
#include "Tests/Base/Support/tqTestMemory.h"
#include "Common/Base/Math/Vector/tqVector4.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Enum/tqClassEnum.h"
#include "Lumo/Inspect/tqLumoInspectHandler.h"
#include "Lumo/Inspect/tqLumoMemberValue.h"
#include "Lumo/Network/tqLumoNetworkConnection.h"
#include "Lumo/Protocol/tqLumoPacketReader.h"
#include "Tools/LumoTestSupport/tqLumoInspectTestServer.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace
{
typedef tqClassMember M;

// Host types and their descriptors (offsets from offsetof, sizes from sizeof).

struct TestPair
{
    tqInt16 m_a;
    tqReal m_b;
};

// The label, the next pointer, the array and the unsigned long change width with the server's
// pointer size, so offsets in a server's image can differ from those here, and a plain copy of the
// bytes would not do.
struct TestNode
{
    tqInt32 m_count;
    tqReal m_weight;
    tqInt64 m_big;
    tqVector4 m_position;
    const char* m_label;
    TestNode* m_next;
    TestPair m_pair;
    tqArray<tqInt32> m_values;
    tqUint8 m_flag;
    tqInt8 m_color;
    tqUlong m_user;
};

// The values leave a gap, 1, 2 and 7, so the value of an item cannot be mistaken for its index:
// item 2 has the value 7.
tqClassEnumItem s_colorItems[] = {{1, "RED"}, {2, "GREEN"}, {7, "BLUE"}};
tqClassEnum s_nodeEnums[] = {{"TestColor", s_colorItems, 3, nullptr, 0}};

tqClassMember s_pairMembers[] = {tqTestMember("a", M::TYPE_INT16), tqTestMember("b", M::TYPE_REAL)};
tqClass s_pairClass = tqTestClass("TestPair", nullptr, s_pairMembers, 2);

extern tqClass s_nodeClass;
// The tests reach some entries by position: 5 is next, 6 is pair and 9 is color. The order must
// also match the list of offsets in HostDescriptors, and the number of entries the 11 passed to
// tqTestClass.
tqClassMember s_nodeMembers[] = {
    tqTestMember("count", M::TYPE_INT32),
    tqTestMember("weight", M::TYPE_REAL),
    tqTestMember("big", M::TYPE_INT64),
    tqTestMember("position", M::TYPE_VECTOR4),
    tqTestMember("label", M::TYPE_CSTRING),
    tqTestMember("next", M::TYPE_POINTER, M::TYPE_STRUCT, &s_nodeClass),
    tqTestMember("pair", M::TYPE_STRUCT, M::TYPE_VOID, &s_pairClass),
    tqTestMember("values", M::TYPE_ARRAY, M::TYPE_INT32),
    tqTestMember("flag", M::TYPE_UINT8),
    tqTestMember("color", M::TYPE_ENUM, M::TYPE_INT8, nullptr, &s_nodeEnums[0]),
    tqTestMember("user", M::TYPE_ULONG),
};
tqClass s_nodeClass = tqTestClass("TestNode", nullptr, s_nodeMembers, 11, 0, s_nodeEnums, 1);

// N comes from the member table, and offsets must hold at least N entries, as they are read
// without a check. Each is narrowed to 16 bits, so a type must keep its member offsets below
// 65536.
template <int N> void setOffsets(tqClassMember (&members)[N], const std::vector<size_t>& offsets)
{
    for (int i = 0; i < N; ++i)
    {
        members[i].m_offset = tqUint16(offsets[size_t(i)]);
    }
}

// Gives the descriptors the layout the compiler chose for the host types, before main runs.
// s_hostDescriptors must be defined after the tables, whose own initialisation could otherwise
// overwrite the offsets.
struct HostDescriptors
{
    HostDescriptors()
    {
        s_pairClass.m_objectSize = sizeof(TestPair);
        setOffsets(s_pairMembers, {offsetof(TestPair, m_a), offsetof(TestPair, m_b)});
        s_nodeClass.m_objectSize = sizeof(TestNode);
        setOffsets(s_nodeMembers,
                   {offsetof(TestNode, m_count), offsetof(TestNode, m_weight), offsetof(TestNode, m_big),
                    offsetof(TestNode, m_position), offsetof(TestNode, m_label), offsetof(TestNode, m_next),
                    offsetof(TestNode, m_pair), offsetof(TestNode, m_values), offsetof(TestNode, m_flag),
                    offsetof(TestNode, m_color), offsetof(TestNode, m_user)});
    }
} s_hostDescriptors;

struct Server
{
    tqStructureLayout::LayoutRules m_rules;
    const char* m_name;
};

const Server s_servers[] = {
    {{4, 1, 0, 1}, "Little32"},
    {{8, 0, 0, 1}, "Big64"},
};

struct DataCall
{
    tqUint64 m_id;
    void* m_object;
};

class InspectHandlerTest : public ::testing::TestWithParam<Server>
{
protected:
    InspectHandlerTest() : m_connection(nullptr), m_server(GetParam().m_rules)
    {
        m_server.addClass(s_nodeClass);
        m_server.addClass(s_pairClass);
        m_handler = new tqLumoInspectHandler(&m_connection);
        // Callbacks, root class id and layout are set before a block arrives. The callbacks are
        // static functions, so the fixture travels as the user pointer.
        m_handler->setDataCallback(dataCallback, this);
        m_handler->setObjectCallback(objectCallback, this);
        m_handler->setRootClassID(m_server.rootClassId());
        m_handler->setLayout(GetParam().m_rules);

        m_a.m_count = -12345;
        m_a.m_weight = 2.5f;
        // Needs more than 32 bits, so a value cut to 32 bits would be noticed.
        m_a.m_big = -0x123456789ALL;
        m_a.m_position.set(1.0f, -2.0f, 3.5f, 4.25f);
        m_a.m_label = "first node";
        m_a.m_next = &m_b;
        m_a.m_pair.m_a = -7;
        m_a.m_pair.m_b = 0.125f;
        m_a.m_values.pushBack(10);
        m_a.m_values.pushBack(-20);
        m_a.m_values.pushBack(30);
        m_a.m_flag = 0xA5;
        m_a.m_color = 7;
        // Fits into the 4 bytes a 32-bit server has for it, yet has the top bit set, so sign
        // extension on a host with a wider type would change the value.
        m_a.m_user = 0x89ABCDEFu;
        // The copy takes over the members that are not set again below. a and b then point at each
        // other, so neither can be made live without the other, and b covers the empty array.
        m_b = m_a;
        m_b.m_count = 2;
        m_b.m_label = "second";
        m_b.m_next = &m_a;
        m_b.m_values.clear();
        m_b.m_color = 2;
    }
    ~InspectHandlerTest() override { delete m_handler; }

    static void dataCallback(tqUint64 id, void* object, void* user)
    {
        static_cast<InspectHandlerTest*>(user)->m_data.push_back({id, object});
    }
    static void objectCallback(tqUint64 id, tqUint64 classId, tqBool added, void* user)
    {
        InspectHandlerTest* t = static_cast<InspectHandlerTest*>(user);
        t->m_objects.push_back({id, classId, added});
    }

    void send(const tqLumoTestObjectBlock& block)
    {
        // These bytes are gone when send returns, while tests read the stored object afterwards,
        // so the handler has to keep a copy of its own.
        const std::string bytes = block.encode();
        tqLumoPacketReader reader(bytes.data(), int(bytes.size()));
        m_handler->readObjectData(&reader);
    }
    // Every description the node class needs, in an order where each arrives before it is used.
    void sendClasses()
    {
        send(m_server.classBlock(*tqGetClassEnumClass()));
        // An enum description travels as an ordinary object of the class that tqGetClassEnumClass
        // returns, so that class is sent first. The node class comes last because it refers to
        // both the enum and the pair class.
        send(m_server.objectBlock(&s_nodeEnums[0], *tqGetClassEnumClass()));
        send(m_server.classBlock(s_pairClass));
        send(m_server.classBlock(s_nodeClass));
    }
    std::uint64_t idA() { return m_server.idOf(&m_a); }
    std::uint64_t idB() { return m_server.idOf(&m_b); }
    std::uint64_t nodeClassId() { return m_server.classIdOf(s_nodeClass); }

    // The bytes sent since the last call.
    std::string sent()
    {
        // The connection's buffer is expected to grow without being emptied; m_sentSoFar marks how
        // much of it was returned before. If nothing was added, the result is empty. A buffer that
        // shrank would make substr throw.
        const tqArray<char>& buffer = m_connection.getSendBuffer();
        std::string all(buffer.begin(), std::size_t(buffer.getSize()));
        std::string fresh = all.substr(m_sentSoFar);
        m_sentSoFar = all.size();
        return fresh;
    }
    // A request is 18 bytes: the lead byte 0x23, two ids of 8 bytes, little-endian for both
    // servers, and the flags. In the calls below the second argument of requestData contributes 2
    // to the flags and the third contributes 1.
    std::string requestBytes(std::uint64_t id, std::uint64_t classId, std::uint8_t flags)
    {
        std::string out(1, char(0x23));
        tqLumoPutLittle(out, id, 8);
        tqLumoPutLittle(out, classId, 8);
        out.push_back(char(flags));
        return out;
    }

    struct ObjectCall
    {
        tqUint64 m_id;
        tqUint64 m_classId;
        tqBool m_added;
    };

    tqTestMemory m_memory;
    tqLumoNetworkConnection m_connection;
    tqLumoInspectTestServer m_server;
    tqLumoInspectHandler* m_handler;
    TestNode m_a;
    TestNode m_b;
    std::vector<DataCall> m_data;
    std::vector<ObjectCall> m_objects;
    std::size_t m_sentSoFar = 0;
};

TEST_P(InspectHandlerTest, AddedAndRemovedObjectsReachTheApplication)
{
    m_handler->objectAdded(idA(), nodeClassId());
    EXPECT_EQ(m_handler->getDataClassID(idA()), nodeClassId());
    // The class is itself an object of the root class.
    EXPECT_EQ(m_handler->getDataClassID(nodeClassId()), m_server.rootClassId());
    // A second announcement does not change the registered class.
    m_handler->objectAdded(idA(), 0x999);
    EXPECT_EQ(m_handler->getDataClassID(idA()), nodeClassId());

    sendClasses();
    send(m_server.objectBlock(&m_a, s_nodeClass));
    void* stored = m_handler->getDataPtr(idA());
    ASSERT_NE(stored, nullptr);
    // Removal is reported but does not drop the stored image, so a pointer fetched earlier keeps
    // its target.
    m_handler->objectRemoved(idA());
    EXPECT_EQ(m_handler->getDataPtr(idA()), stored);
    // Two announcements and one removal. The repeated announcement is passed on as well, although
    // it did not change the registered class; the blocks sent in between add no call.
    ASSERT_EQ(m_objects.size(), 3u);
    EXPECT_EQ(m_objects[0].m_id, idA());
    EXPECT_EQ(m_objects[0].m_classId, nodeClassId());
    EXPECT_TRUE(m_objects[0].m_added);
    EXPECT_EQ(m_objects[2].m_id, idA());
    EXPECT_EQ(m_objects[2].m_classId, 0u);
    EXPECT_FALSE(m_objects[2].m_added);
}

// The first request goes out, and later ones only count while the answer is awaited. With the last
// argument true, the count runs from 1 to 10 without another message; the eleventh request is sent
// again and the count restarts at 1.
TEST_P(InspectHandlerTest, RequestsFollowTheResendRule)
{
    // Without a registered class nothing is sent and nothing is counted.
    m_handler->requestData(idA(), false, false, true);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(m_handler->getPendingRequestCount(idA()), 0);

    m_handler->registerClassID(idA(), nodeClassId(), false);
    m_handler->requestData(idA(), true, true, true);
    EXPECT_EQ(sent(), requestBytes(idA(), nodeClassId(), 3));
    for (int i = 2; i <= 10; i++)
    {
        m_handler->requestData(idA(), false, false, true);
    }
    EXPECT_TRUE(sent().empty()); // ten requests, one message
    EXPECT_EQ(m_handler->getPendingRequestCount(idA()), 10);
    m_handler->requestData(idA(), false, true, true);
    EXPECT_EQ(sent(), requestBytes(idA(), nodeClassId(), 1));
    EXPECT_EQ(m_handler->getPendingRequestCount(idA()), 1);

    // Without resending the requests only count, however many there are.
    m_handler->registerClassID(idB(), nodeClassId(), false);
    for (int i = 0; i < 25; i++)
    {
        m_handler->requestData(idB(), true, false, false);
    }
    EXPECT_EQ(sent(), requestBytes(idB(), nodeClassId(), 2));
    EXPECT_EQ(m_handler->getPendingRequestCount(idB()), 25);
    // The data's arrival ends the wait, and the next request goes out at once.
    sendClasses();
    // Discards whatever the class blocks made the handler send, so the comparison below sees one
    // request alone.
    sent();
    send(m_server.objectBlock(&m_b, s_nodeClass));
    EXPECT_EQ(m_handler->getPendingRequestCount(idB()), 0);
    m_handler->requestData(idB(), false, false, false);
    EXPECT_EQ(sent(), requestBytes(idB(), nodeClassId(), 0));

    // A movie has no connection: nothing is ever sent.
    tqLumoInspectHandler movie(nullptr);
    // The class is registered, so it is the missing connection that keeps the request from being
    // sent or counted.
    movie.registerClassID(1, 2, false);
    movie.requestData(1, true, true, true);
    EXPECT_EQ(movie.getPendingRequestCount(1), 0);
}

TEST_P(InspectHandlerTest, ClassDescriptionsBecomeHostDescriptors)
{
    sendClasses();
    const tqClass* node = static_cast<const tqClass*>(m_handler->getDataPtr(nodeClassId()));
    ASSERT_NE(node, nullptr);
    EXPECT_STREQ(node->getName(), "TestNode");
    // The address fetched above stays valid: making the description live resolves its pointers
    // within the stored image.
    ASSERT_TRUE(m_handler->makeLive(nodeClassId(), false));
    EXPECT_TRUE(m_handler->isLiveObject(nodeClassId()));
    // Laid out for the host, the received description is the host's own layout of the type.
    EXPECT_EQ(node->getObjectSize(), int(sizeof(TestNode)));
    ASSERT_EQ(node->getNumMembers(), 11);
    for (int i = 0; i < 11; i++)
    {
        EXPECT_STREQ(node->getMember(i).getName(), s_nodeMembers[i].getName());
        EXPECT_EQ(node->getMember(i).getType(), s_nodeMembers[i].getType()) << i;
        EXPECT_EQ(node->getMember(i).getOffset(), s_nodeMembers[i].getOffset()) << s_nodeMembers[i].getName();
    }
    const tqClass* pair = static_cast<const tqClass*>(m_handler->getDataPtr(m_server.classIdOf(s_pairClass)));
    // References between descriptions lead to the received copies, not to the static descriptors
    // of this test; next leads back to the very class that declares it.
    EXPECT_EQ(node->getMember(6).getClass(), pair);
    EXPECT_EQ(node->getMember(5).getClass(), node);
    const tqClassEnum* color = node->getMember(9).getEnumClass();
    ASSERT_NE(color, nullptr);
    EXPECT_STREQ(color->getName(), "TestColor");
    ASSERT_EQ(color->getNumItems(), 3);
    EXPECT_EQ(color->getItem(2).getValue(), 7);
    EXPECT_STREQ(color->getItem(2).getName(), "BLUE");
    ASSERT_EQ(node->getNumDeclaredEnums(), 1);
    EXPECT_STREQ(node->getDeclaredEnum(0).getName(), "TestColor");
    EXPECT_EQ(m_handler->getID(node), nodeClassId());

    // A class description in use is kept when the server sends it again.
    m_data.clear();
    send(m_server.classBlock(s_nodeClass));
    EXPECT_EQ(m_handler->getDataPtr(nodeClassId()), node);
    // The callback still reports the arrival, but with the old address. Other images and
    // descriptions may hold pointers to this description, and replacing it would leave them
    // dangling.
    ASSERT_EQ(m_data.size(), 1u);
    EXPECT_EQ(m_data[0].m_object, node);
}

TEST_P(InspectHandlerTest, ObjectsArriveInTheHostLayout)
{
    sendClasses();
    // Drops the deliveries of the class descriptions, so the one counted next is the object's.
    m_data.clear();
    send(m_server.objectBlock(&m_a, s_nodeClass));
    ASSERT_EQ(m_data.size(), 1u);
    EXPECT_EQ(m_data[0].m_id, idA());
    const TestNode* a = static_cast<const TestNode*>(m_handler->getDataPtr(idA()));
    ASSERT_EQ(m_data[0].m_object, a);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(m_handler->getDataClassID(idA()), nodeClassId());
    EXPECT_EQ(a->m_count, -12345);
    EXPECT_EQ(a->m_weight, 2.5f);
    EXPECT_EQ(a->m_big, -0x123456789ALL);
    EXPECT_EQ(a->m_position(0), 1.0f);
    EXPECT_EQ(a->m_position(3), 4.25f);
    EXPECT_STREQ(a->m_label, "first node");
    EXPECT_EQ(a->m_pair.m_a, -7);
    EXPECT_EQ(a->m_pair.m_b, 0.125f);
    ASSERT_EQ(a->m_values.getSize(), 3);
    EXPECT_EQ(a->m_values[1], -20);
    EXPECT_EQ(a->m_flag, 0xA5);
    EXPECT_EQ(a->m_color, 7);
    EXPECT_EQ(a->m_user, tqUlong(0x89ABCDEFu));
    // The label and the array storage lie in the received block.
    const char* base = reinterpret_cast<const char*>(a);
    const int size = m_handler->getRegistry().getSize(idA());
    // The lower bound is strict because the block starts with the node's own members. Label and
    // array values share the fate of the image: once it is replaced, pointers to them are stale
    // too.
    EXPECT_TRUE(a->m_label > base && a->m_label < base + size);
    EXPECT_TRUE(reinterpret_cast<const char*>(a->m_values.begin()) > base &&
                reinterpret_cast<const char*>(a->m_values.begin()) < base + size);

    // Until the object is live its pointer holds the id of the object it refers to.
    EXPECT_EQ(tqUlong(a->m_next), tqUlong(idB()));
    EXPECT_FALSE(m_handler->makeLive(idA(), false)); // b has not arrived
    EXPECT_FALSE(m_handler->isLiveObject(idA()));
    send(m_server.objectBlock(&m_b, s_nodeClass));
    const TestNode* b = static_cast<const TestNode*>(m_handler->getDataPtr(idB()));
    // Two objects that refer to each other both become live with one call.
    EXPECT_TRUE(m_handler->makeLive(idA(), false));
    EXPECT_TRUE(m_handler->isLiveObject(idA()));
    EXPECT_TRUE(m_handler->isLiveObject(idB()));
    EXPECT_EQ(a->m_next, b);
    EXPECT_EQ(b->m_next, a);
    EXPECT_EQ(b->m_values.getSize(), 0);
    EXPECT_EQ(b->m_color, 2);
}

TEST_P(InspectHandlerTest, ObjectsWaitForTheirClass)
{
    sent();
    send(m_server.objectBlock(&m_a, s_nodeClass));
    // The description is asked for with flags 2; the object is kept as received until it arrives.
    EXPECT_EQ(sent(), requestBytes(nodeClassId(), m_server.rootClassId(), 2));
    EXPECT_EQ(m_handler->getDataPtr(idA()), nullptr);
    // Until the class is known there is nothing to hand out: no pointer and no callback, just the
    // mark that the object waits.
    EXPECT_TRUE(m_handler->isAwaitingClass(idA()));
    EXPECT_TRUE(m_data.empty());
    // A second object of the class asks nothing more (the request is still awaited).
    send(m_server.objectBlock(&m_b, s_nodeClass));
    EXPECT_TRUE(sent().empty());

    sendClasses();
    EXPECT_FALSE(m_handler->isAwaitingClass(idA()));
    const TestNode* a = static_cast<const TestNode*>(m_handler->getDataPtr(idA()));
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->m_label, "first node");
    bool deliveredA = false;
    // Searched rather than indexed, because m_data also holds the calls for the class descriptions
    // and the other node.
    for (const DataCall& call : m_data)
    {
        deliveredA = deliveredA || (call.m_id == idA() && call.m_object == a);
    }
    EXPECT_TRUE(deliveredA);
}

TEST_P(InspectHandlerTest, ObjectsReceivedAgainAreResolvedAgain)
{
    sendClasses();
    send(m_server.objectBlock(&m_a, s_nodeClass));
    send(m_server.objectBlock(&m_b, s_nodeClass));
    ASSERT_TRUE(m_handler->makeLive(idA(), false));
    const TestNode* a = static_cast<const TestNode*>(m_handler->getDataPtr(idA()));

    // b changes on the server and arrives again: it is live, so it is resolved at once, and a, which
    // points at b, follows it to its new image instead of keeping the freed one.
    m_b.m_count = 99;
    send(m_server.objectBlock(&m_b, s_nodeClass));
    const TestNode* b = static_cast<const TestNode*>(m_handler->getDataPtr(idB()));
    EXPECT_TRUE(m_handler->isLiveObject(idB()));
    EXPECT_EQ(b->m_next, a);
    // a was not sent again; the pointer in its stored image was moved to b's new one.
    ASSERT_EQ(a->m_next, b);
    EXPECT_EQ(a->m_next->m_count, 99);

    m_a.m_count = 5;
    send(m_server.objectBlock(&m_a, s_nodeClass));
    const TestNode* a2 = static_cast<const TestNode*>(m_handler->getDataPtr(idA()));
    // The same in the other direction. a may now be stored elsewhere, so the earlier pointer a
    // must not be used from here on, while b was left in place.
    EXPECT_EQ(a2->m_next, b);
    EXPECT_EQ(b->m_next, a2);
    EXPECT_EQ(b->m_next->m_count, 5);
}

TEST_P(InspectHandlerTest, LiveObjectsReferOnlyToLiveObjects)
{
    sendClasses();
    send(m_server.objectBlock(&m_a, s_nodeClass));
    send(m_server.objectBlock(&m_b, s_nodeClass));
    ASSERT_TRUE(m_handler->makeLive(idA(), false));

    // b arrives again pointing at an object the client does not have: b cannot be resolved, and a,
    // which leads to b, is not live any more either.
    TestNode c = m_b;
    m_b.m_next = &c;
    send(m_server.objectBlock(&m_b, s_nodeClass));
    EXPECT_FALSE(m_handler->isLiveObject(idB()));
    EXPECT_FALSE(m_handler->isLiveObject(idA()));
    const TestNode* b = static_cast<const TestNode*>(m_handler->getDataPtr(idB()));
    EXPECT_EQ(tqUlong(b->m_next), tqUlong(m_server.idOf(&c)));
    // Once c is there, one call makes all three live again.
    send(m_server.objectBlock(&c, s_nodeClass));
    EXPECT_TRUE(m_handler->makeLive(idA(), false));
    EXPECT_TRUE(m_handler->isLiveObject(m_server.idOf(&c)));

    // An enum description in use stays when the server sends it again.
    const void* color = m_handler->getDataPtr(m_server.idOf(&s_nodeEnums[0]));
    send(m_server.objectBlock(&s_nodeEnums[0], *tqGetClassEnumClass()));
    EXPECT_EQ(m_handler->getDataPtr(m_server.idOf(&s_nodeEnums[0])), color);
}

TEST_P(InspectHandlerTest, AnObjectKeepsItsClassUntilItsNewImageIsStored)
{
    send(m_server.classBlock(s_pairClass));
    // The enum and the pair class are sent in advance and the node class is held back, so that its
    // block alone is what a waits for.
    send(m_server.classBlock(*tqGetClassEnumClass()));
    send(m_server.objectBlock(&s_nodeEnums[0], *tqGetClassEnumClass()));
    // The server reuses a's address for an object of a class whose description has not been sent: the
    // stored image stays an object of the pair class, and is never taken for the other.
    TestPair pair = {5, 6.0f};
    tqLumoTestObjectBlock asPair = m_server.objectBlock(&pair, s_pairClass);
    // Gives the pair block the id of a, so two blocks of different classes compete for one id.
    asPair.m_id = idA();
    send(asPair);
    const void* stored = m_handler->getDataPtr(idA());
    ASSERT_NE(stored, nullptr);
    send(m_server.objectBlock(&m_a, s_nodeClass));
    EXPECT_EQ(m_handler->getDataPtr(idA()), stored);
    EXPECT_EQ(m_handler->getDataClassID(idA()), m_server.classIdOf(s_pairClass));
    // The old image and the waiting block exist side by side under the same id. Class and image
    // have to change together, or the stored pair would be read as a node.
    EXPECT_TRUE(m_handler->isAwaitingClass(idA()));
    send(m_server.classBlock(s_nodeClass));
    EXPECT_EQ(m_handler->getDataClassID(idA()), nodeClassId());
    EXPECT_STREQ(static_cast<const TestNode*>(m_handler->getDataPtr(idA()))->m_label, "first node");
}

TEST_P(InspectHandlerTest, EditedMembersTravelInTheServersByteOrder)
{
    // Values are expected in the server's byte order, so they are reversed when it differs from
    // the host's. The literal strings below presume a little-endian host.
    const bool swap =
        GetParam().m_rules.m_littleEndian != tqStructureLayout::s_hostLayoutRules.m_littleEndian;
    // Registering the id is enough for an edit: no class description is sent, and the message
    // takes its class id from here.
    m_handler->registerClassID(idA(), nodeClassId(), false);
    tqArray<tqUint16> path;
    path.pushBack(3);
    path.pushBack(0x0102);

    // The part before the value has 27 bytes: the lead byte 0x25, object id, class id, the path
    // length 2, its two entries and the value size. It is little-endian for both servers; the
    // value behind it follows the server's order.
    auto header = [&](std::uint32_t size)
    {
        std::string out(1, char(0x25));
        tqLumoPutLittle(out, idA(), 8);
        tqLumoPutLittle(out, nodeClassId(), 8);
        tqLumoPutLittle(out, 2, 2);
        tqLumoPutLittle(out, 3, 2);
        tqLumoPutLittle(out, 0x0102, 2);
        tqLumoPutLittle(out, size, 4);
        return out;
    };
    sent();
    const float vector[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    m_handler->sendUpdatedMember(idA(), path, M::TYPE_VECTOR4, vector);
    std::string value(reinterpret_cast<const char*>(vector), 16);
    if (swap)
    {
        // Each 4-byte component is reversed by itself, and the order of the components stays. On a
        // little-endian host 1.0f turns from 00 00 80 3F into 3F 80 00 00.
        for (int c = 0; c < 4; c++)
        {
            std::reverse(value.begin() + 4 * c, value.begin() + 4 * c + 4);
        }
    }
    EXPECT_EQ(sent(), header(16) + value);

    const tqInt64 big = 0x0102030405060708LL;
    m_handler->sendUpdatedMember(idA(), path, M::TYPE_INT64, &big);
    EXPECT_EQ(sent(), header(8) + (swap ? std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8)
                                        : std::string("\x08\x07\x06\x05\x04\x03\x02\x01", 8)));

    const tqInt16 small = 0x1234;
    m_handler->sendUpdatedMember(idA(), path, M::TYPE_INT16, &small);
    EXPECT_EQ(sent(), header(2) + (swap ? std::string("\x12\x34", 2) : std::string("\x34\x12", 2)));

    // An unsigned long is as wide as the server's pointers.
    const tqUlong user = 0x11223344u;
    m_handler->sendUpdatedMember(idA(), path, M::TYPE_ULONG, &user);
    const int width = GetParam().m_rules.m_bytesInPointer;
    // For 0x11223344 the 32-bit little-endian server gets 44 33 22 11, and the 64-bit big-endian
    // one gets four zero bytes and then 11 22 33 44.
    tqLumoRemoteBytes expected(swap);
    expected.pointer(width, user);
    EXPECT_EQ(sent(), header(std::uint32_t(width)) + expected.bytes());

    // Types outside the table send their size 0 and no value.
    const float q[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    m_handler->sendUpdatedMember(idA(), path, M::TYPE_QUATERNION, q);
    EXPECT_EQ(sent(), header(0));
}

TEST_P(InspectHandlerTest, SnapshotsAreDeliveredWhole)
{
    struct Snapshot
    {
        int m_calls = 0;
        std::string m_layout;
        std::string m_data;
    } got;
    m_handler->setSnapshotCallback(
        [](tqUint8 l0, tqUint8 l1, tqUint8 l2, tqUint8 l3, tqInt32 size, const void* data, void* user)
        {
            Snapshot* s = static_cast<Snapshot*>(user);
            s->m_calls++;
            s->m_layout = {char(l0), char(l1), char(l2), char(l3)};
            s->m_data.assign(static_cast<const char*>(data), std::size_t(size));
        },
        &got);
    auto feed = [&](const std::string& bytes)
    {
        tqLumoPacketReader reader(bytes.data(), int(bytes.size()));
        m_handler->readSnapshot(&reader);
    };
    // The length 4 is given because the bytes contain a zero, at which a constructor without a
    // length would stop. The size that follows is a little-endian 32-bit number.
    std::string snapshot("\x04\x01\x00\x01", 4);
    tqLumoPutLittle(snapshot, 5, 4);
    feed(snapshot + "ABCDE");
    EXPECT_EQ(got.m_calls, 1);
    EXPECT_EQ(got.m_layout, std::string("\x04\x01\x00\x01", 4));
    EXPECT_EQ(got.m_data, "ABCDE");
    // A snapshot of size 0, a negative size and one cut short do not reach the callback.
    std::string empty("\x04\x01\x00\x01", 4);
    tqLumoPutLittle(empty, 0, 4);
    feed(empty);
    std::string negative("\x04\x01\x00\x01", 4);
    // This is -1 as a signed 32-bit size; read as unsigned it would claim about 4 GB.
    tqLumoPutLittle(negative, 0xFFFFFFFFu, 4);
    feed(negative + "xyz");
    feed(snapshot + "ABC");
    std::string huge("\x04\x01\x00\x01", 4);
    tqLumoPutLittle(huge, 0x7FFFFFFFu, 4);
    feed(huge + "ABC");
    // Still the one call from the complete snapshot, so none of the four others was delivered, not
    // even in part.
    EXPECT_EQ(got.m_calls, 1);
}

INSTANTIATE_TEST_SUITE_P(Servers, InspectHandlerTest, ::testing::ValuesIn(s_servers),
                         [](const ::testing::TestParamInfo<Server>& testInfo)
                         { return testInfo.param.m_name; });

TEST(InspectMemberValueTest, SizesAndSwaps)
{
    struct Case
    {
        int m_type;
        tqUint32 m_size;
    };
    // The last rows lie outside the range of types and must yield 0 as well. TYPE_ULONG has no
    // fixed size: it is 4 when no pointer width is given and 8 when the width 8 is passed.
    const Case cases[] = {{M::TYPE_BOOL, 1},
                          {M::TYPE_CHAR, 1},
                          {M::TYPE_INT8, 1},
                          {M::TYPE_UINT8, 1},
                          {M::TYPE_INT16, 2},
                          {M::TYPE_UINT16, 2},
                          {M::TYPE_INT32, 4},
                          {M::TYPE_UINT32, 4},
                          {M::TYPE_REAL, 4},
                          {M::TYPE_ULONG, 4},
                          {M::TYPE_INT64, 8},
                          {M::TYPE_UINT64, 8},
                          {M::TYPE_VECTOR4, 16},
                          {M::TYPE_VOID, 0},
                          {M::TYPE_QUATERNION, 0},
                          {M::TYPE_ENUM, 0},
                          {M::TYPE_POINTER, 0},
                          {M::TYPE_MAX, 0},
                          {-1, 0},
                          {1000, 0}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(tqLumoMemberTypeSize(c.m_type), c.m_size) << c.m_type;
    }
    EXPECT_EQ(tqLumoMemberTypeSize(M::TYPE_ULONG, 8), 8u);

    const unsigned char bytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    unsigned char out[16];
    // The filler 0xEE occurs in no input byte, so a byte the swap did not write can be told apart.
    std::memset(out, 0xEE, sizeof(out));
    tqLumoSwapMemberValue(bytes, M::TYPE_VECTOR4, out);
    const unsigned char vector[16] = {4, 3, 2, 1, 8, 7, 6, 5, 12, 11, 10, 9, 16, 15, 14, 13};
    EXPECT_EQ(std::memcmp(out, vector, 16), 0);
    std::memset(out, 0xEE, sizeof(out));
    tqLumoSwapMemberValue(bytes, M::TYPE_UINT64, out);
    // The ninth byte shows that the swap stops after the 8 bytes of the type.
    const unsigned char eight[9] = {8, 7, 6, 5, 4, 3, 2, 1, 0xEE};
    EXPECT_EQ(std::memcmp(out, eight, 9), 0);
    std::memset(out, 0xEE, sizeof(out));
    tqLumoSwapMemberValue(bytes, M::TYPE_UINT8, out);
    // A single byte has nothing to swap but must still be copied.
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 0xEE);
    std::memset(out, 0xEE, sizeof(out));
    tqLumoSwapMemberValue(bytes, M::TYPE_QUATERNION, out);
    EXPECT_EQ(out[0], 0xEE); // nothing written
}
} // namespace
