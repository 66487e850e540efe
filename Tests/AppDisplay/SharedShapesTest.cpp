// Objects of the display bridge made from equal shapes share their face sets and keep everything
// else their own; objects of different shapes share nothing; a shared face set's count stays below the
// limit at which it could never be freed.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "App/Display/CTQGDisplayHandler.h"
#include "App/Display/tqSharedShapes.h"
#include "Common/Base/Math/Transform/tqTransform.h"
#include "Graphics/Common/Convert/tqgConvertDisplayGeometry.h"
#include "Graphics/Common/DisplayObject/tqgDisplayObject.h"
#include "Graphics/Common/FaceSet/tqgFaceSet.h"
#include "Graphics/Common/Material/tqgMaterial.h"
#include "Graphics/Common/Material/tqgMaterialFaceSet.h"
#include "Graphics/Common/VertexSet/tqgVertexSet.h"
#include "Lumo/Display/Kinds/tqDisplayBox.h"
#include "Lumo/Display/Kinds/tqDisplaySphere.h"
#include "Support/tqDisplayTestUtil.h"

namespace
{
// The shapes of one add: owned here, released at the end like the client does after its callback.
struct Shapes
{
    // Holds the creation reference of each shape; an entry may be null, as none() adds one.
    tqArray<tqDisplayGeometry*> m_list;
    ~Shapes()
    {
        for (tqDisplayGeometry* geometry : m_list)
        {
            if (geometry != nullptr)
            {
                geometry->removeReference();
            }
        }
    }
    Shapes& box(float half)
    {
        // The creation reference of the new box belongs to the list until the destructor gives it
        // back. Returning *this lets a test chain calls on a temporary, which lives to the end of
        // the full expression, so its shapes are released only after make() has returned.
        m_list.pushBack(new tqDisplayBox(tqVector4(half, half, half)));
        return *this;
    }
    Shapes& sphere(float x, float radius)
    {
        m_list.pushBack(new tqDisplaySphere(tqVector4(x, 0.0f, 0.0f, radius), 0, 0));
        return *this;
    }
    Shapes& none()
    {
        m_list.pushBack(nullptr);
        return *this;
    }
};

// Walks the geometries in order and takes the solid list before the alpha list, so two results can
// be compared element by element as pointers. The pointers are borrowed: they hold no reference
// and are good only while something else keeps the face sets.
std::vector<tqgFaceSet*> faceSetsOf(const tqgDisplayObject* object)
{
    std::vector<tqgFaceSet*> out;
    for (tqInt32 i = 0; i < object->getNumGeometries(); ++i)
    {
        const tqgGeometry* geometry = object->getGeometry(i);
        for (const tqArray<tqgMaterialFaceSet*>* list :
             {&geometry->m_matSolidFaceSets, &geometry->m_matAlphaFaceSets})
        {
            for (const tqgMaterialFaceSet* entry : *list)
            {
                out.insert(out.end(), entry->m_faceSets.begin(), entry->m_faceSets.end());
            }
        }
    }
    return out;
}

// Needs an object whose first geometry has at least one entry; the alpha list is read without a
// check once the solid list is empty.
tqgMaterialFaceSet* firstEntryOf(const tqgDisplayObject* object)
{
    const tqgGeometry* geometry = object->getGeometry(0);
    return !geometry->m_matSolidFaceSets.isEmpty() ? geometry->m_matSolidFaceSets[0]
                                                   : geometry->m_matAlphaFaceSets[0];
}

class SharedShapesTest : public tqDisplayTest
{
protected:
    void SetUp() override
    {
        tqDisplayTest::SetUp();
        m_shapes = std::make_unique<tqSharedShapes>(m_context);
    }
    void TearDown() override
    {
        // The objects go first, then the shared shapes with their templates, and last the base
        // fixture, because m_shapes was made with the context that the base fixture provides.
        for (tqgDisplayObject* object : m_made)
        {
            object->removeReference();
        }
        m_shapes.reset();
        tqDisplayTest::TearDown();
    }
    tqgDisplayObject* make(const Shapes& shapes)
    {
        tqgDisplayObject* object = m_shapes->makeObject(&shapes.m_list);
        // TearDown releases what is listed here, so a test that releases an object itself must
        // also take it out of m_made, or it would be released twice.
        m_made.push_back(object);
        return object;
    }

    std::unique_ptr<tqSharedShapes> m_shapes;
    std::vector<tqgDisplayObject*> m_made;
};
} // namespace

TEST_F(SharedShapesTest, EqualShapesShareFaceSetsAndNothingElse)
{
    // The temporary shapes of the first object are already released when the second is made, so
    // equality has to be found from the shapes' contents and not from their addresses.
    tqgDisplayObject* a = make(Shapes().box(0.5f).sphere(2.0f, 1.0f));
    tqgDisplayObject* b = make(Shapes().box(0.5f).sphere(2.0f, 1.0f));
    ASSERT_NE(a, b);
    ASSERT_EQ(a->getNumGeometries(), 2);
    ASSERT_EQ(b->getNumGeometries(), 2);
    // Compares addresses, not contents: both objects must point at the very same face sets, in the
    // same order.
    EXPECT_EQ(faceSetsOf(a), faceSetsOf(b));
    for (tqInt32 i = 0; i < 2; ++i)
    {
        EXPECT_NE(a->getGeometry(i), b->getGeometry(i));
    }
    EXPECT_NE(firstEntryOf(a), firstEntryOf(b));
    // A colour given to one object stays with it.
    tqgMaterial* red = tqgMaterial::s_create();
    red->setDiffuseColor(1.0f, 0.0f, 0.0f, 1.0f);
    a->setMaterial(red);
    // From here on red serves only as an address to compare with.
    red->removeReference();
    EXPECT_EQ(firstEntryOf(a)->m_material, red);
    EXPECT_EQ(firstEntryOf(b)->m_material, nullptr);
    // Their transforms are their own too.
    EXPECT_NE(a->m_transform, b->m_transform);
    // Both objects came from one template, although each list held two shapes: a template stands
    // for the whole list.
    EXPECT_EQ(m_shapes->getNumTemplates(), 1);
}

TEST_F(SharedShapesTest, ShapesThatConvertDifferentlyShareNothing)
{
    // Every row differs from the first in one input the conversion reads.
    std::vector<std::unique_ptr<Shapes>> rows;
    // Each row lives on the heap behind its own pointer, so the reference returned here stays good
    // when the vector grows.
    const auto row = [&rows]() -> Shapes&
    {
        rows.push_back(std::make_unique<Shapes>());
        return *rows.back();
    };
    row().box(0.5f);
    row().box(0.25f);
    row().sphere(0.0f, 1.0f);
    row().sphere(1.0f, 1.0f);
    row().sphere(0.0f, 2.0f);
    row().box(0.5f).box(0.5f);
    row().none().box(0.5f);
    // A set of addresses counts distinct face sets. The objects stay alive in m_made through the
    // loop, so no freed address can come back and hide a face set.
    std::set<tqgFaceSet*> seen;
    for (const std::unique_ptr<Shapes>& shapes : rows)
    {
        for (tqgFaceSet* faceSet : faceSetsOf(make(*shapes)))
        {
            seen.insert(faceSet);
        }
    }
    // A null entry converts to nothing: its row adds the one box's face set of its own.
    EXPECT_EQ(seen.size(), 1u + 1u + 1u + 1u + 1u + 2u + 1u);
    // One template for each of the seven rows; the row with two equal boxes is one list and so one
    // template, though it adds two face sets to the sum above.
    EXPECT_EQ(m_shapes->getNumTemplates(), 7);
}

TEST_F(SharedShapesTest, ASharedFaceSetHoldsWhatAConversionGives)
{
    Shapes shapes;
    shapes.box(0.5f);
    // The first object is made only so that the one below is the second from these shapes and has
    // to come from sharing.
    make(shapes);
    const tqgDisplayObject* copy = make(shapes);
    // A direct conversion of the same box gives the yardstick. The pointer taken from it below is
    // borrowed, so the conversion is released only after the last comparison.
    tqgGeometry* converted = tqgConvertDisplayGeometry(shapes.m_list[0], m_context, nullptr, 1.0f, false);
    ASSERT_NE(converted, nullptr);
    const tqgFaceSet* expected = converted->m_matSolidFaceSets[0]->m_faceSets[0];
    const std::vector<tqgFaceSet*> got = faceSetsOf(copy);
    ASSERT_EQ(got.size(), 1u);
    ASSERT_EQ(got[0]->m_primitives.getSize(), expected->m_primitives.getSize());
    EXPECT_EQ(got[0]->m_primitives[0]->m_numIndices, expected->m_primitives[0]->m_numIndices);
    EXPECT_EQ(got[0]->m_vertexSet->m_numVertices, expected->m_vertexSet->m_numVertices);
    EXPECT_EQ(got[0]->m_vertexSet->m_format, expected->m_vertexSet->m_format);
    EXPECT_EQ(copy->m_status, tqUint32(tqgDisplayObject::STATUS_SOLID));
    converted->removeReference();
}

TEST_F(SharedShapesTest, AFaceSetIsNeverSharedUpToTheCountLimit)
{
    Shapes shapes;
    shapes.box(0.5f);
    // Ten objects more than one template may serve, so the face set has to be replaced once: two
    // distinct ones are expected, and the second serves the remaining ten.
    const tqInt32 count = tqSharedShapes::SHARES_PER_TEMPLATE + 10;
    std::set<tqgFaceSet*> seen;
    for (tqInt32 i = 0; i < count; ++i)
    {
        seen.insert(faceSetsOf(make(shapes))[0]);
    }
    EXPECT_EQ(seen.size(), 2u);
    for (tqgFaceSet* faceSet : seen)
    {
        EXPECT_LT(faceSet->getReferenceCount(), tqReferencedObject::REFERENCE_COUNT_LIMIT);
    }
    // Once every object and the templates are gone, our own reference is the last one.
    tqgFaceSet* first = *seen.begin();
    // Without this reference the face set could be freed with the last object or template, and
    // reading its count below would touch freed memory.
    first->addReference();
    for (tqgDisplayObject* object : m_made)
    {
        object->removeReference();
    }
    // The objects were released just above; emptying the list keeps TearDown from releasing them
    // again.
    m_made.clear();
    m_shapes->clear();
    // Exactly one means that neither the objects nor the templates left a reference behind.
    EXPECT_EQ(first->getReferenceCount(), 1);
    first->removeReference();
}

TEST_F(SharedShapesTest, TemplatesNobodyUsesAreLetGoAsTheirNumberGrows)
{
    // Boxes of many sizes, each released at once: the templates alone hold their face sets.
    for (int i = 0; i < 200; ++i)
    {
        Shapes shapes;
        shapes.box(0.01f * float(i + 1));
        make(shapes)->removeReference();
        // The object was released on the line above, so its entry must leave the list that
        // TearDown works through.
        m_made.pop_back();
    }
    // 200 different sizes would leave 200 templates if none were dropped. The bound asks for fewer
    // than 100 and does not fix the exact moment at which unused ones go.
    EXPECT_LT(m_shapes->getNumTemplates(), 100);
}

TEST_F(SharedShapesTest, TheBridgeMakesEqualBoxesFromOneFaceSet)
{
    CTQGDisplayHandler bridge(m_world, m_context);
    for (tqUint64 id : {1, 2, 3})
    {
        Shapes shapes;
        // These shapes are released at the end of each pass, so the bridge has to manage without
        // the caller's references by the time the next id is added.
        shapes.box(0.5f);
        tqTransform at;
        at.setIdentity();
        at.setTranslation(tqVector4(float(id), 0.0f, 0.0f));
        bridge.AddGeometry(&shapes.m_list, &at, id);
        bridge.ShowGeometry(id);
    }
    const tqgDisplayObject* first = bridge.FindEntry(1)->m_object;
    const tqgDisplayObject* third = bridge.FindEntry(3)->m_object;
    EXPECT_EQ(faceSetsOf(first), faceSetsOf(third));
    // Sharing stops at the face sets: the material entries of the two objects must point at
    // different materials, or colouring one box would colour the other.
    EXPECT_NE(firstEntryOf(first)->m_material, firstEntryOf(third)->m_material);
    // Element 12 is the x translation of a column-major 4 x 4 matrix; id 3 was placed at x = 3.
    EXPECT_FLOAT_EQ(third->m_transform[12], 3.0f);
    bridge.ClearAll();
}
