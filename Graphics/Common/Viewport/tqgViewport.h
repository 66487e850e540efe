#pragma once
// A rectangle of a window with its own camera and render state. The display context's current
// viewport tells materials and geometries the render state it wants (texturing, depth writes). The
// rectangle, the camera, navigation and picking join this class with the viewport work.

#include "Common/Base/tqBaseTypes.h"
#include "Graphics/Common/Object/tqgReferencedObject.h"

class tqgCamera;
class tqgDisplayContext;
class tqgWindow;

class tqgViewport : public tqgReferencedObject
{
public:
    // owner is not referenced.
    explicit tqgViewport(tqgWindow* owner);
    ~tqgViewport() override;

    // Under the context's lock: becomes the context's current viewport, sets the render state below
    // where the context's differs, and applies the camera.
    virtual void setAsCurrent(tqgDisplayContext* context);

    tqgCamera* m_camera; // one reference; made by the camera creator
    tqgWindow* m_owner;
    // The render state that making the viewport current applies: lighting, texturing, depth test,
    // depth writes and culling on; blending and wireframe off.
    tqUint16 m_stateBits;
    tqUint16 m_cullMode;
    tqUint16 m_blendMode;
};
