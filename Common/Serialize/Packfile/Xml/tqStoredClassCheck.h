#pragma once
// Class descriptions stored in a file become live descriptors that the loader, the layout engine and
// the version conversion walk. Before any of them does, the whole graph a description reaches is
// checked: every class and enum it names is either a description read from the same file or a
// descriptor of the program, counts are not negative, type codes are known, parent chains end, and no
// class embeds itself. References the program cannot honour (defaults blocks and attributes, which a
// file can only name as arbitrary objects) are cleared.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Container/PointerMap/tqPtrHashMap.h"

class tqClass;

class tqStoredClassCheck
{
public:
    // stored: descriptions read from the file; storedEnums: enum objects read from it; trusted: the
    // program's descriptors that stand for descriptions of the file. All keyed by address.
    tqStoredClassCheck(const tqPtrHashMap& stored, const tqPtrHashMap& storedEnums,
                       const tqPtrHashMap& trusted)
        : m_stored(stored), m_storedEnums(storedEnums), m_trusted(trusted)
    {
    }

    // Checks the graph of root. On success storedOut holds every stored class reached and trustedOut
    // every program descriptor reached (both without repeats).
    tqResult check(tqClass* root, tqArray<tqClass*>& storedOut, tqArray<tqClass*>& trustedOut) const;

    // After the metadata upgrade: clears the references no file can give (defaults, attributes).
    static void clearReferences(tqClass& klass);

    tqBool isStored(const void* p) const;
    tqBool isTrusted(const void* p) const;

private:
    tqResult checkClass(tqClass& klass) const;
    // Checks every class that root reaches through parents and members, filling the two lists.
    tqResult collectGraph(tqClass* root, tqArray<tqClass*>& storedOut, tqArray<tqClass*>& trustedOut) const;
    tqResult checkNoClassEmbedsItself(const tqArray<tqClass*>& stored) const;
    tqBool isUsableEnum(const void* p) const;

    const tqPtrHashMap& m_stored;
    const tqPtrHashMap& m_storedEnums;
    const tqPtrHashMap& m_trusted;
};
