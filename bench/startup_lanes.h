// The start-up build on a given number of lanes, the yardstick the analysis
// benchmarks measure themselves against within one run: BM_Startup takes 1
// for one lane and 0 for every core, as the benchmarks beside it do.
#pragma once

#include <benchmark/benchmark.h>

#include "model/worker_pool.h"
#include "pipeline/model_build.h"

inline void BuildModel(int lanes) {
    BuildRequest request;
    request.lanes = lanes;
    request.tones = BuildTones::Mute;
    benchmark::DoNotOptimize(BuildTelescopeModel(request).figures.initialZoomHalfWidth);
}

// A benchmark's lanes: its argument, 0 for every core.
inline int LanesOf(const benchmark::State& state) {
    return state.range(0) == 0 ? HardwareThreads() : static_cast<int>(state.range(0));
}

inline void BM_Startup(benchmark::State& state) {
    for (auto _ : state) BuildModel(LanesOf(state));
}
BENCHMARK(BM_Startup)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
