// A search runs for minutes: Ctrl+C ends it between two builds, and the best
// design found so far is written as a whole file, as at the search's end.
// Off a terminal each new best design is one line on standard error, so a
// log (or a script waiting for a first result) sees the search go on.
#include "tools/report_optimise.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>

#include <fmt/format.h>

#include "design/design_file.h"
#include "files/output_target.h"
#include "files/printable_text.h"
#include "model/ray_tables.h"
#include "optimise/design_search.h"
#include "optimise/search_file.h"
#include "optimise/search_result.h"
#include "tools/report_output.h"

namespace {

constexpr const char* kProgram = "catoptrix-report";

std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the SIGINT handler stores to it");

void Interrupt(int) { interrupted.store(true); }

// SIGINT asks the search to stop while this lives; the previous action comes
// back after it.
class InterruptStopsSearch {
  public:
    InterruptStopsSearch() {
        struct sigaction ours {};
        ours.sa_handler = Interrupt;
        sigemptyset(&ours.sa_mask);
        sigaction(SIGINT, &ours, &previous_);
    }
    ~InterruptStopsSearch() { sigaction(SIGINT, &previous_, nullptr); }

  private:
    struct sigaction previous_ {};
};

int Fail(const std::string& message, int code) {
    std::fprintf(stderr, "%s: %s\n", kProgram, PrintableText(message).c_str());
    return code;
}

}  // namespace

int RunDesignSearchReport(const ReportOptions& o) {
    SearchFile file;
    std::string error;
    if (!ReadSearchFile(o.optimiseFile, &file, &error)) return Fail(error, 2);
    const std::string problem = TargetProblem(file.resultPath);
    if (!problem.empty()) return Fail(o.optimiseFile + ": result: " + problem, 2);
    const SearchProblem search = ProblemOf(file, o.threads);

    const bool terminal = isatty(STDERR_FILENO);
    ProgressLine progress(o.quiet);
    std::string lastBest;
    const SearchProgress report = [&](int n, const Evaluation&, const Evaluation& best) {
        const std::string merit = best.feasible ? fmt::format("{}", best.merit) : "none yet";
        // The terminal's line is read at a glance; the log's lines are
        // the figures written into the result.
        progress.Step(fmt::format("evaluation {} of at most {}, best merit {} (Ctrl+C stops)", n,
                                  search.method.maxEvaluations,
                                  best.feasible ? fmt::format("{:.4g}", best.merit) : merit));
        if (terminal || o.quiet || !best.feasible || merit == lastBest) return;
        std::fprintf(stderr, "%s: evaluation %d: best merit %s\n", kProgram, n, merit.c_str());
        lastBest = merit;
    };
    SearchOutcome outcome;
    {
        InterruptStopsSearch stop;
        outcome = RunDesignSearch(search, report, &interrupted);
    }
    ReleaseRayTables();
    progress.Clear();
    if (!outcome.best.feasible) {
        return Fail(fmt::format("{}: no design of the search builds within its constraints ({} "
                                "evaluations; the start: {})",
                                o.optimiseFile, outcome.evaluations, outcome.start.refusal),
                    1);
    }
    const std::vector<std::string> summary = SearchSummary(file, search, outcome);
    std::vector<std::string> heading = {""};
    heading.insert(heading.end(), summary.begin(), summary.end());
    if (!WriteDesignFile(file.resultPath, SearchResultFile(file, search, outcome), error,
                         heading)) {
        return Fail(error, 1);
    }
    std::string text;
    for (const std::string& line : summary) text += line + "\n";
    text += "written to " + file.resultPath + "\n";
    if (!WriteStandardOutput(text, &error) || !CloseStandardOutput(&error)) return Fail(error, 1);
    return 0;
}
