#pragma once
// What the options for load figures add to each frame of the test debug server: recolours of the
// scene's boxes, a few in every frame, and the bulk changes, in which many objects of their own are
// added in one frame, recoloured all in a later one and removed all in a third, with still frames
// between, so that a benchmark can time each kind of change in the client against the others.

#include "Lumo/Display/Server/tqServerDebugDisplayHandler.h"
#include "Tools/LumoTestServer/tqLumoTestServerOptions.h"

class tqDisplayGeometry;

class tqLumoTestServerLoad
{
public:
    enum
    {
        BULK_ADD_FRAME = 10,
        BULK_RECOLOUR_FRAME = 20,
        BULK_REMOVE_FRAME = 30,
        // Past the ids of the scene's boxes, whatever their number.
        FIRST_BULK_ID = 10000000
    };

    explicit tqLumoTestServerLoad(const tqLumoTestServerOptions& options);
    ~tqLumoTestServerLoad();
    tqLumoTestServerLoad(const tqLumoTestServerLoad&) = delete;
    tqLumoTestServerLoad& operator=(const tqLumoTestServerLoad&) = delete;

    // The changes of frame f, before its step. numBoxes: the scene's boxes after that frame's own
    // changes, which the recolours go through (none once the scene removed them).
    void sendFrame(tqServerDebugDisplayHandler& handler, int f, int numBoxes);

    static tqUlong bulkIdOf(int i) { return tqUlong(FIRST_BULK_ID + i); }
    // A colour that differs from frame to frame, so that no recolour repeats the colour it replaces.
    static tqUint32 colourOf(int f);

private:
    void sendRecolours(tqServerDebugDisplayHandler& handler, int f, int numBoxes);
    void sendBulk(tqServerDebugDisplayHandler& handler, int f);

    const tqLumoTestServerOptions& m_options;
    int m_nextRecoloured = 0;
    tqDisplayGeometry* m_bulkBox = nullptr;
};
