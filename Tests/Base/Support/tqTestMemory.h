#pragma once
// Memory for a test: a pool with a thread memory over it (and a stack area) installed for the calling
// thread for the lifetime of the object; whatever was installed before comes back at destruction.
//
//   TEST(Foo, Bar) { tqTestMemory memory; ... }

#include "Common/Base/Memory/Pool/tqPoolMemory.h"
#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Memory/tqThreadMemory.h"

class tqTestMemory
{
public:
    enum
    {
        DEFAULT_STACK_SIZE = 256 * 1024,
        MAX_ELEMS_ON_FREE_LIST = 16
    };

    explicit tqTestMemory(tqInt32 stackSize = DEFAULT_STACK_SIZE)
    {
        m_previousMemory = tqMemory::s_instance;
        if (m_previousMemory != nullptr)
        {
            m_previousMemory->addReference();
        }
        m_previousThreadMemory = tqThreadMemory::s_tlsIndex;
        if (m_previousThreadMemory != nullptr)
        {
            m_previousThreadMemory->addReference();
        }

        m_pool = new tqPoolMemory(MAX_ELEMS_ON_FREE_LIST);
        tqMemory::replaceInstance(m_pool);

        m_threadMemory = new tqThreadMemory(m_pool);
        tqThreadMemory::replaceInstance(m_threadMemory);
        m_threadMemory->removeReference(); // the thread-local slot holds it now

        m_stackArea = nullptr;
        if (stackSize > 0)
        {
            m_stackArea = m_threadMemory->allocate(stackSize, TQ_MEMORY_CLASS_BASE);
            m_threadMemory->setStackArea(m_stackArea, stackSize);
        }
    }

    ~tqTestMemory()
    {
        m_threadMemory->deallocate(m_stackArea);

        // The thread memory gives its cached blocks back to the pool as it goes, so it goes first.
        tqThreadMemory::replaceInstance(m_previousThreadMemory);
        if (m_previousThreadMemory != nullptr)
        {
            m_previousThreadMemory->removeReference();
        }

        tqMemory::replaceInstance(m_previousMemory);
        if (m_previousMemory != nullptr)
        {
            m_previousMemory->removeReference();
        }
        m_pool->removeReference();
    }

    tqTestMemory(const tqTestMemory&) = delete;
    tqTestMemory& operator=(const tqTestMemory&) = delete;

    tqPoolMemory& getPool() { return *m_pool; }
    tqThreadMemory& getThreadMemory() { return *m_threadMemory; }

private:
    tqPoolMemory* m_pool;
    tqThreadMemory* m_threadMemory;
    void* m_stackArea;
    tqMemory* m_previousMemory;
    tqThreadMemory* m_previousThreadMemory;
};
