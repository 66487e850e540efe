// Binary and XML packfile writing throughput (bytes per second of output) on a generated object graph:
// nodes with names, child pointers and arrays of vectors and integers, plus a vertex buffer written as a
// homogeneous array. Each iteration walks the graph and writes the whole file, as an export does.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Math/Vector/tqVector4.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/System/Io/Writer/Array/tqArrayStreamWriter.h"
#include "Common/Serialize/Packfile/Binary/tqBinaryPackfileWriter.h"
#include "Common/Serialize/Packfile/Xml/tqXmlPackfileWriter.h"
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
tqClass s_vertexClass("Vertex", nullptr, sizeof(Vertex), nullptr, 0, nullptr, 0, s_vertexMembers, 4, nullptr,
                      nullptr, 0, 0);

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
tqClass s_nodeClass("Node", nullptr, sizeof(Node), nullptr, 0, nullptr, 0, s_nodeMembers, 6, nullptr, nullptr,
                    0, 0);

// A tree of nodes, four children each, every node with 16 points, 48 indices and 32 vertices.
class Graph
{
public:
    explicit Graph(int numNodes)
        : m_nodes(size_t(numNodes)), m_children(size_t(numNodes)), m_names(size_t(numNodes))
    {
        m_points.resize(size_t(numNodes) * 16, tqVector4(1, 2, 3, 4));
        m_indices.resize(size_t(numNodes) * 48, 7);
        m_vertices.resize(size_t(numNodes) * 32,
                          Vertex{tqVector4(1, 2, 3, 1), tqVector4(0, 1, 0, 0), 0.5f, 0.25f});
        for (int i = 0; i < numNodes; ++i)
        {
            Node& n = m_nodes[size_t(i)];
            m_names[size_t(i)] = "node" + std::to_string(i);
            n.m_name = m_names[size_t(i)].c_str();
            for (int c = 1; c <= 4 && 4 * i + c < numNodes; ++c)
            {
                m_children[size_t(i)].push_back(&m_nodes[size_t(4 * i + c)]);
            }
            n.m_children = {m_children[size_t(i)].data(), tqInt32(m_children[size_t(i)].size())};
            n.m_points.setDataUserFree(&m_points[size_t(i) * 16], 16, 16);
            n.m_indices.setDataUserFree(&m_indices[size_t(i) * 48], 48, 48);
            n.m_vertices = {&s_vertexClass, &m_vertices[size_t(i) * 32], 32};
            n.m_weight = float(i);
        }
    }

    const Node* root() const { return &m_nodes[0]; }

private:
    std::vector<Node> m_nodes;
    std::vector<std::vector<Node*>> m_children;
    std::vector<std::string> m_names;
    std::vector<tqVector4> m_points;
    std::vector<tqInt32> m_indices;
    std::vector<Vertex> m_vertices;
};

template <class WRITER> void writePackfile(benchmark::State& state)
{
    tqTestMemory memory;
    const Graph graph(int(state.range(0)));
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
