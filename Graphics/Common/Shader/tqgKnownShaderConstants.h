#pragma once
// The names of the shader constants the shader context knows how to fill, with their semantic bits: a
// back end that reads a compiled shader's constant table registers every constant found under one of
// these names. The table ends at the first row whose two bits are both 0.

#include "Common/Base/tqBaseTypes.h"

struct tqgKnownShaderConstant
{
    tqUint32 m_matrixSemantic; // a bit of tqgShaderContext::MatrixSemantic, or 0
    tqUint32 m_stateSemantic;  // a bit of tqgShaderContext::StateSemantic, or 0
    const char* m_name;
    tqUint32 m_size; // floats the shader context writes; back ends take the size from the shader
};

enum
{
    TQG_NUM_KNOWN_SHADER_CONSTANTS = 49
};

// TQG_NUM_KNOWN_SHADER_CONSTANTS rows and the row that ends them.
extern const tqgKnownShaderConstant tqgKnownShaderConstants[TQG_NUM_KNOWN_SHADER_CONSTANTS + 1];
