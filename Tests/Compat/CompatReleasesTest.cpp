/*
 * Checks the release tables at three levels: the static registries and conversion steps, the
 * search for a path of steps between two releases, and the registries that are made on request for
 * older releases. The RELEASES list ties them together, since an index into it is also the index
 * of that release's static registry, and step i leads from release i to release i + 1. The two
 * table tests read static data without a tqCompatTestSystem. The tests that go through the
 * registry singleton construct one first and keep it alive until they end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Compat/tqTarqoAllClasses.h"
#include "Common/Serialize/Classes/tqBuiltinClasses.h"
#include "Common/Serialize/Util/tqBindingClassNameRegistry.h"
#include "Common/Serialize/Util/tqDefaultClassNameRegistry.h"
#include "Common/Serialize/Util/tqStaticClassNameRegistry.h"
#include "Common/Serialize/Version/tqVersionRegistry.h"
#include "Support/tqClassListFile.h"
#include "Support/tqClassTableExpect.h"
#include "Support/tqCompatTestSystem.h"

// The version registry as a program that links the version conversion has it: every release, every
// step, built at start-up.

namespace
{
typedef tqVersionRegistry::VersionStep Step;

// Turns a path into text such as "Tarqo-3.0.0>Tarqo-3.1.0", one entry per step, so that it can be
// compared with chainOf and a mismatch prints readably.
std::vector<std::string> stepNames(const tqArray<const Step*>& path)
{
    std::vector<std::string> names;
    for (const Step* s : path)
    {
        names.push_back(std::string(s->m_fromVersion) + ">" + s->m_toVersion);
    }
    return names;
}

// Oldest first, and the order matters: the tests use positions as release numbers, with 0 for
// 3.0.0, 32 for 6.5.0-b1 and 33 for the current release. An entry added in the middle shifts the
// indices written out in the tests below.
const char* const RELEASES[] = {
    "Tarqo-3.0.0",    "Tarqo-3.1.0",    "Tarqo-3.2.0",    "Tarqo-3.3.0-a2", "Tarqo-3.3.0-b1",
    "Tarqo-3.3.0-b2", "Tarqo-3.3.0-r1", "Tarqo-4.0.0-b1", "Tarqo-4.0.0-b2", "Tarqo-4.0.0-r1",
    "Tarqo-4.0.2-r1", "Tarqo-4.0.3-r1", "Tarqo-4.1.0-b1", "Tarqo-4.1.0-r1", "Tarqo-4.5.0-b1",
    "Tarqo-4.5.0-r1", "Tarqo-4.5.1-r1", "Tarqo-4.5.2-r1", "Tarqo-4.6.0-b1", "Tarqo-4.6.0-b2",
    "Tarqo-4.6.0-r1", "Tarqo-4.6.1-r1", "Tarqo-5.0.0-b1", "Tarqo-5.0.0-r1", "Tarqo-5.1.0-r1",
    "Tarqo-5.5.0-b1", "Tarqo-5.5.0-b2", "Tarqo-5.5.0-r1", "Tarqo-6.0.0-b1", "Tarqo-6.0.0-b2",
    "Tarqo-6.0.0-r1", "Tarqo-6.1.0-r1", "Tarqo-6.5.0-b1", "Tarqo-6.5.0-r1"};
// Parallel to RELEASES, so both need the same 34 entries. The number rises to 4 at index 9
// (4.0.0-r1), to 5 at index 22 (5.0.0-b1) and to 6 at index 29 (6.0.0-b2). Several releases share
// a number, so apart from 1 it does not identify a release by itself. The current release's
// registry carries -1.
const int CLASS_VERSIONS[] = {1, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4,
                              4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 6, 6, 6, 6, -1};

// The expected path as stepNames prints it. The end is exclusive: 0 to 2 gives the steps 0>1 and
// 1>2, and equal indices give an empty list.
std::vector<std::string> chainOf(int from, int to)
{
    std::vector<std::string> names;
    for (int i = from; i < to; ++i)
    {
        names.push_back(std::string(RELEASES[i]) + ">" + RELEASES[i + 1]);
    }
    return names;
}
} // namespace

// Every release table matches its data file, record for record, as built (first in the program,
// before anything prepares a table).
TEST(CompatReleasesTest, EveryReleaseTableMatchesItsList)
{
    const std::vector<std::string> paths = tqSplitListPaths(LUMO_CLASS_LISTS);
    // One list for each older release; index 33, the current release, has none. The assertion also
    // keeps i within RELEASES in the loop.
    ASSERT_EQ(paths.size(), 33u);
    for (std::size_t i = 0; i < paths.size(); ++i)
    {
        tqClassListFile file;
        ASSERT_TRUE(file.read(paths[i])) << paths[i];
        const tqStaticClassNameRegistry* registry =
            dynamic_cast<const tqStaticClassNameRegistry*>(tqVersionRegistry::StaticClassRegistries[i]);
        // The table holds base class pointers, while the comparison needs the static registry
        // type, so an entry of another type stops the test here.
        ASSERT_NE(registry, nullptr);
        EXPECT_STREQ(registry->getName(), RELEASES[i]) << "lists in release order";
        tqClassTableExpect::expectTableMatchesList(*registry, file);
    }
}

TEST(CompatReleasesTest, TheProgramKnowsAllReleasesAndTheStepsBetweenThem)
{
    int numRegistries = 0;
    while (tqVersionRegistry::StaticClassRegistries[numRegistries] != nullptr)
    {
        // The table ends with a null pointer. If that were missing, this stops the loop before
        // RELEASES[34] is read past the end of the array.
        ASSERT_LT(numRegistries, 34);
        const tqClassNameRegistry* registry = tqVersionRegistry::StaticClassRegistries[numRegistries];
        EXPECT_STREQ(registry->getName(), RELEASES[numRegistries]);
        const tqStaticClassNameRegistry* s = dynamic_cast<const tqStaticClassNameRegistry*>(registry);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->m_classVersion, CLASS_VERSIONS[numRegistries]) << RELEASES[numRegistries];
        numRegistries++;
    }
    EXPECT_EQ(numRegistries, 34);
    for (const char* tag : RELEASES)
    {
        // The lookup by tag must lead back to an entry with the same tag, for every release
        // including the current one.
        const tqClassNameRegistry* found =
            tqVersionRegistry::findStaticRegistry(tqVersionRegistry::StaticClassRegistries, tag);
        ASSERT_NE(found, nullptr) << tag;
        EXPECT_STREQ(found->getName(), tag);
    }
    // Fixed points by address: names alone would not show that the first, last older and current
    // entries are the very registry objects that programs link to.
    EXPECT_EQ(tqVersionRegistry::StaticClassRegistries[0], &tqTarqo300Classes::ClassNameRegistry);
    EXPECT_EQ(tqVersionRegistry::StaticClassRegistries[32], &tqTarqo650b1Classes::ClassNameRegistry);
    EXPECT_EQ(tqVersionRegistry::StaticClassRegistries[33], &tqBuiltinClassNameRegistry);
    EXPECT_EQ(
        tqVersionRegistry::findStaticRegistry(tqVersionRegistry::StaticClassRegistries, "Tarqo-4.6.0-r1"),
        tqVersionRegistry::StaticClassRegistries[20]);
    EXPECT_EQ(
        tqVersionRegistry::findStaticRegistry(tqVersionRegistry::StaticClassRegistries, "Tarqo-4.6.0-R1"),
        nullptr);
    EXPECT_TRUE(tqBuiltinClassNameRegistry.isReady());

    int numSteps = 0;
    while (tqVersionRegistry::StaticSteps[numSteps] != nullptr)
    {
        // With at most 33 steps, numSteps + 1 reaches 33 at most, which is the last valid index of
        // RELEASES.
        ASSERT_LT(numSteps, 33);
        const Step* s = tqVersionRegistry::StaticSteps[numSteps];
        EXPECT_STREQ(s->m_fromVersion, RELEASES[numSteps]);
        EXPECT_STREQ(s->m_toVersion, RELEASES[numSteps + 1]);
        ASSERT_NE(s->m_stepTable, nullptr);
        // A step's table points to the registry of the release it leads to, not the one it starts
        // from. Step 32, for example, must target entry 33, the built-in classes.
        EXPECT_EQ(s->m_stepTable->m_targetRegistry, tqVersionRegistry::StaticClassRegistries[numSteps + 1]);
        numSteps++;
    }
    EXPECT_EQ(numSteps, 33);
}

TEST(CompatReleasesTest, PathsBetweenTheStaticReleases)
{
    tqCompatTestSystem system;
    // A registry of the test's own rather than the singleton. Declared after system, it is
    // destroyed before it.
    tqVersionRegistry registry;
    struct Case
    {
        int m_from;
        int m_to;
        bool m_found;
    };
    // Indices into RELEASES. The pair 10 to 20 expects ten steps, from 4.0.2-r1 to 4.6.0-r1. Equal
    // indices such as 33 to 33 succeed with no steps, which differs from 33 to 0, where the path
    // is empty too but the result is a failure, because steps only lead forward.
    const Case cases[] = {
        {0, 33, true},  // the whole chain, oldest step first
        {32, 33, true}, // one step into the current release
        {0, 1, true},   // one step that does not end at the current release
        {10, 20, true},  {33, 33, true}, {5, 5, true}, {33, 0, false}, // to an older release
        {20, 10, false},
    };
    for (const Case& c : cases)
    {
        tqArray<const Step*> path;
        const tqResult result = registry.getVersionPath(RELEASES[c.m_from], RELEASES[c.m_to], path);
        EXPECT_EQ(result, c.m_found ? TQ_SUCCESS : TQ_FAILURE) << c.m_from << " to " << c.m_to;
        EXPECT_EQ(stepNames(path), c.m_found ? chainOf(c.m_from, c.m_to) : std::vector<std::string>())
            << c.m_from << " to " << c.m_to;
    }
    tqArray<const Step*> path;
    EXPECT_EQ(registry.getVersionPath("tarqo-3.0.0", "Tarqo-6.5.0-r1", path), TQ_FAILURE)
        << "tags compare byte for byte";
    EXPECT_EQ(registry.getVersionPath("Tarqo-2.0.0", "Tarqo-6.5.0-r1", path), TQ_FAILURE);
    EXPECT_EQ(registry.getVersionPath(nullptr, "Tarqo-6.5.0-r1", path), TQ_FAILURE);
    // The three failed searches share this array, so its size of zero shows that none of them left
    // steps behind.
    EXPECT_EQ(path.getSize(), 0);
}

TEST(CompatReleasesTest, TheSingletonExistsAfterStartUpAndGivesTheCurrentClasses)
{
    tqCompatTestSystem system;
    ASSERT_TRUE(system.isStarted());
    tqVersionRegistry* registry = tqSingleton<tqVersionRegistry>::s_instance;
    ASSERT_NE(registry, nullptr);
    const tqClassNameRegistry* current = registry->getClassNameRegistry("Tarqo-6.5.0-r1");
    // For the current tag the registry hands out the default class name registry singleton,
    // whereas the static table holds tqBuiltinClassNameRegistry at that position.
    EXPECT_EQ(current, tqSingleton<tqDefaultClassNameRegistry>::s_instance);
    ASSERT_NE(current, nullptr);
    EXPECT_NE(current->getClassByName("tqClass"), nullptr);
    EXPECT_EQ(registry->getClassNameRegistry("Tarqo-6.5.0-r1"), current) << "cached";
    EXPECT_EQ(registry->getClassNameRegistry("TARQO-6.5.0-R1"), nullptr) << "case matters";
    EXPECT_EQ(registry->getClassNameRegistry("Tarqo-9.9.9"), nullptr) << "no path from an unknown tag";
}

TEST(CompatReleasesTest, OlderRegistriesAreBuiltOnePerReleaseAndChained)
{
    tqCompatTestSystem system;
    tqVersionRegistry* registry = tqSingleton<tqVersionRegistry>::s_instance;
    ASSERT_NE(registry, nullptr);
    const tqClassNameRegistry* b1 = registry->getDynamicClassNameRegistry("Tarqo-6.5.0-b1");
    ASSERT_NE(b1, nullptr);
    EXPECT_STREQ(b1->getName(), "Tarqo-6.5.0-b1");
    EXPECT_EQ(registry->m_cache.getSize(), 2) << "the current release and one binding registry";
    const tqBindingClassNameRegistry* b1Binding = dynamic_cast<const tqBindingClassNameRegistry*>(b1);
    ASSERT_NE(b1Binding, nullptr);
    // Each binding registry links to the next newer release, so this chain is 6.5.0-b1, then the
    // current release.
    EXPECT_EQ(b1Binding->getNextRegistry(), registry->getClassNameRegistry("Tarqo-6.5.0-r1"));

    const tqClassNameRegistry* r610 = registry->getDynamicClassNameRegistry("Tarqo-6.1.0-r1");
    ASSERT_NE(r610, nullptr);
    EXPECT_EQ(registry->m_cache.getSize(), 3) << "only one more";
    EXPECT_EQ(dynamic_cast<const tqBindingClassNameRegistry*>(r610)->getNextRegistry(), b1);
    EXPECT_EQ(registry->getDynamicClassNameRegistry("Tarqo-6.5.0-b1"), b1);

    const tqClassNameRegistry* oldest = registry->getDynamicClassNameRegistry("Tarqo-3.0.0");
    ASSERT_NE(oldest, nullptr);
    // Asking for the oldest release fills in every release between: 31 more registries join the 3
    // already cached, which makes 33 older ones and the current one.
    EXPECT_EQ(registry->m_cache.getSize(), 34);
}

TEST(CompatReleasesTest, AnOlderReleaseAnswersANewerClassWithABoundCopy)
{
    tqCompatTestSystem system;
    tqVersionRegistry* registry = tqSingleton<tqVersionRegistry>::s_instance;
    ASSERT_NE(registry, nullptr);
    const tqClassNameRegistry* current = registry->getClassNameRegistry("Tarqo-6.5.0-r1");
    const tqClassNameRegistry* older = registry->getClassNameRegistry("Tarqo-6.1.0-r1");
    ASSERT_NE(older, nullptr);
    const tqClass* currentTable = current->getClassByName("tqMonitorStreamColorTable");
    // The older registry answers with a descriptor of its own: same name, size and signature as
    // the current class, but another address. Code that compares class pointers must therefore
    // take both from the same release's registry.
    const tqClass* copy = older->getClassByName("tqMonitorStreamColorTable");
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, currentTable);
    EXPECT_STREQ(copy->getName(), "tqMonitorStreamColorTable");
    EXPECT_EQ(copy->getObjectSize(), currentTable->getObjectSize()) << "laid out for the host";
    EXPECT_EQ(copy->getSignature(), currentTable->getSignature());
    ASSERT_NE(copy->getParent(), nullptr);
    EXPECT_NE(copy->getParent(), currentTable->getParent()) << "bound to the older release's classes";
    EXPECT_EQ(copy->getParent(), older->getClassByName("tqReferencedObject"));
}
