#pragma once
// One persistent display object met in the indexing pass of a movie: when it lived, how it moved and
// how its colour changed.

#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Math/Transform/tqTransform.h"
#include "Common/Base/tqBaseTypes.h"

// A key frame's transform as its packet gave it: the translation and the rotation's quaternion, 28
// bytes where the transform's matrix takes 64. It is made into the transform again whenever it is
// shown, by the same steps as the packet's, so bit for bit the same.
struct tqLumoMovieKeyTransform
{
    // Translation x, y, z, then the rotation x, y, z, w.
    float m_wire[7];

    static tqLumoMovieKeyTransform fromWire(const float wire[7]);
    void getTransform(tqTransform& out) const;
    tqVector4 getTranslation() const { return tqVector4(m_wire[0], m_wire[1], m_wire[2], 1.0f); }
};

struct tqLumoMovieGeometryRecord
{
    tqLumoMovieGeometryRecord() : m_id(0), m_firstFrame(0), m_lastFrame(-1), m_tag(0), m_shownColor(0) {}

    // The id under which the client's display objects of a movie are known: an object id that the server
    // reuses in a later frame gives a new display object. Unsigned 64-bit arithmetic.
    tqUint64 getDisplayId() const { return m_id + tqUint64(tqInt64(m_firstFrame)) * 256u; }

    tqUint64 m_id;        // as sent
    tqInt32 m_firstFrame; // the frame count when the add command was read
    tqInt32 m_lastFrame;  // the frame count when the remove command was read; -1 while alive
    tqUint32 m_tag;
    tqArray<tqInt32> m_frames;                     // frame count of each key frame, rising
    tqArray<tqLumoMovieKeyTransform> m_transforms; // one per key frame
    // The colour changes: the frame count of each, rising, at most one per frame (the last one read in
    // that frame), and the colour. Before the first, the object has the colour it was added with.
    tqArray<tqInt32> m_colorFrames;
    tqArray<tqUint32> m_colors;
    // How many of the colour changes the display object shows (0: the colour it was added with), so that
    // a seek recolours only the objects whose colour differs at the frame sought.
    tqInt32 m_shownColor;
};
