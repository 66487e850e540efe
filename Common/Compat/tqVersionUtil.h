#pragma once
// The version conversion: brings the objects of a loaded packfile from the release that saved them to a
// newer one, one update step at a time, and the small operations on reflected objects that the steps'
// version functions share.
//
// Loaded objects are an array of variants (object, class of the release the object is in). A step
// renames classes, applies its per-class patches (remove, copy into the new layout, convert in place or
// only exchange the class), retargets class pointers held inside objects, runs the version functions and
// redirects every pointer to a replaced or removed object. Every block it makes and every pointer it
// stores goes through the loader's update tracker, which owns the loaded memory.
//
// Threads: conversions run on the main thread only. Custom step functions publish their working context
// in globals of their source units while they run, so two conversions must never overlap. Working state
// comes from the calling thread's thread memory (arrays and maps, memory class 24) and is released before
// each call returns, on success and on failure.
//
// Failure: a class that the target release lacks fails the step (the object concerned is left with a
// null class, objects handled before keep their new ones) and stops the chain. The loaded objects are
// then half converted and must be dropped by the caller; the contents version is left unchanged.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Reflection/Variant/tqVariant.h"
#include "Common/Serialize/Version/tqVersionRegistry.h"
#include "Common/Serialize/Version/tqVersionUtil.h"

class tqClass;
class tqClassNameRegistry;
class tqMemberAccess;
class tqObjectUpdateTracker;
class tqPackfileReader;
class tqStringMap;

namespace tqVersionUtil
{
class CopyLosses;
typedef tqVersionRegistry::ClassPatch ClassPatch;
typedef tqVersionRegistry::RenameEntry RenameEntry;
typedef tqVersionRegistry::StepTable StepTable;
typedef tqVersionRegistry::VersionStep VersionStep;

// Entry points (main thread only).

// Brings the reader's objects to the current release. Success at once when the contents version is
// already the current tag (byte comparison), objects or not; TQ_FAILURE when there are no loaded
// objects, or when the conversion fails (the contents version then stays as it was). On success the
// reader's contents version becomes the current tag.
tqResult updateToCurrentVersion(tqPackfileReader& reader, tqVersionRegistry& versionRegistry);

// Runs the steps from fromVersion to toVersion (null: the current tag) in order: a step's custom
// function when it has one, else applyUpdateDescription with the registry of the step's target release.
// TQ_FAILURE, objects untouched, when no path joins the two tags; the first failing step ends the walk.
tqResult updateBetweenVersions(tqArray<tqVariant>& objects, tqObjectUpdateTracker& tracker,
                               tqVersionRegistry& versionRegistry, const char* fromVersion,
                               const char* toVersion);

// One step: the table and every table linked behind it through m_next, with classes looked up in
// targetRegistry (a null registry finds no class). Custom step functions call it for groups of objects.
tqResult applyUpdateDescription(tqArray<tqVariant>& objects, tqObjectUpdateTracker& tracker,
                                const StepTable* stepTable, const tqClassNameRegistry* targetRegistry);

// Parts of a step, usable on their own.

// The patch lists of a chain of tables, the table linked last first; null lists are left out.
void gatherPatchLists(const StepTable* stepTable, tqArray<const ClassPatch*>& patchLists);

// The row for objects of klass: the first row, list by list and row by row in table order, whose class
// name is that of klass or of one of its ancestors (names compared byte for byte); null when none.
const ClassPatch* findPatchRow(const tqArray<const ClassPatch*>& patchLists, const tqClass* klass);

// Fills patchMap (class name -> row, null included, each name searched once) for the classes of the
// objects, and appends to patchedIndices the ascending indices of the objects that have a row.
void buildPatchMap(const tqArray<const ClassPatch*>& patchLists, const tqArray<tqVariant>& objects,
                   tqStringMap& patchMap, tqArray<tqInt32>& patchedIndices);

// Copies the objects of copyList into one block of thread memory (memory class 5) in their entries'
// (new) classes, from the old forms in oldObjects, and makes each entry's object its copy. The block
// goes to the tracker with addChunk; pointers between copies are set, pointers to other objects are
// stored through objectPointedBy. TQ_FAILURE when the copier or the memory fails (no entry changed).
// Members that the copies could not give their old values go to losses when given (to be reported once
// the step's version functions have had their say), else the copier warns of each at once.
tqResult copyObjectsToNewLayout(tqArray<tqVariant>& objects, const tqArray<tqVariant>& oldObjects,
                                const tqArray<tqInt32>& copyList, tqObjectUpdateTracker& tracker,
                                CopyLosses* losses = nullptr);

// Over count objects of klass laid out one after another at object: every variant held (members, fixed
// arrays, arrays and simple arrays of variants, inside embedded structs and arrays of structs) whose
// class is not null gets the registry's class of that class's name (null when the registry has none).
void fixVariantClasses(void* object, const tqClass* klass, const tqClassNameRegistry& registry,
                       tqInt32 count);
// The same walk for the class pointer of every homogeneous array held; its elements are not walked.
void fixHomogeneousArrayClasses(void* object, const tqClass* klass, const tqClassNameRegistry& registry,
                                tqInt32 count);

// Toolkit of the version functions. They reach members by name, so one function serves every layout.

// The version function of rows whose copy into the new layout (or in-place form) already is the
// converted object: it changes nothing.
void keepAsItIs(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker& tracker);

// Copies the destination member's bytes from the source member when both exist and have the same size;
// otherwise nothing happens and nothing is reported.
void copyMember(const tqVariant& source, const char* sourceMember, const tqVariant& destination,
                const char* destinationMember);

// Writes, into an object of oldClass at object, the default of every member of newClass's chain that
// oldClass's chain lacks by name; members without a default keep their bytes, shared members are not
// touched. Returns the object's address after the conversion: object itself when newClass is no larger
// than oldClass; otherwise a new block of newClass's size (memory class 5, handed to the tracker) that
// holds the old bytes followed by the defaults, and the caller redirects the pointers to the old object
// (replaceObject). When a shared member lies elsewhere in the host layout of newClass, the block holds
// the shared members at their new offsets instead of the old bytes. Null, with nothing changed, when such a
// block cannot be had. Nothing is ever written past the object's own memory.
void* convertInPlace(void* object, const tqClass& oldClass, const tqClass& newClass,
                     tqObjectUpdateTracker& tracker);

// The same into memory known to hold room bytes; defaults that would not fit entirely are not written.
void writeNewMemberDefaults(void* object, tqInt32 room, const tqClass& oldClass, const tqClass& newClass);
// The default of every member of klass's chain that has one, into memory known to hold room bytes (an
// element that a version function makes).
void writeDefaults(void* object, tqInt32 room, const tqClass& klass);
// Routines that the version functions and custom step functions of the older steps share. They reach
// members by name ("namedVariants", "className", "type"), so they serve every release's layout.

// Gives the named variants of the loaded objects the step's names for their classes: every
// "namedVariants" entry of an object of class "tqRootLevelContainer" (exactly that name), and every
// loose "tqRootLevelContainerNamedVariant" object. Nothing happens when the list is null or empty.
void renameVariantClassNames(tqArray<tqVariant>& objects, const RenameEntry* renames,
                             tqObjectUpdateTracker& tracker);
// The whole work of a step whose renames reach the named variants too: renameVariantClassNames with the
// renames of the step's table, then applyUpdateDescription with the registry of the step's target
// release. TQ_FAILURE, objects untouched, when there is no version registry.
tqResult renameVariantsThenApplyStep(tqArray<tqVariant>& objects, tqObjectUpdateTracker& tracker,
                                     const VersionStep& step);
// One named-variant entry: when its "className" is not null and the first rename whose old name
// equals it (byte for byte) exists, className becomes a copy of the new name (memory class 23, handed
// to the tracker with addAllocation). The old text stays where it is: it belongs to the loaded file.
// An entry without that member is left alone.
void renameVariantClassName(const tqVariant& namedVariant, const RenameEntry* renames,
                            tqObjectUpdateTracker& tracker);

// Empties map, then enters old name -> new name (the new name's address as the value) for the renames
// of every table of the chain, in list order, a later rename of the same name overwriting an earlier
// one. A null table leaves the map empty. Returns map.
tqStringMap& buildRenameMap(tqStringMap& map, const StepTable* stepTable);

// (old element, new element, user) -> a result that forEachElementPair only passes on.
typedef int (*ElementPairFunction)(tqVariant& oldElement, tqVariant& newElement, void* user);

// Calls function for element i of both arrays (members of type TYPE_ARRAY or TYPE_SIMPLEARRAY), each
// element addressed by its own array's element size and carrying its array's struct class, for i below
// the old array's count. Returns the last call's result, 0 when nothing is called. The layout copy gives
// both arrays the same count; should the new one hold fewer elements, the walk stops at its end rather
// than reach past its storage.
int forEachElementPair(const tqMemberAccess& oldArray, const tqMemberAccess& newArray,
                       ElementPairFunction function, void* user);

// True when the class or one of its ancestors has exactly that name; false for a null class.
tqBool isDerivedFrom(const tqClass* klass, const char* className);

// The value of the item itemName (compared without regard to ASCII case) of the enum of the object's
// member "type". TQ_FAILURE, value untouched, when the object has no such member, the member no enum,
// or the enum no item of that name: a caller that caches the value caches only a found one.
tqResult getTypeEnumValue(const tqVariant& object, const char* itemName, int& value);
} // namespace tqVersionUtil
