// The update step from "Tarqo-3.2.0" to "Tarqo-3.3.0-a2": its class renames, its patch rows in table order
// and their version function.

#include "Common/Compat/updates/tqCompatSteps.h"

#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Compat/tqConversionLosses.h"
#include "Common/Compat/tqTarqoAllClasses.h"

namespace tqCompat_tq320_tq330a2
{
namespace
{
// A malleable constraint's tau is carried into strength here, and the rest of the step is stated
// as data. s_renames and s_patches are gathered in s_stepTable together with the class name
// registry of the target release, and Step pairs that table with its two version names. A row acts
// through its flags and, where its last field is set, through a version function that gets the old
// object, the new object and the tracker. The malleable constraint's row is the one that has such
// a function.
typedef tqVersionRegistry R;
const tqUint32 SIGNATURE_TO_COMPUTE = 0xFFFFFFFFu;

// The malleable constraint's tau became its strength; its damping has no counterpart.
void updateMalleableConstraintData(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    // Members are looked up by name at run time, so a misspelt or absent name shows up only as a
    // failed isOk.
    tqMemberAccess tau(oldObject, "tau");
    tqMemberAccess strength(newObject, "strength");
    // isOk comes first in the chain, so the member's type is asked for only once both lookups have
    // succeeded. If a test fails, strength is left as it was.
    if (tau.isOk() && strength.isOk() && tau.getClassMember().getType() == tqClassMember::TYPE_REAL &&
        strength.getClassMember().getType() == tqClassMember::TYPE_REAL)
    {
        // The value passes unscaled: a tau of 0.6 gives a strength of 0.6.
        strength.asReal() = tau.asReal();
    }
    // This stands outside the test above, so damping is looked at even when tau could not be
    // carried over.
    tqVersionUtil::reportIfValueLost(oldObject, "damping", "3.3.0-a2 has no member that holds it");
}

// The list holds just its null end entry, so no class changes its name in this step.
const R::RenameEntry s_renames[] = {{nullptr, nullptr}};

// The table is handed on without a count, so the row of zeros and nulls must stay last and new
// rows go above it.
const R::ClassPatch s_patches[] = {
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqRagdollConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqMalleableConstraintData",
     updateMalleableConstraintData},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqConstraintInstance", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqVelocityConstraintMotor", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqMultiSphereShape", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqMultiThreadLock", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqBoneAttachment", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqRootLevelContainer", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqRootLevelContainerNamedVariant",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxMaterial", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxMaterialTextureStage", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_HOMOGENEOUS_ARRAYS, "tqxVertexBuffer", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL | R::PATCH_FIX_VARIANTS, "tqxAttribute",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL | R::PATCH_FIX_VARIANTS, "tqxAttributeGroup",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL | R::PATCH_FIX_VARIANTS, "tqxNode", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqPackfileHeader", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqxAnimatedFloat", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqxAnimatedMatrix", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqxAnimatedVector", nullptr},
    {0, 0, 0, nullptr, nullptr}};

R::StepTable s_stepTable = {s_renames, s_patches, &tqTarqo330a2Classes::ClassNameRegistry, nullptr};
} // namespace

R::VersionStep Step = {"Tarqo-3.2.0", "Tarqo-3.3.0-a2", &s_stepTable, nullptr};
} // namespace tqCompat_tq320_tq330a2
