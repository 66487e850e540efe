#pragma once
// Decomposition of an affine 4x4 matrix into translation, rotation, scale and skew.

#include "Common/Base/Math/Transform/tqTransform.h"

class tqMatrixDecomposition
{
public:
    struct Decomposition
    {
        tqVector4 m_translation;
        tqQuaternion m_rotation;
        // w 0; carries the sign of a reflection on x when m_flips is set.
        tqVector4 m_scale;
        tqBool m_hasScale;
        tqBool m_hasSkew;
        tqBool m_flips;
        // R^T * M for the upper 3x3 M and the rotation R.
        tqMatrix3 m_scaleAndSkew;
        // m_scaleAndSkew with its rows divided by the scale.
        tqMatrix3 m_skew;
        // Orthogonal factor of the polar decomposition of M.
        tqMatrix3 m_basis;
    };

    static void decomposeMatrix(const tqMatrix4& matrix, Decomposition& out);
    static void decomposeMatrix(const tqTransform& transform, Decomposition& out);
};
