/*
 * Collects fixups by kind while a block is written or read, and patches the local and global ones
 * into the block once its address is known. The add calls report no error themselves; a failed
 * allocation clears m_complete, which stays false from then on. Import names are copied into a
 * string map that is created at the first import and maps a copy to itself, so entries with equal
 * names share one text.
 */
#include "Common/Serialize/Util/tqRelocationInfo.h"

#include <new>

#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Container/StringMap/tqStringMap.h"
#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Memory/tqThreadMemory.h"

tqRelocationInfo::~tqRelocationInfo()
{
    // The names are freed first, since the map is what still knows their addresses.
    clearImportNamePool();
    if (m_pool != nullptr)
    {
        // The map was built by placement new in a chunk, so its destructor is called by hand
        // before the chunk goes back.
        m_pool->~tqStringMap();
        tqThreadMemory::getInstance().deallocateChunk(m_pool, tqInt32(sizeof(tqStringMap)),
                                                      TQ_MEMORY_CLASS_RELOCATION);
        m_pool = nullptr;
    }
}

void tqRelocationInfo::addLocal(int fromOffset, int toOffset)
{
    keep(m_local.tryPushBack(Local{fromOffset, toOffset}));
}

void tqRelocationInfo::addGlobal(int fromOffset, void* toAddress, const tqClass* toClass, int flag)
{
    keep(m_global.tryPushBack(Global{fromOffset, toAddress, toClass, flag}));
}

void tqRelocationInfo::addVirtual(int fromOffset, const char* className)
{
    keep(m_virtual.tryPushBack(Virtual{fromOffset, className}));
}

void tqRelocationInfo::addImport(int fromOffset, const char* name)
{
    if (name == nullptr)
    {
        return;
    }
    if (m_pool == nullptr)
    {
        void* place = tqThreadMemory::getInstance().allocateChunk(tqInt32(sizeof(tqStringMap)),
                                                                  TQ_MEMORY_CLASS_RELOCATION);
        if (place == nullptr)
        {
            m_complete = false;
            return;
        }
        m_pool = new (place) tqStringMap();
    }
    const char* pooled = reinterpret_cast<const char*>(m_pool->getWithDefault(name, 0));
    if (pooled == nullptr)
    {
        char* copy = tqCharString::strDup(name);
        if (copy == nullptr)
        {
            m_complete = false;
            return;
        }
        m_pool->insert(copy, reinterpret_cast<tqUlong>(copy));
        // Looking the key up again shows whether the insert took hold.
        if (m_pool->findKey(copy) >= m_pool->getCapacity())
        {
            // The pool could not grow: keep no entry that names memory nobody frees.
            tqThreadMemory::getInstance().deallocate(copy);
            m_complete = false;
            return;
        }
        pooled = copy;
    }
    // If this push fails, the copy still belongs to the pool and is freed with it.
    keep(m_imports.tryPushBack(Import{fromOffset, pooled}));
}

void tqRelocationInfo::applyLocalAndGlobal(void* base) const
{
    char* block = static_cast<char*>(base);
    for (const Local& l : m_local)
    {
        // With base 0x1000, the fixup {0x10, 0x40} stores 0x1040 at 0x1010.
        char* target = block + l.m_toOffset;
        tqCharString::memCpy(block + l.m_fromOffset, &target, int(sizeof(target)));
    }
    // Runs after the local fixups, so a global one at the same offset would win.
    for (const Global& g : m_global)
    {
        tqCharString::memCpy(block + g.m_fromOffset, &g.m_toAddress, int(sizeof(g.m_toAddress)));
    }
}

void tqRelocationInfo::clearImportNamePool()
{
    if (m_pool == nullptr)
    {
        return;
    }
    for (tqStringMap::Iterator it = m_pool->getIterator(); m_pool->isValid(it); it = m_pool->getNext(it))
    {
        tqThreadMemory::getInstance().deallocate(reinterpret_cast<char*>(m_pool->getValue(it)));
    }
    // The keys are the texts just freed, so the entries must go before the next lookup compares
    // against them. The empty map stays for later imports.
    m_pool->clear();
}
