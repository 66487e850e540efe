/*
 * Checks how a shader context keeps the world, view and projection matrices, derives the others
 * from them on request, and records in m_validMask which ones are up to date. Setting a source
 * clears the bits of everything built from it; computeMatrix and getMatrix set them again.
 * Expected values come from separate double arithmetic on M4, and expectMatrixNear compares the
 * two. The context's floats are stored column by column while M4 is indexed row first, so they
 * pass through fromColumnMajor before any arithmetic.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Graphics/Common/Math/tqgMathFunctions.h"
#include "Graphics/Common/Shader/tqgShaderContext.h"
#include "Support/tqgGraphicsTestUtil.h"

namespace
{
typedef tqgShaderContext S;
typedef tqgRecordingTest ShaderContextTest;

// The mask without bit 18 is 0x3FFFF, one bit for each of the eighteen rows in the derivation test
// below.
const tqUint32 kAllMatrices = 0x7FFFF & ~0x40000u; // the 18 stored matrices

// Plain 4x4 arithmetic of the test's own, on row-major double matrices: M[r][c].
struct M4
{
    double m[4][4];
};

// Element 12 of the float array is column 3, row 0, so the translation (1, 2, 3) in kWorld ends up
// in m[0][3], m[1][3] and m[2][3].
M4 fromColumnMajor(const float* f)
{
    M4 r;
    for (int c = 0; c < 4; ++c)
    {
        for (int row = 0; row < 4; ++row)
        {
            r.m[row][c] = f[c * 4 + row];
        }
    }
    return r;
}

// Meant for column vectors: the right-hand matrix is applied first. The result starts at zero
// because the inner loop adds to it.
M4 mul(const M4& a, const M4& b)
{
    M4 r{};
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            for (int k = 0; k < 4; ++k)
            {
                r.m[i][j] += a.m[i][k] * b.m[k][j];
            }
        }
    }
    return r;
}

M4 transpose(const M4& a)
{
    M4 r;
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            r.m[i][j] = a.m[j][i];
        }
    }
    return r;
}

// Gauss-Jordan with partial pivoting: an inverse computed another way than by cofactors.
M4 inverse(const M4& a)
{
    // The left half starts as the matrix and the right half as the identity. Row steps that turn
    // the left half into the identity turn the right half into the inverse.
    double w[4][8];
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            w[i][j] = a.m[i][j];
            w[i][j + 4] = i == j ? 1.0 : 0.0;
        }
    }
    for (int col = 0; col < 4; ++col)
    {
        // Takes the row with the largest absolute value in this column, at or below the diagonal.
        // kWorld needs this: its first diagonal element is 0, so without the exchange the first
        // division would be by zero.
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
        {
            if (std::fabs(w[r][col]) > std::fabs(w[pivot][col]))
            {
                pivot = r;
            }
        }
        for (int j = 0; j < 8; ++j)
        {
            std::swap(w[col][j], w[pivot][j]);
        }
        // Copied before the loop, which overwrites the diagonal element itself. The matrix has to
        // be invertible, or this would be 0.
        const double p = w[col][col];
        for (int j = 0; j < 8; ++j)
        {
            w[col][j] /= p;
        }
        for (int r = 0; r < 4; ++r)
        {
            if (r != col)
            {
                // Copied for the same reason: once j reaches col the element becomes 0, and the
                // columns after it would no longer be reduced.
                const double f = w[r][col];
                for (int j = 0; j < 8; ++j)
                {
                    w[r][j] -= f * w[col][j];
                }
            }
        }
    }
    M4 r;
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            r.m[i][j] = w[i][j + 4];
        }
    }
    return r;
}

void expectMatrixNear(const float* actual, const M4& expected, const char* what)
{
    SCOPED_TRACE(what);
    const M4 a = fromColumnMajor(actual);
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            // The tolerance grows with the expected value: 0.001 around 0 and about 0.1 around
            // 100, since float results are held against double ones.
            EXPECT_NEAR(a.m[i][j], expected.m[i][j], 1e-3 * (1.0 + std::fabs(expected.m[i][j])))
                << "row " << i << " column " << j;
        }
    }
}

// World: rotation of 90 degrees about z, then translation (1, 2, 3). View: rotation of 90 degrees about
// x, then translation (0, 0, -10). Projection: a perspective frustum (near 1, far 100, 90 degrees).
const float kWorld[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
const float kView[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, -10, 1};
// The depth terms are -(far + near) / (far - near) = -101/99 and -2 * far * near / (far - near) =
// -200/99. A point at z = -1 gets depth (101 - 200) / 99 = -1, and one at z = -100 gets 9900/99
// divided by w = 100, which is 1.
const float kProjection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -101.0f / 99.0f, -1, 0, 0, -200.0f / 99.0f, 0};

TEST(ShaderContextMasks, TheMasksOfBothDescriptionsAgree)
{
    // What the back ends clear, and the bits of the dependants each change marks out of date.
    EXPECT_EQ(~S::KEEP_ON_WORLD_CHANGE, 0x3F1C0u);
    // Twelve bits, one for each of the twelve view dependants written out in the next test. The
    // world and projection masks have nine each.
    EXPECT_EQ(~S::KEEP_ON_VIEW_CHANGE, 0x7FC7u);
    EXPECT_EQ(~S::KEEP_ON_PROJECTION_CHANGE, 0x7E38u);
}

TEST(ShaderContextMasks, EachSourceClearsExactlyItsDependants)
{
    // The dependants written out from the derivations: which matrices are built from which sources.
    const tqUint32 world = S::SEMANTIC_WORLD | S::SEMANTIC_WORLD_INVERSE |
                           S::SEMANTIC_WORLD_INVERSE_TRANSPOSE | S::SEMANTIC_WORLD_VIEW |
                           S::SEMANTIC_WORLD_VIEW_INVERSE | S::SEMANTIC_WORLD_VIEW_INVERSE_TRANSPOSE |
                           S::SEMANTIC_WORLD_VIEW_PROJECTION | S::SEMANTIC_WORLD_VIEW_PROJECTION_INVERSE |
                           S::SEMANTIC_WORLD_VIEW_PROJECTION_INVERSE_TRANSPOSE;
    const tqUint32 view =
        S::SEMANTIC_VIEW | S::SEMANTIC_VIEW_INVERSE | S::SEMANTIC_VIEW_INVERSE_TRANSPOSE |
        S::SEMANTIC_WORLD_VIEW | S::SEMANTIC_WORLD_VIEW_INVERSE | S::SEMANTIC_WORLD_VIEW_INVERSE_TRANSPOSE |
        S::SEMANTIC_VIEW_PROJECTION | S::SEMANTIC_VIEW_PROJECTION_INVERSE |
        S::SEMANTIC_VIEW_PROJECTION_INVERSE_TRANSPOSE | S::SEMANTIC_WORLD_VIEW_PROJECTION |
        S::SEMANTIC_WORLD_VIEW_PROJECTION_INVERSE | S::SEMANTIC_WORLD_VIEW_PROJECTION_INVERSE_TRANSPOSE;
    const tqUint32 projection =
        S::SEMANTIC_PROJECTION | S::SEMANTIC_PROJECTION_INVERSE | S::SEMANTIC_PROJECTION_INVERSE_TRANSPOSE |
        S::SEMANTIC_VIEW_PROJECTION | S::SEMANTIC_VIEW_PROJECTION_INVERSE |
        S::SEMANTIC_VIEW_PROJECTION_INVERSE_TRANSPOSE | S::SEMANTIC_WORLD_VIEW_PROJECTION |
        S::SEMANTIC_WORLD_VIEW_PROJECTION_INVERSE | S::SEMANTIC_WORLD_VIEW_PROJECTION_INVERSE_TRANSPOSE;

    struct Row
    {
        const char* name;
        // A pointer to the setter, so that one loop body covers all three sources.
        void (S::*set)(const float*);
        tqUint32 dependants;
    };
    const Row rows[] = {{"world", &S::setWorldMatrix, world},
                        {"view", &S::setViewMatrix, view},
                        {"projection", &S::setProjectionMatrix, projection}};
    tqgTestMemory memory;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        tqgShaderContext* context = tqgShaderContext::create(nullptr);
        // Marks all nineteen bits valid, including the one kAllMatrices leaves out, so that every
        // bit a setter clears can be seen.
        for (tqUint32 bit = 1; bit <= 0x40000; bit <<= 1)
        {
            context->computeMatrix(bit);
        }
        ASSERT_EQ(context->m_validMask, 0x7FFFFu);
        (context->*row.set)(kWorld);
        // The source's own bit is among those cleared, so even the matrix just set counts as valid
        // only after it is computed. The values passed do not matter here, which is why kWorld
        // serves for all three setters.
        EXPECT_EQ(context->m_validMask, 0x7FFFFu & ~row.dependants);
        context->removeReference();
    }
}

TEST_F(ShaderContextTest, StartsWithIdentitiesAndNothingValid)
{
    tqgShaderContext* sc = m_context->m_shaderContext;
    // Clear even for world, view and projection, although their identities are already stored, as
    // the loop below checks.
    EXPECT_EQ(sc->m_validMask, 0u);
    EXPECT_EQ(sc->m_material, nullptr);
    EXPECT_EQ(sc->m_lightManager, nullptr);
    float identity[16];
    tqgMat4Identity(identity);
    // These names are indices into m_matrices, whereas the SEMANTIC_ names are bits of the mask.
    for (tqInt32 i : {S::WORLD, S::VIEW, S::PROJECTION})
    {
        for (int k = 0; k < 16; ++k)
        {
            EXPECT_EQ(sc->m_matrices[i][k], identity[k]);
        }
    }
}

TEST_F(ShaderContextTest, EveryDerivedMatrixIsTheProductOrInverseOfItsSources)
{
    tqgShaderContext* sc = m_context->m_shaderContext;
    sc->setWorldMatrix(kWorld);
    sc->setViewMatrix(kView);
    sc->setProjectionMatrix(kProjection);

    const M4 w = fromColumnMajor(kWorld);
    const M4 v = fromColumnMajor(kView);
    const M4 p = fromColumnMajor(kProjection);
    // World first, then view, then projection; with column vectors that puts the later step on the
    // left.
    const M4 wv = mul(v, w);
    const M4 vp = mul(p, v);
    const M4 wvp = mul(p, wv);
    struct Row
    {
        tqUint32 semantic;
        M4 expected;
        const char* name;
    };
    const Row rows[] = {
        {S::SEMANTIC_WORLD, w, "world"},
        {S::SEMANTIC_WORLD_INVERSE, inverse(w), "world inverse"},
        {S::SEMANTIC_WORLD_INVERSE_TRANSPOSE, transpose(inverse(w)), "world inverse transpose"},
        {S::SEMANTIC_VIEW, v, "view"},
        {S::SEMANTIC_VIEW_INVERSE, inverse(v), "view inverse"},
        {S::SEMANTIC_VIEW_INVERSE_TRANSPOSE, transpose(inverse(v)), "view inverse transpose"},
        {S::SEMANTIC_PROJECTION, p, "projection"},
        {S::SEMANTIC_PROJECTION_INVERSE, inverse(p), "projection inverse"},
        {S::SEMANTIC_PROJECTION_INVERSE_TRANSPOSE, transpose(inverse(p)), "projection inverse transpose"},
        {S::SEMANTIC_WORLD_VIEW, wv, "world-view"},
        {S::SEMANTIC_WORLD_VIEW_INVERSE, inverse(wv), "world-view inverse"},
        {S::SEMANTIC_WORLD_VIEW_INVERSE_TRANSPOSE, transpose(inverse(wv)), "world-view inverse transpose"},
        {S::SEMANTIC_VIEW_PROJECTION, vp, "view-projection"},
        {S::SEMANTIC_VIEW_PROJECTION_INVERSE, inverse(vp), "view-projection inverse"},
        {S::SEMANTIC_VIEW_PROJECTION_INVERSE_TRANSPOSE, transpose(inverse(vp)),
         "view-projection inverse transpose"},
        {S::SEMANTIC_WORLD_VIEW_PROJECTION, wvp, "world-view-projection"},
        {S::SEMANTIC_WORLD_VIEW_PROJECTION_INVERSE, inverse(wvp), "world-view-projection inverse"},
        {S::SEMANTIC_WORLD_VIEW_PROJECTION_INVERSE_TRANSPOSE, transpose(inverse(wvp)),
         "world-view-projection inverse transpose"},
    };
    for (const Row& row : rows)
    {
        const float* m = sc->getMatrix(row.semantic);
        // Stops the test on null, because the comparison that follows reads sixteen floats through
        // this pointer.
        ASSERT_NE(m, nullptr) << row.name;
        expectMatrixNear(m, row.expected, row.name);
    }
    EXPECT_EQ(sc->m_validMask, kAllMatrices);
    // The context stores no such matrix, so asking for it yields null instead of an identity.
    EXPECT_EQ(sc->getMatrix(S::SEMANTIC_SHADOW_TEXTURE), nullptr);
}

TEST_F(ShaderContextTest, DeriveOnlyWhatIsStaleAndAskedFor)
{
    tqgShaderContext* sc = m_context->m_shaderContext;
    sc->setWorldMatrix(kWorld);
    sc->setViewMatrix(kView);
    // Asking for world-view inverse derives its sources and itself, nothing else.
    sc->computeMatrix(S::SEMANTIC_WORLD_VIEW_INVERSE);
    // The bit of world-view itself is missing: its inverse is put together from the view inverse
    // and the world inverse, not by inverting the product.
    EXPECT_EQ(sc->m_validMask, tqUint32(S::SEMANTIC_WORLD | S::SEMANTIC_WORLD_INVERSE | S::SEMANTIC_VIEW |
                                        S::SEMANTIC_VIEW_INVERSE | S::SEMANTIC_WORLD_VIEW_INVERSE));

    // A valid matrix is not derived again: a mark left in it survives until a source changes.
    sc->computeMatrix(S::SEMANTIC_WORLD_VIEW_PROJECTION);
    // Written straight into the storage, so the valid bits do not change. World inverse is still
    // valid from the first request.
    sc->m_matrices[S::WORLD_VIEW_PROJECTION][0] = 12345.0f;
    sc->m_matrices[S::WORLD_INVERSE][0] = 777.0f;
    EXPECT_EQ(sc->getMatrix(S::SEMANTIC_WORLD_VIEW_PROJECTION)[0], 12345.0f);

    // A new view makes world-view-projection stale (derived again) but leaves world inverse alone.
    sc->setViewMatrix(kView);
    // The view set here equals the earlier one, so the setter marks its dependants stale without
    // comparing values.
    EXPECT_NE(sc->getMatrix(S::SEMANTIC_WORLD_VIEW_PROJECTION)[0], 12345.0f);
    EXPECT_EQ(sc->getMatrix(S::SEMANTIC_WORLD_INVERSE)[0], 777.0f);
}

TEST_F(ShaderContextTest, ASingularProjectionKeepsItsInverseDefined)
{
    tqgShaderContext* sc = m_context->m_shaderContext;
    const float flat[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}; // determinant 0
    sc->setProjectionMatrix(flat);
    // There is no true inverse, and dividing by the determinant 0 would give infinities or NaNs.
    // The test asks only for finite numbers, not for particular ones.
    const float* inverse = sc->getMatrix(S::SEMANTIC_PROJECTION_INVERSE);
    for (int k = 0; k < 16; ++k)
    {
        EXPECT_TRUE(std::isfinite(inverse[k]));
    }
    // The result counts as valid like any other, so it is not derived again until the projection
    // changes.
    EXPECT_NE(sc->m_validMask & S::SEMANTIC_PROJECTION_INVERSE, 0u);
}
} // namespace
