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

void storeVertex(tqgVertexSet* set, tqInt32 index, const tqVector4& position, const tqVector4& normal,
                 const float uv[2])
{
    const float p[3] = {position(0), position(1), position(2)};
    const float n[3] = {normal(0), normal(1), normal(2)};
    set->setVertexComponent(tqgVertexSet::COMPONENT_POSITION, index, p);
    set->setVertexComponent(tqgVertexSet::COMPONENT_NORMAL, index, n);
    set->setVertexComponent(tqgVertexSet::COMPONENT_TEXCOORD0, index, uv);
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
    tqgFaceSet* faceSet;
    tqgVertexSet* vertexSet;
    tqgGeometry* geometry = createChain(context, faceSet, vertexSet);
    vertexSet->allocate(3 * n, s_format, false);
    vertexSet->lock(tqgVertexSet::LOCK_DISCARD, 0, -1);
    static const float s_corners[3][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
    for (tqInt32 t = 0; t < n; ++t)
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
            float uv[2] = {s_corners[k][0], s_corners[k][1]};
            if (!cornerTexCoords)
            {
                texCoordOf(*corner[k], normal, transform, textureScale, uv);
            }
            storeVertex(vertexSet, 3 * t + k, *corner[k], normal, uv);
        }
    }
    vertexSet->unlock(0, -1);
    tqgPrimitive* primitive = new tqgPrimitive();
    primitive->m_type = tqgPrimitive::TYPE_TRIANGLE_LIST;
    primitive->m_firstVertex = 0;
    primitive->setNumIndices(3 * n, false);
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
