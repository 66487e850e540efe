// The update step from "Tarqo-4.0.0-r1" to "Tarqo-4.0.2-r1": its class renames, its patch rows in table
// order, their version functions and the step's own function, which first gives the named variants of
// root-level containers the renamed class names.

#include "Common/Compat/updates/tqCompatSteps.h"

#include <initializer_list>

#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Base/Reflection/Variant/tqVariant.h"
#include "Common/Compat/tqTarqoAllClasses.h"
#include "Common/Compat/tqVersionMemberValues.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Serialize/Packfile/tqObjectUpdateTracker.h"

namespace tqCompat_tq400r1_tq402r1
{
namespace
{
typedef tqVersionRegistry R;
const tqUint32 SIGNATURE_TO_COMPUTE = 0xFFFFFFFFu;

void updateBlendingTransitionEffect(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqInt64 flags = 0;
    if (tqVersionMembers::readInteger(tqMemberAccess(oldObject, "flags"), flags))
    {
        tqVersionMembers::writeInteger(tqMemberAccess(newObject, "flags"), flags);
    }
}

// The behavior's root is the character's generator; the location goes to the tracker so that it
// follows the generator when a later step replaces it.
void updateCharacterData(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    tqMemberAccess from(oldObject, "generator");
    tqMemberAccess to(newObject, "rootGenerator");
    if (!from.isOk() || !to.isOk() || from.getClassMember().getType() != tqClassMember::TYPE_POINTER ||
        to.getClassMember().getType() != tqClassMember::TYPE_POINTER)
    {
        return;
    }
    tracker.objectPointedBy(from.asPointer(), &to.asPointer());
}

// The gains moved into a struct of their own.
void updateFootIkModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    const tqVariant newGains = tqVersionMembers::embeddedStruct(newObject, "gains");
    for (const char* name : {"onOffGain", "ascendingGain", "standAscendingGain", "descendingGain"})
    {
        tqVersionUtil::copyMember(oldObject, name, newGains, name);
    }
}

const R::RenameEntry s_renames[] = {{"tqbModifiedGenerator", "tqbModifierGenerator"},
                                    {"tqbCharacterData", "tqbBehavior"},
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
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbBinaryBlenderGenerator", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbBlenderGenerator", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbBlendingTransitionEffect",
     updateBlendingTransitionEffect},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbCharacterData", updateCharacterData},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbClipGenerator", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbClipTrigger", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbEvent", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbFootIkModifier", updateFootIkModifier},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbGetUpModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbPoseMatchingModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbPoweredRagdollModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbRagdollDriverModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbRigidBodyRagdollControlData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbRigidBodyRagdollControlsModifier",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbRigidBodyRagdollModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbStateMachine", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbStateMachineStateInfo", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbStateMachineTransitionInfo", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbVariableSet", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbVariableSetTarget", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbVariableSetVariable", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqbFootPoseExtractionModifier", nullptr},
    {0, 0, 0, nullptr, nullptr}};

R::StepTable s_stepTable = {s_renames, s_patches, &tqTarqo402r1Classes::ClassNameRegistry, nullptr};
} // namespace

// The step's own function: the named variants first, then the step's table.
tqResult update(tqArray<tqVariant>& objects, tqObjectUpdateTracker& tracker);

R::VersionStep Step = {"Tarqo-4.0.0-r1", "Tarqo-4.0.2-r1", &s_stepTable, update};

tqResult update(tqArray<tqVariant>& objects, tqObjectUpdateTracker& tracker)
{
    return tqVersionUtil::renameVariantsThenApplyStep(objects, tracker, Step);
}
} // namespace tqCompat_tq400r1_tq402r1
