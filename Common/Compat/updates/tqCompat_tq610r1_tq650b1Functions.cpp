// The version functions of the step from "Tarqo-6.1.0-r1" to "Tarqo-6.5.0-b1", but for the binding
// sets'. Event ids of this release became event structs whose member "id" holds them; several arrays
// moved behind pointer members into objects made here. Element strides are those of each release's
// classes on this host.

#include <cstring>

#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Enum/tqClassEnum.h"
#include "Common/Compat/tqVersionMemberValues.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Compat/updates/tqCompat_tq610r1_tq650b1.h"
#include "Common/Serialize/Packfile/tqObjectUpdateTracker.h"

namespace tqCompat_tq610r1_tq650b1
{
namespace
{
// Carries members whose name, type or place changed from the old object to the new one, one
// function per class. Simple cases write an old event id into an event struct, or copy one old
// member under one or two new names. Arrays that moved behind a pointer need an object made first,
// then storage, then the elements; those paths depend on s_context being set and on the tracker.
// Members are found by name through reflection, so a misspelt name shows up at run time, not when
// compiling.
typedef tqClassMember M;

// new eventMember.id = old idMember
void moveEventId(const tqVariant& oldObject, const char* idMember, const tqVariant& newObject,
                 const char* eventMember)
{
    // The write happens only when the new event struct was found and the old id could be read;
    // otherwise the event's id keeps what it already held.
    tqInt64 id = 0;
    const tqVariant event = tqVersionMembers::embeddedStruct(newObject, eventMember);
    if (event.m_object != nullptr && tqVersionMembers::readInteger(tqMemberAccess(oldObject, idMember), id))
    {
        tqVersionMembers::writeInteger(tqMemberAccess(event, "id"), id);
    }
}

using tqVersionMembers::arrayOf;

// Makes the object behind the new pointer member pointerName and gives its array arrayName zeroed
// storage for count elements; the array's view, not valid when nothing could be made.
tqMemberAccess makeArrayObject(const tqVariant& newObject, const char* pointerName, const char* arrayName,
                               tqInt32 count, tqObjectUpdateTracker& tracker)
{
    // Callers must test s_context first, because it is dereferenced below without a check.
    // stateMachine and clipGenerator do so and also return on an empty old array, so no object is
    // made for zero elements.
    tqVariant made;
    tqVersionUtil::createMemberObject(*s_context, made, newObject, pointerName, tracker);
    // The array is a member of the object just made, so creation has to come first, and the test
    // below looks at m_object before it asks for storage.
    tqMemberAccess array(made, arrayName);
    if (made.m_object == nullptr || allocateZeroedArrayStorage(array, count, tracker) != TQ_SUCCESS)
    {
        // Both failures, no object or no storage, end in the same invalid view, so a caller must
        // test isOk() before it copies.
        return tqMemberAccess(tqVariant(), "");
    }
    return array;
}

// Element i of the old array into element i of the array's new storage, no further than either holds.
void copyElements(const tqMemberAccess& to, const tqVersionMembers::ArrayContents& from)
{
    // The two strides are kept apart. With old elements of 24 bytes and new ones of 32, element 2
    // is read at byte 48 and written at byte 64; 24 bytes are copied and the last 8 keep what the
    // allocation left there.
    tqVersionMembers::ArrayContents dst;
    if (!tqVersionMembers::getArrayContents(to, dst))
    {
        return;
    }
    const tqInt32 count = from.m_count < dst.m_count ? from.m_count : dst.m_count;
    // This is a raw byte copy that looks up no members, so the shared leading fields must lie at
    // the same offsets in both releases.
    const std::size_t bytes =
        std::size_t(from.m_elementSize < dst.m_elementSize ? from.m_elementSize : dst.m_elementSize);
    for (tqInt32 i = 0; i < count; ++i)
    {
        // The index is widened before the multiplication, so the byte offset is not computed in 32
        // bits where ptrdiff_t is wider.
        std::memcpy(dst.m_data + std::ptrdiff_t(i) * dst.m_elementSize,
                    from.m_data + std::ptrdiff_t(i) * from.m_elementSize, bytes);
    }
}

// The new object takes the old one's place for the bindings that name the old one.
void recordReplacement(const tqVariant& oldObject, const tqVariant& newObject)
{
    // An incomplete pair is not recorded, so neither map gets a null address as key or value from
    // here.
    if (s_context == nullptr || oldObject.m_object == nullptr || newObject.m_object == nullptr)
    {
        return;
    }
    // Keyed by the old address, with the new address as the value.
    s_context->m_replacements.insert(tqUint64(reinterpret_cast<tqUlong>(oldObject.m_object)),
                                     tqUint64(reinterpret_cast<tqUlong>(newObject.m_object)));
    // Keyed by the new address, not the old one: whoever has followed m_replacements to the new
    // object can then find its class.
    s_context->m_classes.insert(tqUint64(reinterpret_cast<tqUlong>(newObject.m_object)),
                                tqUint64(reinterpret_cast<tqUlong>(newObject.m_class)));
}

// Handles one pair of legs for footIkModifier, which passes nullptr as the unused last argument.
int convertLeg(tqVariant& oldLeg, tqVariant& newLeg, void*)
{
    moveEventId(oldLeg, "ungroundedEventId", newLeg, "ungroundedEvent");
    return 0;
}
} // namespace

void timerModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    moveEventId(oldObject, "eventIdToSend", newObject, "alarmEvent");
}

// The id sits inside each element of the legs array, where a lookup by name on the modifier itself
// would not find it, so the elements are walked in pairs. Nothing is allocated here; the new array
// must already have its elements.
void footIkModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqVersionUtil::forEachElementPair(tqMemberAccess(oldObject, "legs"), tqMemberAccess(newObject, "legs"),
                                      &convertLeg, nullptr);
}

// These four members keep their names and change only from an integer to an event struct, so one
// name serves for both sides.
void attachmentModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    for (const char* name : {"sendToAttacherOnAttach", "sendToAttacheeOnAttach", "sendToAttacherOnDetach",
                             "sendToAttacheeOnDetach"})
    {
        moveEventId(oldObject, name, newObject, name);
    }
}

void splinePathGenerator(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    moveEventId(oldObject, "pathEndEventId", newObject, "pathEndEvent");
}

void positionRelativeSelectorGenerator(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    moveEventId(oldObject, "fixPositionEventId", newObject, "fixPositionEvent");
}

// Only the type of eventToSend changes. The same name is an integer in the old object and a struct
// with an id in the new one.
void checkRagdollSpeedModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    moveEventId(oldObject, "eventToSend", newObject, "eventToSend");
}

void moveBoneTowardTargetModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    moveEventId(oldObject, "eventToSendWhenTargetReached", newObject, "eventToSendWhenTargetReached");
}

// The first two members keep their names and become structs; the third is also renamed.
void targetRigidBodyModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    moveEventId(oldObject, "eventToSend", newObject, "eventToSend");
    moveEventId(oldObject, "eventToSendToTarget", newObject, "eventToSendToTarget");
    moveEventId(oldObject, "closeToTargetEventId", newObject, "closeToTargetEvent");
}

void detectCloseToGroundModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    moveEventId(oldObject, "closeToGroundEventId", newObject, "closeToGroundEvent");
}

// Two kinds of change meet here: an id goes into an event struct, and the spineIndices array
// becomes a pointer to a made object whose boneIndices array receives the elements. Only the
// second needs the tracker.
void catchFallModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    moveEventId(oldObject, "catchFallDoneEventId", newObject, "catchFallDoneEvent");
    moveArrayToObject(oldObject, "spineIndices", "spineIndices", newObject, tracker, "boneIndices");
}

// Does nothing by itself: the transition arrays are carried over by their owners,
// stateMachineStateInfo and stateMachine, through copyTransitionElements.
void stateMachineTransitionInfo(tqVariant&, tqVariant&, tqObjectUpdateTracker&) {}

// The new array is passed first and the old one second, the reverse of the order in moveEventId
// and moveArrayToObject. Here the transitions stay an array in the state itself, so no object is
// made.
void stateMachineStateInfo(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    copyTransitionElements(tqMemberAccess(newObject, "transitions"), tqMemberAccess(oldObject, "transitions"),
                           tracker);
}

void stateMachine(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    // The old array is viewed twice: global is what copyTransitionElements takes, and old supplies
    // the count for the storage.
    tqMemberAccess global(oldObject, "globalTransitions");
    const tqVersionMembers::ArrayContents old = arrayOf(oldObject, "globalTransitions");
    // A machine without global transitions returns here, so no wildcardTransitions object is made
    // for it.
    if (s_context == nullptr || old.m_count <= 0)
    {
        return;
    }
    tqMemberAccess transitions =
        makeArrayObject(newObject, "wildcardTransitions", "transitions", old.m_count, tracker);
    if (transitions.isOk())
    {
        copyTransitionElements(transitions, global, tracker);
    }
}

// The name triggers stands for two things in the new release: the pointer member of the generator
// and the array inside the object it points to.
void clipGenerator(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    const tqVersionMembers::ArrayContents old = arrayOf(oldObject, "triggers");
    if (s_context == nullptr || old.m_count <= 0)
    {
        return;
    }
    tqMemberAccess triggers = makeArrayObject(newObject, "triggers", "triggers", old.m_count, tracker);
    if (triggers.isOk())
    {
        // Triggers go over as bytes, with no conversion of single members, so this relies on the
        // two element layouts agreeing over the copied length.
        copyElements(triggers, old);
    }
}

// Gathers the initial values of the variables into one made object with separate word, quad and
// variant arrays. Unlike clipGenerator it does not look at the old counts first, so the object is
// made even when the old arrays are empty.
void behaviorGraphData(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    if (s_context == nullptr)
    {
        return;
    }
    tqVariant values;
    tqVersionUtil::createMemberObject(*s_context, values, newObject, "variableInitialValues", tracker);
    if (values.m_object == nullptr)
    {
        return;
    }
    // A word value is the first 32-bit word of a variable's info.
    const tqVersionMembers::ArrayContents infos = arrayOf(oldObject, "variableInfos");
    tqMemberAccess words(values, "wordVariableValues");
    tqVersionMembers::ArrayContents wordContents;
    // Each step below moves 4 bytes, so both strides must be at least 4. The old stride is tested
    // before storage is asked for; the new one can be read only once the storage exists.
    if (infos.m_elementSize >= 4 && allocateZeroedArrayStorage(words, infos.m_count, tracker) == TQ_SUCCESS &&
        tqVersionMembers::getArrayContents(words, wordContents) && wordContents.m_elementSize >= 4)
    {
        for (tqInt32 i = 0; i < infos.m_count; ++i)
        {
            // With an info stride of 12, for example, the word of variable 3 comes from byte 36 of
            // the old array and lands in slot 3 of the new one, so the variable's index stays the
            // same.
            std::memcpy(wordContents.m_data + std::ptrdiff_t(i) * wordContents.m_elementSize,
                        infos.m_data + std::ptrdiff_t(i) * infos.m_elementSize, 4);
        }
    }
    const tqVersionMembers::ArrayContents quads = arrayOf(oldObject, "quadVariableInitialValues");
    tqMemberAccess quadValues(values, "quadVariableValues");
    if (allocateZeroedArrayStorage(quadValues, quads.m_count, tracker) == TQ_SUCCESS)
    {
        copyElements(quadValues, quads);
    }
    // Gets storage for as many variants as there are quads, but no values are copied in. Nothing
    // after it depends on the result.
    allocateZeroedArrayStorage(tqMemberAccess(values, "variantVariableValues"), quads.m_count, tracker);
}

// The replacement is recorded before the weights are moved and does not depend on them:
// moveArrayToObject returns early for an empty array, but bindings to the old child must still
// find the new one.
void blenderGeneratorChild(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    recordReplacement(oldObject, newObject);
    moveArrayToObject(oldObject, "boneWeights", "boneWeights", newObject, tracker, "boneWeights");
}

void poweredRagdollControlsModifier(tqVariant& oldObject, tqVariant& newObject,
                                    tqObjectUpdateTracker& tracker)
{
    moveArrayToObject(oldObject, "boneWeights", "boneWeights", newObject, tracker, "boneWeights");
}

// The outer name stays keyframedBonesList, now a pointer, while the array inside the made object
// is called boneIndices.
void keyframedBonesList(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    moveArrayToObject(oldObject, "keyframedBonesList", "keyframedBonesList", newObject, tracker,
                      "boneIndices");
}

void jigglerGroup(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    recordReplacement(oldObject, newObject);
    moveArrayToObject(oldObject, "boneIndices", "boneIndices", newObject, tracker, "boneIndices");
}

// Does nothing by itself: worldObject converts the quality type in the handle, reaching it through
// the collidable.
void broadPhaseHandleOrCollidable(tqVariant&, tqVariant&, tqObjectUpdateTracker&) {}

// The handle is nested two levels deep, in the collidable of the world object, so each side is
// opened one struct at a time.
void worldObject(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    const tqVariant oldCollidable = tqVersionMembers::embeddedStruct(oldObject, "collidable");
    const tqVariant newCollidable = tqVersionMembers::embeddedStruct(newObject, "collidable");
    convertObjectQualityType(tqVersionMembers::embeddedStruct(oldCollidable, "broadPhaseHandle"),
                             tqVersionMembers::embeddedStruct(newCollidable, "broadPhaseHandle"));
}

// Translates the priority by its name, since the same name may have another number in the new
// enum. If an item were 1 in the old enum and 3 in the new one, an old 1 would be stored as 3.
void constraintInstance(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    if (oldObject.m_class == nullptr || newObject.m_class == nullptr)
    {
        return;
    }
    const tqClassEnum* oldEnum = oldObject.m_class->getEnumByName("ConstraintPriority");
    const tqClassEnum* newEnum = newObject.m_class->getEnumByName("ConstraintPriority");
    tqInt64 priority = 0;
    const char* name = nullptr;
    int value = 0;
    // A value without an item of that name in either release keeps what the copy gave it.
    if (oldEnum != nullptr && newEnum != nullptr &&
        tqVersionMembers::readInteger(tqMemberAccess(oldObject, "priority"), priority) &&
        oldEnum->getNameOfValue(int(priority), &name) == TQ_SUCCESS &&
        newEnum->getValueOfName(name, &value) == TQ_SUCCESS)
    {
        tqVersionMembers::writeInteger(tqMemberAccess(newObject, "priority"), value);
    }
}

void subpartStorage(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    convertMaterials(tqMemberAccess(newObject, "materials"), tqMemberAccess(oldObject, "materials"), tracker);
}

// The one old delay fills both new delays, so the two directions start out equal. The maximum
// distance takes nothing from the old object and is set to a fixed 1.0.
void transitionConstraintSetPerParticle(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqVersionUtil::copyMember(oldObject, "particleDelay", newObject, "toAnimDelay");
    tqVersionUtil::copyMember(oldObject, "particleDelay", newObject, "toSimDelay");
    tqMemberAccess distance(newObject, "toSimMaxDistance");
    // asReal() refers to the member's storage as a real, so the type is checked before the write.
    if (distance.isOk() && distance.getClassMember().getType() == M::TYPE_REAL)
    {
        distance.asReal() = 1.0f;
    }
}

void transitionConstraintSet(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqVersionUtil::copyMember(oldObject, "transitionPeriod", newObject, "toAnimPeriod");
    tqVersionUtil::copyMember(oldObject, "transitionPeriod", newObject, "toSimPeriod");
    tqVersionUtil::copyMember(oldObject, "transitionPlusDelayPeriod", newObject, "toAnimPlusDelayPeriod");
    tqVersionUtil::copyMember(oldObject, "transitionPlusDelayPeriod", newObject, "toSimPlusDelayPeriod");
}

// The new range covers all vertices, from 0 to a last index worked out from the old start array.
// Nine starts give an endVertex of 7, the last index when one closing entry follows the starts of
// 8 vertices.
void skinOperator(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqVersionMembers::writeInteger(tqMemberAccess(newObject, "startVertex"), 0);
    tqVersionMembers::ArrayContents starts;
    if (tqVersionMembers::getArrayContents(tqMemberAccess(oldObject, "boneInfluenceStartPerVertex"), starts))
    {
        // An empty array gives -2, kept as the count less two.
        tqVersionMembers::writeInteger(tqMemberAccess(newObject, "endVertex"), tqInt64(starts.m_count) - 2);
    }
}

void sliceFracture(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker)
{
    tqMemberAccess from(oldObject, "childFracture");
    tqMemberAccess to(newObject, "childFracture");
    // Both members must really be pointers before asPointer() is used on them.
    if (from.isOk() && to.isOk() && from.getClassMember().getType() == M::TYPE_POINTER &&
        to.getClassMember().getType() == M::TYPE_POINTER)
    {
        // The tracker receives the pointer together with the address of the new member, instead of
        // a plain assignment, so the tracker knows this place as one that refers to the child.
        tracker.objectPointedBy(from.asPointer(), &to.asPointer());
    }
}

void flattenHierarchy(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqVersionUtil::copyMember(oldObject, "flattenHierarchy", newObject, "flattenHierarchy");
}

// The old member is spelled differently, and that spelling must stay as it is here, or the lookup
// in the old class finds nothing.
void breakingPropagationRate(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    tqVersionUtil::copyMember(oldObject, "breakingPropogationRate", newObject, "breakingPropagationRate");
}
} // namespace tqCompat_tq610r1_tq650b1
