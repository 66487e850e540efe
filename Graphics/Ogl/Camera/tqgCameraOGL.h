#pragma once
// Loads a camera's projection and view into OpenGL and into the shader context. Every view starts
// with an empty world stack on the display context.

#include "Graphics/Common/Camera/tqgCamera.h"

class tqgCameraOGL : public tqgCamera
{
public:
    // From (4, 10, 2) to the origin, z up, a field of view of 45.
    static tqgCamera* create();

    tqgCameraOGL();

    // Leaves the model-view matrix mode selected.
    void apply(tqgDisplayContext* context) override;
};
