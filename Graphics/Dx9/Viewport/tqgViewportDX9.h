#pragma once
// A viewport on Direct3D 9: the device's viewport rectangle counts rows from the window's top, the
// library's from its bottom.

#include "Graphics/Common/Viewport/tqgViewport.h"

class tqgViewportDX9 : public tqgViewport
{
public:
    explicit tqgViewportDX9(tqgWindow* owner) : tqgViewport(owner) {}

    static tqgViewport* create(tqgWindow* owner);

    // The device's viewport, depth 0 to 1, then the common part.
    void setAsCurrent(tqgDisplayContext* context) override;
};
