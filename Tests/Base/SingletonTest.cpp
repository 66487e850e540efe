#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Common/Base/Memory/tqMemory.h"
#include "Common/Base/Object/tqReferencedObjectLock.h"
#include "Common/Base/Object/tqSingleton.h"
#include "Common/Base/System/Error/tqError.h"
#include "Common/Base/System/tqBaseSystem.h"
#include "Tests/Base/Support/tqBaseSystemTestUtil.h"

namespace
{
std::vector<std::string> g_events; // "create X", "delete X"

// One singleton type per letter, each with a create function that can be told to fail.
template <char NAME> class Probe : public tqReferencedObject, public tqSingleton<Probe<NAME>>
{
public:
    ~Probe() override
    {
        // The lock singleton is released first, so no release finds it still locking.
        s_lockModeAtDelete = tqReferencedObject::getLockMode();
        g_events.push_back(std::string("delete ") + NAME);
    }
    static tqReferencedObject* create()
    {
        if (s_failuresLeft != 0)
        {
            if (s_failuresLeft > 0)
            {
                s_failuresLeft--;
            }
            return nullptr;
        }
        for (const tqReferencedObject* const* need : s_needs)
        {
            if (*need == nullptr)
            {
                return nullptr;
            }
        }
        g_events.push_back(std::string("create ") + NAME);
        return new Probe();
    }
    static int s_failuresLeft; // -1: fails for ever
    static std::vector<const tqReferencedObject* const*> s_needs;
    static int s_lockModeAtDelete;
    static tqSingletonInitNode s_node;
};

template <char NAME> int Probe<NAME>::s_failuresLeft = 0;
template <char NAME> std::vector<const tqReferencedObject* const*> Probe<NAME>::s_needs;
template <char NAME> int Probe<NAME>::s_lockModeAtDelete = -1;
template <char NAME>
tqSingletonInitNode Probe<NAME>::s_node = {&Probe<NAME>::create,
                                           nullptr,
                                           &tqSingletonSlot<Probe<NAME>>::get,
                                           &tqSingletonSlot<Probe<NAME>>::set,
                                           nullptr,
                                           0};

template <char NAME> tqSingletonInitNode* node(tqInt32 rank)
{
    static const char name[] = {'P', 'r', 'o', 'b', 'e', NAME, '\0'};
    Probe<NAME>::s_node.m_name = name;
    Probe<NAME>::s_node.m_rank = rank;
    Probe<NAME>::s_failuresLeft = 0;
    Probe<NAME>::s_needs.clear();
    Probe<NAME>::s_lockModeAtDelete = -1;
    return &Probe<NAME>::s_node;
}

std::vector<std::string> listNames()
{
    std::vector<std::string> names;
    for (tqSingletonInitNode* n = tqSingletonInitList; n != nullptr; n = n->m_next)
    {
        names.push_back(n->m_name);
    }
    return names;
}

std::vector<std::string> only(const std::vector<std::string>& events, const std::string& prefix)
{
    std::vector<std::string> result;
    for (const std::string& e : events)
    {
        if (e.compare(0, prefix.size(), prefix) == 0)
        {
            result.push_back(e.substr(prefix.size()));
        }
    }
    return result;
}

// Installs a thread memory for the calling thread for the scope; the singletons made with it go, and it
// is taken out again, even when an assertion ends the test early. Declared after the memory it installs.
class InstalledThreadMemory
{
public:
    explicit InstalledThreadMemory(tqThreadMemory* threadMemory)
    {
        tqThreadMemory::replaceInstance(threadMemory);
    }
    ~InstalledThreadMemory()
    {
        tqBaseSystem::quitSingletons();
        tqThreadMemory::replaceInstance(nullptr);
    }
    InstalledThreadMemory(const InstalledThreadMemory&) = delete;
    InstalledThreadMemory& operator=(const InstalledThreadMemory&) = delete;
};

// Each test starts from an empty list and puts back the library's own records afterwards.
class Singletons : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = tqSingletonInitList;
        tqSingletonInitList = nullptr;
        g_events.clear();
    }
    void TearDown() override
    {
        tqBaseSystem::quit();
        tqMemory::replaceInstance(nullptr);
        tqSingletonInitList = m_saved;
    }
    tqResult init() { return tqBaseSystem::initSingletons(); }
    tqSingletonInitNode* m_saved = nullptr;
    tqCollectedReports m_reports;
};
} // namespace

TEST_F(Singletons, ListOrderFollowsRanksWhateverTheRegistrationOrder)
{
    tqSingletonInitNode* nodes[] = {node<'a'>(100), node<'b'>(200), node<'c'>(300), node<'d'>(400)};
    int order[] = {0, 1, 2, 3};
    do
    {
        tqSingletonInitList = nullptr;
        for (int i : order)
        {
            nodes[i]->m_next = nullptr;
            tqSingletonInitNode::registerNode(nodes[i]);
        }
        // As if each had been pushed at the head in rank order.
        EXPECT_EQ((std::vector<std::string>{"Probed", "Probec", "Probeb", "Probea"}), listNames());
    } while (std::next_permutation(order, order + 4));

    tqSingletonInitNode::registerNode(nodes[2]); // already there: stays where it is
    EXPECT_EQ((std::vector<std::string>{"Probed", "Probec", "Probeb", "Probea"}), listNames());
    EXPECT_TRUE(tqSingletonInitNode::isRegistered(nodes[1]));
    tqSingletonInitNode::unregisterNode(nodes[1]);
    EXPECT_FALSE(tqSingletonInitNode::isRegistered(nodes[1]));
    EXPECT_EQ((std::vector<std::string>{"Probed", "Probec", "Probea"}), listNames());
}

TEST_F(Singletons, ProgramRanksAreInRegistrationOrder)
{
    const tqInt32 ranks[] = {TQ_SINGLETON_RANK_REFERENCE_LOCK,
                             TQ_SINGLETON_RANK_SYSTEM_CLOCK,
                             TQ_SINGLETON_RANK_BUILTIN_TYPE_REGISTRY,
                             TQ_SINGLETON_RANK_VERSION_REGISTRY,
                             TQ_SINGLETON_RANK_DX9_WINDOW_MANAGER,
                             TQ_SINGLETON_RANK_OGL_WINDOW_MANAGER,
                             TQ_SINGLETON_RANK_DEFAULT_CLASS_NAME_REGISTRY,
                             TQ_SINGLETON_RANK_TYPE_INFO_REGISTRY,
                             TQ_SINGLETON_RANK_VTABLE_CLASS_REGISTRY,
                             TQ_SINGLETON_RANK_DUMMY};
    EXPECT_TRUE(std::is_sorted(std::begin(ranks), std::end(ranks)));
    EXPECT_EQ(std::end(ranks), std::adjacent_find(std::begin(ranks), std::end(ranks)));
}

TEST_F(Singletons, CreatedFromTheHeadAndReleasedFromTheTail)
{
    tqBaseSystemTestMemory memory;
    InstalledThreadMemory installed(memory.m_threadMemory);
    tqSingletonInitNode::registerNode(node<'a'>(100));
    tqSingletonInitNode::registerNode(node<'b'>(200));
    tqSingletonInitNode::registerNode(node<'c'>(300));
    ASSERT_EQ(TQ_SUCCESS, init());
    EXPECT_EQ((std::vector<std::string>{"c", "b", "a"}), only(g_events, "create "));
    EXPECT_NE(nullptr, Probe<'a'>::s_instance);
    EXPECT_EQ(1, Probe<'a'>::s_instance->getReferenceCount());

    tqBaseSystem::quitSingletons();
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), only(g_events, "delete "));
    EXPECT_EQ(nullptr, Probe<'a'>::s_instance);
    EXPECT_EQ(nullptr, Probe<'b'>::s_instance);
    EXPECT_EQ(nullptr, Probe<'c'>::s_instance);
}

TEST_F(Singletons, ExistingInstancesAreSkipped)
{
    tqBaseSystemTestMemory memory;
    InstalledThreadMemory installed(memory.m_threadMemory);
    tqSingletonInitNode::registerNode(node<'a'>(100));
    tqSingletonInitNode::registerNode(node<'b'>(200));
    Probe<'a'>::s_instance = static_cast<Probe<'a'>*>(Probe<'a'>::create());
    g_events.clear();
    ASSERT_EQ(TQ_SUCCESS, init());
    EXPECT_EQ((std::vector<std::string>{"b"}), only(g_events, "create "));
    tqBaseSystem::quitSingletons();
}

// A create function that fails the first time is retried after the first pass and moves to the tail,
// so it is released first.
TEST_F(Singletons, RetriedSingletonGoesToTheTail)
{
    tqBaseSystemTestMemory memory;
    InstalledThreadMemory installed(memory.m_threadMemory);
    tqSingletonInitNode::registerNode(node<'a'>(100));
    tqSingletonInitNode::registerNode(node<'b'>(200));
    tqSingletonInitNode::registerNode(node<'c'>(300));
    tqSingletonInitNode::registerNode(node<'d'>(400));
    Probe<'c'>::s_failuresLeft = 1;
    ASSERT_EQ(TQ_SUCCESS, init());
    EXPECT_EQ((std::vector<std::string>{"d", "b", "a", "c"}), only(g_events, "create "));
    EXPECT_EQ((std::vector<std::string>{"Probed", "Probeb", "Probea", "Probec"}), listNames());
    tqBaseSystem::quitSingletons();
    EXPECT_EQ((std::vector<std::string>{"c", "a", "b", "d"}), only(g_events, "delete "));
}

// The retry sweep runs from the last pending entry to the first and fills a gap with the last entry.
TEST_F(Singletons, RetriesFollowTheSweepOrder)
{
    tqBaseSystemTestMemory memory;
    InstalledThreadMemory installed(memory.m_threadMemory);
    for (tqSingletonInitNode* n :
         {node<'a'>(100), node<'b'>(200), node<'c'>(300), node<'d'>(400), node<'e'>(500)})
    {
        tqSingletonInitNode::registerNode(n);
    }
    // First pass: e d c b a; pending [e, d, b]. Sweep 1 from the back: b fails, d ok (b fills its
    // place: [e, b]), e fails. Sweep 2: b ok ([e]), e fails. Sweep 3: e ok.
    Probe<'e'>::s_failuresLeft = 3;
    Probe<'d'>::s_failuresLeft = 1;
    Probe<'b'>::s_failuresLeft = 2;
    ASSERT_EQ(TQ_SUCCESS, init());
    EXPECT_EQ((std::vector<std::string>{"c", "a", "d", "b", "e"}), only(g_events, "create "));
    EXPECT_EQ((std::vector<std::string>{"Probec", "Probea", "Probed", "Probeb", "Probee"}), listNames());
    tqBaseSystem::quitSingletons();
}

// Created from the head, a singleton that needs one further down waits for it and is retried.
TEST_F(Singletons, DependencyOnALaterSingletonIsResolvedByRetry)
{
    tqBaseSystemTestMemory memory;
    InstalledThreadMemory installed(memory.m_threadMemory);
    tqSingletonInitNode::registerNode(node<'a'>(100));
    tqSingletonInitNode::registerNode(node<'b'>(200));
    Probe<'b'>::s_needs.push_back(
        reinterpret_cast<const tqReferencedObject* const*>(&Probe<'a'>::s_instance));
    ASSERT_EQ(TQ_SUCCESS, init());
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), only(g_events, "create "));
    tqBaseSystem::quitSingletons();
    EXPECT_EQ((std::vector<std::string>{"b", "a"}), only(g_events, "delete "));
}

TEST_F(Singletons, NeverCreatedSingletonEndsStartUpWithItsName)
{
    tqBaseSystemTestMemory memory;
    tqSingletonInitNode::registerNode(node<'a'>(100));
    tqSingletonInitNode::registerNode(node<'b'>(200));
    tqSingletonInitNode::registerNode(node<'c'>(300));
    Probe<'b'>::s_failuresLeft = -1;
    EXPECT_EQ(TQ_FAILURE, tqBaseSystem::init(memory.m_pool, memory.m_threadMemory,
                                             &tqCollectedReports::collect, &m_reports));
    EXPECT_TRUE(m_reports.contains("Singleton Probeb could not be created")) << m_reports.m_texts.size();
    EXPECT_FALSE(m_reports.contains("Probea"));
    EXPECT_FALSE(m_reports.contains("Probec"));

    // Start-up was taken down again: nothing is left installed, and the list is whole.
    EXPECT_FALSE(tqBaseSystem::isInitialized());
    EXPECT_EQ(nullptr, tqMemory::s_instance);
    EXPECT_EQ(nullptr, tqThreadMemory::s_tlsIndex);
    EXPECT_EQ(nullptr, tqSingleton<tqError>::s_instance);
    EXPECT_EQ(nullptr, Probe<'a'>::s_instance);
    EXPECT_EQ(nullptr, Probe<'c'>::s_instance);
    EXPECT_EQ((std::vector<std::string>{"c", "a"}), only(g_events, "create "));
    EXPECT_EQ((std::vector<std::string>{"a", "c"}), only(g_events, "delete "));
    std::vector<std::string> names = listNames();
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), "Probeb"));

    // Once it can be made, start-up succeeds.
    Probe<'b'>::s_failuresLeft = 0;
    ASSERT_EQ(TQ_SUCCESS, tqBaseSystem::init(memory.m_pool, memory.m_threadMemory, nullptr, nullptr));
    EXPECT_NE(nullptr, Probe<'b'>::s_instance);
    tqBaseSystem::quit();
}

TEST_F(Singletons, DependencyCycleIsReportedForEveryMember)
{
    tqBaseSystemTestMemory memory;
    tqSingletonInitNode::registerNode(node<'a'>(100));
    tqSingletonInitNode::registerNode(node<'b'>(200));
    tqSingletonInitNode::registerNode(node<'c'>(300));
    Probe<'a'>::s_needs.push_back(
        reinterpret_cast<const tqReferencedObject* const*>(&Probe<'b'>::s_instance));
    Probe<'b'>::s_needs.push_back(
        reinterpret_cast<const tqReferencedObject* const*>(&Probe<'a'>::s_instance));
    EXPECT_EQ(TQ_FAILURE, tqBaseSystem::init(memory.m_pool, memory.m_threadMemory,
                                             &tqCollectedReports::collect, &m_reports));
    EXPECT_TRUE(m_reports.contains("Singleton Probea could not be created"));
    EXPECT_TRUE(m_reports.contains("Singleton Probeb could not be created"));
    EXPECT_FALSE(m_reports.contains("Probec"));
    EXPECT_EQ((std::vector<std::string>{"c"}), only(g_events, "create "));
    EXPECT_EQ((std::vector<std::string>{"c"}), only(g_events, "delete "));
}

// The whole start-up with the library's own records: the lock is created last and released first,
// so the other singletons are released without a lock.
TEST_F(Singletons, LockIsCreatedLastAndReleasedFirst)
{
    tqBaseSystemTestMemory memory;
    tqSingletonInitNode::registerNode(node<'a'>(TQ_SINGLETON_RANK_SYSTEM_CLOCK + 1));
    ASSERT_EQ(TQ_SUCCESS, tqBaseSystem::init(memory.m_pool, memory.m_threadMemory, nullptr, nullptr));
    const std::vector<std::string> names = listNames();
    EXPECT_EQ(
        (std::vector<std::string>{"tqDummySingleton", "Probea", "tqSystemClock", "tqReferencedObjectLock"}),
        names);
    EXPECT_NE(nullptr, tqSingleton<tqReferencedObjectLock>::s_instance);
    tqBaseSystem::quit();
    EXPECT_EQ(0, Probe<'a'>::s_lockModeAtDelete);
    EXPECT_EQ(nullptr, tqSingleton<tqReferencedObjectLock>::s_instance);
}
