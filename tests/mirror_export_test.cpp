// The mirror export of the built model: the sag tables against the fan's
// points and the primary's sphere, the slopes against differences of the
// sags, the primary fitted as the sphere it is, the tracer of fitted mirrors
// against a paraboloid's focus, and the fitted telescope against the
// generated one.
#include <cmath>

#include <gtest/gtest.h>

#include "model/records.h"
#include "prescription/mirror_export.h"
#include "tests/model_fixture.h"

namespace {

class MirrorExport_ : public BuiltModelTest {};

constexpr double kWavelengthR = 2.5e-6;  // 550 nm at R = 220 mm, as the Airy radii take it

TEST_F(MirrorExport_, SagTablesHoldTheFansPointsInsideTheAperture) {
    struct Case {
        int surface;
        double vertexZ, rim;  // the design's vertex; the semi-aperture to 4 figures
    };
    const Case cases[] = {{1, 1.0, 0.20833333333333334},
                          {2, 0.3520547945205481, 0.06682},
                          {3, 1.228, 0.04028},
                          {4, 1.0679999999999998, 0.005862}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.surface);
        const SagTable t = SagTableOf(c.surface);
        ASSERT_EQ(t.points.size(), 4849u);
        EXPECT_EQ(t.vertexZ, c.vertexZ) << "the axial fan ray meets the mirror at its vertex";
        EXPECT_NEAR(t.semiAperture, c.rim, 2e-4 * c.rim);
        EXPECT_EQ(t.points[0].r, 0.0);
        EXPECT_EQ(t.points[0].sag, 0.0);
        for (int i : {1, 2424, 4848}) {
            const Vec3& hit = ProfileFan.rings[0][i].stages[c.surface].position;
            EXPECT_EQ(t.points[i].fanRay, i);
            EXPECT_EQ(t.points[i].r, std::fabs(hit.y));
            EXPECT_EQ(t.points[i].sag, hit.z - c.vertexZ);
        }
        for (size_t i = 1; i < t.points.size(); ++i) ASSERT_GT(t.points[i].r, t.points[i - 1].r);
    }
}

TEST_F(MirrorExport_, ThePrimarysTableIsItsSphere) {
    // The unit sphere about the origin, vertex at z = 1: sag sqrt(1 - r^2) - 1,
    // slope -r / sqrt(1 - r^2). The slope is as good as the traced directions
    // it comes from, some 1e-13.
    for (const SagPoint& p : SagTableOf(1).points) {
        const long double root = std::sqrt(1.0L - static_cast<long double>(p.r) * p.r);
        ASSERT_NEAR(p.sag, static_cast<double>(root - 1.0L), 1e-16) << p.fanRay;
        ASSERT_NEAR(p.slope, static_cast<double>(-p.r / root), 5e-13) << p.fanRay;
    }
}

// Differences over ten table steps: the hits' own rounding (some 1e-13 in z)
// swamps a difference over one step near the axis, and a longer one bends
// with the quaternary's strong asphere.
TEST_F(MirrorExport_, SlopesAgreeWithDifferencesOfTheSags) {
    for (int k = 2; k <= 4; ++k) {
        SCOPED_TRACE(k);
        const SagTable t = SagTableOf(k);
        double largest = 0.0;
        for (const SagPoint& p : t.points) largest = std::max(largest, std::fabs(p.slope));
        for (size_t i = 5; i + 5 < t.points.size(); ++i) {
            const SagPoint &a = t.points[i - 5], &b = t.points[i + 5];
            const double difference = (b.sag - a.sag) / (b.r - a.r);
            ASSERT_NEAR(t.points[i].slope, difference, 2e-6 * largest) << i;
        }
    }
}

TEST_F(MirrorExport_, ThePrimaryIsExportedAsTheUnitSphere) {
    const MirrorExport e = ExportMirrors(10);
    const MirrorFit& f = e.system.mirrors[1].fit;
    EXPECT_NEAR(f.curvature, -1.0, 1e-14);
    EXPECT_NEAR(f.conic, 0.0, 1e-12);
    double power = std::pow(0.20833333333333334, 4);
    for (double a : f.coefficients) {
        EXPECT_LT(std::fabs(a * power), 1e-15);
        power *= 0.20833333333333334 * 0.20833333333333334;
    }
    EXPECT_LT(f.residualRms, 1e-16);
    EXPECT_LT(f.residualPv, 1e-15);
    EXPECT_EQ(e.entranceRadius, 0.20833333333333334);
    EXPECT_EQ(e.f1Z, 0.9);
    EXPECT_EQ(e.f2Z, 1.1);
}

// A paraboloid of vertex radius -1 at z = 1 focuses every ray parallel to the
// axis at z = 0.5; plane mirrors 2 to 4 send the light on.
TEST(FittedSystem, AParaboloidFocusesRaysParallelToTheAxis) {
    FittedSystem s{};
    s.mirrors[1] = {1.0, {2, -1.0, -1.0, {}, 0.0, 0.0, 0.0}};
    s.mirrors[2] = {0.2, {2, 0.0, 0.0, {}, 0.0, 0.0, 0.0}};
    s.mirrors[3] = {2.0, {2, 0.0, 0.0, {}, 0.0, 0.0, 0.0}};
    s.mirrors[4] = {0.1, {2, 0.0, 0.0, {}, 0.0, 0.0, 0.0}};
    const double starts[][2] = {{0.0, 0.2}, {0.03, 0.04}, {-0.1, 0.15}, {0.0, 0.0}};
    for (const auto& xy : starts) {
        const FittedRay ray = TraceFittedRay(s, {xy[0], xy[1], 0.0}, {0.0, 0.0, 1.0});
        ASSERT_TRUE(ray.ok);
        const Vec3 &p = ray.position[1], &d = ray.direction[1];
        const double r2 = xy[0] * xy[0] + xy[1] * xy[1];
        EXPECT_NEAR(p.z, 1.0 - r2 / 2.0, 1e-16);
        if (r2 > 0.0) {
            const double t = (0.5 - p.z) / d.z;
            EXPECT_NEAR(p.x + t * d.x, 0.0, 1e-15);
            EXPECT_NEAR(p.y + t * d.y, 0.0, 1e-15);
        }
        EXPECT_NEAR(ray.position[2].z, 0.2, 1e-15);
        EXPECT_NEAR(ray.position[4].z, 0.1, 1e-15);
        EXPECT_GT(ray.direction[4].z, 0.0);
    }
}

TEST_F(MirrorExport_, TheFittedTelescopeReproducesTheGeneratedOne) {
    const MirrorExport fine = ExportMirrors(10);
    const MirrorExport conics = ExportMirrors(2);
    ASSERT_EQ(fine.fields.size(), 5u);
    const double arcmin[] = {0.0, 0.5, 1.0, 1.5, 2.0};
    for (size_t c = 0; c < fine.fields.size(); ++c) {
        SCOPED_TRACE(c);
        const FieldReproduction& f = fine.fields[c];
        EXPECT_DOUBLE_EQ(f.thetaDegrees * 60.0, arcmin[c]);
        EXPECT_GT(f.rays, 90);
        EXPECT_EQ(f.lost, 0);
        EXPECT_LT(f.wavefrontDifference, 0.005 * kWavelengthR);
        // A hundredth of the F2 Airy radius 1.22 lambda / (2 NA) = 8.5e-6 R,
        // ten times the generated design's own spot offsets from the fits' ripple.
        EXPECT_LT(f.spotDifferenceF2, 1e-6);
        // Conics alone miss the mirrors by far more.
        EXPECT_GT(conics.fields[c].wavefrontDifference, 20 * f.wavefrontDifference);
    }
    // On the axis the generated wavefront is the equal-path construction's:
    // flat to the rounding of the paths.
    EXPECT_LT(fine.fields[0].generatedWavefront, 1e-13);
}

}  // namespace
