#pragma once
// A rectangle of a window with its own camera and render state. The window forwards mouse, wheel, key
// and pad input to its current viewport, which turns it into camera navigation (trackball or fly), and
// the viewport answers picks by casting a ray from a pixel into the display objects. The display
// context's current viewport tells materials and geometries the render state it wants.
//
// Pixels are window pixels with the origin at the bottom-left; x0, y0 is the bottom-left corner of the
// rectangle and x1, y1 the top-right one. Unless absolute, the rectangle follows the window's size
// through the four fractions.

#include "Common/Base/tqBaseTypes.h"
#include "Graphics/Common/DisplayObject/tqgDisplayObject.h"
#include "Graphics/Common/Object/tqgReferencedObject.h"

class tqgCamera;
class tqgDisplayContext;
class tqgDisplayWorld;
class tqgWindow;

// The nearest display object under a pixel: its hit record, its combined index in the world, the
// world-space hit point, the world, and the hits of every object in front of the ray origin.
struct tqgViewportPick
{
    tqgDisplayObjectHit m_hit;
    tqInt32 m_objectIndex;
    float m_point[3];
    tqgDisplayWorld* m_world;
    tqInt32 m_totalHits;
};

class tqgViewport : public tqgReferencedObject
{
public:
    enum NavigationMode
    {
        NAVIGATION_NONE = 0,
        NAVIGATION_TRACKBALL = 1,
        NAVIGATION_FLY = 2
    };

    // Mouse buttons as the window passes them.
    enum Button
    {
        BUTTON_RIGHT = 1,
        BUTTON_MIDDLE = 2,
        BUTTON_LEFT = 4
    };

    // Key codes of the owner window's key table that navigation reads.
    enum Key
    {
        KEY_CONTROL = 17,
        KEY_ALT = 18
    };

    // Pad buttons that choose the stick roles and let the pads drive the cursor.
    enum PadButton
    {
        PAD_BUTTON_CURSOR = 0x400,
        PAD_BUTTON_SWAP_STICKS = 0x800
    };

    // The camera comes from its creator; the rectangle and the camera's aspect follow the owner's
    // size. owner is not referenced.
    explicit tqgViewport(tqgWindow* owner);
    // Releases the camera and the attachment.
    ~tqgViewport() override;

    // The rectangle from the fractions and the owner's size (unless absolute), then the camera's aspect.
    virtual void updateExtents();
    // Makes this the context's current viewport, applies the render state when it differs from the
    // context's, and the camera. Back ends also set the device viewport.
    virtual void setAsCurrent(tqgDisplayContext* context);

    // The viewport creator of the back end; takes the owning window.
    static tqgViewport* (*s_create)(tqgWindow* owner);

    // Replaces the camera (sharing rule), fits its aspect to the rectangle, recomputes view and
    // projection.
    void setCamera(tqgCamera* camera);
    // Under the owner's display context lock, replaces the attachment (sharing rule).
    void setAttachment(tqgReferencedObject* object);

    // Input from the window (window pixels).
    void processMouseButton(tqUint32 button, tqBool down, tqInt32 x, tqInt32 y, tqUint32 extra);
    void processMouseMove(tqInt32 x, tqInt32 y, tqInt32 dx, tqInt32 dy, tqBool fromPad);
    void mouseWheelDolly(tqInt32 delta, tqInt32 x, tqInt32 y, tqUint32 extra);
    // Nothing in the core.
    void processPadStick(tqUint16 pad, tqUint16 stick, float x, float y, float dx, float dy);
    void processPadButtons(tqUint16 pad, tqUint32 mask, tqBool down);
    void clearButtonState();
    // Fly navigation by the owner's keys and pad 0, once per frame.
    void updatePadNavigation(float frameTime);

    // Casts the ray through (x, y), relative to the viewport's bottom-left corner, at the world's
    // display objects in their combined order. True when something in front of the ray origin was hit;
    // outPick then holds the nearest.
    tqBool pickDisplayObject(tqInt32 x, tqInt32 y, tqgDisplayWorld* world, tqgViewportPick& outPick);

    // For each value v: v + d below -d, 0 within [-d, d], v - d above d; then scaled by 1 / (1 - d).
    static void applyPadDeadZone(float& x, float& y, float deadZone);
    // The window's width / height is at least 1.7.
    static tqBool isWideWindow(const tqgWindow* window);

    tqInt32 m_x0;
    tqInt32 m_y0;
    tqInt32 m_x1;
    tqInt32 m_y1;
    float m_fx0;
    float m_fy0;
    float m_fx1;
    float m_fy1;
    tqBool m_absolute;   // the pixel rectangle stays as set
    tqgCamera* m_camera; // one reference
    tqgWindow* m_owner;
    tqgReferencedObject* m_attachment; // one reference, or null; the application's
    tqUint32 m_navigationMode;
    tqUint32 m_mouseMapping; // 0, 1 or 2: which button rotates, pans and dollies
    tqBool m_navigationEnabled;
    tqBool m_acceptsInput; // the application's
    tqBool m_invertLook;
    float m_flyUp[3];
    tqUint32 m_heldButtons;
    tqUint32 m_heldPadButtons;
    // The render state that making the viewport current applies: lighting, texturing, depth test,
    // depth writes and culling on; blending and wireframe off.
    tqUint16 m_stateBits;
    tqUint16 m_cullMode;
    tqUint16 m_blendMode;
    // Integer factors of the navigation amounts.
    tqInt32 m_panSpeed;
    tqInt32 m_dollySpeed;
    tqInt32 m_trackballDollySpeed;
    tqInt32 m_secondarySpeeds[2];
    tqInt32 m_flySpeed;
    tqInt32 m_extraSpeed;
    tqBool m_absolutePan; // pan by fixed amounts, not scaled by the camera distance
    tqBool m_secondaryFlag;

private:
    struct Actions
    {
        tqBool m_rotate;
        tqBool m_pan;
        tqBool m_dolly;
    };
    // What the held buttons do under the mouse mapping with the owner's Alt and Ctrl keys.
    Actions getButtonActions() const;
    tqBool isKeyDown(tqInt32 key) const;
    void trackballMove(tqInt32 x, tqInt32 y, tqInt32 dx, tqInt32 dy);
    void flyMove(tqInt32 dx, tqInt32 dy);
    // Up becomes flyUp, then the camera looks by yaw and pitch and its view is recomputed.
    void flyLook(float yaw, float pitch);
    void padNavigation();
    // The camera's aspect from the rectangle, 4/3 wider in a narrow window that asked for wide aspect.
    void fitCameraAspect();
};
