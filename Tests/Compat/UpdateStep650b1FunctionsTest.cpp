// The version functions of the step from "Tarqo-6.5.0-b1" to "Tarqo-6.5.0-r1" and the routines they share,
// over small descriptors built here with the members each function reads and writes, laid out like C++
// structs of the test whose fields give the expected values independently of the descriptors. Old and
// new forms of a class have different layouts and element sizes, as two releases' classes do.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Base/Support/tqContainerTestMemory.h"
#include "Common/Compat/updates/tqCompat_tq650b1_tq650r1.h"
#include "Compat/Support/tqCompatTestSystem.h"
#include "Compat/Support/tqMiniReleases.h"

namespace
{
namespace Step = tqCompat_tq650b1_tq650r1;
typedef tqClassMember M;
// R is tqVersionRegistry, used for the registry's own types (VersionStep, ClassPatch,
// VersionFunction); M above is tqClassMember and supplies the member type constants.
typedef tqVersionRegistry R;

// The host form of an array member.
struct ArrayHead
{
    void* m_data;
    tqInt32 m_size;
    // Capacity in the low bits and a flag in the top bit: the tests write 0x80000004 for an array
    // of four elements whose storage the array does not own, and expect the same pattern from the
    // storage the step allocates.
    tqInt32 m_capacityAndFlags;
};
// The descriptors place these headers by offset, and tqMemberAccess then reads and writes the raw
// bytes, so a header of another size would make the test's fields and the accessor disagree about
// where things are.
static_assert(sizeof(ArrayHead) == tqMemberAccess::ARRAY_STRIDE, "array headers of the host");

// Passes every call on to the file's tracker (which frees the blocks) and keeps a log of them.
class RecordingTracker : public tqObjectUpdateTracker
{
public:
    // Holds the file by reference and looks up its tracker at each call, so the file must outlive
    // this object.
    explicit RecordingTracker(tqMiniFile& file) : m_file(file) {}
    void addAllocation(void* block) override { m_file.m_tracker->addAllocation(block); }
    void addChunk(void* address, tqInt32 size, tqInt32 memoryClass) override
    {
        // Logged before it is forwarded, so the log keeps the order in which the step registered
        // its blocks; the transition test relies on that order to tell the object from its element
        // storage.
        m_chunks.push_back({address, size, memoryClass});
        m_file.m_tracker->addChunk(address, size, memoryClass);
    }
    void objectPointedBy(void* newObject, void* location) override
    {
        // The entry keeps the target as it was at the time of the call. A later replaceObject does
        // not update the log, so it records what the step stored and not what the location holds
        // now.
        m_pointed.push_back({newObject, location});
        m_file.m_tracker->objectPointedBy(newObject, location);
    }
    void replaceObject(void* oldObject, void* newObject, const tqClass* newClass) override
    {
        // Forwarded without a log entry, as are addAllocation and removeFinish; no expectation in
        // these tests counts those calls.
        m_file.m_tracker->replaceObject(oldObject, newObject, newClass);
    }
    void addFinish(void* object, const char* className) override
    {
        // The name is copied into a std::string, so the entry stays valid whatever becomes of the
        // caller's text; className must therefore not be null.
        m_finishes.push_back({object, className});
        m_file.m_tracker->addFinish(object, className);
    }
    void removeFinish(void* object) override { m_file.m_tracker->removeFinish(object); }

    struct Chunk
    {
        void* m_address;
        tqInt32 m_size;
        tqInt32 m_memoryClass;
    };
    struct Pointed
    {
        void* m_target;
        void* m_location;
    };
    struct Finish
    {
        void* m_object;
        std::string m_className;
    };
    tqMiniFile& m_file;
    std::vector<Chunk> m_chunks;
    std::vector<Pointed> m_pointed;
    std::vector<Finish> m_finishes;
};

// Publishes a context as the step's function does, for calls of its version functions on their own.
struct ContextGuard
{
    // Keeps the address and not a copy, so the context must outlive the guard. Tests read
    // context.m_newObjects after the guard's scope has ended, which is why the context is declared
    // outside it.
    explicit ContextGuard(tqVersionUtil::StepContext& context) { Step::s_context = &context; }
    // Resets to null and not to a former value, so guards must not be nested. The destructor runs
    // however the scope is left, so no later call can find a pointer to a dead context.
    ~ContextGuard() { Step::s_context = nullptr; }
};

// Members are constructed in the order of their declaration and destroyed in reverse: the test
// system comes up first and goes last, and m_file exists before m_tracker takes a reference to it
// and until after m_tracker is gone.
class UpdateStep650b1FunctionsTest : public ::testing::Test
{
protected:
    UpdateStep650b1FunctionsTest() : m_tracker(m_file) {}

    // Reorders the arguments of addMember so that a plain scalar needs no more than name, type and
    // offset. An array gives its element type as subtype and a struct its class; count is for
    // fixed C arrays, such as the eight shape keys of a wheel.
    tqClassMember& member(tqClass* klass, const char* name, M::Type type, int offset,
                          M::Type subtype = M::TYPE_VOID, const tqClass* memberClass = nullptr, int count = 0)
    {
        return m_set.addMember(klass, name, type, subtype, memberClass, nullptr, 0, count, offset);
    }

    tqCompatTestSystem m_system;
    tqMiniFile m_file;
    RecordingTracker m_tracker;
    tqTestClassSet m_set;
};

tqVariant variant(void* object, const tqClass* klass)
{
    return tqVariant(object, klass);
}
} // namespace

// Checks the table in both directions: each marked row has its expected class and function, and
// each row that is not marked has no function at all. A function attached to the wrong row
// therefore fails even if the marked rows are right.
TEST_F(UpdateStep650b1FunctionsTest, TheStepsRowsCarryTheirFunctionsAndTheStepItsOwn)
{
    // The index is the step's position in the registry's list. If a step is inserted before it,
    // this number has to move too; the check of m_customFunction below shows whether the right
    // step was found.
    const R::VersionStep& step = *R::StaticSteps[32];
    EXPECT_EQ(step.m_customFunction, &Step::update);
    struct Marked
    {
        int m_row; // 1-based
        const char* m_class;
        R::VersionFunction m_function;
    };
    const Marked marked[] = {
        {39, "tqpMassChangerModifierConstraintAtom", &Step::massChangerModifierConstraintAtom},
        {73, "tqpExtendedMeshShape", &Step::extendedMeshShape},
        {74, "tqpExtendedMeshShapeTrianglesSubpart", &Step::extendedMeshShapeTrianglesSubpart},
        {81, "tqpVehicleInstance", &Step::vehicleInstance},
        {82, "tqpVehicleInstanceWheelInfo", &Step::vehicleInstanceWheelInfo},
        {97, "tqbStateMachineStateInfo", &Step::stateMachineStateInfo},
        {98, "tqbVariableBindingSet", &Step::variableBindingSet},
        {108, "tqcSkinOperator", &Step::skinOperator},
        {109, "tqcMeshMeshDeformOperator", &Step::meshMeshDeformOperator},
        {110, "tqcToolNamedObjectReference", &Step::toolNamedObjectReference},
    };
    std::set<int> rows;
    for (const Marked& m : marked)
    {
        // Rows are numbered from 1 and the table from 0, so row 39 is m_patches[38]. The class
        // name is checked as well, since inserting a row would shift the ones behind it.
        const R::ClassPatch& row = step.m_stepTable->m_patches[m.m_row - 1];
        EXPECT_STREQ(row.m_oldClassName, m.m_class) << m.m_row;
        EXPECT_EQ(row.m_versionFunction, m.m_function) << m.m_class;
        rows.insert(m.m_row);
    }
    int count = 0;
    // The table has no stored length: a row with a null old class name ends it. The count goes up
    // before the lookup, so it matches the 1-based numbers in rows.
    for (const R::ClassPatch* row = step.m_stepTable->m_patches; row->m_oldClassName != nullptr; ++row)
    {
        count++;
        if (rows.count(count) == 0)
        {
            EXPECT_EQ(row->m_versionFunction, nullptr) << row->m_oldClassName;
        }
    }
    EXPECT_EQ(count, 110);
    // The scratch buffer function sits in a table of its own, so it is not among the rows walked
    // above and needs its own check.
    EXPECT_EQ(Step::ScratchBufferTable.m_patches[0].m_versionFunction, &Step::scratchBufferDefinition);
    EXPECT_EQ(Step::s_context, nullptr) << "published only while the step runs";
}

TEST_F(UpdateStep650b1FunctionsTest, ScratchBuffersAreTheBufferDefinitionsOfTypesSixToEight)
{
    // The scratch test is a matter of class, member type and value together, so the cases vary one
    // at a time: the value on a fitting class, then the same value 6 on classes that do not fit.
    struct Buffer
    {
        tqInt64 m_size;
        tqUint32 m_type;
    };
    tqClass* buffer = m_set.addClass("tqcBufferDefinition", nullptr, sizeof(Buffer));
    member(buffer, "size", M::TYPE_INT64, offsetof(Buffer, m_size));
    member(buffer, "type", M::TYPE_UINT32, offsetof(Buffer, m_type));
    // Inherits the type member from its base and holds a 6 there, yet is expected not to count:
    // being derived from the buffer definition is not enough.
    tqClass* derived = m_set.addClass("tqcDerivedBufferDefinition", buffer, sizeof(Buffer));
    // From here on the classes share one name and differ in their type member: missing, 8 bits
    // wide, a real, or an enum stored in 32 bits. The test passes the descriptors directly, so the
    // repeated name leads to no lookup by name here.
    tqClass* untyped = m_set.addClass("tqcBufferDefinition", nullptr, sizeof(Buffer));
    member(untyped, "size", M::TYPE_INT64, offsetof(Buffer, m_size));
    tqClass* narrow = m_set.addClass("tqcBufferDefinition", nullptr, sizeof(Buffer));
    // Lies over the same bytes as the 32-bit field, so on a little-endian host it would read as 6
    // too. The expected false shows that the declared width decides and not the value alone.
    member(narrow, "type", M::TYPE_UINT8, offsetof(Buffer, m_type));
    tqClass* real = m_set.addClass("tqcBufferDefinition", nullptr, sizeof(Buffer));
    member(real, "type", M::TYPE_REAL, offsetof(Buffer, m_type));
    tqClass* enumerated = m_set.addClass("tqcBufferDefinition", nullptr, sizeof(Buffer));
    // An enum member names its storage type as subtype. With 32-bit storage it is accepted like
    // the plain integer: 7 counts as a scratch buffer and 4 does not.
    member(enumerated, "type", M::TYPE_ENUM, offsetof(Buffer, m_type), M::TYPE_INT32);
    struct Case
    {
        const tqClass* m_class;
        tqUint32 m_type;
        bool m_scratch;
    };
    const Case cases[] = {
        {buffer, 5, false},
        {buffer, 6, true},
        {buffer, 7, true},
        {buffer, 8, true},
        {buffer, 9, false},
        {buffer, 0, false},
        {buffer, 0xFFFFFFFFu, false}, // not -1 < 6
        {derived, 6, false},
        {untyped, 6, false},
        {narrow, 6, false},
        {real, 6, false},
        {enumerated, 7, true},
        {enumerated, 4, false},
        {nullptr, 6, false},
    };
    for (const Case& c : cases)
    {
        Buffer object = {100, c.m_type};
        EXPECT_EQ(Step::isScratchBuffer(variant(&object, c.m_class)), c.m_scratch)
            << (c.m_class != nullptr ? c.m_class->getName() : "(none)") << " type " << c.m_type;
    }
}

// One scalar of the old atom becomes four equal components of the new one: factors 0.5 and -2 give
// four times 0.5 and four times -2.
TEST_F(UpdateStep650b1FunctionsTest, ScalarFactorsSpreadOverTheFourComponents)
{
    struct Old
    {
        tqReal m_factorA;
        tqInt32 m_kept;
        tqReal m_factorB;
    };
    // The alignment pushes the factors away from their old places: with a four-byte tqReal they
    // move from offsets 0 and 8 to 16 and 32. A function that ignored the descriptors would write
    // to the wrong bytes.
    struct alignas(16) New
    {
        tqInt32 m_kept;
        alignas(16) tqReal m_factorA[4];
        tqReal m_factorB[4];
    };
    tqClass* oldClass = m_set.addClass("tqpMassChangerModifierConstraintAtom", nullptr, sizeof(Old));
    member(oldClass, "factorA", M::TYPE_REAL, offsetof(Old, m_factorA));
    member(oldClass, "factorB", M::TYPE_REAL, offsetof(Old, m_factorB));
    tqClass* newClass = m_set.addClass("tqpMassChangerModifierConstraintAtom", nullptr, sizeof(New));
    member(newClass, "factorA", M::TYPE_VECTOR4, offsetof(New, m_factorA));
    member(newClass, "factorB", M::TYPE_VECTOR4, offsetof(New, m_factorB));
    const tqReal factors[][2] = {{0.5f, -2.0f}, {0.0f, 1.0f}, {3.25f, 3.25f}};
    for (const auto& f : factors)
    {
        Old oldObject = {f[0], 11, f[1]};
        // The nines make a component that was not written visible. m_kept differs between the two
        // forms (11 and 22) and has no descriptor in either class, so it must still be 22
        // afterwards.
        New newObject = {22, {9, 9, 9, 9}, {9, 9, 9, 9}};
        tqVariant o = variant(&oldObject, oldClass);
        tqVariant n = variant(&newObject, newClass);
        Step::massChangerModifierConstraintAtom(o, n, m_tracker);
        for (int i = 0; i < 4; ++i)
        {
            // Exact comparison is right for reals here, because the values are copied and not
            // computed.
            EXPECT_EQ(newObject.m_factorA[i], f[0]) << i;
            EXPECT_EQ(newObject.m_factorB[i], f[1]) << i;
        }
        EXPECT_EQ(newObject.m_kept, 22);
        EXPECT_EQ(oldObject.m_factorA, f[0]) << "the old form is not touched";
    }
}

namespace
{
struct OldWheel
{
    tqUint32 m_contactShapeKey;
    tqReal m_radius;
};
// The key moves behind the radius and grows from one slot to eight, so neither the offsets nor the
// element sizes of the two wheels agree. m_more follows the array and shows writes that reach
// beyond it.
struct NewWheel
{
    tqReal m_radius;
    tqUint32 m_contactShapeKey[8];
    tqInt64 m_more;
};
} // namespace

TEST_F(UpdateStep650b1FunctionsTest, AWheelKeepsItsShapeKeyFirstAndNoKeyInTheOtherSlots)
{
    tqClass* oldWheel = m_set.addClass("tqpVehicleInstanceWheelInfo", nullptr, sizeof(OldWheel));
    member(oldWheel, "contactShapeKey", M::TYPE_UINT32, offsetof(OldWheel, m_contactShapeKey));
    tqClass* newWheel = m_set.addClass("tqpVehicleInstanceWheelInfo", nullptr, sizeof(NewWheel));
    member(newWheel, "contactShapeKey", M::TYPE_UINT32, offsetof(NewWheel, m_contactShapeKey), M::TYPE_VOID,
           nullptr, 8);
    // Zero and 0xFFFFFFFF are among the keys because slot 0 takes the old key whatever it is: zero
    // must not pass for a missing key, and 0xFFFFFFFF simply leaves all eight slots equal.
    for (tqUint32 key : {7u, 0u, 0xFFFFFFFFu, 0x12345678u})
    {
        OldWheel o = {key, 1.5f};
        // Starts zeroed, so a 0xFFFFFFFF found in slots 1 to 7 was written by the function.
        // m_radius and m_more get values of their own to show that the function leaves them alone.
        NewWheel n = {};
        n.m_radius = 1.5f;
        n.m_more = 77;
        tqVariant ov = variant(&o, oldWheel);
        tqVariant nv = variant(&n, newWheel);
        Step::vehicleInstanceWheelInfo(ov, nv, m_tracker);
        EXPECT_EQ(n.m_contactShapeKey[0], key);
        for (int i = 1; i < 8; ++i)
        {
            EXPECT_EQ(n.m_contactShapeKey[i], 0xFFFFFFFFu) << key << " slot " << i;
        }
        EXPECT_EQ(n.m_more, 77) << "nothing past the array";
        EXPECT_EQ(n.m_radius, 1.5f);
    }
}

// Runs the wheel conversion over a whole array. With the usual alignment of 64-bit integers an old
// wheel takes 8 bytes and a new one 48, so wheel 2 lies at byte 16 of the old storage and at byte
// 96 of the new.
TEST_F(UpdateStep650b1FunctionsTest, AVehicleConvertsEachWheelByItsReleasesElementSize)
{
    struct Vehicle
    {
        tqInt32 m_id;
        ArrayHead m_wheelsInfo;
    };
    tqClass* oldWheel = m_set.addClass("tqpVehicleInstanceWheelInfo", nullptr, sizeof(OldWheel));
    member(oldWheel, "contactShapeKey", M::TYPE_UINT32, offsetof(OldWheel, m_contactShapeKey));
    member(oldWheel, "radius", M::TYPE_REAL, offsetof(OldWheel, m_radius));
    tqClass* newWheel = m_set.addClass("tqpVehicleInstanceWheelInfo", nullptr, sizeof(NewWheel));
    member(newWheel, "radius", M::TYPE_REAL, offsetof(NewWheel, m_radius));
    member(newWheel, "contactShapeKey", M::TYPE_UINT32, offsetof(NewWheel, m_contactShapeKey), M::TYPE_VOID,
           nullptr, 8);
    tqClass* oldVehicle = m_set.addClass("tqpVehicleInstance", nullptr, sizeof(Vehicle));
    member(oldVehicle, "wheelsInfo", M::TYPE_ARRAY, offsetof(Vehicle, m_wheelsInfo), M::TYPE_STRUCT,
           oldWheel);
    tqClass* newVehicle = m_set.addClass("tqpVehicleInstance", nullptr, sizeof(Vehicle));
    member(newVehicle, "wheelsInfo", M::TYPE_ARRAY, offsetof(Vehicle, m_wheelsInfo), M::TYPE_STRUCT,
           newWheel);

    // Four wheels with different keys: stepping through either array with the other's element size
    // would go wrong from the second wheel on, while a single wheel would not show it.
    OldWheel oldWheels[4] = {{10, 0.1f}, {11, 0.2f}, {12, 0.3f}, {13, 0.4f}};
    NewWheel newWheels[4] = {};
    for (NewWheel& w : newWheels)
    {
        w.m_more = 5;
    }
    Vehicle o = {1, {oldWheels, 4, tqInt32(0x80000004u)}};
    // The new array already has storage for its four elements. The function is expected to fill in
    // the keys in place, so the results are read straight from newWheels.
    Vehicle n = {1, {newWheels, 4, tqInt32(0x80000004u)}};
    tqVariant ov = variant(&o, oldVehicle);
    tqVariant nv = variant(&n, newVehicle);
    Step::vehicleInstance(ov, nv, m_tracker);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(newWheels[i].m_contactShapeKey[0], tqUint32(10 + i)) << i;
        EXPECT_EQ(newWheels[i].m_contactShapeKey[7], 0xFFFFFFFFu) << i;
        EXPECT_EQ(newWheels[i].m_more, 5) << i;
    }
}

TEST_F(UpdateStep650b1FunctionsTest, StridingTypesFromOneUpMoveUpByOne)
{
    struct Subpart
    {
        tqInt32 m_numTriangles;
        tqInt8 m_stridingType;
        tqInt8 m_after;
    };
    struct Shape
    {
        Subpart m_embedded;
        ArrayHead m_trianglesSubparts;
    };
    tqClass* subpart = m_set.addClass("tqpExtendedMeshShapeTrianglesSubpart", nullptr, sizeof(Subpart));
    member(subpart, "stridingType", M::TYPE_INT8, offsetof(Subpart, m_stridingType));
    tqClass* shape = m_set.addClass("tqpExtendedMeshShape", nullptr, sizeof(Shape));
    member(shape, "embeddedTrianglesSubpart", M::TYPE_STRUCT, offsetof(Shape, m_embedded), M::TYPE_VOID,
           subpart);
    member(shape, "trianglesSubparts", M::TYPE_ARRAY, offsetof(Shape, m_trianglesSubparts), M::TYPE_STRUCT,
           subpart);
    struct Case
    {
        tqInt8 m_before;
        tqInt8 m_after;
    };
    // Values from 1 up gain one, zero and negative ones stay. The member has to be read as signed:
    // the byte of -1 taken as unsigned would be 255 and would wrongly count as one to move.
    const Case cases[] = {{0, 0}, {1, 2}, {2, 3}, {5, 6}, {-1, -1}, {-128, -128}};
    for (const Case& c : cases)
    {
        Subpart loose = {3, c.m_before, 9};
        tqVariant v = variant(&loose, subpart);
        // Old and new are the same object here, so the value must be read once and raised once: 1
        // becomes 2. A second pass over the same byte would make it 3.
        Step::extendedMeshShapeTrianglesSubpart(v, v, m_tracker); // one memory for both forms
        EXPECT_EQ(loose.m_stridingType, c.m_after) << int(c.m_before);
        EXPECT_EQ(loose.m_after, 9);
    }
    Subpart elements[3] = {{1, 0, 9}, {1, 1, 9}, {1, 3, 9}};
    // The shape holds subparts in two ways, one embedded and three in an array, and both must be
    // converted. The embedded 1 becomes 2, and the elements 0, 1 and 3 become 0, 2 and 4.
    Shape s = {{1, 1, 9}, {elements, 3, tqInt32(0x80000003u)}};
    tqVariant v = variant(&s, shape);
    Step::extendedMeshShape(v, v, m_tracker);
    EXPECT_EQ(s.m_embedded.m_stridingType, 2);
    EXPECT_EQ(elements[0].m_stridingType, 0);
    EXPECT_EQ(elements[1].m_stridingType, 2);
    EXPECT_EQ(elements[2].m_stridingType, 4);
    EXPECT_EQ(elements[2].m_after, 9);
}

// The result is an index into the bindings, or -1 if no path matches. Old and new form share one
// memory, so the function reads the paths and writes the index in the same object.
TEST_F(UpdateStep650b1FunctionsTest, TheBindingToEnableIsTheFirstWhosePathIsEnable)
{
    struct Binding
    {
        char* m_memberPath;
        tqInt32 m_variableIndex;
    };
    struct Set
    {
        ArrayHead m_bindings;
        tqInt32 m_indexOfBindingToEnable;
    };
    tqClass* binding = m_set.addClass("tqbVariableBindingSetBinding", nullptr, sizeof(Binding));
    member(binding, "memberPath", M::TYPE_CSTRING, offsetof(Binding, m_memberPath));
    tqClass* set = m_set.addClass("tqbVariableBindingSet", nullptr, sizeof(Set));
    member(set, "bindings", M::TYPE_ARRAY, offsetof(Set, m_bindings), M::TYPE_STRUCT, binding);
    member(set, "indexOfBindingToEnable", M::TYPE_INT32, offsetof(Set, m_indexOfBindingToEnable));
    struct Case
    {
        std::vector<const char*> m_paths;
        tqInt32 m_expected;
    };
    // The match is exact and minds case: "enabled", "Enable" and "enable/x" are all passed over. A
    // null path is skipped without ending the search, so {null, "enable"} gives 1, and of two
    // matches the first wins.
    const Case cases[] = {
        {{"enable"}, 0},
        {{"a", "enable", "enable"}, 1},
        {{"enabled", "Enable", nullptr, "enable/x"}, -1},
        {{nullptr, "enable"}, 1},
        {{}, -1},
    };
    for (const Case& c : cases)
    {
        std::vector<Binding> bindings;
        for (const char* p : c.m_paths)
        {
            // The field is a plain char pointer, so the const has to be cast away. The paths are
            // string literals, which must not be written to.
            bindings.push_back({const_cast<char*>(p), 0});
        }
        // 12345 is none of the expected results, so even the -1 of a search without a match must
        // have been written. For no paths the data pointer may be null, with size 0.
        Set s = {{bindings.data(), tqInt32(bindings.size()), 0}, 12345};
        tqVariant v = variant(&s, set);
        Step::variableBindingSet(v, v, m_tracker);
        EXPECT_EQ(s.m_indexOfBindingToEnable, c.m_expected) << c.m_paths.size();
    }
}

// The elements shrink from 32 to 16 bits, so the new array cannot go on using the old storage: the
// function makes new storage, registers it with the tracker and keeps the low half of each value.
TEST_F(UpdateStep650b1FunctionsTest, BoneInfluenceStartsNarrowToTheirLowSixteenBits)
{
    struct Operator
    {
        tqInt32 m_id;
        ArrayHead m_boneInfluenceStartPerVertex;
    };
    tqClass* oldClass = m_set.addClass("tqcSkinOperator", nullptr, sizeof(Operator));
    member(oldClass, "boneInfluenceStartPerVertex", M::TYPE_ARRAY,
           offsetof(Operator, m_boneInfluenceStartPerVertex), M::TYPE_UINT32);
    tqClass* newClass = m_set.addClass("tqcSkinOperator", nullptr, sizeof(Operator));
    member(newClass, "boneInfluenceStartPerVertex", M::TYPE_ARRAY,
           offsetof(Operator, m_boneInfluenceStartPerVertex), M::TYPE_UINT16);
    // The upper sixteen bits are dropped and not clamped: 0x12345 becomes 0x2345, 0xFFFFFFFF
    // becomes 0xFFFF and 0xABCD0010 becomes 0x0010.
    tqUint32 wide[] = {0, 1, 0x12345u, 0xFFFFFFFFu, 0xABCD0010u};
    Operator o = {1, {wide, 5, tqInt32(0x80000005u)}};
    Operator n = {1, {wide, 5, tqInt32(0x80000005u)}}; // as the copy left it: any storage
    tqVariant ov = variant(&o, oldClass);
    tqVariant nv = variant(&n, newClass);
    Step::skinOperator(ov, nv, m_tracker);
    // Fatal, because everything below reads the data as 16-bit elements; if the array still
    // pointed at wide, those checks would be looking at the old values.
    ASSERT_NE(n.m_boneInfluenceStartPerVertex.m_data, static_cast<void*>(wide));
    EXPECT_EQ(n.m_boneInfluenceStartPerVertex.m_size, 5);
    EXPECT_EQ(tqUint32(n.m_boneInfluenceStartPerVertex.m_capacityAndFlags), 0x80000005u);
    const tqUint16* narrow = static_cast<const tqUint16*>(n.m_boneInfluenceStartPerVertex.m_data);
    const tqUint16 expected[] = {0, 1, 0x2345, 0xFFFF, 0x0010};
    EXPECT_EQ(std::vector<tqUint16>(narrow, narrow + 5), std::vector<tqUint16>(expected, expected + 5));
    ASSERT_EQ(m_tracker.m_chunks.size(), 1u);
    EXPECT_EQ(m_tracker.m_chunks[0].m_address, n.m_boneInfluenceStartPerVertex.m_data);
    EXPECT_EQ(m_tracker.m_chunks[0].m_size, 10) << "five 16-bit elements";
    EXPECT_EQ(m_tracker.m_chunks[0].m_memoryClass, 6);
    EXPECT_EQ(wide[2], 0x12345u) << "the old elements are not touched";

    Operator empty = {1, {nullptr, 0, tqInt32(0x80000000u)}};
    // Starts with a stale pointer and a size of five, so the empty case has to clear the header
    // and not just skip the work.
    Operator emptyNew = {1, {wide, 5, 0}};
    tqVariant ev = variant(&empty, oldClass);
    tqVariant env = variant(&emptyNew, newClass);
    Step::skinOperator(ev, env, m_tracker);
    EXPECT_EQ(emptyNew.m_boneInfluenceStartPerVertex.m_size, 0);
    EXPECT_EQ(emptyNew.m_boneInfluenceStartPerVertex.m_data, nullptr);
    EXPECT_EQ(m_tracker.m_chunks.size(), 1u) << "no storage for no elements";
}

// The end is the length of the old array less two, so seven entries give 5. The new descriptor has
// no triangleVertexStartForVertex member, so the count has to come from the old object.
TEST_F(UpdateStep650b1FunctionsTest, TheVertexRangeStartsAtZeroAndEndsTwoBeforeTheCount)
{
    struct Old
    {
        ArrayHead m_triangleVertexStartForVertex;
    };
    struct New
    {
        tqInt32 m_startVertex;
        tqInt32 m_endVertex;
        ArrayHead m_triangleVertexStartForVertex;
    };
    tqClass* oldClass = m_set.addClass("tqcMeshMeshDeformOperator", nullptr, sizeof(Old));
    member(oldClass, "triangleVertexStartForVertex", M::TYPE_ARRAY,
           offsetof(Old, m_triangleVertexStartForVertex), M::TYPE_UINT32);
    tqClass* newClass = m_set.addClass("tqcMeshMeshDeformOperator", nullptr, sizeof(New));
    member(newClass, "startVertex", M::TYPE_INT32, offsetof(New, m_startVertex));
    member(newClass, "endVertex", M::TYPE_INT32, offsetof(New, m_endVertex));
    // All zero, as the result depends on the number of entries and not on their values.
    tqUint32 starts[7] = {};
    struct Case
    {
        tqInt32 m_count;
        tqInt32 m_end;
    };
    // An empty array gives -2: the range is kept as the count less two, not clamped.
    const Case cases[] = {{0, -2}, {1, -1}, {2, 0}, {7, 5}};
    for (const Case& c : cases)
    {
        Old o = {{c.m_count > 0 ? starts : nullptr, c.m_count, 0}};
        // 99 is no expected value for either field, so both must have been written, the zero start
        // included.
        New n = {99, 99, {}};
        tqVariant ov = variant(&o, oldClass);
        tqVariant nv = variant(&n, newClass);
        Step::meshMeshDeformOperator(ov, nv, m_tracker);
        EXPECT_EQ(n.m_startVertex, 0) << c.m_count;
        EXPECT_EQ(n.m_endVertex, c.m_end) << c.m_count;
    }
}

TEST_F(UpdateStep650b1FunctionsTest, TheHashIsCopiedAndScratchBuffersHaveNoTriangles)
{
    struct OldReference
    {
        tqUint32 m_hash;
        char* m_name;
    };
    // Name and hash swap places, so the hash must be found by its member in each release. Written
    // at its old offset it would land in the name pointer.
    struct NewReference
    {
        char* m_name;
        tqUint32 m_hash;
    };
    tqClass* oldClass = m_set.addClass("tqcToolNamedObjectReference", nullptr, sizeof(OldReference));
    member(oldClass, "hash", M::TYPE_UINT32, offsetof(OldReference, m_hash));
    tqClass* newClass = m_set.addClass("tqcToolNamedObjectReference", nullptr, sizeof(NewReference));
    member(newClass, "hash", M::TYPE_UINT32, offsetof(NewReference, m_hash));
    OldReference o = {0xDEADBEEFu, nullptr};
    NewReference n = {nullptr, 0};
    tqVariant ov = variant(&o, oldClass);
    tqVariant nv = variant(&n, newClass);
    Step::toolNamedObjectReference(ov, nv, m_tracker);
    EXPECT_EQ(n.m_hash, 0xDEADBEEFu);

    struct Scratch
    {
        tqUint32 m_type;
        tqInt32 m_numTriangles;
    };
    tqClass* scratch = m_set.addClass("tqcScratchBufferDefinition", nullptr, sizeof(Scratch));
    member(scratch, "type", M::TYPE_UINT32, offsetof(Scratch, m_type));
    member(scratch, "numTriangles", M::TYPE_INT32, offsetof(Scratch, m_numTriangles));
    Scratch s = {7, 99};
    tqVariant sv = variant(&s, scratch);
    // Both forms are one object again. The triangle count goes from 99 to 0 while the type that
    // marks it as a scratch buffer stays 7.
    Step::scratchBufferDefinition(sv, sv, m_tracker);
    EXPECT_EQ(s.m_numTriangles, 0);
    EXPECT_EQ(s.m_type, 7u);
}

namespace
{
// With 64-bit pointers an old element takes 40 bytes, the small newer one 24 and the large one 48.
// So one target is shorter than its source and the other longer, and both limits of the copy get
// exercised.
struct OldTransition
{
    void* m_transition;
    void* m_condition;
    tqInt32 m_toStateId;
    tqInt32 m_flags;
    tqInt64 m_priority;
    tqInt64 m_weight;
};
// Newer elements of either size: the shared prefix is what the byte copy carries over.
struct SmallTransition
{
    void* m_transition;
    void* m_condition;
    tqInt32 m_toStateId;
    tqInt32 m_flags;
};
struct LargeTransition
{
    void* m_transition;
    void* m_condition;
    tqInt32 m_toStateId;
    tqInt32 m_flags;
    tqInt64 m_priority;
    tqInt64 m_more[2];
};
struct OldStateInfo
{
    tqInt32 m_stateId;
    ArrayHead m_transitions;
};
struct NewStateInfo
{
    // The array header held inside the old state info becomes a pointer to a separate object that
    // holds the array, so the step has to create that object before it can move the elements.
    void* m_transitions;
    tqInt32 m_stateId;
};
struct TransitionArray
{
    // No descriptor mentions this field, so its value after the step shows how the memory of the
    // new object was initialized.
    tqInt32 m_flags;
    ArrayHead m_transitions;
};

// The two releases' classes of a state info and its transitions, the newer elements of elementSize.
struct StateInfoClasses
{
    tqClass* m_oldTransition;
    tqClass* m_oldInfo;
    tqClass* m_newTransition;
    tqClass* m_array;
    tqClass* m_newInfo;
};

// Describes the two pointers and the state id but not the flags, priority or weight. Undescribed
// fields can reach the new element through the byte copy alone, while pointers can be found by
// their members and stored through the tracker.
template <typename Element> StateInfoClasses stateInfoClasses(tqTestClassSet& set)
{
    StateInfoClasses c;
    auto pointers = [&set](tqClass* k, int transition, int condition, int toStateId)
    {
        set.addMember(k, "transition", M::TYPE_POINTER, M::TYPE_VOID, nullptr, nullptr, 0, 0, transition);
        set.addMember(k, "condition", M::TYPE_POINTER, M::TYPE_VOID, nullptr, nullptr, 0, 0, condition);
        set.addMember(k, "toStateId", M::TYPE_INT32, M::TYPE_VOID, nullptr, nullptr, 0, 0, toStateId);
    };
    c.m_oldTransition = set.addClass("tqbStateMachineTransitionInfo", nullptr, sizeof(OldTransition));
    pointers(c.m_oldTransition, offsetof(OldTransition, m_transition), offsetof(OldTransition, m_condition),
             offsetof(OldTransition, m_toStateId));
    c.m_oldInfo = set.addClass("tqbStateMachineStateInfo", nullptr, sizeof(OldStateInfo));
    set.addMember(c.m_oldInfo, "transitions", M::TYPE_ARRAY, M::TYPE_STRUCT, c.m_oldTransition, nullptr, 0, 0,
                  offsetof(OldStateInfo, m_transitions));
    c.m_newTransition = set.addClass("tqbStateMachineTransitionInfo", nullptr, sizeof(Element));
    pointers(c.m_newTransition, offsetof(Element, m_transition), offsetof(Element, m_condition),
             offsetof(Element, m_toStateId));
    c.m_array = set.addClass("tqbStateMachineTransitionInfoArray", nullptr, sizeof(TransitionArray));
    set.addMember(c.m_array, "transitions", M::TYPE_ARRAY, M::TYPE_STRUCT, c.m_newTransition, nullptr, 0, 0,
                  offsetof(TransitionArray, m_transitions));
    c.m_newInfo = set.addClass("tqbStateMachineStateInfo", nullptr, sizeof(NewStateInfo));
    // The class named here decides what object is made: the step takes it from the pointer member,
    // and the test later expects the new object to have just this class.
    set.addMember(c.m_newInfo, "transitions", M::TYPE_POINTER, M::TYPE_STRUCT, c.m_array, nullptr, 0, 0,
                  offsetof(NewStateInfo, m_transitions));
    return c;
}

// Runs the state info function on three transitions and follows the result from the context's new
// object, through the tracker's log, to the elements. The log counts are absolute, so the tracker
// must be a fresh one.
template <typename Element>
void expectTransitionsMovedIntoAnObject(tqTestClassSet& set, RecordingTracker& tracker, tqMiniFile& file)
{
    const StateInfoClasses c = stateInfoClasses<Element>(set);
    int targets[4] = {};
    // Four pointers are set and two are null, with nulls in either position, so the number of
    // stored pointers depends on skipping exactly the null ones.
    OldTransition oldElements[3] = {{&targets[0], nullptr, 4, 0x10, 1, 0},
                                    {nullptr, &targets[1], 5, 0x20, 2, 0},
                                    {&targets[2], &targets[3], 6, 0x30, 3, 0}};
    OldStateInfo o = {8, {oldElements, 3, tqInt32(0x80000003u)}};
    NewStateInfo n = {nullptr, 8};
    // Declared outside the guard's scope, because the list of new objects is read after the
    // function has returned and the context is no longer published.
    tqVersionUtil::StepContext context;
    context.m_tracker = &tracker;
    {
        ContextGuard published(context);
        tqVariant ov = variant(&o, c.m_oldInfo);
        tqVariant nv = variant(&n, c.m_newInfo);
        Step::stateMachineStateInfo(ov, nv, tracker);
    }
    ASSERT_EQ(context.m_newObjects.getSize(), 1);
    const tqVariant made = context.m_newObjects[0];
    EXPECT_EQ(made.m_class, c.m_array);
    ASSERT_EQ(n.m_transitions, made.m_object) << "the state info points at the new object";
    const TransitionArray& array = *static_cast<const TransitionArray*>(made.m_object);
    EXPECT_EQ(array.m_flags, 0) << "a new object starts zeroed";
    ASSERT_EQ(array.m_transitions.m_size, 3);
    EXPECT_EQ(tqUint32(array.m_transitions.m_capacityAndFlags), 0x80000003u);

    ASSERT_EQ(tracker.m_chunks.size(), 2u);
    // The object is made first and its element storage second, as the storage is reached through
    // the array member of the finished object.
    EXPECT_EQ(tracker.m_chunks[0].m_address, made.m_object);
    EXPECT_EQ(tracker.m_chunks[0].m_size, tqInt32(sizeof(TransitionArray)));
    EXPECT_EQ(tracker.m_chunks[1].m_address, array.m_transitions.m_data);
    // Sized by the newer element: with 64-bit pointers three large ones need 144 bytes and three
    // small ones 72, whereas three old ones would be 120.
    EXPECT_EQ(tracker.m_chunks[1].m_size, tqInt32(3 * sizeof(Element))) << "storage for the newer elements";
    EXPECT_EQ(tracker.m_chunks[1].m_memoryClass, 6);
    ASSERT_EQ(tracker.m_finishes.size(), 1u);
    EXPECT_EQ(tracker.m_finishes[0].m_className, "tqbStateMachineTransitionInfoArray");

    Element* elements = static_cast<Element*>(array.m_transitions.m_data);
    const tqInt32 expectedIds[] = {4, 5, 6};
    const tqInt32 expectedFlags[] = {0x10, 0x20, 0x30};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(elements[i].m_toStateId, expectedIds[i]) << i;
        EXPECT_EQ(elements[i].m_flags, expectedFlags[i]) << i;
        EXPECT_EQ(elements[i].m_transition, oldElements[i].m_transition) << i;
        EXPECT_EQ(elements[i].m_condition, oldElements[i].m_condition) << i;
    }
    // The pointer to the made object and the four non-null pointers were stored through the tracker.
    EXPECT_EQ(tracker.m_pointed.size(), 5u);
    int replacement = 0;
    // Sent to the file's tracker directly, which knows the pointer's location from the forwarded
    // objectPointedBy call. The new element must change, which proves that the location registered
    // was in the new storage and not in oldElements.
    file.m_tracker->replaceObject(&targets[2], &replacement, nullptr);
    EXPECT_EQ(elements[2].m_transition, &replacement) << "later replacements reach the copied pointers";
    EXPECT_EQ(elements[2].m_condition, &targets[3]);
}
} // namespace

// Every block from the runtime heap here, so that the sanitizers see a copy that runs past the storage
// made for the newer elements, and a block left behind.
TEST_F(UpdateStep650b1FunctionsTest, TransitionsMoveIntoANewObjectWhateverTheNewerElementSize)
{
    // Outlives both inner scopes, so each file has been destroyed, and its blocks freed, by the
    // time the live blocks are counted.
    tqContainerTestMemory memory;
    {
        SCOPED_TRACE("larger newer elements");
        tqMiniFile file;
        RecordingTracker tracker(file);
        expectTransitionsMovedIntoAnObject<LargeTransition>(m_set, tracker, file);
    }
    {
        // The old elements are larger: a copy of count times the old size would run past the storage.
        SCOPED_TRACE("smaller newer elements");
        tqMiniFile file;
        RecordingTracker tracker(file);
        expectTransitionsMovedIntoAnObject<SmallTransition>(m_set, tracker, file);
    }
    EXPECT_EQ(memory.liveBlocks(), 0) << "the file frees what the step made";
    EXPECT_EQ(memory.memory().m_mismatches, 0);
}

// Storage of the test's own with guard bytes behind it: elements of either size are copied one by one,
// each no further than its destination element reaches.
template <typename Element> void expectCopyWithinElements(tqTestClassSet& set, RecordingTracker& tracker)
{
    const StateInfoClasses c = stateInfoClasses<Element>(set);
    OldTransition oldElements[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        // Fills the elements with 0x11, 0x22 and 0x33, so a copy from the wrong element or with
        // the wrong step shows up in the comparison.
        std::memset(&oldElements[i], 0x11 * (i + 1), sizeof(OldTransition));
        // The pattern must not stay in the pointer members, where it would look like an address to
        // be registered. Null pointers also let the test expect that nothing is stored through the
        // tracker.
        oldElements[i].m_transition = nullptr;
        oldElements[i].m_condition = nullptr;
        oldElements[i].m_toStateId = 40 + i;
    }
    OldStateInfo o = {8, {oldElements, 3, tqInt32(0x80000003u)}};
    const std::size_t room = 3 * sizeof(Element);
    // 0xAB occurs in none of the source patterns, so every byte still holding it was left alone.
    // The 32 bytes behind the elements catch a copy that runs too far.
    std::vector<unsigned char> storage(room + 32, 0xAB);
    TransitionArray destination = {0, {storage.data(), 3, tqInt32(0x80000003u)}};
    // Called on its own, without a context: the destination must already have its size and
    // storage, since this routine copies elements and is not expected to allocate.
    Step::copyTransitionArray(tqMemberAccess(&destination, *c.m_array, "transitions"),
                              tqMemberAccess(&o, *c.m_oldInfo, "transitions"), tracker);
    // The shorter of the two element sizes. With 64-bit pointers that is all 24 bytes of a small
    // element, and 40 of the 48 of a large one, whose bytes 40 to 47 must keep 0xAB.
    const std::size_t copied =
        sizeof(Element) < sizeof(OldTransition) ? sizeof(Element) : sizeof(OldTransition);
    for (int i = 0; i < 3; ++i)
    {
        const unsigned char* element = storage.data() + i * sizeof(Element);
        EXPECT_EQ(std::memcmp(element, &oldElements[i], copied), 0) << i;
        for (std::size_t b = copied; b < sizeof(Element); ++b)
        {
            EXPECT_EQ(element[b], 0xAB) << i << " byte " << b << ": past what an old element holds";
        }
    }
    for (std::size_t b = room; b < storage.size(); ++b)
    {
        EXPECT_EQ(storage[b], 0xAB) << "byte " << b << " behind the storage";
    }
    EXPECT_TRUE(tracker.m_pointed.empty()) << "no pointers to store";
}

TEST_F(UpdateStep650b1FunctionsTest, ACopyOfTransitionsStaysWithinEachDestinationElement)
{
    {
        SCOPED_TRACE("larger newer elements");
        expectCopyWithinElements<LargeTransition>(m_set, m_tracker);
    }
    {
        SCOPED_TRACE("smaller newer elements");
        expectCopyWithinElements<SmallTransition>(m_set, m_tracker);
    }
}

// Two reasons for making no object, each tested alone: the empty case has a published context, and
// the case without a context has a transition that would otherwise be moved.
TEST_F(UpdateStep650b1FunctionsTest, NoTransitionsOrNoPublishedContextMakeNoObject)
{
    const StateInfoClasses c = stateInfoClasses<LargeTransition>(m_set);
    OldTransition one = {nullptr, nullptr, 1, 0, 0, 0};
    struct Case
    {
        const char* m_what;
        OldStateInfo m_old;
        bool m_published;
    };
    const Case cases[] = {
        {"empty transitions", {8, {nullptr, 0, tqInt32(0x80000000u)}}, true},
        {"no context", {8, {&one, 1, tqInt32(0x80000001u)}}, false},
    };
    for (const Case& k : cases)
    {
        OldStateInfo o = k.m_old;
        NewStateInfo n = {nullptr, 8};
        // Made in both cases, but handed to the function by the guard alone. In the unpublished
        // case the list of new objects must stay empty because the function has no way to reach
        // it.
        tqVersionUtil::StepContext context;
        context.m_tracker = &m_tracker;
        tqVariant ov = variant(&o, c.m_oldInfo);
        tqVariant nv = variant(&n, c.m_newInfo);
        if (k.m_published)
        {
            ContextGuard published(context);
            Step::stateMachineStateInfo(ov, nv, m_tracker);
        }
        else
        {
            Step::stateMachineStateInfo(ov, nv, m_tracker);
        }
        EXPECT_EQ(n.m_transitions, nullptr) << k.m_what;
        EXPECT_EQ(context.m_newObjects.getSize(), 0) << k.m_what;
        EXPECT_TRUE(m_tracker.m_chunks.empty()) << k.m_what;
    }
}

TEST_F(UpdateStep650b1FunctionsTest, ArrayStorageIsZeroedNotOwnedAndRefusedForWhatIsNoArray)
{
    struct Holder
    {
        ArrayHead m_structs;
        ArrayHead m_enums;
        tqInt32 m_scalar;
    };
    // An element of 24 bytes, so three of them need the block of 72 bytes given in the first case.
    tqClass* element = m_set.addClass("tqElement", nullptr, 24);
    tqClass* holder = m_set.addClass("tqHolder", nullptr, sizeof(Holder));
    member(holder, "structs", M::TYPE_ARRAY, offsetof(Holder, m_structs), M::TYPE_STRUCT, element);
    member(holder, "enums", M::TYPE_ARRAY, offsetof(Holder, m_enums), M::TYPE_ENUM);
    member(holder, "scalar", M::TYPE_INT32, offsetof(Holder, m_scalar));
    struct Case
    {
        const char* m_member;
        tqInt32 m_count;
        tqResult m_result;
        tqInt32 m_bytes; // of the block made, -1 for none
    };
    // A count of zero succeeds but makes no block, while a negative count fails. An array of
    // enums, a scalar and a member that does not exist are refused even with a valid count.
    const Case cases[] = {
        {"structs", 3, TQ_SUCCESS, 72}, {"structs", 0, TQ_SUCCESS, -1}, {"structs", -1, TQ_FAILURE, -1},
        {"enums", 2, TQ_FAILURE, -1},   {"scalar", 2, TQ_FAILURE, -1},  {"missing", 2, TQ_FAILURE, -1},
    };
    for (const Case& c : cases)
    {
        char old[8] = {};
        // The headers start out pointing at a local buffer with size 1, so a refused call can be
        // told from one that cleared the header, and a successful one from one that did nothing.
        Holder h = {{old, 1, 1}, {old, 1, 1}, 5};
        // The log belongs to the fixture and would grow from case to case; cleared here, it shows
        // the blocks of one call.
        m_tracker.m_chunks.clear();
        tqMemberAccess access(&h, *holder, c.m_member);
        EXPECT_EQ(Step::allocateArrayStorage(access, c.m_count, m_tracker), c.m_result)
            << c.m_member << c.m_count;
        if (c.m_result != TQ_SUCCESS)
        {
            EXPECT_EQ(h.m_structs.m_data, static_cast<void*>(old)) << c.m_member << ": unchanged";
            EXPECT_EQ(h.m_structs.m_size, 1);
            EXPECT_TRUE(m_tracker.m_chunks.empty());
            continue;
        }
        EXPECT_EQ(h.m_structs.m_size, c.m_count);
        // Top bit set and the count as capacity: three elements give 0x80000003 and none give
        // 0x80000000. The flag keeps the array from freeing storage that the tracker's file is to
        // free.
        EXPECT_EQ(tqUint32(h.m_structs.m_capacityAndFlags), 0x80000000u | tqUint32(c.m_count));
        if (c.m_bytes < 0)
        {
            EXPECT_EQ(h.m_structs.m_data, nullptr);
            EXPECT_TRUE(m_tracker.m_chunks.empty());
            continue;
        }
        ASSERT_EQ(m_tracker.m_chunks.size(), 1u);
        EXPECT_EQ(m_tracker.m_chunks[0].m_address, h.m_structs.m_data);
        EXPECT_EQ(m_tracker.m_chunks[0].m_size, c.m_bytes);
        // Copies the new block out byte by byte, so the whole of it can be compared with zeros and
        // not just the fields of some element type.
        const std::vector<char> bytes(static_cast<char*>(h.m_structs.m_data),
                                      static_cast<char*>(h.m_structs.m_data) + c.m_bytes);
        EXPECT_EQ(bytes, std::vector<char>(std::size_t(c.m_bytes), 0));
    }
}

// An object is made when the member exists, is a pointer, names a class and that class has a size.
// Each of the first four cases breaks one of these conditions.
TEST_F(UpdateStep650b1FunctionsTest, AMemberObjectIsMadeOnlyForAPointerToAClassWithASize)
{
    struct Owner
    {
        void* m_sized;
        void* m_untyped;
        void* m_empty;
        tqInt32 m_scalar;
    };
    tqClass* target = m_set.addClass("tqTarget", nullptr, 40);
    tqClass* sizeless = m_set.addClass("tqSizeless", nullptr, 0);
    tqClass* owner = m_set.addClass("tqOwner", nullptr, sizeof(Owner));
    member(owner, "sized", M::TYPE_POINTER, offsetof(Owner, m_sized), M::TYPE_STRUCT, target);
    member(owner, "untyped", M::TYPE_POINTER, offsetof(Owner, m_untyped), M::TYPE_VOID);
    member(owner, "empty", M::TYPE_POINTER, offsetof(Owner, m_empty), M::TYPE_STRUCT, sizeless);
    member(owner, "scalar", M::TYPE_INT32, offsetof(Owner, m_scalar));
    struct Case
    {
        const char* m_member;
        bool m_made;
    };
    // The member that works comes last, so the list of new objects must be empty after each
    // refusal and hold one entry at the end.
    const Case cases[] = {
        {"untyped", false}, {"empty", false}, {"scalar", false}, {"missing", false}, {"sized", true}};
    Owner o = {nullptr, nullptr, nullptr, 3};
    tqVersionUtil::StepContext context;
    context.m_tracker = &m_tracker;
    for (const Case& c : cases)
    {
        // Starts out referring to the owner, so a null object after a refused call was set by that
        // call and is not left over from the start.
        tqVariant out(&o, owner);
        tqVersionUtil::createMemberObject(context, out, tqVariant(&o, owner), c.m_member, m_tracker);
        EXPECT_EQ(out.m_object != nullptr, c.m_made) << c.m_member;
        EXPECT_EQ(context.m_newObjects.getSize(), c.m_made ? 1 : 0) << c.m_member;
    }
    EXPECT_EQ(o.m_sized, context.m_newObjects[0].m_object);
    EXPECT_EQ(context.m_newObjects[0].m_class, target);
    EXPECT_EQ(o.m_untyped, nullptr);
    EXPECT_EQ(o.m_scalar, 3);
    ASSERT_EQ(m_tracker.m_chunks.size(), 1u);
    EXPECT_EQ(m_tracker.m_chunks[0].m_size, 40);
    EXPECT_EQ(m_tracker.m_chunks[0].m_memoryClass, 6);
    ASSERT_EQ(m_tracker.m_finishes.size(), 1u);
    EXPECT_EQ(m_tracker.m_finishes[0].m_className, "tqTarget");
    ASSERT_EQ(m_tracker.m_pointed.size(), 1u);
    // The location registered is the address of the pointer inside the owner, which a later
    // replacement needs in order to rewrite the member itself.
    EXPECT_EQ(m_tracker.m_pointed[0].m_location, static_cast<void*>(&o.m_sized));
}
