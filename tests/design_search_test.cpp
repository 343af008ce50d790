// The design search on the gallery's longer relay: every trial a generated
// design, refused designs counted as infeasible, the quaternary's shadow
// measured and held to its bound, and the search's end independent of its
// start and of the build's lanes.
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/spot_analysis.h"
#include "design/design_checks.h"
#include "design/design_file.h"
#include "design/quaternary_shadow.h"
#include "model/ray_tables.h"
#include "model/records.h"
#include "model/worker_pool.h"
#include "optimise/design_search.h"
#include "pipeline/model_build.h"
#include "pipeline/scene.h"

namespace {

TelescopeDesign LongRelay() {
    DesignFile file;
    std::string error;
    EXPECT_TRUE(ReadDesignFile(CATOPTRIX_DESIGNS_DIR "/long-relay.toml", file, error)) << error;
    return file.design;
}

SearchProblem QuaternaryProblem() {
    SearchProblem p;
    p.start = LongRelay();
    p.free = {{"quaternary_z", 1.16, 1.19, 1.17}};
    std::string error;
    EXPECT_TRUE(MakeMerit(MeritSettings{}, &p.merit, &error)) << error;
    p.method.maxEvaluations = 40;
    p.lanes = HardwareThreads();
    return p;
}

// The F2 RMS radius of the 2' field bundle in Airy radii, as the report gives it.
double EdgeOfFieldF2Rms(const TelescopeDesign& design) {
    BuildRequest request;
    request.design = design;
    request.lanes = HardwareThreads();
    request.tones = BuildTones::Mute;
    EXPECT_TRUE(BuildTelescopeModel(request).ok);
    const SpotAnalysis spots = AnalyseSpots(ModelScene(), SweepRequest{});
    for (std::size_t b = 0; b < spots.bundles.size(); ++b) {
        if (spots.bundles[b].bundle == 4) return spots.focus[1].statistics[b].rmsInAiry;
    }
    ADD_FAILURE() << "no 2' field bundle";
    return NAN;
}

class DesignSearch : public ::testing::Test {
  protected:
    void TearDown() override { ReleaseRayTables(); }
};

TEST_F(DesignSearch, FreeQuaternaryOfTheLongerRelayBeatsTheHandSweep) {
    const SearchProblem problem = QuaternaryProblem();
    const SearchOutcome outcome = RunDesignSearch(problem, nullptr, nullptr);
    ASSERT_TRUE(outcome.best.feasible);
    EXPECT_LE(outcome.evaluations, 40);
    // The gallery's design: 0.120 Airy radii at the edge of the field; the
    // hand sweep's quaternary at 1.178 gives 0.023.
    EXPECT_NEAR(EdgeOfFieldF2Rms(problem.start), 0.120, 0.0005);
    const TelescopeDesign best = DesignAt(problem, outcome.best.x);
    EXPECT_LE(EdgeOfFieldF2Rms(best), 0.025);
    EXPECT_NEAR(best.quaternaryZ, 1.178, 0.001);
    EXPECT_LT(outcome.best.merit, outcome.start.merit / 4);
    EXPECT_FALSE(outcome.cancelled);
}

TEST_F(DesignSearch, RmsWavefrontOfTheLongerRelayFallsNearTheSpotOptimum) {
    SearchProblem problem = QuaternaryProblem();
    MeritSettings settings;
    settings.kind = "rms_wavefront";
    std::string error;
    ASSERT_TRUE(MakeMerit(settings, &problem.merit, &error)) << error;
    const SearchOutcome outcome = RunDesignSearch(problem, nullptr, nullptr);
    ASSERT_TRUE(outcome.start.feasible && outcome.best.feasible);
    // The gallery's quaternary at 1.17: the wavefront report on a pupil of 32
    // gives its five bundles 0, 0.0012, 0.0047, 0.0106 and 0.0188 waves RMS
    // at F2, 0.0099 over the field; the smallest wavefront lies where the
    // smallest spots do, by the hand sweep's quaternary at 1.178.
    EXPECT_NEAR(outcome.start.merit, 0.0099, 0.0002);
    EXPECT_LT(outcome.best.merit, outcome.start.merit / 4);
    EXPECT_NEAR(DesignAt(problem, outcome.best.x).quaternaryZ, 1.178, 0.001);
    EXPECT_LE(EdgeOfFieldF2Rms(DesignAt(problem, outcome.best.x)), 0.025);
}

TEST_F(DesignSearch, ThreeStartsOnTwoFiguresEndAtOneOptimum) {
    SearchProblem problem = QuaternaryProblem();
    problem.method.maxEvaluations = 200;
    problem.method.tolerance = 1e-8;
    const double starts[3][2] = {{1.165, 1.32}, {1.185, 1.39}, {1.18, 1.31}};
    SearchOutcome ends[3];
    for (int s = 0; s < 3; ++s) {
        problem.free = {{"quaternary_z", 1.16, 1.19, starts[s][0]},
                        {"tertiary_z", 1.30, 1.40, starts[s][1]}};
        ends[s] = RunDesignSearch(problem, nullptr, nullptr);
        ASSERT_TRUE(ends[s].best.feasible) << s;
        EXPECT_EQ(ends[s].stopReason, "the figures settled") << s;
        // Every start is more than ten times worse than where it ends.
        EXPECT_GT(ends[s].start.merit, 10 * ends[s].best.merit) << s;
    }
    for (int s = 1; s < 3; ++s) {
        // The valley runs nearly along the tertiary: the ends agree within 1 %
        // of the quaternary's range and 3 % of the tertiary's, and their
        // merits within 2 %.
        EXPECT_NEAR(ends[s].best.x[0], ends[0].best.x[0], 3e-4) << s;
        EXPECT_NEAR(ends[s].best.x[1], ends[0].best.x[1], 3e-3) << s;
        EXPECT_NEAR(ends[s].best.merit, ends[0].best.merit, 0.02 * ends[0].best.merit) << s;
    }
}

TEST_F(DesignSearch, RefusedDesignsAreInfeasibleTrialsNotFailures) {
    SearchProblem problem = QuaternaryProblem();
    // F2 of the longer relay is at 1.2: a quaternary beyond it is refused
    // before generation.
    const Evaluation beyond = EvaluateDesign(problem, {1.25});
    EXPECT_FALSE(beyond.feasible);
    EXPECT_NE(beyond.refusal.find("quaternary"), std::string::npos) << beyond.refusal;

    problem.free = {{"quaternary_z", 1.16, 1.30, 1.17}};
    problem.method.global = "direct";
    problem.method.maxEvaluations = 30;
    int refused = 0;
    const SearchOutcome outcome = RunDesignSearch(
        problem, [&](int, const Evaluation& e, const Evaluation&) { refused += !e.feasible; },
        nullptr);
    EXPECT_GT(refused, 0);
    EXPECT_EQ(outcome.evaluations, 30);
    ASSERT_TRUE(outcome.best.feasible);
    EXPECT_LT(outcome.best.x[0], 1.2);
    EXPECT_LT(outcome.best.merit, outcome.start.merit);
}

// The shadowed share of the entrance annulus by another rule than the
// measure's: each fan ray stands for the ring between the midpoints to its
// neighbours, and is shadowed when the straight leg from the secondary to
// the tertiary meets the quaternary's vertex plane within its semi-aperture.
double MidpointShadowFraction() {
    const double inner = Surfaces[2].semiAperture, outer = SelectedDesign.entranceRadius;
    const double planeZ = Surfaces[4].vertex.z;
    std::vector<double> heights;
    std::vector<bool> shadowed;
    for (int i = 0; i < ProfileFan.used; ++i) {
        const Stage* s = ProfileFan.rings[0][i].stages;
        const double h = s[0].position.y;
        if (!(h > inner && h <= outer)) continue;
        const double t = (planeZ - s[2].position.z) / (s[3].position.z - s[2].position.z);
        const double r = std::fabs(s[2].position.y + t * (s[3].position.y - s[2].position.y));
        heights.push_back(h);
        shadowed.push_back(t > 0.0 && t < 1.0 && r < Surfaces[4].semiAperture);
    }
    double area = 0.0;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        const double from = i == 0 ? inner : 0.5 * (heights[i - 1] + heights[i]);
        const double to = i + 1 == heights.size() ? outer : 0.5 * (heights[i] + heights[i + 1]);
        if (shadowed[i]) area += to * to - from * from;
    }
    return area / (outer * outer - inner * inner);
}

TEST_F(DesignSearch, ShadowFractionFollowsTheShadowWarning) {
    // Positions of the longer relay's quaternary, forward from the gallery's
    // 1.17; the design's own check warns of a shadow from 1.15 forward.
    const double positions[] = {1.19, 1.17, 1.15, 1.12, 1.10};
    double previous = 0.0;
    for (const double z : positions) {
        BuildRequest request;
        request.design = LongRelay();
        request.design.quaternaryZ = z;
        request.centreScene = false;
        request.tones = BuildTones::Mute;
        ASSERT_TRUE(BuildTelescopeModel(request).ok) << z;
        const double fraction = QuaternaryShadowFraction();
        EXPECT_EQ(fraction > 0.0, !DesignWarnings().empty()) << z;
        // Both rules give a ring between two fan rays at either end of the
        // shadow half to the shadow: they differ by rounding and by the
        // rings at the annulus's edges.
        EXPECT_NEAR(fraction, MidpointShadowFraction(), 1e-6) << z;
        // The further forward the quaternary, the larger and the nearer F1
        // it stands: its shadow never shrinks.
        EXPECT_GE(fraction, previous) << z;
        EXPECT_LT(fraction, 1.0) << z;
        previous = fraction;
    }
    // From a quarter of the light at 1.12 to more than half at 1.10.
    EXPECT_GT(previous, 0.5);

    SearchProblem problem = QuaternaryProblem();
    problem.maxShadowFraction = 0.0;
    const Evaluation shadowing = EvaluateDesign(problem, {1.12});
    EXPECT_FALSE(shadowing.feasible);
    EXPECT_NE(shadowing.refusal.find("shadows"), std::string::npos) << shadowing.refusal;
    EXPECT_TRUE(EvaluateDesign(problem, {1.17}).feasible);
}

TEST_F(DesignSearch, CancelStopsBetweenEvaluationsKeepingTheBest) {
    SearchProblem problem = QuaternaryProblem();
    std::atomic<bool> cancel{false};
    double bestSeen = INFINITY;
    const SearchOutcome outcome = RunDesignSearch(
        problem,
        [&](int n, const Evaluation& e, const Evaluation&) {
            if (e.feasible) bestSeen = std::fmin(bestSeen, e.merit);
            if (n == 6) cancel = true;
        },
        &cancel);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(outcome.stopReason, "cancelled");
    EXPECT_EQ(outcome.evaluations, 6);
    EXPECT_EQ(outcome.best.merit, bestSeen);
}

TEST_F(DesignSearch, OneLaneAndManyLanesTryTheSameDesigns) {
    SearchProblem problem = QuaternaryProblem();
    problem.method.maxEvaluations = 6;
    std::vector<double> trials[2];
    for (int run = 0; run < 2; ++run) {
        problem.lanes = run == 0 ? 1 : 4;
        RunDesignSearch(
            problem,
            [&](int, const Evaluation& e, const Evaluation&) {
                trials[run].push_back(e.x[0]);
                trials[run].push_back(e.merit);
            },
            nullptr);
    }
    ASSERT_EQ(trials[0].size(), 12u);
    for (std::size_t i = 0; i < trials[0].size(); ++i) {
        EXPECT_EQ(std::memcmp(&trials[0][i], &trials[1][i], sizeof(double)), 0) << i;
    }
}

TEST(DesignNumber, NamesTheFiguresOfADesignFile) {
    TelescopeDesign d = LongRelay();  // F2 given by f1_to_f2, no pinned path
    EXPECT_EQ(DesignNumber(d, "quaternary_z"), &d.quaternaryZ);
    EXPECT_EQ(DesignNumber(d, "mirrors.quaternary_z"), &d.quaternaryZ);
    EXPECT_EQ(DesignNumber(d, "f1_to_f2"), &d.f1ToF2);
    EXPECT_EQ(DesignNumber(d, "exit_aperture"), &d.exitAperture);
    for (const char* absent : {"f2_z", "path_to_f1", "relay_path", "quaternary",
                               "foci.quaternary_z", "angles_arcmin", ""}) {
        EXPECT_EQ(DesignNumber(d, absent), nullptr) << absent;
    }
    d.hasF2Z = true;
    EXPECT_EQ(DesignNumber(d, "f2_z"), &d.f2Z);
    EXPECT_EQ(DesignNumber(d, "f1_to_f2"), nullptr);
}

}  // namespace
