#pragma once
// Gathers what a packfile will hold before anything is written: from one contents object it walks every
// object reachable through pointers, finds each object's exact class, puts the class descriptors into
// their own section, assigns every object to a section and keeps the imports, exports and dependencies
// that the binary and XML writers need. Writing is theirs (save).

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Container/PointerMap/tqPtrHashMap.h"
#include "Common/Base/Container/PointerMap/tqPtrMap.h"
#include "Common/Base/Container/StringMap/tqStringMap.h"
#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Object/tqReferencedObject.h"
#include "Common/Base/Reflection/Layout/tqStructureLayout.h"
#include "Common/Serialize/Util/tqPointerMultiMap.h"

class tqClass;
class tqStreamWriter;
class tqVtableClassRegistry;

class tqPackfileWriter : public tqReferencedObject
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_SERIALIZE);

    // The layout of files unless a caller asks for another: that of the platform the format was made on
    // (4-byte pointers, little-endian, no reuse of padding, free empty bases), whatever this host is.
    static const tqStructureLayout::LayoutRules s_defaultFileLayoutRules;

    struct Options
    {
        Options()
            : m_userTag(0), m_layoutRules(s_defaultFileLayoutRules), m_writeMetaInfo(true),
              m_contentsVersion(nullptr)
        {
        }

        tqInt32 m_userTag;
        tqStructureLayout::LayoutRules m_layoutRules;
        tqBool m_writeMetaInfo;
        const char* m_contentsVersion; // null: the current release tag
    };

    // May replace the object or class about to be pended, or set the object to null to leave it out.
    class AddObjectListener
    {
    public:
        virtual ~AddObjectListener() {}
        virtual void addObjectCallback(const void*& object, const tqClass*& klass) = 0;
    };

    struct PendingWrite
    {
        const void* m_object;          // the address whose bytes are written
        const tqClass* m_klass;        // its exact class
        const void* m_reachedObject;   // the address through which the walk reached it
        const tqClass* m_reachedClass; // the declared class through which it was reached
        tqInt32 m_section;             // -2 once the object is made an import
        tqInt32 m_size;                // -1: records always carry a class
    };

    struct UnregisteredObject
    {
        const void* m_object;
        const tqClass* m_reachedClass;
    };

    enum
    {
        INDEX_NOT_WRITTEN = -1,
        INDEX_IMPORT = -2
    };

    static const char* const SECTION_TAG_CLASSNAMES;
    static const char* const SECTION_TAG_TYPES;
    static const char* const SECTION_TAG_DATA;

    tqPackfileWriter();
    ~tqPackfileWriter();

    // Walks from the object with the default section "__data__"; the contents are then the object and
    // klass (indices -1 when they were not pended).
    virtual void setContentsWithRegistry(const void* object, const tqClass& klass,
                                         const tqVtableClassRegistry* registry, AddObjectListener* listener);
    // The same with the virtual-table registry of the built-in type registry.
    virtual void setContents(const void* object, const tqClass& klass, AddObjectListener* listener = nullptr);
    // The object will not be written; pointers to it become imports of that name (not copied).
    virtual void addImport(const void* object, const char* name);
    // The written object is listed under that name (not copied).
    virtual void addExport(const void* object, const char* name);
    virtual tqResult save(tqStreamWriter* writer, const Options& options) = 0;
    // A new tag is copied and appended.
    virtual int sectionTagToIndex(const char* tag);
    // Objects reached at that address go to that section.
    virtual void setSectionForPointer(const void* object, const char* tag);
    // Objects reached through that class, or a class derived from it, go to that section.
    virtual void setSectionForClass(const tqClass& klass, const char* tag);

    // The pending index of an address met by the walk; false when it was never met.
    tqBool getPendingIndex(const void* address, int& index) const;

    const tqArray<PendingWrite>& getPendingWrites() const { return m_pendingWrites; }
    const tqArray<char*>& getSectionTags() const { return m_sectionTags; }
    const tqArray<UnregisteredObject>& getUnregistered() const { return m_unregistered; }
    int getContentsIndex() const { return m_contentsIndex; }
    int getContentsClassIndex() const { return m_contentsClassIndex; }
    int getNumObjects() const { return m_numObjects[0]; }
    int getNumClasses() const { return m_numObjects[1]; }

protected:
    // The class of the object at address: from its virtual table when the declared class has one.
    static const tqClass* getExactClass(const void* address, const tqClass& declared,
                                        const tqVtableClassRegistry* registry);
    // Tells at save time that objects of unregistered classes are left out of the file.
    void reportUnregistered() const;
    int getSectionFor(const void* reachedAddress, const tqClass& reachedClass, const char* defaultTag);
    void setPendingIndex(const void* address, int index);
    // Remembers that an entry of the walk or of a save could not be recorded for want of memory.
    void noteLost(tqResult stored)
    {
        if (stored != TQ_SUCCESS)
        {
            m_lostEntry = true;
        }
    }
    // TQ_FAILURE, with a message, when anything the file needs was lost: the file would be
    // incomplete.
    tqResult checkNothingLost() const;
    void walk(const void* address, const tqClass& declared, const tqVtableClassRegistry* registry,
              AddObjectListener* listener, const char* defaultTag);

    struct WalkFrame;
    // Steps up to the collection of the object's relocations; false when the address needs no more.
    tqBool enter(const void* address, const tqClass& declared, const tqVtableClassRegistry* registry,
                 AddObjectListener* listener, const char* defaultTag, WalkFrame& frame);
    // True when W is a class or enum descriptor of a name met before: it then stands for that one.
    tqBool deduplicateMetadata(const void* address, const void* written, const tqClass& exact);

    tqArray<PendingWrite> m_pendingWrites;
    tqPtrHashMap m_pendingIndex; // address -> pending index, or INDEX_NOT_WRITTEN / INDEX_IMPORT
    tqPtrMap<const void*, const char*> m_imports; // address -> import name
    tqPtrMap<const void*, const char*> m_exports; // address -> export name
    tqStringMap m_classesByName;                  // class name -> first descriptor met
    tqStringMap m_enumsByName;                    // enum name -> first enum descriptor met
    tqPtrHashMap m_replaced;                      // stand-in -> the object it stands for
    tqArray<char*> m_sectionTags;                 // owned copies, in index order
    tqStringMap m_sectionIndexByTag;              // keys are the copies
    tqArray<UnregisteredObject> m_unregistered;
    tqBool m_lostEntry;
    tqInt32 m_contentsIndex;
    tqInt32 m_contentsClassIndex;
    tqInt32 m_numObjects[2]; // pending objects that are not class descriptors, and those that are
    tqPtrHashMap m_sectionForPointer;
    tqStringMap m_sectionForClass;
    tqPointerMultiMap m_dependencies; // written address -> pending indices it points to, newest first
};
