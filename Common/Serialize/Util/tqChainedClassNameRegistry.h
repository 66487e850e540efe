#pragma once
// A dynamic registry that asks a next registry for the names it does not hold itself.

#include "Common/Serialize/Util/tqDynamicClassNameRegistry.h"

class tqChainedClassNameRegistry : public tqDynamicClassNameRegistry
{
public:
    // next may be null; it gets a reference.
    explicit tqChainedClassNameRegistry(const tqClassNameRegistry* next);
    ~tqChainedClassNameRegistry() override;

    // The own map first, then the next registry; null when neither has the name.
    const tqClass* getClassByName(const char* className) const override;

    // The new next registry (may be null) gets a reference before the old one loses its own, so setting
    // the same registry again is safe.
    void setNextRegistry(const tqClassNameRegistry* next);
    const tqClassNameRegistry* getNextRegistry() const { return m_next; }

    const tqClassNameRegistry* m_next;
};
