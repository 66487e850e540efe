// The update step from "Tarqo-5.0.0-b1" to "Tarqo-5.0.0-r1": its class renames and its patch rows, in table
// order, and the version functions of the pose matching generator, whose mode enum was renamed, and of
// the agent entry, whose endian check word became a buffer of its bytes.

#include "Common/Compat/updates/tqCompatSteps.h"

#include "Common/Compat/tqTarqoAllClasses.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Compat/updates/tqCompat_tq500b1_tq610r1Fields.h"

namespace tqCompat_tq500b1_tq500r1
{
namespace
{
typedef tqVersionRegistry R;
// Fills both signature columns of each row that keeps its class; the PATCH_REMOVE rows and the
// closing row carry 0 there instead.
const tqUint32 SIGNATURE_TO_COMPUTE = 0xFFFFFFFFu;

using namespace tqCompat_tq500b1_tq610r1;

// Carries the mode over as a plain number, since the member is called "mode" on both sides.
// readUint and writeUint each look up the member's width in their own object, so a mode of 2
// arrives as 2 even where the two widths differ.
void updatePoseMatchingGenerator(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    // This 0 never reaches the new object: the write below happens only after a successful read
    // has replaced it.
    tqUint32 mode = 0;
    // When the old object has no integer member of that name, the new mode stays as the step left
    // it before this call.
    if (readUint(oldObject, "mode", mode))
    {
        writeUint(newObject, "mode", mode);
    }
}

// The word's four bytes, in the order the file holds them, are the buffer's.
void updateSerializedAgentNnEntry(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    // The bytes are copied under a new member name rather than stored as a number. Through
    // writeUint, a buffer declared as four one-byte elements would give integerElement a size of 4
    // / 4 = 1, and one call would fill a single element instead of the whole buffer.
    tqVersionUtil::copyMember(oldObject, "endianCheck", newObject, "endianCheckBuffer");
}

// Pairs of old and new class name. The step table takes the array without a count, so the pair of
// null pointers marks its end and new pairs go before it. A renamed class keeps its old name in
// the patch rows: the row for "tqbBehavior" below is written that way, not as "tqbBehaviorGraph".
const R::RenameEntry s_renames[] = {{"tqbBehavior", "tqbBehaviorGraph"},
                                    {"tqbBehaviorData", "tqbBehaviorGraphData"},
                                    {"tqbBehaviorStringData", "tqbBehaviorGraphStringData"},
                                    {nullptr, nullptr}};

// Each row holds two signatures, the kind of patch, the class name and a version function, or null
// where the class needs none of its own. Just two rows here have a function: the agent entry, for
// its renamed check word, and the pose matching generator, for its mode. As with the renames no
// count is passed on, so the row with the null name has to stay last.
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
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqpRagdollConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqpRagdollLimitsData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqpRagdollConstraintDataAtoms", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqpRagdollLimitsDataAtoms", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqpConeLimitConstraintAtom", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqpExtendedMeshShape", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqpSampledHeightFieldShape", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqpSerializedAgentNnEntry",
     &updateSerializedAgentNnEntry},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqClass", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqClassMember", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqpSimulation", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqpWorld", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbBalanceModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbBalanceRadialSelectorGenerator", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbBehavior", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbCharacterData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbCharacterSetup", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbClipGenerator", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbCustomTestGenerator", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbCustomTestGeneratorStruck", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqbDrawPoseModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbFootIkModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbFootIkModifierLeg", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbMirrorModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbPoseMatchingGenerator",
     &updatePoseMatchingGenerator},
    {0, 0, 0, nullptr, nullptr}};

// Ties the renames and the patch rows to the class registry of 5.0.0-r1, the version this step
// leads to. It keeps pointers to the tables and not copies, which holds because they all have
// static storage duration.
R::StepTable s_stepTable = {s_renames, s_patches, &tqTarqo500r1Classes::ClassNameRegistry, nullptr};
} // namespace

// Defined outside the unnamed namespace, so it has external linkage and other sources can refer to
// it, while the tables and functions above stay private to this one. Its first name is the same
// text as the target of the step from 4.6.1-r1, so the two steps follow on from each other; a
// change to either string has to be made on both sides.
R::VersionStep Step = {"Tarqo-5.0.0-b1", "Tarqo-5.0.0-r1", &s_stepTable, nullptr};
} // namespace tqCompat_tq500b1_tq500r1
