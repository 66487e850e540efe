// The update step from "Tarqo-4.5.1-r1" to "Tarqo-4.5.2-r1": its class renames and its patch rows, in table
// order, and their version functions.

#include "Common/Compat/updates/tqCompatSteps.h"

#include "Common/Compat/tqConversionLosses.h"
#include "Common/Compat/tqTarqoAllClasses.h"
#include "Common/Compat/updates/tqCompatSteps450To500.h"

namespace tqCompat_tq451r1_tq452r1
{
namespace
{
// Describes one version step as data: Step names the two versions and leads through s_stepTable to
// the renames, the patch rows and the class registry of the newer version. Three rows have a
// version function, mostly for state machines: the start state moves to a member with a new name,
// two old flags are folded into one mode, and the transition arrays are taken over from the old
// object without converting their elements. The third function only reports a buffer size that has
// nowhere to go.
typedef tqVersionRegistry R;
// Fills both signature columns of the rows that convert a class; the PATCH_REMOVE rows and the
// closing row have 0 there.
const tqUint32 SIGNATURE_TO_COMPUTE = 0xFFFFFFFFu;

// Values of the new start-state mode.
const tqInt64 START_STATE_MODE_SET_ONCE = 1;
const tqInt64 START_STATE_MODE_RANDOM = 3;

// The track buffer that replaced the pose buffer size is set up at run time.
void Update_tqbGeneratorOutput(tqVariant& oldObject, tqVariant&, tqObjectUpdateTracker&)
{
    // The new object is left as it is, since the old size has no place in it; all that is done is
    // to report the loss.
    tqVersionUtil::reportIfValueLost(oldObject, "poseLocalBufferSize",
                                     "4.5.2-r1 has no member that holds it");
}

// Transitions named their target state by index in 4.5.1-r1 and by id from 4.5.2-r1 on, in the same
// slot; the layout copy would leave the renamed member at its default. The new object therefore takes
// over the old elements, whose storage belongs to the loaded file.
void shareTransitions(const tqVariant& oldObject, const tqVariant& newObject, const char* member)
{
    // Old and new object refer to the same elements afterwards, so the loaded file's memory has to
    // stay alive for as long as the new object uses them, and a change made through one is seen
    // through the other.
    tqCompatSteps450To500::shareArrayStorage(oldObject, newObject, member);
}

void Update_tqbStateMachine(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    using namespace tqCompatSteps450To500;
    tqInt64 value;
    if (readInteger(oldObject, "startState", value))
    {
        // The number is carried over unchanged under the new name: a startState of 2 becomes a
        // startStateId of 2. If the old member cannot be read, the new one is not written.
        writeInteger(newObject, "startStateId", value);
    }
    // The results of the reads are kept apart from the values because 0 has a meaning of its own
    // for the second flag: without haveOnActivate, a member that could not be read would look like
    // one that was switched off.
    tqInt64 random = 0;
    tqInt64 onActivate = 0;
    const bool haveRandom = readInteger(oldObject, "randomStartState", random);
    const bool haveOnActivate = readInteger(oldObject, "enterStartStateOnActivate", onActivate);
    // The random flag wins over the other one. Random 1 gives mode 3 whatever onActivate holds;
    // random 0 with onActivate 0 gives mode 1; random 0 with onActivate 1 writes nothing, so the
    // new object keeps the mode it already has.
    if (haveRandom && random != 0)
    {
        writeInteger(newObject, "startStateMode", START_STATE_MODE_RANDOM);
    }
    else if (haveOnActivate && onActivate == 0)
    {
        writeInteger(newObject, "startStateMode", START_STATE_MODE_SET_ONCE);
    }
    // Runs whichever mode was chosen, and also when none of the old members could be read.
    shareTransitions(oldObject, newObject, "globalTransitions");
}

// Each state has transitions of its own besides the global ones of the machine, and they are taken
// over in the same way.
void Update_tqbStateMachineStateInfo(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    shareTransitions(oldObject, newObject, "transitions");
}

// No class changes its name in this step, so only the closing pair is present.
const R::RenameEntry s_renames[] = {{nullptr, nullptr}};

// Classes that go away have PATCH_REMOVE rows with zero signatures and no function: the two
// versioning exception classes and tqMosaModifier. The transition info classes are PATCH_MANUAL
// rows without a function, so nothing in this step rewrites the shared elements. New rows belong
// before the closing row of zeros, as no length goes with the table.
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
    {0, 0, R::PATCH_REMOVE, "tqVersioningExceptionsArray", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqVersioningExceptionsArrayVersioningException", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqRemoveTerminalsMosaModifier", nullptr},
    {0, 0, R::PATCH_REMOVE, "tqMosaModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbBehavior", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbCharacter", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbCharacterFakeQueue", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbClipGenerator", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbClipTrigger", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbContext", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbGeneratorOutput",
     Update_tqbGeneratorOutput},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbSequence", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbStateMachine", Update_tqbStateMachine},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbStateMachineStateInfo",
     Update_tqbStateMachineStateInfo},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqbStateMachineActiveTransitionInfo",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_MANUAL, "tqbStateMachineTransitionInfo", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbFootIkControlData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbFootIkControlsModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbHandIkControlNormalData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbHandIkControlPositionData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbPoweredRagdollControlData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbPoweredRagdollControlsModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbPoweredRagdollModifier", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbRigidBodyRagdollControlData", nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbRigidBodyRagdollControlsModifier",
     nullptr},
    {SIGNATURE_TO_COMPUTE, SIGNATURE_TO_COMPUTE, R::PATCH_COPY, "tqbRigidBodyRagdollModifier", nullptr},
    {0, 0, 0, nullptr, nullptr}};

// The registry has to be that of 4.5.2-r1, the version whose classes the new objects have.
R::StepTable s_stepTable = {s_renames, s_patches, &tqTarqo452r1Classes::ClassNameRegistry, nullptr};
} // namespace

// The first name is the version a file must have for this step and the second is the one it has
// afterwards, so a following step would start from "Tarqo-4.5.2-r1".
R::VersionStep Step = {"Tarqo-4.5.1-r1", "Tarqo-4.5.2-r1", &s_stepTable, nullptr};
} // namespace tqCompat_tq451r1_tq452r1
