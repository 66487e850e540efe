/*
 * Draws the geometry of one object many times, each copy under its own transform, and ray-tests
 * the copies. With shader model 3 and instance buffers, the three upper rows of each matrix lie in
 * three vertex buffers bound to streams 1 to 3; otherwise whole matrices lie in a processor-side
 * array and are drawn in a loop. setMaxInstances sets the capacity, addInstance raises the count
 * in use, and setInstanceTransform queues changes for the buffers, which render writes before it
 * draws. The buffers are the object's own or supplied by a caller, and textures may feed the
 * streams instead. A device loss drops them all, and a reset makes only the object's own again.
 */
#include "Graphics/Dx9/DisplayObject/tqgInstancedDisplayObjectDX9.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "Graphics/Common/Geometry/tqgGeometry.h"
#include "Graphics/Common/Material/tqgMaterialFaceSet.h"
#include "Graphics/Common/Math/tqgMathHelpers.h"
#include "Graphics/Common/Shader/tqgShaderContext.h"
#include "Graphics/Dx9/Device/tqgDX9References.h"
#include "Graphics/Dx9/FaceSet/tqgFaceSetDX9.h"
#include "Graphics/Dx9/Window/tqgWindowDX9.h"

namespace
{
// Render-to-vertex-buffer commands, sent as point sizes: on, off, and "stream n from sampler s".
constexpr tqUint32 R2VB_ON = 0x70FF0001;
constexpr tqUint32 R2VB_OFF = 0x70FF0000;
// The stream takes the low four bits and the sampler the bits above them: sampler 2 to stream 2
// gives 0x71FF0022. A stream above 15 would spill into the sampler.
constexpr tqUint32 r2vbFeed(tqUint32 sampler, tqUint32 stream)
{
    return 0x71FF0000 | (sampler << 4) | stream;
}

// Matrices are column-major, so a row is every fourth float: row 0 takes elements 0, 4, 8 and 12,
// and its last float is the x translation. The bottom row is never stored, so only affine
// transforms survive the trip through the buffers.
void rowOf(const float matrix[16], tqInt32 row, float out[4])
{
    out[0] = matrix[row];
    out[1] = matrix[4 + row];
    out[2] = matrix[8 + row];
    out[3] = matrix[12 + row];
}

// The affine transform whose rows are r0, r1, r2.
void matrixFromRows(const float* r0, const float* r1, const float* r2, float out[16])
{
    // Undoes rowOf: the fourth float of each row lands in elements 12 to 14, and the bottom row is
    // filled in as 0, 0, 0, 1.
    for (tqInt32 c = 0; c < 4; ++c)
    {
        out[4 * c] = r0[c];
        out[4 * c + 1] = r1[c];
        out[4 * c + 2] = r2[c];
        out[4 * c + 3] = c == 3 ? 1.0f : 0.0f;
    }
}

// Whole rows that fit the buffer. A null buffer, or one that cannot be described, counts as 0
// rows, which makes getNumInstances report nothing to draw.
tqUint32 rowsOf(IDirect3DVertexBuffer9* buffer)
{
    D3DVERTEXBUFFER_DESC desc = {};
    if (buffer == nullptr || buffer->GetDesc(&desc) != D3D_OK)
    {
        return 0;
    }
    return desc.Size / tqgInstancedDisplayObjectDX9::ROW_BYTES;
}
} // namespace

tqgInstancedDisplayObjectDX9::tqgInstancedDisplayObjectDX9(tqgDisplayContext* context)
    : m_hardwareInstancing(false), m_d3dDevice(tqgDX9Context(context)->getDevice()),
      m_window(static_cast<tqgWindowDX9*>(context->m_owner)),
      m_ownsInstanceBuffers(false), m_instanceBuffers{}, m_instanceTextures{}, m_stagingTextures{},
      m_extraStreamBuffer(nullptr), m_extraStreamTexture(nullptr), m_bufferRows(0), m_extraStreamRows(0)
{
    const D3DCAPS9& caps = tqgDX9Context(context)->getDeviceCaps();
    // The major version is in bits 8 to 15 of the capability word: 0xFFFE0300 gives 3.
    m_vertexShaderMajor = (caps.VertexShaderVersion >> 8) & 0xFF;
    // Must follow the line above, since the test reads m_vertexShaderMajor.
    m_hardwareInstancing = deviceHasShaderModel3();
    m_flags |= FLAG_DEFAULT | FLAG_NEVER_CULLED | FLAG_BOX_FIXED;
    if (m_window != nullptr)
    {
        // The window calls this object back around a device reset, and the reference keeps the
        // window there until the destructor has unregistered.
        m_window->addResetEventHandler(this);
        m_window->addReference();
    }
}

tqgInstancedDisplayObjectDX9::~tqgInstancedDisplayObjectDX9()
{
    // The device objects go first, while the window that owns their device is still held.
    onDeviceLost();
    if (m_window != nullptr)
    {
        // Unregister before giving up the reference: the release may be the last one and end the
        // window.
        m_window->removeResetEventHandler(this);
        m_window->removeReference();
    }
    for (tqArray<float>& queue : m_pendingRows)
    {
        queue.clearAndDeallocate();
    }
    m_pendingIndices.clearAndDeallocate();
}

tqgInstancedDisplayObject* tqgInstancedDisplayObjectDX9::create(tqgDisplayContext* context)
{
    return new tqgInstancedDisplayObjectDX9(context);
}

tqBool tqgInstancedDisplayObjectDX9::deviceHasShaderModel3() const
{
    return m_vertexShaderMajor >= 3;
}

void tqgInstancedDisplayObjectDX9::setInstancingMode(tqUint8 mode)
{
    // Any mode but one matrix per instance asks for the buffers, and is granted only with shader
    // model 3. The switch moves no transforms between the array and the buffers.
    m_hardwareInstancing = mode != INSTANCING_MATRIX_PER_INSTANCE && deviceHasShaderModel3();
}

void tqgInstancedDisplayObjectDX9::setMaxInstances(tqInt32 count, tqBool createBuffers)
{
    // The count in use falls back to one instance at every call, even when the capacity stays the
    // same. Callers that want to keep it save it and put it back, as onDeviceReset does.
    m_numInstances = 1;
    m_maxInstances = count;
    if (count <= 0)
    {
        return;
    }
    // The array only grows: a smaller capacity leaves its storage and contents as they are. The
    // limit of 0x7FFFFFFF / 16 keeps 16 * count within a signed 32-bit size.
    if (!m_hardwareInstancing)
    {
        // A capacity whose floats a size cannot count gets no slots: every use checks against them.
        if (count <= 0x7FFFFFFF / 16 && transforms().getSize() < 16 * count)
        {
            (void)transforms().setSize(16 * count, 0.0f);
        }
        return;
    }
    // Buffers are created only on request and only when there are none. Existing ones grow only if
    // they are the object's own and too short; supplied buffers are never resized here.
    if (createBuffers && !hasInstanceBuffers())
    {
        // Set before the attempt, so that onDeviceReset tries again even if the creation fails
        // now.
        m_ownsInstanceBuffers = true;
        makeOwnBuffers(tqUint32(count));
    }
    else if (m_ownsInstanceBuffers && hasInstanceBuffers() && tqUint32(count) > m_bufferRows)
    {
        makeOwnBuffers(tqUint32(count));
    }
}

void tqgInstancedDisplayObjectDX9::makeOwnBuffers(tqUint32 rows)
{
    // The byte size has to fit 32 bits. A wrapped product would create a short buffer while
    // m_bufferRows claimed the full length.
    if (rows > 0xFFFFFFFFu / ROW_BYTES)
    {
        return;
    }
    IDirect3DVertexBuffer9* made[3] = {};
    for (IDirect3DVertexBuffer9*& buffer : made)
    {
        if (m_d3dDevice->CreateVertexBuffer(rows * ROW_BYTES, D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &buffer,
                                            nullptr) != D3D_OK)
        {
            buffer = nullptr;
        }
    }
    // All three or none: if one creation fails, the new ones are released and the old set stays in
    // use with its old row count.
    if (made[0] == nullptr || made[1] == nullptr || made[2] == nullptr)
    {
        for (IDirect3DVertexBuffer9*& buffer : made)
        {
            tqgDX9ReleaseAndClear(buffer);
        }
        return;
    }
    // Growing keeps every row written so far; a first set holds the object's own transform.
    const tqUint32 kept = hasInstanceBuffers() ? std::min(m_bufferRows, rows) : 0;
    for (tqInt32 r = 0; r < 3; ++r)
    {
        void* from = nullptr;
        void* to = nullptr;
        if (kept > 0 && m_instanceBuffers[r]->Lock(0, kept * ROW_BYTES, &from, D3DLOCK_READONLY) == D3D_OK)
        {
            if (made[r]->Lock(0, kept * ROW_BYTES, &to, 0) == D3D_OK)
            {
                std::memcpy(to, from, kept * ROW_BYTES);
                made[r]->Unlock();
            }
            m_instanceBuffers[r]->Unlock();
        }
        tqgDX9ReleaseAndClear(m_instanceBuffers[r]);
        m_instanceBuffers[r] = made[r];
    }
    // Set before writeRows, which rejects every instance at or beyond m_bufferRows.
    m_bufferRows = rows;
    if (kept == 0)
    {
        writeRows(0, m_transform, 0);
    }
}

// Writes one matrix straight to the buffers, past the queue, with one lock per row buffer. The
// flags go to each lock unchanged; an instance beyond the buffers is dropped.
void tqgInstancedDisplayObjectDX9::writeRows(tqUint32 instance, const float matrix[16], tqUint32 flags)
{
    if (instance >= m_bufferRows)
    {
        return;
    }
    for (tqInt32 r = 0; r < 3; ++r)
    {
        void* data = nullptr;
        if (m_instanceBuffers[r]->Lock(instance * ROW_BYTES, ROW_BYTES, &data, flags) == D3D_OK)
        {
            rowOf(matrix, r, static_cast<float*>(data));
            m_instanceBuffers[r]->Unlock();
        }
    }
}

void tqgInstancedDisplayObjectDX9::addInstance(const float matrix[16])
{
    if (m_numInstances >= m_maxInstances)
    {
        return;
    }
    // The same test picks the store here, in setInstanceTransform, in getInstanceTransform and in
    // render, so that writing and drawing agree on where the transforms are.
    if (m_hardwareInstancing && hasInstanceBuffers())
    {
        // With supplied buffers the matrix is ignored and only the count rises: the rows are taken
        // as the supplier filled them.
        if (m_ownsInstanceBuffers)
        {
            // D3DLOCK_NOOVERWRITE promises the driver that rows read by pending draws stay
            // untouched, so the lock need not wait. The row written is the first one past the
            // instances in use.
            writeRows(tqUint32(m_numInstances), matrix, D3DLOCK_NOOVERWRITE);
        }
        ++m_numInstances;
        return;
    }
    // Counted only when the array has room for it, so that the count never runs ahead of the
    // stored matrices on this path.
    if (hasSlot(m_numInstances))
    {
        std::memcpy(transforms().begin() + 16 * m_numInstances, matrix, 16 * sizeof(float));
        ++m_numInstances;
    }
}

void tqgInstancedDisplayObjectDX9::setInstanceTransform(const float matrix[16], tqInt32 index)
{
    // The bound is the capacity, not the count in use: a transform may be set ahead of its
    // instance, and setting it does not raise the count.
    if (index < 0 || index >= m_maxInstances)
    {
        return;
    }
    if (m_hardwareInstancing && hasInstanceBuffers())
    {
        // The three row queues and the index queue run in step: entry k owns floats 4k to 4k + 3
        // of each row queue and element k of m_pendingIndices.
        for (tqInt32 r = 0; r < 3; ++r)
        {
            float* row = m_pendingRows[r].expandBy(4);
            if (row != nullptr)
            {
                rowOf(matrix, r, row);
            }
        }
        m_pendingIndices.pushBack(float(index));
        return;
    }
    if (hasSlot(index))
    {
        std::memcpy(transforms().begin() + 16 * index, matrix, 16 * sizeof(float));
    }
}

const float* tqgInstancedDisplayObjectDX9::getInstanceTransform(tqInt32 index)
{
    // Transforms in buffers are not read back here; the caller gets the object's own transform
    // instead, as it does for an index out of range.
    if ((m_hardwareInstancing && hasInstanceBuffers()) || index < 0 || index >= m_maxInstances ||
        !hasSlot(index))
    {
        return m_transform;
    }
    return transforms().begin() + 16 * index;
}

tqUint32 tqgInstancedDisplayObjectDX9::streamOffsetRows() const
{
    // The offset selects a part of supplied buffers or of textures. The object's own buffers start
    // at instance 0, unless textures feed the streams in their place.
    const tqBool own = m_ownsInstanceBuffers && m_instanceTextures[0] == nullptr;
    return own || m_instanceOffset < 0 ? 0 : tqUint32(m_instanceOffset);
}

// The instances that can really be drawn: those in use, cut to the rows left after the offset.
// With 100 rows, an offset of 90 and 20 in use, the result is 10.
tqUint32 tqgInstancedDisplayObjectDX9::getNumInstances() const
{
    if (m_numInstances < 1 || !hasInstanceBuffers())
    {
        return 0;
    }
    const tqUint32 offset = streamOffsetRows();
    tqUint32 rows = m_bufferRows;
    if (m_extraStreamBuffer != nullptr)
    {
        // The extra stream is bound at the same row offset, so the shorter of the two limits the
        // draw.
        rows = std::min(rows, m_extraStreamRows);
    }
    // Compared before subtracting: an offset past the end must give 0, not a huge unsigned number.
    const tqUint32 available = rows > offset ? rows - offset : 0;
    return std::min(tqUint32(m_numInstances), available);
}

void tqgInstancedDisplayObjectDX9::flushQueue()
{
    const tqInt32 entries = m_pendingIndices.getSize();
    if (entries == 0)
    {
        return;
    }
    // DISCARD gives up every row the buffers held, so it is only safe when the queue writes each
    // instance in use again; a long queue that moves one instance many times is not enough.
    const tqUint32 inUse = std::min(tqUint32(std::max(m_numInstances, 0)), m_bufferRows);
    // Marks each instance once, so repeats do not count. With 4 in use, the queue 0, 1, 1, 3
    // covers 3 and instance 2 must survive, so the lock is a plain one; a further entry for 2
    // allows DISCARD.
    tqArray<tqUint8> rewritten;
    (void)rewritten.setSize(tqInt32(inUse), tqUint8(0));
    tqUint32 covered = 0;
    for (tqInt32 k = 0; k < entries; ++k)
    {
        const float index = m_pendingIndices[k];
        if (index >= 0.0f && index < float(inUse) && rewritten[tqInt32(index)] == 0)
        {
            rewritten[tqInt32(index)] = 1;
            ++covered;
        }
    }
    const tqUint32 flags =
        inUse > 0 && covered == inUse && rewritten.getSize() == tqInt32(inUse) ? D3DLOCK_DISCARD : 0;
    for (tqInt32 r = 0; r < 3; ++r)
    {
        void* data = nullptr;
        if (m_instanceBuffers[r]->Lock(0, 0, &data, flags) != D3D_OK)
        {
            continue;
        }
        // Entries are written in queue order, so the last transform set for an instance wins.
        for (tqInt32 k = 0; k < entries; ++k)
        {
            const float index = m_pendingIndices[k];
            // Rows beyond the count in use are written too, ready for when the count reaches them.
            // Only indices past the buffers are skipped, which happens when the capacity is larger
            // than a supplied buffer.
            if (index >= 0.0f && index < float(m_bufferRows))
            {
                std::memcpy(static_cast<tqUint8*>(data) + tqUint32(index) * ROW_BYTES,
                            m_pendingRows[r].begin() + 4 * k, ROW_BYTES);
            }
        }
        m_instanceBuffers[r]->Unlock();
    }
    for (tqArray<float>& queue : m_pendingRows)
    {
        queue.clear();
    }
    m_pendingIndices.clear();
    // Transforms from the processor replace those the graphics processor wrote into textures.
    for (IDirect3DTexture9*& texture : m_instanceTextures)
    {
        tqgDX9ReleaseAndClear(texture);
    }
}

void tqgInstancedDisplayObjectDX9::bindInstanceStreams()
{
    // One byte offset serves all the instance streams, so row n of each belongs to the same
    // instance. Stream 0 is left alone here.
    const tqUint32 offset = streamOffsetRows() * ROW_BYTES;
    for (tqUint32 n = 1; n <= 3; ++n)
    {
        m_d3dDevice->SetStreamSourceFreq(n, INSTANCE_STREAM);
    }
    for (tqUint32 n = 1; n <= 3; ++n)
    {
        m_d3dDevice->SetStreamSource(n, m_instanceBuffers[n - 1], offset, ROW_BYTES);
    }
    if (m_extraStreamBuffer != nullptr)
    {
        m_d3dDevice->SetStreamSourceFreq(4, INSTANCE_STREAM);
        m_d3dDevice->SetStreamSource(4, m_extraStreamBuffer, offset, ROW_BYTES);
    }
    if (m_instanceTextures[0] != nullptr)
    {
        // The mode goes on before any feed command is sent.
        m_d3dDevice->SetRenderState(D3DRS_POINTSIZE, R2VB_ON);
        for (tqUint32 n = 0; n < 3; ++n)
        {
            m_d3dDevice->SetTexture(D3DVERTEXTEXTURESAMPLER0 + n, m_instanceTextures[n]);
        }
        for (tqUint32 n = 1; n <= 3; ++n)
        {
            // Feed commands number the samplers from 1: the texture on D3DVERTEXTEXTURESAMPLER0 is
            // sampler 1 and feeds stream 1, where row 0 belongs.
            m_d3dDevice->SetRenderState(D3DRS_POINTSIZE, r2vbFeed(n, n));
        }
    }
    if (m_extraStreamTexture != nullptr)
    {
        m_d3dDevice->SetTexture(D3DVERTEXTEXTURESAMPLER3, m_extraStreamTexture);
        m_d3dDevice->SetRenderState(D3DRS_POINTSIZE, r2vbFeed(4, 4));
    }
}

// Undoes bindInstanceStreams in reverse, testing the same members, so none of them may change
// between the two calls.
void tqgInstancedDisplayObjectDX9::unbindInstanceStreams()
{
    if (m_extraStreamTexture != nullptr)
    {
        m_d3dDevice->SetRenderState(D3DRS_POINTSIZE, r2vbFeed(5, 4));
        m_d3dDevice->SetTexture(D3DVERTEXTEXTURESAMPLER3, nullptr);
    }
    if (m_instanceTextures[0] != nullptr)
    {
        for (tqUint32 n = 1; n <= 3; ++n)
        {
            // Each stream is pointed away from its texture before the textures are unbound, and
            // the mode goes off last.
            m_d3dDevice->SetRenderState(D3DRS_POINTSIZE, r2vbFeed(5, n));
        }
        for (tqUint32 n = 0; n < 3; ++n)
        {
            m_d3dDevice->SetTexture(D3DVERTEXTEXTURESAMPLER0 + n, nullptr);
        }
        m_d3dDevice->SetRenderState(D3DRS_POINTSIZE, R2VB_OFF);
    }
    if (m_extraStreamBuffer != nullptr)
    {
        m_d3dDevice->SetStreamSourceFreq(4, 1);
        m_d3dDevice->SetStreamSource(4, nullptr, 0, 0);
    }
    // Stream 0 is included although bindInstanceStreams does not touch it: a repeat count left
    // there would carry over into later draws.
    for (tqUint32 n = 0; n <= 3; ++n)
    {
        m_d3dDevice->SetStreamSourceFreq(n, 1);
    }
    for (tqUint32 n = 1; n <= 3; ++n)
    {
        m_d3dDevice->SetStreamSource(n, nullptr, 0, 0);
    }
}

void tqgInstancedDisplayObjectDX9::render(tqgDisplayContext* context)
{
    if (m_numInstances < 1)
    {
        return;
    }
    if (!m_hardwareInstancing || !hasInstanceBuffers())
    {
        renderSoftware(context);
        return;
    }
    // The queue goes first, as it may release the textures, and that changes the offset on which
    // both the instance count and the stream binding depend.
    flushQueue();
    if (getNumInstances() == 0)
    {
        return; // the bound rows hold no instance in use
    }
    tqgDisplayContextDX9* dx9 = tqgDX9Context(context);
    // Set only around the draw: the vertex set reads the instance count through it, and leaving it
    // set would make the next object draw as instances.
    dx9->m_currentInstancedObject = this;
    bindInstanceStreams();
    renderGeometries(context);
    unbindInstanceStreams();
    dx9->m_currentInstancedObject = nullptr;
}

// The first geometry in the order solid, alpha, mixed. It is the only one the software path draws
// and the ray test measures.
tqgGeometry* tqgInstancedDisplayObjectDX9::firstGeometry() const
{
    const tqArray<tqgGeometry*>* lists[3] = {&m_solidGeometries, &m_alphaGeometries, &m_mixedGeometries};
    for (const tqArray<tqgGeometry*>* list : lists)
    {
        if (!list->isEmpty())
        {
            return (*list)[0];
        }
    }
    return nullptr;
}

void tqgInstancedDisplayObjectDX9::renderSoftware(tqgDisplayContext* context)
{
    tqgGeometry* geometry = firstGeometry();
    tqgMaterialFaceSet* materialFaceSet = nullptr;
    if (geometry != nullptr)
    {
        materialFaceSet = !geometry->m_matSolidFaceSets.isEmpty()   ? geometry->m_matSolidFaceSets[0]
                          : !geometry->m_matAlphaFaceSets.isEmpty() ? geometry->m_matAlphaFaceSets[0]
                                                                    : nullptr;
    }
    // Never more than the whole matrices the array holds, whatever the count in use says.
    const tqInt32 count = std::min(m_numInstances, transforms().getSize() / 16);
    if (materialFaceSet == nullptr || materialFaceSet->m_faceSets.isEmpty() || count < 1)
    {
        return;
    }
    context->pushMatrix();
    context->multMatrix(transforms().begin());
    // The first instance goes through the full material render. The others use the shaders it
    // leaves in the context and repeat only the constants and the draw.
    materialFaceSet->render(context);
    context->popMatrix();
    const tqBool single = materialFaceSet->m_faceSets.getSize() == 1;
    tqgFaceSetDX9* only = single ? static_cast<tqgFaceSetDX9*>(materialFaceSet->m_faceSets[0]) : nullptr;
    if (single)
    {
        // With a single face set the streams are bound once, and each further instance costs only
        // its constants and its draw call.
        only->bindStreams(context);
    }
    for (tqInt32 i = 1; i < count; ++i)
    {
        context->pushMatrix();
        context->multMatrix(transforms().begin() + 16 * i);
        // The world matrix has just changed, so the shader constants are sent again before each
        // draw.
        if (context->m_vertexShader != nullptr)
        {
            context->m_shaderContext->setShaderConstants(context->m_vertexShader, true);
        }
        if (context->m_pixelShader != nullptr)
        {
            context->m_shaderContext->setShaderConstants(context->m_pixelShader, true);
        }
        if (single)
        {
            only->drawPrimitives(context);
        }
        else
        {
            for (tqInt32 f = 0; f < materialFaceSet->m_faceSets.getSize(); ++f)
            {
                materialFaceSet->m_faceSets[f]->draw(context);
            }
        }
        context->popMatrix();
    }
    if (single)
    {
        tqgDX9ClearBlendMatrixSet(context);
    }
}

// Fills rows in three blocks of count rows each: all first rows, then all second, then all third.
// The caller provides 12 * count floats. One failed lock makes the whole result false.
tqBool tqgInstancedDisplayObjectDX9::readRowsFromBuffers(tqArray<float>& rows, tqUint32 count)
{
    const tqUint32 offset = streamOffsetRows() * ROW_BYTES;
    tqBool ok = true;
    for (tqInt32 r = 0; r < 3; ++r)
    {
        void* data = nullptr;
        if (m_instanceBuffers[r]->Lock(offset, count * ROW_BYTES, &data, D3DLOCK_READONLY) != D3D_OK)
        {
            ok = false;
            continue;
        }
        std::memcpy(rows.begin() + r * 4 * count, data, count * ROW_BYTES);
        m_instanceBuffers[r]->Unlock();
    }
    return ok;
}

tqBool tqgInstancedDisplayObjectDX9::readRowsFromTextures(tqArray<float>& rows, tqUint32 count)
{
    D3DSURFACE_DESC desc = {};
    if (m_instanceTextures[0]->GetLevelDesc(0, &desc) != D3D_OK)
    {
        return false;
    }
    // A texture in system memory can be locked as it is; others are first copied to a staging
    // texture in system memory. The pool of the first texture decides for all three.
    const tqBool direct = desc.Pool == D3DPOOL_SYSTEMMEM;
    const tqUint64 offset = tqUint64(streamOffsetRows()) * ROW_BYTES;
    tqBool ok = true;
    for (tqInt32 r = 0; r < 3; ++r)
    {
        IDirect3DTexture9* source = m_instanceTextures[r];
        if (source == nullptr)
        {
            ok = false;
            continue;
        }
        if (!direct)
        {
            D3DSURFACE_DESC level = {};
            source->GetLevelDesc(0, &level);
            // Staging textures are created at first use and kept for later calls until the device
            // is lost.
            if (m_stagingTextures[r] == nullptr &&
                m_d3dDevice->CreateTexture(level.Width, level.Height, 1, 0, level.Format, D3DPOOL_SYSTEMMEM,
                                           &m_stagingTextures[r], nullptr) != D3D_OK)
            {
                m_stagingTextures[r] = nullptr;
                ok = false;
                continue;
            }
            IDirect3DSurface9* from = nullptr;
            IDirect3DSurface9* to = nullptr;
            if (source->GetSurfaceLevel(0, &from) == D3D_OK &&
                m_stagingTextures[r]->GetSurfaceLevel(0, &to) == D3D_OK)
            {
                m_d3dDevice->GetRenderTargetData(from, to);
            }
            // GetSurfaceLevel adds a reference to each surface, which has to be given back on
            // success and failure alike.
            tqgDX9ReleaseAndClear(from);
            tqgDX9ReleaseAndClear(to);
            source = m_stagingTextures[r];
        }
        D3DSURFACE_DESC level = {};
        D3DLOCKED_RECT locked = {};
        if (source->GetLevelDesc(0, &level) != D3D_OK ||
            source->LockRect(0, &locked, nullptr, D3DLOCK_READONLY) != D3D_OK)
        {
            ok = false;
            continue;
        }
        // The rows run on across the level as one array; only what the locked level holds is read.
        const tqUint64 levelBytes = tqUint64(std::max(locked.Pitch, 0)) * level.Height;
        if (locked.pBits != nullptr && offset + tqUint64(count) * ROW_BYTES <= levelBytes)
        {
            std::memcpy(rows.begin() + r * 4 * count, static_cast<const tqUint8*>(locked.pBits) + offset,
                        count * ROW_BYTES);
        }
        else
        {
            ok = false;
        }
        source->UnlockRect(0);
    }
    return ok;
}

// Collects the matrices of the instances in use from whichever store is active; count and out are
// meaningful only when it returns true. Buffers are read as they stand, so transforms still in the
// queue are not seen until render has written them.
tqBool tqgInstancedDisplayObjectDX9::gatherTransforms(tqArray<float>& out, tqInt32& count)
{
    if (!m_hardwareInstancing || !hasInstanceBuffers())
    {
        count = std::min(m_numInstances, transforms().getSize() / 16);
        if (count < 1 || out.setSize(16 * count) != TQ_SUCCESS)
        {
            return false;
        }
        std::memcpy(out.begin(), transforms().begin(), 16 * sizeof(float) * count);
        return true;
    }
    const tqUint32 instances = getNumInstances();
    tqArray<float> rows;
    if (instances == 0 || rows.setSize(tqInt32(12 * instances), 0.0f) != TQ_SUCCESS ||
        out.setSize(tqInt32(16 * instances)) != TQ_SUCCESS)
    {
        return false;
    }
    const tqBool ok = m_instanceTextures[0] != nullptr ? readRowsFromTextures(rows, instances)
                                                       : readRowsFromBuffers(rows, instances);
    if (!ok)
    {
        return false;
    }
    for (tqUint32 i = 0; i < instances; ++i)
    {
        // Takes one row from each block: with 5 instances, the rows of instance 2 start at floats
        // 8, 28 and 48.
        matrixFromRows(rows.begin() + 4 * i, rows.begin() + 4 * (instances + i),
                       rows.begin() + 4 * (2 * instances + i), out.begin() + 16 * i);
    }
    count = tqInt32(instances);
    return true;
}

tqInt32 tqgInstancedDisplayObjectDX9::intersectRay(const float ray[6], tqInt32 mode, tqgDisplayObjectHit& hit)
{
    if (m_numInstances < 1)
    {
        return 0;
    }
    tqgGeometry* geometry = firstGeometry();
    if (geometry == nullptr)
    {
        return 0;
    }
    const float radius = instanceRadius(*geometry);
    tqArray<float> matrices;
    tqInt32 count = 0;
    if (!gatherTransforms(matrices, count))
    {
        return 0;
    }
    float saved[16];
    // The base class tests against m_transform, so each instance's matrix is put there in turn.
    // The object's own transform and identity flag are restored after the loop, and a new exit in
    // between would have to restore them too.
    std::memcpy(saved, m_transform, sizeof(saved));
    const tqBool savedIdentity = m_isIdentity;
    m_isIdentity = false;
    float best = FLT_MAX;
    tqInt32 total = 0;
    for (tqInt32 i = 0; i < count; ++i)
    {
        const float* matrix = matrices.begin() + 16 * i;
        // A cheap rejection first: elements 12 to 14 are the instance's translation, taken as the
        // centre of a sphere.
        if (!tqgRayHitsSphere(ray, ray + 3, matrix + 12, radius))
        {
            continue;
        }
        std::memcpy(m_transform, matrix, sizeof(m_transform));
        tqgDisplayObjectHit local = {};
        const tqInt32 hits = tqgDisplayObject::intersectRay(ray, mode, local);
        if (hits <= 0)
        {
            continue;
        }
        total += hits;
        // The nearest hit over all instances wins, and the earlier instance on a tie. hit stays
        // untouched when nothing is struck, while the return value sums the hits of every
        // instance.
        if (local.m_geometryHit.m_faceSetHit.m_t < best)
        {
            best = local.m_geometryHit.m_faceSetHit.m_t;
            hit = local;
            // Here m_geometry carries the index of the instance that was hit.
            hit.m_geometry = i;
        }
    }
    std::memcpy(m_transform, saved, sizeof(saved));
    m_isIdentity = savedIdentity;
    return total;
}

void tqgInstancedDisplayObjectDX9::releaseBuffers()
{
    for (IDirect3DVertexBuffer9*& buffer : m_instanceBuffers)
    {
        tqgDX9ReleaseAndClear(buffer);
    }
    // With no rows left, writeRows rejects everything. m_ownsInstanceBuffers stays as it was,
    // which tells onDeviceReset whether to make new buffers.
    m_bufferRows = 0;
}

// A Direct3D 9 device cannot be reset while resources in the default pool remain, so supplied
// buffers and textures are let go along with the object's own.
void tqgInstancedDisplayObjectDX9::onDeviceLost()
{
    releaseBuffers();
    for (tqInt32 r = 0; r < 3; ++r)
    {
        tqgDX9ReleaseAndClear(m_instanceTextures[r]);
        tqgDX9ReleaseAndClear(m_stagingTextures[r]);
    }
    tqgDX9ReleaseAndClear(m_extraStreamBuffer);
    tqgDX9ReleaseAndClear(m_extraStreamTexture);
    m_extraStreamRows = 0;
}

void tqgInstancedDisplayObjectDX9::onDeviceReset()
{
    // Supplied buffers do not come back by themselves: their supplier has to pass them in again.
    // New own buffers hold only the object's transform in row 0, so the other instances have to be
    // set again.
    if (m_ownsInstanceBuffers)
    {
        const tqInt32 count = m_numInstances;
        setMaxInstances(m_maxInstances, true);
        m_numInstances = count;
    }
}

void tqgInstancedDisplayObjectDX9::setInstanceBuffers(
    IDirect3DVertexBuffer9* row0, IDirect3DVertexBuffer9* row1, IDirect3DVertexBuffer9* row2,
    IDirect3DTexture9* texture0, IDirect3DTexture9* texture1, IDirect3DTexture9* texture2)
{
    // The first buffer decides: null means a return to the object's own buffers, and then the
    // other arguments are not used.
    if (row0 != nullptr)
    {
        IDirect3DVertexBuffer9* given[3] = {row0, row1, row2};
        for (tqInt32 r = 0; r < 3; ++r)
        {
            tqgDX9Replace(m_instanceBuffers[r], given[r]);
        }
        m_ownsInstanceBuffers = false;
        // The shortest of the three buffers sets the limit, since an instance needs a row in each.
        m_bufferRows = std::min({rowsOf(row0), rowsOf(row1), rowsOf(row2)});
        // Textures are taken only as a full set of three; otherwise those set earlier stay in use.
        if (texture0 != nullptr && texture1 != nullptr && texture2 != nullptr)
        {
            IDirect3DTexture9* textures[3] = {texture0, texture1, texture2};
            for (tqInt32 r = 0; r < 3; ++r)
            {
                tqgDX9Replace(m_instanceTextures[r], textures[r]);
            }
        }
        return;
    }
    // Supplied buffers are dropped so that own ones can be made; buffers the object already owns
    // are kept with their rows.
    if (!m_ownsInstanceBuffers)
    {
        releaseBuffers();
    }
    if (!hasInstanceBuffers())
    {
        const tqInt32 count = m_numInstances;
        setMaxInstances(m_maxInstances, true);
        m_numInstances = count;
    }
}

void tqgInstancedDisplayObjectDX9::setExtraInstanceStream(IDirect3DVertexBuffer9* buffer,
                                                          IDirect3DTexture9* texture)
{
    // A null buffer changes nothing, even if a texture comes with it; the extra stream then stays
    // until the device is lost.
    if (buffer == nullptr)
    {
        return;
    }
    tqgDX9Replace(m_extraStreamBuffer, buffer);
    m_extraStreamRows = rowsOf(buffer);
    if (texture != nullptr)
    {
        tqgDX9Replace(m_extraStreamTexture, texture);
    }
}
