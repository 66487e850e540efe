// The update step from "Tarqo-6.0.0-b2" to "Tarqo-6.0.0-r1": its class renames and its patch rows, in table
// order and their version functions. Release 6.0.0-r1 quantises convex height fields to 8 bits, keeps
// local range constraints sorted by their particle, and renamed a few members of the behaviour and
// destruction classes.

#include <cstring>
#include <iterator>

#include "Common/Compat/updates/tqCompatSteps.h"

#include "Common/Base/Container/Array/tqArrayUtil.h"
#include "Common/Compat/tqConversionLosses.h"
#include "Common/Compat/tqTarqoAllClasses.h"
#include "Common/Compat/updates/tqCompatHeldClassRows.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Compat/updates/tqCompat_tq500b1_tq610r1Fields.h"

namespace tqCompat_tq600b2_tq600r1
{
namespace
{
typedef tqVersionRegistry R;
namespace H = tqCompatHeldClassRows;

using namespace tqCompat_tq500b1_tq610r1;

using tqVersionUtil::keepAsItIs;

void updateFootIkModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqVersionUtil::copyMember(structMember(oldObject, "gains"), "worldFromModelFeedbackUpDownBias",
                              structMember(newObject, "gains"), "errorUpDownBias");
}

void updatePoweredRagdollKeyframeInfo(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqVersionUtil::copyMember(oldObject, "keyframedRotation", newObject, "keyframedRotation");
}

void updatePositionRelativeSelectorGenerator(tqVariant& oldObject, tqVariant& newObject,
                                             tqObjectUpdateTracker&)
{
    tqVersionUtil::copyMember(oldObject, "targetRotation", newObject, "targetRotation");
}

// The keyframe data the modifier pointed to went with their class.
void updateMoveBoneTowardTargetModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqVersionUtil::copyMember(oldObject, "currentBoneRotationOut", newObject, "currentBoneRotationOut");
    tqVersionUtil::reportIfValueLost(oldObject, "keyframedDataContainer",
                                     "6.0.0-r1 has no member that holds it");
}

void updateSliceFracture(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqReal thickness = 0.0f;
    if (readReal(oldObject, "sliceThickness", thickness))
    {
        writeReal(newObject, "numSubparts", 1.0f / thickness);
    }
}

void updateDeformationController(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqVersionUtil::copyMember(oldObject, "deformationRestitution", newObject, "softness");
}

// The scale factors of the release: 2^-32 per height unit, and 255 / 2^32 for the map scale.
const tqReal HEIGHT_UNIT = 2.3283064e-10f;
const tqReal SCALE_UNIT = 5.9371814e-08f;

// Old and new forms share the object's memory (the row keeps it), so everything is read from the old
// form before the new one is written. The 8-bit heights go into the old storage, byte i over height
// i's first byte at the latest, so no height is overwritten before it is read; nothing is written when
// the arrays are not 32-bit and 8-bit heights.
void updateConvexHeightFieldShape(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    ArrayContents heights;
    tqVector4 scale(0.0f, 0.0f, 0.0f, 0.0f);
    tqMemberAccess oldHeights(oldObject, "heights");
    tqMemberAccess newHeights(newObject, "heights");
    if (!readArray(oldObject, "heights", heights) || heights.m_elementSize != 4 || !newHeights.isOk() ||
        newHeights.getClassMember().getType() != oldHeights.getClassMember().getType() ||
        newHeights.getClassMember().getArrayMemberSize() != 1)
    {
        return;
    }
    const tqBool hasScale = readVector(oldObject, "localToMapScale", scale);
    const tqInt32 oldCapacityAndFlags = oldHeights.getClassMember().getType() == tqClassMember::TYPE_ARRAY
                                            ? oldHeights.asArray<char>().m_capacityAndFlags
                                            : 0;
    tqUint8* bytes = static_cast<tqUint8*>(heights.m_data);
    for (tqInt32 i = 0; i < heights.m_size; ++i)
    {
        tqUint32 height;
        std::memcpy(&height, bytes + 4 * std::ptrdiff_t(i), sizeof(height));
        const tqReal quantised = tqReal(height) * HEIGHT_UNIT * 255.0f;
        bytes[i] = quantised >= 255.0f ? tqUint8(255) : tqUint8(quantised);
    }
    if (newHeights.getClassMember().getType() == tqClassMember::TYPE_ARRAY)
    {
        // The storage keeps its byte size: four 8-bit elements for each 32-bit one it had room for.
        tqArrayBase& array = newHeights.asArray<char>();
        const tqInt32 capacity = oldCapacityAndFlags & tqArrayBase::CAPACITY_MASK;
        array.m_data = heights.m_data;
        array.m_size = heights.m_size;
        array.m_capacityAndFlags =
            (oldCapacityAndFlags & tqArrayBase::FLAG_MASK) |
            (capacity > tqArrayBase::CAPACITY_MASK / 4 ? tqArrayBase::CAPACITY_MASK : 4 * capacity);
    }
    else
    {
        newHeights.asSimpleArray() = tqMemberAccess::SimpleArray(heights.m_data, heights.m_size);
    }
    if (hasScale)
    {
        tqVector4 newScale(0.0f, 0.0f, 0.0f, 0.0f);
        readVector(newObject, "localToMapScale", newScale);
        newScale.m_quad[3] = scale.m_quad[3] * SCALE_UNIT;
        writeVector(newObject, "localToMapScale", newScale);
    }
}

tqBool secondWordLess(const void* a, const void* b)
{
    tqUint32 x;
    tqUint32 y;
    std::memcpy(&x, static_cast<const char*>(a) + 4, 4);
    std::memcpy(&y, static_cast<const char*>(b) + 4, 4);
    return x < y;
}

// The constraints stay in the file's storage, now sorted by their second 32-bit word.
void updateLocalRangeConstraintSet(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    ArrayContents constraints;
    tqMemberAccess target(newObject, "localConstraints");
    if (!readArray(oldObject, "localConstraints", constraints) || !target.isOk() ||
        target.getClassMember().getArrayMemberSize() != constraints.m_elementSize ||
        constraints.m_elementSize < 8)
    {
        return;
    }
    shareArray(newObject, "localConstraints", constraints.m_data, constraints.m_size);
    if (constraints.m_size > 1)
    {
        quickSort(constraints.m_data, constraints.m_elementSize, 0, constraints.m_size - 1, &secondWordLess);
    }
}

const char* const NO_SUCH_MEMBER = "6.0.0-r1 has no member that holds it";

// Handles became local frames: the names of the frames are the names of the handles. What the modifier
// sensed last (its outputs) has no place of its own any more.
void updateSenseHandleModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqVersionUtil::copyMember(oldObject, "handleName", newObject, "localFrameName");
    tqVersionUtil::copyMember(oldObject, "sensorHandleName", newObject, "sensorLocalFrameName");
    const char* const gone[] = {"handlePositionOut", "handleRotationOut", "rigidBodyOut"};
    tqVersionUtil::reportIfValuesLost(oldObject, gone, int(std::size(gone)), NO_SUCH_MEMBER);
}

// The setup keeps only how an attachment blends in; where it attaches went to the modifier's handles.
void updateAttachmentSetup(tqVariant& oldObject, tqVariant&, tqObjectUpdateTracker&)
{
    const char* const gone[] = {"translationLS",     "rotationLS",        "name",
                                "attacherBoneIndex", "attacheeBoneIndex", "attacherRagdollBoneIndex",
                                "constrainInPlace"};
    tqVersionUtil::reportIfValuesLost(oldObject, gone, int(std::size(gone)), NO_SUCH_MEMBER);
}

// The modifier's list of attachment properties became one attachment: the events and the layer of the
// first properties are the modifier's own now. Further properties, and what the first held beyond
// those, have no counterpart.
void updateAttachmentModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    ArrayContents properties;
    if (!readArray(oldObject, "attachmentProperties", properties) || properties.m_size <= 0)
    {
        return;
    }
    tqMemberAccess array(oldObject, "attachmentProperties");
    const tqVariant first(properties.m_data, array.getClassMember().getStructClass());
    const char* const kept[] = {"sendToAttacherOnAttach", "sendToAttacheeOnAttach", "sendToAttacherOnDetach",
                                "sendToAttacheeOnDetach", "attacheeLayer"};
    for (const char* member : kept)
    {
        tqUint32 value = 0;
        if (first.m_class != nullptr && readUint(first, member, value))
        {
            writeUint(newObject, member, value);
        }
    }
    if (properties.m_size > 1)
    {
        tqVersionUtil::reportLostValue(oldObject.m_class->getName(), "attachmentProperties",
                                       "6.0.0-r1 keeps the first attachment's properties only");
    }
    if (first.m_class != nullptr)
    {
        const char* const gone[] = {"attacheeName",  "sensingRadius",          "attachmentSetupIndex",
                                    "attachEventId", "detachEventId",          "attacheePropertyKey",
                                    "sensingLayer",  "sensingRagdollBoneIndex"};
        tqVersionUtil::reportIfValuesLost(first, gone, int(std::size(gone)), NO_SUCH_MEMBER);
    }
}

const R::RenameEntry s_renames[] = {{nullptr, nullptr}};

// The held-class rows first, as in every step of these releases, then the step's own.
constexpr auto s_patches = H::join(
    H::containerRows(R::PATCH_FIX_VARIANTS), H::resourceHandleRow(R::PATCH_FIX_VARIANTS),
    H::sceneRows(H::row(R::PATCH_FIX_VARIANTS, "tqxMaterial"),
                 H::row(R::PATCH_FIX_VARIANTS, "tqxMaterialTextureStage")),
    H::vertexBufferRow(),
    std::to_array<H::Row>(
        {H::row(R::PATCH_MANUAL, "tqAabbUint32", &keepAsItIs),
         H::row(R::PATCH_COPY, "tqpEntity"),
         H::row(R::PATCH_COPY, "tqpExtendedMeshShape"),
         H::row(R::PATCH_COPY, "tqpExtendedMeshShapeShapesSubpart"),
         H::removed("tqpHandle"),
         H::removed("tqpHandleCollection"),
         H::row(R::PATCH_COPY, "tqpListShape"),
         H::row(R::PATCH_MANUAL, "tqpListShapeChildInfo"),
         H::row(R::PATCH_COPY, "tqaSkeleton"),
         H::removed("tqbAttachmentModifierAttachmentProperties"),
         H::row(R::PATCH_COPY, "tqbAttachmentSetup", &updateAttachmentSetup),
         H::row(R::PATCH_COPY, "tqbAttachmentModifier", &updateAttachmentModifier),
         H::row(R::PATCH_COPY, "tqbBehaviorGraph"),
         H::row(R::PATCH_COPY, "tqbCharacter"),
         H::row(R::PATCH_COPY, "tqbContext"),
         H::row(R::PATCH_COPY, "tqbDelayedModifier"),
         H::removed("tqbDetectMouseSpringModifier"),
         H::row(R::PATCH_MANUAL, "tqbFootIkGains"),
         H::row(R::PATCH_MANUAL, "tqbFootIkControlData"),
         H::row(R::PATCH_MANUAL, "tqbFootIkControlsModifier"),
         H::row(R::PATCH_COPY, "tqbFootIkModifier", &updateFootIkModifier),
         H::row(R::PATCH_MANUAL, "tqbGeneratorOutput"),
         H::removed("tqbKeyframeData"),
         H::row(R::PATCH_COPY, "tqbMirroredSkeletonInfo", &keepAsItIs),
         H::row(R::PATCH_COPY, "tqbMoveBoneTowardTargetModifier", &updateMoveBoneTowardTargetModifier),
         H::row(R::PATCH_COPY, "tqbPositionRelativeSelectorGenerator",
                &updatePositionRelativeSelectorGenerator),
         H::row(R::PATCH_COPY, "tqbPoweredRagdollModifier", &keepAsItIs),
         H::row(R::PATCH_COPY, "tqbPoweredRagdollModifierKeyframeInfo", &updatePoweredRagdollKeyframeInfo),
         H::row(R::PATCH_COPY, "tqbSenseHandleModifier", &updateSenseHandleModifier),
         H::row(R::PATCH_COPY, "tqbStateMachine"),
         H::row(R::PATCH_COPY, "tqbTargetRigidBodyModifier"),
         H::row(R::PATCH_COPY, "tqbVariableBindingSet"),
         H::row(R::PATCH_COPY, "tqbVariableBindingSetBinding"),
         H::removed("tqcPlanarHeightFieldShape"),
         H::row(R::PATCH_COPY, "tqcVolumeConstraintFrameData"),
         H::row(R::PATCH_COPY, "tqcVolumeConstraintApplyData"),
         H::row(R::PATCH_COPY, "tqcVolumeConstraint"),
         H::row(R::PATCH_COPY, "tqcMeshMeshDeformOperator"),
         H::row(R::PATCH_COPY, "tqcMeshMeshDeformOperatorTriangleVertexPair"),
         H::row(R::PATCH_MANUAL, "tqcConvexHeightFieldShape", &updateConvexHeightFieldShape),
         H::row(R::PATCH_COPY, "tqcVertexFloatInput"),
         H::row(R::PATCH_MANUAL, "tqcLocalRangeConstraintSet", &updateLocalRangeConstraintSet),
         H::row(R::PATCH_COPY, "tqdBreakableBodyBlueprint"),
         H::row(R::PATCH_COPY, "tqdSliceFracture", &updateSliceFracture),
         H::row(R::PATCH_COPY, "tqdDeformationController", &updateDeformationController),
         H::END}));

R::StepTable s_stepTable = {s_renames, s_patches.data(), &tqTarqo600r1Classes::ClassNameRegistry, nullptr};
} // namespace

R::VersionStep Step = {"Tarqo-6.0.0-b2", "Tarqo-6.0.0-r1", &s_stepTable, nullptr};
} // namespace tqCompat_tq600b2_tq600r1
