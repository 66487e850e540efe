#pragma once
// The client's sink for display commands. Persistent display objects are not kept here: each command
// goes straight to the application's callback, and the application keeps its objects under the ids it
// receives. Immediate points and lines live for one frame; they are double-buffered, so that the
// application can draw the whole set of the last finished frame while the next one arrives. Immediate
// geometries are turned into lines here.

#include "Lumo/Util/tqLumoCallback.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Math/Transform/tqTransform.h"
#include "Common/Base/Math/Vector/tqVector4.h"
#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Object/tqReferencedObject.h"

class tqDisplayGeometry;

struct tqLumoImmPoint
{
    tqReal m_x, m_y, m_z;
    tqUint32 m_color; // ARGB
};

struct tqLumoImmLine
{
    tqReal m_startX, m_startY, m_startZ;
    tqReal m_endX, m_endY, m_endZ;
    tqUint32 m_color; // ARGB
};

// The geometries and transform given to the add callback are deleted when it returns: a callback that
// keeps geometry copies it.
typedef void (*tqLumoAddGeometryCallback)(const tqArray<tqDisplayGeometry*>* geometries,
                                          const tqTransform* transform, tqUint64 id, tqUint32 tag,
                                          void* user);
typedef void (*tqLumoUpdateColorCallback)(tqUint32 color, tqUint64 id, tqUint32 tag, void* user);
// The object takes the colour it was added with again, as before its first colour change: the client
// does not know that colour (the application chose it), so it can only ask for it back.
typedef void (*tqLumoRestoreColorCallback)(tqUint64 id, tqUint32 tag, void* user);
typedef void (*tqLumoUpdateTransformCallback)(const tqTransform* transform, tqUint64 id, tqUint32 tag,
                                              void* user);
typedef void (*tqLumoRemoveGeometryCallback)(tqUint64 id, tqUint32 tag, void* user);
typedef void (*tqLumoShowGeometryCallback)(tqUint64 id, void* user);
typedef void (*tqLumoHideGeometryCallback)(tqUint64 id, void* user);
// flag 1: every display object is to be discarded; 0: hidden without being discarded.
typedef void (*tqLumoResetDisplayCallback)(tqInt32 flag, void* user);
// The records belong to the handler and stay valid until the next point or line or the next step.
typedef void (*tqLumoImmPointCallback)(const tqLumoImmPoint* point, tqUint32 tag, void* user);
typedef void (*tqLumoImmLineCallback)(const tqLumoImmLine* line, tqUint32 tag, void* user);

class tqLumoDisplayHandler : public tqReferencedObject
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_GRAPHICS);

    tqLumoDisplayHandler();
    ~tqLumoDisplayHandler() override;

    // Forwarders: each calls its callback, when set, and returns 0.
    tqInt32 addGeometry(const tqArray<tqDisplayGeometry*>* geometries, const tqTransform* transform,
                        tqUint64 id, tqUint32 tag);
    tqInt32 updateGeometryColor(tqUint32 color, tqUint64 id, tqUint32 tag);
    tqInt32 restoreGeometryColor(tqUint64 id, tqUint32 tag);
    // Inline: a live stream moves every object every frame, so this is the most frequent forward.
    tqInt32 updateGeometryTransform(const tqTransform* transform, tqUint64 id, tqUint32 tag)
    {
        if (m_updateTransform.m_function != nullptr)
        {
            m_updateTransform.m_function(transform, id, tag, m_updateTransform.m_user);
        }
        return 0;
    }
    tqInt32 removeGeometry(tqUint64 id, tqUint32 tag);
    tqInt32 showGeometry(tqUint64 id);
    tqInt32 hideGeometry(tqUint64 id);
    tqInt32 resetDisplay(tqInt32 flag);

    // Immediates of the frame being received.
    tqInt32 addPoint(const tqVector4* position, tqUint32 color, tqUint32 tag);
    tqInt32 addLine(const tqVector4* start, const tqVector4* end, tqUint32 color, tqUint32 tag);
    tqInt32 displayGeometryWithTransform(const tqArray<tqDisplayGeometry*>* geometries,
                                         const tqTransform* transform, tqUint32 color, tqUint32 tag);
    tqInt32 displayGeometry(const tqArray<tqDisplayGeometry*>* geometries, tqUint32 color, tqUint32 tag);

    // A frame ended; the frame time is not used.
    void step(tqReal frameTime);
    // Empties the read side (keeping its storage) and swaps the sides: the read side then holds exactly
    // the immediates of the frame that just ended.
    void stepImmediate();

    const tqArray<tqLumoImmPoint>& getCurrentPoints() const { return m_points[m_readSide]; }
    const tqArray<tqLumoImmLine>& getCurrentLines() const { return m_lines[m_readSide]; }

    tqLumoCallback<tqLumoAddGeometryCallback> m_addGeometry;
    tqLumoCallback<tqLumoUpdateColorCallback> m_updateColor;
    tqLumoCallback<tqLumoRestoreColorCallback> m_restoreColor;
    tqLumoCallback<tqLumoUpdateTransformCallback> m_updateTransform;
    tqLumoCallback<tqLumoRemoveGeometryCallback> m_removeGeometry;
    tqLumoCallback<tqLumoShowGeometryCallback> m_showGeometry;
    tqLumoCallback<tqLumoHideGeometryCallback> m_hideGeometry;
    tqLumoCallback<tqLumoResetDisplayCallback> m_resetDisplay;
    tqLumoCallback<tqLumoImmPointCallback> m_immPoint;
    tqLumoCallback<tqLumoImmLineCallback> m_immLine;

protected:
    // Each geometry's wireframe segments, last first, as lines from the transformed second point to the
    // transformed first.
    void addGeometryLines(const tqArray<tqDisplayGeometry*>* geometries, const tqTransform& transform,
                          tqUint32 color, tqUint32 tag);

    tqInt32 m_writeSide;
    tqInt32 m_readSide;
    tqArray<tqLumoImmPoint> m_points[2];
    tqArray<tqLumoImmLine> m_lines[2];
};
