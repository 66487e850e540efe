// Version functions of the update step to "Tarqo-4.0.0-b2" for the ragdoll constraint and the ragdoll
// limits: twist and plane axes become frames, the three angle ranges become a twist limit and two cone
// limits.

#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Compat/tqConversionLosses.h"
#include "Common/Compat/tqVersionMemberValues.h"
#include "Common/Compat/updates/tqCompat_tq400b1_tq400b2.h"
#include "Common/Serialize/Packfile/tqObjectUpdateTracker.h"

namespace tqCompat_tq400b1_tq400b2
{
namespace
{
const int RAGDOLL_MOTOR_INITIALIZED_OFFSET = 96;
const int RAGDOLL_MOTOR_PREVIOUS_TARGET_OFFSET = 100;
// The older release had no lower cone angle; the newer one's cone limit starts far below any angle.
const tqReal CONE_LIMIT_MINIMUM = -100.0f;

tqVariant atom(const Members& atoms, const char* name)
{
    return atoms.structMember(name).variant();
}

// Columns (t, p, t x p) of a basis's twist axis t and plane axis p.
tqRotation twistPlaneFrame(const Members& basis)
{
    const tqVector4 t = basis.vector("twistAxis");
    const tqVector4 p = basis.vector("planeAxis");
    return fromColumns(t, p, cross(t, p));
}

// An item of an enum declared by a struct's class (null class: none).
int itemOf(CachedItem& item, const tqClass* owner, const char* enumName)
{
    int value = 0;
    item.fromEnum(owner != nullptr ? owner->getEnumByName(enumName) : nullptr, value);
    return value;
}

// The twist limit and the two cone limits of a ragdoll's old angle ranges; shared by the ragdoll
// constraint and the ragdoll limits.
void writeAngleLimits(const Members& old, const Members& atoms)
{
    static CachedItem s_axisTwist("AXIS_TWIST");
    static CachedItem s_axisPlanes("AXIS_PLANES");
    static CachedItem s_aligned("ZERO_WHEN_VECTORS_ALIGNED");
    static CachedItem s_perpendicular("ZERO_WHEN_VECTORS_PERPENDICULAR");
    const int twist = itemOf(s_axisTwist, atoms.variant().m_class, "Axis");
    const int planes = itemOf(s_axisPlanes, atoms.variant().m_class, "Axis");
    const tqVariant cone = atom(atoms, "coneLimit");
    const int aligned = itemOf(s_aligned, cone.m_class, "MeasurementMode");
    const int perpendicular = itemOf(s_perpendicular, cone.m_class, "MeasurementMode");
    const tqReal tau = old.real("angularLimitsTauFactor");

    writeTwistLimit(atom(atoms, "twistLimit"), 1, twist, planes, old.real("twistMinAngle"),
                    old.real("twistMaxAngle"), tau);
    // The maximum is the old minimum cone angle: converted files have always carried that pair, so it stays.
    writeConeLimit(cone, 1, twist, twist, aligned, CONE_LIMIT_MINIMUM, old.real("coneMinAngle"), tau);
    writeConeLimit(atom(atoms, "planesLimit"), 1, twist, planes, perpendicular, old.real("planeMinAngle"),
                   old.real("planeMaxAngle"), tau);
}

// Both ragdoll modifiers lost their layer numbers.
void reportRagdollLayers(const tqVariant& oldObject, const char* first, const char* second)
{
    const char* const layers[] = {first, second};
    tqVersionUtil::reportIfValuesLost(oldObject, layers, 2, "4.0.0-b2 has no member that holds it");
}

// The keyframe data containers are the keyframe data under their new name. The new array shares the
// loaded file's storage, whose pointers the tracker knows already, and never frees it.
void shareKeyframeData(const tqVariant& oldObject, const tqVariant& newObject)
{
    const tqVersionMembers::ArrayContents containers =
        tqVersionMembers::arrayOf(oldObject, "keyframeDataContainers");
    tqMemberAccess keyframeData(newObject, "keyframeData");
    if (containers.m_count <= 0 || !keyframeData.isOk() ||
        keyframeData.getClassMember().getType() != tqClassMember::TYPE_ARRAY ||
        keyframeData.getClassMember().getArrayMemberSize() != containers.m_elementSize)
    {
        return;
    }
    tqArrayBase& array = keyframeData.asArray<char>();
    array.m_data = containers.m_data;
    array.m_size = containers.m_count;
    array.m_capacityAndFlags = tqVersionMembers::TRACKED_ARRAY_FLAGS | containers.m_count;
}
} // namespace

void updateRagdoll(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    const Members old(oldObject);
    const Members atoms = Members(newObject).structMember("atoms");
    const Members a = old.structMember("basisA");
    const Members b = old.structMember("basisB");
    const tqRotation rotationB = twistPlaneFrame(b);
    writeSetLocalTransforms(atom(atoms, "transforms"), tqTransform(twistPlaneFrame(a), a.vector("pivot")),
                            tqTransform(rotationB, b.vector("pivot")));
    void* const noMotors[3] = {nullptr, nullptr, nullptr};
    writeRagdollMotor(atom(atoms, "ragdollMotors"), false, RAGDOLL_MOTOR_INITIALIZED_OFFSET,
                      RAGDOLL_MOTOR_PREVIOUS_TARGET_OFFSET, rotationB, noMotors);
    writeAngFriction(atom(atoms, "angFriction"), 1, 0, 3, old.real("maxFrictionTorque"));
    writeAngleLimits(old, atoms);
    writeBallSocket(atom(atoms, "ballSocket"));
}

void updatePoweredRagdoll(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    static CachedItem s_twist("MOTOR_TWIST");
    static CachedItem s_plane("MOTOR_PLANE");
    static CachedItem s_cone("MOTOR_CONE");
    updateRagdoll(oldObject, newObject, tracker);

    const Members old(oldObject);
    const Members atoms = Members(newObject).structMember("atoms");
    const tqBool active = old.integer("motorsActive") != 0;
    // Motor slots by the items of the newer class's enum "MotorIndex"; an index the enum lacks, or one
    // outside the three slots, is left empty.
    struct Slot
    {
        CachedItem& m_item;
        const char* m_oldMember;
    };
    const Slot slots[] = {{s_twist, "twistMotor"}, {s_plane, "planeMotor"}, {s_cone, "coneMotor"}};
    void* motors[3] = {nullptr, nullptr, nullptr};
    for (const Slot& slot : slots)
    {
        int index = 0;
        const tqClass* owner = newObject.m_class;
        if (slot.m_item.fromEnum(owner != nullptr ? owner->getEnumByName("MotorIndex") : nullptr, index) &&
            index >= 0 && index < 3)
        {
            motors[index] = old.pointer(slot.m_oldMember);
        }
    }
    const tqVariant motorAtom = atom(atoms, "ragdollMotors");
    writeRagdollMotor(motorAtom, active, RAGDOLL_MOTOR_INITIALIZED_OFFSET,
                      RAGDOLL_MOTOR_PREVIOUS_TARGET_OFFSET, old.rotation("targetFrameAinB"), motors);
    const Members motorFields(motorAtom);
    for (int i = 0; i < 3; ++i)
    {
        void** at = motorFields.pointerSlot("motors", i);
        if (at != nullptr && motors[i] != nullptr)
        {
            tracker.objectPointedBy(motors[i], at);
        }
    }
    writeAngFriction(atom(atoms, "angFriction"), active ? 0 : 1, 0, 3, old.real("maxFrictionTorque"));
}

void updateRagdollLimits(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    const Members old(oldObject);
    const Members atoms = Members(newObject).structMember("atoms");
    writeSetLocalRotations(atom(atoms, "rotations"), twistPlaneFrame(old.structMember("basisA")),
                           twistPlaneFrame(old.structMember("basisB")));
    writeAngleLimits(old, atoms);
    tqVersionUtil::reportIfValueLost(oldObject, "maxFrictionTorque",
                                     "4.0.0-b2 gives limits alone no friction atom");
}

// The modifier's motor settings moved into its "controls" struct unchanged; the struct's weight is new
// and keeps its default.
void updatePoweredRagdollModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    shareKeyframeData(oldObject, newObject);
    reportRagdollLayers(oldObject, "ragdollLayer", "boneLayer");
    const Members old(oldObject);
    const Members controls = Members(newObject).structMember("controls");
    const char* const settings[] = {"maxForce", "tau", "damping", "proportionalRecoveryVelocity",
                                    "constantRecoveryVelocity"};
    for (const char* name : settings)
    {
        if (old.has(name) && controls.has(name))
        {
            controls.setReal(name, old.real(name));
        }
    }
}

void updateRigidBodyRagdollModifier(tqVariant& oldObject, tqVariant&, tqObjectUpdateTracker&)
{
    reportRagdollLayers(oldObject, "lowerBodyLayer", "upperBodyLayer");
}
} // namespace tqCompat_tq400b1_tq400b2
