// The spot analysis against the start-up computation it analyses, in one run:
// the sequential start-up (model build and centring), the statistics on the
// nominal planes, the default through-focus sweep of both foci (41 planes per
// focus and bundle, best planes refined), and the figures drawn to PNG. After
// the runs it prints each against the start-up; the goal for the default
// sweep is under a tenth.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "analysis/cairo_canvas.h"
#include "analysis/report_figures.h"
#include "analysis/spot_analysis.h"
#include "model/ray_tables.h"
#include "model/records.h"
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

// Keeps the mean real time of every benchmark for the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Iteration)
                times_[r.benchmark_name()] = r.GetAdjustedRealTime();
        }
    }
    void PrintRatios() const {
        const auto startup = times_.find("BM_Startup/real_time");
        if (startup == times_.end()) return;
        std::printf("\nagainst the sequential start-up (%.1f ms):\n", startup->second);
        for (const auto& [name, time] : times_) {
            if (name != startup->first) {
                std::printf("  %-34s %.4f\n", name.c_str(), time / startup->second);
            }
        }
    }

  private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
