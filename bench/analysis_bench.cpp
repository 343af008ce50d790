// The spot analysis against the start-up computation it analyses, in one run:
// the sequential start-up (model build and centring), the statistics on the
// nominal planes, the default through-focus sweep of both foci (41 planes per
// focus and bundle, best planes refined), and the figures drawn to PNG. After
// the runs it prints each against the start-up; the goal for the default
// sweep is under a tenth. Then the start-up on every core and the wavefront
// analysis on one lane and on all (Arg 0), whose goal is within twice the
// start-up on every core.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "analysis/cairo_canvas.h"
#include "analysis/report_figures.h"
#include "analysis/spot_analysis.h"
#include "analysis/wavefront_assembly.h"
#include "bench/ratio_reporter.h"
#include "model/ray_tables.h"
#include "model/records.h"
#include "model/telescope_design.h"
#include "model/worker_pool.h"
#include "pipeline/model_build.h"
#include "pipeline/scene.h"

namespace {

bool modelBuilt = false;
Scene scene{};

void BuildStartUpModel() {
    benchmark::DoNotOptimize(BuildTelescopeModel(BuildRequest{}).figures.initialZoomHalfWidth);
    scene = ModelScene();
    modelBuilt = true;
}

void EnsureModel() {
    if (!modelBuilt) BuildStartUpModel();
}

void BM_Startup(benchmark::State& state) {
    for (auto _ : state) BuildStartUpModel();
}
BENCHMARK(BM_Startup)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NominalStatistics(benchmark::State& state) {
    EnsureModel();
    for (auto _ : state) benchmark::DoNotOptimize(AnalyseSpots(scene, SweepRequest{}));
}
BENCHMARK(BM_NominalStatistics)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ThroughFocus(benchmark::State& state) {
    EnsureModel();
    SweepRequest sweep;
    sweep.enabled = true;
    for (auto _ : state) benchmark::DoNotOptimize(AnalyseSpots(scene, sweep));
}
BENCHMARK(BM_ThroughFocus)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every figure of --png (without the viewer's windows), drawn and encoded.
void BM_FiguresToPng(benchmark::State& state) {
    EnsureModel();
    SweepRequest sweep;
    sweep.enabled = true;
    const SpotAnalysis spots = AnalyseSpots(scene, sweep);
    const std::vector<NamedFigure> figures =
        ReportFigures(BuiltinDesignLabel(), scene, spots, ReportUnits{});
    char folder[] = "/tmp/analysis-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = std::string(folder) + "/figure.png";
    std::string error;
    for (auto _ : state) {
        for (const NamedFigure& f : figures) {
            if (!WritePngFigure(path, f.page, &error)) state.SkipWithError(error.c_str());
        }
    }
    std::remove(path.c_str());
    rmdir(folder);
}
BENCHMARK(BM_FiguresToPng)->Unit(benchmark::kMillisecond)->UseRealTime();

// The start-up on every core, the reference of the wavefront analysis's goal.
void BM_StartupAllCores(benchmark::State& state) {
    BuildRequest request;
    request.lanes = HardwareThreads();
    for (auto _ : state) {
        benchmark::DoNotOptimize(BuildTelescopeModel(request).figures.initialZoomHalfWidth);
        scene = ModelScene();
        modelBuilt = true;
    }
}
BENCHMARK(BM_StartupAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole wavefront analysis of --wavefront (64 × 64 pupil, both foci,
// every field, through focus on the sweep's 41 planes) on 1 lane and on all:
// the goal is within twice the start-up on all cores.
void BM_Wavefront(benchmark::State& state) {
    EnsureModel();
    SweepRequest sweep;
    sweep.enabled = true;
    const SpotAnalysis spots = AnalyseSpots(scene, sweep);
    WavefrontRequest request;
    request.wavelength = WavelengthInRadii(kBuiltinWavelengthNm, kBuiltinRadiusMm);
    request.wavelengthNm = kBuiltinWavelengthNm;
    request.scaleMm = kBuiltinRadiusMm;
    request.lanes = state.range(0) == 0 ? HardwareThreads() : static_cast<int>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(AnalyseWavefront(spots, request).focus[1].obscuration);
    }
}
BENCHMARK(BM_Wavefront)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios("BM_Startup/real_time", "the sequential start-up", 4);
    std::printf(
        "\nthe wavefront analysis on every core against the start-up on every core: "
        "%.2f (goal: at most 2)\n",
        reporter.Ratio("BM_Wavefront/0/real_time", "BM_StartupAllCores/real_time"));
    benchmark::Shutdown();
    return 0;
}
