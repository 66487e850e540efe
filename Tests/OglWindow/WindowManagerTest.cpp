// The window manager: the map from window ids to windows, its process-local lock that a holder on the
// same thread re-enters and that another thread's wait gives up on after 5000 ms, and its place on the
// singleton list, created by the base system's start-up and released at its shut-down.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Common/Base/System/tqBaseSystem.h"
#include "Graphics/Ogl/Loader/tqgOGLLoader.h"
#include "Graphics/Ogl/Window/tqgWindowManagerPC.h"
#include "Graphics/Ogl/Window/tqgWindowPC.h"
#include "Tests/Base/Support/tqBaseSystemTestUtil.h"
#include "Tests/Graphics/Support/tqgGraphicsTestUtil.h"

// The manager's start-up record, as TQ_SINGLETON_REGISTER defines it.
extern tqSingletonInitNode tqgWindowManagerPC_singletonInitNode;

namespace
{
class WindowManager : public ::testing::Test
{
protected:
    void SetUp() override { m_manager = static_cast<tqgWindowManagerPC*>(tqgWindowManagerPC::create()); }
    void TearDown() override { m_manager->removeReference(); }

    tqgTestMemory m_memory;
    tqgWindowManagerPC* m_manager = nullptr;
};

TEST_F(WindowManager, AddsOverwritesFindsAndRemoves)
{
    tqgWindowPC* a = reinterpret_cast<tqgWindowPC*>(tqUlong(0x1000));
    tqgWindowPC* b = reinterpret_cast<tqgWindowPC*>(tqUlong(0x2000));
    EXPECT_EQ(m_manager->findWindow(7), nullptr);
    EXPECT_TRUE(m_manager->addWindow(7, a));
    EXPECT_TRUE(m_manager->addWindow(8, b));
    EXPECT_EQ(m_manager->findWindow(7), a);
    EXPECT_TRUE(m_manager->addWindow(7, b));
    EXPECT_EQ(m_manager->findWindow(7), b);
    EXPECT_TRUE(m_manager->removeWindow(7));
    EXPECT_EQ(m_manager->findWindow(7), nullptr);
    EXPECT_EQ(m_manager->findWindow(8), b);
    // An absent handle is not an error.
    EXPECT_TRUE(m_manager->removeWindow(7));
}

TEST_F(WindowManager, TheHolderReentersAndAnotherThreadGivesUpAfterFiveSeconds)
{
    tqgWindowPC* a = reinterpret_cast<tqgWindowPC*>(tqUlong(0x1000));
    ASSERT_TRUE(m_manager->addWindow(7, a));
    m_manager->getLock().lock();
    // A window procedure re-entered on the same thread does not block itself.
    EXPECT_EQ(m_manager->findWindow(7), a);

    std::atomic<bool> done{false};
    tqgWindowPC* found = a;
    double waited = 0;
    std::thread other(
        [&]
        {
            const auto start = std::chrono::steady_clock::now();
            found = m_manager->findWindow(7);
            waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            done = true;
        });
    other.join();
    m_manager->getLock().unlock();
    EXPECT_TRUE(done);
    EXPECT_EQ(found, nullptr);
    EXPECT_GE(waited, 4.9);
    EXPECT_LT(waited, 8.0);
    EXPECT_EQ(m_manager->findWindow(7), a);
}

TEST(WindowManagerSingleton, TheBaseSystemCreatesAndReleasesIt)
{
    // The loader names the record, so it is on the list in every program with the back end.
    tqgOGLInstallCreators();
    EXPECT_TRUE(tqSingletonInitNode::isRegistered(&tqgWindowManagerPC_singletonInitNode));
    EXPECT_EQ(tqgWindow::s_create, &tqgWindowPC::create);

    tqBaseSystemTestMemory memory;
    ASSERT_EQ(tqBaseSystem::init(memory.m_pool, memory.m_threadMemory, nullptr, nullptr), TQ_SUCCESS);
    ASSERT_NE(tqgWindowManagerPC::s_instance, nullptr);
    EXPECT_EQ(tqgWindowManagerPC::s_instance->findWindow(1), nullptr);
    EXPECT_EQ(tqBaseSystem::quit(), TQ_SUCCESS);
    EXPECT_EQ(tqgWindowManagerPC::s_instance, nullptr);
}
} // namespace
