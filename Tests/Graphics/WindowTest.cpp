/*
 * Checks a window's own behaviour against a recording back end: its defaults, sizes, overlay
 * drawing, frame timing, viewport rendering, shadow settings and bitmap output. Tests that draw
 * first initialise the window at a size, run a method such as endFrame, then take the call log and
 * compare its lines and their order. Taking the log also empties it, so old lines are discarded
 * before the step that is measured. Timing runs on a clock that moves only when a test advances
 * it. The query and bitmap tests use no fixture and set up their own memory.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Common/Base/System/Clock/tqSystemClock.h"
#include "Common/Base/System/Io/Writer/Array/tqArrayStreamWriter.h"
#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/DisplayWorld/tqgDisplayWorld.h"
#include "Graphics/Common/Texture/tqgTexture.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Support/tqgGraphicsTestUtil.h"
#include "Support/tqgShadowTestWindow.h"
#include "Tests/Graphics/Recording/tqgRecordingViewport.h"

namespace
{
// A clock whose ticks the test sets: nanoseconds.
class TestClock : public tqSystemClock
{
public:
    tqUint64 getTickCounter() override { return m_ticks; }
    tqUint64 getTicksPerSecond() override { return 1000000000ull; }
    tqUint64 m_ticks = 1;
};

// Installs a TestClock as the clock singleton and puts the previous one back.
class ClockGuard
{
public:
    // Takes a reference on the old clock, if there is one, so that it stays alive while it is not
    // installed.
    ClockGuard() : m_previous(tqSystemClock::s_instance)
    {
        if (m_previous != nullptr)
        {
            m_previous->addReference();
        }
        m_clock = new TestClock();
        tqSystemClock::replaceInstance(m_clock);
        // Drops the creation reference and leaves the singleton as the owner, so m_clock is valid
        // only while the test clock stays installed.
        m_clock->removeReference();
    }
    ~ClockGuard()
    {
        // The old clock goes back in before the guard's reference is dropped; the other order
        // could destroy it first.
        tqSystemClock::replaceInstance(m_previous);
        if (m_previous != nullptr)
        {
            m_previous->removeReference();
        }
    }
    // Adding 0.5 rounds to the nearest tick instead of cutting off: 0.0001 seconds are 100000
    // ticks even if the product falls just short.
    void advance(double seconds) { m_clock->m_ticks += tqUint64(seconds * 1e9 + 0.5); }

private:
    tqSystemClock* m_previous;
    TestClock* m_clock;
};

// The window comes from the base fixture uninitialised, so a test can set flags that initialize
// depends on, such as m_wideAspect, before it gives a size.
class WindowTest : public tqgRecordingTest
{
protected:
    // Initialises the window at the size and names its two viewports for the log.
    void initialize(tqUint32 width, tqUint32 height)
    {
        ASSERT_TRUE(m_window->initialize(0, 0, width, height, "", 0, 0));
        ASSERT_EQ(m_window->m_viewports.getSize(), 1);
        ASSERT_NE(m_window->m_overlayViewport, nullptr);
        // The names become the prefix of the logged lines, as in viewport.setAsCurrent(context),
        // and so must match the strings the tests look for.
        static_cast<tqgRecordingViewport*>(m_window->m_viewports[0])->m_name.set("viewport");
        static_cast<tqgRecordingViewport*>(m_window->m_overlayViewport)->m_name.set("overlay");
        calls();
    }
    // A second viewport over the right half; the window owns it.
    tqgViewport* addRightHalf()
    {
        tqgViewport* viewport = tqgViewport::s_create(m_window);
        static_cast<tqgRecordingViewport*>(viewport)->m_name.set("right");
        viewport->m_fx0 = 0.5f;
        viewport->updateExtents();
        m_window->appendViewport(viewport);
        // The first viewport gives up the right half, leaving the two side by side. updateExtents
        // has to follow a changed fraction for the pixels to match.
        m_window->m_viewports[0]->m_fx1 = 0.5f;
        m_window->m_viewports[0]->updateExtents();
        return viewport;
    }
    static tqInt32 count(const tqgCalls& log, const std::string& line)
    {
        tqInt32 n = 0;
        for (const std::string& l : log)
        {
            n += l == line ? 1 : 0;
        }
        return n;
    }
    // Gives the index of the first equal line at or after from, or -1. Indices from one log can be
    // compared to check the order of calls.
    static tqInt32 find(const tqgCalls& log, const std::string& line, tqInt32 from = 0)
    {
        for (tqInt32 i = from; i < tqInt32(log.size()); ++i)
        {
            if (log[size_t(i)] == line)
            {
                return i;
            }
        }
        return -1;
    }
};

TEST_F(WindowTest, TheConstructorGivesTheDocumentedDefaults)
{
    EXPECT_EQ(m_window->getReferenceCount(), 1);
    EXPECT_EQ(m_window->m_width, 0u);
    EXPECT_EQ(m_window->m_currentViewport, 0);
    EXPECT_FLOAT_EQ(m_window->m_clearColor[0], 0.3f);
    EXPECT_FLOAT_EQ(m_window->m_clearColor[2], 0.4f);
    EXPECT_TRUE(m_window->m_edgeDragEnabled);
    EXPECT_TRUE(m_window->m_showViewportBorders);
    EXPECT_FALSE(m_window->m_bevelledBorders);
    EXPECT_FALSE(m_window->m_showCursorOverlay);
    EXPECT_TRUE(m_window->m_showLogoOverlay);
    EXPECT_EQ(m_window->m_overlayViewport, nullptr);
    EXPECT_EQ(m_window->m_keyCallback.m_function, nullptr);
    EXPECT_EQ(m_window->m_commandCallback.m_function, nullptr);
    for (tqUint8 key : m_window->m_keys)
    {
        EXPECT_EQ(key, 0);
    }
    EXPECT_EQ(m_window->getShadowMapMode(), 1);
    EXPECT_EQ(m_window->endShadowMapPass(0, 0), -1);
}

TEST_F(WindowTest, InitializeMakesTheDefaultViewportCurrentAndAPixelOverlay)
{
    initialize(640, 480);
    tqgViewport* viewport = m_window->m_viewports[0];
    EXPECT_EQ(m_context->m_currentViewport, viewport);
    EXPECT_EQ(viewport->m_x1, 640);
    EXPECT_EQ(viewport->m_y1, 480);
    EXPECT_FLOAT_EQ(viewport->m_camera->m_aspect, 640.0f / 480.0f);

    tqgViewport* overlay = m_window->m_overlayViewport;
    EXPECT_EQ(overlay->m_stateBits, 0);
    EXPECT_EQ(m_window->getOverlayViewportStateBits(), 0);
    const tqgCamera* camera = overlay->m_camera;
    EXPECT_EQ(camera->m_projectionMode, tqgCamera::PROJECTION_ORTHOGRAPHIC);
    EXPECT_EQ(camera->m_orthoLeft, 0.0f);
    // One more than the width, so that a line drawn at x = 640 still lies inside the view volume;
    // the height gets the same extra pixel.
    EXPECT_EQ(camera->m_orthoRight, 641.0f);
    EXPECT_EQ(camera->m_orthoBottom, 0.0f);
    EXPECT_EQ(camera->m_orthoTop, 481.0f);
    EXPECT_EQ(camera->m_orthoNear, 0.0f);
    EXPECT_EQ(camera->m_orthoFar, 2.0f);
    // With an identity view the overlay's coordinates are window pixels, and the depth of -0.01
    // used for drawing lies between near 0 and far 2.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(camera->m_view[i], identity[i]);
    }
    // Pixel (640, 480) lands on x = 2 * 640 / 641 - 1 in clip space.
    EXPECT_NEAR(camera->m_projection[0] * 640.0f + camera->m_projection[12], 2.0f * 640.0f / 641.0f - 1.0f,
                1e-6f);

    // The overlay's bits and making it and the current viewport current.
    m_window->setOverlayViewportStateBits(0x02);
    EXPECT_EQ(overlay->m_stateBits, 0x02);
    m_window->makeOverlayViewportCurrent(m_context);
    EXPECT_EQ(m_context->m_currentViewport, overlay);
    m_window->makeCurrentViewportCurrent(m_context);
    EXPECT_EQ(m_context->m_currentViewport, viewport);
    // Index -1 means no current viewport; the call then makes nothing current, so the log stays
    // empty.
    m_window->m_currentViewport = -1;
    calls();
    m_window->makeCurrentViewportCurrent(m_context);
    EXPECT_TRUE(calls().empty());
}

TEST_F(WindowTest, AWideAspectWindowGivesTheDefaultCameraSixteenNinths)
{
    // Must be set before initialize, which gives the camera its aspect: 16 / 9 = 1.7777778 in
    // place of 640 / 480 = 1.3333.
    m_window->m_wideAspect = true;
    initialize(640, 480);
    EXPECT_FLOAT_EQ(m_window->m_viewports[0]->m_camera->m_aspect, 1.7777778f);
}

void countResize(tqgWindow*, tqUint32 width, tqUint32 height, void* userData)
{
    std::vector<std::pair<tqUint32, tqUint32>>& sizes =
        *static_cast<std::vector<std::pair<tqUint32, tqUint32>>*>(userData);
    sizes.emplace_back(width, height);
}

TEST_F(WindowTest, ResizeCallsBackOnlyOnAChangeAndASizeOfZeroLeavesTheViewports)
{
    initialize(640, 480);
    std::vector<std::pair<tqUint32, tqUint32>> sizes;
    m_window->m_resizeCallback.m_function = countResize;
    m_window->m_resizeCallback.m_userData = &sizes;

    m_window->resize(640, 480);
    EXPECT_TRUE(sizes.empty());

    m_window->resize(800, 600);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0], std::make_pair(800u, 600u));
    EXPECT_EQ(m_window->m_viewports[0]->m_x1, 800);
    EXPECT_EQ(m_window->m_overlayViewport->m_camera->m_orthoRight, 801.0f);
    EXPECT_EQ(m_window->m_overlayViewport->m_camera->m_orthoTop, 601.0f);

    // A width of 0 is stored and reported to the callback, but the viewport keeps its 800 and the
    // overlay its 801.
    m_window->resize(0, 600);
    EXPECT_EQ(sizes.size(), 2u);
    EXPECT_EQ(m_window->m_width, 0u);
    EXPECT_EQ(m_window->m_viewports[0]->m_x1, 800);
    EXPECT_EQ(m_window->m_overlayViewport->m_camera->m_orthoRight, 801.0f);
}

TEST_F(WindowTest, BordersTakeTheirColourFromTheClearColourAndTheCurrentOneIsYellow)
{
    initialize(640, 480);
    addRightHalf();
    m_window->m_showLogoOverlay = false;
    // In these rows the channels 0.1, 0.3 and 0.4 gain 0.2, while 0.8 and 0.9 become one minus
    // themselves: 1 - 0.9 = 0.1 and 1 - 0.8 = 0.2.
    const struct
    {
        float clear[3];
        const char* colour;
    } rows[] = {{{0.3f, 0.3f, 0.4f}, "context.setCurrentColor3(0.5,0.5,0.6)"},
                {{0.9f, 0.1f, 0.8f}, "context.setCurrentColor3(0.1,0.3,0.2)"}};
    for (const auto& r : rows)
    {
        std::memcpy(m_window->m_clearColor, r.clear, sizeof(r.clear));
        m_window->endFrame();
        const tqgCalls log = calls();
        // Everything through the overlay, at depth -0.01: the right half (not current) first.
        const tqInt32 overlay = find(log, "overlay.setAsCurrent(context)");
        const tqInt32 group = find(log, "context.beginGroup(1)", overlay);
        ASSERT_GE(overlay, 0);
        ASSERT_GT(group, overlay);
        // Positions come in pairs, one line per pair, four lines a viewport. The current viewport
        // comes last although its index is 0; both viewports trace the shared edge at x = 320.
        const tqgCalls expected = {
            "context.beginGroup(1)",
            r.colour,
            "context.setCurrentPosition(320,0,-0.01)",
            "context.setCurrentPosition(640,0,-0.01)",
            "context.setCurrentPosition(640,0,-0.01)",
            "context.setCurrentPosition(640,480,-0.01)",
            "context.setCurrentPosition(640,480,-0.01)",
            "context.setCurrentPosition(320,480,-0.01)",
            "context.setCurrentPosition(320,480,-0.01)",
            "context.setCurrentPosition(320,0,-0.01)",
            "context.setCurrentColor3(1,0.960784,0.301961)",
            "context.setCurrentPosition(0,0,-0.01)",
            "context.setCurrentPosition(320,0,-0.01)",
            "context.setCurrentPosition(320,0,-0.01)",
            "context.setCurrentPosition(320,480,-0.01)",
            "context.setCurrentPosition(320,480,-0.01)",
            "context.setCurrentPosition(0,480,-0.01)",
            "context.setCurrentPosition(0,480,-0.01)",
            "context.setCurrentPosition(0,0,-0.01)",
            "context.endGroup(0)",
        };
        // Makes sure the log is long enough before a range of it is copied.
        ASSERT_GE(log.size(), size_t(group) + expected.size());
        EXPECT_EQ(tqgCalls(log.begin() + group, log.begin() + group + tqInt32(expected.size())), expected);
    }
}

TEST_F(WindowTest, CursorAndLogoAreQuadsOfTheirBuiltInImages)
{
    initialize(600, 300);
    m_window->m_showViewportBorders = false;
    m_window->m_showCursorOverlay = true;
    m_window->m_marginX = 10;
    m_window->m_marginY = 20;
    m_window->m_mouseX = 100;
    m_window->m_mouseY = 200;
    m_window->endFrame();
    tqgCalls log = calls();

    // Cursor: top-left at the mouse, 600 / 30 = 20 wide, 300 * 0.04 = 12 high.
    const tqgCalls cursor = {
        "context.beginGroup(4)",
        "context.setCurrentTextureCoord(0,1)",
        "context.setCurrentPosition(100,200,-0.01)",
        "context.setCurrentTextureCoord(0,0)",
        "context.setCurrentPosition(100,188,-0.01)",
        "context.setCurrentTextureCoord(1,1)",
        "context.setCurrentPosition(120,200,-0.01)",
        "context.setCurrentTextureCoord(1,0)",
        "context.setCurrentPosition(120,188,-0.01)",
        "context.endGroup(0)",
    };
    // The corners run top left, bottom left, top right, bottom right: x from 100 to 100 + 20, y
    // from 200 down to 200 - 12. Texture coordinate 1 is at the top.
    const tqInt32 first = find(log, "context.beginGroup(4)");
    ASSERT_GE(first, 0);
    EXPECT_EQ(tqgCalls(log.begin() + first, log.begin() + first + 10), cursor);
    const tqInt32 white = find(log, "context.setCurrentColor3(1,1,1)");
    EXPECT_TRUE(white >= 0 && white < first);

    // Logo: 64 x 32, right edge at 600 - 10, bottom edge at 20, white at alpha 0.5.
    const tqInt32 second = find(log, "context.beginGroup(4)", first + 1);
    ASSERT_GT(second, first);
    // Left is 600 - 10 - 64 = 526 and top 20 + 32 = 52. The lines after the group belong to the
    // check too: texturing and blending are switched off again.
    const tqgCalls logo = {
        "context.beginGroup(4)",
        "context.setCurrentTextureCoord(0,1)",
        "context.setCurrentPosition(526,52,-0.01)",
        "context.setCurrentTextureCoord(0,0)",
        "context.setCurrentPosition(526,20,-0.01)",
        "context.setCurrentTextureCoord(1,1)",
        "context.setCurrentPosition(590,52,-0.01)",
        "context.setCurrentTextureCoord(1,0)",
        "context.setCurrentPosition(590,20,-0.01)",
        "context.endGroup(0)",
        "context.setTexture2DEnabled(0)",
        "context.setBlendEnabled(0,mode=1)",
    };
    EXPECT_EQ(tqgCalls(log.begin() + second, log.begin() + second + 12), logo);
    const tqInt32 halfWhite = find(log, "context.setCurrentColor4(1,1,1,0.5)", first);
    EXPECT_TRUE(halfWhite > first && halfWhite < second);

    // The textures hold the built-in images 4 and 1, and are made once.
    for (auto [texture, image] :
         {std::make_pair(m_window->m_cursorTexture, tqInt32(tqgTexture::BUILT_IN_CURSOR)),
          std::make_pair(m_window->m_logoTexture, tqInt32(tqgTexture::BUILT_IN_LOGO))})
    {
        ASSERT_NE(texture, nullptr);
        // A second texture loaded from the same image serves as the expected result; size and
        // pixels must agree.
        tqgTexture* reference = tqgTexture::s_create(m_context);
        ASSERT_TRUE(reference->loadBuiltIn(image));
        EXPECT_EQ(texture->m_width, reference->m_width);
        EXPECT_EQ(texture->m_height, reference->m_height);
        EXPECT_EQ(
            std::memcmp(texture->m_pixels, reference->m_pixels, size_t(reference->getImageMemorySize())), 0);
        reference->removeReference();
    }
    // The same pointer after another frame shows that the texture was kept.
    const tqgTexture* cursorTexture = m_window->m_cursorTexture;
    m_window->endFrame();
    EXPECT_EQ(m_window->m_cursorTexture, cursorTexture);
}

TEST_F(WindowTest, TheFrameTimeIsClampedAndDrivesFlyNavigation)
{
    // In place before initialize and the first endFrame, so the frame stopwatch reads the test
    // clock from the start.
    ClockGuard clock;
    initialize(640, 480);
    tqgViewport* viewport = m_window->m_viewports[0];
    ASSERT_EQ(viewport->m_navigationMode, tqgViewport::NAVIGATION_FLY);
    m_window->endFrame(); // starts the stopwatch
    EXPECT_FLOAT_EQ(m_window->m_frameTime, 0.001f);

    // The limits are 0.001 and 0.2 seconds: a pause of 1.0 counts as 0.2 and 0.0001 as 0.001,
    // while 0.05 passes unchanged.
    const struct
    {
        double seconds;
        float frameTime;
    } rows[] = {{1.0, 0.2f}, {0.0001, 0.001f}, {0.05, 0.05f}, {0.2, 0.2f}};
    for (const auto& r : rows)
    {
        clock.advance(r.seconds);
        m_window->endFrame();
        EXPECT_NEAR(m_window->m_frameTime, r.frameTime, 1e-6f) << r.seconds;
    }

    // W held through a frame of one second moves forward by 0.2 * 60 * 0.0025 * 10 = 30 % of the distance.
    tqgCamera* camera = viewport->m_camera;
    // Read before the key goes down, since the move is measured against the old view distance.
    // Without the time limit the full second would give a factor of 1.5, not 0.3.
    const float toY = camera->m_to[1], fromY = camera->m_from[1];
    m_window->setKeyState('W', true);
    clock.advance(1.0);
    m_window->endFrame();
    EXPECT_NEAR(camera->m_to[1] - toY, 0.3f * (toY - fromY), 1e-4f);
}

TEST_F(WindowTest, NavigationSpeedsReachEveryViewport)
{
    initialize(640, 480);
    tqgViewport* right = addRightHalf();
    m_window->setNavigationSpeeds(3, 4, 5, true);
    m_window->setSecondarySpeeds(6, 7, true);
    for (tqgViewport* viewport : {m_window->m_viewports[0], right})
    {
        EXPECT_EQ(viewport->m_panSpeed, 3);
        EXPECT_EQ(viewport->m_dollySpeed, 4);
        EXPECT_EQ(viewport->m_trackballDollySpeed, 5);
        EXPECT_TRUE(viewport->m_absolutePan);
        EXPECT_EQ(viewport->m_secondarySpeeds[0], 6);
        EXPECT_EQ(viewport->m_secondarySpeeds[1], 7);
        EXPECT_TRUE(viewport->m_secondaryFlag);
    }
}

TEST_F(WindowTest, EachViewportIsMadeCurrentToRenderTheWorldAndTheCurrentOneAgainAfter)
{
    initialize(640, 480);
    tqgViewport* right = addRightHalf();
    // With the right half current, its name must appear twice: once for its own rendering and once
    // when it is made current again at the end.
    m_window->m_currentViewport = 1;
    tqgDisplayWorld* world = tqgDisplayWorld::s_create();
    calls();
    m_window->renderViewports(world);
    const tqgCalls log = calls();
    const tqInt32 left = find(log, "viewport.setAsCurrent(context)");
    const tqInt32 first = find(log, "right.setAsCurrent(context)");
    const tqInt32 again = find(log, "right.setAsCurrent(context)", first + 1);
    EXPECT_TRUE(left >= 0 && left < first && first < again);
    EXPECT_EQ(count(log, "viewport.setAsCurrent(context)"), 1);
    EXPECT_EQ(count(log, "right.setAsCurrent(context)"), 2);
    EXPECT_EQ(m_context->m_currentViewport, right);

    // A minimised window renders nothing; no world makes the viewports current all the same.
    m_window->resize(0, 0);
    m_window->renderViewports(world);
    EXPECT_EQ(count(calls(), "right.setAsCurrent(context)"), 0);
    // Needed before the next check, since at size 0 nothing would be rendered; the lines logged by
    // the resize are then discarded.
    m_window->resize(640, 480);
    calls();
    m_window->renderViewports(nullptr);
    EXPECT_EQ(count(calls(), "right.setAsCurrent(context)"), 2);
    world->removeReference();
}

TEST_F(WindowTest, TheShadowViewIsTheShadowCamerasInViewModeOne)
{
    tqgCamera* camera = tqgCamera::s_create(); // from (4, 10, 2), far 5000
    // The window takes a reference of its own, giving 2, and drops it when the view is replaced by
    // null. Position and distance come from the camera: its eye point and far plane.
    m_window->setShadowView(1, camera);
    EXPECT_EQ(camera->getReferenceCount(), 2);
    const float* position = m_window->getShadowViewPosition();
    EXPECT_EQ(position[0], 4.0f);
    EXPECT_EQ(position[1], 10.0f);
    EXPECT_EQ(position[2], 2.0f);
    EXPECT_EQ(m_window->getShadowViewDistance(), 5000.0f);
    m_window->setShadowView(0, nullptr);
    EXPECT_EQ(camera->getReferenceCount(), 1);
    camera->removeReference();
}

class ShaderVersionWindow : public tqgShadowTestWindow
{
public:
    tqUint32 getVertexShaderMajorVersion() override { return m_vertex; }
    tqUint32 getPixelShaderMajorVersion() override { return m_pixel; }
    tqUint32 m_vertex = 0, m_pixel = 0;
};

TEST(WindowQueries, ShaderModelAndShadowShaderFlags)
{
    // Declared first and so destroyed last, after the window on the stack.
    tqgTestMemory memory;
    tqgRecordingInit();
    ShaderVersionWindow window;
    // A model is supported when neither version is below it: with vertex 3 and pixel 2, model 3
    // fails because the lower one decides.
    const struct
    {
        tqUint32 vertex, pixel, model;
        tqBool supported;
    } models[] = {{0, 0, 0, true}, {0, 0, 1, false}, {2, 3, 2, true}, {2, 3, 3, false}, {3, 2, 3, false}};
    for (const auto& r : models)
    {
        window.m_vertex = r.vertex;
        window.m_pixel = r.pixel;
        EXPECT_EQ(window.supportsShaderModel(r.model), r.supported) << r.vertex << r.pixel << r.model;
    }
    // Mode 4 gives the same pair as mode 1; 2 differs only in the second flag and 8 in both.
    const struct
    {
        tqUint16 mode;
        tqUint32 a, b;
    } flags[] = {{1, 0x10000, 0x40000}, {2, 0x10000, 0x80000}, {8, 0x20000, 0x100000}, {4, 0x10000, 0x40000}};
    for (const auto& r : flags)
    {
        window.m_shadowMapMode = r.mode;
        tqUint32 a = 0, b = 0;
        window.getShadowShaderFlags(a, b);
        EXPECT_EQ(a, r.a) << r.mode;
        EXPECT_EQ(b, r.b) << r.mode;
    }
    tqArray<const char*> defines;
    window.appendShadowDefines(defines);
    ASSERT_EQ(defines.getSize(), 2);
    EXPECT_STREQ(defines[0], "TQG_SHADOWS_NONE");
    EXPECT_EQ(defines[1], nullptr);
}

// The pixel buffer must hold height rows, with each row padded to a multiple of 4 bytes, as the
// bitmap format stores them.
std::vector<tqUint8> bitmapOf(tqInt32 width, tqInt32 height, const std::vector<tqUint8>& pixels)
{
    tqArray<char> bytes;
    {
        // The inner block ends the writer's life before the bytes are read. ARRAY_BORROW leaves
        // the array with this function.
        tqArrayStreamWriter writer(&bytes, tqArrayStreamWriter::ARRAY_BORROW);
        EXPECT_TRUE(tqgWindow::writeBMP(width, height, pixels.data(), &writer));
    }
    return std::vector<tqUint8>(bytes.begin(), bytes.end());
}

TEST(WindowBitmap, OneByOneIsFiftyEightBytes)
{
    tqgTestMemory memory;
    // One pixel takes 3 bytes, padded to 4. Headers of 14 + 40 bytes and 4 of image make 58, the
    // file size that follows the two letters.
    const std::vector<tqUint8> pixels = {0x11, 0x22, 0x33, 0x00};
    const std::vector<tqUint8> expected = {
        'B',  'M',  58,   0,    0, 0, 0, 0, 0, 0, 54, 0, 0, 0,        // file header
        40,   0,    0,    0,    1, 0, 0, 0, 1, 0, 0,  0, 1, 0, 24, 0, // size, width, height, planes, bits
        0,    0,    0,    0,    4, 0, 0, 0,                           // no compression, image size
        0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, // resolutions, palette counts
        0x11, 0x22, 0x33, 0x00,                                       // one row of 3 bytes and 1 of padding
    };
    EXPECT_EQ(bitmapOf(1, 1, pixels), expected);
}

TEST(WindowBitmap, ThreeByTwoHasTwelveByteRows)
{
    tqgTestMemory memory;
    // A row is 3 * 3 = 9 bytes padded to 12, so two rows need 24 and the file 54 + 24 = 78.
    std::vector<tqUint8> pixels(24);
    for (size_t i = 0; i < pixels.size(); ++i)
    {
        pixels[i] = tqUint8(i + 1);
    }
    const std::vector<tqUint8> bitmap = bitmapOf(3, 2, pixels);
    ASSERT_EQ(bitmap.size(), 78u);
    const tqUint8 header[] = {
        'B', 'M', 78, 0, 0,  0, 0, 0, 0, 0, 54, 0, 0, 0,        // file size 54 + 2 rows of 12
        40,  0,   0,  0, 3,  0, 0, 0, 2, 0, 0,  0, 1, 0, 24, 0, // size, width, height, planes, bits
        0,   0,   0,  0, 24, 0, 0, 0,                           // no compression, image size
    };
    EXPECT_EQ(std::memcmp(bitmap.data(), header, sizeof(header)), 0);
    // The image is expected byte for byte as given, with no reordering of rows or channels.
    EXPECT_EQ(std::memcmp(bitmap.data() + 54, pixels.data(), 24), 0);
}

TEST(WindowBitmap, AWriterThatTakesTooLittleFails)
{
    class ShortWriter : public tqStreamWriter
    {
    public:
        tqBool isOk() const override { return true; }
        // Takes at most 10 bytes of a request and says so in the result, while isOk stays true.
        // Only the returned count can tell writeBMP that the write fell short.
        int write(const void*, int n) override { return n > 10 ? 10 : n; }
    };
    tqgTestMemory memory;
    ShortWriter* writer = new ShortWriter();
    const tqUint8 pixel[4] = {};
    EXPECT_FALSE(tqgWindow::writeBMP(1, 1, pixel, writer));
    // A negative width and a null writer have to give false as well.
    EXPECT_FALSE(tqgWindow::writeBMP(-1, 1, pixel, writer));
    EXPECT_FALSE(tqgWindow::writeBMP(1, 1, pixel, nullptr));
    writer->removeReference();
}
} // namespace
