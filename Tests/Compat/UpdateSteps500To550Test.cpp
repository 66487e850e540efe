/*
 * Each test follows one path: make() builds an object with the older release's class, tqPutAt() or
 * an array helper fills the members the step has to move, convert() runs the step between two
 * named versions, and result() finds the converted object by class name. Where a class occurs
 * twice, result() takes an index in creation order. The conversion is checked with ASSERT_EQ,
 * since the reads after it mean nothing if it failed. Within a test, members that could be
 * confused get different values, so that a swap shows.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Compat/Support/tqStepsTo610Fixture.h"

// The version functions of the steps from "Tarqo-5.0.0-b1" to "Tarqo-5.5.0-r1" on objects of the real
// release tables: members set by name, one step run through the engine, members read back by name.

namespace
{
// TEST_F takes the suite name from the class, so this empty class only gives the tests here a name
// of their own; the helpers come from the base.
class UpdateSteps500To550Test : public tqStepsTo610Fixture
{
};

TEST_F(UpdateSteps500To550Test, PoseMatchingModeKeepsItsValue)
{
    const tqVariant g = make("Tarqo-5.0.0-b1", "tqbPoseMatchingGenerator", "generator");
    tqPutAt<tqInt8>(g, "mode", 1);
    ASSERT_EQ(convert("Tarqo-5.0.0-b1", "Tarqo-5.0.0-r1"), TQ_SUCCESS);
    EXPECT_EQ(tqGetAt<tqInt8>(result("tqbPoseMatchingGenerator"), "mode"), 1);
}

// A part rotated 90 degrees about z and moved to (1, 2, 3): the quaternion is that of the transposed
// rotation, -90 degrees about z, worked out by hand.
TEST_F(UpdateSteps500To550Test, ShapesSubpartsBecomeQuaternionAndTranslation)
{
    // The columns send x to y and y to -x, which is the +90 degree turn; the last argument is the
    // translation with w = 1.
    const tqTestTransform moved =
        tqTestFrame(tqTestColumns({0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}), {1, 2, 3, 1});
    const tqVariant mesh = make("Tarqo-5.1.0-r1", "tqpExtendedMeshShape", "mesh");
    // Only element 1 is filled, so a conversion that handled just the first element, or stepped
    // with the wrong element size, would miss the values.
    fillStructArray(mesh, "shapesSubparts", 2);
    tqPutAt(element(mesh, "shapesSubparts", 1), "transform", moved);
    const tqVariant loose = make("Tarqo-5.1.0-r1", "tqpExtendedMeshShapeShapesSubpart", "loose");
    tqPutAt(loose, "transform", moved);

    ASSERT_EQ(convert("Tarqo-5.1.0-r1", "Tarqo-5.5.0-b1"), TQ_SUCCESS);
    const tqVariant newMesh = result("tqpExtendedMeshShape");
    ASSERT_EQ(arraySize(newMesh, "shapesSubparts"), 2);
    // sin 45 = cos 45 = 0.70710677. For -90 degrees the half angle is -45, so the quaternion is
    // (0, 0, sin -45, cos -45) = (0, 0, -h, h).
    const float h = 0.70710677f;
    for (const tqVariant& part :
         {element(newMesh, "shapesSubparts", 1), result("tqpExtendedMeshShapeShapesSubpart")})
    {
        tqExpectFloats(tqGetAt<tqTestVector>(part, "translation"), {1, 2, 3, 1}, "translation");
        tqExpectFloats(tqGetAt<tqTestVector>(part, "rotation"), {0, 0, -h, h}, "rotation");
    }
    // The untouched part had a zero transform: a zero translation.
    tqExpectFloats(tqGetAt<tqTestVector>(element(newMesh, "shapesSubparts", 0), "translation"), {0, 0, 0, 0},
                   "first part");
}

TEST_F(UpdateSteps500To550Test, CatchFallEventAndHandsAndNarrowedIndices)
{
    const tqVariant m = make("Tarqo-5.1.0-r1", "tqbCatchFallModifier", "catch");
    // The id sits in a nested event struct in the older class and in a flat member,
    // catchFallDoneEventId, in the newer one.
    tqPutAt<tqInt32>(m, "catchFallDoneEvent.id", 77);
    tqPutAt<tqInt16>(m, "catchFallDirectionRagdollBone", 3);
    // The index shrinks from 32 to 16 bits and the upper half is dropped: 0x00010005 (65541)
    // arrives as 5.
    tqPutAt<tqInt32>(m, "velocityRagdollBoneIndex", 0x00010005);
    tqPutAt<tqInt32>(m, "raycastLayer", 9);
    tqPutAt<tqInt16>(m, "handIndex", 4, 0);
    tqPutAt<tqInt16>(m, "handIndex", 6, 1);
    ASSERT_EQ(convert("Tarqo-5.1.0-r1", "Tarqo-5.5.0-b1"), TQ_SUCCESS);
    const tqVariant n = result("tqbCatchFallModifier");
    EXPECT_EQ(tqGetAt<tqInt32>(n, "catchFallDoneEventId"), 77);
    EXPECT_EQ(tqGetAt<tqInt16>(n, "catchFallDirectionRagdollBoneIndex"), 3);
    EXPECT_EQ(tqGetAt<tqInt16>(n, "velocityRagdollBoneIndex"), 5);
    EXPECT_EQ(tqGetAt<tqInt16>(n, "raycastLayer"), 9);
    const struct
    {
        const char* m_hand;
        tqInt16 m_index;
    } hands[] = {{"leftHand", 4}, {"rightHand", 6}};
    for (const auto& hand : hands)
    {
        const std::string p = hand.m_hand;
        EXPECT_EQ(tqGetAt<tqInt16>(n, p + ".handIndex"), hand.m_index) << p;
        // The older class has one index per hand, which fills both handIndex and the track index,
        // so 4 gives 4 and 4, and 6 gives 6 and 6.
        EXPECT_EQ(tqGetAt<tqInt16>(n, p + ".handIkTrackIndex"), hand.m_index) << p;
        // The test sets nothing for the shoulder and ankle indices; they are expected as 0xFFFF,
        // the 16-bit pattern of -1.
        EXPECT_EQ(tqGetAt<tqUint16>(n, p + ".animShoulderIndex"), 0xFFFF) << p;
        EXPECT_EQ(tqGetAt<tqUint16>(n, p + ".ragdollShoulderIndex"), 0xFFFF) << p;
        EXPECT_EQ(tqGetAt<tqUint16>(n, p + ".ragdollAnkleIndex"), 0xFFFF) << p;
    }
}

TEST_F(UpdateSteps500To550Test, HandIkHandsGetTheirTrackIndex)
{
    const tqVariant m = make("Tarqo-5.1.0-r1", "tqbHandIkModifier", "handIk");
    fillStructArray(m, "hands", 2);
    tqPutAt<tqInt16>(element(m, "hands", 0), "handIndex", 3);
    tqPutAt<tqInt16>(element(m, "hands", 1), "handIndex", 8);
    ASSERT_EQ(convert("Tarqo-5.1.0-r1", "Tarqo-5.5.0-b1"), TQ_SUCCESS);
    const tqVariant n = result("tqbHandIkModifier");
    ASSERT_EQ(arraySize(n, "hands"), 2);
    EXPECT_EQ(tqGetAt<tqInt16>(element(n, "hands", 0), "handIkTrackIndex"), 3);
    EXPECT_EQ(tqGetAt<tqInt16>(element(n, "hands", 1), "handIkTrackIndex"), 8);
    // The streamed m_texts[0] is evaluated only when the check fails, that is when a report
    // exists, so it never indexes an empty list.
    EXPECT_TRUE(m_system.m_reports.m_texts.empty()) << m_system.m_reports.m_texts[0];
}

// A hand met as an object of its own is reported with the site the release named, and left as the
// layout copy made it.
TEST_F(UpdateSteps500To550Test, ALooseHandIkHandIsReported)
{
    const tqVariant h = make("Tarqo-5.1.0-r1", "tqbHandIkModifierHand", "hand");
    tqPutAt<tqInt16>(h, "handIndex", 5);
    ASSERT_EQ(convert("Tarqo-5.1.0-r1", "Tarqo-5.5.0-b1"), TQ_SUCCESS);
    EXPECT_EQ(tqGetAt<tqInt16>(result("tqbHandIkModifierHand"), "handIndex"), 5);
    // The 5 in handIndex must not be carried over here: the copy to the track index is made for
    // hands inside a modifier's array, not for a loose one.
    EXPECT_EQ(tqGetAt<tqInt16>(result("tqbHandIkModifierHand"), "handIkTrackIndex"), -1) << "its default";
    ASSERT_EQ(m_system.m_reports.m_texts.size(), 1u);
    EXPECT_TRUE(m_system.m_reports.contains("tqCompat_tq510r1_tq550b1(192)"));
    EXPECT_TRUE(m_system.m_reports.contains("[0x2D9A6F3E]"));
    EXPECT_TRUE(m_system.m_reports.contains("This function should never be called."));
}

TEST_F(UpdateSteps500To550Test, JigglerFractionsAnimationTracksAndBindings)
{
    const tqVariant j = make("Tarqo-5.1.0-r1", "tqbJigglerGroup", "jiggler");
    tqPutAt<float>(j, "maxBoneLengthFraction", 1.5f);
    tqPutAt<float>(j, "minBoneLengthFraction", 0.25f);
    const tqVariant a = make("Tarqo-5.1.0-r1", "tqaSkeletalAnimation", "animation");
    tqPutAt<tqInt32>(a, "numberOfTracks", 12);
    const tqVariant i = make("Tarqo-5.1.0-r1", "tqaInterleavedSkeletalAnimation", "interleaved");
    tqPutAt<tqInt32>(i, "numberOfTracks", 40);
    const tqVariant b = make("Tarqo-5.1.0-r1", "tqaAnimationBinding", "binding");
    // Three 2-byte elements; the address is kept to compare with the converted array, which must
    // point at the same storage instead of a copy.
    char* indices = fillArray(b, "animationTrackToBoneIndices", 3, 2);
    ASSERT_EQ(convert("Tarqo-5.1.0-r1", "Tarqo-5.5.0-b1"), TQ_SUCCESS);

    EXPECT_EQ(tqGetAt<float>(result("tqbJigglerGroup"), "maxElongation"), 1.5f);
    EXPECT_EQ(tqGetAt<float>(result("tqbJigglerGroup"), "maxCompression"), 0.25f);
    EXPECT_EQ(tqGetAt<tqInt32>(result("tqaSkeletalAnimation"), "numberOfTransformTracks"), 12);
    EXPECT_EQ(tqGetAt<tqInt32>(result("tqaInterleavedSkeletalAnimation"), "numberOfTransformTracks"), 40);
    const tqVariant nb = result("tqaAnimationBinding");
    EXPECT_EQ(arrayData(nb, "transformTrackToBoneIndices"), indices) << "the file's storage, shared";
    EXPECT_EQ(arraySize(nb, "transformTrackToBoneIndices"), 3);
}

TEST_F(UpdateSteps500To550Test, HeightFieldTreeKeepsItsChildShape)
{
    const tqVariant t = make("Tarqo-5.5.0-b1", "tqpTriSampledHeightFieldBvTreeShape", "tree");
    const tqVariant other = make("Tarqo-5.5.0-b1", "tqpTriSampledHeightFieldBvTreeShape", "other");
    point(t, "child.childShape", other.m_object);
    ASSERT_EQ(convert("Tarqo-5.5.0-b1", "Tarqo-5.5.0-b2"), TQ_SUCCESS);
    // The other tree was copied as well: the pointer in the renamed container follows it.
    const tqVariant newOther = result("tqpTriSampledHeightFieldBvTreeShape", 1);
    // This makes the next check count: had the other tree not moved, a pointer merely copied would
    // pass as well.
    EXPECT_NE(newOther.m_object, other.m_object);
    EXPECT_EQ(tqGetAt<void*>(result("tqpTriSampledHeightFieldBvTreeShape"), "childContainer.childShape"),
              newOther.m_object);
}

// Knee cosines become degrees; cosines of magnitude 1 or more take the nearer end of the range.
TEST_F(UpdateSteps500To550Test, KneeCosinesBecomeDegreesAndGainsAreRenamed)
{
    // The result is acos of the cosine in degrees, so 0.5 gives 60; 2 counts as 1 and gives 0, -3
    // counts as -1 and gives 180.
    const struct
    {
        float m_cosine;
        float m_degrees;
    } cases[] = {{1.0f, 0.0f}, {-1.0f, 180.0f}, {0.5f, 60.0f}, {0.0f, 90.0f}, {2.0f, 0.0f}, {-3.0f, 180.0f}};
    const int n = int(sizeof(cases) / sizeof(cases[0]));
    const tqVariant m = make("Tarqo-5.5.0-b2", "tqbFootIkModifier", "footIk");
    fillStructArray(m, "legs", n);
    for (int i = 0; i < n; ++i)
    {
        tqPutAt<float>(element(m, "legs", i), "cosineMaxKneeAngle", cases[i].m_cosine);
        // The minimum takes the table backwards, so the two angles of a leg differ: leg 2 has
        // cosines 0.5 and 0, hence 60 and 90 degrees.
        tqPutAt<float>(element(m, "legs", i), "cosineMinKneeAngle", cases[n - 1 - i].m_cosine);
    }
    tqPutAt<float>(m, "gains.pelvisFeedbackGain", 0.75f);
    const tqVariant c = make("Tarqo-5.5.0-b2", "tqbFootIkControlsModifier", "controls");
    tqPutAt<float>(c, "controlData.gains.pelvisFeedbackGain", 0.125f);
    ASSERT_EQ(convert("Tarqo-5.5.0-b2", "Tarqo-5.5.0-r1"), TQ_SUCCESS);

    const tqVariant nm = result("tqbFootIkModifier");
    ASSERT_EQ(arraySize(nm, "legs"), n);
    for (int i = 0; i < n; ++i)
    {
        EXPECT_NEAR(tqGetAt<float>(element(nm, "legs", i), "maxKneeAngleDegrees"), cases[i].m_degrees, 1e-4f)
            << i;
        EXPECT_NEAR(tqGetAt<float>(element(nm, "legs", i), "minKneeAngleDegrees"), cases[n - 1 - i].m_degrees,
                    1e-4f)
            << i;
    }
    EXPECT_EQ(tqGetAt<float>(nm, "gains.worldFromModelFeedbackGain"), 0.75f);
    EXPECT_EQ(
        tqGetAt<float>(result("tqbFootIkControlsModifier"), "controlData.gains.worldFromModelFeedbackGain"),
        0.125f);
}

TEST_F(UpdateSteps500To550Test, LookAtAnglesInDegreesAndJigglerAlignment)
{
    const tqVariant l = make("Tarqo-5.5.0-b2", "tqbLookAtModifier", "lookAt");
    tqPutAt<float>(l, "targetGain", 0.3f);
    tqPutAt<float>(l, "lookAtGain", 0.07f);
    // Limits go from radians to degrees: 1 gives 180 / pi = 57.295776, and 0.5 gives half of that;
    // the two gains are copied unscaled.
    tqPutAt<float>(l, "lookAtLimit", 1.0f);
    tqPutAt<float>(l, "lookUpAngle", 0.5f);
    const tqVariant aligned = make("Tarqo-5.5.0-b2", "tqbJigglerGroup", "aligned");
    // An alignMode of 2 turns into rotateBonesForSkinning = true; the second group, left as make()
    // built it, gives false.
    tqPutAt<tqInt8>(aligned, "alignMode", 2);
    make("Tarqo-5.5.0-b2", "tqbJigglerGroup", "unaligned");
    ASSERT_EQ(convert("Tarqo-5.5.0-b2", "Tarqo-5.5.0-r1"), TQ_SUCCESS);

    const tqVariant n = result("tqbLookAtModifier");
    EXPECT_EQ(tqGetAt<float>(n, "newTargetGain"), 0.3f);
    EXPECT_EQ(tqGetAt<float>(n, "onOffGain"), 0.07f);
    EXPECT_EQ(tqGetAt<float>(n, "limitAngleDegrees"), 57.295776f);
    EXPECT_EQ(tqGetAt<float>(n, "lookUpAngleDegrees"), 0.5f * 57.295776f);
    EXPECT_EQ(tqGetAt<tqBool>(result("tqbJigglerGroup", 0), "rotateBonesForSkinning"), true);
    EXPECT_EQ(tqGetAt<tqBool>(result("tqbJigglerGroup", 1), "rotateBonesForSkinning"), false);
}
} // namespace
