// The version functions of the update steps from "Tarqo-4.6.0-b1" to "Tarqo-5.0.0-b1" and the own function
// of the step to "Tarqo-4.6.1-r1", run through the engine on objects built from the real descriptors of
// both releases of each step.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Common/Base/Math/Quantizer/tqFloatQuantizer.h"
#include "Common/Compat/tqTarqoAllClasses.h"
#include "Common/Compat/updates/tqCompatSteps.h"
#include "Compat/Support/tqSteps450To500TestUtil.h"

namespace
{
// The pair of tags given to run picks the step: 4.6.0-b1 to b2 is step 18, 4.6.0-r1 to 4.6.1-r1 is
// step 20, and 4.6.1-r1 to 5.0.0-b1 is step 21.
const char* const R460B1 = "Tarqo-4.6.0-b1";
const char* const R460B2 = "Tarqo-4.6.0-b2";
const char* const R460R1 = "Tarqo-4.6.0-r1";
const char* const R461R1 = "Tarqo-4.6.1-r1";
const char* const R500B1 = "Tarqo-5.0.0-b1";

// Gives the code expected for a velocity: the index of the first table entry that reaches the
// value, found without the quantizer's own search.
int firstTableIndexNotBelow(float value)
{
    for (int i = 0; i < 256; ++i)
    {
        if (tqQuantizationTable[i] >= value)
        {
            return i;
        }
    }
    // No entry reaches the value, so the last code stands for it.
    return 255;
}

// Each test gets a system and a file of its own. It builds objects of the old release in m_file,
// runs one step and reads the results by index; array elements and embedded structs take no index,
// only what was passed to add does.
class UpdateSteps460To500Test : public ::testing::Test
{
protected:
    // When this assertion fails, gtest skips the test body.
    void SetUp() override { ASSERT_TRUE(m_system.isStarted()); }

    // count elements of the release's class as a simple array member of the object.
    tqVariant fillSimpleArray(const tqVariant& object, const char* name, const char* tag,
                              const char* className, int count)
    {
        // The elements live in storage that m_file hands out; the object only gets the pointer and
        // the count.
        void* data = m_file.elements(tag, className, count);
        setArrayOf(object, name, data, count);
        // The variant addresses element 0 and carries the element class. The callers reach the
        // others with at(), which needs that class for the element size.
        return tqVariant(data, m_file.classOf(tag, className));
    }
    // Makes the same calls as fillSimpleArray, but serves the members that the tests read back
    // with arrayOf, those with a capacity word, instead of asSimpleArray. The name at the call
    // shows which kind is meant.
    tqVariant fillArray(const tqVariant& object, const char* name, const char* tag, const char* className,
                        int count)
    {
        void* data = m_file.elements(tag, className, count);
        setArrayOf(object, name, data, count);
        return tqVariant(data, m_file.classOf(tag, className));
    }

    // Must stay ahead of m_file: the file is then built after the system and destroyed before it.
    tqCompatTestSystem m_system;
    tqStepsTestFile m_file;
};

} // namespace

TEST_F(UpdateSteps460To500Test, Step18CarriesTheLockOverAsTheMultithreadingCheck)
{
    const tqVariant body = m_file.add(R460B1, "tqRigidBody", "body");
    // The lock is a struct inside the body, so it takes two member lookups to reach a field. The
    // struct and its count are both renamed by the step, while threadId keeps its name; the two
    // values differ so that a mix-up would show.
    member(body, "multithreadLock").member("threadId").asUint32() = 0x11223344u;
    member(body, "multithreadLock").member("lockCount").asInt16() = 5;
    const tqVariant lock = m_file.add(R460B1, "tqMultiThreadLock", "lock");
    ASSERT_EQ(m_file.run(R460B1, R460B2), TQ_SUCCESS);

    // The lookups use the new names, multiThreadCheck and markCount, and must find the old values
    // there.
    EXPECT_EQ(member(m_file.object(0), "multiThreadCheck").member("threadId").asUint32(), 0x11223344u);
    EXPECT_EQ(member(m_file.object(0), "multiThreadCheck").member("markCount").asInt16(), 5);
    // The rename reaches the lock's own row: it keeps its memory and takes the renamed class.
    EXPECT_EQ(m_file.object(1).m_object, lock.m_object);
    EXPECT_EQ(m_file.object(1).m_class, m_file.classOf(R460B2, "tqMultiThreadCheck"));
}

// The striding narrows to 16 bits in every subpart of a shape and in a subpart of its own.
TEST_F(UpdateSteps460To500Test, Step18NarrowsTheMaterialIndexStridingOfEverySubpart)
{
    const tqVariant shape = m_file.add(R460B1, "tqExtendedMeshShape", "shape");
    const tqVariant triangles =
        fillSimpleArray(shape, "trianglesSubparts", R460B1, "tqExtendedMeshShapeTrianglesSubpart", 2);
    const tqVariant shapes =
        fillSimpleArray(shape, "shapesSubparts", R460B1, "tqExtendedMeshShapeShapesSubpart", 1);
    // Narrowing keeps the low 16 bits and does not clamp: 0x12345 becomes 0x2345. The value 6 in
    // the next element fits and stays the same.
    member(at(triangles, 0), "materialIndexStriding").asInt32() = 0x12345;
    member(at(triangles, 1), "materialIndexStriding").asInt32() = 0x00006;
    member(at(triangles, 1), "numVertices").asInt32() = 300;
    // Here too only the low half counts: 0x7FFF0008 becomes 0x0008.
    member(shapes, "materialIndexStriding").asInt32() = 0x7FFF0008;
    // A subpart that is an entry of the file, not an element of a shape. It is object 1, as the
    // three elements above take no index.
    const tqVariant loose = m_file.add(R460B1, "tqExtendedMeshShapeTrianglesSubpart", "loose");
    member(loose, "materialIndexStriding").asInt32() = 0x10010;
    ASSERT_EQ(m_file.run(R460B1, R460B2), TQ_SUCCESS);

    const tqVariant& newShape = m_file.object(0);
    // The sizes are asserted first, because the element lookups below would otherwise go past the
    // arrays.
    ASSERT_EQ(member(newShape, "trianglesSubparts").asSimpleArray().m_size, 2);
    ASSERT_EQ(member(newShape, "shapesSubparts").asSimpleArray().m_size, 1);
    const tqVariant t0 = elementOf(newShape, "trianglesSubparts", 0);
    const tqVariant t1 = elementOf(newShape, "trianglesSubparts", 1);
    // The member must really be 16 bits wide, or the reads below would prove nothing about the
    // narrowing.
    ASSERT_EQ(member(t0, "materialIndexStriding").getClassMember().getType(), tqClassMember::TYPE_UINT16);
    EXPECT_EQ(member(t0, "materialIndexStriding").asUint16(), 0x2345);
    EXPECT_EQ(member(t1, "materialIndexStriding").asUint16(), 0x0006);
    EXPECT_EQ(member(t1, "numVertices").asInt32(), 300) << "the layout copy";
    EXPECT_EQ(member(elementOf(newShape, "shapesSubparts", 0), "materialIndexStriding").asUint16(), 0x0008);
    // 0x10010 loses its upper half and becomes 0x0010, the same rule as for the elements in a
    // shape.
    EXPECT_EQ(member(m_file.object(1), "materialIndexStriding").asUint16(), 0x0010);
}

// The storage row carries the shape's function, which finds no subparts there: the object keeps what the
// layout copy made of it.
TEST_F(UpdateSteps460To500Test, Step18KeepsTheLayoutCopyOfTheMeshSubpartStorage)
{
    const tqVariant storage = m_file.add(R460B1, "tqStorageExtendedMeshShapeMeshSubpartStorage", "storage");
    tqUint16* indices = static_cast<tqUint16*>(m_file.storage(3 * sizeof(tqUint16)));
    indices[0] = 4;
    indices[1] = 5;
    indices[2] = 6;
    // Size 3, and a capacity word with 3 in its low bits and the two top bits set, which mark
    // storage the array must not free.
    arrayOf(storage, "indices16") = {indices, 3, tqInt32(0xC0000003u)};
    ASSERT_EQ(m_file.run(R460B1, R460B2), TQ_SUCCESS);
    const tqVariant& result = m_file.object(0);
    EXPECT_EQ(result.m_class, m_file.classOf(R460B2, "tqStorageExtendedMeshShapeMeshSubpartStorage"));
    // A missing or shortened array stops the test here, before the third index is read.
    ASSERT_EQ(arrayOf(result, "indices16").m_size, 3);
    EXPECT_EQ(static_cast<const tqUint16*>(arrayOf(result, "indices16").m_data)[2], 6);
}

// Whatever descriptor a file of 4.6.0-r1 gave a sphere, the step reads it through the release's own.
TEST_F(UpdateSteps460To500Test, Step20ConvertsSpheresFromTheReleasesOwnDescription)
{
    const tqClass& own = tqTarqo460r1Classes::getSphereShapeClass();
    // The descriptor registered for the release and the one in the own table must be the same
    // object; otherwise the offset taken below could belong to another layout.
    ASSERT_EQ(m_file.classOf(R460R1, "tqSphereShape"), &own);
    const tqClassMember* radius = own.getMemberByName("radius");
    ASSERT_NE(radius, nullptr);
    // The test needs a radius that is not at the start of the object, since the foreign
    // description and the decoy value use the start.
    ASSERT_GT(radius->getOffset(), 0);
    // A description that puts the radius elsewhere, as a file's own class records might.
    tqTestClassSet foreign;
    // Same name and same size as the real class, so only the place of the radius differs and the
    // real offset still lies inside the object.
    tqClass* loadedWith = foreign.addClass("tqSphereShape", nullptr, own.getObjectSize());
    foreign.addMember(loadedWith, "radius", tqClassMember::TYPE_REAL);
    // The sphere gets 2.5 at the release's own radius offset and 9.0 at its very start. The radius
    // found after the run thus tells which description was used to read it.
    void* sphere = m_file.m_file.add(loadedWith, "sphere");
    *reinterpret_cast<tqReal*>(static_cast<char*>(sphere) + radius->getOffset()) = 2.5f;
    *static_cast<tqReal*>(sphere) = 9.0f;
    // The other two classes of the own table; an object of any other class keeps its descriptor.
    const tqVariant mesh = m_file.add(R460R1, "tqExtendedMeshShape", "mesh");
    member(mesh, "triangleRadius").asReal() = 0.125f;
    const tqVariant atom = m_file.add(R460R1, "tqMassChangerModifierConstraintAtom", "atom");
    member(atom, "factorA").asReal() = 3.0f;
    ASSERT_EQ(m_file.run(R460R1, R461R1), TQ_SUCCESS);

    // The step's record has to name its own update function as the custom function, since that is
    // how the exchange of descriptors gets into the run.
    EXPECT_EQ(tqCompat_tq460r1_tq461r1::Step.m_customFunction, &tqCompat_tq460r1_tq461r1::update);
    const tqVariant& newSphere = m_file.object(0);
    EXPECT_EQ(newSphere.m_class, m_file.classOf(R461R1, "tqSphereShape"));
    EXPECT_NE(newSphere.m_object, sphere) << "copied";
    // 2.5 shows that the own description was used; the foreign one would have given 9.0.
    EXPECT_EQ(member(newSphere, "radius").asReal(), 2.5f);
    EXPECT_EQ(member(m_file.object(1), "triangleRadius").asReal(), 0.125f);
    // The atom stays at its address and only its class is exchanged, unlike the sphere, which is
    // copied.
    EXPECT_EQ(m_file.object(2).m_object, atom.m_object);
    EXPECT_EQ(m_file.object(2).m_class, m_file.classOf(R461R1, "tqMassChangerModifierConstraintAtom"));
    EXPECT_EQ(member(m_file.object(2), "factorA").asReal(), 3.0f);
}

// Root-level entries name their classes by the step's new names, in a copy of the new name; an entry
// whose class the step does not rename, and the old strings, stay as they were.
TEST_F(UpdateSteps460To500Test, Step21RenamesTheClassNamesOfNamedVariants)
{
    // Named arrays give every text an address of its own that can be compared after the run, and
    // they can be stored in a non-const string member as a literal could not. Being static, they
    // outlive the file.
    static char rigidBody[] = "tqRigidBody";
    static char scene[] = "tqxScene";
    static char skeleton[] = "tqSkeleton";
    const tqVariant container = m_file.add(R461R1, "tqRootLevelContainer", "container");
    const tqVariant entries =
        fillSimpleArray(container, "namedVariants", R461R1, "tqRootLevelContainerNamedVariant", 2);
    const tqVariant body = m_file.add(R461R1, "tqRigidBody", "body");
    member(at(entries, 0), "className").asCstring() = rigidBody;
    // The entry holds the body as a variant, that is, an object pointer with its class. Both
    // halves have to change in the step.
    m_file.m_file.holdVariant(entries.m_object, entries.m_class, "variant", body.m_object, body.m_class);
    // The second entry names a class that this step does not rename, and it is given no variant.
    member(at(entries, 1), "className").asCstring() = scene;
    const tqVariant loose = m_file.add(R461R1, "tqRootLevelContainerNamedVariant", "loose");
    member(loose, "className").asCstring() = skeleton;
    ASSERT_EQ(m_file.run(R461R1, R500B1), TQ_SUCCESS);

    const tqVariant& newContainer = m_file.object(0);
    // The container is kept in place; its entries are reached through the same object as before.
    EXPECT_EQ(newContainer.m_object, container.m_object);
    const tqVariant e0 = elementOf(newContainer, "namedVariants", 0);
    const tqVariant e1 = elementOf(newContainer, "namedVariants", 1);
    EXPECT_STREQ(member(e0, "className").asCstring(), "tqpRigidBody");
    // Compares addresses, not characters: the new name must be in other memory than the old text.
    EXPECT_NE(member(e0, "className").asCstring(), rigidBody) << "a copy";
    EXPECT_STREQ(rigidBody, "tqRigidBody") << "the old text stays";
    // EXPECT_EQ on char pointers compares the pointers, so this asks for the very same string and
    // not just for equal text.
    EXPECT_EQ(member(e1, "className").asCstring(), scene);
    // An entry outside any container is renamed as well.
    EXPECT_STREQ(member(m_file.object(2), "className").asCstring(), "tqaSkeleton");
    const tqVariant& variant = member(e0, "variant").asVariant();
    // The class half of the variant now names the new release's class, and the pointer half
    // follows the body to its new address.
    EXPECT_EQ(variant.m_class, m_file.classOf(R500B1, "tqpRigidBody"));
    EXPECT_EQ(variant.m_object, m_file.object(1).m_object) << "the rigid body's copy";
}

// Velocities become byte codes of the quantization table (0 below 0.01), the deactivation class its low
// byte, in loose motion states and in those of motions, entities and shape phantoms.
TEST_F(UpdateSteps460To500Test, Step21QuantizesMotionStatesWhereverTheyAre)
{
    // A case is a class and the way from its object to the motion state. Unused path slots are
    // null, so a loose motion state has an empty path.
    struct Case
    {
        const char* m_class;
        const char* m_path[2]; // members leading to the motion state
    };
    const Case cases[] = {
        {"tqMotionState", {nullptr, nullptr}},
        {"tqMotion", {"motionState", nullptr}},
        {"tqRigidBody", {"motion", "motionState"}},
        {"tqShapePhantom", {"motionState", nullptr}},
    };
    // Follows the path one member at a time and skips null slots. For tqRigidBody it goes from the
    // body to its motion and on to that motion's motionState. The object is taken by value, so the
    // caller's variant does not move.
    auto stateOf = [](tqVariant object, const Case& c)
    {
        for (const char* step : c.m_path)
        {
            if (step != nullptr)
            {
                object = member(object, step).object();
            }
        }
        return object;
    };
    for (const Case& c : cases)
    {
        const tqVariant state = stateOf(m_file.add(R461R1, c.m_class, c.m_class), c);
        // 0.005 lies below 0.01 and must become code 0, while 1.0 must get a code from the table.
        // Using both shows that the two velocities are not swapped.
        member(state, "maxLinearVelocity").asReal() = 0.005f;
        member(state, "maxAngularVelocity").asReal() = 1.0f;
        // Only the low byte survives: 0x1234 becomes 0x34.
        member(state, "deactivationClass").asUint16() = 0x1234;
        // Not quantized, so it has to arrive unchanged.
        member(state, "objectRadius").asReal() = 0.75f;
    }
    ASSERT_EQ(m_file.run(R461R1, R500B1), TQ_SUCCESS);
    for (int i = 0; i < 4; ++i)
    {
        // The old paths still work on the new objects, because the step may rename classes but
        // leaves the members on these paths their names.
        const tqVariant state = stateOf(m_file.object(i), cases[i]);
        EXPECT_EQ(member(state, "maxLinearVelocity").asUint8(), 0) << cases[i].m_class;
        EXPECT_EQ(member(state, "maxAngularVelocity").asUint8(), firstTableIndexNotBelow(1.0f))
            << cases[i].m_class;
        EXPECT_EQ(member(state, "deactivationClass").asUint8(), 0x34) << cases[i].m_class;
        EXPECT_EQ(member(state, "objectRadius").asReal(), 0.75f) << cases[i].m_class;
    }
}

// A 32-bit user data widens to the host's pointer-sized unsigned value, without sign extension.
TEST_F(UpdateSteps460To500Test, Step21WidensUserDataToThePointerSize)
{
    const char* const classes[] = {"tqMouseSpringAction",  "tqConstraintData", "tqGenericConstraintData",
                                   "tqConstraintInstance", "tqAabbPhantom",    "tqSimpleShapePhantom"};
    for (const char* c : classes)
    {
        tqVariant object = m_file.add(R461R1, c, c);
        tqMemberAccess userData = member(object, "userData");
        // The old member is not of one width in all six classes, so the descriptor decides how it
        // is written. A pointer-sized write into a 32-bit member would run over what follows it.
        if (userData.getClassMember().getType() == tqClassMember::TYPE_UINT32)
        {
            // The top bit is set on purpose: where pointers have 64 bits, sign extension would
            // give 0xFFFFFFFFFFFFFFF0 instead of 0xFFFFFFF0.
            userData.asUint32() = 0xFFFFFFF0u;
        }
        else
        {
            userData.asUlong() = 0xFFFFFFF0u; // not kept by 4.6.1-r1 files, but laid out all the same
        }
    }
    ASSERT_EQ(m_file.run(R461R1, R500B1), TQ_SUCCESS);
    for (int i = 0; i < 6; ++i)
    {
        const tqMemberAccess userData = member(m_file.object(i), "userData");
        // Whatever the old width was, all six must end up with the same pointer-sized type.
        ASSERT_EQ(userData.getClassMember().getType(), tqClassMember::TYPE_ULONG) << classes[i];
        EXPECT_EQ(userData.asUlong(), tqUlong(0xFFFFFFF0u)) << classes[i];
    }
}

TEST_F(UpdateSteps460To500Test, Step21KeepsTheSavedMotionOfKeyframedMotions)
{
    const tqVariant keyframed = m_file.add(R461R1, "tqKeyframedRigidMotion", "keyframed");
    const tqVariant saved = m_file.add(R461R1, "tqMaxSizeMotion", "saved");
    // The saved motion is an entry of its own, object 1, and the keyframed motion refers to it by
    // pointer.
    m_file.m_file.point(keyframed.m_object, keyframed.m_class, "savedMotion", saved.m_object);
    // The index narrows to 16 bits, so 0x10005 becomes 5.
    member(keyframed, "savedQualityTypeIndex").asInt32() = 0x10005;
    ASSERT_EQ(m_file.run(R461R1, R500B1), TQ_SUCCESS);
    // The pointer must lead to the converted motion, not to the old one.
    EXPECT_EQ(member(m_file.object(0), "savedMotion").asPointer(), m_file.object(1).m_object) << "the copy";
    EXPECT_EQ(member(m_file.object(0), "savedQualityTypeIndex").asUint16(), 5);
}

// Global transitions become local wildcards; a state's own transitions keep their flags.
TEST_F(UpdateSteps460To500Test, Step21MarksGlobalTransitionsOnly)
{
    const tqVariant machine = m_file.add(R461R1, "tqbStateMachine", "machine");
    const tqVariant global =
        fillArray(machine, "globalTransitions", R461R1, "tqbStateMachineTransitionInfo", 2);
    // The step sets the bit 0x0800 in a global transition: 0x0001 becomes 0x0801.
    member(at(global, 0), "flags").asUint16() = 0x0001;
    // This one has the bit already. Setting it again leaves 0x0900, where adding it would give
    // 0x1100.
    member(at(global, 1), "flags").asUint16() = 0x0900;
    member(at(global, 1), "eventId").asInt32() = 12;
    const tqVariant state = m_file.add(R461R1, "tqbStateMachineStateInfo", "state");
    const tqVariant own = fillArray(state, "transitions", R461R1, "tqbStateMachineTransitionInfo", 1);
    // The same element class, but held by a state: 0x0101 must come out without the extra bit. So
    // the mark depends on the array that holds the transition, not on its class.
    member(own, "flags").asUint16() = 0x0101;
    ASSERT_EQ(m_file.run(R461R1, R500B1), TQ_SUCCESS);

    ASSERT_EQ(arrayOf(m_file.object(0), "globalTransitions").m_size, 2);
    const tqVariant g0 = elementOf(m_file.object(0), "globalTransitions", 0);
    const tqVariant g1 = elementOf(m_file.object(0), "globalTransitions", 1);
    // The member's type changes to flags, yet it is still read as 16 bits below.
    ASSERT_EQ(member(g0, "flags").getClassMember().getType(), tqClassMember::TYPE_FLAGS);
    EXPECT_EQ(member(g0, "flags").asUint16(), 0x0801);
    EXPECT_EQ(member(g1, "flags").asUint16(), 0x0900);
    EXPECT_EQ(member(g1, "eventId").asInt32(), 12);
    ASSERT_EQ(arrayOf(m_file.object(1), "transitions").m_size, 1);
    EXPECT_EQ(member(elementOf(m_file.object(1), "transitions", 0), "flags").asUint16(), 0x0101);
}

TEST_F(UpdateSteps460To500Test, Step21ReportsATransitionMetOnItsOwn)
{
    // Added as an entry and not as an element of an array, which is the case that the step
    // reports.
    m_file.add(R461R1, "tqbStateMachineTransitionInfo", "transition");
    ASSERT_EQ(m_file.run(R461R1, R500B1), TQ_SUCCESS);
    EXPECT_TRUE(m_system.m_reports.contains(".\\updates\\tqCompat_tq461r1_tq500b1(260): [0x29D6A3F5] Error : "
                                            "This function should never be called."));
    // The report does not stop the conversion: the run succeeds and the object takes the new
    // class.
    EXPECT_EQ(m_file.object(0).m_class, m_file.classOf(R500B1, "tqbStateMachineTransitionInfo"));
}

TEST_F(UpdateSteps460To500Test, Step21RenamesABoneAttachmentAndRetargetsItsVariant)
{
    const tqVariant attachment = m_file.add(R461R1, "tqBoneAttachment", "attachment");
    const tqVariant body = m_file.add(R461R1, "tqRigidBody", "body");
    // The attachment's variant holds the body's pointer and its old class; the body itself is
    // object 1.
    m_file.m_file.holdVariant(attachment.m_object, attachment.m_class, "attachment", body.m_object,
                              body.m_class);
    member(attachment, "boneIndex").asInt16() = 3;
    ASSERT_EQ(m_file.run(R461R1, R500B1), TQ_SUCCESS);
    EXPECT_EQ(m_file.object(0).m_class, m_file.classOf(R500B1, "tqaBoneAttachment"));
    // The bone index shows that the contents came through the change of class.
    EXPECT_EQ(member(m_file.object(0), "boneIndex").asInt16(), 3);
    const tqVariant& held = member(m_file.object(0), "attachment").asVariant();
    // Both halves are checked: the class must be the renamed one, and the pointer must be that of
    // the converted body.
    EXPECT_EQ(held.m_class, m_file.classOf(R500B1, "tqpRigidBody"));
    EXPECT_EQ(held.m_object, m_file.object(1).m_object);
}

TEST_F(UpdateSteps460To500Test, Step21CarriesOverEndModesAndRagdollControlData)
{
    const tqVariant effect = m_file.add(R461R1, "tqbBlendingTransitionEffect", "effect");
    const tqMemberAccess endMode = member(effect, "endMode");
    // Set and read through the class member, which knows how the enum is stored, so the test does
    // not depend on its width.
    endMode.getClassMember().setEnumValue(endMode.getAddress(), 2);
    const tqVariant modifier = m_file.add(R461R1, "tqbRigidBodyRagdollModifier", "modifier");
    const tqVariant palette =
        fillArray(modifier, "controlDataPalette", R461R1, "tqbRigidBodyRagdollControlData", 2);
    // Only the second element is filled. A conversion that stepped through the palette with a
    // wrong element size would miss these values.
    member(at(palette, 1), "hierarchyGain").asReal() = 0.5f;
    member(at(palette, 1), "snapMaxAngularDistance").asReal() = 0.7f;
    member(at(palette, 1), "durationToBlend").asReal() = 3.0f;
    ASSERT_EQ(m_file.run(R461R1, R500B1), TQ_SUCCESS);

    const tqMemberAccess newEndMode = member(m_file.object(0), "endMode");
    // The number of the mode is the same in both releases, so 2 must stay 2.
    EXPECT_EQ(newEndMode.getClassMember().getEnumValue(newEndMode.getAddress()), 2)
        << "END_MODE_CAP_DURATION_AT_END_OF_FROM_GENERATOR";
    ASSERT_EQ(arrayOf(m_file.object(1), "controlDataPalette").m_size, 2);
    const tqVariant data = elementOf(m_file.object(1), "controlDataPalette", 1);
    // The palette's elements change their class as well, and the values must be found under the
    // new class by the same member names.
    EXPECT_EQ(data.m_class, m_file.classOf(R500B1, "tqaKeyFrameHierarchyUtilityControlData"));
    EXPECT_EQ(member(data, "hierarchyGain").asReal(), 0.5f);
    EXPECT_EQ(member(data, "snapMaxAngularDistance").asReal(), 0.7f);
}
