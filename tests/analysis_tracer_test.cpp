// The analysis tracer: the generated surfaces against the design tracer's own
// points, the tracer against the start-up's traced bundle rays, the rays the
// start-up's search loses, and the obstructions by name.
#include "raytrace/analysis_tracer.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "model/field_bundles.h"
#include "model/ray_tables.h"
#include "model/ray_tracer.h"
#include "pipeline/model_build.h"
#include "tests/model_fixture.h"

namespace {

constexpr double kWavelength = 2.5e-6;  // 550 nm at R = 220 mm, in R

double Distance(const Vec3& a, const Vec3& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                     (a.z - b.z) * (a.z - b.z));
}

// The optical path from the start to a fixed point beyond the last mirror.
double PathTo(const AnalysisRay& ray, const Vec3& point) {
    return ray.pathToLastMirror + Distance(ray.points[ray.lastStage], point);
}

using GeneratedMirrors = BuiltModelTest;

// Between the fan's rays the interpolated mirrors must lie where the design
// tracer puts the hits of a ray of that height (lookup mode constructs them
// afresh), and reflect it the way the tracer does.
TEST_F(GeneratedMirrors, HoldTheDesignTracersPointsBetweenTheFanRays) {
    const GeneratedSurface mirrors[] = {GeneratedSurface::FromProfileFan(Model, 2, {0, 0, 0}),
                                        GeneratedSurface::FromProfileFan(Model, 3, {0, 0, 0}),
                                        GeneratedSurface::FromProfileFan(Model, 4, {0, 0, 0})};
    double worstHeight = 0.0, worstTurn = 0.0;
    for (const double h : {0.0123457, 0.05, 0.1000003, 0.1531, 0.2, 0.2083, 0.25}) {
        RayRecord ray{};
        ray.status = 1;
        ray.stages[0].position = {0.0, h, 0.0};
        ray.stages[0].direction = {0.0, 0.0, 1.0};
        TraceRay(&ray, 0, 5, 0, 0);
        for (int s = 2; s <= 4; ++s) {
            const Vec3& p = ray.stages[s].position;
            const GeneratedSurface& m = mirrors[s - 2];
            worstHeight = std::fmax(worstHeight, std::fabs(m.Height(std::fabs(p.y)) - p.z));
            const Vec3 out = Reflect(ray.stages[s - 1].direction, m.Normal(p));
            worstTurn = std::fmax(worstTurn, Distance(out, ray.stages[s].direction));
        }
    }
    // 1e-12 R is 4e-7 waves: far inside what the wavefront needs. The turn is
    // as exact as the design tracer's own directions are (measured 1.3e-9
    // rad at the heights here; near the axis they drift to 1e-7).
    EXPECT_LT(worstHeight, 1e-12);
    EXPECT_LT(worstTurn, 1e-8);
}

TEST_F(GeneratedMirrors, EndWhereTheFanEnds) {
    const GeneratedSurface secondary = GeneratedSurface::FromProfileFan(Model, 2, {0, 0, 0});
    // The fan's last ray meets the secondary below the axis, at its radius.
    EXPECT_EQ(secondary.MaxRadius(), -ProfileFan.rings[0][kFanRayCount - 1].stages[2].position.y);
    double t = 0.0;
    // A ray parallel to the axis beyond that radius passes beside the secondary.
    EXPECT_FALSE(secondary.Intersect({0.0, 0.12, 0.0}, {0.0, 0.0, 1.0}, 0.0, &t));
    ASSERT_TRUE(secondary.Intersect({0.0, 0.05, 0.0}, {0.0, 0.0, 1.0}, 0.0, &t));
    EXPECT_NEAR(t, secondary.Height(0.05), 1e-15);
}

using AnalysisTracer = BuiltModelTest;

// The centroid of a bundle's traced spots on the nominal plane of a focus.
Vec3 CentroidOfSpots(const RayTable& table, int focus, double planeZ) {
    const int g = focus == 1 ? 2 : 4;
    double x = 0.0, y = 0.0;
    int n = 0;
    for (int r = 0; r < table.count; ++r) {
        for (int j = 0; j < table.used; ++j) {
            const Stage& s = table.rings[r][j].stages[g];
            if (table.rings[r][j].status == 0) continue;
            const double t = (planeZ - s.position.z) / s.direction.z;
            x += s.position.x + t * s.direction.x;
            y += s.position.y + t * s.direction.y;
            ++n;
        }
    }
    return {x / n, y / n, planeZ};
}

// Every traced ray of every bundle, at both foci: the tracer's hits against
// the start-up's, and the optical paths to the bundle's centroid, in waves.
TEST_F(AnalysisTracer, AgreesWithTheStartUpsTracedRays) {
    const AnalysisOptics optics = AnalysisOptics::FromModel(Model);
    double worstPoint[3] = {0.0, 0.0, 0.0}, worstWaves[3] = {0.0, 0.0, 0.0};
    int compared = 0;
    for (int c = -1; c < kFieldBundleCount; ++c) {
        const RayTable& table = c < 0 ? *ActiveDisplayBundle() : *ActiveFieldBundle(c);
        for (int focus = 1; focus <= 2; ++focus) {
            const Vec3 centroid = CentroidOfSpots(table, focus, focus == 1 ? 0.9 : 1.1);
            for (int r = 0; r < table.count; ++r) {
                for (int j = 0; j < table.used; ++j) {
                    const RayRecord& record = table.rings[r][j];
                    if (record.status == 0) continue;
                    const AnalysisRay traced =
                        optics.Trace(record.stages[0].position, record.stages[0].direction, focus);
                    const AnalysisRay adopted = optics.TraceBundleRay(record, focus);
                    ASSERT_EQ(traced.stagesTraced, traced.lastStage);
                    EXPECT_FALSE(adopted.fromFallback);
                    for (int s = 1; s <= traced.lastStage; ++s) {
                        worstPoint[focus] =
                            std::fmax(worstPoint[focus],
                                      Distance(traced.points[s], record.stages[s].position));
                    }
                    worstWaves[focus] =
                        std::fmax(worstWaves[focus],
                                  std::fabs(PathTo(traced, centroid) - PathTo(adopted, centroid)) /
                                      kWavelength);
                    ++compared;
                }
            }
        }
    }
    EXPECT_GT(compared, 1000);
    // Measured: 3e-8 waves at both foci; the hits agree to 2e-14 R at F1 but
    // for the axial rays, which meet the design's own vertex of the secondary
    // 1.2e-12 below the smooth surface through its other points, and to 1e-8
    // R at F2 (the hits on the tertiary and quaternary differ most near the
    // axis, where the start-up's normals come from nearly parallel work-ray
    // directions). The analysis needs 1e-4 waves.
    EXPECT_LT(worstPoint[1], 2e-12);
    EXPECT_LT(worstPoint[2], 1e-7);
    EXPECT_LT(worstWaves[1], 1e-6);
    EXPECT_LT(worstWaves[2], 1e-6);
}

// Rays of the model's coordinates traced in a built model: which element stops
// them, at which focus. Starts on and off the axis's shadows: the secondary's
// back covers radius 0.0668 of the incoming beam, the primary's hole 0.0521,
// the stop is 0.2083; the quaternary (0.0059) sits in the beam from F1.
TEST_F(AnalysisTracer, NamesWhatBlocksARay) {
    const AnalysisOptics optics = AnalysisOptics::FromModel(Model);
    const Vec3 axial = {0.0, 0.0, 1.0};
    struct Case {
        Vec3 start;
        int focus;
        Blocker blocker;
        const char* name;
    } cases[] = {
        {{0.03, 0.0, 0.0}, 1, Blocker::SecondaryShadow, "secondary"},
        {{0.0, -0.066, 0.0}, 2, Blocker::SecondaryShadow, "secondary"},
        {{0.03, 0.0, 0.6}, 2, Blocker::PrimaryHole, "primary hole"},  // starts past the secondary
        {{0.0, 0.0675, 0.0}, 2, Blocker::None, "none"},
        {{0.15, 0.0, 0.0}, 1, Blocker::None, "none"},
        {{-0.1, 0.1, 0.0}, 2, Blocker::None, "none"},
        {{0.0, 0.21, 0.0}, 2, Blocker::OutsideMirror, "outside mirror"},  // beyond the stop
    };
    for (const Case& c : cases) {
        const AnalysisRay ray = optics.Trace(c.start, axial, c.focus);
        EXPECT_EQ(ray.blocker, c.blocker) << c.start.x << ", " << c.start.y << ", " << c.start.z;
        EXPECT_EQ(std::string(BlockerName(ray.blocker)), c.name);
    }
}

// The beam from the secondary through F1 must pass the primary's hole and
// clear the quaternary's back before it reaches the tertiary; neither matters
// at F1, which lies before both.
TEST_F(AnalysisTracer, JudgesTheBeamToTheTertiary) {
    const AnalysisOptics optics = AnalysisOptics::FromModel(Model);
    const Vec3 start = {0.15, 0.0, 0.0};
    const Vec3 onPrimary = {0.15, 0.0, std::sqrt(1.0 - 0.15 * 0.15)};
    struct Case {
        Vec3 secondary, tertiary;
        Blocker atF2;
    } cases[] = {
        {{-0.05, 0.0, 0.35}, {0.03, 0.0, 1.23}, Blocker::None},
        {{0.001, 0.0, 0.35}, {0.001, 0.0, 1.23}, Blocker::QuaternaryBack},  // along the axis
        {{0.1, 0.0, 0.35}, {0.1, 0.0, 1.23}, Blocker::PrimaryBack},         // outside the hole
        {{0.1, 0.0, 0.35}, {0.3, 0.0, 1.23}, Blocker::None},  // beyond the primary's rim
    };
    for (const Case& c : cases) {
        const Vec3 points[kStageCount] = {start, onPrimary, c.secondary, c.tertiary, {}, {}};
        EXPECT_EQ(optics.BlockerAlong(points, 4), c.atF2) << c.secondary.x << " " << c.tertiary.x;
        EXPECT_EQ(optics.BlockerAlong(points, 2), Blocker::None);
    }
}

// On the axis the obscuration is the secondary's shadow: its rim radius
// 0.066821... over the stop's 5/24 (the design's semi-apertures).
TEST_F(AnalysisTracer, MeasuresTheCentralObscuration) {
    const AnalysisOptics optics = AnalysisOptics::FromModel(Model);
    EXPECT_DOUBLE_EQ(optics.EntranceRadius(), 5.0 / 24.0);
    for (int focus = 1; focus <= 2; ++focus) {
        EXPECT_NEAR(optics.ObscurationRatio(focus) * (5.0 / 24.0), Surfaces[2].semiAperture, 1e-12);
        EXPECT_NEAR(optics.ObscurationRatio(focus), 0.32074, 1e-5);
    }
}

// The rays the start-up's hit search loses although no obstruction explains
// it (its radius stalls a few 1e-14 above its tolerance): all 16 chief rays
// at small fields and single rays of rings 3 to 6. The analysis finds each. A field of
// azimuth -pi/4 is symmetric about the plane through the axis at that
// azimuth, so ray j of a ring has a mirror image, ray (12 - j) mod 16, with
// the same optical path and the mirrored spot (x, y) -> (-y, -x): a lost
// ray whose image the search found must match it. A chief ray, blocked by the
// secondary anyway, lands where the field puts it: its height on the F2 plane
// in proportion to the field angle, as the 1′ chief ray gives it (to 0.1 %:
// within a few fan rays of the axis the design points are rough at 1e-13;
// measured 0.03 % at 0.05′).
class LostRays : public ModelStateTest {};

TEST_F(LostRays, AreFoundWhereTheLightIsNotBlocked) {
    struct Build {
        double angles[kFieldBundleCount];
    } builds[] = {{{0.05, 0.35, 0.65, 0.7, 0.75}}, {{0.85, 1.0, 1.3, 1.7, 0.5}}};
    const double zF2 = 1.1;
    auto spotOf = [&](const AnalysisRay& ray) {
        const double t = (zF2 - ray.points[4].z) / ray.exitDirection.z;
        return Vec3{ray.points[4].x + t * ray.exitDirection.x,
                    ray.points[4].y + t * ray.exitDirection.y, zF2};
    };
    int lostChief = 0, lostInTheLight = 0;
    for (const Build& b : builds) {
        BuildRequest request;
        for (int c = 0; c < kFieldBundleCount; ++c)
            request.design.fieldAnglesArcmin[c] = b.angles[c];
        request.tones = BuildTones::Mute;
        request.centreScene = false;
        ASSERT_TRUE(BuildTelescopeModel(request).ok);
        const AnalysisOptics optics = AnalysisOptics::FromModel(Model);
        const Vec3 d1 = FieldDirectionVector(1.0 / 60.0, -0.25 * 3.141592653589793);
        const Vec3 chief1 = spotOf(optics.Trace(optics.PupilRayStart(0.0, 0.0, d1), d1, 2));
        const double heightPerArcmin = std::hypot(chief1.x, chief1.y);
        for (int c = 0; c < kFieldBundleCount; ++c) {
            const RayTable& table = *ActiveFieldBundle(c);
            for (int r = 0; r < table.count; ++r) {
                for (int j = 0; j < table.used; ++j) {
                    const RayRecord& record = table.rings[r][j];
                    if (record.status != 0) continue;
                    const AnalysisRay ray = optics.TraceBundleRay(record, 2);
                    SCOPED_TRACE(std::to_string(b.angles[c]) + "′ ring " + std::to_string(r) +
                                 " ray " + std::to_string(j));
                    EXPECT_TRUE(ray.fromFallback);
                    ASSERT_EQ(ray.stagesTraced, 4);
                    const Vec3 spot = spotOf(ray);
                    if (r == 0) {
                        ++lostChief;
                        EXPECT_EQ(ray.blocker, Blocker::SecondaryShadow);
                        EXPECT_NEAR(std::hypot(spot.x, spot.y) / b.angles[c], heightPerArcmin,
                                    1e-3 * heightPerArcmin);
                    } else {
                        EXPECT_EQ(ray.blocker, Blocker::None);
                        const RayRecord& image = table.rings[r][(12 - j + 16) % 16];
                        if (image.status == 0) continue;
                        ++lostInTheLight;
                        const AnalysisRay twin = optics.TraceBundleRay(image, 2);
                        const Vec3 twinSpot = spotOf(twin);
                        EXPECT_NEAR(spot.x, -twinSpot.y, 1e-10);
                        EXPECT_NEAR(spot.y, -twinSpot.x, 1e-10);
                        const Vec3 onAxis = {0.0, 0.0, zF2};  // on the plane of symmetry
                        EXPECT_NEAR((PathTo(ray, onAxis) - PathTo(twin, onAxis)) / kWavelength, 0.0,
                                    1e-4);
                    }
                }
            }
        }
    }
    // The search loses these at those fields; the test shows nothing without them.
    EXPECT_GE(lostChief, 16);
    EXPECT_GE(lostInTheLight, 3);
}

// Once the scene is centred the tracer takes and gives the rays' frame: the
// same bundle ray has the same optical path (up to the rounding of the
// shift) and the same hits, moved with the scene.
TEST_F(LostRays, TraceTheSameInTheCentredScene) {
    BuildRequest request;
    request.tones = BuildTones::Mute;
    request.centreScene = false;
    ASSERT_TRUE(BuildTelescopeModel(request).ok);
    const AnalysisOptics model = AnalysisOptics::FromModel(Model);
    const Vec3 d = FieldDirectionVector(1.0 / 60.0, -0.25 * 3.141592653589793);
    const AnalysisRay before = model.Trace({0.1, -0.05, 0.0}, d, 2);
    CentreModelBuild();
    const Vec3 origin = ProfileFan.rings[0][0].stages[0].position;  // minus the centre
    ASSERT_NE(origin.z, 0.0);
    const AnalysisOptics scene = AnalysisOptics::FromModel(Model);
    const AnalysisRay after = scene.Trace({0.1 + origin.x, -0.05 + origin.y, origin.z}, d, 2);
    ASSERT_EQ(after.stagesTraced, 4);
    for (int s = 1; s <= 4; ++s) {
        EXPECT_NEAR(after.points[s].z - origin.z, before.points[s].z, 1e-14);
        EXPECT_NEAR(after.points[s].y - origin.y, before.points[s].y, 1e-14);
    }
    // s.d moves by origin.d with the frame; the segments do not.
    const double shift = origin.x * d.x + origin.y * d.y + origin.z * d.z;
    EXPECT_NEAR((after.pathToLastMirror - shift - before.pathToLastMirror) / kWavelength, 0.0,
                1e-8);
}

}  // namespace
