#pragma once
// The interface through which simulation code emits display commands. Ids are the caller's
// pointer-sized object ids; colours are ARGB (alpha in the top byte); tags name the viewer that
// produced a command. Geometry lists hold no null entries.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Math/Transform/tqTransform.h"
#include "Common/Base/Math/Vector/tqVector4.h"

class tqDisplayGeometry;

class tqDebugDisplayHandler
{
public:
    virtual ~tqDebugDisplayHandler() {}

    // A persistent display object made of the geometries, placed by the transform.
    virtual tqResult addGeometry(const tqArray<tqDisplayGeometry*>& geometries, const tqTransform& transform,
                                 tqUlong id, tqUint32 tag, tqUlong unused) = 0;
    virtual tqResult reservedOperation2(const tqArray<tqDisplayGeometry*>& geometries,
                                        const tqTransform& transform, tqUlong id, tqUint32 tag,
                                        tqUlong unused) = 0;
    virtual tqResult setGeometryColor(tqUint32 color, tqUlong id, tqUint32 tag) = 0;
    virtual tqResult updateGeometry(const tqTransform& transform, tqUlong id, tqUint32 tag) = 0;
    virtual tqResult removeGeometry(tqUlong id, tqUint32 tag, tqUlong unused) = 0;
    virtual tqResult updateCamera(const tqVector4& from, const tqVector4& to, const tqVector4& up,
                                  tqReal nearPlane, tqReal farPlane, tqReal fieldOfView,
                                  const char* name) = 0;
    // Pairs are (pairFirsts[i], pairSeconds[i]) and indexed vectors (vectorIndices[i], vectors[i]), as
    // many as the shorter array of each couple holds.
    virtual tqResult
    sendStructuredRecord(const tqArray<tqUint32>& pairFirsts, const tqArray<tqUint32>& pairSeconds,
                         const tqArray<tqUint32>& vectorIndices, const tqArray<tqVector4>& vectors,
                         const tqArray<const char*>& strings, const tqArray<tqUint32>& firstList,
                         const tqArray<tqUint32>& secondList, const tqArray<tqTransform>& transforms) = 0;
    virtual tqResult displayPoint(const tqVector4& position, tqUint32 color, tqUint32 tag) = 0;
    virtual tqResult displayLine(const tqVector4& start, const tqVector4& end, tqUint32 color,
                                 tqUint32 tag) = 0;
    virtual tqResult displayTriangle(const tqVector4& a, const tqVector4& b, const tqVector4& c,
                                     tqUint32 color, tqUint32 tag) = 0;
    virtual tqResult displayText(const char* text, tqUint32 color, tqUint32 tag) = 0;
    virtual tqResult display3dText(const char* text, const tqVector4& position, tqUint32 color,
                                   tqUint32 tag) = 0;
    // Wireframe lines for one frame.
    virtual tqResult displayGeometry(const tqArray<tqDisplayGeometry*>& geometries, tqUint32 color,
                                     tqUint32 tag) = 0;
    virtual tqResult displayGeometryWithTransform(const tqArray<tqDisplayGeometry*>& geometries,
                                                  const tqTransform& transform, tqUint32 color,
                                                  tqUint32 tag) = 0;
    virtual tqResult sendMemStatsDump(const char* data, tqInt32 size) = 0;
    virtual tqResult holdImmediate() = 0;
    virtual void reservedOperation17() {}
    virtual void reservedOperation18() {}
};
