#pragma once
// Base of the back ends' face sets: triangle primitives over one vertex set. Material face sets draw
// them; geometries and display objects ask them for boxes and ray hits. The back ends build device
// index data in realize and draw in draw.
//
// Index values come from outside (a server's geometry reaches these classes through the display
// geometry conversion), so every reader here checks them against the vertex count: a triangle, box
// point or copied vertex whose index lies outside the set is skipped, and a strip of fewer than three
// indices has no triangle.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Graphics/Common/FaceSet/tqgPrimitive.h"
#include "Graphics/Common/Object/tqgReferencedObject.h"

class tqgDisplayContext;
class tqgVertexSet;
class tqOstream;

// The hit record of a face set's ray test: six 32-bit words.
struct tqgFaceSetHit
{
    float m_t;
    tqInt32 m_primitive;
    tqInt32 m_triangle;
    tqInt32 m_corners[3]; // vertex numbers in the order tested
};
static_assert(sizeof(tqgFaceSetHit) == 24, "the face set hit record is six words");

// One-sided ray-triangle test; the ray is origin then direction. The triangle is hit from the side
// where c0, c1, c2 appear counter-clockwise looking against the ray. t is not tested for sign.
tqBool tqgRayTriangleIntersect(const float ray[6], const float c0[3], const float c1[3], const float c2[3],
                               float& t, float& u, float& v);

class tqgFaceSet : public tqgReferencedObject
{
public:
    enum Flags
    {
        FLAG_CHANGED = 0x2,
        FLAG_CHANGED_SECOND = 0x4,
        FLAG_DEVICE_INDICES = 0x8
    };

    tqgFaceSet();
    // Frees the primitives and releases the vertex set.
    ~tqgFaceSet() override;
    void collectMemoryStatistics(tqStatisticsCollector* collector, const tqClass* cls) const override;

    // A new face set from the creator with the vertex set shared or cloned, and a copy of every
    // primitive. The caller owns it.
    virtual tqgFaceSet* clone(tqgDisplayContext* context, tqBool shareVertexSet);
    // Back end: device index data for every primitive with indices; the base only empties the list.
    virtual void realize(tqArray<tqUint32>* indexMemoryList);
    // No effect in the base or the back ends.
    virtual void reservedOperation();
    // Back end: draws every primitive from the bound vertex set; nothing in the base.
    virtual void draw(tqgDisplayContext* context);

    // Reference to the new set first, then release of the old one.
    void setVertexSet(tqgVertexSet* vertexSet);
    // Takes ownership of the primitive.
    void addPrimitive(tqgPrimitive* primitive);
    // Extends the box (three floats each) by every vertex a primitive references.
    void computeAABB(float min[3], float max[3]);
    // Nearest hit with 0 < t: the count of accepted hits; hit is written only when one was accepted.
    tqInt32 intersectRay(const float ray[6], tqgFaceSetHit& hit);
    // Positions by the projective transform, normals by the upper 3x3 part (not renormalised).
    void transform(const float matrix[16]);
    void markChanged(tqInt32, tqInt32, tqInt32);
    void markChangedSecond();
    void print(tqOstream& stream) const;

    // Fills the face set with a sphere of rings x segments quads as one strip (the vertex set must exist).
    void buildSphere(const float centre[3], float radius, tqInt32 rings, tqInt32 segments, tqInt32 numTexSets,
                     tqBool withColour, tqBool withTangents);
    // One vertex per referenced entry: every primitive loses its index list. map, when given, receives
    // the source vertex of each new vertex.
    void expandVertices(tqArray<tqInt32>* map);
    // All triangle lists become one list and all strips one strip.
    void mergePrimitives();

    // The back end's creator; takes the display context.
    static tqgFaceSet* (*s_create)(tqgDisplayContext* context);

    tqgVertexSet* m_vertexSet; // one reference, or null
    tqArray<tqgPrimitive*> m_primitives;
    tqUint32 m_flags;
    tqInt32 m_maxDeviceIndexCount;

private:
    void freePrimitives();
    // Replaces the vertex set by one made through the creator: the caller's reference is the face set's.
    void adoptVertexSet(tqgVertexSet* vertexSet);
};
