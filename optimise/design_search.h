// The design search: a few figures of a design set free within bounds, every
// trial a real generated design (BuildTelescopeModel, its traces on the
// worker pool's lanes) judged by a merit, and NLopt's bounded derivative-free
// methods choosing the next trial. A design that fails its checks, has no
// merit or shadows more light than allowed is infeasible: it counts, and the
// search steps away from it.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "model/record_types.h"
#include "optimise/merit.h"

struct FreeParameter {
    std::string key;  // a design file's key: "quaternary_z"
    double lower, upper;
    double start;  // within [lower, upper]
};

struct SearchMethod {
    std::string global;  // "" (none), "direct" or "crs2": run first, over the bounds
    std::string local =
        "bobyqa";  // "bobyqa", "cobyla", "nelder-mead" or "subplex": from the best so far
    int maxEvaluations = 100;   // every trial build, the start's included
    int globalEvaluations = 0;  // of those, for the global method (0: half)
    unsigned seed = 1;          // NLopt's random numbers (CRS2's population, nothing else)
    double tolerance = 1e-6;    // relative change of the free figures that ends the local search
};

struct SearchProblem {
    TelescopeDesign start;
    std::vector<FreeParameter> free;
    Merit merit;
    double maxShadowFraction =
        1.0;  // the quaternary's shadow on the light the secondary lets through
    SearchMethod method;
    int lanes = 1;  // threads of each build; every count gives the same bits
};

// One trial design and what became of it.
struct Evaluation {
    std::vector<double> x;  // the free figures, in the order of SearchProblem::free
    bool feasible = false;
    double merit = 0.0;           // when feasible
    double shadowFraction = 0.0;  // when built
    std::string refusal;          // why it is infeasible, one line
};

struct SearchOutcome {
    Evaluation start, best;  // best is the start when nothing feasible beat it
    int evaluations = 0;
    bool cancelled = false;
    std::string stopReason;  // in a few words: "the figures settled", "32 evaluations", ...
};

// The start's figures with the free ones set to x.
TelescopeDesign DesignAt(const SearchProblem& problem, const std::vector<double>& x);

// Builds the design at x and judges it. Leaves that build as the model.
Evaluation EvaluateDesign(const SearchProblem& problem, const std::vector<double>& x);

// Called after every evaluation with the count so far, the evaluation and the
// best so far.
using SearchProgress =
    std::function<void(int evaluations, const Evaluation& last, const Evaluation& best)>;

// Evaluates the start, then runs the methods until they settle, the
// evaluations run out or *cancel becomes true (checked between evaluations).
// The same problem gives the same trials and the same bits every time,
// whatever the lanes.
SearchOutcome RunDesignSearch(const SearchProblem& problem, const SearchProgress& progress,
                              const std::atomic<bool>* cancel);

// The names SearchMethod takes, for messages and checks.
const std::vector<std::string>& LocalMethodNames();
const std::vector<std::string>& GlobalMethodNames();
