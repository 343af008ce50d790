// The marks are atomics set once each (the model build marks from its own
// thread); the file is written whole, once, after the first swap.
#include "app/startup_timeline.h"

#include <time.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* kStepNames[kStartupStepCount] = {
    "main",           "model-started", "model-built", "platform",   "model-wait",
    "window-created", "window-shown",  "gl-context",  "first-frame"};

std::atomic<long long> marks[kStartupStepCount];
std::string timelinePath;
std::atomic<bool> written{false};

long long MonotonicNanoseconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

}  // namespace

void StartStartupTimeline() {
    if (const char* path = std::getenv("CATOPTRIX_STARTUP_TIMELINE")) timelinePath = path;
}

void MarkStartupStep(StartupStep step) {
    long long unset = 0;
    marks[static_cast<int>(step)].compare_exchange_strong(unset, MonotonicNanoseconds());
}

void WriteStartupTimeline() {
    if (timelinePath.empty() || written.exchange(true)) return;
    // Written whole under another name and renamed, so a reader never sees half.
    const std::string partial = timelinePath + ".partial";
    FILE* file = std::fopen(partial.c_str(), "w");
    if (!file) return;
    for (int i = 0; i < kStartupStepCount; ++i) {
        const long long at = marks[i].load();
        if (at != 0) std::fprintf(file, "%s %lld\n", kStepNames[i], at);
    }
    const bool complete = std::fclose(file) == 0;
    if (complete) std::rename(partial.c_str(), timelinePath.c_str());
}
