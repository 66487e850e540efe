/*
 * Manages the index storage of one primitive and answers how many triangles it has and whether its
 * vertices fit a given set. Storage is allocated and freed in setNumIndices alone, which keeps the
 * rule that a count of 0 goes with no list. The destructor and copy rely on that rule when they
 * set the count to 0.
 */
#include "Graphics/Common/FaceSet/tqgPrimitive.h"

#include <cstring>

#include "Common/Base/Memory/tqThreadMemory.h"

// As this operator is noexcept, a null return makes the new expression yield null without running
// the constructor.
void* tqgPrimitive::operator new(std::size_t size) noexcept
{
    return tqThreadMemory::getInstance().allocateChunk(tqInt32(size), TQ_MEMORY_CLASS_GRAPHICS);
}

void tqgPrimitive::operator delete(void* p, std::size_t size) noexcept
{
    if (p != nullptr)
    {
        tqThreadMemory::getInstance().deallocateChunk(p, tqInt32(size), TQ_MEMORY_CLASS_GRAPHICS);
    }
}

tqgPrimitive::tqgPrimitive()
    : m_type(TYPE_TRIANGLE_LIST), m_indices(nullptr), m_firstVertex(0), m_numIndices(0),
      m_deviceIndexObject(nullptr)
{
}

tqgPrimitive::~tqgPrimitive()
{
    setNumIndices(0, false);
    tqgReplaceReference(m_deviceIndexObject, static_cast<tqgDeviceIndexObject*>(nullptr));
}

void tqgPrimitive::setNumIndices(tqInt32 count, tqBool allocate)
{
    if (count == m_numIndices)
    {
        return;
    }
    if (m_indices != nullptr)
    {
        tqThreadMemory::getInstance().deallocate(m_indices);
        m_indices = nullptr;
    }
    if (count > 0 && allocate)
    {
        m_indices = static_cast<tqUint16*>(tqThreadMemory::getInstance().allocate(
            count * tqInt32(sizeof(tqUint16)), TQ_MEMORY_CLASS_GRAPHICS));
    }
    // A list that could not be had leaves no indices rather than a count without storage.
    m_numIndices = (m_indices != nullptr || !allocate) ? count : 0;
}

void tqgPrimitive::copy(const tqgPrimitive& source, tqUint32 indexOffset)
{
    m_type = source.m_type;
    m_firstVertex = source.m_firstVertex;
    // Passing through 0 gets round the early return for equal counts: copying 6 listed indices
    // onto a primitive that has 6 but no list would otherwise leave it without one.
    setNumIndices(0, false);
    setNumIndices(source.m_numIndices, source.m_indices != nullptr);
    tqgReplaceReference(m_deviceIndexObject, source.m_deviceIndexObject);
    if (m_indices != nullptr)
    {
        std::memcpy(m_indices, source.m_indices, size_t(m_numIndices) * sizeof(tqUint16));
        if (indexOffset != 0)
        {
            for (tqInt32 i = 0; i < m_numIndices; ++i)
            {
                // The cast wraps the sum: index 65530 with an offset of 10 becomes 4.
                m_indices[i] = tqUint16(m_indices[i] + indexOffset);
            }
        }
    }
    else if (indexOffset != 0)
    {
        m_firstVertex += indexOffset;
    }
}

tqInt32 tqgPrimitive::getNumTriangles() const
{
    if (m_type == TYPE_TRIANGLE_LIST)
    {
        return m_numIndices > 0 ? m_numIndices / 3 : 0;
    }
    return m_numIndices > 2 ? m_numIndices - 2 : 0;
}

tqBool tqgPrimitive::referencesOnlyBelow(tqInt32 numVertices) const
{
    if (m_numIndices <= 0)
    {
        return true;
    }
    if (m_indices == nullptr)
    {
        // The sum is taken in 64 bits because in 32 bits a first vertex of 4294967295 with 2
        // indices would wrap to 1 and seem to fit.
        return tqInt64(m_firstVertex) + m_numIndices <= numVertices;
    }
    for (tqInt32 i = 0; i < m_numIndices; ++i)
    {
        if (tqInt32(m_indices[i]) >= numVertices)
        {
            return false;
        }
    }
    return true;
}
