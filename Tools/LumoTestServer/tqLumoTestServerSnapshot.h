#pragma once
// The snapshot of the test debug server: the server's four layout bytes, then a binary packfile of the
// demonstration's first body (and what it reaches) laid out for that server.

#include "Common/Base/Reflection/Layout/tqStructureLayout.h"
#include "Lumo/Display/Server/tqServerDebugDisplayHandler.h"

tqResult tqLumoTestServerSendSnapshot(tqServerDebugDisplayHandler& handler,
                                      const tqStructureLayout::LayoutRules& rules);
