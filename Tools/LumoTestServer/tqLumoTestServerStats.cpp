/*
 * Builds the same timer streams and memory records for each frame with the test support builders
 * and sends them as two packets, timers first. If the timers cannot be sent, the memory records
 * are left out.
 */
#include "Tools/LumoTestServer/tqLumoTestServerStats.h"

#include "Lumo/Protocol/tqLumoCommand.h"
#include "Tools/LumoTestServer/tqLumoTestServerScene.h"

namespace
{
// Timer ticks to milliseconds.
const float TICK_FACTOR = 0.01f;
} // namespace

// m_server has to be declared before m_names, whose construction takes it, since members are
// initialised in declaration order.
tqLumoTestServerStats::tqLumoTestServerStats(const tqStructureLayout::LayoutRules& rules)
    : m_server{int(rules.m_bytesInPointer), rules.m_littleEndian == 0, "test server"}, m_names(m_server)
{
}

std::string tqLumoTestServerStats::timerPayload()
{
    tqLumoTestFrameInfo frame;
    frame.m_heading = "Simulation";
    frame.m_timerFactor0 = TICK_FACTOR;
    frame.m_timerFactor1 = 1.0f;

    // A tick is 0.01 ms: TtSimulate at 1000 to EtSimulate at 2000 is 10 ms, and StSolve lasts from
    // 1400 until StStore at 1700, which is 3 ms.
    tqLumoTestRemoteStream physics(m_names);
    physics.timer("TtSimulate", 1000);
    physics.timer("TtNarrowPhase", 1100).timer("Et", 1400);
    physics.list("LtIntegrate", 1400, 0, "StSolve").timer("StStore", 1700).timer("lt", 1800);
    physics.value("MtContacts", 12.0f);
    physics.timer("EtSimulate", 2000);

    tqLumoTestRemoteStream worker(m_names);
    worker.timer("TtSimulate", 1000).timer("TtBroadPhase", 1000).timer("Et", 1250);
    worker.timer("EtSimulate", 1500);

    // The string map goes out after the streams have named every command.
    const std::vector<std::string> streams = {physics.bytes(), worker.bytes()};
    return tqLumoPerfStatsPayload(frame.block(m_server), m_names.stringMapBlock(), streams);
}

std::string tqLumoTestServerStats::memoryRecords() const
{
    // Each close ends the innermost open group, so the last one, standing alone, ends World.
    tqLumoTestMemoryRecords records(m_server.m_bigEndian);
    records.group("World", 100, 128);
    records.group("Active", 40, 48).chunk("Body", 300, 320).close();
    records.group("Inactive", 20, 32).chunk("Shape", 64, 64).close();
    records.group("Fixed", 10, 16).close();
    records.close();
    return records.records();
}

tqResult tqLumoTestServerStats::sendFrame(tqServerDebugDisplayHandler& handler)
{
    if (tqLumoTestServerScene::sendPacket(handler, TQ_LUMO_MONITOR_STREAM, timerPayload()) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    const std::string records = memoryRecords();
    return handler.sendMemStatsDump(records.data(), tqInt32(records.size()));
}
