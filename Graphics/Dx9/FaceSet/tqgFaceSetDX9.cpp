/*
 * Packs the indices of a face set's primitives into one 16-bit device buffer and issues the draw
 * calls that read it. A build records one range per indexed primitive, in primitive order, and the
 * draw loops walk those ranges with a running counter, so building and drawing must skip the same
 * primitives. A normal draw prepares skinning, binds the vertex set, rebuilds stale indices,
 * draws, then undoes its skinning and lighting changes. Instanced drawing splits this up: streams
 * are bound first, then the primitives are drawn, as often as needed. The highest blend matrix
 * count seen decides whether skinning without a vertex shader runs in software.
 */
#include "Graphics/Dx9/FaceSet/tqgFaceSetDX9.h"

#include <cmath>
#include <cstring>

#include "Common/Base/Memory/tqThreadMemory.h"
#include "Graphics/Common/Shader/tqgShader.h"
#include "Graphics/Common/Shader/tqgShaderContext.h"
#include "Graphics/Common/VertexSet/tqgBlendMatrixSet.h"
#include "Graphics/Dx9/DisplayContext/tqgDisplayContextDX9.h"
#include "Graphics/Dx9/VertexSet/tqgVertexSetDX9.h"

namespace
{
// Render states take a 32-bit integer even where the device reads a float, so the bit pattern is
// passed on unchanged: 1.0f becomes 0x3F800000, where a plain conversion would give 1.
tqUint32 floatBits(float value)
{
    tqUint32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// The colours of primitive colouring: a linear congruential sequence modulo 2^31.
struct ColourSequence
{
    tqUint32 m_state;

    float next()
    {
        // From state 0 the next state is 12345, which comes out as about 0.0000057.
        m_state = tqUint32((tqUint64(m_state) * 1103515245u + 12345u) & 0x7FFFFFFFu);
        // The result runs from 0 to 1 with 1 included, because converting 2147483647 to float
        // rounds it up to 2147483648.
        return float(m_state) * (1.0f / 2147483648.0f);
    }
};

// The first constant of a shader that takes the diffuse colour, or -1.
tqInt32 diffuseConstantOf(const tqgShader* shader)
{
    if (shader == nullptr)
    {
        return -1;
    }
    for (tqInt32 i = 0; i < shader->m_constants.getSize(); ++i)
    {
        // The semantic is tested as a bit, so a constant that carries further semantics still
        // matches.
        if ((shader->m_constants[i].m_stateSemantic & tqgShaderContext::SEMANTIC_DIFFUSE) != 0)
        {
            return i;
        }
    }
    return -1;
}
} // namespace

// Starts without a buffer; the first realize or draw makes it. Hardware placement is the default
// that holds as long as no vertex set says otherwise.
tqgFaceSetDX9::tqgFaceSetDX9(tqgDisplayContext* context)
    : m_d3dDevice(tqgDX9Context(context)->getDevice()), m_indexBuffer(nullptr), m_hardwareIndices(true),
      m_totalIndices(0)
{
}

tqgFaceSetDX9::~tqgFaceSetDX9()
{
    if (m_indexBuffer != nullptr)
    {
        m_indexBuffer->Release();
    }
}

tqgFaceSet* tqgFaceSetDX9::create(tqgDisplayContext* context)
{
    return new tqgFaceSetDX9(context);
}

// The cast gives null both for a primitive that carries nothing and for one whose device object is
// of another type, so callers need a single null test.
tqgBlendMatrixSet* tqgFaceSetDX9::getBlendMatrixSet(const tqgPrimitive* primitive)
{
    return dynamic_cast<tqgBlendMatrixSet*>(primitive->m_deviceIndexObject);
}

// Reports no index memory to the caller: the list is only emptied. The build runs at once, whether
// or not the indices are marked as current.
void tqgFaceSetDX9::realize(tqArray<tqUint32>* indexMemoryList)
{
    if (indexMemoryList != nullptr)
    {
        indexMemoryList->clear();
    }
    buildIndexBuffer();
}

// Works in two passes over the primitives in the same order: the first measures ranges and the
// total, the second copies. Indices {4,5,6} and {10,12,11,13} give the ranges (min 4, start 0, 3
// vertices) and (min 10, start 3, 4 vertices), and a buffer of 7 indices or 14 bytes.
void tqgFaceSetDX9::buildIndexBuffer()
{
    if (m_indexBuffer != nullptr)
    {
        m_indexBuffer->Release();
        m_indexBuffer = nullptr;
    }
    m_ranges.clear();
    // Summed in 64 bits so that the size check below sees the true total and not a wrapped one.
    tqUint64 total = 0;
    for (const tqgPrimitive* primitive : m_primitives)
    {
        // No range is stored here, and drawPrimitive leaves its counter alone under the same test.
        // Changing one without the other would pair primitives with the wrong ranges.
        if (primitive->m_indices == nullptr)
        {
            continue;
        }
        const tqInt32 count = primitive->m_numIndices > 0 ? primitive->m_numIndices : 0;
        tqUint32 minIndex = 0xFFFF;
        tqUint32 maxIndex = 0;
        for (tqInt32 i = 0; i < count; ++i)
        {
            const tqUint32 index = primitive->m_indices[i];
            minIndex = index < minIndex ? index : minIndex;
            maxIndex = index > maxIndex ? index : maxIndex;
        }
        // An indexed primitive with no indices still gets an empty range, which keeps the ranges
        // in step with the counter used for drawing.
        const Range range = count > 0 ? Range{minIndex, tqUint32(total), maxIndex - minIndex + 1}
                                      : Range{0, tqUint32(total), 0};
        m_ranges.pushBack(range);
        total += tqUint64(count);
    }
    if (m_vertexSet != nullptr)
    {
        // The buffer has to suit the way vertices are processed, so the vertex set decides;
        // without one the earlier setting stays.
        m_hardwareIndices = static_cast<tqgVertexSetDX9*>(m_vertexSet)->m_hardwareVertexProcessing;
    }
    // Index counts beyond what a buffer's byte size can hold make no buffer.
    m_totalIndices = total * 2 <= 0x7FFFFFFFu ? tqUint32(total) : 0;
    if (m_totalIndices >= 1)
    {
        const tqUint32 usage = m_hardwareIndices ? 0 : D3DUSAGE_SOFTWAREPROCESSING;
        const D3DPOOL pool = m_hardwareIndices ? D3DPOOL_MANAGED : D3DPOOL_SYSTEMMEM;
        m_d3dDevice->CreateIndexBuffer(m_totalIndices * 2, usage, D3DFMT_INDEX16, pool, &m_indexBuffer,
                                       nullptr);
        void* bits = nullptr;
        if (m_indexBuffer != nullptr && !tqgDX9Failed(m_indexBuffer->Lock(0, 0, &bits, 0)) && bits != nullptr)
        {
            tqUint16* out = static_cast<tqUint16*>(bits);
            for (const tqgPrimitive* primitive : m_primitives)
            {
                if (primitive->m_indices != nullptr && primitive->m_numIndices > 0)
                {
                    // Indices are copied unchanged, two bytes each. They stay relative to the
                    // whole vertex set, which is why draws pass a base vertex of 0.
                    std::memcpy(out, primitive->m_indices, size_t(primitive->m_numIndices) * 2);
                    out += primitive->m_numIndices;
                }
            }
            m_indexBuffer->Unlock();
        }
    }
    // Set even when no buffer came about, so a face set without indices is not rebuilt on each
    // draw.
    m_flags |= FLAG_DEVICE_INDICES;
}

// Needs an existing buffer and a nonzero index total, both of which beginSkinning checks. The
// ranges stay valid because the contents keep their order.
void tqgFaceSetDX9::moveIndicesToSoftwareProcessing()
{
    IDirect3DIndexBuffer9* moved = nullptr;
    const tqUint32 bytes = m_totalIndices * 2;
    m_d3dDevice->CreateIndexBuffer(bytes, D3DUSAGE_SOFTWAREPROCESSING, D3DFMT_INDEX16, D3DPOOL_SYSTEMMEM,
                                   &moved, nullptr);
    if (moved == nullptr)
    {
        // The old buffer and m_hardwareIndices are left as they were, so the next skinned draw
        // without a vertex shader tries again.
        return;
    }
    void* from = nullptr;
    void* to = nullptr;
    const tqBool fromLocked = !tqgDX9Failed(m_indexBuffer->Lock(0, bytes, &from, D3DLOCK_READONLY));
    const tqBool toLocked = !tqgDX9Failed(moved->Lock(0, bytes, &to, 0));
    if (fromLocked && toLocked && from != nullptr && to != nullptr)
    {
        std::memcpy(to, from, bytes);
    }
    if (fromLocked)
    {
        m_indexBuffer->Unlock();
    }
    if (toLocked)
    {
        moved->Unlock();
    }
    m_indexBuffer->Release();
    m_indexBuffer = moved;
    m_hardwareIndices = false;
}

// Skips the context call when the set is already current. The recorded maximum only grows here, so
// smaller sets that follow do not lower it.
void tqgFaceSetDX9::switchBlendMatrixSet(tqgDisplayContext* context, tqgBlendMatrixSet* set)
{
    if (set == context->m_blendMatrixSet)
    {
        return;
    }
    context->setCurrentBlendMatrixSet(set);
    if (set != nullptr && set->getCount() > m_maxDeviceIndexCount)
    {
        m_maxDeviceIndexCount = set->getCount();
    }
}

// Leaves the last primitive's set current; the draw loop then selects the right one for each
// primitive.
void tqgFaceSetDX9::findMaxBlendMatrices(tqgDisplayContext* context)
{
    for (const tqgPrimitive* primitive : m_primitives)
    {
        switchBlendMatrixSet(context, getBlendMatrixSet(primitive));
    }
}

void tqgFaceSetDX9::drawPointSprites(const tqgPrimitive* points)
{
    IDirect3DDevice9* d = m_d3dDevice;
    d->SetRenderState(D3DRS_POINTSPRITEENABLE, 1);
    d->SetRenderState(D3DRS_POINTSCALEENABLE, 1);
    d->SetRenderState(D3DRS_POINTSIZE, floatBits(1.0f));
    d->SetRenderState(D3DRS_POINTSIZE_MIN, floatBits(1.0f));
    d->SetRenderState(D3DRS_POINTSIZE_MAX, floatBits(8191.0f));
    d->SetRenderState(D3DRS_POINTSCALE_A, floatBits(0.0f));
    d->SetRenderState(D3DRS_POINTSCALE_B, floatBits(0.0f));
    // With A and B at 0 and C at 4, the size on screen is viewport height * size / (2 * distance):
    // size 1 at distance 10 in a viewport 600 high gives 30 pixels. The minimum and maximum above
    // then clamp it.
    d->SetRenderState(D3DRS_POINTSCALE_C, floatBits(4.0f));
    if (points->m_numIndices > 0)
    {
        // Points are drawn without the index buffer, so m_numIndices is simply the number of
        // points.
        d->DrawPrimitive(D3DPT_POINTLIST, points->m_firstVertex, tqUint32(points->m_numIndices));
    }
}

void tqgFaceSetDX9::drawPrimitive(const tqgPrimitive* primitive, tqInt32& rangeIndex)
{
    const tqBool list = primitive->m_type == tqgPrimitive::TYPE_TRIANGLE_LIST;
    const D3DPRIMITIVETYPE type = list ? D3DPT_TRIANGLELIST : D3DPT_TRIANGLESTRIP;
    // A list of 12 indices makes 4 triangles, a strip of 12 makes 10. A strip of 1 gives -1, which
    // stays negative in signed 64 bits and fails the tests below.
    const tqInt64 count = list ? primitive->m_numIndices / 3 : tqInt64(primitive->m_numIndices) - 2;
    if (primitive->m_indices != nullptr)
    {
        // Advances even when nothing is drawn, since a primitive with too few indices has a range
        // too.
        const tqInt32 r = rangeIndex++;
        if (count > 0 && r < m_ranges.getSize())
        {
            const Range& range = m_ranges[r];
            m_d3dDevice->DrawIndexedPrimitive(type, 0, range.m_minIndex, range.m_numVertices,
                                              range.m_startIndex, tqUint32(count));
        }
    }
    else if (count > 0)
    {
        m_d3dDevice->DrawPrimitive(type, primitive->m_firstVertex, tqUint32(count));
    }
}

// The two flags are separate because skinning through a vertex shader sets a blend matrix set
// without software processing; its fixed-function states then need no undoing.
void tqgFaceSetDX9::endSkinning(tqgDisplayContext* context, tqBool skinned, tqBool softwareOn)
{
    if (skinned)
    {
        context->setCurrentBlendMatrixSet(nullptr);
        if (context->m_vertexShader == nullptr)
        {
            // Fixed-function skinning wrote world matrix 0.
            static const D3DMATRIX identity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
            m_d3dDevice->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, 0);
            m_d3dDevice->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
            m_d3dDevice->SetTransform(D3DTS_WORLD, &identity);
        }
    }
    if (softwareOn)
    {
        m_d3dDevice->SetSoftwareVertexProcessing(0);
    }
}

void tqgFaceSetDX9::draw(tqgDisplayContext* context)
{
    tqgDisplayContextDX9* dx9 = tqgDX9Context(context);
    // The first primitive speaks for the whole face set.
    const tqBool skinned = !m_primitives.isEmpty() && getBlendMatrixSet(m_primitives[0]) != nullptr;
    const tqBool softwareOn = skinned && beginSkinning(context);
    context->setCurrentVertexSet(m_vertexSet);

    for (const tqgPrimitive* primitive : m_primitives)
    {
        if (primitive->m_type == TYPE_POINT_LIST)
        {
            // The point primitive alone; its states stay set for the next point list.
            drawPointSprites(primitive);
            endSkinning(context, skinned, softwareOn);
            return;
        }
    }

    if ((m_flags & FLAG_DEVICE_INDICES) == 0)
    {
        buildIndexBuffer();
    }
    if (m_indexBuffer != nullptr)
    {
        m_d3dDevice->SetIndices(m_indexBuffer);
    }

    tqBool lightingSwitched = false;
    D3DMATERIAL9* material = dx9->isPrimitiveColoring() ? beginColouring(context, lightingSwitched) : nullptr;
    // Seeding with the object's address gives a face set the same colours on each draw. Each
    // primitive takes three numbers, so its colour depends on its place in the list.
    ColourSequence colours = {tqUint32(uintptr_t(this) & 0x7FFFFFFFu)};
    tqInt32 rangeIndex = 0;
    for (const tqgPrimitive* primitive : m_primitives)
    {
        switchBlendMatrixSet(context, getBlendMatrixSet(primitive));
        if (material != nullptr)
        {
            const float r = colours.next();
            const float g = colours.next();
            const float b = colours.next();
            setPrimitiveColour(context, *material, r, g, b);
        }
        drawPrimitive(primitive, rangeIndex);
    }

    endSkinning(context, skinned, softwareOn);
    tqThreadMemory::getInstance().alignedDeallocate(material);
    if (lightingSwitched)
    {
        context->setLightingEnabled(false);
    }
}

tqBool tqgFaceSetDX9::beginSkinning(tqgDisplayContext* context)
{
    // Zero means that no count has been learned yet, so the primitives' sets are visited once
    // before the decision below.
    if (m_maxDeviceIndexCount == 0)
    {
        findMaxBlendMatrices(context);
    }
    if (context->m_vertexShader != nullptr || m_maxDeviceIndexCount <= 0)
    {
        return false;
    }
    m_d3dDevice->SetSoftwareVertexProcessing(1);
    // Only an up-to-date hardware buffer is moved; a stale one is rebuilt later in the draw
    // anyway.
    if (m_totalIndices > 0 && m_hardwareIndices && (m_flags & FLAG_DEVICE_INDICES) != 0 &&
        m_indexBuffer != nullptr)
    {
        moveIndicesToSoftwareProcessing();
    }
    return true;
}

D3DMATERIAL9* tqgFaceSetDX9::beginColouring(tqgDisplayContext* context, tqBool& lightingSwitched)
{
    // Vertex colours would otherwise be used as the diffuse colour and hide the material's.
    if (m_vertexSet != nullptr && (m_vertexSet->m_format & tqgVertexSet::FORMAT_COLOR) != 0)
    {
        m_d3dDevice->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
    }
    // The fixed-function pipeline ignores the material unless lighting is on. The flag tells the
    // caller to switch it off again after drawing.
    if ((context->m_stateBits & tqgDisplayContext::STATE_LIGHTING) == 0)
    {
        context->setLightingEnabled(true);
        lightingSwitched = true;
    }
    D3DMATERIAL9* material = static_cast<D3DMATERIAL9*>(tqThreadMemory::getInstance().alignedAllocate(
        16, tqInt32(sizeof(D3DMATERIAL9)), TQ_MEMORY_CLASS_GRAPHICS));
    if (material != nullptr)
    {
        // Ambient, specular and emissive stay black, so the diffuse colour alone distinguishes the
        // primitives. The caller gives the block back through alignedDeallocate.
        std::memset(material, 0, sizeof(D3DMATERIAL9));
        material->Diffuse.a = 1.0f;
    }
    return material;
}

// Scales the colour to unit length so that dark random triples still show: (0.2, 0.4, 0.4) has
// length 0.6 and becomes about (0.33, 0.67, 0.67). A zero triple stays black instead of dividing
// by zero.
void tqgFaceSetDX9::setPrimitiveColour(tqgDisplayContext* context, D3DMATERIAL9& material, float r, float g,
                                       float b)
{
    const float length = std::sqrt(r * r + g * g + b * b);
    const float scale = length > 0.0f ? 1.0f / length : 0.0f;
    material.Diffuse.r = r * scale;
    material.Diffuse.g = g * scale;
    material.Diffuse.b = b * scale;
    m_d3dDevice->SetMaterial(&material);
    // Room for the widest constant a shader may have registered for the colour.
    float value[16] = {material.Diffuse.r, material.Diffuse.g, material.Diffuse.b, material.Diffuse.a};
    for (tqgShader* shader : {context->m_pixelShader, context->m_vertexShader})
    {
        // A null shader yields -1 as well, so the call below is not reached without a shader.
        const tqInt32 constant = diffuseConstantOf(shader);
        if (constant >= 0)
        {
            shader->setShaderConstants(constant, value);
        }
    }
}

// Must run before drawPrimitives, which relies on the vertex set and index buffer bound here.
// Stale indices are rebuilt first, as in draw.
void tqgFaceSetDX9::bindStreams(tqgDisplayContext* context)
{
    context->setCurrentVertexSet(m_vertexSet);
    if ((m_flags & FLAG_DEVICE_INDICES) == 0)
    {
        buildIndexBuffer();
    }
    if (m_indexBuffer != nullptr)
    {
        m_d3dDevice->SetIndices(m_indexBuffer);
    }
}

// The counter restarts at 0 on each call, so one bindStreams can serve several calls. The last
// blend matrix set stays current until the caller clears it.
void tqgFaceSetDX9::drawPrimitives(tqgDisplayContext* context)
{
    tqInt32 rangeIndex = 0;
    for (const tqgPrimitive* primitive : m_primitives)
    {
        switchBlendMatrixSet(context, getBlendMatrixSet(primitive));
        drawPrimitive(primitive, rangeIndex);
    }
}

void tqgDX9ClearBlendMatrixSet(tqgDisplayContext* context)
{
    context->setCurrentBlendMatrixSet(nullptr);
}
