// The view's settings in the profile. Floats are kept as doubles and narrowed on reading; a value that
// is missing gives its default, and the three values of a position or of the fov/near/far group are
// taken only together, so a half-written group never mixes with defaults. What cannot be used (a value
// of another form, outside its range, or a camera without a view) is reported and its default written
// back, through the profile's checked reading.

#include <algorithm>
#include <string>

#include "App/ViewModel/tqGraphicsViewModel.h"

namespace
{
const char* const DISPLAY = "Display";

// Shared by the constructor and LoadLightSettings, so a fresh model and an empty profile give the
// same light positions.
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

// Coordinates of eyes, targets and lights: a squared distance between two such points stays finite
// in single precision, whatever the scene.
const double MAX_COORDINATE = 1e18;

std::string number(double value)
{
    return tqAppProfile::numberText(value);
}

// Each float is widened to a double, which is exact. The order of names and values must match, as
// they are paired by index alone.
void writeGroup(tqAppProfile& profile, const std::string& section, const char* const names[3],
                const float values[3])
{
    for (int i = 0; i < 3; i++)
    {
        profile.writeDouble(section.c_str(), names[i], values[i]);
    }
}

// Changes the profile only: one report, filed under the given entry but naming all three, then the
// three defaults. The caller sets the fields in memory itself.
void replaceGroup(tqAppProfile& profile, const std::string& section, const char* const names[3],
                  const float defaults[3], const char* entry, const std::string& problem)
{
    profile.reportReplaced(section.c_str(), entry, problem,
                           std::string("the defaults of ") + names[0] + ", " + names[1] + " and " + names[2]);
    writeGroup(profile, section, names, defaults);
}

// Three floats, all from the profile or all from the defaults. A group there only in part, or with a
// value that is no double within [low, high], is reported and written back whole with its defaults.
void readGroup(tqAppProfile& profile, const std::string& section, const char* const names[3],
               float* const (&fields)[3], const float defaults[3], double low, double high)
{
    double values[3] = {0, 0, 0};
    int present = 0;
    std::string problem;
    // The entry the report is filed under: the first value found, until a bad one takes its place.
    // If X is fine and Y is out of range, the report names Y.
    const char* problemEntry = nullptr;
    for (int i = 0; i < 3; i++)
    {
        const tqRegistryValue* value = profile.find(section.c_str(), names[i]);
        if (value == nullptr)
        {
            continue;
        }
        ++present;
        problemEntry = problemEntry == nullptr ? names[i] : problemEntry;
        // Only the first problem is kept; later values are still counted but no longer checked.
        if (problem.empty())
        {
            problem = tqAppProfile::checkDouble(*value, low, high, values[i]);
            problemEntry = problem.empty() ? problemEntry : names[i];
        }
    }
    // The fields are set from this one decision, so a sound X beside a bad Y is dropped as well.
    const tqBool all = present == 3 && problem.empty();
    for (int i = 0; i < 3; i++)
    {
        *fields[i] = all ? float(values[i]) : defaults[i];
    }
    // A group wholly absent is the normal case of a new profile: it takes its defaults without a
    // report and without being written.
    if (all || present == 0)
    {
        return;
    }
    // Reached with one or two sound values. If only X = 5 and Z = 7 are stored, the report goes
    // under X and all three defaults are written.
    if (problem.empty())
    {
        problem = "is there without the other values of its group";
    }
    replaceGroup(profile, section, names, defaults, problemEntry, problem);
}

const char* const FROM_NAMES[3] = {"CameraFromX", "CameraFromY", "CameraFromZ"};
const char* const TO_NAMES[3] = {"CameraToX", "CameraToY", "CameraToZ"};
const char* const UP_NAMES[3] = {"CameraUpX", "CameraUpY", "CameraUpZ"};
// This order is relied on by projectionDefaults, by the field list in LoadCameraBlock and by the
// projection array in SaveViewportSettings.
const char* const PROJECTION_NAMES[3] = {"CameraFOV", "CameraNear", "CameraFar"};
const char* const LIGHT_POSITION_NAMES[3] = {"LightPosX", "LightPosY", "LightPosZ"};

// Ties a profile entry to a ViewportState flag through a pointer to member. Loading and saving
// walk the same table, so a switch added to it is handled in both directions.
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

void tqGraphicsViewModel::LoadDisplaySettings(tqAppProfile& profile)
{
    // Defaults come from a newly built model, not from the present members, so loading a second
    // time does not let earlier values stand in for missing ones.
    const tqGraphicsViewModel defaults;
    m_backgroundColour =
        profile.readUnsigned(DISPLAY, "BackgroundColor", defaults.m_backgroundColour, 0, 0xFFFFFF);
    m_showCameraInfo = profile.readBool(DISPLAY, "ShowCameraInfo", defaults.m_showCameraInfo);
    m_showFrameInfo = profile.readBool(DISPLAY, "ShowFrameInfo", defaults.m_showFrameInfo);
    m_twoSidedLighting = profile.readBool(DISPLAY, "TwoSidedLighting", defaults.m_twoSidedLighting);
    m_statGraphEnabled = profile.readBool(DISPLAY, "StatGraph", defaults.m_statGraphEnabled);
    // The overlay graph is the window's height divided by the size; its time is in milliseconds.
    m_statGraphSize = profile.readSigned(DISPLAY, "StatGraphSize", defaults.m_statGraphSize, 1, 100);
    // The upper limit is one hour.
    m_statGraphTime = profile.readSigned(DISPLAY, "StatGraphTime", defaults.m_statGraphTime, 1, 3600000);
    LoadSplitPoint(profile);
    for (tqInt32 i = 0; i < NUM_LIGHTS; i++)
    {
        LoadLightSettings(profile, i);
    }
    for (tqInt32 i = 0; i < NUM_VIEWPORT_STATES; i++)
    {
        LoadViewportSettings(profile, i);
    }
    // Must wait until all four states are loaded, because whether a pattern can be shown depends
    // on all of them together.
    KeepLoadedLayoutShowable(profile);
}

// The split point is one place: when either fraction is no double within [0.01, 0.99], both go back
// to the centre, as the view puts them; each bad one is reported, and both are written back.
void tqGraphicsViewModel::LoadSplitPoint(tqAppProfile& profile)
{
    const char* const names[2] = {"ViewportCentX", "ViewportCentY"};
    // These stay in place for a missing entry. Unlike the groups of three, a lone fraction is
    // accepted: X = 0.3 without Y gives 0.3, 0.5 and no report.
    double values[2] = {0.5, 0.5};
    tqBool sound = true;
    for (int i = 0; i < 2; i++)
    {
        const tqRegistryValue* value = profile.find(DISPLAY, names[i]);
        const std::string problem =
            value != nullptr ? tqAppProfile::checkDouble(*value, 0.01, 0.99, values[i]) : std::string();
        if (!problem.empty())
        {
            profile.reportReplaced(DISPLAY, names[i], problem, "the centre 0.5, 0.5");
            sound = false;
        }
    }
    // One bad fraction also discards its sound partner: 0.3 with 2.0 becomes 0.5, 0.5.
    if (!sound)
    {
        values[0] = values[1] = 0.5;
        profile.writeDouble(DISPLAY, names[0], 0.5);
        profile.writeDouble(DISPLAY, names[1], 0.5);
    }
    m_viewportCentreX = float(values[0]);
    m_viewportCentreY = float(values[1]);
}

void tqGraphicsViewModel::KeepLoadedLayoutShowable(tqAppProfile& profile)
{
    // The indices are put into text before KeepShowableLayout runs, since it may overwrite them;
    // the text serves both the comparison below and the report.
    std::string indices;
    for (const ViewportState& state : m_states)
    {
        indices += (indices.empty() ? "" : ", ") + std::to_string(state.visibleIndex);
    }
    KeepShowableLayout();
    // A fallback always ends in the pattern 0, -1, -1, -1. Any other pattern therefore means that
    // the loaded layout was accepted, and nothing needs writing.
    for (tqInt32 i = 0; i < NUM_VIEWPORT_STATES; i++)
    {
        if (m_states[i].visibleIndex != (i == 0 ? 0 : -1))
        {
            return;
        }
    }
    // The single layout was already what the profile held, so nothing was replaced. Had it held 0,
    // 1, 2, -1, the three visible states would have caused the fallback, the text would differ,
    // and the report and the write would follow.
    if (indices == "0, -1, -1, -1")
    {
        return;
    }
    profile.reportReplaced("Display\\Viewport0-3", "VisibleViewportIndex",
                           "holds " + indices + ", which makes no layout of one, two or four viewports",
                           "the single viewport of state 0");
    // All four entries are written, so that the profile holds the whole fallback pattern and the
    // next load finds nothing to report. The hidden states' -1 is stored as the unsigned
    // 0xFFFFFFFF.
    for (tqInt32 i = 0; i < NUM_VIEWPORT_STATES; i++)
    {
        profile.writeInt(viewportSection(i).c_str(), "VisibleViewportIndex",
                         tqUint32(m_states[i].visibleIndex));
    }
}

void tqGraphicsViewModel::LoadLightSettings(tqAppProfile& profile, tqInt32 index)
{
    const std::string section = lightSection(index);
    LightSetting& light = m_lights[index];
    light.colour = profile.readUnsigned(section.c_str(), "Color", 0xFFFFFF, 0, 0xFFFFFF);
    light.enabled = profile.readBool(section.c_str(), "Enabled", index == 0);
    // readGroup writes through pointers, which lets it fill an array, as here, or three separate
    // members, as for the projection.
    float* const position[3] = {&light.position[0], &light.position[1], &light.position[2]};
    readGroup(profile, section, LIGHT_POSITION_NAMES, position, DEFAULT_LIGHT_POSITIONS[index],
              -MAX_COORDINATE, MAX_COORDINATE);
}

// Sets every persistent part of one state from the profile or from fresh defaults. It leaves
// visibleIndex judged only by its range; KeepLoadedLayoutShowable looks at the four together
// afterwards.
void tqGraphicsViewModel::LoadViewportSettings(tqAppProfile& profile, tqInt32 index)
{
    const std::string section = viewportSection(index);
    const char* s = section.c_str();
    const ViewportState defaults;
    ViewportState& state = m_states[index];
    state.visibleIndex =
        profile.readSigned(s, "VisibleViewportIndex", index == 0 ? 0 : -1, -1, NUM_VIEWPORT_STATES - 1);
    for (const Switch& value : VIEWPORT_SWITCHES)
    {
        state.*value.field = profile.readBool(s, value.name, defaults.*value.field);
    }
    LoadCameraBlock(profile, section, state.current);
    state.userCameraActive = profile.readBool(s, "CameraUserFollow", false);
    state.userCameraName = profile.readText(s, "CameraUserName", "", tqSettingsText::name);
    // The followed camera is found again by its name once the server lists it.
    state.userCameraIndex = -1;
    // Copied only after LoadCameraBlock has made its repairs and cleared its mode bits, so both
    // blocks start out equal and usable.
    state.stored = state.current;
}

void tqGraphicsViewModel::LoadCameraBlock(tqAppProfile& profile, const std::string& section,
                                          CameraBlock& block)
{
    const char* s = section.c_str();
    const CameraBlock initial;
    const float projectionDefaults[3] = {initial.fov, initial.nearPlane, initial.farPlane};
    // Two coordinates within the limit differ by at most 2e18 on an axis, so the squared distance
    // is at most 3 * 4e36 = 1.2e37, below the float maximum of about 3.4e38.
    readGroup(profile, section, FROM_NAMES, {&block.from[0], &block.from[1], &block.from[2]}, initial.from,
              -MAX_COORDINATE, MAX_COORDINATE);
    readGroup(profile, section, TO_NAMES, {&block.to[0], &block.to[1], &block.to[2]}, initial.to,
              -MAX_COORDINATE, MAX_COORDINATE);
    readGroup(profile, section, UP_NAMES, {&block.up[0], &block.up[1], &block.up[2]}, initial.up,
              -MAX_COORDINATE, MAX_COORDINATE);
    // A field of view strictly between 0 and 180 degrees; the far plane is checked with the near one.
    readGroup(profile, section, PROJECTION_NAMES, {&block.fov, &block.nearPlane, &block.farPlane},
              projectionDefaults, 0.0, MAX_COORDINATE);
    // Tests the narrowed floats, because two doubles that differ may become the same float: near 1
    // and far 1.00000001 both end as 1 and are refused. Zero passes the range of readGroup but not
    // this test. Written as a negated condition, it would also turn away a NaN.
    if (!(block.fov > 0.0f && block.fov < 180.0f && block.nearPlane > 0.0f &&
          block.farPlane > block.nearPlane))
    {
        // The report quotes the refused values, so it has to be made before the block is reset to
        // the defaults below.
        replaceGroup(profile, section, PROJECTION_NAMES, projectionDefaults, PROJECTION_NAMES[0],
                     "holds " + number(block.fov) + ", with near " + number(block.nearPlane) + " and far " +
                         number(block.farPlane) + ": no view (0 < fov < 180, 0 < near < far)");
        block.fov = initial.fov;
        block.nearPlane = initial.nearPlane;
        block.farPlane = initial.farPlane;
    }
    // An eye on its target, or an up vector along the view, leaves the camera without a direction.
    if (!HasViewDirection(block))
    {
        // The text is built while the block still holds the refused camera; the three copies at
        // the end then overwrite it.
        const std::string problem = "holds the eye (" + number(block.from[0]) + ", " + number(block.from[1]) +
                                    ", " + number(block.from[2]) + "), the target (" + number(block.to[0]) +
                                    ", " + number(block.to[1]) + ", " + number(block.to[2]) +
                                    ") and the up vector (" + number(block.up[0]) + ", " +
                                    number(block.up[1]) + ", " + number(block.up[2]) + "): no view direction";
        // Eye, target and up are replaced together, since a default eye with a stored target could
        // again lack a direction. The full description goes with the eye; the other two reports
        // refer to it.
        replaceGroup(profile, section, FROM_NAMES, initial.from, FROM_NAMES[0], problem);
        replaceGroup(profile, section, TO_NAMES, initial.to, TO_NAMES[0], "belongs to that camera");
        replaceGroup(profile, section, UP_NAMES, initial.up, UP_NAMES[0], "belongs to that camera");
        std::copy(initial.from, initial.from + 3, block.from);
        std::copy(initial.to, initial.to + 3, block.to);
        std::copy(initial.up, initial.up + 3, block.up);
    }
    block.perspective = profile.readBool(s, "CameraPerspectiveMode", true) ? 1 : 0;
    // All sixteen flag bits are kept, as they are saved.
    block.cameraMode = tqUint16(profile.readUnsigned(s, "CameraMode", initial.cameraMode, 0, 0xFFFF));
    block.leftHanded = profile.readBool(s, "CameraLeftHanded", false) ? 1 : 0;
    block.invertFly = profile.readBool(s, "InvertFlyMode", false) ? 1 : 0;
    // The limits are the six axes that GetUpVector has in its table.
    block.upAxis = profile.readSigned(s, "UpAxis", initial.upAxis, 0, 5);

    // Tracking is never on at start, and a block that claims both modes is a trackball.
    block.cameraMode &= tqUint16(~CameraBlock::CAMERA_MODE_TRACK_SELECTION);
    // With both bits set, trackball wins and fly is cleared. This changes the block in memory
    // only; the profile keeps its bits until the next save.
    if ((block.cameraMode & CameraBlock::CAMERA_MODE_TRACKBALL) != 0)
    {
        block.cameraMode &= tqUint16(~CameraBlock::CAMERA_MODE_FLY);
    }
}

tqBool tqGraphicsViewModel::HasViewDirection(const CameraBlock& block)
{
    // Each coordinate is widened before the subtraction, and the sums below stay in double: a
    // product of two squared lengths can reach about 1e73, far beyond a float.
    const double d[3] = {double(block.to[0]) - block.from[0], double(block.to[1]) - block.from[1],
                         double(block.to[2]) - block.from[2]};
    const double u[3] = {block.up[0], block.up[1], block.up[2]};
    const double cross[3] = {u[1] * d[2] - u[2] * d[1], u[2] * d[0] - u[0] * d[2], u[0] * d[1] - u[1] * d[0]};
    const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const double uu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
    // cc equals dd * uu * sin² of the angle between up and view, so the limit of 1e-12 asks for a
    // sine above 1e-6 whatever the lengths. With d (0, 0, -10) and up (0, 1, 0), cc is 100 and dd
    // * uu is 100, which passes; with up (0, 0, 1) the cross product is zero, which fails.
    const double cc = cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2];
    // Single precision cannot tell an up vector within about a thousandth of a degree from the view.
    return dd > 0.0 && uu > 0.0 && cc > 1e-12 * dd * uu;
}

// Writes what the model holds and asks no window. Cameras moved since the last SaveViewportCameras
// are not in state.current yet, so that call has to come first if they are to be kept.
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

// The index must be below NUM_LIGHTS; it picks both the array element and the profile section, and
// is not checked here.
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
    // The current block is the one saved; stored is not written, and a load sets it from current
    // again.
    const CameraBlock& block = state.current;
    // A hidden state's -1 goes out as 0xFFFFFFFF and is read back through readSigned.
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
    // Written with all its bits, including the selection tracking that LoadCameraBlock clears
    // again at the next start.
    profile.writeInt(section.c_str(), "CameraMode", block.cameraMode);
    profile.writeInt(section.c_str(), "CameraLeftHanded", block.leftHanded != 0 ? 1 : 0);
    profile.writeInt(section.c_str(), "InvertFlyMode", block.invertFly != 0 ? 1 : 0);
    profile.writeInt(section.c_str(), "UpAxis", tqUint32(block.upAxis));
    // The followed camera is kept as a flag and a name. Its index is left out, as loading resets
    // it to -1.
    profile.writeInt(section.c_str(), "CameraUserFollow", state.userCameraActive ? 1 : 0);
    profile.writeString(section.c_str(), "CameraUserName", state.userCameraName);
}
