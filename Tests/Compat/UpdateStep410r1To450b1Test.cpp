// The version functions of the step from "Tarqo-4.1.0-r1" to "Tarqo-4.5.0-b1", run through the engine
// over objects of the real release tables, and where the functions of steps 8 to 13 stand.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Common/Base/Math/Vector/tqVector4.h"
#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Compat/updates/tqCompatSteps.h"
#include "Compat/Support/tqSteps4xTestUtil.h"

namespace
{
// The first test compares the step tables with a fixed list of rows that have functions. The
// others add objects of the older release to a file, fill their members through views, run the
// step once and view the same objects again. Objects are addressed by the index that add returned,
// which stays valid across the run as long as no object is removed. Views and embedded structs
// must be fetched anew after the run, because the conversion gives the objects other classes and
// layouts. Storage that the step allocates is looked up in the logging tracker.
typedef tqVersionRegistry::ClassPatch Row;

const char* const R410 = "Tarqo-4.1.0-r1";
const char* const B450 = "Tarqo-4.5.0-b1";

// Adds to the base fixture a reader for converted bit fields, which several bone lists turn into.
class UpdateStep410r1To450b1Test : public tqSteps4xTest
{
protected:
    // Words and numBitsAndFlags of an embedded bit field.
    struct BitField
    {
        // Copied out of the object, 32 bits to a word, with bit i in word i / 32 at position i %
        // 32.
        std::vector<tqUint32> m_words;
        // The number of bits, with the top bit 0x80000000 used as a flag beside it.
        tqUint32 m_numBitsAndFlags;
        // Address of the first word, kept so that a test can ask the tracker about the allocation;
        // null if the field has no words.
        const void* m_storage;
    };
    BitField bitFieldOf(const tqVariant& object, const char* member)
    {
        const tqVariant field = embedded(object, member);
        BitField b;
        tqMemberAccess words = view(field, "words");
        const tqUint32* data = static_cast<const tqUint32*>(words.asSimpleArray().m_data);
        // With null data both ends of the range are null, so the copy is empty whatever size the
        // array states.
        b.m_words.assign(data, data + (data != nullptr ? words.asSimpleArray().m_size : 0));
        b.m_numBitsAndFlags = view(field, "numBitsAndFlags").asUint32();
        b.m_storage = data;
        return b;
    }
};
} // namespace

// The rows that have version functions (1-based) and whether the step has its own function, for the
// six steps from "Tarqo-4.0.0-b2": exactly these rows, no others. Besides the rows the steps' tables
// mark, these are the rows whose functions carry a renamed member's value over or say that it is lost.
TEST(UpdateSteps400b2To450b1Functions, EveryMarkedRowHasItsFunctionAndNoOtherRow)
{
    // The step's index in the table of steps, whether it has a function of its own, and the rows
    // with functions, counted from 1.
    struct StepFunctions
    {
        int m_index;
        bool m_custom;
        std::set<int> m_rows;
    };
    const StepFunctions steps[] = {
        {8, false, {10, 11, 12, 13, 16, 17, 23}},
        {9, true, {12, 13, 17, 18, 24}},
        {10, true, {12, 13, 14}},
        {11, true, {10, 12, 27, 28, 29, 30, 31, 32}},
        {12, false, {1, 2, 4}},
        {13, false, {15, 20, 31, 35, 36, 39, 40, 75, 78, 79, 80, 81,
                     82, 83, 84, 85, 87, 88, 90, 92, 93, 94, 95, 96}},
    };
    for (const StepFunctions& s : steps)
    {
        const tqVersionRegistry::VersionStep& step = *tqVersionRegistry::StaticSteps[s.m_index];
        EXPECT_EQ(step.m_customFunction != nullptr, s.m_custom) << "step " << s.m_index;
        std::set<int> rows;
        for (int r = 0; step.m_stepTable->m_patches[r].m_oldClassName != nullptr; ++r)
        {
            if (step.m_stepTable->m_patches[r].m_versionFunction != nullptr)
            {
                // The loop counts from 0 and the expected lists from 1, hence the added one.
                rows.insert(r + 1);
            }
        }
        // Comparing whole sets reports a missing function as well as an unexpected one. A row
        // inserted into a table shifts the numbers behind it, and the list here has to follow.
        EXPECT_EQ(rows, s.m_rows) << "step " << s.m_index;
    }
}

TEST_F(UpdateStep410r1To450b1Test, LowerBodyBonesBecomeABitFieldInWordsOfTheTracker)
{
    const int modifier = add(R410, "tqbRigidBodyRagdollModifier");
    // The highest index sets the length: 40 needs 41 bits and so two words. Bit 3 falls in word 0,
    // and 40 = 32 + 8 puts the other in word 1 at bit 8.
    giveArray<tqInt16>(object(modifier), "lowerBodyBones", {3, 40});
    ASSERT_EQ(run(R410, B450), TQ_SUCCESS);
    const BitField b = bitFieldOf(object(modifier), "keyframedBones");
    EXPECT_EQ(b.m_numBitsAndFlags, 41u | 0x80000000u);
    ASSERT_EQ(b.m_words.size(), 2u);
    EXPECT_EQ(b.m_words[0], 0x00000008u) << "bit 3";
    EXPECT_EQ(b.m_words[1], 0x00000100u) << "bit 8";
    // The words must be memory obtained through the tracker: two words of 4 bytes give the 8 bytes
    // checked below, in the memory class for arrays.
    const tqLoggingTracker::Chunk* chunk = m_tracker.chunkAt(b.m_storage);
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(chunk->m_size, 8);
    EXPECT_EQ(chunk->m_memoryClass, TQ_MEMORY_CLASS_ARRAY);
}

// Negative indices set nothing and count for nothing; an index above 0xFFFF leaves the bit field as the
// layout copy made it (empty) and warns.
TEST_F(UpdateStep410r1To450b1Test, KeyframedBoneListsOfEveryShapeBecomeBitFields)
{
    // The old list of indices, then the count with its flag and the words that must come of it.
    struct Case
    {
        std::vector<tqInt32> m_bones;
        tqUint32 m_numBitsAndFlags;
        std::vector<tqUint32> m_words;
    };
    // The count is the highest index plus one, with 0 as the least highest index. An empty list
    // and {-7} therefore still give one bit and one zero word, and {-5, 2, -1} gives 3 bits with
    // value 4. Index 31 just fits one word, while 32 needs a second. In {5, 70000} the valid 5 is
    // dropped too, as one index out of range refuses the whole list.
    const Case cases[] = {
        {{}, 0x80000001u, {0}},
        {{0, 0}, 0x80000001u, {1}},
        {{31}, 0x80000020u, {0x80000000u}},
        {{32}, 0x80000021u, {0, 1}},
        {{-5, 2, -1}, 0x80000003u, {4}},
        {{-7}, 0x80000001u, {0}},
        {{5, 70000}, 0u, {}},
        {{-2147483647 - 1, 2147483647}, 0u, {}},
    };
    for (const Case& c : cases)
    {
        // The modifiers are added in the order of the cases to an empty file, so object k belongs
        // to case k below.
        giveArray<tqInt32>(object(add(R410, "tqbPoweredRagdollModifier")), "keyframedBones", c.m_bones);
    }
    const int largest = add(R410, "tqbPoweredRagdollModifier");
    // The largest index still accepted: 65536 bits fill 2048 words. Index 1 gives the value 2 in
    // the first word, and 65535 = 2047 * 32 + 31 sets the top bit of the last.
    giveArray<tqInt32>(object(largest), "keyframedBones", {65535, 1});
    ASSERT_EQ(run(R410, B450), TQ_SUCCESS);
    for (int k = 0; k < int(sizeof(cases) / sizeof(cases[0])); ++k)
    {
        const BitField b = bitFieldOf(object(k), "keyframedBones");
        EXPECT_EQ(b.m_numBitsAndFlags, cases[k].m_numBitsAndFlags) << "case " << k;
        EXPECT_EQ(b.m_words, cases[k].m_words) << "case " << k;
    }
    EXPECT_TRUE(m_system.m_reports.contains("70000")) << "the refused index is reported";
    const BitField b = bitFieldOf(object(largest), "keyframedBones");
    EXPECT_EQ(b.m_numBitsAndFlags, 65536u | 0x80000000u);
    ASSERT_EQ(b.m_words.size(), 2048u);
    EXPECT_EQ(b.m_words[0], 2u);
    EXPECT_EQ(b.m_words[2047], 0x80000000u);
}

// Code 25 goes with the word after it; parameter words of the other codes are skipped. Programs that
// end early lose no more than they hold.
TEST_F(UpdateStep410r1To450b1Test, ConstraintCommandsLoseCode25AndTheWordAfterIt)
{
    // The command words before the step and the words that must be left after it.
    struct Case
    {
        std::vector<tqInt32> m_commands;
        std::vector<tqInt32> m_kept;
    };
    // Whether a 25 is a command depends on its position, so the words must be walked from the
    // start and not merely searched. In {25, 1, 25, 2, 4} both pairs go and 4 stays. In {25, 25,
    // 25} the first takes the second with it, and the third goes alone because nothing follows it.
    // In {19, 25} the 25 is a parameter of 19 and stays, even though the second parameter is
    // absent.
    const Case cases[] = {
        {{5, 7, 25, 9, 19, 1, 2, 0}, {5, 7, 19, 1, 2, 0}},
        {{25, 1, 25, 2, 4}, {4}},
        {{3, 25, 25, 1}, {3, 25}},           // 25 as a parameter word stays
        {{19, 25, 25, 25, 1}, {19, 25, 25}}, // two parameter words, then 25 and the word after it
        {{0, 25, 1}, {0, 25, 1}},            // after the end
        {{25}, {}},
        {{7, 25}, {7}},
        {{25, 25, 25}, {}},
        {{19}, {19}},
        {{19, 25}, {19, 25}},
        {{}, {}},
    };
    const int n = int(sizeof(cases) / sizeof(cases[0]));
    for (const Case& c : cases)
    {
        const tqVariant data = object(add(R410, "tqGenericConstraintData"));
        // The commands sit in the scheme embedded in the constraint data, so the conversion has to
        // reach them inside another object.
        giveArray<tqInt32>(embedded(data, "scheme"), "commands", c.m_commands);
    }
    ASSERT_EQ(run(R410, B450), TQ_SUCCESS);
    for (int k = 0; k < n; ++k)
    {
        // The array is compared as a whole, which checks its new size together with the order of
        // the words kept.
        tqArray<tqInt32>& commands = view(embedded(object(k), "scheme"), "commands").asArray<tqInt32>();
        EXPECT_EQ(std::vector<tqInt32>(commands.begin(), commands.end()), cases[k].m_kept) << "case " << k;
    }
}

TEST_F(UpdateStep410r1To450b1Test, AttributesAndTheirIndicesBecomeAssignments)
{
    const int both = add(R410, "tqbAttributeModifier");
    const int uneven = add(R410, "tqbAttributeModifier");
    giveArray<float>(object(both), "attributes", {0.5f, -2.0f});
    giveArray<tqInt32>(object(both), "attributeIndices", {4, 9});
    // Three values but one index: only the pair (6, 1.0) can be formed, and the other two values
    // are dropped.
    giveArray<float>(object(uneven), "attributes", {1.0f, 2.0f, 3.0f});
    giveArray<tqInt32>(object(uneven), "attributeIndices", {6});
    ASSERT_EQ(run(R410, B450), TQ_SUCCESS);

    // The new release's descriptor supplies the size of one assignment, which is needed to step
    // through the array.
    const tqClass* assignment = classOf(B450, "tqbAttributeModifierAssignment");
    ASSERT_NE(assignment, nullptr);
    // The element type exists only as a descriptor, so the array is viewed as chars. Its size
    // still counts assignments, while an element's address must be worked out in bytes from the
    // descriptor's object size.
    tqArray<char>& pairs = view(object(both), "assignments").asArray<char>();
    ASSERT_EQ(pairs.getSize(), 2);
    // Size 2 in the low bits, with the two top bits set as flags.
    EXPECT_EQ(pairs.getCapacityAndFlags(), tqInt32(0xC0000002u));
    ASSERT_NE(m_tracker.chunkAt(pairs.begin()), nullptr);
    EXPECT_EQ(m_tracker.chunkAt(pairs.begin())->m_memoryClass, TQ_MEMORY_CLASS_ARRAY);
    const int indices[] = {4, 9};
    const float values[] = {0.5f, -2.0f};
    for (int k = 0; k < 2; ++k)
    {
        const tqVariant pair(pairs.begin() + k * assignment->getObjectSize(), assignment);
        EXPECT_EQ(view(pair, "attributeIndex").asInt32(), indices[k]);
        EXPECT_EQ(view(pair, "attributeValue").asReal(), values[k]);
    }
    tqArray<char>& one = view(object(uneven), "assignments").asArray<char>();
    ASSERT_EQ(one.getSize(), 1) << "only the pairs that both arrays hold";
    EXPECT_EQ(view(tqVariant(one.begin(), assignment), "attributeIndex").asInt32(), 6);
    EXPECT_EQ(view(tqVariant(one.begin(), assignment), "attributeValue").asReal(), 1.0f);
}

TEST_F(UpdateStep410r1To450b1Test, BlenderBooleansBecomeFlags)
{
    // Ordered so that the position equals the expected flags: sync counts 1 and the automatic
    // weight counts 2, so {0, 1} at position 2 must give 2.
    const tqBool pairs[][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (const auto& p : pairs)
    {
        const tqVariant g = object(add(R410, "tqbBlenderGenerator"));
        view(g, "sync").asBool() = p[0];
        view(g, "autoComputeSecondGeneratorWeight").asBool() = p[1];
        view(g, "indexOfSyncMasterChild").asInt16() = 3;
    }
    ASSERT_EQ(run(R410, B450), TQ_SUCCESS);
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(view(object(k), "flags").asInt16(), k)
            << "sync " << int(pairs[k][0]) << ", auto " << int(pairs[k][1]);
        EXPECT_EQ(view(object(k), "indexOfSyncMasterChild").asInt16(), 3);
    }
}

// Each fixed pair of bone indices becomes a tracked array of the same two; the setup becomes the
// character data with both blocks converted.
TEST_F(UpdateStep410r1To450b1Test, BoneIndexPairsBecomeArraysAndTheSetupBecomesCharacterData)
{
    // The seven members that hold a pair of indices; pelvisIndex holds a single one and is treated
    // apart.
    const char* names[] = {"clavicleIndex", "shoulderIndex", "elbowIndex", "wristIndex",
                           "hipIndex",      "kneeIndex",     "ankleIndex"};
    const int setup = add(R410, "tqbCharacterSetup");
    const int loose = add(R410, "tqbCharacterBoneInfo");
    // Two blocks embedded in the setup and one that is an object of its own, so the conversion is
    // tried in both places.
    const tqVariant infos[] = {embedded(object(setup), "animationBoneInfo"),
                               embedded(object(setup), "ragdollBoneInfo"), object(loose)};
    for (int b = 0; b < 3; ++b)
    {
        for (int k = 0; k < 7; ++k)
        {
            // Block, member and side are all coded into the value, so a mix-up shows. Block 1,
            // member 2 gets 120 and -121.
            view(infos[b], names[k]).asInt16(0) = tqInt16(100 * b + 10 * k);
            view(infos[b], names[k]).asInt16(1) = tqInt16(-(100 * b + 10 * k + 1));
        }
        view(infos[b], "pelvisIndex").asInt16() = tqInt16(50 + b);
    }
    ASSERT_EQ(run(R410, B450), TQ_SUCCESS);
    EXPECT_STREQ(object(setup).m_class->getName(), "tqbCharacterData");
    // Fetched again after the run, since the views taken before it describe the old layout.
    const tqVariant converted[] = {embedded(object(setup), "animationBoneInfo"),
                                   embedded(object(setup), "ragdollBoneInfo"), object(loose)};
    for (int b = 0; b < 3; ++b)
    {
        for (int k = 0; k < 7; ++k)
        {
            tqArray<tqInt16>& bones = view(converted[b], names[k]).asArray<tqInt16>();
            ASSERT_EQ(bones.getSize(), 2) << b << " " << names[k];
            // Two elements in the low bits and the same two flag bits as the assignments array
            // above.
            EXPECT_EQ(bones.getCapacityAndFlags(), tqInt32(0xC0000002u));
            EXPECT_EQ(bones[0], 100 * b + 10 * k);
            EXPECT_EQ(bones[1], -(100 * b + 10 * k + 1));
            EXPECT_NE(m_tracker.chunkAt(bones.begin()), nullptr);
        }
        EXPECT_EQ(view(converted[b], "pelvisIndex").asInt16(), 50 + b) << "copied by the layout";
    }
}

TEST_F(UpdateStep410r1To450b1Test, ClipGeneratorTakesItsFileNameAndTheContinueFlag)
{
    char name[] = "walk.anim";
    const int continuing = add(R410, "tqbClipGenerator");
    const int stopping = add(R410, "tqbClipGenerator");
    view(object(continuing), "filename").asCstring() = name;
    view(object(continuing), "continueMotionAtEnd").asBool() = 1;
    ASSERT_EQ(run(R410, B450), TQ_SUCCESS);
    // Two char pointers are compared by address here, so the converted object must point to the
    // very text it was given and not to a copy.
    EXPECT_EQ(view(object(continuing), "animationName").asCstring(), name) << "the same text";
    EXPECT_EQ(view(object(continuing), "flags").asInt8(), 1);
    // The second generator was left as added and shows the other side: no file name gives no
    // animation name, and no continue flag gives 0.
    EXPECT_EQ(view(object(stopping), "animationName").asCstring(), nullptr);
    EXPECT_EQ(view(object(stopping), "flags").asInt8(), 0);
}

// The ground gains take the old ascending and descending gains wherever the gains are embedded.
TEST_F(UpdateStep410r1To450b1Test, FootIkGainsAreRenamedInEveryHolder)
{
    const int gains = add(R410, "tqbFootIkGains");
    const int data = add(R410, "tqbFootIkControlData");
    const int controls = add(R410, "tqbFootIkControlsModifier");
    const int modifier = add(R410, "tqbFootIkModifier");
    // The same struct at three depths: as an object, embedded once in two different holders, and
    // embedded twice under controlData.
    const tqVariant old[] = {object(gains), embedded(object(data), "gains"),
                             embedded(embedded(object(controls), "controlData"), "gains"),
                             embedded(object(modifier), "gains")};
    for (int k = 0; k < 4; ++k)
    {
        // The holder's number is part of each value, so gains that ended up in the wrong holder or
        // under the wrong name would be noticed.
        view(old[k], "onOffGain").asReal() = float(k);
        view(old[k], "ascendingGain").asReal() = 10.0f + float(k);
        view(old[k], "descendingGain").asReal() = 20.0f + float(k);
    }
    ASSERT_EQ(run(R410, B450), TQ_SUCCESS);
    const tqVariant now[] = {object(gains), embedded(object(data), "gains"),
                             embedded(embedded(object(controls), "controlData"), "gains"),
                             embedded(object(modifier), "gains")};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(view(now[k], "groundAscendingGain").asReal(), 10.0f + float(k)) << k;
        EXPECT_EQ(view(now[k], "groundDescendingGain").asReal(), 20.0f + float(k)) << k;
        // This gain keeps its name and must come through beside the two that are renamed.
        EXPECT_EQ(view(now[k], "onOffGain").asReal(), float(k)) << k;
    }
}

TEST_F(UpdateStep410r1To450b1Test, OneReferenceBoneAndOneNormalServeBothHands)
{
    const int reach = add(R410, "tqbReachModifier");
    const int hand = add(R410, "tqbHandIkModifier");
    // A single index before the step and an array of two after it, with 6 expected in both places.
    view(object(reach), "reachReferenceBoneIdx").asInt16() = 6;
    const float normal[4] = {0.0f, 1.0f, 0.5f, 2.0f};
    std::memcpy(view(object(hand), "backHandNormalInHandSpace").getAddress(), normal, sizeof(normal));
    ASSERT_EQ(run(R410, B450), TQ_SUCCESS);
    EXPECT_EQ(view(object(reach), "reachReferenceBoneIdx").asInt16(0), 6);
    EXPECT_EQ(view(object(reach), "reachReferenceBoneIdx").asInt16(1), 6);
    // Nothing was set for this member before the run, so the step itself must switch both hands
    // on.
    EXPECT_EQ(view(object(reach), "isHandEnabled").asBool(0), 1);
    EXPECT_EQ(view(object(reach), "isHandEnabled").asBool(1), 1);
    for (int h = 0; h < 2; ++h)
    {
        // The two vectors lie next to each other, 16 bytes for four floats each. Comparing bytes
        // demands an exact copy, including the fourth value.
        EXPECT_EQ(
            std::memcmp(static_cast<char*>(view(object(hand), "backHandNormalInHandSpace").getAddress()) +
                            16 * h,
                        normal, sizeof(normal)),
            0)
            << "hand " << h;
    }
}

TEST_F(UpdateStep410r1To450b1Test, StatesNotifyNoEventAndBitFieldsCountTheirWords)
{
    const int state = add(R410, "tqbStateMachineStateInfo");
    const int field = add(R410, "tqBitField");
    // The old field knows only its words, so the count is derived from them: 3 * 32 = 96. No flag
    // is added here, unlike in the fields made from bone lists.
    giveArray<tqUint32>(object(field), "words", {1, 2, 3});
    ASSERT_EQ(run(R410, B450), TQ_SUCCESS);
    // The state was left as added, so -1 in both events comes from the step and not from the
    // input.
    EXPECT_EQ(view(embedded(object(state), "enterNotifyEvent"), "id").asInt32(), -1);
    EXPECT_EQ(view(embedded(object(state), "exitNotifyEvent"), "id").asInt32(), -1);
    EXPECT_EQ(view(object(field), "numBitsAndFlags").asUint32(), 96u);
    EXPECT_EQ(view(object(field), "words").asSimpleArray().m_size, 3);
}

TEST_F(UpdateStep410r1To450b1Test, RemovedClassesLeaveNullPointers)
{
    const char* removed[] = {"tqbPoseMatchingModifier", "tqbControlLookAtModifier", "tqConstraintInfo"};
    std::vector<int> holders;
    for (const char* name : removed)
    {
        holders.push_back(add(R410, "tqbStateMachineStateInfo"));
        // Each holder points to an object of a class that the step drops, so the pointer must be
        // cleared when its target goes.
        point(object(holders.back()), "generator", object(add(R410, name)));
    }
    ASSERT_EQ(run(R410, B450), TQ_SUCCESS);
    // Six objects went in and the three holders remain. Indices handed out before the run no
    // longer fit, which is why the list is walked directly.
    ASSERT_EQ(m_file.m_objects.getSize(), 3);
    for (const tqVariant& v : m_file.m_objects)
    {
        EXPECT_STREQ(v.m_class->getName(), "tqbStateMachineStateInfo");
        EXPECT_EQ(view(v, "generator").asPointer(), nullptr);
    }
}
