#pragma once
// An exported scene: a tree of nodes with the meshes, materials, textures, lights, cameras and skin
// bindings they refer to. The scene does not own what it points to.

#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Math/Matrix/tqMatrix3.h"
#include "Common/Base/Math/Matrix/tqMatrix4.h"

class tqClass;
struct tqxCamera;
struct tqxLight;
struct tqxMaterial;
struct tqxMesh;
struct tqxNode;
struct tqxNodeSelectionSet;
struct tqxSkinBinding;
struct tqxTextureFile;
struct tqxTextureInplace;

struct tqxScene
{
    // Every member zero or empty; appliedTransform the identity.
    tqxScene();

    static const tqClass* staticClass();

    // The node whose name equals name ignoring case: the root, else the first of its descendants depth
    // first. Null for a null name, a scene without root or no match.
    tqxNode* findNodeByName(const char* name) const;

    // Appends the nodes from the root down to node, both included. TQ_FAILURE, with path as it was,
    // when node is not in the tree (or the scene has no root).
    tqResult getPathToNode(const tqxNode* node, tqArray<const tqxNode*>& path) const;

    // The product of the key frames along the path from the root down to node, taking at each node key
    // frame min(key, count - 1); a node without key frames contributes the identity. TQ_FAILURE, with
    // worldFromNode untouched, when node is not in the tree.
    tqResult getWorldFromNodeTransform(const tqxNode* node, tqMatrix4& worldFromNode, int key) const;

    const char* m_modeller;
    const char* m_asset;
    tqReal m_sceneLength;
    tqxNode* m_rootNode;
    tqxNodeSelectionSet** m_selectionSets;
    tqInt32 m_numSelectionSets;
    tqxCamera** m_cameras;
    tqInt32 m_numCameras;
    tqxLight** m_lights;
    tqInt32 m_numLights;
    tqxMesh** m_meshes;
    tqInt32 m_numMeshes;
    tqxMaterial** m_materials;
    tqInt32 m_numMaterials;
    tqxTextureInplace** m_inplaceTextures;
    tqInt32 m_numInplaceTextures;
    tqxTextureFile** m_externalTextures;
    tqInt32 m_numExternalTextures;
    tqxSkinBinding** m_skinBindings;
    tqInt32 m_numSkinBindings;
    tqMatrix3 m_appliedTransform;
};
