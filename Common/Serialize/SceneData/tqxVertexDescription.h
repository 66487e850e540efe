#pragma once
// Where each component of a vertex lies in a vertex buffer's elements, and how it is stored.

#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Memory/tqMemoryClasses.h"

class tqClass;

struct tqxVertexDescriptionElementDecl
{
    static const tqClass* staticClass();

    tqUint32 m_byteOffset;
    tqUint16 m_type;  // a tqxVertexDescription::DataType
    tqUint16 m_usage; // a tqxVertexDescription::DataUsage
};

struct tqxVertexDescription
{
    enum DataType
    {
        TQX_DT_NONE = 0,
        TQX_DT_UINT8 = 1,
        TQX_DT_INT16 = 2,
        TQX_DT_UINT32 = 3,
        TQX_DT_FLOAT = 4,
        TQX_DT_FLOAT2 = 5,
        TQX_DT_FLOAT3 = 6,
        TQX_DT_FLOAT4 = 7
    };

    enum DataUsage
    {
        TQX_DU_NONE = 0,
        TQX_DU_POSITION = 1,
        TQX_DU_COLOR = 2,
        TQX_DU_NORMAL = 4,
        TQX_DU_TANGENT = 8,
        TQX_DU_BINORMAL = 16,
        TQX_DU_TEXCOORD = 32,
        TQX_DU_BLENDWEIGHTS = 64,
        TQX_DU_BLENDINDICES = 128,
        TQX_DU_USERDATA = 256
    };

    // Descriptions made with new come from the thread memory (memory class 10), as the export makes
    // them.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* p, std::size_t size) noexcept;
    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void operator delete(void*, void*) noexcept {}

    static const tqClass* staticClass();

    tqUint32 m_stride;
    tqArray<tqxVertexDescriptionElementDecl> m_decls;
};
