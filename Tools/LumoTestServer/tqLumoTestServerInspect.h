#pragma once
// The inspection side of the test debug server: announces the demonstration objects (the layout
// command, then one object-added command each), and answers a client's request for an object, a class
// description or an enum description with its serialized block in the server's layout. The first answer
// to a client is preceded by every description the objects use, in an order in which each arrives
// after those it refers to, since the client asks for nothing but an object's own class.
//
// With --inspect-commands a test changes the objects while the client watches them, one command a line
// on the server's standard input (see command()).

#include <cstdint>
#include <string>
#include <vector>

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

    // One command line: "hold" keeps the answers to requests from then on, "release" sends them in
    // the order asked; "remove N" announces the removal of the N-th announced object; "history K"
    // gives the first body's real array K entries (1.5, 2.5, -4, 8, then powers of two) and sends the
    // body; "unlink N" sets the next pointer of the N-th body to null, sending nothing. False for a line
    // it does not know, or an object it does not have.
    bool command(tqServerDebugDisplayHandler& handler, const std::string& line);

    // The server's ids, for tests of the program and for what it prints.
    std::uint64_t idOfObject(int i) { return m_server.idOf(m_demo.getObject(i)); }

private:
    tqResult sendBlock(tqServerDebugDisplayHandler& handler, const tqLumoTestObjectBlock& block);
    tqResult sendDescriptions(tqServerDebugDisplayHandler& handler);
    tqResult sendObject(tqServerDebugDisplayHandler& handler, int i);
    tqLumoDemoBody* body(int i);

    tqLumoInspectTestServer m_server;
    tqLumoInspectDemo m_demo;
    bool m_descriptionsSent = false;
    bool m_holding = false;
    std::vector<std::uint64_t> m_held;
};
