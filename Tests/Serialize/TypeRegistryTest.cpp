/*
 * Tests how loaded objects are tied to their types: by name through the type-info registry, by
 * virtual table through the vtable-class registry, and through the built-in registry that feeds
 * both along with the class names. The TypeRegistryTest cases build registries by hand on plain
 * test memory and release them by reference count. The TypeRegistryStartUpTest cases start a
 * tqSerializeTestSystem first and use the singletons it creates, so the system must be alive
 * before a singleton is read.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Tests/Base/Support/tqTestMemory.h"
#include "Common/Base/Monitor/tqMonitorStreamColorTable.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Types/LocalFrame/tqLocalFrameGroup.h"
#include "Common/Base/Types/LocalFrame/tqSimpleLocalFrame.h"
#include "Common/Serialize/Classes/tqBaseClasses.h"
#include "Common/Serialize/Classes/tqBaseReflectedTypes.h"
#include "Common/Serialize/Util/tqBuiltinTypeRegistry.h"
#include "Common/Serialize/Util/tqDefaultClassNameRegistry.h"
#include "Common/Serialize/Util/tqTypeInfoRegistry.h"
#include "Common/Serialize/Util/tqVtableClassRegistry.h"
#include "Tests/Serialize/Support/tqSerializeTestSystem.h"
#include "Tests/Serialize/Support/tqTestClassSet.h"

namespace
{
int s_finishCalls = 0;
int s_finishFlag = 0;
int s_cleanupCalls = 0;

void countFinish(void*, int flag)
{
    s_finishCalls++;
    s_finishFlag = flag;
}
void countCleanup(void*)
{
    s_cleanupCalls++;
}

// Reads the first word of an object, where the common C++ ABIs keep the virtual table pointer of a
// polymorphic class. The copy through memcpy avoids breaking the aliasing rules.
const void* vtableOf(const void* object)
{
    const void* vtable;
    std::memcpy(&vtable, object, sizeof(vtable));
    return vtable;
}

class TypeRegistryTest : public ::testing::Test
{
protected:
    // The counters are global and survive from one test to the next, so the exact counts expected
    // below need this reset.
    void SetUp() override
    {
        s_finishCalls = 0;
        s_cleanupCalls = 0;
    }
    tqTestMemory m_memory;
};
} // namespace

TEST_F(TypeRegistryTest, TypeInfoRegistryFindsFinishesAndCleansUpByName)
{
    // The registry hands back the address of the very record it was given, so these locals have to
    // outlive their use through it.
    tqTypeInfo a = {"tqA", &countFinish, &countCleanup, nullptr};
    tqTypeInfo secondA = {"tqA", nullptr, nullptr, nullptr};
    tqTypeInfo b = {"tqB", nullptr, nullptr, nullptr};
    tqTypeInfoRegistry* registry = new tqTypeInfoRegistry();
    registry->registerTypeInfo(&a);
    registry->registerTypeInfo(&b);
    // A null record is accepted and changes nothing that the lookups below can see.
    registry->registerTypeInfo(nullptr);
    EXPECT_EQ(registry->findTypeInfo("tqA"), &a);
    EXPECT_EQ(registry->findTypeInfo("tqC"), nullptr);

    int object = 0;
    // The name alone selects the record; the object is passed on to its function untyped. The
    // finish function receives 1 as its flag.
    EXPECT_EQ(registry->finishLoadedObject(&object, "tqA"), &a);
    EXPECT_EQ(s_finishCalls, 1);
    EXPECT_EQ(s_finishFlag, 1);
    EXPECT_EQ(registry->cleanupLoadedObject(&object, "tqA"), &a);
    EXPECT_EQ(s_cleanupCalls, 1);
    EXPECT_EQ(registry->finishLoadedObject(&object, "tqB"), &b) << "a record without functions";
    EXPECT_EQ(registry->cleanupLoadedObject(&object, "tqMissing"), nullptr);
    // Still one call: finishing as tqB found a record without a finish function, and the missing
    // name was only used for cleanup.
    EXPECT_EQ(s_finishCalls, 1);

    tqTypeInfoRegistry* other = new tqTypeInfoRegistry();
    other->registerTypeInfo(&secondA);
    // After the merge the name tqA leads to the record of the other registry, while tqB, which the
    // other lacks, keeps its own.
    registry->merge(*other);
    EXPECT_EQ(registry->findTypeInfo("tqA"), &secondA) << "merged records replace those of the same name";
    EXPECT_EQ(registry->findTypeInfo("tqB"), &b);
    other->removeReference();
    registry->removeReference();
}

TEST_F(TypeRegistryTest, VtableRegistryFindsTheClassOfAnObjectByItsFirstWord)
{
    tqTestClassSet set;
    const tqClass* klass = set.addClass("tqTable");
    tqVtableClassRegistry* registry = new tqVtableClassRegistry();
    // A real polymorphic object is needed here, as the lookup reads its first word. The class it
    // is registered with is an arbitrary descriptor from the set, which shows that the registry
    // does not compare names.
    tqMonitorStreamColorTable* table = new tqMonitorStreamColorTable();
    EXPECT_EQ(registry->getClassFromVirtualInstance(table), nullptr) << "never registered";
    registry->registerVtable(vtableOf(table), klass);
    EXPECT_EQ(registry->getClassFromVirtualInstance(table), klass);
    EXPECT_EQ(registry->getClassFromVirtualInstance(nullptr), nullptr);
    const tqClass* other = set.addClass("tqOther");
    registry->registerVtable(vtableOf(table), other);
    EXPECT_EQ(registry->getClassFromVirtualInstance(table), other) << "replaced";
    // The made-up address serves only as a second key. It gives the map two entries with the same
    // class, and getClasses reports one class per entry without removing duplicates.
    registry->registerVtable(reinterpret_cast<const void*>(0x10), other);
    tqArray<const tqClass*> classes;
    registry->getClasses(classes);
    EXPECT_EQ(classes.getSize(), 2) << "a class registered for two tables comes twice";

    tqVtableClassRegistry* merged = new tqVtableClassRegistry();
    merged->merge(*registry);
    EXPECT_EQ(merged->getClassFromVirtualInstance(table), other);
    table->removeReference();
    merged->removeReference();
    registry->removeReference();
}

// Of the three records only the first is registered: the second has a null vtable and is skipped,
// and the class list ends before the third is reached. The skipped record must still use up its
// class, or later pairs would shift.
TEST_F(TypeRegistryTest, RegisterListWalksBothListsInStepAndSkipsRecordsWithoutVtable)
{
    tqTestClassSet set;
    const tqClass* a = set.addClass("tqA");
    const tqClass* b = set.addClass("tqB");
    const tqClass* c = set.addClass("tqC");
    tqTypeInfo withTable = {"tqA", nullptr, nullptr, reinterpret_cast<const void*>(0x100)};
    tqTypeInfo withoutTable = {"tqB", nullptr, nullptr, nullptr};
    tqTypeInfo lastTable = {"tqC", nullptr, nullptr, reinterpret_cast<const void*>(0x200)};
    const tqTypeInfo* const infos[] = {&withTable, &withoutTable, &lastTable, nullptr};
    const tqClass* const shortList[] = {a, b, nullptr}; // ends first
    tqVtableClassRegistry* registry = new tqVtableClassRegistry();
    registry->registerList(infos, shortList);
    EXPECT_EQ(registry->m_map.getSize(), 1);
    // A variable holding the address acts as an object whose first word is its virtual table
    // pointer, so no real class is needed for the lookup.
    const void* table = reinterpret_cast<const void*>(0x100);
    EXPECT_EQ(registry->getClassFromVirtualInstance(&table), a);
    (void)c;
    registry->removeReference();
}

// Without a started system the type-info singleton is null, and create answers with null instead
// of building a registry on missing parts.
TEST_F(TypeRegistryTest, BuiltinTypeRegistryWaitsForTheThreeRegistries)
{
    EXPECT_EQ(tqSingleton<tqTypeInfoRegistry>::s_instance, nullptr);
    EXPECT_EQ(tqDefaultBuiltinTypeRegistry::create(), nullptr);
}

TEST(TypeRegistryStartUpTest, TheBuiltinTypesAreKnownAfterStartUp)
{
    tqSerializeTestSystem system;
    ASSERT_TRUE(system.isStarted());
    tqBuiltinTypeRegistry* builtin = tqSingleton<tqBuiltinTypeRegistry>::s_instance;
    ASSERT_NE(builtin, nullptr);
    EXPECT_EQ(builtin->getTypeInfoRegistry(), tqSingleton<tqTypeInfoRegistry>::s_instance);
    EXPECT_EQ(builtin->getClassNameRegistry(), tqSingleton<tqDefaultClassNameRegistry>::s_instance);
    EXPECT_EQ(builtin->getVtableClassRegistry(), tqSingleton<tqVtableClassRegistry>::s_instance);
    EXPECT_STREQ(builtin->getClassNameRegistry()->getName(), "Tarqo-6.5.0-r1");

    // Every one of the 38 built-in names, and 37 type records.
    int numClasses = 0;
    // The list ends with a null pointer. Looking each name up must give the same descriptor, so
    // two classes sharing a name would fail here as well as in the map size below.
    for (const tqClass* const* c = tqDefaultBuiltinTypeRegistry::builtinClasses; *c != nullptr; ++c)
    {
        EXPECT_EQ(builtin->getClassNameRegistry()->getClassByName((*c)->getName()), *c) << (*c)->getName();
        numClasses++;
    }
    EXPECT_EQ(numClasses, 38);
    EXPECT_EQ(builtin->getClassNameRegistry()->m_map.getSize(), 38);
    int numInfos = 0;
    for (const tqTypeInfo* const* t = tqDefaultBuiltinTypeRegistry::builtinTypeInfos; *t != nullptr; ++t)
    {
        // Record i and class i must carry the same name, as the two lists are paired by position.
        // With 38 classes and 37 records, the class left over has to stand last, at index 37;
        // elsewhere it would shift the pairs after it.
        EXPECT_STREQ((*t)->getTypeName(), tqDefaultBuiltinTypeRegistry::builtinClasses[numInfos]->getName());
        EXPECT_EQ(builtin->getTypeInfoRegistry()->findTypeInfo((*t)->getTypeName()), *t);
        numInfos++;
    }
    EXPECT_EQ(numInfos, 37);
    EXPECT_EQ(builtin->getTypeInfoRegistry()->findTypeInfo("tqLocalFrame"), nullptr);

    // The five types with a virtual table are found from their objects.
    tqMonitorStreamColorTable* table = new tqMonitorStreamColorTable();
    tqLocalFrameGroup* group = new tqLocalFrameGroup("g");
    tqSimpleLocalFrame* frame = new tqSimpleLocalFrame();
    tqVtableClassRegistry* vtables = builtin->getVtableClassRegistry();
    EXPECT_EQ(vtables->getClassFromVirtualInstance(table), &tqMonitorStreamColorTableClass);
    EXPECT_EQ(vtables->getClassFromVirtualInstance(group), &tqLocalFrameGroupClass);
    EXPECT_EQ(vtables->getClassFromVirtualInstance(frame), &tqSimpleLocalFrameClass);
    // The count includes two types beyond the three looked up above, and rules out entries for
    // built-in types without a virtual table.
    EXPECT_EQ(vtables->m_map.getSize(), 5);
    table->removeReference();
    group->removeReference();
    frame->removeReference();
}

TEST(TypeRegistryStartUpTest, LoadedObjectsAreFinishedAndCleanedUpInPlace)
{
    tqSerializeTestSystem system;
    tqTypeInfoRegistry* types = tqSingleton<tqTypeInfoRegistry>::s_instance;
    ASSERT_NE(types, nullptr);

    // A colour table as a loader leaves it: its bytes without a virtual table, not heap-owned.
    alignas(tqMonitorStreamColorTable) unsigned char bytes[sizeof(tqMonitorStreamColorTable)] = {};
    // The bytes come from a constructed object so that the other members hold valid values; only
    // the first word is then cleared, which leaves the finish function to supply the virtual table
    // pointer.
    tqMonitorStreamColorTable reference;
    std::memcpy(bytes, static_cast<const void*>(&reference), sizeof(bytes));
    std::memset(bytes, 0, sizeof(void*));
    const tqTypeInfo* info = types->finishLoadedObject(bytes, "tqMonitorStreamColorTable");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(vtableOf(bytes), vtableOf(&reference));
    // The call works on the raw bytes as an object, which goes further than comparing the virtual
    // table pointer.
    tqMonitorStreamColorTable* loaded = reinterpret_cast<tqMonitorStreamColorTable*>(bytes);
    EXPECT_EQ(loaded->findColor("anything"), 0xFFFFFFFFu) << "a working object";
    EXPECT_EQ(types->cleanupLoadedObject(bytes, "tqMonitorStreamColorTable"), info);
    // The record is looked up and returned even though there is no object to finish.
    EXPECT_EQ(types->finishLoadedObject(nullptr, "tqReferencedObject") != nullptr, true) << "null is ignored";

    // tqAabb has no finish function: the record comes back and the object is untouched.
    tqAabb box;
    // The pattern fills the whole box, so a write by the finish step to any byte that changes its
    // value would show in the comparison.
    std::memset(&box, 0x5A, sizeof(box));
    tqAabb copy = box;
    const tqTypeInfo* aabb = types->finishLoadedObject(&box, "tqAabb");
    ASSERT_NE(aabb, nullptr);
    EXPECT_FALSE(aabb->hasFinishFunction());
    EXPECT_EQ(std::memcmp(&box, &copy, sizeof(box)), 0);
    EXPECT_TRUE(types->findTypeInfo("tqBitField")->hasFinishFunction());
}

// Compares the memory in use before and after cleaning up two bit fields, one that owns its words
// and one that borrows them from the stack.
TEST(TypeRegistryStartUpTest, CleanupFreesOwnedArraysOnly)
{
    tqSerializeTestSystem system;
    tqTypeInfoRegistry* types = tqSingleton<tqTypeInfoRegistry>::s_instance;
    ASSERT_NE(types, nullptr);
    tqMemoryStatistics before;
    // Blocks cached by the thread are given back before each measurement; otherwise a freed block
    // waiting in the cache could distort the comparison.
    tqThreadMemory::getInstance().releaseCachedMemory();
    system.m_memory.m_pool->calculateStatistics(before);

    alignas(tqBitField) unsigned char owned[sizeof(tqBitField)];
    // Placement new into a plain buffer means that no destructor runs at the end of the scope, so
    // the words allocated next can only be freed by cleanupLoadedObject.
    tqBitField* bits = new (owned) tqBitField();
    bits->m_words.setSize(100, 0);
    types->cleanupLoadedObject(bits, "tqBitField");

    tqUint32 buffer[4] = {1, 2, 3, 4};
    alignas(tqBitField) unsigned char notOwned[sizeof(tqBitField)];
    tqBitField* loaned = new (notOwned) tqBitField();
    // The array is told to use the four stack words without owning them. Cleanup must not hand
    // this memory to the allocator, and the last word is checked to be unchanged.
    loaned->m_words.setDataUserFree(buffer, 4, 4);
    types->cleanupLoadedObject(loaned, "tqBitField");
    EXPECT_EQ(buffer[3], 4u);

    tqMemoryStatistics after;
    tqThreadMemory::getInstance().releaseCachedMemory();
    system.m_memory.m_pool->calculateStatistics(after);
    EXPECT_EQ(after.m_inUse, before.m_inUse) << "the owned words were freed";
}

TEST(TypeRegistryStartUpTest, AddTypeRegistersAVtableOnlyForClassesWithInterfaces)
{
    tqSerializeTestSystem system;
    tqBuiltinTypeRegistry* builtin = tqSingleton<tqBuiltinTypeRegistry>::s_instance;
    ASSERT_NE(builtin, nullptr);
    tqTestClassSet set;
    // The root declares one interface and the derived class none of its own, so the derived class
    // counts as virtual only through its parent. The plain class has neither.
    tqClass* root = set.addClass("tqVirtualRoot", nullptr, 8, 1);
    tqClass* derived = set.addClass("tqVirtualDerived", root, 8);
    tqClass* plain = set.addClass("tqPlain", nullptr, 4);
    tqTypeInfo derivedInfo = {"tqVirtualDerived", nullptr, nullptr, reinterpret_cast<const void*>(0x1230)};
    // This record has a vtable address as well, so the class descriptor, not the record, decides
    // that none is registered.
    tqTypeInfo plainInfo = {"tqPlain", nullptr, nullptr, reinterpret_cast<const void*>(0x4560)};
    const tqInt32 tablesBefore = builtin->getVtableClassRegistry()->m_map.getSize();
    builtin->addType(&derivedInfo, derived);
    builtin->addType(&plainInfo, plain);
    EXPECT_EQ(builtin->getClassNameRegistry()->getClassByName("tqVirtualDerived"), derived);
    EXPECT_EQ(builtin->getClassNameRegistry()->getClassByName("tqPlain"), plain);
    EXPECT_EQ(builtin->getTypeInfoRegistry()->findTypeInfo("tqPlain"), &plainInfo);
    // Names and type records are added for both types, but the table count rises by one, for the
    // derived class alone.
    EXPECT_EQ(builtin->getVtableClassRegistry()->m_map.getSize(), tablesBefore + 1);
    const void* table = derivedInfo.m_vtable;
    EXPECT_EQ(builtin->getVtableClassRegistry()->getClassFromVirtualInstance(&table), derived);
}
