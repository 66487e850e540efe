// The update step from "Tarqo-6.0.0-b1" to "Tarqo-6.0.0-b2": its class renames and its patch rows, in table
// order and their version functions. Release 6.0.0-b2 keeps bit fields in a growable array with a plain bit
// count, stores the selector's target rotation as a quaternion, and records how many transform degrees
// of freedom a compressed animation keeps static and dynamic.

#include <cstring>
#include <iterator>

#include "Common/Compat/updates/tqCompatSteps.h"

#include "Common/Base/Math/Quaternion/tqQuaternion.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/System/Error/tqError.h"
#include "Common/Compat/tqConversionLosses.h"
#include "Common/Compat/tqTarqoAllClasses.h"
#include "Common/Compat/updates/tqCompatHeldClassRows.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Compat/updates/tqCompat_tq500b1_tq610r1Fields.h"

namespace tqCompat_tq600b1_tq600b2
{
namespace
{
typedef tqVersionRegistry R;
namespace H = tqCompatHeldClassRows;

using namespace tqCompat_tq500b1_tq610r1;

const char* const REPORT_FILE = "Common/Compat/updates/tqCompat_tq600b1_tq600b2.cpp";
const tqUint32 MASKS_OUTSIDE_BUFFER_ID = 0x6E3C2A91u;

using tqVersionUtil::keepAsItIs;

// The words stay where the file put them; the new array only points at them (not its own storage), and
// the old count word's flag bit 31 is no part of the bit count.
void convertBitField(const tqVariant& oldField, const tqVariant& newField)
{
    ArrayContents words;
    if (readArray(oldField, "words", words))
    {
        shareArray(newField, "words", words.m_data, words.m_size);
    }
    tqUint32 numBits = 0;
    if (readUint(oldField, "numBitsAndFlags", numBits))
    {
        writeUint(newField, "numBits", numBits & 0x7FFFFFFFu);
    }
}

void updateBitField(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    convertBitField(oldObject, newObject);
}

void updateKeyframedBones(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    convertBitField(structMember(oldObject, "keyframedBones"), structMember(newObject, "keyframedBones"));
}

void updateTriSampledHeightFieldCollection(tqVariant&, tqVariant& newObject, tqObjectUpdateTracker&)
{
    writeVector(newObject, "triangleExtrusion", tqVector4(0.0f, 0.0f, 0.0f, 0.0f));
}

void updatePositionRelativeSelectorGenerator(tqVariant& oldObject, tqVariant& newObject,
                                             tqObjectUpdateTracker&)
{
    tqVector4 axis(0.0f, 0.0f, 0.0f, 0.0f);
    tqReal angle = 0.0f;
    if (readVector(oldObject, "targetRotationAxis", axis) &&
        readReal(oldObject, "targetRotationAngle", angle))
    {
        tqQuaternion q;
        q.setAxisAngle(axis, angle);
        const tqReal* v = q.getImag().m_quad;
        writeVector(newObject, "targetRotation", tqVector4(v[0], v[1], v[2], q.getReal()));
    }
}
} // namespace

void countTransformDofs(const tqUint8* maskBytes, tqBool swapBytes, tqInt32 numTracks, tqInt32& staticCount,
                        tqInt32& dynamicCount)
{
    tqInt32 identity = 0;
    dynamicCount = 0;
    for (tqInt32 t = 0; t < numTracks; ++t)
    {
        const tqUint8 lo = maskBytes[2 * t];
        const tqUint8 hi = maskBytes[2 * t + 1];
        const tqUint32 mask = swapBytes ? tqUint32(lo) << 8 | hi : tqUint32(hi) << 8 | lo;
        identity += ((mask & 0x3) == 2 ? 3 : 0) + (((mask >> 2) & 0x3) == 2 ? 4 : 0) +
                    (((mask >> 4) & 0x3) == 2 ? 3 : 0);
        for (int bit = 6; bit < 16; ++bit)
        {
            dynamicCount += tqInt32((mask >> bit) & 1u);
        }
    }
    staticCount = 10 * numTracks - dynamicCount - identity;
}

namespace
{
// The mask words start at the file-given byte "staticMaskIdx" of the data buffer, one per track of the
// file-given track count. Both are checked against the buffer before anything is read: when the words
// do not lie wholly inside it the counts keep what the layout copy gave them, and a warning names the
// class.
void updateCompressedAnimation(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    ArrayContents buffer;
    tqUint32 maskIndex = 0;
    tqUint32 tracks = 0;
    if (!readArray(oldObject, "dataBuffer", buffer) || buffer.m_elementSize != 1 ||
        !readUint(oldObject, "staticMaskIdx", maskIndex) ||
        !readUint(oldObject, "numberOfTransformTracks", tracks))
    {
        return;
    }
    const tqInt32 numTracks = tqInt32(tracks);
    const tqInt64 end = tqInt64(maskIndex) + 2 * tqInt64(numTracks);
    if (numTracks < 0 || end > buffer.m_size)
    {
        TQ_WARN(MASKS_OUTSIDE_BUFFER_ID, REPORT_FILE, __LINE__,
                (oldObject.m_class != nullptr ? oldObject.m_class->getName() : "?")
                    << ": the static masks of " << numTracks << " tracks at byte " << maskIndex
                    << " do not fit its data buffer of " << buffer.m_size
                    << " bytes; its transform counts are kept");
        return;
    }
    const tqUint8* bytes = static_cast<const tqUint8*>(buffer.m_data);
    const tqBool swapBytes = maskIndex == 4 && bytes[0] != 0;
    tqInt32 staticCount = 0;
    tqInt32 dynamicCount = 0;
    countTransformDofs(bytes + maskIndex, swapBytes, numTracks, staticCount, dynamicCount);
    writeUint(newObject, "numStaticTransformDOFs", tqUint32(staticCount));
    writeUint(newObject, "numDynamicTransformDOFs", tqUint32(dynamicCount));
}

// The targets lost the "in world space" of their names, the one on fraction became one for the position
// and one for the normal, and the two fade-out durations one: a single old duration stays the one
// duration. The gain and the rotation fraction have no counterpart.
void updateHandIkControlData(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqVersionUtil::copyMember(oldObject, "targetPositionInWS", newObject, "targetPosition");
    tqVersionUtil::copyMember(oldObject, "targetNormalInWS", newObject, "targetNormal");
    tqVersionUtil::copyMember(oldObject, "onFraction", newObject, "positionOnFraction");
    tqVersionUtil::copyMember(oldObject, "onFraction", newObject, "normalOnFraction");
    tqReal position = 0.0f;
    tqReal normal = 0.0f;
    if (readReal(oldObject, "fadeOutPositionDuration", position) &&
        readReal(oldObject, "fadeOutNormalDuration", normal))
    {
        if (position == normal)
        {
            writeReal(newObject, "fadeOutDuration", position);
        }
        else
        {
            const char* const durations[] = {"fadeOutPositionDuration", "fadeOutNormalDuration"};
            for (const char* duration : durations)
            {
                tqVersionUtil::reportLostValue(oldObject.m_class->getName(), duration,
                                               "6.0.0-b2 fades position and normal out alike");
            }
        }
    }
    const char* const gone[] = {"gain", "rotationFraction"};
    tqVersionUtil::reportIfValuesLost(oldObject, gone, int(std::size(gone)),
                                      "6.0.0-b2 has no member that holds it");
}

const R::RenameEntry s_renames[] = {{nullptr, nullptr}};

// The held-class rows first, as in every step of these releases, then the step's own.
constexpr auto s_patches = H::join(
    H::containerRows(R::PATCH_FIX_VARIANTS),
    H::sceneRows(H::row(R::PATCH_FIX_VARIANTS, "tqxMaterial", &keepAsItIs),
                 H::row(R::PATCH_FIX_VARIANTS, "tqxMaterialTextureStage")),
    H::vertexBufferRow(),
    std::to_array<H::Row>(
        {H::row(R::PATCH_COPY, "tqxVertexFloatDataChannel"),
         H::row(R::PATCH_COPY, "tqBitField", &updateBitField),
         H::row(R::PATCH_COPY, "tqpEntity"),
         H::row(R::PATCH_COPY, "tqpTriSampledHeightFieldCollection", &updateTriSampledHeightFieldCollection),
         H::row(R::PATCH_COPY, "tqpShapeCollection"),
         H::row(R::PATCH_COPY, "tqpTransformShape"),
         H::row(R::PATCH_MANUAL, "tqpConvexTranslateShape"),
         H::row(R::PATCH_MANUAL, "tqpConvexTransformShape"),
         H::row(R::PATCH_MANUAL, "tqbHandIkModifierHand"),
         H::row(R::PATCH_MANUAL, "tqbBlendingTransitionEffect", &keepAsItIs),
         H::row(R::PATCH_COPY, "tqbCustomTestGenerator"),
         H::row(R::PATCH_COPY, "tqbDelayedModifier"),
         H::row(R::PATCH_COPY, "tqbFootIkModifier"),
         H::row(R::PATCH_COPY, "tqbGeneratorOutput"),
         H::row(R::PATCH_COPY, "tqbHandIkControlData", &updateHandIkControlData),
         H::row(R::PATCH_COPY, "tqbHandIkModifier"),
         H::row(R::PATCH_COPY, "tqbKeyframeBonesModifier", &updateKeyframedBones),
         H::row(R::PATCH_COPY, "tqbMoveCharacterModifier"),
         H::row(R::PATCH_COPY, "tqbPositionRelativeSelectorGenerator",
                &updatePositionRelativeSelectorGenerator),
         H::row(R::PATCH_COPY, "tqbPoweredRagdollModifier", &updateKeyframedBones),
         H::row(R::PATCH_COPY, "tqbRigidBodyRagdollModifier", &updateKeyframedBones),
         H::row(R::PATCH_COPY, "tqbSplinePathGenerator"),
         H::row(R::PATCH_MANUAL, "tqbClipGenerator"),
         H::row(R::PATCH_MANUAL, "tqbStateMachineTransitionInfo"),
         H::row(R::PATCH_MANUAL, "tqbStateMachineStateInfo"),
         H::row(R::PATCH_MANUAL, "tqbBlenderGenerator"),
         H::row(R::PATCH_COPY, "tqbStateMachine"),
         H::row(R::PATCH_COPY, "tqaWaveletCompressedAnimation", &updateCompressedAnimation),
         H::row(R::PATCH_COPY, "tqaDeltaCompressedAnimation", &updateCompressedAnimation),
         H::END}));

R::StepTable s_stepTable = {s_renames, s_patches.data(), &tqTarqo600b2Classes::ClassNameRegistry, nullptr};
} // namespace

R::VersionStep Step = {"Tarqo-6.0.0-b1", "Tarqo-6.0.0-b2", &s_stepTable, nullptr};
} // namespace tqCompat_tq600b1_tq600b2
