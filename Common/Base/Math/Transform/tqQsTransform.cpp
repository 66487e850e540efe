/*
 * Fills a transform from a 4x4 matrix by decomposition, and finishes accumulated weighted blends
 * in place.
 */
#include "Common/Base/Math/Transform/tqQsTransform.h"

#include "Common/Base/Math/Matrix/tqMatrixDecomposition.h"
#include "Common/Base/System/Error/tqError.h"

tqBool tqQsTransform::setFromMatrix4(const tqMatrix4& m)
{
    tqMatrixDecomposition::Decomposition d;
    tqMatrixDecomposition::decomposeMatrix(m, d);
    m_translation = d.m_translation;
    m_rotation = d.m_rotation;
    m_scale = d.m_scale;
    // The three members are overwritten even when the result is false.
    return !d.m_hasSkew;
}

tqResult tqQsTransform::divideByWeightsAndNormalize(tqQsTransform* transforms, const tqReal* weights,
                                                    tqInt32 count)
{
    tqInt32 badWeights = 0;
    for (tqInt32 i = 0; i < count; ++i)
    {
        const tqReal weight = weights[i];
        if (weight == 0.0f || !tqMath::isFinite(weight))
        {
            ++badWeights;
            continue;
        }
        const tqReal inverse = 1.0f / weight;
        // A tiny weight such as 1e-39 is finite and non-zero, yet its reciprocal overflows to
        // infinity.
        if (!tqMath::isFinite(inverse))
        {
            ++badWeights;
            continue;
        }
        transforms[i].m_translation.mul4(inverse);
        transforms[i].m_scale.mul4(inverse);
    }
    // Runs over skipped entries as well; rotations need no division by weight, since normalising
    // removes the common factor.
    for (tqInt32 i = 0; i < count; ++i)
    {
        transforms[i].m_rotation.normalize();
    }
    if (badWeights == 0)
    {
        return TQ_SUCCESS;
    }
    // A zero total weight usually means a blend with no active input; say so rather than hand back a
    // transform that looks finished.
    TQ_WARN(0x2C5B41E7, "Common/Base/Math/Transform/tqQsTransform.cpp", __LINE__,
            badWeights << " of " << count
                       << " blend weights are zero or not finite; their transforms were left undivided.");
    // The other entries are already divided at this point, so calling again with the same weights
    // would divide them twice.
    return TQ_FAILURE;
}
