// Version functions of the update step to "Tarqo-4.0.0-b2" for the motions and the entity. The older
// release keeps a rigid body's motion in an object of its own; the newer one embeds it in the entity.
// The motion function serves both: a motion object converted on its own, and the motion an entity takes
// in, written by member name into the entity's embedded struct "motion".

#include <cstring>

#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/tqReflectionLimits.h"
#include "Common/Compat/tqConversionLosses.h"
#include "Common/Compat/updates/tqCompat_tq400b1_tq400b2.h"
#include "Common/Serialize/Packfile/tqObjectUpdateTracker.h"

namespace tqCompat_tq400b1_tq400b2
{
namespace
{
tqBool sameName(const char* a, const char* b)
{
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

// The motion type item of an old motion class, by the class's own name (not its ancestors').
CachedItem& motionTypeOf(const char* className)
{
    struct Kind
    {
        const char* m_class;
        CachedItem m_item;
    };
    static Kind s_kinds[] = {{"tqSphereMotion", CachedItem("MOTION_SPHERE_INERTIA")},
                             {"tqStabilizedSphereMotion", CachedItem("MOTION_STABILIZED_SPHERE_INERTIA")},
                             {"tqBoxMotion", CachedItem("MOTION_BOX_INERTIA")},
                             {"tqStabilizedBoxMotion", CachedItem("MOTION_STABILIZED_BOX_INERTIA")},
                             {"tqKeyframedRigidMotion", CachedItem("MOTION_KEYFRAMED")},
                             {"tqFixedRigidMotion", CachedItem("MOTION_FIXED")},
                             {"tqThinBoxMotion", CachedItem("MOTION_THIN_BOX_INERTIA")}};
    static CachedItem s_invalid("MOTION_INVALID");
    for (Kind& kind : s_kinds)
    {
        if (sameName(kind.m_class, className))
        {
            return kind.m_item;
        }
    }
    return s_invalid;
}

// Member bytes that mean the same in both releases: a value type from bool to transform, or an enum.
tqBool isPlainValue(tqClassMember::Type type)
{
    return (type >= tqClassMember::TYPE_BOOL && type <= tqClassMember::TYPE_TRANSFORM) ||
           type == tqClassMember::TYPE_ENUM;
}

// Copies every member of the new struct's class chain that the old struct's class has under the same
// name with the same type, subtype and size; embedded structs are walked the same way. Pointers,
// arrays, strings and variants are not copied: they would share storage the tracker knows for the old
// struct only.
void copySameNamedMembers(const tqVariant& from, const tqVariant& to, int depth)
{
    if (from.m_object == nullptr || from.m_class == nullptr || to.m_object == nullptr ||
        to.m_class == nullptr || depth >= TQ_REFLECTION_MAX_NESTING)
    {
        return;
    }
    const int numMembers = to.m_class->getNumMembers();
    for (int i = 0; i < numMembers; ++i)
    {
        const tqClassMember& target = to.m_class->getMember(i);
        const tqClassMember* source = from.m_class->getMemberByName(target.getName());
        const int size = target.getSizeInBytes();
        if (source == nullptr || source->getType() != target.getType() ||
            source->getSubType() != target.getSubType() || source->getSizeInBytes() != size || size <= 0)
        {
            continue;
        }
        tqMemberAccess read(from.m_object, *source);
        tqMemberAccess write(to.m_object, target);
        if (isPlainValue(target.getType()))
        {
            std::memcpy(write.getAddress(), read.getAddress(), std::size_t(size));
        }
        else if (target.getType() == tqClassMember::TYPE_STRUCT && source->getClass() != nullptr &&
                 target.getClass() != nullptr && source->getClass()->getObjectSize() > 0 &&
                 target.getClass()->getObjectSize() > 0)
        {
            const int count = target.getCstyleArraySize() > 0 ? target.getCstyleArraySize() : 1;
            for (int e = 0; e < count; ++e)
            {
                copySameNamedMembers(
                    tqVariant(static_cast<char*>(read.getAddress()) + e * source->getClass()->getObjectSize(),
                              source->getClass()),
                    tqVariant(static_cast<char*>(write.getAddress()) + e * target.getClass()->getObjectSize(),
                              target.getClass()),
                    depth + 1);
            }
        }
    }
}

// Box motions keep a full inertia vector; every other kind only a particle inertia, spread to all axes.
tqBool keepsInertiaVector(const char* className)
{
    return sameName(className, "tqBoxMotion") || sameName(className, "tqStabilizedBoxMotion") ||
           sameName(className, "tqThinBoxMotion");
}
} // namespace

void updateMotion(const tqVariant& oldMotion, const tqVariant& newMotion)
{
    if (oldMotion.m_object == nullptr || oldMotion.m_class == nullptr || newMotion.m_object == nullptr)
    {
        return;
    }
    const char* className = oldMotion.m_class->getName();
    const Members old(oldMotion);
    const Members fresh(newMotion);
    int type = 0;
    if (motionTypeOf(className).fromTypeMember(newMotion, type))
    {
        fresh.setInteger("type", type);
    }

    const Members oldState = old.structMember("motionState");
    const Members newState = fresh.structMember("motionState");
    copySameNamedMembers(oldState.variant(), newState.variant(), 0);
    if (old.has("linearDamping"))
    {
        newState.setReal("linearDamping", old.real("linearDamping"));
    }
    if (old.has("angularDamping"))
    {
        newState.setReal("angularDamping", old.real("angularDamping"));
    }

    if (keepsInertiaVector(className))
    {
        if (old.has("inertiaAndMassInv"))
        {
            fresh.setVector("inertiaAndMassInv", old.vector("inertiaAndMassInv"));
        }
        const char* const particle[] = {"massInv", "particleMinInertiaDiagInv"};
        tqVersionUtil::reportIfValuesLost(
            oldMotion, particle, 2, "4.0.0-b2 keeps a box motion's inertia and mass in its inertia vector");
    }
    else if (old.has("particleMinInertiaDiagInv") && old.has("massInv"))
    {
        const tqReal p = old.real("particleMinInertiaDiagInv");
        fresh.setVector("inertiaAndMassInv", tqVector4(p, p, p, old.real("massInv")));
    }
    if (old.has("linearVelocity"))
    {
        fresh.setVector("linearVelocity", old.vector("linearVelocity"));
    }
    if (old.has("angularVelocity"))
    {
        fresh.setVector("angularVelocity", old.vector("angularVelocity"));
    }
}

// A motion that no entity took in has no entity to keep the solver's data.
void updateMotionObject(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    updateMotion(oldObject, newObject);
    tqVersionUtil::reportIfValueLost(oldObject, "solverData",
                                     "4.0.0-b2 keeps it in the entity that holds the motion");
}

void updateEntity(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    const char* const gone[] = {"fixed", "isFixedOrKeyframed", "internalCollideFlag"};
    tqVersionUtil::reportIfValuesLost(oldObject, gone, 3, "4.0.0-b2 has no member that holds it");
    StepContext* context = getPublishedContext();
    void* motion = Members(oldObject).pointer("motion");
    if (context == nullptr || motion == nullptr)
    {
        return;
    }
    // Without an embedded motion to take it in, the motion stays in the list and is converted on its own.
    const tqVariant embedded = Members(newObject).structMember("motion").variant();
    if (embedded.m_object == nullptr)
    {
        return;
    }
    tqArray<tqVariant>& motions = context->m_motions;
    for (tqInt32 i = 0; i < motions.getSize(); ++i)
    {
        if (motions[i].m_object == motion)
        {
            const tqVariant oldMotion = motions[i];
            motions.removeAt(i);
            updateMotion(oldMotion, embedded);
            // The solver's data left the motion for the entity.
            const Members old(oldMotion);
            if (old.has("solverData"))
            {
                Members(newObject).setInteger("solverData", old.integer("solverData"));
            }
            tracker.replaceObject(oldMotion.m_object, nullptr, nullptr);
            return;
        }
    }
}
} // namespace tqCompat_tq400b1_tq400b2
