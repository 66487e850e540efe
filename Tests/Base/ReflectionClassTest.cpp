// Class descriptors: lookups over the parent chain, attributes and default values, on hand-built
// descriptors.

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Base/Reflection/Attribute/tqCustomAttributes.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Class/tqTypedUnion.h"
#include "Common/Base/Reflection/tqInternalClass.h"
#include "Common/Base/System/Io/Writer/tqStreamWriter.h"
#include "Tests/Base/Support/tqReflectionTestUtil.h"

namespace
{
typedef tqClassMember M;

// Keeps every byte written and counts the write calls.
class RecordingWriter : public tqStreamWriter
{
public:
    tqBool isOk() const override { return true; }
    // Accepts everything and reports n bytes written. Even an empty write raises m_calls, so a
    // count of 0 proves that the writer was never called.
    int write(const void* buffer, int n) override
    {
        m_calls++;
        const char* p = static_cast<const char*>(buffer);
        m_bytes.insert(m_bytes.end(), p, p + n);
        return n;
    }

    std::vector<char> m_bytes;
    int m_calls = 0;
};

const tqClassEnumItem s_colourItems[] = {{1, "RED"}, {2, "GREEN"}};
const tqClassEnumItem s_shapeItems[] = {{0, "BOX"}};
const tqClassEnum s_baseEnums[] = {{"Colour", s_colourItems, 2, nullptr, 0}};
// The second enum shares its name with the base's but has only one item. The tests tell the two
// apart by address.
const tqClassEnum s_leafEnums[] = {{"Shape", s_shapeItems, 1, nullptr, 0},
                                   {"Colour", s_colourItems, 1, nullptr, 0}};

// Layout of a defaults block: first one offset for each declared member, in declaration order,
// then the values. An offset counts bytes from the start of the block, and -1 means that the
// member has no default.
struct BaseDefaults
{
    tqInt32 m_offsets[2];
    tqInt32 m_alpha;
};
// The value of alpha lies behind two 4-byte offsets, so its offset is 8. The member "shared" has
// none.
const BaseDefaults s_baseDefaults = {{offsetof(BaseDefaults, m_alpha), -1}, 42};

// Only its address matters, as a pointer value that the tests can recognise.
int s_pointee;

struct LeafDefaults
{
    // Six entries for the six members of Leaf; the names of the value fields need not match those
    // of the members.
    tqInt32 m_offsets[6];
    tqInt8 m_delta;
    void* m_pointer;
    tqInt16 m_triple[3];
    tqUint32 m_flags;
    // Holds the default of the struct member "embedded".
    tqReal m_vector[4];
};

tqClass s_otherClass = tqTestClass("Other", nullptr, nullptr, 0);

// Two entries share the name "label". The second holds null pointers, so returning it instead of
// the first would show.
const tqCustomAttributesAttribute s_attributeList[] = {
    {"label", tqVariant(&s_pointee, &s_otherClass)},
    {"range", tqVariant(nullptr, nullptr)},
    {"label", tqVariant(nullptr, nullptr)},
};
const tqCustomAttributes s_attributes = {s_attributeList, 3};

class ClassChainTest : public ::testing::Test
{
protected:
    // Members are initialised in their order of declaration, so the leaf's member table takes the
    // address of m_base before m_base is built. That is fine as long as only the address is
    // stored, and the same goes for m_leafDefaults, which is filled in the body.
    ClassChainTest()
        : m_baseMembers{tqTestMember("alpha", M::TYPE_INT32), tqTestMember("shared", M::TYPE_UINT8)},
          m_midMembers{tqTestMember("beta", M::TYPE_REAL), tqTestMember("shared", M::TYPE_INT16)},
          m_leafMembers{tqTestMember("gamma", M::TYPE_BOOL),
                        tqTestMember("delta", M::TYPE_ENUM, M::TYPE_INT8, nullptr, &s_leafEnums[0]),
                        tqTestMember("pointer", M::TYPE_POINTER, M::TYPE_STRUCT, &m_base),
                        tqTestMember("triple", M::TYPE_INT16, M::TYPE_VOID, nullptr, nullptr, 3),
                        tqTestMember("flags", M::TYPE_FLAGS, M::TYPE_UINT32, nullptr, &s_baseEnums[0]),
                        tqTestMember("embedded", M::TYPE_STRUCT, M::TYPE_VOID, &s_otherClass)},
          m_base(tqTestClass("Base", nullptr, m_baseMembers, 2, 1, s_baseEnums, 1, &s_baseDefaults,
                             &s_attributes)),
          m_mid(tqTestClass("Mid", &m_base, m_midMembers, 2)),
          m_leaf(tqTestClass("Leaf", &m_mid, m_leafMembers, 6, 0, s_leafEnums, 2, &m_leafDefaults))
    {
        std::memset(&m_leafDefaults, 0, sizeof(m_leafDefaults));
        // In the order of m_leafMembers: gamma has no default, then follow delta, pointer, triple,
        // flags and embedded.
        const tqInt32 offsets[6] = {-1,
                                    tqInt32(offsetof(LeafDefaults, m_delta)),
                                    tqInt32(offsetof(LeafDefaults, m_pointer)),
                                    tqInt32(offsetof(LeafDefaults, m_triple)),
                                    tqInt32(offsetof(LeafDefaults, m_flags)),
                                    tqInt32(offsetof(LeafDefaults, m_vector))};
        std::memcpy(m_leafDefaults.m_offsets, offsets, sizeof(offsets));
        // Negative, so that a reader which widens the byte without its sign gets 253 instead of
        // -3.
        m_leafDefaults.m_delta = -3;
        m_leafDefaults.m_pointer = &s_pointee;
        m_leafDefaults.m_triple[0] = 7;
        m_leafDefaults.m_triple[1] = 8;
        m_leafDefaults.m_triple[2] = 9;
        m_leafDefaults.m_flags = 3;
    }

    // The descriptors point into these arrays and at each other, so all of them have to live
    // together in the fixture.
    tqClassMember m_baseMembers[2];
    tqClassMember m_midMembers[2];
    tqClassMember m_leafMembers[6];
    LeafDefaults m_leafDefaults;
    tqClass m_base;
    tqClass m_mid;
    tqClass m_leaf;
};

TEST_F(ClassChainTest, MembersFormOneIndexSpaceFromTheRoot)
{
    // The parents come first: Base takes indices 0 and 1, Mid 2 and 3, and Leaf 4 to 9.
    ASSERT_EQ(m_leaf.getNumMembers(), 10);
    EXPECT_EQ(m_mid.getNumMembers(), 4);
    EXPECT_EQ(m_base.getNumMembers(), 2);
    const char* expected[] = {"alpha", "shared",  "beta",   "shared", "gamma",
                              "delta", "pointer", "triple", "flags",  "embedded"};
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_STREQ(m_leaf.getMember(i).getName(), expected[i]) << i;
        // The name at index 3 is a second "shared", and a search from the root stops at index 1.
        // Going from index to name and back is therefore not always a round trip.
        EXPECT_EQ(m_leaf.getMemberIndexByName(expected[i]), i == 3 ? 1 : i) << expected[i];
    }
    // Compares addresses: the lookup hands out the entry of the table itself, not a copy.
    EXPECT_EQ(&m_leaf.getMember(0), &m_baseMembers[0]);
    EXPECT_EQ(&m_leaf.getMember(9), &m_leafMembers[5]);
    EXPECT_EQ(&m_mid.getMember(3), &m_midMembers[1]);
}

TEST_F(ClassChainTest, NameLookupsFindTheMemberNearestTheRoot)
{
    EXPECT_EQ(m_leaf.getMemberByName("shared"), &m_baseMembers[1]);
    EXPECT_EQ(m_mid.getMemberByName("shared"), &m_baseMembers[1]);
    EXPECT_EQ(m_leaf.getMemberByName("delta"), &m_leafMembers[1]);
    EXPECT_EQ(m_leaf.getMemberByName("missing"), nullptr);
    EXPECT_EQ(m_leaf.getMemberIndexByName("missing"), -1);
    EXPECT_EQ(m_leaf.getMemberByName("Alpha"), nullptr) << "names compare exactly";

    // Declared lookups stay within one class and count from its own first member, so Mid's
    // "shared" is 1 here but 3 in the chain.
    EXPECT_EQ(m_mid.getDeclaredMemberIndexByName("shared"), 1);
    EXPECT_EQ(m_leaf.getDeclaredMemberIndexByName("shared"), -1);
    EXPECT_EQ(m_leaf.getDeclaredMemberIndexByName("flags"), 4);
}

TEST_F(ClassChainTest, EnumsUseTheSameIndexSpace)
{
    // Base gives index 0, Mid adds nothing, and Leaf gives 1 and 2.
    ASSERT_EQ(m_leaf.getNumEnums(), 3);
    EXPECT_EQ(&m_leaf.getEnum(0), &s_baseEnums[0]);
    EXPECT_EQ(&m_leaf.getEnum(1), &s_leafEnums[0]);
    EXPECT_EQ(&m_leaf.getEnum(2), &s_leafEnums[1]);
    EXPECT_EQ(m_mid.getNumEnums(), 1);
    EXPECT_EQ(&m_mid.getEnum(0), &s_baseEnums[0]);

    // Two enums named Colour: the chain lookup finds the root's, the declared lookup this class's.
    EXPECT_EQ(m_leaf.getEnumByName("Colour"), &s_baseEnums[0]);
    EXPECT_EQ(m_leaf.getDeclaredEnumByName("Colour"), &s_leafEnums[1]);
    EXPECT_EQ(m_leaf.getEnumByName("Shape"), &s_leafEnums[0]);
    EXPECT_EQ(m_mid.getDeclaredEnumByName("Colour"), nullptr);
    EXPECT_EQ(m_leaf.getEnumByName("Missing"), nullptr);
    EXPECT_EQ(m_leaf.getNumDeclaredEnums(), 2);
    EXPECT_EQ(&m_leaf.getDeclaredEnum(1), &s_leafEnums[1]);
}

TEST_F(ClassChainTest, ChainQueries)
{
    // The class itself is counted, so a root has depth 1.
    EXPECT_EQ(m_base.getInheritanceDepth(), 1);
    EXPECT_EQ(m_leaf.getInheritanceDepth(), 3);
    // The sum over the chain, here the single interface of Base.
    EXPECT_EQ(m_leaf.getNumInterfaces(), 1);
    EXPECT_EQ(m_leaf.getNumDeclaredInterfaces(), 0);
    EXPECT_TRUE(m_leaf.hasVtable());
    EXPECT_TRUE(m_base.hasVtable());
    // An interface that is counted can still lack a descriptor, so callers have to expect null.
    EXPECT_EQ(m_leaf.getInterface(0), nullptr);
    EXPECT_EQ(m_base.getDeclaredInterface(0), nullptr);

    // Only the root decides whether a chain has a virtual table.
    tqClass plainRoot = tqTestClass("PlainRoot", nullptr, nullptr, 0);
    // Its two interfaces count in the sum but do not give the chain a virtual table, as its root
    // has none.
    tqClass withInterface = tqTestClass("WithInterface", &plainRoot, nullptr, 0, 2);
    EXPECT_FALSE(withInterface.hasVtable());
    EXPECT_EQ(withInterface.getNumInterfaces(), 2);
}

TEST_F(ClassChainTest, SuperClassComparesNames)
{
    // The object is the possible parent and the argument is the class whose chain is searched. A
    // class counts as its own super class.
    EXPECT_TRUE(m_base.isSuperClass(m_leaf));
    EXPECT_TRUE(m_mid.isSuperClass(m_leaf));
    EXPECT_TRUE(m_leaf.isSuperClass(m_leaf));
    EXPECT_FALSE(m_leaf.isSuperClass(m_base));
    EXPECT_FALSE(s_otherClass.isSuperClass(m_leaf));

    // A descriptor of another release with the same name counts as the same class.
    tqClass olderBase = tqTestClass("Base", nullptr, nullptr, 0);
    EXPECT_TRUE(olderBase.isSuperClass(m_leaf));
    tqClass olderLeaf = tqTestClass("Leaf", &olderBase, nullptr, 0);
    // The chain of olderLeaf never points at m_base; the match rests on the name "Base" alone.
    EXPECT_TRUE(m_base.isSuperClass(olderLeaf));
}

TEST_F(ClassChainTest, AttributesAreFoundByExactNameFirstMatchFirst)
{
    const tqVariant* label = m_base.getAttribute("label");
    ASSERT_NE(label, nullptr);
    // Comparing addresses shows that the first of the two "label" entries was returned.
    EXPECT_EQ(label, &s_attributeList[0].m_value);
    EXPECT_EQ(label->getObject(), &s_pointee);
    EXPECT_EQ(label->getClass(), &s_otherClass);
    EXPECT_EQ(m_base.getAttribute("range"), &s_attributeList[1].m_value);
    EXPECT_EQ(m_base.getAttribute("Label"), nullptr);
    EXPECT_EQ(m_base.getAttribute("none"), nullptr);
    EXPECT_EQ(m_leaf.getAttribute("label"), nullptr) << "class attributes are not inherited";

    // The same attribute set hung on a member and on an enum is found the same way, and without a
    // set the lookup gives null.
    tqClassMember withAttributes = tqTestMember("x", M::TYPE_INT32);
    withAttributes.m_attributes = &s_attributes;
    EXPECT_EQ(withAttributes.getAttribute("range"), &s_attributeList[1].m_value);
    EXPECT_EQ(m_baseMembers[0].getAttribute("range"), nullptr);

    const tqClassEnum withEnumAttributes = {"E", s_colourItems, 2, &s_attributes, 0};
    EXPECT_EQ(withEnumAttributes.getAttribute("label"), &s_attributeList[0].m_value);
    EXPECT_EQ(s_baseEnums[0].getAttribute("label"), nullptr);
}

TEST_F(ClassChainTest, DefaultsAreWrittenWithOneCall)
{
    RecordingWriter writer;
    ASSERT_EQ(m_leaf.getDefault(0, &writer), TQ_SUCCESS);
    EXPECT_EQ(writer.m_calls, 1);
    ASSERT_EQ(writer.m_bytes.size(), 4u);
    tqInt32 alpha;
    // Copied out because the byte buffer is not an object of the target type.
    std::memcpy(&alpha, writer.m_bytes.data(), 4);
    EXPECT_EQ(alpha, 42);

    RecordingWriter triple;
    // Index 7 less the 4 inherited members is Leaf's member 3, "triple". Three elements of 2 bytes
    // make the 6 bytes expected.
    ASSERT_EQ(m_leaf.getDefault(7, &triple), TQ_SUCCESS);
    EXPECT_EQ(triple.m_calls, 1);
    ASSERT_EQ(triple.m_bytes.size(), 6u) << "a fixed-size array writes all its elements";
    EXPECT_EQ(std::memcmp(triple.m_bytes.data(), m_leafDefaults.m_triple, 6), 0);

    RecordingWriter declared;
    // Declared index 1 is "delta", index 5 in the chain. As an enum stored in an 8-bit integer it
    // writes a single byte.
    ASSERT_EQ(m_leaf.getDeclaredDefault(1, &declared), TQ_SUCCESS);
    ASSERT_EQ(declared.m_bytes.size(), 1u);
    EXPECT_EQ(declared.m_bytes[0], -3);
}

TEST_F(ClassChainTest, MissingDefaultsFailAndWriteNothing)
{
    struct Case
    {
        int m_index;
        const char* m_why;
    };
    const Case cases[] = {
        {1, "offset -1 in the root's block"}, {2, "declaring class without defaults block"},
        {4, "offset -1 in the leaf's block"}, {-1, "negative index"},
        {10, "index past the chain"},
    };
    for (const Case& c : cases)
    {
        RecordingWriter writer;
        EXPECT_EQ(m_leaf.getDefault(c.m_index, &writer), TQ_FAILURE) << c.m_why;
        EXPECT_EQ(writer.m_calls, 0) << c.m_why;
        // The three ways of asking for a default have to agree on when there is none.
        tqTypedUnion value;
        EXPECT_EQ(m_leaf.getDefault(c.m_index, value), TQ_FAILURE) << c.m_why;
        // Both outputs start with valid addresses, so any write to them on failure would be
        // noticed.
        const void* address = &s_pointee;
        const tqClassMember* member = &m_baseMembers[0];
        EXPECT_EQ(m_leaf.getDefaultAddress(c.m_index, address, member), TQ_FAILURE) << c.m_why;
        EXPECT_EQ(address, &s_pointee) << "outputs untouched: " << c.m_why;
        EXPECT_EQ(member, &m_baseMembers[0]) << "outputs untouched: " << c.m_why;
    }
    RecordingWriter writer;
    EXPECT_EQ(m_leaf.getDeclaredDefault(0, &writer), TQ_FAILURE);
    // Leaf declares six members, so 6 is the first index past its own table, although the chain
    // does have a member 6.
    EXPECT_EQ(m_leaf.getDeclaredDefault(6, &writer), TQ_FAILURE);
    EXPECT_EQ(m_mid.getDeclaredDefault(0, &writer), TQ_FAILURE);
    EXPECT_EQ(writer.m_calls, 0);
}

TEST_F(ClassChainTest, DefaultAddressPointsIntoTheDeclaringClassesBlock)
{
    const void* address = nullptr;
    const tqClassMember* member = nullptr;
    ASSERT_EQ(m_leaf.getDefaultAddress(0, address, member), TQ_SUCCESS);
    EXPECT_EQ(address, &s_baseDefaults.m_alpha);
    EXPECT_EQ(member, &m_baseMembers[0]);
    // Index 6 is Leaf's member 2. The returned member describes the type of the value that the
    // address points at.
    ASSERT_EQ(m_leaf.getDefaultAddress(6, address, member), TQ_SUCCESS);
    EXPECT_EQ(address, &m_leafDefaults.m_pointer);
    EXPECT_EQ(member, &m_leafMembers[2]);
}

TEST_F(ClassChainTest, TypedDefaults)
{
    tqTypedUnion value;
    ASSERT_EQ(m_leaf.getDefault(0, value), TQ_SUCCESS);
    EXPECT_EQ(value.getType(), M::TYPE_INT32);
    tqInt32 alpha;
    std::memcpy(&alpha, value.getElementaryAddress(), 4);
    EXPECT_EQ(alpha, 42);

    // The enum value is widened from its storage type, and the union also carries the enum
    // descriptor, which is needed to turn the number into an item name.
    ASSERT_EQ(m_leaf.getDefault(5, value), TQ_SUCCESS);
    EXPECT_EQ(value.getType(), M::TYPE_ENUM);
    EXPECT_EQ(value.getEnum().m_value, -3) << "one byte, sign-extended";
    EXPECT_EQ(value.getEnum().m_enum, &s_leafEnums[0]);

    ASSERT_EQ(m_leaf.getDefault(6, value), TQ_SUCCESS);
    EXPECT_EQ(value.getType(), M::TYPE_POINTER);
    EXPECT_EQ(value.getPointer().m_pointer, &s_pointee);
    // The class comes from the member's declaration, not from what the pointer refers to.
    EXPECT_EQ(value.getPointer().m_class, &m_base);

    ASSERT_EQ(m_leaf.getDeclaredDefault(3, value), TQ_SUCCESS);
    EXPECT_EQ(value.getType(), M::TYPE_INT16);
    tqInt16 first[3] = {0, 0, 0};
    // Only 2 bytes are copied, the size of one element, so the other two stay 0.
    std::memcpy(first, value.getElementaryAddress(), 2);
    EXPECT_EQ(first[0], 7) << "a fixed-size array gives its first element";

    tqTypedUnion untouched;
    // "flags" does have an offset in the defaults block, so this failure comes from its type and
    // not from a missing value.
    EXPECT_EQ(m_leaf.getDefault(8, untouched), TQ_FAILURE) << "flags have no elementary size";
    // TYPE_VOID is the state of a fresh union, and a failed read leaves it so.
    EXPECT_EQ(untouched.getType(), M::TYPE_VOID);
}

TEST(ReflectionTypedUnion, SetElementaryCopiesTheTableSize)
{
    const tqReal source[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    tqTypedUnion value;
    ASSERT_EQ(value.setElementary(M::TYPE_TRANSFORM, source), TQ_SUCCESS);
    EXPECT_EQ(value.getType(), M::TYPE_TRANSFORM);
    // Sixteen reals of 4 bytes make 64. The storage inside the union also has to keep 16-byte
    // alignment for vector types.
    EXPECT_EQ(std::memcmp(value.getElementaryAddress(), source, 64), 0);
    EXPECT_EQ(reinterpret_cast<tqUlong>(value.getElementaryAddress()) % 16, 0u);

    // A refused type must leave the earlier content in place, so the union still reports the
    // transform.
    for (M::Type type :
         {M::TYPE_VOID, M::TYPE_ZERO, M::TYPE_STRUCT, M::TYPE_ENUM, M::TYPE_FLAGS, M::TYPE_MAX})
    {
        EXPECT_EQ(value.setElementary(type, source), TQ_FAILURE) << type;
        EXPECT_EQ(value.getType(), M::TYPE_TRANSFORM) << type;
    }
}

// A table written the way generated class tables are: brace-initialised records and constexpr class
// constructors. constinit makes the compiler prove that no code runs at start-up for it.
tqInternalClassMember s_tableMembers[] = {
    {"count", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0, 0, nullptr},
    {"items", nullptr, nullptr, M::TYPE_ARRAY, M::TYPE_REAL, 0, 0, 0, nullptr},
};
const tqInternalClassEnumItem s_tableItems[] = {{0, "OFF"}, {1, "ON"}};
const tqInternalClassEnum s_tableEnums[] = {{"State", s_tableItems, 2, nullptr, 0}};
// The counts are passed as plain numbers beside their tables and have to be kept in step with the
// arrays by hand.
constinit tqClass s_tableRoot("TableRoot", nullptr, 0, nullptr, 1, nullptr, 0, nullptr, 0, nullptr, nullptr,
                              0, 0);
// Not const, because the object size and the flags are changed at run time.
constinit tqClass s_tableClass("Table", &s_tableRoot, 0, nullptr, 0, s_tableEnums, 1, s_tableMembers, 2,
                               nullptr, nullptr, 0, 3);

TEST(ReflectionClassTable, ConstantInitialisedTablesAreUsable)
{
    EXPECT_STREQ(s_tableClass.getName(), "Table");
    EXPECT_EQ(s_tableClass.getParent(), &s_tableRoot);
    EXPECT_EQ(s_tableClass.getNumMembers(), 2);
    EXPECT_EQ(s_tableClass.getMemberByName("items"), &s_tableMembers[1]);
    EXPECT_EQ(s_tableClass.getEnumByName("State"), &s_tableEnums[0]);
    EXPECT_EQ(s_tableClass.getDescribedVersion(), 3);
    // Decided by the root, as the class itself declares no interface.
    EXPECT_TRUE(s_tableClass.hasVtable());
    EXPECT_EQ(s_tableClass.getObjectSize(), 0);
    s_tableClass.setObjectSize(12);
    EXPECT_EQ(s_tableClass.getObjectSize(), 12);
    // getFlags returns a reference, so this changes the descriptor itself. The exact comparison
    // below also shows that no other flag was set before.
    s_tableClass.getFlags() |= tqClass::FLAGS_NOT_SERIALIZABLE;
    EXPECT_EQ(s_tableClass.getFlags(), tqUint32(tqClass::FLAGS_NOT_SERIALIZABLE));
}
} // namespace
