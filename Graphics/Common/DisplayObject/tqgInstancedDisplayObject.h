#pragma once
// Base of the back ends' instanced display objects: the geometry of one display object drawn once per
// instance transform. The back ends keep the transforms and draw them; this class holds the capacity
// and the count and grows the capacity through the back end when a count does not fit.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Graphics/Common/DisplayObject/tqgDisplayObject.h"

class tqgInstancedDisplayObject : public tqgDisplayObject
{
public:
    enum InstancingMode
    {
        INSTANCING_MATRIX_PER_INSTANCE = 1,
        INSTANCING_ROWS_AS_TEXTURE_COORDS = 2
    };

    // The display object's defaults, then instancing mode 2, no capacity, no instances, radius -1, and
    // flag 0x1000.
    tqgInstancedDisplayObject();
    ~tqgInstancedDisplayObject() override;

    // No back end gives it a meaning: 0.
    virtual tqInt32 reservedOperation(void* argument);
    // Back end: room for count instances.
    virtual void setMaxInstances(tqInt32 count, tqBool grow) = 0;
    // Grows the capacity through setMaxInstances, doubling it, until count fits, then stores count. A
    // capacity of 0 cannot be doubled: it grows to count at once. A back end that leaves the capacity
    // where it was ends the growing, and the count stored is then the capacity it kept, so that no
    // instance is counted that has no room.
    virtual void setNumInstances(tqInt32 count);
    virtual void setInstancingMode(tqUint8 mode) = 0;
    // Back end: copies 16 floats (column-major) into instance index; an index at or past the capacity
    // is ignored.
    virtual void setInstanceTransform(const float matrix[16], tqInt32 index) = 0;
    // The same as setInstanceTransform.
    virtual void setInstance(const float matrix[16], tqInt32 index);
    // Back end: instance index's 16 floats, or null at or past the capacity.
    virtual const float* getInstanceTransform(tqInt32 index) = 0;

    // The first instance of per-instance data that a caller supplies from outside.
    tqInt32 getInstanceOffset() const { return m_instanceOffset; }
    void setInstanceOffset(tqInt32 offset) { m_instanceOffset = offset; }

    // Picking's bounding radius of one instance, the diagonal of geometry's box, worked out on the first
    // ask and kept in m_instanceRadius.
    float instanceRadius(tqgGeometry& geometry);

    // The back end's creator, for the display context the object draws with.
    static tqgInstancedDisplayObject* (*s_create)(tqgDisplayContext* context);

    tqUint8 m_instancingMode;
    tqInt32 m_maxInstances;
    tqInt32 m_numInstances;
    tqInt32 m_instanceOffset;
    tqInt32 m_reservedInstanceWord;
    tqArray<float> m_instanceData; // the back ends' own use
    float m_instanceRadius;        // bounding radius over the instances; -1 until a back end computes it
};
