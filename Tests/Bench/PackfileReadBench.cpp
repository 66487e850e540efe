// XML packfile reading throughput (bytes per second of file) on a file the XML writer made from a
// generated object graph, against plain reading of the same bytes and against the parser alone: nodes
// with names, child pointers, arrays of vectors and integers, and vertex buffers as homogeneous arrays.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Math/Vector/tqVector4.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/System/Io/Reader/Memory/tqMemoryStreamReader.h"
#include "Common/Base/System/Io/Writer/Array/tqArrayStreamWriter.h"
#include "Common/Serialize/Packfile/Xml/tqXmlPackfileReader.h"
#include "Common/Serialize/Packfile/Xml/tqXmlPackfileWriter.h"
#include "Common/Serialize/Packfile/tqPackfileData.h"
#include "Common/Serialize/Serialize/Xml/tqXmlParser.h"
#include "Common/Serialize/Util/tqDynamicClassNameRegistry.h"
#include "Tests/Base/Support/tqTestMemory.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace
{
typedef tqClassMember M;

struct Vertex
{
    tqVector4 m_position;
    tqVector4 m_normal;
    tqReal m_u;
    tqReal m_v;
};
tqClassMember s_vertexMembers[] = {
    {"position", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
     tqUint16(offsetof(Vertex, m_position)), nullptr},
    {"normal", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0, tqUint16(offsetof(Vertex, m_normal)),
     nullptr},
    {"u", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, tqUint16(offsetof(Vertex, m_u)), nullptr},
    {"v", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, tqUint16(offsetof(Vertex, m_v)), nullptr}};
tqClass s_vertexClass("ReadBenchVertex", nullptr, sizeof(Vertex), nullptr, 0, nullptr, 0, s_vertexMembers, 4,
                      nullptr, nullptr, 0, 0);

struct Node
{
    const char* m_name;
    tqSimpleArray m_children;
    tqArray<tqVector4> m_points;
    tqArray<tqInt32> m_indices;
    tqHomogeneousArray m_vertices;
    tqReal m_weight;
};
extern tqClass s_nodeClass;
tqClassMember s_nodeMembers[] = {{"name", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0,
                                  tqUint16(offsetof(Node, m_name)), nullptr},
                                 {"children", &s_nodeClass, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_POINTER, 0,
                                  0, tqUint16(offsetof(Node, m_children)), nullptr},
                                 {"points", nullptr, nullptr, M::TYPE_ARRAY, M::TYPE_VECTOR4, 0, 0,
                                  tqUint16(offsetof(Node, m_points)), nullptr},
                                 {"indices", nullptr, nullptr, M::TYPE_ARRAY, M::TYPE_INT32, 0, 0,
                                  tqUint16(offsetof(Node, m_indices)), nullptr},
                                 {"vertices", nullptr, nullptr, M::TYPE_HOMOGENEOUSARRAY, M::TYPE_VOID, 0, 0,
                                  tqUint16(offsetof(Node, m_vertices)), nullptr},
                                 {"weight", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0,
                                  tqUint16(offsetof(Node, m_weight)), nullptr}};
tqClass s_nodeClass("ReadBenchNode", nullptr, sizeof(Node), nullptr, 0, nullptr, 0, s_nodeMembers, 6, nullptr,
                    nullptr, 0, 0);

// A tree of nodes, every node with a few children, points, indices and vertices; written once.
class Graph
{
public:
    explicit Graph(int numNodes)
    {
        m_nodes.resize(size_t(numNodes));
        m_names.resize(size_t(numNodes));
        m_children.resize(size_t(numNodes));
        m_vertices.resize(size_t(numNodes));
        for (int i = 0; i < numNodes; ++i)
        {
            Node& n = m_nodes[size_t(i)];
            m_names[size_t(i)] = "node number " + std::to_string(i);
            n.m_name = m_names[size_t(i)].c_str();
            for (int c = 1; c <= 3 && 3 * i + c < numNodes; ++c)
            {
                m_children[size_t(i)].push_back(&m_nodes[size_t(3 * i + c)]);
            }
            n.m_children.m_data = m_children[size_t(i)].data();
            n.m_children.m_size = tqInt32(m_children[size_t(i)].size());
            for (int p = 0; p < 8; ++p)
            {
                n.m_points.pushBack(tqVector4(float(p), float(i % 7), 0.25f * float(p), 1.0f));
                n.m_indices.pushBack(i * 8 + p);
            }
            m_vertices[size_t(i)].resize(4);
            for (int v = 0; v < 4; ++v)
            {
                Vertex& vertex = m_vertices[size_t(i)][size_t(v)];
                vertex.m_position = tqVector4(float(v), float(i), 0.5f, 1.0f);
                vertex.m_normal = tqVector4(0.0f, 1.0f, 0.0f, 0.0f);
                vertex.m_u = 0.125f * float(v);
                vertex.m_v = 0.5f;
            }
            n.m_vertices.m_class = &s_vertexClass;
            n.m_vertices.m_data = m_vertices[size_t(i)].data();
            n.m_vertices.m_size = 4;
            n.m_weight = 0.75f;
        }
    }

    std::string write()
    {
        tqArray<char> text;
        tqXmlPackfileWriter* writer = new tqXmlPackfileWriter();
        writer->setContentsWithRegistry(&m_nodes[0], s_nodeClass, nullptr, nullptr);
        {
            tqArrayStreamWriter out(&text, tqArrayStreamWriter::ARRAY_BORROW);
            writer->save(&out, tqPackfileWriter::Options());
        }
        writer->removeReference();
        return std::string(text.begin(), size_t(text.getSize()));
    }

private:
    std::vector<Node> m_nodes;
    std::vector<std::string> m_names;
    std::vector<std::vector<Node*>> m_children;
    std::vector<std::vector<Vertex>> m_vertices;
};

const std::string& fileText()
{
    static const std::string text = []
    {
        tqTestMemory memory;
        Graph graph(3000);
        return graph.write();
    }();
    return text;
}

void BM_PlainRead(benchmark::State& state)
{
    tqTestMemory memory;
    const std::string& text = fileText();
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
BENCHMARK(BM_PlainRead);

void BM_XmlParseNodes(benchmark::State& state)
{
    tqTestMemory memory;
    const std::string& text = fileText();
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
BENCHMARK(BM_XmlParseNodes);

void BM_XmlPackfileRead(benchmark::State& state)
{
    tqTestMemory memory;
    const std::string& text = fileText();
    tqDynamicClassNameRegistry* registry = new tqDynamicClassNameRegistry();
    registry->registerClass(&s_nodeClass);
    registry->registerClass(&s_vertexClass);
    for (auto _ : state)
    {
        tqMemoryStreamReader stream(text.data(), int(text.size()), tqMemoryStreamReader::MEMORY_REFERENCE);
        tqXmlPackfileReader* reader = new tqXmlPackfileReader();
        if (reader->loadEntireFileWithRegistry(&stream, registry) != TQ_SUCCESS ||
            reader->getLoadedObjects().getSize() != 3000)
        {
            state.SkipWithError("the file did not load");
        }
        benchmark::DoNotOptimize(reader->getPackfileData());
        reader->removeReference();
    }
    registry->removeReference();
    state.SetBytesProcessed(state.iterations() * long(text.size()));
}
BENCHMARK(BM_XmlPackfileRead)->Unit(benchmark::kMillisecond);
} // namespace
