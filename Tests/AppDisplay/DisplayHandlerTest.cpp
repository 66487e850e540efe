// The display bridge's id table, the ownership of its objects between table and world, and the
// reference content it records: grid, axis arrows and the selection's brackets.

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "App/Display/CTQGDisplayHandler.h"
#include "Common/Base/Math/Transform/tqTransform.h"
#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/DisplayObject/tqgDisplayObject.h"
#include "Graphics/Common/Material/tqgMaterial.h"
#include "Graphics/Common/Material/tqgMaterialFaceSet.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Lumo/Display/Kinds/tqDisplayBox.h"
#include "Support/tqDisplayTestUtil.h"

namespace
{
// Drives a CTQGDisplayHandler against the inherited display world and recording context, then
// checks its entry table, the world's contents, the reference counts and the recorded draw calls.
// Tests put unit boxes in by id through add or addShown, send the bridge's commands, and read the
// results back through objectOf and shown. calls() hands over the log and empties it, so each
// check sees only what was drawn since the previous one. The last test plays random commands
// against a plain model of the table and compares both after every step.
class DisplayHandlerTest : public tqDisplayTest
{
protected:
    void SetUp() override
    {
        // The base comes first because m_world and m_context are inherited and the bridge is built
        // on them.
        tqDisplayTest::SetUp();
        m_bridge = new CTQGDisplayHandler(m_world, m_context);
        // Drops whatever was recorded during setup, so that a test's first log holds only its own
        // calls.
        calls();
    }
    void TearDown() override
    {
        // Clearing leaves the shown objects to the world, so the bridge is emptied and deleted
        // while the base's world still stands.
        m_bridge->ClearAll();
        delete m_bridge;
        tqDisplayTest::TearDown();
    }

    // One unit box at the translation, added and shown as the client does.
    void addShown(tqUint64 id, float x = 0.0f)
    {
        add(id, x);
        m_bridge->ShowGeometry(id);
    }
    // Makes the entry without showing it: the object is in the table but enters the world only
    // with ShowGeometry.
    void add(tqUint64 id, float x = 0.0f)
    {
        tqArray<tqDisplayGeometry*> geometries;
        geometries.pushBack(new tqDisplayBox(tqVector4(0.5f, 0.5f, 0.5f)));
        const tqTransform transform = translation(x);
        m_bridge->AddGeometry(&geometries, &transform, id);
        // Gives up the test's own reference to the box, so that none is left over when the bridge
        // lets its object go.
        geometries[0]->removeReference();
    }
    static tqTransform translation(float x)
    {
        tqTransform t;
        t.setIdentity();
        t.setTranslation(tqVector4(x, 0.0f, 0.0f));
        return t;
    }
    // The id must have an entry, because the result of FindEntry is dereferenced without a check.
    tqgDisplayObject* objectOf(tqUint64 id) { return m_bridge->FindEntry(id)->m_object; }
    // findDisplayObject gives an index, so 0 already means found and a negative value means
    // absent.
    bool shown(tqUint64 id) { return m_world->findDisplayObject(objectOf(id)) >= 0; }

    CTQGDisplayHandler* m_bridge = nullptr;
};
} // namespace

TEST_F(DisplayHandlerTest, ASecondAddReplacesTheObjectOfItsId)
{
    addShown(7);
    tqgDisplayObject* first = objectOf(7);
    m_bridge->SetSelectedObject(first);
    add(7, 3.0f);
    ASSERT_EQ(m_bridge->GetEntries().size(), 1u);
    tqgDisplayObject* second = objectOf(7);
    // Compares addresses only: the replacement may have freed the first object, so it must not be
    // dereferenced from here on.
    EXPECT_NE(second, first);
    // The first object left the world, and the selection with it; the new one waits for its show.
    EXPECT_EQ(m_world->getNumDisplayObjects(), 0);
    EXPECT_EQ(m_bridge->GetSelectedObject(), nullptr);
    m_bridge->ShowGeometry(7);
    EXPECT_EQ(m_world->getDisplayObject(0), second);
    // One reference while both the table and the world know the object: showing hands the table's
    // reference over to the world instead of adding another.
    EXPECT_EQ(second->getReferenceCount(), 1);
    // Later commands reach the new object.
    const tqTransform moved = translation(9.0f);
    m_bridge->UpdateTransform(&moved, 7);
    // Element 12 of the transform is the x translation, the one component that translation()
    // varies.
    EXPECT_FLOAT_EQ(second->m_transform[12], 9.0f);
    m_bridge->HideGeometry(7);
    m_bridge->RemoveGeometry(7);
    EXPECT_TRUE(m_bridge->GetEntries().empty());
    EXPECT_EQ(m_world->getNumDisplayObjects(), 0);
}

// An update looks for its id from the cursor onwards, swaps the entry found into the cursor's
// place and moves the cursor on by one. From 10 11 12 13 the first frame gives 12 11 10 13, then
// 12 10 11 13, then 12 10 13 11, and 11 is already in place. Later frames find each id at the
// cursor at once.
TEST_F(DisplayHandlerTest, TransformsInServerOrderFindTheirEntryAtTheCursor)
{
    for (tqUint64 id : {10, 11, 12, 13})
    {
        addShown(id);
    }
    // The server's order differs from the table's in the first frame only.
    const tqUint64 order[] = {12, 10, 13, 11};
    for (int frame = 0; frame < 3; ++frame)
    {
        for (int i = 0; i < 4; ++i)
        {
            const tqTransform t = translation(float(frame * 10 + i));
            m_bridge->UpdateTransform(&t, order[i]);
            EXPECT_EQ(m_bridge->GetEntries()[size_t(i)].m_id, order[i]);
            // After the fourth update the cursor stands at 4, past the last entry, and the first
            // update of the next frame takes it back to 0.
            EXPECT_EQ(m_bridge->GetTransformCursor(), i + 1);
        }
    }
    // Id 13 comes at i = 2, so its last value is from frame 2: 2 * 10 + 2 = 22.
    EXPECT_FLOAT_EQ(objectOf(13)->m_transform[12], 22.0f);
    // An id without an entry: the search runs from the cursor, then once from the start, and stops.
    const tqTransform t = translation(100.0f);
    // Wraps the cursor to 0, finds 12 there and leaves the cursor at 1, so the search for 99
    // starts in the middle of the table and has to go round.
    m_bridge->UpdateTransform(&t, 12);
    m_bridge->UpdateTransform(&t, 99);
    EXPECT_EQ(m_bridge->GetTransformCursor(), 0);
    // Id 12 is left out because it did receive 100; the others hold at most 23 from the frames
    // above.
    for (tqUint64 id : {10, 11, 13})
    {
        EXPECT_LT(objectOf(id)->m_transform[12], 100.0f);
    }
}

TEST_F(DisplayHandlerTest, ResetWithoutDiscardHidesAndShowBringsBack)
{
    addShown(1);
    addShown(2);
    m_bridge->ResetDisplay(false);
    ASSERT_EQ(m_bridge->GetEntries().size(), 2u);
    EXPECT_EQ(m_world->getNumDisplayObjects(), 0);
    // Hiding gives the world's reference back to the table, so the count stays at one and the
    // object survives outside the world.
    EXPECT_EQ(objectOf(1)->getReferenceCount(), 1);
    m_bridge->ShowGeometry(1);
    m_bridge->ShowGeometry(2);
    m_bridge->ShowGeometry(2); // a second show adds nothing
    EXPECT_EQ(m_world->getNumDisplayObjects(), 2);
    EXPECT_EQ(objectOf(2)->getReferenceCount(), 1);
}

// A hidden object belongs to the table and goes with it, while a shown one belongs to the world
// and stays there after the table is emptied.
TEST_F(DisplayHandlerTest, ClearAllReleasesOnlyTheHiddenObjects)
{
    addShown(1);
    addShown(2);
    addShown(3);
    m_bridge->HideGeometry(2);
    tqgDisplayObject* kept1 = objectOf(1);
    tqgDisplayObject* kept3 = objectOf(3);
    // The test's own reference keeps the object readable after the clear, whatever the bridge does
    // with it.
    kept1->addReference();
    m_bridge->SetSelectedObject(kept1);
    m_bridge->ClearAll();
    EXPECT_TRUE(m_bridge->GetEntries().empty());
    // The world goes right after a clear: no selection may outlive it.
    EXPECT_EQ(m_bridge->GetSelectedObject(), nullptr);
    EXPECT_EQ(m_world->getNumDisplayObjects(), 2);
    EXPECT_EQ(kept1->getReferenceCount(), 2); // the world's and the test's
    EXPECT_GE(m_world->findDisplayObject(kept3), 0);
    kept1->removeReference();
}

TEST_F(DisplayHandlerTest, RemovingTheSelectionClearsItAndTheBracketsGo)
{
    addShown(4);
    m_bridge->SetSelectedObject(objectOf(4));
    m_bridge->DrawImmediate(0);
    // Eight corners with three strokes of two ends each make 48 positions.
    EXPECT_EQ(positions(calls()).size(), 48u);
    m_bridge->HideGeometry(4);
    m_bridge->RemoveGeometry(4);
    EXPECT_EQ(m_bridge->GetSelectedObject(), nullptr);
    m_bridge->DrawImmediate(0);
    EXPECT_TRUE(positions(calls()).empty());
}

TEST_F(DisplayHandlerTest, AColourBelowAlmostOpaqueRefilesTheObjectAsTransparent)
{
    struct Row
    {
        // The top byte is the alpha: 0xFD (253) still counts as solid, 0xFC (252) is the first
        // value tested that does not.
        tqUint32 argb;
        bool transparent;
    } rows[] = {{0xFFFF0000, false},
                {0xFD00FF00, false},
                {0xFC0000FF, true},
                {0x80FFFFFF, true},
                {0xFF123456, false}};
    // All rows recolour the same object, so the table also covers the way back, from 0x80FFFFFF to
    // the opaque last row.
    addShown(5);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.argb);
        m_bridge->UpdateColor(row.argb, 5);
        // The two checks together prove that the object is in exactly one list, neither lost nor
        // filed twice.
        EXPECT_EQ(m_world->getAlphaObjects().getSize(), row.transparent ? 1 : 0);
        EXPECT_EQ(m_world->getSolidObjects().getSize(), row.transparent ? 0 : 1);
    }
    const tqgMaterial* material = objectOf(5)->getGeometry(0)->m_matSolidFaceSets[0]->m_material;
    // The red byte 0x12 is 18, so the diffuse red is 18 / 255, about 0.071; blue is 0x56, or 86 /
    // 255, about 0.337.
    EXPECT_NEAR(material->m_diffuse[0], 0x12 / 255.0f, 1e-6f);
    EXPECT_NEAR(material->m_diffuse[2], 0x56 / 255.0f, 1e-6f);
}

// The centre is the camera's target brought down to a multiple of ten spacings, and the grid
// reaches 50 spacings to each side. With spacing 1, x = 123 gives 120 and the first line lies at
// 120 - 50 = 70; with spacing 10 it gives 100 and 100 - 500 = -400.
TEST_F(DisplayHandlerTest, GridSpacingAndCentreFollowTheCamera)
{
    struct Row
    {
        tqUint32 navigation;
        float from[3];
        float firstLine[2][3]; // the first line parallel to z
        float spacing;
    } rows[] = {
        // Trackball, target (123, 0, 47): 30 units away spacing 1 about (120, 0, 40); 80 away spacing 10
        // about (100, 0, 0).
        {tqgViewport::NAVIGATION_TRACKBALL, {123, 30, 47}, {{70, 0, -10}, {70, 0, 90}}, 1},
        {tqgViewport::NAVIGATION_TRACKBALL, {123, 80, 47}, {{-400, 0, -500}, {-400, 0, 500}}, 10},
        // Fly: the eye's height over the plane decides, not its distance to the target.
        {tqgViewport::NAVIGATION_FLY, {123, 60, 47}, {{-400, 0, -500}, {-400, 0, 500}}, 10},
        {tqgViewport::NAVIGATION_FLY, {1000, 40, 47}, {{70, 0, -10}, {70, 0, 90}}, 1},
    };
    tqgViewport* viewport = m_window->getViewport(0);
    for (const Row& row : rows)
    {
        viewport->m_navigationMode = row.navigation;
        for (int k = 0; k < 3; ++k)
        {
            viewport->m_camera->m_from[k] = row.from[k];
        }
        viewport->m_camera->m_to[0] = 123.0f;
        viewport->m_camera->m_to[1] = 0.0f;
        viewport->m_camera->m_to[2] = 47.0f;
        // Axis 1 is y, so the grid lies in the plane y = 0 and its lines run along x and z.
        m_bridge->SetUpAxis(1);
        m_bridge->DrawGrid(0);
        const tqgCalls log = calls();
        const std::vector<Point> p = positions(log);
        // 101 steps from -50 to 50, each with one line along z and one along x, give 202 lines and
        // 404 ends.
        ASSERT_EQ(p.size(), 404u);
        EXPECT_POINT(p[0], row.firstLine[0][0], row.firstLine[0][1], row.firstLine[0][2]);
        EXPECT_POINT(p[1], row.firstLine[1][0], row.firstLine[1][1], row.firstLine[1][2]);
        const float s = row.spacing;
        // The second line of the pair runs along x at the same first z.
        EXPECT_POINT(p[2], row.firstLine[0][0], 0.0f, row.firstLine[0][2]);
        EXPECT_POINT(p[3], row.firstLine[0][0] + 100.0f * s, 0.0f, row.firstLine[0][2]);
        // Every tenth line is brighter: i = -50, -40, ... 50.
        EXPECT_EQ(with(log, "0xA0A0A0A0").size(), 11u);
        EXPECT_EQ(with(log, "0x80808080").size(), 90u);
    }
}

TEST_F(DisplayHandlerTest, AxesAreSeventeenScaledSegments)
{
    m_bridge->DrawAxes(2.0f);
    const tqgCalls log = calls();
    const std::vector<Point> p = positions(log);
    // Two ends for each of the 17 segments, all drawn within the single group checked below.
    ASSERT_EQ(p.size(), 34u);
    EXPECT_EQ(with(log, "beginGroup"), tqgCalls{"context.beginGroup(1)"});
    EXPECT_POINT(p[1], 2, 0, 0);
    // The scale applies to every part: at 2.0 the head's 1.7 and 0.2 come from 0.85 and 0.1 at
    // unit size.
    EXPECT_POINT(p[3], 1.7f, 0.2f, 0);   // the X head
    EXPECT_POINT(p[6], 2.2f, 0.2f, 0);   // the letter X
    EXPECT_POINT(p[11], 0, 2, 0);        // the Y arrow
    EXPECT_POINT(p[33], -0.2f, 0, 2.4f); // the last stroke of the letter Z
    const tqgCalls colours = with(log, "setCurrentColorPacked");
    // Comparing whole lists fixes the order as well as the number of colour changes: red, green,
    // then blue.
    EXPECT_EQ(colours, (tqgCalls{"context.setCurrentColorPacked(0xFFFF0000)",
                                 "context.setCurrentColorPacked(0xFF00FF00)",
                                 "context.setCurrentColorPacked(0xFF0000FF)"}));
}

TEST_F(DisplayHandlerTest, BracketsHugTheSelectedBoxThroughItsTransform)
{
    addShown(6, 10.0f);
    m_bridge->SetSelectedObject(objectOf(6));
    const float poi[3] = {10.0f, 0.5f, 0.0f};
    m_bridge->SetSelectedPointOfInterest(poi);
    // The point was given in world space; the object stands at x = 10, so 10 - 10 = 0 is stored.
    EXPECT_FLOAT_EQ(m_bridge->GetSelectedPointOfInterest()[0], 0.0f); // local to the object
    m_bridge->DrawImmediate(0);
    const tqgCalls log = calls();
    const std::vector<Point> p = positions(log);
    // The brackets come first with their 48 positions, so the point's three strokes start at index
    // 48.
    ASSERT_EQ(p.size(), 48u + 6u);
    // Corner (min, min, min) of the box -0.5 .. 0.5 about x = 10: its stroke along x.
    EXPECT_POINT(p[0], 10.0f - 0.5f - 0.01f, -0.5f, -0.5f);
    EXPECT_POINT(p[1], 10.0f - 0.5f + 0.25f, -0.5f, -0.5f);
    // Corner (max, max, max): its stroke along z.
    EXPECT_POINT(p[46], 10.5f, 0.5f, 0.5f + 0.01f);
    EXPECT_POINT(p[47], 10.5f, 0.5f, 0.5f - 0.25f);
    // The point of interest's three strokes: +x, +y, -z.
    EXPECT_POINT(p[48], 10.0f, 0.5f, 0.0f);
    EXPECT_POINT(p[49], 10.1f, 0.5f, 0.0f);
    EXPECT_POINT(p[53], 10.0f, 0.5f, -0.1f);
    EXPECT_EQ(with(log, "0xFFFFFFFF").size(), 1u);
}

TEST_F(DisplayHandlerTest, TheIdIndexKeepsTheTableOfTheLinearSearchesThroughEveryCommand)
{
    // The table as the searches one entry after another make it: order, cursor and shown objects.
    struct Model
    {
        // The id and whether it is shown, in the same order as the bridge's own entries.
        std::vector<std::pair<tqUint64, bool>> entries;
        tqInt32 cursor = 0;
        int find(tqUint64 id, size_t from = 0) const
        {
            for (size_t i = from; i < entries.size(); ++i)
            {
                if (entries[i].first == id)
                {
                    return int(i);
                }
            }
            return -1;
        }
    } model;
    // A fixed seed repeats the same commands on every run with the same C library, so a failing
    // step can be reached again.
    std::srand(73);
    for (int step = 0; step < 3000; ++step)
    {
        // With only 40 ids, commands often meet an id that already has an entry as well as one
        // that has none.
        const tqUint64 id = tqUint64(1 + std::rand() % 40);
        const int found = model.find(id);
        switch (std::rand() % 5)
        {
        case 0:
            add(id);
            if (found >= 0)
            {
                // A replaced entry keeps its place in the table but is hidden until the next show.
                model.entries[size_t(found)].second = false;
            }
            else
            {
                model.entries.push_back({id, false});
            }
            break;
        case 1:
            m_bridge->ShowGeometry(id);
            if (found >= 0)
            {
                model.entries[size_t(found)].second = true;
            }
            break;
        case 2:
            m_bridge->HideGeometry(id);
            if (found >= 0)
            {
                model.entries[size_t(found)].second = false;
            }
            break;
        case 3:
            m_bridge->RemoveGeometry(id);
            if (found >= 0)
            {
                // The last entry fills the gap, so a removal changes the order; if the removed
                // entry is itself the last, the pop alone takes it away.
                model.entries[size_t(found)] = model.entries.back();
                model.entries.pop_back();
            }
            break;
        default:
        {
            const tqTransform t = translation(float(step));
            m_bridge->UpdateTransform(&t, id);
            // Removals leave the cursor alone, so it can stand beyond a table that has shrunk; the
            // next update starts again from 0.
            if (model.cursor >= tqInt32(model.entries.size()))
            {
                model.cursor = 0;
            }
            int at = model.find(id, size_t(model.cursor));
            // With the cursor at 0 the first search has covered the whole table, so no second one
            // is needed. After a miss on both searches the cursor stays at 0.
            if (at < 0 && model.cursor > 0)
            {
                model.cursor = 0;
                at = model.find(id);
            }
            if (at >= 0)
            {
                std::swap(model.entries[size_t(at)], model.entries[size_t(model.cursor)]);
                EXPECT_FLOAT_EQ(objectOf(id)->m_transform[12], float(step));
                ++model.cursor;
            }
        }
        }
        const std::vector<CTQGDisplayHandler::Entry>& entries = m_bridge->GetEntries();
        // Stops here on different sizes, because the loop below indexes the model with the
        // bridge's count.
        ASSERT_EQ(entries.size(), model.entries.size()) << step;
        int shownCount = 0;
        for (size_t i = 0; i < entries.size(); ++i)
        {
            ASSERT_EQ(entries[i].m_id, model.entries[i].first) << step;
            ASSERT_EQ(shown(entries[i].m_id), model.entries[i].second) << step;
            // Compares addresses, so an index entry left pointing at an old slot after a swap or
            // removal is caught, even though the id exists.
            ASSERT_EQ(m_bridge->FindEntry(entries[i].m_id), &entries[i]) << step;
            shownCount += model.entries[i].second ? 1 : 0;
        }
        // Finds objects left in the world by replaced or removed entries, which the loop over the
        // table cannot see.
        ASSERT_EQ(m_world->getNumDisplayObjects(), shownCount) << step;
        ASSERT_EQ(m_bridge->GetTransformCursor(), model.cursor) << step;
    }
}
