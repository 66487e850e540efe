#pragma once
// Objects that version functions make while a custom step function runs. The step publishes a context
// that collects them; when the step's tables have been applied, it appends them to the loaded objects.
// They carry classes of the step's target release and are not converted again by that step.
//
// Memory of a made object comes from the calling thread's thread memory (memory class 6) and is handed
// to the update tracker, so that it is freed with the loaded file. Nothing here asserts on a descriptor:
// a member that is missing or of another type makes no object.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Reflection/Variant/tqVariant.h"

class tqClass;
class tqObjectUpdateTracker;

namespace tqVersionUtil
{
// Publishes a custom step's working state in the global through which its version functions reach it,
// for the lifetime of the object, so that every way out of the step withdraws it again.
template <typename T> class Publication
{
public:
    Publication(T*& global, T& state) : m_global(global) { m_global = &state; }
    ~Publication() { m_global = nullptr; }
    Publication(const Publication&) = delete;
    Publication& operator=(const Publication&) = delete;

private:
    T*& m_global;
};

// What a custom step function shares with its version functions. Steps that need more keep this as
// their context's first part.
struct StepContext
{
    tqArray<tqVariant> m_newObjects; // made by version functions, in the order they were made
    tqArray<tqVariant>* m_objects = nullptr;
    tqObjectUpdateTracker* m_tracker = nullptr;
};

// A zero-filled object of klass, entered in the context's new objects, handed to the context's tracker
// (addChunk, memory class 6) with a finish record for klass. Null, nothing recorded, when the class has
// no size or the memory cannot be had.
void* createObject(StepContext& context, const tqClass& klass);

// Makes an object of the class that the owner's pointer member memberName names, stores its address in
// that member through the tracker (objectPointedBy) and gives it in out. When the owner has no such
// pointer member, or its class is unknown, or no object can be made, out becomes the null variant and
// the owner is left as it was.
void createMemberObject(StepContext& context, tqVariant& out, const tqVariant& owner, const char* memberName,
                        tqObjectUpdateTracker& tracker);
} // namespace tqVersionUtil
