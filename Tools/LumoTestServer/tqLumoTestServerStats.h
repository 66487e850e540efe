#pragma once
// The statistics of the test debug server, sent every frame in the server's layout: the timers of two
// threads as monitor streams, and a memory statistics dump. The values are the same every frame:
//
//   thread 0 (column 0)               thread 1 (column 1)
//   /Simulate            10 ms        /Simulate            5 ms
//   /Simulate/NarrowPhase 3 ms        /Simulate/BroadPhase 2.5 ms
//   /Simulate/Integrate   4 ms
//     Solve 3 ms, Store 1 ms
//   /Simulate/Contacts    value 12
//
//   memory (used, allocated): /World 100 128, Active 40 48 with chunk Body 300 320, Inactive 20 32
//   with chunk Shape 64 64, Fixed 10 16.

#include "Common/Base/Reflection/Layout/tqStructureLayout.h"
#include "Lumo/Display/Server/tqServerDebugDisplayHandler.h"
#include "Tools/LumoTestSupport/tqLumoRemoteStatsBuilder.h"

class tqLumoTestServerStats
{
public:
    explicit tqLumoTestServerStats(const tqStructureLayout::LayoutRules& rules);

    // The monitor-stream and memory statistics packets of one frame.
    tqResult sendFrame(tqServerDebugDisplayHandler& handler);

private:
    std::string timerPayload();
    std::string memoryRecords() const;

    tqLumoTestServer m_server;
    tqLumoTestRemoteNames m_names;
};
