/*
 * Builds objects of the older release, converts them to the newer one and compares the converted
 * members with expected values. The path is the same throughout: make() creates an old object,
 * values go in by member name, convert() runs the step, and result() finds the converted object by
 * its class name. Tests that loop over a table call newFile() first in each round, so one case
 * does not see the objects of another. Two classes go through convertWithRow() instead, against a
 * release assembled inside the test from only the members that are checked.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Compat/Support/tqStepsTo610Fixture.h"

// The version functions of the step from "Tarqo-5.5.0-r1" to "Tarqo-6.0.0-b1": on the real tables of
// both releases where "Tarqo-6.0.0-b1" describes the class, else with the step's row over a synthetic
// newer class holding the members the function writes.

namespace
{
typedef tqClassMember M;
const char* const FROM = "Tarqo-5.5.0-r1";
const char* const TO = "Tarqo-6.0.0-b1";

class UpdateStep600b1Test : public tqStepsTo610Fixture
{
};

// One expected entry of the converted "decls" array. The three fields are compared with
// "byteOffset", "type" and "usage" of the element at the same index.
struct Decl
{
    tqUint32 m_offset;
    tqUint16 m_type;
    tqUint16 m_usage;
};

// One old vertex format and the declarations it must turn into. An offset of 255 yields no
// declaration in these cases, while an offset of 0 is a real position at the start of the vertex.
struct FormatCase
{
    // Names the object made for the case and labels its failed checks.
    const char* m_what;
    // stride, position, normal, tangent, binormal, bones, bone index, bone weight, channels, float
    // coordinates, quantised coordinates, colour
    tqUint8 m_bytes[12];
    // The order counts, since entry k is compared with element k. Several channels are expanded to
    // one entry each: two float channels from 16 give 16 and 24, two quantised ones from 76 give
    // 76 and 80.
    std::vector<Decl> m_decls;
};

// Declarations worked out by hand from the offsets: data type FLOAT4 7, UINT8 1, UINT32 3, FLOAT 4,
// INT16 2; usage POSITION 1, NORMAL 4, TANGENT 8, BINORMAL 16, BLENDINDICES 128, BLENDWEIGHTS 64,
// COLOR 2, TEXCOORD 32.
const FormatCase FORMATS[] = {
    {"positions and two float channels",
     {32, 0, 255, 255, 255, 0, 255, 255, 2, 16, 255, 255},
     {{0, 7, 1}, {16, 4, 32}, {24, 4, 32}}},
    {"every element, quantised channels",
     {84, 0, 16, 32, 48, 4, 64, 68, 2, 255, 76, 72},
     {{0, 7, 1},
      {16, 7, 4},
      {32, 7, 8},
      {48, 7, 16},
      {64, 1, 128},
      {68, 1, 64},
      {72, 3, 2},
      {76, 2, 32},
      {80, 2, 32}}},
    {"bone offsets without bones", {20, 0, 255, 255, 255, 0, 16, 18, 0, 255, 255, 255}, {{0, 7, 1}}},
    {"float channels win over quantised ones",
     {24, 255, 255, 255, 255, 0, 255, 255, 1, 8, 4, 0},
     {{0, 3, 2}, {8, 4, 32}}},
    {"nothing", {0, 255, 255, 255, 255, 0, 255, 255, 0, 255, 255, 255}, {}},
};

// Writes the twelve bytes of a case into an old format, converts it and checks the description
// made from it: stride, number of declarations, reserved room, then the declarations one by one.
TEST_F(UpdateStep600b1Test, VertexFormatsBecomeDeclarationLists)
{
    // Must stay in the order of m_bytes, because names[i] receives m_bytes[i].
    const char* const names[] = {"stride",
                                 "positionOffset",
                                 "normalOffset",
                                 "tangentOffset",
                                 "binormalOffset",
                                 "numBonesPerVertex",
                                 "boneIndexOffset",
                                 "boneWeightOffset",
                                 "numTextureChannels",
                                 "tFloatCoordOffset",
                                 "tQuantizedCoordOffset",
                                 "colorOffset"};
    for (const FormatCase& c : FORMATS)
    {
        newFile();
        const tqVariant format = make(FROM, "tqxVertexFormat", c.m_what);
        for (int i = 0; i < 12; ++i)
        {
            tqPutAt<tqUint8>(format, names[i], c.m_bytes[i]);
        }
        // The later checks read the converted object, so a failed conversion has to end the test
        // here.
        ASSERT_EQ(convert(FROM, TO), TQ_SUCCESS) << c.m_what;
        const tqVariant d = result("tqxVertexDescription");
        EXPECT_EQ(tqGetAt<tqUint32>(d, "stride"), c.m_bytes[0]) << c.m_what;
        // Stops the test on a wrong count, as the loop below would otherwise index past the end of
        // the converted array.
        ASSERT_EQ(arraySize(d, "decls"), int(c.m_decls.size())) << c.m_what;
        // The room is counted from the channels, not from the entries used: seven possible single
        // elements (position, normal, tangent, binormal, bone index, bone weight, colour) plus one
        // per channel. With 2 channels that is 9, although the first case fills only 3.
        EXPECT_EQ(arrayCapacityWord(d, "decls"), 0xC0000000u | tqUint32(c.m_bytes[8] + 7))
            << c.m_what << ": room for every declaration, not the array's own";
        for (std::size_t k = 0; k < c.m_decls.size(); ++k)
        {
            const tqVariant decl = element(d, "decls", int(k));
            EXPECT_EQ(tqGetAt<tqUint32>(decl, "byteOffset"), c.m_decls[k].m_offset) << c.m_what << " " << k;
            EXPECT_EQ(tqGetAt<tqUint16>(decl, "type"), c.m_decls[k].m_type) << c.m_what << " " << k;
            EXPECT_EQ(tqGetAt<tqUint16>(decl, "usage"), c.m_decls[k].m_usage) << c.m_what << " " << k;
        }
    }
}

// A vertex buffer's pointer follows its format into the description built from it.
TEST_F(UpdateStep600b1Test, TheVertexBufferPointsAtTheNewDescription)
{
    const tqVariant buffer = make(FROM, "tqxVertexBuffer", "buffer");
    const tqVariant format = make(FROM, "tqxVertexFormat", "format");
    tqPutAt<tqUint8>(format, "stride", 12);
    point(buffer, "format", format.m_object);
    ASSERT_EQ(convert(FROM, TO), TQ_SUCCESS);
    const tqVariant d = result("tqxVertexDescription");
    // The description must be a separate object. If the format were rewritten in place, the
    // pointer check below would pass without any pointer having been redirected.
    EXPECT_NE(d.m_object, format.m_object);
    EXPECT_EQ(tqGetAt<void*>(result("tqxVertexBuffer"), "vertexDesc"), d.m_object);
}

// Two changes of type are checked together. An event structure is reduced to the integer in its
// "id", and a 32-bit bone index is cut to its low 16 bits.
TEST_F(UpdateStep600b1Test, EventsBecomeIdsAndBoneIndicesNarrow)
{
    const tqVariant move = make(FROM, "tqbMoveBoneTowardTargetModifier", "move");
    tqPutAt<tqInt32>(move, "eventToSendWhenTargetReached.id", 42);
    const tqVariant speed = make(FROM, "tqbCheckRagdollSpeedModifier", "speed");
    tqPutAt<tqInt32>(speed, "eventToSend.id", 5);
    const tqVariant setup = make(FROM, "tqbAttachmentSetup", "setup");
    // The upper half is set on purpose: 0x00010005 must become 5, which tells cutting off the high
    // bits from clamping to the largest 16-bit value.
    tqPutAt<tqInt32>(setup, "attacherBoneIndex", 0x00010005);
    tqPutAt<tqInt32>(setup, "attacheeBoneIndex", 7);
    const tqVariant attach = make(FROM, "tqbAttachmentModifier", "attach");
    fillStructArray(attach, "attachmentProperties", 2);
    tqPutAt<tqInt32>(element(attach, "attachmentProperties", 0), "sensingRagdollBoneIndex", 0x00020003);
    tqPutAt<tqInt32>(element(attach, "attachmentProperties", 1), "sensingRagdollBoneIndex", 9);
    // The same structure as the array elements above, here as an object of its own, so the
    // narrowing is checked both inside an array and standing alone. 0x7FFF0011 must give 0x11.
    const tqVariant loose = make(FROM, "tqbAttachmentModifierAttachmentProperties", "properties");
    tqPutAt<tqInt32>(loose, "sensingRagdollBoneIndex", 0x7FFF0011);
    ASSERT_EQ(convert(FROM, TO), TQ_SUCCESS);

    EXPECT_EQ(tqGetAt<tqInt32>(result("tqbMoveBoneTowardTargetModifier"), "eventToSendWhenTargetReached"),
              42);
    EXPECT_EQ(tqGetAt<tqInt32>(result("tqbCheckRagdollSpeedModifier"), "eventToSend"), 5);
    EXPECT_EQ(tqGetAt<tqInt16>(result("tqbAttachmentSetup"), "attacherBoneIndex"), 5);
    EXPECT_EQ(tqGetAt<tqInt16>(result("tqbAttachmentSetup"), "attacheeBoneIndex"), 7);
    const tqVariant n = result("tqbAttachmentModifier");
    ASSERT_EQ(arraySize(n, "attachmentProperties"), 2);
    EXPECT_EQ(tqGetAt<tqInt16>(element(n, "attachmentProperties", 0), "sensingRagdollBoneIndex"), 3);
    EXPECT_EQ(tqGetAt<tqInt16>(element(n, "attachmentProperties", 1), "sensingRagdollBoneIndex"), 9);
    EXPECT_EQ(
        tqGetAt<tqInt16>(result("tqbAttachmentModifierAttachmentProperties"), "sensingRagdollBoneIndex"),
        0x11);
}

// The sensor's bone index goes to the ragdoll or the animation field; the other keeps its default.
TEST_F(UpdateStep600b1Test, TargetRigidBodySensorIndices)
{
    // The same input index, 0x00010005, is used in both cases. Only the flag decides which field
    // becomes 5, and the other must read -1.
    const struct
    {
        bool m_fromRagdoll;
        tqInt16 m_ragdoll;
        tqInt16 m_animation;
    } cases[] = {{true, 5, -1}, {false, -1, 5}};
    for (const auto& c : cases)
    {
        newFile();
        const tqVariant t = make(FROM, "tqbTargetRigidBodyModifier", "target");
        tqPutAt<tqInt32>(t, "sensorBoneIndex", 0x00010005);
        tqPutAt<tqBool>(t, "senseFromRagdollBone", c.m_fromRagdoll);
        tqPutAt<tqInt32>(t, "eventToSend.id", 11);
        tqPutAt<tqInt32>(t, "eventToSendToTarget.id", 12);
        ASSERT_EQ(convert(FROM, TO), TQ_SUCCESS);
        const tqVariant n = result("tqbTargetRigidBodyModifier");
        EXPECT_EQ(tqGetAt<tqInt16>(n, "sensorRagdollBoneIndex"), c.m_ragdoll) << c.m_fromRagdoll;
        EXPECT_EQ(tqGetAt<tqInt16>(n, "sensorAnimationBoneIndex"), c.m_animation) << c.m_fromRagdoll;
        EXPECT_EQ(tqGetAt<tqInt32>(n, "eventToSend"), 11);
        EXPECT_EQ(tqGetAt<tqInt32>(n, "eventToSendToTarget"), 12);
    }
}

// Checks that the index narrows from 0x00010005 to 5 and that the 8-bit constraint type arrives
// unchanged.
TEST_F(UpdateStep600b1Test, ConstrainRigidBodyOnASyntheticNewerClass)
{
    tqSyntheticRelease newer("Synthetic-6.0.0-b1");
    tqClass* c = newer.addClass("tqbConstrainRigidBodyModifier");
    newer.addMember(c, "ragdollBoneToConstrain", M::TYPE_INT16);
    newer.addMember(c, "constraintType", M::TYPE_INT8);
    const tqClassNameRegistry& target = newer.finish({c});
    const tqVariant m = make(FROM, "tqbConstrainRigidBodyModifier", "constrain");
    tqPutAt<tqInt32>(m, "ragdollBoneToConstrain", 0x00010005);
    tqPutAt<tqInt8>(m, "constraintType", 2);
    ASSERT_EQ(convertWithRow(tqCompat_tq550r1_tq600b1::Step, "tqbConstrainRigidBodyModifier", target),
              TQ_SUCCESS);
    const tqVariant n = result("tqbConstrainRigidBodyModifier");
    // Shows that the object was converted to the class built here and not to one of the same name
    // from another registry.
    EXPECT_EQ(n.m_class, newer.get("tqbConstrainRigidBodyModifier"));
    EXPECT_EQ(tqGetAt<tqInt16>(n, "ragdollBoneToConstrain"), 5);
    EXPECT_EQ(tqGetAt<tqInt8>(n, "constraintType"), 2);
}

// The old class holds two parallel arrays, the newer one two structures. Index 0 of both arrays
// belongs to the left hand and index 1 to the right.
TEST_F(UpdateStep600b1Test, ReachTowardTargetHandsOnASyntheticNewerClass)
{
    tqSyntheticRelease newer("Synthetic-6.0.0-b1");
    tqClass* hand = newer.addClass("tqbReachTowardTargetModifierHand");
    newer.addMember(hand, "handIndex", M::TYPE_INT16);
    newer.addMember(hand, "isHandEnabled", M::TYPE_BOOL);
    tqClass* c = newer.addClass("tqbReachTowardTargetModifier");
    newer.addMember(c, "leftHand", M::TYPE_STRUCT, M::TYPE_VOID, hand);
    newer.addMember(c, "rightHand", M::TYPE_STRUCT, M::TYPE_VOID, hand);
    const tqClassNameRegistry& target = newer.finish({hand, c});
    const tqVariant m = make(FROM, "tqbReachTowardTargetModifier", "reach");
    // The last argument is the index within the member's array. The values differ between the
    // hands, so swapped sides would show.
    tqPutAt<tqInt16>(m, "handIndex", 3, 0);
    tqPutAt<tqInt16>(m, "handIndex", 9, 1);
    tqPutAt<tqBool>(m, "isHandEnabled", false, 0);
    tqPutAt<tqBool>(m, "isHandEnabled", true, 1);
    ASSERT_EQ(convertWithRow(tqCompat_tq550r1_tq600b1::Step, "tqbReachTowardTargetModifier", target),
              TQ_SUCCESS);
    const tqVariant n = result("tqbReachTowardTargetModifier");
    EXPECT_EQ(tqGetAt<tqInt16>(n, "leftHand.handIndex"), 3);
    EXPECT_EQ(tqGetAt<tqBool>(n, "leftHand.isHandEnabled"), false);
    EXPECT_EQ(tqGetAt<tqInt16>(n, "rightHand.handIndex"), 9);
    EXPECT_EQ(tqGetAt<tqBool>(n, "rightHand.isHandEnabled"), true);
}
} // namespace
