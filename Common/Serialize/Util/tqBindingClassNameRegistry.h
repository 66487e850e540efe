#pragma once
// The class-name registry of one older release as the version registry builds it: a chained registry
// whose own map holds the release's classes and whose next registry is the next release's. A name the
// older release does not list is answered with a run-time copy of the next release's class, renamed to
// the older release's name and bound to the older release's classes: the copy's parent and member
// classes are this registry's classes of the same (old) names, or further copies. Copies are built once
// per name, laid out for the host and owned by the registry.

#include "Common/Base/Container/PointerMap/tqPtrHashMap.h"
#include "Common/Base/Container/StringMap/tqStringMap.h"
#include "Common/Serialize/Util/tqChainedClassNameRegistry.h"
#include "Common/Serialize/Util/tqClassRenameEntry.h"

class tqClassEnum;
class tqPointerMultiMap;

class tqBindingClassNameRegistry : public tqChainedClassNameRegistry
{
public:
    // renames: this release's names to the next release's, ended by a null old name (may be null). The
    // texts are kept, not copied.
    tqBindingClassNameRegistry(const tqClassRenameEntry* renames, const tqClassNameRegistry* next);
    ~tqBindingClassNameRegistry() override;

    // This registry's own class of that name, else a bound copy of the next release's class (after
    // renaming), else null; null also when the next release's class is not serializable.
    const tqClass* getClassByName(const char* className) const override;

    // The own map only.
    virtual const tqClass* getClassByNameLocal(const char* className) const;
    // oldToNew gets old -> new and newToOld new -> old for each entry of the map.
    virtual void addRenameMap(const tqStringMap& renames);
    // The same from {old, new} pairs ended by a null old name; null adds nothing.
    virtual void addRenames(const tqClassRenameEntry* renames);

    // The copies built so far, in order of building.
    tqInt32 getNumBoundClasses() const { return m_boundClasses.getSize(); }
    const tqClass* getBoundClass(tqInt32 i) const { return m_boundClasses[i]; }

    tqArray<tqClass*> m_boundClasses;
    // Enums referred to by a copy's members that are not the copy's own, each copied once per member
    // array; freed with the registry.
    tqArray<tqClassEnum*> m_separateEnums;
    tqStringMap m_oldToNew;
    tqStringMap m_newToOld;
    // Next release's class -> its copy, so that a class is copied once even when its copy is filed
    // under a name other than the one asked for.
    tqPtrHashMap m_copiesBySource;

private:
    struct PendingCopy;
    struct BindState;

    const tqClass* bindLookup(const char* className);
    tqClass* bindClass(const tqClass& source, BindState& state);
    void resolveReferences(const PendingCopy& copy, BindState& state);
    const char* toOldName(const char* newName) const;
    void freeBoundClass(tqClass* copy);
};
