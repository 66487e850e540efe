// The update step from "Tarqo-3.1.0" to "Tarqo-3.2.0": its class renames, its patch rows in table order and
// their version functions. Release 3.2.0 no longer saves user data and wheel contact bodies (they become
// members written as zeros), so the version functions clear them.

#include <cstring>
#include <iterator>

#include "Common/Compat/updates/tqCompatSteps.h"

#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Compat/tqConversionLosses.h"
#include "Common/Compat/tqTarqoAllClasses.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Serialize/Packfile/tqObjectUpdateTracker.h"

namespace tqCompat_tq310_tq320
{
namespace
{
typedef tqVersionRegistry R;
const tqUint32 SIGNATURE_TO_COMPUTE = 0xFFFFFFFFu;

// Makes the member null when the object has it. A pointer-wide member is cleared through the tracker,
// so that no later replacement of the object it named writes the pointer back.
void clearMember(const tqMemberAccess& member, tqObjectUpdateTracker& tracker)
{
    if (!member.isOk())
    {
        return;
    }
    const int size = member.getClassMember().getSizeInBytes();
    if (size == int(sizeof(void*)))
    {
        tracker.objectPointedBy(nullptr, member.getAddress());
    }
    else if (size > 0)
    {
        std::memset(member.getAddress(), 0, std::size_t(size));
    }
}

// The breakable constraint keeps what it breaks in other members now; whether it was broken, and
// whether it breaks instances that were not removed, it no longer says.
void updateBreakableConstraintData(tqVariant& oldObject, tqVariant&, tqObjectUpdateTracker&)
{
    const char* const gone[] = {"isBroken", "breakNonRemovedInstances"};
    tqVersionUtil::reportIfValuesLost(oldObject, gone, int(std::size(gone)),
                                      "3.2.0 has no member that holds it");
}

void clearUserData(tqVariant&, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    clearMember(tqMemberAccess(newObject, "userData"), tracker);
}

void clearContactBody(tqVariant&, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    clearMember(tqMemberAccess(newObject, "contactBody"), tracker);
}

// The wheels of the copy, as many as the old instance had and no more than the copy holds.
void updateVehicleInstance(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    tqMemberAccess oldWheels(oldObject, "wheelsInfo");
    tqMemberAccess newWheels(newObject, "wheelsInfo");
    if (!oldWheels.isOk() || !newWheels.isOk() ||
        oldWheels.getClassMember().getType() != tqClassMember::TYPE_ARRAY ||
        newWheels.getClassMember().getType() != tqClassMember::TYPE_ARRAY)
    {
        return;
    }
    const tqClass* wheelClass = newWheels.getClassMember().getStructClass();
    const tqInt32 stride = newWheels.getClassMember().getArrayMemberSize();
    char* wheels = newWheels.asArray<char>().begin();
    const tqInt32 oldCount = oldWheels.asArray<char>().getSize();
    const tqInt32 newCount = newWheels.asArray<char>().getSize();
    if (wheelClass == nullptr || stride <= 0 || wheels == nullptr)
    {
        return;
    }
    for (tqInt32 i = 0; i < oldCount && i < newCount; ++i)
    {
        clearMember(tqMemberAccess(wheels + std::ptrdiff_t(i) * stride, *wheelClass, "contactBody"), tracker);
    }
}

const R::RenameEntry s_renames[] = {{nullptr, nullptr}};

const R::ClassPatch s_patches[] = {
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_IN_PLACE, "tqAabbPhantom", clearUserData},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqEntity", clearUserData},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqWorldCinfo", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_IN_PLACE, "tqWorldObject", clearUserData},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqBreakableConstraintData",
     updateBreakableConstraintData},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqLimitedHingeConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqPoweredRagdollConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqRagdollConstraintData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqContactPointMaterial", clearUserData},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqPhysicsSystem", clearUserData},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqMeshShapeSubpart", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqVehicleInstance", updateVehicleInstance},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqVehicleFrictionStatus", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqVehicleFrictionStatusAxisStatus", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqVehicleInstanceWheelInfo",
     clearContactBody},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqClass", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqPackfileHeader", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqMotion", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqMeshShape", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqSkeleton", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqAnimationBinding", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqRootLevelContainer", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqRootLevelContainerNamedVariant",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqBoneAttachment", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_VARIANTS, "tqxMaterialTextureStage", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_HOMOGENEOUS_ARRAYS, "tqxVertexBuffer", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqxCamera", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY | R::PATCH_FIX_VARIANTS, "tqxNode", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqxScene", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY | R::PATCH_FIX_VARIANTS, "tqxMaterial",
     nullptr},
    {0, 0, 0, nullptr, nullptr}};

R::StepTable s_stepTable = {s_renames, s_patches, &tqTarqo320Classes::ClassNameRegistry, nullptr};
} // namespace

R::VersionStep Step = {"Tarqo-3.1.0", "Tarqo-3.2.0", &s_stepTable, nullptr};
} // namespace tqCompat_tq310_tq320
