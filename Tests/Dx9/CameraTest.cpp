// The Direct3D 9 camera: its creator, the conversions of view and projection, and what apply loads.

#include "Dx9/Support/tqgDX9ObjectTestUtil.h"
#include "Graphics/Common/Shader/tqgShaderContext.h"
#include "Graphics/Dx9/Camera/tqgCameraDX9.h"

namespace
{

class CameraTest : public tqgDX9ObjectTest
{
protected:
    void SetUp() override
    {
        tqgDX9ObjectTest::SetUp();
        // The fixture holds the creator's one reference and gives it back in TearDown, before the
        // base fixture goes.
        m_camera = tqgCamera::s_create();
    }
    void TearDown() override
    {
        m_camera->removeReference();
        tqgDX9ObjectTest::TearDown();
    }

    tqgCamera* m_camera = nullptr;
};

TEST_F(CameraTest, TheCreatorLooksFromItsDefaults)
{
    ASSERT_NE(dynamic_cast<tqgCameraDX9*>(m_camera), nullptr);
    const float from[3] = {4, 10, 2};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(m_camera->m_from[i], from[i]);
        EXPECT_EQ(m_camera->m_to[i], 0.0f);
    }
    EXPECT_EQ(m_camera->m_fov, 45.0f);
    EXPECT_EQ(m_camera->m_near, 1.0f);
    EXPECT_EQ(m_camera->m_far, 5000.0f);
    EXPECT_EQ(m_camera->m_aspect, 1.3333334f);
    EXPECT_EQ(m_camera->m_projectionMode, tqgCamera::PROJECTION_PERSPECTIVE);
    EXPECT_EQ(m_camera->m_handedness, tqgCamera::RIGHT_HANDED);
    // Up made perpendicular to the view direction (4, 10, 2) toward the origin.
    const float dot = m_camera->m_up[0] * 4 + m_camera->m_up[1] * 10 + m_camera->m_up[2] * 2;
    EXPECT_NEAR(dot, 0.0f, 1e-5f);
    // The dot product is also zero for an up vector turned upside down; the sign of z rules that
    // out.
    EXPECT_GT(m_camera->m_up[2], 0.0f);
}

TEST_F(CameraTest, ThePerspectivePutsTheNearPlaneAtDepthZeroAndTheFarAtOne)
{
    const float* p = m_camera->getProjectionMatrix();
    // Near 1, far 5000: 5000 / 4999 and half of -2 * 5000 / 4999.
    EXPECT_FLOAT_EQ(p[10], 1.00020004f);
    EXPECT_FLOAT_EQ(p[14], -1.00020004f);
    EXPECT_EQ(p[11], 1.0f);
    // Device eye depth is positive ahead, the opposite of the library's, so the column multiplied
    // by depth changes sign.
    EXPECT_EQ(p[8], -m_camera->m_projection[8]);
    EXPECT_EQ(p[9], -m_camera->m_projection[9]);
    // A point straight ahead at device eye depth z: depth = (p10 z + p14) / (p11 z).
    const auto depth = [p](float z) { return (p[10] * z + p[14]) / (p[11] * z); };
    // At z = 1 the numerator is 1.0002 - 1.0002 = 0. At z = 5000 it is 5001.0002 - 1.0002 = 5000,
    // and dividing by 5000 gives 1.
    EXPECT_NEAR(depth(1.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(depth(5000.0f), 1.0f, 1e-6f);
}

TEST_F(CameraTest, TheOrthographicBoxKeepsItsDepthsWithinZeroToOne)
{
    m_camera->computeOrtho(-1, 1, -1, 1, 2, 10);
    m_camera->m_projectionMode = 2;
    m_camera->m_orthoNear = 2;
    m_camera->m_orthoFar = 10;
    const float* p = m_camera->getProjectionMatrix();
    // The library's -2 / 8 times -0.5, and 2 / (2 - 10).
    EXPECT_FLOAT_EQ(p[10], 0.125f);
    EXPECT_FLOAT_EQ(p[14], -0.25f);
    // No division by z here: 0.125 * 2 - 0.25 = 0 at the near plane and 0.125 * 10 - 0.25 = 1 at
    // the far one.
    EXPECT_FLOAT_EQ(p[10] * 2 + p[14], 0.0f);
    EXPECT_FLOAT_EQ(p[10] * 10 + p[14], 1.0f);
}

TEST_F(CameraTest, TheViewNegatesTheEyeDepthRowAndFollowsTheLibrarysMatrix)
{
    const float* v = m_camera->getViewMatrix();
    for (int i = 0; i < 16; ++i)
    {
        // With translation in elements 12 to 14, these four form the row that yields eye depth, so
        // flipping them reverses depth and leaves x and y alone.
        const bool negated = i == 2 || i == 6 || i == 10 || i == 14;
        EXPECT_EQ(v[i], negated ? -m_camera->m_view[i] : m_camera->m_view[i]) << i;
    }
    m_camera->m_view[14] = 7.0f;
    // The view was already converted once above, so a result kept from that call would fail here.
    EXPECT_EQ(m_camera->getViewMatrix()[14], -7.0f);
}

TEST_F(CameraTest, ApplyLoadsProjectionThenViewIntoTheDeviceAndTheShaderContext)
{
    tqgShaderContext* shaders = m_context->m_shaderContext;
    ASSERT_NE(shaders, nullptr);
    // Every bit starts set, so the mask afterwards shows exactly what apply cleared: 0x7E38 and
    // 0x7FC7 together make 0x7FFF, leaving 0xFFFF8000.
    shaders->m_validMask = 0xFFFFFFFFu;
    m_camera->apply(m_context);
    const tqgDX9Calls calls = deviceCalls({"SetTransform"});
    ASSERT_EQ(calls.size(), 2u);
    // rfind from position 0 tests for a prefix. Transform 3 is D3DTS_PROJECTION and 2 is
    // D3DTS_VIEW.
    EXPECT_EQ(calls[0].rfind("SetTransform(3,", 0), 0u);
    EXPECT_EQ(calls[1].rfind("SetTransform(2,", 0), 0u);
    auto* dx9 = static_cast<tqgCameraDX9*>(m_camera);
    // 64 bytes are the sixteen floats of a matrix, compared bit for bit because they should be
    // copied, not recomputed.
    EXPECT_EQ(std::memcmp(m_device->m_transforms.at(D3DTS_PROJECTION).m, dx9->m_d3dProjection, 64), 0);
    EXPECT_EQ(std::memcmp(m_device->m_transforms.at(D3DTS_VIEW).m, dx9->m_d3dView, 64), 0);
    // 0x7E38 and 0x7FC7 cleared: everything derived from view or projection.
    EXPECT_EQ(shaders->m_validMask, 0xFFFF8000u);
    const tqInt32 view = tqgShaderContext::getMatrixIndex(tqgShaderContext::SEMANTIC_VIEW);
    const tqInt32 projection = tqgShaderContext::getMatrixIndex(tqgShaderContext::SEMANTIC_PROJECTION);
    // The results index m_matrices below, so a negative one must stop the test first.
    ASSERT_GE(view, 0);
    ASSERT_GE(projection, 0);
    EXPECT_EQ(std::memcmp(shaders->m_matrices[view], dx9->m_d3dView, 64), 0);
    EXPECT_EQ(std::memcmp(shaders->m_matrices[projection], dx9->m_d3dProjection, 64), 0);
}

} // namespace
