// The update step from "Tarqo-4.6.0-r1" to "Tarqo-4.6.1-r1": its class renames, its patch rows in table
// order, their version function and the step's own function.
//
// Files of 4.6.0-r1 describe three classes with descriptors that do not match the objects they hold, so
// the step converts the objects of those classes from the release's own table instead.

#include "Common/Compat/updates/tqCompatSteps.h"

#include <cstring>

#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Variant/tqVariant.h"
#include "Common/Compat/tqTarqoAllClasses.h"
#include "Common/Compat/tqVersionUtil.h"

namespace tqCompat_tq460r1_tq461r1
{
namespace
{
typedef tqVersionRegistry R;
const tqUint32 SIGNATURE_TO_COMPUTE = 0xFFFFFFFFu;

// The sphere's new padding has no value to take over.
void Update_tqSphereShape(tqVariant&, tqVariant&, tqObjectUpdateTracker&) {}

// The descriptor of the release's own table for the objects of a class named so, or null.
const tqClass* ownDescriptor(const char* name)
{
    if (std::strcmp(name, "tqExtendedMeshShape") == 0)
    {
        return &tqTarqo460r1Classes::getExtendedMeshShapeClass();
    }
    if (std::strcmp(name, "tqSphereShape") == 0)
    {
        return &tqTarqo460r1Classes::getSphereShapeClass();
    }
    if (std::strcmp(name, "tqMassChangerModifierConstraintAtom") == 0)
    {
        return &tqTarqo460r1Classes::getMassChangerModifierConstraintAtomClass();
    }
    return nullptr;
}

const R::RenameEntry s_renames[] = {{nullptr, nullptr}};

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
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqSphereShape", Update_tqSphereShape},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbBlendingTransitionEffect", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbStateMachine", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbStateMachineStateInfo", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbStateMachineTransitionInfo", nullptr},
    {0, 0, 0, nullptr, nullptr}};

R::StepTable s_stepTable = {s_renames, s_patches, &tqTarqo461r1Classes::ClassNameRegistry, nullptr};
} // namespace

tqResult update(tqArray<tqVariant>& objects, tqObjectUpdateTracker& tracker)
{
    for (tqVariant& entry : objects)
    {
        const char* name = entry.m_class != nullptr ? entry.m_class->getName() : nullptr;
        const tqClass* own = name != nullptr ? ownDescriptor(name) : nullptr;
        if (own != nullptr)
        {
            entry.m_class = own;
        }
    }
    tqVersionRegistry* versions = tqSingleton<tqVersionRegistry>::s_instance;
    if (versions == nullptr)
    {
        return TQ_FAILURE;
    }
    return tqVersionUtil::applyUpdateDescription(objects, tracker, &s_stepTable,
                                                 versions->getClassNameRegistry("Tarqo-4.6.1-r1"));
}

R::VersionStep Step = {"Tarqo-4.6.0-r1", "Tarqo-4.6.1-r1", &s_stepTable, update};
} // namespace tqCompat_tq460r1_tq461r1
