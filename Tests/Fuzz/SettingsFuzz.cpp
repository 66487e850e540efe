// The settings file as the program applies it, not only as its text reads: every value the
// toolkit-free parts take from it (user keys, recent files, save options, the view's display, light
// and viewport settings, the statistics bars' settings and selections set up on their graphs, the
// frame's placement and the docking layout) is checked, and what passes must be what the program can
// use. What the checks replace is written back sound: loading a second time replaces nothing more.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "App/Settings/CRecentFileList.h"
#include "App/Settings/UserKeySettings.h"
#include "App/Settings/tqAppProfile.h"
#include "App/Settings/tqDockLayout.h"
#include "App/Settings/tqWindowPlacement.h"
#include "App/StatisticsModel/tqScopeGraph.h"
#include "App/StatisticsModel/tqStatBarSettings.h"
#include "App/StatisticsModel/tqStatDialogs.h"
#include "App/ViewModel/tqGraphicsViewModel.h"
#include "Platform/Registry/tqRegistryText.h"

namespace
{
void require(bool condition)
{
    if (!condition)
    {
        std::abort();
    }
}

bool finite3(const float v[3])
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// A monitor at the origin and one to its right, as the program's checks are given them.
std::vector<tqScreenArea> monitors()
{
    return {{.width = 1280, .height = 1024}, {.x = 1280, .width = 800, .height = 600}};
}

void applyView(tqAppProfile& profile)
{
    tqGraphicsViewModel model;
    model.LoadDisplaySettings(profile);
    require(model.m_backgroundColour <= 0xFFFFFF);
    require(model.m_viewportCentreX >= 0.01f && model.m_viewportCentreX <= 0.99f);
    require(model.m_viewportCentreY >= 0.01f && model.m_viewportCentreY <= 0.99f);
    require(model.m_statGraphSize >= 1 && model.m_statGraphTime >= 1);
    for (const LightSetting& light : model.m_lights)
    {
        require(light.colour <= 0xFFFFFF && finite3(light.position));
    }
    const tqInt32 visible = model.CountVisibleStates();
    require(visible == 1 || visible == 2 || visible == 4);
    for (const ViewportState& state : model.m_states)
    {
        const CameraBlock& block = state.current;
        require(state.visibleIndex >= -1 && state.visibleIndex < visible);
        require(finite3(block.from) && finite3(block.to) && finite3(block.up));
        require(tqGraphicsViewModel::HasViewDirection(block));
        require(block.fov > 0.0f && block.fov < 180.0f && block.nearPlane > 0.0f &&
                block.farPlane > block.nearPlane);
        require(block.upAxis >= 0 && block.upAxis <= 5);
        require((block.cameraMode & CameraBlock::CAMERA_MODE_TRACK_SELECTION) == 0);
        require(state.userCameraName.find('\0') == std::string::npos);
    }
}

void applyStatBars(tqAppProfile& profile)
{
    for (int channel = 0; channel < 8; ++channel)
    {
        for (tqStatBarKind kind : {STAT_BAR_MEMORY, STAT_BAR_PERFORMANCE})
        {
            const tqStatBarSettings settings = tqStatBarLoadSettings(profile, kind, channel);
            require(std::isfinite(settings.upperRange) && std::isfinite(settings.lowerRange) &&
                    std::isfinite(settings.multiplier));
            require(settings.gridColour <= 0xFFFFFF && settings.gridVertColour <= 0xFFFFFF &&
                    settings.backgroundColour <= 0xFFFFFF);
            tqScopeGraph graph;
            graph.OnSize(64, 48);
            tqStatBarSetUpGraph(graph, settings);
            const tqStatBarGroup group = tqStatBarLoadGroup(profile, kind, channel);
            require(group.names.size() == group.colours.size());
            require(tqStatBarApplyGroup(graph, group));
            const tqReal value = 1.0f;
            const std::vector<tqStatBarSlots> entries(group.names.size(), tqStatBarSlots{&value, 1});
            tqStatBarPlot(graph, entries, 0, settings.multiplier);
        }
    }
}

void applyFrame(tqAppProfile& profile)
{
    UserKeySettings keys;
    keys.Load(profile);
    for (const tqInt32 speed :
         {keys.m_speedFlyMove, keys.m_speedFlyStrafe, keys.m_speedTrackPan, keys.m_speedTrackZoom})
    {
        require(speed >= 0 && speed <= UserKeySettings::MAX_SPEED);
    }
    CRecentFileList recent(0, "Recent File List", "File%d", 10, 64);
    recent.ReadList(profile);
    require(recent.GetEntries().size() <= 10);
    for (tqUint32 i = 0; i < recent.GetEntries().size(); ++i)
    {
        require(recent.GetEntries()[i].find('\0') == std::string::npos);
        require(recent.GetDisplayName(i).size() <= std::max<size_t>(64, recent.GetEntries()[i].size()));
    }
    const tqStatSaveOptions options = tqStatLoadSaveOptions(profile);
    require(options.saveType >= 0 && options.saveType <= 2 && options.useRange >= 0 && options.useRange <= 1);
    require(tqStatSaveFrameCountValid(options.numFrames));

    // The frame's placement and layout, as the main frame checks them before the toolkit sees them.
    tqWindowPlacement placement;
    const tqRegistryValue* position = profile.find("Settings", "Window Position");
    if (position != nullptr && position->m_type == TQ_REG_SZ && placement.FromString(position->m_text) &&
        placement.Check(monitors()) == nullptr)
    {
        const tqScreenArea area = placement.FitTo(monitors());
        require(area.width > 0 && area.width <= 1280 && area.height > 0 && area.height <= 1024);
    }
    const tqRegistryValue* perspective = profile.find("Control Bar State", "Perspective");
    if (perspective != nullptr && perspective->m_type == TQ_REG_SZ)
    {
        tqDockLayoutProblem(perspective->m_text, monitors(), "children");
    }
}

void applyAll(tqAppProfile& profile)
{
    applyFrame(profile);
    applyView(profile);
    applyStatBars(profile);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tqAppProfile profile("/nonexistent/Registry");
    std::string error;
    if (!tqRegistryText::read(reinterpret_cast<const char*>(data), size, profile.getRegistry(), error))
    {
        return 0;
    }
    applyAll(profile);
    const size_t replaced = profile.getReports().size();
    applyAll(profile);
    require(profile.getReports().size() == replaced);
    // What would be saved reads back as a hive.
    const std::string written = tqRegistryText::write(profile.getRegistry());
    tqRegistry again;
    require(tqRegistryText::read(written.data(), written.size(), again, error));
    return 0;
}
