// The update step from "Tarqo-5.0.0-r1" to "Tarqo-5.1.0-r1": its class renames and its patch rows, in table
// order.

#include "Common/Compat/updates/tqCompatSteps.h"

#include "Common/Compat/tqTarqoAllClasses.h"

namespace tqCompat_tq500r1_tq510r1
{
namespace
{
// Describes one step of the file conversion purely as data: no row names a version function, so
// the patch kind and class name are all that a row says about its class. The exported Step leads
// to the step table, which joins the rename list, the patch rows and the class registry of the
// newer release.
typedef tqVersionRegistry R;
// Fills both signature fields of each class row below; the closing row alone holds 0 there.
const tqUint32 SIGNATURE_TO_COMPUTE = 0xFFFFFFFFu;

// Holds nothing but the closing pair of nulls, so this step renames no class; a new pair would go
// before it.
const R::RenameEntry s_renames[] = {{nullptr, nullptr}};

// The row with a null class name closes the table, so new rows belong above it.
const R::ClassPatch s_patches[] = {
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqaBoneAttachment", nullptr},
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
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqCustomAttributesAttribute",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqCustomAttributes", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_HOMOGENEOUS_ARRAYS, "tqxVertexBuffer", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbClipGenerator", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbClipTrigger", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbDemoConfig", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbGeneratorTransitionEffect", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbLookAtModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbPoseMatchingGenerator", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqpSerializedAgentNnEntry", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqpSimpleContactConstraintAtom", nullptr},
    {0, 0, 0, nullptr, nullptr}};

// The registry is that of 5.1.0-r1, the release this step converts to, not the one it reads.
R::StepTable s_stepTable = {s_renames, s_patches, &tqTarqo510r1Classes::ClassNameRegistry, nullptr};
} // namespace

// Has external linkage, unlike the tables above, and shares its name with the other steps; the
// enclosing namespace keeps them apart. Its second string is the first string of the step to
// 5.5.0-b1, which is how the two steps join.
R::VersionStep Step = {"Tarqo-5.0.0-r1", "Tarqo-5.1.0-r1", &s_stepTable, nullptr};
} // namespace tqCompat_tq500r1_tq510r1
