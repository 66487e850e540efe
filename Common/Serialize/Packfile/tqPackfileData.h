#pragma once
// Owns everything that loading a packfile created: the memory blocks of the loaded objects and of the
// names kept for them, the file's exports and imports, and the class each object must be finished as.
// It makes the loaded objects live on demand (the type-information registry puts their virtual tables
// in place) and, when its last reference goes, destroys them in place before it frees their memory.
//
// Loaded objects never own their memory: every block, string and array storage of a load belongs to the
// packfile data, and every array inside a loaded object carries the not-owned bit.

#include "Common/Base/Container/PointerMap/tqPtrHashMap.h"
#include "Common/Base/Container/StringMap/tqStringMap.h"
#include "Common/Serialize/Packfile/tqResource.h"

class tqTypeInfo;

class tqPackfileData : public tqResource
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_SYSTEM);

    // A block from tqThreadMemory::allocateChunk, freed with the same size and memory class.
    struct Chunk
    {
        void* m_address;
        tqInt32 m_size;
        tqInt32 m_memoryClass;
    };

    // Everything empty, destructors enabled.
    tqPackfileData();
    // Runs the destructors of the finished objects, then frees every allocation and chunk, then the name.
    ~tqPackfileData() override;

    const char* getName() const override { return m_name; }
    // Keeps a copy (memory class 23); null clears the name.
    void setName(const char* name);

    void callDestructors() override;
    void getImportsExports(tqArray<Import>& importsOut, tqArray<Export>& exportsOut) const override;
    void* getContentsPointer(const char* typeName, const tqTypeInfoRegistry* registry) override;
    const char* getContentsTypeName() const override;

    // The object's class name is expected in the finish records already.
    void setContentsPointer(void* object) { m_contentsPointer = object; }
    void* getContentsPointerUnfinished() const { return m_contentsPointer; }
    // True once any object was finished.
    tqBool isFinished() const { return m_typeInfoCache.getSize() > 0; }

    // The add functions fail only for want of memory; the record is then lost and isComplete turns
    // false for good.
    void addExport(const char* name, void* object);
    void addImport(const char* name, void** location);
    // Removes every export record of the object (the last record moves into each freed place).
    void removeExport(void* object);
    // Removes the last import record for the location (the last record moves into its place) and
    // returns the index it had, or -1.
    tqInt32 removeImport(void** location);

    // A block from tqThreadMemory::allocate, freed with tqThreadMemory::deallocate. On failure the
    // block stays the caller's.
    tqResult addAllocation(void* block);
    tqResult addChunk(void* address, tqInt32 size, tqInt32 memoryClass);

    // Records, or overwrites, the class an object must be finished as. The name is not copied.
    void addFinish(void* object, const char* className);
    void removeFinish(void* object);
    // The class name recorded for the object, or null.
    const char* getFinishClassName(const void* object) const;

    void setDestructorsEnabled(tqBool enabled) { m_destructorsEnabled = enabled ? 1 : 0; }

    tqBool isComplete() const { return !m_lostRecord; }

    void* m_contentsPointer;
    char* m_name;
    tqPtrHashMap m_finishRecords; // object -> class name (not owned)
    tqStringMap m_typeInfoCache;  // class name -> the type info that finished objects of that class
    tqInt32 m_destructorsEnabled;
    tqArray<void*> m_allocations;
    tqBool m_lostRecord = false;
    tqArray<Chunk> m_chunks;
    tqArray<Export> m_exports;
    tqArray<Import> m_imports;
    // Every finish record has been finished. Until then a request with a registry finishes the rest, so
    // that contents are never handed out while some of their objects lack their virtual tables.
    tqBool m_finishedAll;

private:
    void keep(tqResult stored);
    // Finishes every recorded object whose class has no cached type info yet; true when all could be.
    tqBool finishObjects(const tqTypeInfoRegistry& registry);
};
