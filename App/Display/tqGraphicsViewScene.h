#pragma once
// The graphic half of the 3-D view, apart from its toolkit window: the graphics window the view made on
// its native window, the display world and its eight lights, the display bridge, the overlay font and
// icons, the 3-D texts of the current frame, the statistics graph overlay, and the render pass that
// draws one frame of every visible viewport. The toolkit view owns one and forwards its events here;
// the tests drive it on the recording back end.
//
// Everything runs on the user-interface thread. The display context lock brackets the set-up, the
// display's creation and every frame; it is re-entrant for the thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "App/Display/tqOverlayLayout.h"
#include "App/ViewModel/tqGraphicsViewModel.h"
#include "Common/Base/System/Stopwatch/tqStopwatch.h"
#include "Common/Base/tqBaseTypes.h"

class CTQGDisplayHandler;
class tqgCamera;
class tqgDisplayWorld;
class tqgFont;
class tqgStatGraph;
class tqgTexture;
class tqgViewport;
class tqgWindow;
struct tqLumoCameraInfo;

class tqGraphicsViewScene
{
public:
    // What the scene needs of the program around it; every member may be left empty.
    struct Host
    {
        // The main frame's menu loop runs: painting then leaves the window as it is.
        std::function<bool()> menuLoopOpen;
        // The document's size of the last frame in bytes.
        std::function<tqInt32()> frameBytes;
        // The View menu's user-cameras submenu holds a camera: the options icon is drawn wide.
        std::function<bool()> wideOptionsIcon;
        // During movie playback: the viewer "Shapes" is filtered out.
        std::function<bool()> shapesFiltered;
        // The bridge's selection changed, with its display id (0 for none).
        std::function<void(tqUint64)> selectionChanged;
        // The bridge added an object: where the document re-applies its material overrides.
        std::function<void()> geometryAdded;
        // Two-sided lighting of the OpenGL context.
        std::function<void(tqBool)> setTwoSidedLighting;
    };

    struct Text3d
    {
        std::string text;
        tqUint32 colour; // 0xAARRGGBB
        float position[3];
    };

    // Images of the overlay, found in the program's folder.
    static constexpr const char* OPTIONS_ICON_FILE = "OPTIONS_BITMAP.BMP";
    static constexpr const char* BULB_ICON_FILE = "BULB.BMP";
    // The on-screen size of a light bulb's quad, which the picking of the bulbs hits.
    static constexpr float BULB_PIXELS = 32.0f;

    // Loads the "Display" settings and registers for the client's 3-D texts (the last scene made
    // receives them).
    tqGraphicsViewScene(tqAppProfile& profile, Host host);
    ~tqGraphicsViewScene();
    tqGraphicsViewScene(const tqGraphicsViewScene&) = delete;
    tqGraphicsViewScene& operator=(const tqGraphicsViewScene&) = delete;

    // The window is made and initialised by the view; the scene takes a reference and sets up the
    // overlay, the layout, the clear colour and the display. iconFolder holds the overlay images.
    void Create(tqgWindow* window, const std::string& iconFolder);
    // Reads the cameras back into the states, releases the display and everything graphic.
    void Destroy();
    // The settings into the profile, as the view's destruction stores them.
    void SaveSettings(tqAppProfile& profile) const { m_model.SaveDisplaySettings(profile); }
    // While the window lives: its cameras read back into their states first, as at destruction.
    void WriteSettings(tqAppProfile& profile);

    void CreateDisplayHandler();
    void ReleaseDisplay();
    // Once per frame step received.
    void StepView();
    void SetupScene();
    void UpdateLights(const ViewportState& state);
    void Resize(tqInt32 width, tqInt32 height);

    // One frame of every visible viewport, then the overlays; presents it. False when nothing was
    // presented (no window, a menu open, a movie being indexed), so that the frame is still owed.
    // windowCleared: the window system cleared part of the window (a tip or a menu that went away),
    // which must show the frame again even while a menu is open; the frame loop stands still then,
    // so the frame drawn is the one that was there.
    tqBool OnDraw(tqBool windowCleared = false);
    void Add3dText(const char* text, tqUint32 colour, const float position[3]);
    void DrawTimersOverlay(tqBool hoverOnly);

    tqgWindow* GetWindow() const { return m_window; }
    tqgDisplayWorld* GetDisplayWorld() const { return m_displayWorld; }
    CTQGDisplayHandler* GetDisplayHandler() const { return m_displayBridge.get(); }
    tqGraphicsViewModel& GetModel() { return m_model; }
    const std::vector<Text3d>& GetTexts3d() const { return m_texts3d; }
    const std::string& GetHoverText() const { return m_hoverText; }
    float GetFramesPerSecond() const { return m_framesPerSecond; }
    // The next frame drawn is also written to this BMP file, before it is presented; "" for none.
    void GrabNextFrame(const std::string& path) { m_grabPath = path; }
    // Frames presented since creation; the harness reads it.
    tqUint64 GetFramesDrawn() const { return m_framesDrawn; }

    // The view's input: graph clicks and drags, picking of the light bulbs.
    tqgStatGraph* GetStatGraph() const { return m_statGraph; }
    friend class tqViewPicking;

    tqBool m_draggingViewportCentre = false;
    tqBool m_statGraphDragActive = false;
    tqInt32 m_statGraphDragX = 0;
    tqInt32 m_statGraphDragY = 0;

private:
    static void On3dTextCallback(const char* text, tqUint32 colour, const float position[3], void* user);

    void DrawSplitCross();
    void DrawViewport(ViewportState& state);
    void ApplyUserCamera(ViewportState& state, tqgViewport* viewport);
    void RecordCamera(const ViewportState& state, const tqgCamera* camera);
    void RenderWorld(const ViewportState& state, tqgCamera* camera);
    void DrawPointOfInterest(const tqgCamera* camera);
    void DrawCornerAxes(const ViewportState& state, tqgViewport* viewport);
    void DrawLights(tqgViewport* viewport);
    void Draw3dTexts(tqgViewport* viewport);
    void DrawOverlayText();
    void DrawOptionsIcon(const tqOverlayLayout::Box& box);
    void DrawFrameLineAlone();
    // Where the overlays of the viewport of state go this frame.
    tqOverlayLayout::Layout OverlayLayout(const ViewportState& state, const tqgViewport* viewport) const;
    void FindUserCamera(tqgViewport* viewport, ViewportState& state);
    static void ApplyRemoteCamera(const tqLumoCameraInfo& record, tqgCamera* camera);
    // The world length of pixels at distance from the eye, in the viewport.
    static float PixelsToWorld(const tqgCamera* camera, const tqgViewport* viewport, float distance,
                               float pixels);
    tqgTexture* LoadIcon(const std::string& folder, const char* file, tqBool white);

    Host m_host;
    tqGraphicsViewModel m_model;
    tqgWindow* m_window = nullptr;
    tqgFont* m_overlayFont = nullptr;
    tqgTexture* m_optionsIcon = nullptr;
    tqgTexture* m_bulbIcon = nullptr;
    tqgDisplayWorld* m_displayWorld = nullptr;
    tqgStatGraph* m_statGraph = nullptr;
    std::string m_hoverText;
    std::unique_ptr<CTQGDisplayHandler> m_displayBridge;
    std::vector<Text3d> m_texts3d;
    tqBool m_clearTextsOnNextText = true;
    float m_framesPerSecond = 0.0f;
    tqInt32 m_fpsFrameCount = 0;
    tqStopwatch m_fpsStopwatch;
    tqUint64 m_framesDrawn = 0;
    std::string m_grabPath;
};
