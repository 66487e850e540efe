#pragma once
// A camera on Direct3D 9: the library's right-handed view and its projection with depth -1 to 1 become
// the device's left-handed view and projection with depth 0 to 1. The conversions are made afresh on
// every call, so they follow the library's matrices.

#include "Graphics/Common/Camera/tqgCamera.h"

class tqgCameraDX9 : public tqgCamera
{
public:
    tqgCameraDX9(const float from[3], const float to[3], const float up[3], float fov)
        : tqgCamera(from, to, up, fov)
    {
    }

    // From (4, 10, 2) to the origin, z up, 45 degrees.
    static tqgCamera* create();

    // Projection, then view, to the device and the shader context.
    void apply(tqgDisplayContext* context) override;
    const float* getViewMatrix() override;
    const float* getProjectionMatrix() override;

    // Projection then view to the context's device, and to its shader context when it has one; the
    // shadow-map passes load theirs the same way.
    static void setDeviceMatrices(tqgDisplayContext* context, const float view[16],
                                  const float projection[16]);

    float m_d3dView[16];
    float m_d3dProjection[16];
};
