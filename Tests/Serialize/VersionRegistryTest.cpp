/*
 * Tests the version registry: finding a chain of steps between two releases, building the class
 * names of an older release from a newer one, and attaching further update tables. Steps and
 * static registries are passed as null-terminated lists, and the registry for a release is
 * produced when it is first asked for. Most cases start the serialization system first, since the
 * current release is represented by the default class-name singleton. The synthetic releases share
 * one set of descriptors that must live as long as the registries using them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Serialize/Util/tqBindingClassNameRegistry.h"
#include "Common/Serialize/Util/tqDefaultClassNameRegistry.h"
#include "Common/Serialize/Util/tqStaticClassNameRegistry.h"
#include "Common/Serialize/Version/tqVersionRegistry.h"
#include "Common/Serialize/Version/tqVersionUtil.h"
#include "Tests/Serialize/Support/tqSerializeTestSystem.h"
#include "Tests/Serialize/Support/tqTestClassSet.h"

namespace
{
typedef tqClassMember M;
typedef tqVersionRegistry::VersionStep Step;

// Turns a path into strings such as "A>B", so that a wrong path is printed readably when the
// comparison fails.
std::vector<std::string> stepNames(const tqArray<const Step*>& path)
{
    std::vector<std::string> names;
    for (const Step* s : path)
    {
        names.push_back(std::string(s->m_fromVersion) + ">" + s->m_toVersion);
    }
    return names;
}
} // namespace

TEST(VersionRegistryTest, CurrentVersionIsTheLastRelease)
{
    EXPECT_STREQ(tqVersionUtil::getCurrentVersion(), "Tarqo-6.5.0-r1");
}

namespace
{
// Steps given in an arbitrary order, with a branch that leads nowhere, a dead end and a shortcut: the
// search still finds a chain and reports it oldest step first.
const Step s_ab = {"A", "B", nullptr, nullptr};
const Step s_bc = {"B", "C", nullptr, nullptr};
const Step s_cd = {"C", "D", nullptr, nullptr};
const Step s_bx = {"B", "X", nullptr, nullptr};
const Step s_xy = {"X", "Y", nullptr, nullptr};
const Step s_ed = {"E", "D", nullptr, nullptr};
// The order matters for the test: the step to X stands before the step to C, so a search from A to
// D that follows the list meets the branch to Y before the one that reaches D.
const Step* const s_shuffled[] = {&s_cd, &s_xy, &s_ab, &s_ed, &s_bx, &s_bc, nullptr};
} // namespace

TEST(VersionRegistryTest, PathSearchOverShuffledAndBranchingSteps)
{
    tqSerializeTestSystem system;
    // The path search works on the version strings of the steps alone, so the list of registries
    // may be empty.
    tqClassNameRegistry* const noRegistries[] = {nullptr};
    tqVersionRegistry registry(s_shuffled, noRegistries);
    struct Case
    {
        const char* m_from;
        const char* m_to;
        std::vector<std::string> m_path; // empty with m_found false: no path
        // Needed beside the path because an empty path has two meanings: D to D succeeds with no
        // steps, while A to E fails.
        bool m_found;
    };
    // From A to D the search has to leave B>X>Y behind and must not report those steps. A to E
    // fails because no step leads to E, and Y to A because steps are followed only from old to
    // new.
    const Case cases[] = {
        {"A", "D", {"A>B", "B>C", "C>D"}, true},
        {"B", "D", {"B>C", "C>D"}, true},
        {"A", "Y", {"A>B", "B>X", "X>Y"}, true},
        {"E", "D", {"E>D"}, true},
        {"A", "E", {}, false},
        {"Y", "A", {}, false},
        {"D", "D", {}, true},
    };
    for (const Case& c : cases)
    {
        // A new array for each case keeps the steps of one search out of the next comparison.
        tqArray<const Step*> path;
        EXPECT_EQ(registry.getVersionPath(c.m_from, c.m_to, path), c.m_found ? TQ_SUCCESS : TQ_FAILURE)
            << c.m_from << " to " << c.m_to;
        EXPECT_EQ(stepNames(path), c.m_path) << c.m_from << " to " << c.m_to;
    }
}

namespace
{
// Three synthetic releases ending in the current one: "Test-A" calls a class "tqOldName" that "Test-B"
// and the current release call "tqNewName"; "Test-A" has its own, older "tqPoint".
struct SyntheticReleases
{
    SyntheticReleases()
    {
        // The size is left at 0 so that the test can see it being worked out: one real makes it 4
        // once the registry of this release is prepared.
        m_oldPoint = m_set.addClass("tqPoint", nullptr, 0);
        m_set.addMember(m_oldPoint, "x", M::TYPE_REAL);
        m_newPoint = m_set.addClass("tqPoint", nullptr, 8);
        m_set.addMember(m_newPoint, "x", M::TYPE_REAL, M::TYPE_VOID, nullptr, nullptr, 0, 0, 0);
        m_set.addMember(m_newPoint, "y", M::TYPE_REAL, M::TYPE_VOID, nullptr, nullptr, 0, 0, 4);
        // The size of 16 is larger than the 8 bytes its one member needs. A copy made for another
        // release can thus be told from this descriptor by its recomputed size.
        m_newName = m_set.addClass("tqNewName", nullptr, 16);
        m_set.addMember(m_newName, "point", M::TYPE_STRUCT, M::TYPE_VOID, m_newPoint, nullptr, 0, 0, 0);
        m_aList = m_set.list({m_oldPoint});
        // An empty list holds just the terminator, so this release has no classes of its own and
        // takes them from the one after it.
        m_bList = m_set.list({});
    }

    tqTestClassSet m_set;
    tqClass* m_oldPoint;
    tqClass* m_newPoint;
    tqClass* m_newName;
    std::vector<const tqClass*> m_aList;
    std::vector<const tqClass*> m_bList;
};
} // namespace

TEST(VersionRegistryTest, SyntheticReleasesRenameAndBindThroughEachStep)
{
    tqSerializeTestSystem system;
    SyntheticReleases releases;
    tqDefaultClassNameRegistry* current = tqSingleton<tqDefaultClassNameRegistry>::s_instance;
    ASSERT_NE(current, nullptr);
    // Both classes must be in the current release before an older registry is asked for, as the
    // copies for the older releases are derived from it.
    current->registerClass(releases.m_newName);
    current->registerClass(releases.m_newPoint);

    tqStaticClassNameRegistry a(releases.m_aList.data(), 6, "Test-A");
    tqStaticClassNameRegistry b(releases.m_bList.data(), 6, "Test-B");
    // Each entry gives the old name and then the new one. Going back from B to A it is applied in
    // reverse, which turns tqNewName into tqOldName.
    const tqVersionRegistry::RenameEntry renames[] = {{"tqOldName", "tqNewName"}, {nullptr, nullptr}};
    // The third field of a step table is the registry of the release the step leads to: B for the
    // first step and the current one for the second.
    tqVersionRegistry::StepTable aTable = {renames, nullptr, &b, nullptr};
    tqVersionRegistry::StepTable bTable = {nullptr, nullptr, current, nullptr};
    const Step ab = {"Test-A", "Test-B", &aTable, nullptr};
    const Step bc = {"Test-B", "Tarqo-6.5.0-r1", &bTable, nullptr};
    const Step* const steps[] = {&ab, &bc, nullptr};
    tqClassNameRegistry* const registries[] = {&a, &b, nullptr};
    tqVersionRegistry registry(steps, registries);

    EXPECT_EQ(registry.findStaticRegistry("Test-A"), &a);
    EXPECT_EQ(registry.findStaticRegistry("Test-C"), nullptr);

    // Asking for the oldest release works back from the current one through B, so this single call
    // exercises both steps.
    const tqClassNameRegistry* aRegistry = registry.getDynamicClassNameRegistry("Test-A");
    ASSERT_NE(aRegistry, nullptr);
    EXPECT_STREQ(aRegistry->getName(), "Test-A");
    EXPECT_TRUE(a.isReady()) << "merging the static registry prepared it";
    EXPECT_EQ(aRegistry->getClassByName("tqPoint"), releases.m_oldPoint);
    EXPECT_EQ(releases.m_oldPoint->getObjectSize(), 4) << "prepared for the host";

    // No list contains this class. It is derived from the current tqNewName, renamed on the way,
    // with its member bound to the classes of A.
    const tqClass* old = aRegistry->getClassByName("tqOldName");
    ASSERT_NE(old, nullptr);
    EXPECT_STREQ(old->getName(), "tqOldName");
    EXPECT_EQ(old->getDeclaredMember(0).getClass(), releases.m_oldPoint)
        << "the embedded struct is the older release's own class";
    // The embedded point is the old one with a single real of 4 bytes, not the current one of 8.
    EXPECT_EQ(old->getObjectSize(), 4);

    const tqClassNameRegistry* bRegistry = registry.getDynamicClassNameRegistry("Test-B");
    ASSERT_NE(bRegistry, nullptr);
    const tqClass* inB = bRegistry->getClassByName("tqNewName");
    ASSERT_NE(inB, nullptr);
    EXPECT_NE(inB, releases.m_newName) << "a copy for B, bound to B's classes";
    // B lists no point of its own, so the current one with two reals is used: 2 * 4 = 8, where the
    // original descriptor says 16.
    EXPECT_EQ(inB->getObjectSize(), 8) << "B's copy of the current point";
    EXPECT_EQ(bRegistry->getClassByName("tqOldName"), nullptr) << "renames belong to the step out of A";
}

// A step out of Test-A exists, but neither its table nor the list supplies a registry for it. The
// request gives null, and the failed release leaves no entry in the cache.
TEST(VersionRegistryTest, ReleasesWithoutAStaticRegistryHaveNone)
{
    tqSerializeTestSystem system;
    const Step ab = {"Test-A", "Tarqo-6.5.0-r1", nullptr, nullptr};
    const Step* const steps[] = {&ab, nullptr};
    tqClassNameRegistry* const registries[] = {nullptr};
    tqVersionRegistry registry(steps, registries);
    EXPECT_EQ(registry.getDynamicClassNameRegistry("Test-A"), nullptr);
    EXPECT_EQ(registry.m_cache.getSize(), 1) << "only the current release";
}

TEST(VersionRegistryTest, AddingClassesFromARegistryAddsWhatTheyReferTo)
{
    tqSerializeTestSystem system;
    const Step* const noSteps[] = {nullptr};
    tqClassNameRegistry* const noRegistries[] = {nullptr};
    tqVersionRegistry versions(noSteps, noRegistries);
    tqVersionRegistry* registry = &versions;
    tqTestClassSet set;
    tqClass* extra = set.addClass("tqExtra");
    tqClass* withExtra = set.addClass("tqWithExtra");
    // The pointer member is the only link to tqExtra, which is left out of the list below on
    // purpose.
    set.addMember(withExtra, "extra", M::TYPE_POINTER, M::TYPE_STRUCT, extra);
    std::vector<const tqClass*> list = set.list({withExtra});
    tqStaticClassNameRegistry source(list.data(), -1, "Tarqo-6.5.0-r1", tqStaticClassNameRegistry::Ready());
    // Adding follows the class of each member, so tqExtra arrives along with tqWithExtra. Both are
    // found as the original descriptors, not as copies.
    registry->addClassesFromRegistry(source);
    const tqClassNameRegistry* current = registry->getClassNameRegistry("Tarqo-6.5.0-r1");
    EXPECT_EQ(current->getClassByName("tqWithExtra"), withExtra);
    EXPECT_EQ(current->getClassByName("tqExtra"), extra);
}

// A patch with 0xFFFFFFFF in its signatures asks for them to be filled in: the old one from the
// class in Test-A, the new one from the class that the rename leads to in the current release.
TEST(VersionRegistryTest, RegisteringAnUpdateDescriptionFillsSignaturesAndLinksTheTable)
{
    tqSerializeTestSystem system;
    SyntheticReleases releases;
    tqDefaultClassNameRegistry* current = tqSingleton<tqDefaultClassNameRegistry>::s_instance;
    current->registerClass(releases.m_newName);
    tqStaticClassNameRegistry a(releases.m_aList.data(), 6, "Test-A");
    tqVersionRegistry::StepTable staticTable = {nullptr, nullptr, current, nullptr};
    // The step holds the static table by pointer, so a table registered later can be chained
    // behind it through m_next without changing the list of steps.
    Step ab = {"Test-A", "Tarqo-6.5.0-r1", &staticTable, nullptr};
    const Step* const steps[] = {&ab, nullptr};
    tqClassNameRegistry* const registries[] = {&a, nullptr};
    tqVersionRegistry registry(steps, registries);

    const tqVersionRegistry::RenameEntry renames[] = {{"tqPoint", "tqNewName"}, {nullptr, nullptr}};
    tqVersionRegistry::ClassPatch patches[] = {{0xFFFFFFFFu, 0xFFFFFFFFu, 8, "tqPoint", nullptr},
                                               {1, 2, 8, "tqPoint", nullptr},
                                               {0xFFFFFFFFu, 0xFFFFFFFFu, 8, "tqUnknown", nullptr},
                                               {0, 0, 0, nullptr, nullptr}};
    tqVersionRegistry::StepTable added = {renames, patches, nullptr, nullptr};
    EXPECT_EQ(registry.registerUpdateDescription(&added, "Test-A", "Tarqo-6.5.0-r1"), TQ_SUCCESS);
    EXPECT_EQ(patches[0].m_oldSignature, releases.m_oldPoint->getSignature());
    EXPECT_EQ(patches[0].m_newSignature, releases.m_newName->getSignature())
        << "the new class after renaming";
    // Signatures given explicitly are kept, even though the class is known and its real ones could
    // be computed.
    EXPECT_EQ(patches[1].m_oldSignature, 1u);
    EXPECT_EQ(patches[1].m_newSignature, 2u);
    EXPECT_EQ(patches[2].m_oldSignature, 0xFFFFFFFFu) << "a class neither release has keeps the marker";
    EXPECT_EQ(staticTable.m_next, &added);
    const tqBindingClassNameRegistry* aRegistry =
        dynamic_cast<const tqBindingClassNameRegistry*>(registry.getClassNameRegistry("Test-A"));
    ASSERT_NE(aRegistry, nullptr);
    // The map stores the name pointer as an integer, hence the cast. The new rename has reached
    // the registry of the old release, not just the table.
    EXPECT_STREQ(reinterpret_cast<const char*>(aRegistry->m_oldToNew.getWithDefault("tqPoint", 0)),
                 "tqNewName");

    // Registering the same table again links nothing twice; unknown releases are refused.
    EXPECT_EQ(registry.registerUpdateDescription(&added, "Test-A", "Tarqo-6.5.0-r1"), TQ_SUCCESS);
    // The table is recognised as already linked. Appending it again would make it its own
    // successor and turn the chain into a loop.
    EXPECT_EQ(added.m_next, nullptr);
    tqVersionRegistry::StepTable other = {nullptr, nullptr, nullptr, nullptr};
    EXPECT_EQ(registry.registerUpdateDescription(&other, "Test-Z", "Tarqo-6.5.0-r1"), TQ_FAILURE);
    // Both releases are known here, but no step leads from the newer to the older one, so
    // direction matters as it does in the path search.
    EXPECT_EQ(registry.registerUpdateDescription(&other, "Tarqo-6.5.0-r1", "Test-A"), TQ_FAILURE);
    // The added table is still the end of the chain, so the refused table was not linked behind
    // it.
    EXPECT_EQ(added.m_next, nullptr);
}
