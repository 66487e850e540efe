// The update step from "Tarqo-3.3.0-r1" to "Tarqo-4.0.0-b1": its class renames, its patch rows in table
// order, their version functions and the step's own function. Release 4.0.0-b1 holds single child shapes
// in an embedded container, gives the quantization formats a maximum bit width and the delta-compressed
// animation its total block size, and names the class of each root-level container entry in text.

#include <cstring>

#include "Common/Compat/updates/tqCompatSteps.h"

#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Compat/tqTarqoAllClasses.h"
#include "Common/Compat/tqVersionMemberValues.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Serialize/Packfile/tqObjectUpdateTracker.h"

namespace tqCompat_tq330r1_tq400b1
{
namespace
{
typedef tqVersionRegistry R;
const tqUint32 SIGNATURE_TO_COMPUTE = 0xFFFFFFFFu;

typedef tqClassMember M;

using tqVersionMembers::typedMember;

// The old child pointer goes into the childShape of the new embedded tqSingleShapeContainer, recorded
// with the tracker so that a replacement of the child later in the step redirects it.
void moveChildIntoContainer(const tqVariant& oldObject, const char* oldName, const tqVariant& newObject,
                            const char* newName, tqObjectUpdateTracker& tracker)
{
    tqMemberAccess child = typedMember(oldObject, oldName, M::TYPE_POINTER);
    tqMemberAccess slot =
        typedMember(typedMember(newObject, newName, M::TYPE_STRUCT), "childShape", M::TYPE_POINTER);
    if (child.isOk() && slot.isOk())
    {
        tracker.objectPointedBy(child.asPointer(), slot.getAddress());
    }
}

void updateSingleChildShape(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    moveChildIntoContainer(oldObject, "childShape", newObject, "childShape", tracker);
}

void updateBvTreeShape(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    moveChildIntoContainer(oldObject, "shapeCollection", newObject, "child", tracker);
}

// The one bit width of the old format becomes the maximum bit width of the new one, and the width of each
// of its degrees of freedom (one per offset).
void convertBitWidths(const tqVariant& oldFormat, const tqVariant& newFormat, tqObjectUpdateTracker& tracker)
{
    tqMemberAccess bitWidth = typedMember(oldFormat, "bitWidth", M::TYPE_UINT8);
    tqMemberAccess maxBitWidth = typedMember(newFormat, "maxBitWidth", M::TYPE_UINT8);
    if (!bitWidth.isOk() || !maxBitWidth.isOk())
    {
        return;
    }
    const tqUint8 width = bitWidth.asUint8();
    maxBitWidth.asUint8() = width;
    tqMemberAccess widths = typedMember(newFormat, "bitWidth", M::TYPE_ARRAY);
    const tqInt32 count = tqVersionMembers::arrayOf(newFormat, "offset").m_count;
    if (widths.isOk() && widths.getClassMember().getArrayMemberSize() == 1)
    {
        void* storage = tqVersionMembers::makeTrackedArray(widths, count, TQ_MEMORY_CLASS_SERIALIZE, tracker);
        if (storage != nullptr)
        {
            std::memset(storage, width, std::size_t(count));
        }
    }
}

void updateQuantizationFormat(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    convertBitWidths(oldObject, newObject, tracker);
}

// convertBitWidths on the animations' formats; false when either animation lacks its format.
tqBool copyBitWidth(const tqVariant& oldObject, const tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    tqMemberAccess oldFormat = typedMember(oldObject, "qFormat", M::TYPE_STRUCT);
    tqMemberAccess newFormat = typedMember(newObject, "qFormat", M::TYPE_STRUCT);
    if (!oldFormat.isOk() || !newFormat.isOk())
    {
        return false;
    }
    convertBitWidths(oldFormat.object(), newFormat.object(), tracker);
    return true;
}

void updateWaveletAnimation(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    copyBitWidth(oldObject, newObject, tracker);
}

// The bytes of one block of every degree of freedom: S - P values of B bits, rounded up to bytes, and P
// values kept as 32-bit reals; one block per offset. The format fixes signed 32-bit arithmetic with a
// division that truncates; it is computed wider so that figures from a file cannot overflow, and cut to
// 32 bits, which gives the same result wherever 32 bits suffice.
tqInt32 totalBlockSize(tqInt32 blockSize, tqInt32 preserved, tqInt32 maxBitWidth, tqInt32 offsets)
{
    const tqInt64 packed = (tqInt64(blockSize - preserved) * maxBitWidth + 7) / 8;
    return tqInt32(tqUint32(tqUint64(tqInt64(offsets) * (packed + tqInt64(preserved) * 4))));
}

void updateDeltaCompressedAnimation(tqVariant& oldObject, tqVariant& newObject,
                                    tqObjectUpdateTracker& tracker)
{
    tqMemberAccess total = typedMember(newObject, "totalBlockSize", M::TYPE_UINT32);
    if (!total.isOk() || !copyBitWidth(oldObject, newObject, tracker))
    {
        return;
    }
    tqMemberAccess format(newObject, "qFormat");
    tqMemberAccess maxBitWidth = typedMember(format, "maxBitWidth", M::TYPE_UINT8);
    tqMemberAccess preserved = typedMember(format, "preserved", M::TYPE_UINT8);
    tqMemberAccess offset = typedMember(format, "offset", M::TYPE_ARRAY);
    tqMemberAccess blockSize = typedMember(newObject, "blockSize", M::TYPE_INT32);
    if (!maxBitWidth.isOk() || !preserved.isOk() || !offset.isOk() || !blockSize.isOk())
    {
        return;
    }
    total.asUint32() =
        tqUint32(totalBlockSize(blockSize.asInt32(), tqInt8(preserved.asUint8()),
                                tqInt8(maxBitWidth.asUint8()), offset.asArray<char>().getSize()));
}

// The entry names its object's class in text from 4.0.0-b1 on. An entry whose variant has no class is
// left for the step's own function, which looks its object up among the loaded ones.
void updateNamedVariant(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    tqMemberAccess className = typedMember(newObject, "className", M::TYPE_CSTRING);
    tqMemberAccess variant = typedMember(oldObject, "variant", M::TYPE_VARIANT);
    if (!className.isOk() || !variant.isOk())
    {
        return;
    }
    const tqClass* klass = variant.asVariant().m_class;
    if (klass == nullptr || klass->getName() == nullptr)
    {
        return;
    }
    char* copy = tqCharString::strDup(klass->getName());
    if (copy != nullptr)
    {
        tracker.addAllocation(copy);
        className.asCstring() = copy;
    }
}

int updateNamedVariantPair(tqVariant& oldElement, tqVariant& newElement, void* tracker)
{
    updateNamedVariant(oldElement, newElement, *static_cast<tqObjectUpdateTracker*>(tracker));
    return 0;
}

void updateRootLevelContainer(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    tqVersionUtil::forEachElementPair(tqMemberAccess(oldObject, "namedVariants"),
                                      tqMemberAccess(newObject, "namedVariants"), &updateNamedVariantPair,
                                      &tracker);
}

const R::RenameEntry s_renames[] = {{nullptr, nullptr}};

const R::ClassPatch s_patches[] = {
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqClass", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqClassMember", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqMonitorStreamFrameInfo", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY | R::PATCH_FIX_VARIANTS, "tqBoneAttachment",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY | R::PATCH_FIX_VARIANTS,
     "tqRootLevelContainer", updateRootLevelContainer},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY | R::PATCH_FIX_VARIANTS,
     "tqRootLevelContainerNamedVariant", updateNamedVariant},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_IN_PLACE | R::PATCH_FIX_VARIANTS, "tqxMaterial",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_IN_PLACE | R::PATCH_FIX_VARIANTS, "tqxAttribute",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL | R::PATCH_FIX_VARIANTS, "tqxAttributeGroup",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL | R::PATCH_FIX_VARIANTS, "tqxNode", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxMaterialTextureStage", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_HOMOGENEOUS_ARRAYS, "tqxVertexBuffer", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqPhysicsSystem", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqStorageMeshShapeSubpartStorage", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqMeshShapeSubpart", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqCapsuleShape", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqBvShape", updateSingleChildShape},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqBvTreeShape", updateBvTreeShape},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqConvexTransformShape",
     updateSingleChildShape},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqConvexTranslateShape",
     updateSingleChildShape},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqTransformShape", updateSingleChildShape},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqMeshShape", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqShapeCollection", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqConstrainedSystemFilter", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqVehicleInstance", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY,
     "tqWaveletSkeletalAnimationQuantizationFormat", updateQuantizationFormat},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY,
     "tqDeltaCompressedSkeletalAnimationQuantizationFormat", updateQuantizationFormat},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqWaveletSkeletalAnimation",
     updateWaveletAnimation},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqDeltaCompressedSkeletalAnimation",
     updateDeltaCompressedAnimation},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqSkeletonMapper", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqTriPatchTriangle", nullptr},
    {0, 0, 0, nullptr, nullptr}};

R::StepTable s_stepTable = {s_renames, s_patches, &tqTarqo400b1Classes::ClassNameRegistry, nullptr};

// The loaded object whose memory is object, or null.
const tqVariant* findLoaded(const tqArray<tqVariant>& objects, const void* object)
{
    for (const tqVariant& loaded : objects)
    {
        if (object != nullptr && loaded.m_object == object)
        {
            return &loaded;
        }
    }
    return nullptr;
}

// An entry that names no class, neither through its variant nor in text, gets the class name of the
// loaded object it holds (null when that object was not loaded) and no variant class.
void nameEntryClasses(const tqVariant& container, const tqArray<tqVariant>& objects)
{
    tqMemberAccess entries(container, "namedVariants");
    const tqClass* entryClass = entries.isOk() ? entries.getClassMember().getStructClass() : nullptr;
    if (entryClass == nullptr || entryClass->getObjectSize() <= 0 ||
        entries.getClassMember().getType() != M::TYPE_SIMPLEARRAY)
    {
        return;
    }
    const tqMemberAccess::SimpleArray list = entries.asSimpleArray();
    char* data = static_cast<char*>(list.m_data);
    for (tqInt32 i = 0; data != nullptr && i < list.m_size; ++i)
    {
        const tqVariant entry(data + std::ptrdiff_t(i) * entryClass->getObjectSize(), entryClass);
        tqMemberAccess className = typedMember(entry, "className", M::TYPE_CSTRING);
        tqMemberAccess variant = typedMember(entry, "variant", M::TYPE_VARIANT);
        if (!className.isOk() || !variant.isOk())
        {
            continue;
        }
        tqVariant& held = variant.asVariant();
        const char* name = held.m_class != nullptr ? held.m_class->getName() : className.asCstring();
        if (name != nullptr)
        {
            continue;
        }
        const tqVariant* loaded = findLoaded(objects, held.m_object);
        // The name belongs to the class descriptor, which outlives the loaded file.
        className.asCstring() = loaded != nullptr && loaded->m_class != nullptr
                                    ? const_cast<char*>(loaded->m_class->getName())
                                    : nullptr;
        held.m_class = nullptr;
    }
}
} // namespace

tqResult update(tqArray<tqVariant>& loadedObjects, tqObjectUpdateTracker& tracker)
{
    tqVersionRegistry* versions = tqSingleton<tqVersionRegistry>::s_instance;
    const tqClassNameRegistry* target =
        versions != nullptr ? versions->getClassNameRegistry(Step.m_toVersion) : nullptr;
    if (tqVersionUtil::applyUpdateDescription(loadedObjects, tracker, &s_stepTable, target) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    for (const tqVariant& object : loadedObjects)
    {
        if (object.m_class != nullptr && object.m_class->getName() != nullptr &&
            std::strcmp(object.m_class->getName(), "tqRootLevelContainer") == 0)
        {
            nameEntryClasses(object, loadedObjects);
        }
    }
    return TQ_SUCCESS;
}

R::VersionStep Step = {"Tarqo-3.3.0-r1", "Tarqo-4.0.0-b1", &s_stepTable, &update};
} // namespace tqCompat_tq330r1_tq400b1
