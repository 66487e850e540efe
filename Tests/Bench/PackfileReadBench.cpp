// XML packfile reading throughput (bytes per second of file) on a file the XML writer made from a
// generated object graph, against plain reading of the same bytes, the parser alone, and a reference
// parser's SAX2 parse of the same bytes: nodes with names, child pointers, arrays of vectors and
// integers, and vertex buffers as homogeneous arrays.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/System/Io/Reader/Memory/tqMemoryStreamReader.h"
#include "Common/Base/System/Io/Writer/Array/tqArrayStreamWriter.h"
#include "Common/Serialize/Packfile/Xml/tqXmlPackfileReader.h"
#include "Common/Serialize/Packfile/Xml/tqXmlPackfileWriter.h"
#include "Common/Serialize/Packfile/tqPackfileData.h"
#include "Common/Serialize/Serialize/Xml/tqXmlParser.h"
#include "Common/Serialize/Util/tqDynamicClassNameRegistry.h"
#include "Tests/Base/Support/tqTestMemory.h"
#include "Tests/Bench/Support/tqBenchGraph.h"

#ifdef LUMO_WITH_LIBXML2
#include <libxml/parser.h>
#endif

namespace
{
using tqBench::s_nodeClass;
using tqBench::s_vertexClass;

// Three children per node, every node with 8 points, 8 indices and 4 vertices.
const tqBench::GraphShape READ_SHAPE = {3, 8, 8, 4};

// The XML packfile of the graph, as the writer makes it.
std::string writeGraph(const tqBench::Graph& graph)
{
    tqArray<char> text;
    tqXmlPackfileWriter* writer = new tqXmlPackfileWriter();
    writer->setContentsWithRegistry(graph.root(), s_nodeClass, nullptr, nullptr);
    {
        tqArrayStreamWriter out(&text, tqArrayStreamWriter::ARRAY_BORROW);
        writer->save(&out, tqPackfileWriter::Options());
    }
    writer->removeReference();
    return std::string(text.begin(), size_t(text.getSize()));
}

// Files of 3000 objects (5.6 MB, in the caches of this machine) and of 30000 (56 MB, read from memory).
const std::string& fileText(tqInt64 objects)
{
    static std::map<tqInt64, std::string> texts;
    std::string& text = texts[objects];
    if (text.empty())
    {
        tqTestMemory memory;
        const tqBench::Graph graph(int(objects), READ_SHAPE);
        text = writeGraph(graph);
    }
    return text;
}

void BM_PlainRead(benchmark::State& state)
{
    tqTestMemory memory;
    const std::string& text = fileText(state.range(0));
    std::vector<char> buffer(4096);
    for (auto _ : state)
    {
        tqMemoryStreamReader stream(text.data(), int(text.size()), tqMemoryStreamReader::MEMORY_REFERENCE);
        long sum = 0;
        for (int n = stream.read(buffer.data(), int(buffer.size())); n > 0;
             n = stream.read(buffer.data(), int(buffer.size())))
        {
            for (int i = 0; i < n; i += 64)
            {
                sum += buffer[size_t(i)];
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * long(text.size()));
}
BENCHMARK(BM_PlainRead)->Arg(3000)->Arg(30000);

#ifdef LUMO_WITH_LIBXML2
// The anchor of the parsing figures: a reference parser's SAX2 parse of the same bytes from memory, its
// callbacks counting elements and text bytes, so that it too has looked at every name and text.
struct SaxCounts
{
    long m_elements = 0;
    long m_textBytes = 0;
};

void saxStart(void* user, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int, int,
              const xmlChar**)
{
    static_cast<SaxCounts*>(user)->m_elements++;
}

void saxEnd(void*, const xmlChar*, const xmlChar*, const xmlChar*) {}

void saxCharacters(void* user, const xmlChar*, int n)
{
    static_cast<SaxCounts*>(user)->m_textBytes += n;
}

void BM_LibXml2Sax2Parse(benchmark::State& state)
{
    const std::string& text = fileText(state.range(0));
    xmlSAXHandler handler = {};
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = saxStart;
    handler.endElementNs = saxEnd;
    handler.characters = saxCharacters;
    for (auto _ : state)
    {
        SaxCounts counts;
        if (xmlSAXUserParseMemory(&handler, &counts, text.data(), int(text.size())) != 0)
        {
            state.SkipWithError("the reference parser refused the file");
        }
        benchmark::DoNotOptimize(counts.m_elements + counts.m_textBytes);
    }
    state.SetBytesProcessed(state.iterations() * long(text.size()));
}
BENCHMARK(BM_LibXml2Sax2Parse)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond);
#endif

void BM_XmlParseNodes(benchmark::State& state)
{
    tqTestMemory memory;
    const std::string& text = fileText(state.range(0));
    for (auto _ : state)
    {
        tqMemoryStreamReader stream(text.data(), int(text.size()), tqMemoryStreamReader::MEMORY_REFERENCE);
        tqXmlParser* parser = new tqXmlParser();
        long nodes = 0;
        tqXmlParser::Node* node = nullptr;
        while (parser->nextNode(node, &stream) == TQ_SUCCESS)
        {
            nodes++;
            delete node;
        }
        parser->removeReference();
        benchmark::DoNotOptimize(nodes);
    }
    state.SetBytesProcessed(state.iterations() * long(text.size()));
}
BENCHMARK(BM_XmlParseNodes)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond);

void BM_XmlPackfileRead(benchmark::State& state)
{
    tqTestMemory memory;
    const std::string& text = fileText(state.range(0));
    tqDynamicClassNameRegistry* registry = new tqDynamicClassNameRegistry();
    registry->registerClass(&s_nodeClass);
    registry->registerClass(&s_vertexClass);
    for (auto _ : state)
    {
        tqMemoryStreamReader stream(text.data(), int(text.size()), tqMemoryStreamReader::MEMORY_REFERENCE);
        tqXmlPackfileReader* reader = new tqXmlPackfileReader();
        if (reader->loadEntireFileWithRegistry(&stream, registry) != TQ_SUCCESS ||
            reader->getLoadedObjects().getSize() != state.range(0))
        {
            state.SkipWithError("the file did not load");
        }
        benchmark::DoNotOptimize(reader->getPackfileData());
        reader->removeReference();
    }
    registry->removeReference();
    state.SetBytesProcessed(state.iterations() * long(text.size()));
}
BENCHMARK(BM_XmlPackfileRead)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond);
} // namespace
