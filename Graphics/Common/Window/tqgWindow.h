#pragma once
// Base of a back end's render window. It owns the window's display context, its viewports and one
// overlay viewport for drawing in window pixels, the input state of keyboard, mouse and two game pads,
// the user callbacks, the clear colour and the frame stopwatch. The context's outermost lock makes the
// window's render context current (beginContext) and its matching unlock releases it (endContext).
//
// Input arrives as the back ends' window procedures translate it, each in one table: key codes are
// virtual-key codes (17 Control, 18 Alt, 'A' to 'Z' 65 to 90), buttons the mask 1 right, 2 middle,
// 4 left, wheel deltas 120 per notch, and positions window pixels with y counted upwards from the
// bottom of the client area. Every event is recorded, offered to its callback (which may consume it)
// and otherwise passed to the current viewport's navigation.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/System/Stopwatch/tqStopwatch.h"
#include "Graphics/Common/Object/tqgReferencedObject.h"
#include "Graphics/Common/Shadow/tqgShadowUtils.h"

class tqgCamera;
class tqgDisplayContext;
class tqgDisplayWorld;
class tqgLight;
class tqgTexture;
class tqgViewport;
class tqStreamWriter;

class tqgWindow : public tqgReferencedObject
{
public:
    enum
    {
        NUM_KEYS = 256, // every 8-bit code has a slot
        NUM_PADS = 2,
        NUM_STICKS = 2,
        EDGE_TOLERANCE = 3, // pixels within which a click grabs a viewport edge
        MAX_MOUSE_STEP = 50 // a mouse move reaches a viewport clamped to this many pixels per axis
    };

    // Bit 1 of the flags given to initialize.
    static constexpr tqUint32 INITIALIZE_FULLSCREEN = 0x02;

    // Viewport edges that a click can grab.
    enum Edge
    {
        EDGE_TOP = 1,    // y1
        EDGE_BOTTOM = 2, // y0
        EDGE_LEFT = 4,   // x0
        EDGE_RIGHT = 8   // x1
    };

    enum Button
    {
        BUTTON_RIGHT = 1,
        BUTTON_MIDDLE = 2,
        BUTTON_LEFT = 4,
        BUTTONS_ALL = 7,
        BUTTONS_DRAG = BUTTON_LEFT | BUTTON_RIGHT
    };

    struct PadState
    {
        tqUint32 m_buttons;
        tqUint32 m_previousButtons;
        float m_sticks[NUM_STICKS][2]; // x, y of each stick
        float m_reserved[2];
        tqBool m_changed; // the pad has reported input
    };

    struct DraggedEdge
    {
        tqgViewport* m_viewport; // one of m_viewports; not referenced
        tqUint32 m_edges;
    };

    // Callbacks; one that returns true consumes its event.
    typedef void (*KeyCallback)(tqgWindow* window, tqUint32 key, tqBool down, void* userData);
    typedef tqBool (*MouseMoveCallback)(tqgWindow* window, tqInt32 x, tqInt32 y, tqInt32 dx, tqInt32 dy,
                                        void* userData);
    typedef tqBool (*MouseWheelCallback)(tqgWindow* window, tqInt32 delta, void* userData);
    typedef tqBool (*MouseButtonCallback)(tqgWindow* window, tqUint32 button, tqBool down, void* userData);
    typedef tqBool (*PadStickCallback)(tqgWindow* window, tqUint16 pad, tqUint16 stick, float x, float y,
                                       float dx, float dy, void* userData);
    typedef tqBool (*PadButtonCallback)(tqgWindow* window, tqUint16 pad, tqUint32 mask, tqBool down,
                                        void* userData);
    typedef void (*ResizeCallback)(tqgWindow* window, tqUint32 width, tqUint32 height, void* userData);
    // The result goes back to the window procedure.
    typedef tqBool (*CommandCallback)(tqgWindow* window, tqUint32 code, tqUint32 id, tqUlong parameter,
                                      void* userData);

    template <typename F> struct Callback
    {
        F m_function = nullptr;
        void* m_userData = nullptr;
    };

    // Nothing drawn yet: size 0, no context, no viewports; clear colour (0.3, 0.3, 0.4); edge dragging
    // and viewport borders on, the logo overlay on, the cursor overlay off; no callbacks.
    tqgWindow();
    // Releases the viewports, the overlay viewport, both overlay textures and the display context
    // (after emptying its texture stage 0).
    ~tqgWindow() override;

    // Called by the back end once it has made the native window: the display context, the default and
    // the overlay viewport, the shadow map when the back end has one. True.
    virtual tqBool initialize(tqUint32 flags, tqUint32 pixelFlags, tqUint32 width, tqUint32 height,
                              const char* title, tqUlong windowHandle, tqUlong parentHandle);
    // Creates the display context through its creator when there is none, then under its lock sets the
    // default states: texturing off, culling off, depth test and writes on, lighting, wireframe and
    // blending off. True.
    virtual tqBool initDisplayContext();
    // Stores the size; the resize callback hears of a change. A nonzero size refits the overlay
    // viewport's pixel camera and every viewport's rectangle. True.
    virtual tqBool resize(tqUint32 width, tqUint32 height);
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
    virtual void waitMessage();
    // The current and previous mouse positions and the pad cursor become (x, y).
    virtual void setMousePosition(tqInt32 x, tqInt32 y);
    virtual void showCursor(tqBool show);
    virtual tqBool hasGamePad();

    // Capabilities; the base has no shaders.
    virtual tqUint32 getVertexShaderMinorVersion();
    virtual tqUint32 getVertexShaderMajorVersion();
    virtual tqUint32 getPixelShaderMinorVersion();
    virtual tqUint32 getPixelShaderMajorVersion();
    // Both shader major versions are at least major.
    virtual tqBool supportsShaderModel(tqUint32 major);
    // Appends "TQG_SHADOWS_NONE" and a null entry.
    virtual void appendShadowDefines(tqArray<const char*>& defines);
    virtual tqBool isShaderCompilerAvailable();

    // The shadow-map operations. The base has no shadow maps: mode 1, size 0, no matrices, no texture
    // stage. The shadow view is the shadow utilities': the shadow camera's in view mode 1, else the
    // fitted one; setShadowView stores the mode and the camera there.
    virtual tqUint16 getShadowMapMode();
    virtual void createShadowMap();
    // The display world's shadow-map pass: begin draws the casters into the map from then on, end
    // binds the map to a texture stage and returns that stage (-1: none), unbind frees the stage at
    // the end of the frame. The base has no map: nothing, -1, nothing.
    virtual void beginShadowMapPass(tqgDisplayWorld* world, tqgCamera* camera, tqgLight* light, tqBool clear);
    virtual tqInt32 endShadowMapPass(tqInt32 stage, tqBool shaderDriven);
    virtual void unbindShadowMap();
    virtual void releaseShadowMap();
    virtual void setShadowMapSize(tqUint32 size);
    virtual tqUint32 getShadowMapSize();
    virtual const float* getShadowViewPosition(); // 3 floats
    virtual float getShadowViewDistance();
    virtual const float* getShadowMatrix();
    // outA = 0x10000, outB = 0x40000; mode 2 gives outB 0x80000, mode 8 outA 0x20000 and outB 0x100000.
    virtual void getShadowShaderFlags(tqUint32& outA, tqUint32& outB);
    virtual const float* getShadowTextureMatrix(tqBool lightSpace); // 16 floats, or null
    virtual void setShadowView(tqUint16 mode, tqgCamera* camera);
    virtual void setShadowMapDebugDisplay(tqBool on);
    virtual void applyPostEffects();

    // Runs at the end of initialize; 1 in the base.
    virtual tqInt32 initializeBackEnd();
    virtual tqInt32 getMaxTextureBlendStages();
    virtual tqInt32 getAdapterIndex();
    virtual tqBool grabFrame(const char* fileName);
    virtual tqBool readBackBuffer(void* a, tqInt32 b, tqInt32 c);

    // What overlays drawn in window pixels (the statistics graph) need of the viewports: the overlay
    // viewport's render-state bits, making it current on the context, and making the window's current
    // viewport current again afterwards. Without an overlay viewport the bits read 0 and the rest does
    // nothing; without a current viewport making it current does nothing.
    virtual tqUint16 getOverlayViewportStateBits();
    virtual void setOverlayViewportStateBits(tqUint16 bits);
    virtual void makeOverlayViewportCurrent(tqgDisplayContext* context);
    virtual void makeCurrentViewportCurrent(tqgDisplayContext* context);

    // The back end's creator; no argument.
    static tqgWindow* (*s_create)();

    // Called by swapBuffers before presenting: overlays (borders, cursor, logo), the frame time and the
    // pad navigation of fly viewports.
    void endFrame();
    void drawViewportBorders();
    // Makes each viewport current in turn and renders the world (when given) into it; the current
    // viewport is made current again at the end.
    void renderViewports(tqgDisplayWorld* world);
    // Stored into every viewport of the list.
    void setNavigationSpeeds(tqInt32 pan, tqInt32 dolly, tqInt32 trackballDolly, tqBool absolutePan);
    void setSecondarySpeeds(tqInt32 a, tqInt32 b, tqBool flag);
    // The viewport at the index, or null; -1 and indices past the list are null.
    tqgViewport* getViewport(tqInt32 index) const;
    // The window takes over the caller's reference.
    void appendViewport(tqgViewport* viewport);

    // Input, as the window procedures forward it.
    void setKeyState(tqUint32 key, tqBool down);
    tqBool isKeyDown(tqUint32 key) const { return key < NUM_KEYS && m_keys[key] != 0; }
    tqBool processCommand(tqUint32 code, tqUint32 id, tqUlong parameter);
    void processMouseButton(tqUint32 button, tqBool down, tqInt32 x, tqInt32 y, tqUint32 extra);
    void processMouseMove(tqInt32 x, tqInt32 y, tqBool fromPad);
    void processMouseWheel(tqInt32 delta, tqInt32 x, tqInt32 y, tqUint32 extra);
    // Pads other than 0 and 1 and sticks other than 0 and 1 are ignored.
    void processPadStick(tqUint16 pad, tqUint16 stick, float x, float y);
    void processPadButtons(tqUint16 pad, tqUint32 mask, tqBool down);
    // The edge bits of the viewport that lie within tolerance pixels of (x, y).
    static tqUint32 hitTestViewportEdges(const tqgViewport* viewport, tqInt32 x, tqInt32 y,
                                         tqInt32 tolerance);
    // The modal loop that moves the grabbed edges with the mouse until a release ends the drag or the
    // window goes; the last result of peekMessages.
    tqUint32 updateViewportDrag();
    // Keys, held buttons, mouse position and pad buttons into their previous copies, once per frame.
    void storePreviousInputState();

    // An uncompressed 24-bit bitmap, rows bottom-up and padded to 4 bytes; pixels hold that many bytes
    // in blue-green-red order. False when the writer takes fewer bytes or the size cannot be written.
    static tqBool writeBMP(tqInt32 width, tqInt32 height, const void* pixels, tqStreamWriter* writer);

    tqUint32 m_width;
    tqUint32 m_height;
    tqBool m_wideAspect; // the default viewport's camera gets the aspect 16/9
    tqBool m_fullscreen;
    tqBool m_backEndFlag; // 1; the back ends'
    tqInt32 m_marginX;
    tqInt32 m_marginY;
    tqUlong m_windowHandle;              // the back end's
    tqUlong m_parentHandle;              // the back end's
    tqArray<tqgViewport*> m_viewports;   // one reference each
    tqgDisplayContext* m_displayContext; // one reference
    tqInt32 m_currentViewport;           // receives mouse and pad navigation; -1 for none
    tqStopwatch m_frameStopwatch;
    float m_frameTime; // seconds of the last frame, 0.001 to 0.2
    float m_clearColor[3];
    tqBool m_edgeDragEnabled;
    tqBool m_showViewportBorders;
    tqBool m_bevelledBorders;
    tqUint32 m_heldButtons;
    tqUint32 m_previousHeldButtons;
    tqInt32 m_mouseX;
    tqInt32 m_mouseY;
    tqInt32 m_previousMouseX;
    tqInt32 m_previousMouseY;
    tqBool m_mouseChanged;
    PadState m_pads[NUM_PADS];
    tqUint8 m_keys[NUM_KEYS];
    tqUint8 m_previousKeys[NUM_KEYS];
    tqBool m_keysChanged;
    tqBool m_showCursorOverlay;
    tqgTexture* m_cursorTexture; // one reference, made on first use
    tqInt32 m_padCursorX;
    tqInt32 m_padCursorY;
    tqBool m_padDrivesCursor;
    tqBool m_reservedFlag;
    tqBool m_showLogoOverlay;
    tqgTexture* m_logoTexture;      // one reference, made on first use
    tqgViewport* m_overlayViewport; // one reference
    tqArray<DraggedEdge> m_draggedEdges;
    tqgShadowUtils m_shadowUtils;

    Callback<KeyCallback> m_keyCallback;
    Callback<MouseMoveCallback> m_mouseMoveCallback;
    Callback<MouseWheelCallback> m_mouseWheelCallback;
    Callback<MouseButtonCallback> m_mouseButtonCallback;
    Callback<PadStickCallback> m_padStickCallback;
    Callback<PadButtonCallback> m_padButtonCallback;
    Callback<ResizeCallback> m_resizeCallback;
    Callback<CommandCallback> m_commandCallback;

private:
    void makeOverlayCamera();
    void drawCursorOverlay();
    void drawLogoOverlay();
    // A texture from the built-in image, realised; made once into slot.
    tqgTexture* builtInTexture(tqgTexture*& slot, tqInt32 image);
    // Grabs the edges near (x, y) of every viewport, or makes the viewport under it current.
    void grabEdgesOrSelect(tqInt32 x, tqInt32 y);
    void dragEdgesToMouse();
    // The viewport that receives navigation, when there is one with navigation enabled.
    tqgViewport* navigationTarget() const;
};
