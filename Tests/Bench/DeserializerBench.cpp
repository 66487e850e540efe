// Throughput of the deserializer on a long stream of typical frames read from memory: 300 persistent
// objects moved every frame, 40 immediate lines, a few points and a console text, then the step. The
// stream is written by the server-side writer, as a debug server sends it. Reported as packets and
// bytes per second, against a memcpy of the same bytes.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Common/Base/System/Io/Reader/Memory/tqMemoryStreamReader.h"
#include "Common/Base/System/Io/Writer/Array/tqArrayStreamWriter.h"
#include "Lumo/Deserializer/tqLumoDeserializer.h"
#include "Lumo/Display/Kinds/tqDisplayAABB.h"
#include "Lumo/Display/Server/tqServerDebugDisplayHandler.h"
#include "Lumo/Display/tqDisplaySerializeOStream.h"
#include "Lumo/Handler/tqLumoCameraList.h"
#include "Lumo/Handler/tqLumoDisplayHandler.h"
#include "Lumo/Handler/tqLumoPluginHandler.h"
#include "Lumo/Protocol/tqLumoCommand.h"
#include "Lumo/Protocol/tqLumoPacketFramer.h"
#include "Tests/Base/Support/tqTestMemory.h"

namespace
{
enum
{
    OBJECTS = 300,
    LINES_PER_FRAME = 40,
    POINTS_PER_FRAME = 8,
    FRAMES = 200
};

// Cheap callbacks, so that the figures are the deserializer's.
volatile tqUint32 g_sink;

struct Stream
{
    tqArray<char> bytes;
    std::vector<tqInt32> packetStarts;
};

void buildStream(Stream& stream)
{
    tqArrayStreamWriter writer(&stream.bytes, tqArrayStreamWriter::ARRAY_BORROW);
    tqDisplaySerializeOStream out(&writer);
    tqServerDebugDisplayHandler server(&out);
    auto mark = [&]() { stream.packetStarts.push_back(stream.bytes.getSize()); };
    auto step = [&]()
    {
        mark();
        tqServerDebugDisplayLock lock(server);
        server.beginPacket(5, TQ_LUMO_STEP);
        out.writeFloat32(16.6f);
    };

    mark();
    {
        tqServerDebugDisplayLock lock(server);
        server.beginPacket(1 + 4 + 4 + 2 + 5, TQ_LUMO_VERSION_INFO);
        out.write32(4510);
        out.write32(2300);
        out.writeStr16("Win32");
    }
    tqDisplayAABB box(tqVector4(-1, -1, -1, 0), tqVector4(1, 1, 1, 0));
    tqArray<tqDisplayGeometry*> geometries;
    geometries.pushBack(&box);
    for (tqUlong id = 1; id <= OBJECTS; ++id)
    {
        mark();
        server.addGeometry(geometries, tqTransform::getIdentity(), id, 1, 0);
    }
    step();

    tqTransform t = tqTransform::getIdentity();
    for (int frame = 0; frame < FRAMES; ++frame)
    {
        for (tqUlong id = 1; id <= OBJECTS; ++id)
        {
            t.getTranslation().m_quad[0] = tqReal(frame) * 0.01f + tqReal(id);
            mark();
            server.updateGeometry(t, id, 1);
        }
        for (int i = 0; i < LINES_PER_FRAME; ++i)
        {
            mark();
            server.displayLine(tqVector4(tqReal(i), 0, 0, 0), tqVector4(tqReal(i), 1, 0, 0), 0xFF00FF00, 2);
        }
        for (int i = 0; i < POINTS_PER_FRAME; ++i)
        {
            mark();
            server.displayPoint(tqVector4(0, tqReal(i), 0, 0), 0xFFFF0000, 2);
        }
        mark();
        server.displayText("Simulation step", 0xFFFFFFFF, 3);
        step();
    }
}

class Client
{
public:
    Client() : m_viewers(nullptr), m_deserializer(nullptr)
    {
        m_text.m_text.m_function = [](const char* text, tqUint32, void*)
        { g_sink = g_sink + tqUint32(text[0]); };
        m_display.m_addGeometry.m_function =
            [](const tqArray<tqDisplayGeometry*>* g, const tqTransform*, tqUint64 id, tqUint32, void*)
        { g_sink = g_sink + tqUint32(id) + tqUint32(g->getSize()); };
        m_display.m_showGeometry.m_function = [](tqUint64 id, void*) { g_sink = g_sink + tqUint32(id); };
        m_display.m_updateTransform.m_function = [](const tqTransform* t, tqUint64 id, tqUint32, void*)
        { g_sink = g_sink + tqUint32(id) + tqUint32(t->getTranslation().m_quad[0]); };
        m_display.m_immLine.m_function = [](const tqLumoImmLine* l, tqUint32, void*)
        { g_sink = g_sink + l->m_color; };
        m_display.m_immPoint.m_function = [](const tqLumoImmPoint* p, tqUint32, void*)
        { g_sink = g_sink + p->m_color; };
        renew(tqLumoDeserializer::MODE_LIVE);
    }
    ~Client() { delete m_deserializer; }

    void renew(tqUint32 mode)
    {
        delete m_deserializer;
        m_deserializer = new tqLumoDeserializer(&m_viewers, &m_display, nullptr, nullptr, &m_cameras, &m_text,
                                                nullptr, &m_lists);
        m_deserializer->m_mode = mode;
    }

    tqLumoDeserializer& deserializer() { return *m_deserializer; }

private:
    tqLumoPluginHandler m_viewers;
    tqLumoDisplayHandler m_display;
    tqLumoCameraList m_cameras;
    tqLumoTextCallbacks m_text = {};
    tqLumoListCallbacks m_lists = {};
    tqLumoDeserializer* m_deserializer;
};

void report(benchmark::State& state, const Stream& stream)
{
    state.SetBytesProcessed(tqInt64(state.iterations()) * stream.bytes.getSize());
    state.counters["packets"] =
        benchmark::Counter(double(stream.packetStarts.size()), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["frames"] = benchmark::Counter(FRAMES + 1, benchmark::Counter::kIsIterationInvariantRate);
}

// The anchor of the dispatch figures: a plain copy of the same stream's bytes.
void BM_MemcpyStream(benchmark::State& state)
{
    tqTestMemory memory;
    Stream stream;
    buildStream(stream);
    std::vector<char> copy(size_t(stream.bytes.getSize()));
    for (auto _ : state)
    {
        std::memcpy(copy.data(), stream.bytes.begin(), copy.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    report(state, stream);
}
BENCHMARK(BM_MemcpyStream)->Unit(benchmark::kMillisecond);

// Framing from a memory reader (the movie's way) and dispatch, live.
void BM_FrameAndDispatchLive(benchmark::State& state)
{
    tqTestMemory memory;
    Stream stream;
    buildStream(stream);
    Client client;
    tqArray<char> packet;
    for (auto _ : state)
    {
        tqMemoryStreamReader source(stream.bytes.begin(), stream.bytes.getSize(),
                                    tqMemoryStreamReader::MEMORY_REFERENCE);
        while (tqLumoReadWholePacket(source, packet) == TQ_LUMO_PACKET_READ_OK)
        {
            client.deserializer().processPacket(packet.begin(), packet.getSize());
        }
    }
    report(state, stream);
}
BENCHMARK(BM_FrameAndDispatchLive)->Unit(benchmark::kMillisecond);

// Dispatch alone, on packets that are already in memory whole (the connection's way).
void BM_DispatchLive(benchmark::State& state)
{
    tqTestMemory memory;
    Stream stream;
    buildStream(stream);
    Client client;
    const tqUint8* base = reinterpret_cast<const tqUint8*>(stream.bytes.begin());
    for (auto _ : state)
    {
        for (tqInt32 start : stream.packetStarts)
        {
            client.deserializer().processPacket(base + start);
        }
    }
    report(state, stream);
}
BENCHMARK(BM_DispatchLive)->Unit(benchmark::kMillisecond);

// The indexing pass of a movie: every update becomes a key frame of its object's record.
void BM_DispatchIndexing(benchmark::State& state)
{
    tqTestMemory memory;
    Stream stream;
    buildStream(stream);
    Client client;
    const tqUint8* base = reinterpret_cast<const tqUint8*>(stream.bytes.begin());
    for (auto _ : state)
    {
        // A fresh deserializer for every pass, made (and the last pass's records freed) off the clock.
        state.PauseTiming();
        client.renew(tqLumoDeserializer::MODE_MOVIE_INDEXING);
        state.ResumeTiming();
        for (tqInt32 start : stream.packetStarts)
        {
            client.deserializer().processPacket(base + start);
        }
    }
    report(state, stream);
}
BENCHMARK(BM_DispatchIndexing)->Unit(benchmark::kMillisecond);
} // namespace
