#pragma once
// The OpenGL vertex set: one array per component, each fed to its own client array, and one buffer
// object per array when the driver has buffer objects (else the arrays in memory are drawn directly).
//
// The arrays are runs of one 16-byte aligned block, the position run first, so every component's
// offset from the position array is small and positive and the core's component access reaches every
// array through the one lock pointer. Positions and normals keep a fourth float that OpenGL never reads.
//
// Texture sets are stored up to the first gap in the format (sets 0 and 2 without 1 store set 0 only).
// bind gives the texture sets units 0 to 3, the extra vector sets units from 3 and the blend weights and
// indices units from 5, and never reaches a unit the context lacks: a component that would need one is
// left unbound.

#include "Common/Base/tqBaseTypes.h"
#include "Graphics/Common/VertexSet/tqgVertexSet.h"

class tqgVertexSetOGL : public tqgVertexSet
{
public:
    // The arrays in the order of the array pointers and buffer names.
    enum Array
    {
        ARRAY_POSITION,
        ARRAY_NORMAL,
        ARRAY_BLEND_WEIGHTS,
        ARRAY_BLEND_INDICES,
        ARRAY_TEXCOORD0, // sets 0 to 3
        ARRAY_EXTRA0 = ARRAY_TEXCOORD0 + 4,
        ARRAY_EXTRA1,
        ARRAY_COLOR,
        NUM_ARRAYS
    };

    explicit tqgVertexSetOGL(tqgDisplayContext* context);
    // Frees the block and deletes the buffers.
    ~tqgVertexSetOGL() override;

    static tqgVertexSet* create(tqgDisplayContext* context);

    // A count whose arrays would not fit one block of the thread memory leaves the set empty.
    void allocate(tqInt32 numVertices, tqUint16 format, tqBool dynamic) override;
    // The position array (null for an empty set); the range is not used.
    tqUint8* lock(tqUint8 mode, tqInt32 firstVertex, tqInt32 count) override;
    // Sends every array to its buffer unless the lock was read-only.
    void unlock(tqInt32 firstVertex, tqInt32 count) override;
    void bind() override;
    void unbind() override;
    // In place of an OpenGL set with the same arrays: the same client arrays stay enabled, and only
    // their pointers are sent.
    tqBool bindInPlaceOf(tqgVertexSet* previous) override;

    // Whether the arrays are drawn from buffer objects.
    tqBool usesBuffers() const;
    // The component an array holds.
    static tqInt32 componentOf(tqInt32 array);

    tqUint8* m_arrays[NUM_ARRAYS];
    tqUint32 m_bufferNames[NUM_ARRAYS];

private:
    void release();
    // bind's pointer calls; with enable, each client array is enabled first.
    void pointArrays(tqBool enable);
    // A bit per Array that the set has (none without positions).
    tqUint32 presentArrays() const;
    // Points a texture-coordinate array of unit at an array, unless the context lacks the unit.
    void bindTexCoordArray(tqInt32 unit, tqInt32 array, tqInt32 numUnits, tqBool enable);
    // Where an array's data is for the pointer calls: its buffer bound and offset 0, or its memory.
    const void* source(tqInt32 array);

    tqUint8* m_block;
    // Which arrays were there when the set was last bound (bit per Array), 0 while it is not bound.
    tqUint32 m_boundArrays = 0;
};
