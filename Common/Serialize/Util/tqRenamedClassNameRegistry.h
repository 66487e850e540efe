#pragma once
// Translates old class names to new ones before asking a wrapped registry. Names without a rename are
// asked as they are.

#include "Common/Base/Container/StringMap/tqStringMap.h"
#include "Common/Serialize/Util/tqClassNameRegistry.h"
#include "Common/Serialize/Util/tqClassRenameEntry.h"

class tqRenamedClassNameRegistry : public tqClassNameRegistry
{
public:
    // renames: {old, new} pairs ended by a null old name, or null for none; the texts are kept, not
    // copied. The wrapped registry (may be null) gets a reference.
    tqRenamedClassNameRegistry(const tqClassRenameEntry* renames, const tqClassNameRegistry* wrapped);
    ~tqRenamedClassNameRegistry() override;

    // Further renames; a later pair for the same old name replaces the earlier one.
    void addRenames(const tqClassRenameEntry* renames);

    // The wrapped registry's name and classes; null and nothing without one.
    const char* getName() const override;
    const tqClass* getClassByName(const char* className) const override;
    void getClasses(tqArray<const tqClass*>& classes) const override;

    tqStringMap m_renames; // old name -> new name
    const tqClassNameRegistry* m_wrapped;
};
