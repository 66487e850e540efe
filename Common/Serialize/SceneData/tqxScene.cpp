/*
 * Finds nodes in a scene's tree and composes their transforms. Name lookup tests the root and
 * hands the rest of the tree to tqxNode::findDescendantByName. The world transform builds on
 * getPathToNode: the chain from the root down to the node is collected first, then its key frames
 * are multiplied in that order. The queries leave the scene unchanged.
 */
#include "Common/Serialize/SceneData/tqxScene.h"

#include "Common/Base/Container/PointerMap/tqPtrHashMap.h"
#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Serialize/SceneData/tqxNode.h"

tqxScene::tqxScene()
    : m_modeller(nullptr), m_asset(nullptr), m_sceneLength(0), m_rootNode(nullptr), m_selectionSets(nullptr),
      m_numSelectionSets(0), m_cameras(nullptr), m_numCameras(0), m_lights(nullptr), m_numLights(0),
      m_meshes(nullptr), m_numMeshes(0), m_materials(nullptr), m_numMaterials(0), m_inplaceTextures(nullptr),
      m_numInplaceTextures(0), m_externalTextures(nullptr), m_numExternalTextures(0), m_skinBindings(nullptr),
      m_numSkinBindings(0)
{
    m_appliedTransform.setIdentity();
}

tqxNode* tqxScene::findNodeByName(const char* name) const
{
    if (name == nullptr || m_rootNode == nullptr)
    {
        return nullptr;
    }
    // The root is tested here because findDescendantByName leaves out the node it is called on.
    if (m_rootNode->m_name != nullptr && tqCharString::strCasecmp(m_rootNode->m_name, name) == 0)
    {
        return m_rootNode;
    }
    return m_rootNode->findDescendantByName(name);
}

tqResult tqxScene::getPathToNode(const tqxNode* node, tqArray<const tqxNode*>& path) const
{
    if (node == nullptr || m_rootNode == nullptr)
    {
        return TQ_FAILURE;
    }
    // Depth first with the current path as the stack: each entry is a node and the index of its next
    // child to visit. Nodes are entered once, so a child that links back to an ancestor ends nothing.
    struct Step
    {
        const tqxNode* m_node;
        tqInt32 m_nextChild;
    };
    tqArray<Step> stack;
    tqPtrHashMap visited;
    stack.pushBack(Step{m_rootNode, 0});
    visited.insert(reinterpret_cast<tqUlong>(m_rootNode), 1);
    while (!stack.isEmpty())
    {
        // This reference must not be used after the pushBack below, which may move the array's
        // storage; each turn of the loop fetches it afresh.
        Step& top = stack.back();
        if (top.m_node == node)
        {
            for (const Step& s : stack)
            {
                path.pushBack(s.m_node);
            }
            return TQ_SUCCESS;
        }
        const tqxNode* parent = top.m_node;
        if (parent->m_children == nullptr || top.m_nextChild >= parent->m_numChildren)
        {
            stack.popBack();
            continue;
        }
        // The index advances before the child is entered, so when the child's step is popped its
        // parent goes on with the next sibling.
        const tqxNode* child = parent->m_children[top.m_nextChild++];
        if (child != nullptr && visited.findKey(reinterpret_cast<tqUlong>(child)) >= visited.getCapacity())
        {
            visited.insert(reinterpret_cast<tqUlong>(child), 1);
            stack.pushBack(Step{child, 0});
        }
    }
    return TQ_FAILURE;
}

tqResult tqxScene::getWorldFromNodeTransform(const tqxNode* node, tqMatrix4& worldFromNode, int key) const
{
    tqInplaceArray<const tqxNode*, 32> path;
    if (getPathToNode(node, path) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    // Negative keys count as 0. With key 5, a node with three key frames uses index 2 and one with
    // a single key frame index 0.
    const int k = key > 0 ? key : 0;
    worldFromNode.setIdentity();
    for (const tqxNode* n : path)
    {
        if (n->m_keyFrames != nullptr && n->m_numKeyFrames > 0)
        {
            worldFromNode.mul(n->m_keyFrames[k < n->m_numKeyFrames ? k : n->m_numKeyFrames - 1]);
        }
    }
    return TQ_SUCCESS;
}
