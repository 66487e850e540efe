// The Direct3D 9 viewport as the recording device receives it.

#include "Dx9/Support/tqgDX9ObjectTestUtil.h"
#include "Graphics/Dx9/Viewport/tqgViewportDX9.h"
#include "Tests/Graphics/Recording/tqgRecordingWindow.h"

namespace
{

// Places a viewport in a recording window 480 rows high and compares the SetViewport call that
// reaches the device with the expected text. The corners are given with y counted upwards from the
// bottom, while the device wants a top row, so the window height set in SetUp enters every
// expected y. The test marks the viewport absolute, fills in the corners through place and then
// makes the viewport current on the context.
class ViewportTest : public tqgDX9ObjectTest
{
protected:
    void SetUp() override
    {
        tqgDX9ObjectTest::SetUp();
        m_window = new tqgRecordingWindow();
        m_window->m_height = 480;
        m_viewport = tqgViewport::s_create(m_window);
        m_viewport->m_absolute = true;
    }
    void TearDown() override
    {
        m_viewport->removeReference();
        m_window->removeReference();
        tqgDX9ObjectTest::TearDown();
    }
    void place(tqInt32 left, tqInt32 bottom, tqInt32 right, tqInt32 top)
    {
        m_viewport->m_x0 = left;
        m_viewport->m_y0 = bottom;
        m_viewport->m_x1 = right;
        m_viewport->m_y1 = top;
    }

    tqgRecordingWindow* m_window = nullptr;
    tqgViewport* m_viewport = nullptr;
};

TEST_F(ViewportTest, TheDeviceCountsRowsFromTheTopThenTheCommonPartRuns)
{
    ASSERT_NE(dynamic_cast<tqgViewportDX9*>(m_viewport), nullptr);
    const struct
    {
        // The device's y is 480 minus top, clamped at 0: top 240 gives 240, top 500 gives 0. The
        // extents come from the unclamped corners, so -5 to 20 keeps its width of 25, and a
        // negative extent such as 20 - 30 becomes 0.
        tqInt32 left, bottom, right, top;
        const char* expected;
    } rows[] = {
        {0, 0, 640, 240, "SetViewport(0,240,640,240,0,1)"},
        {10, 100, 110, 480, "SetViewport(10,0,100,380,0,1)"},
        // Outside the window or inside out: nothing wraps round to a huge extent.
        {-5, 0, 20, 500, "SetViewport(0,0,25,500,0,1)"},
        {30, 40, 20, 10, "SetViewport(30,470,0,0,0,1)"},
    };
    for (const auto& row : rows)
    {
        place(row.left, row.bottom, row.right, row.top);
        m_viewport->setAsCurrent(m_context);
        EXPECT_EQ(deviceCalls({"SetViewport"}), (tqgDX9Calls{row.expected})) << row.expected;
        EXPECT_EQ(m_context->m_currentViewport, m_viewport);
    }
}

} // namespace
