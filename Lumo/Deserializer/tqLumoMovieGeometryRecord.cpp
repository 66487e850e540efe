/*
 * Keeps a key frame's seven wire floats unchanged and rebuilds the transform from them on demand.
 */
#include "Lumo/Deserializer/tqLumoMovieGeometryRecord.h"

#include <algorithm>

#include "Lumo/Display/tqDisplaySerializeIStream.h"

// An array parameter is only a pointer, so the caller must supply seven readable floats.
tqLumoMovieKeyTransform tqLumoMovieKeyTransform::fromWire(const float wire[7])
{
    tqLumoMovieKeyTransform key;
    std::copy(wire, wire + 7, key.m_wire);
    return key;
}

void tqLumoMovieKeyTransform::getTransform(tqTransform& out) const
{
    tqDisplaySerializeIStream::setTransformFromWire(out, m_wire[0], m_wire[1], m_wire[2],
                                                    tqQuaternion(m_wire[3], m_wire[4], m_wire[5], m_wire[6]));
}
