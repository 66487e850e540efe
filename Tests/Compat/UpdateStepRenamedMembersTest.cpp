#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "Compat/Support/tqStepsTo610Fixture.h"

// Members that a release renamed, moved out of an embedded struct, took out of an event or gave in
// another unit: one step run through the engine on objects of the real release tables, the old member
// set by path, the new one read back by path. Every expected value is worked out by hand.

namespace
{
enum Kind
{
    REAL,
    INT32,
    INT16,
    UINT8,
    BOOL,
    VECTOR
};

struct Field
{
    const char* m_path;
    Kind m_kind;
    std::array<double, 4> m_value; // a vector's four components; the first alone for the other kinds
    int m_index = 0;               // element of a fixed-size array
};

struct Case
{
    const char* m_from;
    const char* m_to;
    const char* m_class;
    const char* m_newClass; // after the step's renames
    std::vector<Field> m_in;
    std::vector<Field> m_out;
};

void put(const tqVariant& object, const Field& f)
{
    switch (f.m_kind)
    {
    case REAL:
        tqPutAt<float>(object, f.m_path, float(f.m_value[0]), f.m_index);
        break;
    case INT32:
        tqPutAt<tqInt32>(object, f.m_path, tqInt32(f.m_value[0]), f.m_index);
        break;
    case INT16:
        tqPutAt<tqInt16>(object, f.m_path, tqInt16(f.m_value[0]), f.m_index);
        break;
    case UINT8:
    case BOOL:
        tqPutAt<tqUint8>(object, f.m_path, tqUint8(f.m_value[0]), f.m_index);
        break;
    case VECTOR:
        tqPutAt(
            object, f.m_path,
            tqTestVector{float(f.m_value[0]), float(f.m_value[1]), float(f.m_value[2]), float(f.m_value[3])},
            f.m_index);
        break;
    }
}

void expect(const tqVariant& object, const Field& f, const std::string& where)
{
    const std::string what = where + " " + f.m_path + "[" + std::to_string(f.m_index) + "]";
    switch (f.m_kind)
    {
    case REAL:
        EXPECT_NEAR(tqGetAt<float>(object, f.m_path, f.m_index), f.m_value[0], 1.0e-4) << what;
        break;
    case INT32:
        EXPECT_EQ(tqGetAt<tqInt32>(object, f.m_path, f.m_index), tqInt32(f.m_value[0])) << what;
        break;
    case INT16:
        EXPECT_EQ(tqGetAt<tqInt16>(object, f.m_path, f.m_index), tqInt16(f.m_value[0])) << what;
        break;
    case UINT8:
    case BOOL:
        EXPECT_EQ(tqGetAt<tqUint8>(object, f.m_path, f.m_index), tqUint8(f.m_value[0])) << what;
        break;
    case VECTOR:
        tqExpectFloats(tqGetAt<tqTestVector>(object, f.m_path, f.m_index),
                       {float(f.m_value[0]), float(f.m_value[1]), float(f.m_value[2]), float(f.m_value[3])},
                       what);
        break;
    }
}

const Case CASES[] = {
    // Radians per second to degrees per second: 0.5 x 57.295776 = 28.647888.
    {"Tarqo-5.5.0-b1",
     "Tarqo-5.5.0-b2",
     "tqbRotateCharacterModifier",
     "tqbRotateCharacterModifier",
     {{"radiansPerSecond", REAL, {0.5}}},
     {{"degreesPerSecond", REAL, {28.647888}}}},
    // The event's id, taken out of the event.
    {"Tarqo-5.1.0-r1",
     "Tarqo-5.5.0-b1",
     "tqbTimerModifier",
     "tqbTimerModifier",
     {{"eventToSend.id", INT32, {3}}},
     {{"eventIdToSend", INT32, {3}}}},
    // One event id and its direction become one event id per direction; the other stays unset (-1).
    {"Tarqo-4.6.1-r1",
     "Tarqo-5.0.0-b1",
     "tqbStateMachine",
     "tqbStateMachine",
     {{"transitionToNextStateEventId", INT32, {7}}, {"transitionToNextStateLower", BOOL, {0}}},
     {{"transitionToNextHigherStateEventId", INT32, {7}},
      {"transitionToNextLowerStateEventId", INT32, {-1}}}},
    {"Tarqo-4.6.1-r1",
     "Tarqo-5.0.0-b1",
     "tqbStateMachine",
     "tqbStateMachine",
     {{"transitionToNextStateEventId", INT32, {12}}, {"transitionToNextStateLower", BOOL, {1}}},
     {{"transitionToNextHigherStateEventId", INT32, {-1}},
      {"transitionToNextLowerStateEventId", INT32, {12}}}},
    // The direction of fall is named for itself; the hands bend by a distance.
    {"Tarqo-5.5.0-b1",
     "Tarqo-5.5.0-b2",
     "tqbCatchFallModifier",
     "tqbCatchFallModifier",
     {{"ragdollBoneForwardLS", VECTOR, {0.25, 0.5, 0.75, 0}},
      {"ragdollBoneRightLS", VECTOR, {-1, 0, 0.5, 0}},
      {"ragdollBoneUpLS", VECTOR, {0, 0, 2, 0}},
      {"handsBendLength", REAL, {0.3}},
      {"catchFallDirectionRagdollBoneIndex", INT16, {4}}},
     {{"directionOfFallForwardLS", VECTOR, {0.25, 0.5, 0.75, 0}},
      {"directionOfFallRightLS", VECTOR, {-1, 0, 0.5, 0}},
      {"directionOfFallUpLS", VECTOR, {0, 0, 2, 0}},
      {"handsBendDistance", REAL, {0.3}},
      {"directionOfFallRagdollBoneIndex", INT16, {4}}}},
    // A transition met as an object of its own takes its event's id as its state machine's do.
    {"Tarqo-4.0.2-r1",
     "Tarqo-4.0.3-r1",
     "tqbStateMachineTransitionInfo",
     "tqbStateMachineTransitionInfo",
     {{"event.id", INT32, {9}}},
     {{"eventId", INT32, {9}}}},
    // Entered on activation where it was entered on begin.
    {"Tarqo-4.1.0-r1",
     "Tarqo-4.5.0-b1",
     "tqbStateMachine",
     "tqbStateMachine",
     {{"enterStartStateOnBegin", BOOL, {1}}},
     {{"enterStartStateOnActivate", BOOL, {1}}}},
    // The reference orientations move out of the motion state into the motion (the entity's too).
    {"Tarqo-4.6.1-r1",
     "Tarqo-5.0.0-b1",
     "tqMotion",
     "tqpMotion",
     {{"motionState.deactivationRefOrientation", INT32, {0x11}, 0},
      {"motionState.deactivationRefOrientation", INT32, {0x2200}, 1}},
     {{"deactivationRefOrientation", INT32, {0x11}, 0}, {"deactivationRefOrientation", INT32, {0x2200}, 1}}},
    {"Tarqo-4.6.1-r1",
     "Tarqo-5.0.0-b1",
     "tqKeyframedRigidMotion",
     "tqpKeyframedRigidMotion",
     {{"motionState.deactivationRefOrientation", INT32, {5}, 1}},
     {{"deactivationRefOrientation", INT32, {5}, 1}}},
    {"Tarqo-4.6.1-r1",
     "Tarqo-5.0.0-b1",
     "tqEntity",
     "tqpEntity",
     {{"motion.motionState.deactivationRefOrientation", INT32, {0x30303}, 0}},
     {{"motion.deactivationRefOrientation", INT32, {0x30303}, 0}}},
    // The endian check word becomes a buffer of its four bytes, in the order the file holds them.
    {"Tarqo-5.0.0-b1",
     "Tarqo-5.0.0-r1",
     "tqpSerializedAgentNnEntry",
     "tqpSerializedAgentNnEntry",
     {{"endianCheck", INT32, {0x01020304}}},
     {{"endianCheckBuffer", UINT8, {4}, 0},
      {"endianCheckBuffer", UINT8, {3}, 1},
      {"endianCheckBuffer", UINT8, {2}, 2},
      {"endianCheckBuffer", UINT8, {1}, 3}}},
    // Structs met as objects of their own are converted as their holders convert them: the gain renamed,
    // the knee cosines in degrees (acos 0.5 = 60 degrees, acos -1 = 180 degrees).
    {"Tarqo-5.5.0-b2",
     "Tarqo-5.5.0-r1",
     "tqbFootIkControlData",
     "tqbFootIkControlData",
     {{"gains.pelvisFeedbackGain", REAL, {0.3}}},
     {{"gains.worldFromModelFeedbackGain", REAL, {0.3}}}},
    {"Tarqo-5.5.0-b2",
     "Tarqo-5.5.0-r1",
     "tqbFootIkModifierLeg",
     "tqbFootIkModifierLeg",
     {{"cosineMaxKneeAngle", REAL, {0.5}}, {"cosineMinKneeAngle", REAL, {-1}}},
     {{"maxKneeAngleDegrees", REAL, {60}}, {"minKneeAngleDegrees", REAL, {180}}}},
};

class UpdateStepRenamedMembersTest : public tqStepsTo610Fixture
{
};

TEST_F(UpdateStepRenamedMembersTest, EachRenamedMemberCarriesItsValue)
{
    for (const Case& c : CASES)
    {
        const std::string where = std::string(c.m_from) + " " + c.m_class;
        newFile();
        m_system.m_reports.m_texts.clear();
        const tqVariant object = make(c.m_from, c.m_class, "object");
        ASSERT_NE(object.m_class, nullptr) << where;
        for (const Field& f : c.m_in)
        {
            put(object, f);
        }
        ASSERT_EQ(convert(c.m_from, c.m_to), TQ_SUCCESS) << where;
        const tqVariant converted = result(c.m_newClass);
        ASSERT_NE(converted.m_class, nullptr) << where;
        for (const Field& f : c.m_out)
        {
            expect(converted, f, where);
        }
        for (const std::string& text : m_system.m_reports.m_texts)
        {
            ADD_FAILURE() << where << " reported: " << text;
        }
    }
}

// The keyframe data containers are the keyframe data under another name: the new array holds the same
// two pointers in the file's own storage, which it must never free.
TEST_F(UpdateStepRenamedMembersTest, KeyframeDataContainersBecomeKeyframeData)
{
    const tqVariant modifier = make("Tarqo-4.0.0-b1", "tqbPoweredRagdollModifier", "modifier");
    const tqVariant first = make("Tarqo-4.0.0-b1", "tqbKeyframeData", "first");
    const tqVariant second = make("Tarqo-4.0.0-b1", "tqbKeyframeData", "second");
    char* slots = fillArray(modifier, "keyframeDataContainers", 2, int(sizeof(void*)));
    ASSERT_NE(slots, nullptr);
    m_file->m_tracker->objectPointedBy(first.m_object, slots);
    m_file->m_tracker->objectPointedBy(second.m_object, slots + sizeof(void*));
    ASSERT_EQ(convert("Tarqo-4.0.0-b1", "Tarqo-4.0.0-b2"), TQ_SUCCESS);
    const tqVariant converted = result("tqbPoweredRagdollModifier");
    ASSERT_EQ(arraySize(converted, "keyframeData"), 2);
    char* data = arrayData(converted, "keyframeData");
    ASSERT_NE(data, nullptr);
    void* pointers[2];
    std::memcpy(pointers, data, sizeof(pointers));
    // The keyframe data were copied too: the pointers follow them to their new places.
    EXPECT_EQ(pointers[0], result("tqbKeyframeData", 0).m_object);
    EXPECT_EQ(pointers[1], result("tqbKeyframeData", 1).m_object);
    EXPECT_EQ(arrayCapacityWord(converted, "keyframeData"), 0xC0000002u) << "storage of the file";
}

// The solver's data leaves the motion for the entity that takes the motion in.
TEST_F(UpdateStepRenamedMembersTest, AnEntityTakesItsMotionsSolverData)
{
    const tqVariant entity = make("Tarqo-4.0.0-b1", "tqEntity", "entity");
    const tqVariant motion = make("Tarqo-4.0.0-b1", "tqSphereMotion", "motion");
    tqPutAt<tqInt32>(motion, "solverData", 77);
    point(entity, "motion", motion.m_object);
    ASSERT_EQ(convert("Tarqo-4.0.0-b1", "Tarqo-4.0.0-b2"), TQ_SUCCESS);
    EXPECT_EQ(tqGetAt<tqUint32>(result("tqEntity"), "solverData"), 77u);
    for (const std::string& text : m_system.m_reports.m_texts)
    {
        ADD_FAILURE() << "reported: " << text;
    }
}

// Transitions trigger and initiate in the intervals where they evented and began; the interval's ends
// are entered and exited where they started and ended. Global transitions and a state's alike.
TEST_F(UpdateStepRenamedMembersTest, TransitionIntervalsAreRenamedWithTheirEnds)
{
    const tqVariant machine = make("Tarqo-4.1.0-r1", "tqbStateMachine", "machine");
    const tqVariant state = make("Tarqo-4.1.0-r1", "tqbStateMachineStateInfo", "state");
    fillStructArray(machine, "globalTransitions", 1);
    fillStructArray(state, "transitions", 2);
    const tqVariant held[] = {element(machine, "globalTransitions", 0), element(state, "transitions", 1)};
    for (int i = 0; i < 2; ++i)
    {
        tqPutAt<tqInt32>(held[i], "eventInterval.startEventId", 10 * i + 1);
        tqPutAt<tqInt32>(held[i], "eventInterval.endEventId", 10 * i + 2);
        tqPutAt<float>(held[i], "eventInterval.startTime", 0.25f + float(i));
        tqPutAt<float>(held[i], "eventInterval.endTime", 0.75f + float(i));
        tqPutAt<tqInt32>(held[i], "beginInterval.startEventId", 10 * i + 3);
        tqPutAt<float>(held[i], "beginInterval.endTime", 1.5f + float(i));
    }
    ASSERT_EQ(convert("Tarqo-4.1.0-r1", "Tarqo-4.5.0-b1"), TQ_SUCCESS);
    const tqVariant converted[] = {element(result("tqbStateMachine"), "globalTransitions", 0),
                                   element(result("tqbStateMachineStateInfo"), "transitions", 1)};
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(tqGetAt<tqInt32>(converted[i], "triggerInterval.enterEventId"), 10 * i + 1) << i;
        EXPECT_EQ(tqGetAt<tqInt32>(converted[i], "triggerInterval.exitEventId"), 10 * i + 2) << i;
        EXPECT_EQ(tqGetAt<float>(converted[i], "triggerInterval.enterTime"), 0.25f + float(i)) << i;
        EXPECT_EQ(tqGetAt<float>(converted[i], "triggerInterval.exitTime"), 0.75f + float(i)) << i;
        EXPECT_EQ(tqGetAt<tqInt32>(converted[i], "initiateInterval.enterEventId"), 10 * i + 3) << i;
        EXPECT_EQ(tqGetAt<float>(converted[i], "initiateInterval.exitTime"), 1.5f + float(i)) << i;
    }
}

// A gone member whose new counterpart needs a rule that no release gives, or that has none, is said to
// be lost: one warning naming the step, the class and the member, and only when it held a value.
struct Loss
{
    const char* m_from;
    const char* m_to;
    const char* m_class;
    std::vector<Field> m_in;
    const char* m_lost; // "", when nothing is lost
};

const Loss LOSSES[] = {
    {"Tarqo-3.3.0-b1",
     "Tarqo-3.3.0-b2",
     "tqPoweredChainData",
     {{"cfm", REAL, {0.5}}},
     "tqPoweredChainData::cfm"},
    {"Tarqo-4.0.0-r1",
     "Tarqo-4.0.2-r1",
     "tqbGetUpModifier",
     {{"blendSpeed", REAL, {2}}},
     "tqbGetUpModifier::blendSpeed"},
    {"Tarqo-4.6.1-r1",
     "Tarqo-5.0.0-b1",
     "tqbBlendingTransitionEffect",
     {{"toGeneratorStartTime", REAL, {0.25}}},
     "tqbBlendingTransitionEffect::toGeneratorStartTime"},
    {"Tarqo-5.1.0-r1",
     "Tarqo-5.5.0-b1",
     "tqbJigglerGroup",
     {{"maxBoneLength", REAL, {3}}},
     "tqbJigglerGroup::maxBoneLength"},
    {"Tarqo-4.6.1-r1",
     "Tarqo-5.0.0-b1",
     "tqMotion",
     {{"motionState.deactivationCounter", INT16, {6}}},
     "tqMotionState::deactivationCounter"},
    // Limits that the hinge ignored are held as -1.0e14 and 1.0e14; limits it kept are carried.
    {"Tarqo-4.0.0-b1",
     "Tarqo-4.0.0-b2",
     "tqPoweredHingeConstraintData",
     {{"minAngle", REAL, {-0.5}}, {"ignoreLimits", BOOL, {1}}},
     "tqPoweredHingeConstraintData::minAngle"},
    {"Tarqo-4.0.0-b1",
     "Tarqo-4.0.0-b2",
     "tqPoweredHingeConstraintData",
     {{"minAngle", REAL, {-0.5}}, {"ignoreLimits", BOOL, {0}}},
     ""},
    // A member that held its default has nothing to lose.
    {"Tarqo-3.3.0-b1", "Tarqo-3.3.0-b2", "tqPoweredChainData", {{"cfm", REAL, {0}}}, ""},
};

TEST_F(UpdateStepRenamedMembersTest, ValuesWithoutARuleAreSaidToBeLost)
{
    for (const Loss& loss : LOSSES)
    {
        const std::string where = std::string(loss.m_from) + " " + loss.m_class + " " + loss.m_lost;
        newFile();
        m_system.m_reports.m_texts.clear();
        const tqVariant object = make(loss.m_from, loss.m_class, "object");
        ASSERT_NE(object.m_class, nullptr) << where;
        for (const Field& f : loss.m_in)
        {
            put(object, f);
        }
        ASSERT_EQ(convert(loss.m_from, loss.m_to), TQ_SUCCESS) << where;
        if (*loss.m_lost == '\0')
        {
            EXPECT_TRUE(m_system.m_reports.m_texts.empty()) << where << ": " << m_system.m_reports.m_texts[0];
            continue;
        }
        if (m_system.m_reports.m_texts.size() != 1u)
        {
            ADD_FAILURE() << where << ": " << m_system.m_reports.m_texts.size() << " reports";
            continue;
        }
        const std::string& text = m_system.m_reports.m_texts[0];
        EXPECT_NE(text.find("[0x1D5E4A71] Warning"), std::string::npos) << text;
        EXPECT_NE(text.find(std::string("From ") + loss.m_from + " to " + loss.m_to + ", " + loss.m_lost +
                            " loses its value: "),
                  std::string::npos)
            << text;
    }
}
} // namespace
