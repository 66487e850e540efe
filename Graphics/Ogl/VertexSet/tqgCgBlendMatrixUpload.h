#pragma once
// The skinning matrices of one draw, handed to the current Cg vertex program. The program declares an
// array of three-row matrices under "g_mLocalMatrixArray" (or, in older shaders,
// "g_mWorldMatrixArray"); a vertex profile of model 2 or newer has room for 78 of them, an older one
// for 26, and matrices past that room are not sent.

#include "Common/Base/tqBaseTypes.h"

class tqgDisplayContext;
class tqgWindow;

enum
{
    TQG_CG_BLEND_MATRICES_MODEL_1 = 26,
    TQG_CG_BLEND_MATRICES_MODEL_2 = 78
};

// The matrices a vertex program on owner's vertex profile takes.
tqInt32 tqgCgMaxBlendMatrices(tqgWindow* owner);

// Sends the first min(count, maxMatrices) of matrices (16 floats each, column-major) as their top three
// rows, row by row, from scratch memory of the calling thread's stack area. False, sending nothing,
// without Cg's array setter, without a current vertex shader with a program, or when the program has
// neither array.
tqBool tqgCgUploadBlendMatrices(tqgDisplayContext* context, const float* matrices, tqInt32 count,
                                tqInt32 maxMatrices);
