/*
 * Turns a search file into the problem the search runs on, and the outcome back into a design file
 * and lines of text. ProblemOf comes first; its problem must then accompany the outcome, because
 * the best x holds bare numbers that only the problem's free list ties to keys.
 */
#include "optimise/search_result.h"

#include <fmt/format.h>

namespace {

std::string MeritText(const Evaluation& e) {
    // A bare {} prints the shortest digits that read back to the same double, so the merit loses
    // nothing in text.
    return e.feasible ? fmt::format("{}", e.merit) : "none (" + e.refusal + ")";
}

std::string MethodText(const SearchMethod& m) {
    // An empty global method means the local one runs alone; otherwise the text reads like "direct
    // then bobyqa".
    if (m.global.empty()) return m.local;
    return fmt::format("{} then {}", m.global, m.local);
}

}  // namespace

SearchProblem ProblemOf(const SearchFile& file, int lanes) {
    SearchProblem problem;
    problem.start = file.start.design;
    problem.free = file.free;
    std::string unused;
    MakeMerit(file.merit, &problem.merit, &unused);
    problem.maxShadowFraction = file.maxShadowFraction;
    problem.method = file.method;
    problem.lanes = lanes;
    return problem;
}

std::vector<std::string> SearchSummary(const SearchFile& file, const SearchProblem& problem,
                                       const SearchOutcome& outcome) {
    std::vector<std::string> lines;
    lines.push_back(fmt::format("optimised from {}", file.startName));
    // x[i] belongs to free[i], so both must keep the same order and length.
    for (std::size_t i = 0; i < problem.free.size(); ++i) {
        const FreeParameter& p = problem.free[i];
        lines.push_back(fmt::format("  {} = {} (from {}, within [{}, {}])", p.key,
                                    outcome.best.x[i], p.start, p.lower, p.upper));
    }
    lines.push_back("merit: " + problem.merit.description);
    lines.push_back(fmt::format("merit before {}, after {}", MeritText(outcome.start),
                                MeritText(outcome.best)));
    // A limit of 1.0, the default, constrains nothing and gets no line; 0.25 prints as 25 %.
    if (problem.maxShadowFraction < 1.0) {
        lines.push_back(fmt::format("constraint: the quaternary shadows at most {} % of the light",
                                    100 * problem.maxShadowFraction));
    }
    lines.push_back(fmt::format("method {}, {} evaluations (at most {}), seed {}: {}",
                                MethodText(problem.method), outcome.evaluations,
                                problem.method.maxEvaluations, problem.method.seed,
                                outcome.stopReason));
    return lines;
}

DesignFile SearchResultFile(const SearchFile& file, const SearchProblem& problem,
                            const SearchOutcome& outcome) {
    // Copying the start keeps its name and notes; only the design is replaced.
    DesignFile result = file.start;
    result.design = DesignAt(problem, outcome.best.x);
    return result;
}
