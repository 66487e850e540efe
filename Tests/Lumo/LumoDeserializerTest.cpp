// The deserializer: every command byte in each mode (live, movie indexing, movie playback) and what
// reaches the handlers and callbacks, truncated payloads and counts beyond the packet, the step and the
// clock, the handshake's effects, the tag filter, movie records and replay.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/Base/Support/tqRecordingError.h"
#include "Tests/Base/Support/tqTestMemory.h"
#include "Common/Base/Memory/tqMemory.h"
#include "Common/Base/System/Io/Archive/tqIArchive.h"
#include "Common/Base/System/Io/Writer/Array/tqArrayStreamWriter.h"
#include "Lumo/Deserializer/tqLumoDeserializer.h"
#include "Lumo/Display/tqDisplayGeometries.h"
#include "Lumo/Display/tqDisplaySerializeOStream.h"
#include "Lumo/Handler/tqLumoCameraList.h"
#include "Lumo/Handler/tqLumoDisplayHandler.h"
#include "Lumo/Handler/tqLumoPluginHandler.h"
#include "Lumo/Inspect/tqLumoInspectHandler.h"
#include "Lumo/Protocol/tqLumoHandshake.h"
#include "Lumo/Protocol/tqLumoLastError.h"
#include "Lumo/Protocol/tqLumoPacketReader.h"
#include "Lumo/Stats/tqLumoStatsHandler.h"
#include "Tests/Lumo/Support/tqLumoPacketBuilder.h"

namespace
{
// One string per callback, in the order the callbacks ran. Tests compare whole logs, so a missing,
// extra or reordered callback fails just as a wrong value does.
typedef std::vector<std::string> Log;

// A statistics handler that reads a u32 count and that many bytes, and notes a whole payload only.
class FakeStatsHandler : public tqLumoStatsHandler
{
public:
    // Only the pointer to the log is kept, so the log has to outlive the handler. In the fixture
    // m_log is declared ahead of both handlers and is therefore destroyed after them.
    FakeStatsHandler(const char* name, Log* log) : m_name(name), m_log(log) {}
    tqBool readPacket(tqStreamReader* stream) override
    {
        tqIArchive in(stream, false);
        const tqUint32 n = in.read32u();
        // The count comes from the packet, so it is compared with what the stream still holds
        // before it sizes anything. Widening it to 64 bits keeps a count of 0x80000000 or more
        // from turning negative in the comparison.
        if (!in.isOk() || tqInt64(n) > tqLumoStreamBytesLeft(stream))
        {
            return false;
        }
        std::string bytes(n, '\0');
        in.readArrayGeneric(bytes.data(), 1, int(n));
        if (in.isOk())
        {
            // An entry looks like "perf abc": the name given at construction, then the payload
            // bytes as they came. It goes straight into the log, past the fixture's pending note,
            // so a note still pending would be listed after it. Take the log before a statistics
            // packet if the order matters.
            m_log->push_back(m_name + " " + bytes);
        }
        return true;
    }

private:
    std::string m_name;
    Log* m_log;
};

// The bytes of one encoded geometry, written by the protocol's own encoder.
std::string encoded(const tqDisplayGeometry& geometry)
{
    // The writer only borrows this array, so the bytes stay here after the inner scope has
    // destroyed the stream and then the writer.
    tqArray<char> bytes;
    {
        tqArrayStreamWriter writer(&bytes, tqArrayStreamWriter::ARRAY_BORROW);
        tqDisplaySerializeOStream out(&writer);
        out.writeGeometry(geometry);
    }
    // The size is passed explicitly because encoded floats and counts contain zero bytes, at which
    // a plain C string would end.
    return std::string(bytes.begin(), size_t(bytes.getSize()));
}

// Feeds packets to a real deserializer whose handlers are wired to callbacks that each write one
// line of text. A test sends bytes through process(), then compares takeLog() and takeSent() with
// what it expects. The deserializer and the inspection handler can be replaced with renew(), while
// the display, viewer, camera and statistics handlers and the log live as long as the fixture, so
// their state carries over a renewal unless the test clears it. Setting the mode and frame count
// directly on the deserializer takes the place of the application's movie control.
class LumoDeserializer : public ::testing::Test
{
protected:
    LumoDeserializer()
        : m_sendWriter(&m_sent, tqArrayStreamWriter::ARRAY_BORROW), m_viewers(&m_sendWriter),
          m_perf("perf", &m_log), m_mem("mem", &m_log)
    {
        // These are globals, not members, so a value left by an earlier test in the same process
        // would otherwise reach this one.
        g_lumoRemoteIsPS2 = 0;
        g_lumoSuppressVersionCallback = 0;
        // Value initialisation nulls every callback and user pointer, so a callback that is not
        // assigned below is null and not indeterminate.
        m_text = tqLumoTextCallbacks{};
        m_lists = tqLumoListCallbacks{};

        // The callbacks are plain function pointers, so the lambdas cannot capture. The fixture
        // travels as the user pointer and self() casts it back.
        m_viewers.m_registered = {[](char* name, tqUint32 id, void* user)
                                  {
                                      self(user)->note() << "registered " << id << " " << name;
                                      // The name is handed over to the callback, which has to free
                                      // it with delete[]. The text has been copied into the note
                                      // by then.
                                      delete[] name;
                                  },
                                  this};
        m_viewers.m_active = {[](tqUint32 id, void* user) { self(user)->note() << "active " << id; }, this};

        m_display.m_addGeometry = {[](const tqArray<tqDisplayGeometry*>* g, const tqTransform* t, tqUint64 id,
                                      tqUint32 tag, void* user)
                                   {
                                       // The entry "add 7 1 n1 x5 type3" reads as id 7, tag 1, one
                                       // geometry, x translation 5 and the type of the first
                                       // geometry. Reading element 0 requires a list that is not
                                       // empty, which holds for the lists built by aabbList(1).
                                       self(user)->note()
                                           << "add " << id << " " << tag << " n" << g->getSize() << " x"
                                           << t->getTranslation().m_quad[0] << " type" << (*g)[0]->getType();
                                   },
                                   this};
        m_display.m_updateTransform = {[](const tqTransform* t, tqUint64 id, tqUint32 tag, void* user) {
                                           self(user)->note() << "transform " << id << " " << tag << " x"
                                                              << t->getTranslation().m_quad[0];
                                       },
                                       this};
        m_display.m_updateColor = {[](tqUint32 color, tqUint64 id, tqUint32 tag, void* user) {
                                       // std::hex stays set on the stream after this entry. note()
                                       // puts the flags back to decimal, otherwise the ids of the
                                       // next entry would come out in hexadecimal.
                                       self(user)->note()
                                           << "color " << id << " " << tag << " " << std::hex << color;
                                   },
                                   this};
        m_display.m_restoreColor = {[](tqUint64 id, tqUint32 tag, void* user)
                                    { self(user)->note() << "restore " << id << " " << tag; },
                                    this};
        m_display.m_removeGeometry = {[](tqUint64 id, tqUint32 tag, void* user)
                                      { self(user)->note() << "remove " << id << " " << tag; },
                                      this};
        m_display.m_showGeometry = {[](tqUint64 id, void* user) { self(user)->note() << "show " << id; },
                                    this};
        m_display.m_hideGeometry = {[](tqUint64 id, void* user) { self(user)->note() << "hide " << id; },
                                    this};
        m_display.m_resetDisplay = {[](tqInt32 flag, void* user) { self(user)->note() << "reset " << flag; },
                                    this};
        m_display.m_immPoint = {[](const tqLumoImmPoint* p, tqUint32 tag, void* user)
                                {
                                    self(user)->note() << "point " << tag << " " << p->m_x << "," << p->m_y
                                                       << "," << p->m_z << " " << std::hex << p->m_color;
                                },
                                this};
        // Lines are counted, not listed: an immediate geometry gives one per wireframe segment.
        m_display.m_immLine = {[](const tqLumoImmLine* l, tqUint32 tag, void* user)
                               {
                                   // Only the count and the last line are kept. Tests of a single
                                   // line look at m_lastLine and m_lastLineTag, tests of a
                                   // wireframe at m_lines, and neither shows up in the log.
                                   LumoDeserializer* t = self(user);
                                   t->m_lines++;
                                   t->m_lastLine = *l;
                                   t->m_lastLineTag = tag;
                               },
                               this};

        m_cameras.m_added = {[](const char* name, void* user) { self(user)->note() << "camera+ " << name; },
                             this};
        m_cameras.m_updated = {
            [](tqLumoCameraInfo* c, void* user) { self(user)->note() << "camera " << c->m_name; }, this};

        m_text.m_text = {[](const char* text, tqUint32 color, void* user)
                         { self(user)->note() << "text " << text << " " << std::hex << color; },
                         this};
        m_text.m_3dText = {[](const char* text, tqUint32 color, const tqReal p[3], void* user)
                           {
                               self(user)->note() << "3dtext " << text << " " << std::hex << color << std::dec
                                                  << " " << p[0] << "," << p[1] << "," << p[2];
                           },
                           this};

        // The list callbacks have no user parameter, so they find the fixture through this static
        // pointer. It has to be set before the first list packet is processed, and it names the
        // fixture constructed last.
        s_current = this;
        m_lists.m_namedIdList.m_function = [](const tqArray<char*>* texts, const tqArray<tqUint32>* ids)
        {
            std::ostringstream& s = s_current->note();
            s << "named";
            for (tqInt32 i = 0; i < texts->getSize(); ++i)
            {
                s << " " << (*ids)[i] << "=" << (*texts)[i];
                // Each text belongs to the callback, as the viewer names do. The arrays holding
                // the pointers are const and are not freed here.
                delete[](*texts)[i];
            }
        };
        m_lists.m_structuredRecord.m_function =
            [](const tqArray<tqUint32>* firsts, const tqArray<tqUint32>* seconds,
               const tqArray<tqUint32>* indices, const tqArray<tqVector4>* vectors,
               const tqArray<char*>* strings, const tqArray<tqUint32>* listA, const tqArray<tqUint32>* listB,
               const tqArray<tqTransform>* transforms)
        {
            // The letters mark the list a value came from: p for the pairs, v for the indexed
            // vectors, s for strings, t for transforms, a and b for the two id lists. Pairs take
            // the same index in firsts and seconds, vectors the same index in indices and vectors.
            // Strings and transforms are written before the id lists, although the parameters come
            // in another order.
            std::ostringstream& s = s_current->note();
            s << "record";
            for (tqInt32 i = 0; i < firsts->getSize(); ++i)
            {
                s << " p" << (*firsts)[i] << ":" << (*seconds)[i];
            }
            for (tqInt32 i = 0; i < indices->getSize(); ++i)
            {
                s << " v" << (*indices)[i] << ":" << (*vectors)[i].m_quad[0] << "," << (*vectors)[i].m_quad[1]
                  << "," << (*vectors)[i].m_quad[2] << "," << (*vectors)[i].m_quad[3];
            }
            for (char* text : *strings)
            {
                s << " s" << text;
                delete[] text;
            }
            for (const tqTransform& t : *transforms)
            {
                // The y translation identifies a transform here, so the packets put their number
                // there: transform(0, 9, 0) is logged as "t9".
                s << " t" << t.getTranslation().m_quad[1];
            }
            for (tqUint32 a : *listA)
            {
                s << " a" << a;
            }
            for (tqUint32 b : *listB)
            {
                s << " b" << b;
            }
        };

        // This member has no initialiser of its own, and renew() begins by deleting it. Null makes
        // that first delete do nothing.
        m_deserializer = nullptr;
        renew();
    }

    // A fresh deserializer on the same handlers, with its callbacks set.
    void renew()
    {
        // The deserializer goes before the inspection handler because it was constructed with a
        // pointer to it. The other handlers, the log, the line count and the sent bytes are kept,
        // so a test that renews in a loop clears those it checks.
        delete m_deserializer;
        delete m_inspect;
        m_inspect = new tqLumoInspectHandler(nullptr);
        // The last field is 1 for an added object and 0 for a removed one. A removal carries no
        // class, so it is logged as "object 5 0 0".
        m_inspect->setObjectCallback(
            [](tqUint64 id, tqUint64 classId, tqBool added, void* user)
            { self(user)->note() << "object " << id << " " << classId << " " << added; },
            this);
        m_inspect->setDataCallback(
            [](tqUint64 id, void*, void* user) { self(user)->note() << "data " << id; }, this);
        m_inspect->setSnapshotCallback(
            [](tqUint8 a, tqUint8 b, tqUint8 c, tqUint8 d, tqInt32 size, const void* data, void* user)
            {
                // The four layout bytes are written without separators, so 4, 1, 0, 1 become
                // "4101". They are cast to int because a tqUint8 would be streamed as a character.
                self(user)->note() << "snapshot " << int(a) << int(b) << int(c) << int(d) << " "
                                   << std::string(static_cast<const char*>(data), size_t(size));
            },
            this);
        m_deserializer = new tqLumoDeserializer(&m_viewers, &m_display, &m_perf, &m_mem, &m_cameras, &m_text,
                                                m_inspect, &m_lists);
        // These two callbacks are members of the deserializer and not of a shared handler, so they
        // have to be set again on every new one.
        m_deserializer->m_step = {[](tqReal t, void* user) { self(user)->note() << "step " << t; }, this};
        m_deserializer->m_version = {[](const char* platform, tqInt32 v, tqInt32 m, void* user) {
                                         self(user)->note() << "version " << platform << " " << v << " " << m;
                                     },
                                     this};
    }

    ~LumoDeserializer() override
    {
        // The body runs before the members are destroyed, so the shared handlers still exist while
        // the deserializer that points to them goes away.
        delete m_deserializer;
        delete m_inspect;
    }

    // Valid only for callbacks registered with the fixture itself as the user pointer. The tests
    // that register a local object instead cast to their own type.
    static LumoDeserializer* self(void* user) { return static_cast<LumoDeserializer*>(user); }

    // A new log entry to stream into.
    std::ostringstream& note()
    {
        // The caller streams into the returned reference after this function has returned, so the
        // entry cannot be stored yet. It stays pending until the next note() or takeLog() moves it
        // into the log. Emptying the text and setting the flags to decimal are separate steps,
        // since str("") leaves the format flags alone.
        flushNote();
        m_pending.str("");
        m_pending.flags(std::ios_base::dec);
        m_hasPending = true;
        return m_pending;
    }
    void flushNote()
    {
        if (m_hasPending)
        {
            m_log.push_back(m_pending.str());
            m_hasPending = false;
        }
    }
    Log takeLog()
    {
        // The last entry is still pending when a test asks for the log, so it is flushed first.
        // The swap leaves m_log empty, and each call therefore returns only what happened since
        // the one before.
        flushNote();
        Log out;
        out.swap(m_log);
        return out;
    }
    std::string takeSent()
    {
        // Copied by length, since messages to the server contain zero bytes. Clearing afterwards
        // makes the next call return only newer messages.
        const std::string s(m_sent.begin(), size_t(m_sent.getSize()));
        m_sendWriter.clear();
        return s;
    }

    tqInt32 process(const std::string& packet)
    {
        // Passes the real block size along, so the length field is checked against it. The result
        // is 0 for a recognised command, even when its payload is too short to act on, 1 for an
        // unrecognised one or no packet at all, and 2 to 4 for a handshake with a server of
        // another version.
        return m_deserializer->processPacket(packet.data(), tqInt32(packet.size()));
    }

    // A handshake from an ordinary server, so that every command is understood.
    void handshake(tqInt32 version = 4510)
    {
        // Version 4510 is the client's own and gives 0. The other versions passed in have to lie
        // between 2300 and 4509, which gives 3 for an older server that is still served. A newer
        // or refused version would fail this expectation.
        EXPECT_EQ(process(tqLumoPacketBuilder(0x90).i32(version).i32(2300).str16("Win32").packet()),
                  version == 4510 ? 0 : 3);
        // Drops the "version" entry together with everything logged before, so a test has to take
        // its own entries before calling handshake().
        takeLog();
    }

    std::string aabbList(int count) const
    {
        // The list is a 32-bit count followed by the encoded geometries. The builder is used only
        // to write it: its command byte is cut off again by substr(1), and the result goes into a
        // packet with raw(). Dropping the first four bytes of the result leaves the geometries
        // without their count.
        std::string list;
        tqLumoPacketBuilder b(0);
        b.u32(tqUint32(count));
        for (int i = 0; i < count; ++i)
        {
            b.raw(encoded(tqDisplayAABB(tqVector4(0, 0, 0, 0), tqVector4(1, 2, 3, 0))));
        }
        return b.body().substr(1);
    }

    // Inline, so the one definition sits in the class. Each new fixture overwrites it, which is
    // enough because gtest runs the tests of a process one after another.
    static inline LumoDeserializer* s_current = nullptr;

    // The order of the members from here on is part of the wiring. The first are built first and
    // destroyed last, so memory and error recording cover all the others, m_sendWriter is built
    // over m_sent, and m_viewers over m_sendWriter.
    tqTestMemory m_memory;
    tqRecordingError m_errors;
    Log m_log;
    std::ostringstream m_pending;
    // Tells an entry in progress from none at all. An empty stream would not do, since it cannot
    // be told from an entry with empty text.
    bool m_hasPending = false;
    int m_lines = 0;
    tqLumoImmLine m_lastLine = {};
    tqUint32 m_lastLineTag = 0;
    tqArray<char> m_sent;
    tqArrayStreamWriter m_sendWriter;
    tqLumoPluginHandler m_viewers;
    tqLumoDisplayHandler m_display;
    FakeStatsHandler m_perf;
    FakeStatsHandler m_mem;
    tqLumoCameraList m_cameras;
    tqLumoTextCallbacks m_text;
    tqLumoListCallbacks m_lists;
    // Owned by the fixture and replaced by renew(), so a pointer to it must not be kept across a
    // renewal.
    tqLumoInspectHandler* m_inspect = nullptr;
    tqLumoDeserializer* m_deserializer;
};

// The well-formed packet of each recognised command, as a server sends it.
struct CommandPacket
{
    // A label for failure messages that is also compared with the table of expectations, so both
    // lists have to use the same names in the same order.
    const char* name;
    std::string packet;
};

std::vector<CommandPacket> commandPackets(const std::string& oneAabb)
{
    // Each packet is a 32-bit length, the command byte and the payload, so the command is at
    // offset 4. Several tests rely on the values: tags are 1 to 4, the id 0x500000001 has 1 in its
    // low 32 bits, and the inspected object names class 99, which no packet here describes.
    return {
        {"step", tqLumoPacketBuilder(0x00).f32(20).packet()},
        {"add", tqLumoPacketBuilder(0x01).raw(oneAabb).transform(5, 0, 0).u64(7).u32(1).packet()},
        {"transform", tqLumoPacketBuilder(0x02).transform(6, 0, 0).u64(7).u32(1).packet()},
        {"color", tqLumoPacketBuilder(0x03).u32(0xFF112233).u64(7).u32(1).packet()},
        {"remove", tqLumoPacketBuilder(0x04).u64(7).u32(1).packet()},
        {"geometry+transform",
         tqLumoPacketBuilder(0x05).raw(oneAabb).transform(1, 0, 0).u32(0xFF00FF00).u32(2).packet()},
        {"geometry", tqLumoPacketBuilder(0x06).raw(oneAabb).u32(0xFF00FF00).u32(2).packet()},
        {"point", tqLumoPacketBuilder(0x07).vec3(1, 2, 3).u32(0xFFFF0000).u32(3).packet()},
        {"line", tqLumoPacketBuilder(0x08).vec3(1, 2, 3).vec3(4, 5, 6).u32(0xFF0000FF).u32(3).packet()},
        {"text", tqLumoPacketBuilder(0x09).str16("hello").u32(0xFFFFFFFF).u32(4).packet()},
        {"monitor", tqLumoPacketBuilder(0x0A).u32(3).raw("abc").packet()},
        {"camera", tqLumoPacketBuilder(0x0D)
                       .vec3(1, 2, 3)
                       .vec3(4, 5, 6)
                       .vec3(0, 0, 1)
                       .f32(0.5f)
                       .f32(500)
                       .f32(60)
                       .str16("Main")
                       .packet()},
        {"memory", tqLumoPacketBuilder(0x0F).u32(2).raw("mm").packet()},
        {"3dtext",
         tqLumoPacketBuilder(0x11).str16("hi").u32(0xFF000001).u32(4).f32(1).f32(2).f32(3).packet()},
        {"record", tqLumoPacketBuilder(0x12)
                       .u32(1)
                       .u32(10)
                       .u32(11)
                       .u32(1)
                       .u32(2)
                       .vec3(1, 2, 3)
                       .u32(1)
                       .str16("s")
                       .u32(1)
                       .transform(0, 9, 0)
                       .u32(1)
                       .u32(5)
                       .u32(1)
                       .u32(6)
                       .packet()},
        {"named",
         tqLumoPacketBuilder(0x13).u32(2).u64(0x500000001ull).str16("one").u64(2).str16("two").packet()},
        {"inspect layout", tqLumoPacketBuilder(0x20).u64(99).u8(4).u8(1).u8(0).u8(1).packet()},
        {"inspect added", tqLumoPacketBuilder(0x21).u64(5).u64(99).packet()},
        {"inspect removed", tqLumoPacketBuilder(0x22).u64(5).packet()},
        {"inspect data", tqLumoPacketBuilder(0x24).u64(5).u64(99).u32(0).u32(0).u32(4).raw("data").packet()},
        {"version", tqLumoPacketBuilder(0x90).i32(4510).i32(4510).str16("Linux").packet()},
        {"viewer registered", tqLumoPacketBuilder(0xC0).u32(5).str16("Shapes").packet()},
        {"viewer reset", tqLumoPacketBuilder(0xC1).u32(6).packet()},
        {"snapshot", tqLumoPacketBuilder(0xD0).u8(4).u8(1).u8(0).u8(1).u32(3).raw("abc").packet()},
    };
}

// Runs each of the packets in live, indexing and playback mode and compares the log, the immediate
// lines, the frame count and the bytes sent. Every cell starts from the same state, so no row
// depends on the one before it.
TEST_F(LumoDeserializer, EveryCommandInEveryMode)
{
    const std::string oneAabb = aabbList(1);
    tqArray<tqVector4> wireframe;
    tqDisplayAABB(tqVector4(0, 0, 0, 0), tqVector4(1, 2, 3, 0)).getWireframeGeometry(wireframe);
    // The wireframe holds two points per line. The number is computed from the geometry and not
    // written down, so the rows stay right if the box is drawn with other lines.
    const int aabbLines = wireframe.getSize() / 2;
    ASSERT_GT(aabbLines, 0);

    // An empty log in a mode means that the command is read but reaches no logging callback there.
    // It still has to return 0.
    struct Row
    {
        const char* name;
        Log live;
        Log indexing;
        Log playback;
        int lines; // immediate lines in live and playback (indexing skips them)
    };
    // These logs are the same in all three modes, so they are written once and used for each
    // column.
    const Log camera = {"camera+ Main"};
    const Log record = {"record p10:11 v2:1,2,3,0 ss t9 a5 b6"};
    const Log named = {"named 1=one 2=two"};
    const Log version = {"version Linux 4510 4510"};
    const Log registered = {"registered 5 Shapes"};
    const Log reset = {"active 6"};
    // Live mode applies everything at once. Indexing adds geometry under its display id without
    // showing it and skips the immediate drawing and statistics. Playback does nothing for add,
    // transform and remove, which replayFrames() handles from the records. The colour in the
    // indexing and playback columns only reports its tag, because no record exists for id 7.
    // "active" appears once for a tag not seen before, and each cell starts with none seen.
    const Row rows[] = {
        {"step", {"step 20"}, {"step 20"}, {"step 20"}, 0},
        // Frame count 2 while indexing: the display id is 7 + 2 x 256.
        {"add", {"add 7 1 n1 x5 type3", "show 7"}, {"add 519 1 n1 x5 type3"}, {}, 0},
        {"transform", {"transform 7 1 x6"}, {}, {}, 0},
        {"color", {"active 1", "color 7 1 ff112233"}, {"active 1"}, {"active 1"}, 0},
        {"remove", {"hide 7", "remove 7 1"}, {}, {}, 0},
        {"geometry+transform", {"active 2"}, {}, {"active 2"}, aabbLines},
        {"geometry", {"active 2"}, {}, {"active 2"}, aabbLines},
        {"point", {"point 3 1,2,3 ffff0000"}, {}, {"active 3", "point 3 1,2,3 ffff0000"}, 0},
        {"line", {}, {}, {"active 3"}, 1},
        {"text", {"text hello ffffffff"}, {}, {"active 4", "text hello ffffffff"}, 0},
        {"monitor", {"perf abc"}, {}, {"perf abc"}, 0},
        {"camera", camera, camera, camera, 0},
        {"memory", {"mem mm"}, {}, {"mem mm"}, 0},
        {"3dtext", {"3dtext hi ff000001 1,2,3"}, {}, {"active 4", "3dtext hi ff000001 1,2,3"}, 0},
        {"record", record, record, record, 0},
        {"named", named, named, named, 0},
        {"inspect layout", {}, {}, {}, 0},
        {"inspect added", {"object 5 99 1"}, {"object 5 99 1"}, {"object 5 99 1"}, 0},
        {"inspect removed", {"object 5 0 0"}, {"object 5 0 0"}, {"object 5 0 0"}, 0},
        // Class 99 has not been described yet: the object waits for it.
        {"inspect data", {}, {}, {}, 0},
        {"version", version, version, version, 0},
        {"viewer registered", registered, registered, registered, 0},
        {"viewer reset", reset, reset, reset, 0},
        {"snapshot", {"snapshot 4101 abc"}, {"snapshot 4101 abc"}, {"snapshot 4101 abc"}, 0},
    };
    const std::vector<CommandPacket> packets = commandPackets(oneAabb);
    // The rows are matched to the packets by position, so the sizes are compared first and then
    // the names of each pair.
    ASSERT_EQ(packets.size(), sizeof(rows) / sizeof(rows[0]));

    const tqUint32 modes[] = {tqLumoDeserializer::MODE_LIVE, tqLumoDeserializer::MODE_MOVIE_INDEXING,
                              tqLumoDeserializer::MODE_MOVIE_PLAYBACK};
    for (size_t i = 0; i < packets.size(); ++i)
    {
        const Row& row = rows[i];
        ASSERT_STREQ(packets[i].name, row.name);
        for (tqUint32 mode : modes)
        {
            // A fresh deserializer for each cell: no records, no tags seen, a known remote.
            renew();
            // The handshake is made in live mode before the mode under test is set, so each cell
            // knows the same remote version. Without one the statistics rows would stay empty, as
            // they need at least version 3000.
            m_deserializer->m_mode = tqLumoDeserializer::MODE_LIVE;
            handshake();
            m_deserializer->m_mode = mode;
            // Set after the handshake and before the packet, since indexing works the frame into
            // the display id: 7 + 2 x 256 = 519.
            m_deserializer->m_frameCount = 2;
            // renew() keeps these handlers. Without clearing them, the camera would be logged as
            // an update instead of "camera+" from the second mode on, and viewer 5 would already
            // be registered and give no entry.
            m_cameras.clear();
            m_viewers.clearRegisteredViewers();
            m_lines = 0;
            takeSent();

            EXPECT_EQ(process(packets[i].packet), 0) << row.name << " mode " << mode;
            const Log& expected =
                mode == tqLumoDeserializer::MODE_LIVE
                    ? row.live
                    : (mode == tqLumoDeserializer::MODE_MOVIE_INDEXING ? row.indexing : row.playback);
            EXPECT_EQ(takeLog(), expected) << row.name << " mode " << mode;
            EXPECT_EQ(m_lines, mode == tqLumoDeserializer::MODE_MOVIE_INDEXING ? 0 : row.lines)
                << row.name << " mode " << mode;
            // The step moves the count from 2 to 3, and no other command may touch it.
            EXPECT_EQ(m_deserializer->m_frameCount, std::string(row.name) == "step" ? 3 : 2) << row.name;
            // Only a reset sends anything: the viewer is asked for again.
            const std::string sent = takeSent();
            // The expected message is command 0xC2 and the viewer id 6 as four little-endian
            // bytes. The length 5 is given because the literal contains zeros, at which it would
            // otherwise end after two bytes.
            EXPECT_EQ(sent, std::string(row.name) == "viewer reset" ? std::string("\xC2\x06\0\0\0", 5) : "")
                << row.name << " mode " << mode;
        }
    }
}

TEST_F(LumoDeserializer, UnrecognisedCommandsBeforeAndAfterTheHandshake)
{
    // Bytes from the gaps between the known commands and from both sides of the known groups. None
    // of them may be read as a neighbour.
    const tqUint8 unknown[] = {0x0B, 0x0C, 0x0E, 0x10, 0x14, 0x1F, 0x23, 0x25, 0x8F, 0x91,
                               0xB0, 0xBF, 0xC2, 0xC3, 0xCF, 0xD1, 0xE0, 0xF0, 0xFF};
    // The first round runs with no version known, the second after the handshake at the end of the
    // first. The result of processing is 1 in both, and only the reporting differs.
    for (int round = 0; round < 2; ++round)
    {
        for (tqUint32 mode : {0u, 1u, 2u, 3u})
        {
            m_deserializer->m_mode = mode;
            for (tqUint8 command : unknown)
            {
                // Tried with a payload and then with the command byte alone, so the result cannot
                // depend on what follows the command.
                EXPECT_EQ(process(tqLumoPacketBuilder(command).u32(1).u32(2).u64(3).packet()), 1)
                    << int(command) << " mode " << mode;
                EXPECT_EQ(process(tqLumoPacketBuilder(command).packet()), 1) << int(command);
            }
        }
        EXPECT_TRUE(takeLog().empty());
        // Before the handshake an unknown command refuses the server; afterwards it is ignored.
        tqLumoClearLastError();
        // The report returns true and sets the error text while the remote version is still
        // unknown. The last error is cleared before it, so text left by the first round cannot
        // satisfy the second.
        EXPECT_EQ(tqLumoReportProtocolResult(1, m_deserializer->m_remoteVersion,
                                             m_deserializer->m_remoteMinimumCompatible),
                  round == 0);
        EXPECT_EQ(std::string(tqLumoGetLastError()).find("has not supplied any version information") !=
                      std::string::npos,
                  round == 0);
        // The loop leaves mode 3 behind, so live mode is restored before the handshake that
        // prepares the next round.
        m_deserializer->m_mode = tqLumoDeserializer::MODE_LIVE;
        handshake();
    }
}

TEST_F(LumoDeserializer, EveryOtherCommandByteIsUnrecognised)
{
    const tqUint8 known[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0D,
                             0x0F, 0x11, 0x12, 0x13, 0x20, 0x21, 0x22, 0x24, 0x90, 0xC0, 0xC1, 0xD0};
    m_deserializer->m_mode = tqLumoDeserializer::MODE_LIVE;
    handshake();
    // The counter is an int because a tqUint8 would wrap from 255 to 0 and the loop would not end.
    for (int command = 0; command < 256; ++command)
    {
        const bool isKnown =
            std::find(std::begin(known), std::end(known), tqUint8(command)) != std::end(known);
        // A payload too short for any known command: known ones take no effect and give 0.
        EXPECT_EQ(process(tqLumoPacketBuilder(tqUint8(command)).u8(1).packet()), isKnown ? 0 : 1) << command;
    }
}

// Cuts each packet at every possible place and checks that nothing of it was applied. A command
// therefore has to read its whole payload before it changes any state, and the step is the one
// exception.
TEST_F(LumoDeserializer, TruncatedPayloadsTakeNoEffect)
{
    // Two geometries instead of one, so that some cuts fall after a complete first geometry and
    // before the end of the list.
    const std::vector<CommandPacket> packets = commandPackets(aabbList(2));
    for (tqUint32 mode : {1u, 2u, 3u})
    {
        for (const CommandPacket& p : packets)
        {
            // The length field is removed here and written anew for each cut by frame(). The
            // packet is thus well formed for its size and only the payload is too short, which is
            // another case than a block shorter than its length field.
            const std::string body = p.packet.substr(4);
            // Starts at 1, so the command byte is always there, and ends one byte before the
            // complete body.
            for (size_t n = 1; n < body.size(); ++n)
            {
                renew();
                m_deserializer->m_mode = tqLumoDeserializer::MODE_LIVE;
                handshake();
                m_deserializer->m_mode = mode;
                m_cameras.clear();
                m_viewers.clearRegisteredViewers();
                m_lines = 0;
                takeSent();

                const std::string packet = tqLumoPacketBuilder::frame(body.substr(0, n));
                EXPECT_EQ(process(packet), 0) << p.name << " cut to " << n << " mode " << mode;
                const bool step = std::string(p.name) == "step";
                // The deserializer is new for each cut, so a step brings the count to exactly 1.
                EXPECT_EQ(m_deserializer->m_frameCount, step ? 1 : 0) << p.name << " " << n;
                // A step too short for its time still ends the frame.
                EXPECT_EQ(takeLog(), step ? Log({"step 16.6666"}) : Log())
                    << p.name << " cut to " << n << " mode " << mode;
                EXPECT_EQ(m_lines, 0) << p.name << " " << n;
                EXPECT_TRUE(takeSent().empty()) << p.name << " " << n;
                EXPECT_EQ(m_deserializer->getMovieRecords().getSize(), 0) << p.name << " " << n;
                EXPECT_EQ(m_cameras.getNumCameras(), 0) << p.name << " " << n;
                // These are the tags that the packets carry. A cut packet must not mark its tag as
                // seen, or the complete one after it would no longer report the tag.
                for (tqUint32 tag = 1; tag <= 4; ++tag)
                {
                    EXPECT_FALSE(m_deserializer->isTagSeen(tag)) << p.name << " " << n;
                }
                EXPECT_EQ(m_deserializer->m_remoteVersion, 4510);
                // The immediate buffers did not change either.
                m_display.stepImmediate();
                // Immediate drawing collects in a buffer that is not the current one. Only after
                // the swap would a point or line from a cut packet become visible here.
                EXPECT_EQ(m_display.getCurrentPoints().getSize(), 0) << p.name << " " << n;
                EXPECT_EQ(m_display.getCurrentLines().getSize(), 0) << p.name << " " << n;
            }
        }
    }
}

// The commands of a fixed size take every field from its place, and bytes a packet has past them are
// left alone, as a packet from a newer server may have.
TEST_F(LumoDeserializer, FixedSizeCommandsReadEveryFieldAndNothingPastThem)
{
    // Takes the place of the logging callback so that the complete transform can be compared. The
    // log text has only its x translation.
    struct Seen
    {
        tqTransform transform;
        tqUint64 id = 0;
        tqUint32 tag = 0;
    } seen;
    // The user pointer is a local of this test and not the fixture, so the callback casts to Seen
    // and may only run while the test body does.
    m_display.m_updateTransform = {[](const tqTransform* t, tqUint64 id, tqUint32 tag, void* user)
                                   {
                                       Seen* s = static_cast<Seen*>(user);
                                       s->transform = *t;
                                       s->id = id;
                                       s->tag = tag;
                                   },
                                   &seen};
    m_deserializer->m_mode = tqLumoDeserializer::MODE_LIVE;
    // A quarter turn about z: x goes to y, y to -x.
    const float half = 0.70710678f;
    // The quaternion (0, 0, half, half) has 2 x half x half = 1 as its sine and 1 - 2 x half x
    // half = 0 as its cosine. Column 0 is the image of x, so it is (0, 1, 0), and column 1 is the
    // image of y, (-1, 0, 0).
    const float columns[3][4] = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}};
    // The first round ends exactly at the last field, the second has three bytes more. Both have
    // to give the same values.
    for (const std::string& past : {std::string(), std::string("\x01\x02\x03", 3)})
    {
        const std::string transform = tqLumoPacketBuilder(0x02)
                                          .transform(1.5f, -2, 3, 0, 0, half, half)
                                          .u64(0x0102030405060708ull)
                                          .u32(0x90A0B0C0u)
                                          .raw(past)
                                          .packet();
        EXPECT_EQ(process(transform), 0);
        // All bytes of the id and of the tag differ, so a field read from the wrong offset, in the
        // wrong byte order or with its halves swapped gives another number.
        EXPECT_EQ(seen.id, 0x0102030405060708ull);
        EXPECT_EQ(seen.tag, 0x90A0B0C0u);
        const tqVector4& t = seen.transform.getTranslation();
        EXPECT_EQ(t.m_quad[0], 1.5f);
        EXPECT_EQ(t.m_quad[1], -2.0f);
        EXPECT_EQ(t.m_quad[2], 3.0f);
        // The fourth component is not in the packet. The deserializer has to set it to 1.
        EXPECT_EQ(t.m_quad[3], 1.0f);
        for (int c = 0; c < 3; ++c)
        {
            for (int r = 0; r < 4; ++r)
            {
                // The rotation is computed from the quaternion and may be off by rounding, so it
                // is compared with a tolerance. The translation is passed through and has to match
                // exactly.
                EXPECT_NEAR(seen.transform.getRotation().getColumn(c).m_quad[r], columns[c][r], 1e-6f)
                    << c << "," << r;
            }
        }

        m_lines = 0;
        EXPECT_EQ(process(tqLumoPacketBuilder(0x08)
                              .vec3(1, 2, 3)
                              .vec3(4, 5, 6)
                              .u32(0xFF0000FFu)
                              .u32(7)
                              .raw(past)
                              .packet()),
                  0);
        ASSERT_EQ(m_lines, 1);
        const tqLumoImmLine& l = m_lastLine;
        EXPECT_EQ(std::vector<float>({l.m_startX, l.m_startY, l.m_startZ, l.m_endX, l.m_endY, l.m_endZ}),
                  std::vector<float>({1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(l.m_color, 0xFF0000FFu);
        EXPECT_EQ(m_lastLineTag, 7u);

        takeLog();
        EXPECT_EQ(
            process(tqLumoPacketBuilder(0x07).vec3(-1, 0.5f, 8).u32(0xFFFF0000u).u32(3).raw(past).packet()),
            0);
        EXPECT_EQ(takeLog(), Log({"point 3 -1,0.5,8 ffff0000"}));
    }
}

TEST_F(LumoDeserializer, CountsBeyondThePacketAllocateNothing)
{
    m_deserializer->m_mode = tqLumoDeserializer::MODE_LIVE;
    handshake();
    // Each packet claims more elements or characters than it has, and the 0x12 packets do so in a
    // different list each time. Some counts also overflow when multiplied: 0x40000000 entries of
    // four bytes are 2^32 bytes, which is 0 in 32 bits, so the comparison with the bytes left has
    // to hold without wrapping.
    const std::string packets[] = {
        tqLumoPacketBuilder(0x01).u32(0xFFFFFFFF).raw(aabbList(1).substr(4)).packet(),
        tqLumoPacketBuilder(0x06).u32(0x10000000).u32(1).u32(2).packet(),
        tqLumoPacketBuilder(0x09).u16(0xFFFF).raw("short").u32(1).u32(2).packet(),
        tqLumoPacketBuilder(0x12).u32(0x7FFFFFFF).u32(1).u32(2).packet(),
        tqLumoPacketBuilder(0x12).u32(0).u32(0x0FFFFFFF).packet(),
        tqLumoPacketBuilder(0x12).u32(0).u32(0).u32(0xFFFFFFFF).str16("a").packet(),
        tqLumoPacketBuilder(0x12).u32(0).u32(0).u32(0).u32(0x0FFFFFFF).packet(),
        tqLumoPacketBuilder(0x12).u32(0).u32(0).u32(0).u32(0).u32(0x40000000).u32(5).packet(),
        tqLumoPacketBuilder(0x13).u32(0xFFFFFFFF).u64(1).str16("x").packet(),
        tqLumoPacketBuilder(0xC0).u32(1).u16(60000).raw("abc").packet(),
        tqLumoPacketBuilder(0x90).i32(4510).i32(4510).u16(40000).raw("Linux").packet(),
    };
    for (const std::string& packet : packets)
    {
        const tqSystemMallocFunction previous = tqMemory::s_systemMalloc;
        // Static because a lambda used as a plain function pointer cannot capture. Both are
        // assigned again for each packet, so one packet's largest request does not count for the
        // next.
        static tqInt32 largest;
        static tqSystemMallocFunction inner;
        largest = 0;
        inner = previous;
        tqMemory::s_systemMalloc = [](tqInt32 size, tqInt32 alignment) -> void*
        {
            largest = size > largest ? size : largest;
            return inner(size, alignment);
        };
        EXPECT_EQ(process(packet), 0) << int(tqUint8(packet[4]));
        // Has to be restored before the next round. Otherwise previous and then inner would be the
        // lambda itself, and its first allocation would call itself without end.
        tqMemory::s_systemMalloc = previous;
        // The limit is 1 MiB, far above what these short packets need and far below what their
        // counts ask for, so small working allocations pass.
        EXPECT_LT(largest, 1 << 20) << int(tqUint8(packet[4]));
        EXPECT_EQ(takeLog(), Log()) << int(tqUint8(packet[4]));
    }
    // The last packet is a handshake whose platform text is cut short. The version is still the
    // one stored by the handshake at the start.
    EXPECT_EQ(m_deserializer->m_remoteVersion, 4510);
}

TEST_F(LumoDeserializer, LengthFieldsThatTheBlockCannotHold)
{
    // Length 0 has no command byte (its length field still counts); a block shorter than its length
    // field says is not a packet.
    EXPECT_EQ(process(std::string(4, '\0')), 1);
    // The overload without a size takes the length from the packet alone. It gives the same result
    // as the one with a block size, and both add the four bytes of the length field, which makes
    // the 8 below.
    EXPECT_EQ(m_deserializer->processPacket(reinterpret_cast<const tqUint8*>(std::string(4, '\0').data())),
              1);
    EXPECT_EQ(m_deserializer->m_currentFrameBytes, 8);
    // The bytes are the little-endian length 0x80000001, which is negative as a signed 32-bit
    // number. It is refused before anything is counted, so the frame bytes stay at 8.
    EXPECT_EQ(m_deserializer->processPacket(reinterpret_cast<const tqUint8*>("\x01\x00\x00\x80")), 1);
    EXPECT_EQ(m_deserializer->m_currentFrameBytes, 8);
    const std::string step = tqLumoPacketBuilder(0x00).f32(20).packet();
    // One byte less than the length field asks for, then a block of three bytes that cannot even
    // hold the length field, then no block. None of them may end a frame, which the count of 0
    // confirms.
    EXPECT_EQ(m_deserializer->processPacket(step.data(), tqInt32(step.size()) - 1), 1);
    EXPECT_EQ(m_deserializer->processPacket(step.data(), 3), 1);
    EXPECT_EQ(m_deserializer->processPacket(nullptr), 1);
    EXPECT_EQ(m_deserializer->m_frameCount, 0);
    // Extra bytes behind a packet are not read as part of it.
    EXPECT_EQ(m_deserializer->processPacket(reinterpret_cast<const tqUint8*>((step + "junk").data())), 0);
    EXPECT_EQ(m_deserializer->m_frameCount, 1);
}

TEST_F(LumoDeserializer, StepsKeepTheClock)
{
    // The added time is the sent one only if it is above a tiny threshold that lies between
    // 0.0000009 and 0.000002. Zero, negative, smaller or missing times count as 16.6666, so the
    // clock moves on with every one of these steps.
    struct Case
    {
        std::string packet;
        float added;
    } cases[] = {
        {tqLumoPacketBuilder(0x00).f32(20).packet(), 20.0f},
        {tqLumoPacketBuilder(0x00).f32(0).packet(), 16.6666f},
        {tqLumoPacketBuilder(0x00).f32(-3).packet(), 16.6666f},
        {tqLumoPacketBuilder(0x00).f32(0.0000009f).packet(), 16.6666f},
        {tqLumoPacketBuilder(0x00).f32(0.000002f).packet(), 0.000002f},
        {tqLumoPacketBuilder(0x00).u8(1).u8(2).packet(), 16.6666f}, // too short for its time
        {tqLumoPacketBuilder(0x00).packet(), 16.6666f},
    };
    float time = 0;
    int frames = 0;
    for (const Case& c : cases)
    {
        // The point gives the frame some bytes, so the check for 0 after the step shows that the
        // step cleared them.
        EXPECT_EQ(process(tqLumoPacketBuilder(0x07).vec3(0, 0, 0).u32(0).u32(0).packet()), 0);
        EXPECT_EQ(process(c.packet), 0);
        // Summed in the same order and precision as the clock, so the two stay comparable after
        // seven steps.
        time += c.added;
        ++frames;
        EXPECT_FLOAT_EQ(m_deserializer->m_continuousTime, time);
        EXPECT_EQ(m_deserializer->m_frameCount, frames);
        EXPECT_EQ(m_deserializer->m_currentFrameBytes, 0);
        // Formatted by a stream with default settings, as the step callback does, so that 0.000002
        // becomes the same "2e-06" in both.
        std::ostringstream expected;
        expected << "step " << c.added;
        EXPECT_EQ(takeLog(), Log({expected.str()}));
    }
    // Frame bytes count every packet with its length field, until the next step.
    process(tqLumoPacketBuilder(0x07).vec3(0, 0, 0).u32(0).u32(0).packet());
    process(tqLumoPacketBuilder(0xFF).packet());
    // The point has 4 bytes of length, 1 of command, 12 of position and 4 each for colour and tag,
    // which is 25. The unrecognised command has only its length field and command byte, 5, and
    // counts as well.
    EXPECT_EQ(m_deserializer->m_currentFrameBytes, 25 + 5);

    // The count wraps instead of overflowing.
    m_deserializer->m_frameCount = 0x7FFFFFFF;
    process(tqLumoPacketBuilder(0x00).f32(1).packet());
    EXPECT_EQ(m_deserializer->m_frameCount, tqInt32(0x80000000u));

    // A time that is not a number stays as sent.
    process(tqLumoPacketBuilder(0x00).f32(std::nanf("")).packet());
    // Every ordered comparison with NaN is false, so the value is not replaced by the default
    // time, and adding it turns the whole clock into NaN.
    EXPECT_TRUE(std::isnan(m_deserializer->m_continuousTime));
}

// Points and lines are collected in one buffer while the other is current. The first step makes
// the drawn ones current, and the second, with nothing drawn since, leaves an empty buffer.
TEST_F(LumoDeserializer, StepSwapsTheImmediateBuffers)
{
    m_deserializer->m_mode = tqLumoDeserializer::MODE_LIVE;
    process(tqLumoPacketBuilder(0x07).vec3(1, 0, 0).u32(1).u32(0).packet());
    process(tqLumoPacketBuilder(0x08).vec3(1, 0, 0).vec3(2, 0, 0).u32(1).u32(0).packet());
    EXPECT_EQ(m_display.getCurrentPoints().getSize(), 0);
    process(tqLumoPacketBuilder(0x00).f32(16).packet());
    EXPECT_EQ(m_display.getCurrentPoints().getSize(), 1);
    EXPECT_EQ(m_display.getCurrentLines().getSize(), 1);
    process(tqLumoPacketBuilder(0x00).f32(16).packet());
    EXPECT_EQ(m_display.getCurrentPoints().getSize(), 0);
}

TEST_F(LumoDeserializer, HandshakeStoresTheRemoteAndSetsPlatformFlags)
{
    // Before a handshake both versions are -1 and the platform is empty, which is the state that
    // the cut handshake below must leave as it is.
    EXPECT_EQ(m_deserializer->m_remoteVersion, -1);
    EXPECT_EQ(m_deserializer->m_remoteMinimumCompatible, -1);
    EXPECT_STREQ(m_deserializer->m_platformString.cString(), "");

    // A payload that ends early changes nothing and gives 0.
    EXPECT_EQ(process(tqLumoPacketBuilder(0x90).i32(4511).i32(4600).u16(5).raw("PS").packet()), 0);
    EXPECT_EQ(m_deserializer->m_remoteVersion, -1);
    EXPECT_TRUE(takeLog().empty());

    // The client is version 4510 and accepts servers from 2300. Version 4511 with minimum 4510 is
    // newer but usable, 2. With minimum 4600 the server refuses this client, 4. Version 2299 is
    // too old, 4, and 2300 is just old enough, 3.
    struct Case
    {
        tqInt32 version;
        tqInt32 minimum;
        const char* platform;
        tqInt32 result;
        bool bigEndian;
        bool pointers64;
        tqUint32 ps2;
    } cases[] = {
        {4510, 4510, "Win32", 0, false, false, 0}, {4511, 4510, "PS3_32", 2, true, false, 0},
        {4511, 4600, "Xbox", 4, false, false, 0},  {2299, 0, "PS2 PS3", 4, false, false, 1},
        {2300, 0, "PS3_64", 3, true, true, 0},
    };
    for (const Case& c : cases)
    {
        // Each case has its own statistics handlers, because a handshake can set their flags but
        // does not clear them. Shared ones would carry the flags of an earlier platform.
        FakeStatsHandler perf("perf", &m_log);
        FakeStatsHandler mem("mem", &m_log);
        tqLumoDeserializer d(&m_viewers, &m_display, &perf, &mem, &m_cameras, &m_text, nullptr, &m_lists);
        // A value that no handshake stores, so the check below shows that the flag is written for
        // every platform and not only set for one.
        g_lumoRemoteIsPS2 = 7;
        EXPECT_EQ(
            d.processPacket(
                tqLumoPacketBuilder(0x90).i32(c.version).i32(c.minimum).str16(c.platform).packet().data(),
                64),
            c.result)
            << c.platform;
        // The versions and the platform are stored even when the result is 4. Refusing the server
        // is left to whoever reads the result.
        EXPECT_EQ(d.m_remoteVersion, c.version);
        EXPECT_EQ(d.m_remoteMinimumCompatible, c.minimum);
        EXPECT_STREQ(d.m_platformString.cString(), c.platform);
        EXPECT_EQ(g_lumoRemoteIsPS2, c.ps2) << c.platform;
        for (FakeStatsHandler* h : {&perf, &mem})
        {
            EXPECT_EQ(h->isRemoteBigEndian(), c.bigEndian) << c.platform;
            EXPECT_EQ(h->hasRemote64BitPointers(), c.pointers64) << c.platform;
        }
        // A later handshake overwrites the versions but never clears the handlers' flags.
        EXPECT_EQ(
            d.processPacket(tqLumoPacketBuilder(0x90).i32(4510).i32(1).str16("Win32").packet().data(), 64),
            0);
        EXPECT_EQ(d.m_remoteMinimumCompatible, 1);
        EXPECT_EQ(perf.isRemoteBigEndian(), c.bigEndian);
        // Unlike the flags of the handlers, this global follows the latest handshake and goes back
        // to 0.
        EXPECT_EQ(g_lumoRemoteIsPS2, 0u);
    }

    // The callback hears every handshake unless the application suppressed it.
    EXPECT_EQ(process(tqLumoPacketBuilder(0x90).i32(4510).i32(4510).str16("").packet()), 0);
    EXPECT_EQ(takeLog(), Log({"version  4510 4510"}));
    // Suppressing the callback affects only the callback. The result is still 3 and the version is
    // still stored.
    g_lumoSuppressVersionCallback = 1;
    EXPECT_EQ(process(tqLumoPacketBuilder(0x90).i32(4509).i32(4510).str16("A").packet()), 3);
    EXPECT_TRUE(takeLog().empty());
    EXPECT_EQ(m_deserializer->m_remoteVersion, 4509);
    g_lumoSuppressVersionCallback = 0;
    // A callback without a function is skipped, and the handshake goes on as usual.
    m_deserializer->m_version.m_function = nullptr;
    EXPECT_EQ(process(tqLumoPacketBuilder(0x90).i32(4510).i32(4510).str16("B").packet()), 0);
}

// The statistics commands are recognised at any time and return 0, but their payload reaches the
// handlers only if the known remote version is at least 3000. An unknown version is -1 and so
// falls below the limit, as does 2900, although the handshake accepts that server.
TEST_F(LumoDeserializer, StatisticsNeedARemoteOfVersion3000)
{
    m_deserializer->m_mode = tqLumoDeserializer::MODE_LIVE;
    const std::string monitor = tqLumoPacketBuilder(0x0A).u32(1).raw("x").packet();
    const std::string memory = tqLumoPacketBuilder(0x0F).u32(1).raw("y").packet();
    EXPECT_EQ(process(monitor), 0); // no version yet
    handshake(2900);
    EXPECT_EQ(process(monitor), 0);
    EXPECT_EQ(process(memory), 0);
    EXPECT_TRUE(takeLog().empty());
    process(tqLumoPacketBuilder(0x90).i32(3000).i32(2300).str16("Win32").packet());
    takeLog();
    EXPECT_EQ(process(monitor), 0);
    EXPECT_EQ(process(memory), 0);
    EXPECT_EQ(takeLog(), Log({"perf x", "mem y"}));
}

TEST_F(LumoDeserializer, ListsAndTextsAreCutAndOwnedByTheirCallbacks)
{
    m_deserializer->m_mode = tqLumoDeserializer::MODE_LIVE;
    // The two lengths lie on either side of the limit for names. The 5000 characters of a display
    // text arrive complete, while names and strings in lists are cut to 511.
    const std::string longText(5000, 't');
    const std::string name600(600, 'n');
    EXPECT_EQ(process(tqLumoPacketBuilder(0x09).str16(longText).u32(1).u32(0).packet()), 0);
    EXPECT_EQ(process(tqLumoPacketBuilder(0x09).str16("").u32(1).u32(0).packet()), 0);
    EXPECT_EQ(process(tqLumoPacketBuilder(0x13).u32(1).u64(0xABCDEF0012345678ull).str16(name600).packet()),
              0);
    EXPECT_EQ(process(tqLumoPacketBuilder(0x13).u32(0).packet()), 0);
    EXPECT_EQ(process(tqLumoPacketBuilder(0x12)
                          .u32(2)
                          .u32(1)
                          .u32(2)
                          .u32(3)
                          .u32(4)
                          .u32(1)
                          .u32(9)
                          .vec3(-1, -2, -3)
                          .u32(2)
                          .str16(name600)
                          .str16("")
                          .u32(2)
                          .transform(0, 1, 0)
                          .transform(0, 2, 0)
                          .u32(0)
                          .u32(3)
                          .u32(7)
                          .u32(8)
                          .u32(9)
                          .packet()),
              0);
    const Log log = takeLog();
    // The entries are indexed below, so the test has to stop here if one is missing.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0], "text " + longText + " 1");
    EXPECT_EQ(log[1], "text  1");
    // Only the low 32 bits of the 64-bit id are passed on: 0x12345678 is 305419896.
    EXPECT_EQ(log[2], "named 305419896=" + std::string(511, 'n'));
    EXPECT_EQ(log[3], "named");
    // The packet orders the parts as pairs, vectors, strings, transforms and the two id lists. The
    // first id list is empty here, so no "a" appears, and the second string is empty, so its "s"
    // stands alone. The vectors get 0 as their fourth component.
    EXPECT_EQ(log[4], "record p1:2 p3:4 v9:-1,-2,-3,0 s" + std::string(511, 'n') + " s t1 t2 b7 b8 b9");

    // Without callbacks nothing is read or made.
    m_lists.m_namedIdList.m_function = nullptr;
    m_lists.m_structuredRecord.m_function = nullptr;
    m_text.m_text.m_function = nullptr;
    EXPECT_EQ(process(tqLumoPacketBuilder(0x13).u32(1).u64(1).str16("a").packet()), 0);
    EXPECT_EQ(process(tqLumoPacketBuilder(0x12).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).packet()), 0);
    EXPECT_EQ(process(tqLumoPacketBuilder(0x09).str16("a").u32(1).u32(0).packet()), 0);
    EXPECT_TRUE(takeLog().empty());
}

TEST_F(LumoDeserializer, CameraRecordsNearAndFarAndCutsTheName)
{
    const std::string name300(300, 'c');
    EXPECT_EQ(process(tqLumoPacketBuilder(0x0D)
                          .vec3(1, 2, 3)
                          .vec3(4, 5, 6)
                          .vec3(7, 8, 9)
                          .f32(0.25f)
                          .f32(800)
                          .f32(70)
                          .str16(name300)
                          .packet()),
              0);
    ASSERT_EQ(m_cameras.getNumCameras(), 1);
    const tqLumoCameraInfo* c = m_cameras.getCamera(0);
    // The name is cut to 255 characters. This also decides which cameras count as the same, as the
    // second packet below shows.
    EXPECT_EQ(std::string(c->m_name), std::string(255, 'c'));
    EXPECT_EQ(c->m_from[2], 3);
    EXPECT_EQ(c->m_to[0], 4);
    EXPECT_EQ(c->m_up[1], 8);
    // The packet has near, far and field of view in this order after the three vectors. All three
    // values differ, so a swapped pair would be noticed.
    EXPECT_EQ(c->m_near, 0.25f);
    EXPECT_EQ(c->m_far, 800);
    EXPECT_EQ(c->m_fov, 70);
    // The same long name updates the same record.
    process(tqLumoPacketBuilder(0x0D)
                .vec3(0, 0, 0)
                .vec3(0, 0, 1)
                .vec3(0, 1, 0)
                .f32(1)
                .f32(2)
                .f32(3)
                .str16(name300 + "more")
                .packet());
    // The second name is longer but equal in its first 255 characters, so it finds the existing
    // record. The log then has one added entry and one update.
    EXPECT_EQ(m_cameras.getNumCameras(), 1);
    EXPECT_EQ(takeLog(), Log({"camera+ " + std::string(255, 'c'), "camera " + std::string(255, 'c')}));
}

// A hidden tag is still reported as active the first time, so that an application can offer it for
// showing, but the command itself is dropped. Once the tag is shown again the command is applied,
// without a second report because the tag is already marked as seen.
TEST_F(LumoDeserializer, HiddenTagsAreReportedOnceAndNotApplied)
{
    m_deserializer->m_mode = tqLumoDeserializer::MODE_LIVE;
    m_deserializer->setTagHidden(9, true);
    const std::string color = tqLumoPacketBuilder(0x03).u32(0xFF).u64(1).u32(9).packet();
    process(color);
    process(color);
    EXPECT_EQ(takeLog(), Log({"active 9"}));
    EXPECT_TRUE(m_deserializer->isTagSeen(9));
    m_deserializer->setTagHidden(9, false);
    process(color);
    EXPECT_EQ(takeLog(), Log({"color 1 9 ff"}));

    // Adding a present tag or removing an absent one does nothing.
    m_deserializer->setTagHidden(1, true);
    m_deserializer->setTagHidden(1, true);
    m_deserializer->setTagHidden(2, true);
    m_deserializer->setTagHidden(3, false);
    // Tag 1 was hidden twice and is shown after one call, so a tag is held once and not counted.
    // Showing tag 3, which was not hidden, leaves the others as they are.
    m_deserializer->setTagHidden(1, false);
    EXPECT_FALSE(m_deserializer->isTagHidden(1));
    EXPECT_TRUE(m_deserializer->isTagHidden(2));
    m_deserializer->setTagSeen(5, true);
    EXPECT_TRUE(m_deserializer->isTagSeen(5));
    m_deserializer->setTagSeen(5, false);
    EXPECT_FALSE(m_deserializer->isTagSeen(5));
    // Clears both lists together: the hidden tag 2 and the seen tag 9.
    m_deserializer->clearTagLists();
    EXPECT_FALSE(m_deserializer->isTagHidden(2));
    EXPECT_FALSE(m_deserializer->isTagSeen(9));

    m_deserializer->resetDisplay(1);
    EXPECT_EQ(takeLog(), Log({"reset 1"}));
}

// Indexing turns the adds, moves and removals of a movie into records, one for each life of an id,
// with the frames in which it moved. The frame comes from the step packets here, so the order of
// the packets decides where each key frame belongs.
TEST_F(LumoDeserializer, IndexingRecordsLivesAndKeyFrames)
{
    m_deserializer->m_mode = tqLumoDeserializer::MODE_MOVIE_INDEXING;
    const std::string aabb = aabbList(1);
    const std::string step = tqLumoPacketBuilder(0x00).f32(10).packet();
    auto add = [&](tqUint64 id, float x)
    { return tqLumoPacketBuilder(0x01).raw(aabb).transform(x, 0, 0).u64(id).u32(3).packet(); };
    auto move = [](tqUint64 id, float x)
    { return tqLumoPacketBuilder(0x02).transform(x, 0, 0).u64(id).u32(3).packet(); };
    const std::string remove7 = tqLumoPacketBuilder(0x04).u64(7).u32(3).packet();

    process(add(7, 1));
    process(move(7, 2)); // frame 0 already has the key frame of the add: dropped
    for (int frame = 0; frame < 12; ++frame)
    {
        if (frame == 4)
        {
            // The first update in a frame wins. The record keeps x 4 for frame 4, and the 44 is
            // dropped without an error.
            process(move(7, 4));
            process(move(7, 44)); // a second update in one frame is dropped
        }
        if (frame == 9)
        {
            process(move(7, 9));
        }
        if (frame == 10)
        {
            process(remove7);
        }
        // The step comes last in the loop, so the packets above it belong to the frame with the
        // number of the loop variable.
        process(step);
    }
    process(add(7, 12)); // frame 12: the server reuses the id
    // The add in frame 12 already made the key frame of that frame, so this move is dropped like
    // the one in frame 0.
    process(move(7, 13));
    process(tqLumoPacketBuilder(0x03).u32(0xAA).u64(7).u32(3).packet());
    process(tqLumoPacketBuilder(0x03).u32(0xBB).u64(8).u32(3).packet()); // no record: nothing
    process(tqLumoPacketBuilder(0x04).u64(8).u32(3).packet());

    const tqArray<tqLumoMovieGeometryRecord>& records = m_deserializer->getMovieRecords();
    ASSERT_EQ(records.getSize(), 2);
    EXPECT_EQ(records[0].getDisplayId(), 7u);
    EXPECT_EQ(records[0].m_firstFrame, 0);
    // The frame in which the object was removed. A record whose object is still there at the end
    // has -1 instead.
    EXPECT_EQ(records[0].m_lastFrame, 10);
    EXPECT_EQ(records[0].m_tag, 3u);
    // Key frames 0, 4 and 9: the add itself and one for each later frame with a move.
    ASSERT_EQ(records[0].m_frames.getSize(), 3);
    EXPECT_EQ(records[0].m_frames[1], 4);
    EXPECT_EQ(records[0].m_frames[2], 9);
    EXPECT_EQ(records[0].m_transforms[1].getTranslation().m_quad[0], 4);
    // The frame of the first add is part of the id, 7 + 12 x 256 = 3079, so the second life of id
    // 7 is a different object for the display.
    EXPECT_EQ(records[1].getDisplayId(), 7u + 12 * 256);
    EXPECT_EQ(records[1].m_lastFrame, -1);
    EXPECT_EQ(records[1].m_frames.getSize(), 1);
    // Searching by the server's id finds the latest record, so updates after the reuse go to the
    // new object. An id that was never added gives null.
    EXPECT_EQ(m_deserializer->findMovieRecord(7), &records[1]);
    EXPECT_EQ(m_deserializer->findMovieRecord(8), nullptr);

    Log expected;
    expected.push_back("add 7 3 n1 x1 type3");
    for (int i = 0; i < 12; ++i)
    {
        expected.push_back("step 10");
    }
    expected.push_back("add 3079 3 n1 x12 type3");
    // The tag is reported by the colour and not by the adds before it. The colour goes to the
    // second life, 3079, while the one for id 8 finds no record and gives no entry. Moves and the
    // removal are only recorded.
    expected.push_back("active 3");
    expected.push_back("color 3079 3 aa");
    EXPECT_EQ(takeLog(), expected);
    EXPECT_TRUE(m_errors.m_reports.empty());

    // An update for an id without a record is reported and ignored.
    process(move(99, 1));
    ASSERT_EQ(m_errors.m_reports.size(), 1u);
    const tqRecordingError::Report& report = m_errors.m_reports[0];
    EXPECT_EQ(report.kind, int(tqError::MESSAGE_ERROR));
    EXPECT_EQ(report.id, 0u);
    EXPECT_EQ(report.text, "Tried to update geometry with invalid ID");
    EXPECT_EQ(report.file, "tqLumoDeserializer");
    EXPECT_EQ(report.line, 557);
    EXPECT_EQ(records.getSize(), 2);
}

// Key-frame room is projected from an object's rate over the frames the movie is expected to hold, so
// an object that stops moving (a body falling asleep) holds at most four times its key frames while
// indexing, and gives the rest back when indexing ends.
TEST_F(LumoDeserializer, KeyFrameRoomOfAnObjectThatStopsIsBoundedAndGivenBack)
{
    m_deserializer->m_mode = tqLumoDeserializer::MODE_MOVIE_INDEXING;
    // With a key frame in every frame so far, a projection over 100000 frames would ask for an
    // enormous amount of room. This makes the upper bound visible.
    m_deserializer->m_expectedMovieFrames = 100000;
    process(tqLumoPacketBuilder(0x01).raw(aabbList(1)).transform(0, 0, 0).u64(1).u32(1).packet());
    for (int frame = 1; frame < 40; ++frame)
    {
        // The count is set directly instead of by step packets. The object moves in frames 1 to
        // 19, which makes 20 key frames with the add, and rests afterwards.
        m_deserializer->m_frameCount = frame;
        if (frame < 20)
        {
            process(tqLumoPacketBuilder(0x02).transform(float(frame), 0, 0).u64(1).u32(1).packet());
        }
    }
    // The reference stays valid for the rest of the test because no further record is added to the
    // array that holds it.
    const tqLumoMovieGeometryRecord& record = m_deserializer->getMovieRecords()[0];
    ASSERT_EQ(record.m_frames.getSize(), 20);
    ASSERT_EQ(record.m_transforms.getSize(), 20);
    EXPECT_LE(record.m_frames.getCapacity(), 4 * 16);
    EXPECT_LE(record.m_transforms.getCapacity(), 4 * 16);

    // Brings the capacity of both arrays down to their size. That may move the elements, so the
    // loop below checks that all 20 survived.
    m_deserializer->fitMovieRecords();
    EXPECT_EQ(record.m_frames.getCapacity(), 20);
    EXPECT_EQ(record.m_transforms.getCapacity(), 20);
    for (int k = 0; k < 20; ++k)
    {
        EXPECT_EQ(record.m_frames[k], k);
        EXPECT_EQ(record.m_transforms[k].getTranslation().m_quad[0], float(k));
    }
}

TEST_F(LumoDeserializer, ReplayShowsHidesAndMovesFromTheRecords)
{
    m_deserializer->m_mode = tqLumoDeserializer::MODE_MOVIE_INDEXING;
    const std::string aabb = aabbList(1);
    auto add = [&](tqUint64 id)
    { return tqLumoPacketBuilder(0x01).raw(aabb).transform(0, 0, 0).u64(id).u32(1).packet(); };
    auto move = [](tqUint64 id, float x)
    { return tqLumoPacketBuilder(0x02).transform(x, 0, 0).u64(id).u32(1).packet(); };
    // Object 1: added in frame 0, key frames 0, 4 and 9, never removed.
    // Object 2: added in frame 3, removed in frame 6. Object 3: added in frame 12.
    for (int frame = 0; frame <= 12; ++frame)
    {
        // Set by hand, so no step entries get into the log and each packet falls into exactly the
        // frame described above.
        m_deserializer->m_frameCount = frame;
        if (frame == 0)
        {
            process(add(1));
        }
        if (frame == 4 || frame == 9)
        {
            process(move(1, float(frame)));
        }
        if (frame == 3)
        {
            process(add(2));
        }
        if (frame == 6)
        {
            process(tqLumoPacketBuilder(0x04).u64(2).u32(1).packet());
        }
        if (frame == 12)
        {
            process(add(3));
        }
    }
    takeLog();
    // The display ids contain the frame of the add: 1 stays 1, 2 becomes 770 and 3 becomes 3084.
    const tqUint64 d1 = 1, d2 = 2 + 3 * 256, d3 = 3 + 12 * 256;
    auto t = [](tqUint64 d, int x)
    {
        std::ostringstream s;
        s << "transform " << d << " 1 x" << x;
        return s.str();
    };
    auto id = [](const char* what, tqUint64 d) { return std::string(what) + " " + std::to_string(d); };

    // Only in playback.
    m_deserializer->replayFrames(0, 10);
    // Neither indexing mode nor an empty range, as from 5 to 5, may reach the display at all.
    EXPECT_TRUE(takeLog().empty());
    m_deserializer->m_mode = tqLumoDeserializer::MODE_MOVIE_PLAYBACK;
    m_deserializer->replayFrames(5, 5);
    EXPECT_TRUE(takeLog().empty());

    // A replay to frame n covers the packets read at counts up to n - 1. Going from 0 to 4
    // therefore shows object 1 still at x 0, and only 4 to 5 brings its key frame 4. Every object
    // gets a transform, even one that is hidden, so that it is in place when it is shown. From 7
    // back to 6 the range is just count 6, the removal of object 2, which is undone.
    struct Case
    {
        int from;
        int to;
        Log expected;
    } cases[] = {
        {0, 4, {id("show", d1), t(d1, 0), id("show", d2), t(d2, 0), t(d3, 0)}},
        {4, 5, {t(d1, 4), t(d2, 0), t(d3, 0)}},
        {5, 100, {t(d1, 9), id("hide", d2), t(d2, 0), id("show", d3), t(d3, 0)}},
        // Backwards: objects first added in 3 to 9 hide, objects removed in 3 to 9 show; an object both
        // added and removed in that range hides.
        {10, 3, {t(d1, 0), id("hide", d2), t(d2, 0), t(d3, 0)}},
        {13, 2, {t(d1, 0), id("hide", d2), t(d2, 0), id("hide", d3), t(d3, 0)}},
        {7, 6, {t(d1, 4), id("show", d2), t(d2, 0), t(d3, 0)}},
    };
    for (const Case& c : cases)
    {
        m_deserializer->replayFrames(c.from, c.to);
        EXPECT_EQ(takeLog(), c.expected) << c.from << " -> " << c.to;
    }
}

// An id removed in frame 4 and added again in frame 6 has two records; a colour played back goes to
// the one alive at the frame being played, and to none between the two lives.
TEST_F(LumoDeserializer, PlayedBackColoursGoToTheRecordAliveAtTheFrame)
{
    m_deserializer->m_mode = tqLumoDeserializer::MODE_MOVIE_INDEXING;
    const std::string aabb = aabbList(1);
    const std::string add = tqLumoPacketBuilder(0x01).raw(aabb).transform(0, 0, 0).u64(5).u32(1).packet();
    for (int frame = 0; frame <= 8; ++frame)
    {
        m_deserializer->m_frameCount = frame;
        if (frame == 0 || frame == 6)
        {
            process(add);
        }
        if (frame == 4)
        {
            process(tqLumoPacketBuilder(0x04).u64(5).u32(1).packet());
        }
    }
    // The second add makes a new record because the first was closed by the removal in frame 4.
    ASSERT_EQ(m_deserializer->getMovieRecords().getSize(), 2);
    takeLog();

    m_deserializer->m_mode = tqLumoDeserializer::MODE_MOVIE_PLAYBACK;
    const std::string color = tqLumoPacketBuilder(0x03).u32(0xC0).u64(5).u32(1).packet();
    const std::string first = "color 5 1 c0", second = "color " + std::to_string(5 + 6 * 256) + " 1 c0";
    // The frame of the removal still belongs to the first life, so frame 4 colours it. Frame 5
    // lies between the two and colours nothing, and frame 6 is the first of the second life. The
    // tag is reported only in the first case, since it stays marked as seen.
    struct Case
    {
        int frame;
        Log expected;
    } cases[] = {
        {0, {"active 1", first}}, {3, {first}}, {4, {first}}, {5, {}}, {6, {second}}, {8, {second}},
    };
    for (const Case& c : cases)
    {
        m_deserializer->m_frameCount = c.frame;
        process(color);
        EXPECT_EQ(takeLog(), c.expected) << "frame " << c.frame;
    }
}

// A movie in which object 5 changes colour once, in frame 5, and object 6 is coloured in frame 1, changes
// in frame 5 and twice in frame 8. Frame f holds the packets read at frame count f - 1. A seek is what the
// application does: the replay from the current frame, then frame f's packets played.
TEST_F(LumoDeserializer, SeeksShowEachObjectInItsColourAtTheFrame)
{
    const std::string aabb = aabbList(1);
    auto color = [](tqUint64 id, tqUint32 argb)
    { return tqLumoPacketBuilder(0x03).u32(argb).u64(id).u32(1).packet(); };
    // Index 0 stays empty because no packets lead to frame 0. The index is the frame that is shown
    // once its packets have been played.
    std::vector<std::vector<std::string>> frames(10);
    frames[1] = {tqLumoPacketBuilder(0x01).raw(aabb).transform(0, 0, 0).u64(5).u32(1).packet(),
                 tqLumoPacketBuilder(0x01).raw(aabb).transform(0, 0, 0).u64(6).u32(1).packet(),
                 color(6, 0xFF000001)};
    frames[5] = {color(5, 0xFF112233), color(6, 0xFF000002)};
    frames[8] = {color(6, 0xFF000003), color(6, 0xFF000004)};

    m_deserializer->m_mode = tqLumoDeserializer::MODE_MOVIE_INDEXING;
    for (int f = 1; f < 10; ++f)
    {
        // Frame f is recorded under count f - 1, the same offset that the seek below uses when it
        // plays the frame.
        m_deserializer->m_frameCount = f - 1;
        for (const std::string& packet : frames[size_t(f)])
        {
            process(packet);
        }
    }
    takeLog();

    // The shown colour of each object, from what reached the display callbacks.
    std::map<std::string, std::string> shown = {{"5", "added"}, {"6", "added"}};
    // Keeps track of colours from the log: a restore sets "added", a colour sets its value, and
    // any other line leaves the id as it was. The words are read by position, so this relies on
    // the format that the callbacks write.
    auto follow = [&](const Log& log)
    {
        for (const std::string& line : log)
        {
            std::istringstream words(line);
            std::string what, id, tag, argb;
            words >> what >> id >> tag >> argb;
            shown[id] = what == "restore" ? "added" : what == "color" ? argb : shown[id];
        }
    };
    m_deserializer->m_mode = tqLumoDeserializer::MODE_MOVIE_PLAYBACK;
    // Indexing passed the colours on to the display, so the objects are left in their last ones.
    // Playback starts from the colours the objects were added with, hence this call before the
    // first seek.
    m_deserializer->restoreAddedColors();
    const Log restored = takeLog();
    EXPECT_EQ(restored, Log({"restore 5 1", "restore 6 1"}));
    int current = 0;
    // The seeks jump over frames, so their packets are not played. From 3 to 7 the changes of
    // frame 5 have to come from the replay, and from 7 to 2 object 5 has to be restored while
    // object 6 returns to the colour of frame 1. Frame 8 sets two colours and the later one,
    // ff000004, counts.
    struct Case
    {
        int frame;
        const char* five;
        const char* six;
    } cases[] = {
        {3, "added", "ff000001"},    {7, "ff112233", "ff000002"}, {2, "added", "ff000001"},
        {9, "ff112233", "ff000004"}, {8, "ff112233", "ff000004"}, {5, "ff112233", "ff000002"},
        {4, "added", "ff000001"},    {0, "added", "added"},       {1, "added", "ff000001"},
    };
    for (const Case& c : cases)
    {
        // The order matters: the replay brings every object to the state before the frame, then
        // the frame's packets are played on top of it. Playing first would let the replay undo
        // them.
        m_deserializer->replayFrames(current, c.frame);
        if (c.frame > 0)
        {
            // The packets of frame c.frame were indexed at the count before it, and a colour is
            // given to the record alive at the current count. The count is moved to the frame
            // itself once they are played.
            m_deserializer->m_frameCount = c.frame - 1;
            for (const std::string& packet : frames[size_t(c.frame)])
            {
                process(packet);
            }
        }
        m_deserializer->m_frameCount = c.frame;
        current = c.frame;
        follow(takeLog());
        EXPECT_EQ(shown["5"], c.five) << "frame " << c.frame;
        EXPECT_EQ(shown["6"], c.six) << "frame " << c.frame;
    }

    // Only objects whose colour differs are recoloured: from 9 to 8 the frame's own packets do it.
    m_deserializer->replayFrames(1, 9);
    takeLog();
    m_deserializer->replayFrames(9, 8);
    EXPECT_EQ(takeLog(), Log({"transform 5 1 x0", "transform 6 1 x0"}));
}

TEST_F(LumoDeserializer, InspectionLayoutReachesTheInspectionHandler)
{
    EXPECT_EQ(process(tqLumoPacketBuilder(0x20).u64(0x1234).u8(8).u8(0).u8(1).u8(0).packet()), 0);
    // The first of the four bytes is the pointer size and the second the little-endian flag, so
    // this describes a 64-bit big-endian remote, unlike the 4, 1, 0, 1 of the other tests.
    EXPECT_EQ(m_inspect->getRootClassID(), 0x1234u);
    EXPECT_EQ(m_inspect->getRemoteRules().m_bytesInPointer, 8);
    EXPECT_EQ(m_inspect->getRemoteRules().m_littleEndian, 0);
    // Cut short, it changes nothing.
    EXPECT_EQ(process(tqLumoPacketBuilder(0x20).u64(0x99).u8(4).u8(1).u8(0).packet()), 0);
    // The second packet lacks its last byte. Class and layout stay those of the first, so the two
    // are not stored separately as they are read.
    EXPECT_EQ(m_inspect->getRootClassID(), 0x1234u);
    EXPECT_EQ(m_inspect->getRemoteRules().m_bytesInPointer, 8);
}

TEST_F(LumoDeserializer, ViewerCommandsReachTheViewerHandler)
{
    EXPECT_EQ(process(tqLumoPacketBuilder(0xC0).u32(5).str16("Shapes*").packet()), 0);
    // Id 5 is already registered, so this name is ignored and not taken as a new one.
    EXPECT_EQ(process(tqLumoPacketBuilder(0xC0).u32(5).str16("Again").packet()), 0);
    // The largest id is refused by both commands. Its flag would need an array of 2^32 entries,
    // and the last check shows that the array was not grown.
    EXPECT_EQ(process(tqLumoPacketBuilder(0xC0).u32(0xFFFFFFFF).str16("Far").packet()), 0);
    EXPECT_EQ(process(tqLumoPacketBuilder(0xC1).u32(0xFFFFFFFF).packet()), 0);
    EXPECT_EQ(takeLog(), Log({"registered 5 Shapes*"}));
    // The star at the end of "Shapes*" puts the viewer in the list of starred ids. The name itself
    // is still passed on with the star.
    EXPECT_EQ(m_viewers.getStarIds().getSize(), 1);
    EXPECT_TRUE(takeSent().empty());
    EXPECT_EQ(m_viewers.getActiveFlags().getSize(), 0);
}
} // namespace

// A movie's key frames keep the packet's translation and rotation, in half the room of the transform
// or less, and replay gives the display exactly the transform the live packet gives it, to the bit,
// whatever the floats (a rotation that is not of unit length, signed zeros, tiny and huge values).
TEST_F(LumoDeserializer, KeyFramesReplayTheLiveTransformBitForBitInHalfTheRoom)
{
    // Each key frame also has its frame number, so the comparison includes one tqInt32 on both
    // sides.
    EXPECT_LE(sizeof(tqLumoMovieKeyTransform) + sizeof(tqInt32), (sizeof(tqTransform) + sizeof(tqInt32)) / 2);
    std::vector<tqTransform> seen;
    // Collects whole transforms instead of log text, which has only x and rounds it. The user
    // pointer is the local vector, which has to outlive all packets sent in this test.
    m_display.m_updateTransform = {[](const tqTransform* t, tqUint64, tqUint32, void* user)
                                   { static_cast<std::vector<tqTransform>*>(user)->push_back(*t); },
                                   &seen};
    const float keys[][7] = {{1.5f, -2.0f, 3.0f, 0.0f, 0.0f, 0.70710678f, 0.70710678f},
                             {-0.0f, 1e-39f, 3.4e38f, 0.3f, -0.9f, 0.2f, 0.4f},
                             {123.456f, -7.0e-5f, 0.1f, 1.0f, 2.0f, 3.0f, 4.0f}};
    auto move = [](const float* k, tqUint64 id)
    {
        return tqLumoPacketBuilder(0x02)
            .transform(k[0], k[1], k[2], k[3], k[4], k[5], k[6])
            .u64(id)
            .u32(1)
            .packet();
    };
    // Live mode gives the reference first. The same floats then go through a record, so both
    // results come from the same packets and not from values computed in the test.
    m_deserializer->m_mode = tqLumoDeserializer::MODE_LIVE;
    for (const float* k : keys)
    {
        process(move(k, 1));
    }
    const std::vector<tqTransform> live = seen;
    ASSERT_EQ(live.size(), 3u);

    seen.clear();
    m_deserializer->m_mode = tqLumoDeserializer::MODE_MOVIE_INDEXING;
    // The first set of floats goes in with the add, since an add makes the key frame of its own
    // frame. The other two follow as moves in frames 1 and 2.
    process(tqLumoPacketBuilder(0x01)
                .raw(aabbList(1))
                .transform(keys[0][0], keys[0][1], keys[0][2], keys[0][3], keys[0][4], keys[0][5], keys[0][6])
                .u64(1)
                .u32(1)
                .packet());
    for (int frame = 1; frame < 3; ++frame)
    {
        m_deserializer->m_frameCount = frame;
        process(move(keys[frame], 1));
    }
    takeLog();
    m_deserializer->m_mode = tqLumoDeserializer::MODE_MOVIE_PLAYBACK;
    for (int frame = 0; frame < 3; ++frame)
    {
        seen.clear();
        // Key frame f takes effect when the replay goes to f + 1: to 1 gives the first set of
        // floats, to 3 the last. With one object there is exactly one transform per replay.
        m_deserializer->replayFrames(0, frame + 1);
        ASSERT_EQ(seen.size(), 1u) << frame;
        // Compared by bytes because == would take -0 and 0 for equal.
        EXPECT_EQ(std::memcmp(&seen[0], &live[size_t(frame)], sizeof(tqTransform)), 0) << frame;
    }
}

// An object that used most of its projected room gives back the rest too when indexing ends: the key
// frames are most of what an open movie holds.
TEST_F(LumoDeserializer, EveryUnusedKeyFrameRoomIsGivenBack)
{
    m_deserializer->m_mode = tqLumoDeserializer::MODE_MOVIE_INDEXING;
    // One key frame in each of the first 80 frames, out of 100 expected. The projection thus comes
    // close to the real need, unlike in the test with the object that stops.
    m_deserializer->m_expectedMovieFrames = 100;
    process(tqLumoPacketBuilder(0x01).raw(aabbList(1)).transform(0, 0, 0).u64(1).u32(1).packet());
    for (int frame = 1; frame < 80; ++frame)
    {
        m_deserializer->m_frameCount = frame;
        process(tqLumoPacketBuilder(0x02).transform(float(frame), 0, 0).u64(1).u32(1).packet());
    }
    const tqLumoMovieGeometryRecord& record = m_deserializer->getMovieRecords()[0];
    ASSERT_EQ(record.m_frames.getSize(), 80);
    // The projection overshot by less than a quarter of the room.
    ASSERT_GT(record.m_frames.getCapacity(), 80);
    // For 80 key frames this allows a capacity of at most 106, since 106 - 80 = 26 and 106 / 4 is
    // 26 in integers. An overshoot this small still has to be given back.
    ASSERT_LE(record.m_frames.getCapacity() - 80, record.m_frames.getCapacity() / 4);
    m_deserializer->fitMovieRecords();
    EXPECT_EQ(record.m_frames.getCapacity(), 80);
    EXPECT_EQ(record.m_transforms.getCapacity(), 80);
    // The last key frame sits next to the room that is given back, so it would be the first one
    // lost by a size that is off by one.
    EXPECT_EQ(record.m_transforms[79].getTranslation().m_quad[0], 79.0f);
}
