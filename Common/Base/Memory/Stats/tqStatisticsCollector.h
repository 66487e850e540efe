#pragma once
// Accounting of the memory an object graph uses: objects report their own allocation and what they
// own (arrays, strings, sub-objects) to a collector, each object once, as a hierarchy of named groups.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Object/tqReferencedObject.h"

class tqClass;
class tqCharString;
class tqVtableClassRegistry;

class tqStatisticsCollector : public tqReferencedObject
{
public:
    enum MemoryType
    {
        MEMORY_TYPE_OBJECT = 0,
        MEMORY_TYPE_NORMAL = 1,
        MEMORY_TYPE_ALLOCATED = 2, // a headed thread-memory block
        MEMORY_TYPE_ARRAY = 3,
        MEMORY_TYPE_OTHER = 4
    };

    // Flags of addReferencedObject and addObject.
    enum
    {
        // The object lives inside another one (a struct member): it has no allocation of its own.
        FLAG_EMBEDDED = 1
    };

    // The registry finds the class of objects whose getClassType answers null; it may be null.
    explicit tqStatisticsCollector(const tqVtableClassRegistry* registry);

    // The class of an object by its virtual table in the registry. The base library knows the registry
    // by name only; the serialization library, which has it, installs the look-up when it makes a
    // registry. Null until then.
    typedef const tqClass* (*ClassOfInstanceFunction)(const tqVtableClassRegistry& registry,
                                                      const void* object);
    static ClassOfInstanceFunction s_classOfInstance;

    virtual void addReferencedObject(const char* name, const tqReferencedObject* object, tqInt32 flags) = 0;
    virtual void addObject(const tqClass* cls, const char* name, const void* object, tqInt32 flags) = 0;
    virtual void addChunk(MemoryType type, const char* name, const void* address, tqInt32 usedSize,
                          tqInt32 allocatedSize) = 0;
    virtual void pushGroup(const char* name) = 0;
    virtual void popGroup() = 0;

    // The object's class as its getClassType tells it, else as the class registry knows it by its
    // virtual table; null when neither does.
    const tqClass* getObjectClass(const tqReferencedObject* object) const;
    // The low 15 bits of the object's memSizeAndFlags; when they are 0 and m_countUnownedMemory is
    // set, the object size of its class.
    tqInt32 getObjectSize(const tqReferencedObject* object) const;

    // Reports what the reflected members of object own: the declared members of cls and of every
    // class above it. Members flagged NOT_OWNED are skipped.
    void collectMembers(const void* object, const tqClass* cls);

    // What a referenced object without an override of collectMemoryStatistics reports: its members,
    // when cls is given, is not tqReferencedObject's own descriptor, and some class of its chain below
    // tqReferencedObject declares members.
    void collectReferencedObjectMembers(const tqReferencedObject* object, const tqClass* cls);

    // Whether the struct class owns memory of its own: false when all its members (through its
    // parents) are plain values, NOT_OWNED, or structs that own none.
    static tqBool containsOwnedMemory(const tqClass* cls);
    // What a block of that many bytes really takes from the memory manager.
    static tqInt32 getAllocatedSize(tqInt32 bytes);

    // addChunk of type normal or object; an allocated size of 0 with a used size above 0 becomes
    // getAllocatedSize (usedSize).
    void addNormalChunk(const char* name, const void* address, tqInt32 usedSize, tqInt32 allocatedSize);
    void addObjectChunk(const char* name, const void* address, tqInt32 usedSize, tqInt32 allocatedSize);
    // A block from tqThreadMemory::allocate, with its header.
    void addHeaderedChunk(const char* name, const void* pointer);

    // Seven characters each; "Unknown" for any other value.
    static const char* getMemoryTypeName(tqInt32 type);
    // "%i Bytes" below 1024, "%.1f Kb" below 10240, "%i Kb" below 1048576, else "%.2f Mb".
    static void formatSize(tqInt64 bytes, tqCharString& out);

    const tqVtableClassRegistry* m_classRegistry;
    // Also count arrays whose storage is not owned and objects whose memSizeAndFlags is 0.
    tqUint8 m_countUnownedMemory;
};
