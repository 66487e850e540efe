#pragma once
// Where the pointers of one written or loaded block lie: pointers to other places in the same block
// (local), pointers to objects outside it (global), the class of each object that starts in it (virtual)
// and pointers to objects known only by name (imports). Writers record these while they write, loaders
// while they read, and whoever owns the block applies them once its final address is known.
//
// Offsets are positions of the stream writer (or buffer) the entries were recorded against. The record
// is plain data owned by its user; only the import names it pools are its own.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"

class tqClass;
class tqStringMap;

class tqRelocationInfo
{
public:
    struct Local
    {
        tqInt32 m_fromOffset; // the pointer at this offset ...
        tqInt32 m_toOffset;   // ... points here, in the same block
    };

    enum GlobalFlag
    {
        GLOBAL_OBJECT = 0,
        GLOBAL_HOMOGENEOUS_CLASS = 1 // the class pointer of a homogeneous array
    };

    struct Global
    {
        tqInt32 m_fromOffset;
        void* m_toAddress; // pointer-wide: it is whatever the pointer held
        const tqClass* m_toClass;
        tqInt32 m_flag;
    };

    struct Virtual
    {
        tqInt32 m_fromOffset;
        const char* m_toClassName; // not copied: descriptor names live as long as the descriptors
    };

    struct Import
    {
        tqInt32 m_fromOffset;
        const char* m_identifier; // the pooled copy
    };

    tqRelocationInfo() : m_pool(nullptr), m_complete(true) {}
    ~tqRelocationInfo();

    tqRelocationInfo(const tqRelocationInfo&) = delete;
    tqRelocationInfo& operator=(const tqRelocationInfo&) = delete;

    void addLocal(int fromOffset, int toOffset);
    void addGlobal(int fromOffset, void* toAddress, const tqClass* toClass, int flag = GLOBAL_OBJECT);
    void addVirtual(int fromOffset, const char* className);
    // Pools one copy of each name (memory class 23); the entry refers to the pooled copy.
    void addImport(int fromOffset, const char* name);

    // Stores base + toOffset at base + fromOffset for each local fixup, then the target address at base +
    // fromOffset for each global one, as host pointers. Virtual fixups and imports are left alone.
    void applyLocalAndGlobal(void* base) const;

    // False once an entry could not be recorded (no memory): a block whose relocations are incomplete
    // must not be written or used. Sticky, so that a writer records a whole block and checks once.
    tqBool isComplete() const { return m_complete; }

    // Frees every pooled name; import entries then name freed text, so users empty them first.
    void clearImportNamePool();

    tqArray<Local> m_local;
    tqArray<Global> m_global;
    tqArray<Virtual> m_virtual;
    tqArray<Import> m_imports;
    tqStringMap* m_pool; // created at the first import (memory class 29)

private:
    void keep(tqResult stored)
    {
        if (stored != TQ_SUCCESS)
        {
            m_complete = false;
        }
    }

    tqBool m_complete;
};
