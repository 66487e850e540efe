// The update step from "Tarqo-4.0.0-b1" to "Tarqo-4.0.0-b2" over motions, entities and world set-ups
// built from the real descriptors of both releases and converted through the engine; the step's rows
// and its own function; and two conversions one after the other.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Compat/updates/tqCompatSteps.h"
#include "Common/Compat/updates/tqCompat_tq400b1_tq400b2.h"
#include "Compat/Support/tqStep400b2Fixture.h"

namespace
{
// Each test fills a file object with instances of the older release's classes, writes their
// members by dotted path, converts the lot once and reads the results back by member name. Objects
// and the pointers between them must be in place before the conversion, and results are fetched
// afterwards from the file's object list, because class, layout and position may all have changed.
// Motions are written and checked by a pair of fixture helpers that share the same literal values.
// The last test turns whole object lists into text, so that two runs can be compared without their
// addresses.
typedef tqVersionRegistry::ClassPatch Row;

// Motion type values of "Tarqo-4.0.0-b2" (tqMotion::MotionType).
const int MOTION_INVALID = 0, MOTION_SPHERE_INERTIA = 2, MOTION_STABILIZED_SPHERE_INERTIA = 3,
          MOTION_BOX_INERTIA = 4, MOTION_STABILIZED_BOX_INERTIA = 5, MOTION_KEYFRAMED = 6, MOTION_FIXED = 7,
          MOTION_THIN_BOX_INERTIA = 8;

// The two helpers belong together: every literal written by makeMotion is expected again in
// expectMotion, so a value changed in one must change in the other. Only the type and the inertia
// vector are passed in, because those depend on the motion's class.
class UpdateStep400b2MotionsTest : public tqStep400b2Fixture
{
protected:
    // A rigid motion of that class with distinct values in every member the motion function reads.
    tqVariant makeMotion(const char* className, const char* name)
    {
        const tqVariant motion = make(className, name);
        // Sixteen floats in four groups of four: three axes of an identity rotation, then the
        // translation (1, 2, 3) with 1 as its fourth value.
        tqPutAt(motion, "motionState.transform",
                tqTestTransform{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1});
        tqPutAt(motion, "motionState.sweptTransform.centerOfMass0", tqTestVector{4, 5, 6, 0});
        tqPutAt(motion, "motionState.objectRadius", 0.5f);
        tqPutAt(motion, "motionState.maxLinearVelocity", 200.0f);
        tqPutAt(motion, "motionState.deactivationClass", tqUint16(3));
        tqPutAt(motion, "massInv", 0.25f);
        // Differs from massInv on purpose of the check: in the expected inertia (2, 2, 2, 0.25)
        // the first three values can come only from here and the last only from massInv.
        tqPutAt(motion, "particleMinInertiaDiagInv", 2.0f);
        // Both damping values are written on the motion itself here, but expectMotion looks for
        // them inside motionState, where the step moves them.
        tqPutAt(motion, "linearDamping", 0.1f);
        tqPutAt(motion, "angularDamping", 0.05f);
        tqPutAt(motion, "linearVelocity", tqTestVector{1, 0, 0, 0});
        tqPutAt(motion, "angularVelocity", tqTestVector{0, 0, 2, 0});
        // The other classes get their inertia from particleMinInertiaDiagInv, so the vector is
        // written just for the box family. Its (7, 8, 9) cannot be mistaken for the (2, 2, 2) that
        // the other classes end up with.
        if (tqVersionUtil::isDerivedFrom(motion.m_class, "tqBoxMotion"))
        {
            tqPutAt(motion, "inertiaAndMassInv", tqTestVector{7, 8, 9, 0.25f});
        }
        return motion;
    }

    // What the motion function makes of makeMotion's values, at the motion's path ("motion." inside an
    // entity).
    void expectMotion(const tqVariant& object, const std::string& at, int type, const tqTestVector& inertia,
                      const std::string& what)
    {
        // The path prefix is simply glued on, so an empty one reads a motion standing on its own
        // and "motion." reads one embedded in an entity. It has to end in a dot when it isn't
        // empty.
        EXPECT_EQ(tqGetAt<tqUint8>(object, at + "type"), type) << what;
        tqExpectFloats(tqGetAt<tqTestTransform>(object, at + "motionState.transform"),
                       tqTestTransform{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}, what + " transform");
        tqExpectFloats(tqGetAt<tqTestVector>(object, at + "motionState.sweptTransform.centerOfMass0"),
                       tqTestVector{4, 5, 6, 0}, what + " swept transform");
        EXPECT_EQ(tqGetAt<float>(object, at + "motionState.objectRadius"), 0.5f) << what;
        EXPECT_EQ(tqGetAt<float>(object, at + "motionState.maxLinearVelocity"), 200.0f) << what;
        EXPECT_EQ(tqGetAt<tqUint16>(object, at + "motionState.deactivationClass"), 3) << what;
        // Exact comparison holds for 0.1f although it has no exact binary form, because the value
        // is carried over and not computed.
        EXPECT_EQ(tqGetAt<float>(object, at + "motionState.linearDamping"), 0.1f) << what;
        EXPECT_EQ(tqGetAt<float>(object, at + "motionState.angularDamping"), 0.05f) << what;
        tqExpectFloats(tqGetAt<tqTestVector>(object, at + "inertiaAndMassInv"), inertia, what + " inertia");
        tqExpectFloats(tqGetAt<tqTestVector>(object, at + "linearVelocity"), tqTestVector{1, 0, 0, 0}, what);
        tqExpectFloats(tqGetAt<tqTestVector>(object, at + "angularVelocity"), tqTestVector{0, 0, 2, 0}, what);
    }
};

TEST_F(UpdateStep400b2MotionsTest, TheStepHasItsFunctionAndTheMarkedRowsTheirs)
{
    const tqVersionRegistry::VersionStep& step = tqCompat_tq400b1_tq400b2::Step;
    // Pins the step's place in the table of steps, counted from 0.
    EXPECT_EQ(tqVersionRegistry::StaticSteps[7], &step);
    EXPECT_EQ(step.m_customFunction, &tqCompat_tq400b1_tq400b2::update);
    // Row 62, the powered ragdoll modifier, carries its motor settings into its controls; rows 60, 63 and
    // 65 to 67 say what the section header, the rigid-body ragdoll modifier and the variable set lose.
    const std::set<int> marked = {1,  2,  20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35,
                                  36, 37, 38, 39, 40, 41, 45, 46, 47, 49, 50, 60, 62, 63, 65, 66, 67};
    int rows = 0;
    // The table has no stored length here; a row whose old class name is null ends it.
    for (const Row* row = step.m_stepTable->m_patches; row->m_oldClassName != nullptr; ++row)
    {
        // Counting up before the check makes the first row number 1, which is how the marked set
        // numbers them.
        rows++;
        // The check works both ways: a marked row without a function fails, and so does an
        // unmarked row that has one. Inserting a row shifts every number behind it, so the set
        // must then be renumbered.
        EXPECT_EQ(row->m_versionFunction != nullptr, marked.count(rows) == 1)
            << "row " << rows << " " << row->m_oldClassName;
    }
    EXPECT_EQ(rows, 70);
}

TEST_F(UpdateStep400b2MotionsTest, AnEntityTakesItsMotionIn)
{
    const tqVariant body = make("tqRigidBody", "body");
    const tqVariant motion = makeMotion("tqSphereMotion", "motion");
    // This pointer is what makes the body the owner of the motion; the two holders below merely
    // refer to it.
    point(body, "motion", motion.m_object);
    // Two other holders of the motion: a named variant and a keyframed motion that saved it.
    const tqVariant named = make("tqRootLevelContainerNamedVariant", "named");
    m_file->holdVariant(named.m_object, named.m_class, "variant", motion.m_object, motion.m_class);
    const tqVariant keyframed = make("tqKeyframedRigidMotion", "keyframed");
    point(keyframed, "savedMotion", motion.m_object);
    ASSERT_EQ(convert(), TQ_SUCCESS);
    EXPECT_EQ(tqCompat_tq400b1_tq400b2::getPublishedContext(), nullptr)
        << "published only while the step runs";

    // The keyframed motion no entity claimed comes last; the sphere motion is gone.
    ASSERT_EQ(m_file->m_objects.getSize(), 3);
    EXPECT_STREQ(m_file->m_objects[0].m_class->getName(), "tqRigidBody");
    EXPECT_STREQ(m_file->m_objects[1].m_class->getName(), "tqRootLevelContainerNamedVariant");
    EXPECT_STREQ(m_file->m_objects[2].m_class->getName(), "tqKeyframedRigidMotion");
    // Compares the class pointer and not just the name, since both releases have a class of this
    // name and only the new release's descriptor is right.
    EXPECT_EQ(m_file->m_objects[2].m_class, newClass("tqKeyframedRigidMotion"));

    const tqVariant newBody = m_file->m_objects[0];
    // The embedded member has one class whatever motion it was made from, so the kind of motion
    // can be told only by the type value checked next.
    EXPECT_STREQ(newBody.m_class->getMemberByName("motion")->getClass()->getName(), "tqMaxSizeMotion");
    // Inertia (p, p, p, massInv) with p the old particleMinInertiaDiagInv.
    expectMotion(newBody, "motion.", MOTION_SPHERE_INERTIA, tqTestVector{2, 2, 2, 0.25f}, "embedded motion");
    EXPECT_EQ(tqGetAt<tqVariant>(m_file->m_objects[1], "variant").m_object, nullptr)
        << "pointers to it read null";
    EXPECT_EQ(tqGetAt<void*>(m_file->m_objects[2], "savedMotion"), nullptr);
    // The tracker is asked with the old address, which is still a usable key although the motion
    // has left the object list.
    EXPECT_EQ(m_file->m_tracker->getFinishClassName(motion.m_object), nullptr) << "not finished as an object";
}

TEST_F(UpdateStep400b2MotionsTest, AFailingStepFailsTheConversionAndPublishesNothingAfterwards)
{
    // A class that no release describes makes the engine refuse the objects.
    static const tqClass unknown("tqNoSuchClass", nullptr, 16, nullptr, 0, nullptr, 0, nullptr, 0, nullptr,
                                 nullptr, 0, 0);
    // A body with a motion gives the step ordinary objects beside the one that is refused.
    const tqVariant body = make("tqRigidBody", "body");
    point(body, "motion", makeMotion("tqSphereMotion", "motion").m_object);
    m_file->add(&unknown, "unknown");
    EXPECT_EQ(convert(), TQ_FAILURE);
    // The context has to be withdrawn on the failing path as well as on the successful one; a
    // pointer left behind would be seen by the next conversion.
    EXPECT_EQ(tqCompat_tq400b1_tq400b2::getPublishedContext(), nullptr);
}

TEST_F(UpdateStep400b2MotionsTest, MotionsNoEntityClaimsAreConvertedOnTheirOwnAndAppended)
{
    // One motion class, the type value it must receive, and which of the two inertia rules applies
    // to it.
    struct Case
    {
        const char* m_class;
        int m_type;
        bool m_box; // keeps its inertia vector
    };
    const Case cases[] = {
        {"tqSphereMotion", MOTION_SPHERE_INERTIA, false},
        {"tqStabilizedSphereMotion", MOTION_STABILIZED_SPHERE_INERTIA, false},
        {"tqBoxMotion", MOTION_BOX_INERTIA, true},
        {"tqStabilizedBoxMotion", MOTION_STABILIZED_BOX_INERTIA, true},
        {"tqThinBoxMotion", MOTION_THIN_BOX_INERTIA, true},
        {"tqKeyframedRigidMotion", MOTION_KEYFRAMED, false},
        {"tqFixedRigidMotion", MOTION_FIXED, false},
    };
    // Bodies and motions alternate in the input, so finding all motions at the end afterwards
    // proves that they were taken out and appended, not left where they stood.
    for (const Case& c : cases)
    {
        // Its motion pointer is left unset, so this body claims none of the motions around it.
        make("tqRigidBody", "body without motion");
        makeMotion(c.m_class, c.m_class);
    }
    make("tqRigidMotion", "plain rigid motion"); // its row removes it
    make("tqWorldCinfo", "world");
    ASSERT_EQ(convert(), TQ_SUCCESS);

    const int n = int(sizeof(cases) / sizeof(cases[0]));
    // With 7 cases, 16 objects go in: 7 bodies, 7 motions, the plain rigid motion and the world.
    // Of these 15 remain: 7 + 1 that are not motions, then the 7 converted motions.
    ASSERT_EQ(m_file->m_objects.getSize(), n + 1 + n);
    for (int i = 0; i < n + 1; ++i)
    {
        EXPECT_FALSE(tqVersionUtil::isDerivedFrom(m_file->m_objects[i].m_class, "tqMotion")) << i;
    }
    for (const Case& c : cases)
    {
        // The lookup goes by class name, which is unambiguous because each motion class occurs
        // once in the file.
        const tqVariant converted = result(c.m_class);
        EXPECT_EQ(converted.m_class, newClass(c.m_class));
        // Keyframed and fixed motions follow the same rule as spheres: three times
        // particleMinInertiaDiagInv, then massInv.
        const tqTestVector inertia = c.m_box ? tqTestVector{7, 8, 9, 0.25f} : tqTestVector{2, 2, 2, 0.25f};
        expectMotion(converted, "", c.m_type, inertia, c.m_class);
    }
    for (int i = n + 1; i < m_file->m_objects.getSize(); ++i)
    {
        EXPECT_TRUE(tqVersionUtil::isDerivedFrom(m_file->m_objects[i].m_class, "tqMotion"))
            << "appended: " << i;
    }
}

TEST_F(UpdateStep400b2MotionsTest, AMotionOfTheBaseClassGetsTheInvalidType)
{
    const tqVariant motion = make("tqMotion", "motion");
    tqPutAt(motion, "solverData", tqInt32(5));
    ASSERT_EQ(convert(), TQ_SUCCESS);
    const tqVariant converted = result("tqMotion");
    // The base class stands for no particular kind of motion, so it gets 0, and the inertia vector
    // stays all zero.
    EXPECT_EQ(tqGetAt<tqUint8>(converted, "type"), MOTION_INVALID);
    tqExpectFloats(tqGetAt<tqTestVector>(converted, "inertiaAndMassInv"), tqTestVector{0, 0, 0, 0},
                   "no inertia to take");
}

TEST_F(UpdateStep400b2MotionsTest, WorldSimulationTypesAndTheFrameMarker)
{
    // Old and new simulation type, the old synchronize flag, and the snap value expected from that
    // flag.
    struct Case
    {
        int m_old;
        int m_new;
        bool m_synchronize;
        float m_snap;
    };
    // 1-3 discrete kinds, 4-6 continuous kinds, 7-8 back-step kinds, 9 multithreaded. Any other value stays
    // as the layout copy made it, which gives an old value without an item of the new enum 0.
    const Case cases[] = {{0, 0, false, 0.0f}, {1, 1, true, 0.0001f}, {2, 1, false, 0.0f},
                          {3, 1, false, 0.0f}, {4, 2, false, 0.0f},   {5, 2, true, 0.0001f},
                          {6, 2, false, 0.0f}, {7, 0, false, 0.0f},   {8, 0, false, 0.0f},
                          {9, 3, false, 0.0f}, {12, 0, true, 0.0001f}};
    for (const Case& c : cases)
    {
        // A fresh file for each case leaves one world in it, so the lookup by class name cannot
        // return the world of an earlier case.
        newFile();
        const tqVariant world = make("tqWorldCinfo", "world");
        tqPutAt(world, "simulationType", tqUint8(c.m_old));
        tqPutAt(world, "synchronizeFrameAndPhysicsTime", tqBool(c.m_synchronize ? 1 : 0));
        tqPutAt(world, "gravity", tqTestVector{0, -9.8f, 0, 0});
        ASSERT_EQ(convert(), TQ_SUCCESS);
        const tqVariant converted = result("tqWorldCinfo");
        EXPECT_EQ(tqGetAt<tqUint8>(converted, "simulationType"), c.m_new) << "old type " << c.m_old;
        // The snap value follows the old flag alone: cases 1, 5 and 12 set it and get 0.0001
        // although their new types are 1, 2 and 0, and all the others get 0.
        EXPECT_EQ(tqGetAt<float>(converted, "frameMarkerPsiSnap"), c.m_snap) << "old type " << c.m_old;
        EXPECT_EQ(tqGetAt<tqTestVector>(converted, "gravity")[1], -9.8f) << "the layout copy";
    }
}

TEST_F(UpdateStep400b2MotionsTest, TheCharacterRadiusBecomesTheContactAngleSensitivity)
{
    const tqVariant proxy = make("tqCharacterProxyCinfo", "proxy");
    tqPutAt(proxy, "characterRadius", 0.75f);
    // A second float with another value shows that a member keeping its name is not disturbed by
    // the renamed one.
    tqPutAt(proxy, "keepDistance", 0.05f);
    ASSERT_EQ(convert(), TQ_SUCCESS);
    const tqVariant converted = result("tqCharacterProxyCinfo");
    EXPECT_EQ(tqGetAt<float>(converted, "contactAngleSensitivity"), 0.75f);
    EXPECT_EQ(tqGetAt<float>(converted, "keepDistance"), 0.05f);
}

// Member bytes of a converted object, pointers written as the index of their target among the objects.
void dump(const tqArray<tqVariant>& objects, const char* object, const tqClass* klass, std::string& out,
          int depth)
{
    // A struct without a class descriptor adds nothing, and nesting stops at depth 8, which bounds
    // the recursion.
    for (int i = 0; klass != nullptr && depth < 8 && i < klass->getNumMembers(); ++i)
    {
        const tqClassMember& m = klass->getMember(i);
        const char* at = object + m.getOffset();
        // An array size of 0 marks a plain member, which is handled as an array of one.
        const int count = m.getCstyleArraySize() > 0 ? m.getCstyleArraySize() : 1;
        // The name is written for every member, also for kinds that none of the branches below
        // handles. Those show up as a bare "name=", so their contents are not compared.
        out += std::string(" ") + m.getName() + "=";
        if (m.getType() == tqClassMember::TYPE_POINTER)
        {
            for (int e = 0; e < count; ++e)
            {
                void* p = nullptr;
                std::memcpy(&p, at + e * sizeof(void*), sizeof(p));
                // Null gives -1 and a pointer to something outside the object list gives -2; a
                // pointer to the third object gives 2. Raw addresses would differ between two runs
                // even when the objects are equal.
                int index = p == nullptr ? -1 : -2;
                for (int k = 0; k < objects.getSize(); ++k)
                {
                    index = objects[k].m_object == p ? k : index;
                }
                out += std::to_string(index) + ",";
            }
        }
        else if (m.getType() == tqClassMember::TYPE_STRUCT)
        {
            // Elements of an embedded struct array lie one object size apart, and each is written
            // member by member so that padding stays out of the text.
            for (int e = 0; e < count; ++e)
            {
                dump(objects, at + e * m.getClass()->getObjectSize(), m.getClass(), out, depth + 1);
            }
        }
        else if ((m.getType() >= tqClassMember::TYPE_BOOL && m.getType() <= tqClassMember::TYPE_TRANSFORM) ||
                 m.getType() == tqClassMember::TYPE_ENUM)
        {
            // There is no loop over the elements here, as the member's size in bytes sets the
            // whole range.
            for (int b = 0; b < m.getSizeInBytes(); ++b)
            {
                char hex[4];
                // Without the cast to unsigned char, a byte such as 0xFF could be widened as a
                // negative number and print as more than two digits. Two digits and the terminator
                // fit the four-byte buffer.
                std::snprintf(hex, sizeof(hex), "%02x", unsigned(static_cast<unsigned char>(at[b])));
                out += hex;
            }
        }
    }
}

TEST_F(UpdateStep400b2MotionsTest, TwoConversionsOneAfterTheOtherGiveTheSameObjects)
{
    std::string first;
    // Both rounds build the same input in the same order. Anything that the first conversion left
    // behind in shared state and that altered the second would show as a difference in the text.
    for (int round = 0; round < 2; ++round)
    {
        newFile();
        const tqVariant body = make("tqRigidBody", "body");
        const tqVariant other = make("tqRigidBody", "other");
        point(body, "motion", makeMotion("tqBoxMotion", "box").m_object);
        // One motion is claimed by a body and this one is not, so both ways of treating a motion
        // run in each round.
        makeMotion("tqSphereMotion", "loose");
        const tqVariant motor = make("tqPositionConstraintMotor", "motor");
        const tqVariant hinge = make("tqPoweredHingeConstraintData", "hinge");
        point(hinge, "motor", motor.m_object);
        tqPutAt(hinge, "ignoreLimits", tqBool(1));
        tqPutAt(hinge, "basisB.axle", tqTestVector{0, 0, 1, 0});
        const tqVariant plane = make("tqPointToPlaneConstraintData", "plane");
        tqPutAt(plane, "planeNormalA", tqTestVector{3, 4, 1, 0});
        const tqVariant instance = make("tqConstraintInstance", "instance");
        point(instance, "data", plane.m_object);
        point(instance, "entities", body.m_object, 0);
        point(instance, "entities", other.m_object, 1);
        const tqVariant limits = make("tqRagdollLimitsData", "limits");
        tqPutAt(limits, "basisA.twistAxis", tqTestVector{1, 0, 0, 0});
        tqPutAt(limits, "basisA.planeAxis", tqTestVector{0, 1, 0, 0});
        make("tqBreakableConstraintData", "breakable");
        make("tqWorldCinfo", "world");
        ASSERT_EQ(convert(), TQ_SUCCESS);

        std::string text;
        for (const tqVariant& v : m_file->m_objects)
        {
            text += std::string("\n") + v.m_class->getName() + ":";
            dump(m_file->m_objects, static_cast<const char*>(v.m_object), v.m_class, text, 0);
        }
        if (round == 0)
        {
            first = text;
        }
        else
        {
            // The first round only records its text; this comparison in the second is the actual
            // check.
            EXPECT_EQ(text, first);
        }
    }
}
} // namespace
