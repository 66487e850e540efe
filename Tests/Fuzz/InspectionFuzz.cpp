// Statistics and inspection packets of arbitrary bytes, as a debug server or a movie file may hold
// them, for servers of either pointer width and byte order: timer and memory statistics payloads, and
// inspection commands whose object blocks are either wholly arbitrary or valid blocks with arbitrary
// damage. Whatever becomes live is then read through its class description.

#include "Tests/Base/Support/tqTestMemory.h"
#include "Common/Base/Math/Vector/tqVector4.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/System/Io/OStream/tqOstream.h"
#include "Lumo/Inspect/tqLumoInspectHandler.h"
#include "Lumo/Network/tqLumoNetworkConnection.h"
#include "Lumo/Protocol/tqLumoPacketReader.h"
#include "Lumo/Stats/tqLumoMemStatsHandler.h"
#include "Lumo/Stats/tqLumoPerfStatsHandler.h"
#include "Tools/LumoTestSupport/tqLumoInspectTestServer.h"
#include "Tools/LumoTestSupport/tqLumoRemoteStatsBuilder.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace
{
// Drives the client's statistics and inspection handlers with packets made from the input. The
// first byte is a plan that picks pointer width, byte order and which of the two sides runs; an
// Input hands out the rest piece by piece. The statistics side feeds payloads to both statistics
// handlers and builds trees and a report from them. The inspection side mixes damaged and valid
// object blocks with requests, then reads live objects through their class descriptions. The valid
// blocks are made once per kind of server and shared by later inputs, so they must not be changed.
typedef tqClassMember M;

enum
{
    // Handler calls per input: enough for any order of blocks, requests and live objects to meet, and
    // few enough that an input costs a millisecond, not tens.
    MAX_STEPS = 16
};

struct Pair
{
    tqInt16 m_a;
    tqReal m_b;
};

// Holds one member of each kind that the object blocks must carry: plain number, nested struct,
// string, array, pointer, enum and vector. Several contain pointers, so the layout differs between
// servers of the two widths.
struct Node
{
    tqInt32 m_count;
    Pair m_pair;
    const char* m_name;
    tqArray<tqReal> m_values;
    Node* m_next;
    tqInt8 m_kind;
    tqVector4 m_position;
};

// The values 1 and 2 have no name. readObject asks for 1, so an undamaged description takes the
// search through to a miss.
tqClassEnumItem s_kindItems[] = {{0, "NONE"}, {3, "SOME"}};
tqClassEnum s_nodeEnums[] = {{"Kind", s_kindItems, 2, nullptr, 0}};

// The offsets are those of this program's own build. Both this table and the count of 2 in the
// class below must follow the fields of Pair.
tqClassMember s_pairMembers[] = {
    {"a", nullptr, nullptr, M::TYPE_INT16, M::TYPE_VOID, 0, 0, tqUint16(offsetof(Pair, m_a)), nullptr},
    {"b", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, tqUint16(offsetof(Pair, m_b)), nullptr}};
tqClass s_pairClass("Pair", nullptr, sizeof(Pair), nullptr, 0, nullptr, 0, s_pairMembers, 2, nullptr, nullptr,
                    0, 0);

// Declared ahead because the "next" member refers to the class, while the class itself refers to
// the member table.
extern tqClass s_nodeClass;
tqClassMember s_nodeMembers[] = {{"count", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0,
                                  tqUint16(offsetof(Node, m_count)), nullptr},
                                 {"pair", &s_pairClass, nullptr, M::TYPE_STRUCT, M::TYPE_VOID, 0, 0,
                                  tqUint16(offsetof(Node, m_pair)), nullptr},
                                 {"name", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0,
                                  tqUint16(offsetof(Node, m_name)), nullptr},
                                 {"values", nullptr, nullptr, M::TYPE_ARRAY, M::TYPE_REAL, 0, 0,
                                  tqUint16(offsetof(Node, m_values)), nullptr},
                                 {"next", &s_nodeClass, nullptr, M::TYPE_POINTER, M::TYPE_STRUCT, 0, 0,
                                  tqUint16(offsetof(Node, m_next)), nullptr},
                                 {"kind", nullptr, &s_nodeEnums[0], M::TYPE_ENUM, M::TYPE_INT8, 0, 0,
                                  tqUint16(offsetof(Node, m_kind)), nullptr},
                                 {"position", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
                                  tqUint16(offsetof(Node, m_position)), nullptr}};
// The 7 is the number of rows in s_nodeMembers and must change with it.
tqClass s_nodeClass("Node", nullptr, sizeof(Node), nullptr, 0, s_nodeEnums, 1, s_nodeMembers, 7, nullptr,
                    nullptr, 0, 0);

// Reads the input in pieces; past its end every piece is empty.
class Input
{
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    // Gives 0 once the input is used up, so callers need no end check for each byte.
    tqUint8 byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    // Puts the lowest byte first: the bytes 01 02 followed by the end of the input give 0x201.
    tqUint64 word64()
    {
        tqUint64 v = 0;
        for (int i = 0; i < 8; i++)
        {
            v |= tqUint64(byte()) << (8 * i);
        }
        return v;
    }
    std::string piece()
    {
        // A two-byte length, low byte first, is cut to what remains: 05 01 asks for 261 bytes, but
        // with 10 left the piece has 10. The subtraction cannot wrap, as m_at never passes m_size.
        const size_t n = size_t(byte()) | (size_t(byte()) << 8);
        const size_t take = n < m_size - m_at ? n : m_size - m_at;
        std::string s(reinterpret_cast<const char*>(m_data + m_at), take);
        m_at += take;
        return s;
    }
    bool done() const { return m_at >= m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// Reads a value and the first character of the path for every node, which shows whether the two
// parallel arrays still point at live data.
void touchNodes(const tqArray<tqMonitorStreamAnalyzer::Node*>& nodes, const tqArray<const char*>& paths,
                void* user)
{
    float* sum = static_cast<float*>(user);
    for (tqInt32 i = 0; i < nodes.getSize(); i++)
    {
        *sum += nodes[i]->m_value[0] + float(paths[i][0]);
    }
}

void statistics(const tqStructureLayout::LayoutRules& rules, tqUint8 plan, Input& in)
{
    const tqLumoTestServer server = {rules.m_bytesInPointer, rules.m_littleEndian == 0, "fuzz"};
    tqLumoPerfStatsHandler perf;
    tqLumoMemStatsHandler mem;
    float sum = 0;
    // Both handlers are told the server's byte order and pointer width before they see a payload,
    // as these decide how its numbers are read.
    for (tqLumoStatsHandler* h :
         {static_cast<tqLumoStatsHandler*>(&perf), static_cast<tqLumoStatsHandler*>(&mem)})
    {
        h->setRemoteBigEndian(server.m_bigEndian);
        h->setRemote64BitPointers(server.m_bytesInPointer == 8);
        h->setCallback(0, touchNodes, &sum);
        h->setCallback(1, touchNodes, &sum);
    }
    // Only the timer handler is paused; the memory handler goes on taking the same payloads.
    if ((plan & 4) != 0)
    {
        perf.pause();
    }
    // The handlers live across the rounds, so later payloads meet the state that earlier ones left
    // behind.
    for (int round = 0; round < 3 && !in.done(); round++)
    {
        // Valid description blocks with the input's streams, then the input as a whole payload.
        tqLumoTestRemoteNames names(server);
        // The commands get their ids before stringMapBlock is called below, so that the valid
        // block can name them.
        for (const char* command : {"TtA", "EtA", "Et", "LtL", "StS", "lt", "MtV", "PtG", "pt", "Nt", "Ft"})
        {
            names.id(command);
        }
        tqLumoTestFrameInfo frame;
        frame.m_indexOfTimer1 = (plan & 8) != 0 ? -1 : 3;
        std::vector<std::string> streams;
        // Zero to nine streams. Near the end of the input the last ones are simply empty.
        const int numStreams = in.byte() % 10;
        for (int s = 0; s < numStreams; s++)
        {
            streams.push_back(in.piece());
        }
        // The streams are taken from the input before the raw payload, which gets the next piece.
        const std::string payloads[] = {
            tqLumoPerfStatsPayload(frame.block(server), names.stringMapBlock(), streams), in.piece()};
        for (const std::string& payload : payloads)
        {
            tqLumoPacketReader reader(payload.data(), int(payload.size()));
            perf.readPacket(&reader);
            // A second reader starts the same payload from its beginning, since the first has
            // already been moved along.
            tqLumoPacketReader memReader(payload.data(), int(payload.size()));
            mem.readPacket(&memReader);
        }
        tqArray<tqMonitorStreamAnalyzer::Node*> trees;
        // Both calls put their trees in the one array. The caller owns them, so they are deleted
        // below.
        perf.buildThreadTrees(trees);
        perf.buildRecordedTrees(trees);
        for (tqMonitorStreamAnalyzer::Node* t : trees)
        {
            delete t;
        }
        tqArray<char> text;
        tqOstream out(text);
        tqMonitorStreamAnalyzer::ReportLayout layout = {0, 12, 2, 1, true, nullptr, '>', '-'};
        perf.toString(out, layout);
    }
}

// Reads every member of a live object through its live class description.
void readObject(const tqLumoInspectHandler& handler, tqUint64 id)
{
    // The class of an object is itself an object with an id, so both have to be found and both
    // have to be live. Nothing is read through either pointer until the test below has passed,
    // which also turns away objects whose class is the root class.
    const tqUint64 classId = handler.getDataClassID(id);
    const tqClass* klass = static_cast<const tqClass*>(handler.getDataPtr(classId));
    const char* object = static_cast<const char*>(handler.getDataPtr(id));
    if (klass == nullptr || object == nullptr || !handler.isLiveObject(classId) ||
        !handler.isLiveObject(id) || classId == handler.getRootClassID())
    {
        return;
    }
    // The size comes from the registry, not from the class description, which may be damaged and
    // claim members beyond the object.
    const int size = handler.getRegistry().getSize(id);
    volatile char sink = 0;
    for (int i = 0; i < klass->getNumMembers(); i++)
    {
        const tqClassMember& m = klass->getMember(i);
        const int bytes = m.getSizeInBytes();
        // The member must lie wholly inside the object: 4 bytes at offset 8 are read for a size of
        // 12 but not for 11.
        if (bytes > 0 && m.getOffset() + bytes <= size)
        {
            for (int b = 0; b < bytes; b++)
            {
                sink = char(sink + object[m.getOffset() + b]);
            }
        }
        if (m.getType() == M::TYPE_CSTRING && m.getOffset() + int(sizeof(char*)) <= size)
        {
            const char* text;
            // Copied out byte by byte because a damaged description can put the member at an
            // offset that is not aligned for a pointer.
            std::memcpy(&text, object + m.getOffset(), sizeof(text));
            if (text != nullptr)
            {
                sink = char(sink + text[0]);
            }
        }
        if (m.getEnumClass() != nullptr)
        {
            const char* name = nullptr;
            m.getEnumClass()->getNameOfValue(1, &name);
        }
    }
}

// The valid blocks of a server of the given rules and the ids they use. They do not depend on the input
// and cost more to write than the handler takes to read them, so each server's are made once.
struct ServerBlocks
{
    std::vector<tqLumoTestObjectBlock> m_valid;
    std::vector<tqUint64> m_ids;
    tqUint64 m_rootClassId = 0;
};

// Makes the blocks for these rules on the first call and returns the stored ones afterwards. The
// node and the blocks stay for the whole run, so the memory system must be in place before the
// first call and must not be replaced.
const ServerBlocks& serverBlocks(const tqStructureLayout::LayoutRules& rules)
{
    static ServerBlocks s_blocks[4];
    static Node* s_node = nullptr;
    if (s_node == nullptr)
    {
        s_node = new Node();
        s_node->m_count = 5;
        s_node->m_name = "a";
        s_node->m_values.pushBack(1.0f);
        // The node points to itself, so its block holds a reference to its own id and the handler
        // meets a cycle.
        s_node->m_next = s_node;
        s_node->m_kind = 3;
    }
    // One slot for each kind of server: 8-byte pointers add 1 and big-endian order adds 2, so a
    // big-endian server with 8-byte pointers uses slot 3.
    ServerBlocks& blocks =
        s_blocks[(rules.m_bytesInPointer == 8 ? 1 : 0) | (rules.m_littleEndian != 0 ? 0 : 2)];
    // An empty list marks a slot that has not been filled yet.
    if (blocks.m_valid.empty())
    {
        tqLumoInspectTestServer server(rules);
        server.addClass(s_pairClass);
        server.addClass(s_nodeClass);
        blocks.m_rootClassId = server.rootClassId();
        blocks.m_valid = {server.classBlock(*tqGetClassEnumClass()),
                          server.objectBlock(&s_nodeEnums[0], *tqGetClassEnumClass()),
                          server.classBlock(s_pairClass), server.classBlock(s_nodeClass),
                          server.objectBlock(s_node, s_nodeClass)};
        // The node's id must stay first: inspection sends its updated member to ids[0].
        blocks.m_ids = {server.idOf(s_node), server.classIdOf(s_nodeClass), server.classIdOf(s_pairClass),
                        server.rootClassId(), server.idOf(&s_nodeEnums[0])};
    }
    return blocks;
}

void inspection(const tqStructureLayout::LayoutRules& rules, tqUint8 plan, Input& in)
{
    tqLumoNetworkConnection connection(nullptr);
    tqLumoInspectHandler handler(&connection);
    const ServerBlocks& blocks = serverBlocks(rules);
    const std::vector<tqLumoTestObjectBlock>& valid = blocks.m_valid;
    const std::vector<tqUint64>& ids = blocks.m_ids;
    // The root class and the layout are set before any block is read, as the handler needs them to
    // recognize class descriptions and to convert from the server's layout.
    handler.setRootClassID(blocks.m_rootClassId);
    handler.setLayout(rules);

    // With this bit the handler starts out knowing every object; without it, requests and damaged
    // blocks meet ids for which nothing has arrived.
    if ((plan & 0x10) != 0)
    {
        for (const tqLumoTestObjectBlock& b : valid)
        {
            const std::string bytes = b.encode();
            tqLumoPacketReader reader(bytes.data(), int(bytes.size()));
            handler.readObjectData(&reader);
        }
    }

    for (int steps = 0; steps < MAX_STEPS && !in.done(); steps++)
    {
        const tqUint8 kind = in.byte();
        // The remainder picks the action and the high bits of the same byte serve as its flags.
        // Both 0x03 and 0x81 leave 3, but only the second passes true to makeLive.
        switch (kind % 6)
        {
        case 0:
        {
            // A whole block from the input.
            const std::string bytes = in.piece();
            tqLumoPacketReader reader(bytes.data(), int(bytes.size()));
            handler.readObjectData(&reader);
            break;
        }
        case 1:
        {
            // A valid block, its image or fixups damaged where the input says.
            tqLumoTestObjectBlock b = valid[size_t(in.byte()) % valid.size()];
            // Between one and eight edits, made on a copy so that the shared valid block stays as
            // it was.
            const int edits = 1 + in.byte() % 8;
            for (int e = 0; e < edits; e++)
            {
                const tqUint8 where = in.byte();
                const tqUint8 value = in.byte();
                // Three out of four values of where damage the image. The rest go by bit 2 to the
                // global or the local fixups, and an empty list passes the edit on to the next
                // kind or drops it.
                if ((where & 3) != 0 && !b.m_image.empty())
                {
                    b.m_image[size_t(in.byte() | (in.byte() << 8)) % b.m_image.size()] = char(value);
                }
                else if ((where & 4) != 0 && !b.m_globals.empty())
                {
                    // The new id is one the server really uses, so the pointer can end up at an
                    // object of the wrong class.
                    b.m_globals[value % b.m_globals.size()].m_id = ids[size_t(in.byte()) % ids.size()];
                }
                else if (!b.m_locals.empty())
                {
                    auto& l = b.m_locals[value % b.m_locals.size()];
                    // Any offset from 0 to 65535, which can lie far outside the image.
                    l.second = std::int32_t(in.byte() | (in.byte() << 8));
                }
            }
            const std::string bytes = b.encode();
            tqLumoPacketReader reader(bytes.data(), int(bytes.size()));
            handler.readObjectData(&reader);
            break;
        }
        case 2:
            handler.objectAdded(ids[size_t(in.byte()) % ids.size()], in.word64());
            break;
        case 3:
        {
            const tqUint64 id = ids[size_t(in.byte()) % ids.size()];
            // Read straight after the attempt, whether or not it worked; readObject itself turns
            // away what is not live.
            handler.makeLive(id, (kind & 0x80) != 0);
            readObject(handler, id);
            break;
        }
        case 4:
        {
            const std::string bytes = in.piece();
            tqLumoPacketReader reader(bytes.data(), int(bytes.size()));
            handler.readSnapshot(&reader);
            break;
        }
        default:
        {
            tqArray<tqUint16> path;
            // A single member index from 0 to 255, while Node has only 7 members.
            path.pushBack(in.byte());
            // Sixteen zero bytes stand behind the value whichever type number from 0 to 33 is
            // sent.
            const tqUint8 value[16] = {};
            handler.requestData(ids[size_t(in.byte()) % ids.size()], (kind & 0x40) != 0, (kind & 0x20) != 0,
                                true);
            handler.sendUpdatedMember(ids[0], path, tqClassMember::Type(in.byte() % 34), value);
            break;
        }
        }
    }
    // A last pass over every known id, so that objects which arrived without being asked for are
    // also made live and read.
    for (tqUint64 id : ids)
    {
        handler.makeLive(id, false);
        readObject(handler, id);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1 << 20))
    {
        return 0;
    }
    // One memory for the whole run: the server blocks made once live in it.
    static tqTestMemory* memory = new tqTestMemory();
    (void)memory;
    // Bit 0 gives 8-byte pointers, bit 1 big-endian order, bit 4 the valid blocks up front and bit
    // 5 the statistics side; bits 2 and 3 matter only there. For example 0x13 is inspection of a
    // big-endian server with 8-byte pointers, its valid blocks read first.
    const tqUint8 plan = data[0];
    const tqStructureLayout::LayoutRules rules = {tqUint8((plan & 1) != 0 ? 8 : 4),
                                                  tqUint8((plan & 2) != 0 ? 0 : 1), 0, 1};
    // Starts after the plan byte, so an input of one byte leaves nothing to read and both sides
    // skip their loops.
    Input in(data + 1, size - 1);
    if ((plan & 0x20) != 0)
    {
        statistics(rules, plan, in);
    }
    else
    {
        inspection(rules, plan, in);
    }
    return 0;
}
