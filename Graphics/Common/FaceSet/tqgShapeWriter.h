#pragma once
// What the face set's shape builders share: the vertex format from the builder options, the writing of
// one vertex with every texture set and the white colour, and the zigzag strip over a grid of rows.
// Used only inside the face set's own sources.

#include "Common/Base/tqBaseTypes.h"
#include "Graphics/Common/VertexSet/tqgVertexSet.h"

class tqgShapeWriter
{
public:
    enum
    {
        MAX_TEX_SETS = 4,
        MAX_INDEXED_VERTICES = 65536 // 16-bit indices
    };

    // Position and normal, the texture sets 0 to numTexSets - 1 (none for a count outside 0 to 4), the
    // colour bit and the tangent and binormal bits as asked.
    static tqUint16 formatFor(tqInt32 numTexSets, tqBool withColour, tqBool withTangents);

    // Allocates the set (not dynamic) and locks it for writing; the destructor unlocks it.
    tqgShapeWriter(tqgVertexSet& set, tqInt32 numVertices, tqInt32 numTexSets, tqBool withColour,
                   tqBool withTangents);
    ~tqgShapeWriter();
    tqgShapeWriter(const tqgShapeWriter&) = delete;
    tqgShapeWriter& operator=(const tqgShapeWriter&) = delete;

    // Position, normal, the coordinates into every texture set, white, and a zero tangent frame that
    // the tangent-space utility fills afterwards.
    void write(tqInt32 vertex, const float position[3], const float normal[3], const float uv[2]);

private:
    tqgVertexSet& m_set;
    tqInt32 m_texSets;
    const void* m_colour; // the white of the set's colour type, or null
    tqUint32 m_packedWhite;
    float m_floatWhite[4];
};

// The strip over rows of width vertices each, numbered from firstVertex row by row: 2 x width x bands
// indices, even bands forward (row b, then row b + 1, column by column) and odd bands backward, joined
// without extra indices. Its triangles face the side towards which (row step) x (column step) points.
void tqgWriteZigzagStrip(tqUint16* out, tqInt32 firstVertex, tqInt32 width, tqInt32 bands);

// Zeros into every component of the vertex: a vertex whose source index was bad gets these instead of
// stale bytes.
void tqgClearVertex(tqgVertexSet& set, tqInt32 vertex);
// Copies the source vertex when it lies inside the (locked) source set, else clears the destination;
// true when it was copied.
tqBool tqgCopyVertexChecked(tqgVertexSet& destination, tqInt32 destinationIndex, tqgVertexSet& source,
                            tqUint32 sourceIndex);
