// The update step from "Tarqo-5.5.0-r1" to "Tarqo-6.0.0-b1": its class renames and its patch rows, in table
// order and their version functions. Release 6.0.0-b1 describes vertex layouts by a list of
// declarations instead of fixed offsets, narrows the behaviour modifiers' bone indices to 16 bits and
// keeps their events as plain ids.

#include "Common/Compat/updates/tqCompatSteps.h"

#include "Common/Base/Container/Array/tqArrayUtil.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Compat/tqTarqoAllClasses.h"
#include "Common/Compat/updates/tqCompatHeldClassRows.h"
#include "Common/Compat/tqVersionMemberValues.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Compat/updates/tqCompat_tq500b1_tq610r1Fields.h"
#include "Common/Serialize/Packfile/tqObjectUpdateTracker.h"

namespace tqCompat_tq550r1_tq600b1
{
namespace
{
// Turns objects laid out by 5.5.0-r1 into the layout of 6.0.0-b1, class by class. Step names the
// two releases and points to s_stepTable, which gathers the renames, the patch rows and the new
// release's class registry. A row names its class as the old release did and may carry a version
// function, which receives the old and the new object and moves values between them by member
// name. Those functions deal with members whose name, width or shape changed, and share small
// helpers for event ids and 16-bit indices. The vertex format is the one case that needs new
// storage, which it registers with the tracker before the new object points at it.
typedef tqVersionRegistry R;
namespace H = tqCompatHeldClassRows;

using namespace tqCompat_tq500b1_tq610r1;

using tqVersionUtil::keepAsItIs;

// Data types and usages of a vertex declaration, as the release numbers them.
enum
{
    // These numbers are written unchanged into the "type" member of a declaration, so renumbering
    // one changes the converted objects.
    TQX_DT_UINT8 = 1,
    TQX_DT_INT16 = 2,
    TQX_DT_UINT32 = 3,
    TQX_DT_FLOAT = 4,
    TQX_DT_FLOAT4 = 7
};
enum
{
    // The usages are separate bits, yet each declaration built here carries exactly one of them.
    TQX_DU_POSITION = 1,
    TQX_DU_COLOR = 2,
    TQX_DU_NORMAL = 4,
    TQX_DU_TANGENT = 8,
    TQX_DU_BINORMAL = 16,
    TQX_DU_TEXCOORD = 32,
    TQX_DU_BLENDWEIGHTS = 64,
    TQX_DU_BLENDINDICES = 128
};
const tqUint32 ABSENT = 255; // an 8-bit offset of an element the format lacks
// Position, normal, tangent, binormal, bone indices, bone weights and colour: one each at most.
const int FIXED_DECLARATIONS = 7;

// The declarations array being filled: room for capacity elements of elementSize bytes.
struct Declarations
{
    // Allocated by updateVertexFormat and registered with the tracker there; this struct neither
    // allocates nor frees it.
    char* m_data;
    // The distance in bytes from one element to the next, taken from the reflected array member
    // rather than from a C++ type.
    int m_elementSize;
    int m_capacity;
    const tqClass* m_class;
    // Counts the declarations written so far, so it is also the index of the next one and in the
    // end the size of the new array.
    int m_size;

    // Appends one declaration through reflection, so the order of calls is the order of the list.
    // With elements of 12 bytes, for example, the third declaration starts at byte 24.
    void add(tqUint32 byteOffset, tqUint32 type, tqUint32 usage)
    {
        // The capacity takes the low eight bits of the channel count while addDeclarations loops
        // over the whole count, so this test is what keeps a larger count from writing past the
        // chunk; the surplus declarations are dropped.
        if (m_size >= m_capacity) // cannot happen: the capacity counts every declaration added
        {
            return;
        }
        const tqVariant decl(m_data + m_size * m_elementSize, m_class);
        writeUint(decl, "byteOffset", byteOffset);
        writeUint(decl, "type", type);
        writeUint(decl, "usage", usage);
        m_size++;
    }
};

tqUint32 byteOf(const tqVariant& format, const char* name)
{
    // The answer of readUint is not checked: the preset makes a format without this member look
    // like one that lacks the element.
    tqUint32 value = ABSENT;
    readUint(format, name, value);
    return value;
}

// Fills the list in a fixed order: first the single elements in the order of the table below, then
// one entry for each texture channel. The caller must have set up storage and capacity beforehand.
void addDeclarations(const tqVariant& format, Declarations& decls)
{
    // Starts at zero, so a format without a readable bone count gets no bone indices and no bone
    // weights.
    tqUint32 bones = 0;
    readUint(format, "numBonesPerVertex", bones);
    // Each row pairs the old member that holds an offset with the type and usage its declaration
    // gets; a further single element needs a row here and a higher FIXED_DECLARATIONS.
    const struct
    {
        const char* m_offset;
        // Set for the elements that count only when the vertex has bones, whatever their offset
        // says.
        bool m_needsBones;
        tqUint32 m_type;
        tqUint32 m_usage;
    } elements[] = {{"positionOffset", false, TQX_DT_FLOAT4, TQX_DU_POSITION},
                    {"normalOffset", false, TQX_DT_FLOAT4, TQX_DU_NORMAL},
                    {"tangentOffset", false, TQX_DT_FLOAT4, TQX_DU_TANGENT},
                    {"binormalOffset", false, TQX_DT_FLOAT4, TQX_DU_BINORMAL},
                    {"boneIndexOffset", true, TQX_DT_UINT8, TQX_DU_BLENDINDICES},
                    {"boneWeightOffset", true, TQX_DT_UINT8, TQX_DU_BLENDWEIGHTS},
                    {"colorOffset", false, TQX_DT_UINT32, TQX_DU_COLOR}};
    for (const auto& e : elements)
    {
        const tqUint32 offset = byteOf(format, e.m_offset);
        // A normalOffset of 16 gives a FLOAT4 normal at byte 16 and an offset of 255 gives
        // nothing. A boneWeightOffset of 32 is also passed over when the bone count is 0.
        if (offset < ABSENT && (!e.m_needsBones || bones != 0))
        {
            decls.add(offset, e.m_type, e.m_usage);
        }
    }
    tqUint32 channels = 0;
    readUint(format, "numTextureChannels", channels);
    const tqUint32 floatOffset = byteOf(format, "tFloatCoordOffset");
    const tqUint32 quantizedOffset = byteOf(format, "tQuantizedCoordOffset");
    for (tqUint32 t = 0; t < channels; ++t)
    {
        // The choice is the same for all channels: float coordinates win when both offsets are
        // present, and with neither present no channel is declared.
        if (floatOffset < ABSENT)
        {
            // Float channels lie 8 bytes apart: from an offset of 40, channels 0, 1 and 2 are
            // declared at 40, 48 and 56.
            decls.add(floatOffset + 8 * t, TQX_DT_FLOAT, TQX_DU_TEXCOORD);
        }
        else if (quantizedOffset < ABSENT)
        {
            // Quantized channels lie 4 bytes apart, so the same start of 40 gives 40, 44 and 48.
            decls.add(quantizedOffset + 4 * t, TQX_DT_INT16, TQX_DU_TEXCOORD);
        }
    }
}

// The old format's fixed offsets become a list of declarations in the new description. The list's
// storage is sized from the channel count before anything is added, handed to the tracker and marked
// as not the array's own.
void updateVertexFormat(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    tqUint32 stride = 0;
    if (readUint(oldObject, "stride", stride))
    {
        writeUint(newObject, "stride", stride);
    }
    tqMemberAccess declsMember = tqVersionMembers::typedMember(newObject, "decls", tqClassMember::TYPE_ARRAY);
    // The element class is needed as well as the array, because add writes each declaration
    // through it. Without either, the new object gets its stride but no declarations.
    if (!declsMember.isOk() || declsMember.getClassMember().getStructClass() == nullptr)
    {
        return;
    }
    tqUint32 channels = 0;
    readUint(oldObject, "numTextureChannels", channels);
    // An upper bound, since absent elements use no room: two channels reserve 2 + 7 = 9 elements,
    // even if only four declarations are added.
    Declarations decls = {nullptr, declsMember.getClassMember().getArrayMemberSize(),
                          int(channels & 0xFF) + FIXED_DECLARATIONS,
                          declsMember.getClassMember().getStructClass(), 0};
    // The byte count below is a product with this size, so a size of zero or less could not
    // describe a chunk.
    if (decls.m_elementSize <= 0)
    {
        return;
    }
    const int bytes = decls.m_capacity * decls.m_elementSize;
    decls.m_data =
        static_cast<char*>(tqThreadMemory::getInstance().allocateChunk(bytes, TQ_MEMORY_CLASS_ARRAY));
    // On failure nothing has been registered yet and the new array has not been touched.
    if (decls.m_data == nullptr)
    {
        return;
    }
    // The size and memory class must be those of the allocation above, as they describe the same
    // chunk.
    tracker.addChunk(decls.m_data, bytes, TQ_MEMORY_CLASS_ARRAY);
    addDeclarations(oldObject, decls);
    // The char type only gives access to the common array fields; the size and capacity set below
    // count declarations, not bytes.
    tqArrayBase& array = declsMember.asArray<char>();
    array.m_data = decls.m_data;
    array.m_size = decls.m_size;
    // Flags and capacity share this one word; the capacity is at most 255 + 7 = 262.
    array.m_capacityAndFlags = tqArrayBase::FLAG_MASK | decls.m_capacity;
}

// Reads the id out of the old event member and stores it as a plain number under the same name. If
// no id can be read, the new member is left alone.
void copyEventId(const tqVariant& oldObject, const tqVariant& newObject, const char* name)
{
    tqUint32 id = 0;
    if (readEventId(oldObject, name, id))
    {
        writeUint(newObject, name, id);
    }
}

// Bone indices were 32-bit; the 16-bit fields keep their low half.
void copyLow16(const tqVariant& oldObject, const char* oldName, const tqVariant& newObject,
               const char* newName)
{
    tqUint32 value = 0;
    if (readUint(oldObject, oldName, value))
    {
        // An index of -1, held as 0xFFFFFFFF, becomes 0xFFFF, which is -1 again in a signed 16-bit
        // field. Indices up to 65535 keep their value, while 70000 would become 4464.
        writeUint(newObject, newName, value & 0xFFFFu);
    }
}

void updateMoveBoneTowardTargetModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    copyEventId(oldObject, newObject, "eventToSendWhenTargetReached");
    copyLow16(oldObject, "ragdollBoneIndex", newObject, "ragdollBoneIndex");
    copyLow16(oldObject, "animationBoneIndex", newObject, "animationBoneIndex");
}

// The one gain of switching on and off became a gain for each, both of the old value.
void updateLookAtModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    // For an object that started at 5.5.0-b2, this is the gain which the preceding step filled
    // from "lookAtGain".
    tqVersionUtil::copyMember(oldObject, "onOffGain", newObject, "onGain");
    tqVersionUtil::copyMember(oldObject, "onOffGain", newObject, "offGain");
}

// The old object has one sensor index and a flag telling which skeleton it refers to; the new one
// has a separate index for each.
void updateTargetRigidBodyModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqUint32 fromRagdoll = 0;
    // Preset to zero, so an unreadable flag selects the animation bone.
    readUint(oldObject, "senseFromRagdollBone", fromRagdoll);
    // An index of 5 with the flag set goes to "sensorRagdollBoneIndex"; "sensorAnimationBoneIndex"
    // is then not written here.
    copyLow16(oldObject, "sensorBoneIndex", newObject,
              fromRagdoll != 0 ? "sensorRagdollBoneIndex" : "sensorAnimationBoneIndex");
    copyEventId(oldObject, newObject, "eventToSend");
    copyEventId(oldObject, newObject, "eventToSendToTarget");
}

void updateAttachmentSetup(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    copyLow16(oldObject, "attacherBoneIndex", newObject, "attacherBoneIndex");
    copyLow16(oldObject, "attacheeBoneIndex", newObject, "attacheeBoneIndex");
}

void updateConstrainRigidBodyModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqUint32 type = 0;
    if (readUint(oldObject, "constraintType", type))
    {
        writeUint(newObject, "constraintType", type);
    }
    copyLow16(oldObject, "ragdollBoneToConstrain", newObject, "ragdollBoneToConstrain");
}

// Has the form of an element callback so that one conversion serves both the properties inside a
// modifier's array and those met as objects of their own. The last parameter is unused.
int updateAttachmentPropertiesElement(tqVariant& oldObject, tqVariant& newObject, void*)
{
    copyLow16(oldObject, "sensingRagdollBoneIndex", newObject, "sensingRagdollBoneIndex");
    return 0;
}

void updateAttachmentProperties(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    // Null will do for the context, as the element function does not look at it.
    updateAttachmentPropertiesElement(oldObject, newObject, nullptr);
}

void updateAttachmentModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    // Old and new elements are visited in pairs, so each new entry takes its bone index from its
    // own old entry.
    tqVersionUtil::forEachElementPair(tqMemberAccess(oldObject, "attachmentProperties"),
                                      tqMemberAccess(newObject, "attachmentProperties"),
                                      &updateAttachmentPropertiesElement, &tracker);
}

void updateCheckRagdollSpeedModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    copyEventId(oldObject, newObject, "eventToSend");
}

// The two-element hand index and enable pairs become one struct per hand, left first.
void updateReachTowardTargetModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    // The position in this list is the index into the old pairs: a "handIndex" of {3, 7} gives
    // leftHand 3 and rightHand 7. Swapping the names would swap the hands.
    const char* const hands[] = {"leftHand", "rightHand"};
    for (int i = 0; i < 2; ++i)
    {
        const tqVariant hand = structMember(newObject, hands[i]);
        // Shared by both reads, but each write depends on its own read, so a hand index cannot end
        // up as the enable flag.
        tqUint32 value = 0;
        if (readUint(oldObject, "handIndex", value, i))
        {
            writeUint(hand, "handIndex", value);
        }
        if (readUint(oldObject, "isHandEnabled", value, i))
        {
            writeUint(hand, "isHandEnabled", value);
        }
    }
}

// Old name first, new name second, closed by a pair of nulls. The patch rows of this step still
// use the old names, as "tqxVertexFormat" shows, while the next step's rows use the new ones, such
// as "tqaWaveletCompressedAnimation". Nested parameter and format classes have entries of their
// own.
const R::RenameEntry s_renames[] = {
    {"tqxVertexFormat", "tqxVertexDescription"},
    {"tqbModifierSequence", "tqbModifierList"},
    {"tqaSkeletalAnimation", "tqaAnimation"},
    {"tqaInterleavedSkeletalAnimation", "tqaInterleavedUncompressedAnimation"},
    {"tqaDeltaCompressedSkeletalAnimation", "tqaDeltaCompressedAnimation"},
    {"tqaWaveletSkeletalAnimation", "tqaWaveletCompressedAnimation"},
    {"tqaSplineSkeletalAnimation", "tqaSplineCompressedAnimation"},
    {"tqaSplineSkeletalAnimationTrackCompressionParams",
     "tqaSplineCompressedAnimationTrackCompressionParams"},
    {"tqaSplineSkeletalAnimationAnimationCompressionParams",
     "tqaSplineCompressedAnimationAnimationCompressionParams"},
    {"tqaDeltaCompressedSkeletalAnimationQuantizationFormat",
     "tqaDeltaCompressedAnimationQuantizationFormat"},
    {"tqaWaveletSkeletalAnimationCompressionParams", "tqaWaveletCompressedAnimationCompressionParams"},
    {"tqaWaveletSkeletalAnimationQuantizationFormat", "tqaWaveletCompressedAnimationQuantizationFormat"},
    {nullptr, nullptr}};

// The held-class rows first, as in every step of these releases, then the step's own.
constexpr auto s_patches = H::join(
    H::containerRows(R::PATCH_COPY | R::PATCH_FIX_VARIANTS),
    H::sceneRows(H::row(R::PATCH_COPY | R::PATCH_FIX_VARIANTS, "tqxMaterial", &keepAsItIs),
                 H::row(R::PATCH_COPY | R::PATCH_FIX_VARIANTS, "tqxMaterialTextureStage", &keepAsItIs)),
    std::to_array<H::Row>({H::row(R::PATCH_MANUAL, "tqxMaterialEffect", &keepAsItIs)}), H::vertexBufferRow(),
    std::to_array<H::Row>(
        {H::row(R::PATCH_MANUAL, "tqaAnnotationTrack"),
         H::row(R::PATCH_COPY, "tqxVertexFormat", &updateVertexFormat),
         H::row(R::PATCH_MANUAL, "tqxVertexP4N4C1T2", &keepAsItIs),
         H::row(R::PATCH_MANUAL, "tqxVertexP4N4T4B4C1T2", &keepAsItIs),
         H::row(R::PATCH_COPY, "tqpTriSampledHeightFieldBvTreeShape"),
         H::row(R::PATCH_COPY, "tqpBvTreeShape"),
         H::row(R::PATCH_COPY, "tqpEntity"),
         H::row(R::PATCH_COPY, "tqpSampledHeightFieldShape"),
         H::row(R::PATCH_COPY, "tqpRagdollMotorConstraintAtom"),
         H::row(R::PATCH_COPY, "tqpRagdollConstraintData"),
         H::row(R::PATCH_COPY, "tqpRagdollConstraintDataAtoms"),
         H::row(R::PATCH_MANUAL, "tqpCollidableBoundingVolumeData"),
         H::row(R::PATCH_MANUAL, "tqpCollidable"),
         H::row(R::PATCH_MANUAL, "tqpWorldObject"),
         H::row(R::PATCH_MANUAL, "tqpSerializedAgentNnEntry"),
         H::row(R::PATCH_COPY, "tqpExtendedMeshShape"),
         H::row(R::PATCH_COPY, "tqpExtendedMeshShapeShapesSubpart"),
         H::removed("tqbAdditiveBinaryBlenderGenerator"),
         H::removed("tqbBinaryBlenderGenerator"),
         H::removed("tqbVariableSetVariable"),
         H::removed("tqbVariableSet"),
         H::removed("tqbVariableSetTarget"),
         H::row(R::PATCH_COPY, "tqbRigidBodyRagdollModifier"),
         H::row(R::PATCH_COPY, "tqbMoveBoneTowardTargetModifier", &updateMoveBoneTowardTargetModifier),
         H::row(R::PATCH_COPY, "tqbTargetRigidBodyModifier", &updateTargetRigidBodyModifier),
         H::row(R::PATCH_COPY, "tqbPoweredRagdollModifier"),
         H::row(R::PATCH_COPY, "tqbAttachmentSetup", &updateAttachmentSetup),
         H::row(R::PATCH_COPY, "tqbConstrainRigidBodyModifier", &updateConstrainRigidBodyModifier),
         H::row(R::PATCH_COPY, "tqbPositionRelativeSelectorGenerator"),
         H::row(R::PATCH_COPY, "tqbAttachmentModifier", &updateAttachmentModifier),
         H::row(R::PATCH_COPY, "tqbAttachmentModifierAttachmentProperties", &updateAttachmentProperties),
         H::row(R::PATCH_COPY, "tqbReachModifier"),
         H::row(R::PATCH_COPY, "tqbDelayedModifier"),
         H::row(R::PATCH_COPY, "tqbFaceTargetModifier"),
         H::row(R::PATCH_COPY, "tqbBlenderGenerator"),
         H::row(R::PATCH_COPY, "tqbBlendingTransitionEffect"),
         H::row(R::PATCH_COPY, "tqbCheckRagdollSpeedModifier", &updateCheckRagdollSpeedModifier),
         H::row(R::PATCH_COPY, "tqbClipGenerator"),
         H::row(R::PATCH_COPY, "tqVariableTweakingHelper"),
         H::row(R::PATCH_COPY, "tqbFootIkControlData"),
         H::row(R::PATCH_COPY, "tqbFootIkControlsModifier"),
         H::row(R::PATCH_COPY, "tqbGeneratorTransitionEffect"),
         H::row(R::PATCH_COPY, "tqbLookAtModifier", &updateLookAtModifier),
         H::row(R::PATCH_COPY, "tqbBehaviorGraphData"),
         H::row(R::PATCH_COPY, "tqbCharacter"),
         H::row(R::PATCH_COPY, "tqbTarget"),
         H::row(R::PATCH_COPY, "tqbFootIkModifier"),
         H::row(R::PATCH_COPY, "tqbStateMachine"),
         H::row(R::PATCH_COPY, "tqbReachTowardTargetModifier", &updateReachTowardTargetModifier),
         H::row(R::PATCH_COPY, "tqbBehaviorGraph"),
         H::row(R::PATCH_COPY, "tqbNode"),
         H::row(R::PATCH_COPY, "tqbFootIkGains"),
         H::row(R::PATCH_MANUAL, "tqbVariableInfo"),
         H::row(R::PATCH_COPY, "tqaMeshBinding"),
         H::row(R::PATCH_COPY, "tqaAnimationBinding"),
         H::END}));

// No lengths are passed along, so the null pair and the H::END row are what mark the ends of the
// two lists; new entries belong before them.
R::StepTable s_stepTable = {s_renames, s_patches.data(), &tqTarqo600b1Classes::ClassNameRegistry, nullptr};
} // namespace

// Stands outside the unnamed namespace so that other sources can refer to it. Its first string
// equals the end of the preceding step and its second the start of the following one, so the
// spellings must stay in agreement.
R::VersionStep Step = {"Tarqo-5.5.0-r1", "Tarqo-6.0.0-b1", &s_stepTable, nullptr};
} // namespace tqCompat_tq550r1_tq600b1
