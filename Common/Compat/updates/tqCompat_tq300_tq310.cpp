// The update step from "Tarqo-3.0.0" to "Tarqo-3.1.0": its class renames, its patch rows in table order and
// their version functions. Release 3.1.0 renamed the animation classes and widened their 16-bit counts,
// moved the bones' initial transforms into the skeleton's reference pose and gave mesh bindings a list of
// mappings; the version functions carry those values over by member name.

#include <cmath>
#include <cstring>

#include "Common/Compat/updates/tqCompatSteps.h"

#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Compat/tqConversionLosses.h"
#include "Common/Compat/tqTarqoAllClasses.h"
#include "Common/Compat/tqVersionMemberValues.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Serialize/Packfile/tqObjectUpdateTracker.h"

namespace tqCompat_tq300_tq310
{
namespace
{
typedef tqVersionRegistry R;
const tqUint32 SIGNATURE_TO_COMPUTE = 0xFFFFFFFFu;

typedef tqClassMember M;

// The member of that name when it exists with that type; an invalid view otherwise.
using tqVersionMembers::typedMember;

// 3.0.0 stored the cone limit as a cosine and the plane limits as sines; 3.1.0 stores angles and says so
// with anglesAreNotStoredInTarqo30Format. The flag is looked up in the old object, whose 3.0.0 class
// lacks it, so the angles stay as stored and the flag (false from the in-place conversion) keeps marking
// them as the old form, which readers of the newer releases convert themselves.
tqReal arcCosine(tqReal x)
{
    if (std::fabs(x) >= 1.0f)
    {
        return x > 0.0f ? 0.0f : 3.14159265f;
    }
    return std::acos(x);
}

tqReal arcSine(tqReal x)
{
    if (std::fabs(x) >= 1.0f)
    {
        return x > 0.0f ? 1.57079633f : -1.57079633f;
    }
    return std::asin(x);
}

void updateRagdollConstraintData(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqMemberAccess converted = typedMember(oldObject, "anglesAreNotStoredInTarqo30Format", M::TYPE_BOOL);
    tqMemberAccess cone = typedMember(newObject, "coneMinAngle", M::TYPE_REAL);
    tqMemberAccess planeMin = typedMember(newObject, "planeMinAngle", M::TYPE_REAL);
    tqMemberAccess planeMax = typedMember(newObject, "planeMaxAngle", M::TYPE_REAL);
    if (!converted.isOk() || converted.asBool() || !cone.isOk() || !planeMin.isOk() || !planeMax.isOk())
    {
        return;
    }
    converted.asBool() = true;
    cone.asReal() = arcCosine(cone.asReal());
    planeMin.asReal() = arcSine(planeMin.asReal());
    planeMax.asReal() = arcSine(planeMax.asReal());
}

const char* const NO_SUCH_MEMBER = "3.1.0 has no member that holds it";

// The world no longer says whether box-box collisions complete aggressively; padding stands in its place.
void updateWorldCinfo(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqVersionUtil::reportIfValueLost(oldObject, "boxBoxUseAggresiveCompletion", NO_SUCH_MEMBER);
    tqMemberAccess velocity = typedMember(newObject, "contactRestingVelocity", M::TYPE_REAL);
    if (velocity.isOk())
    {
        const tqUint32 justBelowLargestFloat = 0x7F7FFFEEu;
        std::memcpy(&velocity.asReal(), &justBelowLargestFloat, sizeof(justBelowLargestFloat));
    }
}

// The old bone keeps its initial transform: the skeleton, wherever it stands in the loaded array, reads
// it to build its reference pose.
void updateBone(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqVersionUtil::copyMember(oldObject, "lockTranslation", newObject, "lockTranslation");
}

// Six settings of the character proxy are new; whether it walks conservatively it no longer says.
void updateCharacterProxyCinfo(tqVariant& oldObject, tqVariant&, tqObjectUpdateTracker&)
{
    tqVersionUtil::reportIfValueLost(oldObject, "conservativeWalking", NO_SUCH_MEMBER);
}

// The attachment names its bone by index alone, no longer the skeleton that holds it.
void updateBoneAttachment(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqVersionUtil::reportIfValueLost(oldObject, "skeleton", NO_SUCH_MEMBER);
    tqVersionUtil::copyMember(oldObject, "parentWorld", newObject, "boneFromAttachment");
    tqMemberAccess oldIndex = typedMember(oldObject, "boneIndex", M::TYPE_INT32);
    tqMemberAccess newIndex = typedMember(newObject, "boneIndex", M::TYPE_INT16);
    if (oldIndex.isOk() && newIndex.isOk())
    {
        newIndex.asInt16() = tqInt16(tqUint16(tqUint32(oldIndex.asInt32()) & 0xFFFFu));
    }
}

void updateDefaultExtractedMotion(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqVersionUtil::copyMember(oldObject, "period", newObject, "duration");
    tqVersionUtil::copyMember(oldObject, "motionTrack", newObject, "referenceFrameSamples");
    tqVersionUtil::reportIfValueLost(oldObject, "timeSlice",
                                     "3.1.0 samples the reference frame by its duration");
}

// A 16-bit count of 3.0.0 widened into its 32-bit successor. The counts are unsigned in 3.0.0, so a
// count above 32767 stays the count it was. The old value is read before the new one is written: in an
// object converted in place the two share bytes.
void widenCount(const tqVariant& oldObject, const char* oldName, const tqVariant& newObject,
                const char* newName)
{
    tqMemberAccess from(oldObject, oldName);
    tqMemberAccess to = typedMember(newObject, newName, M::TYPE_INT32);
    tqInt64 value = 0;
    if (!from.isOk() || !to.isOk() || from.getClassMember().getSizeInBytes() != 2 ||
        !tqVersionMembers::readInteger(from, value))
    {
        return;
    }
    to.asInt32() = tqInt32(value);
}

// The interleaved animation's poses are the transforms of the later releases, element for element: the
// new simple array takes the old one's storage, which belongs to the loaded file.
void updateAnimation(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqVersionUtil::copyMember(oldObject, "period", newObject, "duration");
    tqVersionUtil::copyMember(oldObject, "animationTracks", newObject, "annotationTracks");
    tqVersionUtil::copyMember(oldObject, "poses", newObject, "transforms");
    widenCount(oldObject, "numberOfBoneTracks", newObject, "numberOfTracks");
}

void updateDeltaCompressedAnimation(tqVariant& oldObject, tqVariant& newObject,
                                    tqObjectUpdateTracker& tracker)
{
    widenCount(oldObject, "numberOfPoses", newObject, "numberOfPoses");
    widenCount(oldObject, "blockSize", newObject, "blockSize");
    updateAnimation(oldObject, newObject, tracker);
}

// The reference pose is a block of one tqQsTransform per old bone, each the initial transform of the bone
// that the old skeleton points at, read through the bones' own class.
void updateSkeleton(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    tqVersionUtil::copyMember(oldObject, "hierarchy", newObject, "parentIndices");
    tqMemberAccess bones = typedMember(oldObject, "bones", M::TYPE_SIMPLEARRAY);
    tqMemberAccess pose = typedMember(newObject, "referencePose", M::TYPE_SIMPLEARRAY);
    if (!bones.isOk() || !pose.isOk() || bones.getClassMember().getSubType() != M::TYPE_POINTER)
    {
        return;
    }
    const tqMemberAccess::SimpleArray oldBones = bones.asSimpleArray();
    const tqClass* boneClass = bones.getClassMember().getClass();
    const tqInt32 stride = pose.getClassMember().getArrayMemberSize();
    if (boneClass == nullptr || oldBones.m_size <= 0 || oldBones.m_data == nullptr || stride <= 0 ||
        oldBones.m_size > tqInt32(0x7FFFFFFF / stride))
    {
        return;
    }
    const tqInt32 size = oldBones.m_size * stride;
    char* block = static_cast<char*>(tqThreadMemory::getInstance().allocate(size, TQ_MEMORY_CLASS_UPDATE_60));
    if (block == nullptr)
    {
        return;
    }
    tracker.addAllocation(block);
    std::memset(block, 0, std::size_t(size));
    void* const* bonePointers = static_cast<void* const*>(oldBones.m_data);
    for (tqInt32 i = 0; i < oldBones.m_size; ++i)
    {
        tqMemberAccess transform(bonePointers[i], *boneClass, "initialTransform");
        if (transform.isOk() && transform.getClassMember().getType() == M::TYPE_QSTRANSFORM &&
            transform.getClassMember().getSizeInBytes() == stride)
        {
            std::memcpy(block + std::ptrdiff_t(i) * stride, transform.getAddress(), std::size_t(stride));
        }
    }
    pose.asSimpleArray() = tqMemberAccess::SimpleArray(block, oldBones.m_size);
}

// The old mapping array becomes the one element of the new mappings: a block holding one
// tqMeshBindingMapping whose mapping is the old array, its storage shared.
void updateMeshBinding(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    tqMemberAccess mapping = typedMember(oldObject, "mapping", M::TYPE_SIMPLEARRAY);
    tqMemberAccess mappings = typedMember(newObject, "mappings", M::TYPE_SIMPLEARRAY);
    const tqClass* elementClass = mappings.isOk() ? mappings.getClassMember().getStructClass() : nullptr;
    if (!mapping.isOk() || elementClass == nullptr || elementClass->getObjectSize() <= 0)
    {
        return;
    }
    const tqMemberAccess::SimpleArray old = mapping.asSimpleArray(); // the new member overlays it
    const tqInt32 size = elementClass->getObjectSize();
    void* block = tqThreadMemory::getInstance().allocate(size, TQ_MEMORY_CLASS_EXPORT);
    if (block == nullptr)
    {
        return;
    }
    tracker.addAllocation(block);
    std::memset(block, 0, std::size_t(size));
    tqMemberAccess inner(block, *elementClass, "mapping");
    if (inner.isOk() && inner.getClassMember().getType() == M::TYPE_SIMPLEARRAY)
    {
        inner.asSimpleArray() = old;
    }
    mappings.asSimpleArray() = tqMemberAccess::SimpleArray(block, 1);
}

// The mapping from bones to tracks becomes the mapping from tracks to bones: for each bone b, the position
// of the first track mapped to it, bones that no track names left out. The two members share storage.
void updateAnimationBinding(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqMemberAccess mapping = typedMember(oldObject, "mapping", M::TYPE_SIMPLEARRAY);
    tqMemberAccess inverse = typedMember(newObject, "animationTrackToBoneIndices", M::TYPE_SIMPLEARRAY);
    if (!mapping.isOk() || !inverse.isOk() || mapping.getClassMember().getArrayMemberSize() != 2 ||
        inverse.getClassMember().getArrayMemberSize() != 2)
    {
        return;
    }
    const tqMemberAccess::SimpleArray old = mapping.asSimpleArray();
    if (old.m_data == nullptr || old.m_size <= 0)
    {
        return;
    }
    tqInt16* elements = static_cast<tqInt16*>(old.m_data);
    // First position of each bone, found in one pass so that a long mapping costs no quadratic time.
    tqArray<tqInt32> first;
    if (first.setSize(old.m_size, -1) != TQ_SUCCESS)
    {
        return;
    }
    for (tqInt32 i = old.m_size - 1; i >= 0; --i)
    {
        if (elements[i] >= 0 && elements[i] < old.m_size)
        {
            first[elements[i]] = i;
        }
    }
    tqInt32 count = 0;
    for (tqInt32 b = 0; b < old.m_size; ++b)
    {
        if (first[b] >= 0)
        {
            elements[count++] = tqInt16(first[b]);
        }
    }
    inverse.asSimpleArray() = tqMemberAccess::SimpleArray(elements, count);
}

// The instance now lists the physics system's rigid bodies and constraints itself. It shares their
// storage, which belongs to the loaded file: the new arrays are marked as never freeing it.
void shareArray(const tqMemberAccess& from, const tqMemberAccess& to)
{
    const tqArray<char>& source = from.asArray<char>();
    tqArrayBase& target = to.asArray<char>();
    target.m_data = source.m_data;
    target.m_size = source.getSize();
    target.m_capacityAndFlags =
        tqArrayBase::DONT_DEALLOCATE_FLAG | (source.getSize() & tqArrayBase::CAPACITY_MASK);
}

void updateRagdollInstance(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqMemberAccess system = typedMember(oldObject, "physicsSystem", M::TYPE_POINTER);
    tqMemberAccess rigidBodies = typedMember(newObject, "rigidBodies", M::TYPE_ARRAY);
    tqMemberAccess constraints = typedMember(newObject, "constraints", M::TYPE_ARRAY);
    if (!system.isOk() || !rigidBodies.isOk() || !constraints.isOk() || system.asPointer() == nullptr ||
        system.getClassMember().getClass() == nullptr)
    {
        return;
    }
    const tqVariant physics(system.asPointer(), system.getClassMember().getClass());
    tqMemberAccess systemBodies = typedMember(physics, "rigidBodies", M::TYPE_ARRAY);
    tqMemberAccess systemConstraints = typedMember(physics, "constraints", M::TYPE_ARRAY);
    if (systemBodies.isOk())
    {
        shareArray(systemBodies, rigidBodies);
    }
    if (systemConstraints.isOk())
    {
        shareArray(systemConstraints, constraints);
    }
}

void updateNode(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqVersionUtil::copyMember(oldObject, "keys", newObject, "keyFrames");
}

const R::RenameEntry s_renames[] = {
    {"tqDefaultExtractedMotion", "tqDefaultAnimatedReferenceFrame"},
    {"tqDeltaCompressedAnimation", "tqDeltaCompressedSkeletalAnimation"},
    {"tqDeltaCompressedAnimationQuantizationFormat", "tqDeltaCompressedSkeletalAnimationQuantizationFormat"},
    {"tqInterleavedAnimation", "tqInterleavedSkeletalAnimation"},
    {"tqWaveletCompressedAnimation", "tqWaveletSkeletalAnimation"},
    {"tqWaveletCompressedAnimationQuantizationFormat", "tqWaveletSkeletalAnimationQuantizationFormat"},
    {"tqAnimationTrack", "tqAnnotationTrack"},
    {"tqAnimationTrackAnnotation", "tqAnnotationTrackAnnotation"},
    {"tqExtractedMotion", "tqAnimatedReferenceFrame"},
    {nullptr, nullptr}};

const R::ClassPatch s_patches[] = {
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_IN_PLACE, "tqConstraintInstance", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqConstrainedSystemFilter", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqCharacterProxyCinfo",
     updateCharacterProxyCinfo},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_IN_PLACE, "tqWorldObject", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqPoweredHingeConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqPrismaticConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_IN_PLACE, "tqRagdollConstraintData",
     updateRagdollConstraintData},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqStorageMeshShapeSubpartStorage", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_IN_PLACE, "tqWorldCinfo", updateWorldCinfo},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqMeshShapeSubpart", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqConvexPieceStreamData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqCylinderShape", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqKeyframedRigidMotion", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqMeshShape", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqClass", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqProperty", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqBlendingMotor", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqSpringDamperMotor", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqStrongestMotor", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqVelocityMotor", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqMotorController", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqSampledHeightFieldBase", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_IN_PLACE, "tqAnimationBinding",
     updateAnimationBinding},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqBone", updateBone},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY | R::PATCH_FIX_VARIANTS, "tqBoneAttachment",
     updateBoneAttachment},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqDefaultExtractedMotion",
     updateDefaultExtractedMotion},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqDeltaCompressedAnimation",
     updateDeltaCompressedAnimation},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqInterleavedAnimation", updateAnimation},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_IN_PLACE, "tqMeshBinding", updateMeshBinding},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqSkeleton", updateSkeleton},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqWaveletCompressedAnimation",
     updateAnimation},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_IN_PLACE, "tqSkeletalAnimation", updateAnimation},
    {0, 0, R::PATCH_REMOVE, "tqRigidAccumulator", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqSolverResults", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqVelocityAccumulator", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqRagdollInstance", updateRagdollInstance},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqRootLevelContainerNamedVariant",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqRootLevelContainer", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxMaterialTextureStage", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL | R::PATCH_FIX_VARIANTS, "tqxNode",
     updateNode},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY | R::PATCH_FIX_VARIANTS, "tqxMaterial",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_HOMOGENEOUS_ARRAYS, "tqxVertexBuffer", nullptr},
    {0, 0, 0, nullptr, nullptr}};

R::StepTable s_stepTable = {s_renames, s_patches, &tqTarqo310Classes::ClassNameRegistry, nullptr};
} // namespace

R::VersionStep Step = {"Tarqo-3.0.0", "Tarqo-3.1.0", &s_stepTable, nullptr};
} // namespace tqCompat_tq300_tq310
