// The frame building blocks and the twenty constraint-atom writers of the update step to
// "Tarqo-4.0.0-b2". Each writer fills an atom of the release's own class, which is then read back by
// member name; type values are the items of the release's enum tqConstraintAtom::AtomType, written out.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Common/Compat/updates/tqCompat_tq400b1_tq400b2.h"
#include "Compat/Support/tqStep400b2Fixture.h"

namespace
{
namespace S = tqCompat_tq400b1_tq400b2;

// Keeps w along with x, y and z, so the comparisons below also pin what a function does with the
// fourth component.
tqTestVector asArray(const tqVector4& v)
{
    return {v(0), v(1), v(2), v(3)};
}

// Three columns of four floats, in column order, w included.
tqTestRotation asArray(const tqRotation& r)
{
    return tqTestColumns(asArray(r.getColumn(0)), asArray(r.getColumn(1)), asArray(r.getColumn(2)));
}

// The result is read off two components of n, i and j: component i gets n(j), component j gets
// -n(i), and the third stays 0 before normalising. The dot product with n is then n(i)n(j) -
// n(j)n(i) = 0.
TEST(UpdateStep400b2FramesTest, Perpendiculars)
{
    struct Case
    {
        tqVector4 m_n;
        tqTestVector m_expected;
    };
    // In these cases i is the larger of x and y, and j is z unless z is below the smaller of the
    // two. For (3, 4, 1) that gives i = 1 and j = 0, so component 1 becomes 3 and component 0
    // becomes -4. Dividing (-4, 3, 0) by its length 5 gives (-0.8, 0.6, 0).
    const Case cases[] = {
        {tqVector4(0, 0, 1), {0, 1, 0, 0}},        // x and y tie: i = 1; z is not below 0, so j = 2
        {tqVector4(1, 0, 0), {0, 0, -1, 0}},       // i = 0, j = 2
        {tqVector4(3, 4, 1), {-0.8f, 0.6f, 0, 0}}, // i = 1, z below 3: j = 0, then normalised
        {tqVector4(0, 2, 0, 5), {0, 0, -1, 0}},    // i = 1, j = 2; w is not read
        {tqVector4(0, 0, 0), {0, 0, 0, 0}},        // nothing to normalise
    };
    for (const Case& c : cases)
    {
        tqExpectFloats(asArray(S::perpendicular(c.m_n)), c.m_expected, "perpendicular");
    }
}

// The columns from an axis alone are the axis, its perpendicular and the cross product of the two.
// With a hint they are the axis, r cross axis, and r, where r is axis cross hint brought to unit
// length.
TEST(UpdateStep400b2FramesTest, FramesFromAnAxisAndFromAnAxisWithAHint)
{
    struct Case
    {
        const char* m_what;
        tqRotation m_frame;
        tqTestRotation m_expected;
    };
    // The hints of length 2 and 3 still give unit columns, so a hint's length does not matter. In
    // the last case the cross product is (0, 1e-8, 0), which is tiny but not zero. Normalising it
    // would give the columns z, x, y; the expected z, y, -x shows that the fallback starts above
    // exact zero.
    const Case cases[] = {
        // Axis x: perpendicular (0, 0, -1), x cross it (0, 1, 0); the axis keeps its w.
        {"axis x", S::frameFromAxis(tqVector4(1, 0, 0, 7)),
         tqTestColumns({1, 0, 0, 7}, {0, 0, -1, 0}, {0, 1, 0, 0})},
        // Axis z: perpendicular (0, 1, 0), z cross y = (-1, 0, 0).
        {"axis z", S::frameFromAxis(tqVector4(0, 0, 1)),
         tqTestColumns({0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0})},
        // Axis x, hint y: r = x cross y = z, r cross x = y.
        {"x with hint y", S::frameFromAxisAndHint(tqVector4(1, 0, 0), tqVector4(0, 2, 0)),
         tqTestColumns({1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0})},
        // Axis y, hint z: r = y cross z = x, r cross y = z.
        {"y with hint z", S::frameFromAxisAndHint(tqVector4(0, 1, 0), tqVector4(0, 0, 3)),
         tqTestColumns({0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0})},
        // A hint parallel to the axis falls back to the axis alone.
        {"x with hint x", S::frameFromAxisAndHint(tqVector4(1, 0, 0), tqVector4(-2, 0, 0)),
         tqTestColumns({1, 0, 0, 0}, {0, 0, -1, 0}, {0, 1, 0, 0})},
        {"z with a hint almost along z",
         S::frameFromAxisAndHint(tqVector4(0, 0, 1), tqVector4(1.0e-8f, 0, 1)),
         tqTestColumns({0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0})},
    };
    for (const Case& c : cases)
    {
        tqExpectFloats(asArray(c.m_frame), c.m_expected, c.m_what);
    }
}

// The product is not symmetric, so the expected columns also fix the order of the arguments. The
// 9s in the w components of z must not reach the result, whose w components are 0.
TEST(UpdateStep400b2FramesTest, ProductOfTwoRotations)
{
    // A quarter turn about z times a quarter turn about x, worked out by hand.
    const tqRotation z = S::fromColumns(tqVector4(0, 1, 0, 9), tqVector4(-1, 0, 0, 9), tqVector4(0, 0, 1, 9));
    const tqRotation x = S::fromColumns(tqVector4(1, 0, 0), tqVector4(0, 0, 1), tqVector4(0, -1, 0));
    // Each column of the result is z applied to a column of x: (1, 0, 0) goes to (0, 1, 0), (0, 0,
    // 1) stays, and (0, -1, 0) goes to (1, 0, 0). The reverse order would start with (0, 0, 1).
    tqExpectFloats(asArray(S::multiply(z, x)), tqTestColumns({0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}),
                   "z x");
}

// One field of an atom: its member name and what it must hold.
struct Field
{
    // Chooses the type with which check() reads the member, so it has to match the member's width
    // in the atom class.
    enum Kind
    {
        BYTE,
        INT16,
        REAL,
        VECTOR,
        ROTATION,
        TRANSFORM,
        POINTER
    };
    const char* m_name;
    Kind m_kind;
    // A float holds the small integers used here exactly, so one list type serves all kinds. A
    // rotation needs 12 values and a transform 16; in a pointer list -1 stands for null.
    std::vector<float> m_values; // integers and pointers (as indices into the fixture's targets) too
};

// One writer under test: the atom class to create, the type value the writer must set, the call
// itself, and the members to read back afterwards.
struct AtomCase
{
    const char* m_class;
    int m_type;
    // Gets three objects whose addresses serve as pointer values. Writers that store no pointer
    // ignore them, and those that do also take the tracker or, for motors, just the addresses.
    std::function<void(const tqVariant&, tqObjectUpdateTracker&, void* const targets[3])> m_write;
    std::vector<Field> m_fields;
};

class UpdateStep400b2AtomsTest : public tqStep400b2Fixture
{
protected:
    // Reads the atom back by member name, independently of how the writer found its offsets. The
    // type is checked for each atom, then the listed fields; members not listed in the case are
    // not checked.
    void check(const AtomCase& c, const tqVariant& atom, void* const targets[3])
    {
        const std::string where = c.m_class;
        EXPECT_EQ(tqGetAt<tqInt16>(atom, "type"), c.m_type) << where;
        for (const Field& f : c.m_fields)
        {
            const std::string what = where + "::" + f.m_name;
            switch (f.m_kind)
            {
            case Field::BYTE:
                EXPECT_EQ(tqGetAt<tqUint8>(atom, f.m_name), int(f.m_values[0])) << what;
                break;
            case Field::INT16:
                EXPECT_EQ(tqGetAt<tqInt16>(atom, f.m_name), int(f.m_values[0])) << what;
                break;
            // Exact comparison is right here, because the writer stores the same float that the
            // table holds and does no arithmetic on it.
            case Field::REAL:
                EXPECT_EQ(tqGetAt<float>(atom, f.m_name), f.m_values[0]) << what;
                break;
            case Field::VECTOR:
                EXPECT_EQ(tqGetAt<tqTestVector>(atom, f.m_name),
                          (tqTestVector{f.m_values[0], f.m_values[1], f.m_values[2], f.m_values[3]}))
                    << what;
                break;
            case Field::ROTATION:
            {
                // Filled from the table without a length check, so the case must list exactly 12
                // values: more would write past the array, and fewer would leave the rest unset.
                tqTestRotation expected;
                std::copy(f.m_values.begin(), f.m_values.end(), expected.begin());
                EXPECT_EQ(tqGetAt<tqTestRotation>(atom, f.m_name), expected) << what;
                break;
            }
            case Field::TRANSFORM:
            {
                // As for the rotation, but with 16 values: three columns and the translation, four
                // floats each.
                tqTestTransform expected;
                std::copy(f.m_values.begin(), f.m_values.end(), expected.begin());
                EXPECT_EQ(tqGetAt<tqTestTransform>(atom, f.m_name), expected) << what;
                break;
            }
            case Field::POINTER:
                // A plain pointer member has one value and is read at index 0; an array of
                // pointers such as "motors" has one value for each slot.
                for (std::size_t i = 0; i < f.m_values.size(); ++i)
                {
                    const int target = int(f.m_values[i]);
                    // Turns the table's index into an address of this round. The targets are
                    // created anew for each atom, so the table cannot hold the addresses
                    // themselves.
                    EXPECT_EQ(tqGetAt<void*>(atom, f.m_name, int(i)), target < 0 ? nullptr : targets[target])
                        << what << " [" << i << "]";
                }
                break;
            }
        }
    }
};

// Consecutive numbers make each component unique, so a swapped or shifted one is noticed:
// sequence(51, 3) is 51, 52, 53.
std::vector<float> sequence(float first, int count)
{
    std::vector<float> v;
    for (int i = 0; i < count; ++i)
    {
        v.push_back(first + float(i));
    }
    return v;
}

// The numbers run in the order of the columns, then the translation, so the expected values are
// simply sequence(first, 16). transformOf(1) has the columns 1 to 4, 5 to 8 and 9 to 12 and the
// translation 13 to 16. It is no real rotation, which does no harm as the writers only store it.
tqTransform transformOf(float first)
{
    const std::vector<float> v = sequence(first, 16);
    return tqTransform(S::fromColumns(tqVector4(v[0], v[1], v[2], v[3]), tqVector4(v[4], v[5], v[6], v[7]),
                                      tqVector4(v[8], v[9], v[10], v[11])),
                       tqVector4(v[12], v[13], v[14], v[15]));
}

// The first 12 values of the transform, w components included: rotationOf(51) holds 51 to 62.
tqRotation rotationOf(float first)
{
    return transformOf(first).getRotation();
}

// Each table entry calls one writer on a new atom and checks the result by name. Arguments A and B
// get different ranges, such as 1 to 16 and 101 to 116, so that a writer that mixes them up fails.
TEST_F(UpdateStep400b2AtomsTest, EachAtomKindIsWrittenAndReadBackByName)
{
    typedef Field F;
    // Ordered by type value, from 1 to 20. The ball-and-socket entry has no fields because its
    // writer takes nothing but the atom, so only the type is checked.
    const std::vector<AtomCase> cases = {
        {"tqBridgeConstraintAtom",
         1,
         [](const tqVariant& a, tqObjectUpdateTracker& t, void* const o[3]) { S::writeBridge(a, o[0], t); },
         {{"constraintData", F::POINTER, {0}}}},
        {"tqSetLocalTransformsConstraintAtom",
         2,
         [](const tqVariant& a, tqObjectUpdateTracker&, void* const[3])
         { S::writeSetLocalTransforms(a, transformOf(1), transformOf(101)); },
         {{"transformA", F::TRANSFORM, sequence(1, 16)}, {"transformB", F::TRANSFORM, sequence(101, 16)}}},
        {"tqSetLocalTranslationsConstraintAtom",
         3,
         [](const tqVariant& a, tqObjectUpdateTracker&, void* const[3])
         { S::writeSetLocalTranslations(a, tqVector4(1, 2, 3, 4), tqVector4(5, 6, 7, 8)); },
         {{"translationA", F::VECTOR, {1, 2, 3, 4}}, {"translationB", F::VECTOR, {5, 6, 7, 8}}}},
        {"tqSetLocalRotationsConstraintAtom",
         4,
         [](const tqVariant& a, tqObjectUpdateTracker&, void* const[3])
         { S::writeSetLocalRotations(a, rotationOf(1), rotationOf(51)); },
         {{"rotationA", F::ROTATION, sequence(1, 12)}, {"rotationB", F::ROTATION, sequence(51, 12)}}},
        {"tqBallSocketConstraintAtom",
         5,
         [](const tqVariant& a, tqObjectUpdateTracker&, void* const[3]) { S::writeBallSocket(a); },
         {}},
        {"tqStiffSpringConstraintAtom",
         6,
         [](const tqVariant& a, tqObjectUpdateTracker&, void* const[3]) { S::writeStiffSpring(a, 2.5f); },
         {{"length", F::REAL, {2.5f}}}},
        {"tqLinConstraintAtom",
         7,
         [](const tqVariant& a, tqObjectUpdateTracker&, void* const[3]) { S::writeLin(a, 2); },
         {{"axisIndex", F::BYTE, {2}}}},
        {"tqLinSoftConstraintAtom",
         8,
         [](const tqVariant& a, tqObjectUpdateTracker&, void* const[3])
         { S::writeLinSoft(a, 1, 0.25f, 0.75f); },
         {{"axisIndex", F::BYTE, {1}}, {"tau", F::REAL, {0.25f}}, {"damping", F::REAL, {0.75f}}}},
        {"tqLinLimitConstraintAtom",
         9,
         [](const tqVariant& a, tqObjectUpdateTracker&, void* const[3])
         { S::writeLinLimit(a, 2, -1.5f, 3.5f); },
         {{"axisIndex", F::BYTE, {2}}, {"min", F::REAL, {-1.5f}}, {"max", F::REAL, {3.5f}}}},
        {"tqLinFrictionConstraintAtom",
         10,
         [](const tqVariant& a, tqObjectUpdateTracker&, void* const[3])
         { S::writeLinFriction(a, 1, 2, 40.0f); },
         {{"isEnabled", F::BYTE, {1}},
          {"frictionAxis", F::BYTE, {2}},
          {"maxFrictionForce", F::REAL, {40.0f}}}},
        {"tqLinMotorConstraintAtom",
         11,
         [](const tqVariant& a, tqObjectUpdateTracker&, void* const o[3])
         { S::writeLinMotor(a, true, 1, 64, 68, 0.5f, o[1]); },
         {{"isEnabled", F::BYTE, {1}},
          {"motorAxis", F::BYTE, {1}},
          {"initializedOffset", F::INT16, {64}},
          {"previousTargetPositionOffset", F::INT16, {68}},
          {"targetPosition", F::REAL, {0.5f}},
          {"motor", F::POINTER, {1}}}},
        {"tq2dAngConstraintAtom",
         12,
         [](const tqVariant& a, tqObjectUpdateTracker&, void* const[3]) { S::write2dAng(a, 2); },
         {{"freeRotationAxis", F::BYTE, {2}}}},
        {"tqAngConstraintAtom",
         13,
         [](const tqVariant& a, tqObjectUpdateTracker&, void* const[3]) { S::writeAng(a, 1, 2); },
         {{"firstConstrainedAxis", F::BYTE, {1}}, {"numConstrainedAxes", F::BYTE, {2}}}},
        {"tqAngLimitConstraintAtom",
         14,
         [](const tqVariant& a, tqObjectUpdateTracker&, void* const[3])
         { S::writeAngLimit(a, 1, 2, -0.5f, 0.75f, 0.9f); },
         {{"isEnabled", F::BYTE, {1}},
          {"limitAxis", F::BYTE, {2}},
          {"minAngle", F::REAL, {-0.5f}},
          {"maxAngle", F::REAL, {0.75f}},
          {"angularLimitsTauFactor", F::REAL, {0.9f}}}},
        {"tqTwistLimitConstraintAtom",
         15,
         [](const tqVariant& a, tqObjectUpdateTracker&, void* const[3])
         { S::writeTwistLimit(a, 1, 2, 1, -0.25f, 0.5f, 0.8f); },
         {{"isEnabled", F::BYTE, {1}},
          {"twistAxis", F::BYTE, {2}},
          {"refAxis", F::BYTE, {1}},
          {"minAngle", F::REAL, {-0.25f}},
          {"maxAngle", F::REAL, {0.5f}},
          {"angularLimitsTauFactor", F::REAL, {0.8f}}}},
        {"tqConeLimitConstraintAtom",
         16,
         [](const tqVariant& a, tqObjectUpdateTracker&, void* const[3])
         { S::writeConeLimit(a, 1, 2, 1, 1, -100.0f, 1.25f, 0.7f); },
         {{"isEnabled", F::BYTE, {1}},
          {"twistAxisInA", F::BYTE, {2}},
          {"refAxisInB", F::BYTE, {1}},
          {"angleMeasurementMode", F::BYTE, {1}},
          {"minAngle", F::REAL, {-100.0f}},
          {"maxAngle", F::REAL, {1.25f}},
          {"angularLimitsTauFactor", F::REAL, {0.7f}}}},
        {"tqAngFrictionConstraintAtom",
         17,
         [](const tqVariant& a, tqObjectUpdateTracker&, void* const[3])
         { S::writeAngFriction(a, 1, 1, 2, 12.5f); },
         {{"isEnabled", F::BYTE, {1}},
          {"firstFrictionAxis", F::BYTE, {1}},
          {"numFrictionAxes", F::BYTE, {2}},
          {"maxFrictionTorque", F::REAL, {12.5f}}}},
        {"tqAngMotorConstraintAtom",
         18,
         [](const tqVariant& a, tqObjectUpdateTracker&, void* const o[3])
         { S::writeAngMotor(a, true, 2, 64, 68, 16, 1.5f, o[2]); },
         {{"isEnabled", F::BYTE, {1}},
          {"motorAxis", F::BYTE, {2}},
          {"initializedOffset", F::INT16, {64}},
          {"previousTargetAngleOffset", F::INT16, {68}},
          {"correspondingAngLimitSolverResultOffset", F::INT16, {16}},
          {"targetAngle", F::REAL, {1.5f}},
          {"motor", F::POINTER, {2}}}},
        {"tqRagdollMotorConstraintAtom",
         19,
         [](const tqVariant& a, tqObjectUpdateTracker&, void* const o[3])
         {
             // A different order from the targets, with a gap in the middle, so that each slot
             // must be written on its own. Read back as indices this is 2, -1, 0.
             void* const motors[3] = {o[2], nullptr, o[0]};
             S::writeRagdollMotor(a, true, 96, 100, rotationOf(21), motors);
         },
         {{"isEnabled", F::BYTE, {1}},
          {"initializedOffset", F::INT16, {96}},
          {"previousTargetAnglesOffset", F::INT16, {100}},
          {"targetFrameAinB", F::ROTATION, sequence(21, 12)},
          {"motors", F::POINTER, {2, -1, 0}}}},
        {"tqPulleyConstraintAtom",
         20,
         [](const tqVariant& a, tqObjectUpdateTracker&, void* const[3])
         { S::writePulley(a, tqVector4(1, 2, 3, 0), tqVector4(4, 5, 6, 0), 7.5f, 2.0f); },
         {{"fixedPivotAinWorld", F::VECTOR, {1, 2, 3, 0}},
          {"fixedPivotBinWorld", F::VECTOR, {4, 5, 6, 0}},
          {"ropeLength", F::REAL, {7.5f}},
          {"leverageOnBodyB", F::REAL, {2.0f}}}},
    };
    // Catches an entry lost from the table, which the loop below would otherwise pass over without
    // notice.
    ASSERT_EQ(cases.size(), 20u);
    for (int round = 0; round < 2; ++round) // the second round writes with the types already cached
    {
        for (const AtomCase& c : cases)
        {
            const tqClass* klass = newClass(c.m_class);
            // Fatal, because a class missing from the release would leave nothing to build the
            // targets and the atom from.
            ASSERT_NE(klass, nullptr);
            // Only the addresses of these objects matter, so they can be of the atom's own class
            // whatever the pointer member expects.
            void* const targets[3] = {m_file->add(klass, "target 0", false),
                                      m_file->add(klass, "target 1", false),
                                      m_file->add(klass, "target 2", false)};
            // The memory is filled with 0 in the first round and with 0xEE in the second. A writer
            // that relied on zeroed memory would pass the first and fail the second, for example
            // by leaving the null motor slot of the ragdoll atom unwritten.
            const tqVariant atom(m_file->add(klass, c.m_class, false, round == 0 ? 0 : 0xEE), klass);
            c.m_write(atom, *m_file->m_tracker, targets);
            check(c, atom, targets);
        }
    }
}

TEST_F(UpdateStep400b2AtomsTest, TypeValuesAreTheItemsOfTheReleasesEnum)
{
    // The numbers the table above writes out, against the descriptor's own enum.
    const char* const names[] = {"TYPE_BRIDGE",
                                 "TYPE_SET_LOCAL_TRANSFORMS",
                                 "TYPE_SET_LOCAL_TRANSLATIONS",
                                 "TYPE_SET_LOCAL_ROTATIONS",
                                 "TYPE_BALL_SOCKET",
                                 "TYPE_STIFF_SPRING",
                                 "TYPE_LIN",
                                 "TYPE_LIN_SOFT",
                                 "TYPE_LIN_LIMIT",
                                 "TYPE_LIN_FRICTION",
                                 "TYPE_LIN_MOTOR",
                                 "TYPE_2D_ANG",
                                 "TYPE_ANG",
                                 "TYPE_ANG_LIMIT",
                                 "TYPE_TWIST_LIMIT",
                                 "TYPE_CONE_LIMIT",
                                 "TYPE_ANG_FRICTION",
                                 "TYPE_ANG_MOTOR",
                                 "TYPE_RAGDOLL_MOTOR",
                                 "TYPE_PULLEY"};
    // The enum belongs to the base class tqConstraintAtom, so one lookup there covers the types of
    // all the atoms.
    const tqClass* atom = newClass("tqConstraintAtom");
    ASSERT_NE(atom, nullptr);
    const tqClassEnum* types = atom->getEnumByName("AtomType");
    ASSERT_NE(types, nullptr);
    // The names are listed in the order of their values, so entry i must have the value i + 1:
    // TYPE_BRIDGE at 0 is 1 and TYPE_PULLEY at 19 is 20.
    for (int i = 0; i < 20; ++i)
    {
        // Starts at a value outside 1 to 20, so that a failed lookup cannot look like a match.
        int value = -1;
        EXPECT_EQ(types->getValueOfName(names[i], &value), TQ_SUCCESS) << names[i];
        EXPECT_EQ(value, i + 1) << names[i];
    }
}

// A CachedItem looks its name up until it succeeds and then keeps the value. The steps build on
// each other: two failures, one success, then a lookup that can be answered only from the kept
// value.
TEST_F(UpdateStep400b2AtomsTest, AnItemIsKeptOnlyOnceFound)
{
    S::CachedItem item("type_lin"); // names are compared without regard to case
    int value = -1;
    // A null enum is a failed lookup, not an error, and must leave the item ready to search again.
    EXPECT_FALSE(item.fromEnum(nullptr, value));
    const tqClass* motor = newClass("tqConstraintMotor"); // its "type" enum has no such item
    ASSERT_NE(motor, nullptr);
    const tqVariant wrong(m_file->add(motor, "motor", false), motor);
    // The second failure. Had the item remembered either of them, the lookup in the right class
    // below would fail too.
    EXPECT_FALSE(item.fromTypeMember(wrong, value));
    const tqClass* lin = newClass("tqLinConstraintAtom");
    ASSERT_NE(lin, nullptr);
    const tqVariant atom(m_file->add(lin, "atom", false), lin);
    EXPECT_TRUE(item.fromTypeMember(atom, value));
    EXPECT_EQ(value, 7);
    // Reset so that the 7 checked below must have been written by the next call and is not left
    // over from the previous one.
    value = -1;
    // The same object made the lookup fail before. Success now means that the item no longer looks
    // at the object's enum, so an item should serve one enum only.
    EXPECT_TRUE(item.fromTypeMember(wrong, value)) << "kept once found";
    EXPECT_EQ(value, 7);
}

// There is nothing to read back from an empty variant, so the test passes if the calls return. It
// covers a writer with plain values, one with an array of pointers, and one that takes the
// tracker.
TEST_F(UpdateStep400b2AtomsTest, AnEmptyAtomIsLeftAlone)
{
    S::writeLinLimit(tqVariant(), 1, 2.0f, 3.0f);
    // The ragdoll writer takes an array of three motors, so it gets a real array of nulls; the one
    // thing missing in that call is the atom.
    void* const none[3] = {nullptr, nullptr, nullptr};
    S::writeRagdollMotor(tqVariant(), true, 1, 2, rotationOf(0), none);
    S::writeBridge(tqVariant(), nullptr, *m_file->m_tracker);
}
} // namespace
