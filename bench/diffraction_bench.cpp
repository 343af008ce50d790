// The diffraction figures of one field as the analysis will compute them on
// every redraw: the PSF of a 64 x 64 and of a 256 x 256 pupil (default
// padding 4), one Zernike fit of 37 terms, the MTF curves and the encircled
// energy, on a pupil with a central obscuration and a little coma and
// defocus. After the runs it prints each against the 64-sample PSF and
// against one fit.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "bench/ratio_reporter.h"
#include "diffraction/encircled_energy.h"
#include "diffraction/mtf.h"
#include "diffraction/psf.h"
#include "diffraction/zernike.h"

namespace {

// 0.08 wave of coma along y and 0.05 of defocus over an annulus of ratio 0.3.
PupilGrid AberratedPupil(int samples) {
    PupilGrid grid = CircularPupil(samples, 0.3);
    for (int j = 0; j < samples; ++j) {
        for (int i = 0; i < samples; ++i) {
            double& w = grid.opdWaves[j * samples + i];
            if (!IsLit(w)) continue;
            const double x = PupilCoordinate(grid, i), y = PupilCoordinate(grid, j);
            const double r2 = x * x + y * y;
            w = 0.08 * (3.0 * r2 - 2.0) * y + 0.05 * r2;
        }
    }
    return grid;
}

void BM_Psf(benchmark::State& state) {
    const PupilGrid grid = AberratedPupil(static_cast<int>(state.range(0)));
    ComputePsf(grid);  // the plan is made once per size, outside the timing
    for (auto _ : state) benchmark::DoNotOptimize(ComputePsf(grid).strehl);
}
BENCHMARK(BM_Psf)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ZernikeFit(benchmark::State& state) {
    const PupilGrid grid = AberratedPupil(64);
    for (auto _ : state) benchmark::DoNotOptimize(FitZernike(grid, 37).residualRmsWaves);
}
BENCHMARK(BM_ZernikeFit)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Mtf(benchmark::State& state) {
    const PupilGrid grid = AberratedPupil(64);
    for (auto _ : state) benchmark::DoNotOptimize(ComputeMtf(grid).tangential.data());
}
BENCHMARK(BM_Mtf)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EncircledEnergy(benchmark::State& state) {
    const Psf psf = ComputePsf(AberratedPupil(64));
    for (auto _ : state) benchmark::DoNotOptimize(DiffractionEncircledEnergy(psf).r80);
}
BENCHMARK(BM_EncircledEnergy)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios("BM_Psf/64/real_time", "the PSF of 64 samples", 3);
    reporter.PrintRatios("BM_ZernikeFit/real_time", "one Zernike fit", 3);
    benchmark::Shutdown();
    return 0;
}
