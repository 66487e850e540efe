#pragma once
// A node of an exported scene: a name, key-frame transforms, an attached object and child nodes.

#include "Common/Base/Math/Matrix/tqMatrix4.h"
#include "Common/Serialize/SceneData/tqxAttributeHolder.h"

struct tqxNodeAnnotationData
{
    static const tqClass* staticClass();

    tqReal m_time;
    const char* m_description;
};

struct tqxNode : public tqxAttributeHolder
{
    static const tqClass* staticClass();

    // The first direct child whose name equals name ignoring case; nodes without a name never match.
    tqxNode* findChildByName(const char* name) const;
    // Depth first, in child order, each child tested before its own children; null when none matches.
    tqxNode* findDescendantByName(const char* name) const;
    // The object variant of the first node, this one first and then depth first, that holds object.
    tqVariant* findVariantByObject(const void* object);
    // The number of nodes below this one.
    tqInt32 countDescendants() const;

    const char* m_name;
    tqVariant m_object;
    tqMatrix4* m_keyFrames;
    tqInt32 m_numKeyFrames;
    tqxNode** m_children;
    tqInt32 m_numChildren;
    tqxNodeAnnotationData* m_annotations;
    tqInt32 m_numAnnotations;
    const char* m_userProperties;
    tqBool m_selected;
};

struct tqxNodeSelectionSet : public tqxAttributeHolder
{
    static const tqClass* staticClass();

    tqxNode** m_selectedNodes;
    tqInt32 m_numSelectedNodes;
    const char* m_name;
};
