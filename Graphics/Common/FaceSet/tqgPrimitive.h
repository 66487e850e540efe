#pragma once
// One triangle list or triangle strip of a face set, with an optional 16-bit index list. Without an
// index list the primitive uses numIndices consecutive vertices from firstVertex. A list of n indices
// has n / 3 triangles (the rest is ignored); a strip has n - 2, triangle j using indices j, j + 1,
// j + 2 with the winding of odd triangles reversed.
//
// Primitives and their index lists come from the calling thread's thread memory (graphics class); a
// primitive is owned by one face set and not reference counted.

#include "Common/Base/tqBaseTypes.h"
#include "Graphics/Common/Object/tqgReferencedObject.h"

// A back end's device index data of one primitive; the face set keeps the largest count it reports.
class tqgDeviceIndexObject : public tqgReferencedObject
{
public:
    virtual tqInt32 getCount() const = 0;
};

class tqgPrimitive
{
public:
    enum Type
    {
        TYPE_TRIANGLE_LIST = 0,
        TYPE_TRIANGLE_STRIP = 1
    };

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* p, std::size_t size) noexcept;

    tqgPrimitive();
    // Frees the index list and releases the device index object.
    ~tqgPrimitive();
    tqgPrimitive(const tqgPrimitive&) = delete;
    tqgPrimitive& operator=(const tqgPrimitive&) = delete;

    // When count differs from numIndices: frees the old list, allocates count uninitialised indices
    // when count > 0 and allocate is set (else no list), stores count. An equal count does nothing.
    void setNumIndices(tqInt32 count, tqBool allocate);
    // Type, firstVertex, numIndices, the device index object (referenced) and a copy of the index list;
    // a non-zero indexOffset is added modulo 65536 to every index, or to firstVertex without a list.
    void copy(const tqgPrimitive& source, tqUint32 indexOffset);

    tqInt32 getNumTriangles() const;
    // Vertex number of entry i: the index, or firstVertex + i without a list.
    tqUint32 getVertex(tqInt32 i) const
    {
        return m_indices != nullptr ? m_indices[i] : m_firstVertex + tqUint32(i);
    }
    // Every vertex the primitive uses lies below numVertices.
    tqBool referencesOnlyBelow(tqInt32 numVertices) const;

    tqUint16 m_type;
    tqUint16* m_indices;
    tqUint32 m_firstVertex;
    tqInt32 m_numIndices;
    tqgDeviceIndexObject* m_deviceIndexObject; // one reference, or null
};
