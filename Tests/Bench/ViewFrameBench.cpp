// The 3-D view's figures. Frames: the view's render pass over a world of 10,000 boxes, the way the
// test server's --objects 10000 fills it, against the same pass over an empty world (the anchor), on
// the OpenGL back end over an EGL pbuffer; the rate counter gives frames per second. Start-up: the
// program from its start to the first frame it presents and out again, against a process that only
// starts and ends and against a toolkit program that opens one frame and ends on its first paint (the
// anchors: the second is what the toolkit and the X server cost before any window of ours exists);
// the goal is under 100 ms. The start-up rows need an X server ($DISPLAY) and are skipped without one.

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <GL/gl.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "App/Display/CTQGDisplayHandler.h"
#include "App/Display/tqGraphicsViewScene.h"
#include "App/Settings/tqAppProfile.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Math/Transform/tqTransform.h"
#include "Graphics/Ogl/Loader/tqgOGLLoader.h"
#include "Lumo/Client/tqLumoClient.h"
#include "Lumo/Display/Kinds/tqDisplayBox.h"
#include "Tests/Ogl/Support/tqgOglTestWindow.h"

extern char** environ;

namespace
{
void BM_ViewFrame(benchmark::State& state)
{
    tqLumoInitBaseSystem();
    tqgOGLInit();
    tqgOglTestWindow* window = new tqgOglTestWindow();
    if (!window->open(800, 600) || !window->initialize(0, 0, 800, 600, "bench", 0, 0))
    {
        state.SkipWithError("no OpenGL context");
        window->removeReference();
        return;
    }
    {
        tqAppProfile profile("/nonexistent/lumo-bench-profile");
        tqGraphicsViewScene scene(profile, {});
        scene.Create(window, "");
        CTQGDisplayHandler* bridge = scene.GetDisplayHandler();
        const tqInt32 count = tqInt32(state.range(0));
        const tqInt32 side = 100;
        for (tqInt32 i = 0; i < count; ++i)
        {
            tqArray<tqDisplayGeometry*> geometries;
            geometries.pushBack(new tqDisplayBox(tqVector4(0.2f, 0.2f, 0.2f)));
            tqTransform transform;
            transform.setIdentity();
            transform.setTranslation(tqVector4(float(i % side) - 50.0f, 0.0f, float(i / side) - 50.0f));
            bridge->AddGeometry(&geometries, &transform, tqUint64(i + 1));
            bridge->ShowGeometry(tqUint64(i + 1));
            geometries[0]->removeReference();
        }
        for (auto _ : state)
        {
            scene.OnDraw();
            glFinish();
        }
        state.counters["frames/s"] =
            benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
        bridge->ClearAll();
        scene.Destroy();
    }
    window->removeReference();
}

// The processor time the runs' processes spent, user and system: on a loaded machine the real time
// is mostly waiting for a processor, and this is the part the program's own work decides.
double s_childCpuMs = 0.0;

bool runOnce(const std::vector<std::string>& words, const std::vector<std::string>& extraEnvironment)
{
    std::vector<char*> argv;
    std::vector<std::string> owned = words;
    for (std::string& w : owned)
    {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e)
    {
        environment.push_back(*e);
    }
    environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
    std::vector<char*> envp;
    for (std::string& e : environment)
    {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, owned[0].c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
    {
        return false;
    }
    int status = 0;
    struct rusage usage = {};
    if (wait4(child, &status, 0, &usage) != child)
    {
        return false;
    }
    s_childCpuMs += 1e3 * double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                    1e-3 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void reportChildCpu(benchmark::State& state)
{
    if (state.iterations() > 0)
    {
        state.counters["cpu_ms"] = s_childCpuMs / double(state.iterations());
    }
    s_childCpuMs = 0.0;
}

void BM_StartAndEnd(benchmark::State& state)
{
    for (auto _ : state)
    {
        if (!runOnce({"/bin/true"}, {}))
        {
            state.SkipWithError("the anchor did not run");
            return;
        }
    }
    reportChildCpu(state);
}

void BM_MinimalFrame(benchmark::State& state)
{
    if (std::getenv("DISPLAY") == nullptr)
    {
        state.SkipWithError("no X server ($DISPLAY)");
        return;
    }
    for (auto _ : state)
    {
        if (!runOnce({LUMO_MINIMAL_FRAME}, {}))
        {
            state.SkipWithError("the minimal frame failed");
            break;
        }
    }
    reportChildCpu(state);
}

void BM_StartUpToTheFirstFrame(benchmark::State& state)
{
    if (std::getenv("DISPLAY") == nullptr)
    {
        state.SkipWithError("no X server ($DISPLAY)");
        return;
    }
    const std::string folder = "/tmp/lumo-bench-startup-" + std::to_string(::getpid());
    const std::string automation = folder + ".automation";
    std::ofstream(automation) << "wait-frame\nquit\n";
    for (auto _ : state)
    {
        if (!runOnce({LUMO_APP, "-ogl"}, {"LUMO_CONFIG_HOME=" + folder, "LUMO_AUTOMATION=" + automation}))
        {
            state.SkipWithError("the program failed");
            break;
        }
    }
    reportChildCpu(state);
    std::remove(automation.c_str());
    std::system(("rm -rf '" + folder + "'").c_str());
}
} // namespace

BENCHMARK(BM_ViewFrame)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartAndEnd)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_MinimalFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_StartUpToTheFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
