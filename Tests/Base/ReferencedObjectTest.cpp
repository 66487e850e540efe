/*
 * Exercises reference counting from birth to deletion: the size an object records when it comes
 * from the heap, the count it keeps, and the block it gives back on the last remove.
 * RecordingFixture swaps in a thread memory over a recording manager before its tests run, so they
 * can read which block, size and memory class reached the manager, and restores the previous one
 * afterwards. ReferenceLock builds on it by creating the lock singleton, and its takesLock probe
 * tells from the lock's count whether an operation went through the lock. Destructors of the small
 * test classes step a global counter, which makes a deletion visible after the object is gone.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Common/Base/Object/tqReferencedObject.h"
#include "Common/Base/Object/tqReferencedObjectLock.h"
#include "Common/Base/System/Error/tqError.h"
#include "Tests/Base/Support/tqContainerTestMemory.h"
#include "Tests/Base/Support/tqHeapMemory.h"
#include "Tests/Base/Support/tqRecordingError.h"

namespace
{
// Cleared in the fixture's SetUp, since it would otherwise carry over from the test before. It is
// a plain int, so the test whose objects may die on two threads at once counts in
// g_lastOwnerDestroyed instead.
int g_destroyed = 0;

// The payload gives it another size than Plain, so a size recorded for the wrong object would
// show.
class Counted : public tqReferencedObject
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_BASE);
    ~Counted() override { g_destroyed++; }
    int m_payload[5] = {};
};

// Bigger than the thread memory's small blocks, so its release reaches the memory manager directly.
class Big : public tqReferencedObject
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_GRAPHICS);
    ~Big() override { g_destroyed++; }
    char m_payload[9000];
};

// The payload of 70000 bytes is more than the 65535 a 16-bit size can express. It declares no
// allocator, so it goes through the inherited one.
class Huge : public tqReferencedObject
{
public:
    char m_payload[70000];
};

// Takes the default class allocator of tqReferencedObject.
class Plain : public tqReferencedObject
{
};

// Joins two cases in one block: a pointer to a separately allocated object and a reference-counted
// object embedded by value, which has no block of its own.
class Holder : public tqReferencedObject
{
public:
    // Takes over the caller's reference instead of adding one, so the caller must not remove it
    // again. The pointer must not be null, because the destructor calls through it.
    explicit Holder(tqReferencedObject* held) : m_held(held) {}
    ~Holder() override { m_held->removeReference(); }
    tqReferencedObject* m_held;
    Plain m_embedded;
};

// When the constructor throws, no destructor of Throwing runs; the new expression itself hands the
// block to the matching operator delete.
class Throwing : public tqReferencedObject
{
public:
    explicit Throwing(bool doThrow)
    {
        if (doThrow)
        {
            throw 42;
        }
    }
};

// Has a virtual table pointer and data of its own, which pushes the tqReferencedObject part of
// SecondBase to an address behind the start of the block.
class Second
{
public:
    virtual ~Second() {}
    long m_value = 7;
};

// tqReferencedObject is not the first base here, so it does not start the block.
class SecondBase : public Second, public tqReferencedObject
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_BASE);
};

struct Release
{
    // Kept for comparing addresses only: by the time a test reads it the block has been given
    // back.
    void* block;
    tqInt32 size;
    tqInt32 memoryClass;
};

// Records the memory class of every release reaching the manager.
class RecordingMemory : public tqCountingMemory
{
public:
    void deallocateChunk(void* block, tqInt32 size, tqInt32 memoryClass) override
    {
        // The entries keep the order of the calls, so back() is the latest release and a larger
        // size means that another one has arrived.
        m_releases.push_back({block, size, memoryClass});
        tqCountingMemory::deallocateChunk(block, size, memoryClass);
    }
    void* allocateChunk(tqInt32 size, tqInt32 memoryClass) override
    {
        // Noted before the request is passed on, so a request that the base class refuses leaves
        // an entry as well.
        m_allocationClasses.push_back(memoryClass);
        return tqCountingMemory::allocateChunk(size, memoryClass);
    }
    std::vector<Release> m_releases;
    std::vector<tqInt32> m_allocationClasses;
};

// A thread memory without free lists over a recording manager.
class RecordingFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_destroyed = 0;
        m_memory = new RecordingMemory();
        m_previous = tqThreadMemory::s_tlsIndex;
        // The thread may have no thread memory yet. If it has one, the extra reference keeps it
        // alive while the test's own memory takes its place, and TearDown gives that reference
        // back.
        if (m_previous != nullptr)
        {
            m_previous->addReference();
        }
        tqThreadMemory* threadMemory = new tqThreadMemory(m_memory);
        tqThreadMemory::replaceInstance(threadMemory);
        // Drops the reference from new, so that the installed instance alone keeps the thread
        // memory alive and replacing it in TearDown ends it.
        threadMemory->removeReference();
    }
    void TearDown() override
    {
        EXPECT_EQ(0, m_memory->m_mismatches) << "a block was released with another size than it had";
        // The thread memory from SetUp works over m_memory, so it is replaced first and the
        // manager's reference is dropped last.
        tqThreadMemory::replaceInstance(m_previous);
        if (m_previous != nullptr)
        {
            m_previous->removeReference();
        }
        m_memory->removeReference();
    }
    RecordingMemory* m_memory = nullptr;
    tqThreadMemory* m_previous = nullptr;
};

class ReferencedObject : public RecordingFixture
{
};

// The reference lock installed as a singleton for the test, removed afterwards.
class ReferenceLock : public RecordingFixture
{
protected:
    void SetUp() override
    {
        // Must come first: the lock is then allocated through the recording manager, which lets a
        // test read the memory class of its block.
        RecordingFixture::SetUp();
        // With a lock already present, the next call would only change its mode, and TearDown
        // would then remove a reference this fixture never owned.
        ASSERT_EQ(nullptr, tqSingleton<tqReferencedObjectLock>::s_instance);
        tqReferencedObjectLock::setLockModeCreatingInstance(1);
        m_lock = tqSingleton<tqReferencedObjectLock>::s_instance;
        ASSERT_NE(nullptr, m_lock);
    }
    void TearDown() override
    {
        // A marker left behind would mean that some lockAll on this thread had no matching
        // unlockAll.
        EXPECT_EQ(0u, tqReferencedObjectLock::s_ownerTlsIndex);
        // The lock goes before the base TearDown, while the thread memory its block came from is
        // still installed.
        m_lock->removeReference();
        // Cleared by hand so that the pointer does not outlive the lock; the next SetUp insists on
        // finding null.
        tqSingleton<tqReferencedObjectLock>::s_instance = nullptr;
        RecordingFixture::TearDown();
    }

    // Whether the operation took the lock: lockAll starts the count at 1 and the matching unlockAll
    // brings it to 0, while an operation without the lock leaves this marker alone.
    template <class F> bool takesLock(F op)
    {
        // 77 serves as a value the lock path cannot leave behind: taking the lock turns 77 into 1
        // and then 0, which differs from 77. The calling thread must not hold the lock, because a
        // holder counts without relocking and the marker would survive.
        m_lock->m_lockCount = 77;
        op();
        const bool took = m_lock->m_lockCount != 77;
        // An operation that skipped the lock leaves 77 in place, so the count is put back to 0,
        // its value while nobody holds the lock.
        m_lock->m_lockCount = 0;
        return took;
    }

    tqReferencedObjectLock* m_lock = nullptr;
};

// Enters the section on another thread and tells whether it had to wait at least a while.
class OtherThreadEntry
{
public:
    explicit OtherThreadEntry(tqCriticalSection* section) : m_section(section)
    {
        // Started in the body, when the section pointer and the flag are already initialised, as
        // the new thread uses both at once.
        m_thread = std::thread(
            [this]
            {
                m_section->enter();
                m_entered = true;
                m_section->leave();
            });
    }
    // Waits until the thread has been through the section. The test must therefore have left the
    // section before this object goes out of scope, or the join never returns.
    ~OtherThreadEntry() { m_thread.join(); }
    // Polls about once a millisecond and returns as soon as the flag is set, so a large limit
    // costs nothing when the entry succeeds. A false result means that at least ms milliseconds
    // passed without an entry.
    bool enteredWithin(int ms)
    {
        for (int i = 0; i < ms && !m_entered; ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return m_entered;
    }

private:
    tqCriticalSection* m_section;
    // Written by the other thread while the test polls it, hence atomic.
    std::atomic<bool> m_entered{false};
    std::thread m_thread;
};
} // namespace

TEST_F(ReferencedObject, HeapObjectRecordsItsSizeAndStartsAtOne)
{
    Counted* counted = new Counted();
    EXPECT_EQ(sizeof(Counted), counted->m_memSizeAndFlags);
    EXPECT_EQ(1, counted->getReferenceCount());
    Plain* plain = new Plain();
    EXPECT_EQ(sizeof(Plain), plain->m_memSizeAndFlags);
    counted->removeReference();
    plain->removeReference();
    // Both objects are gone, but Plain has no counting destructor, so one deletion is seen.
    EXPECT_EQ(1, g_destroyed);
}

// A recorded size of 0 marks an object that did not come from the heap. Adds and removes both
// leave its count at 1, so it can be passed to code that counts without ever being deleted by it.
TEST_F(ReferencedObject, ObjectsNotFromTheHeapAreNeverCounted)
{
    Counted onStack;
    EXPECT_EQ(0, onStack.m_memSizeAndFlags);
    for (int i = 0; i < 5; ++i)
    {
        onStack.addReference();
        onStack.addReferenceLocked();
    }
    // Forty removes against ten adds: a counted object would have reached zero after the eleventh
    // remove and been deleted on the stack.
    for (int i = 0; i < 20; ++i)
    {
        onStack.removeReference();
        onStack.removeReferenceLocked();
    }
    EXPECT_EQ(1, onStack.getReferenceCount());
    EXPECT_EQ(0, g_destroyed);

    static Counted s_static;
    EXPECT_EQ(0, s_static.m_memSizeAndFlags);
    s_static.removeReference();
    EXPECT_EQ(1, s_static.getReferenceCount());
}

// Three objects are constructed over two blocks. The two from new must each record their own size,
// and the embedded one must record 0 although it lies inside a heap block.
TEST_F(ReferencedObject, EmbeddedAndNestedObjectsGetTheirOwnSizes)
{
    // The argument's new runs after the holder's block was taken and before the holder is constructed.
    Holder* holder = new Holder(new Counted());
    EXPECT_EQ(sizeof(Holder), holder->m_memSizeAndFlags);
    EXPECT_EQ(sizeof(Counted), holder->m_held->m_memSizeAndFlags);
    EXPECT_EQ(0, holder->m_embedded.m_memSizeAndFlags);
    holder->m_embedded.removeReference(); // must not free the holder's insides
    holder->removeReference();
    // The holder's destructor removes the only reference to its Counted object, which is the one
    // deletion counted here.
    EXPECT_EQ(1, g_destroyed);
}

TEST_F(ReferencedObject, SecondaryBaseStillFindsItsBlock)
{
    SecondBase* object = new SecondBase();
    tqReferencedObject* asReferenced = object;
    // Confirms that the two addresses really differ; with equal ones the check on the released
    // block would prove nothing.
    EXPECT_NE(static_cast<void*>(object), static_cast<void*>(asReferenced));
    EXPECT_EQ(sizeof(SecondBase), asReferenced->m_memSizeAndFlags);
    const size_t releasesBefore = m_memory->m_releases.size();
    asReferenced->removeReference();
    // Fatal on failure, because back() on an empty list is undefined.
    ASSERT_EQ(releasesBefore + 1, m_memory->m_releases.size());
    // The release must name the start of the whole object, not the address of the base the remove
    // was called through.
    EXPECT_EQ(static_cast<void*>(object), m_memory->m_releases.back().block);
}

TEST_F(ReferencedObject, LastRemoveFreesExactlyTheRecordedSizeWithTheClassMemoryClass)
{
    Big* big = new Big();
    ASSERT_NE(nullptr, big);
    EXPECT_EQ(TQ_MEMORY_CLASS_GRAPHICS, m_memory->m_allocationClasses.back());
    const tqInt32 recorded = big->m_memSizeAndFlags;
    EXPECT_EQ(tqInt32(sizeof(Big)), recorded);
    big->addReference();
    big->removeReference();
    // The count went 1, 2, 1, so nothing may have been released yet.
    EXPECT_TRUE(m_memory->m_releases.empty());
    big->removeReference();
    EXPECT_EQ(1, g_destroyed);
    ASSERT_EQ(1u, m_memory->m_releases.size());
    // Only the address is compared here; the object itself is already gone.
    EXPECT_EQ(static_cast<void*>(big), m_memory->m_releases[0].block);
    EXPECT_EQ(recorded, m_memory->m_releases[0].size);
    EXPECT_EQ(TQ_MEMORY_CLASS_GRAPHICS, m_memory->m_releases[0].memoryClass);
}

TEST_F(ReferencedObject, ObjectsTooBigForTheFieldAreStillCountedAndFreedWhole)
{
    Huge* huge = new Huge();
    // The field stops at 0xFFFF, its largest value, instead of keeping the low 16 bits of the
    // size. It must not become 0 either, since that would make the object look like one outside
    // the heap.
    EXPECT_EQ(0xFFFF, huge->m_memSizeAndFlags);
    huge->removeReference();
    ASSERT_EQ(1u, m_memory->m_releases.size());
    // The full size, above 70000, cannot have come from the 16-bit field, so the release has to
    // learn it in another way.
    EXPECT_EQ(tqInt32(sizeof(Huge)), m_memory->m_releases[0].size);
    // The memory class that the inherited default allocator uses.
    EXPECT_EQ(TQ_MEMORY_CLASS_SYSTEM, m_memory->m_releases[0].memoryClass);
}

TEST_F(ReferencedObject, ConstructorThatThrowsGivesItsBlockBack)
{
    // TearDown's mismatch check also covers this block: it has to come back with the size it was
    // taken with.
    EXPECT_THROW(new Throwing(true), int);
    // The abandoned block must not lend its size to the next object constructed at that place.
    Counted onStack;
    EXPECT_EQ(0, onStack.m_memSizeAndFlags);
    Throwing* ok = new Throwing(false);
    EXPECT_EQ(sizeof(Throwing), ok->m_memSizeAndFlags);
    ok->removeReference();
}

// A new expression skips the constructor on a null block only if its operator new is declared not
// to throw. Without that, the constructor would run on a null address.
TEST_F(ReferencedObject, RefusedAllocationGivesNullAndConstructsNothing)
{
    m_memory->refuseFrom(0);
    Big* big = new Big();
    EXPECT_EQ(nullptr, big);
    // Allocation works again from here. The stack object then shows that the refused request left
    // no pending size for the next constructor to pick up.
    m_memory->refuseNothing();
    Counted onStack;
    EXPECT_EQ(0, onStack.m_memSizeAndFlags);
}

TEST(ReferencedObjectWithoutMemory, NewGivesNullOnAThreadWithoutThreadMemory)
{
    bool gotNull = false;
    // A new thread starts with no thread memory installed. The flag needs no atomic because it is
    // read only after the join.
    std::thread([&] { gotNull = new Counted() == nullptr; }).join();
    EXPECT_TRUE(gotNull);
}

TEST_F(ReferencedObject, CopiesAreNewObjects)
{
    Counted* original = new Counted();
    original->addReference();
    // The source has a count of 2 and a recorded size. The stack copy must take neither, or its
    // removes would try to free stack memory.
    Counted copy(*original);
    EXPECT_EQ(0, copy.m_memSizeAndFlags);
    EXPECT_EQ(1, copy.getReferenceCount());
    Counted* heapCopy = new Counted(*original);
    EXPECT_EQ(sizeof(Counted), heapCopy->m_memSizeAndFlags);
    EXPECT_EQ(1, heapCopy->getReferenceCount());
    *heapCopy = *original;
    // Assignment leaves the target's count alone. Had the 2 been copied over, the single remove
    // below would not delete heapCopy.
    EXPECT_EQ(1, heapCopy->getReferenceCount());
    heapCopy->removeReference();
    original->removeReference();
    original->removeReference();
    // The heap copy and the original are gone; the copy on the stack still lives until the end of
    // the scope.
    EXPECT_EQ(2, g_destroyed);
}

TEST_F(ReferencedObject, WithoutLockSingletonLockAwareFormsActPlain)
{
    ASSERT_EQ(nullptr, tqSingleton<tqReferencedObjectLock>::s_instance);
    EXPECT_EQ(0, tqReferencedObject::getLockMode());
    EXPECT_EQ(nullptr, tqReferencedObject::getLockCriticalSection());
    tqReferencedObject::setLockMode(1); // nothing to set
    tqReferencedObject::lockAll();
    tqReferencedObject::unlockAll();
    // lockAll without a lock must not mark this thread as owner, or later lock-aware calls on it
    // would take the lock as already held.
    EXPECT_EQ(0u, tqReferencedObjectLock::s_ownerTlsIndex);

    Counted* counted = new Counted();
    counted->addReferenceLocked();
    EXPECT_EQ(2, counted->getReferenceCount());
    // The same object twice: each entry counts for itself, so the count goes from 2 to 4 and back
    // to 2.
    const tqReferencedObject* objects[] = {counted, counted};
    tqReferencedObject::addReferences(objects, 2, sizeof(objects[0]));
    EXPECT_EQ(4, counted->getReferenceCount());
    tqReferencedObject::removeReferences(objects, 2, sizeof(objects[0]));
    counted->removeReferenceLocked();
    EXPECT_EQ(0, g_destroyed);
    counted->removeReferenceLocked();
    EXPECT_EQ(1, g_destroyed);
}

TEST_F(ReferencedObject, StridedArraysStepByBytes)
{
    // The pointer sits between other fields, so a step of one pointer size instead of sizeof(Slot)
    // would read the wrong bytes as an object.
    struct Slot
    {
        int before;
        const tqReferencedObject* object;
        double after;
    };
    Counted* a = new Counted();
    Counted* b = new Counted();
    Slot slots[3] = {{1, a, 0.0}, {2, b, 0.0}, {3, a, 0.0}};
    tqReferencedObject::addReferences(&slots[0].object, 3, sizeof(Slot));
    // One reference from new plus one for each slot: a is in two slots and gets 1 + 2 = 3, b gets
    // 1 + 1 = 2.
    EXPECT_EQ(3, a->getReferenceCount());
    EXPECT_EQ(2, b->getReferenceCount());
    // Takes a from 3 to 1 and b from 2 to 1. The next call covers only two slots, because a third
    // would remove from a after its deletion.
    tqReferencedObject::removeReferences(&slots[0].object, 3, sizeof(Slot));
    tqReferencedObject::removeReferences(&slots[0].object, 2, sizeof(Slot)); // a and b go
    EXPECT_EQ(2, g_destroyed);
    // With a count of 0 the array is not read, so null is accepted.
    tqReferencedObject::addReferences(nullptr, 0, sizeof(Slot));
}

namespace
{
// One way of adding and removing a single reference.
struct CountingForm
{
    const char* name;
    // Plain function pointers, so the table can be filled only with lambdas that capture nothing.
    void (*add)(const tqReferencedObject*);
    void (*remove)(const tqReferencedObject*);
};

const CountingForm s_countingForms[] = {
    {"plain", [](const tqReferencedObject* o) { o->addReference(); },
     [](const tqReferencedObject* o) { o->removeReference(); }},
    {"lock-aware", [](const tqReferencedObject* o) { o->addReferenceLocked(); },
     [](const tqReferencedObject* o) { o->removeReferenceLocked(); }},
    {"array", [](const tqReferencedObject* o) { tqReferencedObject::addReferences(&o, 1, sizeof(o)); },
     [](const tqReferencedObject* o) { tqReferencedObject::removeReferences(&o, 1, sizeof(o)); }},
};

// A count of 16 bits must neither wrap nor let the object go while any of its holders remain: at the
// limit it stays, and the object is kept. Below the limit counting is exact.
void expectCountStopsAtTheLimit(const CountingForm& form, int holders)
{
    SCOPED_TRACE(form.name);
    // One test calls this function several times, and each run ends by deleting an object, so the
    // counter has to start afresh.
    g_destroyed = 0;
    Counted* counted = new Counted();
    const int limit = tqReferencedObject::REFERENCE_COUNT_LIMIT;
    // The object starts at 1 and the loop adds limit - 2 references. With a limit of 5, for
    // example, i runs over 1, 2 and 3 and the count ends at 4.
    for (int i = 1; i < limit - 1; ++i)
    {
        form.add(counted);
    }
    EXPECT_EQ(limit - 1, counted->getReferenceCount());
    form.remove(counted);
    EXPECT_EQ(limit - 2, counted->getReferenceCount()) << "exact below the limit";
    form.add(counted);
    form.add(counted);
    EXPECT_EQ(limit, counted->getReferenceCount());
    form.add(counted);
    EXPECT_EQ(limit, counted->getReferenceCount()) << "no step past the limit";
    form.remove(counted);
    EXPECT_EQ(limit, counted->getReferenceCount()) << "a count at the limit no longer knows its holders";

    // Many more holders than the field counts, each letting go again, as the display bridge's materials
    // do with their shared texture.
    for (int i = 0; i < holders; ++i)
    {
        form.add(counted);
    }
    // Removes more references than were ever added and stops at the first deletion, so that no
    // further remove touches a freed object.
    for (int i = 0; i < holders + limit && g_destroyed == 0; ++i)
    {
        form.remove(counted);
    }
    EXPECT_EQ(0, g_destroyed);
    EXPECT_EQ(limit, counted->getReferenceCount());
    if (g_destroyed == 0)
    {
        delete counted; // what the count keeps for good, freed here so that the test leaves nothing behind
    }
}
} // namespace

TEST_F(ReferencedObject, CountsStopAtTheirLimitAndKeepTheObject)
{
    for (const CountingForm& form : s_countingForms)
    {
        // 70000 is more than a 16-bit field can hold, so a count that wrapped would be caught.
        expectCountStopsAtTheLimit(form, 70000);
    }
    // Objects that were never counted stay so.
    Counted onStack;
    s_countingForms[0].add(&onStack);
    EXPECT_EQ(1, onStack.getReferenceCount());
}

TEST_F(ReferenceLock, CountsStopAtTheirLimitInEveryLockMode)
{
    // Each mode is run with each counting form, as a form can take a different path through the
    // lock from mode to mode.
    for (tqInt32 mode : {0, 1, 2})
    {
        SCOPED_TRACE(mode);
        tqReferencedObject::setLockMode(mode);
        for (const CountingForm& form : s_countingForms)
        {
            expectCountStopsAtTheLimit(form, 70000);
        }
    }
}

TEST_F(ReferenceLock, CreatedLockHasModeOneAndListedSection)
{
    EXPECT_EQ(sizeof(tqReferencedObjectLock), m_lock->m_memSizeAndFlags);
    // The lock is the last thing the fixture allocates. This has to be read before the test
    // allocates anything else.
    EXPECT_EQ(TQ_MEMORY_CLASS_BASE, m_memory->m_allocationClasses.back());
    EXPECT_EQ(1, m_lock->getReferenceCount());
    EXPECT_EQ(1, tqReferencedObject::getLockMode());
    EXPECT_EQ(0, m_lock->m_lockCount);
    EXPECT_EQ(4000u, m_lock->m_criticalSection.getSpinCount());
    EXPECT_TRUE(m_lock->m_criticalSection.isListed());
    // The newest section stands directly behind the list's anchor.
    EXPECT_EQ(&m_lock->m_criticalSection, tqCriticalSection::s_listLock.getNext());
    EXPECT_EQ(&m_lock->m_criticalSection, tqReferencedObject::getLockCriticalSection());
    EXPECT_TRUE(m_lock->m_multiThreadCheck.isCheckingEnabled());
    EXPECT_EQ(tqMultiThreadCheck::UNMARKED, m_lock->m_multiThreadCheck.m_threadId);
    EXPECT_EQ(0, m_lock->m_multiThreadCheck.m_markCount);

    // An existing singleton only gets its mode changed.
    tqReferencedObjectLock::setLockModeCreatingInstance(2);
    // The same object as before: a second call does not replace the lock, so m_lock stays valid.
    EXPECT_EQ(m_lock, tqSingleton<tqReferencedObjectLock>::s_instance);
    EXPECT_EQ(2, tqReferencedObject::getLockMode());
}

TEST_F(ReferenceLock, CreateFunctionMakesAFreshLock)
{
    // The caller owns the one reference of the result, and a single remove frees it.
    tqReferencedObject* created = tqReferencedObjectLock::create();
    ASSERT_NE(nullptr, created);
    EXPECT_EQ(sizeof(tqReferencedObjectLock), created->m_memSizeAndFlags);
    EXPECT_EQ(1, static_cast<tqReferencedObjectLock*>(created)->m_lockMode);
    const size_t before = m_memory->m_releases.size();
    created->removeReference();
    ASSERT_EQ(before + 1, m_memory->m_releases.size());
    EXPECT_EQ(TQ_MEMORY_CLASS_BASE, m_memory->m_releases.back().memoryClass);
}

// Which operations take the lock in each mode, from a thread that does not hold it.
TEST_F(ReferenceLock, EachModeLocksWhatItShould)
{
    struct Case
    {
        tqInt32 mode;
        bool singleAdd, singleRemove, arrayAdd, arrayRemove, finalRemove;
    };
    // Mode 1 locks every operation and mode 0 none. Mode 2 locks only the array forms, and -1
    // behaves like 2, so the array forms lock in any mode tried here except 0.
    const Case cases[] = {
        {0, false, false, false, false, false},
        {1, true, true, true, true, true},
        {2, false, false, true, true, false},
        {-1, false, false, true, true, false},
    };
    for (const Case& c : cases)
    {
        tqReferencedObject::setLockMode(c.mode);
        // A new object for each mode, since the last step deletes it. Its count goes 1, 2, 3
        // through the adds and 2, 1, 0 through the removes.
        Counted* counted = new Counted();
        const tqReferencedObject* objects[] = {counted};
        EXPECT_EQ(c.singleAdd, takesLock([&] { counted->addReferenceLocked(); })) << "mode " << c.mode;
        EXPECT_EQ(c.arrayAdd,
                  takesLock([&] { tqReferencedObject::addReferences(objects, 1, sizeof(void*)); }))
            << "mode " << c.mode;
        EXPECT_EQ(3, counted->getReferenceCount());
        EXPECT_EQ(c.singleRemove, takesLock([&] { counted->removeReferenceLocked(); })) << "mode " << c.mode;
        EXPECT_EQ(c.arrayRemove,
                  takesLock([&] { tqReferencedObject::removeReferences(objects, 1, sizeof(void*)); }))
            << "mode " << c.mode;
        EXPECT_EQ(1, counted->getReferenceCount());
        // Only mode 1, where other threads may hold references, decides on the final remove under the lock.
        const int destroyed = g_destroyed;
        EXPECT_EQ(c.finalRemove, takesLock([&] { counted->removeReferenceLocked(); })) << "mode " << c.mode;
        EXPECT_EQ(destroyed + 1, g_destroyed);
        // Deleting the object under the lock must still end with the lock given up.
        EXPECT_EQ(0u, tqReferencedObjectLock::s_ownerTlsIndex);
    }
}

TEST_F(ReferenceLock, HolderOfTheLockCountsWithoutRelocking)
{
    Counted* counted = new Counted();
    tqReferencedObject::lockAll();
    EXPECT_EQ(1, m_lock->m_lockCount);
    counted->addReferenceLocked();
    counted->removeReferenceLocked();
    const tqReferencedObject* objects[] = {counted};
    tqReferencedObject::addReferences(objects, 1, sizeof(void*));
    tqReferencedObject::removeReferences(objects, 1, sizeof(void*));
    // Single and array forms alike leave the lock count and the owner marker as lockAll set them,
    // so the unlockAll below is still the one that gives the lock up.
    EXPECT_EQ(1, m_lock->m_lockCount);
    EXPECT_EQ(tqReferencedObjectLock::OWNER_MARKER, tqReferencedObjectLock::s_ownerTlsIndex);
    tqReferencedObject::unlockAll();
    EXPECT_EQ(1, counted->getReferenceCount());
    counted->removeReference();
}

TEST_F(ReferenceLock, NestedLockAllLeavesTheSectionOnlyAtTheLastUnlock)
{
    tqReferencedObject::lockAll();
    tqReferencedObject::lockAll();
    EXPECT_EQ(2, m_lock->m_lockCount);
    EXPECT_EQ(tqReferencedObjectLock::OWNER_MARKER, tqReferencedObjectLock::s_ownerTlsIndex);

    // Only another thread can show whether the section is still held, because the owner may enter
    // again without waiting.
    OtherThreadEntry other(&m_lock->m_criticalSection);
    EXPECT_FALSE(other.enteredWithin(30));
    tqReferencedObject::unlockAll();
    EXPECT_EQ(1, m_lock->m_lockCount);
    EXPECT_EQ(tqReferencedObjectLock::OWNER_MARKER, tqReferencedObjectLock::s_ownerTlsIndex);
    EXPECT_FALSE(other.enteredWithin(30));
    tqReferencedObject::unlockAll();
    EXPECT_EQ(0, m_lock->m_lockCount);
    EXPECT_EQ(0u, tqReferencedObjectLock::s_ownerTlsIndex);
    // The wait ends as soon as the thread gets in; the ten seconds only leave room for a slow
    // machine. The destructor's join can then return.
    EXPECT_TRUE(other.enteredWithin(10000));
}

TEST_F(ReferenceLock, ModeOneWaitsForAnotherThreadsLockAll)
{
    Counted* counted = new Counted();
    std::atomic<bool> locked{false}, release{false};
    std::thread holder(
        [&]
        {
            tqReferencedObject::lockAll();
            locked = true;
            while (!release)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            tqReferencedObject::unlockAll();
        });
    // The adder must not start before the lock is held, or its add could go through at once.
    while (!locked)
    {
        std::this_thread::yield();
    }
    std::atomic<bool> added{false};
    std::thread adder(
        [&]
        {
            counted->addReferenceLocked();
            added = true;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // A slow machine cannot make this fail, since the add can finish only after release is set.
    EXPECT_FALSE(added.load());
    // Must precede the joins, because the holder loops until it sees this flag.
    release = true;
    holder.join();
    adder.join();
    EXPECT_EQ(2, counted->getReferenceCount());
    counted->removeReference();
    counted->removeReference();
}

TEST_F(ReferenceLock, ConcurrentLockedCountingLosesNothing)
{
    Counted* counted = new Counted();
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
    {
        threads.emplace_back(
            [&]
            {
                // Each pass adds two references and removes one, a net gain of 1, so 6 threads
                // with 2000 passes end at 1 + 12000 = 12001. A lost update would change that sum.
                for (int i = 0; i < 2000; ++i)
                {
                    counted->addReferenceLocked();
                    counted->addReferenceLocked();
                    counted->removeReferenceLocked();
                }
            });
    }
    for (std::thread& t : threads)
    {
        t.join();
    }
    EXPECT_EQ(1 + 6 * 2000, counted->getReferenceCount());
    // Holding the lock over the loop lets the removes run without relocking. They take the count
    // from 12001 to 1, and the remove after unlockAll deletes the object.
    tqReferencedObject::lockAll();
    for (int i = 0; i < 6 * 2000; ++i)
    {
        counted->removeReferenceLocked();
    }
    tqReferencedObject::unlockAll();
    EXPECT_EQ(0, g_destroyed);
    counted->removeReferenceLocked();
    EXPECT_EQ(1, g_destroyed);
}

namespace
{
// Atomic because two destructor calls on two threads are exactly the failure it has to count.
std::atomic<int> g_lastOwnerDestroyed{0};

class SharedByTwo : public tqReferencedObject
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_BASE);
    ~SharedByTwo() override { g_lastOwnerDestroyed++; }
};

// Installs a thread memory over the given manager for the calling thread and takes it away again.
class ThreadMemoryScope
{
public:
    // Makes the same swap as RecordingFixture, but as a scope object, so each thread can have its
    // own. It must be destroyed on the thread that created it, since the instance belongs to the
    // calling thread.
    explicit ThreadMemoryScope(tqMemory* memory) : m_previous(tqThreadMemory::s_tlsIndex)
    {
        if (m_previous != nullptr)
        {
            m_previous->addReference();
        }
        tqThreadMemory* threadMemory = new tqThreadMemory(memory);
        tqThreadMemory::replaceInstance(threadMemory);
        threadMemory->removeReference();
    }
    ~ThreadMemoryScope()
    {
        tqThreadMemory::replaceInstance(m_previous);
        if (m_previous != nullptr)
        {
            m_previous->removeReference();
        }
    }

private:
    tqThreadMemory* m_previous;
};
} // namespace

// The last two owners of an object let go on two threads at the same moment, round after round: in
// lock mode 1 exactly one of them must delete it. Blocks come from the runtime heap, so whichever
// thread deletes can give the block back.
TEST(ReferenceLockLastOwners, ReleasingTheLastTwoReferencesAtOnceDeletesExactlyOnce)
{
    tqHeapMemory* heap = new tqHeapMemory();
    ThreadMemoryScope mainMemory(heap);
    ASSERT_EQ(nullptr, tqSingleton<tqReferencedObjectLock>::s_instance);
    tqReferencedObjectLock::setLockModeCreatingInstance(1);

    const int maxRounds = 20000;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    std::atomic<SharedByTwo*> shared{nullptr};
    // started numbers the rounds and released counts the removes of both owners, so after round 0
    // they stand at 1 and 2, after round 1 at 2 and 4.
    std::atomic<int> started{0}, released{0};
    std::atomic<bool> stop{false};
    auto owner = [&]
    {
        ThreadMemoryScope memory(heap);
        for (int seen = 0;;)
        {
            // Spins instead of sleeping, so that both owners leave the loop at nearly the same
            // moment and their removes collide.
            while (started.load() == seen && !stop.load())
            {
            }
            if (stop.load())
            {
                return;
            }
            seen++;
            // The object may be gone after this call, so the owner touches only the counter from
            // here on.
            shared.load()->removeReferenceLocked();
            released++;
        }
    };
    std::thread first(owner), second(owner);

    int rounds = 0, lost = 0, doubled = 0;
    for (; rounds < maxRounds && std::chrono::steady_clock::now() < deadline; ++rounds)
    {
        g_lastOwnerDestroyed = 0;
        SharedByTwo* object = new SharedByTwo();
        // Two references, one for each owner. The main thread keeps none and may use the object
        // again only if neither owner deleted it.
        object->addReference();
        // Stored before started is raised, because the owners load the pointer as soon as they see
        // the new round.
        shared = object;
        started++;
        while (released.load() != 2 * (rounds + 1))
        {
        }
        const int destroyed = g_lastOwnerDestroyed.load();
        // Neither remove took itself for the last one. The object is still there and is deleted
        // here so that it does not leak.
        if (destroyed == 0)
        {
            lost++;
            delete object;
        }
        else if (destroyed > 1)
        {
            doubled++;
        }
    }
    // Set before the joins: both owners are spinning for the next round and leave only through
    // this flag.
    stop = true;
    first.join();
    second.join();

    // Too few rounds would make the two zeros below meaningless.
    EXPECT_GE(rounds, 100);
    EXPECT_EQ(0, lost) << "of " << rounds << " rounds";
    EXPECT_EQ(0, doubled) << "of " << rounds << " rounds";
    // There is no fixture here, so the test takes the singleton away itself, after both owners
    // have ended.
    tqSingleton<tqReferencedObjectLock>::s_instance->removeReference();
    tqSingleton<tqReferencedObjectLock>::s_instance = nullptr;
    heap->removeReference();
}

TEST_F(ReferencedObject, MisuseIsReportedWithTheCountAndHints)
{
    tqRecordingError handler;
    Counted* counted = new Counted();
    counted->addReference();
    counted->addReference();
    // The handler is not passed in; it receives the report just by being alive.
    tqError::reportReferenceCountError(counted, "removeReference");

    ASSERT_EQ(1u, handler.m_reports.size());
    const tqRecordingError::Report& report = handler.m_reports[0];
    EXPECT_EQ(tqError::MESSAGE_ERROR, report.kind);
    // One reference from new and two adds give the 3 in the text. Only fragments are compared, so
    // the wording around them may change.
    EXPECT_NE(std::string::npos, report.text.find("with ref count of 3 in removeReference")) << report.text;
    EXPECT_NE(std::string::npos, report.text.find("delete instead of removeReference")) << report.text;
    EXPECT_NE(std::string::npos, report.text.find("setLockMode")) << report.text;
    EXPECT_NE(std::string::npos, report.text.find("32768")) << report.text;
    counted->removeReference();
    counted->removeReference();
    // Three removes for three references: reporting the error did not change the count.
    counted->removeReference();
    EXPECT_EQ(1, g_destroyed);
}
