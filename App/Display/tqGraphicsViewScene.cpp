// The scene's creation, its display world with the eight lights, the per-step work and its release.

#include "App/Display/tqGraphicsViewScene.h"

#include "App/Display/CTQGDisplayHandler.h"
#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Common/DisplayContext/tqgDisplayContextLock.h"
#include "Graphics/Common/DisplayWorld/tqgDisplayWorld.h"
#include "Graphics/Common/Font/tqgFont.h"
#include "Graphics/Common/Light/tqgLight.h"
#include "Graphics/Common/Light/tqgLightManager.h"
#include "Graphics/Common/StatGraph/tqgStatGraph.h"
#include "Graphics/Common/Texture/tqgTexture.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Graphics/Common/Window/tqgWindow.h"
#include "Lumo/Client/tqLumoClient.h"

namespace
{
constexpr tqInt32 FONT_IMAGE = 2;
constexpr tqInt32 NUM_SCENE_LIGHTS = 8; // the flashlight and the seven of the settings

void setVector(float out[3], float x, float y, float z)
{
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

// The scene that receives the client's 3-D texts: the last one made.
tqGraphicsViewScene* s_textReceiver = nullptr;
} // namespace

tqGraphicsViewScene::tqGraphicsViewScene(tqAppProfile& profile, Host host) : m_host(std::move(host))
{
    m_model.LoadDisplaySettings(profile);
    // The client keeps this raw pointer as the callback's user value, so the registration must end
    // before the scene dies; the destructor sees to that.
    tqLumoSet3dTextCallback(&On3dTextCallback, this);
    s_textReceiver = this;
}

// Destroy returns early without a window, so a scene that was never created, or was already
// destroyed by hand, passes through here unharmed.
tqGraphicsViewScene::~tqGraphicsViewScene()
{
    Destroy();
    // Only the receiver unregisters: another view's registration stays.
    if (s_textReceiver == this)
    {
        tqLumoSet3dTextCallback(nullptr, nullptr);
        s_textReceiver = nullptr;
    }
}

void tqGraphicsViewScene::On3dTextCallback(const char* text, tqUint32 colour, const float position[3],
                                           void* user)
{
    static_cast<tqGraphicsViewScene*>(user)->Add3dText(text, colour, position);
}

// The caller owns the reference returned: Create keeps it in a member and Destroy drops it.
tqgTexture* tqGraphicsViewScene::LoadIcon(const std::string& folder, const char* file, tqBool white)
{
    // A missing file leaves an empty texture; a back end without textures, none.
    if (tqgTexture::s_create == nullptr)
    {
        return nullptr;
    }
    tqgTexture* texture = tqgTexture::s_create(m_window->m_displayContext);
    const std::string path = folder.empty() ? std::string(file) : folder + "/" + file;
    if (texture->loadFromFile(path.c_str(), nullptr))
    {
        // The alpha has to be taken from the brightness before the white fill. Filled first, every
        // pixel would be equally bright and the icon's shape would be lost.
        texture->makeAlphaFromIntensity(true);
        if (white)
        {
            texture->fillColor(255, 255, 255);
        }
    }
    texture->realize(false);
    return texture;
}

void tqGraphicsViewScene::Create(tqgWindow* window, const std::string& iconFolder)
{
    m_window = window;
    m_window->addReference();
    tqgDisplayContext* context = m_window->m_displayContext;
    // Held to the end of the function. CreateDisplayHandler takes the same lock again below, which
    // works because the lock is re-entrant.
    tqgDisplayContextLock lock(context);
    m_window->m_edgeDragEnabled = false;
    m_window->m_showViewportBorders = true;
    m_window->m_bevelledBorders = true;

    m_overlayFont = tqgFont::s_create != nullptr ? tqgFont::s_create() : nullptr;
    if (m_overlayFont != nullptr)
    {
        if (tqgTexture::s_create != nullptr)
        {
            tqgTexture* glyphs = tqgTexture::s_create(context);
            glyphs->loadBuiltIn(FONT_IMAGE);
            glyphs->realize(false);
            m_overlayFont->setTexture(glyphs, 1);
            // Drops the reference from creation, leaving the glyph texture to the font.
            glyphs->removeReference();
        }
        m_overlayFont->m_charHeight = 16.0f;
        m_overlayFont->m_charWidth = 8.0f;
    }
    m_optionsIcon = LoadIcon(iconFolder, OPTIONS_ICON_FILE, false);
    m_bulbIcon = LoadIcon(iconFolder, BULB_ICON_FILE, true);

    // One coordinate out of range resets both: a stored centre of (0.995, 0.3) becomes (0.5, 0.5).
    // This must come before the layout is applied, or a viewport could be squeezed to almost
    // nothing.
    if (m_model.m_viewportCentreX < 0.01f || m_model.m_viewportCentreX > 0.99f ||
        m_model.m_viewportCentreY < 0.01f || m_model.m_viewportCentreY > 0.99f)
    {
        m_model.m_viewportCentreX = 0.5f;
        m_model.m_viewportCentreY = 0.5f;
    }
    m_model.ApplyViewportLayout(m_window);
    if (m_model.m_twoSidedLighting && m_host.setTwoSidedLighting)
    {
        m_host.setTwoSidedLighting(true);
    }
    // The background is 0x00BBGGRR.
    const tqUint32 colour = m_model.m_backgroundColour;
    // Red is the lowest byte: 0x00FF8000 gives red 0, green 128/255, about 0.5, and blue 1. The
    // light colours in SetupScene have red and blue the other way round.
    setVector(m_window->m_clearColor, float(colour & 255) / 255.0f, float((colour >> 8) & 255) / 255.0f,
              float((colour >> 16) & 255) / 255.0f);
    CreateDisplayHandler();
}

// Also valid after Destroy: the window is gone then, but Destroy has already read the cameras into
// the model, so the profile still gets the last ones.
void tqGraphicsViewScene::WriteSettings(tqAppProfile& profile)
{
    if (m_window != nullptr)
    {
        m_model.SaveViewportCameras(m_window);
    }
    m_model.SaveDisplaySettings(profile);
}

void tqGraphicsViewScene::Destroy()
{
    if (m_window == nullptr)
    {
        return;
    }
    m_window->beginContext();
    // The cameras belong to the window's viewports, so they are read while the window is still
    // held.
    m_model.SaveViewportCameras(m_window);
    ReleaseDisplay();
    tqgReplaceReference(m_overlayFont, static_cast<tqgFont*>(nullptr));
    tqgReplaceReference(m_optionsIcon, static_cast<tqgTexture*>(nullptr));
    tqgReplaceReference(m_bulbIcon, static_cast<tqgTexture*>(nullptr));
    // The window goes last, since the display, font and icons released above were made on its
    // display context.
    tqgReplaceReference(m_window, static_cast<tqgWindow*>(nullptr));
}

// May be called again at any time: an existing world and bridge are kept, and only what
// ReleaseDisplay took away is made anew. The world comes first because the bridge is built on it.
void tqGraphicsViewScene::CreateDisplayHandler()
{
    if (m_window == nullptr)
    {
        return;
    }
    tqgDisplayContext* context = m_window->m_displayContext;
    tqgDisplayContextLock lock(context);
    if (m_displayWorld == nullptr)
    {
        m_displayWorld = tqgDisplayWorld::s_create();
    }
    if (!m_displayBridge)
    {
        m_displayBridge = std::make_unique<CTQGDisplayHandler>(m_displayWorld, context);
        m_displayBridge->SetAddedHook(m_host.geometryAdded);
        m_displayBridge->SetSelectionHook(m_host.selectionChanged);
    }
    SetupScene();
    for (ViewportState& state : m_model.m_states)
    {
        // An index found in an earlier display means nothing in this one, so each viewport starts
        // without a user camera.
        state.userCameraIndex = -1;
    }
}

void tqGraphicsViewScene::ReleaseDisplay()
{
    m_texts3d.clear();
    if (m_statGraph != nullptr)
    {
        tqgReplaceReferenceLocked(m_statGraph, static_cast<tqgStatGraph*>(nullptr));
    }
    tqgReplaceReference(m_displayWorld, static_cast<tqgDisplayWorld*>(nullptr));
    if (m_displayBridge)
    {
        m_displayBridge.reset();
        if (m_host.selectionChanged)
        {
            // Reported only if there was a bridge, and after it is gone, so a host that asks for
            // the display handler from this call gets null.
            m_host.selectionChanged(0);
        }
    }
    for (ViewportState& state : m_model.m_states)
    {
        state.userCameraIndex = -1;
    }
}

// Repeatable: the manager and lights are made only where lacking, while positions, colours and
// switches are copied from the settings on every call. Light 0 is the flashlight; light i takes
// setting i - 1, so light 7 takes setting 6.
void tqGraphicsViewScene::SetupScene()
{
    if (m_displayWorld == nullptr || tqgLight::s_create == nullptr)
    {
        return;
    }
    if (m_displayWorld->m_lightManager == nullptr)
    {
        tqgLightManager* manager = tqgLightManager::s_create();
        m_displayWorld->setLightManager(manager);
        manager->removeReference();
    }
    tqgLightManager* manager = m_displayWorld->m_lightManager;
    if (manager->m_lights.isEmpty())
    {
        tqgLight* flashlight = tqgLight::s_create();
        flashlight->m_type = tqgLight::TYPE_DIRECTIONAL;
        setVector(flashlight->m_direction, 0.0f, 0.0f, 1.0f);
        setVector(flashlight->m_diffuse, 1.0f, 1.0f, 1.0f);
        // Stays off until UpdateLights knows a viewport's camera and whether its flashlight is on.
        flashlight->markInactive();
        manager->m_lights.pushBack(flashlight);
    }
    while (manager->m_lights.getSize() < NUM_SCENE_LIGHTS)
    {
        tqgLight* light = tqgLight::s_create();
        light->m_type = tqgLight::TYPE_POINT;
        setVector(light->m_direction, 0.0f, 0.0f, 1.0f);
        manager->m_lights.pushBack(light);
    }
    for (tqInt32 i = 1; i < NUM_SCENE_LIGHTS; ++i)
    {
        const LightSetting& setting = m_model.m_lights[i - 1];
        tqgLight* light = manager->m_lights[i];
        setVector(light->m_position, setting.position[0], setting.position[1], setting.position[2]);
        // Red is in bits 16 to 23 here: 0x00FF8000 gives red 1, green about 0.5 and blue 0.
        setVector(light->m_diffuse, float((setting.colour >> 16) & 255) / 255.0f,
                  float((setting.colour >> 8) & 255) / 255.0f, float(setting.colour & 255) / 255.0f);
        if (setting.enabled)
        {
            light->markActive();
        }
        else
        {
            light->markInactive();
        }
    }
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    // No camera is at hand here, so the set is computed around the origin; UpdateLights computes
    // it again around the camera's target.
    manager->computeActiveSet(origin);
}

// All viewports share the world's lights, but each state has its own flashlight switch. The lights
// therefore have to be set for a viewport before that viewport is drawn, or it shows the lighting
// of the one before.
void tqGraphicsViewScene::UpdateLights(const ViewportState& state)
{
    tqgLightManager* manager = m_displayWorld != nullptr ? m_displayWorld->m_lightManager : nullptr;
    if (manager == nullptr || manager->m_lights.getSize() < NUM_SCENE_LIGHTS)
    {
        return;
    }
    // A display world exists only while the window does: CreateDisplayHandler needs the window,
    // and Destroy releases the world first. So the window needs no check of its own.
    tqgViewport* viewport = m_window->getViewport(state.visibleIndex);
    if (viewport == nullptr)
    {
        return;
    }
    const tqgCamera* camera = viewport->m_camera;
    tqgLight* flashlight = manager->m_lights[0];
    if (state.flashlight)
    {
        // Direction and position are copied from the camera on each call, which keeps the
        // flashlight moving with the eye.
        camera->computeDirection(flashlight->m_direction);
        camera->getFrom(flashlight->m_position);
        flashlight->markActive();
    }
    else
    {
        flashlight->markInactive();
    }
    // The flashlight replaces the other lights.
    for (tqInt32 i = 1; i < NUM_SCENE_LIGHTS; ++i)
    {
        if (!state.flashlight && m_model.m_lights[i - 1].enabled)
        {
            manager->m_lights[i]->markActive();
        }
        else
        {
            manager->m_lights[i]->markInactive();
        }
    }
    // Has to follow the marking above, as it works from which lights are active.
    manager->computeActiveSet(camera->m_to);
}

// Works with Add3dText through m_clearTextsOnNextText. If the flag is still set, no text came
// since the last step and the old ones go. Example: texts A and B arrive, and A clears the flag
// and the list; the next step keeps both and sets the flag; a further step without texts empties
// the list.
void tqGraphicsViewScene::StepView()
{
    if (m_clearTextsOnNextText)
    {
        m_texts3d.clear();
    }
    if (m_model.m_statGraphEnabled)
    {
        DrawTimersOverlay(false);
    }
    m_clearTextsOnNextText = true;
}

void tqGraphicsViewScene::Resize(tqInt32 width, tqInt32 height)
{
    // A window without area is ignored, so the last usable size stays in force.
    if (m_window == nullptr || width <= 0 || height <= 0)
    {
        return;
    }
    m_window->beginContext();
    m_window->resize(tqUint32(width), tqUint32(height));
    if (m_statGraph != nullptr && height > 5)
    {
        // The graph takes a fifth of the window's height, 120 of 600 pixels. It reads the size
        // back from the window, so the window must be resized first.
        m_statGraph->init(m_statGraph->m_graphType, m_window->m_displayContext, tqInt32(m_window->m_width),
                          tqInt32(m_window->m_height) / 5, 0);
        DrawTimersOverlay(false);
    }
}

void tqGraphicsViewScene::Add3dText(const char* text, tqUint32 colour, const float position[3])
{
    if (m_clearTextsOnNextText)
    {
        // Lowered by the first text after a step, so that the texts following it are added to the
        // list instead of replacing it.
        m_clearTextsOnNextText = false;
        m_texts3d.clear();
    }
    Text3d entry;
    // A null text is kept as an empty entry. Text and position are copied, so the caller may reuse
    // its buffers.
    entry.text = text != nullptr ? text : "";
    entry.colour = colour;
    setVector(entry.position, position[0], position[1], position[2]);
    m_texts3d.push_back(std::move(entry));
}
