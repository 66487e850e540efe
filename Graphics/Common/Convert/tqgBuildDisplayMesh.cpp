#include <cstring>

#include "Common/Base/Math/Transform/tqTransform.h"
#include "Graphics/Common/Convert/tqgConvertDisplayGeometry.h"
#include "Graphics/Common/DisplayContext/tqgDisplayContextLock.h"
#include "Graphics/Common/FaceSet/tqgFaceSet.h"
#include "Graphics/Common/Geometry/tqgGeometry.h"
#include "Graphics/Common/Material/tqgMaterialFaceSet.h"
#include "Graphics/Common/VertexSet/tqgVertexSet.h"
#include "Lumo/Display/tqDisplayGeometry.h"
#include "Lumo/Display/tqTriangleGeometry.h"

namespace
{
const tqUint16 s_format =
    tqgVertexSet::FORMAT_POSITION | tqgVertexSet::FORMAT_TEXCOORD0 | tqgVertexSet::FORMAT_NORMAL;
const float s_degenerateTolerance = 1e-10f;
// What 16-bit indices address.
const tqInt32 MAX_INDEXED_VERTICES = 65536;

// Every index of every triangle names a vertex of the mesh, and the counts fit what a vertex set and a
// primitive can address (verticesPerTriangle vertices per triangle in the built set).
tqBool isUsableMesh(const tqTriangleGeometry& mesh, tqInt64 verticesPerTriangle)
{
    if (!tqDisplayGeometry::isWithinLimit(mesh.m_vertices.getSize()) ||
        !tqDisplayGeometry::isWithinLimit(mesh.m_triangles.getSize() * verticesPerTriangle))
    {
        return false;
    }
    for (const tqTriangleGeometry::Triangle& triangle : mesh.m_triangles)
    {
        if (!mesh.isTriangleValid(triangle))
        {
            return false;
        }
    }
    return true;
}

// The geometry -> material face set -> face set -> vertex set chain, each container holding the only
// reference to what it contains.
tqgGeometry* createChain(tqgDisplayContext* context, tqgFaceSet*& faceSet, tqgVertexSet*& vertexSet)
{
    tqgGeometry* geometry = tqgGeometry::s_create();
    tqgMaterialFaceSet* entry = tqgMaterialFaceSet::s_create();
    faceSet = tqgFaceSet::s_create(context);
    vertexSet = tqgVertexSet::s_create(context);
    faceSet->setVertexSet(vertexSet);
    entry->addFaceSet(faceSet);
    geometry->addMaterialFaceSet(entry);
    vertexSet->removeReference();
    faceSet->removeReference();
    entry->removeReference();
    return geometry;
}

void texCoordOf(const tqVector4& position, const tqVector4& normal, const tqTransform* transform, float scale,
                float uv[2])
{
    if (transform == nullptr)
    {
        tqgPlanarTexCoord(position, normal, scale, uv[0], uv[1]);
        return;
    }
    tqVector4 moved, turned;
    moved.setTransformedPoint(*transform, position);
    turned.setRotatedDir(transform->getRotation(), normal);
    tqgPlanarTexCoord(moved, turned, scale, uv[0], uv[1]);
}

void storeVertex(tqgVertexSet* set, tqInt32 index, const tqVector4& position, const float normal[3],
                 const float uv[2])
{
    const float p[3] = {position(0), position(1), position(2)};
    set->setVertexComponent(tqgVertexSet::COMPONENT_POSITION, index, p);
    set->setVertexComponent(tqgVertexSet::COMPONENT_NORMAL, index, normal);
    set->setVertexComponent(tqgVertexSet::COMPONENT_TEXCOORD0, index, uv);
}

void storeVertex(tqgVertexSet* set, tqInt32 index, const tqVector4& position, const tqVector4& normal,
                 const float uv[2])
{
    const float n[3] = {normal(0), normal(1), normal(2)};
    storeVertex(set, index, position, n, uv);
}

// One corner of a flat-shaded triangle: the mesh vertex it stands on, its triangle's normal and its
// texture coordinates.
struct FlatCorner
{
    tqInt32 m_meshVertex;
    float m_normal[3];
    float m_uv[2];
};

// The three corners of every triangle, in triangle order.
void flatCorners(const tqTriangleGeometry& mesh, const tqTransform* transform, float textureScale,
                 tqBool cornerTexCoords, tqArray<FlatCorner>& corners)
{
    static const float s_corners[3][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
    const tqInt32 n = mesh.m_triangles.getSize();
    corners.setSize(3 * n);
    for (tqInt32 t = 0; t < n && corners.getSize() == 3 * n; ++t)
    {
        const tqTriangleGeometry::Triangle& triangle = mesh.m_triangles[t];
        const tqVector4* corner[3];
        for (int k = 0; k < 3; ++k)
        {
            corner[k] = &mesh.m_vertices[tqInt32(triangle.m_indices[k])];
        }
        tqVector4 normal(1.0f, 0.0f, 0.0f, 0.0f);
        if (tqgIsTriangleNonDegenerate(*corner[0], *corner[1], *corner[2], s_degenerateTolerance))
        {
            tqgTriangleNormal(normal, *corner[0], *corner[1], *corner[2]);
        }
        normal.normalize3();
        for (int k = 0; k < 3; ++k)
        {
            // A zero of the cross product may come out negative on one triangle of a face and positive
            // on the other; stored as +0 (adding 0 does that and nothing else), so that the two share
            // their corners. Lighting reads either the same.
            FlatCorner& out = corners[3 * t + k];
            out.m_meshVertex = tqInt32(triangle.m_indices[k]);
            out.m_normal[0] = normal(0) + 0.0f;
            out.m_normal[1] = normal(1) + 0.0f;
            out.m_normal[2] = normal(2) + 0.0f;
            out.m_uv[0] = s_corners[k][0];
            out.m_uv[1] = s_corners[k][1];
            if (!cornerTexCoords)
            {
                texCoordOf(*corner[k], normal, transform, textureScale, out.m_uv);
            }
        }
    }
}

tqBool sameCorner(const FlatCorner& a, const FlatCorner& b)
{
    // Bit for bit: corners that differ in a not-a-number stay apart, so every vertex drawn is exactly
    // the one the corner would have had.
    return a.m_meshVertex == b.m_meshVertex && std::memcmp(a.m_normal, b.m_normal, sizeof(a.m_normal)) == 0 &&
           std::memcmp(a.m_uv, b.m_uv, sizeof(a.m_uv)) == 0;
}

// The distinct corners (a corner index each, in order of first use) and, for every corner, the index
// of its equal among them: the same triangles over fewer vertices (a box's 36 corners are 24 vertices),
// so a vertex shared by two triangles of a face is processed once. Equal corners stand on the same
// mesh vertex, so each mesh vertex chains the distinct corners made on it. False when the distinct
// corners are more than 16-bit indices address.
tqBool weldCorners(const tqArray<FlatCorner>& corners, tqInt32 numMeshVertices, tqArray<tqInt32>& distinct,
                   tqArray<tqUint16>& indices)
{
    const tqInt32 count = corners.getSize();
    tqArray<tqInt32> firstOnVertex;
    tqArray<tqInt32> nextOnVertex;
    if (firstOnVertex.setSize(numMeshVertices, -1) != TQ_SUCCESS || indices.setSize(count) != TQ_SUCCESS)
    {
        return false;
    }
    for (tqInt32 c = 0; c < count; ++c)
    {
        tqInt32& first = firstOnVertex[corners[c].m_meshVertex];
        tqInt32 found = first;
        while (found >= 0 && !sameCorner(corners[distinct[found]], corners[c]))
        {
            found = nextOnVertex[found];
        }
        if (found < 0)
        {
            if (distinct.getSize() > MAX_INDEXED_VERTICES - 1)
            {
                return false;
            }
            found = distinct.getSize();
            distinct.pushBack(c);
            nextOnVertex.pushBack(first);
            first = found;
        }
        indices[c] = tqUint16(found);
    }
    return distinct.getSize() == nextOnVertex.getSize();
}

void attachPrimitive(tqgFaceSet* faceSet, tqgPrimitive* primitive)
{
    faceSet->addPrimitive(primitive);
    faceSet->realize(nullptr);
}
} // namespace

tqgGeometry* tqgBuildFlatGeometry(const tqTriangleGeometry& mesh, tqgDisplayContext* context,
                                  const tqTransform* transform, float textureScale, tqBool cornerTexCoords)
{
    tqgDisplayContextLock lock(context);
    const tqInt32 n = mesh.m_triangles.getSize();
    if (n < 1 || !isUsableMesh(mesh, 3))
    {
        return nullptr;
    }
    tqArray<FlatCorner> corners;
    flatCorners(mesh, transform, textureScale, cornerTexCoords, corners);
    tqArray<tqInt32> distinct;
    tqArray<tqUint16> indices;
    const tqBool indexed = weldCorners(corners, mesh.m_vertices.getSize(), distinct, indices);
    const tqInt32 numVertices = indexed ? distinct.getSize() : corners.getSize();

    tqgFaceSet* faceSet;
    tqgVertexSet* vertexSet;
    tqgGeometry* geometry = createChain(context, faceSet, vertexSet);
    vertexSet->allocate(numVertices, s_format, false);
    vertexSet->lock(tqgVertexSet::LOCK_DISCARD, 0, -1);
    for (tqInt32 v = 0; v < numVertices; ++v)
    {
        const FlatCorner& corner = corners[indexed ? distinct[v] : v];
        storeVertex(vertexSet, v, mesh.m_vertices[corner.m_meshVertex], corner.m_normal, corner.m_uv);
    }
    vertexSet->unlock(0, -1);
    tqgPrimitive* primitive = new tqgPrimitive();
    primitive->m_type = tqgPrimitive::TYPE_TRIANGLE_LIST;
    primitive->m_firstVertex = 0;
    primitive->setNumIndices(3 * n, indexed);
    for (tqInt32 i = 0; i < 3 * n && primitive->m_indices != nullptr; ++i)
    {
        primitive->m_indices[i] = indices[i];
    }
    attachPrimitive(faceSet, primitive);
    return geometry;
}

tqgGeometry* tqgBuildSmoothGeometry(const tqTriangleGeometry& mesh, tqgDisplayContext* context,
                                    const tqTransform* transform, float textureScale, tqBool cornerTexCoords)
{
    tqgDisplayContextLock lock(context);
    const tqInt32 nv = mesh.m_vertices.getSize();
    const tqInt32 n = mesh.m_triangles.getSize();
    // The index list is 16-bit: a mesh of more vertices could not be addressed without wrapping.
    if (!isUsableMesh(mesh, 3) || nv > 65536)
    {
        return nullptr;
    }
    tqgFaceSet* faceSet;
    tqgVertexSet* vertexSet;
    tqgGeometry* geometry = createChain(context, faceSet, vertexSet);
    vertexSet->allocate(nv, s_format, false);
    vertexSet->lock(tqgVertexSet::LOCK_DISCARD, 0, -1);
    tqArray<tqVector4> normals;
    normals.setSize(nv, tqVector4(0.0f, 0.0f, 0.0f, 0.0f));
    for (const tqTriangleGeometry::Triangle& triangle : mesh.m_triangles)
    {
        const tqVector4& a = mesh.m_vertices[tqInt32(triangle.m_indices[0])];
        const tqVector4& b = mesh.m_vertices[tqInt32(triangle.m_indices[1])];
        const tqVector4& c = mesh.m_vertices[tqInt32(triangle.m_indices[2])];
        if (!tqgIsTriangleNonDegenerate(a, b, c, s_degenerateTolerance))
        {
            continue;
        }
        tqVector4 normal;
        tqgTriangleNormal(normal, a, b, c);
        for (tqUint32 index : triangle.m_indices)
        {
            normals[tqInt32(index)].setAdd4(normals[tqInt32(index)], normal);
        }
    }
    for (tqInt32 k = 0; k < nv && normals.getSize() == nv; ++k)
    {
        tqVector4 normal = normals[k];
        if (!(normal.lengthSquared3() > 0.0f))
        {
            normal.set(1.0f, 0.0f, 0.0f, 0.0f);
        }
        normal.normalize3();
        float uv[2] = {float(k), float(k % 3)};
        if (!cornerTexCoords)
        {
            texCoordOf(mesh.m_vertices[k], normal, transform, textureScale, uv);
        }
        storeVertex(vertexSet, k, mesh.m_vertices[k], normal, uv);
    }
    vertexSet->unlock(0, -1);
    normals.clearAndDeallocate();
    tqgPrimitive* primitive = new tqgPrimitive();
    primitive->m_type = tqgPrimitive::TYPE_TRIANGLE_LIST;
    primitive->setNumIndices(3 * n, true);
    for (tqInt32 t = 0; t < n && primitive->m_indices != nullptr; ++t)
    {
        for (int k = 0; k < 3; ++k)
        {
            primitive->m_indices[3 * t + k] = tqUint16(mesh.m_triangles[t].m_indices[k]);
        }
    }
    attachPrimitive(faceSet, primitive);
    return geometry;
}
