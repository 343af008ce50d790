// The skew-ray tracer against the geometry it stands for: a field ray's hit on
// each mirror must be where the ray meets the surface of revolution that the
// fan's profile points sample. The surface here is an independent one: local
// cubic interpolation of the profile and Newton's method along the ray.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <gtest/gtest.h>

#include "model/records.h"
#include "model/skew_tracer.h"
#include "model/trace_log.h"
#include "platform/tone.h"
#include "tests/model_fixture.h"

namespace {

using SkewTracerStartUp = ModelStateTest;

// z(rho) of mirror s, from the fan's hit points (rho = |y|, z).
class ProfileSurface {
  public:
    explicit ProfileSurface(int s) {
        for (int i = 0; i < kFanRayCount; ++i) {
            const Vec3& p = ProfileFan.rings[0][i].stages[s].position;
            rho_.push_back(std::fabs(p.y));
            z_.push_back(p.z);
        }
    }

    bool IncreasesOutward() const {
        for (size_t i = 1; i < rho_.size(); ++i)
            if (!(rho_[i] > rho_[i - 1])) return false;
        return true;
    }

    // Cubic through the four profile points around rho, and its slope.
    void Evaluate(double rho, double* z, double* slope) const {
        const long upper = std::upper_bound(rho_.begin(), rho_.end(), rho) - rho_.begin();
        const long first = std::clamp(upper - 2, 0L, static_cast<long>(rho_.size()) - 4);
        *z = 0;
        *slope = 0;
        for (long i = first; i < first + 4; ++i) {
            double basis = 1, derivative = 0;
            for (long m = first; m < first + 4; ++m) {
                if (m == i) continue;
                const double scale = 1 / (rho_[i] - rho_[m]);
                derivative = derivative * (rho - rho_[m]) * scale + basis * scale;
                basis *= (rho - rho_[m]) * scale;
            }
            *z += z_[i] * basis;
            *slope += z_[i] * derivative;
        }
    }

    // Where the ray P + t d meets the surface, by Newton's method from the
    // plane of the mirror's vertex.
    Vec3 Intersect(const Vec3& P, const Vec3& d, double vertexZ) const {
        double t = (vertexZ - P.z) / d.z;
        for (int iteration = 0; iteration < 60; ++iteration) {
            const double x = P.x + t * d.x, y = P.y + t * d.y;
            const double rho = std::hypot(x, y);
            double z, slope;
            Evaluate(rho, &z, &slope);
            const double f = P.z + t * d.z - z;
            const double dRhoDt = rho > 0 ? (x * d.x + y * d.y) / rho : 0;
            const double step = f / (d.z - slope * dRhoDt);
            t -= step;
            if (std::fabs(step) < 1e-17) break;
        }
        return {P.x + t * d.x, P.y + t * d.y, P.z + t * d.z};
    }

  private:
    std::vector<double> rho_, z_;
};

// The skew tracer carries every ray in the model's work ray (the SingleRay's
// record), so a test that traces a ray of its own gives the work ray back to
// the shared build.
class SkewTracerTest : public BuiltModelTest {
  protected:
    void SetUp() override { workRay = SingleRay.rings[0][0]; }
    void TearDown() override {
        SingleRay.rings[0][0] = workRay;
        BuiltModelTest::TearDown();
    }

  private:
    RayRecord workRay{};
};

TEST_F(SkewTracerTest, HitsLieOnTheSurfaceOfRevolutionOfTheProfile) {
    double worstChief = 0, worstOther = 0;
    int checked = 0;
    for (int s = 1; s <= 4; ++s) {
        const ProfileSurface surface(s);
        ASSERT_TRUE(surface.IncreasesOutward()) << "surface " << s;
        for (int c : {2, 4}) {
            for (int r = 0; r < 7; ++r) {
                for (int j = 0; j < 16; j += 3) {
                    const RayRecord& ray = FieldBundlesPattern2[c].rings[r][j];
                    if (ray.status == 0) continue;
                    const Stage& before = ray.stages[s - 1];
                    const Vec3 expected =
                        surface.Intersect(before.position, before.direction, Surfaces[s].vertex.z);
                    const Vec3& hit = ray.stages[s].position;
                    const double error = std::sqrt((hit.x - expected.x) * (hit.x - expected.x) +
                                                   (hit.y - expected.y) * (hit.y - expected.y) +
                                                   (hit.z - expected.z) * (hit.z - expected.z));
                    (r == 0 ? worstChief : worstOther) =
                        std::fmax(r == 0 ? worstChief : worstOther, error);
                    ++checked;
                }
            }
        }
    }
    EXPECT_EQ(checked, 4 * 2 * 7 * 6);  // bundles 2 and 4 lose no ray
    EXPECT_LT(worstChief, 1e-9);
    EXPECT_LT(worstOther, 1e-11);
    std::printf("worst hit error: chief rays %.3g, others %.3g\n", worstChief, worstOther);
}

TEST_F(SkewTracerTest, RayParallelToTheAxisMeetsTheDesignTracersPoints) {
    const RayRecord& design = DisplayBundlePattern2.rings[3][5];
    RayRecord ray{};
    ray.status = 1;
    ray.stages[0] = design.stages[0];
    ray.stages[0].direction = {0, 0, 1};
    TraceSkewRay(&ray, 0, 5);
    ASSERT_EQ(ray.status, 1);
    for (int s = 1; s <= 5; ++s) {
        EXPECT_NEAR(ray.stages[s].position.x, design.stages[s].position.x, 1e-12) << s;
        EXPECT_NEAR(ray.stages[s].position.y, design.stages[s].position.y, 1e-12) << s;
        EXPECT_NEAR(ray.stages[s].position.z, design.stages[s].position.z, 1e-12) << s;
    }
}

struct LostCase {
    const char* what;
    Vec3 start, direction;
    int lostAt;  // the mirror whose search fails
};

TEST_F(SkewTracerTest, FailedSearchesLoseTheRayWithOneLowTone) {
    const double nan = std::nan("");
    const LostCase cases[] = {
        // Across the axis: no fan ray meets the mirror within a NaN radius, so
        // the first guess 2 H fails at once.
        {"parallel to the entrance plane", {0.05, 0, 0}, {1, 0, 0}, 1},
        // Outside the primary: the work height grows past the fan's largest.
        {"outside the aperture", {0.3, 0, 0}, {0, 0, 1}, 1},
    };
    for (const LostCase& c : cases) {
        SCOPED_TRACE(c.what);
        RayRecord ray{};
        for (Stage& stage : ray.stages)
            stage.position = stage.direction = stage.normal = {nan, nan, nan};
        ray.status = 1;
        ray.stages[0].position = c.start;
        ray.stages[0].direction = c.direction;
        ClearRecordedTones();
        TraceSkewRay(&ray, 0, 5);
        EXPECT_EQ(ray.status, 0);
        const std::vector<ToneEvent> tones = RecordedTones();
        ASSERT_EQ(tones.size(), 1u);
        EXPECT_EQ(tones[0].frequencyHz, 400);
        EXPECT_EQ(tones[0].durationMs, 60);
        for (int s = c.lostAt; s <= 5; ++s) EXPECT_TRUE(std::isnan(ray.stages[s].position.z)) << s;
    }
}

// The start-up's tones, in order: the chief rays of the half-arcminute field
// stall on the secondary, where the radius cannot be brought below 1e-14.
// Which tones sound depends on the last bits of the search, so this pins the
// evaluation order of the whole tracer.
TEST_F(SkewTracerStartUp, TonesOfTheStartUpAreTheSixteenStalledChiefRays) {
    struct Heard {
        int frequency, bundle, ring, ray, surface;
    };
    static std::vector<Heard> heard;
    heard.clear();
    SetToneListener(
        [](const ToneEvent& tone, void*) {
            heard.push_back({tone.frequencyHz, Trace.bundle, Trace.ring, Trace.ray, Trace.surface});
        },
        nullptr);
    RebuildModel(2);
    SetToneListener(nullptr, nullptr);

    ASSERT_EQ(heard.size(), 16u);
    for (int j = 0; j < 16; ++j) {
        EXPECT_EQ(heard[j].frequency, 400);
        EXPECT_EQ(heard[j].bundle, 1);
        EXPECT_EQ(heard[j].ring, 0);
        EXPECT_EQ(heard[j].ray, j);
        EXPECT_EQ(heard[j].surface, 2);
        EXPECT_EQ(FieldBundlesPattern2[1].rings[0][j].status, 0);
    }
}

}  // namespace
