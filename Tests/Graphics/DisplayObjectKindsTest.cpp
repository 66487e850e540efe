/*
 * Checks the instanced, billboard, particle and null instanced display objects against a recording
 * back end: their fields right after creation, how the instance capacity grows, which setters
 * store or forward their input, and who holds references to a material. Objects come from s_create
 * or new with one reference, which the test gives back through removeReference. Tests that look at
 * back-end calls read the log with calls(). A read also empties the log, so a bare calls() after
 * the setup throws away what the setup wrote.
 */
#include <gtest/gtest.h>

#include "Graphics/Common/DisplayObject/tqgNullInstancedDisplayObject.h"
#include "Support/tqgGraphicsTestUtil.h"
#include "Tests/Graphics/Recording/tqgRecordingDisplayObjects.h"

namespace
{
typedef tqgRecordingTest DisplayObjectKindsTest;
typedef tqgDisplayObject DO;

// From the creator (the recording kind draws with no context), named for the log.
tqgInstancedDisplayObject* makeInstanced()
{
    tqgInstancedDisplayObject* instanced = tqgInstancedDisplayObject::s_create(nullptr);
    // The static_cast is unchecked and holds only while s_create yields the recording kind, as it
    // does under this fixture. The name becomes the prefix of the object's log entries, so
    // expected calls read "instanced.setMaxInstances(...)".
    static_cast<tqgRecordingInstancedDisplayObject*>(instanced)->m_name.set("instanced");
    return instanced;
}

// An instanced kind whose back end never grows: setNumInstances must still end.
class StuckInstanced : public tqgNullInstancedDisplayObject
{
public:
    // Counts the request and leaves m_maxInstances alone, so the capacity stays at 0 however often
    // the base class asks for more.
    void setMaxInstances(tqInt32, tqBool) override { ++m_calls; }
    // The null kind ignores a new count, so the base class is named here to run the real growth
    // code. That code comes back to the override above through virtual dispatch.
    void setNumInstances(tqInt32 count) override { tqgInstancedDisplayObject::setNumInstances(count); }
    tqInt32 m_calls = 0;
};

TEST_F(DisplayObjectKindsTest, EachKindStartsWithItsFlagsStatusAndDefaults)
{
    tqgInstancedDisplayObject* instanced = tqgInstancedDisplayObject::s_create(nullptr);
    EXPECT_EQ(instanced->m_flags, 0x1002u);
    EXPECT_EQ(instanced->m_status, tqUint32(DO::STATUS_EMPTY));
    EXPECT_EQ(instanced->m_instancingMode, 2);
    EXPECT_EQ(instanced->m_maxInstances, 0);
    EXPECT_EQ(instanced->m_numInstances, 0);
    EXPECT_EQ(instanced->getInstanceOffset(), 0);
    EXPECT_EQ(instanced->m_reservedInstanceWord, 0);
    EXPECT_TRUE(instanced->m_instanceData.isEmpty());
    EXPECT_EQ(instanced->m_instanceRadius, -1.0f);
    EXPECT_EQ(instanced->reservedOperation(instanced), 0);
    instanced->removeReference();

    tqgBillboardDisplayObject* billboard = tqgBillboardDisplayObject::s_create();
    EXPECT_EQ(billboard->m_flags, 0x4302u);
    EXPECT_EQ(billboard->m_status, 3u);
    const float position[4] = {0, 0, 0, 1}, identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1},
                white[4] = {1, 1, 1, 1};
    // The floats are copied into vectors because comparing the raw arrays with == would compare
    // addresses and not elements.
    EXPECT_EQ(std::vector<float>(billboard->m_position, billboard->m_position + 4),
              std::vector<float>(position, position + 4));
    EXPECT_EQ(std::vector<float>(billboard->m_orientation, billboard->m_orientation + 9),
              std::vector<float>(identity, identity + 9));
    EXPECT_EQ(std::vector<float>(billboard->m_colour, billboard->m_colour + 4),
              std::vector<float>(white, white + 4));
    EXPECT_EQ(billboard->m_size, 0.0f);
    EXPECT_EQ(billboard->m_time, 0.0f);
    EXPECT_TRUE(billboard->m_useShaders);
    EXPECT_EQ(billboard->m_depthKind, 0);
    EXPECT_EQ(billboard->m_blendKind, 1);
    EXPECT_EQ(billboard->m_anchor, 0);
    EXPECT_EQ(billboard->m_orientationMode, 0);
    EXPECT_EQ(billboard->m_material, nullptr);
    EXPECT_EQ(billboard->m_reservedBillboardWord, 0u);
    EXPECT_EQ(billboard->reservedOperation(nullptr), 0);
    billboard->removeReference();

    tqgParticleDisplayObject* particles = tqgParticleDisplayObject::s_create(nullptr);
    EXPECT_EQ(particles->m_flags, 0x2102u);
    EXPECT_EQ(particles->m_status, 2u);
    EXPECT_EQ(particles->m_maxParticles, 0);
    EXPECT_EQ(particles->m_firstParticle, 0);
    EXPECT_EQ(particles->m_numParticles, 0);
    EXPECT_EQ(particles->m_pointSize, 3.0f);
    EXPECT_EQ(particles->m_time, 0.0f);
    EXPECT_EQ(particles->m_lifeTime, 500.0f);
    EXPECT_EQ(particles->m_blendKind, 1);
    EXPECT_EQ(particles->m_renderMode, 2);
    EXPECT_EQ(particles->m_material, nullptr);
    EXPECT_EQ(particles->m_reservedParticleWord, 0u);
    EXPECT_EQ(particles->reservedOperation(nullptr), 0);
    particles->removeReference();

    // The null kind has the same flags as the instanced kind but reports one instance at a
    // capacity of 0, so for this kind the count is not bounded by the capacity.
    tqgNullInstancedDisplayObject* null = new tqgNullInstancedDisplayObject();
    EXPECT_EQ(null->m_flags, 0x1002u);
    EXPECT_EQ(null->m_numInstances, 1);
    EXPECT_EQ(null->m_maxInstances, 0);
    null->removeReference();
}

// Growth goes one doubling at a time until the count fits, and each step is a setMaxInstances call
// of its own. From a capacity of 4, a count of 9 asks for 8, which is still too small, and then
// for 16. Doubling 0 would give 0 again, so with no capacity the count itself is requested: 0 goes
// straight to 5.
TEST_F(DisplayObjectKindsTest, SetNumInstancesDoublesTheCapacityOnlyWhenTheCountDoesNotFit)
{
    struct Row
    {
        const char* name;
        tqInt32 capacity; // set through setMaxInstances first when positive
        tqInt32 count;
        tqgCalls calls;
        tqInt32 maxInstances;
    };
    const Row rows[] = {
        {"below the capacity", 4, 3, {}, 4},
        {"at the capacity", 4, 4, {}, 4},
        {"twice doubled", 4, 9, {"instanced.setMaxInstances(8,1)", "instanced.setMaxInstances(16,1)"}, 16},
        {"from no capacity", 0, 5, {"instanced.setMaxInstances(5,1)"}, 5},
        {"nothing from nothing", 0, 0, {}, 0},
        {"from one", 1, 2, {"instanced.setMaxInstances(2,1)"}, 2},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        tqgInstancedDisplayObject* instanced = makeInstanced();
        // The rows with a capacity of 0 leave the object as it was created, so they test the first
        // growth of a new object.
        if (row.capacity > 0)
        {
            instanced->setMaxInstances(row.capacity, false);
        }
        // Without this, the rows with a capacity would also find the setup's own setMaxInstances
        // entry in the log.
        calls();
        instanced->setNumInstances(row.count);
        EXPECT_EQ(calls(), row.calls);
        EXPECT_EQ(instanced->m_maxInstances, row.maxInstances);
        EXPECT_EQ(instanced->m_numInstances, row.count);
        instanced->removeReference();
    }
}

TEST_F(DisplayObjectKindsTest, SetNumInstancesEndsWhenTheBackEndDoesNotGrow)
{
    StuckInstanced* stuck = new StuckInstanced();
    // The capacity is 0 and stays 0, so a loop that ran until the count fitted would never return.
    // One request without growth ends it, and the count is cut to the room there is: 6 asked for,
    // 0 stored, although the null constructor had started it at 1.
    stuck->setNumInstances(6);
    EXPECT_EQ(stuck->m_calls, 1);
    // No instance is counted that has no room.
    EXPECT_EQ(stuck->m_numInstances, 0);
    stuck->removeReference();
}

// The values passed for capacity, count and mode differ from the starting ones (10 against 0, 7
// against 1, 1 against 2), so a setter that did store its input would be noticed.
TEST_F(DisplayObjectKindsTest, TheNullKindIgnoresEveryInstanceOperation)
{
    tqgNullInstancedDisplayObject* null = new tqgNullInstancedDisplayObject();
    float matrix[16] = {};
    matrix[0] = 2.0f;
    null->setMaxInstances(10, true);
    null->setNumInstances(7);
    null->setInstancingMode(1);
    null->setInstanceTransform(matrix, 0);
    null->setInstance(matrix, 0);
    EXPECT_EQ(null->m_maxInstances, 0);
    EXPECT_EQ(null->m_numInstances, 1);
    EXPECT_EQ(null->m_instancingMode, 2);
    // The null kind keeps no matrices, so an ordinary index gives null just as a negative one
    // does. Callers must check the result before they read sixteen floats from it.
    EXPECT_EQ(null->getInstanceTransform(0), nullptr);
    EXPECT_EQ(null->getInstanceTransform(-1), nullptr);
    null->removeReference();
}

// The log shows setInstance as a single setInstanceTransform call with the same index, so a back
// end that overrides the transform setter also serves setInstance.
TEST_F(DisplayObjectKindsTest, SetInstanceForwardsToTheBackEndsTransformSetter)
{
    tqgInstancedDisplayObject* instanced = makeInstanced();
    // A capacity of 3 allows the indexes 0 to 2, so the write below goes to the last slot.
    instanced->setMaxInstances(3, false);
    calls();
    float matrix[16];
    for (int i = 0; i < 16; ++i)
    {
        // Sixteen different values, 1 to 16, so a transposed or shifted copy cannot compare equal.
        matrix[i] = float(i + 1);
    }
    instanced->setInstance(matrix, 2);
    EXPECT_EQ(calls(), (tqgCalls{"instanced.setInstanceTransform(2)"}));
    const float* stored = instanced->getInstanceTransform(2);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(std::vector<float>(stored, stored + 16), std::vector<float>(matrix, matrix + 16));
    // The offset is kept as given: 12 is accepted although the capacity is 3.
    instanced->setInstanceOffset(12);
    EXPECT_EQ(instanced->getInstanceOffset(), 12);
    instanced->removeReference();
}

// Each array differs from the creation default of its field, so a setter that did nothing would
// fail here.
TEST_F(DisplayObjectKindsTest, BillboardSettersCopyTheirFloats)
{
    tqgBillboardDisplayObject* billboard = tqgBillboardDisplayObject::s_create();
    const float position[4] = {1, 2, 3, 4};
    const float orientation[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    const float colour[4] = {0.5f, 0.25f, 0.125f, 0.75f};
    billboard->setPosition(position);
    billboard->setOrientation(orientation);
    billboard->setColour(colour);
    EXPECT_EQ(std::vector<float>(billboard->m_position, billboard->m_position + 4),
              std::vector<float>(position, position + 4));
    EXPECT_EQ(std::vector<float>(billboard->m_orientation, billboard->m_orientation + 9),
              std::vector<float>(orientation, orientation + 9));
    EXPECT_EQ(std::vector<float>(billboard->m_colour, billboard->m_colour + 4),
              std::vector<float>(colour, colour + 4));
    billboard->removeReference();
}

// The two fields are independent, and neither setter looks at the capacity: 7 is stored while
// m_maxParticles stays 0. This differs from setNumInstances of the instanced kind, which grows or
// cuts.
TEST_F(DisplayObjectKindsTest, ParticleCountSettersStoreTheirOwnWordOnly)
{
    tqgParticleDisplayObject* particles = tqgParticleDisplayObject::s_create(nullptr);
    particles->setNumParticles(7);
    EXPECT_EQ(particles->m_numParticles, 7);
    EXPECT_EQ(particles->m_firstParticle, 0);
    EXPECT_EQ(particles->m_maxParticles, 0);
    particles->setFirstParticle(3);
    EXPECT_EQ(particles->m_firstParticle, 3);
    EXPECT_EQ(particles->m_numParticles, 7);
    particles->removeReference();
}

// A new material has one reference, held by the test. setParticleMaterial takes one for its slot
// and gives back the one of the material it replaces; the end of the object gives back the last.
// The count of first therefore runs 2, 1, 1, 2, 1, and that of second 2, 1.
TEST_F(DisplayObjectKindsTest, TheMaterialSlotsHoldOneReferenceUnderTheSharingRule)
{
    tqgMaterial* first = makeMaterial("first");
    tqgMaterial* second = makeMaterial("second");
    tqgParticleDisplayObject* particles = tqgParticleDisplayObject::s_create(nullptr);
    particles->setParticleMaterial(first);
    EXPECT_EQ(first->getReferenceCount(), 2);
    // Handed the material it holds as its only holder, the object keeps it alive.
    first->removeReference();
    // The slot is the sole holder now. A setter that released the old material before taking the
    // new one would bring the count to 0 and delete the very material it is about to store.
    particles->setParticleMaterial(first);
    EXPECT_EQ(first->getReferenceCount(), 1);
    // The test takes a reference again because the next call makes the object let go of first,
    // which would otherwise be deleted before its count is read.
    first->addReference();
    particles->setParticleMaterial(second);
    EXPECT_EQ(first->getReferenceCount(), 1);
    EXPECT_EQ(second->getReferenceCount(), 2);
    particles->removeReference();
    EXPECT_EQ(second->getReferenceCount(), 1);

    // The billboard's slot is filled directly and released with the object; its back end draws
    // through it.
    tqgBillboardDisplayObject* billboard = tqgBillboardDisplayObject::s_create();
    static_cast<tqgRecordingBillboardDisplayObject*>(billboard)->m_name.set("billboard");
    // Writing the field directly counts nothing, so the reference that the billboard gives back at
    // its end has to be added by hand. Otherwise its removal would use up the test's own
    // reference.
    second->addReference();
    billboard->m_material = second;
    billboard->render(m_context);
    // The log was not emptied earlier in this test, so the comparison also shows that none of the
    // steps above wrote an entry.
    EXPECT_EQ(calls(), (tqgCalls{"billboard.render(second)"}));
    billboard->removeReference();
    EXPECT_EQ(second->getReferenceCount(), 1);
    first->removeReference();
    second->removeReference();
}
} // namespace
