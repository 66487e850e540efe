// The billboard drawn into a 16 x 16 pbuffer under an orthographic projection of 8 x 8 units centred on
// the origin (two pixels per unit, pixel i covering [-4 + i / 2, -3.5 + i / 2)), read back: the quad's
// extent per anchor, the axes it is drawn on, and the states it leaves behind.

#include <GL/gl.h>

#include <algorithm>
#include <cstring>

#include "Common/Base/System/Io/IStream/tqIstream.h"

#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Graphics/Ogl/DisplayObject/tqgBillboardDisplayObjectOGL.h"
#include "Graphics/Ogl/Shader/tqgShaderOGL.h"
#include "Tests/Ogl/Support/tqgOglFakeCg.h"

namespace
{
enum
{
    SIZE = 16
};

// The lit pixels' bounding box, inclusive; count 0 when nothing is lit.
struct LitBox
{
    int x0, y0, x1, y1, count;
};

LitBox readLitBox()
{
    unsigned char pixels[SIZE * SIZE * 4];
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, SIZE, SIZE, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    LitBox box = {SIZE, SIZE, -1, -1, 0};
    for (int y = 0; y < SIZE; ++y)
    {
        for (int x = 0; x < SIZE; ++x)
        {
            if (pixels[4 * (y * SIZE + x)] > 128)
            {
                box.x0 = std::min(box.x0, x), box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x), box.y1 = std::max(box.y1, y);
                ++box.count;
            }
        }
    }
    return box;
}

class OglBillboard : public tqgOglFakeCgTest
{
protected:
    void TearDown() override
    {
        if (m_billboard)
        {
            m_billboard->removeReference();
        }
        if (m_context)
        {
            m_context->setCurrentVertexShader(nullptr);
            m_context->m_currentViewport = nullptr;
        }
        if (m_viewport)
        {
            m_viewport->removeReference();
        }
        tqgOglFakeCgTest::TearDown();
    }

    // A viewport whose camera looks down -z from (0, 0, 10) with the identity view, and the fixed
    // projection above; the billboard draws on the camera's axes, the driver's matrices stay fixed.
    void start(tqBool withCg)
    {
        ASSERT_NO_FATAL_FAILURE(open(withCg, SIZE, SIZE));
        m_viewport = tqgViewport::s_create(m_window);
        tqgCamera* camera = m_viewport->m_camera;
        ASSERT_NE(camera, nullptr);
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        std::memcpy(camera->m_view, identity, sizeof(identity));
        camera->m_from[0] = 0, camera->m_from[1] = 0, camera->m_from[2] = 10;
        m_context->m_currentViewport = m_viewport;
        glViewport(0, 0, SIZE, SIZE);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-4, 4, -4, 4, -20, 20);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        m_context->setTexture2DEnabled(false);
        m_context->setDepthTestEnabled(false);
        m_context->setCullFaceEnabled(false);
        m_billboard = static_cast<tqgBillboardDisplayObjectOGL*>(tqgBillboardDisplayObject::s_create());
        m_billboard->m_useShaders = false;
        m_billboard->m_size = 1.0f;
        const float red[4] = {1, 0, 0, 1};
        m_billboard->setColour(red);
    }
    LitBox draw()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        m_billboard->render(m_context);
        glFinish();
        return readLitBox();
    }
    void place(float x, float y)
    {
        const float position[4] = {x, y, 0, 1};
        m_billboard->setPosition(position);
    }

    tqgViewport* m_viewport = nullptr;
    tqgBillboardDisplayObjectOGL* m_billboard = nullptr;
};

TEST_F(OglBillboard, EachAnchorCoversItsRectangle)
{
    ASSERT_NO_FATAL_FAILURE(start(false));
    struct Row
    {
        tqUint8 anchor;
        float x, y;
        LitBox box;
    };
    // Anchor 0: [-1, 1]^2, 2 x 2 units; anchor 1 at (1, 1): x [0.5, 1.5], y [1, 2], 1 x 1 above the
    // position's bottom middle; the others at the origin.
    const Row rows[] = {
        {0, 0, 0, {6, 6, 9, 9, 16}}, {1, 1, 1, {9, 10, 10, 11, 4}}, {2, 0, 0, {8, 7, 9, 8, 4}},
        {3, 0, 0, {6, 7, 7, 8, 4}},  {4, 0, 0, {7, 6, 8, 7, 4}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(int(row.anchor));
        m_billboard->m_anchor = row.anchor;
        place(row.x, row.y);
        const LitBox box = draw();
        EXPECT_EQ(box.x0, row.box.x0);
        EXPECT_EQ(box.y0, row.box.y0);
        EXPECT_EQ(box.x1, row.box.x1);
        EXPECT_EQ(box.y1, row.box.y1);
        EXPECT_EQ(box.count, row.box.count);
    }
}

TEST_F(OglBillboard, AnAnchorPastTheTableDrawsNothingButPushesAndPops)
{
    ASSERT_NO_FATAL_FAILURE(start(false));
    m_billboard->m_anchor = 5;
    // With the model-view stack full, the push overflows and the pop then takes one matrix off: both
    // were made.
    GLint maxDepth = 0;
    glGetIntegerv(GL_MAX_MODELVIEW_STACK_DEPTH, &maxDepth);
    for (GLint i = 1; i < maxDepth; ++i)
    {
        glPushMatrix();
    }
    while (glGetError() != GL_NO_ERROR)
    {
    }
    EXPECT_EQ(draw().count, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_STACK_OVERFLOW));
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, maxDepth - 1);
}

TEST_F(OglBillboard, OrientationThreeKeepsItsOwnAxesWhateverTheCamera)
{
    ASSERT_NO_FATAL_FAILURE(start(false));
    // The camera rolled a quarter turn: its right is world +y and its up world -x.
    float* view = m_viewport->m_camera->m_view;
    view[0] = 0, view[4] = 1, view[8] = 0;
    view[1] = -1, view[5] = 0, view[9] = 0;
    m_billboard->m_anchor = 1;
    place(0, 0);
    struct Row
    {
        tqUint8 orientation;
        LitBox box;
    };
    // On the camera's axes the quad spans x [-1, 0], y [-0.5, 0.5]; on the identity rotation's (world)
    // axes x [-0.5, 0.5], y [0, 1].
    const Row rows[] = {{0, {6, 7, 7, 8, 4}}, {3, {7, 8, 8, 9, 4}}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(int(row.orientation));
        m_billboard->m_orientationMode = row.orientation;
        const LitBox box = draw();
        EXPECT_EQ(box.x0, row.box.x0);
        EXPECT_EQ(box.y0, row.box.y0);
        EXPECT_EQ(box.x1, row.box.x1);
        EXPECT_EQ(box.y1, row.box.y1);
    }
}

TEST_F(OglBillboard, OrientationTwoTiltsFromTheQuadsOwnFacing)
{
    ASSERT_NO_FATAL_FAILURE(start(false));
    m_billboard->m_anchor = 0;
    m_billboard->m_orientationMode = 2;
    // The camera straight in front: no tilt, the same square as without an orientation.
    const LitBox facing = draw();
    EXPECT_EQ(facing.count, 16);
    // The camera straight above: a quarter tilt about x leaves the quad edge-on to the projection.
    m_viewport->m_camera->m_from[1] = 10, m_viewport->m_camera->m_from[2] = 0;
    EXPECT_LE(draw().count, 4);
}

TEST_F(OglBillboard, WithShadersButNoCgNothingIsDrawnAndTheStatesComeBack)
{
    ASSERT_NO_FATAL_FAILURE(start(false));
    m_billboard->m_useShaders = true;
    m_billboard->m_blendKind = 1;
    m_billboard->m_depthKind = 1;
    m_context->setCullFaceEnabled(true);
    m_context->setDepthWriteEnabled(true);
    m_context->setBlendMode(1);
    const tqUint16 bits = m_context->m_stateBits;
    EXPECT_EQ(draw().count, 0);
    EXPECT_EQ(m_context->m_stateBits, bits);
    EXPECT_EQ(m_context->m_blendMode, 1);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites);
}

TEST_F(OglBillboard, WithCgTheTimeGoesToTheCurrentProgram)
{
    ASSERT_NO_FATAL_FAILURE(start(true));
    setParameters({{"time", 1}});
    tqgShader* shader = tqgShader::s_createVertexShader(m_context);
    const char source[] = "void main() {}";
    tqIstream stream(source, int(sizeof(source) - 1));
    stream.m_memSizeAndFlags = 0;
    ASSERT_TRUE(shader->compileFromStream(stream, "main", nullptr, nullptr, nullptr));
    m_context->setCurrentVertexShader(shader);
    shader->removeReference();
    m_billboard->m_useShaders = true;
    m_billboard->m_time = 2.5f;
    m_billboard->m_depthKind = 2; // depth left as it is
    draw();
    ASSERT_EQ(m_core->m_set1fCount, 1);
    EXPECT_EQ(m_core->m_set1fParameters[0], &m_core->m_parameters[0]);
    EXPECT_EQ(m_core->m_set1fValues[0], 2.5f);
}
} // namespace
