// Live regeneration, as the design dialog drives it: the time from a changed
// design figure to the redrawn 3D view (checks, mirrors, meshes, bundles,
// field bundles, scene centring, open spot windows, one frame), against the
// start-up model build on the same lanes, in one run. The real main window
// on the headless backend, 1000 x 1000, with the F2 spot window open.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/app_state.h"
#include "app/design_session.h"
#include "app/early_model.h"
#include "app/win_main.h"
#include "model/ray_tables.h"
#include "model/worker_pool.h"
#include "pipeline/model_build.h"
#include "platform/headless.h"
#include "platform/platform.h"

namespace {

void Pump() {
    WindowMessage message;
    while (PeekMessage(message)) {
        if (message.message != MsgQuit) DispatchMessage(message);
    }
}

void SetUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    if (!StartPlatform()) {
        std::fprintf(stderr, "no headless platform: %s\n", PlatformError());
        std::exit(1);
    }
    SetHeadlessScreenSize(1280, 1024);
    CreateMainWindow();
    SendMessage(MainWindow, MsgCommand, IDM_F2SPOT, 0);
    Pump();
}

// The design with its exit aperture nudged, alternately up and back, so that
// every iteration generates new mirrors.
TelescopeDesign Nudged(int i) {
    TelescopeDesign d = BuiltinDesign();
    d.exitAperture = (i % 2) ? 0.181 : 0.18;
    return d;
}

// The start-up build: parameters, tables, fan, meshes, bundles, centring.
void BM_StartupModelBuild(benchmark::State& state) {
    SetUpOnce();
    const int lanes = int(state.range(0));
    BuildRequest request;
    request.design = SelectedDesign;
    request.pattern = BundlePattern;
    request.lanes = lanes;
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildTelescopeModel(request).figures.initialZoomHalfWidth);
    // Leave a consistent model on screen for the next benchmark.
    BuildTelescopeModel(request);
    ShowDesign(BuiltinDesign());
}

// A changed figure to the finished frame.
void BM_LiveRegeneration(benchmark::State& state) {
    SetUpOnce();
    ModelBuild.lanes = int(state.range(0));
    int i = 0;
    for (auto _ : state) {
        const std::vector<std::string> messages = ShowDesign(Nudged(++i));
        glFinish();
        if (!messages.empty()) state.SkipWithError(messages.front().c_str());
    }
    ShowDesign(BuiltinDesign());
}

void Lanes(benchmark::internal::Benchmark* b) {
    b->ArgName("lanes")->Arg(1);
    if (HardwareThreads() > 1) b->Arg(HardwareThreads());
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_StartupModelBuild)->Apply(Lanes);
BENCHMARK(BM_LiveRegeneration)->Apply(Lanes);

}  // namespace

BENCHMARK_MAIN();
