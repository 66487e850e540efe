// The update step from "Tarqo-5.5.0-b2" to "Tarqo-5.5.0-r1": its class renames and its patch rows, in table
// order and their version functions. Release 5.5.0-r1 stores the foot IK knee limits, the hand IK elbow
// limits and the look-at angles in degrees instead of cosines and radians, renamed a few gains, and gave
// the reach modifier an array of hands.

#include <cmath>

#include "Common/Compat/updates/tqCompatSteps.h"

#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Compat/tqConversionLosses.h"
#include "Common/Compat/tqTarqoAllClasses.h"
#include "Common/Compat/tqVersionMemberValues.h"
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

// The reach modifier of 5.5.0-b2 holds its two hands in parallel two-element members.
const int NUM_REACH_HANDS = 2;
const char* const NO_SUCH_MEMBER = "5.5.0-r1 has no member that holds it";

// A limit angle given by its cosine, in degrees. A cosine of magnitude 1 or more is clamped to the
// nearer end of the angle range rather than given to acos, which would answer NaN.
tqReal limitAngleDegrees(tqReal cosine)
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

// A pair of limits given by their cosines becomes the pair of their angles in degrees.
void convertLimitAngles(const tqVariant& oldObject, const char* maxCosine, const char* minCosine,
                        const tqVariant& newObject, const char* maxDegrees, const char* minDegrees)
{
    tqReal cosine = 0.0f;
    if (readReal(oldObject, maxCosine, cosine))
    {
        writeReal(newObject, maxDegrees, limitAngleDegrees(cosine));
    }
    if (readReal(oldObject, minCosine, cosine))
    {
        writeReal(newObject, minDegrees, limitAngleDegrees(cosine));
    }
}

int convertLegKneeAngles(tqVariant& oldLeg, tqVariant& newLeg, void*)
{
    convertLimitAngles(oldLeg, "cosineMaxKneeAngle", "cosineMinKneeAngle", newLeg, "maxKneeAngleDegrees",
                       "minKneeAngleDegrees");
    return 0;
}

// The elbow limits turn from cosines into degrees as the knee limits do.
int convertHandElbowAngles(tqVariant& oldHand, tqVariant& newHand, void*)
{
    convertLimitAngles(oldHand, "cosineMaxElbowAngle", "cosineMinElbowAngle", newHand, "maxElbowAngleDegrees",
                       "minElbowAngleDegrees");
    tqVersionUtil::reportIfValueLost(oldHand, "handIkTrackIndex", NO_SUCH_MEMBER);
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

// Control data and legs met as objects of their own are converted as their holders convert them.
void updateFootIkControlData(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    convertFootIkGains(structMember(oldObject, "gains"), structMember(newObject, "gains"));
}

void updateFootIkModifierLeg(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    convertLegKneeAngles(oldObject, newObject, nullptr);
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

void updateHandIkModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    tqVersionUtil::forEachElementPair(tqMemberAccess(oldObject, "hands"), tqMemberAccess(newObject, "hands"),
                                      &convertHandElbowAngles, &tracker);
}

void updateHandIkModifierHand(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    convertHandElbowAngles(oldObject, newObject, &tracker);
}

// The hands' bone indices become the bone indices of the new array of hands, whose other members start
// at their defaults. A disabled hand, the reference bones and the old gains have no counterpart.
void updateReachModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    tqMemberAccess hands(newObject, "hands");
    const tqClass* handClass = hands.isOk() ? hands.getClassMember().getStructClass() : nullptr;
    tqMemberAccess oldIndices(oldObject, "handIndex");
    if (handClass != nullptr && oldIndices.isOk() &&
        oldIndices.getClassMember().getCstyleArraySize() == NUM_REACH_HANDS)
    {
        char* storage = static_cast<char*>(
            tqVersionMembers::makeTrackedArray(hands, NUM_REACH_HANDS, TQ_MEMORY_CLASS_SERIALIZE, tracker));
        const tqInt32 stride = handClass->getObjectSize();
        for (int h = 0; storage != nullptr && h < NUM_REACH_HANDS; ++h)
        {
            const tqVariant hand(storage + std::ptrdiff_t(h) * stride, handClass);
            tqVersionUtil::writeDefaults(hand.m_object, stride, *handClass);
            tqUint32 index = 0;
            if (readUint(oldObject, "handIndex", index, h))
            {
                writeUint(hand, "boneIndex", index);
            }
        }
    }
    tqUint32 enabled = 1;
    for (int h = 0; h < NUM_REACH_HANDS; ++h)
    {
        tqUint32 e = 1;
        enabled &= readUint(oldObject, "isHandEnabled", e, h) ? (e != 0 ? 1u : 0u) : 1u;
    }
    if (enabled == 0)
    {
        tqVersionUtil::reportLostValue(oldObject.m_class->getName(), "isHandEnabled",
                                       "5.5.0-r1 reaches with every hand");
    }
    const char* const gone[] = {"moveGain",         "leaveGain",
                                "reachGain",        "reachReferenceBoneIdx",
                                "reachWeight",      "previousReachPointWS",
                                "previousNormalWS", "radarLocationRS"};
    for (const char* member : gone)
    {
        tqVersionUtil::reportIfValueLost(oldObject, member, NO_SUCH_MEMBER);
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
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbFootIkControlData",
     &updateFootIkControlData},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbFootIkControlsModifier",
     &updateFootIkControlsModifier},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqbFootIkGains", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbFootIkModifier", &updateFootIkModifier},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbFootIkModifierLeg",
     &updateFootIkModifierLeg},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbGetUpModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbJigglerGroup", &updateJigglerGroup},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbKeyframeBonesModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbLookAtModifier", &updateLookAtModifier},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbRotateCharacterModifier", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqbRotateTranslateModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbCatchFallModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbCatchFallModifierHand", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbHandIkModifier", &updateHandIkModifier},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbHandIkModifierHand",
     &updateHandIkModifierHand},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbReachModifier", &updateReachModifier},
    {0, 0, 0, nullptr, nullptr}};

R::StepTable s_stepTable = {s_renames, s_patches, &tqTarqo550r1Classes::ClassNameRegistry, nullptr};
} // namespace

R::VersionStep Step = {"Tarqo-5.5.0-b2", "Tarqo-5.5.0-r1", &s_stepTable, nullptr};
} // namespace tqCompat_tq550b2_tq550r1
