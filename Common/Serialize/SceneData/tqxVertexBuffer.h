#pragma once
// The vertices of a mesh section: a homogeneous array of one vertex class with its description.

#include "Common/Base/tqBaseTypes.h"

class tqClass;
struct tqxVertexDescription;

struct tqxVertexBuffer
{
    static const tqClass* staticClass();

    // The homogeneous array: element class, elements, count.
    const tqClass* m_vertexDataClass;
    void* m_vertexData;
    tqInt32 m_numVertexData;
    tqxVertexDescription* m_vertexDesc;
};
