/*
 * Fills a vertex set for a generated shape and offers helpers for strip indices and for clearing
 * or copying single vertices. A writer allocates and locks the set when constructed, takes one
 * write per vertex and unlocks when destroyed, so its lifetime is the span of the lock. The format
 * chosen at the start decides which texture sets and what form of colour each write supplies.
 */
#include "Graphics/Common/FaceSet/tqgShapeWriter.h"

namespace
{
const float s_zeros[4] = {0.0f, 0.0f, 0.0f, 0.0f};
} // namespace

tqUint16 tqgShapeWriter::formatFor(tqInt32 numTexSets, tqBool withColour, tqBool withTangents)
{
    tqUint16 format = tqgVertexSet::FORMAT_POSITION | tqgVertexSet::FORMAT_NORMAL;
    // A count outside the range means no texture sets, not the nearest allowed number. The
    // constructor applies the same rule to m_texSets, so that write and the format agree.
    const tqInt32 texSets = numTexSets >= 0 && numTexSets <= MAX_TEX_SETS ? numTexSets : 0;
    for (tqInt32 set = 0; set < texSets; ++set)
    {
        format |= tqUint16(tqgVertexSet::FORMAT_TEXCOORD0 << set);
    }
    format |= withColour ? tqUint16(tqgVertexSet::FORMAT_COLOR) : tqUint16(0);
    format |=
        withTangents ? tqUint16(tqgVertexSet::FORMAT_TANGENT | tqgVertexSet::FORMAT_BINORMAL) : tqUint16(0);
    return format;
}

tqgShapeWriter::tqgShapeWriter(tqgVertexSet& set, tqInt32 numVertices, tqInt32 numTexSets, tqBool withColour,
                               tqBool withTangents)
    : m_set(set), m_texSets(numTexSets >= 0 && numTexSets <= MAX_TEX_SETS ? numTexSets : 0),
      m_colour(nullptr), m_packedWhite(0xFFFFFFFFu), m_floatWhite{1.0f, 1.0f, 1.0f, 1.0f}
{
    set.allocate(numVertices, formatFor(numTexSets, withColour, withTangents), false);
    set.lock(tqgVertexSet::LOCK_DISCARD, 0, -1);
    // The colour's type is read after allocate, which is given the format. m_colour then points
    // into this object itself, or is null when the type is neither of the two, and write skips the
    // colour.
    const tqUint8 colourType = set.m_componentType[tqgVertexSet::COMPONENT_COLOR];
    m_colour = colourType == tqgVertexSet::TYPE_PACKED32 ? static_cast<const void*>(&m_packedWhite)
               : colourType == tqgVertexSet::TYPE_FLOAT4 ? static_cast<const void*>(m_floatWhite)
                                                         : nullptr;
}

tqgShapeWriter::~tqgShapeWriter()
{
    m_set.unlock(0, -1);
}

void tqgShapeWriter::write(tqInt32 vertex, const float position[3], const float normal[3], const float uv[2])
{
    m_set.setVertexComponent(tqgVertexSet::COMPONENT_POSITION, vertex, position);
    m_set.setVertexComponent(tqgVertexSet::COMPONENT_NORMAL, vertex, normal);
    for (tqInt32 t = 0; t < m_texSets; ++t)
    {
        m_set.setVertexComponent(tqgVertexSet::COMPONENT_TEXCOORD0 + t, vertex, uv);
    }
    if (m_colour != nullptr)
    {
        m_set.setVertexComponent(tqgVertexSet::COMPONENT_COLOR, vertex, m_colour);
    }
    // Zeros stand in for the frame until a later step such as tqgFaceSet::computeTangentSpace
    // writes one.
    m_set.setVertexComponent(tqgVertexSet::COMPONENT_TANGENT, vertex, s_zeros);
    m_set.setVertexComponent(tqgVertexSet::COMPONENT_BINORMAL, vertex, s_zeros);
}

// Writes 2 * width * bands indices over bands + 1 rows of width vertices, so out must have that
// room. Width 3 and 2 bands from vertex 0 give 0 3 1 4 2 5, then 8 5 7 4 6 3. Backward bands put
// the lower vertex first to keep the winding. The turn adds two extra triangles: 2 5 8, down a
// single column, and 5 8 5, which repeats a corner.
void tqgWriteZigzagStrip(tqUint16* out, tqInt32 firstVertex, tqInt32 width, tqInt32 bands)
{
    tqInt32 n = 0;
    for (tqInt32 band = 0; band < bands; ++band)
    {
        const tqBool forward = (band & 1) == 0;
        for (tqInt32 step = 0; step < width; ++step)
        {
            const tqInt32 c = forward ? step : width - 1 - step;
            const tqInt32 upper = firstVertex + band * width + c,
                          lower = firstVertex + (band + 1) * width + c;
            out[n++] = tqUint16(forward ? upper : lower);
            out[n++] = tqUint16(forward ? lower : upper);
        }
    }
}

void tqgClearVertex(tqgVertexSet& set, tqInt32 vertex)
{
    for (tqInt32 component = 0; component <= tqgVertexSet::COMPONENT_POINT_SIZE; ++component)
    {
        set.setVertexComponent(component, vertex, s_zeros);
    }
}

tqBool tqgCopyVertexChecked(tqgVertexSet& destination, tqInt32 destinationIndex, tqgVertexSet& source,
                            tqUint32 sourceIndex)
{
    if (sourceIndex < tqUint32(source.m_numVertices))
    {
        destination.copyVertex(destinationIndex, tqInt32(sourceIndex), &source);
        return true;
    }
    // The destination vertex is zeroed when the source has no such vertex, so it does not keep
    // stale values, and the caller learns of it from the result.
    tqgClearVertex(destination, destinationIndex);
    return false;
}
