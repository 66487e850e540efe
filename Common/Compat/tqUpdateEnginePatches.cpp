// Which patch row of a step applies to an object: rows name a class and apply to it and to every class
// derived from it, so a derived class's row must come before its ancestors' rows in a table.

#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Container/StringMap/tqStringMap.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/tqReflectionLimits.h"
#include "Common/Compat/tqVersionUtil.h"

void tqVersionUtil::gatherPatchLists(const StepTable* stepTable, tqArray<const ClassPatch*>& patchLists)
{
    // Each further table goes to the front, so that the table linked last is searched first.
    for (const StepTable* t = stepTable; t != nullptr; t = t->m_next)
    {
        if (t->m_patches != nullptr)
        {
            patchLists.insertAt(0, t->m_patches);
        }
    }
}

namespace
{
tqBool isInChain(const char* name, const tqClass* klass)
{
    // Descriptor chains are short; the bound only guards against a chain that loops.
    int depth = 0;
    for (const tqClass* c = klass; c != nullptr && depth < TQ_REFLECTION_MAX_NESTING;
         c = c->getParent(), ++depth)
    {
        if (c->getName() != nullptr && tqCharString::strCmp(c->getName(), name) == 0)
        {
            return true;
        }
    }
    return false;
}
} // namespace

const tqVersionUtil::ClassPatch* tqVersionUtil::findPatchRow(const tqArray<const ClassPatch*>& patchLists,
                                                             const tqClass* klass)
{
    if (klass == nullptr)
    {
        return nullptr;
    }
    for (const ClassPatch* list : patchLists)
    {
        for (const ClassPatch* row = list; row->m_oldClassName != nullptr; ++row)
        {
            if (isInChain(row->m_oldClassName, klass))
            {
                return row;
            }
        }
    }
    return nullptr;
}

void tqVersionUtil::buildPatchMap(const tqArray<const ClassPatch*>& patchLists,
                                  const tqArray<tqVariant>& objects, tqStringMap& patchMap,
                                  tqArray<tqInt32>& patchedIndices)
{
    for (tqInt32 i = 0; i < objects.getSize(); ++i)
    {
        const tqClass* klass = objects[i].m_class;
        const char* name = klass != nullptr ? klass->getName() : nullptr;
        if (name == nullptr)
        {
            continue;
        }
        tqStringMap::ValueType found = 0;
        if (patchMap.get(name, &found) != TQ_SUCCESS)
        {
            found = reinterpret_cast<tqStringMap::ValueType>(findPatchRow(patchLists, klass));
            patchMap.insert(name, found);
        }
        if (found != 0)
        {
            patchedIndices.pushBack(i);
        }
    }
}
