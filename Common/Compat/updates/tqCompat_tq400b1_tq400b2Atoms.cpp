// Constraint-atom writers of the update step to "Tarqo-4.0.0-b2". Each atom kind's type value is looked
// up once, by name, in the enum of the atom's member "type", and kept (see CachedItem), so a file with
// many constraints searches each atom type's enum once.

#include "Common/Compat/updates/tqCompat_tq400b1_tq400b2.h"
#include "Common/Serialize/Packfile/tqObjectUpdateTracker.h"

namespace tqCompat_tq400b1_tq400b2
{
namespace
{
// Writes the atom's type; false, with nothing written, for an empty atom. An atom whose enum lacks the
// item keeps its type as the layout copy gave it, and its fields are still written.
tqBool begin(const tqVariant& atom, CachedItem& type)
{
    // Both halves of the variant are needed: the class to find members by name, the object to have
    // memory to write into. Testing them here, before any lookup, lets each writer call begin
    // first and skip its fields on false without checks of its own.
    if (atom.m_object == nullptr || atom.m_class == nullptr)
    {
        return false;
    }
    // The zero only initialises the variable. It is never written as a type, because the write
    // below happens only when the lookup has succeeded.
    int value = 0;
    // The item comes in by reference because a successful lookup is stored in it. If ten atoms of
    // one kind are written and the first finds its enum item, the other nine reuse the value. A
    // failed lookup stores nothing, so the next atom of that kind searches again.
    if (type.fromTypeMember(atom, value))
    {
        // The value travels as an int, and setInteger matches it to the member's own width, here
        // 16 bits.
        Members(atom).setInteger("type", value);
    }
    // True means only that there is an atom to fill, not that its type was found, so callers must
    // not read it as a sign that the type was written.
    return true;
}
} // namespace

// Stores the pointer through setPointer, which does not inform the tracker, and then reports it in
// a second step. This is why the writer takes a tracker argument.
void writeBridge(const tqVariant& atom, void* constraintData, tqObjectUpdateTracker& tracker)
{
    // Each writer owns one such static, so kinds never share a cached value. The constructor is
    // constexpr and its argument a literal, so the item is initialised before any code runs. Later
    // calls change it without a lock, which relies on the main-thread rule.
    static CachedItem s_type("TYPE_BRIDGE");
    if (begin(atom, s_type))
    {
        // The slot holds the new object itself, which no later replacement moves; recorded all the same,
        // like every pointer the conversion stores.
        void** slot = Members(atom).setPointer("constraintData", constraintData);
        // The slot is null when the atom has no pointer member of that name, in which case nothing
        // was stored and there is nothing to record.
        if (slot != nullptr)
        {
            tracker.objectPointedBy(constraintData, slot);
        }
    }
}

void writeSetLocalTransforms(const tqVariant& atom, const tqTransform& transformA,
                             const tqTransform& transformB)
{
    static CachedItem s_type("TYPE_SET_LOCAL_TRANSFORMS");
    if (begin(atom, s_type))
    {
        // Each setter finds its own member, so if one of the two is missing or has another size,
        // the other is still written.
        Members(atom).setTransform("transformA", transformA);
        Members(atom).setTransform("transformB", transformB);
    }
}

void writeSetLocalTranslations(const tqVariant& atom, const tqVector4& translationA,
                               const tqVector4& translationB)
{
    static CachedItem s_type("TYPE_SET_LOCAL_TRANSLATIONS");
    if (begin(atom, s_type))
    {
        Members(atom).setVector("translationA", translationA);
        Members(atom).setVector("translationB", translationB);
    }
}

void writeSetLocalRotations(const tqVariant& atom, const tqRotation& rotationA, const tqRotation& rotationB)
{
    static CachedItem s_type("TYPE_SET_LOCAL_ROTATIONS");
    if (begin(atom, s_type))
    {
        Members(atom).setRotation("rotationA", rotationA);
        Members(atom).setRotation("rotationB", rotationB);
    }
}

// This atom gets no field besides its type, so begin does all the work and its result can be
// ignored.
void writeBallSocket(const tqVariant& atom)
{
    static CachedItem s_type("TYPE_BALL_SOCKET");
    begin(atom, s_type);
}

void writeStiffSpring(const tqVariant& atom, tqReal length)
{
    static CachedItem s_type("TYPE_STIFF_SPRING");
    if (begin(atom, s_type))
    {
        Members(atom).setReal("length", length);
    }
}

void writeLin(const tqVariant& atom, int axisIndex)
{
    static CachedItem s_type("TYPE_LIN");
    if (begin(atom, s_type))
    {
        // The index is stored as given, without a range check, so the caller must pass a value
        // that fits the member's width.
        Members(atom).setInteger("axisIndex", axisIndex);
    }
}

void writeLinSoft(const tqVariant& atom, int axisIndex, tqReal tau, tqReal damping)
{
    static CachedItem s_type("TYPE_LIN_SOFT");
    if (begin(atom, s_type))
    {
        // One view serves all the fields. It can be const because the setters change the object
        // that the variant points to, not the view itself.
        const Members m(atom);
        m.setInteger("axisIndex", axisIndex);
        m.setReal("tau", tau);
        m.setReal("damping", damping);
    }
}

// The limits are neither ordered nor clamped: a min of 0.5 with a max of -0.5 would be stored just
// so. Both are plain reals, so arguments passed in the wrong order would still compile.
void writeLinLimit(const tqVariant& atom, int axisIndex, tqReal min, tqReal max)
{
    static CachedItem s_type("TYPE_LIN_LIMIT");
    if (begin(atom, s_type))
    {
        const Members m(atom);
        m.setInteger("axisIndex", axisIndex);
        m.setReal("min", min);
        m.setReal("max", max);
    }
}

void writeLinFriction(const tqVariant& atom, int isEnabled, int frictionAxis, tqReal maxFrictionForce)
{
    static CachedItem s_type("TYPE_LIN_FRICTION");
    if (begin(atom, s_type))
    {
        const Members m(atom);
        // Here the flag is an int and is written unchanged, so a value read from an old member
        // with Members::integer can be passed straight on. The motor writers take a tqBool instead
        // and reduce it to 0 or 1.
        m.setInteger("isEnabled", isEnabled);
        m.setInteger("frictionAxis", frictionAxis);
        m.setReal("maxFrictionForce", maxFrictionForce);
    }
}

void writeLinMotor(const tqVariant& atom, tqBool isEnabled, int motorAxis, int initializedOffset,
                   int previousTargetPositionOffset, tqReal targetPosition, void* motor)
{
    static CachedItem s_type("TYPE_LIN_MOTOR");
    if (begin(atom, s_type))
    {
        const Members m(atom);
        m.setInteger("isEnabled", isEnabled ? 1 : 0);
        m.setInteger("motorAxis", motorAxis);
        // Both offsets are copied as plain numbers. Nothing here derives them from a layout, so
        // the caller must supply values that are right for the newer release.
        m.setInteger("initializedOffset", initializedOffset);
        m.setInteger("previousTargetPositionOffset", previousTargetPositionOffset);
        m.setReal("targetPosition", targetPosition);
        m.setPointer("motor", motor);
    }
}

void write2dAng(const tqVariant& atom, int freeRotationAxis)
{
    static CachedItem s_type("TYPE_2D_ANG");
    if (begin(atom, s_type))
    {
        Members(atom).setInteger("freeRotationAxis", freeRotationAxis);
    }
}

// The constrained axes are given as a first index and a count, not as a first and a last index.
void writeAng(const tqVariant& atom, int firstConstrainedAxis, int numConstrainedAxes)
{
    static CachedItem s_type("TYPE_ANG");
    if (begin(atom, s_type))
    {
        Members(atom).setInteger("firstConstrainedAxis", firstConstrainedAxis);
        Members(atom).setInteger("numConstrainedAxes", numConstrainedAxes);
    }
}

void writeAngLimit(const tqVariant& atom, int isEnabled, int limitAxis, tqReal minAngle, tqReal maxAngle,
                   tqReal angularLimitsTauFactor)
{
    static CachedItem s_type("TYPE_ANG_LIMIT");
    if (begin(atom, s_type))
    {
        const Members m(atom);
        m.setInteger("isEnabled", isEnabled);
        m.setInteger("limitAxis", limitAxis);
        m.setReal("minAngle", minAngle);
        m.setReal("maxAngle", maxAngle);
        m.setReal("angularLimitsTauFactor", angularLimitsTauFactor);
    }
}

// Three ints and then three reals follow the atom, and the compiler cannot tell neighbours of the
// same type apart. Keep the argument order at the call sites in step when changing this signature.
void writeTwistLimit(const tqVariant& atom, int isEnabled, int twistAxis, int refAxis, tqReal minAngle,
                     tqReal maxAngle, tqReal angularLimitsTauFactor)
{
    static CachedItem s_type("TYPE_TWIST_LIMIT");
    if (begin(atom, s_type))
    {
        const Members m(atom);
        m.setInteger("isEnabled", isEnabled);
        m.setInteger("twistAxis", twistAxis);
        m.setInteger("refAxis", refAxis);
        m.setReal("minAngle", minAngle);
        m.setReal("maxAngle", maxAngle);
        m.setReal("angularLimitsTauFactor", angularLimitsTauFactor);
    }
}

void writeConeLimit(const tqVariant& atom, int isEnabled, int twistAxisInA, int refAxisInB,
                    int angleMeasurementMode, tqReal minAngle, tqReal maxAngle, tqReal angularLimitsTauFactor)
{
    static CachedItem s_type("TYPE_CONE_LIMIT");
    if (begin(atom, s_type))
    {
        const Members m(atom);
        m.setInteger("isEnabled", isEnabled);
        m.setInteger("twistAxisInA", twistAxisInA);
        m.setInteger("refAxisInB", refAxisInB);
        // Only the atom's type is looked up by name. The mode is written as the number received,
        // so the caller must already have it in the newer release's terms.
        m.setInteger("angleMeasurementMode", angleMeasurementMode);
        m.setReal("minAngle", minAngle);
        m.setReal("maxAngle", maxAngle);
        m.setReal("angularLimitsTauFactor", angularLimitsTauFactor);
    }
}

void writeAngFriction(const tqVariant& atom, int isEnabled, int firstFrictionAxis, int numFrictionAxes,
                      tqReal maxFrictionTorque)
{
    static CachedItem s_type("TYPE_ANG_FRICTION");
    if (begin(atom, s_type))
    {
        const Members m(atom);
        m.setInteger("isEnabled", isEnabled);
        m.setInteger("firstFrictionAxis", firstFrictionAxis);
        m.setInteger("numFrictionAxes", numFrictionAxes);
        m.setReal("maxFrictionTorque", maxFrictionTorque);
    }
}

void writeAngMotor(const tqVariant& atom, tqBool isEnabled, int motorAxis, int initializedOffset,
                   int previousTargetAngleOffset, int correspondingAngLimitSolverResultOffset,
                   tqReal targetAngle, void* motor)
{
    static CachedItem s_type("TYPE_ANG_MOTOR");
    if (begin(atom, s_type))
    {
        const Members m(atom);
        m.setInteger("isEnabled", isEnabled ? 1 : 0);
        m.setInteger("motorAxis", motorAxis);
        m.setInteger("initializedOffset", initializedOffset);
        m.setInteger("previousTargetAngleOffset", previousTargetAngleOffset);
        m.setInteger("correspondingAngLimitSolverResultOffset", correspondingAngLimitSolverResultOffset);
        m.setReal("targetAngle", targetAngle);
        m.setPointer("motor", motor);
    }
}

// An array parameter is really a pointer, so the 3 is not enforced by the compiler. The loop below
// reads three entries, and the caller must provide all of them.
void writeRagdollMotor(const tqVariant& atom, tqBool isEnabled, int initializedOffset,
                       int previousTargetAnglesOffset, const tqRotation& targetFrameAinB,
                       void* const motors[3])
{
    static CachedItem s_type("TYPE_RAGDOLL_MOTOR");
    if (begin(atom, s_type))
    {
        const Members m(atom);
        m.setInteger("isEnabled", isEnabled ? 1 : 0);
        m.setInteger("initializedOffset", initializedOffset);
        m.setInteger("previousTargetAnglesOffset", previousTargetAnglesOffset);
        m.setRotation("targetFrameAinB", targetFrameAinB);
        for (int i = 0; i < 3; ++i)
        {
            // Entry i goes to element i of the atom's pointer member, so the caller's order of
            // motors is kept.
            m.setPointer("motors", motors[i], i);
        }
    }
}

// Both points are stored as passed, with no change of frame here, so the caller must already have
// them in world space.
void writePulley(const tqVariant& atom, const tqVector4& fixedPivotAinWorld,
                 const tqVector4& fixedPivotBinWorld, tqReal ropeLength, tqReal leverageOnBodyB)
{
    static CachedItem s_type("TYPE_PULLEY");
    if (begin(atom, s_type))
    {
        const Members m(atom);
        m.setVector("fixedPivotAinWorld", fixedPivotAinWorld);
        m.setVector("fixedPivotBinWorld", fixedPivotBinWorld);
        m.setReal("ropeLength", ropeLength);
        m.setReal("leverageOnBodyB", leverageOnBodyB);
    }
}
} // namespace tqCompat_tq400b1_tq400b2
