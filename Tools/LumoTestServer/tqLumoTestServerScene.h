#pragma once
// The scripted scene of the test debug server, written through the server-side display writer: the
// nine kinds of persistent geometry added, moved, recoloured and removed; immediate points, lines,
// triangles, texts and wireframes; a named camera; three viewers; on request a grid of boxes, added in
// the first frame, moved in every frame (or held still, to be changed all at once by commands) and
// removed in the last. Frame f is the same on every run of the same commands.

#include <string>

#include "Common/Base/Container/Array/tqArray.h"
#include "Lumo/Display/Server/tqServerDebugDisplayHandler.h"

class tqLumoTestServerScene
{
public:
    enum
    {
        NUM_KINDS = 9,
        // Tags of the persistent shapes and of the immediates: the ids of the viewers that the scene
        // announces for them.
        TAG_SHAPES = 1,
        TAG_IMMEDIATE = 2,
        // The kind that leaves the scene for a frame halfway through.
        CAPSULE = 7,
        FIRST_BOX_ID = 1000
    };

    tqLumoTestServerScene();
    ~tqLumoTestServerScene();

    // The handshake packet.
    static tqResult sendVersion(tqServerDebugDisplayHandler& handler, tqUint32 version, tqUint32 minimum,
                                const char* platform);
    static tqResult sendStep(tqServerDebugDisplayHandler& handler, tqReal frameTime);
    static tqResult sendViewerRegistered(tqServerDebugDisplayHandler& handler, tqUint32 id, const char* name);
    // A packet of a command whose payload the caller has encoded.
    static tqResult sendPacket(tqServerDebugDisplayHandler& handler, tqUint8 command,
                               const std::string& payload);

    // Adds count boxes in a grid, each moved every frame, for load figures. Before the first frame.
    void addBoxes(int count);
    // A command for the next frame: "recolour AARRGGBB" gives every box that colour, "remove" takes
    // every box out of the scene for good. False for any other line.
    bool boxCommand(const std::string& line);
    // Sends count more text lines after each frame's own, each of 100 characters with its frame and
    // line number first.
    void addTextLines(int count) { m_textLines = count; }
    // For load figures: only the viewers and the boxes, without the scripted shapes, immediates and
    // camera; boxes that never move after the first frame; a last frame that removes nothing. The boxes
    // a command removed are gone for good: getNumBoxes is 0 from that frame on.
    void setObjectsOnly(bool only) { m_objectsOnly = only; }
    void setStillBoxes(bool still) { m_stillBoxes = still; }
    void setKeepScene(bool keep) { m_keepScene = keep; }
    int getNumBoxes() const { return m_numBoxes; }

    // Everything of frame f of numFrames but the step. The packets of one frame go out under one hold of
    // the writer's lock.
    tqResult sendFrame(tqServerDebugDisplayHandler& handler, int f, int numFrames);

    // The object id of kind k (0 to 8), which is also its place in the row of shapes.
    static tqUlong idOf(int k) { return tqUlong(k + 1); }
    // The object id of box i.
    static tqUlong boxIdOf(int i) { return tqUlong(FIRST_BOX_ID + i); }

    // Whether kind k is in the scene during frame f (after that frame's additions and removals, before
    // the last frame's closing removals).
    static bool isPresent(int k, int f, int numFrames);

private:
    tqResult addShape(tqServerDebugDisplayHandler& handler, int k);
    tqTransform placeOf(int k, int f) const;
    tqTransform boxPlaceOf(int i, int f) const;
    void sendBoxes(tqServerDebugDisplayHandler& handler, int f, int numFrames);
    void sendScripted(tqServerDebugDisplayHandler& handler, int f, int numFrames);
    void sendImmediates(tqServerDebugDisplayHandler& handler, int f);

    tqDisplayGeometry* m_shapes[NUM_KINDS];
    tqArray<tqDisplayGeometry*> m_wireframes;
    tqDisplayGeometry* m_box;
    int m_numBoxes = 0;
    int m_gridSide = 1;
    // What the commands asked of the next frame.
    bool m_recolourAsked = false;
    tqUint32 m_askedColour = 0;
    bool m_removalAsked = false;
    int m_textLines = 0;
    bool m_objectsOnly = false;
    bool m_stillBoxes = false;
    bool m_keepScene = false;
};
