#pragma once
// The step from "Tarqo-6.1.0-r1" to "Tarqo-6.5.0-b1": its own function and the routines its version
// functions share. In this release variable bindings moved from the node that owned a binding set to
// the bindable object that each binding's member path reaches, so the step's function puts the binding
// sets last (their version functions then see every other object converted) and notes which node owns
// each set; several arrays moved behind pointer members into objects that version functions make.
//
// Member paths come from the file: a walk along one is bounded by the counts of the arrays it passes,
// follows pointers only into objects of the loaded file or of this step, and gives no answer rather
// than a guess when a segment does not fit. Such a binding stays in its node's set.
//
// The routines reach members by name and size elements by their descriptors; they skip a member that
// is missing or of another type than they expect.

#include "Common/Base/Container/PointerMap/tqPtrHashMap.h"
#include "Common/Compat/tqStepObjectCreation.h"
#include "Common/Compat/updates/tqCompatSteps.h"

class tqMemberAccess;
class tqObjectUpdateTracker;

namespace tqCompat_tq610r1_tq650b1
{
// What the step's function shares with its version functions.
struct Context : tqVersionUtil::StepContext
{
    tqPtrHashMap m_owners;       // binding set (as loaded) -> index of the node that refers to it
    tqPtrHashMap m_loaded;       // every object as loaded -> its index (until the table removes any)
    tqPtrHashMap m_classes;      // object made or copied for a replacement -> its class
    tqPtrHashMap m_replacements; // object as loaded -> the object that takes its place
    tqPtrHashMap m_known;        // every object a member path may reach -> its class, filled on first use
    tqPtrHashMap m_capacities;   // binding set whose "bindings" storage the step made -> its capacity
    tqBool m_knownFilled = false;
};

// Published while update runs, null otherwise.
extern Context* s_context;

// Binding sets moved last, the owner map filled, the table applied with the registry of
// "Tarqo-6.5.0-b1", then the made objects appended. The table's result is the step's.
tqResult update(tqArray<tqVariant>& objects, tqObjectUpdateTracker& tracker);

tqBool isBindable(const tqClass* klass);

// Where a member path leads: the last bindable object passed, its class and the path from the segment
// at which it was passed on. All null when none was passed, and when the path is malformed or leaves
// what it may reach (an empty segment or name, an index that is not a number, one at or past an array's
// count or a fixed array's size, an index on a member that is no array, a pointer to no known object).
struct Bindable
{
    void* m_object = nullptr;
    const tqClass* m_class = nullptr;
    const char* m_rest = nullptr;
};
Bindable findBindable(const tqVariant& start, const char* memberPath);

// Zero-filled storage for count elements of the array member, not owned by the array.
tqResult allocateZeroedArrayStorage(const tqMemberAccess& array, tqInt32 count,
                                    tqObjectUpdateTracker& tracker);

// When the old array member holds elements: makes the object that the new pointer member names, gives
// its array innerName zeroed storage for the old count and copies the old elements into it, each no
// further than the smaller of the two element sizes.
void moveArrayToObject(const tqVariant& oldObject, const char* oldName, const char* newName,
                       const tqVariant& newObject, tqObjectUpdateTracker& tracker, const char* innerName);

// Copies the source elements into the destination's storage, each no further than the smaller element
// size, and stores their "transition" and "condition" pointers through the tracker.
void copyTransitionElements(const tqMemberAccess& destination, const tqMemberAccess& source,
                            tqObjectUpdateTracker& tracker);

// The old unsigned 16-bit "objectQualityType" as the new signed 8-bit one: 0..3 lose one, higher values
// keep their low byte.
void convertObjectQualityType(const tqVariant& oldHandle, const tqVariant& newHandle);

// The old filter words become material elements with restitution 0 and friction 1.0 (as 16-bit halves).
void convertMaterials(const tqMemberAccess& newArray, const tqMemberAccess& oldArray,
                      tqObjectUpdateTracker& tracker);

// The version functions of the rows (old form, new form, tracker).
void timerModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&);
void footIkModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&);
void attachmentModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&);
void splinePathGenerator(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&);
void positionRelativeSelectorGenerator(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&);
void checkRagdollSpeedModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&);
void moveBoneTowardTargetModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&);
void targetRigidBodyModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&);
void detectCloseToGroundModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&);
void catchFallModifier(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
void stateMachineTransitionInfo(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&);
void stateMachineStateInfo(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
void stateMachine(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
void clipGenerator(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
void behaviorGraphData(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
void blenderGeneratorChild(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
void poweredRagdollControlsModifier(tqVariant& oldObject, tqVariant& newObject,
                                    tqObjectUpdateTracker& tracker);
void keyframedBonesList(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
void jigglerGroup(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
void variableBindingSet(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
void broadPhaseHandleOrCollidable(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&);
void worldObject(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&);
void constraintInstance(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&);
void subpartStorage(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
void transitionConstraintSetPerParticle(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&);
void transitionConstraintSet(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&);
void skinOperator(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&);
void sliceFracture(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
void flattenHierarchy(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&);
void breakingPropagationRate(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&);
} // namespace tqCompat_tq610r1_tq650b1
