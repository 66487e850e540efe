/*
 * Serves a small demonstration object graph to a client of the debug server. Announcing sends the
 * layout rules and then an id and class id for each object; a later request by id is matched
 * against the objects, the classes and the enum, and answered with a serialized block. Before the
 * first answer, the descriptions go out once. Text commands change the same objects or hold
 * requests back, so they affect what later answers contain and when they are sent.
 */
#include "Tools/LumoTestServer/tqLumoTestServerInspect.h"

#include <cstdio>

#include "Common/Base/Reflection/Enum/tqClassEnum.h"
#include "Lumo/Protocol/tqLumoCommand.h"
#include "Tools/LumoTestServer/tqLumoTestServerScene.h"

tqLumoTestServerInspect::tqLumoTestServerInspect(const tqStructureLayout::LayoutRules& rules)
    : m_server(rules)
{
    m_server.addClass(tqLumoInspectDemo::bodyClass());
    m_server.addClass(tqLumoInspectDemo::materialClass());
}

tqResult tqLumoTestServerInspect::sendBlock(tqServerDebugDisplayHandler& handler,
                                            const tqLumoTestObjectBlock& block)
{
    return tqLumoTestServerScene::sendPacket(handler, TQ_LUMO_INSPECT_OBJECT_DATA, block.encode());
}

tqResult tqLumoTestServerInspect::announce(tqServerDebugDisplayHandler& handler)
{
    const tqStructureLayout::LayoutRules& rules = m_server.rules();
    std::string layout;
    // The payload is 12 bytes: the 8-byte root class id and one byte for each of the four layout
    // rules.
    tqLumoPutLittle(layout, m_server.rootClassId(), 8);
    layout.push_back(char(rules.m_bytesInPointer));
    layout.push_back(char(rules.m_littleEndian));
    layout.push_back(char(rules.m_reusePaddingOptimization));
    layout.push_back(char(rules.m_emptyBaseClassOptimization));
    tqResult result = tqLumoTestServerScene::sendPacket(handler, TQ_LUMO_INSPECT_LAYOUT, layout);
    // The loop stops at the first failed send, and that result is returned.
    for (int i = 0; i < tqLumoInspectDemo::NUM_OBJECTS && result == TQ_SUCCESS; i++)
    {
        std::string added;
        tqLumoPutLittle(added, idOfObject(i), 8);
        tqLumoPutLittle(added, m_server.classIdOf(m_demo.getObjectClass(i)), 8);
        result = tqLumoTestServerScene::sendPacket(handler, TQ_LUMO_INSPECT_OBJECT_ADDED, added);
    }
    return result;
}

tqResult tqLumoTestServerInspect::sendDescriptions(tqServerDebugDisplayHandler& handler)
{
    const tqClass& enumClass = *tqGetClassEnumClass();
    // The order matters: the class of enums precedes the shape enum, which is an object of that
    // class, and the material class precedes the body class.
    const tqLumoTestObjectBlock blocks[] = {
        m_server.classBlock(enumClass),
        m_server.objectBlock(&tqLumoInspectDemo::shapeEnum(), enumClass),
        m_server.classBlock(tqLumoInspectDemo::materialClass()),
        m_server.classBlock(tqLumoInspectDemo::bodyClass()),
    };
    for (const tqLumoTestObjectBlock& block : blocks)
    {
        if (sendBlock(handler, block) != TQ_SUCCESS)
        {
            return TQ_FAILURE;
        }
    }
    // Set only after all four blocks went out; after a failure, the next answer starts again from
    // the first.
    m_descriptionsSent = true;
    return TQ_SUCCESS;
}

tqResult tqLumoTestServerInspect::sendObject(tqServerDebugDisplayHandler& handler, int i)
{
    return sendBlock(handler, m_server.objectBlock(m_demo.getObject(i), m_demo.getObjectClass(i)));
}

tqResult tqLumoTestServerInspect::answer(tqServerDebugDisplayHandler& handler, std::uint64_t id)
{
    // Tested before anything is sent, so holding delays the descriptions too. The id is kept
    // unchecked, and one asked for twice is later answered twice.
    if (m_holding)
    {
        m_held.push_back(id);
        return TQ_SUCCESS;
    }
    if (!m_descriptionsSent && sendDescriptions(handler) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    for (int i = 0; i < tqLumoInspectDemo::NUM_OBJECTS; i++)
    {
        if (id == idOfObject(i))
        {
            return sendObject(handler, i);
        }
    }
    // An id that is no object may name a class; the client then gets that class's description
    // again, even though it was among those sent first.
    const tqClass* classes[] = {tqGetClassEnumClass(), &tqLumoInspectDemo::materialClass(),
                                &tqLumoInspectDemo::bodyClass()};
    for (const tqClass* klass : classes)
    {
        if (id == m_server.classIdOf(*klass))
        {
            return sendBlock(handler, m_server.classBlock(*klass));
        }
    }
    const tqClassEnum& shape = tqLumoInspectDemo::shapeEnum();
    if (id == m_server.idOf(&shape))
    {
        return sendBlock(handler, m_server.objectBlock(&shape, *tqGetClassEnumClass()));
    }
    // An unknown id is not an error: nothing is sent, and success keeps it apart from a failed
    // send.
    return TQ_SUCCESS;
}

// Index 0 is the crate and 1 the ball; any other index gives null, which command uses to refuse
// the line.
tqLumoDemoBody* tqLumoTestServerInspect::body(int i)
{
    tqLumoDemoBody* const bodies[] = {&m_demo.m_crate, &m_demo.m_ball};
    return i >= 0 && i < int(sizeof(bodies) / sizeof(bodies[0])) ? bodies[i] : nullptr;
}

bool tqLumoTestServerInspect::command(tqServerDebugDisplayHandler& handler, const std::string& line)
{
    char verb[16] = {};
    int n = -1;
    // The count of fields read tells "hold" (1) from "hold 3" (2), which is refused. The width 15
    // leaves room in verb for the terminator; an empty line reads no field and gets an empty name.
    const int fields = std::sscanf(line.c_str(), "%15s %d", verb, &n);
    const std::string name = fields >= 1 ? verb : "";
    if (name == "hold" && fields == 1)
    {
        m_holding = true;
        return true;
    }
    if (name == "release" && fields == 1)
    {
        // Must be cleared before the loop below, or answer would put each id back on the held
        // list.
        m_holding = false;
        std::vector<std::uint64_t> held;
        // Leaves m_held empty, so that a second release does not send the same answers again.
        held.swap(m_held);
        for (std::uint64_t id : held)
        {
            answer(handler, id);
        }
        return true;
    }
    if (name == "remove" && fields == 2 && n >= 0 && n < tqLumoInspectDemo::NUM_OBJECTS)
    {
        std::string removed;
        // Only the client is told: the object stays in m_demo, and a later request for its id is
        // still answered.
        tqLumoPutLittle(removed, idOfObject(n), 8);
        tqLumoTestServerScene::sendPacket(handler, TQ_LUMO_INSPECT_OBJECT_REMOVED, removed);
        return true;
    }
    if (name == "history" && fields == 2 && n >= 0 && n <= 64)
    {
        const tqReal first[] = {1.5f, 2.5f, -4.0f};
        tqArray<tqReal>& history = m_demo.m_crate.m_history;
        history.clear();
        for (int k = 0; k < n; k++)
        {
            history.pushBack(k < 3 ? first[k] : tqReal(1u << k));
        }
        // Sent directly, not through answer, so a hold does not delay it.
        sendObject(handler, 0);
        return true;
    }
    if (name == "unlink" && fields == 2 && body(n) != nullptr)
    {
        // The client sees the null pointer only when the body is next sent, for example on a
        // request.
        body(n)->m_next = nullptr;
        return true;
    }
    return false;
}
