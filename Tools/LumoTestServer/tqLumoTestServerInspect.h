#pragma once
// The inspection side of the test debug server: announces the demonstration objects (the layout
// command, then one object-added command each), and answers a client's request for an object, a class
// description or an enum description with its serialized block in the server's layout. The first answer
// to a client is preceded by every description the objects use, in an order in which each arrives
// after those it refers to, since the client asks for nothing but an object's own class.

#include <cstdint>

#include "Lumo/Display/Server/tqServerDebugDisplayHandler.h"
#include "Tools/LumoTestSupport/tqLumoInspectDemo.h"
#include "Tools/LumoTestSupport/tqLumoInspectTestServer.h"

class tqLumoTestServerInspect
{
public:
    explicit tqLumoTestServerInspect(const tqStructureLayout::LayoutRules& rules);

    tqResult announce(tqServerDebugDisplayHandler& handler);
    // An id the server does not know gets no answer.
    tqResult answer(tqServerDebugDisplayHandler& handler, std::uint64_t id);

    // The server's ids, for tests of the program and for what it prints.
    std::uint64_t idOfObject(int i) { return m_server.idOf(m_demo.getObject(i)); }

private:
    tqResult sendBlock(tqServerDebugDisplayHandler& handler, const tqLumoTestObjectBlock& block);
    tqResult sendDescriptions(tqServerDebugDisplayHandler& handler);

    tqLumoInspectTestServer m_server;
    tqLumoInspectDemo m_demo;
    bool m_descriptionsSent = false;
};
