#include "Lumo/Stats/tqLumoStatsHandler.h"

#include "Common/Base/Container/String/tqCharString.h"

namespace
{
// Length of the first segment of a non-null path: up to the first "/" or the end.
tqInt32 getSegmentLength(const char* path)
{
    tqInt32 k = 0;
    while (path[k] != 0 && path[k] != '/')
    {
        k++;
    }
    return k;
}

// Offset of what follows the first segment (of length k), or -1 when nothing does.
tqInt32 getRestOffset(const char* path, tqInt32 k)
{
    if (path == nullptr)
    {
        return -1;
    }
    if (k > 0)
    {
        return (path[k] == '/' && path[k + 1] != 0) ? k + 1 : -1;
    }
    // A leading "/": the segment is empty and the rest starts behind it.
    return (path[0] != 0 && path[1] != 0) ? 1 : -1;
}
} // namespace

tqLumoStatsHandler::tqLumoStatsHandler() : m_remoteBigEndian(0), m_remote64BitPointers(0)
{
    for (tqInt32 c = 0; c < NUM_CHANNELS; c++)
    {
        m_callbacks[c] = nullptr;
        m_callbackUsers[c] = nullptr;
    }
}

tqLumoStatsHandler::~tqLumoStatsHandler()
{
    deleteRootNodes();
}

void tqLumoStatsHandler::setCallback(tqInt32 channel, ChannelCallback callback, void* user)
{
    m_callbacks[channel] = callback;
    m_callbackUsers[channel] = user;
}

void tqLumoStatsHandler::setEnabledGroup(tqInt32 channel, const char* const* paths, tqInt32 count)
{
    tqArray<tqArray<char>>& group = m_enabledGroups[channel];
    if (count < 0)
    {
        count = 0;
    }
    if (group.setSize(count) != TQ_SUCCESS)
    {
        return;
    }
    for (tqInt32 i = 0; i < count; i++)
    {
        const char* text = (paths != nullptr && paths[i] != nullptr) ? paths[i] : "";
        const tqInt32 length = tqCharString::strLen(text);
        tqArray<char>& entry = group[i];
        if (entry.setSize(length + 1) != TQ_SUCCESS)
        {
            entry.clear();
            continue;
        }
        tqCharString::memCpy(entry.begin(), text, length + 1);
    }
}

void tqLumoStatsHandler::removeEnabledPath(tqInt32 channel, const char* path)
{
    tqArray<tqArray<char>>& group = m_enabledGroups[channel];
    if (path == nullptr)
    {
        return;
    }
    for (tqInt32 i = 0; i < group.getSize(); i++)
    {
        if (group[i].getSize() > 0 && tqCharString::strCmp(group[i].begin(), path) == 0)
        {
            const tqInt32 last = group.getSize() - 1;
            if (i != last)
            {
                group[i] = group[last];
            }
            group.popBack();
            return;
        }
    }
}

tqInt32 tqLumoStatsHandler::splitPathSegment(const char* path, tqCharString& segment)
{
    const tqInt32 k = path != nullptr ? getSegmentLength(path) : 0;
    if (k > 0)
    {
        segment = tqCharString(path, k);
    }
    else
    {
        segment = "";
    }
    return getRestOffset(path, k);
}

tqLumoStatsHandler::Node* tqLumoStatsHandler::findNodeByPath(Node* node, const char* path)
{
    if (node == nullptr || node->m_name == nullptr)
    {
        return nullptr;
    }
    const tqInt32 k = path != nullptr ? getSegmentLength(path) : 0;
    const tqBool isRoot = node->m_name[0] == '/';
    if (!isRoot)
    {
        // The segment is compared without copying it: the name must match its k characters and end there.
        if (path == nullptr || tqCharString::strNcasecmp(path, node->m_name, k) != 0 || node->m_name[k] != 0)
        {
            return nullptr;
        }
    }
    const tqInt32 rest = getRestOffset(path, k);
    if (rest < 0)
    {
        return isRoot ? nullptr : node;
    }
    for (tqInt32 i = 0; i < node->m_children.getSize(); i++)
    {
        Node* found = findNodeByPath(node->m_children[i], path + rest);
        if (found != nullptr)
        {
            return found;
        }
    }
    return nullptr;
}

void tqLumoStatsHandler::clearNodeValues(Node* node)
{
    if (node == nullptr)
    {
        return;
    }
    // A node can have many children but trees are shallow (their builders bound the depth), so the
    // walk keeps its own list of nodes to visit rather than recursing per child.
    tqArray<Node*> pending;
    pending.pushBack(node);
    while (!pending.isEmpty())
    {
        Node* n = pending.back();
        pending.popBack();
        for (tqInt32 c = 0; c < tqMonitorStreamAnalyzer::NUM_VALUES; c++)
        {
            n->m_value[c] = 0.0f;
            n->m_count[c] = 0;
        }
        for (tqInt32 i = 0; i < n->m_children.getSize(); i++)
        {
            pending.pushBack(n->m_children[i]);
        }
    }
}

void tqLumoStatsHandler::clearAllNodes()
{
    for (tqInt32 i = 0; i < m_rootNodes.getSize(); i++)
    {
        clearNodeValues(m_rootNodes[i]);
    }
}

void tqLumoStatsHandler::deleteRootNodes()
{
    for (tqInt32 i = m_rootNodes.getSize() - 1; i >= 0; i--)
    {
        delete m_rootNodes[i];
    }
    m_rootNodes.clearAndDeallocate();
}

void tqLumoStatsHandler::dispatchChannels(tqInt32 firstChannel, tqInt32 lastChannel)
{
    tqArray<Node*> nodes;
    tqArray<const char*> paths;
    for (tqInt32 c = firstChannel; c <= lastChannel; c++)
    {
        if (m_callbacks[c] == nullptr)
        {
            continue;
        }
        nodes.clear();
        paths.clear();
        const tqArray<tqArray<char>>& group = m_enabledGroups[c];
        for (tqInt32 r = 0; r < m_rootNodes.getSize(); r++)
        {
            for (tqInt32 p = 0; p < group.getSize(); p++)
            {
                const char* path = group[p].getSize() > 0 ? group[p].begin() : "";
                Node* found = findNodeByPath(m_rootNodes[r], path);
                if (found != nullptr)
                {
                    // Entry i of both arrays always belongs together, whatever other paths found.
                    nodes.pushBack(found);
                    paths.pushBack(path);
                    // Out of memory for one of them: drop the half entry rather than pair the rest wrongly.
                    const tqInt32 both =
                        nodes.getSize() < paths.getSize() ? nodes.getSize() : paths.getSize();
                    nodes.setSize(both);
                    paths.setSize(both);
                }
            }
        }
        m_callbacks[c](nodes, paths, m_callbackUsers[c]);
    }
}
