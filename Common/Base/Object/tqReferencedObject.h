#pragma once
// Objects shared by counting references. Whoever stores a pointer adds a reference, whoever lets go
// removes one, and the object deletes itself when the count reaches zero. A heap object records the
// size of its own allocation, so it can give its memory back to the thread memory without the caller
// knowing its type; an object that is not on the heap records 0 and is never counted.

#include <cstddef>

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Object/tqBaseObject.h"
#include "Common/Base/System/Debug/tqDebugAssert.h"

class tqClass;
class tqCriticalSection;
class tqStatisticsCollector;

// Placed in the body of a class derived from tqReferencedObject: objects of the class made with new come from
// the calling thread's tqThreadMemory under MEMORY_CLASS and record their size in m_memSizeAndFlags; delete
// gives the block back with the same class. Placement new is kept available. new returns null when the thread
// memory refuses, and then no constructor runs.
#define TQ_DECLARE_CLASS_ALLOCATOR(MEMORY_CLASS)                                                             \
    static void* operator new(std::size_t size) noexcept                                                     \
    {                                                                                                        \
        return tqReferencedObject::allocateForNew(size, (MEMORY_CLASS));                                     \
    }                                                                                                        \
    static void operator delete(void* p, std::size_t size) noexcept                                          \
    {                                                                                                        \
        tqReferencedObject::deallocateForDelete(p, size, (MEMORY_CLASS));                                    \
    }                                                                                                        \
    static void* operator new(std::size_t, void* place) noexcept                                             \
    {                                                                                                        \
        return place;                                                                                        \
    }                                                                                                        \
    static void operator delete(void*, void*) noexcept {}                                                    \
    static_assert(true, "")

class tqReferencedObject : public tqBaseObject
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_SYSTEM);

    // The count starts at 1: the creator holds the first reference.
    tqReferencedObject();
    // A copy is a new object with a count and size of its own.
    tqReferencedObject(const tqReferencedObject&);
    tqReferencedObject& operator=(const tqReferencedObject&) { return *this; }
    virtual ~tqReferencedObject() {}

    // The reflection descriptor of the object's class; null for classes without one.
    virtual const tqClass* getClassType() const;
    virtual void collectMemoryStatistics(tqStatisticsCollector* collector, const tqClass* cls) const;

    // The count keeps the 16 bits that class descriptions and files give it. A count that reaches the
    // limit stays there in every form, and the object is never deleted: nobody can tell any more how
    // many references are left, and an object kept too long is better than one freed while in use.
    static constexpr tqInt16 REFERENCE_COUNT_LIMIT = 0x7FFF;

    // Plain forms: no lock, nothing happens when m_memSizeAndFlags is 0. The last removeReference
    // deletes the object.
    void addReference() const
    {
        if (m_memSizeAndFlags != 0)
        {
            TQ_DEBUG_ASSERT(m_referenceCount > 0);
            countUp();
        }
    }
    void removeReference() const
    {
        if (m_memSizeAndFlags != 0)
        {
            TQ_DEBUG_ASSERT(m_referenceCount > 0);
            if (countDown())
            {
                delete this;
            }
        }
    }
    tqInt32 getReferenceCount() const { return m_referenceCount; }

    // Forms that honour the lock mode of the reference lock singleton; without the singleton they act
    // as the plain forms. In lock mode 1 every remove decrements and decides under the lock and deletes
    // when the count reaches 0; in the other modes the final remove (count 1) takes no lock.
    void addReferenceLocked() const;
    void removeReferenceLocked() const;

    // One add or remove per pointer of a strided array (stride in bytes), under one lock when the mode
    // asks for locking.
    static void addReferences(const tqReferencedObject* const* objects, tqInt32 numObjects, tqInt32 stride);
    static void removeReferences(const tqReferencedObject* const* objects, tqInt32 numObjects,
                                 tqInt32 stride);

    // Take and give back the reference lock for the calling thread; nesting is allowed.
    static void lockAll();
    static void unlockAll();

    // 0 no locking, 1 every add and remove locks, other values: only the array forms lock.
    // setLockMode needs the lock singleton; without it the call does nothing.
    static void setLockMode(tqInt32 mode);
    static tqInt32 getLockMode();
    static tqCriticalSection* getLockCriticalSection();

    // The allocation behind TQ_DECLARE_CLASS_ALLOCATOR.
    static void* allocateForNew(std::size_t size, tqInt32 memoryClass) noexcept;
    static void deallocateForDelete(void* p, std::size_t size, tqInt32 memoryClass) noexcept;

    tqUint16 m_memSizeAndFlags;
    mutable tqInt16 m_referenceCount;

private:
    // One step of the count, none at the limit; countDown is true when the count reached 0.
    void countUp() const
    {
        if (m_referenceCount < REFERENCE_COUNT_LIMIT)
        {
            ++m_referenceCount;
        }
    }
    tqBool countDown() const { return m_referenceCount < REFERENCE_COUNT_LIMIT && --m_referenceCount == 0; }
};
