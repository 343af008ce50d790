// The design search's evaluations against one start-up build, in one run: the
// sequential start-up build of the built-in design (the unit), and one
// evaluation of the search (a generated longer relay, its shadow measured,
// its scene centred, its F2 spots judged) on one lane and on every core.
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

SearchProblem LongRelayProblem(int lanes) {
    DesignFile relay;
    std::string error;
    if (!ReadDesignFile(CATOPTRIX_DESIGNS_DIR "/long-relay.toml", relay, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    SearchProblem problem;
    problem.start = relay.design;
    problem.free = {{"quaternary_z", 1.16, 1.19, 1.17}};
    MakeMerit(MeritSettings{}, &problem.merit, &error);
    problem.lanes = lanes;
    return problem;
}

// Alternate positions of the quaternary, so that every evaluation generates
// new mirrors.
void BM_Evaluation(benchmark::State& state) {
    const SearchProblem problem = LongRelayProblem(int(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        const Evaluation e = EvaluateDesign(problem, {(++i % 2) ? 1.178 : 1.17});
        if (!e.feasible) state.SkipWithError(e.refusal.c_str());
    }
    state.counters["evaluations"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Evaluation)
    ->ArgName("lanes")
    ->Arg(1)
    ->Arg(HardwareThreads())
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
