// The update step from "Tarqo-4.0.0-b1" to "Tarqo-4.0.0-b2": its class renames and its patch rows, in table
// order.

#include "Common/Compat/updates/tqCompatSteps.h"

#include "Common/Compat/tqTarqoAllClasses.h"

namespace tqCompat_tq400b1_tq400b2
{
namespace
{
typedef tqVersionRegistry R;
const tqUint32 SIGNATURE_TO_COMPUTE = 0xFFFFFFFFu;

const R::RenameEntry s_renames[] = {{"tqPoweredHingeConstraintData", "tqLimitedHingeConstraintData"},
                                    {"tqPoweredRagdollConstraintData", "tqRagdollConstraintData"},
                                    {nullptr, nullptr}};

const R::ClassPatch s_patches[] = {
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqWorldCinfo", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqCharacterProxyCinfo", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqVehicleDataWheelComponentParams", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqVehicleData", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqHingeConstraintDataConstraintBasisA", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqHingeConstraintDataConstraintBasisB", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqHingeLimitsDataConstraintBasisA", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqHingeLimitsDataConstraintBasisB", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqLimitedHingeConstraintDataConstraintBasisA", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqLimitedHingeConstraintDataConstraintBasisB", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqPrismaticConstraintDataConstraintBasisA", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqPrismaticConstraintDataConstraintBasisB", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqRagdollConstraintDataConstraintBasisA", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqRagdollConstraintDataConstraintBasisB", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqRagdollLimitsDataConstraintBasisA", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqRagdollLimitsDataConstraintBasisB", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqRelativeOrientationConstraintData", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqWheelConstraintDataConstraintBasisA", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqWheelConstraintDataConstraintBasisB", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqBallAndSocketConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqBallSocketChainData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqBreakableConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqConstraintInstance", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqGenericConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqHingeConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqPoweredHingeConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqLimitedHingeConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqHingeLimitsData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqMalleableConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqPointToPathConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqPointToPlaneConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqPoweredChainData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqPrismaticConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqPulleyConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqPoweredRagdollConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqRagdollConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqRagdollLimitsData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqStiffSpringChainData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqStiffSpringConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqWheelConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqConstraintMotor", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqMotionState", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqShapePhantom", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqBoxMotion", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqKeyframedRigidMotion", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqSphereMotion", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqRigidMotion", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqMotion", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqEntity", nullptr},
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
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqPackfileSectionHeader", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbBlendingTransition", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbPoweredRagdollModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbRigidBodyRagdollModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbStateMachine", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbVariableSetTarget", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbVariableSet", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbVariableSetVariable", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqbRigidBodyRagdollModifierControlData", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqbSharedModifier", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqbSharedGenerator", nullptr},
    {0, 0, 0, nullptr, nullptr}};

R::StepTable s_stepTable = {s_renames, s_patches, &tqTarqo400b2Classes::ClassNameRegistry, nullptr};
} // namespace

R::VersionStep Step = {"Tarqo-4.0.0-b1", "Tarqo-4.0.0-b2", &s_stepTable, nullptr};
} // namespace tqCompat_tq400b1_tq400b2
