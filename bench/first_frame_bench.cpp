// Process start to first frame: the real viewer launched in a private Xvfb
// (software GL), as it starts by default (the model built early, on every
// core) and with its model built sequentially at window creation, the two
// runs interleaved. The screen is watched through a band of four rows across
// the main window, read straight from the X server every millisecond (a few
// tens of microseconds a read), so watching does not slow the program; the
// viewer's own marks of its start-up steps give the split. Prints min and
// median of each and the ratio of the medians, with the core count. A third
// series launches a bare Qt GL window of the same size and format (bare_gl_window):
// the floor that Qt, the X server and the GL driver set on this machine.
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "xharness/x_grab.h"
#include "xharness/x_session.h"

namespace {

long long MonotonicNanoseconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The main window sits at (30, 10) and is 1000 x 1000 on the 1280 x 1024
// screen; 400 rows down the primary's red wireframe crosses it.
constexpr int kBandX = 30, kBandY = 410, kBandWidth = 1000, kBandHeight = 4;

// Red pixels (the primary's wireframe) in the band.
int RedPixelsInBand() {
    return CountColour(GrabScreenRect({kBandX, kBandY, kBandWidth, kBandHeight}), 255, 0, 0, 24);
}

struct Run {
    double firstFrameMs = -1;               // launch to red in the band
    std::map<std::string, double> stepsMs;  // launch to each of the viewer's marks
};

std::map<std::string, double> ReadTimeline(const std::string& path, long long launch) {
    std::map<std::string, double> steps;
    std::ifstream in(path);
    std::string name;
    long long at;
    while (in >> name >> at) steps[name] = (at - launch) / 1e6;
    return steps;
}

enum class Launch { Default, SequentialLate, BareWindow };

Run LaunchOnce(Launch launchWhat, int index) {
    const std::string timeline =
        "/tmp/catoptrix-first-frame-" + std::to_string(getpid()) + "-" + std::to_string(index);
    std::remove(timeline.c_str());
    setenv("CATOPTRIX_STARTUP_TIMELINE", timeline.c_str(), 1);
    if (launchWhat == Launch::SequentialLate) {
        setenv("CATOPTRIX_THREADS", "1", 1);
        setenv("CATOPTRIX_MODEL_START", "late", 1);
    } else {
        unsetenv("CATOPTRIX_THREADS");
        unsetenv("CATOPTRIX_MODEL_START");
    }
    Run run;
    const long long launch = MonotonicNanoseconds();
    const pid_t viewer =
        LaunchProgram(launchWhat == Launch::BareWindow ? CATOPTRIX_BARE_WINDOW : CATOPTRIX_VIEWER);
    while (IsRunning(viewer) && MonotonicNanoseconds() - launch < 60000000000LL) {
        if (RedPixelsInBand() >= 3) {
            run.firstFrameMs = (MonotonicNanoseconds() - launch) / 1e6;
            break;
        }
        usleep(1000);
    }
    // The marks are written right after the first swap.
    for (int wait = 0; wait < 2000 && access(timeline.c_str(), F_OK) != 0; ++wait) usleep(1000);
    run.stepsMs = ReadTimeline(timeline, launch);
    KillProgram(viewer);
    std::remove(timeline.c_str());
    // The next run is timed from red in the band: wait until the server has
    // taken this run's window off the screen.
    PollUntil([] { return RedPixelsInBand() < 3; }, 10);
    return run;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]));
}
double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

const char* const kSteps[] = {"main",         "model-started", "platform",
                              "model-wait",   "model-built",   "window-created",
                              "window-shown", "gl-context",    "first-frame"};

void PrintRuns(const char* title, const std::vector<Run>& runs) {
    std::vector<double> screen;
    for (const Run& r : runs) screen.push_back(r.firstFrameMs);
    std::printf("%s: first frame on screen min %.1f ms, median %.1f ms\n", title, Min(screen),
                Median(screen));
    std::printf("  median time from launch to each mark of the viewer:\n");
    for (const char* step : kSteps) {
        std::vector<double> at;
        for (const Run& r : runs)
            if (r.stepsMs.count(step)) at.push_back(r.stepsMs.at(step));
        if (!at.empty()) std::printf("    %-15s %7.1f ms\n", step, Median(at));
    }
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 9;
    if (argc > 1) runs = std::max(1, std::atoi(argv[1]));
    XSession session;
    if (!StartXSession(&session, false)) {
        std::fprintf(stderr, "first_frame_bench: cannot start Xvfb\n");
        return 1;
    }
    long long readNs = MonotonicNanoseconds();
    for (int i = 0; i < 100; ++i) RedPixelsInBand();
    readNs = (MonotonicNanoseconds() - readNs) / 100;

    std::vector<Run> early, late, bare;
    bool failed = false;
    for (int i = 0; i < runs && !failed; ++i) {
        early.push_back(LaunchOnce(Launch::Default, 3 * i));
        late.push_back(LaunchOnce(Launch::SequentialLate, 3 * i + 1));
        bare.push_back(LaunchOnce(Launch::BareWindow, 3 * i + 2));
        failed = early.back().firstFrameMs < 0 || late.back().firstFrameMs < 0 ||
                 bare.back().firstFrameMs < 0;
    }
    StopXSession(&session);
    if (failed) {
        std::fprintf(stderr, "first_frame_bench: the viewer showed no picture\n");
        return 1;
    }

    cpu_set_t allowed;
    const int cores = sched_getaffinity(0, sizeof allowed, &allowed) == 0
                          ? CPU_COUNT(&allowed)
                          : static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("%d runs of each, interleaved; %d cores; one read of the band %.0f us\n", runs,
                cores, readNs / 1e3);
    PrintRuns("model early, every core (default)", early);
    PrintRuns("model sequential, at window creation", late);
    PrintRuns("bare Qt GL window of the same size and format (the floor)", bare);
    std::vector<double> a, b, c;
    for (const Run& r : early) a.push_back(r.firstFrameMs);
    for (const Run& r : late) b.push_back(r.firstFrameMs);
    for (const Run& r : bare) c.push_back(r.firstFrameMs);
    std::printf("first frame, default / sequential and late: median %.3f, min %.3f\n",
                Median(a) / Median(b), Min(a) / Min(b));
    std::printf("first frame, bare window / sequential and late: median %.3f, min %.3f\n",
                Median(c) / Median(b), Min(c) / Min(b));
    std::printf("default above the bare window: median %.1f ms, min %.1f ms\n",
                Median(a) - Median(c), Min(a) - Min(c));
    return 0;
}
