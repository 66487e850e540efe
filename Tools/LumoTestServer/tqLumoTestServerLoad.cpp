/*
 * Adds optional load to a frame: recolours that move through the scene's boxes in turn, and a bulk
 * set of objects that is added, recoloured and removed at three fixed frames. Both parts run under
 * one display lock per frame. The options are held by reference and must outlive this object.
 */
#include "Tools/LumoTestServer/tqLumoTestServerLoad.h"

#include "Lumo/Display/tqDisplayGeometries.h"
#include "Tools/LumoTestServer/tqLumoTestServerScene.h"

tqLumoTestServerLoad::tqLumoTestServerLoad(const tqLumoTestServerOptions& options) : m_options(options)
{
    if (options.m_bulkObjects > 0)
    {
        // One box shape serves every bulk object. Without bulk objects the pointer stays null,
        // which turns sendBulk off.
        m_bulkBox = new tqDisplayBox(tqVector4(0.4f, 0.4f, 0.4f));
    }
}

tqLumoTestServerLoad::~tqLumoTestServerLoad()
{
    if (m_bulkBox != nullptr)
    {
        // Gives up this object's own reference instead of deleting, as the box is reference
        // counted.
        m_bulkBox->removeReference();
    }
}

// The product wraps at 32 bits; its top 24 bits become the colour under a full alpha. Frame 1
// gives 0xFF9E3779.
tqUint32 tqLumoTestServerLoad::colourOf(int f)
{
    // Knuth's multiplicative hash spreads consecutive frames over the colours.
    return 0xFF000000u | ((tqUint32(f) * 2654435761u) >> 8);
}

void tqLumoTestServerLoad::sendFrame(tqServerDebugDisplayHandler& handler, int f, int numBoxes)
{
    tqServerDebugDisplayLock lock(handler);
    sendRecolours(handler, f, numBoxes);
    sendBulk(handler, f);
}

void tqLumoTestServerLoad::sendRecolours(tqServerDebugDisplayHandler& handler, int f, int numBoxes)
{
    // Without boxes the remainder below would divide by zero.
    if (numBoxes == 0 || f < m_options.m_recolourFrom)
    {
        return;
    }
    for (int n = 0; n < m_options.m_recolourPerFrame; n++)
    {
        // The position carries over between frames: 5 boxes at 2 a frame take 0 1, then 2 3, then
        // 4 0. Reducing it before use also keeps it in range when the number of boxes has shrunk.
        m_nextRecoloured %= numBoxes;
        handler.setGeometryColor(colourOf(f), tqLumoTestServerScene::boxIdOf(m_nextRecoloured),
                                 tqLumoTestServerScene::TAG_SHAPES);
        m_nextRecoloured++;
    }
}

void tqLumoTestServerLoad::sendBulk(tqServerDebugDisplayHandler& handler, int f)
{
    if (m_bulkBox == nullptr)
    {
        return;
    }
    const int count = m_options.m_bulkObjects;
    const tqUint32 tag = tqLumoTestServerScene::TAG_SHAPES;
    if (f == BULK_ADD_FRAME)
    {
        tqArray<tqDisplayGeometry*> one;
        one.pushBack(m_bulkBox);
        int side = 1;
        // Finds the smallest square that holds all objects: 10 objects give a side of 4, with the
        // last row left partly filled.
        while (side * side < count)
        {
            side++;
        }
        // A square grid under the scene's own.
        for (int i = 0; i < count; i++)
        {
            tqTransform place = tqTransform::getIdentity();
            place.setTranslation(
                tqVector4(tqReal(i % side - side / 2) * 1.5f, 8.0f + tqReal(i / side) * 1.5f, -5.0f));
            handler.addGeometry(one, place, bulkIdOf(i), tag, 0);
        }
    }
    else if (f == BULK_RECOLOUR_FRAME)
    {
        for (int i = 0; i < count; i++)
        {
            handler.setGeometryColor(colourOf(f), bulkIdOf(i), tag);
        }
    }
    else if (f == BULK_REMOVE_FRAME)
    {
        for (int i = 0; i < count; i++)
        {
            handler.removeGeometry(bulkIdOf(i), tag, 0);
        }
    }
}
