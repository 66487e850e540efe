// The update step from "Tarqo-4.6.0-b1" to "Tarqo-4.6.0-b2": its class renames and its patch rows, in table
// order, their version functions and the step's own function.
//
// Release 4.6.0-b2 keeps a mesh storage's vertices as vectors where 4.6.0-b1 kept them as reals, as many
// to a vertex as the stride of the triangle subpart that reads the storage says. A storage does not know
// its subparts: the storage mesh shape pairs its i-th storage with its i-th triangle subpart. So the
// step's own function notes, before the table is applied, every storage's stride as its shape gives it,
// and the storage's version function groups the reals by it.

#include "Common/Compat/updates/tqCompatSteps.h"

#include <cstring>

#include "Common/Base/Container/PointerMap/tqPtrHashMap.h"
#include "Common/Base/Math/Vector/tqVector4.h"
#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Compat/tqConversionLosses.h"
#include "Common/Compat/tqStepObjectCreation.h"
#include "Common/Compat/tqTarqoAllClasses.h"
#include "Common/Compat/tqVersionMemberValues.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Compat/updates/tqCompatSteps450To500.h"

namespace tqCompat_tq460b1_tq460b2
{
namespace
{
typedef tqVersionRegistry R;
const tqUint32 SIGNATURE_TO_COMPUTE = 0xFFFFFFFFu;

// The multithreading check took the lock's place under another member name.
void Update_tqWorldObject(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqVersionUtil::copyMember(oldObject, "multithreadLock", newObject, "multiThreadCheck");
}

// The material index striding narrowed from 32 to 16 bits. The triangles subpart's padding gave way to
// its extrusion.
void Update_subpart(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    if (!tqMemberAccess(newObject, "pad").isOk())
    {
        tqVersionUtil::reportIfValueLost(oldObject, "pad", "4.6.0-b2 has no member that holds it");
    }
    tqInt64 striding;
    if (tqCompatSteps450To500::readInteger(oldObject, "materialIndexStriding", striding))
    {
        tqCompatSteps450To500::writeInteger(newObject, "materialIndexStriding", tqUint16(striding));
    }
}

int updateSubpartPair(tqVariant& oldElement, tqVariant& newElement, void* tracker)
{
    Update_subpart(oldElement, newElement, *static_cast<tqObjectUpdateTracker*>(tracker));
    return 0;
}

// Reals to a vertex that a stride may give; a storage that no subpart reads holds points of three.
const tqInt32 SMALLEST_STRIDE = 3;
const tqInt32 LARGEST_STRIDE = 4;
const tqInt32 UNREAD_STORAGE_STRIDE = 3;

// The old storages -> the reals to a vertex of the subpart that reads each, while the step's own
// function runs; null otherwise.
tqPtrHashMap* s_storageStrides = nullptr;

// The storages of the loaded storage mesh shapes with the strides of their subparts.
void noteStorageStrides(const tqArray<tqVariant>& objects, tqPtrHashMap& strides)
{
    for (const tqVariant& object : objects)
    {
        if (!tqVersionUtil::isDerivedFrom(object.m_class, "tqStorageExtendedMeshShape"))
        {
            continue;
        }
        const tqVersionMembers::ArrayContents storages = tqVersionMembers::arrayOf(object, "meshstorage");
        const tqVersionMembers::ArrayContents subparts =
            tqVersionMembers::arrayOf(object, "trianglesSubparts");
        const tqInt32 n = storages.m_count < subparts.m_count ? storages.m_count : subparts.m_count;
        for (tqInt32 i = 0; storages.m_elementSize == int(sizeof(void*)) && i < n; ++i)
        {
            void* storage = nullptr;
            std::memcpy(&storage, storages.m_data + std::ptrdiff_t(i) * storages.m_elementSize,
                        sizeof(storage));
            const tqVariant subpart(subparts.m_data + std::ptrdiff_t(i) * subparts.m_elementSize,
                                    subparts.m_elementClass);
            const tqInt64 bytes = tqVersionMembers::integerOf(subpart, "vertexStriding");
            const tqInt64 reals = bytes / tqInt64(sizeof(tqReal));
            if (storage != nullptr && bytes % tqInt64(sizeof(tqReal)) == 0 && reals >= SMALLEST_STRIDE &&
                reals <= LARGEST_STRIDE)
            {
                strides.insert(reinterpret_cast<tqUlong>(storage), tqUlong(reals));
            }
        }
    }
}

// The storage's reals, stride to a vertex, become its vectors (a fourth component of 0 where a vertex
// has three). Reals past the last whole vertex make none and are reported.
void Update_tqStorageExtendedMeshShapeMeshSubpartStorage(tqVariant& oldObject, tqVariant& newObject,
                                                         tqObjectUpdateTracker& tracker)
{
    const tqVersionMembers::ArrayContents reals = tqVersionMembers::arrayOf(oldObject, "vertices");
    tqMemberAccess vectors = tqVersionMembers::typedMember(newObject, "vertices", tqClassMember::TYPE_ARRAY);
    if (reals.m_count <= 0 || reals.m_elementSize != int(sizeof(tqReal)) || !vectors.isOk() ||
        vectors.getClassMember().getArrayMemberSize() != int(sizeof(tqVector4)))
    {
        return;
    }
    const tqInt32 stride = s_storageStrides != nullptr
                               ? tqInt32(s_storageStrides->getWithDefault(
                                     reinterpret_cast<tqUlong>(oldObject.m_object), UNREAD_STORAGE_STRIDE))
                               : UNREAD_STORAGE_STRIDE;
    const tqInt32 count = reals.m_count / stride;
    char* storage = static_cast<char*>(
        tqVersionMembers::makeTrackedArray(vectors, count, TQ_MEMORY_CLASS_SERIALIZE, tracker));
    for (tqInt32 v = 0; storage != nullptr && v < count; ++v)
    {
        tqReal xyzw[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        std::memcpy(xyzw, reals.m_data + std::ptrdiff_t(v) * stride * int(sizeof(tqReal)),
                    std::size_t(stride) * sizeof(tqReal));
        std::memcpy(storage + std::ptrdiff_t(v) * int(sizeof(tqVector4)), xyzw, sizeof(xyzw));
    }
    if (reals.m_count % stride != 0)
    {
        tqVersionUtil::reportLostValue(oldObject.m_class->getName(), "vertices",
                                       "the reals past the last whole vertex make no vector");
    }
}

// Vertices of storage meshes are vectors now, so the subparts that read a storage step by a vector.
void useVectorStrides(const tqVariant& newShape)
{
    const tqVersionMembers::ArrayContents storages = tqVersionMembers::arrayOf(newShape, "meshstorage");
    const tqVersionMembers::ArrayContents subparts = tqVersionMembers::arrayOf(newShape, "trianglesSubparts");
    const tqInt32 n = storages.m_count < subparts.m_count ? storages.m_count : subparts.m_count;
    for (tqInt32 i = 0; i < n; ++i)
    {
        const tqVariant subpart(subparts.m_data + std::ptrdiff_t(i) * subparts.m_elementSize,
                                subparts.m_elementClass);
        tqVersionMembers::setInteger(subpart, "vertexStriding", tqInt64(sizeof(tqVector4)));
    }
}

void Update_tqExtendedMeshShape(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    const char* const members[] = {"trianglesSubparts", "shapesSubparts"};
    for (const char* member : members)
    {
        tqVersionUtil::forEachElementPair(tqMemberAccess(oldObject, member),
                                          tqMemberAccess(newObject, member), updateSubpartPair, &tracker);
    }
    if (tqVersionUtil::isDerivedFrom(newObject.m_class, "tqStorageExtendedMeshShape"))
    {
        useVectorStrides(newObject);
    }
}

const R::RenameEntry s_renames[] = {{"tqMultiThreadLock", "tqMultiThreadCheck"}, {nullptr, nullptr}};

const R::ClassPatch s_patches[] = {
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqBoneAttachment", nullptr},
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
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_HOMOGENEOUS_ARRAYS, "tqxVertexBuffer", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqWorldObject", Update_tqWorldObject},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY,
     "tqStorageExtendedMeshShapeMeshSubpartStorage", Update_tqStorageExtendedMeshShapeMeshSubpartStorage},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqExtendedMeshShape",
     Update_tqExtendedMeshShape},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqExtendedMeshShapeShapesSubpart",
     Update_subpart},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqExtendedMeshShapeTrianglesSubpart",
     Update_subpart},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqExtendedMeshShapeSubpart", Update_subpart},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqConstraintInstance", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqMultiThreadLock", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbStateMachineStateInfo", nullptr},
    {0, 0, 0, nullptr, nullptr}};

R::StepTable s_stepTable = {s_renames, s_patches, &tqTarqo460b2Classes::ClassNameRegistry, nullptr};
} // namespace

tqResult update(tqArray<tqVariant>& objects, tqObjectUpdateTracker& tracker)
{
    tqVersionRegistry* versions = tqSingleton<tqVersionRegistry>::s_instance;
    if (versions == nullptr)
    {
        return TQ_FAILURE;
    }
    tqPtrHashMap strides;
    noteStorageStrides(objects, strides);
    const tqVersionUtil::Publication<tqPtrHashMap> published(s_storageStrides, strides);
    return tqVersionUtil::applyUpdateDescription(objects, tracker, &s_stepTable,
                                                 versions->getClassNameRegistry("Tarqo-4.6.0-b2"));
}

R::VersionStep Step = {"Tarqo-4.6.0-b1", "Tarqo-4.6.0-b2", &s_stepTable, update};
} // namespace tqCompat_tq460b1_tq460b2
