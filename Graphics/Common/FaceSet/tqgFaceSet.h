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

class tqClass;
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

extern const tqClass tqgFaceSetClass;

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
    const tqClass* getClassType() const override;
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

    // Shape builders. Each fills the face set's vertex set (which must exist) with position, normal,
    // numTexSets texture sets (0 to 4, the same coordinates in each), white when withColour, and a
    // tangent frame from computeTangentSpace (0) when withTangents, and appends its primitives. A shape
    // whose vertices would not fit 16-bit indices, or with a segment count below 1, builds nothing.
    //
    // A sphere of rings x segments quads as one strip.
    void buildSphere(const float centre[3], float radius, tqInt32 rings, tqInt32 segments, tqInt32 numTexSets,
                     tqBool withColour, tqBool withTangents);
    // A grid of segmentsU x segmentsV quads as one strip, facing edgeV x edgeU.
    void buildPlane(const float origin[3], const float edgeU[3], const float edgeV[3], tqInt32 segmentsU,
                    tqInt32 segmentsV, tqInt32 numTexSets, tqBool withColour, tqBool withTangents);
    // The box spanned by three edges from a corner, each face a grid with its own vertices, as one
    // triangle list; the faces face outward when (edgeA x edgeB) . edgeC > 0.
    void buildBox(const float corner[3], const float edgeA[3], const float edgeB[3], const float edgeC[3],
                  tqInt32 segmentsA, tqInt32 segmentsB, tqInt32 segmentsC, tqInt32 numTexSets,
                  tqBool withColour, tqBool withTangents);
    // A cylinder, cone or truncated cone: the side as one strip facing outward, and with withCaps a
    // disc strip at each end whose radius exceeds 0.05.
    void buildCylinder(const float start[3], const float end[3], float startRadius, float endRadius,
                       tqInt32 rings, tqInt32 sides, tqBool withCaps, tqInt32 numTexSets, tqBool withColour,
                       tqBool withTangents);

    // Tangents and binormals from the positions, the normals and texture set texSet; nothing unless the
    // format has that set, the colour bit or set 0, and both tangent bits.
    void computeTangentSpace(tqInt32 texSet);
    // Every primitive without an index list gets firstVertex, firstVertex + 1, ...; one whose vertices
    // lie past the last 16-bit index keeps none.
    void makeIndexed();
    // One vertex per referenced entry: every primitive loses its index list. map, when given, receives
    // the source vertex of each new vertex.
    void expandVertices(tqArray<tqInt32>* map);
    // All triangle lists become one list and all strips one strip.
    void mergePrimitives();
    // Every primitive becomes a triangle list without indices over vertices of its own (odd strip
    // triangles turned to keep their winding). map as for expandVertices.
    void toTriangleLists(tqArray<tqInt32>* map);
    // Merges vertices whose positions and normals differ by less than tolerance in each coordinate,
    // whose packed colours are equal and whose first texture coordinates differ by less than 0.001.
    void weldVertices(float tolerance);
    // Merges vertices of exactly equal positions; the vertices come out sorted by position and only
    // the referenced ones are kept.
    void weldEqualPositions();
    // Reorders each indexed triangle list for a vertex cache of 16 (kind 1) or 24 (kind 3) entries;
    // any other kind, and every strip, is left as it is.
    void optimizeVertexCache(tqInt32 cacheKind);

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
