/*
 * Implements the device-independent part of a vertex set: finding the address of a component of a
 * vertex, copying vertices and cloning whole sets. Addresses come from m_lockedData together with
 * the offset, stride and type fields, so a set must be allocated and then locked before component
 * access does anything. copyVertex reads through getVertexComponentData and writes through
 * setVertexComponent, and clone runs it over the vertices while both sets are locked.
 */
#include "Graphics/Common/VertexSet/tqgVertexSet.h"

#include <cstring>

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/System/Error/tqError.h"
#include "Graphics/Common/Object/tqgMemoryStatistics.h"

tqgVertexSet* (*tqgVertexSet::s_create)(tqgDisplayContext* context) = nullptr;

constinit const tqClass tqgVertexSetClass("tqgVertexSet", nullptr, sizeof(tqgVertexSet), nullptr, 0, nullptr,
                                          0, nullptr, 0, nullptr, nullptr, 0, 0);

namespace
{
const char s_lockWarning[] = "You must lock the vertex buffer before being able to query or set data in it.";

// Bytes that setVertexComponent copies for a component of a given type.
tqInt32 writtenSize(tqInt32 component, tqUint8 type)
{
    switch (component)
    {
    case tqgVertexSet::COMPONENT_POSITION:
    case tqgVertexSet::COMPONENT_NORMAL:
    case tqgVertexSet::COMPONENT_TANGENT:
    case tqgVertexSet::COMPONENT_BINORMAL:
        return 12;
    case tqgVertexSet::COMPONENT_COLOR:
    case tqgVertexSet::COMPONENT_BLEND_INDICES:
        // Any type other than TYPE_FLOAT4 is copied as a single 32-bit word.
        return type == tqgVertexSet::TYPE_FLOAT4 ? 16 : 4;
    case tqgVertexSet::COMPONENT_BLEND_WEIGHTS:
        switch (type)
        {
        case tqgVertexSet::TYPE_FLOAT3:
            return 12;
        case tqgVertexSet::TYPE_FLOAT4:
            return 16;
        case tqgVertexSet::TYPE_WORD2:
            return 8;
        default:
            return 4;
        }
    case tqgVertexSet::COMPONENT_POINT_SIZE:
        return 4;
    default:
        // Texture coordinate sets; components 12 and above write nothing.
        return component <= tqgVertexSet::COMPONENT_TEXCOORD0 + 3 ? 8 : 0;
    }
}
} // namespace

// Starts empty with no format bits, so hasComponent is false for every component until allocate
// sets the format.
tqgVertexSet::tqgVertexSet(tqgDisplayContext* context)
    : m_context(context), m_numVertices(0), m_stride(12), m_interleaved(1), m_dynamic(0),
      m_format(0), m_componentOffset{}, m_componentType{}, m_lockMode(0), m_lockedData(nullptr)
{
}

tqgVertexSet::~tqgVertexSet() {}

void tqgVertexSet::unbind() {}

tqBool tqgVertexSet::bindInPlaceOf(tqgVertexSet*)
{
    return false;
}

tqUint8* tqgVertexSet::lockRange(tqUint8 mode, tqInt32, tqInt32 firstVertex, tqInt32 count)
{
    return lock(mode, firstVertex, count);
}

tqInt32 tqgVertexSet::getElementSize(tqUint8 type)
{
    // Indexed by ComponentType, so the order must follow that enum: TYPE_FLOAT3 is 4 and gives 12
    // bytes.
    static const tqInt32 sizes[NUM_TYPES] = {0, 4, 4, 8, 12, 16, 8};
    return type < NUM_TYPES ? sizes[type] : 0;
}

tqUint8* tqgVertexSet::getVertexComponentData(tqInt32 component, tqInt32 vertexIndex)
{
    if (m_lockedData == nullptr)
    {
        TQ_WARN(0x101, "Graphics/Common/Geometry/VertexSet/tqgVertexSet", 60, s_lockWarning);
        return nullptr;
    }
    if (component < 0 || component >= NUM_COMPONENTS)
    {
        return nullptr;
    }
    // In separate runs the offset finds the start of the run and the step is one element, so
    // vertex 5 of a TYPE_FLOAT2 run lies 40 bytes in. The step is 64-bit so that the product with
    // the index does not overflow. Only the component is checked here; callers keep vertexIndex
    // within the set.
    const tqInt64 step = m_interleaved ? m_stride : getElementSize(m_componentType[component]);
    return m_lockedData + m_componentOffset[component] + step * vertexIndex;
}

void tqgVertexSet::setVertexComponent(tqInt32 component, tqInt32 vertexIndex, const void* values)
{
    if (m_lockedData == nullptr)
    {
        TQ_WARN(0x102, "Geometry/VertexSet/tqgVertexSet", 100, s_lockWarning);
        return;
    }
    if (!hasComponent(component))
    {
        return;
    }
    const tqUint8 type = m_componentType[component];
    tqInt32 size = writtenSize(component, type);
    // A component never takes more bytes than its element holds, whatever the back end chose.
    const tqInt32 room = getElementSize(type);
    // A position stored as TYPE_FLOAT2 thus takes 8 of its 12 bytes, and TYPE_NONE leaves no room,
    // so nothing is copied.
    size = size < room ? size : room;
    if (size > 0)
    {
        std::memcpy(getVertexComponentData(component, vertexIndex), values, size_t(size));
    }
}

void tqgVertexSet::copyVertex(tqInt32 destinationIndex, tqInt32 sourceIndex, tqgVertexSet* source)
{
    // Stops at component 11, so the instanced bit, which has no data, is never visited.
    for (tqInt32 component = COMPONENT_POSITION; component <= COMPONENT_POINT_SIZE; ++component)
    {
        // A component the source lacks has no bytes there to read.
        if ((component == COMPONENT_POSITION || hasComponent(component)) && source->hasComponent(component))
        {
            const tqUint8* values = source->getVertexComponentData(component, sourceIndex);
            if (values != nullptr)
            {
                // The byte count follows this set's type and nothing is converted, so both sets
                // need the same type for the component.
                setVertexComponent(component, destinationIndex, values);
            }
        }
    }
}

tqgVertexSet* tqgVertexSet::clone(tqgDisplayContext* context)
{
    tqgVertexSet* copy = s_create(context);
    copy->allocate(m_numVertices, m_format, m_dynamic);
    // Read mode keeps the unlock below from sending the source to the device again, while the
    // copy's discard mode makes its unlock send the new vertices.
    lock(LOCK_READ, 0, -1);
    copy->lock(LOCK_DISCARD, 0, -1);
    for (tqInt32 i = 0; i < m_numVertices && i < copy->m_numVertices; ++i)
    {
        copy->copyVertex(i, i, this);
    }
    copy->unlock(0, -1);
    unlock(0, -1);
    return copy;
}

tqBool tqgVertexSet::isComponentAligned(tqInt32 component, tqInt32 alignment)
{
    if (m_lockedData == nullptr || component < 0 || component >= NUM_COMPONENTS || alignment <= 0)
    {
        return false;
    }
    const uintptr_t address = uintptr_t(m_lockedData) + m_componentOffset[component];
    const uintptr_t step =
        m_interleaved ? uintptr_t(m_stride) : uintptr_t(getElementSize(m_componentType[component]));
    // If the first address and the next are both multiples, so is the step, and every later vertex
    // is aligned too. With alignment 16, a start of 32 and a stride of 24 fail, because 56 is not
    // a multiple.
    return address % uintptr_t(alignment) == 0 && (address + step) % uintptr_t(alignment) == 0;
}

const tqClass* tqgVertexSet::getClassType() const
{
    return &tqgVertexSetClass;
}

void tqgVertexSet::collectMemoryStatistics(tqStatisticsCollector* collector, const tqClass*) const
{
    collector->addNormalChunk("vertexMemory", nullptr, m_stride * m_numVertices, 0);
}
