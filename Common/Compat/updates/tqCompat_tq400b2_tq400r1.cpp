// The update step from "Tarqo-4.0.0-b2" to "Tarqo-4.0.0-r1": its class renames, its patch rows in table
// order and their version functions. Every shape without a row of its own takes the tqShape row, so an
// integer userData of any shape becomes a pointer-sized value here.

#include "Common/Compat/updates/tqCompatSteps.h"

#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Base/Reflection/Variant/tqVariant.h"
#include "Common/Compat/tqConversionLosses.h"
#include "Common/Compat/tqTarqoAllClasses.h"
#include "Common/Compat/tqVersionMemberValues.h"

namespace tqCompat_tq400b2_tq400r1
{
namespace
{
typedef tqVersionRegistry R;
const tqUint32 SIGNATURE_TO_COMPUTE = 0xFFFFFFFFu;

// The integer's value, widened with its sign, so that reading the new member as an integer gives it back.
void widenUserData(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqMemberAccess from(oldObject, "userData");
    tqMemberAccess to(newObject, "userData");
    tqInt64 value = 0;
    if (!to.isOk() || !tqVersionMembers::readInteger(from, value))
    {
        return;
    }
    if (to.getClassMember().getType() == tqClassMember::TYPE_POINTER &&
        to.getClassMember().getSizeInBytes() == int(sizeof(void*)))
    {
        to.asPointer() = reinterpret_cast<void*>(tqUlong(value));
        return;
    }
    tqVersionMembers::writeInteger(to, value);
}

// The lock of a loaded object is never held: it starts free, owned by no thread.
void resetLock(const tqVariant& lock)
{
    tqMemberAccess threadId(lock, "threadId");
    tqMemberAccess lockCount(lock, "lockCount");
    tqMemberAccess lockBitStack(lock, "lockBitStack");
    if (!threadId.isOk() || !lockCount.isOk() || !lockBitStack.isOk())
    {
        return;
    }
    tqVersionMembers::writeInteger(threadId, tqInt64(0xFFFFFFF1u));
    tqVersionMembers::writeInteger(lockCount, 0);
    tqVersionMembers::writeInteger(lockBitStack, 0);
}

void updateMultiThreadLock(tqVariant&, tqVariant& newObject, tqObjectUpdateTracker&)
{
    resetLock(newObject);
}

void updateWorldObject(tqVariant&, tqVariant& newObject, tqObjectUpdateTracker&)
{
    resetLock(tqVersionMembers::embeddedStruct(newObject, "multithreadLock"));
}

// The weight was a real that only ever told whether to compute it; a NaN counts as set.
void updateBlenderGenerator(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqMemberAccess from(oldObject, "autoComputeSecondGeneratorWeight");
    tqMemberAccess to(newObject, "autoComputeSecondGeneratorWeight");
    if (!from.isOk() || from.getClassMember().getType() != tqClassMember::TYPE_REAL)
    {
        return;
    }
    tqVersionMembers::writeInteger(to, from.asReal() == 0.0f ? 0 : 1);
}

// Of the old flags only FLAG_IGNORE_FROM_WORLD_FROM_MODEL (16) survives, as bit 0.
void updateBlendingTransition(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqInt64 flags = 0;
    if (tqVersionMembers::readInteger(tqMemberAccess(oldObject, "flags"), flags))
    {
        tqVersionMembers::writeInteger(tqMemberAccess(newObject, "flags"), (flags & 16) >> 4);
    }
}

// The reach weights moved down to the reach modifier; a hand IK modifier that reaches for nothing has no
// place for them.
void updateHandIkModifier(tqVariant& oldObject, tqVariant&, tqObjectUpdateTracker&)
{
    tqVersionUtil::reportIfValueLost(oldObject, "reachWeight", "4.0.0-r1 holds it in reach modifiers alone");
}

const R::RenameEntry s_renames[] = {{"tqbTransition", "tqbTransitionEffect"},
                                    {"tqbBlendingTransition", "tqbBlendingTransitionEffect"},
                                    {nullptr, nullptr}};

const R::ClassPatch s_patches[] = {
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqBoneAttachment", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqRootLevelContainer", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqRootLevelContainerNamedVariant",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxMaterial", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxAttribute", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxAttributeGroup", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxNode", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxMaterialTextureStage", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_HOMOGENEOUS_ARRAYS, "tqxVertexBuffer", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqCylinderShape", widenUserData},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqShape", widenUserData},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqWorldObject", updateWorldObject},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqMultiThreadLock", updateMultiThreadLock},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbBinaryBlenderGenerator", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbBlenderGeneratorChild", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbBlenderGenerator",
     updateBlenderGenerator},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbBlendingTransition",
     updateBlendingTransition},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbCharacterData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbClipGenerator", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbEvent", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbGetUpModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbReachModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbHandIkModifier", &updateHandIkModifier},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbPoseMatchingModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbStateMachine", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbStateMachineStateInfo", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbStateMachineTransitionInfo", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbVariableSet", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbNode", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbClipTrigger", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqbEventManager", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqbEventManagerName", nullptr},
    {0, 0, 0, nullptr, nullptr}};

R::StepTable s_stepTable = {s_renames, s_patches, &tqTarqo400r1Classes::ClassNameRegistry, nullptr};
} // namespace

R::VersionStep Step = {"Tarqo-4.0.0-b2", "Tarqo-4.0.0-r1", &s_stepTable, nullptr};
} // namespace tqCompat_tq400b2_tq400r1
