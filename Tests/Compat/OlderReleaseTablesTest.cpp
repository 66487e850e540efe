// The class tables of the seventeen releases 3.0.0 to 4.5.1-r1 as the program builds them from their
// lists: the figures each release states, the signatures the update steps store, list order, which
// classes a release holds, what the first use rewrites, defaults read through the offset tables, enum
// lookups, the deliberate oddities of the old records and the sizes of the 32-bit file layout.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Layout/tqStructureLayout.h"
#include "Common/Compat/tqTarqoAllClasses.h"
#include "Common/Serialize/Util/tqStaticClassNameRegistry.h"
#include "Common/Serialize/Version/tqVersionRegistry.h"
#include "Serialize/Support/tqDescriptorCopies.h"
#include "Support/tqClassListFile.h"
#include "Support/tqCompatTestSystem.h"

namespace
{
typedef tqClassMember M;

// The per-release tables below are sized by this count and matched to TAGS by position. An
// initialiser with too few rows still compiles and is filled up with zeros, so a change here needs
// a new row in figures and in own as well. The first test also uses the count as an index, for the
// registry that follows the last of these releases.
const int NUM_RELEASES = 17;
// The order carries meaning: a tag's position is its index in
// tqVersionRegistry::StaticClassRegistries, in the figure tables, in the presence strings and in
// the list paths. Swapping two tags here would pair each with the other's registry, which the name
// check at the start of the first test reports.
const char* const TAGS[NUM_RELEASES] = {
    "Tarqo-3.0.0",    "Tarqo-3.1.0",    "Tarqo-3.2.0",    "Tarqo-3.3.0-a2", "Tarqo-3.3.0-b1",
    "Tarqo-3.3.0-b2", "Tarqo-3.3.0-r1", "Tarqo-4.0.0-b1", "Tarqo-4.0.0-b2", "Tarqo-4.0.0-r1",
    "Tarqo-4.0.2-r1", "Tarqo-4.0.3-r1", "Tarqo-4.1.0-b1", "Tarqo-4.1.0-r1", "Tarqo-4.5.0-b1",
    "Tarqo-4.5.0-r1", "Tarqo-4.5.1-r1"};

// Compares whole tags, case included, and returns the 0-based position or -1 for a tag that is not
// in TAGS.
int indexOf(const std::string& tag)
{
    for (int i = 0; i < NUM_RELEASES; ++i)
    {
        if (tag == TAGS[i])
        {
            return i;
        }
    }
    return -1;
}

// The registries stand at the first seventeen entries of the version registry's list.
tqStaticClassNameRegistry& registryOf(const std::string& tag)
{
    const int i = indexOf(tag);
    // A function that returns a reference cannot use ASSERT_GE, since a fatal gtest assertion
    // returns without a value. An unknown tag therefore records a failure here and the function
    // goes on with entry 0, so the index stays inside the array.
    EXPECT_GE(i, 0) << tag;
    // The entries are held through a base type, so the cast back relies on each of the first
    // seventeen really being a tqStaticClassNameRegistry. The result refers to the program's one
    // shared registry, so whatever a test changes through it is seen by the tests that follow.
    return *const_cast<tqStaticClassNameRegistry*>(dynamic_cast<const tqStaticClassNameRegistry*>(
        tqVersionRegistry::StaticClassRegistries[i < 0 ? 0 : i]));
}

// Walks the registry's own array up to its null terminator instead of calling getClassByName,
// which prepares the registry on first use. Tests that need the records as built must come this
// way. The pointers lead to the registry's records, not to copies, so a later preparation shows
// through them.
std::vector<const tqClass*> listOf(const tqStaticClassNameRegistry& registry)
{
    std::vector<const tqClass*> list;
    for (const tqClass* const* c = registry.m_classes; *c != nullptr; ++c)
    {
        list.push_back(*c);
    }
    return list;
}

// Looks only among the members the class declares itself; an inherited name gives null. Callers
// that use the result at once rely on their table naming a member that is there.
const tqClassMember* declared(const tqClass& klass, const char* name)
{
    const int i = klass.getDeclaredMemberIndexByName(name);
    return i >= 0 ? &klass.getDeclaredMember(i) : nullptr;
}

// Names are compared case by case and the first match wins. The returned address lies in the
// class's own record, which lets the tests below compare enums by address and so tell one shared
// record from two equal ones.
const tqClassEnum* declaredEnum(const tqClass& klass, const char* name)
{
    for (int i = 0; i < klass.getNumDeclaredEnums(); ++i)
    {
        if (std::strcmp(klass.getDeclaredEnum(i).getName(), name) == 0)
        {
            return &klass.getDeclaredEnum(i);
        }
    }
    return nullptr;
}

// A defaults block opens with one 32-bit offset for each declared member, so the entry for index 3
// is read from bytes 12 to 15. A negative entry means the member has no default; any other is the
// distance of its value from the start of the block. The class must have a defaults block, as
// getDefaults is not checked here. The memcpy avoids assuming that the block is aligned for an
// int.
std::int32_t offsetEntry(const tqClass& klass, int declaredIndex)
{
    std::int32_t offset;
    std::memcpy(&offset, static_cast<const char*>(klass.getDefaults()) + 4 * declaredIndex, 4);
    return offset;
}

// Gives the exact bit pattern, so two floats that would print alike can still be told apart.
std::uint32_t bitsOf(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}
} // namespace

// Counted on the records as built, so nothing here depends on the first use.
TEST(OlderReleaseTablesTest, EveryReleaseHasTheFiguresItStates)
{
    // Filled by position, both in the expected table and in the counted result, so changing the
    // order of the fields means changing the order of the columns in all rows.
    struct Figures
    {
        int m_classVersion;
        int m_classes;
        int m_members;
        int m_enums; // declared by classes
        int m_items; // of those enums
        int m_defaultsBlocks;
        // Counts members that have a default, not blocks. Release 3.1.0 states 2 blocks and 6
        // values: one value in tqWorldCinfo and five in tqCharacterProxyCinfo, the same six that
        // the defaults test further down reads one by one.
        int m_defaultValues;
        // Enums that some member points to but no class of the release declares. They are missing
        // from m_enums and m_items, which count declared enums only.
        int m_freeEnums;
    };
    const Figures figures[NUM_RELEASES] = {
        {1, 229, 781, 18, 115, 0, 0, 0},    {3, 232, 806, 21, 132, 2, 6, 0},
        {3, 254, 865, 25, 146, 5, 6, 1},    {3, 273, 928, 29, 182, 5, 6, 0},
        {3, 274, 925, 30, 186, 5, 6, 0},    {3, 275, 933, 30, 186, 6, 7, 0},
        {3, 275, 933, 30, 186, 6, 7, 0},    {3, 317, 1162, 39, 214, 15, 35, 0},
        {3, 341, 1185, 49, 257, 18, 53, 0}, {4, 340, 1187, 52, 261, 22, 58, 0},
        {4, 346, 1204, 54, 269, 25, 85, 0}, {4, 346, 1219, 54, 278, 26, 80, 0},
        {4, 353, 1267, 59, 296, 27, 84, 0}, {4, 353, 1267, 59, 296, 27, 84, 0},
        {4, 403, 1462, 72, 346, 26, 57, 0}, {4, 403, 1467, 72, 349, 26, 57, 0},
        {4, 434, 1647, 73, 361, 26, 57, 1},
    };
    for (int r = 0; r < NUM_RELEASES; ++r)
    {
        const tqStaticClassNameRegistry& registry = registryOf(TAGS[r]);
        // Checked before anything is counted, so a registry standing at the wrong position is
        // reported as such and not as a row of wrong figures.
        ASSERT_STREQ(registry.getName(), TAGS[r]) << "entry " << r << " of the static registries";
        const Figures& f = figures[r];
        EXPECT_EQ(registry.m_classVersion, f.m_classVersion) << TAGS[r];
        Figures got = {registry.m_classVersion, 0, 0, 0, 0, 0, 0, 0};
        // Both sets hold addresses, so two enums with the same name in different classes stay two.
        std::set<const tqClassEnum*> declaredEnums;
        std::set<const tqClassEnum*> freeEnums;
        const std::vector<const tqClass*> list = listOf(registry);
        got.m_classes = int(list.size());
        for (const tqClass* c : list)
        {
            got.m_members += c->getNumDeclaredMembers();
            got.m_enums += c->getNumDeclaredEnums();
            for (int e = 0; e < c->getNumDeclaredEnums(); ++e)
            {
                got.m_items += c->getDeclaredEnum(e).getNumItems();
                declaredEnums.insert(&c->getDeclaredEnum(e));
            }
            if (c->getDefaults() != nullptr)
            {
                got.m_defaultsBlocks++;
                for (int m = 0; m < c->getNumDeclaredMembers(); ++m)
                {
                    // An entry of -1 marks a member without a default and adds nothing; zero or
                    // more counts as one value.
                    got.m_defaultValues += offsetEntry(*c, m) >= 0 ? 1 : 0;
                }
            }
        }
        // A second pass is needed because a member may use an enum declared by another class, as
        // tqMeshShapeSubpart uses one of tqMeshShape. Until the first pass has collected the enums
        // of the whole list, such an enum could be taken for a free one.
        for (const tqClass* c : list)
        {
            for (int m = 0; m < c->getNumDeclaredMembers(); ++m)
            {
                const tqClassEnum* e = c->getDeclaredMember(m).getEnumClass();
                if (e != nullptr && declaredEnums.count(e) == 0)
                {
                    // The set keeps an enum that several members share from being counted more
                    // than once.
                    freeEnums.insert(e);
                }
            }
        }
        got.m_freeEnums = int(freeEnums.size());
        const std::string where = TAGS[r];
        EXPECT_EQ(got.m_classes, f.m_classes) << where;
        EXPECT_EQ(got.m_members, f.m_members) << where;
        EXPECT_EQ(got.m_enums, f.m_enums) << where;
        EXPECT_EQ(got.m_items, f.m_items) << where;
        EXPECT_EQ(got.m_defaultsBlocks, f.m_defaultsBlocks) << where;
        EXPECT_EQ(got.m_defaultValues, f.m_defaultValues) << where;
        EXPECT_EQ(got.m_freeEnums, f.m_freeEnums) << where;
    }
    // The index just past the last release must give 4.5.2-r1. Together with the name checks in
    // the loop this pins the seventeen to the front of the list, with nothing slipped in after
    // them.
    EXPECT_STREQ(tqVersionRegistry::StaticClassRegistries[NUM_RELEASES]->getName(), "Tarqo-4.5.2-r1");
    // The names were compared above; the addresses show that the first and last entries are the
    // registry objects of those releases themselves and not others bearing the same name.
    EXPECT_EQ(tqVersionRegistry::StaticClassRegistries[0], &tqTarqo300Classes::ClassNameRegistry);
    EXPECT_EQ(tqVersionRegistry::StaticClassRegistries[16], &tqTarqo451r1Classes::ClassNameRegistry);
}

// The records keep what the releases described, oddities included. Types and flags are those as
// built, so they are compared while the registry is still unprepared (as in a program of its own).
TEST(OlderReleaseTablesTest, OldRecordsKeepTheirOddities)
{
    // Each release's own description of the member records ends its type enum before the codes its
    // records use, and 4.5.0-b1 uses alignment flags its own flag enum does not name yet.
    struct Own
    {
        int m_lastType;
        int m_lastFlag;
    };
    const Own own[NUM_RELEASES] = {{29, 64}, {29, 64}, {29, 64}, {29, 64},  {29, 64}, {29, 64},
                                   {29, 64}, {30, 64}, {30, 64}, {30, 64},  {30, 64}, {30, 64},
                                   {31, 64}, {31, 64}, {31, 64}, {31, 256}, {31, 256}};
    for (int r = 0; r < NUM_RELEASES; ++r)
    {
        const tqClass* member = nullptr;
        for (const tqClass* c : listOf(registryOf(TAGS[r])))
        {
            // Keeps the current candidate unless the name matches, so the last match in the list
            // would win. The same form of search is used in the loops below; it reads the
            // unprepared list and leaves null when the class is absent.
            member = std::strcmp(c->getName(), "tqClassMember") == 0 ? c : member;
        }
        ASSERT_NE(member, nullptr) << TAGS[r];
        const tqClassEnum* type = declaredEnum(*member, "Type");
        const tqClassEnum* flags = declaredEnum(*member, "Flags");
        ASSERT_TRUE(type != nullptr && flags != nullptr) << TAGS[r];
        EXPECT_STREQ(type->getItem(type->getNumItems() - 1).getName(), "TYPE_MAX") << TAGS[r];
        // The last item carries the end value of the release's type enum: 29 up to 3.3.0-r1, 30
        // from 4.0.0-b1 and 31 from 4.1.0-b1 on.
        EXPECT_EQ(type->getItem(type->getNumItems() - 1).getValue(), own[r].m_lastType) << TAGS[r];
        EXPECT_EQ(flags->getItem(flags->getNumItems() - 1).getValue(), own[r].m_lastFlag) << TAGS[r];
        // Compared by address: the member must point at the very enum record its class declares,
        // not at an equal one elsewhere.
        EXPECT_EQ(declared(*member, "type")->getEnumClass(), type) << TAGS[r];
    }
    struct Row
    {
        const char* m_tag;
        const char* m_class;
        const char* m_member;
        int m_type;
        // The flags are the sum of their bits as built: 288 for tqCollisionFilter's type is 256 +
        // 32. The first-use test below shows what becomes of each part.
        int m_flags;
        const char* m_enumOwner; // the class that declares the member's enum, or null
        const char* m_enum;
    };
    const Row rows[] = {
        {"Tarqo-3.0.0", "tqClass", "name", M::TYPE_CSTRING, 0, nullptr, nullptr},
        {"Tarqo-3.0.0", "tqClass", "hasVtable", M::TYPE_BOOL, 0, nullptr, nullptr},
        {"Tarqo-3.0.0", "tqPackfileHeader", "contentsSectionOffest", M::TYPE_INT32, 0, nullptr, nullptr},
        {"Tarqo-3.0.0", "tqWorldCinfo", "boxBoxUseAggresiveCompletion", M::TYPE_BOOL, 0, nullptr, nullptr},
        {"Tarqo-3.0.0", "tqMeshShapeSubpart", "stridingType", M::TYPE_ENUM, 8, "tqMeshShape",
         "IndexStridingType"},
        {"Tarqo-3.1.0", "tqRagdollConstraintData", "anglesAreNotStoredInTarqo30Format", M::TYPE_BOOL, 0,
         nullptr, nullptr},
        {"Tarqo-3.1.0", "tqMeshShapeSubpart", "materialIndexStridingType", M::TYPE_ENUM, 8, "tqMeshShape",
         "IndexStridingType"},
        {"Tarqo-4.1.0-b1", "tqExtendedMeshShapeSubpart", "materialIndexStridingType", M::TYPE_ENUM, 8,
         "tqExtendedMeshShape", "IndexStridingType"},
        {"Tarqo-4.1.0-b1", "tqShape", "userData", M::TYPE_ULONG, 0, nullptr, nullptr},
        {"Tarqo-4.0.0-b2", "tqHingeConstraintDataAtoms", "2dAng", M::TYPE_STRUCT, 0, nullptr, nullptr},
        {"Tarqo-4.5.0-b1", "tqShape", "type", M::TYPE_ZERO, 32, nullptr, nullptr},
        {"Tarqo-4.5.0-b1", "tqCollisionFilter", "type", M::TYPE_ENUM, 288, "tqCollisionFilter",
         "tqFilterType"},
        {"Tarqo-4.5.0-b1", "tqMonitorStreamStringMapStringMap", "id", M::TYPE_UINT64, 128, nullptr, nullptr},
        {"Tarqo-4.5.0-b1", "tqEntitySpuCollisionCallback", "eventFilter", M::TYPE_ENUM, 8, "tqEntity",
         "SpuCollisionCallbackEventFilter"},
        {"Tarqo-4.5.1-r1", "tqEntitySpuCollisionCallback", "eventFilter", M::TYPE_UINT8, 0, nullptr, nullptr},
        {"Tarqo-4.5.1-r1", "tqFxHeightMapShapeRep", "heightmapType", M::TYPE_ENUM, 8, nullptr,
         "tqFxShapeType"},
    };
    for (const Row& row : rows)
    {
        const std::string where = std::string(row.m_tag) + " " + row.m_class + "::" + row.m_member;
        const tqClass* klass = nullptr;
        for (const tqClass* c : listOf(registryOf(row.m_tag)))
        {
            klass = std::strcmp(c->getName(), row.m_class) == 0 ? c : klass;
        }
        ASSERT_NE(klass, nullptr) << where;
        const tqClassMember* m = declared(*klass, row.m_member);
        ASSERT_NE(m, nullptr) << where;
        // In declaration order nothing in this file has prepared a registry yet. If the tests run
        // in another order, or repeat in one process, type and flags may already be rewritten, so
        // those two comparisons are skipped then. The enum checks below run in either state,
        // because preparation is expected to leave the enum pointer as it is.
        const bool prepared = registryOf(row.m_tag).isReady();
        if (!prepared)
        {
            EXPECT_EQ(int(m->m_type), row.m_type) << where;
            EXPECT_EQ(int(m->m_flags), row.m_flags) << where;
        }
        // A row without an enum name asserts that the member has no enum at all, which also holds
        // for the TYPE_ZERO row of tqShape.
        if (row.m_enum == nullptr)
        {
            EXPECT_EQ(m->getEnumClass(), nullptr) << where;
            continue;
        }
        ASSERT_NE(m->getEnumClass(), nullptr) << where;
        EXPECT_STREQ(m->getEnumClass()->getName(), row.m_enum) << where;
        // Without an owner only the enum's name can be compared, since no class is given to look
        // the record up in. That is the case for tqFxShapeType, reached through
        // tqFxHeightMapShapeRep.
        if (row.m_enumOwner != nullptr)
        {
            const tqClass* owner = nullptr;
            for (const tqClass* c : listOf(registryOf(row.m_tag)))
            {
                owner = std::strcmp(c->getName(), row.m_enumOwner) == 0 ? c : owner;
            }
            ASSERT_NE(owner, nullptr) << where;
            EXPECT_EQ(m->getEnumClass(), declaredEnum(*owner, row.m_enum)) << where;
        }
    }
}

// Runs before the other tests of the program prepare release 3.0.0.
TEST(OlderReleaseTablesTest, TheFirstUseRewritesTheOldMemberConventionsOnce)
{
    // Preparing a registry uses the thread memory, so the system has to be started before the
    // first getClassByName. The tests that only walk the lists do without it.
    tqCompatTestSystem system;
    ASSERT_TRUE(system.isStarted());
    tqStaticClassNameRegistry& r300 = registryOf("Tarqo-3.0.0");
    EXPECT_STREQ(r300.getName(), "Tarqo-3.0.0");
    // Holds only while nothing in the process has looked up a class of 3.0.0. The two tests above
    // read the lists directly and so leave the registry unprepared; a repeated run in the same
    // process would find it ready.
    EXPECT_FALSE(r300.isReady()) << "the name prepares nothing";
    const tqClass* aabb = r300.getClassByName("tqAabb");
    ASSERT_NE(aabb, nullptr);
    EXPECT_TRUE(r300.isReady());
    EXPECT_EQ(aabb->getObjectSize(), 32);
    // A second lookup prepares nothing again: a value written after the first stays.
    const_cast<tqClass*>(aabb)->setObjectSize(12345);
    EXPECT_NE(r300.getClassByName("tqAction"), nullptr);
    EXPECT_EQ(aabb->getObjectSize(), 12345);
    // The record is shared by the whole process, so the real size must be put back. The layout
    // test at the end reads the object size of this same tqAabb and expects 32.
    const_cast<tqClass*>(aabb)->setObjectSize(32);

    struct Row
    {
        const char* m_tag;
        const char* m_class;
        const char* m_member;
        int m_type;
        // The type an enum's value is stored as, such as TYPE_UINT8 for one byte. In these rows it
        // is TYPE_VOID for members that are not enums, pointers and arrays included.
        int m_subtype;
        int m_flags;
    };
    // Compare with the records as built in the test above. For 4.5.0-b1, tqCollisionFilter::type
    // goes from flags 288 to subtype UINT32 and flags 256: the bit 32 turns into the subtype and
    // the bit 256 stays. tqShape::type goes from TYPE_ZERO with flags 32 to TYPE_ENUM, subtype
    // UINT32 and flags 1024. The id of tqMonitorStreamStringMapStringMap keeps its 128 untouched.
    const Row rows[] = {
        {"Tarqo-3.0.0", "tqConstraintInstance", "priority", M::TYPE_ENUM, M::TYPE_UINT8, 0},
        {"Tarqo-3.0.0", "tqWorldObject", "world", M::TYPE_POINTER, M::TYPE_VOID, 1024},
        {"Tarqo-3.0.0", "tqClass", "name", M::TYPE_CSTRING, M::TYPE_VOID, 0},
        {"Tarqo-4.0.0-b2", "tqConstraintAtom", "type", M::TYPE_ENUM, M::TYPE_UINT16, 0},
        {"Tarqo-4.0.0-b2", "tqMonitorStreamFrameInfo", "absoluteTimeCounter", M::TYPE_ENUM, M::TYPE_UINT32,
         0},
        {"Tarqo-4.0.0-b2", "tqbStateMachine", "state", M::TYPE_INT32, M::TYPE_VOID, 1024},
        {"Tarqo-4.0.0-r1", "tqMultiThreadLock", "lockCount", M::TYPE_INT16, M::TYPE_VOID, 1024},
        {"Tarqo-4.0.0-r1", "tqMultiThreadLock", "lockBitStack", M::TYPE_UINT16, M::TYPE_VOID, 1024},
        {"Tarqo-4.0.0-r1", "tqbBlendingTransitionEffect", "flags", M::TYPE_ENUM, M::TYPE_UINT16, 0},
        {"Tarqo-4.0.2-r1", "tqbBlendingTransitionEffect", "endMode", M::TYPE_ENUM, M::TYPE_UINT8, 0},
        {"Tarqo-4.0.2-r1", "tqbBlendingTransitionEffect", "timeRemaining", M::TYPE_REAL, M::TYPE_VOID, 1024},
        {"Tarqo-4.0.2-r1", "tqbStateMachine", "transitionContext", M::TYPE_STRUCT, M::TYPE_VOID, 1024},
        {"Tarqo-4.0.3-r1", "tqbStateMachine", "activeTransitions", M::TYPE_ARRAY, M::TYPE_VOID, 1024},
        {"Tarqo-4.0.3-r1", "tqbStateMachine", "delayedTransition", M::TYPE_POINTER, M::TYPE_VOID, 1024},
        {"Tarqo-4.5.0-b1", "tqCollisionFilter", "type", M::TYPE_ENUM, M::TYPE_UINT32, 256},
        {"Tarqo-4.5.0-b1", "tqShape", "type", M::TYPE_ENUM, M::TYPE_UINT32, 1024},
        {"Tarqo-4.5.0-b1", "tqMonitorStreamStringMapStringMap", "id", M::TYPE_UINT64, M::TYPE_VOID, 128},
        {"Tarqo-4.5.0-r1", "tqBroadPhaseHandle", "id", M::TYPE_UINT32, M::TYPE_VOID, 1024},
        {"Tarqo-4.5.0-r1", "tqCollidable", "ownerOffset", M::TYPE_INT8, M::TYPE_VOID, 1024},
    };
    for (const Row& row : rows)
    {
        const std::string where = std::string(row.m_tag) + " " + row.m_class + "::" + row.m_member;
        const tqClass* klass = registryOf(row.m_tag).getClassByName(row.m_class);
        ASSERT_NE(klass, nullptr) << where;
        const tqClassMember* m = declared(*klass, row.m_member);
        ASSERT_NE(m, nullptr) << where;
        // The fields are read directly, so the values compared are those that preparation left in
        // the record.
        EXPECT_EQ(int(m->m_type), row.m_type) << where;
        EXPECT_EQ(int(m->m_subtype), row.m_subtype) << where;
        EXPECT_EQ(int(m->m_flags), row.m_flags) << where;
    }
    // The ZERO/ENUM member has no enum before the first use and none after it.
    EXPECT_EQ(declared(*registryOf("Tarqo-4.5.0-b1").getClassByName("tqShape"), "type")->getEnumClass(),
              nullptr);
    // This member appears above as a struct with flag 1024. Being marked that way must not cost it
    // the link to the class it embeds.
    const tqClassMember* context =
        declared(*registryOf("Tarqo-4.0.2-r1").getClassByName("tqbStateMachine"), "transitionContext");
    ASSERT_NE(context->getClass(), nullptr);
    EXPECT_STREQ(context->getClass()->getName(), "tqbTransitionContext");
}

// Signatures as the update steps take them: from the classes the registry hands out, after its first
// use. One stated value is not what its table gives; it is kept as a known exception.
TEST(OlderReleaseTablesTest, QuotedSignaturesRecomputeFromThePreparedTables)
{
    tqCompatTestSystem system;
    ASSERT_TRUE(system.isStarted());
    struct Row
    {
        const char* m_tag;
        const char* m_class;
        std::uint32_t m_stated;
        std::uint32_t m_table; // equal to the stated value unless the statement is the known exception
    };
    // Only tqEntity of 4.5.1-r1 has two different values: 0x14C48684 is stated and 0x5C1AC5B2 is
    // computed. Any other row where the two columns differ would count as a further exception and
    // be printed below.
    const Row rows[] = {
        {"Tarqo-3.0.0", "tqWorldCinfo", 0xF2740354, 0xF2740354},
        {"Tarqo-3.0.0", "tqRootLevelContainer", 0x12A4E063, 0x12A4E063},
        {"Tarqo-4.5.1-r1", "tqbCharacter", 0xDC92BC5E, 0xDC92BC5E},
        {"Tarqo-4.5.1-r1", "tqbContext", 0x5E3B5EF5, 0x5E3B5EF5},
        {"Tarqo-4.5.1-r1", "tqWorldCinfo", 0x06602A50, 0x06602A50},
        {"Tarqo-4.5.1-r1", "tqEntitySpuCollisionCallback", 0x81147F05, 0x81147F05},
        {"Tarqo-4.5.1-r1", "tqEntity", 0x14C48684, 0x5C1AC5B2},
        {"Tarqo-4.5.1-r1", "tqbFootIkModifier", 0xB21F476C, 0xB21F476C},
        {"Tarqo-4.5.1-r1", "tqbProjectStringData", 0xBD5C30BA, 0xBD5C30BA},
    };
    std::set<std::string> checked;
    for (const Row& row : rows)
    {
        const tqClass* klass = registryOf(row.m_tag).getClassByName(row.m_class);
        ASSERT_NE(klass, nullptr) << row.m_tag << " " << row.m_class;
        // The computed signature is held against m_table, not against the stated value, so the
        // known exception passes here and a change to its table still fails.
        EXPECT_EQ(klass->getSignature(), row.m_table) << row.m_tag << " " << row.m_class;
        if (row.m_stated != row.m_table)
        {
            std::printf("known exception: %s %s is stated as 0x%08X, its table gives 0x%08X\n", row.m_tag,
                        row.m_class, unsigned(row.m_stated), unsigned(klass->getSignature()));
        }
        checked.insert(std::string(row.m_tag) + " " + row.m_class);
    }
    // The lists carry the stated values; every one of them is among the rows above.
    const std::vector<std::string> paths = tqSplitListPaths(LUMO_CLASS_LISTS);
    // The paths are taken by position, so they have to come in the order of TAGS and number at
    // least seventeen. Each file's own tag is compared with TAGS[r], which stops the test if two
    // lists have changed places.
    for (int r = 0; r < NUM_RELEASES; ++r)
    {
        tqClassListFile file;
        ASSERT_TRUE(file.read(paths[r])) << paths[r];
        ASSERT_EQ(file.m_tag, TAGS[r]);
        for (const tqClassListFile::Class& c : file.m_classes)
        {
            // Most of the work is limited to classes whose list states a signature; the others
            // have nothing to compare.
            if (!c.m_hasSignature)
            {
                continue;
            }
            const std::string key = file.m_tag + " " + c.m_name;
            // A signature newly added to a list fails here until a row for it is added above, so a
            // quoted value cannot go unchecked.
            EXPECT_EQ(checked.count(key), 1u) << key << " is quoted but not checked";
            for (const Row& row : rows)
            {
                if (key == std::string(row.m_tag) + " " + row.m_class)
                {
                    // The list must carry the stated value even for the exception: the file has to
                    // say 0x14C48684 for tqEntity of 4.5.1-r1, although its table computes to
                    // something else.
                    EXPECT_EQ(c.m_signature, row.m_stated) << key;
                }
            }
        }
    }
}

// Each row finds its first name in the list that getClasses fills, checks the position where one
// is given, and then expects the remaining names in the entries directly after it. Only the order
// is examined; how many classes a release holds is settled by the first test.
TEST(OlderReleaseTablesTest, ListsFollowTheOrderOfTheDescriptorNames)
{
    tqCompatTestSystem system;
    ASSERT_TRUE(system.isStarted());
    struct Row
    {
        const char* m_tag;
        int m_position;                   // 1-based entry of the first name; 0: anywhere
        std::vector<const char*> m_names; // consecutive entries
    };
    // The neighbours fit a sort by class name with "Class" added at the end, not by the bare name.
    // That puts tqHingeConstraintDataAtoms before tqHingeConstraintData, as A sorts before C, and
    // tqbBlenderGeneratorChild before tqbBlenderGenerator, as Ch sorts before Cl. tqbStateMachine
    // still precedes tqbStateMachineInterval, as C sorts before I. In 3.0.0 tqWorldObject stands
    // first, outside that order; position 229 there is the last entry.
    const Row rows[] = {
        {"Tarqo-3.0.0", 1, {"tqWorldObject", "tqAabb", "tqAabbPhantom", "tqAction"}},
        {"Tarqo-3.0.0", 229, {"tqxVertexP4N4W4I4C1Q2"}},
        {"Tarqo-3.0.0", 0, {"tqVehicleFrictionDescriptionAxisDescription", "tqVehicleFrictionDescription"}},
        {"Tarqo-3.1.0", 1, {"tqAabb", "tqAabbPhantom", "tqAction"}},
        {"Tarqo-3.1.0", 0, {"tqWorldMemoryWatchDog", "tqWorldObject", "tqxCamera"}},
        {"Tarqo-3.3.0-a2", 0, {"tqConstraintChainInstanceAction", "tqConstraintChainInstance"}},
        {"Tarqo-3.3.0-b2",
         192,
         {"tqTransformShape", "tqTriPatchTriangle", "tqTriSampledHeightFieldBvTreeShape"}},
        {"Tarqo-3.3.0-r1", 193, {"tqTriPatchTriangle"}},
        {"Tarqo-4.0.0-b1", 245, {"tqbAdditiveBinaryBlenderGenerator"}},
        {"Tarqo-4.0.0-b1", 247, {"tqbBlenderGeneratorChild", "tqbBlenderGenerator"}},
        {"Tarqo-4.0.0-b2", 0, {"tqHingeConstraintDataAtoms", "tqHingeConstraintData"}},
        {"Tarqo-4.0.3-r1", 0, {"tqbStateMachine", "tqbStateMachineInterval", "tqbStateMachineStateInfo"}},
        {"Tarqo-4.1.0-b1", 22, {"tqBinaryAction", "tqBitField", "tqBoneAttachment"}},
        {"Tarqo-4.1.0-r1",
         77,
         {"tqExtendedMeshShape", "tqExtendedMeshShapeShapesSubpart", "tqExtendedMeshShapeSubpart",
          "tqExtendedMeshShapeTrianglesSubpart"}},
        {"Tarqo-4.5.0-b1", 42, {"tqClassMember"}},
        {"Tarqo-4.5.0-b1", 351, {"tqbStateMachineTimeInterval", "tqbStateMachineTransitionInfo"}},
        {"Tarqo-4.5.0-r1", 42, {"tqClassMember"}},
        {"Tarqo-4.5.1-r1",
         0,
         {"tqFxParticleBodySubSystemCollection", "tqFxParticleBodySystemCinfo", "tqFxParticle"}},
        {"Tarqo-4.5.1-r1", 0, {"tqbDemoConfigCharacterInfo", "tqbDemoConfig"}},
    };
    for (const Row& row : rows)
    {
        tqArray<const tqClass*> list;
        registryOf(row.m_tag).getClasses(list);
        int at = -1;
        for (int i = 0; i < list.getSize(); ++i)
        {
            at = std::strcmp(list[i]->getName(), row.m_names[0]) == 0 ? i : at;
        }
        ASSERT_GE(at, 0) << row.m_tag << " " << row.m_names[0];
        if (row.m_position != 0)
        {
            // The index found is 0-based and the stated position 1-based, hence the added one.
            EXPECT_EQ(at + 1, row.m_position) << row.m_tag << " " << row.m_names[0];
        }
        for (std::size_t k = 1; k < row.m_names.size(); ++k)
        {
            // Fatal, because the next line would read past the end of the list if the expected run
            // of names were cut short there.
            ASSERT_LT(at + int(k), list.getSize());
            EXPECT_STREQ(list[at + int(k)]->getName(), row.m_names[k])
                << row.m_tag << " after " << row.m_names[0];
        }
    }
    // The whole 4.0.0-b1 family of behavior classes stands together.
    tqArray<const tqClass*> b1;
    registryOf("Tarqo-4.0.0-b1").getClasses(b1);
    for (int i = 0; i < b1.getSize(); ++i)
    {
        // Two truth values are compared, so the test fails both for a tqb class outside entries
        // 245 to 283 and for any other class inside them. That makes exactly 39 entries. The
        // prefix is case sensitive: tqBinaryAction does not count as one of the family.
        EXPECT_EQ(std::strncmp(b1[i]->getName(), "tqb", 3) == 0, i + 1 >= 245 && i + 1 <= 283)
            << b1[i]->getName();
    }
    // A bone attachment comes before the bone wherever both are.
    for (const char* tag : TAGS)
    {
        tqArray<const tqClass*> list;
        registryOf(tag).getClasses(list);
        int attachment = -1;
        int bone = -1;
        for (int i = 0; i < list.getSize(); ++i)
        {
            attachment = std::strcmp(list[i]->getName(), "tqBoneAttachment") == 0 ? i : attachment;
            bone = std::strcmp(list[i]->getName(), "tqBone") == 0 ? i : bone;
        }
        // Both classes are required in each of the seventeen releases. An index left at -1 stops
        // the test here, before a missing attachment could pass as standing before the bone.
        ASSERT_GE(bone, 0) << tag;
        ASSERT_GE(attachment, 0) << tag;
        EXPECT_LT(attachment, bone) << tag;
    }
}

// Which releases hold a class ('x'), from 3.0.0 to 4.5.1-r1: drops, additions and returns.
TEST(OlderReleaseTablesTest, ClassesComeAndGoBetweenNeighbouringReleases)
{
    tqCompatTestSystem system;
    ASSERT_TRUE(system.isStarted());
    struct Row
    {
        const char* m_class;
        // One character for each release in the order of TAGS. For tqTriPatchTriangle,
        // "xxxx.xx.........." means present from 3.0.0 to 3.3.0-a2, absent in 3.3.0-b1, back in
        // 3.3.0-b2 and 3.3.0-r1, and gone from 4.0.0-b1 on.
        const char* m_presence;
    };
    const Row rows[] = {
        {"tqWorldObject", "xxxxxxxxxxxxxxxxx"},
        {"tqAnimationTrack", "x................"},
        {"tqMotorController", "x................"},
        {"tqSampledHeightFieldBase", "x................"},
        {"tqAnnotationTrack", ".xxxxxxxxxxxxxxxx"},
        {"tqConstraintMotor", ".xxxxxxxxxxxxxxxx"},
        {"tqSampledHeightFieldShape", ".xxxxxxxxxxxxxxxx"},
        {"tqxAttribute", "..xxxxxxxxxxxxxxx"},
        {"tqTriPatchTriangle", "xxxx.xx.........."},
        {"tqConstraintChainDriverData", "...x............."},
        {"tqRigidMotion", "xxxxxxxx........."},
        {"tqPoweredHingeConstraintData", "xxxxxxxx........."},
        {"tqbSharedModifier", ".......x........."},
        {"tqbTransition", ".......xx........"},
        {"tqbTransitionEffect", ".........xxxxxxxx"},
        {"tqbModifiedGenerator", ".......xxx......."},
        {"tqbCharacterData", ".......xxx....xxx"},
        {"tqbModifierGenerator", "..........xxxxxxx"},
        {"tqbCharacterSetup", "..........xxxx..x"},
        {"tqbTransitionContext", ".......xxxx......"},
        {"tqbStateMachineInterval", "...........xxx..."},
        {"tqExtendedMeshShape", "............xxxxx"},
        {"tqConstraintInfo", "xxxxxxxxxxxxxx..."},
        {"tqbStateMachineTimeInterval", "..............xxx"},
        {"tqFxPhysicsCollection", "................x"},
    };
    for (const Row& row : rows)
    {
        std::string got;
        for (const char* tag : TAGS)
        {
            // Goes through the registry's lookup and not through the list, so it also prepares
            // each release that was still unprepared. Tests running after this one find the
            // registries ready.
            got += registryOf(tag).getClassByName(row.m_class) != nullptr ? 'x' : '.';
        }
        EXPECT_EQ(got, row.m_presence) << row.m_class;
    }
    // Names compare byte for byte, and an empty one names nothing.
    const tqStaticClassNameRegistry& r451 = registryOf("Tarqo-4.5.1-r1");
    // The cloth class is spelled Subsystem while its parent is spelled SubSystem. Both spellings
    // belong to the release, and the two lookups below, each with the other's spelling, must find
    // nothing.
    const tqClass* cloth = r451.getClassByName("tqFxClothBodySubsystemCollection");
    ASSERT_NE(cloth, nullptr);
    ASSERT_NE(cloth->getParent(), nullptr);
    EXPECT_STREQ(cloth->getParent()->getName(), "tqFxParticleBodySubSystemCollection");
    EXPECT_EQ(r451.getClassByName("tqFxClothBodySubSystemCollection"), nullptr);
    EXPECT_EQ(r451.getClassByName("tqFxParticleBodySubsystemCollection"), nullptr);
    EXPECT_EQ(registryOf("Tarqo-3.0.0").getClassByName("tqworldobject"), nullptr);
    EXPECT_EQ(registryOf("Tarqo-3.0.0").getClassByName(""), nullptr);
    // Equal tables, records of their own.
    const tqClass* b2 = registryOf("Tarqo-3.3.0-b2").getClassByName("tqWorldObject");
    // These two releases have the same figures and equal signatures, yet the class, its parent and
    // the class of its lock member must be separate records in each. With a shared record, a write
    // made through one release would show up in the other.
    const tqClass* r1 = registryOf("Tarqo-3.3.0-r1").getClassByName("tqWorldObject");
    ASSERT_TRUE(b2 != nullptr && r1 != nullptr);
    EXPECT_NE(b2, r1);
    EXPECT_NE(b2->getParent(), r1->getParent());
    EXPECT_NE(declared(*b2, "multithreadLock")->getClass(), declared(*r1, "multithreadLock")->getClass());
    EXPECT_EQ(b2->getSignature(), r1->getSignature());
}

// The defaults block read as the reflection reads it: through the offset of the member's entry.
TEST(OlderReleaseTablesTest, DefaultsAreFoundThroughTheOffsetTable)
{
    // The classes are taken from the lists without a lookup, so this test needs no started system
    // and gives the same answer whether or not a registry has been prepared.
    struct Row
    {
        const char* m_tag;
        const char* m_class;
        const char* m_member;
        int m_offset; // -1: no default; 0: any offset past the table
        // The length decides how many bytes are compared: one for a byte-sized default, four for a
        // word and sixteen for a vector.
        std::vector<unsigned char> m_bytes;
    };
    // Splits a word into bytes with the lowest first, so 0x3F800000 becomes 00 00 80 3F. The
    // result is compared with the raw memory of the defaults, which makes the expected bytes those
    // of a little-endian host.
    auto word = [](std::uint32_t bits)
    {
        return std::vector<unsigned char>{std::uint8_t(bits), std::uint8_t(bits >> 8),
                                          std::uint8_t(bits >> 16), std::uint8_t(bits >> 24)};
    };
    // Builds the sixteen bytes of the vector (0, -9.8, 0, 0): this first word is the leading zero
    // and the loop appends the other three.
    std::vector<unsigned char> gravity = word(0);
    for (std::uint32_t bits : {0xC11CCCCDu, 0u, 0u}) // -9.8
    {
        const std::vector<unsigned char> w = word(bits);
        gravity.insert(gravity.end(), w.begin(), w.end());
    }
    // The five values of tqCharacterProxyCinfo in 3.1.0 lie next to each other at 68, 72, 76, 80
    // and 84, four bytes apart. Members with -1 have an entry in the table but no value, which the
    // lookup has to report as a failure.
    const Row rows[] = {
        {"Tarqo-3.1.0", "tqWorldCinfo", "contactRestingVelocity", 100, word(0x52800000)}, // 274877900000
        {"Tarqo-3.1.0", "tqWorldCinfo", "gravity", -1, {}},
        {"Tarqo-3.1.0", "tqCharacterProxyCinfo", "keepContactTolerance", 68, word(0x3DCCCCCD)},       // 0.1
        {"Tarqo-3.1.0", "tqCharacterProxyCinfo", "maxCharacterSpeedForSolver", 72, word(0x41200000)}, // 10
        {"Tarqo-3.1.0", "tqCharacterProxyCinfo", "characterStrength", 76, word(0x52800000)},
        {"Tarqo-3.1.0", "tqCharacterProxyCinfo", "characterMass", -1, {}},
        {"Tarqo-3.1.0", "tqCharacterProxyCinfo", "maxSlope", 80, word(0x3FC90FDB)}, // 1.5707964
        {"Tarqo-3.1.0", "tqCharacterProxyCinfo", "penetrationRecoverySpeed", 84, word(0x3F800000)},
        {"Tarqo-3.2.0", "tqEntity", "uid", 0, word(0xFFFFFFFF)},
        {"Tarqo-3.2.0", "tqRagdollConstraintData", "angularLimitsTauFactor", 0, word(0x3F4CCCCD)}, // 0.8
        {"Tarqo-3.2.0", "tqWorldCinfo", "contactRestingVelocity", -1, {}},
        {"Tarqo-3.3.0-b2", "tqAnimationBinding", "blendHint", 12, {0}},
        {"Tarqo-3.3.0-r1", "tqAnimationBinding", "blendHint", 12, {0}},
        {"Tarqo-4.0.0-b1", "tqPoweredChainData", "cfmLinAdd", 0, word(0x324CCCCD)}, // 1.1920929e-8
        {"Tarqo-4.0.0-b1", "tqPoweredChainData", "cfmAngMul", 0, word(0x3F800000)},
        {"Tarqo-4.0.0-b1", "tqPoweredChainData", "tau", -1, {}},
        {"Tarqo-4.0.0-b1", "tqbStateMachine", "state", 0, word(0xFFFFFFFF)},
        {"Tarqo-4.0.0-b2", "tqWorldCinfo", "gravity", 0, gravity},
        {"Tarqo-4.0.2-r1", "tqbPoseMatchingModifier", "error", 0, word(0x7F7FFFEE)}, // 3.40282e38
        {"Tarqo-4.1.0-b1", "tqConvexListShape", "useCachedAabb", 20, {0}},
        {"Tarqo-4.1.0-b1", "tqConvexListShape", "childShapes", -1, {}},
        {"Tarqo-4.1.0-b1", "tqWorldCinfo", "minDesiredIslandSize", 0, word(64)},
        {"Tarqo-4.5.0-b1", "tqMeshShape", "weldingType", 0, {6}},
        {"Tarqo-4.5.0-b1", "tqWorldCinfo", "sizeOfToiEventQueue", 0, word(250)},
        {"Tarqo-4.5.0-b1", "tqWorldCinfo", "snapCollisionToConvexEdgeThreshold", 0,
         word(0x3F0624DD)}, // 0.524
        {"Tarqo-4.5.1-r1", "tqWorldCinfo", "gravity", 0, gravity},
        {"Tarqo-4.5.1-r1", "tqWorldCinfo", "enableDeprecatedWelding", -1, {}},
    };
    // The default of tqbPoseMatchingModifier's error is written as 3.40282e38, which is slightly
    // below the largest float: 0x7F7FFFEE against 0x7F7FFFFF. These two checks show that the
    // expected bytes above really stand for the short written form.
    EXPECT_EQ(bitsOf(3.40282e38f), 0x7F7FFFEEu) << "the written form reads back to these bits";
    EXPECT_NE(bitsOf(3.40282e38f), bitsOf(3.4028234663852886e38f)) << "not the largest float";
    for (const Row& row : rows)
    {
        const std::string where = std::string(row.m_tag) + " " + row.m_class + "::" + row.m_member;
        const tqClass* klass = nullptr;
        for (const tqClass* c : listOf(registryOf(row.m_tag)))
        {
            klass = std::strcmp(c->getName(), row.m_class) == 0 ? c : klass;
        }
        ASSERT_NE(klass, nullptr) << where;
        const int local = klass->getDeclaredMemberIndexByName(row.m_member);
        ASSERT_GE(local, 0) << where;
        // getDefaultAddress counts members over the whole chain of parents, with inherited ones
        // first, while the offset table counts only declared ones. With 7 members in all, 5 of
        // them declared, local index 3 becomes 7 - 5 + 3 = 5.
        const int overChain = klass->getNumMembers() - klass->getNumDeclaredMembers() + local;
        const void* address = nullptr;
        const tqClassMember* member = nullptr;
        const tqResult found = klass->getDefaultAddress(overChain, address, member);
        if (row.m_offset < 0)
        {
            EXPECT_EQ(found, TQ_FAILURE) << where;
            continue;
        }
        ASSERT_EQ(found, TQ_SUCCESS) << where;
        EXPECT_EQ(member, &klass->getDeclaredMember(local)) << where;
        const std::int32_t offset = offsetEntry(*klass, local);
        // The address handed out must be the start of the block plus the offset stored in the
        // table, so the lookup and the direct reading by offsetEntry confirm each other.
        EXPECT_EQ(static_cast<const char*>(address), static_cast<const char*>(klass->getDefaults()) + offset);
        if (row.m_offset > 0)
        {
            EXPECT_EQ(offset, row.m_offset) << where;
        }
        // Values start after the table, which takes four bytes for each declared member. A smaller
        // offset would point into the offsets themselves.
        EXPECT_GE(offset, 4 * klass->getNumDeclaredMembers()) << where;
        const unsigned char* bytes = static_cast<const unsigned char*>(address);
        EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + row.m_bytes.size()), row.m_bytes) << where;
    }
    // Release 3.0.0 has no defaults: every query fails.
    for (const tqClass* c : listOf(registryOf("Tarqo-3.0.0")))
    {
        const void* address = nullptr;
        const tqClassMember* member = nullptr;
        // Runs over inherited members too, so a default that came in through a parent class would
        // also be noticed.
        for (int i = 0; i < c->getNumMembers(); ++i)
        {
            EXPECT_EQ(c->getDefaultAddress(i, address, member), TQ_FAILURE) << c->getName() << " " << i;
        }
    }
}

// Asks each enum both ways: from value to name, then from the lower-case name back to the value.
// Enums reached through a member are included, since some are not declared by the class that uses
// them.
TEST(OlderReleaseTablesTest, EnumsAreAskedByValueAndByName)
{
    tqCompatTestSystem system; // preparation uses the thread memory
    ASSERT_TRUE(system.isStarted());
    struct Row
    {
        const char* m_tag;
        const char* m_class;
        const char* m_enumOrMember; // "member:<name>" reaches the enum through that member
        int m_value;
        const char* m_name; // null: the value has no item
    };
    // The rows with -1 show that negative values survive storage and lookup. In 3.3.0-b1 the
    // values 16 and 18 have names and 17 has none, so a gap inside the range must fail instead of
    // giving a neighbour.
    const Row rows[] = {
        {"Tarqo-3.2.0", "tqxAnimatedFloat", "member:hint", 6, "TQX_HINT_TRANSFORM_AND_SCALE"},
        {"Tarqo-3.3.0-a2", "tqxAnimatedFloat", "member:hint", 6, "HINT_TRANSFORM_AND_SCALE"},
        {"Tarqo-3.3.0-a2", "tqConstraintData", "ConstraintType", 100, "BEGIN_CONSTRAINT_CHAIN_TYPES"},
        {"Tarqo-3.3.0-b1", "tqConstraintData", "ConstraintType", 17, nullptr},
        {"Tarqo-3.3.0-b1", "tqConstraintData", "ConstraintType", 16, "CONSTRAINT_TYPE_RELATIVE_ORIENTATION"},
        {"Tarqo-3.3.0-b1", "tqConstraintData", "ConstraintType", 18, "CONSTRAINT_TYPE_HINGE_LIMITS"},
        {"Tarqo-4.0.0-b1", "tqbCharacterBoneInfo", "WhichLimb", 0, "FIRST_LIMB"},
        {"Tarqo-4.0.0-b1", "tqbBlendingTransition", "FlagsBT", 8, nullptr},
        {"Tarqo-4.0.0-b1", "tqMonitorStreamFrameInfo", "member:absoluteTimeCounter", -1,
         "ABSOLUTE_TIME_NOT_TIMED"},
        {"Tarqo-4.0.0-r1", "tqbEvent", "SystemEventIds", -1, "NULL_EVENT"},
        {"Tarqo-4.0.2-r1", "tqbVariableSet", "VariableType", -1, "VARIABLE_TYPE_INVALID"},
        {"Tarqo-4.5.0-b1", "tqWeldingUtility", "WeldingType", 6, "WELDING_TYPE_NONE"},
        {"Tarqo-4.5.0-b1", "tqWeldingUtility", "WeldingType", 1, nullptr},
        {"Tarqo-4.5.0-b1", "tqEntitySpuCollisionCallback", "member:eventFilter", 0, nullptr},
        {"Tarqo-4.5.0-r1", "tqEntitySpuCollisionCallback", "member:eventFilter", 0, "SPU_SEND_NONE"},
        {"Tarqo-4.5.1-r1", "tqFxHeightMapShapeRep", "member:heightmapType", 4, "FX_SHAPE_TYPE_MOSA"},
    };
    for (const Row& row : rows)
    {
        const std::string where = std::string(row.m_tag) + " " + row.m_class + " " + row.m_enumOrMember;
        const tqClass* klass = nullptr;
        for (const tqClass* c : listOf(registryOf(row.m_tag)))
        {
            klass = std::strcmp(c->getName(), row.m_class) == 0 ? c : klass;
        }
        ASSERT_NE(klass, nullptr) << where;
        const std::string what = row.m_enumOrMember;
        // rfind with position 0 only tests whether the text begins with "member:"; substr(7) then
        // drops those seven characters and leaves the member's name.
        const tqClassEnum* e = what.rfind("member:", 0) == 0
                                   ? declared(*klass, what.substr(7).c_str())->getEnumClass()
                                   : declaredEnum(*klass, what.c_str());
        ASSERT_NE(e, nullptr) << where;
        // A marker that must still be there after a failed lookup: getNameOfValue may write its
        // output only when it succeeds.
        const char* name = "untouched";
        const tqResult result = e->getNameOfValue(row.m_value, &name);
        if (row.m_name == nullptr)
        {
            EXPECT_EQ(result, TQ_FAILURE) << where;
            EXPECT_STREQ(name, "untouched") << where;
            continue;
        }
        ASSERT_EQ(result, TQ_SUCCESS) << where;
        EXPECT_STREQ(name, row.m_name) << where;
        // Names are found whatever their case.
        std::string lower = row.m_name;
        for (char& c : lower)
        {
            c = char(std::tolower(static_cast<unsigned char>(c)));
        }
        // A starting value that none of the rows expects, so a lookup that reports success without
        // storing anything is caught.
        int value = 12345;
        EXPECT_EQ(e->getValueOfName(lower.c_str(), &value), TQ_SUCCESS) << where;
        EXPECT_EQ(value, row.m_value) << where;
    }
    // Both names of a repeated value give it; the items keep their declared order.
    const tqClass* data = registryOf("Tarqo-3.3.0-a2").getClassByName("tqConstraintData");
    ASSERT_NE(data, nullptr);
    // In 3.3.0-a2 the value 100 has two names. The row above asks for the name of 100 and must get
    // BEGIN_CONSTRAINT_CHAIN_TYPES; here the second name has to lead back to 100 as well.
    int value = 0;
    EXPECT_EQ(
        declaredEnum(*data, "ConstraintType")->getValueOfName("CONSTRAINT_TYPE_STIFF_SPRING_CHAIN", &value),
        TQ_SUCCESS);
    EXPECT_EQ(value, 100);
    struct Order
    {
        const char* m_tag;
        const char* m_class;
        const char* m_enum;
        std::vector<int> m_values;
    };
    // Chosen so that sorting or dropping repeats would show: SectorType runs 1, 0, 2, 4, 3 and
    // Axis holds 0 and 1 twice.
    const Order orders[] = {
        {"Tarqo-3.1.0", "tqCylinderShape", "VertexIdEncoding", {7, 6, 5, 4, 15}},
        {"Tarqo-4.0.0-b2", "tqWheelConstraintDataAtoms", "Axis", {0, 1, 0, 1}},
        {"Tarqo-4.5.0-b1", "tqWeldingUtility", "SectorType", {1, 0, 2, 4, 3}},
        {"Tarqo-4.5.0-b1", "tqWeldingUtility", "NumAngles", {32}},
    };
    for (const Order& o : orders)
    {
        const tqClass* klass = registryOf(o.m_tag).getClassByName(o.m_class);
        ASSERT_NE(klass, nullptr) << o.m_class;
        const tqClassEnum* e = declaredEnum(*klass, o.m_enum);
        ASSERT_NE(e, nullptr) << o.m_enum;
        std::vector<int> values;
        for (int i = 0; i < e->getNumItems(); ++i)
        {
            values.push_back(e->getItem(i).getValue());
        }
        EXPECT_EQ(values, o.m_values) << o.m_tag << " " << o.m_class << "::" << o.m_enum;
    }
}

// Sizes and offsets of the reference file layout (rules 4, 1, 0, 1) and of the host.
TEST(OlderReleaseTablesTest, LayoutsGiveTheSizesAndAlignmentsOfTheRecords)
{
    tqCompatTestSystem system;
    ASSERT_TRUE(system.isStarted());
    const tqStructureLayout::LayoutRules rules32 = {4, 1, 0, 1};
    struct Size
    {
        const char* m_tag;
        const char* m_class;
        int m_size32;
    };
    const Size sizes[] = {
        {"Tarqo-3.0.0", "tqAabb", 32},
        {"Tarqo-3.2.0", "tqPackfileHeader", 64},
        {"Tarqo-3.3.0-a2", "tqPackfileHeader", 64},
        {"Tarqo-3.3.0-b1", "tqPackfileHeader", 64},
        {"Tarqo-3.0.0", "tqBaseObject", 4},
        {"Tarqo-3.0.0", "tqReferencedObject", 8},
    };
    for (const Size& row : sizes)
    {
        const tqClass* klass = registryOf(row.m_tag).getClassByName(row.m_class);
        ASSERT_NE(klass, nullptr) << row.m_class;
        // The 32-bit layout is computed on copies, and get returns the copy that belongs to the
        // class passed in. The registry's own record keeps the host layout, which the checks
        // further down still read.
        tqDescriptorCopies copies({klass});
        copies.layOut(rules32);
        EXPECT_EQ(copies.get(klass)->getObjectSize(), row.m_size32) << row.m_tag << " " << row.m_class;
    }
    // An embedded class aligns as the most aligned member of its whole chain: tqMaxSizeMotion declares
    // none, its parents hold vectors, so tqEntity's motion starts at 160, not at 149.
    struct Embedding
    {
        const char* m_tag;
        int m_size32;
    };
    const Embedding embeddings[] = {
        {"Tarqo-4.0.0-b2", 496}, {"Tarqo-4.5.0-r1", 512}, {"Tarqo-4.5.1-r1", 512}};
    for (const Embedding& row : embeddings)
    {
        const tqClass* entity = registryOf(row.m_tag).getClassByName("tqEntity");
        ASSERT_NE(entity, nullptr) << row.m_tag;
        tqDescriptorCopies copies({entity});
        copies.layOut(rules32);
        EXPECT_EQ(copies.get(entity)->getObjectSize(), row.m_size32) << row.m_tag;
        // The next free byte, 149, rounded up to a multiple of 16 gives 160. The offset is the
        // same in all three releases even though the whole object grows from 496 to 512 bytes.
        EXPECT_EQ(declared(*copies.get(entity), "motion")->getOffset(), 160) << row.m_tag;
    }
    EXPECT_EQ(registryOf("Tarqo-3.0.0").getClassByName("tqAabb")->getObjectSize(), 32) << "host";

    // Alignment flags of 4.5.0-b1: 256 asks for 16 bytes, 128 for 8, under either rules.
    struct Aligned
    {
        const char* m_class;
        const char* m_member;
        int m_alignment;
    };
    // The type of tqCollisionFilter carries 256 after preparation and so needs a multiple of 16;
    // the id of tqMonitorStreamStringMapStringMap carries 128 and needs a multiple of 8.
    const Aligned aligned[] = {
        {"tqBallAndSocketConstraintData", "atoms", 16},
        {"tqHingeConstraintData", "atoms", 16},
        {"tqHingeLimitsData", "atoms", 16},
        {"tqLimitedHingeConstraintData", "atoms", 16},
        {"tqPointToPlaneConstraintData", "atoms", 16},
        {"tqPrismaticConstraintData", "atoms", 16},
        {"tqPulleyConstraintData", "atoms", 16},
        {"tqRagdollConstraintData", "atoms", 16},
        {"tqRagdollLimitsData", "atoms", 16},
        {"tqStiffSpringConstraintData", "atoms", 16},
        {"tqWheelConstraintData", "atoms", 16},
        {"tqListShapeChildInfo", "shape", 16},
        {"tqModifierConstraintAtom", "modifierAtomSize", 16},
        {"tqCollisionFilter", "type", 16},
        {"tqMonitorStreamStringMapStringMap", "id", 8},
    };
    for (const Aligned& row : aligned)
    {
        const tqClass* klass = registryOf("Tarqo-4.5.0-b1").getClassByName(row.m_class);
        ASSERT_NE(klass, nullptr) << row.m_class;
        // The remainder is tested instead of a fixed offset because the host and the 32-bit rules
        // may place the member differently. This line reads the host offset from the registry's
        // record, and the one after the layout reads the copy.
        EXPECT_EQ(declared(*klass, row.m_member)->getOffset() % row.m_alignment, 0) << row.m_class << " host";
        tqDescriptorCopies copies({klass});
        copies.layOut(rules32);
        EXPECT_EQ(declared(*copies.get(klass), row.m_member)->getOffset() % row.m_alignment, 0)
            << row.m_class;
    }
    // A fixed array of two UINT16 takes four bytes.
    const tqClass* motion = registryOf("Tarqo-4.5.0-r1").getClassByName("tqMotion");
    ASSERT_NE(motion, nullptr);
    // A single UINT16 would give 2, so the size has to include the number of array elements: 2
    // times 2 bytes.
    EXPECT_EQ(declared(*motion, "deactivationNumInactiveFrames")->getSizeInBytes(), 4);
}
