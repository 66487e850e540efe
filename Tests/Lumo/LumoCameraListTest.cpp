// Named remote cameras: one record per name (compared exactly), an added call for a new name and an
// updated call for every later command, names cut to 255 characters, and index bounds.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Tests/Base/Support/tqTestMemory.h"
#include "Lumo/Handler/tqLumoCameraList.h"

namespace
{
struct Calls
{
    std::vector<std::string> added;
    std::vector<std::string> updated;
    std::vector<tqInt32> countAtAdded;
    tqLumoCameraList* list = nullptr;

    static void onAdded(const char* name, void* user)
    {
        Calls* self = static_cast<Calls*>(user);
        self->added.push_back(name);
        self->countAtAdded.push_back(self->list->getNumCameras());
    }
    static void onUpdated(tqLumoCameraInfo* camera, void* user)
    {
        static_cast<Calls*>(user)->updated.push_back(camera->m_name);
    }
};

tqLumoCameraInfo camera(const std::string& name, float x)
{
    tqLumoCameraInfo info;
    std::memset(&info, 0, sizeof(info));
    std::strncpy(info.m_name, name.c_str(), sizeof(info.m_name) - 1);
    info.m_from[0] = x;
    info.m_to[1] = x + 1;
    info.m_up[2] = 1;
    info.m_near = 0.5f;
    info.m_far = 900;
    info.m_fov = 45;
    return info;
}

class LumoCameraList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_calls.list = &m_list;
        m_list.m_added = {&Calls::onAdded, &m_calls};
        m_list.m_updated = {&Calls::onUpdated, &m_calls};
    }

    tqTestMemory m_memory;
    tqLumoCameraList m_list;
    Calls m_calls;
};

TEST_F(LumoCameraList, NewNamesAddAndKnownNamesUpdate)
{
    const tqLumoCameraInfo a = camera("Main", 1);
    m_list.updateCamera(&a);
    EXPECT_EQ(m_calls.added, std::vector<std::string>({"Main"}));
    EXPECT_TRUE(m_calls.updated.empty());

    const tqLumoCameraInfo b = camera("main", 2); // differs only in case: another camera
    m_list.updateCamera(&b);
    const tqLumoCameraInfo c = camera("Main", 3);
    m_list.updateCamera(&c);
    m_list.updateCamera(&c);

    EXPECT_EQ(m_calls.added, std::vector<std::string>({"Main", "main"}));
    EXPECT_EQ(m_calls.updated, std::vector<std::string>({"Main", "Main"}));
    ASSERT_EQ(m_list.getNumCameras(), 2);
    const tqLumoCameraInfo* main = m_list.getCamera(0);
    EXPECT_STREQ(main->m_name, "Main");
    EXPECT_EQ(main->m_from[0], 3);
    EXPECT_EQ(main->m_to[1], 4);
    EXPECT_EQ(main->m_up[2], 1);
    EXPECT_EQ(main->m_near, 0.5f);
    EXPECT_EQ(main->m_far, 900);
    EXPECT_EQ(main->m_fov, 45);
    EXPECT_EQ(m_list.getCamera(1)->m_from[0], 2);
}

TEST_F(LumoCameraList, AddedCallbackComesBeforeTheRecordIsFilled)
{
    const tqLumoCameraInfo a = camera("Top", 1);
    m_list.updateCamera(&a);
    // The record is in the list when the callback runs, but it is filled only afterwards.
    ASSERT_EQ(m_calls.countAtAdded.size(), 1u);
    EXPECT_EQ(m_calls.countAtAdded[0], 1);
    EXPECT_STREQ(m_list.getCamera(0)->m_name, "Top");
}

TEST_F(LumoCameraList, LongNamesAreCutTo255)
{
    // A record whose name fills all 256 bytes without a terminator is still read as 255 characters.
    tqLumoCameraInfo full = camera("", 1);
    std::memset(full.m_name, 'n', sizeof(full.m_name));
    m_list.updateCamera(&full);
    ASSERT_EQ(m_list.getNumCameras(), 1);
    EXPECT_EQ(std::string(m_list.getCamera(0)->m_name), std::string(255, 'n'));
    const tqLumoCameraInfo cut = camera(std::string(255, 'n'), 7);
    m_list.updateCamera(&cut);
    EXPECT_EQ(m_list.getNumCameras(), 1);
    EXPECT_EQ(m_calls.updated.size(), 1u);
    EXPECT_EQ(m_list.getCamera(0)->m_from[0], 7);
}

TEST_F(LumoCameraList, IndexBoundsAndClear)
{
    EXPECT_EQ(m_list.getCamera(0), nullptr);
    const tqLumoCameraInfo a = camera("A", 1);
    m_list.updateCamera(&a);
    EXPECT_EQ(m_list.getCamera(-1), nullptr);
    EXPECT_EQ(m_list.getCamera(1), nullptr);
    EXPECT_NE(m_list.getCameraAt(0), nullptr);
    m_list.clear();
    EXPECT_EQ(m_list.getNumCameras(), 0);
    // A cleared list hears of the name again as new.
    m_list.updateCamera(&a);
    EXPECT_EQ(m_calls.added.size(), 2u);
    m_list.updateCamera(nullptr);
    EXPECT_EQ(m_list.getNumCameras(), 1);
}
} // namespace
