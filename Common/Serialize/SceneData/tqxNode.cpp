#include "Common/Serialize/SceneData/tqxNode.h"

#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Container/PointerMap/tqPtrHashMap.h"
#include "Common/Base/Container/String/tqCharString.h"

namespace
{
tqBool nameMatches(const tqxNode* node, const char* name)
{
    return node != nullptr && node->m_name != nullptr && name != nullptr &&
           tqCharString::strCasecmp(node->m_name, name) == 0;
}

// Visits the nodes below root (and root itself when includeRoot is set) depth first, in child order,
// each node before its children, until visit returns true; that node is returned. A tree read from a
// file may link a node to its own ancestor: each node is visited once, so such a cycle ends the walk
// instead of looping for ever, and an explicit stack keeps deep trees off the call stack.
template <class Visit> tqxNode* walkDepthFirst(const tqxNode* root, tqBool includeRoot, Visit visit)
{
    tqArray<const tqxNode*> stack;
    tqPtrHashMap visited;
    visited.insert(reinterpret_cast<tqUlong>(root), 1);
    if (includeRoot && visit(const_cast<tqxNode*>(root)))
    {
        return const_cast<tqxNode*>(root);
    }
    stack.pushBack(root);
    while (!stack.isEmpty())
    {
        const tqxNode* node = stack.back();
        stack.popBack();
        if (node != root && visit(const_cast<tqxNode*>(node)))
        {
            return const_cast<tqxNode*>(node);
        }
        if (node->m_children == nullptr)
        {
            continue;
        }
        for (tqInt32 i = node->m_numChildren - 1; i >= 0; --i)
        {
            const tqxNode* child = node->m_children[i];
            if (child != nullptr &&
                visited.findKey(reinterpret_cast<tqUlong>(child)) >= visited.getCapacity())
            {
                visited.insert(reinterpret_cast<tqUlong>(child), 1);
                stack.pushBack(child);
            }
        }
    }
    return nullptr;
}
} // namespace

tqxNode* tqxNode::findChildByName(const char* name) const
{
    if (m_children == nullptr)
    {
        return nullptr;
    }
    for (tqInt32 i = 0; i < m_numChildren; ++i)
    {
        if (nameMatches(m_children[i], name))
        {
            return m_children[i];
        }
    }
    return nullptr;
}

tqxNode* tqxNode::findDescendantByName(const char* name) const
{
    if (name == nullptr)
    {
        return nullptr;
    }
    return walkDepthFirst(this, false, [name](tqxNode* node) { return nameMatches(node, name); });
}

tqVariant* tqxNode::findVariantByObject(const void* object)
{
    tqxNode* found =
        walkDepthFirst(this, true, [object](tqxNode* node) { return node->m_object.getObject() == object; });
    return found != nullptr ? &found->m_object : nullptr;
}

tqInt32 tqxNode::countDescendants() const
{
    tqInt32 count = 0;
    walkDepthFirst(this, false,
                   [&count](tqxNode*)
                   {
                       count++;
                       return false;
                   });
    return count;
}
