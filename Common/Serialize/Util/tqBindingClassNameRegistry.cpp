#include "Common/Serialize/Util/tqBindingClassNameRegistry.h"

#include <new>

#include "Common/Base/Container/PointerMap/tqPtrHashMap.h"
#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Layout/tqStructureLayout.h"
#include "Common/Serialize/Util/tqPointerMultiMap.h"

namespace
{
// Every block of a copy (the descriptor, its strings and arrays) is a block of its own.
void* allocateBlock(tqInt64 size)
{
    if (size <= 0 || size > 0x7FFFFFFF)
    {
        return nullptr;
    }
    return tqThreadMemory::getInstance().allocate(tqInt32(size), TQ_MEMORY_CLASS_SERIALIZE);
}

void freeBlock(const void* p)
{
    if (p != nullptr)
    {
        tqThreadMemory::getInstance().deallocate(const_cast<void*>(p));
    }
}

char* duplicateText(const char* text)
{
    if (text == nullptr)
    {
        return nullptr;
    }
    const tqInt32 length = tqCharString::strLen(text);
    char* copy = static_cast<char*>(allocateBlock(tqInt64(length) + 1));
    if (copy != nullptr)
    {
        tqCharString::memCpy(copy, text, length + 1);
    }
    return copy;
}

// The enum with its own name, items and item names; attributes are not carried over.
void copyEnum(tqClassEnum& copy, const tqClassEnum& source)
{
    copy.m_name = duplicateText(source.m_name);
    const tqInt32 numItems = source.m_items != nullptr && source.m_numItems > 0 ? source.m_numItems : 0;
    tqClassEnumItem* items =
        static_cast<tqClassEnumItem*>(allocateBlock(tqInt64(numItems) * sizeof(tqClassEnumItem)));
    for (tqInt32 i = 0; items != nullptr && i < numItems; ++i)
    {
        items[i].m_value = source.m_items[i].m_value;
        items[i].m_name = duplicateText(source.m_items[i].m_name);
    }
    copy.m_items = items;
    copy.m_numItems = items != nullptr ? numItems : 0;
    copy.m_attributes = nullptr;
    copy.m_flags = source.m_flags;
}

void freeEnumContents(const tqClassEnum& e)
{
    for (tqInt32 i = 0; i < e.m_numItems; ++i)
    {
        freeBlock(e.m_items[i].m_name);
    }
    freeBlock(e.m_items);
    freeBlock(e.m_name);
}

// Bytes of a defaults block that hold values: up to the end of the default that ends last. The block
// starts with one offset per declared member, so a block with any default is longer than that table.
tqInt64 getDefaultsLength(const tqClass& source)
{
    const tqInt32* offsets = static_cast<const tqInt32*>(source.m_defaults);
    tqInt64 length = 0;
    for (tqInt32 i = 0; i < source.m_numDeclaredMembers; ++i)
    {
        if (offsets[i] < 0)
        {
            continue;
        }
        const tqInt64 size = source.m_declaredMembers[i].getSizeInBytes();
        if (size > 0 && offsets[i] + size > length)
        {
            length = offsets[i] + size;
        }
    }
    return length;
}

// The class's declared enums, copied with their items; numEnums receives how many (none without
// memory for them).
tqClassEnum* copyDeclaredEnums(const tqClass& source, tqInt32& numEnums)
{
    const tqInt32 numSourceEnums = source.m_declaredEnums != nullptr ? source.m_numDeclaredEnums : 0;
    tqClassEnum* enums =
        static_cast<tqClassEnum*>(allocateBlock(tqInt64(numSourceEnums) * sizeof(tqClassEnum)));
    numEnums = enums != nullptr ? numSourceEnums : 0;
    for (tqInt32 i = 0; i < numEnums; ++i)
    {
        copyEnum(enums[i], source.m_declaredEnums[i]);
    }
    return enums;
}

// The enum a member's copy refers to: the copy of one of the class's own enums, or a copy of another
// class's enum made once per member array (separateEnums: enum -> its copy), kept in owned. Null
// without memory.
const tqClassEnum* boundEnum(const tqClass& source, const tqClassEnum* e, tqClassEnum* enums,
                             tqInt32 numEnums, tqPtrHashMap& separateEnums, tqArray<tqClassEnum*>& owned)
{
    const tqInt32 numSourceEnums = source.m_declaredEnums != nullptr ? source.m_numDeclaredEnums : 0;
    if (numSourceEnums > 0 && e >= source.m_declaredEnums && e < source.m_declaredEnums + numSourceEnums)
    {
        const tqInt64 index = e - source.m_declaredEnums;
        return index < numEnums ? &enums[index] : nullptr;
    }
    tqUint64 known = 0;
    if (separateEnums.get(reinterpret_cast<tqUlong>(e), &known) == TQ_SUCCESS)
    {
        return reinterpret_cast<const tqClassEnum*>(known);
    }
    tqClassEnum* enumCopy = static_cast<tqClassEnum*>(allocateBlock(sizeof(tqClassEnum)));
    if (enumCopy != nullptr)
    {
        copyEnum(*enumCopy, *e);
        owned.pushBack(enumCopy);
        separateEnums.insert(reinterpret_cast<tqUlong>(e), reinterpret_cast<tqUlong>(enumCopy));
    }
    return enumCopy;
}

// The declared members: names copied, classes recorded in references for binding, enums redirected to
// copies (those of other classes kept in ownedEnums). numMembers receives how many (none without memory
// for them).
tqClassMember* copyDeclaredMembers(const tqClass& source, tqClassEnum* enums, tqInt32 numEnums,
                                   tqPointerMultiMap& references, tqArray<tqClassEnum*>& ownedEnums,
                                   tqInt32& numMembers)
{
    const tqInt32 numSourceMembers = source.m_declaredMembers != nullptr ? source.m_numDeclaredMembers : 0;
    tqClassMember* members =
        static_cast<tqClassMember*>(allocateBlock(tqInt64(numSourceMembers) * sizeof(tqClassMember)));
    numMembers = members != nullptr ? numSourceMembers : 0;
    tqPtrHashMap separateEnums; // enum of another class -> its copy for this member array
    for (tqInt32 i = 0; i < numMembers; ++i)
    {
        tqClassMember& m = members[i];
        m = source.m_declaredMembers[i];
        m.m_name = duplicateText(m.m_name);
        m.m_attributes = nullptr;
        if (m.m_class != nullptr)
        {
            if ((m.m_class->getFlags() & tqClass::FLAGS_NOT_SERIALIZABLE) != 0)
            {
                m.m_class = nullptr;
            }
            else
            {
                references.insert(reinterpret_cast<tqUlong>(m.m_class),
                                  reinterpret_cast<tqUlong>(&m.m_class));
            }
        }
        else if (m.m_enum != nullptr)
        {
            m.m_enum = boundEnum(source, m.m_enum, enums, numEnums, separateEnums, ownedEnums);
        }
    }
    return members;
}

void setFields(tqPointerMultiMap& references, tqUlong referenced, const tqClass* target)
{
    tqInt32 steps = 0;
    for (tqInt32 i = references.getFirstIndex(referenced);
         references.isValidIndex(i) && steps < references.getNumEntries(); i = references.getNext(i), ++steps)
    {
        *reinterpret_cast<const tqClass**>(references.getValue(i)) = target;
    }
    references.removeKey(referenced);
}
} // namespace

// A copy whose parent and member classes still point into the next release, with the fields that hold
// each of them.
struct tqBindingClassNameRegistry::PendingCopy
{
    tqClass* m_copy;
    tqPointerMultiMap* m_references; // referenced class -> addresses of the fields that hold it
};

// What one binding lookup has built.
struct tqBindingClassNameRegistry::BindState
{
    tqStringMap m_result;           // copy name -> copy
    tqPtrHashMap m_sources;         // class of the next release -> its copy
    tqArray<PendingCopy> m_pending; // every copy of the lookup, in order of building
};

tqBindingClassNameRegistry::tqBindingClassNameRegistry(const tqClassRenameEntry* renames,
                                                       const tqClassNameRegistry* next)
    : tqChainedClassNameRegistry(next)
{
    addRenames(renames);
}

tqBindingClassNameRegistry::~tqBindingClassNameRegistry()
{
    for (tqClass* copy : m_boundClasses)
    {
        freeBoundClass(copy);
    }
    for (tqClassEnum* e : m_separateEnums)
    {
        freeEnumContents(*e);
        freeBlock(e);
    }
}

void tqBindingClassNameRegistry::freeBoundClass(tqClass* copy)
{
    for (tqInt32 i = 0; i < copy->m_numDeclaredEnums; ++i)
    {
        freeEnumContents(copy->m_declaredEnums[i]);
    }
    freeBlock(copy->m_declaredEnums);
    for (tqInt32 i = 0; i < copy->m_numDeclaredMembers; ++i)
    {
        freeBlock(copy->m_declaredMembers[i].m_name);
    }
    freeBlock(copy->m_declaredMembers);
    freeBlock(copy->m_defaults);
    freeBlock(copy->m_name);
    copy->~tqClass();
    freeBlock(copy);
}

const tqClass* tqBindingClassNameRegistry::getClassByNameLocal(const char* className) const
{
    return tqDynamicClassNameRegistry::getClassByName(className);
}

void tqBindingClassNameRegistry::addRenameMap(const tqStringMap& renames)
{
    for (tqStringMap::Iterator it = renames.getIterator(); renames.isValid(it); it = renames.getNext(it))
    {
        const char* newName = reinterpret_cast<const char*>(renames.getValue(it));
        if (newName == nullptr)
        {
            continue;
        }
        m_oldToNew.insert(renames.getKey(it), reinterpret_cast<tqUlong>(newName));
        m_newToOld.insert(newName, reinterpret_cast<tqUlong>(renames.getKey(it)));
    }
}

void tqBindingClassNameRegistry::addRenames(const tqClassRenameEntry* renames)
{
    if (renames == nullptr)
    {
        return;
    }
    for (const tqClassRenameEntry* r = renames; r->m_oldName != nullptr; ++r)
    {
        if (r->m_newName == nullptr)
        {
            continue;
        }
        m_oldToNew.insert(r->m_oldName, reinterpret_cast<tqUlong>(r->m_newName));
        m_newToOld.insert(r->m_newName, reinterpret_cast<tqUlong>(r->m_oldName));
    }
}

const char* tqBindingClassNameRegistry::toOldName(const char* newName) const
{
    return reinterpret_cast<const char*>(
        m_newToOld.getWithDefault(newName, reinterpret_cast<tqUlong>(newName)));
}

const tqClass* tqBindingClassNameRegistry::getClassByName(const char* className) const
{
    // Binding fills this registry's own map and copy list; callers hold registries as const.
    return const_cast<tqBindingClassNameRegistry*>(this)->bindLookup(className);
}

const tqClass* tqBindingClassNameRegistry::bindLookup(const char* className)
{
    const tqClass* local = getClassByNameLocal(className);
    if (local != nullptr || className == nullptr || m_next == nullptr)
    {
        return local;
    }
    const char* newName = reinterpret_cast<const char*>(
        m_oldToNew.getWithDefault(className, reinterpret_cast<tqUlong>(className)));
    const tqClass* newer = tqChainedClassNameRegistry::getClassByName(newName);
    if (newer == nullptr || (newer->getFlags() & tqClass::FLAGS_NOT_SERIALIZABLE) != 0)
    {
        return nullptr;
    }
    const tqClass* known = reinterpret_cast<const tqClass*>(
        m_copiesBySource.getWithDefault(reinterpret_cast<tqUlong>(newer), 0));
    if (known != nullptr)
    {
        return known;
    }

    // Copies are resolved from a work list rather than by recursion, so that a long chain of classes
    // that only the next release knows costs no stack.
    BindState state;
    tqClass* copy = bindClass(*newer, state);
    for (tqInt32 i = 0; i < state.m_pending.getSize(); ++i)
    {
        const PendingCopy p = state.m_pending[i]; // the list grows while its entries are resolved
        resolveReferences(p, state);
    }
    tqStructureLayout layout;
    tqStructureLayout::DoneSet done;
    for (const PendingCopy& p : state.m_pending)
    {
        p.m_references->~tqPointerMultiMap();
        freeBlock(p.m_references);
        layout.computeMemberOffsetsOnce(*p.m_copy, done);
    }
    const tqPtrHashMap& sources = state.m_sources;
    for (tqPtrHashMap::Iterator it = sources.getIterator(); sources.isValid(it); it = sources.getNext(it))
    {
        m_copiesBySource.insert(sources.getKey(it), sources.getValue(it));
    }
    registerClassMap(state.m_result);
    return copy;
}

tqClass* tqBindingClassNameRegistry::bindClass(const tqClass& source, BindState& state)
{
    void* copyBlock = allocateBlock(sizeof(tqClass));
    void* referencesBlock = allocateBlock(sizeof(tqPointerMultiMap));
    if (copyBlock == nullptr || referencesBlock == nullptr)
    {
        freeBlock(copyBlock);
        freeBlock(referencesBlock);
        return nullptr;
    }
    tqPointerMultiMap* references = new (referencesBlock) tqPointerMultiMap();
    char* name = duplicateText(toOldName(source.getName()));

    tqInt32 numEnums = 0;
    tqClassEnum* enums = copyDeclaredEnums(source, numEnums);
    tqInt32 numMembers = 0;
    tqClassMember* members =
        copyDeclaredMembers(source, enums, numEnums, *references, m_separateEnums, numMembers);
    const tqInt32 numSourceMembers = source.m_declaredMembers != nullptr ? source.m_numDeclaredMembers : 0;

    // Defaults: the values that the members have. A block in which no member has a default is
    // dropped: a copy of no bytes could not even hold the block's offset table.
    void* defaults = nullptr;
    if (source.m_defaults != nullptr && numMembers == numSourceMembers)
    {
        const tqInt64 length = getDefaultsLength(source);
        defaults = allocateBlock(length);
        if (defaults != nullptr)
        {
            tqCharString::memCpy(defaults, source.m_defaults, tqInt32(length));
        }
    }

    tqClass* copy = new (copyBlock)
        tqClass(name, source.getParent(), 0, nullptr, source.m_numImplementedInterfaces, enums, numEnums,
                members, numMembers, defaults, nullptr, source.getFlags(), 0);
    if (copy->m_parent != nullptr)
    {
        references->insert(reinterpret_cast<tqUlong>(copy->m_parent),
                           reinterpret_cast<tqUlong>(&copy->m_parent));
    }
    m_boundClasses.pushBack(copy);
    if (name != nullptr)
    {
        state.m_result.insert(name, reinterpret_cast<tqUlong>(copy));
    }
    state.m_sources.insert(reinterpret_cast<tqUlong>(&source), reinterpret_cast<tqUlong>(copy));
    state.m_pending.pushBack(PendingCopy{copy, references});
    return copy;
}

void tqBindingClassNameRegistry::resolveReferences(const PendingCopy& copy, BindState& state)
{
    tqPointerMultiMap& references = *copy.m_references;
    tqArray<tqUlong> referenced;
    const tqPtrHashMap& keys = references.getKeyMap();
    for (tqPtrHashMap::Iterator it = keys.getIterator(); keys.isValid(it); it = keys.getNext(it))
    {
        referenced.pushBack(tqUlong(keys.getKey(it)));
    }

    // First the classes this release already has: its own, or copies made in this lookup.
    tqArray<tqUlong> unbound;
    for (tqUlong r : referenced)
    {
        const char* oldName = toOldName(reinterpret_cast<const tqClass*>(r)->getName());
        const tqClass* target = getClassByNameLocal(oldName);
        if (target == nullptr)
        {
            target = reinterpret_cast<const tqClass*>(state.m_result.getWithDefault(oldName, 0));
        }
        if (target != nullptr)
        {
            setFields(references, r, target);
        }
        else
        {
            unbound.pushBack(r);
        }
    }

    // Then copies of the rest. A class bound meanwhile, or earlier in this lookup under no name, is
    // taken as it is, so every class is copied once and cycles end.
    for (tqUlong r : unbound)
    {
        const tqClass* source = reinterpret_cast<const tqClass*>(r);
        const char* oldName = toOldName(source->getName());
        const tqClass* target = reinterpret_cast<const tqClass*>(state.m_result.getWithDefault(oldName, 0));
        if (target == nullptr)
        {
            target = reinterpret_cast<const tqClass*>(state.m_sources.getWithDefault(r, 0));
        }
        if (target == nullptr)
        {
            target = reinterpret_cast<const tqClass*>(m_copiesBySource.getWithDefault(r, 0));
        }
        if (target == nullptr)
        {
            target = bindClass(*source, state);
        }
        setFields(references, r, target);
    }
}
