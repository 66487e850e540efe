/*
 * Checks how an older release's registry answers for classes that only a newer release knows: it
 * copies the newer class, ties the copy to its own classes where it has them, and keeps it under
 * the older name. The fixture, rebuilt for each test, makes both releases out of synthetic
 * classes; a lookup tries the older registry's own map first, then goes through the renames to the
 * newer registry. Pointers that differ from the source prove a copy, equal ones prove reuse, and
 * the count of bound classes shows whether a lookup copied anything.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/Base/Support/tqTestMemory.h"
#include "Common/Base/Memory/tqMemory.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Serialize/Util/tqBindingClassNameRegistry.h"
#include "Common/Serialize/Util/tqDynamicClassNameRegistry.h"
#include "Tests/Serialize/Support/tqTestClassSet.h"

namespace
{
typedef tqClassMember M;

// Two synthetic releases. The newer one ("next") is what the older registry falls back to; the older one
// has its own, smaller set of classes.
class BindingClassNameRegistryTest : public ::testing::Test
{
protected:
    // The order in which members are added matters: the tests address them by index, so tqShape
    // has material at 0, kind at 1, sharedA at 2, sharedB at 3 and hidden at 4. A member added in
    // between shifts the indices and the expected offsets.
    BindingClassNameRegistryTest()
    {
        // The newer release.
        m_newBase = m_set.addClass("tqBase");
        m_set.addMember(m_newBase, "id", M::TYPE_INT32);
        m_hidden = m_set.addClass("tqHidden");
        // The class is still registered with the newer release below, so a lookup that gives null
        // is due to this flag and not to an unknown name.
        m_hidden->getFlags() = tqClass::FLAGS_NOT_SERIALIZABLE;
        m_material = m_set.addClass("tqMaterial");
        m_shape = m_set.addClass("tqShape", m_newBase);
        // This enum is declared by no class, whereas Kind belongs to tqShape. The copy has to
        // treat them differently: Kind is reached through the copied class's own enum array, while
        // this one needs a separate copy that sharedA and sharedB then share.
        m_freeEnum = m_set.addFreeEnum("Shared", {{1, "ONE"}, {2, "TWO"}});
        m_kind = m_set.addEnum(m_shape, "Kind", {{0, "BOX"}, {1, "SPHERE"}});
        m_set.addMember(m_shape, "material", M::TYPE_POINTER, M::TYPE_STRUCT, m_material);
        m_set.addMember(m_shape, "kind", M::TYPE_ENUM, M::TYPE_UINT8, nullptr, m_kind);
        m_set.addMember(m_shape, "sharedA", M::TYPE_ENUM, M::TYPE_UINT16, nullptr, m_freeEnum);
        m_set.addMember(m_shape, "sharedB", M::TYPE_FLAGS, M::TYPE_UINT16, nullptr, m_freeEnum);
        m_set.addMember(m_shape, "hidden", M::TYPE_POINTER, M::TYPE_STRUCT, m_hidden);
        m_set.addMember(m_material, "shape", M::TYPE_POINTER, M::TYPE_STRUCT, m_shape); // a cycle
        m_set.addMember(m_material, "color", M::TYPE_UINT32);
        m_newThing = m_set.addClass("tqNewThing");
        m_set.addMember(m_newThing, "shape", M::TYPE_STRUCT, M::TYPE_VOID, m_shape);
        m_next = new tqDynamicClassNameRegistry();
        for (const tqClass* c : {m_newBase, m_hidden, m_material, m_shape, m_newThing})
        {
            m_next->registerClass(c);
        }

        // The older release: its base has two more members; tqNewThing was called tqOldThing.
        m_oldBase = m_set.addClass("tqBase", nullptr, 12);
        // The last argument is the offset: three 4-byte values at 0, 4 and 8 fill the 12 bytes
        // given as the class size. That size differs from the newer tqBase, which has only id, so
        // a copied tqShape shows by its offsets which parent it was laid out after.
        m_set.addMember(m_oldBase, "id", M::TYPE_INT32, M::TYPE_VOID, nullptr, nullptr, 0, 0, 0);
        m_set.addMember(m_oldBase, "extra", M::TYPE_INT32, M::TYPE_VOID, nullptr, nullptr, 0, 0, 4);
        m_set.addMember(m_oldBase, "extra2", M::TYPE_INT32, M::TYPE_VOID, nullptr, nullptr, 0, 0, 8);
        m_registry = new tqBindingClassNameRegistry(m_renames, m_next);
        m_registry->setName("Tarqo-Old");
        m_registry->registerClass(m_oldBase);
    }

    // The older registry goes first because it falls back to the newer one. The classes in m_set
    // are destroyed after this body has run, so they outlive both registries that point at them.
    ~BindingClassNameRegistryTest() override
    {
        m_registry->removeReference();
        m_next->removeReference();
    }

    // Bytes in use in the pool. The thread's cached memory is given back first, since blocks held
    // there would blur a comparison of two readings.
    static tqUint32 inUse(tqTestMemory& memory)
    {
        memory.getThreadMemory().releaseCachedMemory();
        tqMemoryStatistics statistics;
        memory.getPool().calculateStatistics(statistics);
        return statistics.m_inUse;
    }

    // Declared first, so it is constructed before the class set and destroyed after it; moving it
    // down would change which members live inside its lifetime.
    tqTestMemory m_memory;
    tqTestClassSet m_set;
    // Pairs of old name and new name, ended by a null pair. The initializer runs before the
    // constructor body, which hands the array to the registry.
    const tqClassRenameEntry m_renames[2] = {{"tqOldThing", "tqNewThing"}, {nullptr, nullptr}};
    tqClass* m_newBase;
    tqClass* m_hidden;
    tqClass* m_material;
    tqClass* m_shape;
    tqClass* m_newThing;
    tqClass* m_oldBase;
    const tqClassEnum* m_kind;
    const tqClassEnum* m_freeEnum;
    tqDynamicClassNameRegistry* m_next;
    tqBindingClassNameRegistry* m_registry;
};
} // namespace

TEST_F(BindingClassNameRegistryTest, OwnClassesComeFirst)
{
    EXPECT_EQ(m_registry->getClassByName("tqBase"), m_oldBase);
    // Registering a class does not count as binding; only copies made from the newer release do.
    EXPECT_EQ(m_registry->getNumBoundClasses(), 0);
    EXPECT_EQ(m_registry->getClassByNameLocal("tqShape"), nullptr) << "the local lookup binds nothing";
    EXPECT_EQ(m_registry->getNumBoundClasses(), 0);
}

TEST_F(BindingClassNameRegistryTest, ANewerClassIsCopiedAndBoundToThisReleasesClasses)
{
    const tqClass* shape = m_registry->getClassByName("tqShape");
    ASSERT_NE(shape, nullptr);
    EXPECT_NE(shape, m_shape);
    EXPECT_STREQ(shape->getName(), "tqShape");
    EXPECT_NE(shape->getName(), m_shape->getName()) << "names are copies";
    EXPECT_EQ(shape->getParent(), m_oldBase) << "the parent is this release's class of that name";
    ASSERT_EQ(shape->getNumDeclaredMembers(), 5);

    // Both directions of the cycle are checked: the material member leads to a copied tqMaterial,
    // whose member 0 must lead back to this same tqShape copy and not to the newer release's class
    // or a second copy.
    const tqClassMember& material = shape->getDeclaredMember(0);
    ASSERT_NE(material.getClass(), nullptr);
    EXPECT_NE(material.getClass(), m_material) << "a class only the next release has is copied too";
    EXPECT_STREQ(material.getClass()->getName(), "tqMaterial");
    EXPECT_EQ(material.getClass()->getDeclaredMember(0).getClass(), shape) << "the cycle closes on the copy";
    // The two are tqShape and tqMaterial. tqBase is the older release's own class and tqHidden is
    // dropped, so neither adds to the count.
    EXPECT_EQ(m_registry->getNumBoundClasses(), 2);

    const tqClassMember& kind = shape->getDeclaredMember(1);
    ASSERT_EQ(shape->getNumDeclaredEnums(), 1);
    EXPECT_EQ(kind.getEnumClass(), &shape->getDeclaredEnum(0)) << "a declared enum moves to the copy's enum";
    EXPECT_STREQ(shape->getDeclaredEnum(0).getName(), "Kind");
    EXPECT_STREQ(shape->getDeclaredEnum(0).getItem(1).getName(), "SPHERE");
    EXPECT_NE(shape->getDeclaredEnum(0).getItem(1).getName(), m_kind->getItem(1).getName());

    const tqClassEnum* sharedA = shape->getDeclaredMember(2).getEnumClass();
    const tqClassEnum* sharedB = shape->getDeclaredMember(3).getEnumClass();
    ASSERT_NE(sharedA, nullptr);
    EXPECT_NE(sharedA, m_freeEnum) << "an enum of another class is copied";
    EXPECT_EQ(sharedA, sharedB) << "once per member array";
    EXPECT_EQ(sharedA->getNumItems(), 2);

    EXPECT_EQ(shape->getDeclaredMember(4).getClass(), nullptr) << "a not-serializable class is dropped";
    EXPECT_EQ(shape->getDeclaredMember(0).m_attributes, nullptr);
}

TEST_F(BindingClassNameRegistryTest, CopiesAreLaidOutForTheHostWithThisReleasesParent)
{
    const tqClass* shape = m_registry->getClassByName("tqShape");
    ASSERT_NE(shape, nullptr);
    const int p = int(sizeof(void*));
    // After the older base's 12 bytes: a pointer, a byte, two 16-bit values, a pointer.
    const int material = 16;
    // With 8-byte pointers: the parent ends at 12, so the first pointer is aligned up to 16. The
    // byte follows at 24, the 16-bit values at 26 and 28, and the last pointer moves from 30 up to
    // 32, which gives a size of 40.
    EXPECT_EQ(shape->getDeclaredMember(0).getOffset(), material);
    EXPECT_EQ(shape->getDeclaredMember(1).getOffset(), material + p);
    EXPECT_EQ(shape->getDeclaredMember(2).getOffset(), material + p + 2);
    EXPECT_EQ(shape->getDeclaredMember(3).getOffset(), material + p + 4);
    EXPECT_EQ(shape->getDeclaredMember(4).getOffset(), material + 2 * p);
    EXPECT_EQ(shape->getObjectSize(), material + 3 * p);
    const tqClass* materialCopy = shape->getDeclaredMember(0).getClass();
    // A pointer at 0 and a 4-byte color at p; with 8-byte pointers the 12 bytes are padded to 16
    // so that the size stays a multiple of the alignment.
    EXPECT_EQ(materialCopy->getObjectSize(), 2 * p);
    EXPECT_EQ(materialCopy->getDeclaredMember(1).getOffset(), p);
}

TEST_F(BindingClassNameRegistryTest, ACopyIsBuiltOnceAndThenFoundInTheOwnMap)
{
    const tqClass* first = m_registry->getClassByName("tqShape");
    const tqInt32 bound = m_registry->getNumBoundClasses();
    EXPECT_EQ(m_registry->getClassByName("tqShape"), first);
    EXPECT_EQ(m_registry->getClassByNameLocal("tqShape"), first);
    EXPECT_EQ(m_registry->getClassByName("tqMaterial"), first->getDeclaredMember(0).getClass())
        << "classes copied along the way are registered too";
    EXPECT_EQ(m_registry->getNumBoundClasses(), bound);
}

TEST_F(BindingClassNameRegistryTest, RenamedClassesAreCopiedUnderTheOldName)
{
    const tqClass* thing = m_registry->getClassByName("tqOldThing");
    ASSERT_NE(thing, nullptr);
    EXPECT_STREQ(thing->getName(), "tqOldThing");
    EXPECT_EQ(m_registry->getClassByNameLocal("tqOldThing"), thing);
    EXPECT_EQ(m_registry->getClassByNameLocal("tqNewThing"), nullptr);
    // The embedded struct is this release's copy, so the size follows the older layout.
    const tqClass* shape = thing->getDeclaredMember(0).getClass();
    ASSERT_NE(shape, nullptr);
    EXPECT_STREQ(shape->getName(), "tqShape");
    EXPECT_EQ(shape->getParent(), m_oldBase);
    // The struct is the only member and there is no parent, so the two sizes must be equal. A size
    // carried over from the newer release would miss the larger tqBase inside the embedded
    // tqShape.
    EXPECT_EQ(thing->getObjectSize(), shape->getObjectSize());
}

TEST_F(BindingClassNameRegistryTest, NamesThatCannotBeBoundGiveNull)
{
    struct Case
    {
        const char* m_name;
        const char* m_why;
    };
    const Case cases[] = {
        {"tqHidden", "not serializable in the next release"},
        {"tqMissing", "unknown to the next release"},
        {nullptr, "no name"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(m_registry->getClassByName(c.m_name), nullptr) << c.m_why;
    }
    // A failed lookup must leave nothing behind, not even a partly built copy.
    EXPECT_EQ(m_registry->getNumBoundClasses(), 0);
    tqBindingClassNameRegistry* alone = new tqBindingClassNameRegistry(nullptr, nullptr);
    EXPECT_EQ(alone->getClassByName("tqShape"), nullptr) << "no next registry";
    alone->removeReference();
}

// The renames map old names forward only: the next release's name is still found there, and its copy
// takes the name the renames give back.
TEST_F(BindingClassNameRegistryTest, TheNewNameOfARenamedClassGivesACopyUnderTheOldName)
{
    const tqClass* copy = m_registry->getClassByName("tqNewThing");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->getName(), "tqOldThing");
    EXPECT_EQ(m_registry->getClassByNameLocal("tqOldThing"), copy);
    // The asked name is not the copy's: asking again finds the same copy rather than making another.
    const tqInt32 bound = m_registry->getNumBoundClasses();
    EXPECT_EQ(m_registry->getClassByName("tqNewThing"), copy);
    EXPECT_EQ(m_registry->getNumBoundClasses(), bound);
}

TEST_F(BindingClassNameRegistryTest, RenamesAddedLaterApply)
{
    tqClass* renamedShape = m_set.addClass("tqShapeV2");
    // Registered after the older registry was built on m_next: the fallback is asked at lookup
    // time, so classes added later are found.
    m_next->registerClass(renamedShape);
    tqStringMap renames;
    // The map holds integers, so the new name is stored as its address. A string literal lives for
    // the whole program, which keeps that address valid for later lookups.
    renames.insert("tqShapeV1", reinterpret_cast<tqUlong>("tqShapeV2"));
    m_registry->addRenameMap(renames);
    const tqClass* copy = m_registry->getClassByName("tqShapeV1");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->getName(), "tqShapeV1");
    const tqClassRenameEntry more[] = {{"tqAncient", "tqMaterial"}, {nullptr, nullptr}};
    // Nothing has copied tqMaterial so far in this test, since tqShapeV2 has no members, so its
    // first copy can take the name tqAncient. The null list that follows must be accepted and
    // leave these renames in force.
    m_registry->addRenames(more);
    m_registry->addRenames(nullptr);
    const tqClass* ancient = m_registry->getClassByName("tqAncient");
    ASSERT_NE(ancient, nullptr);
    EXPECT_STREQ(ancient->getName(), "tqAncient");
}

TEST_F(BindingClassNameRegistryTest, DefaultsAreCopiedAndAnEmptyDefaultsBlockIsDropped)
{
    // Offsets of two members, then the value of the second one's default.
    struct Defaults
    {
        tqInt32 m_offsets[2];
        tqInt32 m_value;
    };
    // An offset counts from the start of the block, and -1 means no default. Two 4-byte offsets
    // put m_value at 8, so y has the default 42 and x has none. The blocks are static because the
    // classes keep pointers to them and outlive the test body.
    static const Defaults withDefault = {{-1, 8}, 42};
    static const Defaults withoutDefault = {{-1, -1}, 0};
    tqClass* a = m_set.addClass("tqWithDefault");
    m_set.addMember(a, "x", M::TYPE_INT32);
    m_set.addMember(a, "y", M::TYPE_INT32);
    a->m_defaults = &withDefault;
    tqClass* b = m_set.addClass("tqWithoutDefault");
    m_set.addMember(b, "x", M::TYPE_INT32);
    m_set.addMember(b, "y", M::TYPE_INT32);
    b->m_defaults = &withoutDefault;
    m_next->registerClass(a);
    m_next->registerClass(b);

    const tqClass* copyA = m_registry->getClassByName("tqWithDefault");
    ASSERT_NE(copyA, nullptr);
    ASSERT_NE(copyA->getDefaults(), nullptr);
    EXPECT_NE(copyA->getDefaults(), &withDefault);
    const void* address = nullptr;
    const tqClassMember* member = nullptr;
    ASSERT_EQ(copyA->getDefaultAddress(1, address, member), TQ_SUCCESS);
    EXPECT_EQ(*static_cast<const tqInt32*>(address), 42);
    // Member x has the offset -1, so it must fail although the class does have a defaults block.
    EXPECT_EQ(copyA->getDefaultAddress(0, address, member), TQ_FAILURE);

    const tqClass* copyB = m_registry->getClassByName("tqWithoutDefault");
    ASSERT_NE(copyB, nullptr);
    EXPECT_EQ(copyB->getDefaults(), nullptr) << "no bytes would be left to hold the offsets";
    EXPECT_EQ(copyB->getDefaultAddress(1, address, member), TQ_FAILURE);
}

// A single lookup of the first link has to bind all 3000 classes. Following each pointer with a
// nested call would make the stack depth grow with the length of the chain.
TEST_F(BindingClassNameRegistryTest, LongChainsOfNewClassesBindWithoutRecursion)
{
    const int length = 3000;
    std::vector<tqClass*> chain;
    for (int i = 0; i < length; ++i)
    {
        chain.push_back(m_set.addClass(("tqLink" + std::to_string(i)).c_str()));
    }
    // Stops one short, so the last link has no member and ends the chain.
    for (int i = 0; i + 1 < length; ++i)
    {
        m_set.addMember(chain[i], "next", M::TYPE_POINTER, M::TYPE_STRUCT, chain[i + 1]);
    }
    for (tqClass* c : chain)
    {
        m_next->registerClass(c);
    }
    const tqClass* first = m_registry->getClassByName("tqLink0");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m_registry->getNumBoundClasses(), length);
    const tqClass* c = first;
    // Takes 2999 steps from tqLink0, which ends on tqLink2999; a link left unbound shows up as a
    // null class on the way.
    for (int i = 0; i + 1 < length; ++i)
    {
        c = c->getDeclaredMember(0).getClass();
        ASSERT_NE(c, nullptr);
    }
    EXPECT_STREQ(c->getName(), "tqLink2999");
}

TEST_F(BindingClassNameRegistryTest, DestroyingTheRegistryFreesEveryCopy)
{
    // Read after the fixture is complete, so the difference comes from the second registry alone.
    // The fixture's own registry is not used here, as its copies would stay in use until the
    // destructor.
    const tqUint32 before = inUse(m_memory);
    tqBindingClassNameRegistry* registry = new tqBindingClassNameRegistry(m_renames, m_next);
    registry->registerClass(m_oldBase);
    ASSERT_NE(registry->getClassByName("tqShape"), nullptr);
    // Its embedded struct is the tqShape bound just before, so the registry now holds a copy
    // reached both by name and through another copy, which must be freed exactly once.
    ASSERT_NE(registry->getClassByName("tqOldThing"), nullptr);
    EXPECT_GT(inUse(m_memory), before);
    registry->removeReference();
    // Exact equality also shows that m_oldBase, registered here but owned by the class set, was
    // not freed along with the copies.
    EXPECT_EQ(inUse(m_memory), before);
}
