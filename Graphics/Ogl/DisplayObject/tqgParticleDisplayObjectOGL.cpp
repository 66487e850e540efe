/*
 * Draws a set of particles, each described by a position and two data vectors, as points, point
 * sprites or quads through Cg programs, or as plain red points for debugging. The vectors live in
 * three parallel arrays, and changing one marks them dirty. At the next render that uses the
 * object's own buffers, prepareBuffers uploads them. Buffers made elsewhere can be used instead,
 * in a format given by setAttributeFormat. render settles buffers, states, material and programs
 * in that order before it touches the vertex attributes, and returns early when one it needs is
 * absent.
 */
#include "Graphics/Ogl/DisplayObject/tqgParticleDisplayObjectOGL.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <cstring>

#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Graphics/Ogl/DisplayObject/tqgOGLRenderStateGuard.h"
#include "Graphics/Ogl/Extensions/tqgOGLExtensions.h"
#include "Graphics/Ogl/Loader/tqgOGLLoader.h"
#include "Graphics/Ogl/Shader/tqgShaderOGL.h"

namespace
{
enum
{
    FLOATS_PER_PARTICLE = 4,
    POSITION_ATTRIBUTE = 0,
    DATA1_ATTRIBUTE = 9,
    DATA2_ATTRIBUTE = 8
};
constexpr float RADIANS_PER_DEGREE = 0.0174533f;

// The order is position, data 1, data 2, and must match the names prepareBuffers fills in, since
// render pairs the two by index.
const GLuint s_attributes[3] = {POSITION_ATTRIBUTE, DATA1_ATTRIBUTE, DATA2_ATTRIBUTE};

void setAttributeArrays(tqBool on)
{
    for (GLuint attribute : s_attributes)
    {
        if (on)
        {
            tqgExtensionEntryPoints.glEnableVertexAttribArrayARB(attribute);
        }
        else
        {
            tqgExtensionEntryPoints.glDisableVertexAttribArrayARB(attribute);
        }
    }
}
} // namespace

tqgParticleDisplayObject* tqgParticleDisplayObjectOGL::create(tqgDisplayContext*)
{
    return new tqgParticleDisplayObjectOGL();
}

tqgParticleDisplayObjectOGL::tqgParticleDisplayObjectOGL()
    : m_attributeType(0), m_attributeSize(0), m_dirty(true), m_positionBuffer(0), m_data1Buffer(0),
      m_data2Buffer(0), m_useExternalBuffers(true), m_externalPositionBuffer(0), m_externalData1Buffer(0),
      m_externalData2Buffer(0)
{
}

tqgParticleDisplayObjectOGL::~tqgParticleDisplayObjectOGL()
{
    // Only the object's own buffers are deleted; external ones stay with whoever made them. The
    // window's context has to be current for these calls.
    if (tqgExtensionEntryPoints.glDeleteBuffersARB)
    {
        for (GLuint* buffer : {&m_positionBuffer, &m_data1Buffer, &m_data2Buffer})
        {
            if (*buffer != 0)
            {
                tqgExtensionEntryPoints.glDeleteBuffersARB(1, buffer);
            }
        }
    }
    m_positions.clearAndDeallocate();
    m_data1.clearAndDeallocate();
    m_data2.clearAndDeallocate();
}

void tqgParticleDisplayObjectOGL::setMaxParticles(tqInt32 count, tqBool createBuffers)
{
    // The limit keeps sizes within a signed 32-bit integer: 134217727 particles take 536870908
    // floats, or 2147483632 bytes. A count of 0 is accepted and empties the arrays.
    if (count < 0 || count > 0x1FFFFFFF / FLOATS_PER_PARTICLE)
    {
        return;
    }
    for (tqArray<float>* array : {&m_positions, &m_data1, &m_data2})
    {
        array->setSize(count * FLOATS_PER_PARTICLE, 0.0f);
    }
    m_maxParticles = count;
    // The particle count never stays above the room. An object without particles gets one,
    // provided there is room for it.
    if (m_numParticles > count)
    {
        m_numParticles = count;
    }
    else if (m_numParticles < 1 && count >= 1)
    {
        // The object's own place: the translation of its column-major transform.
        m_numParticles = 1;
        const float seed[4] = {m_transform[12], m_transform[13], m_transform[14], 1.0f};
        std::memcpy(m_positions.begin(), seed, sizeof(seed));
    }
    if (createBuffers)
    {
        // The three names are made together, so testing the first is enough to avoid making them
        // twice.
        if (m_positionBuffer == 0 && tqgExtensionEntryPoints.glGenBuffersARB)
        {
            tqgExtensionEntryPoints.glGenBuffersARB(1, &m_positionBuffer);
            tqgExtensionEntryPoints.glGenBuffersARB(1, &m_data1Buffer);
            tqgExtensionEntryPoints.glGenBuffersARB(1, &m_data2Buffer);
        }
        m_dirty = true;
        // Asking for own buffers ends the use of external ones, even where the entry point is
        // absent; prepareBuffers then finds no buffer name and nothing is drawn.
        m_useExternalBuffers = false;
    }
}

void tqgParticleDisplayObjectOGL::setVector(tqArray<float>& array, const float vector[4], tqInt32 index)
{
    // The index is checked against the room and against the array itself, so a raised
    // m_maxParticles alone cannot lead to a write past the end.
    if (index < 0 || index >= m_maxParticles || (index + 1) * FLOATS_PER_PARTICLE > array.getSize())
    {
        return;
    }
    std::memcpy(array.begin() + index * FLOATS_PER_PARTICLE, vector, FLOATS_PER_PARTICLE * sizeof(float));
    // One flag covers the three arrays, so a change to a single vector uploads all of them at the
    // next render from own buffers.
    m_dirty = true;
}

const float* tqgParticleDisplayObjectOGL::getVector(tqArray<float>& array, tqInt32 index)
{
    if (index < 0 || index >= m_maxParticles || (index + 1) * FLOATS_PER_PARTICLE > array.getSize())
    {
        return nullptr;
    }
    // Reading through this pointer leaves the dirty flag alone, so changes have to go through the
    // setters to reach the buffers.
    return array.begin() + index * FLOATS_PER_PARTICLE;
}

void tqgParticleDisplayObjectOGL::setParticlePosition(const float vector[4], tqInt32 index)
{
    setVector(m_positions, vector, index);
}

const float* tqgParticleDisplayObjectOGL::getParticlePosition(tqInt32 index)
{
    return getVector(m_positions, index);
}

void tqgParticleDisplayObjectOGL::setParticleData1(const float vector[4], tqInt32 index)
{
    setVector(m_data1, vector, index);
}

const float* tqgParticleDisplayObjectOGL::getParticleData1(tqInt32 index)
{
    return getVector(m_data1, index);
}

void tqgParticleDisplayObjectOGL::setParticleData2(const float vector[4], tqInt32 index)
{
    setVector(m_data2, vector, index);
}

const float* tqgParticleDisplayObjectOGL::getParticleData2(tqInt32 index)
{
    return getVector(m_data2, index);
}

void tqgParticleDisplayObjectOGL::setAttributeFormat(tqUint32 type, tqUint32 size)
{
    // This matters for external buffers. An upload of the object's own arrays sets the format back
    // to four floats, so call this again when returning to external buffers in another format.
    m_attributeType = type;
    m_attributeSize = size;
}

void tqgParticleDisplayObjectOGL::setExternalPositionBuffer(tqUint32 name)
{
    m_externalPositionBuffer = name;
    // The latest of the three external setters decides the source: a name selects external
    // buffers, zero selects the object's own. After names 5, 6 and 7 are set, passing zero to any
    // one setter switches back, though the other two names are kept.
    m_useExternalBuffers = name != 0;
}

void tqgParticleDisplayObjectOGL::setExternalData1Buffer(tqUint32 name)
{
    m_externalData1Buffer = name;
    m_useExternalBuffers = name != 0;
}

void tqgParticleDisplayObjectOGL::setExternalData2Buffer(tqUint32 name)
{
    m_externalData2Buffer = name;
    m_useExternalBuffers = name != 0;
}

void tqgParticleDisplayObjectOGL::renderDebugPoints(tqgDisplayContext* context)
{
    context->setCurrentVertexShader(nullptr);
    context->setCurrentPixelShader(nullptr);
    context->setLightingEnabled(false);
    context->setBlendEnabled(false);
    const tqInt32 held = m_positions.getSize() / FLOATS_PER_PARTICLE;
    // The array may hold fewer positions than m_numParticles says, so the smaller number is drawn.
    const tqInt32 count = m_numParticles < held ? m_numParticles : held;
    glColor3f(1.0f, 0.0f, 0.0f);
    glPointSize(4.0f);
    glBegin(GL_POINTS);
    for (tqInt32 i = 0; i < count; ++i)
    {
        // All four floats are passed, so the fourth component of the position acts as the
        // homogeneous w.
        glVertex4fv(m_positions.begin() + i * FLOATS_PER_PARTICLE);
    }
    glEnd();
    glPointSize(1.0f);
}

tqBool tqgParticleDisplayObjectOGL::prepareBuffers(tqUint32 names[3])
{
    const tqgExtensionEntryPointTable& gl = tqgExtensionEntryPoints;
    // These entry points are needed for both kinds of buffer, as render calls them without testing
    // again.
    if (!gl.glBindBufferARB || !gl.glVertexAttribPointerARB || !gl.glEnableVertexAttribArrayARB ||
        !gl.glDisableVertexAttribArrayARB)
    {
        return false;
    }
    if (m_useExternalBuffers)
    {
        names[0] = m_externalPositionBuffer, names[1] = m_externalData1Buffer,
        names[2] = m_externalData2Buffer;
        // External drawing needs all three names, since each attribute array is read from its own
        // buffer.
        return names[0] != 0 && names[1] != 0 && names[2] != 0;
    }
    if (m_positionBuffer == 0 || !gl.glBufferDataARB)
    {
        return false;
    }
    names[0] = m_positionBuffer, names[1] = m_data1Buffer, names[2] = m_data2Buffer;
    if (m_dirty)
    {
        const tqArray<float>* arrays[3] = {&m_positions, &m_data1, &m_data2};
        for (int i = 0; i < 3; ++i)
        {
            gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, names[i]);
            // The size is widened before it is multiplied by the 4 bytes of a float. Each upload
            // replaces the whole buffer, so a changed array size needs no separate handling.
            gl.glBufferDataARB(GL_ARRAY_BUFFER_ARB, GLsizeiptrARB(arrays[i]->getSize()) * 4,
                               arrays[i]->begin(), GL_STATIC_DRAW_ARB);
        }
        // Binding zero matters because, with a buffer bound, OpenGL would take later client array
        // pointers for offsets into it.
        gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
        m_attributeSize = 4;
        m_attributeType = GL_FLOAT;
        m_dirty = false;
    }
    return true;
}

void tqgParticleDisplayObjectOGL::setParameters(tqgDisplayContext* context, tqgCgProgram vertexProgram,
                                                tqgCgProgram fragmentProgram)
{
    const tqgViewport* viewport = context->m_currentViewport;
    const tqgCamera* camera = viewport ? viewport->m_camera : nullptr;
    // This is the tangent of half the field of view: 60 degrees gives 0.5236 radians and about
    // 0.577. Without a camera it is 0, and without a viewport the height is 0.
    const float tanFov = camera ? std::tan(camera->m_fov * RADIANS_PER_DEGREE * 0.5f) : 0.0f;
    const float viewportHeight = viewport ? float(viewport->m_y1 - viewport->m_y0) : 0.0f;
    if (m_renderMode == RENDER_TEXTURED_SPRITES)
    {
        tqgCgSetFloatParameter(vertexProgram, "time", m_time);
    }
    if (m_renderMode == RENDER_SPRITES || m_renderMode == RENDER_TEXTURED_SPRITES)
    {
        tqgCgSetFloatParameter(vertexProgram, "tanfov", tanFov);
        tqgCgSetFloatParameter(vertexProgram, "viewportHeight", viewportHeight);
        tqgCgSetFloatParameter(vertexProgram, "pointsize", m_pointSize);
    }
    if (m_renderMode == RENDER_TEXTURED_SPRITES || m_renderMode == RENDER_QUADS)
    {
        tqgCgSetFloatParameter(fragmentProgram, "time", m_time);
        tqgCgSetFloatParameter(fragmentProgram, "life_time", m_lifeTime);
    }
}

tqInt32 tqgParticleDisplayObjectOGL::drawableVertices(tqInt32 count) const
{
    // The size of external buffers is not known here, so the count stands as given and the buffers
    // must be large enough for it.
    if (m_useExternalBuffers)
    {
        return count;
    }
    const tqInt32 held = m_positions.getSize() / FLOATS_PER_PARTICLE;
    return count < held ? count : held;
}

void tqgParticleDisplayObjectOGL::drawArrays(tqUint32 primitive, tqInt32 count)
{
    // The starting offset applies to external buffers only; the object's own are drawn from their
    // beginning.
    const tqInt32 first = m_useExternalBuffers ? m_firstParticle : 0;
    // The arrays are enabled just around the draw, so that later draws do not read their
    // attributes from the particle buffers.
    setAttributeArrays(true);
    glDrawArrays(primitive, first, count);
    setAttributeArrays(false);
}

void tqgParticleDisplayObjectOGL::render(tqgDisplayContext* context)
{
    if (m_numParticles < 1)
    {
        return;
    }
    context->setCurrentVertexSet(nullptr);
    tqgOGLRenderStateGuard guard(context);
    if (m_renderMode == RENDER_DEBUG_POINTS)
    {
        renderDebugPoints(context);
        return;
    }
    tqUint32 buffers[3] = {};
    // This comes before any state is changed, so a failure leaves only the current vertex set
    // cleared.
    if (!prepareBuffers(buffers))
    {
        return;
    }
    context->setCullFaceEnabled(false);
    if (m_blendKind == 0)
    {
        // Three cases follow: kind 0 is opaque and writes depth; kinds 1 and 4 blend and do not
        // write depth, so that particles do not hide those drawn after them; any other kind leaves
        // both states as they are.
        context->setBlendEnabled(false);
        context->setDepthWriteEnabled(true);
    }
    else if (tqgOGLApplyBlendKind(context, m_blendKind))
    {
        context->setDepthWriteEnabled(false);
    }
    if (m_material != context->m_currentMaterial)
    {
        context->setCurrentMaterial(m_material, 0);
    }
    // Looked up after the material is set, because that can change the shaders. Both programs are
    // required, as the attributes have meaning only to them.
    const tqgCgProgram vertexProgram = tqgCgProgramOf(context->m_vertexShader);
    const tqgCgProgram fragmentProgram = tqgCgProgramOf(context->m_pixelShader);
    if (!tqgCg.cgGetNamedParameter || !vertexProgram || !fragmentProgram)
    {
        return;
    }
    const tqgExtensionEntryPointTable& gl = tqgExtensionEntryPoints;
    for (int i = 0; i < 3; ++i)
    {
        gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffers[i]);
        // The call records the buffer bound at this moment, so each bind must come directly before
        // its pointer. The null pointer is then offset 0, and stride 0 means tightly packed
        // vectors.
        gl.glVertexAttribPointerARB(s_attributes[i], GLint(m_attributeSize), m_attributeType, GL_FALSE, 0,
                                    nullptr);
    }
    gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);

    switch (m_renderMode)
    {
    case RENDER_SPRITES:
        // This lets the vertex program's own size output take effect. It is set in OpenGL
        // directly, so it must be switched off by hand after the draw.
        glEnable(GL_VERTEX_PROGRAM_POINT_SIZE_ARB);
        glPointSize(m_pointSize);
        setParameters(context, vertexProgram, fragmentProgram);
        drawArrays(GL_POINTS, drawableVertices(m_numParticles));
        glDisable(GL_VERTEX_PROGRAM_POINT_SIZE_ARB);
        break;
    case RENDER_TEXTURED_SPRITES:
        glEnable(GL_ALPHA_TEST);
        // Fragments with an alpha of 0.01 or less are dropped, so the nearly clear corners of a
        // sprite write neither colour nor depth.
        glAlphaFunc(GL_GREATER, 0.01f);
        glEnable(GL_POINT_SPRITE_ARB);
        // Texture coordinates then run across each point instead of being constant over it. The
        // setting is undone after the draw, so that other points are not affected.
        glTexEnvi(GL_POINT_SPRITE_ARB, GL_COORD_REPLACE_ARB, GL_TRUE);
        glEnable(GL_VERTEX_PROGRAM_POINT_SIZE_ARB);
        setParameters(context, vertexProgram, fragmentProgram);
        drawArrays(GL_POINTS, drawableVertices(m_numParticles));
        glDisable(GL_POINT_SPRITE_ARB);
        glTexEnvi(GL_POINT_SPRITE_ARB, GL_COORD_REPLACE_ARB, GL_FALSE);
        glDisable(GL_VERTEX_PROGRAM_POINT_SIZE_ARB);
        glDisable(GL_ALPHA_TEST);
        break;
    case RENDER_QUADS:
    {
        setParameters(context, vertexProgram, fragmentProgram);
        // Each particle needs four vertices. Above 0x1FFFFFFF the product would overflow, so the
        // largest multiple of four that fits is used.
        const tqInt32 wanted = m_numParticles > 0x1FFFFFFF ? 0x7FFFFFFC : 4 * m_numParticles;
        // In own buffers one array entry is one vertex, so a quad takes four entries. With 3
        // particles and 10 entries, 12 vertices are wanted, 10 are held, and the mask leaves 8,
        // which is two whole quads.
        drawArrays(GL_QUADS, drawableVertices(wanted) & ~3);
        break;
    }
    default:
        break;
    }
}
