/*
 * Builds a tree of nodes in memory and pairs it with the tqClass descriptions that reflection code
 * needs to walk it from root(). Graph first sizes flat pools for all nodes together, then hands
 * each node pointers to its own slice, so a node holds views and owns none of its data. The
 * pointers stay good only while the graph lives and its vectors keep their size.
 */
#pragma once
// The object graph the packfile benchmarks write and read: a tree of reflected nodes, each with a name,
// child pointers, arrays of vectors and integers, and a vertex buffer as a homogeneous array. The shape
// says how wide the tree is and how much each node holds.

#include <string>
#include <vector>

#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Math/Vector/tqVector4.h"
#include "Common/Base/Reflection/tqInternalClass.h"

namespace tqBench
{
struct Vertex
{
    tqVector4 m_position;
    tqVector4 m_normal;
    tqReal m_u;
    tqReal m_v;
};

struct Node
{
    const char* m_name;
    tqSimpleArray m_children;
    tqArray<tqVector4> m_points;
    tqArray<tqInt32> m_indices;
    tqHomogeneousArray m_vertices;
    tqReal m_weight;
};

// Each row ties a reflected name and type to one field of the struct, so a field added to Vertex
// or retyped there needs its row changed here as well.
inline tqClassMember s_vertexMembers[] = {
    TQ_MEMBER("position", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, Vertex, m_position),
    TQ_MEMBER("normal", nullptr, nullptr, TYPE_VECTOR4, TYPE_VOID, 0, 0, Vertex, m_normal),
    TQ_MEMBER("u", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, Vertex, m_u),
    TQ_MEMBER("v", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, Vertex, m_v),
};
inline tqClass s_vertexClass("BenchVertex", nullptr, sizeof(Vertex), nullptr, 0, nullptr, 0, s_vertexMembers,
                             TQ_ARRAY_COUNT(s_vertexMembers), nullptr, nullptr, 0, 0);

// Declared ahead because the tables refer to each other: the children row takes the address of
// s_nodeClass, and s_nodeClass is built from the member table.
extern tqClass s_nodeClass;
inline tqClassMember s_nodeMembers[] = {
    TQ_MEMBER("name", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0, Node, m_name),
    TQ_MEMBER("children", &s_nodeClass, nullptr, TYPE_SIMPLEARRAY, TYPE_POINTER, 0, 0, Node, m_children),
    TQ_MEMBER("points", nullptr, nullptr, TYPE_ARRAY, TYPE_VECTOR4, 0, 0, Node, m_points),
    TQ_MEMBER("indices", nullptr, nullptr, TYPE_ARRAY, TYPE_INT32, 0, 0, Node, m_indices),
    TQ_MEMBER("vertices", nullptr, nullptr, TYPE_HOMOGENEOUSARRAY, TYPE_VOID, 0, 0, Node, m_vertices),
    TQ_MEMBER("weight", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, Node, m_weight),
};
inline tqClass s_nodeClass("BenchNode", nullptr, sizeof(Node), nullptr, 0, nullptr, 0, s_nodeMembers,
                           TQ_ARRAY_COUNT(s_nodeMembers), nullptr, nullptr, 0, 0);

struct GraphShape
{
    int m_children; // per node, breadth first
    int m_points;
    int m_indices;
    int m_vertices;
};

// The nodes' arrays run on storage the graph owns.
class Graph
{
public:
    Graph(int numNodes, const GraphShape& shape)
        : m_nodes(size_t(numNodes)), m_children(size_t(numNodes)), m_names(size_t(numNodes))
    {
        // The pools get their full size before any address is taken; growing one later could move
        // its storage and leave the nodes pointing at freed memory.
        m_points.resize(size_t(numNodes) * size_t(shape.m_points), tqVector4(1, 2, 3, 4));
        m_indices.resize(size_t(numNodes) * size_t(shape.m_indices), 7);
        m_vertices.resize(size_t(numNodes) * size_t(shape.m_vertices),
                          Vertex{tqVector4(1, 2, 3, 1), tqVector4(0, 1, 0, 0), 0.5f, 0.25f});
        const int width = shape.m_children;
        for (int i = 0; i < numNodes; ++i)
        {
            Node& n = m_nodes[size_t(i)];
            m_names[size_t(i)] = "node" + std::to_string(i);
            n.m_name = m_names[size_t(i)].c_str();
            // Node i has the children width * i + 1 to width * i + width, cut off at numNodes.
            // With width 2 and 6 nodes, node 1 gets 3 and 4, and node 2 gets only 5.
            for (int c = 1; c <= width && width * i + c < numNodes; ++c)
            {
                m_children[size_t(i)].push_back(&m_nodes[size_t(width * i + c)]);
            }
            n.m_children = {m_children[size_t(i)].data(), tqInt32(m_children[size_t(i)].size())};
            n.m_points.setDataUserFree(&m_points[size_t(i * shape.m_points)], shape.m_points, shape.m_points);
            n.m_indices.setDataUserFree(&m_indices[size_t(i * shape.m_indices)], shape.m_indices,
                                        shape.m_indices);
            // The array carries its element class itself, which is why the vertices row above
            // names none.
            n.m_vertices = {&s_vertexClass, &m_vertices[size_t(i * shape.m_vertices)], shape.m_vertices};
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
} // namespace tqBench
