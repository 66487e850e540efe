#pragma once
// What the display object dialog and its exports read of a display object: its face sets in export
// order (geometries, then each geometry's solid and alpha material face sets, then their face sets),
// the triangles of a face set's primitives and the positions and normals of its vertex set.
//
// The face sets come from the program's own conversion, yet an index past the end of its vertex set is
// never followed: such a triangle is left out, so every written triangle names listed vertices.

#include <functional>
#include <vector>

#include "Common/Base/tqBaseTypes.h"

class tqgDisplayObject;
class tqgFaceSet;
class tqgMaterial;

// Every face set of the object in export order, with the material of its material face set (or null).
void tqForEachExportFaceSet(const tqgDisplayObject& object,
                            const std::function<void(tqgFaceSet&, tqgMaterial*)>& visit);

// The number of vertices the face set lists: its vertex set's, 0 without one.
tqInt32 tqExportVertexCount(const tqgFaceSet& faceSet);

// Appends the corners of the face set's triangles, three per triangle, offset by base. A list gives
// (i[3k], i[3k+1], i[3k+2]); a strip (i[0], i[1], i[2]) and then (i[n-2], i[n-1], i[n]) for every later
// n, in that order. Without indices i[j] = j.
void tqAppendExportTriangles(const tqgFaceSet& faceSet, tqUint32 base, std::vector<tqUint32>& corners);

// The triangle count the primitives announce: count - 2 per strip, count / 3 per list.
tqInt32 tqAnnouncedTriangleCount(const tqgFaceSet& faceSet);

struct tqExportVertex
{
    float m_position[3];
    float m_normal[3];
};

// Appends position and normal of every vertex of the face set's set, locked for reading meanwhile. A
// set without normals gives zero normals.
void tqAppendExportVertices(tqgFaceSet& faceSet, std::vector<tqExportVertex>& vertices);

// The statistics the dialog shows.
struct tqDisplayObjectCounts
{
    tqInt32 m_geometries = 0;
    tqInt32 m_vertexBuffers = 0; // face sets
    tqInt32 m_primitives = 0;
    tqInt32 m_vertices = 0;
    tqInt32 m_triangles = 0;
    // The last material face set's material met, white when none has one.
    float m_colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

tqDisplayObjectCounts tqCountDisplayObject(const tqgDisplayObject& object);
