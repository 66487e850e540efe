/*
 * Reads a dump into a temporary buffer and, when channel 0 or 1 has a callback, lets the collector
 * build the node tree from it and dispatches both channels.
 */
#include "Lumo/Stats/tqLumoMemStatsHandler.h"

#include "Common/Base/System/Io/Archive/tqIArchive.h"
#include "Lumo/Stats/tqLumoStatsPayload.h"

namespace
{
const char* const s_defaultPaths[] = {"/World", "/World/Active", "/World/Inactive", "/World/Fixed"};
}

tqLumoMemStatsHandler::tqLumoMemStatsHandler() : m_collector(nullptr, INITIAL_RECORD_CAPACITY)
{
    setEnabledGroup(0, s_defaultPaths, 4);
    setEnabledGroup(1, s_defaultPaths, 4);
}

tqLumoMemStatsHandler::~tqLumoMemStatsHandler()
{
    // The nodes name the copies, so they go first.
    deleteRootNodes();
    tqStreamStatisticsCollector::deleteNameCopies(m_nameCopies);
}

tqBool tqLumoMemStatsHandler::readPacket(tqStreamReader* stream)
{
    tqArray<char> records;
    if (!tqLumoReadCountedBytes(stream, records))
    {
        return true;
    }
    if (m_callbacks[0] == nullptr && m_callbacks[1] == nullptr)
    {
        return true;
    }
    m_collector.reset();
    m_collector.setStreamData(records.begin(), records.getSize(), isRemoteBigEndian());
    clearAllNodes();
    // The nodes outlive records, which is freed on return, so the names they use are kept as
    // copies in m_nameCopies until the destructor deletes them.
    m_collector.buildNodeTree(m_rootNodes, &m_nameCopies);
    if (!m_rootNodes.isEmpty())
    {
        dispatchChannels(FIRST_CHANNEL, LAST_CHANNEL);
    }
    return true;
}
