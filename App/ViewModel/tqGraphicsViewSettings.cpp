// The view's settings in the profile. Floats are kept as doubles and narrowed on reading; a value that
// is missing or of another form gives its default, and the three values of a position or of the
// fov/near/far group are taken only together, so a half-written group never mixes with defaults.

#include <cmath>
#include <cstring>
#include <string>

#include "App/ViewModel/tqGraphicsViewModel.h"

namespace
{
const char* const DISPLAY = "Display";

const float DEFAULT_LIGHT_POSITIONS[tqGraphicsViewModel::NUM_LIGHTS][3] = {
    {0, 100, 100}, {0, 100, 0},     {100, 100, 0},  {100, 100, 100},
    {0, -100, 0},  {0, -100, -100}, {-100, -100, 0}};

std::string lightSection(tqInt32 index)
{
    return "Display\\Light" + std::to_string(index);
}

std::string viewportSection(tqInt32 index)
{
    return "Display\\Viewport" + std::to_string(index);
}

tqBool readDouble(const tqAppProfile& profile, const std::string& section, const char* entry, double& out)
{
    std::vector<tqUint8> bytes;
    if (!profile.getBinary(section.c_str(), entry, bytes) || bytes.size() != sizeof(double))
    {
        return false;
    }
    std::memcpy(&out, bytes.data(), sizeof(out));
    return true;
}

// Three floats, all from the profile or all from the defaults.
void readGroup(const tqAppProfile& profile, const std::string& section, const char* const names[3],
               float* const fields[3], const float defaults[3])
{
    double values[3];
    const tqBool all = readDouble(profile, section, names[0], values[0]) &&
                       readDouble(profile, section, names[1], values[1]) &&
                       readDouble(profile, section, names[2], values[2]);
    for (int i = 0; i < 3; i++)
    {
        *fields[i] = all ? float(values[i]) : defaults[i];
    }
}

void writeGroup(tqAppProfile& profile, const std::string& section, const char* const names[3],
                const float values[3])
{
    for (int i = 0; i < 3; i++)
    {
        profile.writeDouble(section.c_str(), names[i], values[i]);
    }
}

tqBool readBool(const tqAppProfile& profile, const std::string& section, const char* entry,
                tqBool defaultValue)
{
    return profile.getInt(section.c_str(), entry, defaultValue ? 1 : 0) != 0;
}

tqInt32 readInt(const tqAppProfile& profile, const std::string& section, const char* entry,
                tqInt32 defaultValue)
{
    return tqInt32(profile.getInt(section.c_str(), entry, tqUint32(defaultValue)));
}

// The split position must stay where a drag can keep it; a stored value outside goes back to the range.
float readCentre(const tqAppProfile& profile, const char* entry)
{
    double value = 0.5;
    if (!readDouble(profile, DISPLAY, entry, value) || std::isnan(value))
    {
        value = 0.5;
    }
    return float(std::fmin(std::fmax(value, 0.02), 0.98));
}

const char* const FROM_NAMES[3] = {"CameraFromX", "CameraFromY", "CameraFromZ"};
const char* const TO_NAMES[3] = {"CameraToX", "CameraToY", "CameraToZ"};
const char* const UP_NAMES[3] = {"CameraUpX", "CameraUpY", "CameraUpZ"};
const char* const PROJECTION_NAMES[3] = {"CameraFOV", "CameraNear", "CameraFar"};
const char* const LIGHT_POSITION_NAMES[3] = {"LightPosX", "LightPosY", "LightPosZ"};

struct Switch
{
    const char* name;
    tqBool ViewportState::*field;
};
const Switch VIEWPORT_SWITCHES[] = {{"PointOfInterestAxis", &ViewportState::showPointOfInterest},
                                    {"Wireframe", &ViewportState::wireframe},
                                    {"GridReference", &ViewportState::showGrid},
                                    {"BackfaceCulling", &ViewportState::backfaceCulling},
                                    {"Textures", &ViewportState::texture},
                                    {"AdditiveBlending", &ViewportState::additiveBlending},
                                    {"UnitAxis", &ViewportState::showUnitAxis},
                                    {"ShowLights", &ViewportState::showLights},
                                    {"OutlinedFaces", &ViewportState::outlinedFaces},
                                    {"FlashLight", &ViewportState::flashlight}};

struct CameraGroup
{
    const char* const* names;
    float* fields[3];
    const float* defaults;
};
} // namespace

tqGraphicsViewModel::tqGraphicsViewModel()
{
    m_states[0].visibleIndex = 0;
    for (tqInt32 i = 0; i < NUM_LIGHTS; i++)
    {
        for (int k = 0; k < 3; k++)
        {
            m_lights[i].position[k] = DEFAULT_LIGHT_POSITIONS[i][k];
        }
        m_lights[i].enabled = i == 0;
    }
}

void tqGraphicsViewModel::LoadDisplaySettings(const tqAppProfile& profile)
{
    const tqGraphicsViewModel defaults;
    m_backgroundColour = profile.getInt(DISPLAY, "BackgroundColor", defaults.m_backgroundColour);
    m_showCameraInfo = readBool(profile, DISPLAY, "ShowCameraInfo", defaults.m_showCameraInfo);
    m_showFrameInfo = readBool(profile, DISPLAY, "ShowFrameInfo", defaults.m_showFrameInfo);
    m_twoSidedLighting = readBool(profile, DISPLAY, "TwoSidedLighting", defaults.m_twoSidedLighting);
    m_statGraphEnabled = readBool(profile, DISPLAY, "StatGraph", defaults.m_statGraphEnabled);
    m_statGraphSize = readInt(profile, DISPLAY, "StatGraphSize", defaults.m_statGraphSize);
    m_statGraphTime = readInt(profile, DISPLAY, "StatGraphTime", defaults.m_statGraphTime);
    m_viewportCentreX = readCentre(profile, "ViewportCentX");
    m_viewportCentreY = readCentre(profile, "ViewportCentY");
    for (tqInt32 i = 0; i < NUM_LIGHTS; i++)
    {
        LoadLightSettings(profile, i);
    }
    for (tqInt32 i = 0; i < NUM_VIEWPORT_STATES; i++)
    {
        LoadViewportSettings(profile, i);
    }
    KeepShowableLayout();
}

void tqGraphicsViewModel::LoadLightSettings(const tqAppProfile& profile, tqInt32 index)
{
    const std::string section = lightSection(index);
    LightSetting& light = m_lights[index];
    light.colour = profile.getInt(section.c_str(), "Color", 0xFFFFFF);
    light.enabled = readBool(profile, section, "Enabled", index == 0);
    float* const position[3] = {&light.position[0], &light.position[1], &light.position[2]};
    readGroup(profile, section, LIGHT_POSITION_NAMES, position, DEFAULT_LIGHT_POSITIONS[index]);
}

void tqGraphicsViewModel::LoadViewportSettings(const tqAppProfile& profile, tqInt32 index)
{
    const std::string section = viewportSection(index);
    const ViewportState defaults;
    ViewportState& state = m_states[index];
    state.visibleIndex = readInt(profile, section, "VisibleViewportIndex", index == 0 ? 0 : -1);
    for (const Switch& value : VIEWPORT_SWITCHES)
    {
        state.*value.field = readBool(profile, section, value.name, defaults.*value.field);
    }
    CameraBlock& block = state.current;
    const CameraBlock& initial = defaults.current;
    const float projectionDefaults[3] = {initial.fov, initial.nearPlane, initial.farPlane};
    const CameraGroup groups[] = {
        {FROM_NAMES, {&block.from[0], &block.from[1], &block.from[2]}, initial.from},
        {TO_NAMES, {&block.to[0], &block.to[1], &block.to[2]}, initial.to},
        {UP_NAMES, {&block.up[0], &block.up[1], &block.up[2]}, initial.up},
        {PROJECTION_NAMES, {&block.fov, &block.nearPlane, &block.farPlane}, projectionDefaults}};
    for (const CameraGroup& group : groups)
    {
        readGroup(profile, section, group.names, group.fields, group.defaults);
    }
    block.perspective = readBool(profile, section, "CameraPerspectiveMode", true) ? 1 : 0;
    block.cameraMode = tqUint16(profile.getInt(section.c_str(), "CameraMode", defaults.current.cameraMode));
    block.leftHanded = readBool(profile, section, "CameraLeftHanded", false) ? 1 : 0;
    block.invertFly = readBool(profile, section, "InvertFlyMode", false) ? 1 : 0;
    block.upAxis = readInt(profile, section, "UpAxis", defaults.current.upAxis);
    state.userCameraActive = readBool(profile, section, "CameraUserFollow", false);
    state.userCameraName = profile.getString(section.c_str(), "CameraUserName", "");

    // Tracking is never on at start, and a block that claims both modes is a trackball.
    block.cameraMode &= tqUint16(~CameraBlock::CAMERA_MODE_TRACK_SELECTION);
    if ((block.cameraMode & CameraBlock::CAMERA_MODE_TRACKBALL) != 0)
    {
        block.cameraMode &= tqUint16(~CameraBlock::CAMERA_MODE_FLY);
    }
    state.stored = block;
    // The followed camera is found again by its name once the server lists it.
    state.userCameraIndex = -1;
}

void tqGraphicsViewModel::SaveDisplaySettings(tqAppProfile& profile) const
{
    profile.writeInt(DISPLAY, "BackgroundColor", m_backgroundColour);
    profile.writeInt(DISPLAY, "ShowCameraInfo", m_showCameraInfo ? 1 : 0);
    profile.writeInt(DISPLAY, "ShowFrameInfo", m_showFrameInfo ? 1 : 0);
    profile.writeInt(DISPLAY, "TwoSidedLighting", m_twoSidedLighting ? 1 : 0);
    profile.writeInt(DISPLAY, "StatGraph", m_statGraphEnabled ? 1 : 0);
    profile.writeInt(DISPLAY, "StatGraphSize", tqUint32(m_statGraphSize));
    profile.writeInt(DISPLAY, "StatGraphTime", tqUint32(m_statGraphTime));
    profile.writeDouble(DISPLAY, "ViewportCentX", m_viewportCentreX);
    profile.writeDouble(DISPLAY, "ViewportCentY", m_viewportCentreY);
    for (tqInt32 i = 0; i < NUM_LIGHTS; i++)
    {
        SaveLightSettings(profile, i);
    }
    for (tqInt32 i = 0; i < NUM_VIEWPORT_STATES; i++)
    {
        SaveViewportSettings(profile, i);
    }
}

void tqGraphicsViewModel::SaveLightSettings(tqAppProfile& profile, tqInt32 index) const
{
    const std::string section = lightSection(index);
    const LightSetting& light = m_lights[index];
    profile.writeInt(section.c_str(), "Color", light.colour);
    profile.writeInt(section.c_str(), "Enabled", light.enabled ? 1 : 0);
    writeGroup(profile, section, LIGHT_POSITION_NAMES, light.position);
}

void tqGraphicsViewModel::SaveViewportSettings(tqAppProfile& profile, tqInt32 index) const
{
    const std::string section = viewportSection(index);
    const ViewportState& state = m_states[index];
    const CameraBlock& block = state.current;
    profile.writeInt(section.c_str(), "VisibleViewportIndex", tqUint32(state.visibleIndex));
    for (const Switch& value : VIEWPORT_SWITCHES)
    {
        profile.writeInt(section.c_str(), value.name, state.*value.field ? 1 : 0);
    }
    writeGroup(profile, section, FROM_NAMES, block.from);
    writeGroup(profile, section, TO_NAMES, block.to);
    writeGroup(profile, section, UP_NAMES, block.up);
    const float projection[3] = {block.fov, block.nearPlane, block.farPlane};
    writeGroup(profile, section, PROJECTION_NAMES, projection);
    profile.writeInt(section.c_str(), "CameraPerspectiveMode", block.perspective != 0 ? 1 : 0);
    profile.writeInt(section.c_str(), "CameraMode", block.cameraMode);
    profile.writeInt(section.c_str(), "CameraLeftHanded", block.leftHanded != 0 ? 1 : 0);
    profile.writeInt(section.c_str(), "InvertFlyMode", block.invertFly != 0 ? 1 : 0);
    profile.writeInt(section.c_str(), "UpAxis", tqUint32(block.upAxis));
    profile.writeInt(section.c_str(), "CameraUserFollow", state.userCameraActive ? 1 : 0);
    profile.writeString(section.c_str(), "CameraUserName", state.userCameraName);
}
