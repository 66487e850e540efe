/*
 * Groups a skin's mesh, node mapping and bind-pose matrices; both pointer arrays carry their own
 * count.
 */
#pragma once

#include "Common/Base/Math/Matrix/tqMatrix4.h"

class tqClass;
struct tqxMesh;
struct tqxNode;

struct tqxSkinBinding
{
    static const tqClass* staticClass();

    tqxMesh* m_mesh;
    tqxNode** m_mapping;
    tqInt32 m_numMapping;
    tqMatrix4* m_bindPose;
    tqInt32 m_numBindPose;
    tqMatrix4 m_initSkinTransform;
};
