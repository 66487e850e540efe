/*
 * Keeps the records of one load and walks its finish records twice: once to finish the objects
 * through a type-information registry, and once to clean them up again. getContentsPointer starts
 * the first walk on demand and leaves the type info of each class found in a cache.
 * callDestructors later looks up each object's cleanup in that cache, so an object whose class
 * never got there is not cleaned up. Records that could not be stored only set a flag, which
 * isComplete reports.
 */
#include "Common/Serialize/Packfile/tqPackfileData.h"

#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Serialize/Util/tqTypeInfoRegistry.h"

tqPackfileData::tqPackfileData()
    : m_contentsPointer(nullptr), m_name(nullptr), m_destructorsEnabled(1), m_finishedAll(false)
{
}

tqPackfileData::~tqPackfileData()
{
    callDestructors();
    tqThreadMemory& memory = tqThreadMemory::getInstance();
    for (void* block : m_allocations)
    {
        memory.deallocate(block);
    }
    for (const Chunk& chunk : m_chunks)
    {
        memory.deallocateChunk(chunk.m_address, chunk.m_size, chunk.m_memoryClass);
    }
    setName(nullptr);
}

void tqPackfileData::setName(const char* name)
{
    // Copied before the old name is freed, so name may point into the name held now.
    char* copy = name != nullptr ? tqCharString::strDup(name) : nullptr;
    if (m_name != nullptr)
    {
        tqThreadMemory::getInstance().deallocate(m_name);
    }
    m_name = copy;
}

void tqPackfileData::callDestructors()
{
    // An empty cache means that no object was finished, so there is nothing to clean up. The
    // records below are cleared in either case.
    if (m_destructorsEnabled != 0 && m_typeInfoCache.getSize() > 0)
    {
        for (tqPtrHashMap::Iterator it = m_finishRecords.getIterator(); m_finishRecords.isValid(it);
             it = m_finishRecords.getNext(it))
        {
            const char* className = reinterpret_cast<const char*>(m_finishRecords.getValue(it));
            // A class missing from the cache gives 0, and its objects are skipped.
            const tqTypeInfo* info =
                reinterpret_cast<const tqTypeInfo*>(m_typeInfoCache.getWithDefault(className, 0));
            if (info != nullptr)
            {
                info->cleanupLoadedObject(reinterpret_cast<void*>(m_finishRecords.getKey(it)));
            }
        }
    }
    // With the records gone, a second call finds nothing to do, so calling this before the
    // destructor is harmless. The memory itself stays until the destructor runs.
    m_contentsPointer = nullptr;
    m_finishRecords.clear();
    m_typeInfoCache.clear();
    m_finishedAll = false;
}

void tqPackfileData::getImportsExports(tqArray<Import>& importsOut, tqArray<Export>& exportsOut) const
{
    importsOut.clear();
    exportsOut.clear();
    // If the reservation fails, the list stays empty instead of holding a part of the records.
    if (importsOut.reserveExactly(m_imports.getSize()) == TQ_SUCCESS)
    {
        for (const Import& i : m_imports)
        {
            importsOut.pushBack(i);
        }
    }
    if (exportsOut.reserveExactly(m_exports.getSize()) == TQ_SUCCESS)
    {
        for (const Export& e : m_exports)
        {
            exportsOut.pushBack(e);
        }
    }
}

const char* tqPackfileData::getContentsTypeName() const
{
    return m_contentsPointer != nullptr ? getFinishClassName(m_contentsPointer) : nullptr;
}

tqBool tqPackfileData::finishObjects(const tqTypeInfoRegistry& registry)
{
    tqBool all = true;
    for (tqPtrHashMap::Iterator it = m_finishRecords.getIterator(); m_finishRecords.isValid(it);
         it = m_finishRecords.getNext(it))
    {
        const char* className = reinterpret_cast<const char*>(m_finishRecords.getValue(it));
        if (className == nullptr)
        {
            // An object without a class name cannot be finished. The others still are, but the
            // result is false, so the next request with a registry tries again.
            all = false;
            continue;
        }
        // Objects of a class already cached were finished by an earlier pass.
        if (m_typeInfoCache.findKey(className) < m_typeInfoCache.getCapacity())
        {
            continue;
        }
        const tqTypeInfo* info =
            registry.finishLoadedObject(reinterpret_cast<void*>(m_finishRecords.getKey(it)), className);
        if (info == nullptr)
        {
            all = false;
        }
    }
    // Cached afterwards, so that every object of a class is finished in the pass that finds its type.
    for (tqPtrHashMap::Iterator it = m_finishRecords.getIterator(); m_finishRecords.isValid(it);
         it = m_finishRecords.getNext(it))
    {
        const char* className = reinterpret_cast<const char*>(m_finishRecords.getValue(it));
        // findKey gives an index at or above the capacity for a missing key. With three objects of
        // one new class, the loop above finishes all three, and this one inserts the class once.
        if (className != nullptr && m_typeInfoCache.findKey(className) >= m_typeInfoCache.getCapacity())
        {
            const tqTypeInfo* info = registry.findTypeInfo(className);
            // A class the registry does not know stays out of the cache, so a later call, perhaps
            // with another registry, tries its objects again.
            if (info != nullptr)
            {
                m_typeInfoCache.insert(className, reinterpret_cast<tqUlong>(info));
            }
        }
    }
    return all;
}

void* tqPackfileData::getContentsPointer(const char* typeName, const tqTypeInfoRegistry* registry)
{
    if (m_contentsPointer == nullptr)
    {
        return nullptr;
    }
    if (typeName != nullptr)
    {
        const char* recorded = getContentsTypeName();
        // The names must match exactly; asking for a base class of the contents gives null.
        if (recorded == nullptr || tqCharString::strCmp(recorded, typeName) != 0)
        {
            return nullptr;
        }
    }
    // Without a registry the contents are returned as they are, finished or not.
    if (m_finishedAll || registry == nullptr)
    {
        return m_contentsPointer;
    }
    if (!finishObjects(*registry))
    {
        return nullptr;
    }
    // Set only after full success. From here on requests skip finishObjects, so all finish records
    // must have been added before.
    m_finishedAll = true;
    return m_contentsPointer;
}

void tqPackfileData::addExport(const char* name, void* object)
{
    keep(m_exports.tryPushBack(Export{name, object}));
}

void tqPackfileData::addImport(const char* name, void** location)
{
    keep(m_imports.tryPushBack(Import{name, location}));
}

void tqPackfileData::removeExport(void* object)
{
    // Runs from the end because removeAt moves the last record into the gap: with records 0 to 3,
    // removing 1 brings in 3, which was already checked.
    for (tqInt32 i = m_exports.getSize() - 1; i >= 0; i--)
    {
        if (m_exports[i].m_data == object)
        {
            m_exports.removeAt(i);
        }
    }
}

tqInt32 tqPackfileData::removeImport(void** location)
{
    for (tqInt32 i = m_imports.getSize() - 1; i >= 0; i--)
    {
        if (m_imports[i].m_location == location)
        {
            m_imports.removeAt(i);
            return i;
        }
    }
    return -1;
}

tqResult tqPackfileData::addAllocation(void* block)
{
    // A null block counts as success and is not recorded.
    if (block != nullptr && m_allocations.tryPushBack(block) != TQ_SUCCESS)
    {
        m_lostRecord = true;
        return TQ_FAILURE;
    }
    return TQ_SUCCESS;
}

tqResult tqPackfileData::addChunk(void* address, tqInt32 size, tqInt32 memoryClass)
{
    if (address != nullptr && m_chunks.tryPushBack(Chunk{address, size, memoryClass}) != TQ_SUCCESS)
    {
        m_lostRecord = true;
        return TQ_FAILURE;
    }
    return TQ_SUCCESS;
}

void tqPackfileData::addFinish(void* object, const char* className)
{
    keep(m_finishRecords.insert(reinterpret_cast<tqUlong>(object), reinterpret_cast<tqUlong>(className)));
}

void tqPackfileData::keep(tqResult stored)
{
    if (stored != TQ_SUCCESS)
    {
        m_lostRecord = true;
    }
}

void tqPackfileData::removeFinish(void* object)
{
    m_finishRecords.remove(reinterpret_cast<tqUlong>(object));
}

const char* tqPackfileData::getFinishClassName(const void* object) const
{
    // The default 0 for an unknown object becomes the null pointer.
    return reinterpret_cast<const char*>(
        m_finishRecords.getWithDefault(reinterpret_cast<tqUlong>(object), 0));
}
