/*
 * Checks how class name registries find, list and collect tqClass records by name. Static
 * registries search a null-terminated array and prepare older tables on first use, while dynamic
 * ones file classes in a map. The renamed and chained kinds pass lookups on to another registry,
 * and the validated kind also files classes reachable from those it is given. Classes come from
 * the fixture's m_set. Registries made with new start with one reference, which the test gives up
 * with removeReference at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Tests/Base/Support/tqTestMemory.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Serialize/Util/tqChainedClassNameRegistry.h"
#include "Common/Serialize/Util/tqDynamicClassNameRegistry.h"
#include "Common/Serialize/Util/tqRenamedClassNameRegistry.h"
#include "Common/Serialize/Util/tqStaticClassNameRegistry.h"
#include "Common/Serialize/Util/tqValidatedClassNameRegistry.h"
#include "Tests/Serialize/Support/tqTestClassSet.h"

namespace
{
typedef tqClassMember M;

// Reports the name stored in each class, not the key it was filed under, so a class registered
// under an alias shows up with its own name. The classes must have non-null names, because
// std::string cannot be built from a null pointer.
std::vector<std::string> namesOf(const tqClassNameRegistry& registry)
{
    tqArray<const tqClass*> classes;
    registry.getClasses(classes);
    std::vector<std::string> names;
    for (const tqClass* c : classes)
    {
        names.push_back(c->getName());
    }
    return names;
}

// Sorts its own copy, for comparisons that should not depend on the order in which a map lists its
// entries.
std::vector<std::string> sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

class ClassNameRegistryTest : public ::testing::Test
{
protected:
    tqTestMemory m_memory;
    tqTestClassSet m_set;
};
} // namespace

// Static registries

TEST_F(ClassNameRegistryTest, StaticRegistryWithEmptyArrayFindsNothingAndPreparesOnce)
{
    const tqClass* const none[] = {nullptr};
    tqStaticClassNameRegistry registry(none, 4, "Tarqo-4.0.0-r1");
    EXPECT_STREQ(registry.getName(), "Tarqo-4.0.0-r1");
    EXPECT_FALSE(registry.isReady()) << "getName prepares nothing";
    EXPECT_EQ(registry.getClassByName("tqA"), nullptr);
    EXPECT_TRUE(registry.isReady());
    EXPECT_TRUE(namesOf(registry).empty());
}

TEST_F(ClassNameRegistryTest, StaticRegistryLooksUpByExactNameInArrayOrder)
{
    tqClass* a = m_set.addClass("tqA");
    tqClass* b = m_set.addClass("tqB");
    tqClass* secondA = m_set.addClass("tqA");
    std::vector<const tqClass*> list = m_set.list({a, b, secondA});
    tqStaticClassNameRegistry registry(list.data(), 6, "Tarqo-6.1.0-r1");

    struct Case
    {
        const char* m_name;
        const tqClass* m_expected;
    };
    // The match is exact: a different case or a trailing space finds nothing, and an empty or null
    // name gives null. With two classes called tqA, the earlier array entry wins.
    const Case cases[] = {{"tqA", a},        {"tqB", b},    {"tqa", nullptr},
                          {"tqA ", nullptr}, {"", nullptr}, {nullptr, nullptr}};
    for (const Case& c : cases)
    {
        // The message replaces a null name with text, since streaming a null char pointer is not
        // allowed.
        EXPECT_EQ(registry.getClassByName(c.m_name), c.m_expected) << (c.m_name ? c.m_name : "(null)");
    }
    // Listing does not merge duplicates: the second tqA appears here although a lookup by name
    // cannot reach it.
    EXPECT_EQ(namesOf(registry), (std::vector<std::string>{"tqA", "tqB", "tqA"}));
}

TEST_F(ClassNameRegistryTest, StaticRegistryPreparesOlderTablesOnFirstLookup)
{
    // A generation-4 table: sizes and offsets 0, enum sizes still in flags.
    tqClass* base = m_set.addClass("tqBase");
    m_set.addMember(base, "count", M::TYPE_INT32);
    tqClass* derived = m_set.addClass("tqDerived", base);
    const tqClassEnum* e = m_set.addEnum(derived, "Mode", {{0, "OFF"}, {1, "ON"}});
    m_set.addMember(derived, "mode", M::TYPE_ENUM, M::TYPE_VOID, nullptr, e, M::DEPRECATED_SIZE_16);
    m_set.addMember(derived, "name", M::TYPE_POINTER, M::TYPE_CHAR);
    // The derived class is listed before its base on purpose. Its offsets depend on the base's
    // size, so the preparation has to lay out the parent first whatever the array order.
    std::vector<const tqClass*> list = m_set.list({derived, base});
    tqStaticClassNameRegistry registry(list.data(), 4, "Tarqo-4.5.0-r1");

    EXPECT_EQ(derived->getObjectSize(), 0);
    registry.getName();
    EXPECT_EQ(derived->getObjectSize(), 0) << "getName does not prepare";

    ASSERT_EQ(registry.getClassByName("tqDerived"), derived);
    const tqClassMember& mode = derived->getDeclaredMember(0);
    EXPECT_EQ(mode.getSubType(), M::TYPE_UINT16);
    EXPECT_EQ(mode.getFlags(), 0);
    EXPECT_EQ(derived->getDeclaredMember(1).getType(), M::TYPE_POINTER) << "generation 4 keeps char pointers";
    // Host layout: count at 0, the 2-byte enum at 4, the pointer at the next pointer boundary.
    EXPECT_EQ(base->getObjectSize(), 4);
    // With 8-byte pointers, count fills bytes 0 to 3 and mode bytes 4 and 5. The pointer is
    // rounded up from 6 to 8 and ends at 16, which is the object size.
    EXPECT_EQ(mode.getOffset(), 4);
    EXPECT_EQ(derived->getDeclaredMember(1).getOffset(), int(sizeof(void*)));
    EXPECT_EQ(derived->getObjectSize(), int(2 * sizeof(void*)));

    // A second lookup prepares nothing again: a change made since is kept.
    derived->setObjectSize(1234);
    // Both a lookup and a listing are tried, as either could start the preparation. The marker
    // 1234 would be overwritten by a computed size if it ran again.
    registry.getClassByName("tqBase");
    tqArray<const tqClass*> classes;
    registry.getClasses(classes);
    EXPECT_EQ(derived->getObjectSize(), 1234);
}

TEST_F(ClassNameRegistryTest, ReadyRegistryNeverPrepares)
{
    // Size 77 and offset 12 are values a computed layout would not give, since a lone int32 would
    // sit at offset 0. Finding them unchanged after a lookup shows that the Ready constructor
    // skips preparation.
    tqClass* a = m_set.addClass("tqA", nullptr, 77);
    m_set.addMember(a, "x", M::TYPE_INT32, M::TYPE_VOID, nullptr, nullptr, 0, 0, 12);
    std::vector<const tqClass*> list = m_set.list({a});
    tqStaticClassNameRegistry registry(list.data(), -1, "Tarqo-6.5.0-r1", tqStaticClassNameRegistry::Ready());
    EXPECT_TRUE(registry.isReady());
    EXPECT_EQ(registry.getClassByName("tqA"), a);
    EXPECT_EQ(a->getObjectSize(), 77);
    EXPECT_EQ(a->getDeclaredMember(0).getOffset(), 12);
}

TEST_F(ClassNameRegistryTest, StaticRegistryIsNeverCountedOrFreed)
{
    const tqClass* const none[] = {nullptr};
    tqStaticClassNameRegistry registry(none, 5, "Tarqo-5.0.0-r1");
    EXPECT_EQ(registry.m_memSizeAndFlags, 0);
    EXPECT_EQ(registry.getReferenceCount(), 1);
    // One add and two removes would take a counted object from 1 to 0 and delete it, which would
    // be invalid for this registry on the stack. The count has to stay at 1 throughout.
    registry.addReference();
    registry.removeReference();
    registry.removeReference();
    EXPECT_EQ(registry.getReferenceCount(), 1);
}

// Dynamic registries

TEST_F(ClassNameRegistryTest, DynamicRegistryRegistersReplacesAndMerges)
{
    tqClass* a = m_set.addClass("tqA");
    tqClass* b = m_set.addClass("tqB");
    tqClass* otherA = m_set.addClass("tqA");
    tqDynamicClassNameRegistry* registry = new tqDynamicClassNameRegistry();
    EXPECT_EQ(registry->getName(), nullptr);
    registry->setName("Tarqo-6.5.0-r1");
    EXPECT_STREQ(registry->getName(), "Tarqo-6.5.0-r1");

    registry->registerClass(a);
    EXPECT_EQ(registry->getClassByName("tqA"), a);
    registry->registerClass(otherA);
    EXPECT_EQ(registry->getClassByName("tqA"), otherA)
        << "a second class of the same name replaces the first";
    // A name passed in replaces the class's own name as the key, so the class is found as tqAlias
    // and not as tqB.
    registry->registerClass(b, "tqAlias");
    EXPECT_EQ(registry->getClassByName("tqAlias"), b);
    EXPECT_EQ(registry->getClassByName("tqB"), nullptr);
    // A null class and a class without a name are both ignored. The listing below would otherwise
    // have extra entries, or fail on the null name.
    registry->registerClass(nullptr);
    registry->registerClass(m_set.addClass(nullptr)); // no name to file it under
    // The map holds otherA under tqA and b under tqAlias, but the listing shows b's own name.
    EXPECT_EQ(sorted(namesOf(*registry)), (std::vector<std::string>{"tqA", "tqB"}));

    std::vector<const tqClass*> list = m_set.list({b, a});
    tqStaticClassNameRegistry source(list.data(), 6, "Tarqo-6.0.0-r1");
    tqDynamicClassNameRegistry* merged = new tqDynamicClassNameRegistry();
    // Merging files the source's classes under their own names, so the alias known to the first
    // registry does not appear here.
    merged->merge(source);
    EXPECT_EQ(merged->getClassByName("tqA"), a);
    EXPECT_EQ(merged->getClassByName("tqB"), b);
    EXPECT_EQ(merged->getClassByName("tqAlias"), nullptr);

    tqDynamicClassNameRegistry* fromList = new tqDynamicClassNameRegistry();
    std::vector<const tqClass*> twice = m_set.list({a, otherA});
    fromList->registerClassList(twice.data());
    EXPECT_EQ(fromList->getClassByName("tqA"), otherA) << "in order, the last one wins";
    // The map passed in has b under the key tqAlias. Only the values are used, so b is filed as
    // tqB.
    fromList->registerClassMap(registry->m_map);
    EXPECT_EQ(fromList->getClassByName("tqB"), b) << "map values go in under their own names";

    registry->removeReference();
    merged->removeReference();
    fromList->removeReference();
}

namespace
{
// Counts the registrations that reach the virtual registerClass.
class CountingRegistry : public tqDynamicClassNameRegistry
{
public:
    void registerClass(const tqClass* klass, const char* name = nullptr) override
    {
        m_calls++;
        tqDynamicClassNameRegistry::registerClass(klass, name);
    }
    int m_calls = 0;
};
} // namespace

TEST_F(ClassNameRegistryTest, BulkRegistrationGoesThroughTheVirtualRegisterClass)
{
    tqClass* a = m_set.addClass("tqA");
    tqClass* b = m_set.addClass("tqB");
    std::vector<const tqClass*> list = m_set.list({a, b});
    tqStaticClassNameRegistry source(list.data(), 6, "Tarqo-6.0.0-r1");
    CountingRegistry* registry = new CountingRegistry();
    registry->registerClassList(list.data());
    EXPECT_EQ(registry->m_calls, 2);
    registry->merge(source);
    EXPECT_EQ(registry->m_calls, 4);
    // The map already holds both classes under their own names, so registering it into itself
    // replaces values and adds no key to the map being read. Each of the three bulk calls brings
    // two registrations: 2, 4, then 6.
    registry->registerClassMap(registry->m_map);
    EXPECT_EQ(registry->m_calls, 6);
    registry->removeReference();
}

// Renaming, chaining

TEST_F(ClassNameRegistryTest, RenamedRegistryTranslatesOldNames)
{
    tqClass* renamed = m_set.addClass("tqNewName");
    tqClass* kept = m_set.addClass("tqKept");
    std::vector<const tqClass*> list = m_set.list({renamed, kept});
    tqStaticClassNameRegistry wrapped(list.data(), 6, "Tarqo-6.5.0-b1");
    // A pair of null names ends the rename table, just as a null pointer ends a class list.
    const tqClassRenameEntry renames[] = {{"tqOldName", "tqNewName"}, {nullptr, nullptr}};
    tqRenamedClassNameRegistry* registry = new tqRenamedClassNameRegistry(renames, &wrapped);

    struct Case
    {
        const char* m_name;
        const tqClass* m_expected;
    };
    // tqOldName is translated to tqNewName and then looked up in the wrapped registry. Names
    // without an entry go through unchanged, including the new name itself.
    const Case cases[] = {
        {"tqOldName", renamed}, {"tqNewName", renamed}, {"tqKept", kept}, {"tqMissing", nullptr}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(registry->getClassByName(c.m_name), c.m_expected) << c.m_name;
    }
    EXPECT_STREQ(registry->getName(), "Tarqo-6.5.0-b1");
    // The listing is that of the wrapped registry, so old names are usable for lookup but are not
    // listed.
    EXPECT_EQ(namesOf(*registry), (std::vector<std::string>{"tqNewName", "tqKept"}));
    registry->removeReference();

    // Both the rename table and the wrapped registry may be null. The registry then answers with
    // null or an empty list.
    tqRenamedClassNameRegistry* empty = new tqRenamedClassNameRegistry(nullptr, nullptr);
    EXPECT_EQ(empty->getName(), nullptr);
    EXPECT_EQ(empty->getClassByName("tqKept"), nullptr);
    EXPECT_TRUE(namesOf(*empty).empty());
    empty->removeReference();
}

TEST_F(ClassNameRegistryTest, RenamedRegistryHoldsAReferenceOnTheWrappedOne)
{
    tqDynamicClassNameRegistry* wrapped = new tqDynamicClassNameRegistry();
    tqRenamedClassNameRegistry* registry = new tqRenamedClassNameRegistry(nullptr, wrapped);
    // One reference belongs to the test and one to the wrapper. Releasing the wrapper must give
    // back exactly its own, so the test can still use the wrapped registry.
    EXPECT_EQ(wrapped->getReferenceCount(), 2);
    registry->removeReference();
    EXPECT_EQ(wrapped->getReferenceCount(), 1);
    wrapped->removeReference();
}

TEST_F(ClassNameRegistryTest, ChainedRegistryPrefersItsOwnMap)
{
    tqClass* ownA = m_set.addClass("tqA");
    tqClass* nextA = m_set.addClass("tqA");
    tqClass* nextB = m_set.addClass("tqB");
    tqDynamicClassNameRegistry* next = new tqDynamicClassNameRegistry();
    next->registerClass(nextA);
    next->registerClass(nextB);
    tqChainedClassNameRegistry* chained = new tqChainedClassNameRegistry(next);
    // Registration goes to the chained registry's own map, so tqA now exists in both places and
    // hides the one in next.
    chained->registerClass(ownA);
    EXPECT_EQ(chained->getClassByName("tqA"), ownA);
    EXPECT_EQ(chained->getClassByName("tqB"), nextB);
    EXPECT_EQ(chained->getClassByName("tqC"), nullptr);
    EXPECT_EQ(namesOf(*chained), (std::vector<std::string>{"tqA"})) << "getClasses lists the own map only";

    // Setting the same next registry again keeps it alive; clearing it ends the fallback.
    EXPECT_EQ(next->getReferenceCount(), 2);
    // The count must come out as it was. Releasing the old registry before adding a reference to
    // the new one would destroy it if the chain held the last reference.
    chained->setNextRegistry(next);
    EXPECT_EQ(next->getReferenceCount(), 2);
    chained->setNextRegistry(nullptr);
    EXPECT_EQ(next->getReferenceCount(), 1);
    EXPECT_EQ(chained->getClassByName("tqB"), nullptr);
    chained->removeReference();
    next->removeReference();
}

// Validated registries

TEST_F(ClassNameRegistryTest, ValidatedRegistryPullsInEveryReachableClass)
{
    tqClass* root = m_set.addClass("tqRoot");
    tqClass* parent = m_set.addClass("tqParent", root);
    tqClass* x = m_set.addClass("tqX");
    tqClass* y = m_set.addClass("tqY");
    tqClass* z = m_set.addClass("tqZ");
    tqClass* classClass = m_set.addClass("tqClass");
    tqClass* enumClass = m_set.addClass("tqClassEnum");
    tqClass* memberClass = m_set.addClass("tqClassMember");
    // These two members make tqClass a bridge: it is not filed itself, yet tqClassMember can be
    // reached only through it.
    m_set.addMember(classClass, "declaredMembers", M::TYPE_SIMPLEARRAY, M::TYPE_STRUCT, memberClass);
    m_set.addMember(classClass, "declaredEnums", M::TYPE_SIMPLEARRAY, M::TYPE_STRUCT, enumClass);
    tqClass* klass = m_set.addClass("tqK", parent);
    m_set.addMember(klass, "x", M::TYPE_POINTER, M::TYPE_STRUCT, x);
    m_set.addMember(klass, "plain", M::TYPE_INT32);
    m_set.addMember(klass, "y", M::TYPE_STRUCT, M::TYPE_VOID, y);
    m_set.addMember(klass, "meta", M::TYPE_POINTER, M::TYPE_STRUCT, classClass);
    m_set.addMember(x, "z", M::TYPE_ARRAY, M::TYPE_STRUCT, z);
    // Leads from tqZ back to tqK, so a walk that did not remember visited classes would never end.
    m_set.addMember(z, "back", M::TYPE_POINTER, M::TYPE_STRUCT, klass); // a cycle

    ValidatedClassNameRegistry* registry = new ValidatedClassNameRegistry();
    // One registration starts the whole walk. Parents give tqParent and then tqRoot, the pointer
    // and struct members give tqX and tqY, tqX's array member gives tqZ, and the meta pointer
    // leads through tqClass to tqClassMember. The int member leads nowhere.
    registry->registerClass(klass);
    EXPECT_EQ(sorted(namesOf(*registry)),
              (std::vector<std::string>{"tqClassMember", "tqK", "tqParent", "tqRoot", "tqX", "tqY", "tqZ"}))
        << "tqClass and tqClassEnum are never pulled in, but the walk goes on through them";
    EXPECT_EQ(registry->getClassByName("tqX"), x);
    registry->removeReference();
}

TEST_F(ClassNameRegistryTest, ValidatedRegistryKeepsClassesItAlreadyHasByName)
{
    tqClass* x = m_set.addClass("tqX");
    tqClass* knownX = m_set.addClass("tqX");
    tqClass* w = m_set.addClass("tqW");
    // Only x, not knownX, refers to tqW. Finding tqW later therefore shows that the walk followed
    // x's members even though its name was already taken.
    m_set.addMember(x, "w", M::TYPE_POINTER, M::TYPE_STRUCT, w);
    tqClass* klass = m_set.addClass("tqK");
    m_set.addMember(klass, "x", M::TYPE_POINTER, M::TYPE_STRUCT, x);

    ValidatedClassNameRegistry* registry = new ValidatedClassNameRegistry();
    // Must come before klass, so that the name tqX is already filed when the walk reaches x. The
    // existing entry is kept, unlike a second registerClass on a plain dynamic registry, which
    // replaces it.
    registry->registerClass(knownX);
    registry->registerClass(klass);
    EXPECT_EQ(registry->getClassByName("tqX"), knownX);
    EXPECT_EQ(registry->getClassByName("tqW"), w) << "the walk goes on through a class it skipped";
    registry->removeReference();
}

TEST_F(ClassNameRegistryTest, ValidatedRegistryConstructedOverARegistryValidatesItsClasses)
{
    tqClass* x = m_set.addClass("tqX");
    tqClass* klass = m_set.addClass("tqK");
    m_set.addMember(klass, "x", M::TYPE_POINTER, M::TYPE_STRUCT, x);
    std::vector<const tqClass*> list = m_set.list({klass});
    tqStaticClassNameRegistry source(list.data(), 6, "Tarqo-6.0.0-r1");
    // The source lists tqK alone. That tqX is found as well shows that the constructor follows
    // members instead of just copying the source's list.
    ValidatedClassNameRegistry* registry = new ValidatedClassNameRegistry(&source);
    EXPECT_EQ(registry->getClassByName("tqK"), klass);
    EXPECT_EQ(registry->getClassByName("tqX"), x);
    registry->removeReference();
}

TEST_F(ClassNameRegistryTest, ValidatedRegistryWalksLongChainsWithoutRecursion)
{
    // Long enough that a walk using one stack frame or more per link could exhaust the stack.
    const int length = 20000;
    std::vector<tqClass*> chain;
    std::vector<std::string> names;
    for (int i = 0; i < length; ++i)
    {
        chain.push_back(m_set.addClass(("tqLink" + std::to_string(i)).c_str()));
    }
    // Stops one short of the end, so the last link has no member and ends the chain.
    for (int i = 0; i + 1 < length; ++i)
    {
        m_set.addMember(chain[i], "next", M::TYPE_POINTER, M::TYPE_STRUCT, chain[i + 1]);
    }
    ValidatedClassNameRegistry* registry = new ValidatedClassNameRegistry();
    registry->registerClass(chain[0]);
    // Only the first link was registered, so a full count means that the walk followed all 19999
    // pointers.
    EXPECT_EQ(registry->m_map.getSize(), length);
    EXPECT_EQ(registry->getClassByName("tqLink19999"), chain.back());
    registry->removeReference();
}
