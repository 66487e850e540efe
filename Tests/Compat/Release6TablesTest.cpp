// The class tables of the five releases 6.0.0-b1 to 6.5.0-b1. Their lists are complete (class names,
// enum names, interface counts, described versions), their member lists only partly: a class is
// described where its release gives it in full, where it equals its namesake in the next newer
// release that is described, or (for 6.5.0-b1) where it equals the current release's class. The
// registries list the classes described completely; the others are known by name only.
//
// What the data cannot meet, and so is not asserted:
// - 6.5.0-b1's 700 descriptors and 3,242 member records: its registry lists 88 classes with 505.
// - 6.5.0-b1's tqaAnimationContainer (no parent, five members) and tqaAnimation (parent
//   tqReferencedObject, one enum, six members): no description of either is at hand, so a lookup of
//   either name gives null.
// - The same holds for every figure of a release that counts members, items or defaults of classes
//   known by name only (the stated member, item and default totals).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Layout/tqStructureLayout.h"
#include "Common/Compat/tqTarqoAllClasses.h"
#include "Common/Serialize/Classes/tqBaseClasses.h"
#include "Common/Serialize/Util/tqStaticClassNameRegistry.h"
#include "Common/Serialize/Version/tqVersionRegistry.h"
#include "Serialize/Support/tqDescriptorCopies.h"
#include "Support/tqClassListFile.h"
#include "Support/tqCompatTestSystem.h"

namespace
{
// Checks the class tables of five releases from two sides: text lists read from files, and the
// descriptors compiled into the version registry. The first test uses the files alone; the second
// counts the compiled records before a lookup has prepared them, so it has to run ahead of the
// tests that call getClassByName. The later tests compare signatures, parents, enum items,
// defaults and layouts through such lookups. The tag of a release ties both sides together, and
// its place in the tag array gives its place in the registry.
typedef tqClassMember M;

// Entries 28 to 32 of the static registries belong to these releases; entry 33 is the current one,
// as a test below confirms. A registry added ahead of them shifts the first index.
const int NUM_RELEASES = 5;
const int FIRST_INDEX = 28; // of the version registry's static registries
// Oldest first, as the version registry lists them.
const char* const TAGS[NUM_RELEASES] = {"Tarqo-6.0.0-b1", "Tarqo-6.0.0-b2", "Tarqo-6.0.0-r1",
                                        "Tarqo-6.1.0-r1", "Tarqo-6.5.0-b1"};

// Gives -1 for a tag that is not among the five, which registryOf() reports.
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

const tqStaticClassNameRegistry& registryOf(const std::string& tag)
{
    // An unknown tag is recorded as a failure and then answered with the first release's registry,
    // so that -1 does not reach the entry before it.
    const int i = indexOf(tag);
    EXPECT_GE(i, 0) << tag;
    return *dynamic_cast<const tqStaticClassNameRegistry*>(
        tqVersionRegistry::StaticClassRegistries[FIRST_INDEX + (i < 0 ? 0 : i)]);
}

// The list as built, without the first-use preparation that a lookup runs.
std::vector<const tqClass*> listOf(const tqStaticClassNameRegistry& registry)
{
    std::vector<const tqClass*> list;
    // The class array has no count; a null pointer ends it.
    for (const tqClass* const* c = registry.m_classes; *c != nullptr; ++c)
    {
        list.push_back(*c);
    }
    return list;
}

// Searches the raw list, so asking here does not set off the preparation that getClassByName runs
// on first use. Null means that the release does not list the class, which includes those known by
// name only.
const tqClass* listed(const std::string& tag, const char* name)
{
    for (const tqClass* c : listOf(registryOf(tag)))
    {
        if (std::strcmp(c->getName(), name) == 0)
        {
            return c;
        }
    }
    return nullptr;
}

tqClassListFile fileOf(const std::string& tag)
{
    tqClassListFile file;
    for (const std::string& path : tqSplitListPaths(LUMO_CLASS_LISTS))
    {
        // The slash before the tag and the extension after it make the whole file name match. If
        // no path matches, the file object stays as constructed and the tag check after the loop
        // reports it.
        if (path.find("/" + tag + ".txt") != std::string::npos)
        {
            EXPECT_TRUE(file.read(path)) << path;
        }
    }
    EXPECT_EQ(file.m_tag, tag);
    return file;
}

// A set drops duplicates, so comparing its size with the number of classes shows whether a name
// occurs twice.
std::set<std::string> namesOf(const tqClassListFile& file)
{
    std::set<std::string> names;
    for (const tqClassListFile::Class& c : file.m_classes)
    {
        names.insert(c.m_name);
    }
    return names;
}

// Works in one direction: names in the first set that the second lacks. Swapping the arguments
// gives the other half of the difference between two releases.
int countMissing(const std::set<std::string>& from, const std::set<std::string>& in)
{
    int n = 0;
    for (const std::string& name : from)
    {
        n += in.count(name) == 0 ? 1 : 0;
    }
    return n;
}

// Looks through the enums the class itself declares, not those of its parents, and gives null when
// none has the name.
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

// Like declaredEnum(), this covers the class's own members alone; inherited ones give null.
const tqClassMember* declared(const tqClass& klass, const char* name)
{
    const int i = klass.getDeclaredMemberIndexByName(name);
    return i >= 0 ? &klass.getDeclaredMember(i) : nullptr;
}

// The product letter after "tq": 'a', 'b', ... or '-' for the base classes.
char productOf(const std::string& name)
{
    // For example, tqpCollisionFilter gives 'p', while tqBaseObject has a capital third letter and
    // counts as '-'. A name of two letters or fewer gives '-' as well.
    const char c = name.size() > 2 ? name[2] : '-';
    return c >= 'a' && c <= 'z' ? c : '-';
}
} // namespace

// The lists as the files hold them: each release's list is its newer neighbour's less and plus the
// classes it names, with the figures the releases state.
TEST(Release6TablesTest, TheListsFollowFromTheirNeighboursAndHoldTheStatedFigures)
{
    struct Figures
    {
        const char* m_tag;
        int m_classVersion;
        int m_classes;
        int m_lessThanNewer; // classes of the newer release this one lacks
        int m_plusOverNewer; // classes only this one has
        int m_enums;
        // Number of classes whose described version is greater than zero.
        int m_describedAboveZero;
        // Classes per letter as productOf() gives it. An empty map means that there are no figures
        // to compare, and the check is skipped.
        std::map<char, int> m_products;
    };
    // The rows must stand in the order of TAGS, because the loop takes the newer neighbour from
    // TAGS by the row's index.
    const Figures figures[NUM_RELEASES] = {
        {"Tarqo-6.0.0-b1", 5, 508, 112, 0, 109, 0, {{'a', 28}, {'b', 136}, {'p', 252}, {'x', 61}, {'-', 31}}},
        {"Tarqo-6.0.0-b2",
         6,
         620,
         17,
         7,
         132,
         356,
         {{'-', 39}, {'a', 32}, {'b', 139}, {'c', 59}, {'d', 33}, {'p', 257}, {'x', 61}}},
        {"Tarqo-6.0.0-r1", 6, 630, 8, 2, 139, 355, {}},
        {"Tarqo-6.1.0-r1",
         6,
         636,
         74,
         10,
         145,
         0,
         {{'c', 58}, {'-', 42}, {'a', 33}, {'b', 150}, {'d', 37}, {'p', 255}, {'x', 61}}},
        {"Tarqo-6.5.0-b1",
         6,
         700,
         0,
         0,
         169,
         58,
         {{'-', 61}, {'a', 33}, {'b', 183}, {'c', 58}, {'d', 42}, {'p', 262}, {'x', 61}}},
    };
    // Each size follows from the newer one: 6.5.0-b1 has 700 classes, 6.1.0-r1 lacks 74 of them
    // and has 10 others, which makes 636. The last step adds nothing, as 6.0.0-b1 has no class
    // that 6.0.0-b2 lacks.
    EXPECT_EQ(700 - 74 + 10, 636);
    EXPECT_EQ(636 - 8 + 2, 630);
    EXPECT_EQ(630 - 17 + 7, 620);
    EXPECT_EQ(620 - 112, 508);
    for (int r = 0; r < NUM_RELEASES; ++r)
    {
        const Figures& f = figures[r];
        const tqClassListFile file = fileOf(f.m_tag);
        const std::set<std::string> names = namesOf(file);
        EXPECT_EQ(file.m_classVersion, f.m_classVersion) << f.m_tag;
        EXPECT_EQ(int(file.m_classes.size()), f.m_classes) << f.m_tag;
        EXPECT_EQ(int(names.size()), f.m_classes) << f.m_tag << ": names are unique";
        // The newest of the five has no later entry in TAGS, so its two zeros are not compared
        // with anything.
        if (r + 1 < NUM_RELEASES)
        {
            const std::set<std::string> newer = namesOf(fileOf(TAGS[r + 1]));
            EXPECT_EQ(countMissing(newer, names), f.m_lessThanNewer) << f.m_tag;
            EXPECT_EQ(countMissing(names, newer), f.m_plusOverNewer) << f.m_tag;
        }
        int enums = 0;
        int describedAboveZero = 0;
        std::map<char, int> products;
        std::map<int, int> interfaces;
        for (const tqClassListFile::Class& c : file.m_classes)
        {
            enums += int(c.m_enums.size());
            describedAboveZero += c.m_describedVersion > 0 ? 1 : 0;
            // Entries come into being when a letter is first seen, so comparing whole maps also
            // catches a letter that the figures do not mention.
            products[productOf(c.m_name)]++;
            interfaces[c.m_interfaces]++;
        }
        EXPECT_EQ(enums, f.m_enums) << f.m_tag;
        EXPECT_EQ(describedAboveZero, f.m_describedAboveZero) << f.m_tag;
        if (!f.m_products.empty())
        {
            EXPECT_EQ(products, f.m_products) << f.m_tag;
        }
        // Thirteen classes add one interface and the collision filter four, in every release.
        EXPECT_EQ(interfaces[1], 13) << f.m_tag;
        EXPECT_EQ(interfaces[4], 1) << f.m_tag;
        EXPECT_EQ(file.find("tqpCollisionFilter")->m_interfaces, 4) << f.m_tag;
        EXPECT_EQ(file.find("tqBaseObject")->m_interfaces, 1) << f.m_tag;
        // With 13 classes at one interface and a single class at four, three keys mean that the
        // rest share one count. In 6.0.0-b1 that is 508 - 13 - 1 = 494 classes.
        EXPECT_EQ(int(interfaces.size()), 3) << f.m_tag;
    }

    // Described versions as the releases give them: 1 or 0 in 6.5.0-b1, by level in 6.0.0-r1.
    const tqClassListFile r650 = fileOf("Tarqo-6.5.0-b1");
    EXPECT_EQ(r650.find("tqSimpleLocalFrame")->m_describedVersion, 1);
    EXPECT_EQ(r650.find("tqpWorldCinfo")->m_describedVersion, 1);
    EXPECT_EQ(r650.find("tqpWorldObject")->m_describedVersion, 0);
    const tqClassListFile r600 = fileOf("Tarqo-6.0.0-r1");
    std::map<int, int> levels;
    for (const tqClassListFile::Class& c : r600.m_classes)
    {
        // Counts the classes at each described version, zero included.
        levels[c.m_describedVersion]++;
    }
    EXPECT_EQ(levels[9], 2);
    EXPECT_EQ(levels[8], 2);
    EXPECT_EQ(levels[7], 3);
    EXPECT_EQ(levels[6], 4);
    EXPECT_EQ(levels[5], 8);
    // This agrees with the figures above: of 630 classes 275 are at zero, which leaves the 355
    // above zero. The levels 5 to 9 checked here take 19 of those.
    EXPECT_EQ(levels[0], 275);
    EXPECT_EQ(r600.find("tqClass")->m_describedVersion, 9);
    EXPECT_EQ(r600.find("tqRootLevelContainer")->m_describedVersion, 2);
    const tqClassListFile b2 = fileOf("Tarqo-6.0.0-b2");
    EXPECT_EQ(b2.find("tqbAttachmentModifierAttachmentProperties")->m_describedVersion, 1);
    EXPECT_EQ(b2.find("tqClass")->m_describedVersion, 9);

    // 6.0.0-b1 names three enums otherwise, with the same items.
    const tqClassListFile b1 = fileOf("Tarqo-6.0.0-b1");
    struct Renamed
    {
        const char* m_class;
        const char* m_here;
        const char* m_inB2;
    };
    // Columns are the class, the enum's name in 6.0.0-b1 and its name in 6.0.0-b2. The loop
    // compares names alone: the old one must be present in the older list, the new one absent
    // there and present in the newer.
    const Renamed renamed[] = {{"tqbBlenderGenerator", "FlagBits", "BlenderFlags"},
                               {"tqbClipGenerator", "Flags", "ClipFlags"},
                               {"tqbStateMachineTransitionInfo", "FlagBits", "TransitionFlags"}};
    for (const Renamed& row : renamed)
    {
        std::set<std::string> here;
        std::set<std::string> there;
        for (const tqClassListFile::Enum& e : b1.find(row.m_class)->m_enums)
        {
            here.insert(e.m_name);
        }
        for (const tqClassListFile::Enum& e : b2.find(row.m_class)->m_enums)
        {
            there.insert(e.m_name);
        }
        EXPECT_EQ(here.count(row.m_here), 1u) << row.m_class;
        EXPECT_EQ(here.count(row.m_inB2), 0u) << row.m_class;
        EXPECT_EQ(there.count(row.m_inB2), 1u) << row.m_class;
    }
}

// Counted on the records as built, before anything in this program prepares a table.
TEST(Release6TablesTest, RegistriesListTheClassesTheirDataDescribesCompletely)
{
    struct Row
    {
        const char* m_tag;
        // Length of the registry's class list, far below the number of names in the release's
        // file.
        int m_listed;
        int m_members;
        int m_nameOnly; // descriptors outside the list that listed classes point at
    };
    const Row rows[NUM_RELEASES] = {{"Tarqo-6.0.0-b1", 121, 862, 16},
                                    {"Tarqo-6.0.0-b2", 149, 960, 20},
                                    {"Tarqo-6.0.0-r1", 132, 867, 16},
                                    {"Tarqo-6.1.0-r1", 115, 741, 15},
                                    {"Tarqo-6.5.0-b1", 88, 505, 1}};
    for (int r = 0; r < NUM_RELEASES; ++r)
    {
        const tqStaticClassNameRegistry& registry = registryOf(rows[r].m_tag);
        ASSERT_STREQ(registry.getName(), rows[r].m_tag) << "entry " << FIRST_INDEX + r;
        // This holds only while no lookup has run in the process. A test that calls
        // getClassByName, placed before this one, would make the registry ready and break the
        // check.
        EXPECT_FALSE(registry.isReady()) << "the name prepares nothing";
        EXPECT_EQ(registry.m_classVersion, r == 0 ? 5 : 6);
        const std::vector<const tqClass*> list = listOf(registry);
        // Holds addresses, not names, so a member that points at another release's descriptor of
        // the same name would count as outside the list.
        const std::set<const tqClass*> inList(list.begin(), list.end());
        std::set<const tqClass*> nameOnly;
        int members = 0;
        for (const tqClass* c : list)
        {
            members += c->getNumDeclaredMembers();
            for (int m = 0; m < c->getNumDeclaredMembers(); ++m)
            {
                // Members that refer to no class give null here. Targets go into a set, so a
                // descriptor counts once however many members point at it. Parents are not looked
                // at.
                const tqClass* target = c->getDeclaredMember(m).getClass();
                if (target != nullptr && inList.count(target) == 0)
                {
                    nameOnly.insert(target);
                }
            }
        }
        EXPECT_EQ(int(list.size()), rows[r].m_listed) << rows[r].m_tag;
        EXPECT_EQ(members, rows[r].m_members) << rows[r].m_tag;
        EXPECT_EQ(int(nameOnly.size()), rows[r].m_nameOnly) << rows[r].m_tag;
        for (const tqClass* c : nameOnly)
        {
            // A name-only descriptor must be bare. A parent or member on it would mean that the
            // class is partly described and the counts above no longer tell the two kinds apart.
            EXPECT_EQ(c->getParent(), nullptr) << c->getName();
            EXPECT_EQ(c->getNumDeclaredMembers(), 0) << c->getName();
        }
    }
    // Comparing addresses ties each index to its release's table, which the name check above does
    // not do by itself.
    EXPECT_EQ(tqVersionRegistry::StaticClassRegistries[FIRST_INDEX], &tqTarqo600b1Classes::ClassNameRegistry);
    EXPECT_EQ(tqVersionRegistry::StaticClassRegistries[FIRST_INDEX + 1],
              &tqTarqo600b2Classes::ClassNameRegistry);
    EXPECT_EQ(tqVersionRegistry::StaticClassRegistries[FIRST_INDEX + 2],
              &tqTarqo600r1Classes::ClassNameRegistry);
    EXPECT_EQ(tqVersionRegistry::StaticClassRegistries[FIRST_INDEX + 3],
              &tqTarqo610r1Classes::ClassNameRegistry);
    EXPECT_EQ(tqVersionRegistry::StaticClassRegistries[FIRST_INDEX + 4],
              &tqTarqo650b1Classes::ClassNameRegistry);
    EXPECT_STREQ(tqVersionRegistry::StaticClassRegistries[FIRST_INDEX + 5]->getName(), "Tarqo-6.5.0-r1");
}

// Every signature a list quotes recomputes from its table where the table describes the class: first
// from the records as built, then from the classes a lookup hands out after the first use. The others
// hang on a parent, an embedded class or an enum known by name only; they are printed, not asserted.
TEST(Release6TablesTest, QuotedSignaturesRecomputeWhereTheClassIsDescribed)
{
    tqCompatTestSystem system;
    ASSERT_TRUE(system.isStarted());
    int quoted = 0;
    int checked = 0;
    std::string notCheckable;
    for (const char* tag : TAGS)
    {
        const tqClassListFile file = fileOf(tag);
        for (const tqClassListFile::Class& c : file.m_classes)
        {
            // Not every class in a list has a signature quoted; those without one do not enter the
            // count.
            if (!c.m_hasSignature)
            {
                continue;
            }
            quoted++;
            // Fetched from the raw list first, so that the signature is taken ahead of this
            // class's own lookup.
            const tqClass* built = listed(tag, c.m_name.c_str());
            if (built == nullptr)
            {
                notCheckable += std::string(" ") + tag + ":" + c.m_name;
                continue;
            }
            checked++;
            EXPECT_EQ(built->getSignature(), c.m_signature) << tag << " " << c.m_name << " as built";
            const tqClass* prepared = registryOf(tag).getClassByName(c.m_name.c_str());
            // The lookup must hand out the listed descriptor itself and not a copy, so both
            // signatures are of one object.
            ASSERT_EQ(prepared, built) << tag << " " << c.m_name;
            EXPECT_EQ(prepared->getSignature(), c.m_signature) << tag << " " << c.m_name;
        }
    }
    std::printf("%d quoted signatures, %d checked; not checkable:%s\n", quoted, checked,
                notCheckable.c_str());
    EXPECT_EQ(quoted, 193);
    // The number quoted comes from the files and is exact. The number checked is a lower bound, so
    // describing more classes does not break the test; at most 193 - 119 = 74 may remain
    // unchecked.
    EXPECT_GE(checked, 119);

    // Values quoted outside the headings, and the classes equal to the current release's.
    struct Row
    {
        const char* m_tag;
        const char* m_class;
        std::uint32_t m_signature;
    };
    // Four classes share 0xda8c7d7d, two of them within 6.0.0-r1, so the class name does not enter
    // the signature. Both tqResourceContainer and tqbPredicate have tqReferencedObject as parent
    // and no members of their own.
    const Row rows[] = {
        {"Tarqo-6.5.0-b1", "tqSimpleLocalFrame", 0x4b2533f6},
        {"Tarqo-6.5.0-b1", "tqUiAttribute", 0x281423f6},
        {"Tarqo-6.5.0-b1", "tqxVertexP4N4C1T2", 0x74c3397a},
        {"Tarqo-6.5.0-b1", "tqxVertexP4N4T4B4W4I4C1T12", 0x8871a19c},
        {"Tarqo-6.5.0-b1", "tqbEventPayload", 0xda8c7d7d},
        {"Tarqo-6.0.0-r1", "tqResourceContainer", 0xda8c7d7d},
        {"Tarqo-6.0.0-r1", "tqResourceHandle", 0xda8c7d7d},
        {"Tarqo-6.1.0-r1", "tqbPredicate", 0xda8c7d7d},
        {"Tarqo-6.0.0-b2", "tqcVolumeConstraintFrameData", 0xBC4F1B72},
    };
    for (const Row& row : rows)
    {
        const tqClass* c = registryOf(row.m_tag).getClassByName(row.m_class);
        ASSERT_NE(c, nullptr) << row.m_tag << " " << row.m_class;
        EXPECT_EQ(c->getSignature(), row.m_signature) << row.m_tag << " " << row.m_class;
    }
    // Differs from the 6.5.0-b1 value in the rows above, so the current descriptor cannot stand in
    // for that release's.
    EXPECT_EQ(tqUiAttributeClass.getSignature(), 0x2a57a90au) << "the current release's";
    // 6.0.0-b1 is missing here because it has neither the colour table nor tqColor.
    for (const char* tag : {"Tarqo-6.0.0-b2", "Tarqo-6.0.0-r1", "Tarqo-6.1.0-r1", "Tarqo-6.5.0-b1"})
    {
        for (const tqClass* current :
             {&tqMonitorStreamColorTableClass, &tqMonitorStreamColorTableColorPairClass, &tqColorClass,
              &tqReferencedObjectClass})
        {
            const tqClass* c = registryOf(tag).getClassByName(current->getName());
            ASSERT_NE(c, nullptr) << tag << " " << current->getName();
            EXPECT_EQ(c->getSignature(), current->getSignature()) << tag << " " << current->getName();
            // Equal signatures are wanted, but a separate object: a class from a release's table
            // must be recognisable as such by its address.
            EXPECT_NE(c, current) << "a descriptor of the release's own";
        }
    }
}

// A description is its member list: one member more, or two members swapped, give other signatures.
TEST(Release6TablesTest, MemberListChangesChangeTheSignature)
{
    tqCompatTestSystem system;
    ASSERT_TRUE(system.isStarted());
    const tqClass* ui = registryOf("Tarqo-6.5.0-b1").getClassByName("tqUiAttribute");
    ASSERT_NE(ui, nullptr);
    // The next step copies exactly six records by pointer, so the count has to hold before it.
    ASSERT_EQ(ui->getNumDeclaredMembers(), 6);
    // The current release puts endGroup2 between endGroup and advanced.
    std::vector<tqClassMember> withEndGroup2(ui->m_declaredMembers, ui->m_declaredMembers + 6);
    // A copy of endGroup, which is member 4, with nothing but the name changed. Inserting it
    // before position 5 puts it ahead of advanced and makes seven members.
    tqClassMember endGroup2 = withEndGroup2[4];
    endGroup2.m_name = "endGroup2";
    withEndGroup2.insert(withEndGroup2.begin() + 5, endGroup2);
    // The descriptor is copied so that the registry's own stays as it is. The copy borrows the
    // vector's storage, so the vector must not grow or go away before the signature is taken.
    tqClass current = *ui;
    current.m_declaredMembers = withEndGroup2.data();
    current.m_numDeclaredMembers = 7;
    EXPECT_EQ(ui->getSignature(), 0x281423f6u);
    // The same value as the current release's tqUiAttribute, so the one added member accounts for
    // the whole difference between the two signatures.
    EXPECT_EQ(current.getSignature(), 0x2a57a90au);

    const tqClass* frame = registryOf("Tarqo-6.0.0-b2").getClassByName("tqcVolumeConstraintFrameData");
    ASSERT_NE(frame, nullptr);
    std::vector<tqClassMember> members(frame->m_declaredMembers,
                                       frame->m_declaredMembers + frame->getNumDeclaredMembers());
    const int particle = frame->getDeclaredMemberIndexByName("particleIndex");
    const int vector = frame->getDeclaredMemberIndexByName("frameVector");
    // The lookup gives a negative index for a missing member, which must not reach the swap.
    ASSERT_TRUE(particle >= 0 && vector >= 0);
    // The set of members stays the same and only two places change, so a different signature shows
    // that order counts.
    std::swap(members[particle], members[vector]);
    tqClass swapped = *frame;
    swapped.m_declaredMembers = members.data();
    EXPECT_EQ(frame->getSignature(), 0xBC4F1B72u);
    EXPECT_EQ(swapped.getSignature(), 0xC01DC33Au) << "6.0.0-r1's order";

    // The four interfaces of the collision filter enter the signatures of its subclasses.
    const tqClass* pairwise = registryOf("Tarqo-6.5.0-b1").getClassByName("tqpPairwiseCollisionFilter");
    ASSERT_NE(pairwise, nullptr);
    ASSERT_NE(pairwise->getParent(), nullptr);
    // Parent and subclass are both copied and the copy is hung on the copied parent, so the
    // interface count can be changed without touching the registry's classes.
    tqClass filter = *pairwise->getParent();
    tqClass withFewer = *pairwise;
    withFewer.m_parent = &filter;
    // Taken before the change and compared with the original's: equality shows that copying alone
    // alters nothing, so the later difference comes from the interface count going from four to
    // three.
    const std::uint32_t before = withFewer.getSignature();
    filter.m_numImplementedInterfaces = 3;
    EXPECT_EQ(before, pairwise->getSignature());
    EXPECT_NE(withFewer.getSignature(), before);
}

TEST(Release6TablesTest, LookupsAnswerByExactNameWithinTheirRelease)
{
    tqCompatTestSystem system;
    ASSERT_TRUE(system.isStarted());
    struct Row
    {
        const char* m_tag;
        const char* m_class;
        const char* m_parent; // "-" for none; null when the lookup gives null
        // A value of -1 leaves the number of members unchecked.
        int m_members;
    };
    // The rows with a null parent mix names that the release has by name only with names that are
    // not found for other reasons; a lookup answers both with null. The pair tqbPredicate and
    // tqbpredicate shows that case matters.
    const Row rows[] = {
        {"Tarqo-6.5.0-b1", "tqpPairwiseCollisionFilter", "tqpCollisionFilter", 1},
        {"Tarqo-6.5.0-b1", "tqpCollisionFilter", "tqReferencedObject", 3},
        {"Tarqo-6.5.0-b1", "tqbSillyEventPayload", "tqbEventPayload", 4},
        {"Tarqo-6.5.0-b1", "tqgDisplayObject", nullptr, 0},
        {"Tarqo-6.5.0-b1", "tqaAnimation", nullptr, 0},          // known by name only
        {"Tarqo-6.5.0-b1", "tqaAnimationContainer", nullptr, 0}, // known by name only
        {"Tarqo-6.1.0-r1", "tqbPredicate", "tqReferencedObject", 0},
        {"Tarqo-6.1.0-r1", "tqbpredicate", nullptr, 0},
        {"Tarqo-6.1.0-r1", "tqbCondition", nullptr, 0},
        {"Tarqo-6.1.0-r1", "tqbNode", "tqReferencedObject", -1},
        {"Tarqo-6.1.0-r1", "tqdMountedBallGunBlueprint", "tqdBallGunBlueprint", -1},
        {"Tarqo-6.0.0-r1", "tqdConnectionStrengthTester", "tqReferencedObject", 1},
        {"Tarqo-6.0.0-r1", "tqResourceContainer", "tqReferencedObject", 0},
        {"Tarqo-6.0.0-r1", "tqbModifier", "tqbNode", 0},
        {"Tarqo-6.0.0-r1", "tqdShape", nullptr, 0},
        {"Tarqo-6.0.0-r1", "tqdBody", nullptr, 0},
        {"Tarqo-6.0.0-r1", "tqResourceBase", nullptr, 0},
        {"Tarqo-6.0.0-r1", "tqdChangeMassGunBlueprint", nullptr, 0},
        {"Tarqo-6.0.0-b2", "tqpHandle", "-", -1},
        {"Tarqo-6.0.0-b2", "tqSimpleLocalFrame", nullptr, 0},
        {"Tarqo-6.0.0-b1", "tqMonitorStreamColorTable", nullptr, 0},
        {"Tarqo-6.0.0-b1", "tqColor", nullptr, 0},
        {"Tarqo-6.0.0-b1", "tqBitField", "-", 2},
    };
    for (const Row& row : rows)
    {
        const std::string where = std::string(row.m_tag) + " " + row.m_class;
        const tqClass* c = registryOf(row.m_tag).getClassByName(row.m_class);
        if (row.m_parent == nullptr)
        {
            EXPECT_EQ(c, nullptr) << where;
            continue;
        }
        ASSERT_NE(c, nullptr) << where;
        if (std::strcmp(row.m_parent, "-") == 0)
        {
            EXPECT_EQ(c->getParent(), nullptr) << where;
        }
        else
        {
            ASSERT_NE(c->getParent(), nullptr) << where;
            EXPECT_STREQ(c->getParent()->getName(), row.m_parent) << where;
            // The parent must be the descriptor that the same registry returns, since a matching
            // name could also belong to another release's table.
            EXPECT_EQ(c->getParent(), registryOf(row.m_tag).getClassByName(row.m_parent)) << where;
        }
        if (row.m_members >= 0)
        {
            EXPECT_EQ(c->getNumDeclaredMembers(), row.m_members) << where;
        }
    }
    // The mounted gun's chain runs through the release's own blueprints to the base object.
    std::vector<std::string> chain;
    // Follows the parent pointers until a class has none, which ends the chain at tqBaseObject.
    for (const tqClass* c = registryOf("Tarqo-6.1.0-r1").getClassByName("tqdMountedBallGunBlueprint");
         c != nullptr; c = c->getParent())
    {
        chain.push_back(c->getName());
    }
    EXPECT_EQ(chain, (std::vector<std::string>{"tqdMountedBallGunBlueprint", "tqdBallGunBlueprint",
                                               "tqdWeaponBlueprint", "tqReferencedObject", "tqBaseObject"}));
    // Over its chain, root first, the look-at modifier of 6.0.0-r1 has 19 members.
    const tqClass* lookAt = registryOf("Tarqo-6.0.0-r1").getClassByName("tqbLookAtModifier");
    ASSERT_NE(lookAt, nullptr);
    // getNumMembers() takes in the inherited members, unlike getNumDeclaredMembers().
    EXPECT_EQ(lookAt->getNumMembers(), 19);
    EXPECT_NE(declared(*lookAt, "target"), nullptr);
    const tqClass* fracture = registryOf("Tarqo-6.0.0-r1").getClassByName("tqdFracture");
    ASSERT_NE(fracture, nullptr);
    // First and last member are checked by position, as the order of the records is part of the
    // description.
    EXPECT_STREQ(fracture->getDeclaredMember(0).getName(), "type");
    EXPECT_STREQ(fracture->getDeclaredMember(fracture->getNumDeclaredMembers() - 1).getName(),
                 "maxDistanceForConnection");
}

TEST(Release6TablesTest, EnumItemsAreThoseOfTheirRelease)
{
    tqCompatTestSystem system;
    ASSERT_TRUE(system.isStarted());
    struct Row
    {
        const char* m_tag;
        const char* m_class;
        const char* m_enum;
        int m_value;
        const char* m_name; // null: the value has no item
    };
    // Values are signed 32-bit numbers, so colours with the top bit set appear negative: MAROON,
    // 0xFF800000, is -8388608, and WHITE, 0xFFFFFFFF, is -1. Rows without a name ask for values
    // just outside what the release's enum holds.
    const Row rows[] = {
        {"Tarqo-6.1.0-r1", "tqpConstraintInstance", "ConstraintPriority", 2, "PRIORITY_TOI"},
        {"Tarqo-6.1.0-r1", "tqpConstraintInstance", "ConstraintPriority", 5, nullptr},
        {"Tarqo-6.1.0-r1", "tqdController", "ControllerType", 5, "CONTROLLER_TYPE_USER"},
        {"Tarqo-6.1.0-r1", "tqdController", "ControllerType", 7, nullptr},
        {"Tarqo-6.1.0-r1", "tqdFracture", "RefitPhysicsType", 1, "REFIT_CONVEX_HULL"},
        {"Tarqo-6.1.0-r1", "tqdFracture", "RefitPhysicsType", 2, nullptr},
        {"Tarqo-6.0.0-r1", "tqdWeaponBlueprint", "Type", 5, "WEAPON_TYPE_NUM_TYPES"},
        {"Tarqo-6.1.0-r1", "tqdWeaponBlueprint", "KeyboardKey", 113, "KEY_F2"},
        {"Tarqo-6.5.0-b1", "tqpCollisionFilter", "tqpFilterType", 6, "TQ_FILTER_CONSTRAINT"},
        {"Tarqo-6.5.0-b1", "tqbSillyEventPayload", "SillyEnum", 3, "SILLY_PUTTY"},
        {"Tarqo-6.5.0-b1", "tqUiAttribute", "HideInModeler", 2, "MAYA"},
        {"Tarqo-6.5.0-b1", "tqColor", "ExtendedColors", -8388608, "MAROON"},
        {"Tarqo-6.0.0-b2", "tqColor", "ExtendedColors", -1, "WHITE"},
        {"Tarqo-6.0.0-b2", "tqColor", "ExtendedColors", int(0xFF888888u), "GREY"},
        {"Tarqo-6.0.0-b2", "tqbGeneratorOutput", "StandardTracks", 12, "NUM_STANDARD_TRACKS"},
    };
    for (const Row& row : rows)
    {
        const std::string where = std::string(row.m_tag) + " " + row.m_class + "::" + row.m_enum;
        const tqClass* c = registryOf(row.m_tag).getClassByName(row.m_class);
        ASSERT_NE(c, nullptr) << where;
        const tqClassEnum* e = declaredEnum(*c, row.m_enum);
        ASSERT_NE(e, nullptr) << where;
        // A marker text: if the call reported success without setting the name, the comparison
        // below would fail on it.
        const char* name = "untouched";
        const tqResult found = e->getNameOfValue(row.m_value, &name);
        if (row.m_name == nullptr)
        {
            EXPECT_EQ(found, TQ_FAILURE) << where << " " << row.m_value;
            continue;
        }
        ASSERT_EQ(found, TQ_SUCCESS) << where << " " << row.m_value;
        EXPECT_STREQ(name, row.m_name) << where;
    }
    // The colour table's enum has the 143 items of the base library's list in every release that has it,
    // and the colour pair names it through the release's own tqColor.
    for (const char* tag : {"Tarqo-6.0.0-b2", "Tarqo-6.0.0-r1", "Tarqo-6.1.0-r1", "Tarqo-6.5.0-b1"})
    {
        const tqClass* color = registryOf(tag).getClassByName("tqColor");
        const tqClass* pair = registryOf(tag).getClassByName("tqMonitorStreamColorTableColorPair");
        ASSERT_TRUE(color != nullptr && pair != nullptr) << tag;
        const tqClassEnum* colors = declaredEnum(*color, "ExtendedColors");
        ASSERT_NE(colors, nullptr) << tag;
        EXPECT_EQ(colors->getNumItems(), 143) << tag;
        // Index 142 is the last of 143 items, so the end of the list is checked along with its
        // length.
        EXPECT_STREQ(colors->getItem(142).getName(), "GREY75") << tag;
        // The enum is compared by address, so the pair must refer to the enum inside this
        // release's tqColor and not to an equal one elsewhere.
        EXPECT_EQ(declared(*pair, "color")->getEnumClass(), colors) << tag;
    }
}

TEST(Release6TablesTest, DefaultsAreThoseTheReleasesGive)
{
    tqCompatTestSystem system;
    ASSERT_TRUE(system.isStarted());
    struct Row
    {
        const char* m_tag;
        const char* m_class;
        const char* m_member;
        std::int64_t m_value; // read in the member's width
    };
    // The keyboardKey default of 113 is the value named KEY_F2 in the enum rows of the previous
    // test.
    const Row rows[] = {
        {"Tarqo-6.1.0-r1", "tqdWeaponBlueprint", "keyboardKey", 113},
        {"Tarqo-6.0.0-b2", "tqdWeaponBlueprint", "keyboardKey", 113},
        {"Tarqo-6.1.0-r1", "tqdGrenadeGunBlueprint", "maxProjectiles", 5},
    };
    for (const Row& row : rows)
    {
        const std::string where = std::string(row.m_tag) + " " + row.m_class + "::" + row.m_member;
        const tqClass* c = registryOf(row.m_tag).getClassByName(row.m_class);
        ASSERT_NE(c, nullptr) << where;
        const int local = c->getDeclaredMemberIndexByName(row.m_member);
        ASSERT_GE(local, 0) << where;
        const void* address = nullptr;
        const tqClassMember* member = nullptr;
        // Members are numbered root first, so a class's own come after the inherited ones. With
        // ten members over the chain, four of them declared here, local index 1 becomes 10 - 4 + 1
        // = 7.
        const int overChain = c->getNumMembers() - c->getNumDeclaredMembers() + local;
        ASSERT_EQ(c->getDefaultAddress(overChain, address, member), TQ_SUCCESS) << where;
        const int size = member->getSizeInBytes();
        // The branches below read 1, 2 or 4 bytes, and another width would fall into the last one
        // unnoticed.
        ASSERT_TRUE(size == 1 || size == 2 || size == 4) << where;
        std::int64_t value = 0;
        if (size == 1)
        {
            // Reading just the member's width keeps neighbouring bytes out of the value. The types
            // are signed, so a negative default would keep its sign when widened.
            value = *static_cast<const std::int8_t*>(address);
        }
        else if (size == 2)
        {
            std::int16_t v;
            // Copied instead of read through a cast, as the address of a default need not be
            // aligned for the type.
            std::memcpy(&v, address, 2);
            value = v;
        }
        else
        {
            std::int32_t v;
            std::memcpy(&v, address, 4);
            value = v;
        }
        EXPECT_EQ(value, row.m_value) << where;
    }
    // String defaults are the empty string, not null.
    for (const char* tag : {"Tarqo-6.0.0-b2", "Tarqo-6.0.0-r1", "Tarqo-6.1.0-r1"})
    {
        const tqClass* weapon = registryOf(tag).getClassByName("tqdWeaponBlueprint");
        ASSERT_NE(weapon, nullptr) << tag;
        const int local = weapon->getDeclaredMemberIndexByName("name");
        const void* address = nullptr;
        const tqClassMember* member = nullptr;
        ASSERT_EQ(weapon->getDefaultAddress(weapon->getNumMembers() - weapon->getNumDeclaredMembers() + local,
                                            address, member),
                  TQ_SUCCESS)
            << tag;
        const char* text = nullptr;
        // The default of a string member is a pointer, so what is copied is the pointer stored at
        // the address, not characters.
        std::memcpy(static_cast<void*>(&text), address, sizeof(text));
        ASSERT_NE(text, nullptr) << tag;
        EXPECT_STREQ(text, "") << tag;
    }
}

// Sizes and offsets of the reference file layout (rules 4, 1, 0, 1).
TEST(Release6TablesTest, TheViewersOwnClassesHaveTheFileLayoutOfTheCurrentRelease)
{
    tqCompatTestSystem system;
    ASSERT_TRUE(system.isStarted());
    const tqStructureLayout::LayoutRules rules32 = {4, 1, 0, 1};
    for (const char* tag : TAGS)
    {
        const tqClass* variant = registryOf(tag).getClassByName("tqRootLevelContainerNamedVariant");
        const tqClass* root = registryOf(tag).getClassByName("tqRootLevelContainer");
        ASSERT_TRUE(variant != nullptr && root != nullptr) << tag;
        // The layout is worked out on copies, so the registry's descriptors keep their host
        // offsets, which the end of the loop relies on. The root alone is passed in, and the
        // variant class is then asked for by its original address.
        tqDescriptorCopies copies({root});
        copies.layOut(rules32);
        // Sixteen bytes are two 4-byte string pointers and a variant of two more; the container's
        // eight are a data pointer and a size.
        EXPECT_EQ(copies.get(variant)->getObjectSize(), 16) << tag;
        EXPECT_EQ(copies.get(root)->getObjectSize(), 8) << tag;
        const tqClass* table = registryOf(tag).getClassByName("tqMonitorStreamColorTable");
        if (std::strcmp(tag, "Tarqo-6.0.0-b1") == 0)
        {
            EXPECT_EQ(table, nullptr) << "the colour table came with 6.0.0-b2";
            // The remaining checks need the table, so the release without one stops here, after
            // its container has been checked.
            continue;
        }
        ASSERT_NE(table, nullptr) << tag;
        tqDescriptorCopies tableCopies({table});
        tableCopies.layOut(rules32);
        const tqClass* laidOut = tableCopies.get(table);
        EXPECT_EQ(laidOut->getObjectSize(), 24) << tag;
        EXPECT_EQ(declared(*laidOut, "colorPairs")->getOffset(), 8) << tag;
        // The array starts at 8 and takes 12 bytes, a pointer and two 4-byte numbers, so the
        // colour lies at 20 and the object ends at 24.
        EXPECT_EQ(declared(*laidOut, "defaultColor")->getOffset(), 20) << tag;
        EXPECT_EQ(tableCopies.get(registryOf(tag).getClassByName("tqMonitorStreamColorTableColorPair"))
                      ->getObjectSize(),
                  8)
            << tag;
        // On this host the release's table lays out as the current release's.
        EXPECT_EQ(table->getObjectSize(), tqMonitorStreamColorTableClass.getObjectSize()) << tag;
        EXPECT_EQ(declared(*table, "defaultColor")->getOffset(),
                  declared(tqMonitorStreamColorTableClass, "defaultColor")->getOffset())
            << tag;
    }
}
