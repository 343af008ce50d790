// The viewer's Wavefront window after a moved plane, against the start-up
// build, in one run: the trace of every field at both foci on the moved
// planes on one lane and on every core, and the window's figure (both
// foci's OPD maps side by side) drawn into a PNG file of twice its points.
// After the runs it prints the ratios; a redraw is the trace and the drawing.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "analysis/cairo_canvas.h"
#include "analysis/stacked_figure.h"
#include "analysis/units.h"
#include "analysis/wavefront_figures.h"
#include "analysis/wavefront_on_planes.h"
#include "bench/ratio_reporter.h"
#include "bench/startup_lanes.h"
#include "model/worker_pool.h"
#include "pipeline/model_build.h"
#include "pipeline/scene.h"
#include "spot/through_focus.h"

namespace {

// F2 a sweep step further at each iteration, as a press of Down in the Spot
// Matrix moves it.
void BM_TraceOnMovedPlanes(benchmark::State& state) {
    BuildModel(HardwareThreads());
    const Scene scene = ModelScene();
    const int lanes = LanesOf(state);
    const double step = DefaultFocusSweep(2).step;
    int k = 0;
    for (auto _ : state) {
        const double offsets[2] = {0.0, (++k % 10) * step};
        benchmark::DoNotOptimize(
            AnalyseWavefrontOnPlanes(scene, ReportUnits{}, offsets, lanes).focus[1].fields);
    }
}
BENCHMARK(BM_TraceOnMovedPlanes)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawWindowFigure(benchmark::State& state) {
    BuildModel(HardwareThreads());
    const double offsets[2] = {0.0, DefaultFocusSweep(2).step};
    const WavefrontAnalysis w =
        AnalyseWavefrontOnPlanes(ModelScene(), ReportUnits{}, offsets, HardwareThreads());
    const std::string path = "/tmp/catoptrix-wavefront-bench-" + std::to_string(getpid()) + ".png";
    for (auto _ : state) {
        std::vector<FigurePage> maps;
        for (NamedFigure& f : WavefrontFigures(w, ReportUnits{}, "built-in")) {
            if (f.name == "opd-map-F1" || f.name == "opd-map-F2") maps.push_back(f.page);
        }
        std::string error;
        benchmark::DoNotOptimize(WritePngFigure(path, SideBySideFigure(maps), &error));
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_DrawWindowFigure)->Unit(benchmark::kMillisecond)->UseRealTime();

const std::vector<RatioReporter::RatioLine> kRatios = {
    {"trace on moved planes / start-up, one lane", "BM_TraceOnMovedPlanes/1/real_time",
     "BM_Startup/1/real_time"},
    {"trace on moved planes / start-up, every core", "BM_TraceOnMovedPlanes/0/real_time",
     "BM_Startup/0/real_time"},
    {"trace, every core / one lane", "BM_TraceOnMovedPlanes/0/real_time",
     "BM_TraceOnMovedPlanes/1/real_time"},
    {"figure drawn / trace on every core", "BM_DrawWindowFigure/real_time",
     "BM_TraceOnMovedPlanes/0/real_time"},
};

}  // namespace

int main(int argc, char** argv) { return RunWithRatios(argc, argv, kRatios, HardwareThreads()); }
