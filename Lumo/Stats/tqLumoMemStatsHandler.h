#pragma once
// Turns the memory statistics dumps of a debug server (the records a statistics collector wrote while it
// walked the server's world) into one node tree that persists from dump to dump, and reports the nodes
// that channels 0 and 1 ask for.

#include "Common/Base/Memory/Stats/tqStreamStatisticsCollector.h"
#include "Lumo/Stats/tqLumoStatsHandler.h"

class tqLumoMemStatsHandler : public tqLumoStatsHandler
{
public:
    TQ_LUMO_DECLARE_PLAIN_ALLOCATOR(TQ_MEMORY_CLASS_LUMO);

    enum
    {
        INITIAL_RECORD_CAPACITY = 128,
        // The only channels this handler serves.
        FIRST_CHANNEL = 0,
        LAST_CHANNEL = 1
    };

    // Channels 0 and 1 start with "/World", "/World/Active", "/World/Inactive" and "/World/Fixed".
    tqLumoMemStatsHandler();
    ~tqLumoMemStatsHandler() override;

    // Payload: u32 n, then n bytes of collector records in the server's byte order. Always consumes the
    // payload and returns true; without a callback on channel 0 or 1 nothing else happens. A payload cut
    // short changes nothing.
    tqBool readPacket(tqStreamReader* stream) override;

protected:
    tqStreamStatisticsCollector m_collector;
};
