// The analysis rays against the start-up computation, in one run: the model
// build on one lane and on every core, the dense pupil (64 x 64 over the
// entrance aperture, the five fields, both foci) on the same lanes, and one
// ray through the mirrors by the analysis tracer against the start-up's hit
// search. After the runs it prints the ratios; the goal for the dense pupil
// on every core is well under the start-up build, so that the whole
// wavefront analysis stays within twice the build.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "bench/startup_lanes.h"
#include "model/field_bundles.h"
#include "model/ray_tables.h"
#include "model/records.h"
#include "model/skew_tracer.h"
#include "model/worker_pool.h"
#include "pipeline/model_build.h"
#include "raytrace/wavefront.h"

namespace {

constexpr double kWavelength = 2.5e-6;  // 550 nm at R = 220 mm
constexpr int kPupilSamples = 64;

void BM_DensePupil(benchmark::State& state) {
    BuildModel(HardwareThreads());
    const AnalysisOptics optics = AnalysisOptics::FromModel(Model);
    const int lanes = LanesOf(state);
    for (auto _ : state) {
        for (int c = 0; c < kFieldBundleCount; ++c) {
            const FieldSpec f = FieldOfBundle(c);
            for (int focus = 1; focus <= 2; ++focus) {
                const double plane = focus == 1 ? Model.f1NominalZ : Model.f2NominalZ;
                benchmark::DoNotOptimize(DensePupil(optics, {f.thetaDegrees, f.azimuth}, focus,
                                                    plane, kPupilSamples, kWavelength, lanes)
                                             .reference);
            }
        }
    }
}
BENCHMARK(BM_DensePupil)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The 2′ field's rays (every one of them found by the search), in model
// coordinates, each traced from its start through the four mirrors.
std::vector<RayRecord> FieldRays() {
    BuildRequest request;
    request.tones = BuildTones::Mute;
    request.centreScene = false;
    BuildTelescopeModel(request);
    const RayTable& table = *ActiveFieldBundle(kFieldBundleCount - 1);
    std::vector<RayRecord> rays;
    for (int r = 0; r < table.count; ++r) {
        for (int j = 0; j < table.used; ++j) {
            if (table.rings[r][j].status != 0) rays.push_back(table.rings[r][j]);
        }
    }
    return rays;
}

void BM_HitSearchPerRay(benchmark::State& state) {
    const std::vector<RayRecord> rays = FieldRays();
    size_t k = 0;
    for (auto _ : state) {
        RayRecord ray = rays[k++ % rays.size()];
        TraceSkewRay(&ray, 0, 5);
        benchmark::DoNotOptimize(ray.stages[4].position);
    }
}
BENCHMARK(BM_HitSearchPerRay)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_AnalysisTracerPerRay(benchmark::State& state) {
    const std::vector<RayRecord> rays = FieldRays();
    const AnalysisOptics optics = AnalysisOptics::FromModel(Model);
    size_t k = 0;
    for (auto _ : state) {
        const Stage& start = rays[k++ % rays.size()].stages[0];
        benchmark::DoNotOptimize(optics.Trace(start.position, start.direction, 2).points[4]);
    }
}
BENCHMARK(BM_AnalysisTracerPerRay)->Unit(benchmark::kMicrosecond)->UseRealTime();

const std::vector<RatioReporter::RatioLine> kRatios = {
    {"dense pupil / start-up, one lane", "BM_DensePupil/1/real_time", "BM_Startup/1/real_time"},
    {"dense pupil / start-up, every core", "BM_DensePupil/0/real_time", "BM_Startup/0/real_time"},
    {"dense pupil, every core / one lane", "BM_DensePupil/0/real_time",
     "BM_DensePupil/1/real_time"},
    {"hit search / analysis tracer, per ray", "BM_HitSearchPerRay/real_time",
     "BM_AnalysisTracerPerRay/real_time"},
};

}  // namespace

int main(int argc, char** argv) { return RunWithRatios(argc, argv, kRatios, HardwareThreads()); }
