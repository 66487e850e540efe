// The view's settings in the profile file: the first run, every value's name, form and default as the
// file holds them, a round trip of every field, and the adjustments made on loading.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <functional>
#include <string>

#include "AppSettings/Support/tqStoredSettings.h"
#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Support/tqViewModelTestUtil.h"

namespace
{
// The form in which the profile holds a value; it selects the reader in the test that goes through
// DEFAULTS.
enum Form
{
    INT,
    DOUBLE,
    STRING
};

// One expected entry of the file. INT and DOUBLE rows use number and leave text null; STRING rows
// use text.
struct Value
{
    const char* section;
    const char* name;
    Form form;
    // A double holds each 32-bit integer exactly, so even 0xFFFFFFFF, the file's form of -1, comes
    // through the cast to tqUint32 unchanged.
    double number;
    const char* text;
};

// Every value of a default view as the file must hold it, written out from the settings tables.
const Value DEFAULTS[] = {
    {"Display", "BackgroundColor", INT, 0x643232, nullptr},
    {"Display", "ShowCameraInfo", INT, 1, nullptr},
    {"Display", "ShowFrameInfo", INT, 1, nullptr},
    {"Display", "TwoSidedLighting", INT, 0, nullptr},
    {"Display", "StatGraph", INT, 0, nullptr},
    {"Display", "StatGraphSize", INT, 5, nullptr},
    {"Display", "StatGraphTime", INT, 17, nullptr},
    {"Display", "ViewportCentX", DOUBLE, 0.5, nullptr},
    {"Display", "ViewportCentY", DOUBLE, 0.5, nullptr},
    {"Display\\Light0", "Color", INT, 0xFFFFFF, nullptr},
    {"Display\\Light0", "Enabled", INT, 1, nullptr},
    {"Display\\Light0", "LightPosX", DOUBLE, 0, nullptr},
    {"Display\\Light0", "LightPosY", DOUBLE, 100, nullptr},
    {"Display\\Light0", "LightPosZ", DOUBLE, 100, nullptr},
    {"Display\\Light5", "Color", INT, 0xFFFFFF, nullptr},
    {"Display\\Light5", "Enabled", INT, 0, nullptr},
    {"Display\\Light5", "LightPosX", DOUBLE, 0, nullptr},
    {"Display\\Light5", "LightPosY", DOUBLE, -100, nullptr},
    {"Display\\Light5", "LightPosZ", DOUBLE, -100, nullptr},
    {"Display\\Light6", "LightPosX", DOUBLE, -100, nullptr},
    {"Display\\Light6", "LightPosY", DOUBLE, -100, nullptr},
    {"Display\\Light6", "LightPosZ", DOUBLE, 0, nullptr},
    {"Display\\Viewport0", "VisibleViewportIndex", INT, 0, nullptr},
    {"Display\\Viewport3", "VisibleViewportIndex", INT, 0xFFFFFFFF, nullptr},
    {"Display\\Viewport3", "PointOfInterestAxis", INT, 1, nullptr},
    {"Display\\Viewport3", "Wireframe", INT, 0, nullptr},
    {"Display\\Viewport3", "GridReference", INT, 1, nullptr},
    {"Display\\Viewport3", "BackfaceCulling", INT, 1, nullptr},
    {"Display\\Viewport3", "Textures", INT, 0, nullptr},
    {"Display\\Viewport3", "AdditiveBlending", INT, 0, nullptr},
    {"Display\\Viewport3", "UnitAxis", INT, 1, nullptr},
    {"Display\\Viewport3", "ShowLights", INT, 1, nullptr},
    {"Display\\Viewport3", "OutlinedFaces", INT, 0, nullptr},
    {"Display\\Viewport3", "FlashLight", INT, 0, nullptr},
    {"Display\\Viewport3", "CameraFromX", DOUBLE, 5, nullptr},
    {"Display\\Viewport3", "CameraFromY", DOUBLE, 10, nullptr},
    {"Display\\Viewport3", "CameraFromZ", DOUBLE, 10, nullptr},
    {"Display\\Viewport3", "CameraToX", DOUBLE, 0, nullptr},
    {"Display\\Viewport3", "CameraToY", DOUBLE, 0, nullptr},
    {"Display\\Viewport3", "CameraToZ", DOUBLE, 0, nullptr},
    {"Display\\Viewport3", "CameraUpX", DOUBLE, 0, nullptr},
    {"Display\\Viewport3", "CameraUpY", DOUBLE, 0, nullptr},
    {"Display\\Viewport3", "CameraUpZ", DOUBLE, 1, nullptr},
    {"Display\\Viewport3", "CameraFOV", DOUBLE, 45, nullptr},
    {"Display\\Viewport3", "CameraNear", DOUBLE, 1, nullptr},
    {"Display\\Viewport3", "CameraFar", DOUBLE, 1000, nullptr},
    {"Display\\Viewport3", "CameraPerspectiveMode", INT, 1, nullptr},
    {"Display\\Viewport3", "CameraMode", INT, 10, nullptr},
    {"Display\\Viewport3", "CameraLeftHanded", INT, 0, nullptr},
    {"Display\\Viewport3", "InvertFlyMode", INT, 0, nullptr},
    {"Display\\Viewport3", "UpAxis", INT, 1, nullptr},
    {"Display\\Viewport3", "CameraUserFollow", INT, 0, nullptr},
    {"Display\\Viewport3", "CameraUserName", STRING, 0, ""},
};

// Indexed by light number, in the order x, y, z.
const float DEFAULT_LIGHT_POSITIONS[7][3] = {{0, 100, 100}, {0, 100, 0},     {100, 100, 0},  {100, 100, 100},
                                             {0, -100, 0},  {0, -100, -100}, {-100, -100, 0}};

// The helpers open a new profile object on the same path for each step, so what a test saves and
// loads passes through the file and not through shared memory.
class ViewSettings : public tqViewModelTest
{
protected:
    // The model as a fresh view loads it from the file.
    tqGraphicsViewModel loadFromFile()
    {
        tqAppProfile profile(profilePath());
        profile.load();
        tqGraphicsViewModel model;
        // Loading can also write defaults into the profile object. No save follows here, so a test
        // that wants to see those corrections keeps a profile of its own.
        model.LoadDisplaySettings(profile);
        return model;
    }
    void saveToFile(const tqGraphicsViewModel& model)
    {
        tqAppProfile profile(profilePath());
        // The existing file is read first, so the save puts the view's values on top of what is
        // already there.
        profile.load();
        model.SaveDisplaySettings(profile);
        ASSERT_TRUE(profile.save());
    }
    // Writes values straight into the file, as an older or damaged profile might hold them.
    void writeFile(const std::function<void(tqAppProfile&)>& write)
    {
        tqAppProfile profile(profilePath());
        // Loading first keeps the values of earlier calls, and tests build on that by changing one
        // value at a time. A test that needs a clean start removes the file before calling this.
        profile.load();
        write(profile);
        ASSERT_TRUE(profile.save());
    }
};
} // namespace

TEST_F(ViewSettings, FirstRunShowsOneTrackballViewportWithTheDefaults)
{
    // The folder is fresh and holds no profile yet, so each value below comes from the defaults.
    tqGraphicsViewModel model = loadFromFile();
    // The colour keeps red in its lowest byte and blue in the third: 0x643232 is red 50, green 50
    // and blue 100.
    EXPECT_EQ(model.m_backgroundColour & 0xFF, 50u); // red
    EXPECT_EQ((model.m_backgroundColour >> 8) & 0xFF, 50u);
    EXPECT_EQ((model.m_backgroundColour >> 16) & 0xFF, 100u); // blue
    EXPECT_EQ(model.m_viewportCentreX, 0.5f);
    EXPECT_EQ(model.m_viewportCentreY, 0.5f);
    for (int i = 0; i < 7; i++)
    {
        EXPECT_EQ(model.m_lights[i].colour, 0xFFFFFFu);
        // Light 0 is the only one switched on.
        EXPECT_EQ(model.m_lights[i].enabled, i == 0);
        for (int k = 0; k < 3; k++)
        {
            EXPECT_EQ(model.m_lights[i].position[k], DEFAULT_LIGHT_POSITIONS[i][k]) << i;
        }
    }

    model.ApplyViewportLayout(m_window);
    ASSERT_EQ(m_window->m_viewports.getSize(), 1);
    EXPECT_EQ(model.m_viewportToState, std::vector<tqInt32>{0});
    const tqgViewport* viewport = m_window->m_viewports[0];
    EXPECT_EQ(viewport->m_navigationMode, tqUint32(tqgViewport::NAVIGATION_TRACKBALL));
    const tqgCamera* camera = viewport->m_camera;
    EXPECT_EQ(camera->m_projectionMode, tqgCamera::PROJECTION_PERSPECTIVE);
    const float from[3] = {5, 10, 10}, to[3] = {0, 0, 0};
    for (int k = 0; k < 3; k++)
    {
        EXPECT_EQ(camera->m_from[k], from[k]);
        EXPECT_EQ(camera->m_to[k], to[k]);
    }
    // The stored up (0, 0, 1) is made perpendicular to d = -(5, 10, 10) / 15: d x (up x d) is
    // (-2, -4, 5) / 45, unit (-2, -4, 5) / sqrt(45).
    EXPECT_NEAR(camera->m_up[0], -0.298142f, 1e-6f);
    EXPECT_NEAR(camera->m_up[1], -0.596285f, 1e-6f);
    EXPECT_NEAR(camera->m_up[2], 0.745356f, 1e-6f);
    EXPECT_EQ(camera->m_fov, 45.0f);
    EXPECT_EQ(camera->m_near, 1.0f);
    EXPECT_EQ(camera->m_far, 1000.0f);
    EXPECT_EQ(model.m_states[0].current.upAxis, 1);
}

TEST_F(ViewSettings, EveryValueGoesToTheFileUnderItsNameFormAndDefault)
{
    // Loading without a file gives the defaults, and saving them writes the complete set that is
    // read back below.
    saveToFile(loadFromFile());
    tqAppProfile file(profilePath());
    ASSERT_EQ(file.load(), tqRegistryFile::LOAD_OK);
    for (const Value& value : DEFAULTS)
    {
        SCOPED_TRACE(std::string(value.section) + " " + value.name);
        switch (value.form)
        {
        case INT:
            // The file holds unsigned numbers, so the -1 of a hidden viewport is expected as
            // 0xFFFFFFFF.
            EXPECT_EQ(tqStoredDword(file, value.section, value.name), tqUint32(value.number));
            break;
        case DOUBLE:
            EXPECT_EQ(tqStoredDouble(file, value.section, value.name), value.number);
            break;
        case STRING:
            EXPECT_EQ(tqStoredText(file, value.section, value.name), value.text);
            break;
        }
    }
}

TEST_F(ViewSettings, EveryFieldRoundTripsThroughTheFile)
{
    tqGraphicsViewModel model;
    model.m_backgroundColour = 0x00123456;
    model.m_showCameraInfo = false;
    model.m_showFrameInfo = false;
    model.m_twoSidedLighting = true;
    model.m_statGraphEnabled = true;
    model.m_statGraphSize = 9;
    model.m_statGraphTime = 33;
    // Fractions such as 0.25 and 0.875 are exact in binary, so the trip from float to double and
    // back can be compared with plain equality.
    model.m_viewportCentreX = 0.25f;
    model.m_viewportCentreY = 0.875f;
    for (int i = 0; i < 7; i++)
    {
        LightSetting& light = model.m_lights[i];
        // The colours stay within 24 bits; loading would replace a wider one by the default.
        light.colour = 0x00A0B0C0u + tqUint32(i);
        light.enabled = i != 0;
        light.position[0] = float(i) + 0.5f;
        light.position[1] = -float(i);
        light.position[2] = 1000.25f;
    }
    for (int i = 0; i < 4; i++)
    {
        ViewportState& state = model.m_states[i];
        // All four states are visible with the indices 0 to 3, a pattern that loading accepts as
        // the quad layout.
        state.visibleIndex = i;
        CameraBlock& block = state.current;
        for (int k = 0; k < 3; k++)
        {
            block.from[k] = float(i * 10 + k) + 0.125f;
            block.to[k] = -float(i + k);
            // Up along X is not parallel to any of the four view directions. Loading replaces a
            // camera whose up vector lies along its view, which would spoil the comparison.
            block.up[k] = k == 0 ? 1.0f : 0.0f;
        }
        block.fov = 30.0f + float(i);
        block.nearPlane = 0.25f;
        block.farPlane = 750.0f;
        block.perspective = 0;
        // The codes 2 to 5 all lie within the valid 0 to 5.
        block.upAxis = i + 2;
        block.cameraMode = 1 | 8 | 16; // fly with the kept flags; nothing to adjust
        block.leftHanded = 1;
        block.invertFly = 1;
        state.userCameraActive = true;
        state.userCameraName = "camera " + std::to_string(i);
        state.wireframe = true;
        state.showLights = false;
        state.flashlight = true;
        state.showGrid = false;
        state.showUnitAxis = false;
        state.showPointOfInterest = false;
        state.backfaceCulling = false;
        state.texture = true;
        state.additiveBlending = true;
        state.outlinedFaces = true;
    }
    saveToFile(model);
    const tqGraphicsViewModel back = loadFromFile();

    EXPECT_EQ(back.m_backgroundColour, 0x00123456u);
    EXPECT_FALSE(back.m_showCameraInfo);
    EXPECT_FALSE(back.m_showFrameInfo);
    EXPECT_TRUE(back.m_twoSidedLighting);
    EXPECT_TRUE(back.m_statGraphEnabled);
    EXPECT_EQ(back.m_statGraphSize, 9);
    EXPECT_EQ(back.m_statGraphTime, 33);
    EXPECT_EQ(back.m_viewportCentreX, 0.25f);
    EXPECT_EQ(back.m_viewportCentreY, 0.875f);
    for (int i = 0; i < 7; i++)
    {
        EXPECT_EQ(back.m_lights[i].colour, model.m_lights[i].colour);
        EXPECT_EQ(back.m_lights[i].enabled, model.m_lights[i].enabled);
        // Twelve bytes are the three floats. They can be compared bit for bit because a double
        // holds each float exactly.
        EXPECT_EQ(std::memcmp(back.m_lights[i].position, model.m_lights[i].position, 12), 0);
    }
    for (int i = 0; i < 4; i++)
    {
        SCOPED_TRACE(i);
        const ViewportState& a = model.m_states[i];
        const ViewportState& b = back.m_states[i];
        EXPECT_EQ(b.visibleIndex, i);
        EXPECT_EQ(std::memcmp(&b.current, &a.current, sizeof(CameraBlock)), 0);
        // The file has one camera for each state, and loading puts it into both blocks. The loaded
        // stored block is therefore compared with the current block that was saved.
        EXPECT_EQ(std::memcmp(&b.stored, &a.current, sizeof(CameraBlock)), 0);
        EXPECT_EQ(b.userCameraActive, true);
        // Of a followed camera the name is saved and the index is not, so the index is -1 after
        // loading.
        EXPECT_EQ(b.userCameraIndex, -1);
        EXPECT_EQ(b.userCameraName, a.userCameraName);
        const tqBool switches[] = {b.wireframe,        b.showLights,          b.flashlight,      b.showGrid,
                                   b.showUnitAxis,     b.showPointOfInterest, b.backfaceCulling, b.texture,
                                   b.additiveBlending, b.outlinedFaces};
        // In the same order as the switches above; each value is the opposite of that switch's
        // default.
        const tqBool expected[] = {true, false, true, false, false, false, false, true, true, true};
        for (int k = 0; k < 10; k++)
        {
            EXPECT_EQ(switches[k], expected[k]) << k;
        }
    }
}

// Bit 4, tracking, is dropped on loading: 5 becomes 1. When fly (1) and trackball (2) are both
// set, trackball wins: 3 becomes 2, and 31 loses 1 and 4 to become 26. Other bits within the
// sixteen are kept, as 0xFFFF giving 0xFFFA shows.
TEST_F(ViewSettings, LoadingAdjustsTheCameraMode)
{
    // A number wider than the sixteen flag bits is no camera mode: the default.
    const tqUint32 cases[][2] = {{7, 2}, {10, 10}, {5, 1}, {3, 2}, {31, 26}, {0xFFFF, 0xFFFA}, {0x10001, 10}};
    for (const auto& c : cases)
    {
        // The value 0x10001 must reach the loader at its full width; cut to sixteen bits it would
        // pass for fly mode 1 instead of giving the default 10.
        writeFile([&](tqAppProfile& profile) { profile.writeInt("Display\\Viewport1", "CameraMode", c[0]); });
        const tqGraphicsViewModel model = loadFromFile();
        EXPECT_EQ(model.m_states[1].current.cameraMode, c[1]) << c[0];
        // Both blocks get the adjusted mode, so a reset to the stored camera cannot bring the raw
        // one back.
        EXPECT_EQ(model.m_states[1].stored.cameraMode, c[1]) << c[0];
        EXPECT_EQ(model.m_states[1].userCameraIndex, -1);
    }
}

// Vectors and the projection triple are read as units. Taking the readable part alone would mix
// stored numbers with defaults into a camera that nobody had set.
TEST_F(ViewSettings, AGroupOnlyPartlyReadableTakesItsDefaultsWhole)
{
    writeFile(
        [](tqAppProfile& profile)
        {
            // X alone is present here; Y and Z are missing from the file.
            profile.writeDouble("Display\\Viewport0", "CameraFromX", 1.0);
            profile.writeDouble("Display\\Viewport1", "CameraToX", 1.0);
            profile.writeDouble("Display\\Viewport1", "CameraToY", 2.0);
            profile.writeString("Display\\Viewport1", "CameraToZ", "3.0"); // not a double
            // Field of view, near and far plane form one group, so the readable 60 and 2 are given
            // up along with the bad far plane.
            profile.writeDouble("Display\\Viewport2", "CameraFOV", 60.0);
            profile.writeDouble("Display\\Viewport2", "CameraNear", 2.0);
            const tqUint8 four[4] = {0, 0, 0x80, 0x3f};
            profile.writeBinary("Display\\Viewport2", "CameraFar", four, sizeof(four)); // too short
            // Light 3 lacks its Z coordinate.
            profile.writeDouble("Display\\Light3", "LightPosX", 1.0);
            profile.writeDouble("Display\\Light3", "LightPosY", 2.0);
            // The complete group differs from the default up vector (0, 0, 1) in Y and Z, so
            // taking it can be told from falling back.
            profile.writeDouble("Display\\Viewport3", "CameraUpX", 0.0);
            profile.writeDouble("Display\\Viewport3", "CameraUpY", 1.0);
            profile.writeDouble("Display\\Viewport3", "CameraUpZ", 0.0);
        });
    const tqGraphicsViewModel model = loadFromFile();
    const CameraBlock& eye = model.m_states[0].current;
    EXPECT_EQ(eye.from[0], 5.0f);
    EXPECT_EQ(eye.from[1], 10.0f);
    EXPECT_EQ(eye.from[2], 10.0f);
    EXPECT_EQ(model.m_states[1].current.to[0], 0.0f);
    EXPECT_EQ(model.m_states[1].current.to[1], 0.0f);
    EXPECT_EQ(model.m_states[2].current.fov, 45.0f);
    EXPECT_EQ(model.m_states[2].current.nearPlane, 1.0f);
    EXPECT_EQ(model.m_states[2].current.farPlane, 1000.0f);
    EXPECT_EQ(model.m_lights[3].position[0], 100.0f);
    EXPECT_EQ(model.m_lights[3].position[1], 100.0f);
    EXPECT_EQ(model.m_lights[3].position[2], 100.0f);
    // A whole group is taken.
    EXPECT_EQ(model.m_states[3].current.up[1], 1.0f);
    EXPECT_EQ(model.m_states[3].current.up[2], 0.0f);
}

// One, two or four visible states make a layout, and an index must be below their number. Any
// other pattern falls back to state 0 alone. Repeated indices are accepted: four zeros still give
// four viewports.
TEST_F(ViewSettings, VisibleIndexPatternsGiveOneTwoOrFourViewports)
{
    const struct
    {
        tqInt32 visible[4];
        tqInt32 viewports;
        // This tells a fallback from a kept pattern. Both {-1, 0, 2, -1} and {-1, 0, 5, -1} end
        // with one viewport, but the first resets to state 0 (index 0). In the second the 5
        // becomes hidden on its own, which leaves state 1 showing and state 0 at -1.
        tqInt32 state0Index; // visibleIndex of state 0 after loading
    } cases[] = {
        {{0, -1, -1, -1}, 1, 0}, {{-1, 0, -1, -1}, 1, -1}, {{0, 0, -1, -1}, 2, 0},   {{-1, 1, 0, -1}, 2, -1},
        {{0, 0, 0, 0}, 4, 0},    {{3, 2, 1, 0}, 4, 3},     {{-1, -1, -1, -1}, 1, 0}, // nothing visible
        {{0, 0, 0, -1}, 1, 0},                                                       // three: not a layout
        {{-1, 0, 2, -1}, 1, 0},                                                      // index past two
        {{-1, 0, 5, -1}, 1, -1}, // no viewport index at all: that state's default, hidden
    };
    for (const auto& c : cases)
    {
        writeFile(
            [&](tqAppProfile& profile)
            {
                for (int i = 0; i < 4; i++)
                {
                    // A -1 goes into the file as 0xFFFFFFFF and has to come back as hidden.
                    profile.writeInt(("Display\\Viewport" + std::to_string(i)).c_str(),
                                     "VisibleViewportIndex", tqUint32(c.visible[i]));
                }
            });
        tqGraphicsViewModel model = loadFromFile();
        EXPECT_EQ(model.m_states[0].visibleIndex, c.state0Index);
        EXPECT_EQ(model.CountVisibleStates(), c.viewports);
        // The window is kept from case to case, so each layout is applied over the previous one,
        // with viewports both added and taken away.
        model.ApplyViewportLayout(m_window);
        EXPECT_EQ(m_window->m_viewports.getSize(), c.viewports);
        EXPECT_EQ(tqInt32(model.m_viewportToState.size()), c.viewports);
    }
}

TEST_F(ViewSettings, SplitPositionsOutsideTheirRangeTakeTheCentre)
{
    // Either fraction outside the range puts both at the centre, the other one too, and both are
    // written back.
    const double cases[][3] = {
        // stored X, stored Y, the X and Y loaded
        {7.0, std::nan(""), 0.5}, {0.005, 0.995, 0.5}, {-0.5, -std::numeric_limits<double>::infinity(), 0.5},
        {0.3, 7.0, 0.5},          {7.0, 0.3, 0.5},     {0.25, 0.0, 0.5}};
    for (const auto& c : cases)
    {
        writeFile(
            [&](tqAppProfile& profile)
            {
                profile.writeDouble("Display", "ViewportCentX", c[0]);
                profile.writeDouble("Display", "ViewportCentY", c[1]);
            });
        // The profile stays in the test's hands here, because the corrected values and the reports
        // are read from it after loading.
        tqAppProfile profile(profilePath());
        profile.load();
        tqGraphicsViewModel model;
        model.LoadDisplaySettings(profile);
        EXPECT_EQ(model.m_viewportCentreX, float(c[2])) << c[0] << " " << c[1];
        EXPECT_EQ(model.m_viewportCentreY, float(c[2])) << c[0] << " " << c[1];
        // Both fractions are written back, even one that was in range: for 0.3 and 7.0 the 0.3 is
        // replaced too.
        EXPECT_EQ(tqStoredDouble(profile, "Display", "ViewportCentX"), 0.5) << c[0] << " " << c[1];
        EXPECT_EQ(tqStoredDouble(profile, "Display", "ViewportCentY"), 0.5) << c[0] << " " << c[1];
        // Each stored fraction out of range is reported, the other one is not.
        const bool xBad = !(c[0] >= 0.01 && c[0] <= 0.99), yBad = !(c[1] >= 0.01 && c[1] <= 0.99);
        // The range test is written as a negation so that NaN, for which each comparison is false,
        // counts as bad. The pair 7.0 and NaN gives two reports, while 0.3 and 7.0 gives one.
        EXPECT_EQ(profile.getReports().size(), size_t(xBad) + size_t(yBad)) << c[0] << " " << c[1];
    }
    // One stored fraction within the range and the other missing: the stored one is kept.
    writeFile(
        [](tqAppProfile& profile)
        {
            // The loop above left an X value in the file, so it has to be removed to count as
            // missing.
            profile.deleteValue("Display", "ViewportCentX");
            profile.writeDouble("Display", "ViewportCentY", 0.3);
        });
    const tqGraphicsViewModel partly = loadFromFile();
    // A missing fraction takes its default without a fault, so it does not pull the other one to
    // the centre as an out-of-range one does.
    EXPECT_EQ(partly.m_viewportCentreX, 0.5f);
    EXPECT_EQ(partly.m_viewportCentreY, 0.3f);
    // The edges of the range are split points the view takes.
    writeFile(
        [](tqAppProfile& profile)
        {
            profile.writeDouble("Display", "ViewportCentX", 0.01);
            profile.writeDouble("Display", "ViewportCentY", 0.99);
        });
    const tqGraphicsViewModel model = loadFromFile();
    EXPECT_EQ(model.m_viewportCentreX, 0.01f);
    EXPECT_EQ(model.m_viewportCentreY, 0.99f);
}

TEST_F(ViewSettings, ValuesTheViewCannotUseAreReportedAndReplacedByTheirDefaults)
{
    const char* const viewport = "Display\\Viewport1";
    // One fault at a time: write puts it into the file, reported is text the first report must
    // contain, and loaded tells whether the model holds the default instead.
    struct Case
    {
        const char* name;
        std::function<void(tqAppProfile&)> write;
        const char* reported; // the value the report names
        std::function<bool(const tqGraphicsViewModel&)> loaded;
    };
    // Writes a whole vector, so that a case fails because of its numbers and not because a
    // coordinate is missing.
    auto triple = [](tqAppProfile& p, const char* section, const char* prefix, double x, double y, double z)
    {
        p.writeDouble(section, (std::string(prefix) + "X").c_str(), x);
        p.writeDouble(section, (std::string(prefix) + "Y").c_str(), y);
        p.writeDouble(section, (std::string(prefix) + "Z").c_str(), z);
    };
    // The returned function takes the numbers by copy, since it runs after this call has ended and
    // its parameters are gone.
    auto projection = [&](double fov, double nearPlane, double farPlane)
    {
        return [=](tqAppProfile& p)
        {
            p.writeDouble(viewport, "CameraFOV", fov);
            p.writeDouble(viewport, "CameraNear", nearPlane);
            p.writeDouble(viewport, "CameraFar", farPlane);
        };
    };
    // One bad member must bring back all three, so the cases with a sound near or far plane are
    // checked for the full default as well.
    auto defaultProjection = [](const tqGraphicsViewModel& m)
    {
        const CameraBlock& b = m.m_states[1].current;
        return b.fov == 45.0f && b.nearPlane == 1.0f && b.farPlane == 1000.0f;
    };
    // Eye, target and up vector are judged together, so a fault in one of them restores the
    // default of each.
    auto defaultView = [](const tqGraphicsViewModel& m)
    {
        const CameraBlock& b = m.m_states[1].current;
        return b.from[0] == 5.0f && b.from[2] == 10.0f && b.to[0] == 0.0f && b.up[2] == 1.0f;
    };
    const double nan = std::nan("");
    // Finite as a double, but beyond the largest float (about 3.4e38), so it would turn infinite
    // in the view's float fields.
    const double huge = 1e300;
    // A value that is not finite is reported under its own name, such as CameraFar. A fault
    // between values is reported under the first of the group: an up vector of (5, 10, 10) is
    // sound by itself but lies along the view from the default eye (5, 10, 10) to the origin, so
    // CameraFromX is named. The up axis 6 is the first past the valid 0 to 5.
    const Case cases[] = {
        {"background wider than a colour",
         [](tqAppProfile& p) { p.writeInt("Display", "BackgroundColor", 0x1000000); },
         "Display\\BackgroundColor",
         [](const tqGraphicsViewModel& m) { return m.m_backgroundColour == 0x643232; }},
        {"graph size 0", [](tqAppProfile& p) { p.writeInt("Display", "StatGraphSize", 0); }, "StatGraphSize",
         [](const tqGraphicsViewModel& m) { return m.m_statGraphSize == 5; }},
        {"graph time negative", [](tqAppProfile& p) { p.writeInt("Display", "StatGraphTime", 0xFFFFFFFF); },
         "StatGraphTime", [](const tqGraphicsViewModel& m) { return m.m_statGraphTime == 17; }},
        {"light colour", [](tqAppProfile& p) { p.writeInt("Display\\Light2", "Color", 0xFF000000); },
         "Display\\Light2\\Color",
         [](const tqGraphicsViewModel& m) { return m.m_lights[2].colour == 0xFFFFFF; }},
        {"light at infinity", [&](tqAppProfile& p) { triple(p, "Display\\Light2", "LightPos", 1, huge, 1); },
         "Display\\Light2\\LightPosY",
         [](const tqGraphicsViewModel& m) { return m.m_lights[2].position[0] == 100.0f; }},
        {"eye NaN", [&](tqAppProfile& p) { triple(p, viewport, "CameraFrom", nan, 1, 1); }, "CameraFromX",
         defaultView},
        {"eye on the target", [&](tqAppProfile& p) { triple(p, viewport, "CameraFrom", 0, 0, 0); },
         "CameraFromX", defaultView},
        {"up along the view", [&](tqAppProfile& p) { triple(p, viewport, "CameraUp", 5, 10, 10); },
         "CameraFromX", defaultView},
        {"no up vector", [&](tqAppProfile& p) { triple(p, viewport, "CameraUp", 0, 0, 0); }, "CameraFromX",
         defaultView},
        {"field of view 0", projection(0, 1, 1000), "CameraFOV", defaultProjection},
        {"field of view 180", projection(180, 1, 1000), "CameraFOV", defaultProjection},
        {"near plane 0", projection(45, 0, 1000), "CameraFOV", defaultProjection},
        {"far before near", projection(45, 10, 5), "CameraFOV", defaultProjection},
        {"far plane infinite", projection(45, 1, std::numeric_limits<double>::infinity()), "CameraFar",
         defaultProjection},
        {"up axis 6", [&](tqAppProfile& p) { p.writeInt(viewport, "UpAxis", 6); }, "UpAxis",
         [](const tqGraphicsViewModel& m) { return m.m_states[1].current.upAxis == 1; }},
        {"camera name with a line break",
         [&](tqAppProfile& p) { p.writeString(viewport, "CameraUserName", "a\nb"); }, "CameraUserName",
         [](const tqGraphicsViewModel& m) { return m.m_states[1].userCameraName.empty(); }},
        {"switch as text", [&](tqAppProfile& p) { p.writeString(viewport, "Wireframe", "1"); }, "Wireframe",
         [](const tqGraphicsViewModel& m) { return !m.m_states[1].wireframe; }},
    };
    for (const Case& c : cases)
    {
        // Each case starts without a file, as writeFile would otherwise carry over what the last
        // one saved. Removing a file that does not exist, as in the first case, is no error.
        std::filesystem::remove(profilePath());
        writeFile(c.write);
        tqAppProfile profile(profilePath());
        profile.load();
        tqGraphicsViewModel model;
        model.LoadDisplaySettings(profile);
        EXPECT_TRUE(c.loaded(model)) << c.name;
        // This has to be an ASSERT, because the next line reads the first report.
        ASSERT_FALSE(profile.getReports().empty()) << c.name;
        EXPECT_NE(profile.getReports()[0].find(c.reported), std::string::npos) << profile.getReports()[0];
        // The defaults were written in the file's place: a second view loads them without a word.
        ASSERT_TRUE(profile.save());
        // A new profile object reads the saved file, which shows that the corrections reached the
        // disk and not just the first object.
        tqAppProfile second(profilePath());
        second.load();
        tqGraphicsViewModel again;
        again.LoadDisplaySettings(second);
        // The message reads the first report only if the check fails, and then there is one; the
        // streamed part is not evaluated on success.
        EXPECT_TRUE(second.getReports().empty()) << c.name << ": " << second.getReports()[0];
        EXPECT_TRUE(c.loaded(again)) << c.name;
    }
    // A sound camera and an unusual yet sound projection are taken as they are.
    writeFile(
        [&](tqAppProfile& p)
        {
            // The eye is very far away, yet its squared distance of 1e34 still fits a float. The
            // default target is the origin, so the view runs along Z and the up vector X lies
            // straight across it.
            triple(p, viewport, "CameraFrom", 0, 0, 1e17);
            triple(p, viewport, "CameraUp", 1, 0, 0);
            // The function returned by projection is called at once on this profile. The values
            // stay just inside the limits: 179 is below 180, near is above 0, and far is finite
            // and beyond near.
            projection(179, 1e-6, 1e18)(p);
        });
    tqAppProfile profile(profilePath());
    profile.load();
    tqGraphicsViewModel model;
    model.LoadDisplaySettings(profile);
    // No report at all is expected, so the limits must not turn away values that are merely
    // unusual.
    EXPECT_TRUE(profile.getReports().empty()) << profile.getReports()[0];
    EXPECT_EQ(model.m_states[1].current.from[2], 1e17f);
    EXPECT_EQ(model.m_states[1].current.fov, 179.0f);
}
