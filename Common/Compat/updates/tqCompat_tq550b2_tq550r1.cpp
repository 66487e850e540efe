// The update step from "Tarqo-5.5.0-b2" to "Tarqo-5.5.0-r1": its class renames and its patch rows, in table
// order and their version functions. Release 5.5.0-r1 stores the foot IK knee limits and the look-at
// angles in degrees instead of cosines and radians, and renamed a few gains.

#include <cmath>

#include "Common/Compat/updates/tqCompatSteps.h"

#include "Common/Compat/tqTarqoAllClasses.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Compat/updates/tqCompat_tq500b1_tq610r1Fields.h"

namespace tqCompat_tq550b2_tq550r1
{
namespace
{
typedef tqVersionRegistry R;
const tqUint32 SIGNATURE_TO_COMPUTE = 0xFFFFFFFFu;

using namespace tqCompat_tq500b1_tq610r1;

// The release's own single-precision constants, kept so that converted files match its output.
const tqReal PI = 3.1415927f;
const tqReal DEGREES_PER_RADIAN = 57.295776f;

// A cosine of magnitude 1 or more is clamped to the nearer end of the angle range rather than given to
// acos, which would answer NaN.
tqReal kneeAngleDegrees(tqReal cosine)
{
    tqReal angle = 0.0f;
    if (std::fabs(cosine) < 1.0f)
    {
        angle = std::acos(cosine);
    }
    else
    {
        angle = cosine > 0.0f ? 0.0f : PI;
    }
    return angle * DEGREES_PER_RADIAN;
}

int convertLegKneeAngles(tqVariant& oldLeg, tqVariant& newLeg, void*)
{
    tqReal cosine = 0.0f;
    if (readReal(oldLeg, "cosineMaxKneeAngle", cosine))
    {
        writeReal(newLeg, "maxKneeAngleDegrees", kneeAngleDegrees(cosine));
    }
    if (readReal(oldLeg, "cosineMinKneeAngle", cosine))
    {
        writeReal(newLeg, "minKneeAngleDegrees", kneeAngleDegrees(cosine));
    }
    return 0;
}

void convertFootIkGains(const tqVariant& oldGains, const tqVariant& newGains)
{
    tqReal gain = 0.0f;
    if (readReal(oldGains, "pelvisFeedbackGain", gain))
    {
        writeReal(newGains, "worldFromModelFeedbackGain", gain);
    }
}

void updateFootIkControlsModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    convertFootIkGains(structMember(structMember(oldObject, "controlData"), "gains"),
                       structMember(structMember(newObject, "controlData"), "gains"));
}

void updateFootIkModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    tqVersionUtil::forEachElementPair(tqMemberAccess(oldObject, "legs"), tqMemberAccess(newObject, "legs"),
                                      &convertLegKneeAngles, &tracker);
    convertFootIkGains(structMember(oldObject, "gains"), structMember(newObject, "gains"));
}

void updateJigglerGroup(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqUint32 alignMode = 0;
    if (readUint(oldObject, "alignMode", alignMode))
    {
        writeUint(newObject, "rotateBonesForSkinning", alignMode != 0 ? 1u : 0u);
    }
}

void updateLookAtModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqVersionUtil::copyMember(oldObject, "targetGain", newObject, "newTargetGain");
    tqVersionUtil::copyMember(oldObject, "lookAtGain", newObject, "onOffGain");
    tqReal radians = 0.0f;
    if (readReal(oldObject, "lookAtLimit", radians))
    {
        writeReal(newObject, "limitAngleDegrees", radians * DEGREES_PER_RADIAN);
    }
    if (readReal(oldObject, "lookUpAngle", radians))
    {
        writeReal(newObject, "lookUpAngleDegrees", radians * DEGREES_PER_RADIAN);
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
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbDemoConfig", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbFootIkControlData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbFootIkControlsModifier",
     &updateFootIkControlsModifier},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqbFootIkGains", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbFootIkModifier", &updateFootIkModifier},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbFootIkModifierLeg", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbGetUpModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbJigglerGroup", &updateJigglerGroup},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbKeyframeBonesModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbLookAtModifier", &updateLookAtModifier},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbRotateCharacterModifier", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqbRotateTranslateModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbCatchFallModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbCatchFallModifierHand", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbHandIkModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbHandIkModifierHand", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbReachModifier", nullptr},
    {0, 0, 0, nullptr, nullptr}};

R::StepTable s_stepTable = {s_renames, s_patches, &tqTarqo550r1Classes::ClassNameRegistry, nullptr};
} // namespace

R::VersionStep Step = {"Tarqo-5.5.0-b2", "Tarqo-5.5.0-r1", &s_stepTable, nullptr};
} // namespace tqCompat_tq550b2_tq550r1
