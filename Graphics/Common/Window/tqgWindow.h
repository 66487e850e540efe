#pragma once
// Base of a back end's render window. It owns the window's display context; the context's outermost
// lock makes the window's render context current (beginContext) and its matching unlock releases it
// (endContext). Viewports, input, overlays, callbacks and the shadow operations join this class with
// the window work.

#include "Common/Base/tqBaseTypes.h"
#include "Graphics/Common/Object/tqgReferencedObject.h"

class tqgCamera;
class tqgDisplayContext;
class tqgDisplayWorld;
class tqgLight;

class tqgWindow : public tqgReferencedObject
{
public:
    tqgWindow();
    // Releases the display context.
    ~tqgWindow() override;

    // Creates the display context through its creator when there is none, then under its lock sets the
    // default states: texturing off, culling off, depth test and writes on, lighting, wireframe and
    // blending off. True.
    virtual tqBool initDisplayContext();
    // False: the base window cannot move.
    virtual tqBool move(tqInt32 x, tqInt32 y);
    // Make the window's render context current on the calling thread, and release it. True in the base.
    virtual tqBool beginContext();
    virtual tqBool endContext();
    virtual void clearBuffers() = 0;
    // The back ends call endFrame before presenting.
    virtual void swapBuffers() = 0;
    // 1 while the window lives, 0 after the quit message.
    virtual tqUint32 peekMessages(tqBool noDrag) = 0;

    // What shaders and the shader choice read of the shadow maps. The base has none: mode 1, size 0, no
    // texture matrix. Until the shadow utilities join the window, the base view is at the origin with
    // distance 0.
    virtual tqUint16 getShadowMapMode();
    virtual tqUint32 getShadowMapSize();
    virtual const float* getShadowViewPosition(); // 3 floats
    virtual float getShadowViewDistance();
    virtual const float* getShadowTextureMatrix(tqBool lightSpace); // 16 floats, or null
    // The display world's shadow-map pass: begin draws the casters into the map from then on, end
    // binds the map to a texture stage and returns that stage (-1: none), unbind frees the stage at
    // the end of the frame. The base has no map: nothing, -1, nothing.
    virtual void beginShadowMapPass(tqgDisplayWorld* world, tqgCamera* camera, tqgLight* light, tqBool clear);
    virtual tqInt32 endShadowMapPass(tqInt32 stage, tqBool shaderDriven);
    virtual void unbindShadowMap();

    // What overlays drawn in window pixels (the statistics graph) need of the viewports: the overlay
    // viewport's render-state bits, making it current on the context, and making the window's current
    // viewport current again afterwards. Until viewports join the window the base has none: the bits
    // read 0 and the other three do nothing.
    virtual tqUint16 getOverlayViewportStateBits();
    virtual void setOverlayViewportStateBits(tqUint16 bits);
    virtual void makeOverlayViewportCurrent(tqgDisplayContext* context);
    virtual void makeCurrentViewportCurrent(tqgDisplayContext* context);

    // The back end's creator; no argument.
    static tqgWindow* (*s_create)();

    tqUint32 m_width;
    tqUint32 m_height;
    tqgDisplayContext* m_displayContext; // one reference
};
