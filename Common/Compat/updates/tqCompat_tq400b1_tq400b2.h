#pragma once
// The parts of the update step from "Tarqo-4.0.0-b1" to "Tarqo-4.0.0-b2" that its source units share:
// the step context, the frame building blocks, the constraint-atom writers and the version functions.
//
// In this step every constraint data class trades its named pivots and bases for a block of constraint
// atoms, and the rigid motion leaves its object of its own for a struct embedded in the entity. The
// step's own function (update) converts the entities first, so that each entity can take its motion
// in, and converts only the motions no entity claimed as objects of their own.
//
// Everything here reaches members by name, so an object whose class lacks a member the step expects
// keeps what the layout copy gave it there; nothing is written outside a member of the expected size.
//
// Threads: main thread only. The context is published in a global while the first pass runs, and the
// writers keep the enum values they have looked up in static caches.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Container/PointerMap/tqPtrHashMap.h"
#include "Common/Base/Math/Matrix/tqRotation.h"
#include "Common/Base/Math/Transform/tqTransform.h"
#include "Common/Base/Math/Vector/tqVector4.h"
#include "Common/Base/Reflection/Variant/tqVariant.h"

class tqClassEnum;
class tqMemberAccess;
class tqObjectUpdateTracker;

namespace tqCompat_tq400b1_tq400b2
{
// The step's custom function: see the file comment.
tqResult update(tqArray<tqVariant>& loadedObjects, tqObjectUpdateTracker& tracker);

// The working state of one call of update.
struct StepContext
{
    tqPtrHashMap m_objectClasses; // every loaded object as it was before the step -> its class
    tqArray<tqVariant> m_motions; // the motions taken out of the object array, not yet claimed
};
// The context while the first pass runs, else null.
StepContext* getPublishedContext();

// The value of one enum item of the newer release, looked up by name (without regard to ASCII case) on
// first use and kept. Only a found value is kept: a class without the enum gets no value and leaves
// none behind. The release tables never change, so a kept value holds for every later conversion.
class CachedItem
{
public:
    explicit constexpr CachedItem(const char* name) : m_name(name), m_value(0), m_found(false) {}
    // From the enum of the object's member "type".
    tqBool fromTypeMember(const tqVariant& object, int& value);
    // From the enum given (null finds nothing).
    tqBool fromEnum(const tqClassEnum* items, int& value);

private:
    const char* m_name;
    int m_value;
    tqBool m_found;
};

// Typed reads and writes of one object's members by name. A member that is missing, or whose size is
// not that of the value, reads as zero and is not written.
class Members
{
public:
    explicit Members(const tqVariant& object) : m_object(object) {}
    // The embedded struct of that name (an empty view when there is none).
    Members structMember(const char* name) const;
    const tqVariant& variant() const { return m_object; }
    tqBool has(const char* name) const;

    tqReal real(const char* name) const;
    int integer(const char* name) const; // bool, integer and enum members of 1, 2 or 4 bytes
    void* pointer(const char* name, int index = 0) const;
    tqVector4 vector(const char* name) const;
    // Three columns: a rotation, a 3x3 matrix or a struct of three vectors.
    tqRotation rotation(const char* name) const;

    void setReal(const char* name, tqReal value) const;
    void setInteger(const char* name, int value) const;
    // The address of element index of a pointer member (fixed arrays included), else null.
    void** pointerSlot(const char* name, int index = 0) const;
    // Stores the pointer and returns its address (null when not stored); the tracker is not told.
    void** setPointer(const char* name, void* value, int index = 0) const;
    void setVector(const char* name, const tqVector4& value) const;
    void setRotation(const char* name, const tqRotation& value) const;
    void setTransform(const char* name, const tqTransform& value) const;

private:
    // The member's address when it exists with that size, else null.
    void* address(const char* name, int size) const;

    tqVariant m_object;
};

// Frame building blocks (x, y, z are the first three components, w the fourth).

// A unit vector perpendicular to n: two of its components swapped, one of them negated, the third
// zeroed (which two follows their magnitudes, a tie of x and y taking y); the zero vector gives zero.
tqVector4 perpendicular(const tqVector4& n);
// Columns (axis as given, w included; its perpendicular; their cross product), not normalised further.
tqRotation frameFromAxis(const tqVector4& axis);
// Columns (axis, r x axis, r) with r the normalised axis x hint; the frame from the axis alone when the
// hint is parallel to the axis (|axis x hint| below the single-precision epsilon).
tqRotation frameFromAxisAndHint(const tqVector4& axis, const tqVector4& hint);
// The matrix with these columns.
tqRotation fromColumns(const tqVector4& c0, const tqVector4& c1, const tqVector4& c2);
// The 3x3 product a b, every column's w 0.
tqRotation multiply(const tqRotation& a, const tqRotation& b);
tqVector4 cross(const tqVector4& a, const tqVector4& b);

// Constraint-atom writers. Each sets the atom's 16-bit type to its item of the enum of the atom's
// member "type", then the fields in the order given. The atom is {address of the atom member, its
// struct class}; an empty atom is left alone.
void writeBridge(const tqVariant& atom, void* constraintData, tqObjectUpdateTracker& tracker);
void writeSetLocalTransforms(const tqVariant& atom, const tqTransform& transformA,
                             const tqTransform& transformB);
void writeSetLocalTranslations(const tqVariant& atom, const tqVector4& translationA,
                               const tqVector4& translationB);
void writeSetLocalRotations(const tqVariant& atom, const tqRotation& rotationA, const tqRotation& rotationB);
void writeBallSocket(const tqVariant& atom);
void writeStiffSpring(const tqVariant& atom, tqReal length);
void writeLin(const tqVariant& atom, int axisIndex);
void writeLinSoft(const tqVariant& atom, int axisIndex, tqReal tau, tqReal damping);
void writeLinLimit(const tqVariant& atom, int axisIndex, tqReal min, tqReal max);
void writeLinFriction(const tqVariant& atom, int isEnabled, int frictionAxis, tqReal maxFrictionForce);
void writeLinMotor(const tqVariant& atom, tqBool isEnabled, int motorAxis, int initializedOffset,
                   int previousTargetPositionOffset, tqReal targetPosition, void* motor);
void write2dAng(const tqVariant& atom, int freeRotationAxis);
void writeAng(const tqVariant& atom, int firstConstrainedAxis, int numConstrainedAxes);
void writeAngLimit(const tqVariant& atom, int isEnabled, int limitAxis, tqReal minAngle, tqReal maxAngle,
                   tqReal angularLimitsTauFactor);
void writeTwistLimit(const tqVariant& atom, int isEnabled, int twistAxis, int refAxis, tqReal minAngle,
                     tqReal maxAngle, tqReal angularLimitsTauFactor);
void writeConeLimit(const tqVariant& atom, int isEnabled, int twistAxisInA, int refAxisInB,
                    int angleMeasurementMode, tqReal minAngle, tqReal maxAngle,
                    tqReal angularLimitsTauFactor);
void writeAngFriction(const tqVariant& atom, int isEnabled, int firstFrictionAxis, int numFrictionAxes,
                      tqReal maxFrictionTorque);
void writeAngMotor(const tqVariant& atom, tqBool isEnabled, int motorAxis, int initializedOffset,
                   int previousTargetAngleOffset, int correspondingAngLimitSolverResultOffset,
                   tqReal targetAngle, void* motor);
void writeRagdollMotor(const tqVariant& atom, tqBool isEnabled, int initializedOffset,
                       int previousTargetAnglesOffset, const tqRotation& targetFrameAinB,
                       void* const motors[3]);
void writePulley(const tqVariant& atom, const tqVector4& fixedPivotAinWorld,
                 const tqVector4& fixedPivotBinWorld, tqReal ropeLength, tqReal leverageOnBodyB);

// Version functions (old object, new object, tracker), by source unit.

// tqCompat_tq400b1_tq400b2.cpp
void updateWorldCinfo(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
void updateCharacterProxyCinfo(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
void updatePackfileSectionHeader(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
// A variable's targets name their objects, which no rule finds from the node names they named.
void updateVariableSetTarget(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
void updateVariableSetVariable(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
void updateVariableSet(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);

// tqCompat_tq400b1_tq400b2Constraints.cpp
void updateBallAndSocket(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
void updateStiffSpring(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
void updatePulley(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
void updateBridged(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
void updateHinge(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
void updateLimitedHinge(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
void updatePoweredHinge(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
void updateHingeLimits(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
void updatePointToPlane(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
void updatePrismatic(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
void updateWheel(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
void updateConstraintInstance(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
void updateConstraintMotor(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);

// tqCompat_tq400b1_tq400b2Ragdolls.cpp
void updateRagdoll(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
void updatePoweredRagdoll(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
void updateRagdollLimits(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
void updatePoweredRagdollModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
void updateRigidBodyRagdollModifier(tqVariant& oldObject, tqVariant& newObject,
                                    tqObjectUpdateTracker& tracker);

// tqCompat_tq400b1_tq400b2Motions.cpp
// The motion function: an old motion object into a new motion (an object or the entity's embedded one).
void updateMotion(const tqVariant& oldMotion, const tqVariant& newMotion);
void updateMotionObject(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
void updateEntity(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
} // namespace tqCompat_tq400b1_tq400b2
