// The start-up computation against the cost of its traces: the whole model
// build (fan, meshes, bundles, skew tracing, centring) with the bisection
// look-up and with the literal downward scan, and one lookup-mode trace.
// After the runs it prints the start-up time over (its TraceRay calls x one
// trace), the figure the start-up is held to (at most 1.3).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "app/model_startup.h"
#include "model/ray_tables.h"
#include "model/ray_tracer.h"
#include "model/records.h"
#include "model/trace_log.h"
#include "view3d/fit_scene.h"

namespace {

bool modelBuilt = false;
long long startupTraceCalls = 0;

void RunStartup() {
    if (modelBuilt) ReleaseRayTables();
    ResetTraceLog();
    BundlePattern = 2;
    BuildOpticalModel();
    benchmark::DoNotOptimize(FitScene());
    modelBuilt = true;
    startupTraceCalls = 0;
    for (long long calls : Trace.traceRayCalls) startupTraceCalls += calls;
}

void BM_Startup(benchmark::State& state, ReferenceSearch search) {
    ReferenceSearchMode = search;
    for (auto _ : state) RunStartup();
    ReferenceSearchMode = ReferenceSearch::Bisection;
    state.counters["traceCalls"] = static_cast<double>(startupTraceCalls);
}
BENCHMARK_CAPTURE(BM_Startup, Bisection, ReferenceSearch::Bisection)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Startup, LiteralScan, ReferenceSearch::DownwardScan)
    ->Unit(benchmark::kMillisecond);

// One full trace, entrance to F2, of a ray off the axis and off the meridian.
void BM_LookupTrace(benchmark::State& state) {
    if (!modelBuilt) RunStartup();
    RayRecord ray{};
    for (auto _ : state) {
        ray.stages[0].position = {0.07, -0.09, 0};
        benchmark::DoNotOptimize(TraceRay(&ray, 0, 5, 0, 0));
    }
}
BENCHMARK(BM_LookupTrace)->Unit(benchmark::kNanosecond);

// Keeps each run's time per iteration so the ratio can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            seconds[run.benchmark_name()] =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto startup = reporter.seconds.find("BM_Startup/Bisection");
    const auto scan = reporter.seconds.find("BM_Startup/LiteralScan");
    const auto trace = reporter.seconds.find("BM_LookupTrace");
    if (startup != reporter.seconds.end() && trace != reporter.seconds.end()) {
        std::printf("start-up / (%lld traces x one trace) = %.3f\n", startupTraceCalls,
                    startup->second / (static_cast<double>(startupTraceCalls) * trace->second));
    }
    if (startup != reporter.seconds.end() && scan != reporter.seconds.end()) {
        std::printf("literal scan / bisection start-up = %.2f\n", scan->second / startup->second);
    }
    benchmark::Shutdown();
    return 0;
}
