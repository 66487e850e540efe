// The particle system on a 16 x 16 pbuffer under an orthographic projection of 8 x 8 units centred on the
// origin (two pixels per unit): the debug points read back, the capacity and vector rules, the own
// buffers' upload, and, with the fake Cg runtime, the parameters each mode hands the programs.
//
// The fake runtime binds no real program, so a shader mode draws by the fixed-function pipeline from
// attribute 0, which stands for the vertex position: what it draws shows how many vertices it took.

// The buffer size and primitive queries are called directly: the back end's table has no use for them.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <cstring>

#include "Common/Base/System/Io/IStream/tqIstream.h"
#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Graphics/Ogl/DisplayObject/tqgParticleDisplayObjectOGL.h"
#include "Graphics/Ogl/Extensions/tqgOGLExtensions.h"
#include "Tests/Ogl/Support/tqgOglFakeCg.h"

namespace
{
enum
{
    SIZE = 16
};

// Black pixels fall in neither count, so red + other is the number of pixels lit on a black
// background.
struct Counts
{
    int red;   // pure red pixels
    int other; // lit pixels of any other colour
};

Counts readCounts()
{
    unsigned char pixels[SIZE * SIZE * 4];
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, SIZE, SIZE, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    Counts counts = {0, 0};
    for (int i = 0; i < SIZE * SIZE; ++i)
    {
        const unsigned char* p = pixels + 4 * i;
        // Only an exact 255, 0, 0 counts as red; 254, 0, 0 would land in the other count.
        if (p[0] == 255 && p[1] == 0 && p[2] == 0)
        {
            ++counts.red;
        }
        else if (p[0] || p[1] || p[2])
        {
            ++counts.other;
        }
    }
    return counts;
}

// A test calls start() first, then makeShadersCurrent() if it asked for Cg, then sets up
// m_particles and draws. Both helpers hold fatal assertions, which return only from the helper
// itself, so a test wraps the calls in ASSERT_NO_FATAL_FAILURE to stop when one fails.
class OglParticles : public tqgOglFakeCgTest
{
protected:
    // The null checks cover a start() that stopped early. The context lets go of the viewport
    // before the fixture drops its reference to it, and the base class comes last because the
    // steps before it still use m_context.
    void TearDown() override
    {
        if (m_particles)
        {
            m_particles->removeReference();
        }
        if (m_context)
        {
            m_context->setCurrentVertexShader(nullptr);
            m_context->setCurrentPixelShader(nullptr);
            m_context->m_currentViewport = nullptr;
        }
        if (m_viewport)
        {
            m_viewport->removeReference();
        }
        tqgOglFakeCgTest::TearDown();
    }

    void start(tqBool withCg)
    {
        ASSERT_NO_FATAL_FAILURE(open(withCg, SIZE, SIZE));
        m_viewport = tqgViewport::s_create(m_window);
        m_context->m_currentViewport = m_viewport;
        glViewport(0, 0, SIZE, SIZE);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Maps a coordinate c to pixel (c + 4) * 2: -4 is the left or lower edge, 0 is the border
        // between pixels 7 and 8, and 4 is the far edge at 16.
        glOrtho(-4, 4, -4, 4, -20, 20);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Without the depth test draw() can clear the colour buffer alone, as old depths cannot
        // hide a later frame.
        m_context->setTexture2DEnabled(false);
        m_context->setDepthTestEnabled(false);
        m_particles = static_cast<tqgParticleDisplayObjectOGL*>(tqgParticleDisplayObject::s_create(nullptr));
    }
    // Current vertex and pixel shaders on the fake, whose program has the given parameters.
    void makeShadersCurrent()
    {
        // The 1 marks a parameter as referenced. Both shaders compile against this one list, so a
        // value sent to both programs reaches the fake twice under the same name.
        setParameters(
            {{"time", 1}, {"tanfov", 1}, {"viewportHeight", 1}, {"pointsize", 1}, {"life_time", 1}});
        for (tqBool vertex : {true, false})
        {
            tqgShader* shader = vertex ? tqgShader::s_createVertexShader(m_context)
                                       : tqgShader::s_createPixelShader(m_context);
            const char source[] = "void main() {}";
            tqIstream stream(source, int(sizeof(source) - 1));
            stream.m_memSizeAndFlags = 0;
            ASSERT_TRUE(shader->compileFromStream(stream, "main", nullptr, nullptr, nullptr));
            if (vertex)
            {
                m_context->setCurrentVertexShader(shader);
            }
            else
            {
                m_context->setCurrentPixelShader(shader);
            }
            shader->removeReference();
        }
        // Whatever was sent while the shaders were compiled or made current is forgotten, so a
        // test counts from its own first draw.
        m_core->m_set1fCount = 0;
    }
    Counts draw()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1, 0, 0);
        m_particles->render(m_context);
        glFinish();
        return readCounts();
    }
    // The index must lie below the capacity given to setMaxParticles, because a write outside it
    // is dropped without a sign.
    void setPosition(tqInt32 i, float x, float y)
    {
        const float v[4] = {x, y, 0, 1};
        m_particles->setParticlePosition(v, i);
    }
    // The value the fake heard for the parameter named name, or NaN.
    float heard(const char* name) const
    {
        // The count may exceed what the fake's arrays hold, hence the second bound. The first
        // match wins, so of two values sent under one name the earlier is returned.
        for (int i = 0; i < m_core->m_set1fCount && i < TQG_TEST_CG_MAX_SET_1F; ++i)
        {
            const tqgTestCgParameter* parameter =
                static_cast<tqgTestCgParameter*>(m_core->m_set1fParameters[i]);
            if (std::strcmp(parameter->m_name, name) == 0)
            {
                return m_core->m_set1fValues[i];
            }
        }
        // NaN equals nothing, itself included, so a parameter that was not sent fails an equality
        // check and is told apart from one sent as 0.
        return std::nanf("");
    }

    tqgViewport* m_viewport = nullptr;
    tqgParticleDisplayObjectOGL* m_particles = nullptr;
};

// Points at -2, 0 and 2 units sit at pixels 4, 8 and 12, and size 4 reaches two pixels each way: 2
// to 6, 6 to 10 and 10 to 14. The squares meet only at their corners, so the count is 3 * 16 = 48;
// an overlap would lower it.
TEST_F(OglParticles, DebugModeDrawsRedPointsOfSizeFourAndPutsTheSizeBack)
{
    ASSERT_NO_FATAL_FAILURE(start(false));
    m_particles->m_renderMode = 0;
    m_particles->setMaxParticles(3, false);
    m_particles->setNumParticles(3);
    setPosition(0, -2, -2);
    setPosition(1, 0, 0);
    setPosition(2, 2, 2);
    glColor3f(0, 1, 0);
    const Counts counts = draw();
    // Three separate squares of 4 x 4 pixels.
    EXPECT_EQ(counts.red, 48);
    EXPECT_EQ(counts.other, 0);
    float pointSize = 0;
    glGetFloatv(GL_POINT_SIZE, &pointSize);
    EXPECT_EQ(pointSize, 1.0f);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
}

// The transform is set before the capacity, since setMaxParticles reads the translation at the
// moment it places particle 0.
TEST_F(OglParticles, CapacitySeedsParticleZeroAtTheTranslationAndClampsTheCount)
{
    ASSERT_NO_FATAL_FAILURE(start(false));
    // Column-major: the translation is in elements 12 to 14, here 5, 6, 7.
    float transform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    m_particles->setTransform(transform, false);
    EXPECT_TRUE(m_particles->m_useExternalBuffers);
    m_particles->setMaxParticles(10, true);
    EXPECT_EQ(m_particles->m_maxParticles, 10);
    EXPECT_EQ(m_particles->m_numParticles, 1);
    const float* p0 = m_particles->getParticlePosition(0);
    ASSERT_NE(p0, nullptr);
    EXPECT_EQ(p0[0], 5.0f);
    EXPECT_EQ(p0[1], 6.0f);
    EXPECT_EQ(p0[2], 7.0f);
    EXPECT_EQ(p0[3], 1.0f);
    EXPECT_EQ(m_particles->m_positions.getSize(), 40);
    EXPECT_EQ(m_particles->m_data1.getSize(), 40);
    EXPECT_EQ(m_particles->m_data2.getSize(), 40);
    EXPECT_NE(m_particles->m_positionBuffer, 0u);
    EXPECT_NE(m_particles->m_data2Buffer, 0u);
    // The flag was true before a capacity was set; creating the own buffers turns it off.
    EXPECT_FALSE(m_particles->m_useExternalBuffers);
    EXPECT_TRUE(m_particles->m_dirty);

    m_particles->setNumParticles(8);
    // A capacity below the count pulls the count down with it, from 8 to 5, and shortens the
    // arrays to 5 * 4 = 20 floats.
    m_particles->setMaxParticles(5, false);
    EXPECT_EQ(m_particles->m_numParticles, 5);
    EXPECT_EQ(m_particles->m_positions.getSize(), 20);
    EXPECT_EQ(m_particles->getParticlePosition(0)[0], 5.0f); // kept
}

TEST_F(OglParticles, VectorsOutsideTheRoomAreRefused)
{
    ASSERT_NO_FATAL_FAILURE(start(false));
    m_particles->setMaxParticles(2, false);
    // Cleared so that a refused write that raised it would show after the loop.
    m_particles->m_dirty = false;
    const float v[4] = {1, 2, 3, 4};
    // With a capacity of 2 the valid indices are 0 and 1, so 2 is the first past the end and -1
    // the first before the start.
    for (tqInt32 index : {-1, 2, -100000})
    {
        SCOPED_TRACE(index);
        m_particles->setParticlePosition(v, index);
        m_particles->setParticleData1(v, index);
        m_particles->setParticleData2(v, index);
        EXPECT_EQ(m_particles->getParticlePosition(index), nullptr);
        EXPECT_EQ(m_particles->getParticleData1(index), nullptr);
        EXPECT_EQ(m_particles->getParticleData2(index), nullptr);
    }
    EXPECT_FALSE(m_particles->m_dirty);
    m_particles->setParticleData2(v, 1);
    EXPECT_TRUE(m_particles->m_dirty);
    EXPECT_EQ(m_particles->getParticleData2(1)[3], 4.0f);
    // Vector 1 starts at float 1 * 4, so its x lands in element 4.
    EXPECT_EQ(m_particles->m_data2[4], 1.0f);
}

TEST_F(OglParticles, ShaderModesDrawNothingWithoutCg)
{
    ASSERT_NO_FATAL_FAILURE(start(false));
    m_particles->setMaxParticles(4, true);
    // Buffers and a count of four are in place, so the frame is not empty for want of particles.
    m_particles->setNumParticles(4);
    for (tqUint8 mode : {1, 2, 4})
    {
        SCOPED_TRACE(int(mode));
        m_particles->m_renderMode = mode;
        const Counts counts = draw();
        EXPECT_EQ(counts.red + counts.other, 0);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

TEST_F(OglParticles, ANewSystemDrawsNothingEvenWithCg)
{
    ASSERT_NO_FATAL_FAILURE(start(true));
    ASSERT_NO_FATAL_FAILURE(makeShadersCurrent());
    m_particles->setNumParticles(1);
    for (tqUint8 mode : {1, 2, 3, 4})
    {
        m_particles->m_renderMode = mode;
        EXPECT_EQ(draw().red, 0);
    }
    // The loop does not reset this count, so it covers the draws of all four modes: without a
    // capacity, rendering sends no parameter at all.
    EXPECT_EQ(m_core->m_set1fCount, 0);
}

TEST_F(OglParticles, EachModeHandsItsParametersToThePrograms)
{
    ASSERT_NO_FATAL_FAILURE(start(true));
    ASSERT_NO_FATAL_FAILURE(makeShadersCurrent());
    // The expected tanfov is the tangent of half this angle: tan(30 degrees), about 0.577.
    m_viewport->m_camera->m_fov = 60.0f;
    m_viewport->m_y0 = 0;
    m_viewport->m_y1 = 16;
    m_particles->setMaxParticles(2, true);
    m_particles->m_time = 7.0f;
    struct Row
    {
        tqUint8 mode;
        // Values sent in one draw. Mode 1 sends tanfov, viewportHeight and pointsize; mode 2 sends
        // those three, life_time, and time twice, which makes 6; mode 4 sends time and life_time.
        int count;
        bool time, tanfov, lifeTime;
    };
    // Mode 2 sets time on both programs.
    const Row rows[] = {{1, 3, false, true, false},
                        {2, 6, true, true, true},
                        {4, 2, true, false, true},
                        {3, 0, false, false, false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(int(row.mode));
        m_core->m_set1fCount = 0;
        m_particles->m_renderMode = row.mode;
        draw();
        EXPECT_EQ(m_core->m_set1fCount, row.count);
        EXPECT_EQ(std::isnan(heard("time")), !row.time);
        EXPECT_EQ(std::isnan(heard("life_time")), !row.lifeTime);
        // The height and the point size are checked only beside tanfov. In mode 4 time and
        // life_time already use up the count of 2, so neither can have been sent there.
        if (row.tanfov)
        {
            EXPECT_NEAR(heard("tanfov"), std::tan(30.0 * 3.14159265 / 180.0), 1e-4);
            EXPECT_EQ(heard("viewportHeight"), 16.0f);
            EXPECT_EQ(heard("pointsize"), 3.0f);
        }
        if (row.time)
        {
            EXPECT_EQ(heard("time"), 7.0f);
        }
        if (row.lifeTime)
        {
            EXPECT_EQ(heard("life_time"), 500.0f);
        }
        // What a mode switches on for its draw is off again.
        EXPECT_FALSE(glIsEnabled(GL_POINT_SPRITE_ARB));
        EXPECT_FALSE(glIsEnabled(GL_VERTEX_PROGRAM_POINT_SIZE_ARB));
        EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
        // -1 is neither GL_TRUE nor GL_FALSE, so a query that wrote nothing would fail the check.
        GLint replace = -1;
        glGetTexEnviv(GL_POINT_SPRITE_ARB, GL_COORD_REPLACE_ARB, &replace);
        EXPECT_EQ(replace, GL_FALSE);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

TEST_F(OglParticles, BlendKindsSetTheirStatesForTheDrawAndGiveThemBack)
{
    ASSERT_NO_FATAL_FAILURE(start(true));
    ASSERT_NO_FATAL_FAILURE(makeShadersCurrent());
    m_particles->m_renderMode = 1;
    m_particles->setMaxParticles(1, true);
    // The states start opposed to what the additive draw needs, blending off and depth writes on,
    // so that a draw which did not put them back would leave a difference.
    m_context->setBlendMode(1);
    m_context->setBlendEnabled(false);
    m_context->setDepthWriteEnabled(true);
    m_context->setCullFaceEnabled(true);
    const tqUint16 bits = m_context->m_stateBits;
    // Additive blending with depth writes off: a drawn point adds to what is there.
    m_particles->m_blendKind = 1;
    // draw() is not used here, since its black background could not show that the red was added.
    // On this green an overwrite would leave green at 0, while addition keeps it near 128.
    glClearColor(0.0f, 0.5f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor4f(1, 0, 0, 1);
    // (0.25 + 4) * 2 = 8.5 is the centre of pixel 8, so a point of size 1 covers pixel (8, 8), the
    // one read back.
    setPosition(0, 0.25f, 0.25f);
    m_particles->m_pointSize = 1.0f;
    m_particles->render(m_context);
    glFinish();
    const tqgOglPixel pixel = tqgOglReadPixel(8, 8);
    EXPECT_EQ(pixel.m_rgba[0], 255);
    EXPECT_NEAR(pixel.m_rgba[1], 128, 1);
    // Both the context's own record and GL's real state are asked, since one could be restored
    // without the other.
    EXPECT_EQ(m_context->m_stateBits, bits);
    EXPECT_EQ(m_context->m_blendMode, 1);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites);
}

TEST_F(OglParticles, TheOwnArraysAreUploadedWholeOnceDirty)
{
    ASSERT_NO_FATAL_FAILURE(start(true));
    ASSERT_NO_FATAL_FAILURE(makeShadersCurrent());
    m_particles->m_renderMode = 1;
    m_particles->setMaxParticles(3, true);
    draw();
    EXPECT_FALSE(m_particles->m_dirty);
    EXPECT_EQ(m_particles->m_attributeSize, 4u);
    EXPECT_EQ(m_particles->m_attributeType, GLenum(GL_FLOAT));
    for (tqUint32 buffer :
         {m_particles->m_positionBuffer, m_particles->m_data1Buffer, m_particles->m_data2Buffer})
    {
        tqgExtensionEntryPoints.glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffer);
        GLint size = 0;
        glGetBufferParameteriv(GL_ARRAY_BUFFER_ARB, GL_BUFFER_SIZE_ARB, &size);
        // 3 particles of 4 floats of 4 bytes make 48 bytes; the capacity decides the size.
        EXPECT_EQ(size, 3 * 4 * 4) << buffer;
    }
    // With a buffer left bound, later vertex pointers would be taken as offsets into it.
    tqgExtensionEntryPoints.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
}

TEST_F(OglParticles, QuadModeTakesNoMoreVerticesThanTheOwnBuffersHold)
{
    ASSERT_NO_FATAL_FAILURE(start(true));
    ASSERT_NO_FATAL_FAILURE(makeShadersCurrent());
    m_particles->m_renderMode = 4;
    m_particles->m_blendKind = 0;
    // Four vectors: the corners of one quad over x, y in [0, 2], four particles asking for sixteen.
    m_particles->setMaxParticles(4, true);
    m_particles->setNumParticles(4);
    setPosition(0, 0, 0);
    setPosition(1, 2, 0);
    setPosition(2, 2, 2);
    setPosition(3, 0, 2);
    // Vertices read past the four vectors might fall off the screen or form quads without area, so
    // the pixel count alone would not show them; the query counts the primitives themselves.
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    const Counts counts = draw();
    glEndQuery(GL_PRIMITIVES_GENERATED);
    GLuint primitives = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
    glDeleteQueries(1, &query);
    EXPECT_EQ(counts.red + counts.other, 16); // 4 x 4 pixels
    // One quad, which the driver may count as one primitive or as its two triangles; four quads
    // would be at least four.
    EXPECT_GE(primitives, 1u);
    EXPECT_LE(primitives, 2u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
} // namespace
