// Painting the view while a movie is being indexed: the indexing runs inside the command that opened
// the movie, and an expose that arrives meanwhile must present nothing and give back exactly the
// context lock it took.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "App/Display/tqGraphicsViewScene.h"
#include "App/Settings/tqAppProfile.h"
#include "Base/Support/tqTestTempPath.h"
#include "Lumo/Client/tqLumoClient.h"
#include "Support/tqDisplaySceneTestUtil.h"
#include "Tests/Lumo/Support/tqLumoTestFiles.h"
#include "Tests/Lumo/Support/tqLumoWire.h"

namespace
{
class IndexingPaint : public tqDisplaySceneTest
{
protected:
    void SetUp() override
    {
        // The client's movie reader needs the base system, which must stand before the fixture puts
        // its counting memory in place. It is started here rather than for the whole program, whose
        // other tests run without it; it stays until the program ends.
        ASSERT_TRUE(tqLumoInitBaseSystem());
        ASSERT_NO_FATAL_FAILURE(tqDisplaySceneTest::SetUp());
        make();
    }
    void TearDown() override
    {
        tqLumoCloseMovie();
        tqDisplaySceneTest::TearDown();
    }
};
} // namespace

TEST_F(IndexingPaint, PaintingDuringTheIndexingPresentsNothingAndLeavesTheLockAsItWas)
{
    const std::string movie = (m_folder / "two.tqm").string();
    tqLumoTestFolder::writeAll(movie, tqLumoWire::version(4510, 2300, "Linux x64") + tqLumoWire::step(20.0f) +
                                          tqLumoWire::step(20.0f));
    tqLumoMovieFrameIndex index;
    tqLumoStartMoviePlayback(movie.c_str(), &index);
    ASSERT_TRUE(tqLumoIsMovieCaching());
    ASSERT_TRUE(tqLumoIndexMovieFrame());

    // Once with the lock held by the caller, once without: each paint gives back only its own.
    for (int held : {1, 0})
    {
        if (held != 0)
        {
            m_context->lock();
        }
        m_scene->OnDraw();
        const tqgCalls log = calls();
        EXPECT_TRUE(with(log, "swapBuffers").empty()) << held;
        EXPECT_TRUE(with(log, "setCurrentPosition").empty()) << held;
        EXPECT_EQ(m_scene->GetFramesDrawn(), 0u);
        EXPECT_EQ(m_context->getLockDepth(), held);
        if (held != 0)
        {
            m_context->unlock();
        }
    }

    while (tqLumoIndexMovieFrame())
    {
    }
    EXPECT_TRUE(tqLumoRestartMoviePlayback(movie.c_str()));
    EXPECT_EQ(index.m_frameCount, 2);
    m_scene->OnDraw();
    EXPECT_EQ(with(calls(), "window.swapBuffers()").size(), 1u);
    EXPECT_EQ(m_scene->GetFramesDrawn(), 1u);
    EXPECT_EQ(m_context->getLockDepth(), 0);
}
