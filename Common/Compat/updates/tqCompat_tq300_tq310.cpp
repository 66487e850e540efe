// The update step from "Tarqo-3.0.0" to "Tarqo-3.1.0": its class renames and its patch rows, in table order.

#include "Common/Compat/updates/tqCompatSteps.h"

#include "Common/Compat/tqTarqoAllClasses.h"

namespace tqCompat_tq300_tq310
{
namespace
{
typedef tqVersionRegistry R;
const tqUint32 SIGNATURE_TO_COMPUTE = 0xFFFFFFFFu;

const R::RenameEntry s_renames[] = {
    {"tqDefaultExtractedMotion", "tqDefaultAnimatedReferenceFrame"},
    {"tqDeltaCompressedAnimation", "tqDeltaCompressedSkeletalAnimation"},
    {"tqDeltaCompressedAnimationQuantizationFormat", "tqDeltaCompressedSkeletalAnimationQuantizationFormat"},
    {"tqInterleavedAnimation", "tqInterleavedSkeletalAnimation"},
    {"tqWaveletCompressedAnimation", "tqWaveletSkeletalAnimation"},
    {"tqWaveletCompressedAnimationQuantizationFormat", "tqWaveletSkeletalAnimationQuantizationFormat"},
    {"tqAnimationTrack", "tqAnnotationTrack"},
    {"tqAnimationTrackAnnotation", "tqAnnotationTrackAnnotation"},
    {"tqExtractedMotion", "tqAnimatedReferenceFrame"},
    {nullptr, nullptr}};

const R::ClassPatch s_patches[] = {
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_IN_PLACE, "tqConstraintInstance", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqConstrainedSystemFilter", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqCharacterProxyCinfo", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_IN_PLACE, "tqWorldObject", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqPoweredHingeConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqPrismaticConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_IN_PLACE, "tqRagdollConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqStorageMeshShapeSubpartStorage", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_IN_PLACE, "tqWorldCinfo", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqMeshShapeSubpart", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqConvexPieceStreamData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqCylinderShape", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqKeyframedRigidMotion", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqMeshShape", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqClass", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqProperty", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqBlendingMotor", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqSpringDamperMotor", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqStrongestMotor", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqVelocityMotor", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqMotorController", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqSampledHeightFieldBase", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_IN_PLACE, "tqAnimationBinding", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqBone", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY | R::PATCH_FIX_VARIANTS, "tqBoneAttachment",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqDefaultExtractedMotion", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqDeltaCompressedAnimation", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqInterleavedAnimation", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_IN_PLACE, "tqMeshBinding", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqSkeleton", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqWaveletCompressedAnimation", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_IN_PLACE, "tqSkeletalAnimation", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqRigidAccumulator", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqSolverResults", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqVelocityAccumulator", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqRagdollInstance", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqRootLevelContainerNamedVariant",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqRootLevelContainer", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxMaterialTextureStage", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL | R::PATCH_FIX_VARIANTS, "tqxNode", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY | R::PATCH_FIX_VARIANTS, "tqxMaterial",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_HOMOGENEOUS_ARRAYS, "tqxVertexBuffer", nullptr},
    {0, 0, 0, nullptr, nullptr}};

R::StepTable s_stepTable = {s_renames, s_patches, &tqTarqo310Classes::ClassNameRegistry, nullptr};
} // namespace

R::VersionStep Step = {"Tarqo-3.0.0", "Tarqo-3.1.0", &s_stepTable, nullptr};
} // namespace tqCompat_tq300_tq310
