// The version functions of the step from "Tarqo-6.1.0-r1" to "Tarqo-6.5.0-b1", each run by the engine
// on one object as for a loaded file. The 6.5.0-b1 tables name these classes without describing them,
// so both forms of a class are small descriptors built here, the newer entered in the registry of
// 6.5.0-b1 under the class's name. Members sit in 8-byte slots, each case giving its own.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "Common/Compat/updates/tqCompat_tq610r1_tq650b1.h"
#include "Common/Serialize/Util/tqDynamicClassNameRegistry.h"
#include "Compat/Support/tqCompatTestSystem.h"
#include "Compat/Support/tqMiniReleases.h"

namespace
{
typedef tqClassMember M;

// Mirrors an array header in memory, so that tests can place arrays in old objects and read them
// from converted ones through a plain cast.
struct ArrayHead
{
    void* m_data;
    tqInt32 m_size;
    // Capacity in the low bits, flags in the high ones. The tests set the top bit with the element
    // count, as in 0x80000003 for three elements, to mark storage that the array does not own.
    tqInt32 m_capacityAndFlags;
};
// Every cast to ArrayHead relies on this size. Should the struct and the engine's stride drift
// apart, the build stops here rather than the tests reading wrong bytes.
static_assert(sizeof(ArrayHead) == tqMemberAccess::ARRAY_STRIDE, "array headers of the host");

// The newer form of an event, which replaces a bare integer id. On a 64-bit host padding follows
// the id, so the descriptor takes its offsets from offsetof instead of adding up sizes.
struct Event
{
    tqInt32 m_id;
    // The old classes have nothing to fill this with, so it is expected to be null after the step.
    void* m_payload;
};

// Slots are also the unit of the layout: addClass() sizes a class as a number of slots, and member
// i is placed at SLOT * i, so the third member starts at byte 32.
const int SLOT = 16; // room for an array header or an event in every member slot

// Shared ground for the tests below. A test describes the old and the newer form of a class with
// addClass() and member(), fills an old object in a tqMiniFile, calls runStep() and reads the
// converted memory through slot(). The newer descriptors must be registered before runStep(),
// since the step looks for its target classes in the 6.5.0-b1 registry.
class UpdateStep610r1FunctionsTest : public ::testing::Test
{
protected:
    // Fetches the registry that the tests extend. The cast removes const because lookups hand it
    // out read-only, and it leaves m_target null if the release is absent or its registry is of
    // another kind. Tests therefore assert m_target before they use it.
    UpdateStep610r1FunctionsTest()
    {
        m_target = dynamic_cast<tqDynamicClassNameRegistry*>(
            const_cast<tqClassNameRegistry*>(versions().getClassNameRegistry("Tarqo-6.5.0-b1")));
        m_event = m_set.addClass("tqbEventProperty", nullptr, sizeof(Event));
        member(m_event, "id", M::TYPE_INT32, offsetof(Event, m_id));
        member(m_event, "payload", M::TYPE_POINTER, offsetof(Event, m_payload));
    }

    // Dereferences the singleton without a check, so the instance has to exist before the first
    // call, which the constructor body already makes.
    static tqVersionRegistry& versions() { return *tqSingleton<tqVersionRegistry>::s_instance; }

    // Adds a member at an explicit byte offset and passes no enum. Enum members therefore go
    // directly through m_set.addMember().
    tqClassMember& member(tqClass* klass, const char* name, M::Type type, int offset,
                          M::Type subtype = M::TYPE_VOID, const tqClass* memberClass = nullptr)
    {
        return m_set.addMember(klass, name, type, subtype, memberClass, nullptr, 0, 0, offset);
    }

    // A class of slots members; the newer form is entered in the 6.5.0-b1 registry.
    tqClass* addClass(const char* name, int slots, bool newer)
    {
        // At least one slot is reserved, so a class asked for with no members still has a size
        // above zero.
        tqClass* klass = m_set.addClass(name, nullptr, SLOT * (slots > 0 ? slots : 1));
        // The old form must not be registered here: both forms carry the same name, and this
        // registry describes the newer release only. With m_target null the class is made but not
        // entered.
        if (newer && m_target != nullptr)
        {
            m_target->registerClass(klass);
        }
        return klass;
    }

    // Runs the step over the file; its objects afterwards.
    tqResult runStep(tqMiniFile& file)
    {
        // The list in the file is both input and output. After success m_objects holds the
        // converted objects, with objects made by the step following them, so pointers taken from
        // file.add() no longer lead to the results.
        return tqVersionUtil::updateBetweenVersions(file.m_objects, *file.m_tracker, versions(),
                                                    "Tarqo-6.1.0-r1", "Tarqo-6.5.0-b1");
    }

    // Takes const objects as well and drops the const, so that one helper serves for filling old
    // objects and for reading converted ones.
    static char* slot(const void* object, int i)
    {
        return static_cast<char*>(const_cast<void*>(object)) + SLOT * i;
    }

    // Lists the classes in file order, so one comparison checks the number of objects, their kinds
    // and their positions. An entry without a class is listed as "(null)" instead of being
    // dereferenced.
    static std::vector<std::string> classNames(const tqMiniFile& file)
    {
        std::vector<std::string> names;
        for (const tqVariant& v : file.m_objects)
        {
            names.push_back(v.m_class != nullptr ? v.m_class->getName() : "(null)");
        }
        return names;
    }

    // Declared first, so it is constructed before the constructor body asks for the version
    // registry, and destroyed after m_set.
    tqCompatTestSystem m_system;
    tqTestClassSet m_set;
    // Points at a registry the fixture does not own and never deletes.
    tqDynamicClassNameRegistry* m_target = nullptr;
    // One event descriptor, used as the member class wherever a newer class embeds an event.
    tqClass* m_event = nullptr;
};
} // namespace

// Runs one table for the classes whose integer event ids become event structures. For each row it
// builds both forms, with the old member and its successor in the same slot, and expects the id
// inside the event and no payload.
TEST_F(UpdateStep610r1FunctionsTest, EventIdsMoveIntoTheIdOfTheirEvents)
{
    ASSERT_TRUE(m_system.isStarted());
    ASSERT_NE(m_target, nullptr);
    struct Case
    {
        const char* m_class;
        std::vector<std::pair<const char*, const char*>> m_moves; // old id member, new event member
    };
    // Some pairs keep their name and change only in type, from integer to structure; others also
    // lose the "Id" in the name. Both kinds have to arrive.
    const Case cases[] = {
        {"tqbTimerModifier", {{"eventIdToSend", "alarmEvent"}}},
        {"tqbAttachmentModifier",
         {{"sendToAttacherOnAttach", "sendToAttacherOnAttach"},
          {"sendToAttacheeOnAttach", "sendToAttacheeOnAttach"},
          {"sendToAttacherOnDetach", "sendToAttacherOnDetach"},
          {"sendToAttacheeOnDetach", "sendToAttacheeOnDetach"}}},
        {"tqbSplinePathGenerator", {{"pathEndEventId", "pathEndEvent"}}},
        {"tqbPositionRelativeSelectorGenerator", {{"fixPositionEventId", "fixPositionEvent"}}},
        {"tqbCheckRagdollSpeedModifier", {{"eventToSend", "eventToSend"}}},
        {"tqbMoveBoneTowardTargetModifier",
         {{"eventToSendWhenTargetReached", "eventToSendWhenTargetReached"}}},
        {"tqbTargetRigidBodyModifier",
         {{"eventToSend", "eventToSend"},
          {"eventToSendToTarget", "eventToSendToTarget"},
          {"closeToTargetEventId", "closeToTargetEvent"}}},
        {"tqbDetectCloseToGroundModifier", {{"closeToGroundEventId", "closeToGroundEvent"}}},
        {"tqbCatchFallModifier", {{"catchFallDoneEventId", "catchFallDoneEvent"}}},
    };
    for (const Case& c : cases)
    {
        const int n = int(c.m_moves.size());
        tqClass* oldClass = addClass(c.m_class, n, false);
        tqClass* newClass = addClass(c.m_class, n, true);
        for (int i = 0; i < n; ++i)
        {
            member(oldClass, c.m_moves[std::size_t(i)].first, M::TYPE_INT32, SLOT * i);
            member(newClass, c.m_moves[std::size_t(i)].second, M::TYPE_STRUCT, SLOT * i, M::TYPE_VOID,
                   m_event);
        }
        tqMiniFile file;
        void* object = file.add(oldClass, c.m_class);
        for (int i = 0; i < n; ++i)
        {
            // Each member gets its own id, from 40 to 43 for the four of tqbAttachmentModifier, so
            // ids landing in each other's events would be noticed.
            const tqInt32 id = 40 + i;
            std::memcpy(slot(object, i), &id, sizeof(id));
        }
        ASSERT_EQ(runStep(file), TQ_SUCCESS) << c.m_class;
        // The object is replaced at its place in the list, and the step adds none for an event.
        ASSERT_EQ(file.m_objects.getSize(), 1) << c.m_class;
        // Compares descriptors and not names, because the old and the newer class are called the
        // same.
        ASSERT_EQ(file.m_objects[0].m_class, newClass) << c.m_class;
        for (int i = 0; i < n; ++i)
        {
            const Event& e = *reinterpret_cast<const Event*>(slot(file.m_objects[0].m_object, i));
            EXPECT_EQ(e.m_id, 40 + i) << c.m_class << " " << c.m_moves[std::size_t(i)].second;
            EXPECT_EQ(e.m_payload, nullptr) << c.m_class;
        }
    }
}

// Here the ids sit in the elements of an array, so the conversion must go leg by leg, with a
// different element size on each side.
TEST_F(UpdateStep610r1FunctionsTest, AFootIksLegsTakeTheirUngroundedEventIds)
{
    ASSERT_NE(m_target, nullptr);
    struct OldLeg
    {
        tqReal m_maxAnkleHeight;
        tqInt32 m_ungroundedEventId;
    };
    // The event's pointer raises the alignment. On a 64-bit host an old leg takes 8 bytes and a
    // new one 24, so the second leg starts at byte 8 before the step and at byte 24 after it.
    struct NewLeg
    {
        tqReal m_maxAnkleHeight;
        Event m_ungroundedEvent;
    };
    tqClass* oldLeg = m_set.addClass("tqbFootIkModifierLeg", nullptr, sizeof(OldLeg));
    member(oldLeg, "maxAnkleHeight", M::TYPE_REAL, offsetof(OldLeg, m_maxAnkleHeight));
    member(oldLeg, "ungroundedEventId", M::TYPE_INT32, offsetof(OldLeg, m_ungroundedEventId));
    tqClass* newLeg = m_set.addClass("tqbFootIkModifierLeg", nullptr, sizeof(NewLeg));
    member(newLeg, "maxAnkleHeight", M::TYPE_REAL, offsetof(NewLeg, m_maxAnkleHeight));
    member(newLeg, "ungroundedEvent", M::TYPE_STRUCT, offsetof(NewLeg, m_ungroundedEvent), M::TYPE_VOID,
           m_event);
    // Registered by hand because its size comes from the struct above and not from a number of
    // slots, as addClass() would have it.
    m_target->registerClass(newLeg);
    tqClass* oldClass = addClass("tqbFootIkModifier", 1, false);
    member(oldClass, "legs", M::TYPE_ARRAY, 0, M::TYPE_STRUCT, oldLeg);
    tqClass* newClass = addClass("tqbFootIkModifier", 1, true);
    member(newClass, "legs", M::TYPE_ARRAY, 0, M::TYPE_STRUCT, newLeg);

    tqMiniFile file;
    // "legs" is at offset 0 of the class, so the object's address is also that of the array
    // header.
    ArrayHead* legs = static_cast<ArrayHead*>(file.add(oldClass, "footIk"));
    OldLeg* elements = static_cast<OldLeg*>(file.addElements(oldLeg, 2, "legs"));
    elements[0] = {0.5f, 11};
    elements[1] = {0.75f, 12};
    *legs = {elements, 2, tqInt32(0x80000002u)};
    ASSERT_EQ(runStep(file), TQ_SUCCESS);
    ASSERT_EQ(file.m_objects.getSize(), 1);
    const ArrayHead& converted = *static_cast<const ArrayHead*>(file.m_objects[0].m_object);
    ASSERT_EQ(converted.m_size, 2);
    const NewLeg* newLegs = static_cast<const NewLeg*>(converted.m_data);
    EXPECT_EQ(newLegs[0].m_ungroundedEvent.m_id, 11);
    EXPECT_EQ(newLegs[1].m_ungroundedEvent.m_id, 12);
    // The plain member of the second leg is checked too: 0.75 is found only if the copy advanced
    // by the proper stride on both sides.
    EXPECT_EQ(newLegs[1].m_maxAnkleHeight, 0.75f);
}

// An array held directly in the old class becomes a pointer to a new object that holds it. Two
// objects are converted per row, one with three elements and one with an empty array, to show that
// only the first causes an object to be made.
TEST_F(UpdateStep610r1FunctionsTest, ArraysMoveIntoObjectsMadeAtTheEnd)
{
    ASSERT_NE(m_target, nullptr);
    struct Case
    {
        const char* m_class;
        const char* m_oldName;
        const char* m_newName;
        const char* m_innerClass;
        const char* m_innerName;
        M::Type m_type;
    };
    const Case cases[] = {
        {"tqbCatchFallModifier", "spineIndices", "spineIndices", "tqbBoneIndexArray", "boneIndices",
         M::TYPE_INT16},
        {"tqbBlenderGeneratorChild", "boneWeights", "boneWeights", "tqbBoneWeightArray", "boneWeights",
         M::TYPE_REAL},
        {"tqbPoweredRagdollControlsModifier", "boneWeights", "boneWeights", "tqbBoneWeightArray",
         "boneWeights", M::TYPE_REAL},
        {"tqbKeyframeBonesModifier", "keyframedBonesList", "keyframedBonesList", "tqbBoneIndexArray",
         "boneIndices", M::TYPE_INT16},
        {"tqbRigidBodyRagdollModifier", "keyframedBonesList", "keyframedBonesList", "tqbBoneIndexArray",
         "boneIndices", M::TYPE_INT16},
        {"tqbJigglerGroup", "boneIndices", "boneIndices", "tqbBoneIndexArray", "boneIndices", M::TYPE_INT16},
    };
    for (const Case& c : cases)
    {
        // The element type selects the data and the byte counts below: reals of 4 bytes or indices
        // of 2.
        const bool weights = c.m_type == M::TYPE_REAL;
        tqClass* inner = addClass(c.m_innerClass, 1, true);
        member(inner, c.m_innerName, M::TYPE_ARRAY, 0, c.m_type);
        tqClass* oldClass = addClass(c.m_class, 2, false);
        member(oldClass, c.m_oldName, M::TYPE_ARRAY, 0, c.m_type);
        // An ordinary member next to the moved one, in the second slot of both forms, to show that
        // the rest of the object is still copied.
        member(oldClass, "kept", M::TYPE_INT32, SLOT);
        tqClass* newClass = addClass(c.m_class, 2, true);
        member(newClass, c.m_newName, M::TYPE_POINTER, 0, M::TYPE_STRUCT, inner);
        member(newClass, "kept", M::TYPE_INT32, SLOT);

        tqMiniFile file;
        void* with = file.add(oldClass, "with");
        const tqInt16 indices[3] = {2, -1, 7};
        const tqReal values[3] = {0.25f, 1.0f, 0.5f};
        const tqClass* element =
            weights ? m_set.addClass("real", nullptr, 4) : m_set.addClass("int16", nullptr, 2);
        void* data = file.addElements(element, 3, c.m_oldName);
        // Three elements make 12 bytes of reals or 6 of indices. The cast gives both arms of the
        // conditional a common pointer type.
        std::memcpy(data, weights ? static_cast<const void*>(values) : indices, weights ? 12 : 6);
        *reinterpret_cast<ArrayHead*>(slot(with, 0)) = {data, 3, tqInt32(0x80000003u)};
        const tqInt32 kept = 9;
        std::memcpy(slot(with, 1), &kept, 4);
        file.add(oldClass, "without");
        ASSERT_EQ(runStep(file), TQ_SUCCESS) << c.m_class;
        // The made object comes after the converted ones, so index 2 is the inner object, and
        // indices 0 and 1 keep the order in which the objects were added.
        const std::vector<std::string> expected = {c.m_class, c.m_class, c.m_innerClass};
        ASSERT_EQ(classNames(file), expected) << "one object made, for the array that held elements";
        const void* newWith = file.m_objects[0].m_object;
        // For the empty array the pointer stays null instead of leading to an empty object.
        EXPECT_EQ(*reinterpret_cast<const void* const*>(slot(file.m_objects[1].m_object, 0)), nullptr)
            << c.m_class;
        // Ties the pointer to the entry in the list. Only with this established do the checks on
        // objects[2] say something about what the first object refers to.
        ASSERT_EQ(*reinterpret_cast<const void* const*>(slot(newWith, 0)), file.m_objects[2].m_object)
            << c.m_class;
        EXPECT_EQ(*reinterpret_cast<const tqInt32*>(slot(newWith, 1)), 9) << c.m_class;
        const ArrayHead& moved = *static_cast<const ArrayHead*>(file.m_objects[2].m_object);
        ASSERT_EQ(moved.m_size, 3) << c.m_class;
        EXPECT_EQ(tqUint32(moved.m_capacityAndFlags), 0x80000003u) << "storage the array does not own";
        if (weights)
        {
            const tqReal* w = static_cast<const tqReal*>(moved.m_data);
            EXPECT_EQ(std::vector<tqReal>(w, w + 3), std::vector<tqReal>({0.25f, 1.0f, 0.5f})) << c.m_class;
        }
        else
        {
            const tqInt16* b = static_cast<const tqInt16*>(moved.m_data);
            EXPECT_EQ(std::vector<tqInt16>(b, b + 3), std::vector<tqInt16>({2, -1, 7})) << c.m_class;
        }
    }
}

// Covers members that are renamed, split into several or given a fixed value. Values are handled
// as raw bits, so one table serves reals and bools and the comparison is exact.
TEST_F(UpdateStep610r1FunctionsTest, MembersCopiedUnderNewNamesAndSetToTheirNewValues)
{
    ASSERT_NE(m_target, nullptr);
    struct Value
    {
        const char* m_name;
        M::Type m_type;
        tqUint32 m_bits; // a real's bits or an integer; a bool's low byte
    };
    struct Case
    {
        const char* m_class;
        std::vector<Value> m_old;
        std::vector<Value> m_new; // as the step leaves them, the new object starting zeroed
    };
    const tqUint32 half = 0x3F000000u;    // 0.5f
    const tqUint32 one = 0x3F800000u;     // 1.0f
    const tqUint32 quarter = 0x3E800000u; // 0.25f
    // One old value may feed several new members: particleDelay at 0.5 goes to both toAnimDelay
    // and toSimDelay, whereas toSimMaxDistance has no source and must be set to 1.0. The two
    // spellings of the breaking rate differ by one letter, so a copy by equal names would leave
    // the new member at zero.
    const Case cases[] = {
        {"tqcTransitionConstraintSetPerParticle",
         {{"particleDelay", M::TYPE_REAL, half}},
         {{"toAnimDelay", M::TYPE_REAL, half},
          {"toSimDelay", M::TYPE_REAL, half},
          {"toSimMaxDistance", M::TYPE_REAL, one}}},
        {"tqcTransitionConstraintSet",
         {{"transitionPeriod", M::TYPE_REAL, half}, {"transitionPlusDelayPeriod", M::TYPE_REAL, quarter}},
         {{"toAnimPeriod", M::TYPE_REAL, half},
          {"toSimPeriod", M::TYPE_REAL, half},
          {"toAnimPlusDelayPeriod", M::TYPE_REAL, quarter},
          {"toSimPlusDelayPeriod", M::TYPE_REAL, quarter}}},
        {"tqdWoodFracture", {{"flattenHierarchy", M::TYPE_BOOL, 1}}, {{"flattenHierarchy", M::TYPE_BOOL, 1}}},
        {"tqdSplitInHalfFracture",
         {{"flattenHierarchy", M::TYPE_BOOL, 1}},
         {{"flattenHierarchy", M::TYPE_BOOL, 1}}},
        {"tqdBreakableShape",
         {{"breakingPropogationRate", M::TYPE_REAL, quarter}},
         {{"breakingPropagationRate", M::TYPE_REAL, quarter}}},
        {"tqdShape",
         {{"breakingPropogationRate", M::TYPE_REAL, half}},
         {{"breakingPropagationRate", M::TYPE_REAL, half}}},
    };
    for (const Case& c : cases)
    {
        // The two forms are sized separately, as a class may grow: tqcTransitionConstraintSet goes
        // from two members to four.
        tqClass* oldClass = addClass(c.m_class, int(c.m_old.size()), false);
        tqClass* newClass = addClass(c.m_class, int(c.m_new.size()), true);
        for (std::size_t i = 0; i < c.m_old.size(); ++i)
        {
            member(oldClass, c.m_old[i].m_name, c.m_old[i].m_type, SLOT * int(i));
        }
        for (std::size_t i = 0; i < c.m_new.size(); ++i)
        {
            member(newClass, c.m_new[i].m_name, c.m_new[i].m_type, SLOT * int(i));
        }
        tqMiniFile file;
        void* object = file.add(oldClass, c.m_class);
        for (std::size_t i = 0; i < c.m_old.size(); ++i)
        {
            // A bool takes one byte. On a little-endian host that is the low byte of m_bits, so 1
            // is stored as true.
            std::memcpy(slot(object, int(i)), &c.m_old[i].m_bits, c.m_old[i].m_type == M::TYPE_BOOL ? 1 : 4);
        }
        ASSERT_EQ(runStep(file), TQ_SUCCESS) << c.m_class;
        ASSERT_EQ(file.m_objects.getSize(), 1) << c.m_class;
        ASSERT_EQ(file.m_objects[0].m_class, newClass) << c.m_class;
        for (std::size_t i = 0; i < c.m_new.size(); ++i)
        {
            // Cleared first, because a bool fills only one of the four bytes and the comparison
            // below uses the whole word.
            tqUint32 bits = 0;
            std::memcpy(&bits, slot(file.m_objects[0].m_object, int(i)),
                        c.m_new[i].m_type == M::TYPE_BOOL ? 1 : 4);
            EXPECT_EQ(bits, c.m_new[i].m_bits) << c.m_class << " " << c.m_new[i].m_name;
        }
    }
}

// The numbers behind the priority names shift between the releases, so the value has to be
// translated through the name. Copied as a number, the old PRIORITY_TOI, 2, would turn into
// PRIORITY_SIMPLIFIED_TOI_UNUSED.
TEST_F(UpdateStep610r1FunctionsTest, APriorityTakesTheValueOfItsNameInTheNewerEnum)
{
    ASSERT_NE(m_target, nullptr);
    tqClass* oldClass = addClass("tqpConstraintInstance", 2, false);
    // The last two items are there for the edge cases: 5 has a name that the newer enum lacks, and
    // 6 has one that differs from its counterpart only in case.
    const tqClassEnum* oldEnum = m_set.addEnum(oldClass, "ConstraintPriority",
                                               {{0, "PRIORITY_INVALID"},
                                                {1, "PRIORITY_PSI"},
                                                {2, "PRIORITY_TOI"},
                                                {3, "PRIORITY_TOI_HIGHER"},
                                                {5, "PRIORITY_OLD_ONLY"},
                                                {6, "Priority_Toi_Forced"}});
    // The priority is an enum stored in one unsigned byte. The member needs its own enum
    // descriptor, through which the names are found.
    m_set.addMember(oldClass, "priority", M::TYPE_ENUM, M::TYPE_UINT8, nullptr, oldEnum, 0, 0, 0);
    member(oldClass, "userData", M::TYPE_INT32, SLOT);
    tqClass* newClass = addClass("tqpConstraintInstance", 2, true);
    const tqClassEnum* newEnum = m_set.addEnum(newClass, "ConstraintPriority",
                                               {{0, "PRIORITY_INVALID"},
                                                {1, "PRIORITY_PSI"},
                                                {2, "PRIORITY_SIMPLIFIED_TOI_UNUSED"},
                                                {3, "PRIORITY_TOI"},
                                                {4, "PRIORITY_TOI_HIGHER"},
                                                {5, "PRIORITY_TOI_FORCED"}});
    m_set.addMember(newClass, "priority", M::TYPE_ENUM, M::TYPE_UINT8, nullptr, newEnum, 0, 0, 0);
    member(newClass, "userData", M::TYPE_INT32, SLOT);
    struct Case
    {
        tqUint8 m_old;
        tqUint8 m_new;
    };
    // By name: TOI 2 -> 3, TOI_HIGHER 3 -> 4. A name the newer enum lacks (5) and a value without a name
    // (9) keep what the copy gave them: the copier knows no item for them either and writes 0. Names
    // match without regard to case (6 -> 5).
    const Case cases[] = {{0, 0}, {1, 1}, {2, 3}, {3, 4}, {5, 0}, {9, 0}, {6, 5}};
    for (const Case& c : cases)
    {
        tqMiniFile file;
        char* object = static_cast<char*>(file.add(oldClass, "constraint"));
        // One byte at offset 0 is the whole priority. The next member starts a full slot later and
        // is written separately.
        object[0] = char(c.m_old);
        const tqInt32 userData = 21;
        std::memcpy(slot(object, 1), &userData, 4);
        ASSERT_EQ(runStep(file), TQ_SUCCESS) << int(c.m_old);
        ASSERT_EQ(file.m_objects.getSize(), 1);
        const char* converted = static_cast<const char*>(file.m_objects[0].m_object);
        // Converted to int so that a failed check prints a number and not a character.
        EXPECT_EQ(int(tqUint8(converted[0])), int(c.m_new)) << int(c.m_old);
        // The neighbouring member must come through whatever happens to the priority.
        EXPECT_EQ(*reinterpret_cast<const tqInt32*>(slot(converted, 1)), 21);
    }
}

// The array of starts is gone from the newer class, and only a vertex range derived from its
// length remains: the start is 0 and the end is the count minus 2.
TEST_F(UpdateStep610r1FunctionsTest, ASkinOperatorsVerticesRunFromZeroToTheLastStart)
{
    ASSERT_NE(m_target, nullptr);
    tqClass* oldClass = addClass("tqcSkinOperator", 1, false);
    member(oldClass, "boneInfluenceStartPerVertex", M::TYPE_ARRAY, 0, M::TYPE_UINT32);
    tqClass* newClass = addClass("tqcSkinOperator", 2, true);
    member(newClass, "startVertex", M::TYPE_UINT32, 0);
    member(newClass, "endVertex", M::TYPE_INT32, SLOT);
    const tqClass* word = m_set.addClass("uint32", nullptr, 4);
    // One start per vertex and one past the last: 5 starts are 4 vertices, 0 to 3.
    for (int count : {5, 1})
    {
        tqMiniFile file;
        void* object = file.add(oldClass, "skin", true, 0x5A);
        // The elements are left unset, since the expected range depends on how many there are and
        // not on their values.
        tqUint32* starts = static_cast<tqUint32*>(file.addElements(word, count, "starts"));
        *static_cast<ArrayHead*>(object) = {starts, count, tqInt32(0x80000000u) | count};
        ASSERT_EQ(runStep(file), TQ_SUCCESS);
        ASSERT_EQ(file.m_objects.getSize(), 1);
        const void* converted = file.m_objects[0].m_object;
        EXPECT_EQ(*reinterpret_cast<const tqUint32*>(slot(converted, 0)), 0u) << count;
        EXPECT_EQ(*reinterpret_cast<const tqInt32*>(slot(converted, 1)), count - 2) << count;
    }
}

// Both forms have the same members, so what matters is the pointer: the child is converted into a
// new object, and the parent must refer to that one and not to the old child.
TEST_F(UpdateStep610r1FunctionsTest, ASliceFracturesChildFollowsItsConvertedObject)
{
    ASSERT_NE(m_target, nullptr);
    tqClass* oldClass = addClass("tqdSliceFracture", 2, false);
    tqClass* newClass = addClass("tqdSliceFracture", 2, true);
    for (tqClass* c : {oldClass, newClass})
    {
        // The pointed-to class is the class itself, so within each release the old form refers to
        // the old and the newer to the newer.
        member(c, "childFracture", M::TYPE_POINTER, 0, M::TYPE_STRUCT, c);
        member(c, "splitCount", M::TYPE_INT32, SLOT);
    }
    tqMiniFile file;
    void* parent = file.add(oldClass, "parent");
    void* child = file.add(oldClass, "child");
    file.point(parent, oldClass, "childFracture", child);
    const tqInt32 counts[2] = {3, 4};
    std::memcpy(slot(parent, 1), &counts[0], 4);
    std::memcpy(slot(child, 1), &counts[1], 4);
    ASSERT_EQ(runStep(file), TQ_SUCCESS);
    ASSERT_EQ(file.m_objects.getSize(), 2);
    const void* newParent = file.m_objects[0].m_object;
    const void* newChild = file.m_objects[1].m_object;
    // The list keeps its order, so the second entry is the converted child.
    EXPECT_EQ(*reinterpret_cast<const void* const*>(slot(newParent, 0)), newChild);
    // The child has no child of its own, and a null pointer must stay null.
    EXPECT_EQ(*reinterpret_cast<const void* const*>(slot(newChild, 0)), nullptr);
    EXPECT_EQ(*reinterpret_cast<const tqInt32*>(slot(newChild, 1)), 4);
}

namespace
{
// A transition of either release; the newer one is longer, so the element strides differ.
struct Transition
{
    void* m_transition;
    void* m_condition;
    tqInt32 m_eventId;
    tqInt32 m_toStateId;
};
// Begins with the old layout, so offsets taken from Transition hold for both forms. On a 64-bit
// host the elements take 24 and 32 bytes.
struct NewTransition
{
    Transition m_old;
    // Without a source in the old element. A copy of 32 bytes per element would fill it from the
    // following transition, so the test expects zero.
    tqInt32 m_priority;
};
} // namespace

// Follows transitions along two routes in one file: a state keeps them in its own array, while a
// machine's global ones move into a new object behind a pointer. On both routes the elements hold
// pointers to an effect that is itself converted, so these have to be redirected as well.
TEST_F(UpdateStep610r1FunctionsTest, TransitionsAreCopiedWithTheirPointersAndGlobalOnesMoveIntoAnObject)
{
    ASSERT_NE(m_target, nullptr);
    tqClass* oldEffect = addClass("tqbBlendingTransitionEffect", 1, false);
    tqClass* newEffect = addClass("tqbBlendingTransitionEffect", 1, true);
    tqClass* oldInfo = m_set.addClass("tqbStateMachineTransitionInfo", nullptr, sizeof(Transition));
    tqClass* newInfo = m_set.addClass("tqbStateMachineTransitionInfo", nullptr, sizeof(NewTransition));
    // Needed as the element class of both new arrays. The old form has the same name and stays out
    // of this registry.
    m_target->registerClass(newInfo);
    for (tqClass* c : {oldEffect, newEffect})
    {
        member(c, "duration", M::TYPE_REAL, 0);
    }
    for (tqClass* c : {oldInfo, newInfo})
    {
        // Each release's transition points at that release's form of the effect.
        const tqClass* effect = c == oldInfo ? oldEffect : newEffect;
        member(c, "transition", M::TYPE_POINTER, offsetof(Transition, m_transition), M::TYPE_STRUCT, effect);
        member(c, "condition", M::TYPE_POINTER, offsetof(Transition, m_condition), M::TYPE_STRUCT, effect);
        member(c, "eventId", M::TYPE_INT32, offsetof(Transition, m_eventId));
        member(c, "toStateId", M::TYPE_INT32, offsetof(Transition, m_toStateId));
    }
    member(newInfo, "priority", M::TYPE_INT32, offsetof(NewTransition, m_priority));
    // Exists only in the newer release; the step creates objects of it for machines that have
    // global transitions.
    tqClass* wildcards = addClass("tqbStateMachineTransitionInfoArray", 1, true);
    member(wildcards, "transitions", M::TYPE_ARRAY, 0, M::TYPE_STRUCT, newInfo);
    tqClass* oldMachine = addClass("tqbStateMachine", 2, false);
    member(oldMachine, "globalTransitions", M::TYPE_ARRAY, 0, M::TYPE_STRUCT, oldInfo);
    member(oldMachine, "startStateId", M::TYPE_INT32, SLOT);
    tqClass* newMachine = addClass("tqbStateMachine", 2, true);
    member(newMachine, "wildcardTransitions", M::TYPE_POINTER, 0, M::TYPE_STRUCT, wildcards);
    member(newMachine, "startStateId", M::TYPE_INT32, SLOT);
    tqClass* oldState = addClass("tqbStateMachineStateInfo", 1, false);
    member(oldState, "transitions", M::TYPE_ARRAY, 0, M::TYPE_STRUCT, oldInfo);
    tqClass* newState = addClass("tqbStateMachineStateInfo", 1, true);
    member(newState, "transitions", M::TYPE_ARRAY, 0, M::TYPE_STRUCT, newInfo);

    tqMiniFile file;
    void* effect = file.add(oldEffect, "effect");
    const tqReal duration = 0.5f;
    std::memcpy(effect, &duration, 4);
    void* machine = file.add(oldMachine, "machine");
    void* state = file.add(oldState, "state");
    // A machine with an empty array, which must end with a null pointer and no object of its own.
    file.add(oldMachine, "machineWithoutGlobals");
    // In the machine and the state alike the array is the first member, so both can be filled in
    // the same way.
    for (void* owner : {machine, state})
    {
        Transition* t = static_cast<Transition*>(file.addElements(oldInfo, 2, "transitions"));
        // These assignments set the pointers to null, so they have to come before the calls to
        // point() below.
        t[0] = {nullptr, nullptr, 5, 1};
        t[1] = {nullptr, nullptr, 6, 2};
        *static_cast<ArrayHead*>(owner) = {t, 2, tqInt32(0x80000002u)};
        // The first element uses only "transition" and the second only "condition". A pointer
        // redirected in the wrong element or member would then appear where null is expected.
        file.point(&t[0], oldInfo, "transition", effect);
        file.point(&t[1], oldInfo, "condition", effect);
    }
    const tqInt32 start = 3;
    std::memcpy(slot(machine, 1), &start, 4);
    ASSERT_EQ(runStep(file), TQ_SUCCESS);
    // Five objects from four: the array object for the first machine is added at the end, and the
    // second machine causes none.
    const std::vector<std::string> expected = {"tqbBlendingTransitionEffect", "tqbStateMachine",
                                               "tqbStateMachineStateInfo", "tqbStateMachine",
                                               "tqbStateMachineTransitionInfoArray"};
    ASSERT_EQ(classNames(file), expected);
    const tqArray<tqVariant>& objects = file.m_objects;
    const void* newEffectObject = objects[0].m_object;
    EXPECT_EQ(*reinterpret_cast<const void* const*>(slot(objects[3].m_object, 0)), nullptr) << "no globals";
    ASSERT_EQ(*reinterpret_cast<const void* const*>(slot(objects[1].m_object, 0)), objects[4].m_object);
    EXPECT_EQ(*reinterpret_cast<const tqInt32*>(slot(objects[1].m_object, 1)), 3);
    // The machine's made object and the state both have their array at offset 0, so the same
    // checks run over the two routes.
    const ArrayHead* arrays[2] = {static_cast<const ArrayHead*>(objects[4].m_object),
                                  static_cast<const ArrayHead*>(objects[2].m_object)};
    for (const ArrayHead* array : arrays)
    {
        ASSERT_EQ(array->m_size, 2);
        const NewTransition* t = static_cast<const NewTransition*>(array->m_data);
        EXPECT_EQ(t[0].m_old.m_eventId, 5);
        EXPECT_EQ(t[1].m_old.m_eventId, 6);
        EXPECT_EQ(t[1].m_old.m_toStateId, 2);
        EXPECT_EQ(t[0].m_priority, 0) << "past the old element: zero";
        EXPECT_EQ(t[1].m_priority, 0);
        // The address of the converted effect, not the one written before the step. It shows that
        // pointers inside copied array elements were redirected too.
        EXPECT_EQ(t[0].m_old.m_transition, newEffectObject);
        EXPECT_EQ(t[0].m_old.m_condition, nullptr);
        EXPECT_EQ(t[1].m_old.m_transition, nullptr);
        EXPECT_EQ(t[1].m_old.m_condition, newEffectObject);
    }
}

// The initial values move out of the graph data into an object of their own. The words come from
// the variable infos, the quads from their own array, and a third array of null pointers is made
// to match the quads.
TEST_F(UpdateStep610r1FunctionsTest, BehaviorGraphDataGetsItsInitialValuesInAnObject)
{
    ASSERT_NE(m_target, nullptr);
    // Only the first word of an info is an initial value. The second is filled with 100 to 102,
    // numbers that must not turn up among the converted words.
    struct Info
    {
        tqInt32 m_word;
        tqInt32 m_type;
    };
    struct Quad
    {
        tqReal m_v[4];
    };
    tqClass* info = m_set.addClass("tqbVariableInfo", nullptr, sizeof(Info));
    member(info, "word", M::TYPE_INT32, offsetof(Info, m_word));
    member(info, "type", M::TYPE_INT32, offsetof(Info, m_type));
    const tqClass* quad = m_set.addClass("quad", nullptr, sizeof(Quad));
    tqClass* word = m_set.addClass("tqbVariableValue", nullptr, 4);
    member(word, "value", M::TYPE_INT32, 0);
    // The step makes an array with this element class, so the newer registry has to know it.
    m_target->registerClass(word);
    tqClass* values = addClass("tqbVariableValueSet", 3, true);
    member(values, "wordVariableValues", M::TYPE_ARRAY, 0, M::TYPE_STRUCT, word);
    member(values, "quadVariableValues", M::TYPE_ARRAY, SLOT, M::TYPE_VECTOR4);
    member(values, "variantVariableValues", M::TYPE_ARRAY, 2 * SLOT, M::TYPE_POINTER);
    tqClass* oldData = addClass("tqbBehaviorGraphData", 2, false);
    member(oldData, "variableInfos", M::TYPE_ARRAY, 0, M::TYPE_STRUCT, info);
    member(oldData, "quadVariableInitialValues", M::TYPE_ARRAY, SLOT, M::TYPE_VECTOR4);
    // The two arrays have no counterpart here; the newer form in this test consists of the pointer
    // alone.
    tqClass* newData = addClass("tqbBehaviorGraphData", 1, true);
    member(newData, "variableInitialValues", M::TYPE_POINTER, 0, M::TYPE_STRUCT, values);

    tqMiniFile file;
    void* data = file.add(oldData, "data");
    Info* infos = static_cast<Info*>(file.addElements(info, 3, "infos"));
    infos[0] = {7, 100};
    infos[1] = {-8, 101};
    infos[2] = {9, 102};
    *static_cast<ArrayHead*>(data) = {infos, 3, tqInt32(0x80000003u)};
    Quad* quads = static_cast<Quad*>(file.addElements(quad, 2, "quads"));
    quads[0] = {{1, 2, 3, 4}};
    quads[1] = {{5, 6, 7, 8}};
    *reinterpret_cast<ArrayHead*>(slot(data, 1)) = {quads, 2, tqInt32(0x80000002u)};
    // Unlike the arrays moved in the earlier tests, an empty one does not leave the pointer null:
    // this object must receive a value set too, with empty arrays.
    file.add(oldData, "empty");
    ASSERT_EQ(runStep(file), TQ_SUCCESS);
    const std::vector<std::string> expected = {"tqbBehaviorGraphData", "tqbBehaviorGraphData",
                                               "tqbVariableValueSet", "tqbVariableValueSet"};
    ASSERT_EQ(classNames(file), expected) << "an object for every graph data, also without values";
    const void* made = *static_cast<const void* const*>(file.m_objects[0].m_object);
    const void* madeEmpty = *static_cast<const void* const*>(file.m_objects[1].m_object);
    ASSERT_NE(made, nullptr);
    ASSERT_NE(madeEmpty, nullptr);
    // Two graphs must not share one set, or a change to the values of one would reach the other.
    EXPECT_NE(made, madeEmpty);
    const ArrayHead& words = *reinterpret_cast<const ArrayHead*>(slot(made, 0));
    ASSERT_EQ(words.m_size, 3);
    // A tqbVariableValue is a single 4-byte integer, so its array can be read as plain integers:
    // 7, -8 and 9 from the three infos.
    const tqInt32* w = static_cast<const tqInt32*>(words.m_data);
    EXPECT_EQ(std::vector<tqInt32>(w, w + 3), std::vector<tqInt32>({7, -8, 9}));
    const ArrayHead& quadValues = *reinterpret_cast<const ArrayHead*>(slot(made, 1));
    ASSERT_EQ(quadValues.m_size, 2);
    // Each quad is four reals without gaps, so two of them read as eight in a row.
    const tqReal* q = static_cast<const tqReal*>(quadValues.m_data);
    EXPECT_EQ(std::vector<tqReal>(q, q + 8), std::vector<tqReal>({1, 2, 3, 4, 5, 6, 7, 8}));
    const ArrayHead& variants = *reinterpret_cast<const ArrayHead*>(slot(made, 2));
    ASSERT_EQ(variants.m_size, 2) << "as many as the quad values";
    EXPECT_EQ(static_cast<void* const*>(variants.m_data)[1], nullptr);
    // The three arrays of the set sit in slots 0 to 2, and with no input all of them must be
    // empty.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(reinterpret_cast<const ArrayHead*>(slot(madeEmpty, i))->m_size, 0) << i;
    }
}

// An array of bare filter words becomes an array of material structures. Each word moves to
// "filterInfo", and the friction, which the old form did not have, is set to one.
TEST_F(UpdateStep610r1FunctionsTest, FilterWordsBecomeMaterialsWithUnitFriction)
{
    ASSERT_NE(m_target, nullptr);
    // Takes 16 bytes against 4 for an old element, so copying the array as one block would spread
    // four filter words over a single material.
    struct Material
    {
        tqUint16 m_restitution;
        tqUint16 m_friction;
        tqUint32 m_filterInfo;
        tqUint64 m_userData;
    };
    // The two halves are structures with a single 16-bit member. Their class is registered like
    // the material, while the test itself reads them as plain 16-bit words.
    tqClass* half = m_set.addClass("tqHalf", nullptr, 2);
    member(half, "value", M::TYPE_INT16, 0);
    m_target->registerClass(half);
    tqClass* material = m_set.addClass("tqpStorageExtendedMeshShapeMaterial", nullptr, sizeof(Material));
    member(material, "restitution", M::TYPE_STRUCT, offsetof(Material, m_restitution), M::TYPE_VOID, half);
    member(material, "friction", M::TYPE_STRUCT, offsetof(Material, m_friction), M::TYPE_VOID, half);
    member(material, "filterInfo", M::TYPE_UINT32, offsetof(Material, m_filterInfo));
    member(material, "userData", M::TYPE_ULONG, offsetof(Material, m_userData));
    m_target->registerClass(material);
    const tqClass* word = m_set.addClass("uint32", nullptr, 4);
    // The two storage classes are expected to behave alike, so they share the descriptors and the
    // data.
    for (const char* name :
         {"tqpStorageExtendedMeshShapeMeshSubpartStorage", "tqpStorageExtendedMeshShapeShapeSubpartStorage"})
    {
        tqClass* oldClass = addClass(name, 1, false);
        member(oldClass, "materials", M::TYPE_ARRAY, 0, M::TYPE_UINT32);
        tqClass* newClass = addClass(name, 1, true);
        member(newClass, "materials", M::TYPE_ARRAY, 0, M::TYPE_STRUCT, material);
        tqMiniFile file;
        void* storage = file.add(oldClass, name);
        tqUint32* filters = static_cast<tqUint32*>(file.addElements(word, 3, "filters"));
        // Three patterns: bits in both halves, all bits set, and zero, which must still produce a
        // material of its own.
        filters[0] = 0x00010002u;
        filters[1] = 0xFFFFFFFFu;
        filters[2] = 0;
        *static_cast<ArrayHead*>(storage) = {filters, 3, tqInt32(0x80000003u)};
        ASSERT_EQ(runStep(file), TQ_SUCCESS) << name;
        ASSERT_EQ(file.m_objects.getSize(), 1);
        const ArrayHead& materials = *static_cast<const ArrayHead*>(file.m_objects[0].m_object);
        ASSERT_EQ(materials.m_size, 3) << name;
        const Material* m = static_cast<const Material*>(materials.m_data);
        const tqUint32 expectedFilters[3] = {0x00010002u, 0xFFFFFFFFu, 0};
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(m[i].m_filterInfo, expectedFilters[i]) << name << " " << i;
            EXPECT_EQ(m[i].m_restitution, 0) << name;
            // 0x3F80 is the upper half of the bits of 1.0f, 0x3F800000. The restitution, by
            // contrast, stays at zero.
            EXPECT_EQ(m[i].m_friction, 0x3F80) << "1.0 as a half, " << name;
            EXPECT_EQ(m[i].m_userData, 0u) << name;
        }
    }
}

// Uses one class of the array move with element sizes that differ between old and new. A copy by
// the larger size would read or write beyond an element on one side.
TEST_F(UpdateStep610r1FunctionsTest, AMovedArrayCopiesNoMoreOfAnElementThanTheSmallerSideHolds)
{
    ASSERT_NE(m_target, nullptr);
    // Old elements of four bytes into new ones of two, and of two into eight: each element takes the
    // first bytes that both sides hold, the rest of a wider element stays zero.
    struct Case
    {
        M::Type m_old;
        M::Type m_new;
        int m_oldSize;
        int m_newSize;
    };
    const Case cases[] = {{M::TYPE_INT32, M::TYPE_INT16, 4, 2}, {M::TYPE_INT16, M::TYPE_INT64, 2, 8}};
    for (const Case& c : cases)
    {
        // The second case enters the same class names again with other element types. Its
        // expectations hold only if the step works with the descriptors registered last.
        tqClass* inner = addClass("tqbBoneIndexArray", 1, true);
        member(inner, "boneIndices", M::TYPE_ARRAY, 0, c.m_new);
        tqClass* oldClass = addClass("tqbJigglerGroup", 1, false);
        member(oldClass, "boneIndices", M::TYPE_ARRAY, 0, c.m_old);
        tqClass* newClass = addClass("tqbJigglerGroup", 1, true);
        member(newClass, "boneIndices", M::TYPE_POINTER, 0, M::TYPE_STRUCT, inner);
        tqMiniFile file;
        void* group = file.add(oldClass, "group");
        const tqClass* element = m_set.addClass("element", nullptr, c.m_oldSize);
        unsigned char* data = static_cast<unsigned char*>(file.addElements(element, 3, "indices"));
        for (int i = 0; i < 3 * c.m_oldSize; ++i)
        {
            // Consecutive values from 0x10 give each byte its own number, so a wrong offset or
            // stride shows in the value found.
            data[i] = static_cast<unsigned char>(0x10 + i);
        }
        *static_cast<ArrayHead*>(group) = {data, 3, tqInt32(0x80000003u)};
        ASSERT_EQ(runStep(file), TQ_SUCCESS) << c.m_oldSize;
        ASSERT_EQ(file.m_objects.getSize(), 2);
        const ArrayHead& moved = *static_cast<const ArrayHead*>(file.m_objects[1].m_object);
        ASSERT_EQ(moved.m_size, 3);
        const unsigned char* to = static_cast<const unsigned char*>(moved.m_data);
        // The number of bytes that both elements have, 2 in either case.
        const int both = c.m_oldSize < c.m_newSize ? c.m_oldSize : c.m_newSize;
        for (int i = 0; i < 3; ++i)
        {
            for (int b = 0; b < c.m_newSize; ++b)
            {
                // The source advances by the old size and the target by the new one. From four
                // bytes to two, element 1 starts at 0x14 and receives 0x14 and 0x15. From two to
                // eight, it receives 0x12 and 0x13, followed by six zero bytes.
                const int expected = b < both ? 0x10 + i * c.m_oldSize + b : 0;
                EXPECT_EQ(int(to[i * c.m_newSize + b]), expected)
                    << c.m_oldSize << " element " << i << " byte " << b;
            }
        }
    }
}
