#include "Common/Base/Object/tqSingleton.h"

tqSingletonInitNode* tqSingletonInitList = nullptr;

void tqSingletonInitNode::registerNode(tqSingletonInitNode* node)
{
    if (node == nullptr || isRegistered(node))
    {
        return;
    }
    // Pushing at the head in increasing rank puts higher ranks first; an equal rank goes in front of
    // those already there, as a push would.
    tqSingletonInitNode** link = &tqSingletonInitList;
    while (*link != nullptr && (*link)->m_rank > node->m_rank)
    {
        link = &(*link)->m_next;
    }
    node->m_next = *link;
    *link = node;
}

void tqSingletonInitNode::unregisterNode(tqSingletonInitNode* node)
{
    for (tqSingletonInitNode** link = &tqSingletonInitList; *link != nullptr; link = &(*link)->m_next)
    {
        if (*link == node)
        {
            *link = node->m_next;
            node->m_next = nullptr;
            return;
        }
    }
}

tqBool tqSingletonInitNode::isRegistered(const tqSingletonInitNode* node)
{
    for (const tqSingletonInitNode* n = tqSingletonInitList; n != nullptr; n = n->m_next)
    {
        if (n == node)
        {
            return true;
        }
    }
    return false;
}
