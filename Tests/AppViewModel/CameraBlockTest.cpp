// Camera blocks to and from the viewport cameras, and the world up vectors of the up axes.

#include <gtest/gtest.h>

#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/Math/tqgMathFunctions.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Support/tqViewModelTestUtil.h"

namespace
{
void expectVector(const float actual[3], float x, float y, float z)
{
    EXPECT_NEAR(actual[0], x, 1e-5f);
    EXPECT_NEAR(actual[1], y, 1e-5f);
    EXPECT_NEAR(actual[2], z, 1e-5f);
}
} // namespace

TEST(GetUpVector, EveryAxisAndAnUnknownOne)
{
    const struct
    {
        tqInt32 axis;
        float up[3];
    } cases[] = {{0, {1, 0, 0}},  {1, {0, 1, 0}},  {2, {0, 0, 1}}, {3, {-1, 0, 0}},
                 {4, {0, -1, 0}}, {5, {0, 0, -1}}, {6, {0, 1, 0}}, {-1, {0, 1, 0}}};
    for (const auto& c : cases)
    {
        float up[3] = {9, 9, 9};
        tqGraphicsViewModel::GetUpVector(c.axis, up);
        EXPECT_EQ(up[0], c.up[0]) << c.axis;
        EXPECT_EQ(up[1], c.up[1]) << c.axis;
        EXPECT_EQ(up[2], c.up[2]) << c.axis;
    }
}

TEST_F(tqViewModelTest, ApplyThenReadGivesTheBlockWithUpAcrossTheViewDirection)
{
    for (tqUint32 perspective : {0u, 1u})
    {
        ViewportState state;
        CameraBlock& block = state.current;
        block = CameraBlock();
        const float from[3] = {1, 2, 3}, to[3] = {4, 6, 3}, up[3] = {0, 1, 1};
        for (int i = 0; i < 3; i++)
        {
            block.from[i] = from[i];
            block.to[i] = to[i];
            block.up[i] = up[i];
        }
        block.fov = 60.0f;
        block.nearPlane = 0.5f;
        block.farPlane = 200.0f;
        block.perspective = perspective;
        block.upAxis = 5;
        block.cameraMode = 17;
        block.leftHanded = 1;
        block.invertFly = 1;

        tqgCamera* camera = m_window->m_viewports[0]->m_camera;
        tqGraphicsViewModel::ApplyCameraBlock(block, camera);
        EXPECT_EQ(camera->m_projectionMode, perspective ? 1 : 4);
        // d = (0.6, 0.8, 0); d x (up x d) = (-0.48, 0.36, 1), of length sqrt(1.36), made unit by the
        // view matrix.
        expectVector(camera->m_up, -0.411597f, 0.308697f, 0.857493f);
        // The view matrix is the new one: the eye goes to the origin.
        float eyeInView[3];
        tqgVec3TransformProjective(eyeInView, from, camera->getViewMatrix());
        expectVector(eyeInView, 0, 0, 0);

        ViewportState back;
        back.current.upAxis = 2;
        back.current.cameraMode = 9;
        tqGraphicsViewModel::ReadCameraBlock(back, camera);
        expectVector(back.current.from, 1, 2, 3);
        expectVector(back.current.to, 4, 6, 3);
        expectVector(back.current.up, -0.411597f, 0.308697f, 0.857493f);
        EXPECT_EQ(back.current.fov, 60.0f);
        EXPECT_EQ(back.current.nearPlane, 0.5f);
        EXPECT_EQ(back.current.farPlane, 200.0f);
        EXPECT_EQ(back.current.perspective, perspective);
        // What the camera does not hold stays as it was.
        EXPECT_EQ(back.current.upAxis, 2);
        EXPECT_EQ(back.current.cameraMode, 9);
        EXPECT_EQ(back.current.leftHanded, 0);
        EXPECT_EQ(back.current.invertFly, 0);
    }
}
