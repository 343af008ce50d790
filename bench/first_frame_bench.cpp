// Process start to first frame: the real viewer launched in a private Xvfb
// (software GL), timed until its first picture of the mirrors is on the screen.
// The screen is polled with screenshots, so the figure includes up to one
// screenshot's time of polling latency (reported separately).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "tests/gui/x_session.h"

namespace {

using Clock = std::chrono::steady_clock;

XSession session;

bool FirstFrameShown() {
    // The primary's wireframe is red; nothing else at start-up is.
    return CountColour(TakeScreenshot(""), 255, 0, 0, 24) > 200;
}

void BM_ScreenshotPoll(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(FirstFrameShown());
}

void BM_ProcessStartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const pid_t viewer = LaunchProgram(CATOPTRIX_VIEWER);
        bool shown = false;
        while (!shown && IsRunning(viewer) && Clock::now() - start < std::chrono::seconds(60))
            shown = FirstFrameShown();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        KillProgram(viewer);
        if (!shown) {
            state.SkipWithError("the viewer showed no picture");
            break;
        }
        state.SetIterationTime(seconds);
        Pause(0.3);  // let the server forget the window
    }
}

}  // namespace

BENCHMARK(BM_ScreenshotPoll)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ProcessStartToFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!StartXSession(&session, false)) {
        std::fprintf(stderr, "first_frame_bench: cannot start Xvfb\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    StopXSession(&session);
    benchmark::Shutdown();
    return 0;
}
