// The update step from "Tarqo-4.0.2-r1" to "Tarqo-4.0.3-r1": its patch rows in table order, their
// version functions and the step's own function. A transition's event became the event's id alone.

#include "Common/Compat/updates/tqCompatSteps.h"

#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Base/Reflection/Variant/tqVariant.h"
#include "Common/Compat/tqTarqoAllClasses.h"
#include "Common/Compat/tqVersionMemberValues.h"
#include "Common/Compat/tqVersionUtil.h"

namespace tqCompat_tq402r1_tq403r1
{
namespace
{
typedef tqVersionRegistry R;
const tqUint32 SIGNATURE_TO_COMPUTE = 0xFFFFFFFFu;

int copyEventId(tqVariant& oldElement, tqVariant& newElement, void*)
{
    tqInt64 id = 0;
    if (tqVersionMembers::readInteger(
            tqMemberAccess(tqVersionMembers::embeddedStruct(oldElement, "event"), "id"), id))
    {
        tqVersionMembers::writeInteger(tqMemberAccess(newElement, "eventId"), id);
    }
    return 0;
}

void copyTransitionEventIds(const tqVariant& oldObject, const tqVariant& newObject, const char* member)
{
    tqVersionUtil::forEachElementPair(tqMemberAccess(oldObject, member), tqMemberAccess(newObject, member),
                                      copyEventId, nullptr);
}

void updateStateInfo(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    copyTransitionEventIds(oldObject, newObject, "transitions");
}

// No event returns to the previous state or picks a random transition until one is chosen.
void updateStateMachine(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    copyTransitionEventIds(oldObject, newObject, "globalTransitions");
    tqVersionMembers::writeInteger(tqMemberAccess(newObject, "returnToPreviousStateEventId"), -1);
    tqVersionMembers::writeInteger(tqMemberAccess(newObject, "randomTransitionEventId"), -1);
}

// A transition met as an object of its own takes its event's id as the transitions of state machines do.
void updateTransitionInfo(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    copyEventId(oldObject, newObject, nullptr);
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
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_FIX_HOMOGENEOUS_ARRAYS, "tqxVertexBuffer", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbBlendingTransitionEffect", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbClipGenerator", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbStateMachine", updateStateMachine},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbStateMachineStateInfo", updateStateInfo},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbStateMachineTransitionInfo",
     updateTransitionInfo},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbTransitionEffect", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbBlenderGenerator", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqbTransitionContext", nullptr},
    {0, 0, 0, nullptr, nullptr}};

R::StepTable s_stepTable = {s_renames, s_patches, &tqTarqo403r1Classes::ClassNameRegistry, nullptr};
} // namespace

// The step's own function: the named variants (the rename list is empty, so none changes), then the
// step's table.
tqResult update(tqArray<tqVariant>& objects, tqObjectUpdateTracker& tracker);

R::VersionStep Step = {"Tarqo-4.0.2-r1", "Tarqo-4.0.3-r1", &s_stepTable, update};

tqResult update(tqArray<tqVariant>& objects, tqObjectUpdateTracker& tracker)
{
    return tqVersionUtil::renameVariantsThenApplyStep(objects, tracker, Step);
}
} // namespace tqCompat_tq402r1_tq403r1
