/*
 * Tests the operations that rewrite a face set's vertices and indices: making primitives indexed,
 * expanding them, turning strips into lists, and welding vertices within a tolerance or by equal
 * position. Each test builds a face set from plain vertex records, runs the operation, then reads
 * the records back and compares them with the primitives and, where there is one, the map from new
 * to old vertices. The last test checks an ordered multimap against a standard map fed with the
 * same pairs.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "Graphics/Common/FaceSet/tqgOrderedMultiMap.h"
#include "Support/tqgGeometryTestUtil.h"

namespace
{
typedef tqgRecordingTest FaceSetMeshUtilitiesTest;
typedef tqgPrimitive P;
typedef tqgVertexSet VS;

// Has to match the fields of TestVertex: the helpers below write and read all four components
// without asking whether they are there.
const tqUint16 s_fullFormat =
    VS::FORMAT_POSITION | VS::FORMAT_NORMAL | VS::FORMAT_COLOR | VS::FORMAT_TEXCOORD0;

// A plain copy of one vertex, which lets whole meshes be compared outside the vertex set's lock.
struct TestVertex
{
    float position[3];
    float normal[3];
    tqUint32 colour;
    float uv[2];
};

// A face set over the vertices with position, normal, packed colour and one texture set.
tqgFaceSet* makeFullFaceSet(tqgDisplayContext* context, const std::vector<TestVertex>& vertices)
{
    tqgFaceSet* faceSet = tqgFaceSet::s_create(context);
    tqgVertexSet* set = tqgVertexSet::s_create(context);
    set->allocate(tqInt32(vertices.size()), s_fullFormat, false);
    // The old content may be discarded because the loop writes all components of all vertices.
    set->lock(VS::LOCK_DISCARD, 0, -1);
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        set->setVertexComponent(VS::COMPONENT_POSITION, tqInt32(i), vertices[i].position);
        set->setVertexComponent(VS::COMPONENT_NORMAL, tqInt32(i), vertices[i].normal);
        set->setVertexComponent(VS::COMPONENT_COLOR, tqInt32(i), &vertices[i].colour);
        set->setVertexComponent(VS::COMPONENT_TEXCOORD0, tqInt32(i), vertices[i].uv);
    }
    set->unlock(0, -1);
    faceSet->setVertexSet(set);
    // The face set has its own reference by now. The face set itself is returned with a reference
    // that the caller must drop.
    set->removeReference();
    return faceSet;
}

std::vector<TestVertex> readVertices(tqgVertexSet* set)
{
    std::vector<TestVertex> out;
    // Everything is copied out before the unlock, as the component pointers are good just while
    // the set is locked.
    set->lock(VS::LOCK_READ, 0, -1);
    for (tqInt32 i = 0; i < set->m_numVertices; ++i)
    {
        TestVertex v;
        const float* p =
            reinterpret_cast<const float*>(set->getVertexComponentData(VS::COMPONENT_POSITION, i));
        const float* n = reinterpret_cast<const float*>(set->getVertexComponentData(VS::COMPONENT_NORMAL, i));
        const float* uv =
            reinterpret_cast<const float*>(set->getVertexComponentData(VS::COMPONENT_TEXCOORD0, i));
        v = {{p[0], p[1], p[2]},
             {n[0], n[1], n[2]},
             *reinterpret_cast<const tqUint32*>(set->getVertexComponentData(VS::COMPONENT_COLOR, i)),
             {uv[0], uv[1]}};
        out.push_back(v);
    }
    set->unlock(0, -1);
    return out;
}

// Exact comparison is right here, since the operations under test copy vertices and do not compute
// new values.
bool operator==(const TestVertex& a, const TestVertex& b)
{
    for (int k = 0; k < 3; ++k)
    {
        if (a.position[k] != b.position[k] || a.normal[k] != b.normal[k])
        {
            return false;
        }
    }
    return a.colour == b.colour && a.uv[0] == b.uv[0] && a.uv[1] == b.uv[1];
}

TestVertex vertexAt(float x, float y, float z)
{
    // Texture coordinates repeat x and y, so vertices apart in the plane differ in more than their
    // position; normal and colour are the same for all.
    return {{x, y, z}, {0, 0, 1}, 0xFF808080u, {x, y}};
}

TEST_F(FaceSetMeshUtilitiesTest, MakeIndexedThenExpandVerticesGivesTheOriginalVertices)
{
    const std::vector<TestVertex> original = {vertexAt(0, 0, 0), vertexAt(1, 0, 0), vertexAt(0, 1, 0),
                                              vertexAt(2, 0, 0), vertexAt(2, 1, 0), vertexAt(3, 0, 0),
                                              vertexAt(3, 1, 0)};
    tqgFaceSet* faceSet = makeFullFaceSet(m_context, original);
    faceSet->addPrimitive(tqgMakeConsecutivePrimitive(P::TYPE_TRIANGLE_LIST, 0, 3));
    faceSet->addPrimitive(tqgMakeConsecutivePrimitive(P::TYPE_TRIANGLE_STRIP, 3, 4));
    // Consecutive primitives get explicit indices counted from their first vertex, so the strip
    // that starts at 3 becomes 3, 4, 5, 6.
    faceSet->makeIndexed();
    EXPECT_EQ(tqgIndicesOf(*faceSet->m_primitives[0]), (std::vector<tqUint16>{0, 1, 2}));
    EXPECT_EQ(tqgIndicesOf(*faceSet->m_primitives[1]), (std::vector<tqUint16>{3, 4, 5, 6}));
    tqArray<tqInt32> map;
    // Writes one vertex per index, 3 + 4 = 7, and records in the map which old vertex each came
    // from. No vertex was shared here, so the map is the identity and the round trip loses
    // nothing.
    faceSet->expandVertices(&map);
    EXPECT_EQ(std::vector<tqInt32>(map.begin(), map.end()), (std::vector<tqInt32>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(readVertices(faceSet->m_vertexSet), original);
    for (const tqgPrimitive* primitive : faceSet->m_primitives)
    {
        // Expanded primitives run through consecutive vertices and need no index array; the first
        // vertex of the strip follows the three of the list.
        EXPECT_EQ(primitive->m_indices, nullptr);
    }
    EXPECT_EQ(faceSet->m_primitives[1]->m_firstVertex, 3u);
    faceSet->removeReference();
}

TEST_F(FaceSetMeshUtilitiesTest, ToTriangleListsUnrollsStripsKeepingTheirWinding)
{
    std::vector<TestVertex> vertices;
    for (int i = 0; i < 5; ++i)
    {
        vertices.push_back(vertexAt(float(i), float(i % 2), 0));
    }
    tqgFaceSet* faceSet = makeFullFaceSet(m_context, vertices);
    faceSet->addPrimitive(tqgMakePrimitive(P::TYPE_TRIANGLE_STRIP, {0, 1, 2, 3, 4}));
    // An index past the set gives a cleared vertex, marked -1 in the map.
    faceSet->addPrimitive(tqgMakePrimitive(P::TYPE_TRIANGLE_LIST, {4, 0, 9}));
    tqArray<tqInt32> map;
    // The five strip indices make 3 triangles and so 9 vertices; the list adds 3, giving 12. That
    // is why the second primitive starts at vertex 9.
    faceSet->toTriangleLists(&map);
    // Odd strip triangle 1 is (1, 2, 3) drawn turned; read backwards (3, 2, 1) it keeps that turn.
    EXPECT_EQ(std::vector<tqInt32>(map.begin(), map.end()),
              (std::vector<tqInt32>{0, 1, 2, 3, 2, 1, 2, 3, 4, 4, 0, -1}));
    ASSERT_EQ(faceSet->m_primitives.getSize(), 2);
    EXPECT_EQ(faceSet->m_primitives[0]->m_type, P::TYPE_TRIANGLE_LIST);
    EXPECT_EQ(faceSet->m_primitives[0]->m_numIndices, 9);
    EXPECT_EQ(faceSet->m_primitives[0]->m_firstVertex, 0u);
    EXPECT_EQ(faceSet->m_primitives[1]->m_numIndices, 3);
    EXPECT_EQ(faceSet->m_primitives[1]->m_firstVertex, 9u);
    const std::vector<TestVertex> lists = readVertices(faceSet->m_vertexSet);
    ASSERT_EQ(lists.size(), 12u);
    // Stops at 11 because the last map entry is -1 and cannot be used as an index; that vertex is
    // compared with the cleared one below.
    for (size_t i = 0; i < 11; ++i)
    {
        EXPECT_EQ(lists[i], vertices[size_t(map[tqInt32(i)])]) << i;
    }
    const TestVertex cleared = {{0, 0, 0}, {0, 0, 0}, 0u, {0, 0}};
    EXPECT_EQ(lists[11], cleared);
    faceSet->removeReference();
}

TEST_F(FaceSetMeshUtilitiesTest, WeldingWithinATolerance)
{
    struct Row
    {
        const char* name;
        TestVertex second; // beside vertex 0 at the origin
        float tolerance;
        tqBool merged;
    };
    const TestVertex first = {{0, 0, 0}, {0, 0, 1}, 0xFF102030u, {0.5f, 0.5f}};
    // Shifts the second vertex by d along all three axes, while the normal, colour and first
    // texture coordinate can be varied apart from it.
    auto moved = [&](float d, float normalDz, tqUint32 colour, float du) {
        return TestVertex{{d, d, d}, {0, 0, 1.0f + normalDz}, colour, {0.5f + du, 0.5f}};
    };
    // Position and normal are held to the given tolerance. Texture coordinates have a tighter
    // limit, as 0.002 keeps vertices apart under 0.01 while 0.0005 does not. Colours must match
    // exactly. Under tolerance 0 even identical vertices stay separate.
    const Row rows[] = {
        {"0.005 apart, all else equal", moved(0.005f, 0, 0xFF102030u, 0), 0.01f, true},
        {"texture coordinates 0.002 apart", moved(0.005f, 0, 0xFF102030u, 0.002f), 0.01f, false},
        {"texture coordinates 0.0005 apart", moved(0.005f, 0, 0xFF102030u, 0.0005f), 0.01f, true},
        {"0.011 apart", moved(0.011f, 0, 0xFF102030u, 0), 0.01f, false},
        {"normals 0.02 apart", moved(0.0f, 0.02f, 0xFF102030u, 0), 0.01f, false},
        {"colours differ", moved(0.0f, 0, 0xFF102031u, 0), 0.01f, false},
        {"equal under tolerance 0", moved(0.0f, 0, 0xFF102030u, 0), 0.0f, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The far vertex makes the box; a duplicate of it at the box's far end sits at the last bucket's
        // edge.
        const TestVertex far = vertexAt(4, 2, 1);
        tqgFaceSet* faceSet = makeFullFaceSet(m_context, {first, row.second, far, far});
        // Uses all four vertices, so that the count afterwards depends on merging alone.
        faceSet->addPrimitive(tqgMakePrimitive(P::TYPE_TRIANGLE_LIST, {0, 1, 2, 1, 3, 2}));
        faceSet->weldVertices(row.tolerance);
        const std::vector<TestVertex> welded = readVertices(faceSet->m_vertexSet);
        if (row.merged)
        {
            EXPECT_EQ(welded, (std::vector<TestVertex>{first, far}));
            // Old vertices 0 and 1 become 0, and 2 and 3 become 1, which turns 0, 1, 2, 1, 3, 2
            // into 0, 0, 1, 0, 1, 1. Triangles that collapse are kept.
            EXPECT_EQ(tqgIndicesOf(*faceSet->m_primitives[0]), (std::vector<tqUint16>{0, 0, 1, 0, 1, 1}));
        }
        else
        {
            // The two far vertices still merge whenever the tolerance is positive, leaving 3;
            // under tolerance 0 all 4 remain.
            const size_t expected = row.tolerance > 0.0f ? 3u : 4u;
            EXPECT_EQ(welded.size(), expected);
            EXPECT_EQ(welded[1], row.second);
        }
        faceSet->removeReference();
    }
}

TEST_F(FaceSetMeshUtilitiesTest, WeldingEqualPositionsGroupsAndSortsByPosition)
{
    // Vertices 0 and 2 share a position, so do 1 and 4; the normals tell which vertex was kept.
    std::vector<TestVertex> vertices = {vertexAt(1, 0, 0), vertexAt(0, 0, 0), vertexAt(1, 0, 0),
                                        vertexAt(0, 5, 0), vertexAt(0, 0, 0), vertexAt(9, 9, 9)};
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        // Gives each vertex a different normal. This weld compares positions alone, so the
        // differing normals do not stop it.
        vertices[i].normal[0] = float(i);
    }
    tqgFaceSet* faceSet = makeFullFaceSet(m_context, vertices);
    faceSet->addPrimitive(tqgMakePrimitive(P::TYPE_TRIANGLE_LIST, {0, 1, 2, 2, 3, 4}));
    faceSet->weldEqualPositions();
    // Sorted by x, then y: (0, 0, 0) from vertex 1, (0, 5, 0) from vertex 3, (1, 0, 0) from vertex 0; the
    // unreferenced vertex 5 is gone.
    const std::vector<TestVertex> welded = readVertices(faceSet->m_vertexSet);
    EXPECT_EQ(welded, (std::vector<TestVertex>{vertices[1], vertices[3], vertices[0]}));
    // Old vertices 0 and 2 map to 2, 1 and 4 to 0, and 3 to 1, so 0, 1, 2, 2, 3, 4 becomes 2, 0,
    // 2, 2, 1, 0.
    EXPECT_EQ(tqgIndicesOf(*faceSet->m_primitives[0]), (std::vector<tqUint16>{2, 0, 2, 2, 1, 0}));
    faceSet->removeReference();
}

// Keys compare by their value modulo 7, so keys 3, 10 and 17 share one list.
int compareModSeven(tqOrderedTree::Value a, tqOrderedTree::Value b)
{
    // Both remainders lie between 0 and 6, so the subtraction cannot overflow; the casts let it go
    // negative.
    return int(a % 7) - int(b % 7);
}

TEST_F(FaceSetMeshUtilitiesTest, OrderedMultiMapAgreesWithAStandardMapOfLists)
{
    tqgOrderedMultiMap map(compareModSeven, nullptr, nullptr);
    std::map<tqUint32, std::pair<tqUint32, std::vector<tqUint32>>> oracle; // class -> first key, values
    // A fixed seed gives the same keys in each run, so a failure can be repeated.
    tqUint32 seed = 12345;
    for (tqUint32 value = 0; value < 200; ++value)
    {
        seed = seed * 1103515245u + 12345u;
        // Keys run from 1 to 40 and leave out 0, which the map refuses. The upper bits are used
        // because the low bits of such a generator repeat quickly.
        const tqUint32 key = 1 + (seed >> 16) % 40;
        ASSERT_TRUE(map.insert(key, value));
        auto& entry = oracle[key % 7];
        // The first key inserted into a class is the one the map keeps for it; later equal keys
        // just add their values.
        if (entry.second.empty())
        {
            entry.first = key;
        }
        entry.second.push_back(value);
    }
    EXPECT_FALSE(map.insert(0, 1));
    tqArray<tqUint32> keys;
    map.getKeys(keys);
    std::vector<tqUint32> expectedKeys;
    // The standard map walks the classes from 0 to 6, the order compareModSeven gives, so the two
    // key lists can be compared directly.
    for (const auto& [cls, entry] : oracle)
    {
        expectedKeys.push_back(entry.first);
        // Class 0 starts at 7 because 0 is not a valid key. Any key of a class must find the
        // shared list, even one that was not inserted itself.
        for (tqUint32 key = cls == 0 ? 7 : cls; key <= 40; key += 7)
        {
            const tqgOrderedMultiMap::ValueList* list = map.getValues(key);
            ASSERT_NE(list, nullptr);
            // Values must come back in the order of insertion.
            EXPECT_EQ(std::vector<tqUint32>(list->begin(), list->end()), entry.second);
        }
    }
    EXPECT_EQ(std::vector<tqUint32>(keys.begin(), keys.end()), expectedKeys);
    map.clear();
    EXPECT_EQ(map.getValues(3), nullptr);
    // The array still holds the earlier keys, so it being empty afterwards shows that getKeys
    // replaces the content and does not append.
    map.getKeys(keys);
    EXPECT_TRUE(keys.isEmpty());
}
} // namespace
