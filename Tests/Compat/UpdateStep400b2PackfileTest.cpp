// An XML packfile as release 4.0.0-b1 saved it, written out by hand: a physics system with a rigid body,
// the body's sphere motion and a hinge constraint between the body and the world. Read against that
// release's table and brought to "Tarqo-4.0.0-b2" through the engine, it comes out with the motion inside
// the body and the hinge as atoms, read back by member name.

#include <gtest/gtest.h>

#include <cstring>

#include "Common/Base/System/Io/Reader/Memory/tqMemoryStreamReader.h"
#include "Common/Serialize/Packfile/Xml/tqXmlPackfileReader.h"
#include "Compat/Support/tqStep400b2Fixture.h"

namespace
{
// The text below is loaded by the XML reader, the loaded objects are converted in the reader's own
// list, and the results are found by class name and compared member by member. The expected
// numbers in the test repeat those in the text, so the two must be changed together. Every object
// stands before the ones that refer to it: the motion before the body, both the body and the hinge
// before the constraint, and the physics system last. Members that the text leaves out are not set
// by it.
const char* const FILE_400B1 =
    "<?xml version=\"1.0\" encoding=\"ascii\"?>\n"
    "<tqpackfile classversion=\"3\" contentsversion=\"Tarqo-4.0.0-b1\" toplevelobject=\"#0001\">\n"
    "\t<tqsection name=\"__data__\">\n"
    "\t\t<tqobject name=\"#0003\" class=\"tqSphereMotion\">\n"
    "\t\t\t<tqparam name=\"motionState\">\n"
    "\t\t\t\t<tqobject>\n"
    "\t\t\t\t\t<tqparam name=\"transform\">(1 0 0)(0 1 0)(0 0 1)(5 6 7)</tqparam>\n"
    "\t\t\t\t\t<tqparam name=\"objectRadius\">0.500000</tqparam>\n"
    "\t\t\t\t\t<tqparam name=\"maxLinearVelocity\">200.000000</tqparam>\n"
    "\t\t\t\t</tqobject>\n"
    "\t\t\t</tqparam>\n"
    "\t\t\t<tqparam name=\"massInv\">0.250000</tqparam>\n"
    "\t\t\t<tqparam name=\"particleMinInertiaDiagInv\">1.500000</tqparam>\n"
    "\t\t\t<tqparam name=\"linearDamping\">0.100000</tqparam>\n"
    "\t\t\t<tqparam name=\"angularDamping\">0.050000</tqparam>\n"
    "\t\t\t<tqparam name=\"linearVelocity\">(1.000000 2.000000 3.000000 0.000000)</tqparam>\n"
    "\t\t\t<tqparam name=\"angularVelocity\">(0.000000 0.000000 4.000000 0.000000)</tqparam>\n"
    "\t\t</tqobject>\n"
    "\t\t<tqobject name=\"#0002\" class=\"tqRigidBody\">\n"
    "\t\t\t<tqparam name=\"name\">Crate</tqparam>\n"
    "\t\t\t<tqparam name=\"motion\">#0003</tqparam>\n"
    "\t\t\t<tqparam name=\"uid\">42</tqparam>\n"
    "\t\t</tqobject>\n"
    "\t\t<tqobject name=\"#0004\" class=\"tqHingeConstraintData\">\n"
    "\t\t\t<tqparam name=\"basisA\">\n"
    "\t\t\t\t<tqobject>\n"
    "\t\t\t\t\t<tqparam name=\"pivot\">(0.500000 0.000000 0.000000 0.000000)</tqparam>\n"
    "\t\t\t\t\t<tqparam name=\"perpToAxle1\">(0.000000 1.000000 0.000000 0.000000)</tqparam>\n"
    "\t\t\t\t\t<tqparam name=\"perpToAxle2\">(0.000000 0.000000 1.000000 0.000000)</tqparam>\n"
    "\t\t\t\t</tqobject>\n"
    "\t\t\t</tqparam>\n"
    "\t\t\t<tqparam name=\"basisB\">\n"
    "\t\t\t\t<tqobject>\n"
    "\t\t\t\t\t<tqparam name=\"pivot\">(-0.500000 0.000000 0.000000 0.000000)</tqparam>\n"
    "\t\t\t\t\t<tqparam name=\"axle\">(1.000000 0.000000 0.000000 0.000000)</tqparam>\n"
    "\t\t\t\t</tqobject>\n"
    "\t\t\t</tqparam>\n"
    "\t\t</tqobject>\n"
    "\t\t<tqobject name=\"#0005\" class=\"tqConstraintInstance\">\n"
    "\t\t\t<tqparam name=\"data\">#0004</tqparam>\n"
    "\t\t\t<tqparam name=\"entities\">#0002 null</tqparam>\n"
    "\t\t\t<tqparam name=\"name\">Door hinge</tqparam>\n"
    "\t\t</tqobject>\n"
    "\t\t<tqobject name=\"#0001\" class=\"tqPhysicsSystem\">\n"
    "\t\t\t<tqparam name=\"rigidBodies\" numelements=\"1\">#0002</tqparam>\n"
    "\t\t\t<tqparam name=\"constraints\" numelements=\"1\">#0005</tqparam>\n"
    "\t\t\t<tqparam name=\"name\">Doorway</tqparam>\n"
    "\t\t</tqobject>\n"
    "\t</tqsection>\n"
    "</tqpackfile>\n";

// Returns the first object of that class, which is enough here because each class occurs once. A
// miss is recorded as a failure but doesn't end the test, so callers must check the returned
// variant before they read from it.
tqVariant byClass(const tqArray<tqVariant>& objects, const char* name)
{
    for (const tqVariant& v : objects)
    {
        // Entries without a class are passed over, since their name could not be read.
        if (v.m_class != nullptr && std::strcmp(v.m_class->getName(), name) == 0)
        {
            return v;
        }
    }
    ADD_FAILURE() << "no " << name;
    return tqVariant();
}

// Stands for the memory of an array member, which tqGetAt reads as one block: pointer, element
// count, then capacity with flags. The order and widths of the fields must therefore stay as they
// are.
struct Array
{
    void* m_data;
    tqInt32 m_size;
    tqInt32 m_capacityAndFlags;
};
} // namespace

TEST(UpdateStep400b2PackfileTest, AHandWrittenFileOfRelease400b1IsBroughtTo400b2)
{
    tqCompatTestSystem system;
    ASSERT_TRUE(system.isStarted());
    // The registry is fetched through its singleton, which is why the test system has to be
    // started first.
    tqVersionRegistry& versions = *tqSingleton<tqVersionRegistry>::s_instance;
    // The loaded objects are reached through the reader, so it is kept until the last check and
    // its reference given up only then.
    tqXmlPackfileReader* reader = new tqXmlPackfileReader();
    // The stream reads the text where it lies instead of copying it, which works because the
    // literal lives as long as the program. The length leaves out the terminating zero.
    tqMemoryStreamReader stream(FILE_400B1, int(std::strlen(FILE_400B1)),
                                tqMemoryStreamReader::MEMORY_REFERENCE);
    ASSERT_EQ(reader->loadEntireFile(&stream), TQ_SUCCESS);
    // The version comes from the contentsversion attribute and must agree with the start version
    // handed to the update below.
    ASSERT_STREQ(reader->getContentsVersion(), "Tarqo-4.0.0-b1");
    // Taken by reference, so that the update changes the reader's list itself and the later checks
    // see the result.
    tqArray<tqVariant>& objects = reader->getLoadedObjects();
    ASSERT_EQ(objects.getSize(), 5);

    // The reader's own tracker goes along with its objects, so the update works with what was
    // recorded while loading.
    ASSERT_EQ(tqVersionUtil::updateBetweenVersions(objects, reader->getUpdateTracker(), versions,
                                                   "Tarqo-4.0.0-b1", "Tarqo-4.0.0-b2"),
              TQ_SUCCESS);
    ASSERT_EQ(objects.getSize(), 4) << "the motion now lives in the body";
    const tqClassNameRegistry* release = versions.getClassNameRegistry("Tarqo-4.0.0-b2");
    ASSERT_NE(release, nullptr);
    for (const tqVariant& v : objects)
    {
        // Looks the class up again by name in the new release and compares pointers. An object
        // still described by the old release's class of the same name would fail here.
        EXPECT_EQ(v.m_class, release->getClassByName(v.m_class->getName())) << v.m_class->getName();
        EXPECT_FALSE(tqVersionUtil::isDerivedFrom(v.m_class, "tqMotion")) << v.m_class->getName();
    }

    const tqVariant body = byClass(objects, "tqRigidBody");
    const tqVariant hinge = byClass(objects, "tqHingeConstraintData");
    const tqVariant instance = byClass(objects, "tqConstraintInstance");
    const tqVariant system400 = byClass(objects, "tqPhysicsSystem");
    // The lookups above go on after a miss, so this stops the test before an empty variant is
    // read.
    ASSERT_TRUE(body.m_object && hinge.m_object && instance.m_object && system400.m_object);

    EXPECT_STREQ(tqGetAt<const char*>(body, "name"), "Crate");
    EXPECT_EQ(tqGetAt<tqUint32>(body, "uid"), 42u);
    EXPECT_EQ(tqGetAt<tqUint8>(body, "motion.type"), 2) << "MOTION_SPHERE_INERTIA";
    // The text gives three numbers per group; the fourth ones come out as 0, 0, 0 for the axes and
    // 1 for the translation.
    tqExpectFloats(tqGetAt<tqTestTransform>(body, "motion.motionState.transform"),
                   tqTestTransform{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1}, "motion transform");
    EXPECT_EQ(tqGetAt<float>(body, "motion.motionState.objectRadius"), 0.5f);
    EXPECT_EQ(tqGetAt<float>(body, "motion.motionState.maxLinearVelocity"), 200.0f);
    // The text holds both damping values directly in the motion, and here they are found one level
    // deeper, in its motion state.
    EXPECT_EQ(tqGetAt<float>(body, "motion.motionState.linearDamping"), 0.1f);
    EXPECT_EQ(tqGetAt<float>(body, "motion.motionState.angularDamping"), 0.05f);
    // The text has no such vector for the sphere motion: 1.5 is its particleMinInertiaDiagInv,
    // used three times, and 0.25 its massInv.
    tqExpectFloats(tqGetAt<tqTestVector>(body, "motion.inertiaAndMassInv"),
                   tqTestVector{1.5f, 1.5f, 1.5f, 0.25f}, "inertia");
    tqExpectFloats(tqGetAt<tqTestVector>(body, "motion.linearVelocity"), tqTestVector{1, 2, 3, 0},
                   "velocity");
    tqExpectFloats(tqGetAt<tqTestVector>(body, "motion.angularVelocity"), tqTestVector{0, 0, 4, 0}, "spin");

    // A: (y x z, y, z) at the old pivot A; B: the frame of the axle x, (x, -z, y), at the old pivot B.
    EXPECT_EQ(tqGetAt<tqInt16>(hinge, "atoms.transforms.type"), 2);
    // With y = (0, 1, 0) and z = (0, 0, 1) the cross product gives (1, 0, 0) as first axis. The
    // pivot (0.5, 0, 0, 0) is taken with its own fourth value, so the last number is 0 and not 1.
    tqExpectFloats(tqGetAt<tqTestTransform>(hinge, "atoms.transforms.transformA"),
                   tqTestTransform{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 0}, "hinge A");
    // Side B stores an axle but no perpendiculars, so these are derived from it: (0, 0, -1) and
    // (0, 1, 0). Together with the axle (1, 0, 0) they form a right-handed frame.
    tqExpectFloats(tqGetAt<tqTestTransform>(hinge, "atoms.transforms.transformB"),
                   tqTestTransform{1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, -0.5f, 0, 0, 0}, "hinge B");
    EXPECT_EQ(tqGetAt<tqInt16>(hinge, "atoms.2dAng.type"), 12);
    // Axis 0 is the first axis of both transforms, the one that holds the hinge's axle.
    EXPECT_EQ(tqGetAt<tqUint8>(hinge, "atoms.2dAng.freeRotationAxis"), 0);
    EXPECT_EQ(tqGetAt<tqInt16>(hinge, "atoms.ballSocket.type"), 5);

    // Pointers between objects must lead to the converted objects, whose addresses are taken from
    // the updated list.
    EXPECT_EQ(tqGetAt<void*>(instance, "data"), hinge.m_object);
    EXPECT_EQ(tqGetAt<void*>(instance, "entities", 0), body.m_object);
    // The "null" in the text stands for the world and has to stay null.
    EXPECT_EQ(tqGetAt<void*>(instance, "entities", 1), nullptr);
    EXPECT_STREQ(tqGetAt<const char*>(instance, "name"), "Door hinge");

    const Array bodies = tqGetAt<Array>(system400, "rigidBodies");
    ASSERT_EQ(bodies.m_size, 1);
    // The array's elements are pointers, so its data is read as a pointer to the first of them.
    EXPECT_EQ(*static_cast<void* const*>(bodies.m_data), body.m_object);
    const Array constraints = tqGetAt<Array>(system400, "constraints");
    ASSERT_EQ(constraints.m_size, 1);
    EXPECT_EQ(*static_cast<void* const*>(constraints.m_data), instance.m_object);
    EXPECT_STREQ(tqGetAt<const char*>(system400, "name"), "Doorway");
    reader->removeReference();
}
