#pragma once
// A dynamic registry that, when a class is registered, also registers every class that class reaches
// through parent and member-class pointers, so that a set of classes taken from it is closed. The
// descriptors of the descriptor records themselves ("tqClass", "tqClassEnum") are never pulled in.

#include "Common/Serialize/Util/tqDynamicClassNameRegistry.h"

class ValidatedClassNameRegistry : public tqDynamicClassNameRegistry
{
public:
    // Merges registry, when one is given, through the validating registerClass.
    explicit ValidatedClassNameRegistry(const tqClassNameRegistry* registry = nullptr);

    void registerClass(const tqClass* klass, const char* name = nullptr) override;

private:
    // The classes still to visit while a walk runs; null between walks. A registerClass made from
    // within the walk (through the virtual table) adds to it instead of starting a walk of its own, so
    // a long chain of classes costs no recursion.
    tqArray<const tqClass*>* m_walk;
};
