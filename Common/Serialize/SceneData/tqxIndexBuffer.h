/*
 * A plain record with room for 16-bit and 32-bit indices, each array with its own count.
 */
#pragma once

#include "Common/Base/tqBaseTypes.h"

class tqClass;

struct tqxIndexBuffer
{
    enum IndexType
    {
        INDEX_TYPE_INVALID = 0,
        INDEX_TYPE_TRI_LIST = 1,
        INDEX_TYPE_TRI_STRIP = 2,
        INDEX_TYPE_TRI_FAN = 3,
        INDEX_TYPE_MAX_ID = 4
    };

    static const tqClass* staticClass();

    // Held in one byte, so it needs a cast to the enum.
    tqInt8 m_indexType; // an IndexType
    tqUint16* m_indices16;
    tqInt32 m_numIndices16;
    tqUint32* m_indices32;
    tqInt32 m_numIndices32;
    tqUint32 m_vertexBaseOffset;
    tqUint32 m_length;
};
