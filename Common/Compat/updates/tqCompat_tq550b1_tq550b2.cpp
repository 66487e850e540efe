// The update step from "Tarqo-5.5.0-b1" to "Tarqo-5.5.0-b2": its class renames and its patch rows, in table
// order, and the version functions of the classes whose members 5.5.0-b2 renamed: the height-field tree
// shape's child container, the catch-fall modifier's direction of fall and the rotation speed, now in
// degrees.

#include "Common/Compat/updates/tqCompatSteps.h"

#include "Common/Compat/tqTarqoAllClasses.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Compat/updates/tqCompat_tq500b1_tq610r1Fields.h"

namespace tqCompat_tq550b1_tq550b2
{
namespace
{
typedef tqVersionRegistry R;
const tqUint32 SIGNATURE_TO_COMPUTE = 0xFFFFFFFFu;

// The factor that the next release's own conversions use, so that converted files match its output.
const tqReal DEGREES_PER_RADIAN = 57.295776f;

// The child container holds the child shape's pointer, which the tracker must know at its new place.
void updateTriSampledHeightFieldBvTreeShape(tqVariant& oldObject, tqVariant& newObject,
                                            tqObjectUpdateTracker& tracker)
{
    tqCompat_tq500b1_tq610r1::copyStructMember(oldObject, "child", newObject, "childContainer", tracker);
}

// The ragdoll bone axes and the bone index that give the direction of fall are named after it now, and
// the hands bend by a distance where they bent by a length.
void updateCatchFallModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    const char* const renamed[][2] = {
        {"ragdollBoneForwardLS", "directionOfFallForwardLS"},
        {"ragdollBoneRightLS", "directionOfFallRightLS"},
        {"ragdollBoneUpLS", "directionOfFallUpLS"},
        {"handsBendLength", "handsBendDistance"},
        {"catchFallDirectionRagdollBoneIndex", "directionOfFallRagdollBoneIndex"}};
    for (const auto& pair : renamed)
    {
        tqVersionUtil::copyMember(oldObject, pair[0], newObject, pair[1]);
    }
}

void updateRotateCharacterModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqReal radians = 0.0f;
    if (tqCompat_tq500b1_tq610r1::readReal(oldObject, "radiansPerSecond", radians))
    {
        tqCompat_tq500b1_tq610r1::writeReal(newObject, "degreesPerSecond", radians * DEGREES_PER_RADIAN);
    }
}

const R::RenameEntry s_renames[] = {{nullptr, nullptr}};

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
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbBlenderGenerator", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbCatchFallModifier",
     &updateCatchFallModifier},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbClipGenerator", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbFootIkModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbFootIkModifierInternalLegData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbFootIkModifierLeg", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbGeneratorOutput", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbRotateCharacterModifier",
     &updateRotateCharacterModifier},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqpMosaCode", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqpTriSampledHeightFieldCollection",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqpTriSampledHeightFieldBvTreeShape",
     &updateTriSampledHeightFieldBvTreeShape},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqaSkeletalAnimation", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqaSplineSkeletalAnimationCompressionParams", nullptr},
    {0, 0, 0, nullptr, nullptr}};

R::StepTable s_stepTable = {s_renames, s_patches, &tqTarqo550b2Classes::ClassNameRegistry, nullptr};
} // namespace

R::VersionStep Step = {"Tarqo-5.5.0-b1", "Tarqo-5.5.0-b2", &s_stepTable, nullptr};
} // namespace tqCompat_tq550b1_tq550b2
