// The start-up computation against the cost of its traces and against
// itself: the whole model build (fan, meshes, bundles, skew tracing,
// centring) sequentially and on 2, 4, 8 and 16 lanes, with the literal
// downward scan of the reference look-up and with the literal scan of the
// first guess, and the two first guesses on their own. After the runs it
// prints the ratios of one run, with the machine's core count: wall and
// process CPU time of each lane count against the sequential build, the
// scans against their replacements, and the sequential start-up time over
// (its TraceRay calls x one trace).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "model/first_guess.h"
#include "model/ray_tables.h"
#include "model/ray_tracer.h"
#include "model/records.h"
#include "model/trace_log.h"
#include "model/worker_pool.h"
#include "pipeline/model_build.h"
#include "pipeline/startup.h"

namespace {

bool modelBuilt = false;
long long startupTraceCalls = 0;

// The searches are chosen after ResetModelState, which returns them to bisection.
void RunStartup(int lanes, ReferenceSearch reference = ReferenceSearch::Bisection,
                FirstGuessSearch firstGuess = FirstGuessSearch::Bisection, bool centre = true) {
    ResetModelState();
    ReferenceSearchMode = reference;
    FirstGuessSearchMode = firstGuess;
    BuildRequest request;
    request.lanes = lanes;
    request.centreScene = centre;
    benchmark::DoNotOptimize(BuildTelescopeModel(request).figures.initialZoomHalfWidth);
    ReferenceSearchMode = ReferenceSearch::Bisection;
    FirstGuessSearchMode = FirstGuessSearch::Bisection;
    modelBuilt = true;
    startupTraceCalls = 0;
    for (long long calls : Trace.traceRayCalls) startupTraceCalls += calls;
}

void BM_Startup(benchmark::State& state) {
    const int lanes = static_cast<int>(state.range(0));
    for (auto _ : state) RunStartup(lanes);
    state.counters["traceCalls"] = static_cast<double>(startupTraceCalls);
}
BENCHMARK(BM_Startup)
    ->ArgName("lanes")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

void BM_StartupLiteralReferenceScan(benchmark::State& state) {
    for (auto _ : state) RunStartup(1, ReferenceSearch::DownwardScan);
}
BENCHMARK(BM_StartupLiteralReferenceScan)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartupLiteralFirstGuessScan(benchmark::State& state) {
    for (auto _ : state) RunStartup(1, ReferenceSearch::Bisection, FirstGuessSearch::Scan);
}
BENCHMARK(BM_StartupLiteralFirstGuessScan)->Unit(benchmark::kMillisecond)->UseRealTime();

// One first guess on each mirror for radii across the fan, by each search.
void BM_FirstGuess(benchmark::State& state, FirstGuessSearch search) {
    // In model coordinates, where the column was made from the fan.
    RunStartup(1, ReferenceSearch::Bisection, FirstGuessSearch::Bisection, false);
    FirstGuessSearchMode = search;
    double rho = 0;
    for (auto _ : state) {
        for (int s = 1; s <= 4; ++s) benchmark::DoNotOptimize(FirstGuessHeight(s, rho));
        rho = rho < 0.3 ? rho + 0.00137 : 0;
    }
    FirstGuessSearchMode = FirstGuessSearch::Bisection;
}
BENCHMARK_CAPTURE(BM_FirstGuess, Bisection, FirstGuessSearch::Bisection)
    ->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(BM_FirstGuess, Scan, FirstGuessSearch::Scan)->Unit(benchmark::kNanosecond);

// One full trace, entrance to F2, of a ray off the axis and off the meridian.
void BM_LookupTrace(benchmark::State& state) {
    if (!modelBuilt) RunStartup(1);
    RayRecord ray{};
    for (auto _ : state) {
        ray.stages[0].position = {0.07, -0.09, 0};
        benchmark::DoNotOptimize(TraceRay(&ray, 0, 5, 0, 0));
    }
}
BENCHMARK(BM_LookupTrace)->Unit(benchmark::kNanosecond);

// Keeps each run's wall and CPU time per iteration, in seconds.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
            wall[run.benchmark_name()] = run.GetAdjustedRealTime() / unit;
            cpu[run.benchmark_name()] = run.GetAdjustedCPUTime() / unit;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    bool Has(const std::string& name) const { return wall.count(name) > 0; }
    std::map<std::string, double> wall, cpu;
};

void PrintRatios(const RatioReporter& r) {
    std::printf("\nratios within this run, %d cores:\n", HardwareThreads());
    const std::string sequential = "BM_Startup/lanes:1/process_time/real_time";
    if (r.Has(sequential)) {
        for (int lanes : {2, 4, 8, 16}) {
            const std::string name =
                "BM_Startup/lanes:" + std::to_string(lanes) + "/process_time/real_time";
            if (!r.Has(name)) continue;
            std::printf("  model build, %2d lanes / sequential: wall %.3f, CPU %.3f\n", lanes,
                        r.wall.at(name) / r.wall.at(sequential),
                        r.cpu.at(name) / r.cpu.at(sequential));
        }
    }
    const std::string scan = "BM_StartupLiteralReferenceScan/real_time";
    if (r.Has(sequential) && r.Has(scan))
        std::printf("  sequential build, literal reference scan / bisection: %.2f\n",
                    r.wall.at(scan) / r.wall.at(sequential));
    const std::string guessScan = "BM_StartupLiteralFirstGuessScan/real_time";
    if (r.Has(sequential) && r.Has(guessScan))
        std::printf("  sequential build, literal first-guess scan / column: %.2f\n",
                    r.wall.at(guessScan) / r.wall.at(sequential));
    if (r.Has("BM_FirstGuess/Scan") && r.Has("BM_FirstGuess/Bisection"))
        std::printf("  one first guess, scan / column: %.1f\n",
                    r.wall.at("BM_FirstGuess/Scan") / r.wall.at("BM_FirstGuess/Bisection"));
    if (r.Has(sequential) && r.Has("BM_LookupTrace"))
        std::printf("  sequential start-up / (%lld traces x one trace): %.3f\n", startupTraceCalls,
                    r.wall.at(sequential) /
                        (static_cast<double>(startupTraceCalls) * r.wall.at("BM_LookupTrace")));
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatios(reporter);
    benchmark::Shutdown();
    return 0;
}
