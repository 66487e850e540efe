// Packfile data (finishing, cleanup, exports, imports, owned memory) and the update trackers that
// record pointer locations and replace loaded objects.

#include "Tests/Base/Support/tqContainerTestMemory.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Serialize/Packfile/Xml/tqXmlPackfileUpdateTracker.h"
#include "Common/Serialize/Packfile/tqPackfileData.h"
#include "Common/Serialize/Util/tqTypeInfoRegistry.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// A loaded object: the first word stands for the virtual table that finishing writes.
struct Loaded
{
    const void* m_vtable;
    int m_value;
};

std::map<const void*, int> s_finished;
std::map<const void*, int> s_cleaned;

const int VTABLE_A = 0xA;
const int VTABLE_C = 0xC;

void finishA(void* object, int flag)
{
    EXPECT_EQ(flag, 1);
    static_cast<Loaded*>(object)->m_vtable = &VTABLE_A;
    s_finished[object]++;
}
void finishC(void* object, int)
{
    static_cast<Loaded*>(object)->m_vtable = &VTABLE_C;
    s_finished[object]++;
}
void cleanup(void* object)
{
    s_cleaned[object]++;
}

const tqTypeInfo s_infoA = {"A", finishA, cleanup, &VTABLE_A};
const tqTypeInfo s_infoB = {"B", nullptr, nullptr, nullptr}; // plain data: nothing to finish
const tqTypeInfo s_infoC = {"C", finishC, cleanup, &VTABLE_C};

class PackfileDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_finished.clear();
        s_cleaned.clear();
        m_registry.registerTypeInfo(&s_infoA);
        m_registry.registerTypeInfo(&s_infoB);
    }

    // An object block owned by the data.
    Loaded* addObject(tqPackfileData& data, const char* className)
    {
        auto* object = static_cast<Loaded*>(tqThreadMemory::getInstance().allocate(int(sizeof(Loaded)), 5));
        *object = Loaded{nullptr, 0};
        data.addAllocation(object);
        data.addFinish(object, className);
        return object;
    }

    tqContainerTestMemory m_memory;
    tqTypeInfoRegistry m_registry;
};

TEST_F(PackfileDataTest, NoContentsGivesNull)
{
    tqPackfileData data;
    EXPECT_EQ(data.getContentsPointer(nullptr, &m_registry), nullptr);
    EXPECT_EQ(data.getContentsPointer("A", nullptr), nullptr);
    EXPECT_EQ(data.getContentsTypeName(), nullptr);
    EXPECT_FALSE(data.isFinished());
}

TEST_F(PackfileDataTest, FinishingRunsOnceForEveryRecordedObject)
{
    const int before = m_memory.liveBlocks(); // the registry's table
    {
        tqPackfileData data;
        Loaded* top = addObject(data, "A");
        Loaded* other = addObject(data, "A");
        Loaded* plain = addObject(data, "B");
        data.setContentsPointer(top);
        EXPECT_STREQ(data.getContentsTypeName(), "A");

        // Another class name: nothing is finished.
        EXPECT_EQ(data.getContentsPointer("B", &m_registry), nullptr);
        EXPECT_TRUE(s_finished.empty());
        // No registry: the contents, unfinished.
        EXPECT_EQ(data.getContentsPointer("A", nullptr), top);
        EXPECT_EQ(top->m_vtable, nullptr);

        EXPECT_EQ(data.getContentsPointer("A", &m_registry), top);
        EXPECT_TRUE(data.isFinished());
        EXPECT_EQ(top->m_vtable, &VTABLE_A);
        EXPECT_EQ(other->m_vtable, &VTABLE_A);
        EXPECT_EQ(plain->m_vtable, nullptr);
        EXPECT_EQ(data.getContentsPointer(nullptr, &m_registry), top);
        EXPECT_EQ((std::map<const void*, int>{{top, 1}, {other, 1}}), s_finished);
        EXPECT_TRUE(s_cleaned.empty());
    }
    // Destruction cleans every finished object of a class with a cleanup function, once.
    EXPECT_EQ(s_cleaned.size(), 2u);
    for (const auto& c : s_cleaned)
    {
        EXPECT_EQ(c.second, 1);
    }
    EXPECT_EQ(m_memory.liveBlocks(), before);
}

TEST_F(PackfileDataTest, ContentsAreNotHandedOutWhileAnObjectLacksItsType)
{
    tqPackfileData data;
    Loaded* top = addObject(data, "A");
    Loaded* unknown = addObject(data, "C");
    data.setContentsPointer(top);

    EXPECT_EQ(data.getContentsPointer("A", &m_registry), nullptr);
    EXPECT_EQ(top->m_vtable, &VTABLE_A); // what could be finished stays finished
    EXPECT_TRUE(data.isFinished());
    // Asked again, the contents still are not handed out: an object without its virtual table would
    // crash at its first virtual call.
    EXPECT_EQ(data.getContentsPointer("A", &m_registry), nullptr);

    // Once the type is known, only the rest is finished.
    m_registry.registerTypeInfo(&s_infoC);
    EXPECT_EQ(data.getContentsPointer("A", &m_registry), top);
    EXPECT_EQ(unknown->m_vtable, &VTABLE_C);
    EXPECT_EQ(s_finished[top], 1);
    EXPECT_EQ(s_finished[unknown], 1);
}

TEST_F(PackfileDataTest, UnfinishedOrDisabledDataRunsNoCleanup)
{
    {
        tqPackfileData data;
        data.setContentsPointer(addObject(data, "A"));
    }
    {
        tqPackfileData data;
        data.setContentsPointer(addObject(data, "A"));
        ASSERT_NE(data.getContentsPointer("A", &m_registry), nullptr);
        data.setDestructorsEnabled(false);
    }
    EXPECT_TRUE(s_cleaned.empty());

    tqPackfileData data;
    data.setContentsPointer(addObject(data, "A"));
    ASSERT_NE(data.getContentsPointer("A", &m_registry), nullptr);
    data.callDestructors();
    EXPECT_EQ(s_cleaned.size(), 1u);
    // Afterwards the data holds memory but no contents.
    EXPECT_EQ(data.getContentsPointer(nullptr, nullptr), nullptr);
    EXPECT_FALSE(data.isFinished());
    data.callDestructors();
    EXPECT_EQ(s_cleaned.size(), 1u);
}

TEST_F(PackfileDataTest, ExportsImportsAndTheirCopies)
{
    tqPackfileData data;
    int a = 0, b = 0;
    void* p = nullptr;
    void* q = nullptr;
    data.addExport("first", &a);
    data.addExport("second", &b);
    data.addExport("again", &a);
    data.addImport("x", &p);
    data.addImport("y", &q);
    data.addImport("z", &p);

    // Output arrays of any capacity, owned or not, come back exactly as long as the lists.
    tqResource::Import importBuffer[1];
    tqArray<tqResource::Import> imports(importBuffer, 0, 1);
    tqArray<tqResource::Export> exports;
    exports.setSize(7);
    data.getImportsExports(imports, exports);
    ASSERT_EQ(imports.getSize(), 3);
    ASSERT_EQ(exports.getSize(), 3);
    EXPECT_STREQ(imports[2].m_name, "z");
    EXPECT_EQ(exports[1].m_data, &b);

    data.removeExport(&a);
    ASSERT_EQ(data.m_exports.getSize(), 1);
    EXPECT_STREQ(data.m_exports[0].m_name, "second");

    EXPECT_EQ(data.removeImport(&p), 2); // the last record for the location
    EXPECT_EQ(data.removeImport(&p), 0); // the last record moved into the freed place
    ASSERT_EQ(data.m_imports.getSize(), 1);
    EXPECT_STREQ(data.m_imports[0].m_name, "y");
    EXPECT_EQ(data.removeImport(&p), -1);
}

TEST_F(PackfileDataTest, OwnedMemoryIsFreedWithTheData)
{
    const int before = m_memory.liveBlocks();
    {
        tqPackfileData data;
        data.setName("colour table");
        std::string name = "other";
        data.setName(name.c_str());
        name[0] = 'X';
        EXPECT_STREQ(data.getName(), "other");
        tqThreadMemory& memory = tqThreadMemory::getInstance();
        data.addAllocation(memory.allocate(100, 5));
        data.addChunk(memory.allocateChunk(48, 6), 48, 6);
        data.addChunk(memory.allocateChunk(20000, 6), 20000, 6);
    }
    EXPECT_EQ(m_memory.liveBlocks(), before);
    EXPECT_EQ(m_memory.memory().m_mismatches, 0);
}

// Objects that point at each other through recorded locations.
struct Node
{
    Node* m_next;
    Node* m_other;
};

class UpdateTrackerTest : public ::testing::Test
{
protected:
    UpdateTrackerTest()
    {
        m_data = new tqPackfileData();
        m_tracker = new tqXmlPackfileUpdateTracker(m_data);
    }
    ~UpdateTrackerTest() override
    {
        m_tracker->removeReference();
        m_data->removeReference();
    }

    // The locations recorded for an object, in chain order.
    std::vector<void*> locations(void* object)
    {
        std::vector<void*> out;
        tqPointerMultiMap& map = m_tracker->getPointers();
        for (int i = map.getFirstIndex(tqUlong(object)); i >= 0; i = map.getNext(i))
        {
            out.push_back(reinterpret_cast<void*>(map.getValue(i)));
        }
        return out;
    }

    tqContainerTestMemory m_memory;
    tqPackfileData* m_data;
    tqXmlPackfileUpdateTracker* m_tracker;
    Node m_a{}, m_b{}, m_c{};
};

TEST_F(UpdateTrackerTest, PointingAgainChangesNothingAndMovingMovesTheRecord)
{
    m_tracker->objectPointedBy(&m_a, &m_c.m_next);
    m_tracker->objectPointedBy(&m_a, &m_b.m_next);
    EXPECT_EQ(m_c.m_next, &m_a);
    EXPECT_EQ(locations(&m_a), (std::vector<void*>{&m_b.m_next, &m_c.m_next}));

    m_tracker->objectPointedBy(&m_a, &m_c.m_next);
    EXPECT_EQ(locations(&m_a), (std::vector<void*>{&m_b.m_next, &m_c.m_next}));

    m_tracker->objectPointedBy(&m_b, &m_c.m_next);
    EXPECT_EQ(m_c.m_next, &m_b);
    EXPECT_EQ(locations(&m_a), (std::vector<void*>{&m_b.m_next}));
    EXPECT_EQ(locations(&m_b), (std::vector<void*>{&m_c.m_next}));

    m_tracker->objectPointedBy(nullptr, &m_c.m_next);
    EXPECT_EQ(m_c.m_next, nullptr);
    EXPECT_TRUE(locations(&m_b).empty());
}

TEST_F(UpdateTrackerTest, ReplacingTheTopLevelObjectMovesTheTopLevel)
{
    m_tracker->setTopLevelObject(&m_a, "Node");
    m_tracker->objectPointedBy(&m_a, &m_b.m_other);
    m_data->addExport("a", &m_a);
    EXPECT_EQ(m_tracker->getTopLevelObject(), &m_a);
    EXPECT_STREQ(m_tracker->getFinishClassName(&m_a), "Node");

    m_tracker->replaceObject(&m_a, &m_c, nullptr);
    EXPECT_EQ(m_tracker->getTopLevelObject(), &m_c);
    EXPECT_EQ(m_b.m_other, &m_c);
    EXPECT_EQ(m_data->m_exports[0].m_data, &m_c);
    EXPECT_EQ(m_tracker->getFinishClassName(&m_a), nullptr); // no new class given: no record
    EXPECT_EQ(locations(&m_c).size(), 2u);

    // The moved locations keep working: pointing one elsewhere takes it out of the new object's chain.
    m_tracker->objectPointedBy(&m_a, &m_b.m_other);
    EXPECT_EQ(locations(&m_c), (std::vector<void*>{&m_tracker->m_topLevelObject}));
}

TEST_F(UpdateTrackerTest, ReplacingWithNullWritesNullEverywhere)
{
    m_tracker->objectPointedBy(&m_a, &m_b.m_next);
    m_tracker->objectPointedBy(&m_a, &m_c.m_other);
    m_tracker->addFinish(&m_a, "Node");
    m_tracker->replaceObject(&m_a, nullptr, nullptr);
    EXPECT_EQ(m_b.m_next, nullptr);
    EXPECT_EQ(m_c.m_other, nullptr);
    EXPECT_EQ(m_tracker->getFinishClassName(&m_a), nullptr);
}

TEST_F(UpdateTrackerTest, ANewClassIsRecordedForTheNewObject)
{
    static tqClass newer("NodeV2", nullptr, int(sizeof(Node)), nullptr, 0, nullptr, 0, nullptr, 0, nullptr,
                         nullptr, 0, 0);
    m_tracker->objectPointedBy(&m_a, &m_b.m_next);
    m_tracker->addFinish(&m_a, "Node");
    m_tracker->replaceObject(&m_a, &m_c, &newer);
    EXPECT_EQ(m_b.m_next, &m_c);
    EXPECT_EQ(m_tracker->getFinishClassName(&m_a), nullptr);
    EXPECT_STREQ(m_tracker->getFinishClassName(&m_c), "NodeV2");
}

TEST_F(UpdateTrackerTest, PendingChainsBecomeTheObjectsChain)
{
    tqPointerMultiMap& map = m_tracker->getPointers();
    // Two references to a name not seen yet, newest first.
    int first = map.addUnkeyed(tqUlong(&m_b.m_next), -1);
    first = map.addUnkeyed(tqUlong(&m_c.m_next), first);
    m_tracker->objectPointedBy(&m_a, &m_b.m_other); // the object already has a location

    m_tracker->resolvePendingLocations(&m_a, first);
    EXPECT_EQ(m_b.m_next, &m_a);
    EXPECT_EQ(m_c.m_next, &m_a);
    EXPECT_EQ(locations(&m_a), (std::vector<void*>{&m_c.m_next, &m_b.m_next, &m_b.m_other}));

    m_tracker->replaceObject(&m_a, &m_b, nullptr);
    EXPECT_EQ(m_c.m_next, &m_b);
    EXPECT_EQ(m_b.m_other, &m_b);
}

TEST_F(UpdateTrackerTest, AllocationsGoToThePackfileData)
{
    tqThreadMemory& memory = tqThreadMemory::getInstance();
    m_tracker->addAllocation(memory.allocate(64, 5));
    m_tracker->addChunk(memory.allocateChunk(32, 6), 32, 6);
    EXPECT_EQ(m_data->m_allocations.getSize(), 1);
    EXPECT_EQ(m_data->m_chunks.getSize(), 1);
    // The tracker holds the data: releasing the creator's reference keeps it alive.
    m_data->addReference();
    m_tracker->removeReference();
    m_tracker = new tqXmlPackfileUpdateTracker(m_data);
    m_data->removeReference();
    EXPECT_EQ(m_data->m_allocations.getSize(), 1);
}
} // namespace
