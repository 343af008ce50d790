// A console reporter that also keeps the mean real time of every benchmark,
// so that a benchmark program can print its runs as ratios within one run.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RunTimesReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Iteration)
                times_[r.benchmark_name()] = r.GetAdjustedRealTime();
        }
    }
    // Real time by benchmark name ("BM_Startup/real_time"), in its own unit.
    const std::map<std::string, double>& Times() const { return times_; }

  private:
    std::map<std::string, double> times_;
};
