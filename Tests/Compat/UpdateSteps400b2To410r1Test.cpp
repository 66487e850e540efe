// The version functions and the steps' own functions from "Tarqo-4.0.0-b2" to "Tarqo-4.1.0-r1", run
// through the engine over objects of the real release tables.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Compat/Support/tqSteps4xTestUtil.h"

namespace
{
// Adds nothing to the base fixture; it gives these tests a suite name of their own, while add,
// object, view, run and m_tracker come from tqSteps4xTest.
class UpdateSteps400b2To410r1Test : public tqSteps4xTest
{
};

// Neighbouring releases in this list are joined by one step each: B2 to R400 is step 8 of the
// static steps, R400 to R402 step 9, R402 to R403 step 10, R403 to B410 step 11 and B410 to R410
// step 12.
const char* const B2 = "Tarqo-4.0.0-b2";
const char* const R400 = "Tarqo-4.0.0-r1";
const char* const R402 = "Tarqo-4.0.2-r1";
const char* const R403 = "Tarqo-4.0.3-r1";
const char* const B410 = "Tarqo-4.1.0-b1";
const char* const R410 = "Tarqo-4.1.0-r1";
} // namespace

TEST_F(UpdateSteps400b2To410r1Test, BlendingTransitionKeepsOnlyTheWorldFromModelFlag)
{
    struct Case
    {
        tqUint16 m_old;
        tqUint16 m_new;
    };
    // Bit 0x0010 alone decides the result, and it comes out as the value 1. Old 0x0011 and 0x0010
    // both give 1, while 0x0001 gives 0, so the old lowest bit is not carried over even though the
    // new flag takes its place.
    const Case cases[] = {{0x0011, 1}, {0x0010, 1}, {0x0001, 0}, {0x0002, 0}, {0xFFFF, 1}, {0x0000, 0}};
    for (const Case& c : cases)
    {
        const int i = add(B2, "tqbBlendingTransition");
        view(object(i), "flags").asUint16() = c.m_old;
    }
    ASSERT_EQ(run(B2, R400), TQ_SUCCESS);
    // The objects were added in the order of the cases and nothing else was added, so the index of
    // a case is also the index of its object.
    for (int i = 0; i < int(sizeof(cases) / sizeof(cases[0])); ++i)
    {
        EXPECT_STREQ(object(i).m_class->getName(), "tqbBlendingTransitionEffect");
        EXPECT_EQ(view(object(i), "flags").asUint16(), cases[i].m_new) << "old flags " << cases[i].m_old;
    }
}

TEST_F(UpdateSteps400b2To410r1Test, BlenderWeightBecomesWhetherItIsComputed)
{
    // The result is whether the weight differs from zero. Negative zero equals zero and gives 0,
    // while -3 and NaN give 1; a test for greater than zero would get both of those wrong, and a
    // test of the raw bits would get -0.0 wrong.
    const float weights[] = {0.0f, 0.5f, -0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN()};
    const tqBool expected[] = {0, 1, 0, 1, 1};
    for (float w : weights)
    {
        view(object(add(B2, "tqbBlenderGenerator")), "autoComputeSecondGeneratorWeight").asReal() = w;
    }
    ASSERT_EQ(run(B2, R400), TQ_SUCCESS);
    for (int i = 0; i < 5; ++i)
    {
        // The member keeps its name but changes its type, so it is written as a real before the
        // step and read as a bool after it.
        EXPECT_EQ(view(object(i), "autoComputeSecondGeneratorWeight").asBool(), expected[i]) << weights[i];
    }
}

// Every shape goes through the tqShape row (the cylinder through its own): the integer becomes a
// pointer-sized value that reads back as the same integer.
TEST_F(UpdateSteps400b2To410r1Test, ShapeUserDataIsWidenedToAPointerSizedValue)
{
    const char* shapes[] = {"tqSphereShape", "tqBoxShape", "tqCylinderShape"};
    // The value -2 shows that the widening keeps the sign: with zeros in the upper half, a 64-bit
    // pointer would read back as 4294967294.
    const tqInt32 values[] = {0x12345678, -2, 7};
    for (int k = 0; k < 3; ++k)
    {
        tqMemberAccess userData = view(object(add(B2, shapes[k])), "userData");
        EXPECT_EQ(userData.getClassMember().getSizeInBytes(), 4);
        userData.asInt32() = values[k];
    }
    ASSERT_EQ(run(B2, R400), TQ_SUCCESS);
    for (int k = 0; k < 3; ++k)
    {
        // Looked up again after the run, because the member now belongs to the class of the new
        // release and has another size.
        tqMemberAccess userData = view(object(k), "userData");
        EXPECT_STREQ(object(k).m_class->getName(), shapes[k]);
        // Has to hold before asPointer is used, which reads a whole pointer from the member.
        ASSERT_EQ(userData.getClassMember().getSizeInBytes(), int(sizeof(void*)));
        EXPECT_EQ(reinterpret_cast<tqInt64>(userData.asPointer()), tqInt64(values[k])) << shapes[k];
    }
}

// A loaded lock is free: owned by no thread (0xFFFFFFF1), no count, no bits; in a world object too.
TEST_F(UpdateSteps400b2To410r1Test, MultiThreadLocksStartFree)
{
    const int lock = add(B2, "tqMultiThreadLock");
    const int body = add(B2, "tqRigidBody");
    // Covers a lock that is an object of its own and one embedded in a rigid body, which is
    // reached only through the object around it.
    for (const tqVariant& l : {object(lock), embedded(object(body), "multithreadLock")})
    {
        // Values that differ from the expected ones, so the check fails if the step merely copies
        // the old thread and count.
        view(l, "threadId").asUint32() = 1234;
        view(l, "lockCount").asInt32() = 5;
    }
    ASSERT_EQ(run(B2, R400), TQ_SUCCESS);
    for (const tqVariant& l : {object(lock), embedded(object(body), "multithreadLock")})
    {
        EXPECT_EQ(view(l, "threadId").asUint32(), 0xFFFFFFF1u);
        // The count was written as 32 bits above. The size is asserted first so that the 16-bit
        // read below matches the member.
        ASSERT_EQ(view(l, "lockCount").getClassMember().getSizeInBytes(), 2) << "16 bits in 4.0.0-r1";
        EXPECT_EQ(view(l, "lockCount").asInt16(), 0);
        EXPECT_EQ(view(l, "lockBitStack").asUint16(), 0);
    }
}

// The behavior's root follows the generator through every later replacement of it (the clip
// generator is copied again by the steps to 4.5.0-b1).
TEST_F(UpdateSteps400b2To410r1Test, CharacterDataBecomesABehaviorWhoseRootFollowsItsGenerator)
{
    const int character = add(R400, "tqbCharacterData");
    const int clip = add(R400, "tqbClipGenerator");
    point(object(character), "generator", object(clip));
    view(object(clip), "playbackSpeed").asReal() = 1.5f;
    ASSERT_EQ(run(R400, R402), TQ_SUCCESS);
    EXPECT_STREQ(object(character).m_class->getName(), "tqbBehavior");
    EXPECT_EQ(view(object(character), "rootGenerator").asPointer(), object(clip).m_object);
    // The location of the pointer, not just its value, must have been reported to the tracker; the
    // later steps in this test need it to redirect the pointer.
    EXPECT_TRUE(m_tracker.reported(&view(object(character), "rootGenerator").asPointer()));

    const void* beforeLaterSteps = object(clip).m_object;
    // Runs steps 10 to 13 in one go, from 4.0.2-r1 to 4.5.0-b1.
    ASSERT_EQ(run(R402, "Tarqo-4.5.0-b1"), TQ_SUCCESS);
    // Makes the next check mean something: if the generator had stayed at its address, a root
    // pointer that nobody updated would pass as well.
    EXPECT_NE(object(clip).m_object, beforeLaterSteps) << "copied again";
    EXPECT_EQ(view(object(character), "rootGenerator").asPointer(), object(clip).m_object);
    EXPECT_EQ(view(object(clip), "playbackSpeed").asReal(), 1.5f);
}

TEST_F(UpdateSteps400b2To410r1Test, Step9CopiesTransitionFlagsAndMovesFootIkGains)
{
    const int transition = add(R400, "tqbBlendingTransitionEffect");
    const int foot = add(R400, "tqbFootIkModifier");
    // A pattern with bits set in all four hex digits, so a step that kept only some of the flags
    // would be noticed.
    view(object(transition), "flags").asUint16() = 0xABCD;
    const char* gains[] = {"onOffGain", "ascendingGain", "standAscendingGain", "descendingGain"};
    for (int k = 0; k < 4; ++k)
    {
        // Gives 0.25, 0.5, 0.75 and 1.0. The four values differ, so swapped gains would show, and
        // they are exact in binary, so they can be compared for equality.
        view(object(foot), gains[k]).asReal() = 0.25f * float(k + 1);
    }
    view(object(foot), "maxFootHeightMS").asReal() = 9.0f;
    ASSERT_EQ(run(R400, R402), TQ_SUCCESS);
    EXPECT_EQ(view(object(transition), "flags").asUint16(), 0xABCD);
    // The four gains move from the modifier itself into its embedded member "gains" and keep their
    // names, so one list of names serves both sides.
    const tqVariant newGains = embedded(object(foot), "gains");
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(view(newGains, gains[k]).asReal(), 0.25f * float(k + 1)) << gains[k];
    }
    EXPECT_EQ(view(object(foot), "maxFootHeightMS").asReal(), 9.0f) << "copied by the layout";
}

// Step 9's own function renames the class names that root-level containers hold.
TEST_F(UpdateSteps400b2To410r1Test, Step9RenamesTheClassNamesOfNamedVariants)
{
    // Takes index 0, which makes the named variant below object 1. The test sets no link between
    // the two.
    const int container = add(R400, "tqRootLevelContainer");
    const tqVariant entry = object(add(R400, "tqRootLevelContainerNamedVariant"));
    // A writable local array, not a literal: the last check of the test can then tell whether the
    // step gave the member another text or overwrote this one in place.
    char oldName[] = "tqbCharacterData";
    view(entry, "className").asCstring() = oldName;
    (void)container;
    ASSERT_EQ(run(R400, R402), TQ_SUCCESS);
    EXPECT_STREQ(view(object(1), "className").asCstring(), "tqbBehavior");
    EXPECT_STREQ(oldName, "tqbCharacterData") << "the file's text stays";
}

// The transition's event became its id: the first word of each element is carried over.
TEST_F(UpdateSteps400b2To410r1Test, Step10CarriesTransitionEventIdsAndClearsTheSpecialEvents)
{
    const int info = add(R402, "tqbStateMachineStateInfo");
    const int machine = add(R402, "tqbStateMachine");
    const tqClass* transitionClass = classOf(R402, "tqbStateMachineTransitionInfo");
    ASSERT_NE(transitionClass, nullptr);
    // The first two go to the state's transitions and the third to the global one. The negative id
    // shows that the sign survives.
    const tqInt32 ids[] = {7, -3, 11};
    char* transitions = static_cast<char*>(giveArray(object(info), "transitions", 2));
    char* global = static_cast<char*>(giveArray(object(machine), "globalTransitions", 1));
    ASSERT_TRUE(transitions != nullptr && global != nullptr);
    // The elements have no C++ type here, so their addresses are computed from the size the old
    // class reports: element k lies k * stride bytes into the array.
    const int stride = transitionClass->getObjectSize();
    for (int k = 0; k < 2; ++k)
    {
        const tqVariant t(transitions + k * stride, transitionClass);
        view(embedded(t, "event"), "id").asInt32() = ids[k];
        // An ordinary member next to the event, set to 100 and 101, to show that the elements keep
        // their order and their other contents.
        view(t, "toState").asInt32() = 100 + k;
    }
    view(embedded(tqVariant(global, transitionClass), "event"), "id").asInt32() = ids[2];

    ASSERT_EQ(run(R402, R403), TQ_SUCCESS);
    // The new elements have to be read with the class of the new release, for their size as well
    // as their members: the id is now the member eventId and no longer lies in an embedded event.
    const tqClass* newTransition = classOf(R403, "tqbStateMachineTransitionInfo");
    ASSERT_NE(newTransition, nullptr);
    // Seen as an array of char only to get at the storage. getSize still counts transitions, not
    // bytes, while begin() + n moves by n bytes, hence the multiplication by the object size.
    tqArray<char>& newTransitions = view(object(info), "transitions").asArray<char>();
    ASSERT_EQ(newTransitions.getSize(), 2);
    for (int k = 0; k < 2; ++k)
    {
        const tqVariant t(newTransitions.begin() + k * newTransition->getObjectSize(), newTransition);
        EXPECT_EQ(view(t, "eventId").asInt32(), ids[k]);
        EXPECT_EQ(view(t, "toState").asInt32(), 100 + k);
    }
    tqArray<char>& newGlobal = view(object(machine), "globalTransitions").asArray<char>();
    ASSERT_EQ(newGlobal.getSize(), 1);
    EXPECT_EQ(view(tqVariant(newGlobal.begin(), newTransition), "eventId").asInt32(), ids[2]);
    // Neither of the two members was set before the run; the step has to give both of them -1.
    EXPECT_EQ(view(object(machine), "returnToPreviousStateEventId").asInt32(), -1);
    EXPECT_EQ(view(object(machine), "randomTransitionEventId").asInt32(), -1);
}

// Only a spatial deactivator keeps the integrate counter the layout copy gives (0 here); an entity
// without one, or with any other kind, starts it at 255.
TEST_F(UpdateSteps400b2To410r1Test, DeactivationCounterIs255UnlessTheDeactivatorIsSpatial)
{
    struct Case
    {
        const char* m_deactivator; // null: none
        tqUint8 m_counter;
    };
    const Case cases[] = {
        {nullptr, 255}, {"tqSpatialRigidBodyDeactivator", 0}, {"tqFakeRigidBodyDeactivator", 255}};
    // Bodies and deactivators share one run of indices, so the body indices must be remembered.
    // The bodies get 0, 1 and 3, and the deactivators of the last two cases get 2 and 4.
    std::vector<int> bodies;
    for (const Case& c : cases)
    {
        bodies.push_back(add(R403, "tqRigidBody"));
        if (c.m_deactivator != nullptr)
        {
            point(object(bodies.back()), "deactivator", object(add(R403, c.m_deactivator)));
        }
    }
    ASSERT_EQ(run(R403, B410), TQ_SUCCESS);
    for (int k = 0; k < 3; ++k)
    {
        // The counter lies in the motion embedded in the body, although the deactivator that
        // decides its value hangs on the body itself.
        const tqVariant motion = embedded(object(bodies[std::size_t(k)]), "motion");
        EXPECT_EQ(view(motion, "deactivationIntegrateCounter").asUint8(), cases[k].m_counter)
            << (cases[k].m_deactivator != nullptr ? cases[k].m_deactivator : "no deactivator");
    }
}

// The child shapes go into an array whose storage the tracker owns, each location recorded: a child
// that the step replaces (a nested list) is reached through its new address.
TEST_F(UpdateSteps400b2To410r1Test, ConvexListChildrenBecomeTrackedShapePointers)
{
    const int list = add(R403, "tqConvexListShape");
    const int sphere = add(R403, "tqSphereShape");
    const int nested = add(R403, "tqConvexListShape");
    const int empty = add(R403, "tqConvexListShape");
    view(object(sphere), "radius").asReal() = 0.5f;
    const tqClass* infoClass = classOf(R403, "tqListShapeChildInfo");
    ASSERT_NE(infoClass, nullptr);
    char* children = static_cast<char*>(giveArray(object(list), "childInfo", 2));
    ASSERT_NE(children, nullptr);
    const tqVariant first(children, infoClass);
    // The second element starts one old object size after the first.
    const tqVariant second(children + infoClass->getObjectSize(), infoClass);
    point(first, "shape", object(sphere));
    point(second, "shape", object(nested));
    view(second, "collisionFilterInfo").asUint32() = 3;
    // Kept to prove below that the nested list really moved; otherwise the check of shapes[1]
    // would also pass with a pointer that was never updated.
    const void* oldNested = object(nested).m_object;

    ASSERT_EQ(run(R403, B410), TQ_SUCCESS);
    tqArray<void*>& shapes = view(object(list), "childShapes").asArray<void*>();
    ASSERT_EQ(shapes.getSize(), 2);
    // Capacity 2 in the low bits, with the two top bits set as flags.
    EXPECT_EQ(shapes.getCapacityAndFlags(), tqInt32(0xC0000002u));
    EXPECT_EQ(shapes[0], object(sphere).m_object);
    EXPECT_NE(object(nested).m_object, oldNested) << "the nested list is copied";
    // The slot must hold the address the nested list has after the step, not the one stored in the
    // old child info.
    EXPECT_EQ(shapes[1], object(nested).m_object);
    const tqLoggingTracker::Chunk* storage = m_tracker.chunkAt(shapes.begin());
    ASSERT_NE(storage, nullptr) << "the tracker owns the storage";
    // One pointer for each of the two children, 16 bytes where pointers take 8.
    EXPECT_EQ(storage->m_size, 2 * int(sizeof(void*)));
    EXPECT_EQ(storage->m_memoryClass, TQ_MEMORY_CLASS_ARRAY);
    EXPECT_TRUE(m_tracker.reported(&shapes[0]));
    EXPECT_TRUE(m_tracker.reported(&shapes[1]));
    // The test never sets a radius on the list itself, so 0.5 can only have come from the sphere,
    // its first child.
    EXPECT_EQ(view(object(list), "radius").asReal(), 0.5f) << "the first child's";

    // Without children no storage is allocated: the array is null and empty, and it does not own
    // anything. There is no first child to take a radius from either, so the copied one stays.
    tqArray<void*>& none = view(object(empty), "childShapes").asArray<void*>();
    EXPECT_EQ(none.getSize(), 0);
    EXPECT_EQ(none.begin(), nullptr);
    EXPECT_FALSE(none.isOwned());
    EXPECT_EQ(view(object(empty), "radius").asReal(), 0.0f) << "the copied radius";
}

TEST_F(UpdateSteps400b2To410r1Test, AnimationTypeIsNamedAfterTheClass)
{
    struct Case
    {
        const char* m_class;
        int m_type; // items of tqSkeletalAnimation::Type in 4.1.0-b1
    };
    // The test sets no member on these objects, so the expected number follows from the class
    // alone, such as 3 for the wavelet animation.
    const Case cases[] = {{"tqInterleavedSkeletalAnimation", 1},
                          {"tqDeltaCompressedSkeletalAnimation", 2},
                          {"tqWaveletSkeletalAnimation", 3}};
    for (const Case& c : cases)
    {
        add(R403, c.m_class);
    }
    ASSERT_EQ(run(R403, B410), TQ_SUCCESS);
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_STREQ(object(k).m_class->getName(), cases[k].m_class);
        EXPECT_EQ(view(object(k), "type").asInt32(), cases[k].m_type) << cases[k].m_class;
    }
}

// The shape counts that replace numShapes start at 0, in the subparts of a mesh shape too. The shapes
// subpart of 4.1.0-r1 has no such count and is left alone.
TEST_F(UpdateSteps400b2To410r1Test, Step12ClearsTheTriangleShapeCountsOfMeshSubparts)
{
    const int mesh = add(B410, "tqExtendedMeshShape");
    // The same class as an object of its own, so the count is checked both for a subpart that
    // stands alone and for those held in a mesh's array.
    const int loose = add(B410, "tqExtendedMeshShapeTrianglesSubpart");
    const tqClass* triangles = classOf(B410, "tqExtendedMeshShapeTrianglesSubpart");
    ASSERT_NE(triangles, nullptr);
    char* parts = static_cast<char*>(giveArray(object(mesh), "trianglesSubparts", 2));
    ASSERT_NE(parts, nullptr);
    for (int k = 0; k < 2; ++k)
    {
        // The values 30 and 31 tell the two subparts apart and show that clearing the count leaves
        // the neighbouring members as they were.
        view(tqVariant(parts + k * triangles->getObjectSize(), triangles), "numVertices").asInt32() = 30 + k;
    }
    view(object(loose), "numVertices").asInt32() = 5;
    giveArray(object(mesh), "shapesSubparts", 1);

    // A copy that held stale bytes where numTriangleShapes lands would show here.
    ASSERT_EQ(run(B410, R410), TQ_SUCCESS);
    // Both the size and the members of a subpart are taken from the new release here, as the old
    // stride need not fit the new array.
    const tqClass* newTriangles = classOf(R410, "tqExtendedMeshShapeTrianglesSubpart");
    tqArray<char>& newParts = view(object(mesh), "trianglesSubparts").asArray<char>();
    ASSERT_EQ(newParts.getSize(), 2);
    for (int k = 0; k < 2; ++k)
    {
        const tqVariant part(newParts.begin() + k * newTriangles->getObjectSize(), newTriangles);
        EXPECT_EQ(view(part, "numTriangleShapes").asInt32(), 0);
        EXPECT_EQ(view(part, "numVertices").asInt32(), 30 + k);
    }
    EXPECT_EQ(view(object(loose), "numTriangleShapes").asInt32(), 0);
    EXPECT_EQ(view(object(mesh), "shapesSubparts").asArray<char>().getSize(), 1);
}

// The subpart functions as the table holds them, over a new subpart whose count still holds bytes: the
// triangles count is cleared; the shapes subpart of 4.1.0-r1 has no count to clear and keeps its bytes.
TEST_F(UpdateSteps400b2To410r1Test, Step12SubpartFunctionsClearOnlyTheCountsThatReplaceNumShapes)
{
    // Rows 0 and 1 here are rows 1 and 2 in the 1-based numbering of the table test, which lists
    // both as having functions. The names are asserted first, since the loop below relies on this
    // order.
    const tqVersionRegistry::ClassPatch* rows = tqVersionRegistry::StaticSteps[12]->m_stepTable->m_patches;
    ASSERT_STREQ(rows[0].m_oldClassName, "tqExtendedMeshShapeShapesSubpart");
    ASSERT_STREQ(rows[1].m_oldClassName, "tqExtendedMeshShapeTrianglesSubpart");
    for (int r = 0; r < 2; ++r)
    {
        ASSERT_NE(rows[r].m_versionFunction, nullptr);
        // The old and the new object are both built directly, each from its own release. No step
        // runs, so whatever changes in the new object is the work of the version function alone.
        const int before = add(B410, rows[r].m_oldClassName);
        const int after = add(R410, rows[r].m_oldClassName);
        // Not zero, so a function that carried the old count over instead of clearing it would
        // fail the check for 0.
        view(object(before), "numShapes").asInt32() = 4;
        tqVariant newObject = object(after);
        // Fills the whole new object with a known byte, so that a write to any part of it can be
        // seen.
        std::memset(newObject.m_object, 0x5A, std::size_t(newObject.m_class->getObjectSize()));
        // A snapshot from before the call, compared with the object byte by byte at the end.
        std::vector<char> bytes(static_cast<char*>(newObject.m_object),
                                static_cast<char*>(newObject.m_object) + newObject.m_class->getObjectSize());
        tqVariant oldObject = object(before);
        rows[r].m_versionFunction(oldObject, newObject, m_tracker);
        if (r == 1)
        {
            EXPECT_EQ(view(newObject, "numTriangleShapes").asInt32(), 0);
            // Puts the four bytes of the count back to the fill pattern once they have been
            // checked. The comparison below then covers the rest of the subpart and fails if the
            // function changed anything besides the count.
            view(newObject, "numTriangleShapes").asInt32() = 0x5A5A5A5A;
        }
        // For the shapes subpart nothing was put back, so its function must have left every byte
        // as it was.
        EXPECT_EQ(std::memcmp(bytes.data(), newObject.m_object, bytes.size()), 0) << rows[r].m_oldClassName;
    }
}
