// The update step from "Tarqo-3.3.0-a2" to "Tarqo-3.3.0-b1": its class renames, its patch rows in table
// order and their version functions. Release 3.3.0-b1 gave the motors a common base with a force range
// (minForce, maxForce); the version functions fill it from each motor's old limits.

#include "Common/Compat/updates/tqCompatSteps.h"

#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Compat/tqTarqoAllClasses.h"
#include "Common/Compat/tqVersionMemberValues.h"
#include "Common/Compat/tqVersionUtil.h"

namespace tqCompat_tq330a2_tq330b1
{
namespace
{
// Three constraint motors get their new force range here, while the other classes are handled by
// flags alone. The position motor has its single limit mirrored around zero; the velocity and
// spring-damper motors share a function that carries over two separate limits. s_patches ties
// these functions to class names, s_stepTable adds the rename list and the target's class name
// registry, and Step labels the result with its two versions.
typedef tqVersionRegistry R;
// Rows that convert a class carry this value in both signature fields; the PATCH_REMOVE rows carry
// 0 instead.
const tqUint32 SIGNATURE_TO_COMPUTE = 0xFFFFFFFFu;

// Asks typedMember for a real, which leaves callers with one isOk test for each member before they
// use asReal.
tqMemberAccess realMember(const tqVariant& object, const char* name)
{
    return tqVersionMembers::typedMember(object, name, tqClassMember::TYPE_REAL);
}

// The position motor's one limit was symmetric.
void updatePositionMotor(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    // Both versions have a member called maxForce, so the object passed in decides whether the old
    // limit or the new upper bound is meant.
    tqMemberAccess oldMax = realMember(oldObject, "maxForce");
    tqMemberAccess newMin = realMember(newObject, "minForce");
    tqMemberAccess newMax = realMember(newObject, "maxForce");
    // All three members are required before either bound is written, so the range is never
    // mirrored on one side only.
    if (oldMax.isOk() && newMin.isOk() && newMax.isOk())
    {
        // An old limit of 50 becomes the range -50 to 50.
        const tqReal limit = oldMax.asReal();
        newMin.asReal() = -limit;
        newMax.asReal() = limit;
    }
}

// Serves two motor classes whose limits were already separate. No sign is changed here, unlike in
// updatePositionMotor: maxNegForce is handed over as it stands to become minForce.
void updateMotorWithForceLimits(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqVersionUtil::copyMember(oldObject, "maxNegForce", newObject, "minForce");
    tqVersionUtil::copyMember(oldObject, "maxPosForce", newObject, "maxForce");
}

// Only the null end entry is present: every class keeps its name in this step.
const R::RenameEntry s_renames[] = {{nullptr, nullptr}};

// The common base tqConstraintMotor has a manual row without a function, so the range is filled
// through the rows of the three concrete motors. A new motor class with old limits would need its
// own row and function, placed above the closing row of zeros.
const R::ClassPatch s_patches[] = {
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqPositionConstraintMotor",
     updatePositionMotor},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqVelocityConstraintMotor",
     updateMotorWithForceLimits},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqSpringDamperConstraintMotor",
     updateMotorWithForceLimits},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqPoweredChainData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqPoweredChainDataConstraintInfo", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqConstraintChainDriverDataTarget", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqConstraintChainDriverData", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqTriPatchTriangle", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqConstraintMotor", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqBoneAttachment", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqRootLevelContainer", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqRootLevelContainerNamedVariant",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxMaterial", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxMaterialTextureStage", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxAttribute", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxAttributeGroup", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxNode", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_HOMOGENEOUS_ARRAYS, "tqxVertexBuffer", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqPackfileHeader", nullptr},
    {0, 0, 0, nullptr, nullptr}};

R::StepTable s_stepTable = {s_renames, s_patches, &tqTarqo330b1Classes::ClassNameRegistry, nullptr};
} // namespace

R::VersionStep Step = {"Tarqo-3.3.0-a2", "Tarqo-3.3.0-b1", &s_stepTable, nullptr};
} // namespace tqCompat_tq330a2_tq330b1
