// A console reporter that keeps each benchmark's mean real time, so that a
// benchmark program can print its runs as ratios to one of them at the end:
// speed is judged by ratios within one run, never by absolute times.
#pragma once

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Iteration)
                times_[r.benchmark_name()] = r.GetAdjustedRealTime();
        }
    }

    // Every other benchmark's time over that of `base` (a benchmark's full
    // name, "BM_Startup/real_time"), under "against <what> (t ms):", with
    // `digits` decimals. Nothing when `base` did not run.
    void PrintRatios(const std::string& base, const char* what, int digits) const {
        const auto found = times_.find(base);
        if (found == times_.end()) return;
        std::printf("\nagainst %s (%.3f ms):\n", what, found->second);
        for (const auto& [name, time] : times_) {
            if (name != found->first)
                std::printf("  %-34s %.*f\n", name.c_str(), digits, time / found->second);
        }
    }

    // One benchmark's time over another's (full names); NaN when either did
    // not run.
    double Ratio(const std::string& numerator, const std::string& denominator) const {
        const auto n = times_.find(numerator), d = times_.find(denominator);
        if (n == times_.end() || d == times_.end()) return NAN;
        return n->second / d->second;
    }

    // A named ratio: the time of `numerator` over that of `denominator`.
    struct RatioLine {
        const char* what;
        const char* numerator;
        const char* denominator;
    };
    // The lines under "ratios within this run (N cores):" with four
    // decimals; a line whose two benchmarks did not both run is left out.
    void PrintRatioLines(const std::vector<RatioLine>& lines, int cores) const {
        std::printf("\nratios within this run (%d cores):\n", cores);
        for (const RatioLine& l : lines) {
            const double ratio = Ratio(l.numerator, l.denominator);
            if (!std::isnan(ratio)) std::printf("  %-52s %.4f\n", l.what, ratio);
        }
    }

  private:
    std::map<std::string, double> times_;
};

// A benchmark program's main: runs the benchmarks asked for on the command
// line, then prints `ratios` over `cores` cores.
inline int RunWithRatios(int argc, char** argv, const std::vector<RatioReporter::RatioLine>& ratios,
                         int cores) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatioLines(ratios, cores);
    benchmark::Shutdown();
    return 0;
}
