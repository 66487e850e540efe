/*
 * Keeps interleaved vertices in a system-memory copy and mirrors them into a Direct3D vertex
 * buffer. allocate derives offsets, stride and both declarations from the format bits, then lock
 * hands out the system copy and unlock uploads it. bind chooses the declaration and, for
 * fixed-function skinning, first moves the buffer to software processing. Around a device reset
 * only the buffer is given up; recreateDeviceBuffer refills it from the system copy.
 */
#include "Graphics/Dx9/VertexSet/tqgVertexSetDX9.h"

#include <cstring>

#include "Common/Base/Memory/tqThreadMemory.h"
#include "Graphics/Dx9/Device/tqgDX9References.h"
#include "Graphics/Dx9/DisplayContext/tqgDisplayContextDX9.h"

namespace
{
// The fullest format uses 12 vertex elements, 4 instance streams and the end marker, 17 in all. A
// new component needs its place counted here, as the append in layOut does not check the array's
// size.
enum
{
    // Position, weights, indices, normal, point size, colour, four coordinate sets, tangent, binormal,
    // four instance streams and the end marker.
    MAX_ELEMENTS = 20,
    SYSTEM_COPY_ALIGNMENT = 16,
    // The first usage index of the per-instance streams, above every coordinate set a vertex may use.
    FIRST_INSTANCE_USAGE_INDEX = 5
};

D3DVERTEXELEMENT9 element(tqUint32 offset, tqUint8 type, tqUint8 usage, tqUint8 usageIndex,
                          tqUint16 stream = 0)
{
    return {stream, tqUint16(offset), type, D3DDECLMETHOD_DEFAULT, usage, usageIndex};
}
} // namespace

// The pointers start null because releaseAll, which allocate and the destructor call, tests or
// releases them.
tqgVertexSetDX9::tqgVertexSetDX9(tqgDisplayContext* context)
    : tqgVertexSet(context), m_vertexBuffer(nullptr), m_declaration(nullptr),
      m_instancingDeclaration(nullptr),
      m_hardwareVertexProcessing(tqgDX9Context(context)->hasHardwareVertexProcessing()),
      m_systemCopy(nullptr), m_bufferUsage(0)
{
}

tqgVertexSetDX9::~tqgVertexSetDX9()
{
    releaseAll();
    tqgDX9Context(m_context)->removeVertexSet(this);
}

tqgVertexSet* tqgVertexSetDX9::create(tqgDisplayContext* context)
{
    return new tqgVertexSetDX9(context);
}

IDirect3DDevice9* tqgVertexSetDX9::getDevice() const
{
    return tqgDX9Context(m_context)->getDevice();
}

void tqgVertexSetDX9::releaseAll()
{
    tqgDX9ReleaseAndClear(m_vertexBuffer);
    tqgDX9ReleaseAndClear(m_declaration);
    tqgDX9ReleaseAndClear(m_instancingDeclaration);
    if (m_systemCopy != nullptr)
    {
        tqThreadMemory::getInstance().alignedDeallocate(m_systemCopy);
        m_systemCopy = nullptr;
    }
}

// Starts over from nothing: earlier buffer, declarations and vertex data are gone, so pointers
// from an earlier lock become invalid. The format has to be stored before layOut, which reads it.
void tqgVertexSetDX9::allocate(tqInt32 numVertices, tqUint16 format, tqBool dynamic)
{
    releaseAll();
    m_format = format;
    m_dynamic = dynamic;
    m_numVertices = numVertices > 0 ? numVertices : 0;
    std::memset(m_componentOffset, 0, sizeof(m_componentOffset));
    std::memset(m_componentType, 0, sizeof(m_componentType));

    D3DVERTEXELEMENT9 elements[MAX_ELEMENTS];
    tqInt32 numElements = 0;
    // Also sets m_stride, so it has to run before the size check and before any use of
    // getByteSize.
    const tqUint8 nextTexCoordIndex = layOut(elements, numElements);
    // A count whose bytes the memory interface cannot describe leaves an empty set.
    if (tqInt64(m_numVertices) * m_stride > 0x7FFFFFF0)
    {
        m_numVertices = 0;
    }
    if (m_numVertices > 0)
    {
        makeBuffer();
        m_systemCopy = static_cast<tqUint8*>(tqThreadMemory::getInstance().alignedAllocate(
            SYSTEM_COPY_ALIGNMENT, tqInt32(getByteSize()), TQ_MEMORY_CLASS_GRAPHICS));
    }
    // Made even for an empty set, since they depend on the format alone.
    makeDeclarations(elements, numElements, nextTexCoordIndex);
}

// Places the components in a fixed order and records each offset, type and declaration element
// together, so the three agree. Position, normal and one coordinate set lie at offsets 0, 12 and
// 24 and give a stride of 32.
tqUint8 tqgVertexSetDX9::layOut(D3DVERTEXELEMENT9* elements, tqInt32& numElements)
{
    m_stride = 12;
    m_componentOffset[COMPONENT_POSITION] = 0;
    m_componentType[COMPONENT_POSITION] = TYPE_FLOAT3;
    elements[numElements++] = element(0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);

    auto append = [&](tqInt32 component, tqUint8 type, tqInt32 size, tqUint8 declType, tqUint8 usage,
                      tqUint8 usageIndex)
    {
        // The current stride is the offset of the new component, so it may grow only after both
        // uses.
        m_componentOffset[component] = tqUint32(m_stride);
        m_componentType[component] = type;
        elements[numElements++] = element(tqUint32(m_stride), declType, usage, usageIndex);
        m_stride += size;
    };
    // Weights without indices cannot drive indexed blending: such a set gets neither element.
    if (isSkinned())
    {
        append(COMPONENT_BLEND_WEIGHTS, TYPE_FLOAT3, 12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_BLENDWEIGHT, 0);
        append(COMPONENT_BLEND_INDICES, TYPE_PACKED32, 4, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_BLENDINDICES, 0);
    }
    if ((m_format & FORMAT_NORMAL) != 0)
    {
        append(COMPONENT_NORMAL, TYPE_FLOAT3, 12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0);
    }
    if ((m_format & FORMAT_POINT_SIZE) != 0)
    {
        append(COMPONENT_POINT_SIZE, TYPE_FLOAT1, 4, D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE, 0);
    }
    if ((m_format & FORMAT_COLOR) != 0)
    {
        append(COMPONENT_COLOR, TYPE_PACKED32, 4, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0);
    }
    // Coordinate sets stop at the first missing bit.
    tqUint8 index = 0;
    // Sets 0 and 2 without set 1 give only set 0; the bit for set 2 then adds no bytes to the
    // vertex.
    while (index < 4 && (m_format & (FORMAT_TEXCOORD0 << index)) != 0)
    {
        append(COMPONENT_TEXCOORD0 + index, TYPE_FLOAT2, 8, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, index);
        ++index;
    }
    // Tangent and binormal travel as coordinate sets from index 3 on; the sets below stay unused.
    if ((m_format & FORMAT_TANGENT) != 0)
    {
        // With one coordinate set the tangent takes usage index 3 and a binormal after it 4; with
        // four sets they take 4 and 5.
        index = index > 3 ? index : 3;
        append(COMPONENT_TANGENT, TYPE_FLOAT3, 12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TEXCOORD, index);
        ++index;
    }
    if ((m_format & FORMAT_BINORMAL) != 0)
    {
        append(COMPONENT_BINORMAL, TYPE_FLOAT3, 12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TEXCOORD, index);
        ++index;
    }
    return index;
}

// Creates the buffer only and leaves filling it to the caller. If creation fails, m_vertexBuffer
// stays null, which lock, unlock and recreateDeviceBuffer treat as having no buffer.
void tqgVertexSetDX9::makeBuffer()
{
    tqUint32 usage;
    D3DPOOL pool;
    if (m_hardwareVertexProcessing)
    {
        usage = m_dynamic ? D3DUSAGE_DYNAMIC : 0;
        pool = m_dynamic ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED;
        tqgDisplayContextDX9* context = tqgDX9Context(m_context);
        // Only default-pool buffers are lost in a reset, so only these sets join the context's
        // list. The test keeps a set from being listed twice when its buffer is made again.
        if (m_dynamic && !context->hasVertexSet(this))
        {
            context->addVertexSet(this);
        }
    }
    else
    {
        usage = D3DUSAGE_SOFTWAREPROCESSING;
        pool = D3DPOOL_SYSTEMMEM;
    }
    if ((m_format & FORMAT_POINT_SIZE) != 0)
    {
        usage = D3DUSAGE_DYNAMIC | D3DUSAGE_POINTS | D3DUSAGE_SOFTWAREPROCESSING;
    }
    getDevice()->CreateVertexBuffer(getByteSize(), usage, 0, pool, &m_vertexBuffer, nullptr);
    // Kept because unlock must choose its lock flags by how the buffer was really made, not by
    // m_dynamic.
    m_bufferUsage = usage;
}

void tqgVertexSetDX9::makeDeclarations(D3DVERTEXELEMENT9* elements, tqInt32 numElements,
                                       tqUint8 nextTexCoordIndex)
{
    IDirect3DDevice9* device = getDevice();
    // Ends the plain declaration; the first instance element then overwrites this marker, so the
    // second declaration extends the same array.
    elements[numElements] = D3DDECL_END;
    device->CreateVertexDeclaration(elements, &m_declaration);

    // A set with one coordinate set has next index 1, so its streams start at 5: streams 1 to 3
    // take 5, 6 and 7, and a fourth takes 8. With four sets, tangent and binormal the next index
    // is 6 and the streams start there.
    tqUint8 index = nextTexCoordIndex > FIRST_INSTANCE_USAGE_INDEX ? nextTexCoordIndex
                                                                   : tqUint8(FIRST_INSTANCE_USAGE_INDEX);
    const tqUint16 streams = (m_format & FORMAT_INSTANCED) != 0 ? 4 : 3;
    for (tqUint16 stream = 1; stream <= streams; ++stream)
    {
        elements[numElements++] = element(0, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_TEXCOORD, index++, stream);
    }
    elements[numElements] = D3DDECL_END;
    device->CreateVertexDeclaration(elements, &m_instancingDeclaration);
}

// Hands out the start of the system copy and remembers the mode, by which unlock decides whether
// to upload.
tqUint8* tqgVertexSetDX9::lock(tqUint8 mode, tqInt32, tqInt32)
{
    if (m_vertexBuffer == nullptr)
    {
        return nullptr;
    }
    m_lockMode = mode;
    // The set stops being the context's current one, so it has to be made current again before
    // drawing.
    if (m_context->m_vertexSet == this)
    {
        m_context->setCurrentVertexSet(nullptr);
    }
    m_lockedData = m_systemCopy;
    return m_lockedData;
}

void tqgVertexSetDX9::unlock(tqInt32, tqInt32)
{
    if (m_vertexBuffer != nullptr && (m_lockMode & (LOCK_READ_WRITE | LOCK_WRITE | LOCK_DISCARD)) != 0)
    {
        // DISCARD only where the buffer is dynamic: a device refuses it on any other, and the copy would
        // be lost.
        const tqUint32 flags = (m_bufferUsage & D3DUSAGE_DYNAMIC) != 0 ? D3DLOCK_DISCARD : 0;
        void* bits = nullptr;
        if (!tqgDX9Failed(m_vertexBuffer->Lock(0, getByteSize(), &bits, flags)) && bits != nullptr)
        {
            // The whole copy is written even after a small change, because DISCARD gives back
            // memory with undefined contents.
            std::memcpy(bits, m_systemCopy, getByteSize());
            m_vertexBuffer->Unlock();
        }
    }
    // With the mode cleared, a second unlock without a lock uploads nothing.
    m_lockedData = nullptr;
    m_lockMode = 0;
}

void tqgVertexSetDX9::bind()
{
    IDirect3DDevice9* device = getDevice();
    tqgDisplayContextDX9* context = tqgDX9Context(m_context);
    // Takes the diffuse colour from the vertices when they carry one, otherwise from the material.
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE,
                           (m_format & FORMAT_COLOR) != 0 ? D3DMCS_COLOR1 : D3DMCS_MATERIAL);
    // Fixed-function skinning, only where the set has both weights and indices.
    if (isSkinned() && context->m_vertexShader == nullptr)
    {
        // Has to come before SetStreamSource below, because the move can replace m_vertexBuffer.
        // The flag it clears keeps later binds from moving the buffer again.
        if (m_hardwareVertexProcessing)
        {
            moveToSoftwareProcessing();
        }
        // Three weights are stored per vertex; Direct3D takes the fourth as 1 minus their sum, so
        // 0.5, 0.25 and 0.125 leave 0.125 for the fourth bone.
        device->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_3WEIGHTS);
        device->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, 1);
    }
    if (context->m_currentInstancedObject != nullptr)
    {
        // Stream 0 holds the shared geometry, which the device repeats once per instance; the
        // other streams, declared by m_instancingDeclaration, supply the values that change
        // between instances.
        device->SetStreamSourceFreq(0, D3DSTREAMSOURCE_INDEXEDDATA |
                                           context->m_currentInstancedObject->getNumInstances());
        device->SetVertexDeclaration(m_instancingDeclaration);
    }
    else
    {
        device->SetVertexDeclaration(m_declaration);
    }
    device->SetStreamSource(0, m_vertexBuffer, 0, tqUint32(m_stride));
}

void tqgVertexSetDX9::unbind()
{
    getDevice()->SetStreamSource(0, nullptr, 0, 0);
}

void tqgVertexSetDX9::moveToSoftwareProcessing()
{
    // Cleared first, so that a buffer made later, such as by recreateDeviceBuffer, also goes to
    // system memory.
    m_hardwareVertexProcessing = false;
    if (m_vertexBuffer == nullptr)
    {
        return;
    }
    IDirect3DVertexBuffer9* moved = nullptr;
    getDevice()->CreateVertexBuffer(getByteSize(), D3DUSAGE_SOFTWAREPROCESSING, 0, D3DPOOL_SYSTEMMEM, &moved,
                                    nullptr);
    if (moved == nullptr)
    {
        // The old buffer still draws, with hardware processing.
        return;
    }
    void* from = nullptr;
    void* to = nullptr;
    const tqBool fromLocked = !tqgDX9Failed(m_vertexBuffer->Lock(0, getByteSize(), &from, D3DLOCK_READONLY));
    const tqBool toLocked = !tqgDX9Failed(moved->Lock(0, getByteSize(), &to, 0));
    if (fromLocked && toLocked && from != nullptr && to != nullptr)
    {
        std::memcpy(to, from, getByteSize());
    }
    if (fromLocked)
    {
        m_vertexBuffer->Unlock();
    }
    if (toLocked)
    {
        moved->Unlock();
    }
    // The old buffer is released only after the copy, as it is the source of the bytes.
    m_vertexBuffer->Release();
    m_vertexBuffer = moved;
    // No longer dynamic, so later unlocks must not ask for DISCARD.
    m_bufferUsage = D3DUSAGE_SOFTWAREPROCESSING;
}

// Direct3D 9 refuses a reset while default-pool resources exist. The system copy and both
// declarations stay, and recreateDeviceBuffer builds on them.
void tqgVertexSetDX9::releaseDeviceBuffer()
{
    if (m_vertexBuffer == nullptr)
    {
        return;
    }
    // The context has to let go of the set before its buffer is released.
    if (m_context->m_vertexSet == this)
    {
        m_context->setCurrentVertexSet(nullptr);
    }
    tqgDX9ReleaseAndClear(m_vertexBuffer);
}

void tqgVertexSetDX9::recreateDeviceBuffer()
{
    // Empty sets need no buffer, and one that still has its buffer is left as it is, so a repeated
    // call does nothing.
    if (m_numVertices <= 0 || m_vertexBuffer != nullptr)
    {
        return;
    }
    makeBuffer();
    if (m_systemCopy != nullptr)
    {
        // A writing lock and unlock with no change between them uploads the system copy into the
        // new buffer; both ignore the range given.
        lock(LOCK_WRITE, 0, -1);
        unlock(0, -1);
    }
}
