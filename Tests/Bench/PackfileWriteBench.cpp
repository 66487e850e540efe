// Binary and XML packfile writing throughput (bytes per second of output) on a generated object graph:
// nodes with names, child pointers and arrays of vectors and integers, plus a vertex buffer written as a
// homogeneous array. Each iteration walks the graph and writes the whole file, as an export does.

#include <benchmark/benchmark.h>

#include <string>

#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/System/Io/Writer/Array/tqArrayStreamWriter.h"
#include "Common/Serialize/Packfile/Binary/tqBinaryPackfileWriter.h"
#include "Common/Serialize/Packfile/Xml/tqXmlPackfileWriter.h"
#include "Tests/Base/Support/tqTestMemory.h"
#include "Tests/Bench/Support/tqBenchGraph.h"

namespace
{
using tqBench::s_nodeClass;

// Four children per node, every node with 16 points, 48 indices and 32 vertices.
const tqBench::GraphShape WRITE_SHAPE = {4, 16, 48, 32};

template <class WRITER> void writePackfile(benchmark::State& state)
{
    tqTestMemory memory;
    const tqBench::Graph graph(int(state.range(0)), WRITE_SHAPE);
    tqInt64 bytes = 0;
    for (auto _ : state)
    {
        tqArray<char> output;
        {
            WRITER writer;
            writer.setContents(graph.root(), s_nodeClass);
            tqArrayStreamWriter out(&output, tqArrayStreamWriter::ARRAY_BORROW);
            writer.save(&out, tqPackfileWriter::Options());
        }
        bytes += output.getSize();
        benchmark::DoNotOptimize(output.begin());
    }
    state.SetBytesProcessed(bytes);
}

void BM_BinaryPackfileWrite(benchmark::State& state)
{
    writePackfile<tqBinaryPackfileWriter>(state);
}
void BM_XmlPackfileWrite(benchmark::State& state)
{
    writePackfile<tqXmlPackfileWriter>(state);
}
} // namespace

BENCHMARK(BM_BinaryPackfileWrite)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlPackfileWrite)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
