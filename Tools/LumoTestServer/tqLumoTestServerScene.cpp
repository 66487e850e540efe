/*
 * Turns a frame number into the display packets of a test scene. The constructor builds the shapes
 * once; sendFrame then announces the viewers in frame 0, sends the scripted part unless it is
 * switched off, and sends the boxes last. Frames have to run from 0 upwards without gaps, because
 * additions happen in frame 0 and the capsule's coming and going is found by comparing a frame
 * with the one before. addBoxes belongs before frame 0, while boxCommand only leaves flags that
 * the next sendBoxes uses up.
 */
#include "Tools/LumoTestServer/tqLumoTestServerScene.h"

#include <cstdio>
#include <cstring>

#include "Lumo/Display/tqDisplayGeometries.h"
#include "Lumo/Display/tqDisplaySerializeOStream.h"
#include "Lumo/Protocol/tqLumoCommand.h"

namespace
{
// Alpha comes first. As f % 6 picks the colour and (f + 4) % 9 the kind, each kind alternates
// between two entries: kind 4 gets entry 0 in frame 0 and entry 3 in frame 9.
const tqUint32 s_colors[6] = {0xFFE04040, 0xFF40E040, 0xFF4040E0, 0xFFE0E040, 0xFF40E0E0, 0xFFE040E0};

tqTransform translation(tqReal x, tqReal y, tqReal z)
{
    tqTransform t = tqTransform::getIdentity();
    t.setTranslation(tqVector4(x, y, z));
    return t;
}
} // namespace

tqLumoTestServerScene::tqLumoTestServerScene()
{
    const tqVector4 origin(0, 0, 0);
    const tqVector4 up(0, 0, 1);
    // One shape of each kind, in type order, each about a unit in size around its own origin.
    tqTriangleGeometry* tetrahedron = new tqTriangleGeometry();
    if (tetrahedron != nullptr)
    {
        tetrahedron->m_vertices.pushBack(tqVector4(1, 1, 1));
        tetrahedron->m_vertices.pushBack(tqVector4(-1, -1, 1));
        tetrahedron->m_vertices.pushBack(tqVector4(-1, 1, -1));
        tetrahedron->m_vertices.pushBack(tqVector4(1, -1, -1));
        // Corners run counterclockwise seen from outside: for 0, 1, 3 the cross product of the
        // edges is (4, -4, 4), which points away from corner 2.
        tetrahedron->addTriangle(0, 1, 3);
        tetrahedron->addTriangle(0, 2, 1);
        tetrahedron->addTriangle(0, 3, 2);
        tetrahedron->addTriangle(1, 2, 3);
    }
    // The index is the kind: object ids and places in the row are worked out from it, and CAPSULE
    // has to stay the index of the capsule.
    m_shapes[0] = new tqDisplaySphere(tqVector4(0, 0, 0, 1.0f), 0, 0);
    m_shapes[1] = new tqDisplayBox(tqVector4(0.8f, 0.6f, 0.4f));
    m_shapes[2] = new tqDisplayAABB(tqVector4(-0.5f, -0.5f, -0.5f), tqVector4(0.5f, 0.5f, 1.0f));
    m_shapes[3] = new tqDisplayCone(0.4f, 1.5f, 16, up, origin);
    m_shapes[4] = new tqDisplaySemiCircle(origin, up, tqVector4(1, 0, 0), 0.0f, 3.1415927f, 1.0f, 12);
    m_shapes[5] = new tqDisplayConvex(tetrahedron);
    m_shapes[6] = new tqDisplayPlane(up, tqVector4(1, 0, 0), origin, tqVector4(1, 1, 1, 1));
    m_shapes[7] = new tqDisplayCapsule(tqVector4(0, 0, -0.5f), tqVector4(0, 0, 0.5f), 0.5f, 12, 2);
    m_shapes[8] = new tqDisplayCylinder(tqVector4(0, 0, -0.5f), tqVector4(0, 0, 0.5f), 0.5f, 12, 1);
    m_box = new tqDisplayBox(tqVector4(0.4f, 0.4f, 0.4f));

    // Immediate wireframes: kinds that have one.
    for (int k : {1, 2, 3, 4, 6})
    {
        if (m_shapes[k] != nullptr)
        {
            m_wireframes.pushBack(m_shapes[k]);
        }
    }
}

// Gives up the scene's reference to each shape and to the box. m_wireframes is left out because it
// borrows its pointers from m_shapes, and releasing them here would drop a reference twice.
tqLumoTestServerScene::~tqLumoTestServerScene()
{
    for (tqDisplayGeometry* shape : m_shapes)
    {
        if (shape != nullptr)
        {
            shape->removeReference();
        }
    }
    if (m_box != nullptr)
    {
        m_box->removeReference();
    }
}

// The side is the smallest whole number whose square holds all boxes: 10 boxes give 4, as 3 * 3 is
// too few. It is 1 even without boxes, so boxPlaceOf can divide by it.
void tqLumoTestServerScene::addBoxes(int count)
{
    m_numBoxes = m_box != nullptr ? count : 0;
    m_gridSide = 1;
    while (m_gridSide * m_gridSide < m_numBoxes)
    {
        m_gridSide++;
    }
}

// The size is given before the data and has to match what is written: a command byte, two 4-byte
// numbers, a 2-byte length and n bytes of text. With n = 12 that makes 23.
tqResult tqLumoTestServerScene::sendVersion(tqServerDebugDisplayHandler& handler, tqUint32 version,
                                            tqUint32 minimum, const char* platform)
{
    tqServerDebugDisplayLock lock(handler);
    const tqUint16 n = tqDisplaySerializeOStream::getStr16Length(platform);
    if (!handler.beginPacket(1 + 4 + 4 + 2 + tqUint64(n), TQ_LUMO_VERSION_INFO))
    {
        return TQ_FAILURE;
    }
    tqDisplaySerializeOStream& out = *handler.getStream();
    out.write32u(version);
    out.write32u(minimum);
    out.writeStr16(platform);
    return handler.getStreamStatus();
}

tqResult tqLumoTestServerScene::sendStep(tqServerDebugDisplayHandler& handler, tqReal frameTime)
{
    tqServerDebugDisplayLock lock(handler);
    if (!handler.beginPacket(1 + 4, TQ_LUMO_STEP))
    {
        return TQ_FAILURE;
    }
    handler.getStream()->writeFloat32(frameTime);
    return handler.getStreamStatus();
}

tqResult tqLumoTestServerScene::sendViewerRegistered(tqServerDebugDisplayHandler& handler, tqUint32 id,
                                                     const char* name)
{
    tqServerDebugDisplayLock lock(handler);
    const tqUint16 n = tqDisplaySerializeOStream::getStr16Length(name);
    if (!handler.beginPacket(1 + 4 + 2 + tqUint64(n), TQ_LUMO_VIEWER_REGISTERED))
    {
        return TQ_FAILURE;
    }
    handler.getStream()->write32u(id);
    handler.getStream()->writeStr16(name);
    return handler.getStreamStatus();
}

tqResult tqLumoTestServerScene::sendPacket(tqServerDebugDisplayHandler& handler, tqUint8 command,
                                           const std::string& payload)
{
    tqServerDebugDisplayLock lock(handler);
    if (!handler.beginPacket(1 + tqUint64(payload.size()), command))
    {
        return TQ_FAILURE;
    }
    if (!payload.empty())
    {
        handler.getStream()->writeArrayGeneric(payload.data(), 1, int(payload.size()));
    }
    return handler.getStreamStatus();
}

// Box 5 on a grid of side 4 is in column 1, row 1, so x is (1 - 2) * 1.5 = -1.5 and y is 9.5; in
// frame 3 its height is 0.05 * 8 = 0.4. The height climbs to 0.95, then restarts at 0.
tqTransform tqLumoTestServerScene::boxPlaceOf(int i, int f) const
{
    // A square grid behind the row of shapes; each box bobs up and down, out of step with its
    // neighbours.
    const tqReal bob = 0.05f * tqReal((f + i) % 20);
    return translation(tqReal(i % m_gridSide - m_gridSide / 2) * 1.5f, 8.0f + tqReal(i / m_gridSide) * 1.5f,
                       bob);
}

void tqLumoTestServerScene::sendBoxes(tqServerDebugDisplayHandler& handler, int f, int numFrames)
{
    tqArray<tqDisplayGeometry*> one;
    one.pushBack(m_box);
    // Each box is added or moved, then recoloured, then removed, so a colour never names a box
    // that is not there yet. In a run of one frame, frame 0 is also the last and does both ends.
    const bool leaving = (f == numFrames - 1 && !m_keepScene) || m_removalAsked;
    for (int i = 0; i < m_numBoxes; i++)
    {
        if (f == 0)
        {
            handler.addGeometry(one, boxPlaceOf(i, f), boxIdOf(i), TAG_SHAPES, 0);
        }
        else if (!m_stillBoxes)
        {
            handler.updateGeometry(boxPlaceOf(i, f), boxIdOf(i), TAG_SHAPES);
        }
        if (m_recolourAsked)
        {
            handler.setGeometryColor(m_askedColour, boxIdOf(i), TAG_SHAPES);
        }
        if (leaving)
        {
            handler.removeGeometry(boxIdOf(i), TAG_SHAPES, 0);
        }
    }
    m_recolourAsked = false;
    m_removalAsked = false;
    if (leaving)
    {
        m_numBoxes = 0; // gone for good
    }
}

bool tqLumoTestServerScene::boxCommand(const std::string& line)
{
    if (line == "remove")
    {
        m_removalAsked = true;
        return true;
    }
    const std::string recolour = "recolour ";
    // A colour line has exactly 17 characters, 9 of prefix and 8 hex digits. Checking this first
    // means stoul cannot throw and gives at most 0xFFFFFFFF. Of two colours asked before one frame
    // the later wins; a colour and a removal are both carried out.
    if (line.size() != recolour.size() + 8 || line.compare(0, recolour.size(), recolour) != 0 ||
        line.find_first_not_of("0123456789abcdefABCDEF", recolour.size()) != std::string::npos)
    {
        return false;
    }
    m_askedColour = tqUint32(std::stoul(line.substr(recolour.size()), nullptr, 16));
    m_recolourAsked = true;
    return true;
}

tqTransform tqLumoTestServerScene::placeOf(int k, int f) const
{
    // A row along x; each shape turns about z as the frames go by.
    tqTransform t = translation(tqReal(k - NUM_KINDS / 2) * 3.0f, 0.0f, 0.0f);
    t.getRotation().setAxisAngle(tqVector4(0, 0, 1), 0.05f * tqReal(f));
    return t;
}

// Uses the pose of frame 0 whatever the current frame, so a returning capsule starts unturned: in
// a run of 600 frames it is back in frame 301 and turns again in frame 304, the next with f % 9
// equal to 7.
tqResult tqLumoTestServerScene::addShape(tqServerDebugDisplayHandler& handler, int k)
{
    if (m_shapes[k] == nullptr)
    {
        return TQ_FAILURE;
    }
    tqArray<tqDisplayGeometry*> one;
    one.pushBack(m_shapes[k]);
    return handler.addGeometry(one, placeOf(k, 0), idOf(k), TAG_SHAPES, 0);
}

bool tqLumoTestServerScene::isPresent(int k, int f, int numFrames)
{
    // Halfway through, the capsule goes away for one frame and comes back, unless that frame is the last.
    const int away = numFrames / 2;
    // The second condition matters only for a run of 4 frames: the capsule leaves in frame 2 and,
    // frame 3 being the last, stays out. Shorter runs keep it throughout.
    const bool capsuleAway = numFrames >= 4 && (f == away || (f == away + 1 && f == numFrames - 1));
    return !(k == CAPSULE && capsuleAway);
}

tqResult tqLumoTestServerScene::sendFrame(tqServerDebugDisplayHandler& handler, int f, int numFrames)
{
    // sendViewerRegistered takes the lock again while it is held here, so the lock has to allow
    // nested holds.
    tqServerDebugDisplayLock lock(handler);
    if (f == 0)
    {
        sendViewerRegistered(handler, 1, "Shapes");
        sendViewerRegistered(handler, 2, "Immediate");
        sendViewerRegistered(handler, 3, "Cameras");
    }
    if (!m_objectsOnly)
    {
        sendScripted(handler, f, numFrames);
    }
    sendBoxes(handler, f, numFrames);
    return handler.getStreamStatus();
}

void tqLumoTestServerScene::sendScripted(tqServerDebugDisplayHandler& handler, int f, int numFrames)
{
    if (f == 0)
    {
        for (int k = 0; k < NUM_KINDS; k++)
        {
            addShape(handler, k);
        }
    }
    if (f > 0 && isPresent(CAPSULE, f - 1, numFrames) && !isPresent(CAPSULE, f, numFrames))
    {
        handler.removeGeometry(idOf(CAPSULE), TAG_SHAPES, 0);
    }
    if (f > 0 && !isPresent(CAPSULE, f - 1, numFrames) && isPresent(CAPSULE, f, numFrames))
    {
        addShape(handler, CAPSULE);
    }

    // One kind moves and another, four places on, changes colour, so nine frames go round all
    // kinds. The capsule is passed over while its id is out of the scene.
    const int moved = f % NUM_KINDS;
    if (isPresent(moved, f, numFrames))
    {
        handler.updateGeometry(placeOf(moved, f), idOf(moved), TAG_SHAPES);
    }
    const int recoloured = (f + 4) % NUM_KINDS;
    if (isPresent(recoloured, f, numFrames))
    {
        handler.setGeometryColor(s_colors[f % 6], idOf(recoloured), TAG_SHAPES);
    }

    if (f % 10 == 0)
    {
        const tqReal x = 0.1f * tqReal(f);
        handler.updateCamera(tqVector4(x, -20, 8), tqVector4(0, 0, 0), tqVector4(0, 0, 1), 0.1f, 500.0f, 0.8f,
                             "Overview");
    }
    sendImmediates(handler, f);

    if (f == numFrames - 1 && !m_keepScene)
    {
        for (int k = 0; k < NUM_KINDS; k++)
        {
            if (isPresent(k, f, numFrames))
            {
                handler.removeGeometry(idOf(k), TAG_SHAPES, 0);
            }
        }
    }
}

void tqLumoTestServerScene::sendImmediates(tqServerDebugDisplayHandler& handler, int f)
{
    const tqReal wave = tqReal(f % 20) * 0.1f;
    handler.displayPoint(tqVector4(0, 3, wave), 0xFFFFFFFF, TAG_IMMEDIATE);
    handler.displayLine(tqVector4(-12, 3, 0), tqVector4(12, 3, wave), 0xFFFFFF00, TAG_IMMEDIATE);
    handler.displayTriangle(tqVector4(0, 5, 0), tqVector4(1, 5, 0), tqVector4(0, 5, 1), 0xFF00FFFF,
                            TAG_IMMEDIATE);
    char text[64];
    std::snprintf(text, sizeof(text), "frame %d", f);
    handler.displayText(text, 0xFFFFFFFF, TAG_IMMEDIATE);
    for (int i = 0; i < m_textLines; i++)
    {
        char line[101];
        const int head = std::snprintf(line, sizeof(line), "frame %d line %d ", f, i);
        std::memset(line + head, '.', sizeof(line) - 1 - size_t(head));
        line[sizeof(line) - 1] = '\0';
        handler.displayText(line, 0xFFFFFFFF, TAG_IMMEDIATE);
    }
    handler.display3dText("shapes", tqVector4(0, 0, 3), 0xFFFFFFFF, TAG_IMMEDIATE);
    handler.displayGeometry(m_wireframes, 0xFF808080, TAG_IMMEDIATE);
    handler.displayGeometryWithTransform(m_wireframes, translation(0, -6, wave), 0xFFC0C0C0, TAG_IMMEDIATE);
}
