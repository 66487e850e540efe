/*
 * Picks the matrix room from the owner's vertex shader model and sends a clamped, transposed copy
 * of the matrices to the program's array parameter. The copy lives in the thread's stack memory
 * from just before the loop until Cg's setter has returned.
 */
#include "Graphics/Ogl/VertexSet/tqgCgBlendMatrixUpload.h"

#include "Common/Base/Memory/tqThreadMemory.h"
#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Common/Window/tqgWindow.h"
#include "Graphics/Ogl/Loader/tqgOGLLoader.h"
#include "Graphics/Ogl/Shader/tqgShaderOGL.h"

// A null owner gets the smaller room.
tqInt32 tqgCgMaxBlendMatrices(tqgWindow* owner)
{
    return owner && owner->getVertexShaderMajorVersion() >= 2 ? TQG_CG_BLEND_MATRICES_MODEL_2
                                                              : TQG_CG_BLEND_MATRICES_MODEL_1;
}

tqBool tqgCgUploadBlendMatrices(tqgDisplayContext* context, const float* matrices, tqInt32 count,
                                tqInt32 maxMatrices)
{
    const tqgCgProgram program = context ? tqgCgProgramOf(context->m_vertexShader) : nullptr;
    if (!program || !tqgCg.cgGLSetMatrixParameterArrayfr || !tqgCg.cgGetNamedParameter)
    {
        return false;
    }
    tqgCgParameter parameter = tqgCg.cgGetNamedParameter(program, "g_mLocalMatrixArray");
    if (!parameter)
    {
        parameter = tqgCg.cgGetNamedParameter(program, "g_mWorldMatrixArray");
    }
    if (!parameter)
    {
        return false;
    }
    // With room for 78, a count of 90 sends 78. An empty set is a success that leaves the
    // program's array as it was.
    const tqInt32 n = count < maxMatrices ? count : maxMatrices;
    if (n <= 0 || !matrices)
    {
        return true;
    }
    tqThreadMemory& memory = tqThreadMemory::getInstance();
    float* rows = static_cast<float*>(memory.allocateStack(n * 12 * tqInt32(sizeof(float))));
    if (!rows)
    {
        return false;
    }
    for (tqInt32 i = 0; i < n; ++i)
    {
        const float* m = matrices + 16 * i;
        float* out = rows + 12 * i;
        for (tqInt32 row = 0; row < 3; ++row)
        {
            for (tqInt32 column = 0; column < 4; ++column)
            {
                // Transposes while copying: the translation in m[12], m[13] and m[14] lands in
                // out[3], out[7] and out[11]. The fourth row, m[3] to m[15] in steps of four, is
                // dropped.
                out[4 * row + column] = m[4 * column + row];
            }
        }
    }
    tqgCg.cgGLSetMatrixParameterArrayfr(parameter, 0, n, rows);
    memory.deallocateStack(rows);
    return true;
}
