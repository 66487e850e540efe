// The update step from "Tarqo-4.0.0-r1" to "Tarqo-4.0.2-r1": its class renames and its patch rows, in table
// order.

#include "Common/Compat/updates/tqCompatSteps.h"

#include "Common/Compat/tqTarqoAllClasses.h"

namespace tqCompat_tq400r1_tq402r1
{
namespace
{
typedef tqVersionRegistry R;
const tqUint32 SIGNATURE_TO_COMPUTE = 0xFFFFFFFFu;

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
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbBlendingTransitionEffect", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbCharacterData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbClipGenerator", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbClipTrigger", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbEvent", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbFootIkModifier", nullptr},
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

R::VersionStep Step = {"Tarqo-4.0.0-r1", "Tarqo-4.0.2-r1", &s_stepTable, nullptr};
} // namespace tqCompat_tq400r1_tq402r1
