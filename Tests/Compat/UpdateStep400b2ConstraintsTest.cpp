// The update step from "Tarqo-4.0.0-b1" to "Tarqo-4.0.0-b2" over constraint data, constraint instances
// and motors built from the real descriptors of both releases and converted through the engine: the
// old pivots and bases come out as atoms, read back by name. Expected frames are worked out by hand
// from the old axes (the products are written in the comments).

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Common/Compat/updates/tqCompatSteps.h"
#include "Common/Compat/updates/tqCompat_tq400b1_tq400b2.h"
#include "Compat/Support/tqStep400b2Fixture.h"

namespace
{
// A member value at a path: how to read or write it and the numbers it holds.
struct Value
{
    // The kind settles three things at once: the C++ type used to read or write the member,
    // whether m_numbers or m_bits holds the value, and whether a comparison is exact or within a
    // tolerance.
    enum Kind
    {
        // Handled as tqUint8 in both directions, so the number has to lie in 0 to 255; a negative
        // expectation could not match.
        BYTE,  // 8-bit integers, booleans and 8-bit enums
        INT16, // 16-bit integers and enums
        INT32,
        REAL,
        // For a real whose exact bits matter: the value sits in m_bits, and m_numbers stays empty
        // and is not looked at.
        BITS,  // a real given by its bit pattern
        // The count of numbers must fill the member exactly, because put and expectValue compare
        // it with the member's size in bytes before copying.
        FLOATS // vectors (4), rotations and 3x3 matrices (12), transforms (16)
    };
    // Members are joined by dots from the outermost inwards, as in "atoms.pivots.type". The path
    // is resolved against the class of the object at hand, so the same struct serves old and new
    // layouts.
    std::string m_path;
    Kind m_kind;
    // The scalar kinds read element 0 without checking for it, so they need at least one number.
    // Integers pass through float here, which is exact for the small values used.
    std::vector<float> m_numbers;
    // The default lets an entry of the table stop after its numbers; BITS entries add it as a
    // fourth initializer.
    tqUint32 m_bits = 0; // BITS
};

typedef std::vector<float> Floats;

// The order of the arguments is the order in memory: a comes first, then b. Neither input is
// changed.
Floats cat(const Floats& a, const Floats& b)
{
    Floats c = a;
    c.insert(c.end(), b.begin(), b.end());
    return c;
}

// Columns and a translation, each of four numbers.
Floats frame(const Floats& c0, const Floats& c1, const Floats& c2, const Floats& t)
{
    // Four groups of four give the 16 floats of a transform. For example, frame(X, Y, Z, {1, 2, 3,
    // 0}) lays out 1 0 0 0, 0 1 0 0, 0 0 1 0, 1 2 3 0, with the translation last.
    return cat(cat(cat(c0, c1), c2), t);
}

// The axes carry a fourth number of 0 because vectors and matrix columns are stored as four
// floats, and the comparison covers that fourth float too.
const Floats X = {1, 0, 0, 0};
const Floats Y = {0, 1, 0, 0};
const Floats Z = {0, 0, 1, 0};
const Floats NEG_X = {-1, 0, 0, 0};
const Floats NEG_Z = {0, 0, -1, 0};

// Writes one value into an object of the old release before conversion. The function returns void
// because ASSERT_ macros need that. A failed ASSERT_ leaves this function and marks the test as
// failed, but the calling test carries on with its next statement.
void put(const tqVariant& object, const Value& v)
{
    switch (v.m_kind)
    {
    case Value::BYTE:
        // The cast picks the width of the write, since the type of the argument is what tells
        // tqPutAt how the number is to be stored.
        tqPutAt(object, v.m_path, tqUint8(v.m_numbers[0]));
        break;
    case Value::INT16:
        tqPutAt(object, v.m_path, tqInt16(v.m_numbers[0]));
        break;
    case Value::INT32:
        tqPutAt(object, v.m_path, tqInt32(v.m_numbers[0]));
        break;
    case Value::REAL:
        tqPutAt(object, v.m_path, v.m_numbers[0]);
        break;
    case Value::BITS:
        // The pattern is passed as a 32-bit integer, so no conversion between integer and float
        // can alter it.
        tqPutAt(object, v.m_path, v.m_bits);
        break;
    case Value::FLOATS:
    {
        // Filled in by tqMemberAtPath with the address of the member inside the object; it is used
        // once the member is known to exist.
        char* at = nullptr;
        const tqClassMember* m = tqMemberAtPath(object.m_object, object.m_class, v.m_path, &at);
        ASSERT_NE(m, nullptr) << v.m_path;
        // Guards the memcpy below: 4 numbers need a member of 16 bytes, 12 need 48 and 16 need 64.
        // Without it a list that is too long would overwrite the neighbouring members.
        ASSERT_EQ(m->getSizeInBytes(), int(v.m_numbers.size() * sizeof(float))) << v.m_path;
        std::memcpy(at, v.m_numbers.data(), v.m_numbers.size() * sizeof(float));
        break;
    }
    }
}

// The reading counterpart of put, with the same choice of type by kind. The text in where names
// the case, and the path is added to it, so a failure in a long table can be traced to its entry.
// A failed ASSERT_ ends this check alone, not the calling test.
void expectValue(const tqVariant& object, const Value& v, const std::string& where)
{
    const std::string what = where + " " + v.m_path;
    switch (v.m_kind)
    {
    case Value::BYTE:
        // The expected number is turned into an int, so the comparison is made between integers
        // and the byte read is promoted to match.
        EXPECT_EQ(tqGetAt<tqUint8>(object, v.m_path), int(v.m_numbers[0])) << what;
        break;
    case Value::INT16:
        EXPECT_EQ(tqGetAt<tqInt16>(object, v.m_path), int(v.m_numbers[0])) << what;
        break;
    case Value::INT32:
        EXPECT_EQ(tqGetAt<tqInt32>(object, v.m_path), int(v.m_numbers[0])) << what;
        break;
    case Value::REAL:
        // Exact equality is intended: these reals are expected to arrive as the very literals
        // given, such as 0.9f, with no arithmetic that could round them.
        EXPECT_EQ(tqGetAt<float>(object, v.m_path), v.m_numbers[0]) << what;
        break;
    case Value::BITS:
        // Compares the bits themselves, which is stricter than comparing floats: 0.0 and -0.0
        // would differ here.
        EXPECT_EQ(tqGetAt<tqUint32>(object, v.m_path), v.m_bits) << what;
        break;
    case Value::FLOATS:
    {
        char* at = nullptr;
        const tqClassMember* m = tqMemberAtPath(object.m_object, object.m_class, v.m_path, &at);
        ASSERT_NE(m, nullptr) << what;
        // The size has to agree before the copy below, which would otherwise read past the member
        // or compare only part of it.
        ASSERT_EQ(m->getSizeInBytes(), int(v.m_numbers.size() * sizeof(float))) << what;
        // The floats are copied into a buffer of their own, so the comparison does not read them
        // through a char pointer.
        std::vector<float> actual(v.m_numbers.size());
        std::memcpy(actual.data(), at, actual.size() * sizeof(float));
        for (std::size_t i = 0; i < actual.size(); ++i)
        {
            // Frames come from cross products and normalised axes, so a small rounding error is
            // accepted, and -0 passes for 0. EXPECT_ rather than ASSERT_ lets one run report each
            // wrong element with its index.
            EXPECT_NEAR(actual[i], v.m_numbers[i], 1.0e-6f) << what << " [" << i << "]";
        }
        break;
    }
    }
}

// One row of the table: an old object to build, the members to set on it, and what the converted
// object must hold. Both lists are partial. An old member that is not listed keeps what make()
// gave it, and a new member that is not listed is not checked.
struct ConstraintCase
{
    // Serves both as the name handed to make() and as the label in failure messages.
    const char* m_what;
    const char* m_oldClass;
    // Differs from the old class for the powered hinges, which come out as
    // tqLimitedHingeConstraintData.
    const char* m_newClass;
    std::vector<Value> m_old;
    std::vector<Value> m_expected;
};

// Short name for the table below, where V::FLOATS and the like are the enumerators of Value::Kind.
typedef Value V;

// Atom type values of "Tarqo-4.0.0-b2" (tqConstraintAtom::AtomType).
const float BRIDGE = 1, TRANSFORMS = 2, TRANSLATIONS = 3, ROTATIONS = 4, BALL_SOCKET = 5, STIFF_SPRING = 6,
            LIN = 7, LIN_SOFT = 8, LIN_LIMIT = 9, LIN_FRICTION = 10, LIN_MOTOR = 11, ANG_2D = 12, ANG = 13,
            ANG_LIMIT = 14, TWIST_LIMIT = 15, CONE_LIMIT = 16, ANG_FRICTION = 17, ANG_MOTOR = 18,
            RAGDOLL_MOTOR = 19, PULLEY = 20;

// Builds the table anew on each call. The inputs are mostly unit axes, so that an expected frame
// is a permutation of axes with signs and a swapped column or a reversed cross product shows up as
// a clear mismatch. To add a case, work out its frame from the old axes by hand rather than
// copying the output of the conversion, or the test would prove nothing.
std::vector<ConstraintCase> constraintCases()
{
    // Some entries are paired to separate two branches. The first prismatic has a hint of length
    // 2, (0, 2, 0), yet expects the unit column y, so the length must drop out; the second has a
    // hint parallel to the shaft, which gives no perpendicular direction. The two powered hinges
    // differ in ignoreLimits and motorActive. In the entries that check both flags, friction is
    // enabled exactly when the motor is not. The two BITS patterns differ in the sign bit alone:
    // 0x56B5E621 is 1.0e14 and 0xD6B5E621 its negative.
    return {
        {"ball and socket",
         "tqBallAndSocketConstraintData",
         "tqBallAndSocketConstraintData",
         {{"pivotInA", V::FLOATS, {1, 2, 3, 0}}, {"pivotInB", V::FLOATS, {4, 5, 6, 0}}},
         {{"atoms.pivots.type", V::INT16, {TRANSLATIONS}},
          {"atoms.pivots.translationA", V::FLOATS, {1, 2, 3, 0}},
          {"atoms.pivots.translationB", V::FLOATS, {4, 5, 6, 0}},
          {"atoms.ballSocket.type", V::INT16, {BALL_SOCKET}}}},
        {"stiff spring",
         "tqStiffSpringConstraintData",
         "tqStiffSpringConstraintData",
         {{"pivotInA", V::FLOATS, {1, 0, 0, 0}},
          {"pivotInB", V::FLOATS, {0, 1, 0, 0}},
          {"springLength", V::REAL, {2.5f}}},
         {{"atoms.pivots.type", V::INT16, {TRANSLATIONS}},
          {"atoms.pivots.translationA", V::FLOATS, X},
          {"atoms.pivots.translationB", V::FLOATS, Y},
          {"atoms.spring.type", V::INT16, {STIFF_SPRING}},
          {"atoms.spring.length", V::REAL, {2.5f}}}},
        {"pulley",
         "tqPulleyConstraintData",
         "tqPulleyConstraintData",
         {{"pivotInA", V::FLOATS, {1, 2, 3, 0}},
          {"pivotInB", V::FLOATS, {4, 5, 6, 0}},
          {"pulleyPivotAinWorld", V::FLOATS, {0, 10, 0, 0}},
          {"pulleyPivotBinWorld", V::FLOATS, {5, 10, 0, 0}},
          {"ropeLength", V::REAL, {12.0f}},
          {"leverageOnBodyB", V::REAL, {2.0f}}},
         {{"atoms.translations.type", V::INT16, {TRANSLATIONS}},
          {"atoms.translations.translationA", V::FLOATS, {1, 2, 3, 0}},
          {"atoms.translations.translationB", V::FLOATS, {4, 5, 6, 0}},
          {"atoms.pulley.type", V::INT16, {PULLEY}},
          {"atoms.pulley.fixedPivotAinWorld", V::FLOATS, {0, 10, 0, 0}},
          {"atoms.pulley.fixedPivotBinWorld", V::FLOATS, {5, 10, 0, 0}},
          {"atoms.pulley.ropeLength", V::REAL, {12.0f}},
          {"atoms.pulley.leverageOnBodyB", V::REAL, {2.0f}}}},
        // A: (P1 x P2, P1, P2) = (y x z = x, y, z); B: the frame of axle x is (x, (0, 0, -1), x cross that =
        // y).
        {"hinge",
         "tqHingeConstraintData",
         "tqHingeConstraintData",
         {{"basisA.pivot", V::FLOATS, {1, 2, 3, 0}},
          {"basisA.perpToAxle1", V::FLOATS, Y},
          {"basisA.perpToAxle2", V::FLOATS, Z},
          {"basisB.pivot", V::FLOATS, {4, 5, 6, 0}},
          {"basisB.axle", V::FLOATS, X}},
         {{"atoms.transforms.type", V::INT16, {TRANSFORMS}},
          {"atoms.transforms.transformA", V::FLOATS, frame(X, Y, Z, {1, 2, 3, 0})},
          {"atoms.transforms.transformB", V::FLOATS, frame(X, NEG_Z, Y, {4, 5, 6, 0})},
          {"atoms.2dAng.type", V::INT16, {ANG_2D}},
          {"atoms.2dAng.freeRotationAxis", V::BYTE, {0}},
          {"atoms.ballSocket.type", V::INT16, {BALL_SOCKET}}}},
        // B: (X, F x X, F) with X = z, F = x: F x X = x cross z = (0, -1, 0).
        {"limited hinge",
         "tqLimitedHingeConstraintData",
         "tqLimitedHingeConstraintData",
         {{"basisA.pivot", V::FLOATS, {1, 1, 1, 0}},
          {"basisA.axle", V::FLOATS, Z},
          {"basisA.perpToAxle1", V::FLOATS, X},
          {"basisA.perpToAxle2", V::FLOATS, Y},
          {"basisB.pivot", V::FLOATS, {2, 2, 2, 0}},
          {"basisB.axle", V::FLOATS, Z},
          {"basisB.perp2FreeAxis", V::FLOATS, X},
          {"minAngle", V::REAL, {-0.5f}},
          {"maxAngle", V::REAL, {0.75f}},
          {"maxFrictionTorque", V::REAL, {3.0f}},
          {"angularLimitsTauFactor", V::REAL, {0.9f}}},
         {{"atoms.transforms.transformA", V::FLOATS, frame(Z, X, Y, {1, 1, 1, 0})},
          {"atoms.transforms.transformB", V::FLOATS, frame(Z, {0, -1, 0, 0}, X, {2, 2, 2, 0})},
          {"atoms.angMotor.type", V::INT16, {ANG_MOTOR}},
          {"atoms.angMotor.isEnabled", V::BYTE, {0}},
          {"atoms.angMotor.initializedOffset", V::INT16, {64}},
          {"atoms.angMotor.previousTargetAngleOffset", V::INT16, {68}},
          {"atoms.angMotor.correspondingAngLimitSolverResultOffset", V::INT16, {16}},
          {"atoms.angMotor.targetAngle", V::REAL, {0}},
          {"atoms.angFriction.type", V::INT16, {ANG_FRICTION}},
          {"atoms.angFriction.isEnabled", V::BYTE, {1}},
          {"atoms.angFriction.firstFrictionAxis", V::BYTE, {0}},
          {"atoms.angFriction.numFrictionAxes", V::BYTE, {1}},
          {"atoms.angFriction.maxFrictionTorque", V::REAL, {3.0f}},
          {"atoms.angLimit.type", V::INT16, {ANG_LIMIT}},
          {"atoms.angLimit.isEnabled", V::BYTE, {1}},
          {"atoms.angLimit.limitAxis", V::BYTE, {0}},
          {"atoms.angLimit.minAngle", V::REAL, {-0.5f}},
          {"atoms.angLimit.maxAngle", V::REAL, {0.75f}},
          {"atoms.angLimit.angularLimitsTauFactor", V::REAL, {0.9f}},
          {"atoms.2dAng.type", V::INT16, {ANG_2D}},
          {"atoms.ballSocket.type", V::INT16, {BALL_SOCKET}}}},
        // Rotation A: the old basis A as it stands; B from axle x and perp2FreeAxis y: (x, y x x = -z, y).
        {"hinge limits",
         "tqHingeLimitsData",
         "tqHingeLimitsData",
         {{"basisA.axle", V::FLOATS, {0, 1, 0, 0}},
          {"basisA.perpToAxle1", V::FLOATS, {0, 0, 1, 0}},
          {"basisA.perpToAxle2", V::FLOATS, {1, 0, 0, 0}},
          {"basisB.axle", V::FLOATS, X},
          {"basisB.perp2FreeAxis", V::FLOATS, Y},
          {"minAngle", V::REAL, {-1.0f}},
          {"maxAngle", V::REAL, {1.0f}},
          {"angularLimitsTauFactor", V::REAL, {0.5f}}},
         {{"atoms.rotations.type", V::INT16, {ROTATIONS}},
          {"atoms.rotations.rotationA", V::FLOATS, cat(cat(Y, Z), X)},
          {"atoms.rotations.rotationB", V::FLOATS, cat(cat(X, NEG_Z), Y)},
          {"atoms.angLimit.type", V::INT16, {ANG_LIMIT}},
          {"atoms.angLimit.isEnabled", V::BYTE, {1}},
          {"atoms.angLimit.minAngle", V::REAL, {-1.0f}},
          {"atoms.angLimit.maxAngle", V::REAL, {1.0f}},
          {"atoms.angLimit.angularLimitsTauFactor", V::REAL, {0.5f}},
          {"atoms.2dAng.type", V::INT16, {ANG_2D}}}},
        // A: the identity at the old B pivot; B: the frame of the normal z, (z, y, z x y = -x), at the old A
        // pivot.
        {"point to plane",
         "tqPointToPlaneConstraintData",
         "tqPointToPlaneConstraintData",
         {{"pivotInA", V::FLOATS, {1, 0, 0, 0}},
          {"pivotInB", V::FLOATS, {0, 2, 0, 0}},
          {"planeNormalA", V::FLOATS, Z}},
         {{"atoms.transforms.type", V::INT16, {TRANSFORMS}},
          {"atoms.transforms.transformA", V::FLOATS, frame(X, Y, Z, {0, 2, 0, 0})},
          {"atoms.transforms.transformB", V::FLOATS, frame(Z, Y, NEG_X, {1, 0, 0, 0})},
          {"atoms.lin.type", V::INT16, {LIN}},
          {"atoms.lin.axisIndex", V::BYTE, {0}}}},
        // B from shaft x and hint y: r = z, (x, z x x = y, z), the identity; A = a quarter turn about z times
        // it.
        {"prismatic with a hint",
         "tqPrismaticConstraintData",
         "tqPrismaticConstraintData",
         {{"basisA.pivot", V::FLOATS, {1, 0, 0, 0}},
          {"basisA.BtoAoffsetRotation", V::FLOATS, cat(cat(Y, NEG_X), Z)},
          {"basisB.pivot", V::FLOATS, {0, 3, 0, 0}},
          {"basisB.shaft", V::FLOATS, X},
          {"basisB.perpToShaft", V::FLOATS, {0, 2, 0, 0}},
          {"minLimit", V::REAL, {-2.0f}},
          {"maxLimit", V::REAL, {4.0f}},
          {"maxFrictionForce", V::REAL, {7.0f}},
          {"motorTargetPosition", V::REAL, {1.5f}}},
         {{"atoms.transforms.transformA", V::FLOATS, frame(Y, NEG_X, Z, {1, 0, 0, 0})},
          {"atoms.transforms.transformB", V::FLOATS, frame(X, Y, Z, {0, 3, 0, 0})},
          {"atoms.motor.type", V::INT16, {LIN_MOTOR}},
          {"atoms.motor.isEnabled", V::BYTE, {0}},
          {"atoms.motor.motorAxis", V::BYTE, {0}},
          {"atoms.motor.initializedOffset", V::INT16, {64}},
          {"atoms.motor.previousTargetPositionOffset", V::INT16, {68}},
          {"atoms.motor.targetPosition", V::REAL, {1.5f}},
          {"atoms.friction.type", V::INT16, {LIN_FRICTION}},
          {"atoms.friction.isEnabled", V::BYTE, {1}},
          {"atoms.friction.frictionAxis", V::BYTE, {0}},
          {"atoms.friction.maxFrictionForce", V::REAL, {7.0f}},
          {"atoms.ang.type", V::INT16, {ANG}},
          {"atoms.ang.firstConstrainedAxis", V::BYTE, {0}},
          {"atoms.ang.numConstrainedAxes", V::BYTE, {3}},
          {"atoms.lin0.type", V::INT16, {LIN}},
          {"atoms.lin0.axisIndex", V::BYTE, {1}},
          {"atoms.lin1.type", V::INT16, {LIN}},
          {"atoms.lin1.axisIndex", V::BYTE, {2}},
          {"atoms.linLimit.type", V::INT16, {LIN_LIMIT}},
          {"atoms.linLimit.axisIndex", V::BYTE, {0}},
          {"atoms.linLimit.min", V::REAL, {-2.0f}},
          {"atoms.linLimit.max", V::REAL, {4.0f}}}},
        // perpToShaft along the shaft: the frame of the shaft x alone, (x, -z, y).
        {"prismatic with a parallel hint",
         "tqPrismaticConstraintData",
         "tqPrismaticConstraintData",
         {{"basisA.BtoAoffsetRotation", V::FLOATS, cat(cat(X, Y), Z)},
          {"basisB.shaft", V::FLOATS, X},
          {"basisB.perpToShaft", V::FLOATS, {3, 0, 0, 0}}},
         {{"atoms.transforms.transformA", V::FLOATS, frame(X, NEG_Z, Y, {0, 0, 0, 0})},
          {"atoms.transforms.transformB", V::FLOATS, frame(X, NEG_Z, Y, {0, 0, 0, 0})}}},
        // Suspension frame of y: perpendicular (0, 0, 1)... y has b >= a so i = 1, j = 2: (0, 0, -1); y x -z
        // = -x. Steering A: the frame of axle x, (x, -z, y); B from referenceAxle x and hint y: the identity.
        {"wheel",
         "tqWheelConstraintData",
         "tqWheelConstraintData",
         {{"basisA.pivot", V::FLOATS, {1, 2, 3, 0}},
          {"basisA.axle", V::FLOATS, X},
          {"basisB.pivot", V::FLOATS, {0, -1, 0, 0}},
          {"basisB.suspensionAxis", V::FLOATS, Y},
          {"basisB.referenceAxle", V::FLOATS, X},
          {"basisB.steeringAxis", V::FLOATS, Y},
          {"suspensionMinLimit", V::REAL, {-0.5f}},
          {"suspensionMaxLimit", V::REAL, {0.25f}},
          {"suspensionStrength", V::REAL, {0.3f}},
          {"suspensionDamping", V::REAL, {0.1f}}},
         {{"atoms.suspensionBase.type", V::INT16, {TRANSFORMS}},
          {"atoms.suspensionBase.transformA", V::FLOATS, frame(X, Y, Z, {1, 2, 3, 0})},
          {"atoms.suspensionBase.transformB", V::FLOATS, frame(Y, NEG_Z, NEG_X, {0, -1, 0, 0})},
          {"atoms.lin0Limit.type", V::INT16, {LIN_LIMIT}},
          {"atoms.lin0Limit.axisIndex", V::BYTE, {0}},
          {"atoms.lin0Limit.min", V::REAL, {-0.5f}},
          {"atoms.lin0Limit.max", V::REAL, {0.25f}},
          {"atoms.lin0Soft.type", V::INT16, {LIN_SOFT}},
          {"atoms.lin0Soft.axisIndex", V::BYTE, {0}},
          {"atoms.lin0Soft.tau", V::REAL, {0.3f}},
          {"atoms.lin0Soft.damping", V::REAL, {0.1f}},
          {"atoms.lin1.axisIndex", V::BYTE, {1}},
          {"atoms.lin2.axisIndex", V::BYTE, {2}},
          {"atoms.steeringBase.type", V::INT16, {ROTATIONS}},
          {"atoms.steeringBase.rotationA", V::FLOATS, cat(cat(X, NEG_Z), Y)},
          {"atoms.steeringBase.rotationB", V::FLOATS, cat(cat(X, Y), Z)},
          {"initialAxleInB", V::FLOATS, X},
          {"initialSteeringAxisInB", V::FLOATS, Y},
          {"atoms.2dAng.type", V::INT16, {ANG_2D}}}},
        // Rotations (T, P, T x P): A from twist x, plane y: the identity; B from twist y, plane z: (y, z, x).
        // The cone limit keeps the pair the converted files have: minimum -100, maximum the old coneMinAngle.
        {"ragdoll limits",
         "tqRagdollLimitsData",
         "tqRagdollLimitsData",
         {{"basisA.twistAxis", V::FLOATS, X},
          {"basisA.planeAxis", V::FLOATS, Y},
          {"basisB.twistAxis", V::FLOATS, Y},
          {"basisB.planeAxis", V::FLOATS, Z},
          {"coneMinAngle", V::REAL, {0.4f}},
          {"planeMinAngle", V::REAL, {-0.3f}},
          {"planeMaxAngle", V::REAL, {0.6f}},
          {"twistMinAngle", V::REAL, {-0.2f}},
          {"twistMaxAngle", V::REAL, {0.2f}},
          {"angularLimitsTauFactor", V::REAL, {0.8f}}},
         {{"atoms.rotations.type", V::INT16, {ROTATIONS}},
          {"atoms.rotations.rotationA", V::FLOATS, cat(cat(X, Y), Z)},
          {"atoms.rotations.rotationB", V::FLOATS, cat(cat(Y, Z), X)},
          {"atoms.twistLimit.type", V::INT16, {TWIST_LIMIT}},
          {"atoms.twistLimit.isEnabled", V::BYTE, {1}},
          {"atoms.twistLimit.twistAxis", V::BYTE, {0}},
          {"atoms.twistLimit.refAxis", V::BYTE, {1}},
          {"atoms.twistLimit.minAngle", V::REAL, {-0.2f}},
          {"atoms.twistLimit.maxAngle", V::REAL, {0.2f}},
          {"atoms.twistLimit.angularLimitsTauFactor", V::REAL, {0.8f}},
          {"atoms.coneLimit.type", V::INT16, {CONE_LIMIT}},
          {"atoms.coneLimit.isEnabled", V::BYTE, {1}},
          {"atoms.coneLimit.twistAxisInA", V::BYTE, {0}},
          {"atoms.coneLimit.refAxisInB", V::BYTE, {0}},
          {"atoms.coneLimit.angleMeasurementMode", V::BYTE, {0}},
          {"atoms.coneLimit.minAngle", V::REAL, {-100.0f}},
          {"atoms.coneLimit.maxAngle", V::REAL, {0.4f}},
          {"atoms.coneLimit.angularLimitsTauFactor", V::REAL, {0.8f}},
          {"atoms.planesLimit.type", V::INT16, {CONE_LIMIT}},
          {"atoms.planesLimit.twistAxisInA", V::BYTE, {0}},
          {"atoms.planesLimit.refAxisInB", V::BYTE, {1}},
          {"atoms.planesLimit.angleMeasurementMode", V::BYTE, {1}},
          {"atoms.planesLimit.minAngle", V::REAL, {-0.3f}},
          {"atoms.planesLimit.maxAngle", V::REAL, {0.6f}}}},
        {"ragdoll",
         "tqRagdollConstraintData",
         "tqRagdollConstraintData",
         {{"basisA.pivot", V::FLOATS, {1, 0, 0, 0}},
          {"basisA.twistAxis", V::FLOATS, X},
          {"basisA.planeAxis", V::FLOATS, Y},
          {"basisB.pivot", V::FLOATS, {0, 1, 0, 0}},
          {"basisB.twistAxis", V::FLOATS, Y},
          {"basisB.planeAxis", V::FLOATS, Z},
          {"coneMinAngle", V::REAL, {0.5f}},
          {"maxFrictionTorque", V::REAL, {2.0f}},
          {"angularLimitsTauFactor", V::REAL, {0.8f}}},
         {{"atoms.transforms.transformA", V::FLOATS, frame(X, Y, Z, {1, 0, 0, 0})},
          {"atoms.transforms.transformB", V::FLOATS, frame(Y, Z, X, {0, 1, 0, 0})},
          {"atoms.ragdollMotors.type", V::INT16, {RAGDOLL_MOTOR}},
          {"atoms.ragdollMotors.isEnabled", V::BYTE, {0}},
          {"atoms.ragdollMotors.initializedOffset", V::INT16, {96}},
          {"atoms.ragdollMotors.previousTargetAnglesOffset", V::INT16, {100}},
          {"atoms.ragdollMotors.targetFrameAinB", V::FLOATS, cat(cat(Y, Z), X)},
          {"atoms.angFriction.isEnabled", V::BYTE, {1}},
          {"atoms.angFriction.numFrictionAxes", V::BYTE, {3}},
          {"atoms.angFriction.maxFrictionTorque", V::REAL, {2.0f}},
          {"atoms.coneLimit.minAngle", V::REAL, {-100.0f}},
          {"atoms.coneLimit.maxAngle", V::REAL, {0.5f}},
          {"atoms.twistLimit.refAxis", V::BYTE, {1}},
          {"atoms.planesLimit.angleMeasurementMode", V::BYTE, {1}},
          {"atoms.ballSocket.type", V::INT16, {BALL_SOCKET}}}},
        // Limits ignored: -1.0e14 and 1.0e14 by their bit patterns; the motor is on, so friction is off.
        {"powered hinge ignoring its limits",
         "tqPoweredHingeConstraintData",
         "tqLimitedHingeConstraintData",
         {{"minAngle", V::REAL, {-0.5f}},
          {"maxAngle", V::REAL, {0.5f}},
          {"maxFrictionTorque", V::REAL, {3.0f}},
          {"angularLimitsTauFactor", V::REAL, {0.7f}},
          {"ignoreLimits", V::BYTE, {1}},
          {"motorActive", V::BYTE, {1}},
          {"targetAngle", V::REAL, {0.25f}}},
         {{"atoms.angLimit.minAngle", V::BITS, {}, 0xD6B5E621u},
          {"atoms.angLimit.maxAngle", V::BITS, {}, 0x56B5E621u},
          {"atoms.angLimit.angularLimitsTauFactor", V::REAL, {0.7f}},
          {"atoms.angMotor.isEnabled", V::BYTE, {1}},
          {"atoms.angMotor.targetAngle", V::REAL, {0.25f}},
          {"atoms.angFriction.isEnabled", V::BYTE, {0}},
          {"atoms.angFriction.maxFrictionTorque", V::REAL, {3.0f}}}},
        {"powered hinge with its motor off",
         "tqPoweredHingeConstraintData",
         "tqLimitedHingeConstraintData",
         {{"minAngle", V::REAL, {-0.5f}},
          {"maxAngle", V::REAL, {0.5f}},
          {"ignoreLimits", V::BYTE, {0}},
          {"motorActive", V::BYTE, {0}},
          {"targetAngle", V::REAL, {0.25f}}},
         {{"atoms.angLimit.minAngle", V::REAL, {-0.5f}},
          {"atoms.angLimit.maxAngle", V::REAL, {0.5f}},
          {"atoms.angMotor.isEnabled", V::BYTE, {0}},
          {"atoms.angMotor.targetAngle", V::REAL, {0.25f}},
          {"atoms.angFriction.isEnabled", V::BYTE, {1}}}},
    };
}

// Adds nothing to the fixture; it gives these tests a suite name of their own. File handling,
// make(), convert() and result() come from the base.
class UpdateStep400b2ConstraintsTest : public tqStep400b2Fixture
{
};

// Runs the whole table, one object per file. A failed ASSERT_ in the body ends the loop, so later
// cases are not reached until the earlier one passes.
TEST_F(UpdateStep400b2ConstraintsTest, ConstraintDataComeOutAsAtoms)
{
    // The vector returned by the call lives until the loop ends, so the reference c stays valid
    // throughout.
    for (const ConstraintCase& c : constraintCases())
    {
        // Each case needs a fresh file; objects left from the case before would break the count of
        // one and the use of index 0 below.
        newFile();
        const tqVariant old = make(c.m_oldClass, c.m_what);
        // Stops here if the object could not be made, since put writes straight into its memory.
        ASSERT_NE(old.m_object, nullptr) << c.m_what;
        // The old members have to be set before convert(), which reads them to work out the atoms.
        for (const Value& v : c.m_old)
        {
            put(old, v);
        }
        ASSERT_EQ(convert(), TQ_SUCCESS) << c.m_what;
        // A lone constraint data must give a single object: nothing may be added beside it, and
        // nothing dropped. This also makes the access to index 0 valid.
        ASSERT_EQ(m_file->m_objects.getSize(), 1) << c.m_what;
        const tqVariant converted = m_file->m_objects[0];
        // The descriptor is compared by address with the one of the new release. It must match
        // before the paths are read, because they are resolved through this class.
        ASSERT_EQ(converted.m_class, newClass(c.m_newClass)) << c.m_what;
        for (const Value& v : c.m_expected)
        {
            expectValue(converted, v, c.m_what);
        }
    }
}

// In the point to plane data the old B pivot ends up in transformA and the old A pivot in
// transformB. The instance therefore has to exchange its two bodies as well, or each pivot would
// be applied to the wrong one. The hinge keeps its sides and serves as the control case.
TEST_F(UpdateStep400b2ConstraintsTest, ThePointToPlaneBodiesChangeSides)
{
    struct Case
    {
        const char* m_data;
        // Whether entities 0 and 1 are expected to trade places.
        bool m_swapped;
    };
    const Case cases[] = {{"tqPointToPlaneConstraintData", true}, {"tqHingeConstraintData", false}};
    for (const Case& c : cases)
    {
        newFile();
        const tqVariant first = make("tqRigidBody", "first");
        const tqVariant second = make("tqRigidBody", "second");
        // The uids tell the bodies apart after conversion, when their addresses can no longer be
        // compared with the old ones.
        tqPutAt(first, "uid", tqUint32(10));
        tqPutAt(second, "uid", tqUint32(20));
        const tqVariant data = make(c.m_data, "data");
        const tqVariant instance = make("tqConstraintInstance", "instance");
        // The links are set on the old objects, so the conversion has to carry them over to the
        // new ones. The last argument of the two calls below is the index in the entities array.
        point(instance, "data", data.m_object);
        point(instance, "entities", first.m_object, 0);
        point(instance, "entities", second.m_object, 1);
        ASSERT_EQ(convert(), TQ_SUCCESS) << c.m_data;
        const tqVariant converted = result("tqConstraintInstance");
        ASSERT_NE(converted.m_object, nullptr);
        // The data link must lead to the converted data in the same file.
        EXPECT_EQ(tqGetAt<void*>(converted, "data"), result(c.m_data).m_object) << c.m_data;
        // The entities are read as plain pointers without a type, so the class is supplied here to
        // let "uid" be found by name.
        const tqClass* body = newClass("tqRigidBody");
        void* const a = tqGetAt<void*>(converted, "entities", 0);
        void* const b = tqGetAt<void*>(converted, "entities", 1);
        // Both are checked before the reads below follow them.
        ASSERT_TRUE(a != nullptr && b != nullptr) << c.m_data;
        // For the point to plane case entity 0 must now be the body with uid 20 and entity 1 the
        // one with uid 10; for the hinge the order stays 10, 20.
        EXPECT_EQ(tqGetAt<tqUint32>(tqVariant(a, body), "uid"), c.m_swapped ? 20u : 10u) << c.m_data;
        EXPECT_EQ(tqGetAt<tqUint32>(tqVariant(b, body), "uid"), c.m_swapped ? 10u : 20u) << c.m_data;
        // Either index is accepted, because which of the two bodies stands in slot 0 depends on
        // the case.
        EXPECT_TRUE(a == result("tqRigidBody", 0).m_object || a == result("tqRigidBody", 1).m_object)
            << "the converted bodies, not the old ones";
    }
}

// Checks motors and the constraints that use them in a single file, so that pointers between
// objects are followed as well as values. The position motor is shared by the hinge and the
// ragdoll, and both must end up at the same converted motor.
TEST_F(UpdateStep400b2ConstraintsTest, MotorsAreTypedAndFollowedIntoTheirAtoms)
{
    // Motor type values of "Tarqo-4.0.0-b2" (tqConstraintMotor::MotorType): 1 position, 2 velocity, 3
    // spring-damper.
    const tqVariant position = make("tqPositionConstraintMotor", "position");
    const tqVariant velocity = make("tqVelocityConstraintMotor", "velocity");
    const tqVariant spring = make("tqSpringDamperConstraintMotor", "spring");
    // No constraint refers to this one; it is here for its type value alone, which is expected to
    // be 0.
    make("tqLimitedForceConstraintMotor", "limited");
    // A recognisable value, exact in binary, that shows the motor's own members survive along with
    // its new type.
    tqPutAt(position, "tau", 0.125f);
    const tqVariant hinge = make("tqPoweredHingeConstraintData", "hinge");
    point(hinge, "motor", position.m_object);
    tqPutAt(hinge, "motorActive", tqBool(1));
    const tqVariant prismatic = make("tqPrismaticConstraintData", "prismatic");
    // Unlike the hinge and the ragdoll, no active flag is set here: the pointer to a motor is
    // enough to enable the atom.
    point(prismatic, "motor", velocity.m_object);
    const tqVariant ragdoll = make("tqPoweredRagdollConstraintData", "ragdoll");
    // Three different motors go into the three slots, so an exchange of any two would be noticed.
    point(ragdoll, "twistMotor", spring.m_object);
    point(ragdoll, "planeMotor", position.m_object);
    point(ragdoll, "coneMotor", velocity.m_object);
    tqPutAt(ragdoll, "motorsActive", tqBool(1));
    tqPutAt(ragdoll, "maxFrictionTorque", 6.0f);
    // The columns z, x, y differ from the identity and from the y, z, x expected in the unpowered
    // ragdoll case, so a target derived from the bases in either of those forms would not pass for
    // this one.
    const Floats target = cat(cat(Z, X), Y);
    put(ragdoll, {"targetFrameAinB", V::FLOATS, target});
    // Everything has to be built and linked by now; the checks below look at the converted objects
    // only.
    ASSERT_EQ(convert(), TQ_SUCCESS);

    // The addresses of the converted motors are taken once, and the motor pointers inside the
    // atoms are compared with them.
    void* const newPosition = result("tqPositionConstraintMotor").m_object;
    void* const newVelocity = result("tqVelocityConstraintMotor").m_object;
    void* const newSpring = result("tqSpringDamperConstraintMotor").m_object;
    // The type is read as one byte, by name, from the class of the new release.
    EXPECT_EQ(tqGetAt<tqUint8>(result("tqPositionConstraintMotor"), "type"), 1);
    EXPECT_EQ(tqGetAt<tqUint8>(result("tqVelocityConstraintMotor"), "type"), 2);
    EXPECT_EQ(tqGetAt<tqUint8>(result("tqSpringDamperConstraintMotor"), "type"), 3);
    EXPECT_EQ(tqGetAt<tqUint8>(result("tqLimitedForceConstraintMotor"), "type"), 0);
    EXPECT_EQ(tqGetAt<float>(result("tqPositionConstraintMotor"), "tau"), 0.125f);
    // The old motor is still held by its variant, so an equal address would mean that it had been
    // reused in place.
    EXPECT_NE(newPosition, position.m_object) << "motors are copied";

    // Looked up under the new class name: the powered hinge has become a limited hinge with its
    // motor atom enabled.
    const tqVariant newHinge = result("tqLimitedHingeConstraintData");
    EXPECT_EQ(tqGetAt<void*>(newHinge, "atoms.angMotor.motor"), newPosition);
    EXPECT_EQ(tqGetAt<tqUint8>(newHinge, "atoms.angMotor.isEnabled"), 1);

    const tqVariant newPrismatic = result("tqPrismaticConstraintData");
    EXPECT_EQ(tqGetAt<void*>(newPrismatic, "atoms.motor.motor"), newVelocity);
    EXPECT_EQ(tqGetAt<tqUint8>(newPrismatic, "atoms.motor.isEnabled"), 1)
        << "a motor makes the motor atom live";
    // The other half of the rule: with the motor live, the friction on the same constraint is
    // switched off.
    EXPECT_EQ(tqGetAt<tqUint8>(newPrismatic, "atoms.friction.isEnabled"), 0);

    // Motor slots by tqRagdollConstraintData::MotorIndex: 0 twist, 1 plane, 2 cone.
    const tqVariant newRagdoll = result("tqRagdollConstraintData");
    // The slots follow the index order, not the order of the assignments above: twist holds the
    // spring motor, plane the position motor and cone the velocity motor.
    EXPECT_EQ(tqGetAt<void*>(newRagdoll, "atoms.ragdollMotors.motors", 0), newSpring);
    EXPECT_EQ(tqGetAt<void*>(newRagdoll, "atoms.ragdollMotors.motors", 1), newPosition);
    EXPECT_EQ(tqGetAt<void*>(newRagdoll, "atoms.ragdollMotors.motors", 2), newVelocity);
    EXPECT_EQ(tqGetAt<tqUint8>(newRagdoll, "atoms.ragdollMotors.isEnabled"), 1);
    // The target frame set on the old data must arrive unchanged, element by element.
    expectValue(newRagdoll, {"atoms.ragdollMotors.targetFrameAinB", V::FLOATS, target}, "powered ragdoll");
    EXPECT_EQ(tqGetAt<tqUint8>(newRagdoll, "atoms.angFriction.isEnabled"), 0);
    // The torque is kept although the friction atom is disabled, so the old setting is not lost.
    EXPECT_EQ(tqGetAt<float>(newRagdoll, "atoms.angFriction.maxFrictionTorque"), 6.0f);
}

// These classes get a bridge atom, which holds a pointer back to the constraint data that contains
// it. That pointer can only be right if it is set from the address of the converted object.
TEST_F(UpdateStep400b2ConstraintsTest, BridgedConstraintsPointAtThemselves)
{
    // The names are the same in both releases, so one list serves for make() and for result(). The
    // classes are distinct, which lets result() find each object by class alone.
    const char* const classes[] = {"tqBallSocketChainData",       "tqBreakableConstraintData",
                                   "tqGenericConstraintData",     "tqMalleableConstraintData",
                                   "tqPointToPathConstraintData", "tqPoweredChainData",
                                   "tqStiffSpringChainData"};
    for (const char* name : classes)
    {
        make(name, name);
    }
    // The seven objects are converted together, so a bridge pointing at a neighbour instead of its
    // own data would be caught.
    ASSERT_EQ(convert(), TQ_SUCCESS);
    for (const char* name : classes)
    {
        const tqVariant converted = result(name);
        // 1 is the value listed as BRIDGE among the atom types above.
        EXPECT_EQ(tqGetAt<tqInt16>(converted, "atoms.bridgeAtom.type"), 1) << name;
        // The expected address is that of the converted object itself, so a pointer carried over
        // from the old object does not satisfy it.
        EXPECT_EQ(tqGetAt<void*>(converted, "atoms.bridgeAtom.constraintData"), converted.m_object) << name;
    }
}
} // namespace
