// Immediate points and lines last one frame: a frame's immediates are drawn, on every repaint, from
// the end of the frame they were sent in until the end of the next one, and then never again. The
// client's handler set is made as a connection makes it, and frames are fed to it as the
// deserializer does: the immediates of a frame, then its end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/Display/CTQGDisplayHandler.h"
#include "Common/Base/Math/Vector/tqVector4.h"
#include "Lumo/Client/tqLumoClientState.h"
#include "Lumo/Handler/tqLumoDisplayHandler.h"
#include "Support/tqDisplayTestUtil.h"

namespace
{
class ImmediateFramesTest : public tqDisplayTest
{
protected:
    void SetUp() override
    {
        tqDisplayTest::SetUp();
        m_bridge = new CTQGDisplayHandler(m_world, m_context);
        tqLumoCreateHandlers();
        calls();
    }
    void TearDown() override
    {
        tqLumoDestroyHandlers();
        m_bridge->ClearAll();
        delete m_bridge;
        tqDisplayTest::TearDown();
    }

    static void sendPoint(float x, float y, float z, tqUint32 colour)
    {
        const tqVector4 p(x, y, z);
        g_lumoDisplayHandler->addPoint(&p, colour, 0);
    }
    static void sendLine(float x, float y, float z, float tx, float ty, float tz, tqUint32 colour)
    {
        const tqVector4 a(x, y, z);
        const tqVector4 b(tx, ty, tz);
        g_lumoDisplayHandler->addLine(&a, &b, colour, 0);
    }
    static void endFrame() { g_lumoDisplayHandler->step(0.0f); }

    // What one repaint of the view draws of the immediates.
    tqgCalls repaint()
    {
        m_bridge->DrawImmediate(0);
        return calls();
    }

    CTQGDisplayHandler* m_bridge = nullptr;
};
} // namespace

TEST_F(ImmediateFramesTest, AFramesPointsAndLinesAreDrawnUntilTheNextFrameEnds)
{
    sendPoint(1.0f, 2.0f, 3.0f, 0xFF112233);
    sendLine(0.0f, 0.0f, 0.0f, 4.0f, 5.0f, 6.0f, 0xFF445566);
    // Received but not yet ended: not drawn.
    EXPECT_TRUE(positions(repaint()).empty());
    endFrame();
    for (int paint = 0; paint < 2; ++paint)
    {
        const tqgCalls log = repaint();
        const std::vector<Point> p = positions(log);
        ASSERT_EQ(p.size(), 3u) << "repaint " << paint;
        EXPECT_POINT(p[0], 1, 2, 3);
        EXPECT_POINT(p[1], 0, 0, 0);
        EXPECT_POINT(p[2], 4, 5, 6);
        EXPECT_EQ(with(log, "beginGroup"), (tqgCalls{"context.beginGroup(8)", "context.beginGroup(1)"}));
        EXPECT_EQ(with(log, "0xFF112233").size(), 1u);
        EXPECT_EQ(with(log, "0xFF445566").size(), 2u);
    }
    // The next frame sends nothing: its end takes them away.
    EXPECT_EQ(positions(repaint()).size(), 3u);
    endFrame();
    EXPECT_TRUE(positions(repaint()).empty());
    EXPECT_TRUE(positions(repaint()).empty());
}

TEST_F(ImmediateFramesTest, EachFrameShowsOnlyItsOwnImmediates)
{
    // Frame by frame: what was sent, then what the repaint after the frame's end draws.
    struct Frame
    {
        std::vector<Point> sentPoints;
        std::vector<Point> drawn;
    };
    const std::vector<Frame> frames = {
        {{{1, 1, 1}, {2, 2, 2}}, {{1, 1, 1}, {2, 2, 2}}},
        {{{3, 3, 3}}, {{3, 3, 3}}},
        {{}, {}},
        {{}, {}},
        {{{4, 4, 4}}, {{4, 4, 4}}},
    };
    for (size_t f = 0; f < frames.size(); ++f)
    {
        for (const Point& s : frames[f].sentPoints)
        {
            sendPoint(s[0], s[1], s[2], 0xFFFFFFFF);
        }
        endFrame();
        const std::vector<Point> p = positions(repaint());
        ASSERT_EQ(p.size(), frames[f].drawn.size()) << "frame " << f;
        for (size_t i = 0; i < p.size(); ++i)
        {
            EXPECT_POINT(p[i], frames[f].drawn[i][0], frames[f].drawn[i][1], frames[f].drawn[i][2]);
        }
    }
}
