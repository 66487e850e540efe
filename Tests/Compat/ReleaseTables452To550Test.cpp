// The class tables of the releases 4.5.2-r1 to 5.5.0-r1 (generation 4: 4.5.2-r1 to 4.6.1-r1; generation
// 5: 5.0.0-b1 to 5.5.0-r1) as the program builds them from the lists: the figures of every release, the
// first-use preparation, layouts with the reference 32-bit rules, defaults, enums, and which release
// knows which class.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Enum/tqClassEnum.h"
#include "Common/Base/Reflection/Layout/tqStructureLayout.h"
#include "Common/Compat/tqTarqoAllClasses.h"
#include "Common/Serialize/Util/tqStaticClassNameRegistry.h"
#include "Common/Serialize/Version/tqVersionRegistry.h"
#include "Serialize/Support/tqDescriptorCopies.h"
#include "Support/tqCompatTestSystem.h"

namespace
{
typedef tqClassMember M;

// Counted from 0 in the version registry's static list, oldest release first.
const int FIRST_INDEX = 17;
// The order is that of the version registry's static list from FIRST_INDEX on, and the tests rely
// on it: indices 0 to 4 are generation 4 and 5 to 10 generation 5, which is what the many tests
// for i < 5 mean. A release added in the middle would shift those limits, the rows of expected
// figures, the class counts and the columns of the membership strings.
const char* const TAGS[] = {"Tarqo-4.5.2-r1", "Tarqo-4.6.0-b1", "Tarqo-4.6.0-b2", "Tarqo-4.6.0-r1",
                            "Tarqo-4.6.1-r1", "Tarqo-5.0.0-b1", "Tarqo-5.0.0-r1", "Tarqo-5.1.0-r1",
                            "Tarqo-5.5.0-b1", "Tarqo-5.5.0-b2", "Tarqo-5.5.0-r1"};
// Follows TAGS by itself, but the expected figures, the class counts and the membership strings
// are indexed up to this number and have to grow along with it.
const int NUM_RELEASES = int(sizeof(TAGS) / sizeof(TAGS[0]));

// The argument counts within TAGS, not within the static list: release 0 is slot 17 and release 10
// is slot 27. It must lie in 0 to NUM_RELEASES - 1. The list holds base class pointers, and the
// cast gives access to m_classes and m_classVersion, so each slot in that range has to be a static
// registry.
tqStaticClassNameRegistry& registryAt(int release)
{
    return *dynamic_cast<tqStaticClassNameRegistry*>(
        tqVersionRegistry::StaticClassRegistries[FIRST_INDEX + release]);
}

// The result is a reference, so an unknown tag cannot be answered with null. It is recorded as a
// failure, and the first release stands in so that the caller can go on to its own checks.
tqStaticClassNameRegistry& registryOf(const std::string& tag)
{
    for (int i = 0; i < NUM_RELEASES; ++i)
    {
        if (tag == TAGS[i])
        {
            return registryAt(i);
        }
    }
    ADD_FAILURE() << tag;
    return registryAt(0);
}

// Walks the registry's array up to its closing null pointer. Reading m_classes directly instead of
// asking for a class by name leaves the table unprepared, which the tests of the records as built
// depend on. The vector keeps the list order, so positions in it can be tested too.
std::vector<const tqClass*> listOf(const tqStaticClassNameRegistry& registry)
{
    std::vector<const tqClass*> list;
    for (const tqClass* const* c = registry.m_classes; *c != nullptr; ++c)
    {
        list.push_back(*c);
    }
    return list;
}

// The listed descriptor of that name, found without preparing the table.
const tqClass* listed(const tqStaticClassNameRegistry& registry, const char* name)
{
    // Compares names exactly, in list order, and gives null for an unknown name. Descriptors come
    // back in whatever state the table is in: as built before the first lookup by name, prepared
    // after it.
    for (const tqClass* c : listOf(registry))
    {
        if (std::strcmp(c->getName(), name) == 0)
        {
            return c;
        }
    }
    return nullptr;
}

// Looks at the class's own members and not at those of its parents, so an inherited member gives
// null here although the class has it.
const tqClassMember* declared(const tqClass& klass, const char* name)
{
    const int i = klass.getDeclaredMemberIndexByName(name);
    return i >= 0 ? &klass.getDeclaredMember(i) : nullptr;
}

// A defaults block starts with a table of one 32-bit offset per declared member. A negative entry
// means no default; otherwise it counts bytes from the start of the block to the value. For
// declared member 12 the entry lies at byte 48. The class must have a block and the index must be
// in range, since neither is checked. memcpy reads the entry without asking for its alignment.
std::int32_t defaultOffset(const tqClass& klass, int declaredIndex)
{
    std::int32_t offset;
    std::memcpy(&offset, static_cast<const char*>(klass.getDefaults()) + 4 * declaredIndex, 4);
    return offset;
}

// The figures of one release, in the order in which the rows of expected values are written. The
// comparison takes the raw bytes, which works because all seven fields are int and leave no
// padding between them; a field of another size could bring padding bytes into it.
struct Figures
{
    int m_classes, m_members, m_enums, m_items, m_blocks, m_values, m_freeEnums;
    bool operator==(const Figures& o) const { return std::memcmp(this, &o, sizeof(Figures)) == 0; }
};

// Lets gtest print a mismatch as named figures instead of raw bytes.
std::ostream& operator<<(std::ostream& s, const Figures& f)
{
    return s << f.m_classes << " classes, " << f.m_members << " members, " << f.m_enums << " enums, "
             << f.m_items << " items, " << f.m_blocks << " defaults blocks, " << f.m_values << " defaults, "
             << f.m_freeEnums << " free enums";
}

// Counted over the records as built: declared members and enums, items of the declared enums, blocks
// and their non-negative offsets, and enum records that members name but no class declares.
Figures figuresOf(const tqStaticClassNameRegistry& registry)
{
    // Starts from zero, since the counts below are added up. The sets hold enum records by
    // address, so an enum named by several members counts once, and enums of equal name but
    // different records stay apart.
    Figures f = {};
    std::set<const tqClassEnum*> declaredEnums;
    std::set<const tqClassEnum*> namedEnums;
    for (const tqClass* c : listOf(registry))
    {
        f.m_classes++;
        f.m_members += c->getNumDeclaredMembers();
        f.m_enums += c->getNumDeclaredEnums();
        for (int e = 0; e < c->getNumDeclaredEnums(); ++e)
        {
            f.m_items += c->getDeclaredEnum(e).getNumItems();
            declaredEnums.insert(&c->getDeclaredEnum(e));
        }
        for (int m = 0; m < c->getNumDeclaredMembers(); ++m)
        {
            if (c->getDeclaredMember(m).getEnumClass() != nullptr)
            {
                namedEnums.insert(c->getDeclaredMember(m).getEnumClass());
            }
            // The block is tested first because defaultOffset reads it without a check. An offset
            // of 0 or more marks a member that has a default.
            if (c->getDefaults() != nullptr && defaultOffset(*c, m) >= 0)
            {
                f.m_values++;
            }
        }
        f.m_blocks += c->getDefaults() != nullptr ? 1 : 0;
    }
    // Has to wait until the walk over the classes is done: a member may name an enum whose
    // declaring class comes later in the list, and that enum would be taken for a free one too
    // early.
    for (const tqClassEnum* e : namedEnums)
    {
        f.m_freeEnums += declaredEnums.count(e) == 0 ? 1 : 0;
    }
    return f;
}

// For tests that look classes up by name and so may trigger the preparation. The plain tests of
// this document's other suite find their classes through listed or listOf and need no started
// system.
struct ReleaseTables452To550PreparedTest : public ::testing::Test
{
    tqCompatTestSystem m_system; // the preparation uses the thread memory
};
} // namespace

TEST(ReleaseTables452To550Test, EveryReleaseHasItsFigures)
{
    // One row per release in the order of TAGS, with the columns in the order of the fields of
    // Figures. The first row reads: 431 classes, 1654 members, 74 enums, 366 items, 27 defaults
    // blocks, 60 defaults and 1 free enum. The last column drops to 0 from 5.0.0-r1 on; up to
    // 5.0.0-b1 the free enum is one of those listed in EnumLookups.
    const Figures expected[] = {
        {431, 1654, 74, 366, 27, 60, 1},   {442, 1727, 75, 377, 30, 65, 1},
        {442, 1728, 76, 379, 30, 65, 1},   {442, 1736, 77, 382, 30, 65, 1},
        {442, 1750, 77, 389, 30, 67, 1},   {473, 2089, 101, 459, 41, 110, 1},
        {471, 2014, 96, 443, 45, 139, 0},  {474, 2035, 97, 447, 49, 158, 0},
        {482, 2118, 102, 465, 60, 209, 0}, {483, 2123, 103, 470, 60, 217, 0},
        {483, 2114, 101, 466, 61, 215, 0},
    };
    for (int i = 0; i < NUM_RELEASES; ++i)
    {
        const tqStaticClassNameRegistry& registry = registryAt(i);
        EXPECT_STREQ(registry.getName(), TAGS[i]);
        EXPECT_EQ(registry.m_classVersion, i < 5 ? 4 : 5) << TAGS[i];
        EXPECT_EQ(figuresOf(registry), expected[i]) << TAGS[i];
        // The size is asserted before the list is indexed from its end: size() - 2 is unsigned and
        // would wrap round for a shorter list.
        const std::vector<const tqClass*> list = listOf(registry);
        ASSERT_GE(list.size(), 2u);
        // The two ends of the list pin down its order. tqAabb is second in generation 4, behind
        // tq2dAngConstraintAtom, and first in generation 5; the last two names are the same in
        // both.
        const char* const first = i < 5 ? "tq2dAngConstraintAtom" : "tqAabb";
        const char* const second = i < 5 ? "tqAabb" : "tqAabbUint32";
        EXPECT_STREQ(list[0]->getName(), first) << TAGS[i];
        EXPECT_STREQ(list[1]->getName(), second) << TAGS[i];
        EXPECT_STREQ(list[list.size() - 2]->getName(), "tqxVertexSelectionChannel") << TAGS[i];
        EXPECT_STREQ(list.back()->getName(), "tqxVertexVectorDataChannel") << TAGS[i];
    }
    // Ties both ends of the index range to registries known by name, so a wrong FIRST_INDEX shows
    // up here and not just as a wrong tag.
    EXPECT_EQ(&registryAt(0), &tqTarqo452r1Classes::ClassNameRegistry);
    EXPECT_EQ(&registryAt(NUM_RELEASES - 1), &tqTarqo550r1Classes::ClassNameRegistry);
}

// The records as built, then as the first lookup leaves them; signatures are the same before and after.
TEST_F(ReleaseTables452To550PreparedTest, FirstUseRewritesGeneration4RecordsAndKeepsSignatures)
{
    ASSERT_TRUE(m_system.isStarted());
    // Preparation rewrites records that the whole process shares, and it is not undone between
    // tests. This test therefore has to run before any other lookup by name in these eleven
    // registries, which is why it stands first in its fixture. The assertion stops it at once if a
    // table is ready already, as the values for the built state would then be meaningless.
    for (int i = 0; i < NUM_RELEASES; ++i)
    {
        ASSERT_FALSE(registryAt(i).isReady()) << TAGS[i] << ": runs before anything prepares the tables";
    }
    // One member, with its type, subtype and flags before and after the first lookup. A null in
    // m_memberClass or m_enum means that the prepared member has no such link.
    struct Rewrite
    {
        const char* m_tag;
        const char* m_class;
        const char* m_member;
        int m_type, m_subtype, m_flags;          // as built
        int m_newType, m_newSubtype, m_newFlags; // prepared
        const char* m_memberClass;               // the same before and after
        const char* m_enum;
    };
    // Two rewrites can be seen. A width of 8, 16 or 32 in the flags of an enum moves into the
    // subtype: 288 is 256 + 32, so tqCollisionFilter::type ends with TYPE_UINT32 and flags 256. A
    // member of TYPE_ZERO takes its subtype as its type and gains flag 1024. tqShape::type needs
    // both: TYPE_ZERO, TYPE_ENUM, 32 becomes TYPE_ENUM, TYPE_UINT32, 1024. Other flags stay, such
    // as the 128 on the 64-bit id.
    const Rewrite rewrites[] = {
        {"Tarqo-4.5.2-r1", "tqClassMember", "type", M::TYPE_ENUM, M::TYPE_VOID, 8, M::TYPE_ENUM,
         M::TYPE_UINT8, 0, nullptr, "Type"},
        {"Tarqo-4.5.2-r1", "tqReferencedObject", "memSizeAndFlags", M::TYPE_ZERO, M::TYPE_UINT16, 0,
         M::TYPE_UINT16, M::TYPE_VOID, 1024, nullptr, nullptr},
        {"Tarqo-4.5.2-r1", "tqClass", "defaults", M::TYPE_ZERO, M::TYPE_POINTER, 0, M::TYPE_POINTER,
         M::TYPE_VOID, 1024, nullptr, nullptr},
        {"Tarqo-4.5.2-r1", "tqShape", "type", M::TYPE_ZERO, M::TYPE_ENUM, 32, M::TYPE_ENUM, M::TYPE_UINT32,
         1024, nullptr, nullptr},
        {"Tarqo-4.5.2-r1", "tqConstraintAtom", "type", M::TYPE_ENUM, M::TYPE_VOID, 16, M::TYPE_ENUM,
         M::TYPE_UINT16, 0, nullptr, "AtomType"},
        {"Tarqo-4.5.2-r1", "tqCollisionFilter", "type", M::TYPE_ENUM, M::TYPE_VOID, 288, M::TYPE_ENUM,
         M::TYPE_UINT32, 256, nullptr, "tqFilterType"},
        {"Tarqo-4.5.2-r1", "tqEntity", "constraintsMaster", M::TYPE_ZERO, M::TYPE_STRUCT, 0, M::TYPE_STRUCT,
         M::TYPE_VOID, 1024, "tqEntitySmallArraySerializeOverrideType", nullptr},
        {"Tarqo-4.5.2-r1", "tqMonitorStreamStringMapStringMap", "id", M::TYPE_UINT64, M::TYPE_VOID, 128,
         M::TYPE_UINT64, M::TYPE_VOID, 128, nullptr, nullptr},
        {"Tarqo-4.6.0-b1", "tqbVariableBindingSetBinding", "memberType", M::TYPE_ZERO, M::TYPE_ENUM, 8,
         M::TYPE_ENUM, M::TYPE_UINT8, 1024, nullptr, nullptr},
        {"Tarqo-4.6.1-r1", "tqSphereShape", "pad16", M::TYPE_ZERO, M::TYPE_UINT32, 0, M::TYPE_UINT32,
         M::TYPE_VOID, 1024, nullptr, nullptr},
        // Generation 5 keeps its records as built.
        {"Tarqo-5.0.0-b1", "tqClassMember", "type", M::TYPE_ENUM, M::TYPE_UINT8, 0, M::TYPE_ENUM,
         M::TYPE_UINT8, 0, nullptr, "Type"},
        {"Tarqo-5.1.0-r1", "tqbGeneratorTransitionEffect", "toGeneratorState", M::TYPE_ENUM, M::TYPE_INT8,
         1024, M::TYPE_ENUM, M::TYPE_INT8, 1024, nullptr, nullptr},
    };
    // Quoted values; four of them the tables do not give, and the tables' values are written here.
    struct Signature
    {
        const char* m_tag;
        const char* m_class;
        tqUint32 m_quoted;
        tqUint32 m_computed;
    };
    // The test compares m_computed; m_quoted appears in the failure message alone. The two differ
    // for tqMultiThreadLock, tqMultiThreadCheck, tqWorldObject and tqpCollisionFilter, and agree
    // in the other rows. Classes listed for two releases, such as tqSphereShape, show that a
    // changed class gets another signature.
    const Signature signatures[] = {
        {"Tarqo-4.6.0-b1", "tqMultiThreadLock", 0x7497262B, 0xBE0466B7},
        {"Tarqo-4.6.0-b2", "tqMultiThreadCheck", 0x1C3C8820, 0xD6AFC8BC},
        {"Tarqo-4.6.0-b2", "tqWorldObject", 0x0582A274, 0xCA70E9AE},
        {"Tarqo-4.6.0-b2", "tqConstraintInstance", 0xF0612556, 0xF0612556},
        {"Tarqo-4.6.0-r1", "tqExtendedMeshShape", 0x97AA3AB6, 0x97AA3AB6},
        {"Tarqo-4.6.0-r1", "tqSphereShape", 0x5F31EBC7, 0x5F31EBC7},
        {"Tarqo-4.6.0-r1", "tqMassChangerModifierConstraintAtom", 0x86C62C9C, 0x86C62C9C},
        {"Tarqo-4.6.1-r1", "tqSphereShape", 0x0795D9FA, 0x0795D9FA},
        {"Tarqo-4.6.1-r1", "tqbStateMachine", 0xB5CD4E89, 0xB5CD4E89},
        {"Tarqo-4.6.1-r1", "tqbStateMachineTransitionInfo", 0x35F9D035, 0x35F9D035},
        {"Tarqo-5.0.0-b1", "tqpSerializedAgentNnEntry", 0x79DE6A0B, 0x79DE6A0B},
        {"Tarqo-5.0.0-b1", "tqbBehavior", 0x294881D1, 0x294881D1},
        {"Tarqo-5.0.0-r1", "tqbBehaviorGraph", 0xA4253200, 0xA4253200},
        {"Tarqo-5.0.0-r1", "tqbMirrorModifier", 0xEFEF656E, 0xEFEF656E},
        {"Tarqo-5.0.0-r1", "tqpSerializedAgentNnEntry", 0x2838BA79, 0x2838BA79},
        {"Tarqo-5.0.0-r1", "tqClass", 0xFC41DC67, 0xFC41DC67},
        {"Tarqo-5.0.0-r1", "tqClassMember", 0x258A78EE, 0x258A78EE},
        {"Tarqo-5.0.0-r1", "tqbClipGenerator", 0x7361D9BD, 0x7361D9BD},
        {"Tarqo-5.1.0-r1", "tqbGeneratorTransitionEffect", 0x95FF3258, 0x95FF3258},
        {"Tarqo-5.1.0-r1", "tqbLookAtModifier", 0x70729011, 0x70729011},
        {"Tarqo-5.1.0-r1", "tqbClipGenerator", 0x68C5F6DD, 0x68C5F6DD},
        {"Tarqo-5.5.0-b1", "tqpWorldCinfo", 0x3FCD7295, 0x3FCD7295},
        {"Tarqo-5.5.0-b1", "tqpCollisionFilter", 0x60960336, 0xDE066E4A},
        {"Tarqo-5.5.0-b1", "tqpVehicleInstance", 0x22C896D9, 0x22C896D9},
        {"Tarqo-5.5.0-b1", "tqpConstraintAtom", 0xED982D04, 0xED982D04},
    };

    // First stage, on untouched records. The classes have to be found through listed, because
    // getClassByName would already rewrite what is being checked.
    for (const Rewrite& r : rewrites)
    {
        const tqClass* klass = listed(registryOf(r.m_tag), r.m_class);
        ASSERT_NE(klass, nullptr) << r.m_class;
        const tqClassMember* m = declared(*klass, r.m_member);
        ASSERT_NE(m, nullptr) << r.m_member;
        EXPECT_EQ(int(m->m_type), r.m_type) << r.m_tag << " " << r.m_class << "::" << r.m_member;
        EXPECT_EQ(int(m->m_subtype), r.m_subtype) << r.m_tag << " " << r.m_class << "::" << r.m_member;
        EXPECT_EQ(int(m->m_flags), r.m_flags) << r.m_tag << " " << r.m_class << "::" << r.m_member;
    }
    // Signatures taken before the first lookup, with before[i] belonging to signatures[i]. The
    // ASSERT in the loop keeps the two in step: a missing class ends the test instead of leaving a
    // gap.
    std::vector<tqUint32> before;
    for (const Signature& s : signatures)
    {
        const tqClass* klass = listed(registryOf(s.m_tag), s.m_class);
        ASSERT_NE(klass, nullptr) << s.m_tag << " " << s.m_class;
        before.push_back(klass->getSignature());
    }
    // The turning point of the test: a lookup in each registry, here for a name that does not
    // exist, prepares its table. Checks of the built state must stay above this loop. The first
    // expectation also confirms that the stages so far, including getSignature, have prepared
    // nothing.
    for (int i = 0; i < NUM_RELEASES; ++i)
    {
        EXPECT_FALSE(registryAt(i).isReady()) << TAGS[i] << ": neither getName nor the list walk prepares";
        EXPECT_EQ(registryAt(i).getClassByName("tqNoSuchClass"), nullptr);
        EXPECT_TRUE(registryAt(i).isReady()) << TAGS[i] << ": a vain lookup prepares too";
    }
    // Two separate checks: the signature has its expected value, and it equals the one taken
    // before the rewrite. A rewrite that leaked into the signature would fail the second even if
    // the expected value had been adjusted to it.
    for (std::size_t i = 0; i < sizeof(signatures) / sizeof(signatures[0]); ++i)
    {
        const Signature& s = signatures[i];
        const tqClass* klass = registryOf(s.m_tag).getClassByName(s.m_class);
        ASSERT_NE(klass, nullptr) << s.m_tag << " " << s.m_class;
        EXPECT_EQ(klass->getSignature(), s.m_computed)
            << s.m_tag << " " << s.m_class << std::hex << " quoted 0x" << s.m_quoted;
        EXPECT_EQ(before[i], klass->getSignature())
            << s.m_tag << " " << s.m_class << ": same before preparation";
    }
    for (int pass = 0; pass < 2; ++pass) // a second lookup changes no record
    {
        // The second pass guards against a rewrite that is applied again to its own result. A
        // member that went from TYPE_ZERO to TYPE_UINT16 with flag 1024 has to look the same after
        // a further lookup.
        for (const Rewrite& r : rewrites)
        {
            const tqClassMember* m = declared(*registryOf(r.m_tag).getClassByName(r.m_class), r.m_member);
            const std::string where = std::string(r.m_tag) + " " + r.m_class + "::" + r.m_member;
            EXPECT_EQ(int(m->m_type), r.m_newType) << where;
            EXPECT_EQ(int(m->m_subtype), r.m_newSubtype) << where;
            EXPECT_EQ(int(m->m_flags), r.m_newFlags) << where;
            // EXPECT_STREQ accepts null pointers: two nulls are equal, and a null differs from any
            // string. So a row with null does check that the link is absent.
            EXPECT_STREQ(m->getClass() != nullptr ? m->getClass()->getName() : nullptr, r.m_memberClass)
                << where;
            EXPECT_STREQ(m->getEnumClass() != nullptr ? m->getEnumClass()->getName() : nullptr, r.m_enum)
                << where;
        }
    }
}

// Sizes and offsets that the reference 32-bit rules give, after the preparation.
TEST_F(ReleaseTables452To550PreparedTest, LayoutsWithTheReferenceRules)
{
    ASSERT_TRUE(m_system.isStarted());
    // The expected numbers hold for these rules and not for the host's own layout, so the test
    // gives the same result on a 64-bit build.
    const tqStructureLayout::LayoutRules rules32 = {4, 1, 0, 1};
    struct Row
    {
        const char* m_tag;
        const char* m_class;
        const char* m_member; // null: the object size
        int m_value;
    };
    // The rows for one class fit together. In 4.5.2-r1 tqRagdollInstance has rigidBodies at 8,
    // constraints at 20 and skeleton at 32: 12 bytes for each of the first two, then 4 more, gives
    // 36. The string map has a 64-bit id at 0 and string at 8; its end at 12 is rounded up to 16,
    // a multiple of the id's 8 bytes. In tqxScene the transform at 80 takes 48 bytes and ends at
    // the size of 128.
    const Row rows[] = {
        {"Tarqo-5.0.0-b1", "tqBaseObject", nullptr, 4},
        {"Tarqo-5.0.0-b1", "tqReferencedObject", nullptr, 8},
        {"Tarqo-5.0.0-b1", "tqReferencedObject", "memSizeAndFlags", 4},
        {"Tarqo-5.0.0-b1", "tqReferencedObject", "referenceCount", 6},
        {"Tarqo-5.0.0-b1", "tqClass", nullptr, 48},
        {"Tarqo-5.0.0-b1", "tqClass", "name", 0},
        {"Tarqo-5.0.0-b1", "tqClass", "declaredEnums", 16},
        {"Tarqo-5.0.0-b1", "tqClass", "declaredMembers", 24},
        {"Tarqo-5.0.0-b1", "tqClass", "describedVersion", 44},
        {"Tarqo-5.0.0-b1", "tqClassMember", nullptr, 24},
        {"Tarqo-5.0.0-b1", "tqClassMember", "type", 12},
        {"Tarqo-5.0.0-b1", "tqClassMember", "subtype", 13},
        {"Tarqo-5.0.0-b1", "tqClassMember", "cArraySize", 14},
        {"Tarqo-5.0.0-b1", "tqClassMember", "flags", 16},
        {"Tarqo-5.0.0-b1", "tqClassMember", "offset", 18},
        {"Tarqo-5.0.0-b1", "tqClassEnum", nullptr, 20},
        {"Tarqo-5.0.0-b1", "tqClassEnumItem", nullptr, 8},
        {"Tarqo-5.0.0-b1", "tqPackfileHeader", nullptr, 64},
        {"Tarqo-5.0.0-b1", "tqPackfileHeader", "contentsVersion", 40},
        {"Tarqo-5.0.0-b1", "tqPackfileSectionHeader", nullptr, 48},
        {"Tarqo-5.0.0-b1", "tqPackfileSectionHeader", "nullByte", 19},
        {"Tarqo-5.0.0-b1", "tqPackfileSectionHeader", "absoluteDataStart", 20},
        {"Tarqo-5.0.0-b1", "tqAabbUint32", nullptr, 32},
        {"Tarqo-5.0.0-b1", "tqAabbUint32", "sortIndex", 31},
        {"Tarqo-5.0.0-b1", "tqMonitorStreamStringMapStringMap", nullptr, 16},
        {"Tarqo-5.0.0-b1", "tqxScene", nullptr, 128},
        {"Tarqo-5.0.0-b1", "tqxScene", "appliedTransform", 80},
        {"Tarqo-5.0.0-b1", "tqxVertexP4N4C1T2", nullptr, 48},
        {"Tarqo-5.0.0-b1", "tqxVertexP4N4W4I4C1Q2", nullptr, 48},
        {"Tarqo-5.0.0-b1", "tqxVertexP4N4T4B4C1T2", nullptr, 80},
        {"Tarqo-5.0.0-b1", "tqxVertexP4N4T4B4W4I4C1Q2", nullptr, 80},
        {"Tarqo-5.0.0-b1", "tqxVertexP4N4T4B4W4I4Q4", nullptr, 80},
        {"Tarqo-5.0.0-b1", "tqxVertexFormat", nullptr, 12},
        {"Tarqo-5.0.0-b1", "tqMonitorStreamFrameInfo", nullptr, 36},
        {"Tarqo-5.0.0-b1", "tqxCamera", nullptr, 64},
        {"Tarqo-5.0.0-b1", "tqxCamera", "leftHanded", 60},
        {"Tarqo-5.0.0-b1", "tqxLight", nullptr, 64},
        {"Tarqo-5.0.0-b1", "tqxLight", "position", 16},
        {"Tarqo-5.0.0-b1", "tqxMaterial", nullptr, 112},
        {"Tarqo-5.0.0-b1", "tqxMaterial", "name", 8},
        {"Tarqo-5.0.0-b1", "tqxMaterial", "diffuseColor", 32},
        {"Tarqo-5.0.0-b1", "tqxNode", nullptr, 52},
        {"Tarqo-5.0.0-b1", "tqVariableTweakingHelper", nullptr, 76},
        {"Tarqo-4.5.2-r1", "tqClass", nullptr, 36},
        {"Tarqo-4.5.2-r1", "tqClass", "declaredMembers", 24},
        {"Tarqo-4.5.2-r1", "tqClass", "defaults", 32},
        {"Tarqo-4.5.2-r1", "tqClassMember", nullptr, 20},
        {"Tarqo-4.5.2-r1", "tqClassMember", "type", 12},
        {"Tarqo-4.5.2-r1", "tqClassMember", "subtype", 13},
        {"Tarqo-4.5.2-r1", "tqClassMember", "offset", 18},
        {"Tarqo-4.5.2-r1", "tqClassEnum", nullptr, 12},
        {"Tarqo-4.5.2-r1", "tqClassEnumItem", nullptr, 8},
        {"Tarqo-4.5.2-r1", "tqReferencedObject", nullptr, 8},
        {"Tarqo-4.5.2-r1", "tqReferencedObject", "memSizeAndFlags", 4},
        {"Tarqo-4.5.2-r1", "tqReferencedObject", "referenceCount", 6},
        {"Tarqo-4.5.2-r1", "tqMonitorStreamStringMapStringMap", nullptr, 16},
        {"Tarqo-4.5.2-r1", "tqMonitorStreamStringMapStringMap", "id", 0},
        {"Tarqo-4.5.2-r1", "tqMonitorStreamStringMapStringMap", "string", 8},
        {"Tarqo-4.5.2-r1", "tqPackfileHeader", nullptr, 64},
        {"Tarqo-4.5.2-r1", "tqPackfileHeader", "contentsVersion", 40},
        {"Tarqo-4.5.2-r1", "tqPackfileHeader", "pad", 56},
        {"Tarqo-4.5.2-r1", "tqPackfileSectionHeader", nullptr, 48},
        {"Tarqo-4.5.2-r1", "tqPackfileSectionHeader", "nullByte", 19},
        {"Tarqo-4.5.2-r1", "tqPackfileSectionHeader", "absoluteDataStart", 20},
        {"Tarqo-4.5.2-r1", "tqxScene", nullptr, 128},
        {"Tarqo-4.5.2-r1", "tqxScene", "appliedTransform", 80},
        {"Tarqo-4.5.2-r1", "tqMotionState", nullptr, 192},
        {"Tarqo-4.5.2-r1", "tqMotionState", "sweptTransform", 64},
        {"Tarqo-4.5.2-r1", "tqMotionState", "deactivationRefOrientation", 184},
        {"Tarqo-4.5.2-r1", "tqRagdollInstance", nullptr, 36},
        {"Tarqo-4.5.2-r1", "tqRagdollInstance", "rigidBodies", 8},
        {"Tarqo-4.5.2-r1", "tqRagdollInstance", "constraints", 20},
        {"Tarqo-4.5.2-r1", "tqRagdollInstance", "skeleton", 32},
        {"Tarqo-4.5.2-r1", "tqMultiThreadLock", nullptr, 8},
        {"Tarqo-4.5.2-r1", "tqContactPointMaterial", nullptr, 8},
        {"Tarqo-4.5.2-r1", "tqContactPointMaterial", "userData", 0},
        {"Tarqo-4.5.2-r1", "tqxVertexFormat", nullptr, 12},
        {"Tarqo-4.5.2-r1", "tqxLight", nullptr, 64},
        {"Tarqo-4.5.2-r1", "tqxLight", "type", 0},
        {"Tarqo-4.5.2-r1", "tqxLight", "position", 16},
    };
    for (const Row& row : rows)
    {
        // The lookup by name prepares the table, and the positive size checked next is a result of
        // that.
        const tqClass* klass = registryOf(row.m_tag).getClassByName(row.m_class);
        ASSERT_NE(klass, nullptr) << row.m_tag << " " << row.m_class;
        EXPECT_GT(klass->getObjectSize(), 0) << row.m_class << ": laid out for the host";
        // The 32-bit layout is worked out on copies. Applied to the registry's own descriptor, it
        // would replace the offsets for the host that the rest of the process uses.
        tqDescriptorCopies copies({klass});
        copies.layOut(rules32);
        const tqClass* copy = copies.get(klass);
        const std::string where = std::string(row.m_tag) + " " + row.m_class + (row.m_member ? "::" : "") +
                                  (row.m_member ? row.m_member : "");
        if (row.m_member == nullptr)
        {
            EXPECT_EQ(copy->getObjectSize(), row.m_value) << where;
        }
        else
        {
            // Only members that the class itself declares can be found here, so a row for an
            // inherited member has to name the parent, as the rows for tqReferencedObject do.
            const tqClassMember* m = declared(*copy, row.m_member);
            ASSERT_NE(m, nullptr) << where;
            EXPECT_EQ(m->getOffset(), row.m_value) << where;
        }
    }
}

// The scene's block in every release: -1 for each member before the applied transform, then the
// transform's offset right after the offset table, and the identity as three columns of four reals.
TEST(ReleaseTables452To550Test, TheSceneDefaultsBlockOfEveryRelease)
{
    // 12 reals of 4 bytes are the 48 bytes compared at the end of the loop. The fourth real of
    // each column is 0 and is compared as well.
    const float identity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    for (int i = 0; i < NUM_RELEASES; ++i)
    {
        const tqClass* scene = listed(registryAt(i), "tqxScene");
        ASSERT_NE(scene, nullptr) << TAGS[i];
        // Asserted below before any offset is read, because count decides how far the offset table
        // reaches and which member is the last.
        const int count = i < 5 ? 12 : 13; // generation 5 adds the selection sets
        ASSERT_EQ(scene->getNumDeclaredMembers(), count) << TAGS[i];
        ASSERT_NE(scene->getDefaults(), nullptr) << TAGS[i];
        for (int m = 0; m < count - 1; ++m)
        {
            EXPECT_EQ(defaultOffset(*scene, m), -1) << TAGS[i] << " member " << m;
        }
        // The value follows the table of offsets directly: 12 members of 4 bytes give 48, 13
        // members give 52. The literals repeat this on purpose of the stored offset, while the
        // comparison below works out the place from count, so both have to agree.
        EXPECT_EQ(defaultOffset(*scene, count - 1), i < 5 ? 48 : 52) << TAGS[i];
        EXPECT_STREQ(scene->getDeclaredMember(count - 1).getName(), "appliedTransform");
        EXPECT_EQ(std::memcmp(static_cast<const char*>(scene->getDefaults()) + 4 * count, identity, 48), 0)
            << TAGS[i];
    }
}

// Every generation-4 welding type defaults to one byte, 6, in a slot of four whose other bytes are 0.
TEST_F(ReleaseTables452To550PreparedTest, Generation4WeldingTypesDefaultToOneByteSix)
{
    ASSERT_TRUE(m_system.isStarted());
    // In generation 4 these classes carry a weldingType; the loop below covers the five releases
    // at indices 0 to 4 and no later one.
    const char* const classes[] = {"tqMeshShape", "tqExtendedMeshShape", "tqMosaEmbeddedShape",
                                   "tqSimpleMeshShape", "tqTriangleShape"};
    for (int i = 0; i < 5; ++i)
    {
        for (const char* name : classes)
        {
            // The lookup has to come first, since the checks are about the prepared member. As
            // built, a one-byte enum of generation 4 can have subtype TYPE_VOID and its width in
            // the flags, as tqClassMember::type shows; the one-byte subtype comes from the
            // preparation.
            const tqClass* klass = registryAt(i).getClassByName(name);
            ASSERT_NE(klass, nullptr) << TAGS[i] << " " << name;
            // This index goes with getDefaultAddress. It is not the index of a declared member, so
            // it must not be handed to defaultOffset, which counts the class's own members alone.
            const int index = klass->getMemberIndexByName("weldingType");
            ASSERT_GE(index, 0) << TAGS[i] << " " << name;
            const void* address = nullptr;
            const tqClassMember* member = nullptr;
            ASSERT_EQ(klass->getDefaultAddress(index, address, member), TQ_SUCCESS) << TAGS[i] << " " << name;
            EXPECT_EQ(int(member->m_subtype), M::TYPE_UINT8) << TAGS[i] << " " << name;
            EXPECT_EQ(member->getSizeInBytes(), 1) << TAGS[i] << " " << name;
            // Compared byte by byte, so that the 6 has to be in the first byte whatever the byte
            // order of the host. One byte is the value; the other three fill up the slot.
            const unsigned char slot[4] = {6, 0, 0, 0};
            EXPECT_EQ(std::memcmp(address, slot, 4), 0) << TAGS[i] << " " << name;
            const char* value = nullptr;
            // Reads one byte, in line with the size checked above, and asks the member's own enum
            // for the name of 6.
            ASSERT_EQ(member->getEnumClass()->getNameOfValue(*static_cast<const tqInt8*>(address), &value),
                      TQ_SUCCESS);
            EXPECT_STREQ(value, "WELDING_TYPE_NONE");
        }
    }
}

// Default values read back as bytes worked out by hand.
TEST(ReleaseTables452To550Test, DefaultsReadBackAsWorkedOutByHand)
{
    // Takes the bits of a 32-bit real and gives its bytes in the order of the host. Writing bits
    // instead of a decimal literal leaves no doubt about rounding. 0x42340000, for example, has
    // the exponent 132 - 127 = 5 and the factor 1.40625, which makes 32 * 1.40625 = 45 for
    // limitAngleDegrees.
    auto real = [](tqUint32 bits)
    {
        std::vector<unsigned char> b(4);
        std::memcpy(b.data(), &bits, 4);
        return b;
    };
    typedef std::vector<unsigned char> Bytes;
    // An empty m_bytes states that the member has no default, which is different from a default of
    // zero: the latter would need its zero bytes written out.
    struct Row
    {
        const char* m_tag;
        const char* m_class;
        const char* m_member;
        Bytes m_bytes; // empty: no default
    };
    // Several members appear for two releases to show where a default comes or goes. useTrackData
    // has one in 5.1.0-r1 and none in 5.5.0-b1; processToisMultithreaded has none in 5.5.0-b1 and
    // gets one in 5.5.0-r1; lookAtLimit has none in 5.0.0-r1 and gets one in 5.1.0-r1.
    const Row rows[] = {
        // 0.785398 is three units in the last place below the float nearest a quarter of pi.
        {"Tarqo-5.1.0-r1", "tqbLookAtModifier", "lookAtLimit", real(0x3F490FD8)},
        {"Tarqo-5.5.0-b2", "tqbLookAtModifier", "lookAtLimit", real(0x3F490FD8)},
        {"Tarqo-5.0.0-r1", "tqbLookAtModifier", "lookAtLimit", {}},
        {"Tarqo-5.5.0-r1", "tqbLookAtModifier", "limitAngleDegrees", real(0x42340000)},
        {"Tarqo-5.5.0-r1", "tqbLookAtModifier", "lookUpAngleDegrees", {}},
        {"Tarqo-5.0.0-b1", "tqpWorldCinfo", "expectedMinPsiDeltaTime", real(0x3D088889)},
        {"Tarqo-5.0.0-b1", "tqpWorldCinfo", "gravity",
         Bytes{0, 0, 0, 0, 0xCD, 0xCC, 0x1C, 0xC1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"Tarqo-5.0.0-b1", "tqpWorldCinfo", "solverTau", {}},
        {"Tarqo-5.0.0-b1", "tqpEntity", "uid", Bytes{0xFF, 0xFF, 0xFF, 0xFF}},
        {"Tarqo-4.6.0-b1", "tqVehicleData", "maxFrictionSolverMassRatio", real(0x41F00000)},
        {"Tarqo-4.5.2-r1", "tqVehicleData", "normalClippingAngle", {}},
        {"Tarqo-4.6.0-b1", "tqbHandIkModifierHand", "cosineMaxElbowAngle", real(0xBF800000)},
        {"Tarqo-4.6.0-b1", "tqbHandIkModifierHand", "cosineMinElbowAngle", real(0x3F800000)},
        {"Tarqo-4.6.0-b1", "tqbHandIkModifierHand", "handIndex", Bytes{0xFF, 0xFF}},
        {"Tarqo-4.6.0-b1", "tqbVariableBindingSetBinding", "bitIndex", Bytes{0xFF}},
        {"Tarqo-4.6.1-r1", "tqbStateMachine", "transitionToNextStateEventId", Bytes{0xFF, 0xFF, 0xFF, 0xFF}},
        {"Tarqo-4.6.1-r1", "tqbStateMachine", "wrapAroundStateId", Bytes{1}},
        {"Tarqo-4.5.2-r1", "tqbRagdollDriverModifier", "doSetup", Bytes{1}},
        {"Tarqo-5.5.0-b1", "tqbJigglerGroup", "alignMode", Bytes{2}},
        {"Tarqo-5.5.0-b1", "tqbRotateTranslateModifier", "rotateTranslateState", Bytes{1}},
        {"Tarqo-5.5.0-b1", "tqpWorldCinfo", "processToisMultithreaded", {}},
        {"Tarqo-5.5.0-r1", "tqpWorldCinfo", "processToisMultithreaded", Bytes{1}},
        {"Tarqo-5.1.0-r1", "tqbFootIkModifier", "useTrackData", Bytes{1}},
        {"Tarqo-5.5.0-b1", "tqbFootIkModifier", "useTrackData", {}},
        {"Tarqo-5.5.0-r1", "tqbHandIkModifierHand", "maxElbowAngleDegrees", real(0x43340000)},
        {"Tarqo-5.5.0-r1", "tqbHandIkModifierHand", "minElbowAngleDegrees", {}},
        {"Tarqo-5.5.0-r1", "tqbReachModifierHand", "sensingRadius", real(0x3ECCCCCD)},
        {"Tarqo-5.0.0-r1", "tqbMirroredSkeletonInfo", "rootOrientation",
         Bytes{0, 0, 0,    0,    0, 0, 0,    0,    0, 0, 0,    0,    0, 0, 0,    0,
               0, 0, 0,    0,    0, 0, 0,    0,    0, 0, 0,    0,    0, 0, 0x80, 0x3F,
               0, 0, 0x80, 0x3F, 0, 0, 0x80, 0x3F, 0, 0, 0x80, 0x3F, 0, 0, 0x80, 0x3F}},
        {"Tarqo-5.0.0-r1", "tqbMirroredSkeletonInfo", "mixed", {}},
        {"Tarqo-5.1.0-r1", "tqbJigglerGroup", "maxBoneLength", real(0x447A0000)},
        {"Tarqo-5.1.0-r1", "tqbJigglerGroup", "minBoneLength", {}},
    };
    for (const Row& row : rows)
    {
        const tqClass* klass = listed(registryOf(row.m_tag), row.m_class);
        ASSERT_NE(klass, nullptr) << row.m_tag << " " << row.m_class;
        // The index within the class's own members is the one that the offset table uses.
        const int i = klass->getDeclaredMemberIndexByName(row.m_member);
        ASSERT_GE(i, 0) << row.m_tag << " " << row.m_class << "::" << row.m_member;
        const std::string where = std::string(row.m_tag) + " " + row.m_class + "::" + row.m_member;
        // A class without a defaults block is treated like a member whose entry is -1, so rows for
        // members without a default need not tell the two cases apart.
        const std::int32_t offset = klass->getDefaults() != nullptr ? defaultOffset(*klass, i) : -1;
        if (row.m_bytes.empty())
        {
            EXPECT_EQ(offset, -1) << where;
            continue;
        }
        // A value has to lie behind the offset table. A smaller offset would point into the table
        // itself, and the bytes read below would be other offsets. For a class with 13 declared
        // members the lowest possible offset is 52.
        ASSERT_GE(offset, 4 * klass->getNumDeclaredMembers()) << where;
        const unsigned char* at = static_cast<const unsigned char*>(klass->getDefaults()) + offset;
        // The row decides how many bytes are compared, so its length has to cover the whole value:
        // one byte for a flag, two for handIndex, sixteen for gravity.
        EXPECT_EQ(Bytes(at, at + row.m_bytes.size()), row.m_bytes) << where;
    }
}

// Which release knows which class: one column per release, 4.5.2-r1 first.
TEST_F(ReleaseTables452To550PreparedTest, MembershipAcrossNeighbouringReleases)
{
    ASSERT_TRUE(m_system.isStarted());
    // m_known is indexed by release and needs one character for each entry of TAGS. "00000111000"
    // for tqpMosaEmbeddedShape means 5.0.0-b1, 5.0.0-r1 and 5.1.0-r1, the indices 5 to 7.
    struct Row
    {
        const char* m_class;
        const char* m_known; // '1' where the release finds the class
    };
    // Several rows belong together and complete each other: where tqSphereShape ends,
    // tqpSphereShape begins, and tqbBehavior hands over to tqbBehaviorGraph one release later, at
    // 5.0.0-r1. The last three rows are found nowhere: an enum's name, a class name in the wrong
    // case, and the empty name.
    const Row rows[] = {
        {"tqClass", "11111111111"},
        {"tqMultiThreadLock", "11000000000"},
        {"tqMultiThreadCheck", "00111111111"},
        {"tqbHandIkControlPositionData", "10000000000"},
        {"tqbHandIkControlNormalData", "10000000000"},
        {"tqbHandIkControlData", "01111111111"},
        {"tqSphereShape", "11111000000"},
        {"tqpSphereShape", "00000111111"},
        {"tqbBehavior", "11111100000"},
        {"tqbBehaviorGraph", "00000011111"},
        {"tqbBehaviorData", "11111100000"},
        {"tqbBehaviorGraphStringData", "00000011111"},
        {"tqbDrawPoseModifier", "00000100000"},
        {"tqpSimulation", "00000100000"},
        {"tqpWorld", "00000100000"},
        {"tqbMirroredSkeletonInfo", "00000011111"},
        {"tqbJigglerGroup", "00000001111"},
        {"tqbAnimatedSkeletonGenerator", "00000001111"},
        {"tqpMosaEmbeddedShape", "00000111000"},
        {"tqbCharacterFakeQueue", "11111111000"},
        {"tqaSplineSkeletalAnimationCompressionParams", "00000000100"},
        {"tqaSplineSkeletalAnimationTrackCompressionParams", "00000000011"},
        {"tqbRotateTranslateModifier", "00000000110"},
        {"tqbReachModifierHand", "00000000001"},
        {"tqpIgnoreModifierConstraintAtom", "00000000111"},
        {"tqpMosaCodeReindexedTerminal", "00000111111"},
        {"tqpStepResult", "00000000000"}, // an enum, no class
        {"TQCLASS", "00000000000"},
        {"", "00000000000"},
    };
    // The same numbers as the first column of the expected figures. There they are counted by
    // walking the list, here they come from getClasses, so the two ways have to agree.
    const int counts[] = {431, 442, 442, 442, 442, 473, 471, 474, 482, 483, 483};
    for (int i = 0; i < NUM_RELEASES; ++i)
    {
        tqArray<const tqClass*> all;
        registryAt(i).getClasses(all);
        EXPECT_EQ(all.getSize(), counts[i]) << TAGS[i];
        for (const Row& row : rows)
        {
            const tqClass* found = registryAt(i).getClassByName(row.m_class);
            EXPECT_EQ(found != nullptr, row.m_known[i] == '1') << TAGS[i] << " " << row.m_class;
            if (found != nullptr)
            {
                EXPECT_STREQ(found->getName(), row.m_class);
                // The lookup has to return the very record in the list, not a copy. This ties
                // getClassByName to listed, which other tests use in its place.
                EXPECT_EQ(found, listed(registryAt(i), row.m_class)) << "the release's own descriptor";
            }
        }
    }
    // The check takes the lock's place in the list, between the same neighbours.
    for (int i = 1; i < 5; ++i)
    {
        // Covers 4.6.0-b1 to 4.6.1-r1. The lock is still in the list at index 1, and the check
        // replaces it from index 2 on, in line with the membership rows above.
        const std::vector<const tqClass*> list = listOf(registryAt(i));
        const char* const middle = i == 1 ? "tqMultiThreadLock" : "tqMultiThreadCheck";
        // Starts at 1 and stops one short of the end, so that both neighbours exist. The condition
        // is written as k + 1 < size() because size() - 1 would wrap round for an empty list. If
        // the name is not met, nothing is compared here; that the class is known at all is checked
        // by the rows above.
        for (std::size_t k = 1; k + 1 < list.size(); ++k)
        {
            if (std::strcmp(list[k]->getName(), middle) == 0)
            {
                EXPECT_STREQ(list[k - 1]->getName(), "tqMultiSphereShape") << TAGS[i];
                EXPECT_STREQ(list[k + 1]->getName(), "tqNullCollisionFilter") << TAGS[i];
            }
        }
    }
}

// Values, names and orders of items that are easy to get wrong.
TEST(ReleaseTables452To550Test, EnumLookups)
{
    // m_numItems of -1 leaves the number of items unchecked. A null m_nameOfValue expects the
    // lookup by value to fail.
    struct Row
    {
        const char* m_tag;
        const char* m_class;
        const char* m_enum;
        int m_numItems;
        int m_value;
        const char* m_nameOfValue; // null: no item has the value
    };
    // Pairs of rows show how values move between releases. AtomType has 28 items with TYPE_MAX at
    // 27 in 5.0.0-b1; in 5.5.0-b1 a new item takes 27, and TYPE_MAX goes to 28 of then 29 items.
    // Values need not be contiguous: ConstraintType has nothing at 4, 5 and 17 but an item at 100.
    // They can also be negative, as in AbsoluteTimeCounter.
    const Row rows[] = {
        {"Tarqo-5.0.0-b1", "tqpConstraintAtom", "AtomType", 28, 27, "TYPE_MAX"},
        {"Tarqo-5.5.0-b1", "tqpConstraintAtom", "AtomType", 29, 27, "TYPE_MODIFIER_IGNORE_CONSTRAINT"},
        {"Tarqo-5.5.0-b1", "tqpConstraintAtom", "AtomType", 29, 28, "TYPE_MAX"},
        {"Tarqo-5.0.0-b1", "tqpConstraintAtom", "CallbackRequest", 4, 0, "CALLBACK_REQUEST_NONE"},
        {"Tarqo-5.0.0-b1", "tqpConstraintData", "ConstraintType", -1, 100, "BEGIN_CONSTRAINT_CHAIN_TYPES"},
        {"Tarqo-5.0.0-b1", "tqpConstraintData", "ConstraintType", -1, 4, nullptr},
        {"Tarqo-5.0.0-b1", "tqpConstraintData", "ConstraintType", -1, 5, nullptr},
        {"Tarqo-5.0.0-b1", "tqpConstraintData", "ConstraintType", -1, 17, nullptr},
        {"Tarqo-5.5.0-b1", "tqpConstraintData", "ConstraintType", -1, 20, "CONSTRAINT_TYPE_CUSTOM"},
        {"Tarqo-5.0.0-b1", "tqpWeldingUtility", "WeldingType", 4, 2, nullptr},
        {"Tarqo-5.0.0-b1", "tqbVariableInfo", "VariableType", 6, 0, "VARIABLE_TYPE_BOOL"},
        {"Tarqo-5.0.0-b1", "tqbVariableSet", "VariableType", 3, 1, "VARIABLE_TYPE_BOOL"},
        {"Tarqo-5.0.0-b1", "tqbCustomTestGenerator", "Flags", 4, 1638, "FLAG_SATANIC_FILE_PERMISSIONS"},
        {"Tarqo-5.0.0-r1", "tqbCustomTestGenerator", "StrangeFlags", 4, 240, "FLAG_LOTS_O_BITS"},
        {"Tarqo-5.0.0-b1", "tqClassMember", "DeprecatedFlagValues", 6, 8, "DEPRECATED_SIZE_8"},
        {"Tarqo-5.0.0-b1", "tqMonitorStreamFrameInfo", "AbsoluteTimeCounter", 3, -1,
         "ABSOLUTE_TIME_NOT_TIMED"},
        {"Tarqo-5.0.0-b1", "tqbCharacterBoneInfo", "WhichLimb", -1, 0, "FIRST_LIMB"},
        {"Tarqo-4.5.2-r1", "tqClassMember", "Type", 32, 31, "TYPE_MAX"},
        {"Tarqo-4.6.0-b1", "tqClassMember", "Type", 33, 31, "TYPE_FLAGS"},
        {"Tarqo-4.6.0-b1", "tqClassMember", "Flags", 11, 8, "SIZE_8"},
        {"Tarqo-4.5.2-r1", "tqClassMember", "Flags", 8, 8, "ENUM_8"},
        {"Tarqo-4.5.2-r1", "tqxAttribute", "Hint", 6, 6, "HINT_TRANSFORM_AND_SCALE"},
        {"Tarqo-4.6.0-b1", "tqWeldingUtility", "NumAngles", 1, 31, "NUM_ANGLES"},
        {"Tarqo-4.6.0-b1", "tqSkeletalAnimation", "AnimationType", 4, 2, "TQ_DELTA_COMPRESSED_ANIMATION"},
        {"Tarqo-4.6.0-b1", "tqbGeneratorOutput", "GeneratorOutputStandardTracks", 9, 8,
         "NUM_STANDARD_TRACKS"},
        {"Tarqo-4.6.1-r1", "tqbStateMachineTransitionInfo", "TransitionInfoFlagBits", 16, 1024,
         "FLAG_GLOBAL"},
        {"Tarqo-5.5.0-b1", "tqaSkeletalAnimation", "AnimationType", -1, 5, "TQ_SPLINE_ANIMATION"},
        {"Tarqo-5.5.0-b2", "tqaSkeletalAnimation", "AnimationType", -1, 5, "TQ_SPLINE_COMPRESSED_ANIMATION"},
        {"Tarqo-5.5.0-b2", "tqbGeneratorOutput", "StandardTracks", 12, 2, "TRACK_FLOAT_SLOTS"},
        {"Tarqo-5.5.0-b2", "tqbGeneratorOutput", "StandardTracks", 12, 11, "NUM_STANDARD_TRACKS"},
    };
    for (const Row& row : rows)
    {
        const std::string where = std::string(row.m_tag) + " " + row.m_class + "::" + row.m_enum;
        const tqClass* klass = listed(registryOf(row.m_tag), row.m_class);
        ASSERT_NE(klass, nullptr) << where;
        const tqClassEnum* e = klass->getDeclaredEnumByName(row.m_enum);
        ASSERT_NE(e, nullptr) << where;
        if (row.m_numItems >= 0)
        {
            EXPECT_EQ(e->getNumItems(), row.m_numItems) << where;
        }
        // A recognisable start value shows that a failing lookup leaves the output alone; a null
        // would not tell an untouched pointer from one that was cleared.
        const char* name = "untouched";
        const tqResult found = e->getNameOfValue(row.m_value, &name);
        EXPECT_EQ(found, row.m_nameOfValue != nullptr ? TQ_SUCCESS : TQ_FAILURE)
            << where << " " << row.m_value;
        EXPECT_STREQ(name, row.m_nameOfValue != nullptr ? row.m_nameOfValue : "untouched") << where;
    }

    const tqClass* data = listed(registryOf("Tarqo-5.0.0-b1"), "tqpConstraintData");
    int value = 0;
    // The name is given in small letters, while the item names in the table above are in capitals.
    // Its value 100 is the one for which the lookup by value gives BEGIN_CONSTRAINT_CHAIN_TYPES,
    // so two names share it.
    ASSERT_EQ(data->getDeclaredEnumByName("ConstraintType")
                  ->getValueOfName("constraint_type_stiff_spring_chain", &value),
              TQ_SUCCESS);
    EXPECT_EQ(value, 100);
    // Declared out of value order: the list order is kept.
    const tqClassEnum* sector =
        listed(registryOf("Tarqo-5.0.0-b1"), "tqpWeldingUtility")->getDeclaredEnumByName("SectorType");
    ASSERT_NE(sector, nullptr);
    // Item 0 has the value 1 and item 1 the value 0. Sorting the items by value would swap them,
    // and code that takes an item's index for its value would be wrong here.
    EXPECT_STREQ(sector->getItem(0).getName(), "ACCEPT_0");
    EXPECT_EQ(sector->getItem(0).getValue(), 1);
    EXPECT_STREQ(sector->getItem(1).getName(), "SNAP_0");
    EXPECT_EQ(sector->getItem(1).getValue(), 0);
    // The inserted flag bits stand in value order.
    const tqClassEnum* bits = listed(registryOf("Tarqo-4.6.1-r1"), "tqbStateMachineTransitionInfo")
                                  ->getDeclaredEnumByName("TransitionInfoFlagBits");
    // Item i has to be the bit 1 << i. With the 16 items of the row above, that runs from 1 to
    // 32768, and FLAG_GLOBAL with 1024 is item 10.
    for (int i = 0; i < bits->getNumItems(); ++i)
    {
        EXPECT_EQ(bits->getItem(i).getValue(), 1 << i) << i;
    }
    // The one enum that no class declares, reached through a member only.
    const struct
    {
        const char* m_tag;
        const char* m_class;
        const char* m_member;
        const char* m_enum;
        int m_numItems;
    } freeEnums[] = {
        {"Tarqo-4.5.2-r1", "tqFxHeightMapShapeRep", "heightmapType", "tqFxShapeType", 5},
        {"Tarqo-4.6.1-r1", "tqFxHeightMapShapeRep", "heightmapType", "tqFxShapeType", 5},
        {"Tarqo-5.0.0-b1", "tqpSimulation", "previousStepResult", "tqpStepResult", 4},
    };
    // Such an enum can be reached through the member's getEnumClass, while getEnumByName on the
    // class finds nothing. These are the records that figuresOf counts as free, which is why its
    // last column is 1 for the three releases listed here.
    for (const auto& f : freeEnums)
    {
        const tqClass* klass = listed(registryOf(f.m_tag), f.m_class);
        ASSERT_NE(klass, nullptr) << f.m_tag << " " << f.m_class;
        const tqClassEnum* e = declared(*klass, f.m_member)->getEnumClass();
        ASSERT_NE(e, nullptr);
        EXPECT_STREQ(e->getName(), f.m_enum);
        EXPECT_EQ(e->getNumItems(), f.m_numItems);
        EXPECT_EQ(klass->getEnumByName(f.m_enum), nullptr) << "not among the class's enums";
    }
    // Addresses are compared, between 4.5.2-r1 and 4.6.1-r1. Both enums have the same name and
    // number of items, so a shared record would go unnoticed by the rows above.
    EXPECT_NE(declared(*listed(registryAt(0), "tqFxHeightMapShapeRep"), "heightmapType")->getEnumClass(),
              declared(*listed(registryAt(4), "tqFxHeightMapShapeRep"), "heightmapType")->getEnumClass())
        << "each release has its own copy";
}

// The update step into 4.6.1-r1 names three 4.6.0-r1 descriptors; the registry hands out those very
// objects, and the next release its own.
TEST_F(ReleaseTables452To550PreparedTest, TheThreeNamedDescriptorsAreThoseOfTheList)
{
    ASSERT_TRUE(m_system.isStarted());
    const tqStaticClassNameRegistry& r460 = tqTarqo460r1Classes::ClassNameRegistry;
    const tqStaticClassNameRegistry& r461 = tqTarqo461r1Classes::ClassNameRegistry;
    // Addresses again: a lookup by name has to lead to the named objects themselves, since code
    // that uses those objects directly must see the same prepared record. These lookups also
    // prepare the table of 4.6.0-r1, before the getters below are used.
    EXPECT_EQ(r460.getClassByName("tqSphereShape"), &tqTarqo460r1Classes::tqSphereShapeClass);
    EXPECT_EQ(r460.getClassByName("tqExtendedMeshShape"), &tqTarqo460r1Classes::tqExtendedMeshShapeClass);
    EXPECT_EQ(r460.getClassByName("tqMassChangerModifierConstraintAtom"),
              &tqTarqo460r1Classes::tqMassChangerModifierConstraintAtomClass);
    const tqClass* sphere461 = r461.getClassByName("tqSphereShape");
    ASSERT_NE(sphere461, nullptr);
    EXPECT_NE(sphere461, &tqTarqo460r1Classes::tqSphereShapeClass);
    // The two releases differ in the one member that the sphere shape declares. In 4.6.0-r1 it is
    // TYPE_ULONG with an array size of 0, in 4.6.1-r1 it is TYPE_UINT32 with an array size of 3.
    const tqClass& sphere = tqTarqo460r1Classes::getSphereShapeClass();
    ASSERT_EQ(sphere.getNumDeclaredMembers(), 1);
    EXPECT_EQ(int(sphere.getDeclaredMember(0).m_type), M::TYPE_ULONG);
    EXPECT_EQ(sphere.getDeclaredMember(0).m_cArraySize, 0);
    ASSERT_EQ(sphere461->getNumDeclaredMembers(), 1);
    // As built, the type of this member is TYPE_ZERO and TYPE_UINT32 is its subtype. The value
    // expected here is the one after the lookup above has prepared the table.
    EXPECT_EQ(int(sphere461->getDeclaredMember(0).m_type), M::TYPE_UINT32);
    EXPECT_EQ(sphere461->getDeclaredMember(0).m_cArraySize, 3);
    const tqClass& mesh = tqTarqo460r1Classes::getExtendedMeshShapeClass();
    // One member more than in 4.6.0-b2, with numBitsForSubpartIndex moved from index 3 to the
    // front; the table of reshaped classes has both states.
    ASSERT_EQ(mesh.getNumDeclaredMembers(), 10);
    EXPECT_STREQ(mesh.getDeclaredMember(0).getName(), "numBitsForSubpartIndex");
    const tqClass& atom = tqTarqo460r1Classes::getMassChangerModifierConstraintAtomClass();
    const tqClassMember* pad = declared(atom, "pad16");
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(int(pad->m_type), M::TYPE_REAL);
    // Flag 1024 is what the preparation adds to members that were built with TYPE_ZERO, and the
    // positive size below is laid out by it as well. Both show that the getter hands out a
    // prepared descriptor.
    EXPECT_EQ(int(pad->m_flags), 1024);
    EXPECT_EQ(pad->m_cArraySize, 2);
    EXPECT_GT(atom.getObjectSize(), 0);
}

// Class names do not enter a signature; what a change list leaves alone keeps its signature.
TEST_F(ReleaseTables452To550PreparedTest, SignaturesAcrossNeighbouringReleases)
{
    ASSERT_TRUE(m_system.isStarted());
    // m_equal says whether the two signatures have to match. Rows with false matter as much as the
    // others: they fail if a change between the releases does not reach the signature.
    struct Row
    {
        const char* m_tagA;
        const char* m_classA;
        const char* m_tagB;
        const char* m_classB;
        bool m_equal;
    };
    // Renamed classes appear as pairs, such as tqbBehaviorData and tqbBehaviorGraphData, which
    // have to match in spite of their names. tqbBehavior and tqbBehaviorGraph form such a pair
    // too, but differ in content and must not match.
    const Row rows[] = {
        // The rigid body's own line stays from 4.6.0-b1 on, but its world-object parent embeds the
        // multithreading check from 4.6.0-b2 on.
        {"Tarqo-4.6.0-b1", "tqRigidBody", "Tarqo-4.6.0-b2", "tqRigidBody", false},
        {"Tarqo-4.6.0-b2", "tqRigidBody", "Tarqo-4.6.1-r1", "tqRigidBody", true},
        {"Tarqo-4.5.2-r1", "tqFxHeightMapShapeRep", "Tarqo-4.6.1-r1", "tqFxHeightMapShapeRep", true},
        {"Tarqo-5.0.0-b1", "tqpRigidBody", "Tarqo-5.1.0-r1", "tqpRigidBody", true},
        {"Tarqo-5.0.0-b1", "tqaSkeleton", "Tarqo-5.1.0-r1", "tqaSkeleton", true},
        {"Tarqo-5.0.0-b1", "tqbBehaviorData", "Tarqo-5.0.0-r1", "tqbBehaviorGraphData", true},
        {"Tarqo-5.0.0-b1", "tqbBehaviorStringData", "Tarqo-5.0.0-r1", "tqbBehaviorGraphStringData", true},
        {"Tarqo-5.0.0-b1", "tqbBehavior", "Tarqo-5.0.0-r1", "tqbBehaviorGraph", false},
        {"Tarqo-4.6.0-b1", "tqMultiThreadLock", "Tarqo-4.6.0-b2", "tqMultiThreadCheck", false},
        {"Tarqo-4.6.0-r1", "tqSphereShape", "Tarqo-4.6.1-r1", "tqSphereShape", false},
    };
    for (const Row& row : rows)
    {
        const tqClass* a = registryOf(row.m_tagA).getClassByName(row.m_classA);
        const tqClass* b = registryOf(row.m_tagB).getClassByName(row.m_classB);
        ASSERT_TRUE(a != nullptr && b != nullptr) << row.m_classA << " " << row.m_classB;
        // Two names for one record would make equal signatures trivial, so the descriptors are
        // first shown to be different objects.
        EXPECT_NE(a, b) << "each release has its own descriptors";
        EXPECT_EQ(a->getSignature() == b->getSignature(), row.m_equal)
            << row.m_tagA << " " << row.m_classA << " against " << row.m_tagB << " " << row.m_classB;
    }
}

// Classes that a change list reshapes: their declared enums and members as the releases build them.
TEST(ReleaseTables452To550Test, ReshapedClassesDeclareWhatTheirReleaseGives)
{
    // Counts are of what the class itself declares, without its parents. An empty m_parent stands
    // for a class without a parent, and an m_index of -1 skips the check of a member's name.
    struct Row
    {
        const char* m_tag;
        const char* m_class;
        const char* m_parent; // "" for none
        int m_enums;
        int m_members;
        int m_index; // a member worth naming, -1 for none
        const char* m_name;
    };
    // Rows for one class in successive releases show its growth: tqbStateMachine has 18, 19 and
    // then 26 members from 4.6.0-b2 to 4.6.1-r1, and tqpWorldCinfo goes from 39 to 42. A class may
    // declare nothing at all, such as tqSphereShape in 4.6.0-b2, which gets its one member in
    // 4.6.0-r1.
    const Row rows[] = {
        {"Tarqo-4.6.0-b1", "tqbHandIkModifier", "tqbModifier", 0, 3, 0, "hands"},
        {"Tarqo-4.6.0-b1", "tqbVariableBindingSetBinding", "", 0, 6, -1, nullptr},
        {"Tarqo-4.6.0-b1", "tqContactPointMaterial", "", 1, 5, 3, "maxImpulse"},
        {"Tarqo-4.6.0-b2", "tqConstraintInstance", "tqReferencedObject", 4, 9, -1, nullptr},
        {"Tarqo-4.6.0-b2", "tqExtendedMeshShape", "tqShapeCollection", 3, 9, 3, "numBitsForSubpartIndex"},
        {"Tarqo-4.6.0-r1", "tqExtendedMeshShape", "tqShapeCollection", 3, 10, 0, "numBitsForSubpartIndex"},
        {"Tarqo-4.6.0-b2", "tqbStateMachine", "tqbGenerator", 1, 18, -1, nullptr},
        {"Tarqo-4.6.0-r1", "tqbStateMachine", "tqbGenerator", 1, 19, -1, nullptr},
        {"Tarqo-4.6.1-r1", "tqbStateMachine", "tqbGenerator", 1, 26, -1, nullptr},
        {"Tarqo-4.6.0-b2", "tqSphereShape", "tqConvexShape", 0, 0, -1, nullptr},
        {"Tarqo-5.0.0-b1", "tqClassMember", "", 4, 9, -1, nullptr},
        {"Tarqo-5.0.0-r1", "tqClassMember", "", 3, 9, -1, nullptr},
        {"Tarqo-5.0.0-b1", "tqpWorldCinfo", "tqReferencedObject", 4, 39, -1, nullptr},
        {"Tarqo-5.5.0-b1", "tqpWorldCinfo", "tqReferencedObject", 4, 42, -1, nullptr},
        {"Tarqo-5.0.0-r1", "tqbBehaviorGraph", "tqbGenerator", 1, 12, 4, "rootGeneratorClone"},
        {"Tarqo-5.0.0-r1", "tqbClipGenerator", "tqbGenerator", 2, 17, -1, nullptr},
        {"Tarqo-5.0.0-r1", "tqbMirrorModifier", "tqbModifier", 0, 0, -1, nullptr},
        {"Tarqo-5.0.0-r1", "tqpSerializedAgentNnEntry", "tqReferencedObject", 1, 14, 13, "version"},
        {"Tarqo-5.5.0-b1", "tqaSplineSkeletalAnimation", "tqaSkeletalAnimation", 0, 13, -1, nullptr},
        {"Tarqo-5.5.0-b1", "tqpCollisionFilter", "tqReferencedObject", 1, 3, 2, "postpad"},
        {"Tarqo-5.5.0-b1", "tqbGeneratorOutputTrack", "tqbGeneratorOutputConstTrack", 0, 0, -1, nullptr},
        {"Tarqo-5.5.0-b1", "tqpVehicleInstanceWheelInfo", "", 0, 17, -1, nullptr},
        {"Tarqo-5.5.0-b2", "tqaSplineSkeletalAnimationTrackCompressionParams", "", 2, 12, -1, nullptr},
        {"Tarqo-5.5.0-r1", "tqbReachModifier", "tqbModifier", 1, 10, 0, "hands"},
        {"Tarqo-5.5.0-r1", "tqbRotateCharacterModifier", "tqbModifier", 0, 3, -1, nullptr},
    };
    for (const Row& row : rows)
    {
        const std::string where = std::string(row.m_tag) + " " + row.m_class;
        const tqClass* klass = listed(registryOf(row.m_tag), row.m_class);
        ASSERT_NE(klass, nullptr) << where;
        // A missing parent is turned into the empty string, so that one comparison serves both
        // cases and a failure prints the name that was found.
        EXPECT_STREQ(klass->getParent() != nullptr ? klass->getParent()->getName() : "", row.m_parent)
            << where;
        EXPECT_EQ(klass->getNumDeclaredEnums(), row.m_enums) << where;
        // An ASSERT, unlike the two checks above, because the index used below relies on this
        // count.
        ASSERT_EQ(klass->getNumDeclaredMembers(), row.m_members) << where;
        if (row.m_index >= 0)
        {
            EXPECT_STREQ(klass->getDeclaredMember(row.m_index).getName(), row.m_name) << where;
        }
    }
    // Two facts that the rows have no column for. The flags are 0 as built, whereas
    // tqCollisionFilter::type in 4.5.2-r1 is built with 288 and keeps 256 after the preparation.
    const tqClass* filter = listed(registryOf("Tarqo-5.5.0-b1"), "tqpCollisionFilter");
    EXPECT_EQ(filter->getNumDeclaredInterfaces(), 4);
    EXPECT_EQ(int(declared(*filter, "type")->m_flags), 0);
}
