/*
 * Draws a particle set on Direct3D 9 from up to three float4 streams. Setters append updates to
 * one queue per attribute, and render copies the queues into the object's own managed buffers just
 * before drawing. render then sets material, point size and blend state, lets draw choose points
 * or quads by m_renderMode, and puts the context's state back. The own and the caller's buffers
 * share one path: bindStreams picks the set by m_useExternalStreams and returns how many entries
 * it can supply, which caps the draw. If the caller gave textures, driver commands wrapped tightly
 * around the draw call feed the streams from them.
 */
#include "Graphics/Dx9/DisplayObject/tqgParticleDisplayObjectDX9.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Common/Shader/tqgShader.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Graphics/Dx9/Device/tqgDX9References.h"
#include "Graphics/Dx9/DisplayContext/tqgDisplayContextDX9.h"

namespace
{
// Both values are written to D3DRS_POINTSIZE, where the driver takes them as commands instead of a
// size.
constexpr tqUint32 R2VB_ON = 0x70FF0001;
constexpr tqUint32 R2VB_OFF = 0x70FF0000;
constexpr float DEGREES_TO_RADIANS = 3.14159265f / 180.0f;

// Stream of each attribute, and the vertex texture sampler the render-to-vertex-buffer path reads it
// from: attribute 2 comes before attribute 1 in the declaration.
constexpr tqUint32 STREAM_OF_ATTRIBUTE[3] = {0, 2, 1};

// Values of m_renderMode. draw has no branch for DRAW_NOTHING, so in that mode render still sets
// state and flushes the queues but issues no draw call.
enum DrawMode
{
    DRAW_POINTS = 0,
    DRAW_POINTS_SIZED = 1,
    DRAW_ALPHA_TESTED_POINTS = 2,
    DRAW_NOTHING = 3,
    DRAW_QUADS = 4
};

// Counts whole entries only: a buffer of 100 bytes holds 6. A null buffer or a failed query counts
// as 0, which makes bindStreams report nothing to draw.
tqUint32 entriesOf(IDirect3DVertexBuffer9* buffer)
{
    D3DVERTEXBUFFER_DESC desc = {};
    if (buffer == nullptr || buffer->GetDesc(&desc) != D3D_OK)
    {
        return 0;
    }
    return desc.Size / tqgParticleDisplayObjectDX9::ENTRY_BYTES;
}

// SetRenderState takes a 32-bit integer, so a float state has to be passed by its bit pattern, not
// converted: 1.0f becomes 0x3F800000. memcpy does this without breaking the aliasing rules.
tqUint32 bitsOf(float value)
{
    tqUint32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Accepts a null shader, so callers can set constants without checking whether the material has
// one.
void setConstant(tqgShader* shader, const char* name, float value)
{
    if (shader != nullptr)
    {
        shader->setConstantByName(name, &value);
    }
}
} // namespace

// Drawing starts out on the external streams, which are all null, so bindStreams returns 0 until
// setMaxParticles makes buffers or a caller hands some in.
tqgParticleDisplayObjectDX9::tqgParticleDisplayObjectDX9(tqgDisplayContext* context)
    : m_d3dDevice(tqgDX9Context(context)->getDevice()), m_positionDeclaration(nullptr),
      m_particleDeclaration(nullptr), m_quadIndexBuffer(nullptr), m_quadIndexCount(0), m_attributeBuffers{},
      m_ownEntries(0), m_useExternalStreams(true), m_externalBuffers{}, m_externalTextures{}
{
    // Room for 8 updates of QUEUE_FLOATS each before a queue has to grow.
    for (tqArray<float>& queue : m_pendingAttributes)
    {
        (void)queue.reserve(40);
    }
    // For drawing without a vertex shader: it reads x, y and z from stream 0, while the stride set
    // in bindStreams still steps over w.
    const D3DVERTEXELEMENT9 position[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END};
    // Stream numbers here must agree with STREAM_OF_ATTRIBUTE: attribute 2 arrives as TEXCOORD0
    // and attribute 1 as TEXCOORD1.
    const D3DVERTEXELEMENT9 particle[] = {
        {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {1, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        {2, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
        D3DDECL_END};
    if (m_d3dDevice->CreateVertexDeclaration(position, &m_positionDeclaration) != D3D_OK)
    {
        m_positionDeclaration = nullptr;
    }
    if (m_d3dDevice->CreateVertexDeclaration(particle, &m_particleDeclaration) != D3D_OK)
    {
        m_particleDeclaration = nullptr;
    }
}

tqgParticleDisplayObjectDX9::~tqgParticleDisplayObjectDX9()
{
    tqgDX9ReleaseAndClear(m_positionDeclaration);
    tqgDX9ReleaseAndClear(m_particleDeclaration);
    for (tqInt32 a = 0; a < 3; ++a)
    {
        tqgDX9ReleaseAndClear(m_attributeBuffers[a]);
        tqgDX9ReleaseAndClear(m_externalBuffers[a]);
        tqgDX9ReleaseAndClear(m_externalTextures[a]);
        m_pendingAttributes[a].clearAndDeallocate();
    }
    tqgDX9ReleaseAndClear(m_quadIndexBuffer);
}

tqgParticleDisplayObject* tqgParticleDisplayObjectDX9::create(tqgDisplayContext* context)
{
    return new tqgParticleDisplayObjectDX9(context);
}

// Without createBuffers only the limits change and the own buffers keep their old size. After
// going from 100 to 200 that way, queue accepts index 150 but flushQueues drops it, because
// m_ownEntries is still 100.
void tqgParticleDisplayObjectDX9::setMaxParticles(tqInt32 count, tqBool createBuffers)
{
    m_maxParticles = count;
    m_numParticles = std::min(m_numParticles, count);
    if (!createBuffers)
    {
        return;
    }
    // The old entries are not carried over to the new buffers. Updates still queued are kept and
    // go into the new ones at the next flush.
    for (IDirect3DVertexBuffer9*& buffer : m_attributeBuffers)
    {
        tqgDX9ReleaseAndClear(buffer);
    }
    m_ownEntries = 0;
    // The upper limit keeps count * ENTRY_BYTES within 32 bits. A count of zero or less leaves no
    // own buffers and m_ownEntries at 0.
    if (count > 0 && tqUint32(count) <= 0xFFFFFFFFu / ENTRY_BYTES)
    {
        for (IDirect3DVertexBuffer9*& buffer : m_attributeBuffers)
        {
            // Managed buffers survive a device reset, so this class needs no reset handling for
            // them. If one creation fails, its null pointer is what stops bindStreams, not
            // m_ownEntries.
            if (m_d3dDevice->CreateVertexBuffer(tqUint32(count) * ENTRY_BYTES, D3DUSAGE_POINTS, D3DFVF_XYZW,
                                                D3DPOOL_MANAGED, &buffer, nullptr) != D3D_OK)
            {
                buffer = nullptr;
            }
        }
        m_ownEntries = tqUint32(count);
    }
    m_useExternalStreams = false;
}

// Appends a record of four values and the index. Records are replayed in order, so the last update
// of an index wins. An index outside the capacity, or a queue that cannot grow, drops the update.
void tqgParticleDisplayObjectDX9::queue(tqInt32 attribute, const float vector[4], tqInt32 index)
{
    if (index < 0 || index >= m_maxParticles)
    {
        return;
    }
    float* entry = m_pendingAttributes[attribute].expandBy(QUEUE_FLOATS);
    if (entry != nullptr)
    {
        std::memcpy(entry, vector, 4 * sizeof(float));
        entry[4] = float(index);
    }
}

void tqgParticleDisplayObjectDX9::setParticlePosition(const float vector[4], tqInt32 index)
{
    queue(0, vector, index);
}

void tqgParticleDisplayObjectDX9::setParticleData1(const float vector[4], tqInt32 index)
{
    queue(1, vector, index);
}

void tqgParticleDisplayObjectDX9::setParticleData2(const float vector[4], tqInt32 index)
{
    queue(2, vector, index);
}

const float* tqgParticleDisplayObjectDX9::getParticlePosition(tqInt32)
{
    return nullptr;
}

const float* tqgParticleDisplayObjectDX9::getParticleData1(tqInt32)
{
    return nullptr;
}

const float* tqgParticleDisplayObjectDX9::getParticleData2(tqInt32)
{
    return nullptr;
}

// One flag serves all three attributes and follows the latest call. A draw that needs three
// streams therefore draws nothing until all three buffers have been handed in.
void tqgParticleDisplayObjectDX9::setExternalStream(tqInt32 attribute, IDirect3DVertexBuffer9* buffer,
                                                    IDirect3DTexture9* texture)
{
    tqgDX9Replace(m_externalBuffers[attribute], buffer);
    tqgDX9Replace(m_externalTextures[attribute], texture);
    m_useExternalStreams = buffer != nullptr;
}

void tqgParticleDisplayObjectDX9::setExternalStream0(IDirect3DVertexBuffer9* buffer,
                                                     IDirect3DTexture9* texture)
{
    setExternalStream(0, buffer, texture);
}

void tqgParticleDisplayObjectDX9::setExternalStream1(IDirect3DVertexBuffer9* buffer,
                                                     IDirect3DTexture9* texture)
{
    setExternalStream(1, buffer, texture);
}

void tqgParticleDisplayObjectDX9::setExternalStream2(IDirect3DVertexBuffer9* buffer,
                                                     IDirect3DTexture9* texture)
{
    setExternalStream(2, buffer, texture);
}

// Writes to the own buffers only, even while the caller's streams are being drawn. A queue whose
// buffer is missing or cannot be locked is kept and tried again at the next render.
void tqgParticleDisplayObjectDX9::flushQueues()
{
    for (tqInt32 a = 0; a < 3; ++a)
    {
        tqArray<float>& pending = m_pendingAttributes[a];
        void* data = nullptr;
        if (pending.isEmpty() || m_attributeBuffers[a] == nullptr ||
            m_attributeBuffers[a]->Lock(0, 0, &data, 0) != D3D_OK)
        {
            continue;
        }
        // Entries were checked against the capacity when queued; the buffers may be older and smaller.
        for (tqInt32 k = 0; k + QUEUE_FLOATS <= pending.getSize(); k += QUEUE_FLOATS)
        {
            const float index = pending[k + 4];
            if (index >= 0.0f && index < float(m_ownEntries))
            {
                // Copies the four values without the index that follows them: a record for index 3
                // fills bytes 48 to 63.
                std::memcpy(static_cast<tqUint8*>(data) + tqUint32(index) * ENTRY_BYTES, pending.begin() + k,
                            ENTRY_BYTES);
            }
        }
        m_attributeBuffers[a]->Unlock();
        pending.clear();
    }
}

// Checks every needed buffer before binding one, so a return of 0 leaves the streams untouched.
// The shortest buffer decides: external buffers of 1600, 1600 and 800 bytes hold 100, 100 and 50
// entries, and with m_firstParticle at 10 the result is 40.
tqUint32 tqgParticleDisplayObjectDX9::bindStreams(tqBool allThree, tqUint32& first)
{
    IDirect3DVertexBuffer9* const* buffers = m_useExternalStreams ? m_externalBuffers : m_attributeBuffers;
    const tqInt32 used = allThree ? 3 : 1;
    tqUint32 entries = 0xFFFFFFFFu;
    for (tqInt32 a = 0; a < used; ++a)
    {
        if (buffers[a] == nullptr)
        {
            return 0;
        }
        entries = std::min(entries, m_useExternalStreams ? entriesOf(buffers[a]) : m_ownEntries);
    }
    // m_firstParticle applies to the caller's buffers only; own buffers are drawn from entry 0.
    first = m_useExternalStreams ? tqUint32(std::max(m_firstParticle, 0)) : 0;
    // Also keeps the unsigned subtraction below from wrapping when the start lies past the end.
    if (entries <= first)
    {
        return 0;
    }
    for (tqInt32 a = 0; a < used; ++a)
    {
        m_d3dDevice->SetStreamSource(STREAM_OF_ATTRIBUTE[a], buffers[a], 0, ENTRY_BYTES);
    }
    return entries - first;
}

void tqgParticleDisplayObjectDX9::unbindStreams()
{
    for (tqUint32 stream = 0; stream < 3; ++stream)
    {
        m_d3dDevice->SetStreamSource(stream, nullptr, 0, 0);
    }
}

// Guards both the begin and the end of the render-to-vertex-buffer path, so the textures must not
// change between the two calls.
tqBool tqgParticleDisplayObjectDX9::hasExternalTexture() const
{
    return m_externalTextures[0] != nullptr || m_externalTextures[1] != nullptr ||
           m_externalTextures[2] != nullptr;
}

void tqgParticleDisplayObjectDX9::beginRenderToVertexBuffer()
{
    if (!hasExternalTexture())
    {
        return;
    }
    m_d3dDevice->SetRenderState(D3DRS_POINTSIZE, R2VB_ON);
    for (tqUint32 a = 0; a < 3; ++a)
    {
        // The sampler number equals the stream number, as the mapping below expects: the texture
        // of attribute 1 goes to sampler 2.
        m_d3dDevice->SetTexture(D3DVERTEXTEXTURESAMPLER0 + STREAM_OF_ATTRIBUTE[a], m_externalTextures[a]);
    }
    // Stream n from vertex texture sampler n.
    for (tqUint32 n = 0; n < 3; ++n)
    {
        // The three commands come out as 0x71FF0010, 0x71FF0021 and 0x71FF0032.
        m_d3dDevice->SetRenderState(D3DRS_POINTSIZE, 0x71FF0000 | ((n + 1) << 4) | n);
    }
}

// Undoes the begin step in reverse: stream mappings first, then the textures, and the mode itself
// last.
void tqgParticleDisplayObjectDX9::endRenderToVertexBuffer()
{
    if (!hasExternalTexture())
    {
        return;
    }
    for (tqUint32 n = 0; n < 3; ++n)
    {
        m_d3dDevice->SetRenderState(D3DRS_POINTSIZE, 0x71FF0050 | n);
    }
    for (tqUint32 n = 0; n < 3; ++n)
    {
        m_d3dDevice->SetTexture(D3DVERTEXTEXTURESAMPLER0 + n, nullptr);
    }
    m_d3dDevice->SetRenderState(D3DRS_POINTSIZE, R2VB_OFF);
}

// Without a viewport or camera the shader keeps whatever values these constants had.
void tqgParticleDisplayObjectDX9::setViewConstants(tqgDisplayContext* context, tqgShader* vertexShader)
{
    const tqgViewport* viewport = context->m_currentViewport;
    if (viewport == nullptr || viewport->m_camera == nullptr)
    {
        return;
    }
    // The field of view is in degrees and is halved: 90 gives tan(45°), which is 1.
    setConstant(vertexShader, "tanfov", std::tan(viewport->m_camera->m_fov * DEGREES_TO_RADIANS * 0.5f));
    setConstant(vertexShader, "viewportWidth", float(tqInt64(viewport->m_x1) - viewport->m_x0));
    // The pixel rectangle counts up from the bottom: the top is the larger y.
    setConstant(vertexShader, "viewportHeight", float(tqInt64(viewport->m_y1) - viewport->m_y0));
}

// Four consecutive particles form one quad. The buffer is sized by capacity, not by the particles
// in use, so it is rebuilt only when the capacity changes its quad count: a capacity of 10 gives 2
// quads and 12 indices.
tqBool tqgParticleDisplayObjectDX9::makeQuadIndices()
{
    const tqInt32 quads = std::min(std::max(m_maxParticles, 0) / 4, MAX_QUADS);
    if (m_quadIndexBuffer != nullptr && m_quadIndexCount == quads * 6)
    {
        return true;
    }
    tqgDX9ReleaseAndClear(m_quadIndexBuffer);
    m_quadIndexCount = 0;
    if (quads == 0 || m_d3dDevice->CreateIndexBuffer(tqUint32(quads) * 12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                                     &m_quadIndexBuffer, nullptr) != D3D_OK)
    {
        m_quadIndexBuffer = nullptr;
        return false;
    }
    void* data = nullptr;
    if (m_quadIndexBuffer->Lock(0, 0, &data, 0) == D3D_OK)
    {
        tqUint16* indices = static_cast<tqUint16*>(data);
        const tqUint16 corners[6] = {0, 1, 2, 0, 2, 3};
        for (tqInt32 q = 0; q < quads; ++q)
        {
            for (tqInt32 k = 0; k < 6; ++k)
            {
                // Quad 1 gets 4, 5, 6, 4, 6, 7. The last possible quad, 16383, ends at vertex
                // 65535, the highest a 16-bit index can name.
                indices[6 * q + k] = tqUint16(4 * q + corners[k]);
            }
        }
        m_quadIndexBuffer->Unlock();
    }
    m_quadIndexCount = quads * 6;
    return true;
}

void tqgParticleDisplayObjectDX9::drawPointList(tqBool allThree)
{
    tqUint32 first = 0;
    // render has already turned away counts below 1, so the cast to unsigned cannot produce a huge
    // number.
    const tqUint32 count = std::min(tqUint32(m_numParticles), bindStreams(allThree, first));
    if (count > 0)
    {
        beginRenderToVertexBuffer();
        m_d3dDevice->DrawPrimitive(D3DPT_POINTLIST, first, count);
        endRenderToVertexBuffer();
    }
    unbindStreams();
}

void tqgParticleDisplayObjectDX9::draw(tqgDisplayContext* context, tqgShader* vertexShader,
                                       tqgShader* pixelShader)
{
    if (m_renderMode == DRAW_POINTS || m_renderMode == DRAW_POINTS_SIZED)
    {
        // Without a vertex shader only positions are bound, so the other two buffers may be
        // missing.
        const tqBool shaded = vertexShader != nullptr;
        if (shaded)
        {
            setViewConstants(context, vertexShader);
        }
        m_d3dDevice->SetVertexDeclaration(shaded ? m_particleDeclaration : m_positionDeclaration);
        drawPointList(shaded);
    }
    else if (m_renderMode == DRAW_ALPHA_TESTED_POINTS)
    {
        // With reference 1 and GREATER, pixels of alpha 0 or 1 out of 255 are discarded. Only the
        // enable flag is reset after the draw; the reference and function stay set.
        m_d3dDevice->SetRenderState(D3DRS_ALPHAREF, 1);
        m_d3dDevice->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
        m_d3dDevice->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
        if (vertexShader != nullptr)
        {
            setConstant(vertexShader, "time", m_time);
            setConstant(vertexShader, "life_time", m_lifeTime);
            setConstant(vertexShader, "pointsize", m_pointSize);
            setViewConstants(context, vertexShader);
        }
        setConstant(pixelShader, "time", m_time);
        setConstant(pixelShader, "life_time", m_lifeTime);
        m_d3dDevice->SetVertexDeclaration(m_particleDeclaration);
        drawPointList(true);
        m_d3dDevice->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    }
    else if (m_renderMode == DRAW_QUADS)
    {
        m_d3dDevice->SetVertexDeclaration(m_particleDeclaration);
        tqUint32 first = 0;
        const tqUint32 count = std::min(tqUint32(m_numParticles), bindStreams(true, first));
        if (vertexShader != nullptr && pixelShader != nullptr)
        {
            setConstant(vertexShader, "time", m_time);
            setConstant(vertexShader, "life_time", m_lifeTime);
            setConstant(pixelShader, "time", m_time);
            setConstant(pixelShader, "life_time", m_lifeTime);
        }
        // Whole quads only, and no more than the index buffer holds.
        const tqUint32 quads = std::min(count / 4, tqUint32(MAX_QUADS));
        if (quads > 0 && makeQuadIndices())
        {
            // The index count comes from m_maxParticles, whereas quads comes from m_numParticles
            // and the streams, so the smaller of the two is drawn.
            const tqUint32 drawn = std::min(quads, tqUint32(m_quadIndexCount / 6));
            m_d3dDevice->SetIndices(m_quadIndexBuffer);
            beginRenderToVertexBuffer();
            // Indices start at 0, and the base vertex shifts them to the first entry. With first 8
            // and count 10, two quads are drawn as 4 triangles from entries 8 to 15, and the last
            // two particles are left out.
            m_d3dDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, tqInt32(first), 0, count, 0, 2 * drawn);
            endRenderToVertexBuffer();
        }
        unbindStreams();
    }
}

void tqgParticleDisplayObjectDX9::render(tqgDisplayContext* context)
{
    // Returns before the flush, so queued updates wait until there are particles to draw.
    if (m_numParticles < 1)
    {
        return;
    }
    if (m_material != context->m_currentMaterial)
    {
        context->setCurrentMaterial(m_material, 0);
    }
    // Read after the material is set, so that the constants go to the shaders now current in the
    // context.
    tqgShader* vertexShader = context->m_vertexShader;
    tqgShader* pixelShader = context->m_pixelShader;
    m_d3dDevice->SetRenderState(D3DRS_POINTSPRITEENABLE, 0);
    m_d3dDevice->SetRenderState(D3DRS_POINTSIZE, bitsOf(m_pointSize));
    setConstant(vertexShader, "pointsize", m_pointSize);

    const tqUint16 savedBits = context->m_stateBits, savedCull = context->m_cullMode;
    const tqUint16 savedBlend = context->m_blendMode;
    // Culling is switched off so that quads show from either side.
    tqUint16 bits = tqUint16((savedBits & ~tqgDisplayContext::STATE_CULL_FACE) |
                             tqgDisplayContext::STATE_DEPTH_TEST | tqgDisplayContext::STATE_DEPTH_WRITE);
    tqUint16 blend = savedBlend;
    if (m_blendKind == 0)
    {
        bits = tqUint16(bits & ~tqgDisplayContext::STATE_BLENDING);
    }
    else if (m_blendKind == 1 || m_blendKind == 4)
    {
        blend = m_blendKind == 1 ? 2 : 1; // additive, or alpha over
        // Blended particles are still hidden by nearer geometry, but do not write depth and so do
        // not hide one another. Other values of m_blendKind keep the context's blending as it was,
        // with depth writes on.
        bits = tqUint16((bits | tqgDisplayContext::STATE_BLENDING) & ~tqgDisplayContext::STATE_DEPTH_WRITE);
    }
    context->setCurrentState(bits, savedCull, blend);
    // Has to come before draw, which would otherwise show the previous contents of the buffers.
    flushQueues();
    draw(context, vertexShader, pixelShader);
    // Restores state bits, culling and blend mode only; the material and the point size set above
    // stay in force.
    context->setCurrentState(savedBits, savedCull, savedBlend);
}
