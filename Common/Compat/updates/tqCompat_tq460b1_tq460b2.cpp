// The update step from "Tarqo-4.6.0-b1" to "Tarqo-4.6.0-b2": its class renames and its patch rows, in table
// order, and their version functions.

#include "Common/Compat/updates/tqCompatSteps.h"

#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Compat/tqTarqoAllClasses.h"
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

// The material index striding narrowed from 32 to 16 bits.
void Update_subpart(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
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

// Also on the mesh subpart storage's row, whose class has neither subpart member: such an object keeps
// what the layout copy made of it.
void Update_tqExtendedMeshShape(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    const char* const members[] = {"trianglesSubparts", "shapesSubparts"};
    for (const char* member : members)
    {
        tqVersionUtil::forEachElementPair(tqMemberAccess(oldObject, member),
                                          tqMemberAccess(newObject, member), updateSubpartPair, &tracker);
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
     "tqStorageExtendedMeshShapeMeshSubpartStorage", Update_tqExtendedMeshShape},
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

R::VersionStep Step = {"Tarqo-4.6.0-b1", "Tarqo-4.6.0-b2", &s_stepTable, nullptr};
} // namespace tqCompat_tq460b1_tq460b2
