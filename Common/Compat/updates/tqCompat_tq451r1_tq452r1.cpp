// The update step from "Tarqo-4.5.1-r1" to "Tarqo-4.5.2-r1": its class renames and its patch rows, in table
// order.

#include "Common/Compat/updates/tqCompatSteps.h"

#include "Common/Compat/tqTarqoAllClasses.h"

namespace tqCompat_tq451r1_tq452r1
{
namespace
{
typedef tqVersionRegistry R;
const tqUint32 SIGNATURE_TO_COMPUTE = 0xFFFFFFFFu;

const R::RenameEntry s_renames[] = {{nullptr, nullptr}};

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
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxMesh", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxMeshSection", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxMeshUserChannelInfo", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxAttributeHolder", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_HOMOGENEOUS_ARRAYS, "tqxVertexBuffer", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqVersioningExceptionsArray", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqVersioningExceptionsArrayVersioningException", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqRemoveTerminalsMosaModifier", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqMosaModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbBehavior", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbCharacter", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbCharacterFakeQueue", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbClipGenerator", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbClipTrigger", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbContext", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbGeneratorOutput", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbSequence", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbStateMachine", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbStateMachineStateInfo", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqbStateMachineActiveTransitionInfo",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqbStateMachineTransitionInfo", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbFootIkControlData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbFootIkControlsModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbHandIkControlNormalData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbHandIkControlPositionData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbPoweredRagdollControlData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbPoweredRagdollControlsModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbPoweredRagdollModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbRigidBodyRagdollControlData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbRigidBodyRagdollControlsModifier",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbRigidBodyRagdollModifier", nullptr},
    {0, 0, 0, nullptr, nullptr}};

R::StepTable s_stepTable = {s_renames, s_patches, &tqTarqo452r1Classes::ClassNameRegistry, nullptr};
} // namespace

R::VersionStep Step = {"Tarqo-4.5.1-r1", "Tarqo-4.5.2-r1", &s_stepTable, nullptr};
} // namespace tqCompat_tq451r1_tq452r1
