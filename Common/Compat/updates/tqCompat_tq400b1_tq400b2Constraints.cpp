// Version functions of the update step to "Tarqo-4.0.0-b2" for the constraint data classes (but the
// ragdolls), the constraint instance and the motors: each constraint's old pivots and bases become the
// atoms of its new member "atoms".

#include <iterator>

#include "Common/Compat/tqConversionLosses.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Compat/updates/tqCompat_tq400b1_tq400b2.h"
#include "Common/Serialize/Packfile/tqObjectUpdateTracker.h"

namespace tqCompat_tq400b1_tq400b2
{
namespace
{
// Solver offsets that the newer release's motor atoms start with.
const int MOTOR_INITIALIZED_OFFSET = 64;
const int MOTOR_PREVIOUS_TARGET_OFFSET = 68;
const int ANG_MOTOR_LIMIT_RESULT_OFFSET = 16;

const char* const NO_FRICTION_ATOM = "4.0.0-b2 gives limits alone no friction atom";

// Limits that a powered hinge ignoring its limits gets: -1.0e14 and 1.0e14 (bits 0xD6B5E621, 0x56B5E621).
const tqReal IGNORED_LIMIT = 1.0e14f;

// Goes through Members twice, so a missing "atoms" struct or a missing atom gives an empty variant
// rather than an error. The variant refers to memory inside the new object, so whatever a writer
// stores through it lands there directly.
tqVariant atom(const tqVariant& newObject, const char* name)
{
    return Members(newObject).structMember("atoms").structMember(name).variant();
}

// Built on the first call and shared by reference afterwards. It serves the frames for which the
// old data gives a pivot but no axes.
const tqRotation& identity()
{
    static const tqRotation s_identity =
        fromColumns(tqVector4(1.0f, 0.0f, 0.0f, 0.0f), tqVector4(0.0f, 1.0f, 0.0f, 0.0f),
                    tqVector4(0.0f, 0.0f, 1.0f, 0.0f));
    return s_identity;
}

// Columns (x, f x x, f): the frame of a hinge's free axis x and a second axis f.
tqRotation freeAxisFrame(const Members& basis)
{
    const tqVector4 x = basis.vector("axle");
    const tqVector4 f = basis.vector("perp2FreeAxis");
    // The order f x x keeps the frame right-handed: x = (1,0,0) and f = (0,0,1) give (0,1,0) as
    // the middle column, hence the identity. Swapping the operands would mirror the frame.
    return fromColumns(x, cross(f, x), f);
}

// Stores a motor in a motor atom and records it, so that the pointer follows the motor's copy.
void recordMotor(const tqVariant& motorAtom, const char* member, void* motor, int index,
                 tqObjectUpdateTracker& tracker)
{
    void** slot = Members(motorAtom).setPointer(member, motor, index);
    // The slot is null when the atom has no such pointer member or the index is out of range. A
    // null motor is still stored, but there is no object for the tracker to follow.
    if (slot != nullptr && motor != nullptr)
    {
        tracker.objectPointedBy(motor, slot);
    }
}
} // namespace

// The pivots move over unchanged. An old member that is missing or has another size reads as a
// zero vector, so the atom is still written.
void updateBallAndSocket(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    const Members old(oldObject);
    writeSetLocalTranslations(atom(newObject, "pivots"), old.vector("pivotInA"), old.vector("pivotInB"));
    writeBallSocket(atom(newObject, "ballSocket"));
}

void updateStiffSpring(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    const Members old(oldObject);
    writeSetLocalTranslations(atom(newObject, "pivots"), old.vector("pivotInA"), old.vector("pivotInB"));
    writeStiffSpring(atom(newObject, "spring"), old.real("springLength"));
}

void updatePulley(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    const Members old(oldObject);
    writeSetLocalTranslations(atom(newObject, "translations"), old.vector("pivotInA"),
                              old.vector("pivotInB"));
    writePulley(atom(newObject, "pulley"), old.vector("pulleyPivotAinWorld"),
                old.vector("pulleyPivotBinWorld"), old.real("ropeLength"), old.real("leverageOnBodyB"));
}

// Nothing is read from the old object. The bridge atom is given the address of the new constraint
// data itself, which is why the writer needs the tracker.
void updateBridged(tqVariant&, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    writeBridge(atom(newObject, "bridgeAtom"), newObject.m_object, tracker);
}

// Only A's two perpendiculars are read, so its axle is rebuilt as their cross product: (0,1,0) x
// (0,0,1) = (1,0,0). B gives only its axle, so frameFromAxis picks the other two columns, and they
// need not line up with A's.
void updateHinge(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    const Members a = Members(oldObject).structMember("basisA");
    const Members b = Members(oldObject).structMember("basisB");
    const tqVector4 p1 = a.vector("perpToAxle1");
    const tqVector4 p2 = a.vector("perpToAxle2");
    writeSetLocalTransforms(atom(newObject, "transforms"),
                            tqTransform(fromColumns(cross(p1, p2), p1, p2), a.vector("pivot")),
                            tqTransform(frameFromAxis(b.vector("axle")), b.vector("pivot")));
    // Index 0 is the free axis: column 0 holds the axle in both frames. The atoms of the other
    // hinge functions count on the same column order.
    write2dAng(atom(newObject, "2dAng"), 0);
    writeBallSocket(atom(newObject, "ballSocket"));
}

// Here the second axes matter as well, because the angle limit is measured between the two frames.
// B's frame therefore comes from its stored perpendicular and not from an arbitrary one as in
// updateHinge. updatePoweredHinge runs this function first and then rewrites three of its atoms.
void updateLimitedHinge(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    const Members old(oldObject);
    const Members a = old.structMember("basisA");
    const Members b = old.structMember("basisB");
    const tqRotation rotationA =
        fromColumns(a.vector("axle"), a.vector("perpToAxle1"), a.vector("perpToAxle2"));
    writeSetLocalTransforms(atom(newObject, "transforms"), tqTransform(rotationA, a.vector("pivot")),
                            tqTransform(freeAxisFrame(b), b.vector("pivot")));
    // A limited hinge has no motor, yet the new data has a motor atom. It is written as inactive,
    // with target 0 and a null motor, but with the same solver offsets as a powered hinge.
    writeAngMotor(atom(newObject, "angMotor"), false, 0, MOTOR_INITIALIZED_OFFSET,
                  MOTOR_PREVIOUS_TARGET_OFFSET, ANG_MOTOR_LIMIT_RESULT_OFFSET, 0.0f, nullptr);
    // The leading 1 switches friction on, and "0, 1" covers one axis starting at axis 0, the axle.
    // The ragdoll passes "0, 3" for all three axes.
    writeAngFriction(atom(newObject, "angFriction"), 1, 0, 1, old.real("maxFrictionTorque"));
    writeAngLimit(atom(newObject, "angLimit"), 1, 0, old.real("minAngle"), old.real("maxAngle"),
                  old.real("angularLimitsTauFactor"));
    write2dAng(atom(newObject, "2dAng"), 0);
    writeBallSocket(atom(newObject, "ballSocket"));
}

// The limited hinge conversion has to come first: it writes an inactive motor atom with a null
// motor, which would wipe out the values set below if it ran later. Transforms, "2dAng" and
// "ballSocket" stay as it left them.
void updatePoweredHinge(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    updateLimitedHinge(oldObject, newObject, tracker);
    const Members old(oldObject);
    const tqBool motorActive = old.integer("motorActive") != 0;
    void* motor = old.pointer("motor");
    const tqVariant motorAtom = atom(newObject, "angMotor");
    // The active state comes from the old flag alone, while updatePrismatic derives it from
    // whether a motor is present.
    writeAngMotor(motorAtom, motorActive, 0, MOTOR_INITIALIZED_OFFSET, MOTOR_PREVIOUS_TARGET_OFFSET,
                  ANG_MOTOR_LIMIT_RESULT_OFFSET, old.real("targetAngle"), motor);
    recordMotor(motorAtom, "motor", motor, 0, tracker);
    // Friction and motor exclude each other: an active motor switches the friction atom off, but
    // the old torque is still stored in it.
    writeAngFriction(atom(newObject, "angFriction"), motorActive ? 0 : 1, 0, 1,
                     old.real("maxFrictionTorque"));
    const tqBool ignoreLimits = old.integer("ignoreLimits") != 0;
    // The limit atom stays enabled in both cases; ignoring limits only widens the range. Old
    // limits of -0.5 and 0.5 become -1.0e14 and 1.0e14 when the flag is set, and pass through
    // unchanged when it is not.
    writeAngLimit(atom(newObject, "angLimit"), 1, 0, ignoreLimits ? -IGNORED_LIMIT : old.real("minAngle"),
                  ignoreLimits ? IGNORED_LIMIT : old.real("maxAngle"), old.real("angularLimitsTauFactor"));
    // Only in this case are the old angles dropped, so only then are they reported as lost.
    if (ignoreLimits)
    {
        const char* const limits[] = {"minAngle", "maxAngle"};
        tqVersionUtil::reportIfValuesLost(
            oldObject, limits, int(std::size(limits)),
            "4.0.0-b2 holds limits that are switched off as -1.0e14 and 1.0e14");
    }
}

// This data has no pivots, so only rotations are written. A's basis is read as one whole rotation,
// whereas B's is a struct of axes that must be assembled.
void updateHingeLimits(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    const Members old(oldObject);
    writeSetLocalRotations(atom(newObject, "rotations"), old.rotation("basisA"),
                           freeAxisFrame(old.structMember("basisB")));
    writeAngLimit(atom(newObject, "angLimit"), 1, 0, old.real("minAngle"), old.real("maxAngle"),
                  old.real("angularLimitsTauFactor"));
    write2dAng(atom(newObject, "2dAng"), 0);
    tqVersionUtil::reportIfValueLost(oldObject, "maxFrictionTorque", NO_FRICTION_ATOM);
}

void updatePointToPlane(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    // The bodies change sides (see updateConstraintInstance), so B's pivot goes to A and A's to B.
    const Members old(oldObject);
    // Column 0 of the second frame is the plane normal, and the "lin" atom below acts on that
    // axis. The swap holds only together with the exchanged entities; changing one without the
    // other would attach the pivots to the wrong bodies.
    writeSetLocalTransforms(atom(newObject, "transforms"), tqTransform(identity(), old.vector("pivotInB")),
                            tqTransform(frameFromAxis(old.vector("planeNormalA")), old.vector("pivotInA")));
    writeLin(atom(newObject, "lin"), 0);
}

void updatePrismatic(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    const Members old(oldObject);
    const Members a = old.structMember("basisA");
    const Members b = old.structMember("basisB");
    // Columns are (shaft, r x shaft, r) with r the normalized shaft x perpToShaft. A shaft of
    // (1,0,0) with a perpendicular of (0,1,0) gives the identity. If the two are parallel, the
    // helper falls back to frameFromAxis.
    const tqRotation rotationB = frameFromAxisAndHint(b.vector("shaft"), b.vector("perpToShaft"));
    // The offset rotation carries each column of B's frame into A's space, so it must be the left
    // operand. With an identity offset both frames are equal.
    const tqRotation rotationA = multiply(a.rotation("BtoAoffsetRotation"), rotationB);
    writeSetLocalTransforms(atom(newObject, "transforms"), tqTransform(rotationA, a.vector("pivot")),
                            tqTransform(rotationB, b.vector("pivot")));
    void* motor = old.pointer("motor");
    const tqVariant motorAtom = atom(newObject, "motor");
    // The motor counts as active exactly when there is one, and friction below is switched on only
    // when there is none.
    writeLinMotor(motorAtom, motor != nullptr, 0, MOTOR_INITIALIZED_OFFSET, MOTOR_PREVIOUS_TARGET_OFFSET,
                  old.real("motorTargetPosition"), motor);
    recordMotor(motorAtom, "motor", motor, 0, tracker);
    writeLinFriction(atom(newObject, "friction"), motor == nullptr ? 1 : 0, 0, old.real("maxFrictionForce"));
    // Axis 0 is the shaft. All three rotations are locked, then the linear axes 1 and 2, which
    // leaves sliding along the shaft to the limit, motor and friction atoms.
    writeAng(atom(newObject, "ang"), 0, 3);
    writeLin(atom(newObject, "lin0"), 1);
    writeLin(atom(newObject, "lin1"), 2);
    writeLinLimit(atom(newObject, "linLimit"), 0, old.real("minLimit"), old.real("maxLimit"));
}

void updateWheel(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    const Members old(oldObject);
    const Members a = old.structMember("basisA");
    const Members b = old.structMember("basisB");
    // Column 0 of B's frame is the suspension axis. The limit and the spring act on axis 0, while
    // "lin1" and "lin2" hold the other two directions.
    writeSetLocalTransforms(atom(newObject, "suspensionBase"), tqTransform(identity(), a.vector("pivot")),
                            tqTransform(frameFromAxis(b.vector("suspensionAxis")), b.vector("pivot")));
    writeLinLimit(atom(newObject, "lin0Limit"), 0, old.real("suspensionMinLimit"),
                  old.real("suspensionMaxLimit"));
    writeLinSoft(atom(newObject, "lin0Soft"), 0, old.real("suspensionStrength"),
                 old.real("suspensionDamping"));
    writeLin(atom(newObject, "lin1"), 1);
    writeLin(atom(newObject, "lin2"), 2);
    // Steering has a frame pair of its own, with the axle as column 0 on both sides. In B the
    // steering axis is only a hint: it sets the directions of the other two columns and need not
    // be exactly perpendicular to the axle.
    writeSetLocalRotations(atom(newObject, "steeringBase"), frameFromAxis(a.vector("axle")),
                           frameFromAxisAndHint(b.vector("referenceAxle"), b.vector("steeringAxis")));
    const Members fresh(newObject);
    fresh.setVector("initialAxleInB", b.vector("referenceAxle"));
    fresh.setVector("initialSteeringAxisInB", b.vector("steeringAxis"));
    write2dAng(atom(newObject, "2dAng"), 0);
}

// Completes updatePointToPlane: since that function exchanges the pivots, the instance must
// exchange its two entities. Instances with other constraint data are left alone.
void updateConstraintInstance(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    const StepContext* context = getPublishedContext();
    const Members old(oldObject);
    void* data = old.pointer("data");
    if (context == nullptr || data == nullptr)
    {
        return;
    }
    // The map is keyed by an object's address in the old data and holds class pointers as
    // integers. An address it does not know gives a null class.
    const tqClass* dataClass = reinterpret_cast<const tqClass*>(
        context->m_objectClasses.getWithDefault(reinterpret_cast<tqUlong>(data), 0));
    if (!tqVersionUtil::isDerivedFrom(dataClass, "tqPointToPlaneConstraintData"))
    {
        return;
    }
    const Members fresh(newObject);
    void** first = fresh.pointerSlot("entities", 0);
    void** second = fresh.pointerSlot("entities", 1);
    // Both slots are required before either is recorded, so a swap is never half done. The new
    // slot 0 then follows old entity 1, and slot 1 follows old entity 0.
    if (first != nullptr && second != nullptr)
    {
        tracker.objectPointedBy(old.pointer("entities", 1), first);
        tracker.objectPointedBy(old.pointer("entities", 0), second);
    }
}

void updateConstraintMotor(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    // The items are static, so each name is looked up until it is found once and then reused for
    // later motors.
    static CachedItem s_springDamper("TYPE_SPRING_DAMPER");
    static CachedItem s_velocity("TYPE_VELOCITY");
    static CachedItem s_position("TYPE_POSITION");
    static CachedItem s_invalid("TYPE_INVALID");
    const tqClass* oldClass = oldObject.m_class;
    // The first matching base class wins, and a motor of none of the three kinds gets the invalid
    // item.
    CachedItem& type = tqVersionUtil::isDerivedFrom(oldClass, "tqSpringDamperConstraintMotor")
                           ? s_springDamper
                       : tqVersionUtil::isDerivedFrom(oldClass, "tqVelocityConstraintMotor") ? s_velocity
                       : tqVersionUtil::isDerivedFrom(oldClass, "tqPositionConstraintMotor") ? s_position
                                                                                             : s_invalid;
    int value = 0;
    // If the new enum lacks the item, "type" keeps the value it already has.
    if (type.fromTypeMember(newObject, value))
    {
        Members(newObject).setInteger("type", value);
    }
}
} // namespace tqCompat_tq400b1_tq400b2
