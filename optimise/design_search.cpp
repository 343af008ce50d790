/*
 * Searches for a better design by giving NLopt an objective that builds a whole model at each
 * trial. RunDesignSearch evaluates the start, then runs an optional global method and a local one
 * from the best point so far. Search::Run sets up each method and sends its calls through Trial,
 * which counts them, keeps the best and turns a refused design into a fixed penalty. One count
 * covers all stages. Trials overwrite the shared model, so afterwards it holds the last design
 * tried, which need not be the best.
 */
#include "optimise/design_search.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include <nlopt.hpp>

#include "design/design_file.h"
#include "design/quaternary_shadow.h"
#include "pipeline/model_build.h"
#include "pipeline/scene.h"

namespace {

// What NLopt sees of an infeasible trial: far above any merit, so every
// method steps back towards designs that build.
constexpr double kInfeasibleMerit = 1e6;

// A name not listed here falls through to BOBYQA without an error, so a name added to
// LocalMethodNames needs its own line here too.
nlopt::algorithm LocalAlgorithm(const std::string& name) {
    if (name == "cobyla") return nlopt::LN_COBYLA;
    if (name == "nelder-mead") return nlopt::LN_NELDERMEAD;
    if (name == "subplex") return nlopt::LN_SBPLX;
    return nlopt::LN_BOBYQA;
}

nlopt::algorithm GlobalAlgorithm(const std::string& name) {
    return name == "crs2" ? nlopt::GN_CRS2_LM : nlopt::GN_DIRECT_L;
}

// Strict comparison, so of two equal merits the earlier one stays. An infeasible design never
// wins, and a feasible one beats any infeasible one whatever its merit field holds.
bool Better(const Evaluation& a, const Evaluation& b) {
    return a.feasible && (!b.feasible || a.merit < b.merit);
}

// The search's state across NLopt's calls: the count, the best so far, the
// stop asked for from outside.
class Search {
  public:
    Search(const SearchProblem& problem, const SearchProgress& progress,
           const std::atomic<bool>* cancel)
        : problem_(problem), progress_(progress), cancel_(cancel) {}

    SearchOutcome outcome;

    bool Stopped() const {
        return outcome.evaluations >= problem_.method.maxEvaluations ||
               (cancel_ && cancel_->load());
    }

    double Trial(const std::vector<double>& x) {
        const Evaluation e = EvaluateDesign(problem_, x);
        // The first trial becomes start and best even when it is infeasible, so best.x holds a
        // full point for the local method to start from.
        if (outcome.evaluations == 0) outcome.start = outcome.best = e;
        ++outcome.evaluations;
        if (Better(e, outcome.best)) outcome.best = e;
        if (progress_) progress_(outcome.evaluations, e, outcome.best);
        return e.feasible ? e.merit : kInfeasibleMerit;
    }

    // One NLopt run from x over the bounds, with at most `budget` trials.
    void Run(nlopt::algorithm algorithm, std::vector<double> x, int budget) {
        if (budget <= 0 || Stopped()) return;
        const std::size_t n = problem_.free.size();
        nlopt::opt opt(algorithm, static_cast<unsigned>(n));
        std::vector<double> lower(n), upper(n), step(n);
        for (std::size_t i = 0; i < n; ++i) {
            lower[i] = problem_.free[i].lower;
            upper[i] = problem_.free[i].upper;
            // A tenth of each range as the first step: bounds 1.0 and 1.2 give 0.02.
            step[i] = 0.1 * (upper[i] - lower[i]);
        }
        opt.set_lower_bounds(lower);
        opt.set_upper_bounds(upper);
        opt.set_maxeval(budget);
        // Tolerance and first step go to the local methods only; a global run is left to its
        // budget or a stop.
        if (!IsGlobal(algorithm)) {
            opt.set_xtol_rel(problem_.method.tolerance);
            opt.set_initial_step(step);
        }
        // The objective reaches the optimiser through this pointer to call force_stop. It points
        // at a local object, so it is valid only while this call runs.
        running_ = &opt;
        opt.set_min_objective(
            [](unsigned n, const double* at, double*, void* data) {
                Search& search = *static_cast<Search*>(data);
                // Checked before the build, so a stop costs no further trial. force_stop makes
                // optimize throw forced_stop, and the value returned here is neither counted nor
                // recorded.
                if (search.Stopped()) {
                    search.running_->force_stop();
                    return kInfeasibleMerit;
                }
                return search.Trial(std::vector<double>(at, at + n));
            },
            this);
        double value = 0.0;
        // The final x and value are not used, since Trial has already kept the best. A forced stop
        // sets no reason because Reason works it out from the cancel flag and the count. A later
        // run that ends otherwise replaces the reason of an earlier one.
        try {
            const nlopt::result r = opt.optimize(x, value);
            if (r == nlopt::SUCCESS || r == nlopt::XTOL_REACHED || r == nlopt::FTOL_REACHED) {
                reason_ = "the figures settled";
            } else if (r == nlopt::MAXEVAL_REACHED) {
                reason_ = fmt::format("its {} evaluations", budget);
            }
        } catch (const nlopt::forced_stop&) {
        } catch (const nlopt::roundoff_limited&) {
            reason_ = "rounding limits the search";
        } catch (const std::exception& e) {
            reason_ = fmt::format("the method stopped: {}", e.what());
        }
    }

    // Cancellation takes precedence over the spent count, and both over what the last method
    // reported.
    std::string Reason() const {
        if (cancel_ && cancel_->load()) return "cancelled";
        if (outcome.evaluations >= problem_.method.maxEvaluations) {
            return fmt::format("{} evaluations", outcome.evaluations);
        }
        return reason_.empty() ? "the method ended" : reason_;
    }

  private:
    static bool IsGlobal(nlopt::algorithm a) {
        return a == nlopt::GN_DIRECT_L || a == nlopt::GN_CRS2_LM;
    }

    const SearchProblem& problem_;
    const SearchProgress& progress_;
    const std::atomic<bool>* cancel_;
    std::string reason_;
    nlopt::opt* running_ = nullptr;
};

}  // namespace

// Needs one value in x for each free figure, in the same order, and keys that DesignNumber knows,
// because the pointer it returns is written through directly.
TelescopeDesign DesignAt(const SearchProblem& problem, const std::vector<double>& x) {
    TelescopeDesign d = problem.start;
    for (std::size_t i = 0; i < problem.free.size(); ++i)
        *DesignNumber(d, problem.free[i].key) = x[i];
    return d;
}

Evaluation EvaluateDesign(const SearchProblem& problem, const std::vector<double>& x) {
    Evaluation e;
    e.x = x;
    BuildRequest request;
    request.design = DesignAt(problem, x);
    request.lanes = problem.lanes;
    request.tones = BuildTones::Mute;
    // The shadow is measured on the fan in model coordinates, before the
    // centring moves it; the spots are taken as the report takes them.
    request.centreScene = false;
    const BuildResult build = BuildTelescopeModel(request);
    if (!build.ok) {
        e.refusal = build.messages.empty() ? "the design does not build" : build.messages[0];
        return e;
    }
    e.shadowFraction = QuaternaryShadowFraction();
    // Done before the shadow limit is tested, so the model is left centred whether or not the
    // design is then refused.
    CentreModelBuild();
    // A fraction equal to the limit passes. Refusing here also saves the merit's analysis.
    if (e.shadowFraction > problem.maxShadowFraction) {
        e.refusal = fmt::format("the quaternary shadows {} of the light (at most {} allowed)",
                                e.shadowFraction, problem.maxShadowFraction);
        return e;
    }
    const Scene scene = ModelScene();
    e.merit = problem.merit.evaluate({scene, request.design, problem.lanes});
    // NaN must not pass as feasible: it compares false with everything, so as the best it could
    // never be replaced.
    if (std::isnan(e.merit)) {
        e.refusal = "a bundle the merit weighs has no spot or no light";
        return e;
    }
    e.feasible = true;
    return e;
}

SearchOutcome RunDesignSearch(const SearchProblem& problem, const SearchProgress& progress,
                              const std::atomic<bool>* cancel) {
    Search search(problem, progress, cancel);
    const SearchMethod& m = problem.method;
    // Seeded once before either method runs, so that a repeated search draws the same random
    // numbers.
    nlopt::srand(m.seed);
    std::vector<double> x;
    for (const FreeParameter& p : problem.free) x.push_back(p.start);
    search.Trial(x);
    int budget = m.maxEvaluations - 1;
    if (!m.global.empty()) {
        // With maxEvaluations 100 and no global count, budget is 99 and the global method gets 99
        // / 2 = 49. If it uses them all, the local method has 100 - 50 = 50 left.
        const int global = m.globalEvaluations > 0 ? m.globalEvaluations : budget / 2;
        search.Run(GlobalAlgorithm(m.global), x, global);
    }
    // The local method starts where the best design so far stands.
    search.Run(LocalAlgorithm(m.local), search.outcome.best.x,
               m.maxEvaluations - search.outcome.evaluations);
    search.outcome.cancelled = cancel && cancel->load();
    search.outcome.stopReason = search.Reason();
    return search.outcome;
}

const std::vector<std::string>& LocalMethodNames() {
    static const std::vector<std::string> names = {"bobyqa", "cobyla", "nelder-mead", "subplex"};
    return names;
}

const std::vector<std::string>& GlobalMethodNames() {
    static const std::vector<std::string> names = {"direct", "crs2"};
    return names;
}
