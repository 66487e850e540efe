#pragma once
// Base of the back ends' vertex sets. A set holds the vertices of one or more face sets in a layout
// chosen by a bit mask of components; the back end lays the components out (types, stride, offsets)
// and keeps the storage on the device, while this class fixes the component set, the addressing of
// component data and the rule that data may only be touched while the set is locked.
//
// Two layouts exist: interleaved (all components of a vertex together, vertex after vertex, one stride)
// and separate runs (each component in its own run of elements, sized by the element-type table).
// Callers never assume a component type except through that table.

#include "Common/Base/tqBaseTypes.h"
#include "Graphics/Common/Object/tqgReferencedObject.h"

class tqClass;
class tqgDisplayContext;

extern const tqClass tqgVertexSetClass;

class tqgVertexSet : public tqgReferencedObject
{
public:
    enum Component
    {
        COMPONENT_POSITION = 0,
        COMPONENT_COLOR = 1,
        COMPONENT_TEXCOORD0 = 2, // sets 0 to 3 are components 2 to 5
        COMPONENT_NORMAL = 6,
        COMPONENT_TANGENT = 7,
        COMPONENT_BINORMAL = 8,
        COMPONENT_BLEND_WEIGHTS = 9,
        COMPONENT_BLEND_INDICES = 10,
        COMPONENT_POINT_SIZE = 11,
        NUM_COMPONENTS = 13
    };

    // Format bits: component i has bit 1 << i.
    enum FormatBits
    {
        FORMAT_POSITION = 0x0001,
        FORMAT_COLOR = 0x0002,
        FORMAT_TEXCOORD0 = 0x0004,
        FORMAT_TEXCOORD1 = 0x0008,
        FORMAT_TEXCOORD2 = 0x0010,
        FORMAT_TEXCOORD3 = 0x0020,
        FORMAT_NORMAL = 0x0040,
        FORMAT_TANGENT = 0x0080,
        FORMAT_BINORMAL = 0x0100,
        FORMAT_BLEND_WEIGHTS = 0x0200,
        FORMAT_BLEND_INDICES = 0x0400,
        FORMAT_POINT_SIZE = 0x0800,
        FORMAT_INSTANCED = 0x1000 // per-instance data; no component of its own
    };

    enum ComponentType
    {
        TYPE_NONE = 0,
        TYPE_PACKED32 = 1,
        TYPE_FLOAT1 = 2,
        TYPE_FLOAT2 = 3,
        TYPE_FLOAT3 = 4,
        TYPE_FLOAT4 = 5,
        TYPE_WORD2 = 6,
        NUM_TYPES = 7
    };

    // Unlocking after modes 1, 4 and 8 sends the data to the device; after mode 2 it does not.
    enum LockMode
    {
        LOCK_READ_WRITE = 1,
        LOCK_READ = 2,
        LOCK_WRITE = 4,
        LOCK_DISCARD = 8
    };

    // The set belongs to the context's device; the context is not referenced.
    explicit tqgVertexSet(tqgDisplayContext* context);
    ~tqgVertexSet() override;
    const tqClass* getClassType() const override;
    void collectMemoryStatistics(tqStatisticsCollector* collector, const tqClass* cls) const override;

    // Back end: discards any old storage, sets numVertices, format, dynamic, stride, offsets and types
    // and makes storage. A count below 1 leaves an empty set.
    virtual void allocate(tqInt32 numVertices, tqUint16 format, tqBool dynamic) = 0;
    // Back end: stores the mode, points m_lockedData at the CPU copy of the whole data and returns it.
    // Callers pass 0 and -1 for the whole set.
    virtual tqUint8* lock(tqUint8 mode, tqInt32 firstVertex, tqInt32 count) = 0;
    virtual tqUint8* lockRange(tqUint8 mode, tqInt32 ignored, tqInt32 firstVertex, tqInt32 count);
    // Back end: sends the data after a writing lock, then clears m_lockedData and m_lockMode.
    virtual void unlock(tqInt32 firstVertex, tqInt32 count) = 0;
    virtual void bind() = 0;
    // Nothing in the base.
    virtual void unbind();
    // Back end: binds this set where previous is bound, when unbinding previous and binding this one
    // would only point the same device inputs elsewhere: sends just the new places and gives true. The
    // base cannot tell, and gives false: the context then unbinds and binds as usual.
    virtual tqBool bindInPlaceOf(tqgVertexSet* previous);
    // Writes one component of one vertex from values (the table of the component: floats, or packed
    // 32-bit words). Without a lock it reports and writes nothing; a component missing from the format
    // is silently not written.
    virtual void setVertexComponent(tqInt32 component, tqInt32 vertexIndex, const void* values);
    // A set of the same count, format and dynamic flag with a copy of every vertex; the caller owns it.
    virtual tqgVertexSet* clone(tqgDisplayContext* context);

    // The address of a component of a vertex in the locked data; without a lock it reports and gives null.
    tqUint8* getVertexComponentData(tqInt32 component, tqInt32 vertexIndex);
    // Copies one vertex of another locked set: the position, then each component of this set's format.
    void copyVertex(tqInt32 destinationIndex, tqInt32 sourceIndex, tqgVertexSet* source);
    // Both the component's address in the locked data and that address plus its step (the stride, or
    // the element size of a run) are multiples of alignment.
    tqBool isComponentAligned(tqInt32 component, tqInt32 alignment);

    tqBool hasComponent(tqInt32 component) const
    {
        return component >= 0 && component < NUM_COMPONENTS && (m_format & (1u << component)) != 0;
    }

    // Bytes of one element of a component type; 0 for an unknown type.
    static tqInt32 getElementSize(tqUint8 type);

    // The back end's creator; takes the display context.
    static tqgVertexSet* (*s_create)(tqgDisplayContext* context);

    tqgDisplayContext* m_context;
    tqInt32 m_numVertices;
    tqInt32 m_stride;
    tqBool m_interleaved;
    tqBool m_dynamic;
    tqUint16 m_format;
    tqUint32 m_componentOffset[NUM_COMPONENTS];
    tqUint8 m_componentType[NUM_COMPONENTS];
    tqUint8 m_lockMode;
    tqUint8* m_lockedData;
};
