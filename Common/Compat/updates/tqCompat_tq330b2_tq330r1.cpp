// The update step from "Tarqo-3.3.0-b2" to "Tarqo-3.3.0-r1": its class renames and its patch rows, in table
// order.

#include "Common/Compat/updates/tqCompatSteps.h"

#include "Common/Compat/tqTarqoAllClasses.h"

namespace tqCompat_tq330b2_tq330r1
{
namespace
{
// This step is pure data: no row has a version function and Step has no function of its own, so
// what happens to a class follows from its row's flags alone. s_stepTable joins the two lists with
// the target's class name registry, and Step adds the version names.
typedef tqVersionRegistry R;
const tqUint32 SIGNATURE_TO_COMPUTE = 0xFFFFFFFFu;

// No class is renamed, which leaves only the null end entry.
const R::RenameEntry s_renames[] = {{nullptr, nullptr}};

// Eight rows ask for PATCH_FIX_VARIANTS and tqxVertexBuffer for PATCH_FIX_HOMOGENEOUS_ARRAYS; the
// row of zeros closes the table.
const R::ClassPatch s_patches[] = {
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
    {0, 0, 0, nullptr, nullptr}};

R::StepTable s_stepTable = {s_renames, s_patches, &tqTarqo330r1Classes::ClassNameRegistry, nullptr};
} // namespace

R::VersionStep Step = {"Tarqo-3.3.0-b2", "Tarqo-3.3.0-r1", &s_stepTable, nullptr};
} // namespace tqCompat_tq330b2_tq330r1
