// The design search's evaluations against one start-up build, in one run: the
// sequential start-up build of the built-in design (the unit), and one
// evaluation of the search (a generated longer relay, its shadow measured,
// its scene centred, its F2 spots judged) on one lane and on every core; and
// the same evaluation judged by the wavefront merits, whose dense pupils
// (32 and 48 points a side) are traced after the build.
// Each evaluation's line gives the evaluations per second; after the runs it
// prints each against the start-up.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/ratio_reporter.h"
#include "design/design_file.h"
#include "model/worker_pool.h"
#include "optimise/design_search.h"
#include "pipeline/model_build.h"

namespace {

void BM_StartupBuild(benchmark::State& state) {
    BuildRequest request;
    request.tones = BuildTones::Mute;
    for (auto _ : state) benchmark::DoNotOptimize(BuildTelescopeModel(request).ok);
}
BENCHMARK(BM_StartupBuild)->Unit(benchmark::kMillisecond)->UseRealTime();

SearchProblem LongRelayProblem(int lanes, const MeritSettings& merit = {}) {
    DesignFile relay;
    std::string error;
    if (!ReadDesignFile(CATOPTRIX_DESIGNS_DIR "/long-relay.toml", relay, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    SearchProblem problem;
    problem.start = relay.design;
    problem.free = {{"quaternary_z", 1.16, 1.19, 1.17}};
    if (!MakeMerit(merit, &problem.merit, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    problem.lanes = lanes;
    return problem;
}

// Alternate positions of the quaternary, so that every evaluation generates
// new mirrors.
void EvaluateAlternately(benchmark::State& state, const SearchProblem& problem) {
    int i = 0;
    for (auto _ : state) {
        const Evaluation e = EvaluateDesign(problem, {(++i % 2) ? 1.178 : 1.17});
        if (!e.feasible) state.SkipWithError(e.refusal.c_str());
    }
    state.counters["evaluations"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Evaluation(benchmark::State& state) {
    EvaluateAlternately(state, LongRelayProblem(int(state.range(0))));
}
BENCHMARK(BM_Evaluation)
    ->ArgName("lanes")
    ->Arg(1)
    ->Arg(HardwareThreads())
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The wavefront merits over the whole field at F2: merit 0 rms_wavefront,
// 1 strehl (one field), each on a pupil of `pupil` a side.
void BM_WavefrontEvaluation(benchmark::State& state) {
    MeritSettings merit;
    merit.kind = state.range(1) == 0 ? "rms_wavefront" : "strehl";
    merit.pupilSamples = int(state.range(2));
    EvaluateAlternately(state, LongRelayProblem(int(state.range(0)), merit));
}
BENCHMARK(BM_WavefrontEvaluation)
    ->ArgNames({"lanes", "merit", "pupil"})
    ->ArgsProduct({{1, HardwareThreads()}, {0, 1}, {32, 48}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios("BM_StartupBuild/real_time", "one sequential start-up build", 4);
    benchmark::Shutdown();
    return 0;
}
