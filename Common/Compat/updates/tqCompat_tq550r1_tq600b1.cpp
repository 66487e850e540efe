// The update step from "Tarqo-5.5.0-r1" to "Tarqo-6.0.0-b1": its class renames and its patch rows, in table
// order.

#include "Common/Compat/updates/tqCompatSteps.h"

#include "Common/Compat/tqTarqoAllClasses.h"

namespace tqCompat_tq550r1_tq600b1
{
namespace
{
typedef tqVersionRegistry R;
const tqUint32 SIGNATURE_TO_COMPUTE = 0xFFFFFFFFu;

const R::RenameEntry s_renames[] = {
    {"tqxVertexFormat", "tqxVertexDescription"},
    {"tqbModifierSequence", "tqbModifierList"},
    {"tqaSkeletalAnimation", "tqaAnimation"},
    {"tqaInterleavedSkeletalAnimation", "tqaInterleavedUncompressedAnimation"},
    {"tqaDeltaCompressedSkeletalAnimation", "tqaDeltaCompressedAnimation"},
    {"tqaWaveletSkeletalAnimation", "tqaWaveletCompressedAnimation"},
    {"tqaSplineSkeletalAnimation", "tqaSplineCompressedAnimation"},
    {"tqaSplineSkeletalAnimationTrackCompressionParams",
     "tqaSplineCompressedAnimationTrackCompressionParams"},
    {"tqaSplineSkeletalAnimationAnimationCompressionParams",
     "tqaSplineCompressedAnimationAnimationCompressionParams"},
    {"tqaDeltaCompressedSkeletalAnimationQuantizationFormat",
     "tqaDeltaCompressedAnimationQuantizationFormat"},
    {"tqaWaveletSkeletalAnimationCompressionParams", "tqaWaveletCompressedAnimationCompressionParams"},
    {"tqaWaveletSkeletalAnimationQuantizationFormat", "tqaWaveletCompressedAnimationQuantizationFormat"},
    {nullptr, nullptr}};

const R::ClassPatch s_patches[] = {
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY | R::PATCH_FIX_VARIANTS, "tqaBoneAttachment",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqRootLevelContainer", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqRootLevelContainerNamedVariant",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY | R::PATCH_FIX_VARIANTS, "tqxMaterial",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxAttribute", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxAttributeGroup", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxNode", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxMesh", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxMeshSection", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxMeshUserChannelInfo", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxAttributeHolder", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqCustomAttributesAttribute",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqCustomAttributes", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY | R::PATCH_FIX_VARIANTS,
     "tqxMaterialTextureStage", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqxMaterialEffect", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_HOMOGENEOUS_ARRAYS, "tqxVertexBuffer", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqaAnnotationTrack", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqxVertexFormat", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqxVertexP4N4C1T2", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqxVertexP4N4T4B4C1T2", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqpTriSampledHeightFieldBvTreeShape",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqpBvTreeShape", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqpEntity", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqpSampledHeightFieldShape", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqpRagdollMotorConstraintAtom", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqpRagdollConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqpRagdollConstraintDataAtoms", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqpCollidableBoundingVolumeData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqpCollidable", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqpWorldObject", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqpSerializedAgentNnEntry", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqpExtendedMeshShape", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqpExtendedMeshShapeShapesSubpart", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqbAdditiveBinaryBlenderGenerator", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqbBinaryBlenderGenerator", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqbVariableSetVariable", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqbVariableSet", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqbVariableSetTarget", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbRigidBodyRagdollModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbMoveBoneTowardTargetModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbTargetRigidBodyModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbPoweredRagdollModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbAttachmentSetup", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbConstrainRigidBodyModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbPositionRelativeSelectorGenerator",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbAttachmentModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbAttachmentModifierAttachmentProperties",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbReachModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbDelayedModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbFaceTargetModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbBlenderGenerator", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbBlendingTransitionEffect", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbCheckRagdollSpeedModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbClipGenerator", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqVariableTweakingHelper", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbFootIkControlData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbFootIkControlsModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbGeneratorTransitionEffect", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbLookAtModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbBehaviorGraphData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbCharacter", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbTarget", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbFootIkModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbStateMachine", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbReachTowardTargetModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbBehaviorGraph", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbNode", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbFootIkGains", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqbVariableInfo", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqaMeshBinding", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqaAnimationBinding", nullptr},
    {0, 0, 0, nullptr, nullptr}};

R::StepTable s_stepTable = {s_renames, s_patches, &tqTarqo600b1Classes::ClassNameRegistry, nullptr};
} // namespace

R::VersionStep Step = {"Tarqo-5.5.0-r1", "Tarqo-6.0.0-b1", &s_stepTable, nullptr};
} // namespace tqCompat_tq550r1_tq600b1
