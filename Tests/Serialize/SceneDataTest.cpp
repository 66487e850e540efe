/*
 * Exercises the scene graph, the choice of vertex classes and the descriptors of the scene data
 * types. Tree and Scene build small node hierarchies whose child and key frame arrays they own,
 * while the nodes hold plain pointers into them; the tests then search those nodes, ask for paths
 * and multiply transforms along them. The vertex tests turn a list of requested usages into a
 * class and a list of element declarations with byte offsets. The last test walks the class table
 * and the type information table in step and destroys loaded objects in place.
 */
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Tests/Base/Support/tqTestMemory.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Serialize/SceneData/tqxNode.h"
#include "Common/Serialize/SceneData/tqxScene.h"
#include "Common/Serialize/SceneData/tqxSceneDataClasses.h"
#include "Common/Serialize/SceneData/tqxVertexDescription.h"
#include "Common/Serialize/SceneData/tqxVertexFormatUtil.h"
#include "Common/Serialize/SceneData/tqxVertexFormats.h"
#include "Common/Serialize/Util/tqTypeInfo.h"

namespace
{
typedef tqxVertexDescription D;

// Nodes of a test tree; children are held in vectors owned here.
class Tree
{
public:
    // Gives each node its own empty child list at once, so that it can become a parent later.
    // Children keep the order in which they are added, and the depth-first expectations depend on
    // that order.
    tqxNode* add(const char* name, tqxNode* parent = nullptr)
    {
        m_nodes.emplace_back(new tqxNode());
        tqxNode* node = m_nodes.back().get();
        *node = tqxNode();
        node->m_name = name;
        m_children.emplace_back();
        m_childrenOf[node] = m_children.size() - 1;
        if (parent != nullptr)
        {
            addChild(parent, node);
        }
        return node;
    }

    // Growing the list may move its storage, so the parent's pointer and count are set again after
    // every push. The parent must come from this tree, but the child may already be linked
    // elsewhere, which lets a test close a cycle.
    void addChild(tqxNode* parent, tqxNode* child)
    {
        std::vector<tqxNode*>& children = childrenOf(parent);
        children.push_back(child);
        parent->m_children = children.data();
        parent->m_numChildren = tqInt32(children.size());
    }

    // The frames move into storage held by the tree and the node borrows them, so the tree must
    // outlive any use of the node. A second call for one node points it at the new frames and
    // leaves the old ones stored.
    void setKeyFrames(tqxNode* node, std::vector<tqMatrix4> frames)
    {
        m_frames.push_back(std::move(frames));
        node->m_keyFrames = m_frames.back().data();
        node->m_numKeyFrames = tqInt32(m_frames.back().size());
    }

private:
    // Throws std::out_of_range for a node that this tree did not create.
    std::vector<tqxNode*>& childrenOf(tqxNode* node) { return m_children[m_childrenOf.at(node)]; }

    // Held by pointer so that a node's address survives growth of the vector; child lists, map
    // keys and the tests all keep raw node pointers.
    std::vector<std::unique_ptr<tqxNode>> m_nodes;
    // A deque leaves its existing elements in place when it grows at the back, so references to
    // earlier child lists stay valid as nodes are added.
    std::deque<std::vector<tqxNode*>> m_children;
    std::unordered_map<tqxNode*, size_t> m_childrenOf;
    std::deque<std::vector<tqMatrix4>> m_frames;
};

// The offset goes into the last column, so in a product A * B the transform B applies first to a
// column vector.
tqMatrix4 translation(float x, float y, float z)
{
    tqMatrix4 m;
    m.setIdentity();
    m(0, 3) = x;
    m(1, 3) = y;
    m(2, 3) = z;
    return m;
}

tqMatrix4 scaling(float s)
{
    tqMatrix4 m;
    m.setIdentity();
    m(0, 0) = s;
    m(1, 1) = s;
    m(2, 2) = s;
    return m;
}

// Compares exactly, without a tolerance. That works because the tests use small whole numbers,
// whose products and sums a float holds without rounding.
bool sameMatrix(const tqMatrix4& a, const tqMatrix4& b)
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            if (a(r, c) != b(r, c))
            {
                return false;
            }
        }
    }
    return true;
}

// root "Root" -> a ("Arm" -> b "Hand", c unnamed), d "arm"
struct Scene
{
    // "Arm" is added before "arm", so a search that ignores case meets two candidates and must
    // return the earlier one.
    Scene()
    {
        root = tree.add("Root");
        arm = tree.add("Arm", root);
        hand = tree.add("Hand", arm);
        unnamed = tree.add(nullptr, arm);
        secondArm = tree.add("arm", root);
        scene.m_rootNode = root;
    }
    // Declared before the scene, so it is destroyed after it and the root pointer stays valid for
    // the scene's whole life.
    Tree tree;
    tqxScene scene;
    tqxNode* root;
    tqxNode* arm;
    tqxNode* hand;
    tqxNode* unnamed;
    tqxNode* secondArm;
};

class SceneDataTest : public ::testing::Test
{
protected:
    // As a fixture member it is set up before the test body runs and torn down after the body's
    // local arrays and scenes are gone.
    tqTestMemory m_memory;
};
} // namespace

TEST_F(SceneDataTest, NewSceneIsEmptyWithIdentityAppliedTransform)
{
    tqxScene scene;
    EXPECT_EQ(scene.m_rootNode, nullptr);
    EXPECT_EQ(scene.m_modeller, nullptr);
    EXPECT_EQ(scene.m_numMeshes, 0);
    EXPECT_EQ(scene.m_numSkinBindings, 0);
    EXPECT_EQ(scene.m_sceneLength, 0.0f);
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_EQ(scene.m_appliedTransform(r, c), r == c ? 1.0f : 0.0f);
        }
    }
    EXPECT_EQ(scene.findNodeByName("Root"), nullptr) << "no root";
    tqxNode node = tqxNode();
    tqArray<const tqxNode*> path;
    EXPECT_EQ(scene.getPathToNode(&node, path), TQ_FAILURE);
    // A scaling by 7 is an easily recognised value: if the failing call wrote an identity or a
    // partial product, the comparison below would show it.
    tqMatrix4 world = scaling(7);
    EXPECT_EQ(scene.getWorldFromNodeTransform(&node, world, 0), TQ_FAILURE);
    EXPECT_TRUE(sameMatrix(world, scaling(7))) << "left untouched";
}

TEST_F(SceneDataTest, NodeSearchesIgnoreCaseAndGoDepthFirst)
{
    Scene s;
    struct Case
    {
        const char* m_name;
        tqxNode* m_expected;
    };
    // The visiting order is Root, Arm, Hand, the unnamed node, arm. "Missing" has to pass the node
    // whose name is null, and an empty string must not match that node either.
    const Case cases[] = {{"ROOT", s.root},     {"arm", s.arm},     {"hand", s.hand}, {"HAND", s.hand},
                          {"Missing", nullptr}, {nullptr, nullptr}, {"", nullptr}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(s.scene.findNodeByName(c.m_name), c.m_expected) << (c.m_name ? c.m_name : "(null)");
    }
    EXPECT_EQ(s.root->findChildByName("ARM"), s.arm) << "the first direct child of that name";
    EXPECT_EQ(s.root->findChildByName("Hand"), nullptr) << "not a direct child";
    EXPECT_EQ(s.root->findDescendantByName("hand"), s.hand);
    EXPECT_EQ(s.root->findDescendantByName("root"), nullptr) << "the node itself is not its descendant";
    // Arm, Hand, the unnamed node and arm: grandchildren count, the node itself does not.
    EXPECT_EQ(s.root->countDescendants(), 4);
    EXPECT_EQ(s.hand->countDescendants(), 0);
}

TEST_F(SceneDataTest, VariantsAreFoundByTheirObject)
{
    Scene s;
    int rootObject = 0, handObject = 0, none = 0;
    s.root->m_object.set(&rootObject, &tqxSceneClass);
    s.hand->m_object.set(&handObject, &tqxMeshClass);
    // The result is the address of the variant inside the node, not of a copy.
    EXPECT_EQ(s.root->findVariantByObject(&rootObject), &s.root->m_object) << "this node first";
    EXPECT_EQ(s.root->findVariantByObject(&handObject), &s.hand->m_object);
    EXPECT_EQ(s.root->findVariantByObject(&none), nullptr);
    // The search goes down from the node it is called on, so Arm does not see an object held by
    // its parent.
    EXPECT_EQ(s.arm->findVariantByObject(&rootObject), nullptr);
}

TEST_F(SceneDataTest, PathsRunFromTheRootToTheNode)
{
    Scene s;
    tqArray<const tqxNode*> path;
    ASSERT_EQ(s.scene.getPathToNode(s.hand, path), TQ_SUCCESS);
    ASSERT_EQ(path.getSize(), 3);
    EXPECT_EQ(path[0], s.root);
    EXPECT_EQ(path[1], s.arm);
    EXPECT_EQ(path[2], s.hand);

    tqArray<const tqxNode*> rootPath;
    ASSERT_EQ(s.scene.getPathToNode(s.root, rootPath), TQ_SUCCESS);
    EXPECT_EQ(rootPath.getSize(), 1);

    Tree other;
    tqxNode* stranger = other.add("Stranger");
    tqArray<const tqxNode*> kept;
    // Filled beforehand so that a failed search which cleared the array or left visited nodes in
    // it would change the size.
    kept.pushBack(s.root);
    EXPECT_EQ(s.scene.getPathToNode(stranger, kept), TQ_FAILURE);
    EXPECT_EQ(kept.getSize(), 1) << "the array as it was";
}

TEST_F(SceneDataTest, WorldTransformMultipliesKeyFramesDownThePath)
{
    Scene s;
    // The nodes have three, one and two frames, so a key index has to be limited for each node
    // separately. Key 1 picks the second frame of Root and Hand, but the single frame of Arm.
    s.tree.setKeyFrames(s.root, {translation(1, 0, 0), translation(2, 0, 0), translation(3, 0, 0)});
    s.tree.setKeyFrames(s.arm, {scaling(2)});
    s.tree.setKeyFrames(s.hand, {translation(0, 1, 0), translation(0, 5, 0)});

    tqMatrix4 world;
    ASSERT_EQ(s.scene.getWorldFromNodeTransform(s.root, world, 10), TQ_SUCCESS);
    EXPECT_TRUE(sameMatrix(world, translation(3, 0, 0))) << "key 10 of three frames is the third";

    ASSERT_EQ(s.scene.getWorldFromNodeTransform(s.hand, world, 1), TQ_SUCCESS);
    // Root's matrix stands leftmost and Hand's rightmost. Hand's offset of 5 is therefore doubled
    // by Arm's scaling, giving the 10 checked below; the reverse order would leave it at 5.
    tqMatrix4 expected = translation(2, 0, 0);
    expected.mul(scaling(2));
    expected.mul(translation(0, 5, 0));
    EXPECT_TRUE(sameMatrix(world, expected));
    EXPECT_EQ(world(1, 3), 10.0f);

    // A node without key frames adds nothing.
    ASSERT_EQ(s.scene.getWorldFromNodeTransform(s.unnamed, world, 0), TQ_SUCCESS);
    // Key 0 takes Root's first frame, an offset of 1, then Arm's scaling; the unnamed node leaves
    // that product as it is.
    expected = translation(1, 0, 0);
    expected.mul(scaling(2));
    EXPECT_TRUE(sameMatrix(world, expected));
}

TEST_F(SceneDataTest, WalksEndOnCyclesAndDeepTrees)
{
    Scene s;
    s.tree.addChild(s.hand, s.root); // a file can link a node back to an ancestor
    // Root is now also a child of Hand, yet the count stays at four: reaching the start again
    // neither adds to it nor restarts the walk.
    EXPECT_EQ(s.root->countDescendants(), 4);
    EXPECT_EQ(s.root->findDescendantByName("nobody"), nullptr);
    tqArray<const tqxNode*> path;
    // The second arm comes after the cycle in visiting order, so the walk must skip the repeated
    // Root and carry on with the remaining siblings instead of giving up.
    EXPECT_EQ(s.scene.getPathToNode(s.secondArm, path), TQ_SUCCESS);

    Tree deep;
    tqxNode* top = deep.add("top");
    tqxNode* node = top;
    // Builds a single chain of 50000 links. A walk that recursed once per level could exhaust the
    // call stack here.
    for (int i = 0; i < 50000; ++i)
    {
        node = deep.add(nullptr, node);
    }
    // Naming the last node alone forces the search through the full depth.
    node->m_name = "bottom";
    tqxScene scene;
    scene.m_rootNode = top;
    EXPECT_EQ(scene.findNodeByName("BOTTOM"), node);
    tqArray<const tqxNode*> deepPath;
    ASSERT_EQ(scene.getPathToNode(node, deepPath), TQ_SUCCESS);
    // The 50000 added nodes plus the top one.
    EXPECT_EQ(deepPath.getSize(), 50001);
}

namespace
{
struct DeclCase
{
    std::vector<tqUint32> m_usages;
    const tqClass* m_class;
};

// The first four arguments act as flags and the last two as counts. Tangent with binormal, and
// weights with indices, share one entry as combined bits, while each colour and texture coordinate
// gets its own. For example, usages(1, 1, 1, 1, 2, 1) yields seven entries.
std::vector<tqUint32> usages(int position, int normal, int tangent, int weights, int colors, int texCoords)
{
    std::vector<tqUint32> u;
    if (position)
        u.push_back(D::TQX_DU_POSITION);
    if (normal)
        u.push_back(D::TQX_DU_NORMAL);
    if (tangent)
        u.push_back(D::TQX_DU_TANGENT | D::TQX_DU_BINORMAL);
    if (weights)
        u.push_back(D::TQX_DU_BLENDWEIGHTS | D::TQX_DU_BLENDINDICES);
    for (int i = 0; i < colors; ++i)
        u.push_back(D::TQX_DU_COLOR);
    for (int i = 0; i < texCoords; ++i)
        u.push_back(D::TQX_DU_TEXCOORD);
    return u;
}

tqArray<tqUint32> toArray(const std::vector<tqUint32>& v)
{
    tqArray<tqUint32> a;
    for (tqUint32 x : v)
    {
        a.pushBack(x);
    }
    return a;
}
} // namespace

// Every row of the vertex class table, at the edges of its conditions.
TEST_F(SceneDataTest, VertexClassChoiceTable)
{
    struct Row
    {
        int m_tangent;
        int m_weights;
        int m_colors;
        int m_texCoords;
        const tqClass* m_class;
    };
    // The number after T counts floats, two for each texture coordinate, so T10 has room for five.
    // More than one colour does not change the class: one or two colours with up to two
    // coordinates, plus weights and tangents, give the same C1T4 row. A class with a colour can
    // also be chosen when none was asked for, as with four coordinates and no colour, because the
    // coordinates need the room.
    const Row rows[] = {
        // weights and tangents
        {1, 1, 1, 0, &tqxVertexP4N4T4B4W4I4C1T4Class},
        {1, 1, 2, 2, &tqxVertexP4N4T4B4W4I4C1T4Class},
        {1, 1, 0, 0, &tqxVertexP4N4T4B4W4I4T6Class},
        {1, 1, 0, 3, &tqxVertexP4N4T4B4W4I4T6Class},
        {1, 1, 1, 3, &tqxVertexP4N4T4B4W4I4C1T8Class},
        {1, 1, 0, 4, &tqxVertexP4N4T4B4W4I4C1T8Class},
        {1, 1, 1, 5, &tqxVertexP4N4T4B4W4I4C1T12Class},
        {1, 1, 0, 9, &tqxVertexP4N4T4B4W4I4C1T12Class},
        // weights only
        {0, 1, 1, 2, &tqxVertexP4N4W4I4C1T4Class},
        {0, 1, 0, 0, &tqxVertexP4N4W4I4T2Class},
        {0, 1, 0, 1, &tqxVertexP4N4W4I4T2Class},
        {0, 1, 0, 2, &tqxVertexP4N4W4I4T6Class},
        {0, 1, 0, 3, &tqxVertexP4N4W4I4T6Class},
        {0, 1, 1, 3, &tqxVertexP4N4W4I4C1T8Class},
        {0, 1, 0, 4, &tqxVertexP4N4W4I4C1T8Class},
        {0, 1, 1, 5, &tqxVertexP4N4W4I4C1T12Class},
        // tangents only
        {1, 0, 1, 1, &tqxVertexP4N4T4B4C1T2Class},
        {1, 0, 0, 2, &tqxVertexP4N4T4B4T4Class},
        {1, 0, 1, 2, &tqxVertexP4N4T4B4C1T6Class},
        {1, 0, 0, 3, &tqxVertexP4N4T4B4C1T6Class},
        {1, 0, 1, 4, &tqxVertexP4N4T4B4C1T10Class},
        {1, 0, 0, 7, &tqxVertexP4N4T4B4C1T10Class},
        // neither
        {0, 0, 1, 1, &tqxVertexP4N4C1T2Class},
        {0, 0, 0, 0, &tqxVertexP4N4T4Class},
        {0, 0, 0, 2, &tqxVertexP4N4T4Class},
        {0, 0, 1, 2, &tqxVertexP4N4C1T6Class},
        {0, 0, 0, 3, &tqxVertexP4N4C1T6Class},
        {0, 0, 2, 4, &tqxVertexP4N4C1T10Class},
        {0, 0, 0, 7, &tqxVertexP4N4C1T10Class},
    };
    for (const Row& r : rows)
    {
        tqArray<tqxVertexDescriptionElementDecl> decls;
        // Position and normal are requested in every row, so the choice depends on the four varied
        // columns.
        const tqArray<tqUint32> u =
            toArray(usages(1, 1, r.m_tangent, r.m_weights, r.m_colors, r.m_texCoords));
        const tqClass* chosen = tqxVertexFormatUtil::chooseVertexClass(u, decls);
        EXPECT_EQ(chosen, r.m_class) << "tangent " << r.m_tangent << " weights " << r.m_weights << " colours "
                                     << r.m_colors << " texture coordinates " << r.m_texCoords << ": got "
                                     << (chosen ? chosen->getName() : "null");
    }
}

namespace
{
struct Decl
{
    tqUint32 m_offset;
    int m_type;
    int m_usage;
};

// Copies the declarations into a plain vector, which can be compared whole and printed element by
// element when a test fails.
std::vector<Decl> declsOf(const tqArray<tqxVertexDescriptionElementDecl>& decls)
{
    std::vector<Decl> v;
    for (const tqxVertexDescriptionElementDecl& d : decls)
    {
        v.push_back(Decl{d.m_byteOffset, d.m_type, d.m_usage});
    }
    return v;
}

// Has to stay in the namespace of Decl: the comparison of two vectors finds it through the type of
// its elements.
bool operator==(const Decl& a, const Decl& b)
{
    return a.m_offset == b.m_offset && a.m_type == b.m_type && a.m_usage == b.m_usage;
}

// Found by gtest in the same way, so a mismatch prints offsets, types and usages instead of raw
// bytes.
std::ostream& operator<<(std::ostream& s, const Decl& d)
{
    return s << "{" << d.m_offset << ", " << d.m_type << ", " << d.m_usage << "}";
}
} // namespace

TEST_F(SceneDataTest, ElementDeclarationsForTheChosenClass)
{
    struct Case
    {
        const char* m_what;
        std::vector<tqUint32> m_usages;
        const tqClass* m_class;
        std::vector<Decl> m_decls;
    };
    // Offsets come from the chosen class, not from packing the requested usages. With seven
    // texture coordinates the first sits at 36, behind the unused colour slot at 32, and the fifth
    // ends at 68 + 8 = 76. In the weights case the coordinate slots take 16 bytes from 76, which
    // puts the second colour at 92 although one coordinate was requested. A combined usage such as
    // tangent with binormal becomes two declarations, at 32 and 48.
    const Case cases[] = {
        {"position, normal, one texture coordinate",
         usages(1, 1, 0, 0, 0, 1),
         &tqxVertexP4N4T4Class,
         {{0, D::TQX_DT_FLOAT4, D::TQX_DU_POSITION},
          {16, D::TQX_DT_FLOAT4, D::TQX_DU_NORMAL},
          {32, D::TQX_DT_FLOAT2, D::TQX_DU_TEXCOORD}}},
        {"the same with a colour",
         usages(1, 1, 0, 0, 1, 1),
         &tqxVertexP4N4C1T2Class,
         {{0, D::TQX_DT_FLOAT4, D::TQX_DU_POSITION},
          {16, D::TQX_DT_FLOAT4, D::TQX_DU_NORMAL},
          {32, D::TQX_DT_UINT32, D::TQX_DU_COLOR},
          {36, D::TQX_DT_FLOAT2, D::TQX_DU_TEXCOORD}}},
        {"two texture coordinates",
         usages(1, 1, 0, 0, 0, 2),
         &tqxVertexP4N4T4Class,
         {{0, D::TQX_DT_FLOAT4, D::TQX_DU_POSITION},
          {16, D::TQX_DT_FLOAT4, D::TQX_DU_NORMAL},
          {32, D::TQX_DT_FLOAT2, D::TQX_DU_TEXCOORD},
          {40, D::TQX_DT_FLOAT2, D::TQX_DU_TEXCOORD}}},
        {"seven texture coordinates: only five fit",
         usages(1, 1, 0, 0, 0, 7),
         &tqxVertexP4N4C1T10Class,
         {{0, D::TQX_DT_FLOAT4, D::TQX_DU_POSITION},
          {16, D::TQX_DT_FLOAT4, D::TQX_DU_NORMAL},
          {36, D::TQX_DT_FLOAT2, D::TQX_DU_TEXCOORD},
          {44, D::TQX_DT_FLOAT2, D::TQX_DU_TEXCOORD},
          {52, D::TQX_DT_FLOAT2, D::TQX_DU_TEXCOORD},
          {60, D::TQX_DT_FLOAT2, D::TQX_DU_TEXCOORD},
          {68, D::TQX_DT_FLOAT2, D::TQX_DU_TEXCOORD}}},
        {"weights, two colours, tangents",
         usages(1, 1, 1, 1, 2, 1),
         &tqxVertexP4N4T4B4W4I4C1T4Class,
         {{0, D::TQX_DT_FLOAT4, D::TQX_DU_POSITION},
          {16, D::TQX_DT_FLOAT4, D::TQX_DU_NORMAL},
          {32, D::TQX_DT_FLOAT4, D::TQX_DU_TANGENT},
          {48, D::TQX_DT_FLOAT4, D::TQX_DU_BINORMAL},
          {64, D::TQX_DT_UINT8, D::TQX_DU_BLENDWEIGHTS},
          {68, D::TQX_DT_UINT8, D::TQX_DU_BLENDINDICES},
          {72, D::TQX_DT_UINT32, D::TQX_DU_COLOR},
          {76, D::TQX_DT_FLOAT2, D::TQX_DU_TEXCOORD},
          {92, D::TQX_DT_UINT32, D::TQX_DU_COLOR}}},
        {"position only",
         {D::TQX_DU_POSITION},
         &tqxVertexP4N4T4Class,
         {{0, D::TQX_DT_FLOAT4, D::TQX_DU_POSITION}}},
    };
    for (const Case& c : cases)
    {
        tqArray<tqxVertexDescriptionElementDecl> decls;
        decls.pushBack(tqxVertexDescriptionElementDecl{99, 9, 9}); // emptied first
        EXPECT_EQ(tqxVertexFormatUtil::chooseVertexClass(toArray(c.m_usages), decls), c.m_class) << c.m_what;
        // Vector equality covers length and order too, so a surplus or misplaced declaration
        // fails.
        EXPECT_EQ(declsOf(decls), c.m_decls) << c.m_what;
    }
}

TEST_F(SceneDataTest, TheColourClassDeclaresOnlyTheColoursAskedFor)
{
    tqArray<tqxVertexDescriptionElementDecl> decls;
    // Passes the class in directly, so this checks the building of declarations apart from the
    // choice of a class.
    tqxVertexFormatUtil::buildElementDecls(tqxVertexP4N4C1T2Class, toArray(usages(1, 1, 0, 0, 1, 1)), decls);
    int colours = 0;
    for (const tqxVertexDescriptionElementDecl& d : decls)
    {
        if (d.m_usage == D::TQX_DU_COLOR)
        {
            colours++;
            // Position and normal take 16 bytes each, which puts the first colour slot at 32.
            EXPECT_EQ(d.m_byteOffset, 32u) << "diffuseA, not diffuseB";
        }
    }
    EXPECT_EQ(colours, 1);

    // The export's own request: position, normal and two texture coordinates.
    tqxVertexDescription* description = new tqxVertexDescription();
    const std::vector<tqUint32> exportUsages = {D::TQX_DU_POSITION, D::TQX_DU_NORMAL, D::TQX_DU_TEXCOORD,
                                                D::TQX_DU_TEXCOORD};
    // This overload writes its declarations into the description itself; the four requested usages
    // give the four entries counted below.
    EXPECT_EQ(tqxVertexFormatUtil::chooseVertexClass(toArray(exportUsages), *description),
              &tqxVertexP4N4T4Class);
    EXPECT_EQ(description->m_decls.getSize(), 4);
    delete description;
}

TEST_F(SceneDataTest, DescriptorsAndTypeInformationOfEveryType)
{
    int count = 0;
    // Both tables end in a null pointer and list the types in the same order, so count serves as
    // the index into the second while c walks the first.
    for (const tqClass* const* c = tqxSceneDataClasses; *c != nullptr; ++c, ++count)
    {
        const tqTypeInfo* info = tqxSceneDataTypeInfos[count];
        // Ends the test if the second table is shorter, before its terminator would be
        // dereferenced.
        ASSERT_NE(info, nullptr);
        EXPECT_STREQ(info->getTypeName(), (*c)->getName());
        EXPECT_EQ(info->getVtable(), nullptr);
        EXPECT_FALSE(info->hasFinishFunction());
    }
    EXPECT_EQ(count, 41);
    // Together with the count above, this shows that both tables have the same length.
    EXPECT_EQ(tqxSceneDataTypeInfos[41], nullptr);
    EXPECT_EQ(tqxScene::staticClass(), &tqxSceneClass);
    EXPECT_EQ(tqxNode::staticClass(), &tqxNodeClass);
    EXPECT_EQ(tqxVertexP4N4T4::staticClass(), &tqxVertexP4N4T4Class);
    EXPECT_EQ(tqxSceneClass.getObjectSize(), int(sizeof(tqxScene)));
    EXPECT_EQ(tqxNodeClass.getParent(), &tqxAttributeHolderClass);

    // A loaded vertex description is destroyed in place: owned declarations are freed, borrowed ones not.
    tqxVertexDescriptionElementDecl borrowed[2] = {{0, 1, 1}, {4, 1, 2}};
    // Stack storage with the type's alignment. The cleanup must destroy the object without
    // releasing its memory, which is also why the same bytes can hold a second object afterwards.
    alignas(tqxVertexDescription) unsigned char bytes[sizeof(tqxVertexDescription)];
    tqxVertexDescription* loaded = new (bytes) tqxVertexDescription();
    // The array uses the two local elements without owning them; trying to free them would release
    // stack memory.
    loaded->m_decls.setDataUserFree(borrowed, 2, 2);
    tqxVertexDescriptionTypeInfo.cleanupLoadedObject(loaded);
    EXPECT_EQ(borrowed[1].m_usage, 2);
    tqxVertexDescription* owning = new (bytes) tqxVertexDescription();
    // Makes the array allocate its own storage, the opposite case to the borrowed one above.
    owning->m_decls.setSize(10);
    tqxVertexDescriptionTypeInfo.cleanupLoadedObject(owning);
}
