#pragma once
// Sets the OpenGL viewport to the viewport's window-pixel rectangle before the base makes it current.

#include "Graphics/Common/Viewport/tqgViewport.h"

class tqgViewportOGL : public tqgViewport
{
public:
    static tqgViewport* create(tqgWindow* owner);

    explicit tqgViewportOGL(tqgWindow* owner);

    void setAsCurrent(tqgDisplayContext* context) override;
};
