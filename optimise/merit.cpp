/*
 * Maps a merit's name to a function that scores a built design, through one table of names and
 * makers. MakeMerit finds the entry and its maker binds the settings into the returned function.
 * The spot merit is computed here as the root of a weighted mean of squares, and NaN stands for a
 * design without a merit, which EvaluateDesign turns into a refusal.
 */
#include "optimise/merit.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "analysis/spot_analysis.h"
#include "optimise/wavefront_merits.h"

namespace {

Merit RmsSpotMerit(const MeritSettings& s) {
    // The settings are captured by value, so the merit stays usable after the caller's settings
    // are gone.
    return {fmt::format("RMS spot radius over the field at {} (field weights {}), in Airy radii",
                        FociWords(s), WeightWords(s)),
            [s](const BuiltDesign& built) { return WeightedSpotRms(built.scene, s); }};
}

}  // namespace

const std::vector<MeritKind>& MeritKinds() {
    static const std::vector<MeritKind> kinds = {
        {"rms_spot", "RMS spot radius over the field", RmsSpotMerit},
        {"rms_wavefront", "RMS wavefront over the field", RmsWavefrontMerit},
        {"strehl", "1 - Strehl ratio at one field", StrehlMerit},
    };
    return kinds;
}

std::string FociWords(const MeritSettings& s) {
    if (s.atF1 && s.atF2) return "F1 and F2";
    return s.atF1 ? "F1" : "F2";
}

std::string WeightWords(const MeritSettings& s) {
    std::string words;
    for (int c = 0; c < kFieldBundleCount; ++c)
        words += fmt::format("{}{}", c ? ", " : "", s.weights[c]);
    return words;
}

bool MakeMerit(const MeritSettings& settings, Merit* merit, std::string* error) {
    std::string known;
    for (const MeritKind& k : MeritKinds()) {
        if (settings.kind == k.kind) {
            *merit = k.make(settings);
            return true;
        }
        known += fmt::format("{}'{}' ({})", known.empty() ? "" : ", ", k.kind, k.what);
    }
    *error = fmt::format("merit.kind: '{}' is no merit; the merits are {}", settings.kind, known);
    return false;
}

double WeightedSpotRms(const Scene& scene, const MeritSettings& settings) {
    const SpotAnalysis spots = AnalyseSpots(scene, SweepRequest{});
    double sum = 0.0, weights = 0.0;
    for (int f = 0; f < 2; ++f) {
        if (!(f == 0 ? settings.atF1 : settings.atF2)) continue;
        const FocusAnalysis& focus = spots.focus[f];
        for (std::size_t b = 0; b < spots.bundles.size(); ++b) {
            const int bundle = spots.bundles[b].bundle;
            // The sign is tested before the number is used as an index. A bundle of zero weight is
            // skipped before the spot test below, so it cannot void the merit when it has no
            // spots.
            if (bundle < 0 || settings.weights[bundle] == 0.0) continue;
            const SpotStatistics& st = focus.statistics[b];
            // A weighed bundle without a spot has no radius: the design has
            // no merit rather than a small one.
            if (st.spots == 0) return std::numeric_limits<double>::quiet_NaN();
            // Radii of 1 and 3 with equal weights 1 give sqrt((1 + 9) / 2), about 2.24, so the
            // larger spot counts for more than in a plain mean.
            sum += settings.weights[bundle] * (st.rmsInAiry * st.rmsInAiry);
            weights += settings.weights[bundle];
        }
    }
    // Reached with zero when nothing was weighed, for instance with neither focus chosen; it
    // avoids dividing by zero.
    if (!(weights > 0.0)) return std::numeric_limits<double>::quiet_NaN();
    return std::sqrt(sum / weights);
}
