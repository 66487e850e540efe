/*
 * Walks a display object's geometries down to their face sets and turns these into flat lists of
 * triangle corners and vertices, or into totals. Corners and vertices are appended by separate
 * calls that fit together through base: when base is the size of the vertex list before the face
 * set's vertices are added, each corner is an index into that list. Both calls take their vertex
 * count from tqExportVertexCount, so the limit on indices matches the number of vertices appended.
 */
#include "App/Export/tqDisplayObjectGeometry.h"

#include "Graphics/Common/DisplayObject/tqgDisplayObject.h"
#include "Graphics/Common/FaceSet/tqgFaceSet.h"
#include "Graphics/Common/Geometry/tqgGeometry.h"
#include "Graphics/Common/Material/tqgMaterial.h"
#include "Graphics/Common/Material/tqgMaterialFaceSet.h"
#include "Graphics/Common/VertexSet/tqgVertexSet.h"

namespace
{
void visitList(const tqArray<tqgMaterialFaceSet*>& list,
               const std::function<void(tqgFaceSet&, tqgMaterial*)>& visit)
{
    for (tqInt32 m = 0; m < list.getSize(); ++m)
    {
        tqgMaterialFaceSet* materialFaceSet = list[m];
        for (tqInt32 f = 0; f < materialFaceSet->m_faceSets.getSize(); ++f)
        {
            // The material is handed on as it is, so visit has to cope with a null one.
            visit(*materialFaceSet->m_faceSets[f], materialFaceSet->m_material);
        }
    }
}

tqUint32 cornerOf(const tqgPrimitive& primitive, tqInt32 j)
{
    // Unindexed primitives count from the vertex set's first vertex, whatever their first vertex says.
    return primitive.m_indices != nullptr ? primitive.m_indices[j] : tqUint32(j);
}

void appendTriangle(tqUint32 a, tqUint32 b, tqUint32 c, tqUint32 limit, tqUint32 base,
                    std::vector<tqUint32>& corners)
{
    // The test uses the face set's own indices, before base is added. With limit 4 and base 100,
    // (1, 2, 3) becomes 101, 102, 103, while (2, 3, 4) is dropped whole, which keeps corners a
    // multiple of three.
    if (a < limit && b < limit && c < limit)
    {
        corners.push_back(a + base);
        corners.push_back(b + base);
        corners.push_back(c + base);
    }
}

// Three floats of a component, zeros when the set lacks it or stores it in fewer floats.
void readComponent(tqgVertexSet& set, tqInt32 component, tqInt32 vertex, float out[3])
{
    // Zeros are written first, so the early return, a null data pointer and a type with fewer
    // floats all leave defined values. A TYPE_FLOAT2 component gives x, y and 0; a type not named
    // below gives three zeros.
    out[0] = out[1] = out[2] = 0.0f;
    if (!set.hasComponent(component))
    {
        return;
    }
    const tqUint8 type = set.m_componentType[component];
    const int floats = type == tqgVertexSet::TYPE_FLOAT3 || type == tqgVertexSet::TYPE_FLOAT4 ? 3
                       : type == tqgVertexSet::TYPE_FLOAT2                                    ? 2
                       : type == tqgVertexSet::TYPE_FLOAT1                                    ? 1
                                                                                              : 0;
    const float* data = reinterpret_cast<const float*>(set.getVertexComponentData(component, vertex));
    for (int i = 0; data != nullptr && i < floats; ++i)
    {
        out[i] = data[i];
    }
}
} // namespace

void tqForEachExportFaceSet(const tqgDisplayObject& object,
                            const std::function<void(tqgFaceSet&, tqgMaterial*)>& visit)
{
    for (tqInt32 g = 0; g < object.getNumGeometries(); ++g)
    {
        const tqgGeometry* geometry = object.getGeometry(g);
        visitList(geometry->m_matSolidFaceSets, visit);
        visitList(geometry->m_matAlphaFaceSets, visit);
    }
}

tqInt32 tqExportVertexCount(const tqgFaceSet& faceSet)
{
    // A negative count becomes 0 here; otherwise the cast to unsigned in tqAppendExportTriangles
    // would turn it into a huge limit that lets bad indices through.
    return faceSet.m_vertexSet != nullptr ? std::max<tqInt32>(faceSet.m_vertexSet->m_numVertices, 0) : 0;
}

void tqAppendExportTriangles(const tqgFaceSet& faceSet, tqUint32 base, std::vector<tqUint32>& corners)
{
    const tqUint32 limit = tqUint32(tqExportVertexCount(faceSet));
    for (tqInt32 p = 0; p < faceSet.m_primitives.getSize(); ++p)
    {
        const tqgPrimitive& primitive = *faceSet.m_primitives[p];
        const tqInt32 count = primitive.m_numIndices;
        if (primitive.m_type == tqgPrimitive::TYPE_TRIANGLE_STRIP)
        {
            // Five indices give three triangles: (0, 1, 2), (1, 2, 3) and (2, 3, 4). Fewer than
            // three give none.
            for (tqInt32 n = 2; n < count; ++n)
            {
                appendTriangle(cornerOf(primitive, n - 2), cornerOf(primitive, n - 1), cornerOf(primitive, n),
                               limit, base, corners);
            }
            continue;
        }
        // Any type other than a strip is read as a list. One or two indices left at the end are
        // ignored: seven give two triangles.
        for (tqInt32 k = 0; k + 2 < count; k += 3)
        {
            appendTriangle(cornerOf(primitive, k), cornerOf(primitive, k + 1), cornerOf(primitive, k + 2),
                           limit, base, corners);
        }
    }
}

// Indices are not checked here, so the sum can be higher than the number of triangles
// tqAppendExportTriangles writes for the same face set.
tqInt32 tqAnnouncedTriangleCount(const tqgFaceSet& faceSet)
{
    tqInt32 triangles = 0;
    for (tqInt32 p = 0; p < faceSet.m_primitives.getSize(); ++p)
    {
        triangles += faceSet.m_primitives[p]->getNumTriangles();
    }
    return triangles;
}

void tqAppendExportVertices(tqgFaceSet& faceSet, std::vector<tqExportVertex>& vertices)
{
    const tqInt32 count = tqExportVertexCount(faceSet);
    // This also catches a face set without a vertex set, which the dereference below relies on.
    if (count == 0)
    {
        return;
    }
    tqgVertexSet& set = *faceSet.m_vertexSet;
    // The component pointers are fetched and read between lock and unlock; a return added inside
    // the loop would leave the set locked.
    set.lock(tqgVertexSet::LOCK_READ, 0, -1);
    for (tqInt32 i = 0; i < count; ++i)
    {
        tqExportVertex vertex;
        readComponent(set, tqgVertexSet::COMPONENT_POSITION, i, vertex.m_position);
        readComponent(set, tqgVertexSet::COMPONENT_NORMAL, i, vertex.m_normal);
        // One entry is appended per vertex even when a component is missing, since skipping one
        // would shift the indices of those after it.
        vertices.push_back(vertex);
    }
    set.unlock(0, -1);
}

tqDisplayObjectCounts tqCountDisplayObject(const tqgDisplayObject& object)
{
    tqDisplayObjectCounts counts;
    counts.m_geometries = object.getNumGeometries();
    for (tqInt32 g = 0; g < object.getNumGeometries(); ++g)
    {
        const tqgGeometry* geometry = object.getGeometry(g);
        for (const tqArray<tqgMaterialFaceSet*>* list :
             {&geometry->m_matSolidFaceSets, &geometry->m_matAlphaFaceSets})
        {
            for (tqInt32 m = 0; m < list->getSize(); ++m)
            {
                const tqgMaterialFaceSet* materialFaceSet = (*list)[m];
                if (materialFaceSet->m_material != nullptr)
                {
                    // Each material met overwrites the one before, so the colour depends on the
                    // visiting order: an alpha list's material replaces one from the same
                    // geometry's solid list.
                    for (int c = 0; c < 4; ++c)
                    {
                        counts.m_colour[c] = materialFaceSet->m_material->m_diffuse[c];
                    }
                }
                for (tqInt32 f = 0; f < materialFaceSet->m_faceSets.getSize(); ++f)
                {
                    const tqgFaceSet& faceSet = *materialFaceSet->m_faceSets[f];
                    counts.m_vertexBuffers++;
                    counts.m_primitives += faceSet.m_primitives.getSize();
                    // Vertices are added per face set, so a vertex set that two face sets share
                    // counts twice.
                    counts.m_vertices += tqExportVertexCount(faceSet);
                    counts.m_triangles += tqAnnouncedTriangleCount(faceSet);
                }
            }
        }
    }
    return counts;
}
