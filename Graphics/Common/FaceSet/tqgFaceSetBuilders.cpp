// The plane, box and cylinder builders: grids of rows written through the shared shape writer.

#include <cmath>

#include "Graphics/Common/FaceSet/tqgFaceSet.h"
#include "Graphics/Common/FaceSet/tqgShapeWriter.h"
#include "Graphics/Common/Math/tqgMathFunctions.h"
#include "Graphics/Common/Math/tqgMathHelpers.h"

namespace
{
struct Grid
{
    const float* origin;
    const float* edgeU; // along a row
    const float* edgeV; // from row to row
    tqInt32 segmentsU;
    tqInt32 segmentsV;
};

tqInt64 gridVertices(tqInt64 segmentsU, tqInt64 segmentsV)
{
    return (segmentsU + 1) * (segmentsV + 1);
}

// Row j's vertex i at origin + (j / segmentsV) edgeV + (i / segmentsU) edgeU, numbered from first row by
// row, facing normalised edgeV x edgeU; texture coordinates (i / uDivisor, j / vDivisor).
void writeGrid(tqgShapeWriter& writer, tqInt32 first, const Grid& grid, float uDivisor, float vDivisor)
{
    float normal[3];
    tqgVec3Cross(normal, grid.edgeV, grid.edgeU);
    tqgVec3Normalize(normal);
    const tqInt32 width = grid.segmentsU + 1;
    for (tqInt32 j = 0; j <= grid.segmentsV; ++j)
    {
        const float fv = float(j) / float(grid.segmentsV);
        for (tqInt32 i = 0; i <= grid.segmentsU; ++i)
        {
            const float fu = float(i) / float(grid.segmentsU);
            float position[3];
            for (int k = 0; k < 3; ++k)
            {
                position[k] = grid.origin[k] + fv * grid.edgeV[k] + fu * grid.edgeU[k];
            }
            const float uv[2] = {float(i) / uDivisor, float(j) / vDivisor};
            writer.write(first + j * width + i, position, normal, uv);
        }
    }
}

// Two triangles per cell, wound like the grid's normal; returns the next free entry.
tqInt32 writeGridTriangles(tqUint16* out, tqInt32 n, tqInt32 first, const Grid& grid)
{
    const tqInt32 width = grid.segmentsU + 1;
    for (tqInt32 j = 0; j < grid.segmentsV; ++j)
    {
        for (tqInt32 i = 0; i < grid.segmentsU; ++i)
        {
            const tqInt32 p00 = first + j * width + i, p10 = p00 + 1, p01 = p00 + width, p11 = p01 + 1;
            const tqInt32 corners[6] = {p00, p01, p10, p10, p01, p11};
            for (tqInt32 corner : corners)
            {
                out[n++] = tqUint16(corner);
            }
        }
    }
    return n;
}

void addStrip(tqgFaceSet& faceSet, tqInt32 count, tqInt32 firstVertex, tqInt32 width, tqInt32 bands)
{
    tqgPrimitive* strip = new tqgPrimitive();
    strip->m_type = tqgPrimitive::TYPE_TRIANGLE_STRIP;
    strip->setNumIndices(count, true);
    if (strip->m_indices != nullptr)
    {
        tqgWriteZigzagStrip(strip->m_indices, firstVertex, width, bands);
    }
    faceSet.addPrimitive(strip);
}

// A disc over sides rim vertices from first as one strip: 0, 1, s - 1, 2, s - 2, ... faces the side
// from which the rim runs clockwise; mirrored (0, s - 1, 1, ...) the other side.
void addDiscStrip(tqgFaceSet& faceSet, tqInt32 first, tqInt32 sides, tqBool mirrored)
{
    tqgPrimitive* strip = new tqgPrimitive();
    strip->m_type = tqgPrimitive::TYPE_TRIANGLE_STRIP;
    strip->setNumIndices(sides, true);
    tqInt32 low = 1, high = sides - 1;
    for (tqInt32 k = 0; k < strip->m_numIndices; ++k)
    {
        const tqBool takeLow = ((k & 1) == 1) != mirrored;
        const tqInt32 rim = k == 0 ? 0 : (takeLow ? low++ : high--);
        strip->m_indices[k] = tqUint16(first + rim);
    }
    faceSet.addPrimitive(strip);
}

// What the cylinder's vertices are made of.
struct Cylinder
{
    const float* start;
    const float* end;
    float span[3];
    float axis[3];
    float side[3]; // perpendicular to the axis: the direction of column 0
    float startRadius;
    float endRadius;
    // The side leans along the axis by the radius change per length; a cone's normal stands on its
    // slanted side.
    float lean;
    tqBool leaned;
    tqInt32 rings;
    tqInt32 sides;
    tqInt32 width; // vertices per ring: sides + 1, the first and last at the same place
    tqBool startCap;
    tqBool endCap;
};

// Column j of the side, one vertex per ring at i * width + j, and its rim vertex on each cap.
void writeCylinderColumn(tqgShapeWriter& writer, const Cylinder& c, tqInt32 j)
{
    // Turning about -axis runs the rim clockwise seen from the end, which makes the zigzag strip face
    // outward.
    const float turnAxis[3] = {-c.axis[0], -c.axis[1], -c.axis[2]};
    const float step = 6.2831855f / float(c.sides);
    float q[4], direction[3];
    tqgQuatFromAxisAngle(q, float(j) * step, turnAxis);
    tqgQuatRotateVec3(direction, q, c.side);
    float normal[3] = {direction[0], direction[1], direction[2]};
    if (c.leaned)
    {
        for (int k = 0; k < 3; ++k)
        {
            normal[k] += c.lean * c.axis[k];
        }
        tqgVec3Normalize(normal);
    }
    for (tqInt32 i = 0; i <= c.rings; ++i)
    {
        const float f = float(i) / float(c.rings);
        const float radius = c.startRadius + f * (c.endRadius - c.startRadius);
        float position[3];
        for (int k = 0; k < 3; ++k)
        {
            position[k] = c.start[k] + f * c.span[k] + radius * direction[k];
        }
        const float uv[2] = {float(j) / float(c.sides), f};
        writer.write(i * c.width + j, position, normal, uv);
    }
    // Caps: the rim again, facing along the axis, mapped onto the texture as a disc.
    const float discUv[2] = {0.5f + 0.5f * std::cos(float(j) * step),
                             0.5f + 0.5f * std::sin(float(j) * step)};
    tqInt32 capFirst = c.width * (c.rings + 1);
    for (int capEnd = 0; capEnd < 2; ++capEnd)
    {
        if (!(capEnd == 0 ? c.startCap : c.endCap))
        {
            continue;
        }
        const float* centre = capEnd == 0 ? c.start : c.end;
        const float radius = capEnd == 0 ? c.startRadius : c.endRadius;
        const float sign = capEnd == 0 ? -1.0f : 1.0f;
        const float capNormal[3] = {sign * c.axis[0], sign * c.axis[1], sign * c.axis[2]};
        float position[3];
        for (int k = 0; k < 3; ++k)
        {
            position[k] = centre[k] + radius * direction[k];
        }
        writer.write(capFirst + j, position, capNormal, discUv);
        capFirst += c.width;
    }
}
} // namespace

void tqgFaceSet::buildPlane(const float origin[3], const float edgeU[3], const float edgeV[3],
                            tqInt32 segmentsU, tqInt32 segmentsV, tqInt32 numTexSets, tqBool withColour,
                            tqBool withTangents)
{
    if (m_vertexSet == nullptr || segmentsU < 1 || segmentsV < 1 ||
        gridVertices(segmentsU, segmentsV) > tqgShapeWriter::MAX_INDEXED_VERTICES)
    {
        return;
    }
    const Grid grid = {origin, edgeU, edgeV, segmentsU, segmentsV};
    const tqInt32 width = segmentsU + 1;
    {
        tqgShapeWriter writer(*m_vertexSet, width * (segmentsV + 1), numTexSets, withColour, withTangents);
        writeGrid(writer, 0, grid, float(segmentsU + 1), float(segmentsV + 1));
    }
    addStrip(*this, 2 * width * segmentsV, 0, width, segmentsV);
    if (withTangents)
    {
        computeTangentSpace(0);
    }
}

void tqgFaceSet::buildBox(const float corner[3], const float edgeA[3], const float edgeB[3],
                          const float edgeC[3], tqInt32 segmentsA, tqInt32 segmentsB, tqInt32 segmentsC,
                          tqInt32 numTexSets, tqBool withColour, tqBool withTangents)
{
    const tqInt64 a = segmentsA, b = segmentsB, c = segmentsC;
    if (m_vertexSet == nullptr || a < 1 || b < 1 || c < 1 ||
        2 * ((a + 1) * (b + 1) + ((a + 1) + (b + 1)) * (c + 1)) > tqgShapeWriter::MAX_INDEXED_VERTICES)
    {
        return;
    }
    float cornerA[3], cornerB[3], cornerC[3];
    tqgVec3Add(cornerA, corner, edgeA);
    tqgVec3Add(cornerB, corner, edgeB);
    tqgVec3Add(cornerC, corner, edgeC);
    // Bottom and top (-C, +C), then -B and +B, then -A and +A; each face's edgeV x edgeU points out.
    const Grid faces[6] = {
        {corner, edgeA, edgeB, segmentsA, segmentsB}, {cornerC, edgeB, edgeA, segmentsB, segmentsA},
        {corner, edgeC, edgeA, segmentsC, segmentsA}, {cornerB, edgeA, edgeC, segmentsA, segmentsC},
        {corner, edgeB, edgeC, segmentsB, segmentsC}, {cornerA, edgeC, edgeB, segmentsC, segmentsB}};
    tqInt32 firsts[6];
    tqInt32 total = 0;
    for (int f = 0; f < 6; ++f)
    {
        firsts[f] = total;
        total += tqInt32(gridVertices(faces[f].segmentsU, faces[f].segmentsV));
    }
    {
        tqgShapeWriter writer(*m_vertexSet, total, numTexSets, withColour, withTangents);
        for (int f = 0; f < 6; ++f)
        {
            writeGrid(writer, firsts[f], faces[f], float(faces[f].segmentsU), float(faces[f].segmentsV));
        }
    }
    tqgPrimitive* list = new tqgPrimitive();
    list->m_type = tqgPrimitive::TYPE_TRIANGLE_LIST;
    list->setNumIndices(tqInt32(12 * ((a + b) * c + a * b)), true);
    tqInt32 n = 0;
    for (int f = 0; f < 6 && list->m_indices != nullptr; ++f)
    {
        n = writeGridTriangles(list->m_indices, n, firsts[f], faces[f]);
    }
    addPrimitive(list);
    if (withTangents)
    {
        computeTangentSpace(0);
    }
}

void tqgFaceSet::buildCylinder(const float start[3], const float end[3], float startRadius, float endRadius,
                               tqInt32 rings, tqInt32 sides, tqBool withCaps, tqInt32 numTexSets,
                               tqBool withColour, tqBool withTangents)
{
    float span[3];
    tqgVec3Sub(span, end, start);
    const float length = tqgVec3Length(span);
    const tqInt64 width = tqInt64(sides) + 1;
    // A cap is a disc strip over the distinct rim vertices: it needs three of them.
    const tqBool startCap = withCaps && std::fabs(startRadius) > 0.05f && sides >= 3;
    const tqBool endCap = withCaps && std::fabs(endRadius) > 0.05f && sides >= 3;
    const tqInt64 numVertices = width * (tqInt64(rings) + 1) + (tqInt64(startCap) + tqInt64(endCap)) * width;
    if (m_vertexSet == nullptr || rings < 1 || sides < 1 || !(length > 0.0f) ||
        numVertices > tqgShapeWriter::MAX_INDEXED_VERTICES)
    {
        return;
    }
    Cylinder c;
    c.start = start;
    c.end = end;
    for (int k = 0; k < 3; ++k)
    {
        c.span[k] = span[k];
        c.axis[k] = span[k] / length;
    }
    const float reference[3] = {std::fabs(c.axis[0]) <= 0.95f ? 1.0f : 0.0f,
                                std::fabs(c.axis[0]) <= 0.95f ? 0.0f : 1.0f, 0.0f};
    tqgVec3Cross(c.side, reference, c.axis);
    tqgVec3Normalize(c.side);
    c.startRadius = startRadius;
    c.endRadius = endRadius;
    c.lean = (startRadius - endRadius) / length;
    c.leaned = std::fabs(c.lean) > 0.05f;
    c.rings = rings;
    c.sides = sides;
    c.width = tqInt32(width);
    c.startCap = startCap;
    c.endCap = endCap;
    {
        tqgShapeWriter writer(*m_vertexSet, tqInt32(numVertices), numTexSets, withColour, withTangents);
        for (tqInt32 j = 0; j <= sides; ++j)
        {
            writeCylinderColumn(writer, c, j);
        }
    }
    const tqInt32 sideVertices = tqInt32(width) * (rings + 1);
    addStrip(*this, 2 * tqInt32(width) * rings, 0, tqInt32(width), rings);
    tqInt32 capFirst = sideVertices;
    if (startCap)
    {
        addDiscStrip(*this, capFirst, sides, false);
        capFirst += tqInt32(width);
    }
    if (endCap)
    {
        addDiscStrip(*this, capFirst, sides, true);
    }
    if (withTangents)
    {
        computeTangentSpace(0);
    }
}
