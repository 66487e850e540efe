// What the loader installs and the core objects it builds: each creator's object in a graphics block
// with one reference, the shader context as it starts, the display context's blend-mode setter, and the
// axis-angle rotation the billboards use.

#include <cmath>
#include <functional>

#include "Graphics/Common/Math/tqgMathFunctions.h"
#include "Graphics/Support/tqgGraphicsTestUtil.h"
#include "Support/tqgDX9TestUtil.h"

namespace
{
typedef tqgDX9RecordingTest BaseObjectsTest;

struct CreatorRow
{
    const char* name;
    std::function<tqReferencedObject*()> create;
    size_t size;
};

TEST_F(BaseObjectsTest, EveryInstalledCreatorGivesOneReferenceInAGraphicsBlockThatTheReleaseGivesBack)
{
    tqgTestMemory memory;
    ASSERT_TRUE(tqgDX9Init());
    const CreatorRow rows[] = {
        {"light manager", [] { return tqgLightManager::s_create(); }, sizeof(tqgLightManager)},
        {"shader collection", [] { return tqgShaderCollection::s_create(); }, sizeof(tqgShaderCollection)},
        {"shader context", [] { return tqgShaderContext::s_create(nullptr); }, sizeof(tqgShaderContext)},
    };
    for (const CreatorRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        const tqInt32 before = memory.liveBlocks();
        tqReferencedObject* object = row.create();
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->getReferenceCount(), 1);
        EXPECT_EQ(object->m_memSizeAndFlags, row.size);
        EXPECT_EQ(memory.memory().classOf(object), 8);
        object->removeReference();
        EXPECT_EQ(memory.liveBlocks(), before);
    }
    EXPECT_EQ(memory.memory().m_mismatches, 0);
}

TEST_F(BaseObjectsTest, AShaderContextStartsWithItsOwnerAndIdentityMatrices)
{
    tqgTestMemory memory;
    ASSERT_TRUE(tqgDX9Init());
    tqgDisplayContext* owner = reinterpret_cast<tqgDisplayContext*>(0x1000);
    tqgShaderContext* context = tqgShaderContext::s_create(owner);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->m_context, owner);
    EXPECT_EQ(context->m_material, nullptr);
    EXPECT_EQ(context->m_lightManager, nullptr);
    EXPECT_EQ(context->m_validMask, 0u);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (tqInt32 matrix : {tqgShaderContext::WORLD, tqgShaderContext::VIEW, tqgShaderContext::PROJECTION})
    {
        for (int i = 0; i < 16; ++i)
        {
            EXPECT_EQ(context->m_matrices[matrix][i], identity[i]) << matrix << "," << i;
        }
    }
    context->removeReference();
}

typedef tqgRecordingTest BlendModeTest;

TEST_F(BlendModeTest, WithBlendingOffTheModeIsOnlyStoredWithItOnBlendingIsSwitchedOnOnce)
{
    const struct
    {
        bool blending;
        tqgCalls calls;
    } rows[] = {
        {false, {}},
        {true, {"context.setBlendEnabled(1,mode=2)"}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.blending);
        m_context->setBlendEnabled(row.blending);
        m_context->setBlendMode(1);
        calls();
        m_context->setBlendMode(2);
        EXPECT_EQ(m_context->m_blendMode, 2);
        EXPECT_EQ(calls(), row.calls);
    }
}

struct AxisAngleRow
{
    const char* name;
    float angle;
    float axis[3];
    float axisAfter[3];
    float matrix[16];
};

TEST(AxisAngle, TheAxisIsMadeUnitInPlaceAndTheMatrixIsWrittenRowByRow)
{
    const float halfPi = 1.57079633f;
    const AxisAngleRow rows[] = {
        {"a quarter turn about a long z axis",
         halfPi,
         {0, 0, 2},
         {0, 0, 1},
         {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"a half turn about x",
         2 * halfPi,
         {3, 0, 0},
         {1, 0, 0},
         {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}},
        // t = 1: rows (x x, x y - z, x z + y) and so on, with x = y = z = 1/sqrt(3).
        {"a quarter turn about the diagonal",
         halfPi,
         {1, 1, 1},
         {0.57735027f, 0.57735027f, 0.57735027f},
         {0.33333333f, -0.24401694f, 0.91068360f, 0, 0.91068360f, 0.33333333f, -0.24401694f, 0, -0.24401694f,
          0.91068360f, 0.33333333f, 0, 0, 0, 0, 1}},
        {"no axis", halfPi, {0, 0, 0}, {0, 0, 0}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
    };
    for (const AxisAngleRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        float axis[3] = {row.axis[0], row.axis[1], row.axis[2]};
        float matrix[16];
        tqgMat4FromAxisAngle(row.angle, axis, matrix);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(axis[i], row.axisAfter[i], 1e-6f) << i;
        }
        for (int i = 0; i < 16; ++i)
        {
            EXPECT_FALSE(std::isnan(matrix[i])) << i;
            EXPECT_NEAR(matrix[i], row.matrix[i], 1e-6f) << i;
        }
    }
}
} // namespace
