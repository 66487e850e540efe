// The version functions of the update steps from "Tarqo-4.5.0-b1" to "Tarqo-4.6.0-b1", run through the
// engine on objects built from the real descriptors of both releases of each step.

#include <gtest/gtest.h>

#include <string>

#include "Common/Base/Math/Quantizer/tqFloatQuantizer.h"
#include "Compat/Support/tqSteps450To500TestUtil.h"

namespace
{
// Each tag serves twice: it picks the release whose descriptors build or look up an object, and it
// marks an end of a run. Every run here goes from one tag to the next in this list, so a test sees
// the work of a single step.
const char* const R450B1 = "Tarqo-4.5.0-b1";
const char* const R450R1 = "Tarqo-4.5.0-r1";
const char* const R451R1 = "Tarqo-4.5.1-r1";
const char* const R452R1 = "Tarqo-4.5.2-r1";
const char* const R460B1 = "Tarqo-4.6.0-b1";

// The first entry of the quantization table at or above value, found by a plain scan.
int firstTableIndexNotBelow(float value)
{
    // The expected code comes straight from the table and not from the quantizer under test, so a
    // mistake in the quantizer's own search can't hide in the expectation.
    for (int i = 0; i < 256; ++i)
    {
        if (tqQuantizationTable[i] >= value)
        {
            return i;
        }
    }
    // A value above every entry gets the last index, which still fits a byte code.
    return 255;
}

// gtest builds a new fixture for each test, so object indices start at 0 and the reports counted
// are those of one test. A test adds old objects, runs one step, then looks up the results by
// index, in the order they were added.
class UpdateSteps450To460Test : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps gtest from running the test body, so no test works on a
    // system that did not start.
    void SetUp() override { ASSERT_TRUE(m_system.isStarted()); }

    // Counts the reports that contain the text, not its occurrences: a report that holds it twice
    // still adds 1, and text around it does not matter.
    int countReports(const std::string& text) const
    {
        int n = 0;
        for (const std::string& report : m_system.m_reports.m_texts)
        {
            n += report.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    // Declared before the file on purpose of lifetime: members are destroyed in reverse order, so
    // the system outlives the objects in m_file.
    tqCompatTestSystem m_system;
    tqStepsTestFile m_file;
};
} // namespace

// A rigid body's embedded motion and a loose motion: the inactive-frame counters widen to 16 bits.
TEST_F(UpdateSteps450To460Test, Step14WidensTheInactiveFrameCountersOfMotionsAndOfEntitiesMotions)
{
    const tqVariant body = m_file.add(R450B1, "tqRigidBody", "body");
    const tqVariant motion = m_file.add(R450B1, "tqMotion", "motion");
    // The embedded motion is no entry of the file. This variant addresses memory inside the body,
    // so the writes below change the body itself.
    const tqVariant bodyMotion = member(body, "motion").object();
    for (const tqVariant& m : {bodyMotion, motion})
    {
        member(m, "deactivationNumInactiveFrames").asUint8(0) = 7;
        // 200 does not fit a signed byte. A widening with sign extension would turn it into 65480,
        // and the check after the run would fail.
        member(m, "deactivationNumInactiveFrames").asUint8(1) = 200;
        member(m, "deactivationIntegrateCounter").asUint8() = 9;
    }
    // A member outside the motion, to show that the rest of the body is carried over too.
    member(body, "uid").asUint32() = 0x12345678u;
    ASSERT_EQ(m_file.run(R450B1, R450R1), TQ_SUCCESS);

    // The results are fetched anew, since the variants taken before the run still carry the old
    // classes.
    const tqVariant newMotions[] = {member(m_file.object(0), "motion").object(), m_file.object(1)};
    for (const tqVariant& m : newMotions)
    {
        // The type is settled first: a 16-bit read of counters that were still bytes would take
        // both at once.
        ASSERT_EQ(member(m, "deactivationNumInactiveFrames").getClassMember().getType(),
                  tqClassMember::TYPE_UINT16);
        EXPECT_EQ(member(m, "deactivationNumInactiveFrames").asUint16(0), 7);
        EXPECT_EQ(member(m, "deactivationNumInactiveFrames").asUint16(1), 200);
        EXPECT_EQ(member(m, "deactivationIntegrateCounter").asUint8(), 9) << "the layout copy";
    }
    EXPECT_EQ(member(m_file.object(0), "uid").asUint32(), 0x12345678u);
}

// Binding sets of a 4.5.0-b1 file: one error per object, and the conversion goes on.
TEST_F(UpdateSteps450To460Test, Step14ReportsEveryBindingSetObjectAndConvertsIt)
{
    // Two sets and one binding should give three reports. The scene is the counterexample that
    // must add none.
    m_file.add(R450B1, "tqbVariableBindingSet", "set 1");
    m_file.add(R450B1, "tqbVariableBindingSetBinding", "binding");
    m_file.add(R450B1, "tqbVariableBindingSet", "set 2");
    m_file.add(R450B1, "tqxScene", "scene");
    ASSERT_EQ(m_file.run(R450B1, R450R1), TQ_SUCCESS);
    // The error drops nothing: four entries go in and four come out.
    ASSERT_EQ(m_file.m_file.m_objects.getSize(), 4);
    EXPECT_EQ(countReports(".\\updates\\tqCompat_tq450b1_tq450r1(57): [0x50C1BB4A] Error : "
                           "the object being versioned should not be present in a 4.5.0 b1 file"),
              3);
    EXPECT_EQ(m_file.object(0).m_class, m_file.classOf(R450R1, "tqbVariableBindingSet"));
    EXPECT_EQ(m_file.object(1).m_class, m_file.classOf(R450R1, "tqbVariableBindingSetBinding"));
}

// Step 15 exchanges only the classes of entities and their callbacks.
TEST_F(UpdateSteps450To460Test, Step15KeepsTheBytesOfEntitiesAndCallbacks)
{
    const tqVariant body = m_file.add(R450R1, "tqRigidBody", "body");
    const tqVariant callback = m_file.add(R450R1, "tqEntitySpuCollisionCallback", "callback");
    member(body, "uid").asUint32() = 77;
    ASSERT_EQ(m_file.run(R450R1, R451R1), TQ_SUCCESS);
    // The address is the same as before, so the entry only got a new descriptor over its old
    // memory. A class whose contents must change is copied to a new address instead, as the
    // remover in the Step16 test is.
    EXPECT_EQ(m_file.object(0).m_object, body.m_object);
    EXPECT_EQ(m_file.object(0).m_class, m_file.classOf(R451R1, "tqRigidBody"));
    EXPECT_EQ(member(m_file.object(0), "uid").asUint32(), 77u);
    EXPECT_EQ(m_file.object(1).m_object, callback.m_object);
}

// The derived modifier's row stands before its base's: only the base's other objects go, and pointers to
// them read null.
TEST_F(UpdateSteps450To460Test, Step16RemovesModifiersButCopiesTheTerminalRemover)
{
    // The order of adding sets the old indices: remover 0, modifier 1, bindings 2 and 3.
    const tqVariant remover = m_file.add(R451R1, "tqRemoveTerminalsMosaModifier", "remover");
    const tqVariant modifier = m_file.add(R451R1, "tqMosaModifier", "modifier");
    const tqVariant toModifier = m_file.add(R451R1, "tqbVariableBindingSetBinding", "to modifier");
    const tqVariant toRemover = m_file.add(R451R1, "tqbVariableBindingSetBinding", "to remover");
    tqUint32* info = static_cast<tqUint32*>(m_file.storage(sizeof(tqUint32)));
    info[0] = 0xABCD;
    // Pointer, size, capacity word. The low bits of the word hold the capacity, 1, and the two top
    // bits mark storage that the array must not free.
    arrayOf(remover, "removeInfo") = {info, 1, tqInt32(0xC0000001u)};
    // One binding points to the object that goes and one to the object that stays, so a pointer
    // that is cleared can be told from one that is redirected.
    m_file.m_file.point(toModifier.m_object, toModifier.m_class, "object", modifier.m_object);
    m_file.m_file.point(toRemover.m_object, toRemover.m_class, "object", remover.m_object);
    ASSERT_EQ(m_file.run(R451R1, R452R1), TQ_SUCCESS);

    // Of the four entries only the plain modifier is gone.
    ASSERT_EQ(m_file.m_file.m_objects.getSize(), 3);
    const tqVariant& newRemover = m_file.object(0);
    EXPECT_EQ(newRemover.m_class, m_file.classOf(R452R1, "tqRemoveTerminalsMosaModifier"));
    EXPECT_NE(newRemover.m_object, remover.m_object) << "copied";
    ASSERT_EQ(arrayOf(newRemover, "removeInfo").m_size, 1);
    EXPECT_EQ(*static_cast<tqUint32*>(arrayOf(newRemover, "removeInfo").m_data), 0xABCDu);
    // The removed entry's place is taken by the last one: the bindings are found by name.
    EXPECT_EQ(member(m_file.m_file.find("to modifier"), "object").asPointer(), nullptr)
        << "the removed modifier";
    // The pointer must follow the object to its new address and not keep the old one.
    EXPECT_EQ(member(m_file.m_file.find("to remover"), "object").asPointer(), newRemover.m_object)
        << "the copy";
}

TEST_F(UpdateSteps450To460Test, Step16DerivesTheStartStateModeFromTheOldFlags)
{
    // The cases cover all four combinations of the two flags. The random flag wins whatever the
    // other says, giving 3; with both off the mode is 1; with only the activate flag on, the step
    // leaves the mode alone.
    struct Case
    {
        bool m_random;
        bool m_onActivate;
        int m_mode;
    };
    // 3 START_STATE_MODE_RANDOM, 1 START_STATE_MODE_SET_ONCE, 0 as the layout copy made it.
    const Case cases[] = {{true, false, 3}, {true, true, 3}, {false, false, 1}, {false, true, 0}};
    for (const Case& c : cases)
    {
        const tqVariant machine = m_file.add(R451R1, "tqbStateMachine", "machine");
        member(machine, "randomStartState").asBool() = c.m_random;
        member(machine, "enterStartStateOnActivate").asBool() = c.m_onActivate;
        // A negative id shows that the sign survives the move to the new member name.
        member(machine, "startState").asInt32() = -5;
    }
    ASSERT_EQ(m_file.run(R451R1, R452R1), TQ_SUCCESS);
    for (int i = 0; i < 4; ++i)
    {
        const tqVariant& machine = m_file.object(i);
        const tqMemberAccess mode = member(machine, "startStateMode");
        // The enum is read through its class member, so the test need not know how many bytes
        // store it.
        EXPECT_EQ(mode.getClassMember().getEnumValue(mode.getAddress()), cases[i].m_mode) << "case " << i;
        EXPECT_EQ(member(machine, "startStateId").asInt32(), -5) << "case " << i;
    }
}

// The transitions' target state changed its name but not its slot: the new objects take over the old
// elements, and neither array may free the storage, which the loaded file owns.
TEST_F(UpdateSteps450To460Test, Step16SharesTheOldTransitionsAndNeverClaimsTheirStorage)
{
    const tqVariant machine = m_file.add(R451R1, "tqbStateMachine", "machine");
    const tqVariant state = m_file.add(R451R1, "tqbStateMachineStateInfo", "state");
    const tqClass* transitionClass = m_file.classOf(R451R1, "tqbStateMachineTransitionInfo");
    ASSERT_NE(transitionClass, nullptr);
    char* global = static_cast<char*>(m_file.elements(R451R1, "tqbStateMachineTransitionInfo", 2));
    char* own = static_cast<char*>(m_file.elements(R451R1, "tqbStateMachineTransitionInfo", 1));
    for (int i = 0; i < 2; ++i)
    {
        // Element i starts i object sizes into the block, which is why the block is held as a char
        // pointer. The two elements get 10 and 11.
        member(tqVariant(global + i * transitionClass->getObjectSize(), transitionClass), "toState")
            .asInt32() = 10 + i;
    }
    member(tqVariant(own, transitionClass), "toState").asInt32() = 42;
    // The loaded file's capacity word, and one that would claim the storage.
    arrayOf(machine, "globalTransitions") = {global, 2, tqInt32(0xC0000002u)};
    // The capacity word is a bare 1 with neither top bit set, so the step itself has to add the
    // marks that are checked below.
    arrayOf(state, "transitions") = {own, 1, 1};
    ASSERT_EQ(m_file.run(R451R1, R452R1), TQ_SUCCESS);

    const tqArrayBase& newGlobal = arrayOf(m_file.object(0), "globalTransitions");
    const tqArrayBase& newOwn = arrayOf(m_file.object(1), "transitions");
    // Equal data pointers mean that the elements were not copied: the old and the new array share
    // them.
    EXPECT_EQ(newGlobal.m_data, global);
    EXPECT_EQ(newGlobal.m_size, 2);
    EXPECT_EQ(newGlobal.getCapacity(), 2);
    EXPECT_EQ(newOwn.m_data, own);
    EXPECT_EQ(newOwn.m_size, 1);
    EXPECT_EQ(newOwn.getCapacity(), 1);
    // The old machine's array is checked as well, because it still points to the same storage as
    // the new one.
    const tqArrayBase* const arrays[] = {&newGlobal, &newOwn, &arrayOf(machine, "globalTransitions")};
    for (const tqArrayBase* a : arrays)
    {
        EXPECT_FALSE(a->isOwned());
        EXPECT_EQ(tqUint32(a->getCapacityAndFlags()) & 0xC0000000u, 0xC0000000u);
    }
    const tqClass* newTransition = m_file.classOf(R452R1, "tqbStateMachineTransitionInfo");
    ASSERT_NE(newTransition, nullptr);
    // The old bytes are read through the new class, which gives 42 only if toStateId lies where
    // toState lay.
    EXPECT_EQ(member(tqVariant(own, newTransition), "toStateId").asInt32(), 42);
    // The second element is reached with the new object size and must read 10 + 1 = 11, so the
    // element size may not have changed either.
    EXPECT_EQ(
        member(tqVariant(global + newTransition->getObjectSize(), newTransition), "toStateId").asInt32(), 11);
}

// Old friction is 8.8 fixed point, the new one a byte code of the quantization table.
TEST_F(UpdateSteps450To460Test, Step17QuantizesTheFriction)
{
    struct Case
    {
        tqUint16 m_old;
        int m_code;
    };
    // The old value is a signed number of 256ths: 0x0100 is 256 / 256 = 1.0, 0x0040 is 64 / 256 =
    // 0.25, and 0xFF00 is -256 / 256 = -1.0.
    const Case cases[] = {
        {0x0100, firstTableIndexNotBelow(1.0f)}, // 1.0
        {0x0000, 0},
        {0x0040, firstTableIndexNotBelow(0.25f)},
        {0xFF00, 0}, // -1.0: read as signed, below 0.01
    };
    for (const Case& c : cases)
    {
        member(m_file.add(R452R1, "tqContactPointMaterial", "material"), "friction").asUint16() = c.m_old;
    }
    ASSERT_EQ(m_file.run(R452R1, R460B1), TQ_SUCCESS);
    // Guards the test itself: if 1.0 also had code 0, a step that wrote 0 everywhere could pass
    // that case.
    EXPECT_GT(cases[0].m_code, 0);
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_EQ(member(m_file.object(i), "friction").getClassMember().getType(), tqClassMember::TYPE_UINT8);
        EXPECT_EQ(member(m_file.object(i), "friction").asUint8(), cases[i].m_code) << "case " << i;
    }
}

// Bone i maps to rigid body i; the new array's storage is tracked and marked as the loaded file's.
TEST_F(UpdateSteps450To460Test, Step17MapsEveryBoneToItsRigidBody)
{
    m_file.add(R452R1, "tqRagdollInstance", "empty");
    const tqVariant three = m_file.add(R452R1, "tqRagdollInstance", "three");
    // Only the number of bodies matters here, so the test sets none of the pointers.
    void* bodies = m_file.storage(3 * sizeof(void*));
    arrayOf(three, "rigidBodies") = {bodies, 3, tqInt32(0xC0000003u)};
    ASSERT_EQ(m_file.run(R452R1, R460B1), TQ_SUCCESS);

    const tqArrayBase& none = arrayOf(m_file.object(0), "boneToRigidBodyMap");
    // No bodies give an empty map with capacity 0.
    EXPECT_EQ(none.m_size, 0);
    EXPECT_EQ(none.getCapacity(), 0);
    const tqArrayBase& map = arrayOf(m_file.object(1), "boneToRigidBodyMap");
    ASSERT_EQ(map.m_size, 3);
    EXPECT_EQ(map.getCapacity(), 3);
    EXPECT_FALSE(map.isOwned());
    const tqInt32* indices = static_cast<const tqInt32*>(map.m_data);
    EXPECT_EQ(indices[0], 0);
    EXPECT_EQ(indices[1], 1);
    EXPECT_EQ(indices[2], 2);
    // The map is added next to the bodies, whose array keeps its size.
    EXPECT_EQ(arrayOf(m_file.object(1), "rigidBodies").m_size, 3);
}

// Eight words of 32 bits make 256 enable bits. The test gives the list no children, and still
// every bit must be set.
TEST_F(UpdateSteps450To460Test, Step17EnablesEveryChildOfAListShape)
{
    m_file.add(R452R1, "tqListShape", "list");
    ASSERT_EQ(m_file.run(R452R1, R460B1), TQ_SUCCESS);
    const tqMemberAccess enabled = member(m_file.object(0), "enabledChildren");
    // The loop below relies on this size; with fewer words it would read past the member.
    ASSERT_EQ(enabled.getClassMember().getCstyleArraySize(), 8);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(enabled.asUint32(i), 0xFFFFFFFFu) << i;
    }
}

// The two hands of the old parallel members become two elements, each written by member name at the
// element's own layout (the host's, whatever the file's was).
TEST_F(UpdateSteps450To460Test, Step17GathersEachHandIntoAnElementOfItsOwn)
{
    const tqVariant modifier = m_file.add(R452R1, "tqbHandIkModifier", "hands");
    for (int h = 0; h < 2; ++h)
    {
        member(modifier, "elbowAxisLS").asVector4(h).set(1.0f + h, 2.0f, 3.0f, 4.0f);
        member(modifier, "backHandNormalInHandSpace").asVector4(h).set(0.0f, 1.0f + h, 0.0f, 0.0f);
        // The numbers only tell the hands apart. Hand 1 gets 1.5 and -1.5, which no cosine can be,
        // so they must arrive without clamping. All of them are exact in binary, so plain equality
        // works after the run.
        member(modifier, "cosineMaxElbowAngle").asReal(h) = 0.5f + h;
        member(modifier, "cosineMinElbowAngle").asReal(h) = -0.5f - h;
    }
    ASSERT_EQ(m_file.run(R452R1, R460B1), TQ_SUCCESS);

    const tqArrayBase& hands = arrayOf(m_file.object(0), "hands");
    ASSERT_EQ(hands.m_size, 2);
    EXPECT_EQ(hands.getCapacity(), 2);
    EXPECT_FALSE(hands.isOwned());
    const tqClass* handClass = m_file.classOf(R460B1, "tqbHandIkModifierHand");
    ASSERT_NE(handClass, nullptr);
    for (int h = 0; h < 2; ++h)
    {
        const tqVariant hand = elementOf(m_file.object(0), "hands", h);
        EXPECT_EQ(hand.m_class, handClass);
        // The elements lie back to back: hand 0 at offset 0, hand 1 one object size further.
        EXPECT_EQ(static_cast<char*>(hand.m_object) - static_cast<char*>(hands.m_data),
                  h * handClass->getObjectSize());
        EXPECT_EQ(member(hand, "elbowAxisLS").asVector4()(0), 1.0f + h);
        EXPECT_EQ(member(hand, "elbowAxisLS").asVector4()(3), 4.0f);
        EXPECT_EQ(member(hand, "backHandNormalInHandSpace").asVector4()(1), 1.0f + h);
        EXPECT_EQ(member(hand, "cosineMaxElbowAngle").asReal(), 0.5f + h);
        EXPECT_EQ(member(hand, "cosineMinElbowAngle").asReal(), -0.5f - h);
        // This member was not filled from the old object in the test; it has to equal the
        // element's position, 0 or 1.
        EXPECT_EQ(member(hand, "handIndex").asInt16(), h);
    }
}
