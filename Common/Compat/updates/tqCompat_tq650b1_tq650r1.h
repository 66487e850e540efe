#pragma once
// The last update step's own function and the routines its version functions share. The step renames
// tqcBufferDefinition only for the buffers whose "type" makes them scratch buffers, so its function
// applies the scratch-buffer table to those apart from the main table; it also collects the objects
// that version functions make for state-machine transitions and appends them after everything else.
//
// The routines reach members by name and size elements by their descriptors, so they serve the
// layout of either release. They skip a member that is missing or of another type than they expect.

#include "Common/Compat/tqStepObjectCreation.h"
#include "Common/Compat/updates/tqCompatSteps.h"

class tqMemberAccess;
class tqObjectUpdateTracker;

namespace tqCompat_tq650b1_tq650r1
{
// Published while update runs, null otherwise: the version functions that make objects need it.
extern tqVersionUtil::StepContext* s_context;

// The step: main table over the other objects, scratch-buffer table over the scratch buffers, then the
// scratch buffers and the made objects appended in that order. The first failure is the result; both
// groups stay in the objects either way.
tqResult update(tqArray<tqVariant>& objects, tqObjectUpdateTracker& tracker);

// True for an object of class "tqcBufferDefinition" itself whose 32-bit "type" is 6, 7 or 8.
tqBool isScratchBuffer(const tqVariant& object);

// Gives the array member count elements of zeroed storage (thread memory, memory class 6, handed to the
// tracker) that the array does not own: size count, capacity word count with bit 31 set. A count of 0
// leaves it empty with no storage. TQ_FAILURE, array unchanged, for a member that is not an array of
// sized elements or storage that cannot be had.
tqResult allocateArrayStorage(const tqMemberAccess& array, tqInt32 count, tqObjectUpdateTracker& tracker);

// Copies the elements of source into the storage that destination already has, element by element and
// never more bytes than the smaller of the two element sizes; then stores each element's non-null
// "transition" and "condition" pointers through the tracker at their places in the destination element,
// so that later replacements redirect them.
void copyTransitionArray(const tqMemberAccess& destination, const tqMemberAccess& source,
                         tqObjectUpdateTracker& tracker);

// The 8-bit "stridingType" of the object grows by one when it is 1 or more.
void shiftStridingType(const tqVariant& object);

// The version functions of the rows (old form, new form, tracker).
void massChangerModifierConstraintAtom(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&);
void vehicleInstanceWheelInfo(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&);
void vehicleInstance(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
void extendedMeshShapeTrianglesSubpart(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&);
void extendedMeshShape(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&);
void stateMachineStateInfo(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
void variableBindingSet(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&);
void skinOperator(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);
void meshMeshDeformOperator(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&);
void toolNamedObjectReference(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&);
void scratchBufferDefinition(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&);
} // namespace tqCompat_tq650b1_tq650r1
