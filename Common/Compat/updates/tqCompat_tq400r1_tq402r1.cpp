// The update step from "Tarqo-4.0.0-r1" to "Tarqo-4.0.2-r1": its class renames, its patch rows in table
// order, their version functions and the step's own function, which first gives the named variants of
// root-level containers the renamed class names.

#include "Common/Compat/updates/tqCompatSteps.h"

#include <initializer_list>
#include <iterator>

#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Base/Reflection/Variant/tqVariant.h"
#include "Common/Compat/tqConversionLosses.h"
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

const char* const NO_SUCH_MEMBER = "4.0.2-r1 has no member that holds it";

// The behavior's root is the character's generator; the location goes to the tracker so that it
// follows the generator when a later step replaces it. The character's bones and axes went to a
// character setup of its own, which the behavior does not point to.
void updateCharacterData(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    const char* const moved[] = {"animationBoneInfo", "modelUpMS", "modelForwardMS", "modelRightMS",
                                 "ragdollBoneInfo"};
    tqVersionUtil::reportIfValuesLost(oldObject, moved, int(std::size(moved)),
                                      "4.0.2-r1 keeps it in a character setup, which the step does not make");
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

// The get-up modifier keeps only a duration, which no rule derives from a blend speed.
void updateGetUpModifier(tqVariant& oldObject, tqVariant&, tqObjectUpdateTracker&)
{
    tqVersionUtil::reportIfValueLost(oldObject, "blendSpeed",
                                     "4.0.2-r1 gives a duration, which no rule derives from it");
    const char* const gone[] = {"raycastLayer", "updateProxyPositionEvent", "animFrame", "ragdollFrame"};
    tqVersionUtil::reportIfValuesLost(oldObject, gone, int(std::size(gone)), NO_SUCH_MEMBER);
}

// Adding the ragdoll to the world and removing it is the ragdoll driver's business now, an object the
// step does not make.
void updateRigidBodyRagdollModifier(tqVariant& oldObject, tqVariant&, tqObjectUpdateTracker&)
{
    tqVersionUtil::reportIfValueLost(oldObject, "feedback", NO_SUCH_MEMBER);
    const char* const driven[] = {"addRagdollToWorld", "removeRagdollFromWorld"};
    tqVersionUtil::reportIfValuesLost(oldObject, driven, int(std::size(driven)),
                                      "4.0.2-r1 keeps it in a ragdoll driver, which the step does not make");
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
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbGetUpModifier", updateGetUpModifier},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbPoseMatchingModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbPoweredRagdollModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbRagdollDriverModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbRigidBodyRagdollControlData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbRigidBodyRagdollControlsModifier",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbRigidBodyRagdollModifier",
     updateRigidBodyRagdollModifier},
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
