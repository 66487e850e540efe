// Objects made by version functions for the custom step functions that collect them.

#include <cstring>

#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Compat/tqStepObjectCreation.h"
#include "Common/Serialize/Packfile/tqObjectUpdateTracker.h"

// Makes zero-filled objects from class descriptors while a version function runs, and records each
// one for both the step and the loaded file. createMemberObject resolves the owner's pointer
// member, has createObject make an instance of the class that member points to, and then stores
// the address through the tracker. Allocation comes after the checks and the list reservation, so
// a failure leaves no object half recorded.
void* tqVersionUtil::createObject(StepContext& context, const tqClass& klass)
{
    const tqInt32 size = klass.getObjectSize();
    if (size <= 0 || context.m_tracker == nullptr)
    {
        return nullptr;
    }
    // Reserve the list entry first, so that a made object is never left out of the loaded objects.
    if (context.m_newObjects.reserve(context.m_newObjects.getSize() + 1) != TQ_SUCCESS)
    {
        return nullptr;
    }
    void* object = tqThreadMemory::getInstance().allocateChunk(size, TQ_MEMORY_CLASS_SERIALIZE);
    if (object == nullptr)
    {
        return nullptr;
    }
    std::memset(object, 0, std::size_t(size));
    context.m_newObjects.pushBack(tqVariant(object, &klass));
    context.m_tracker->addChunk(object, size, TQ_MEMORY_CLASS_SERIALIZE);
    context.m_tracker->addFinish(object, klass.getName());
    return object;
}

void tqVersionUtil::createMemberObject(StepContext& context, tqVariant& out, const tqVariant& owner,
                                       const char* memberName, tqObjectUpdateTracker& tracker)
{
    // Cleared before owner is read, so out and owner must not be the same variant; the early
    // returns below then leave it null.
    out = tqVariant();
    tqMemberAccess pointer(owner, memberName);
    if (!pointer.isOk() || pointer.getClassMember().getType() != tqClassMember::TYPE_POINTER)
    {
        return;
    }
    const tqClass* klass = pointer.getClassMember().getStructClass();
    void* object = klass != nullptr ? createObject(context, *klass) : nullptr;
    if (object == nullptr)
    {
        return;
    }
    tracker.objectPointedBy(object, &pointer.asPointer());
    out = tqVariant(object, klass);
}
