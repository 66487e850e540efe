// The version functions of the update step from "Tarqo-4.6.1-r1" to "Tarqo-5.0.0-b1". In 5.0.0-b1 several
// motion values became byte codes of the quantization table, user data became pointer-wide, transition
// flags became a flags member, global transitions came to carry the local-wildcard flag, and the state
// machine got an event of its own for each way to the next state.

#include "Common/Compat/updates/tqCompat_tq461r1_tq500b1Functions.h"

#include <cstring>
#include <iterator>

#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Container/StringMap/tqStringMap.h"
#include "Common/Base/Math/Quantizer/tqFloatQuantizer.h"
#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/System/Error/tqError.h"
#include "Common/Compat/tqConversionLosses.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Compat/updates/tqCompatSteps.h"
#include "Common/Compat/updates/tqCompatSteps450To500.h"
#include "Common/Serialize/Packfile/tqObjectUpdateTracker.h"

namespace
{
using namespace tqCompatSteps450To500;

// The value of "FLAG_IS_LOCAL_WILDCARD" in the transition flags of 5.0.0-b1.
const tqInt64 FLAG_IS_LOCAL_WILDCARD = 0x0800;

const char* const NO_SUCH_MEMBER = "5.0.0-b1 has no member that holds it";

typedef void (*StructFunction)(const tqVariant& oldStruct, const tqVariant& newStruct);

// Calls function with the embedded struct member of that name of both objects.
void convertStructMember(const tqVariant& oldObject, const tqVariant& newObject, const char* member,
                         StructFunction function)
{
    const tqVariant oldStruct = tqMemberAccess(oldObject, member).object();
    const tqVariant newStruct = tqMemberAccess(newObject, member).object();
    if (oldStruct.m_object != nullptr && oldStruct.m_class != nullptr && newStruct.m_object != nullptr &&
        newStruct.m_class != nullptr)
    {
        function(oldStruct, newStruct);
    }
}

void convertMotionState(const tqVariant& oldState, const tqVariant& newState)
{
    tqInt64 deactivationClass;
    if (readInteger(oldState, "deactivationClass", deactivationClass))
    {
        writeInteger(newState, "deactivationClass", tqUint8(deactivationClass));
    }
    const char* const velocities[] = {"maxLinearVelocity", "maxAngularVelocity"};
    for (const char* member : velocities)
    {
        tqReal velocity;
        if (readReal(oldState, member, velocity))
        {
            writeInteger(newState, member, tqQuantizeToByteIndex(velocity));
        }
    }
}

// The motion keeps the reference orientations of deactivation itself, where its state kept them; the
// state's deactivation counter has no counterpart.
void convertMotion(const tqVariant& oldMotion, const tqVariant& newMotion)
{
    convertStructMember(oldMotion, newMotion, "motionState", convertMotionState);
    const tqVariant oldState = tqMemberAccess(oldMotion, "motionState").object();
    if (oldState.m_object != nullptr && oldState.m_class != nullptr)
    {
        tqVersionUtil::copyMember(oldState, "deactivationRefOrientation", newMotion,
                                  "deactivationRefOrientation");
        tqVersionUtil::reportIfValueLost(oldState, "deactivationCounter", NO_SUCH_MEMBER);
    }
}

// The entity's embedded motion is a max-size motion: it has a saved quality index besides its state.
void convertEmbeddedMotion(const tqVariant& oldMotion, const tqVariant& newMotion)
{
    convertMotion(oldMotion, newMotion);
    tqInt64 index;
    if (readInteger(oldMotion, "savedQualityTypeIndex", index))
    {
        writeInteger(newMotion, "savedQualityTypeIndex", tqUint16(index));
    }
}

void convertUserData(const tqVariant& oldObject, const tqVariant& newObject)
{
    tqInt64 userData;
    if (readInteger(oldObject, "userData", userData))
    {
        writeInteger(newObject, "userData", userData);
    }
}

void convertTransitionFlags(const tqVariant& oldTransition, const tqVariant& newTransition, bool mark)
{
    tqInt64 flags;
    if (readInteger(oldTransition, "flags", flags))
    {
        writeInteger(newTransition, "flags", mark ? (flags | FLAG_IS_LOCAL_WILDCARD) : flags);
    }
}

// A transition neither overrides its effect nor names its target's parent in 5.0.0-b1.
void reportTransitionLosses(const tqVariant& oldTransition)
{
    const char* const gone[] = {"transitionOverride", "toStateIdParent"};
    tqVersionUtil::reportIfValuesLost(oldTransition, gone, int(std::size(gone)), NO_SUCH_MEMBER);
}

int markedTransition(tqVariant& oldElement, tqVariant& newElement, void*)
{
    convertTransitionFlags(oldElement, newElement, true);
    reportTransitionLosses(oldElement);
    return 0;
}

int plainTransition(tqVariant& oldElement, tqVariant& newElement, void*)
{
    convertTransitionFlags(oldElement, newElement, false);
    reportTransitionLosses(oldElement);
    return 0;
}

void convertTransitionArray(const tqVariant& oldObject, const tqVariant& newObject, const char* member,
                            bool mark)
{
    tqVersionUtil::forEachElementPair(tqMemberAccess(oldObject, member), tqMemberAccess(newObject, member),
                                      mark ? markedTransition : plainTransition, nullptr);
}

// The first (new element size) bytes of the old element: the new control data is the old one without
// its last member.
int copyControlData(tqVariant& oldElement, tqVariant& newElement, void*)
{
    if (oldElement.m_class == nullptr || newElement.m_class == nullptr)
    {
        return 0;
    }
    const int oldSize = oldElement.m_class->getObjectSize();
    const int newSize = newElement.m_class->getObjectSize();
    const int size = newSize < oldSize ? newSize : oldSize;
    if (size > 0)
    {
        std::memmove(newElement.m_object, oldElement.m_object, std::size_t(size));
    }
    return 0;
}

// The new named variant names its class by the step's new name, when the step renames it.
void renameNamedVariantByMap(const tqVariant& oldEntry, const tqVariant& newEntry, const tqStringMap& renames,
                             tqObjectUpdateTracker& tracker)
{
    tqMemberAccess oldName(oldEntry, "className");
    tqMemberAccess newName(newEntry, "className");
    if (!oldName.isOk() || !newName.isOk() ||
        oldName.getClassMember().getType() != tqClassMember::TYPE_CSTRING ||
        newName.getClassMember().getType() != tqClassMember::TYPE_CSTRING || oldName.asCstring() == nullptr)
    {
        return;
    }
    const char* renamed = reinterpret_cast<const char*>(renames.getWithDefault(oldName.asCstring(), 0));
    if (renamed == nullptr)
    {
        return;
    }
    char* copy = tqCharString::strDup(renamed);
    if (copy != nullptr)
    {
        tracker.addAllocation(copy);
        newName.asCstring() = copy; // the old text belongs to the loaded file
    }
}

struct RenameContext
{
    const tqStringMap* m_renames;
    tqObjectUpdateTracker* m_tracker;
};

int renameEntryPair(tqVariant& oldEntry, tqVariant& newEntry, void* user)
{
    const RenameContext& context = *static_cast<const RenameContext*>(user);
    renameNamedVariantByMap(oldEntry, newEntry, *context.m_renames, *context.m_tracker);
    return 0;
}
} // namespace

void tqCompat_tq461r1_tq500b1::Update_nothing(tqVariant&, tqVariant&, tqObjectUpdateTracker&) {}

void tqCompat_tq461r1_tq500b1::Update_userData(tqVariant& oldObject, tqVariant& newObject,
                                               tqObjectUpdateTracker&)
{
    convertUserData(oldObject, newObject);
}

// A phantom keeps a motion state but no motion, which the deactivation values went to.
void tqCompat_tq461r1_tq500b1::Update_tqShapePhantom(tqVariant& oldObject, tqVariant& newObject,
                                                     tqObjectUpdateTracker&)
{
    convertUserData(oldObject, newObject);
    convertStructMember(oldObject, newObject, "motionState", convertMotionState);
    const tqVariant oldState = tqMemberAccess(oldObject, "motionState").object();
    const char* const deactivation[] = {"deactivationCounter", "deactivationRefOrientation"};
    tqVersionUtil::reportIfValuesLost(oldState, deactivation, int(std::size(deactivation)), NO_SUCH_MEMBER);
}

void tqCompat_tq461r1_tq500b1::Update_tqKeyframedRigidMotion(tqVariant& oldObject, tqVariant& newObject,
                                                             tqObjectUpdateTracker& tracker)
{
    tqMemberAccess oldSaved(oldObject, "savedMotion");
    tqMemberAccess newSaved(newObject, "savedMotion");
    if (oldSaved.isOk() && newSaved.isOk() &&
        oldSaved.getClassMember().getType() == tqClassMember::TYPE_POINTER &&
        newSaved.getClassMember().getType() == tqClassMember::TYPE_POINTER)
    {
        // Through the tracker, so that a later replacement of the saved motion reaches this pointer too.
        tracker.objectPointedBy(oldSaved.asPointer(), &newSaved.asPointer());
    }
    tqInt64 index;
    if (readInteger(oldObject, "savedQualityTypeIndex", index))
    {
        writeInteger(newObject, "savedQualityTypeIndex", tqUint16(index));
    }
    // Keyframed, fixed and max-size motions take this row rather than the motions' own, and their motion
    // state changed with every other motion's.
    convertMotion(oldObject, newObject);
}

void tqCompat_tq461r1_tq500b1::Update_tqMotionState(tqVariant& oldObject, tqVariant& newObject,
                                                    tqObjectUpdateTracker&)
{
    convertMotionState(oldObject, newObject);
}

void tqCompat_tq461r1_tq500b1::Update_tqMotion(tqVariant& oldObject, tqVariant& newObject,
                                               tqObjectUpdateTracker&)
{
    convertMotion(oldObject, newObject);
}

// An entity is a world object, whose row its own row stands before: its user data widens likewise.
void tqCompat_tq461r1_tq500b1::Update_tqEntity(tqVariant& oldObject, tqVariant& newObject,
                                               tqObjectUpdateTracker&)
{
    convertUserData(oldObject, newObject);
    convertStructMember(oldObject, newObject, "motion", convertEmbeddedMotion);
    tqVersionUtil::reportIfValueLost(oldObject, "deactivator", NO_SUCH_MEMBER);
}

void tqCompat_tq461r1_tq500b1::Update_tqbBlendingTransitionEffect(tqVariant& oldObject, tqVariant& newObject,
                                                                  tqObjectUpdateTracker&)
{
    tqInt64 endMode;
    if (readInteger(oldObject, "endMode", endMode))
    {
        writeInteger(newObject, "endMode", endMode);
    }
    tqVersionUtil::reportIfValueLost(oldObject, "toGeneratorStartTime",
                                     "5.0.0-b1 gives it as a fraction, which no rule derives from a time");
}

void tqCompat_tq461r1_tq500b1::Update_tqSerializedAgentNnEntry(tqVariant& oldObject, tqVariant&,
                                                               tqObjectUpdateTracker&)
{
    tqVersionUtil::reportIfValueLost(
        oldObject, "properties", "5.0.0-b1 keeps the properties in a stream that no rule builds from blocks");
}

void tqCompat_tq461r1_tq500b1::Update_tqbGeneratorOutput(tqVariant& oldObject, tqVariant&,
                                                         tqObjectUpdateTracker&)
{
    const char* const tracked[] = {"poseLocal", "worldFromModel"};
    tqVersionUtil::reportIfValuesLost(oldObject, tracked, int(std::size(tracked)),
                                      "5.0.0-b1 keeps it in a track that no rule builds");
}

// One event moved to the next state up or down, as its flag said; 5.0.0-b1 has an event for each way,
// and the way the old one did not go stays without an event.
void tqCompat_tq461r1_tq500b1::Update_tqbStateMachine(tqVariant& oldObject, tqVariant& newObject,
                                                      tqObjectUpdateTracker&)
{
    convertTransitionArray(oldObject, newObject, "globalTransitions", true);
    tqInt64 eventId;
    tqInt64 lower;
    if (readInteger(oldObject, "transitionToNextStateEventId", eventId) &&
        readInteger(oldObject, "transitionToNextStateLower", lower))
    {
        writeInteger(newObject,
                     lower != 0 ? "transitionToNextLowerStateEventId" : "transitionToNextHigherStateEventId",
                     eventId);
    }
}

void tqCompat_tq461r1_tq500b1::Update_tqbStateMachineStateInfo(tqVariant& oldObject, tqVariant& newObject,
                                                               tqObjectUpdateTracker&)
{
    convertTransitionArray(oldObject, newObject, "transitions", false);
}

void tqCompat_tq461r1_tq500b1::Update_tqbRigidBodyRagdollModifier(tqVariant& oldObject, tqVariant& newObject,
                                                                  tqObjectUpdateTracker&)
{
    tqVersionUtil::forEachElementPair(tqMemberAccess(oldObject, "controlDataPalette"),
                                      tqMemberAccess(newObject, "controlDataPalette"), copyControlData,
                                      nullptr);
}

void tqCompat_tq461r1_tq500b1::Update_tqbStateMachineTransitionInfo(tqVariant&, tqVariant&,
                                                                    tqObjectUpdateTracker&)
{
    TQ_ERROR(0x29D6A3F5, ".\\updates\\tqCompat_tq461r1_tq500b1", 260,
             "This function should never be called.");
}

void tqCompat_tq461r1_tq500b1::Update_tqRootLevelContainerNamedVariant(tqVariant& oldObject,
                                                                       tqVariant& newObject,
                                                                       tqObjectUpdateTracker& tracker)
{
    tqStringMap renames;
    tqVersionUtil::buildRenameMap(renames, Step.m_stepTable);
    renameNamedVariantByMap(oldObject, newObject, renames, tracker);
}

void tqCompat_tq461r1_tq500b1::Update_tqRootLevelContainer(tqVariant& oldObject, tqVariant& newObject,
                                                           tqObjectUpdateTracker& tracker)
{
    tqMemberAccess oldEntries(oldObject, "namedVariants");
    tqMemberAccess newEntries(newObject, "namedVariants");
    if (!oldEntries.isOk() || !newEntries.isOk())
    {
        return;
    }
    tqStringMap renames;
    tqVersionUtil::buildRenameMap(renames, Step.m_stepTable);
    RenameContext context = {&renames, &tracker};
    tqVersionUtil::forEachElementPair(oldEntries, newEntries, renameEntryPair, &context);
}
