// The console reporter of the benchmarks that compare: it keeps the mean real
// time of every benchmark of the run and, at the end, prints each against one
// of them (the baseline), so a figure reads as a ratio within one run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    explicit RatioReporter(std::string baseline, std::string what)
        : baseline_(std::move(baseline)), what_(std::move(what)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Iteration)
                times_[r.benchmark_name()] = r.GetAdjustedRealTime();
        }
    }

    // Each benchmark's time over the baseline's.
    void PrintRatios() const {
        const auto base = times_.find(baseline_);
        if (base == times_.end()) return;
        std::printf("\nagainst %s (%.1f ms):\n", what_.c_str(), base->second);
        for (const auto& [name, time] : times_) {
            if (name != base->first)
                std::printf("  %-34s %.4f\n", name.c_str(), time / base->second);
        }
    }

    // The mean real time of a benchmark in its unit, or 0 when it did not run.
    double TimeOf(const std::string& name) const {
        const auto t = times_.find(name);
        return t == times_.end() ? 0.0 : t->second;
    }

  private:
    std::string baseline_, what_;
    std::map<std::string, double> times_;
};
