// One frame of the 3D view (DrawScene) on the headless backend's 1000 x 1000
// window with the real model: mirrors with and without the black faces, and
// with the start-up rays or all rays (F3 and F4) shown.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>

#include "model/records.h"
#include "pipeline/model_build.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "view3d/camera.h"
#include "view3d/scene_drawing.h"

namespace {

DeviceContext BenchDC = nullptr;

// The frame is finished before the clock stops.
void SwapAndFinish() {
    SwapBuffers(BenchDC);
    glFinish();
}

// The model, the window and its context, the GL state and camera of the main window.
void SetUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    if (!StartPlatform()) {
        std::fprintf(stderr, "no headless platform: %s\n", PlatformError());
        std::exit(1);
    }
    RegisterWindowClass({"DrawSceneBench", DefaultWindowProcedure, 0, ""});
    WindowHandle window =
        CreateWindow(0, "DrawSceneBench", "DrawScene", StyleVisible, 0, 0, 1000, 1000);
    ResizeHeadlessWindow(window, 1000, 1000);
    BenchDC = GetDC(window);
    const PixelFormatDescriptor format = ScenePixelFormat();
    SetPixelFormat(BenchDC, ChoosePixelFormat(BenchDC, format), format);
    MakeCurrent(BenchDC, CreateGLContext(BenchDC));

    SetStartUpView(BuildTelescopeModel(BuildRequest{}).figures.initialZoomHalfWidth);
    View.aspect = 1.0;
    ApplySceneGLState();
    SetViewProjection(View.zoomHalfWidth);
    glLoadMatrixd(View.viewMatrix);
    SetSceneBufferSwap(SwapAndFinish);
}

// Arguments: FillMirrors (0, 1), all rays (0: the start-up flags, 1: F3 and F4).
void BM_DrawScene(benchmark::State& state) {
    SetUpOnce();
    FillMirrors = int(state.range(0));
    ShowNormals = 0;
    FirstRaySegment = state.range(1) ? 0 : 4;
    LastRaySegment = state.range(1) ? 4 : -1;
    for (auto _ : state) DrawScene();
}
BENCHMARK(BM_DrawScene)
    ->ArgNames({"fill", "allRays"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)  // reported as mean, median and spread over the repetitions
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
