// The wavefronts: the OPD of the model's bundles and of the dense pupil, the
// pupil areas the analysis weights rays by, the obstructed rays left out of
// its figures, and the RMS, peak-to-valley and tilt of a map.
#include "raytrace/wavefront.h"

#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "model/field_bundles.h"
#include "model/ray_tables.h"
#include "pipeline/model_build.h"
#include "spot/spot_statistics.h"
#include "tests/model_fixture.h"

namespace {

constexpr double kWavelength = 2.5e-6;  // 550 nm at R = 220 mm, in R
constexpr double kPi = 3.141592653589793;
constexpr double kDiagonal = -0.25 * kPi;  // the ring pattern's field azimuth

bool SameVectorBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

double LargestOpd(const std::vector<WavefrontSample>& samples, bool litOnly) {
    double largest = 0.0;
    for (const WavefrontSample& s : samples) {
        if (litOnly && s.weight == 0.0) continue;
        largest = std::fmax(largest, std::fabs(s.opdWaves));
    }
    return largest;
}

using BundleWavefronts = BuiltModelTest;

// The rings' pupil areas: ring k of the seven sits at k a/6 and owns the
// annulus between the radii halfway to its neighbours, ring 0 the disc of
// radius a/12, ring 6 the annulus from 5.5 a/6 to the stop's edge a = 5/24;
// each ring's 16 rays share it.
TEST_F(BundleWavefronts, WeighEachRayByThePupilAreaItStandsFor) {
    const AnalysisOptics optics = AnalysisOptics::FromModel(Model);
    const double step = 5.0 / 144.0;  // a / 6
    const double ringArea[7] = {kPi * 0.25 * step * step, kPi * 2.0 * step * step,
                                kPi * 4.0 * step * step,  kPi * 6.0 * step * step,
                                kPi * 8.0 * step * step,  kPi * 10.0 * step * step,
                                kPi * 5.75 * step * step};
    for (const RayTable* table : {ActiveDisplayBundle(), ActiveFieldBundle(4)}) {
        const std::vector<double> areas = PupilAreas(optics, *table);
        ASSERT_EQ(areas.size(), 112u);
        double total = 0.0;
        for (int r = 0; r < 7; ++r) {
            for (int j = 0; j < 16; ++j) {
                EXPECT_NEAR(areas[r * 16 + j], ringArea[r] / 16.0, 1e-15) << r << " " << j;
                total += areas[r * 16 + j];
            }
        }
        EXPECT_NEAR(total, kPi * (25.0 / 576.0), 1e-15);  // the whole stop
    }
}

// On the axis every path is equal by construction (PathToF1 + RelayPath),
// so the OPD is rounding, about 1e-9 waves; rings 0 and 1 lie in the
// secondary's shadow and carry no weight.
TEST_F(BundleWavefronts, OnTheAxisAreFlatToRounding) {
    const AnalysisOptics optics = AnalysisOptics::FromModel(Model);
    for (const RayTable* table : {ActiveDisplayBundle(), ActiveFieldBundle(0)}) {
        for (int focus = 1; focus <= 2; ++focus) {
            const BundleWavefront w =
                TraceBundleWavefront(optics, *table, focus, focus == 1 ? 0.9 : 1.1, kWavelength);
            EXPECT_EQ(w.samples.size(), 112u);
            EXPECT_EQ(w.reached, 80);
            EXPECT_EQ(w.blocked, 32);
            for (const WavefrontSample& s : w.samples) {
                EXPECT_EQ(s.blocker, s.ring < 2 ? Blocker::SecondaryShadow : Blocker::None);
                EXPECT_EQ(s.weight == 0.0, s.ring < 2);
            }
            EXPECT_LT(LargestOpd(w.samples, false), 1e-8) << "focus " << focus;
            const WavefrontFigures f = MeasureWavefront(w.samples);
            EXPECT_LT(f.rmsWaves, 3e-9);
            EXPECT_LT(f.pvWaves, 1e-8);
        }
    }
}

// Fault: the spot statistics count the blocked rings and weight every ray
// alike (ring 0's sixteen copies of one point count sixteen times). The
// analysis's RMS radius at F2 of the 0.5′ field is the area-weighted RMS
// over rings 2 to 6 alone, computed here from the spot rule with the ring
// areas 2k (a/6)^2 pi and 5.75 (a/6)^2 pi; the spot windows' figure is 9 %
// smaller.
TEST_F(BundleWavefronts, CountOnlyTheLightThatReachesTheFocusByItsArea) {
    const AnalysisOptics optics = AnalysisOptics::FromModel(Model);
    const RayTable& table = *ActiveFieldBundle(1);
    const double plane = 1.1;
    const double ringWeight[7] = {0, 0, 4, 6, 8, 10, 5.75};
    double w = 0.0, sx = 0.0, sy = 0.0;
    std::vector<double> xs, ys, ws;
    for (int r = 2; r < 7; ++r) {
        for (int j = 0; j < 16; ++j) {
            const Stage& s = table.rings[r][j].stages[4];
            ASSERT_EQ(table.rings[r][j].status, 1);
            const double t = (plane - s.position.z) / s.direction.z;
            xs.push_back(s.position.x + t * s.direction.x);
            ys.push_back(s.position.y + t * s.direction.y);
            ws.push_back(ringWeight[r]);
            w += ringWeight[r];
            sx += ringWeight[r] * xs.back();
            sy += ringWeight[r] * ys.back();
        }
    }
    double squares = 0.0;
    for (size_t k = 0; k < xs.size(); ++k) {
        squares +=
            ws[k] * ((xs[k] - sx / w) * (xs[k] - sx / w) + (ys[k] - sy / w) * (ys[k] - sy / w));
    }
    const double expected = std::sqrt(squares / w);
    const BundleWavefront bundle = TraceBundleWavefront(optics, table, 2, plane, kWavelength);
    const AnalysisSpotFigures f = SpotFiguresOf(bundle);
    EXPECT_NEAR(f.rmsRadius, expected, 1e-12 * expected);
    EXPECT_NEAR(f.centroidX, sx / w, 1e-15);
    EXPECT_NEAR(f.centroidY, sy / w, 1e-15);
    EXPECT_EQ(f.reached, 80);
    EXPECT_EQ(f.blocked, 32);
    EXPECT_EQ(f.fallback, 16);  // the chief rays the search lost, found (and blocked)
    const SpotStatistics spotWindows = BundleStatistics(table, 2, plane, 1.0);
    EXPECT_GT(f.rmsRadius / spotWindows.rmsRadius, 1.08);
}

// Fault: rays the search loses without an obstruction (a rim ray at 0.65′, a
// ring-5 ray at 0.35′) are left out of the spot windows; the analysis counts
// them.
class LostBundleRays : public ModelStateTest {};

TEST_F(LostBundleRays, CountInTheAnalysis) {
    BuildRequest request;
    const double angles[kFieldBundleCount] = {0.0, 0.35, 0.65, 1.3, 1.7};
    for (int c = 0; c < kFieldBundleCount; ++c) request.design.fieldAnglesArcmin[c] = angles[c];
    request.tones = BuildTones::Mute;
    ASSERT_TRUE(BuildTelescopeModel(request).ok);  // centred, as the report tool builds
    const AnalysisOptics optics = AnalysisOptics::FromModel(Model);
    for (const int c : {1, 2}) {
        const RayTable& table = *ActiveFieldBundle(c);
        int lostInTheLight = 0;
        for (int r = 2; r < 7; ++r) {
            for (int j = 0; j < 16; ++j) lostInTheLight += table.rings[r][j].status == 0;
        }
        ASSERT_GE(lostInTheLight, 1) << "the search no longer loses a ray at " << angles[c] << "′";
        const BundleWavefront bundle =
            TraceBundleWavefront(optics, table, 2, Model.f2NominalZ, kWavelength);
        EXPECT_EQ(bundle.reached, 80);
        int counted = 0;
        for (const WavefrontSample& s : bundle.samples) {
            if (s.ring >= 2 && !s.traced) {
                EXPECT_TRUE(s.fromFallback);
                EXPECT_GT(s.weight, 0.0);
                ++counted;
            }
        }
        EXPECT_EQ(counted, lostInTheLight);
    }
}

using DensePupils = BuiltModelTest;

// The rows go to the worker pool's lanes; the sums run in row order after,
// so the map, the spots and the reference have the same bits on any lanes.
TEST_F(DensePupils, HaveTheSameBitsOnAnyNumberOfLanes) {
    const AnalysisOptics optics = AnalysisOptics::FromModel(Model);
    for (int focus = 1; focus <= 2; ++focus) {
        const FieldDirection field{1.0 / 30.0, kDiagonal};
        const PupilWavefront one = DensePupil(optics, field, focus, 1.1, 48, kWavelength, 1);
        for (const int lanes : {2, 5, 16}) {
            const PupilWavefront many =
                DensePupil(optics, field, focus, 1.1, 48, kWavelength, lanes);
            EXPECT_TRUE(SameVectorBits(one.opdWaves, many.opdWaves)) << lanes;
            EXPECT_TRUE(SameVectorBits(one.spotX, many.spotX)) << lanes;
            EXPECT_TRUE(SameVectorBits(one.spotY, many.spotY)) << lanes;
            EXPECT_TRUE(SameBits(one.reference.x, many.reference.x));
            EXPECT_TRUE(SameBits(one.reference.y, many.reference.y));
            EXPECT_EQ(one.reached, many.reached);
        }
    }
}

// Pupils traced together share the pool's lanes row by row; each keeps the
// bits it has traced alone, whatever its neighbours' sizes, foci and turns.
TEST_F(DensePupils, TracedTogetherKeepTheBitsOfEachTracedAlone) {
    const AnalysisOptics optics = AnalysisOptics::FromModel(Model);
    const std::vector<PupilRequest> requests = {
        {{1.0 / 30.0, kDiagonal}, 1, 24, 0.0},
        {{0.0, 0.0}, 2, 17, 0.0},
        {{1.0 / 30.0, kDiagonal}, 2, 32, kDiagonal - 1.5707963267948966},
        {{1.0 / 60.0, 0.3}, 1, 9, 0.7},
    };
    for (const int lanes : {1, 3, 16}) {
        const std::vector<TracedPupil> together = TracePupils(optics, requests, lanes);
        ASSERT_EQ(together.size(), requests.size());
        for (size_t p = 0; p < requests.size(); ++p) {
            const PupilRequest& r = requests[p];
            const TracedPupil alone =
                TracePupil(optics, r.field, r.focus, r.samples, 1, r.rotation);
            const TracedPupil& t = together[p];
            EXPECT_EQ(t.samples, r.samples);
            EXPECT_TRUE(t.inAperture == alone.inAperture) << p << " on " << lanes;
            EXPECT_TRUE(t.reached == alone.reached) << p << " on " << lanes;
            EXPECT_TRUE(SameVectorBits(t.path, alone.path)) << p << " on " << lanes;
            for (size_t k = 0; k < t.last.size(); ++k) {
                EXPECT_TRUE(SameBits(t.last[k].x, alone.last[k].x) &&
                            SameBits(t.last[k].y, alone.last[k].y) &&
                            SameBits(t.last[k].z, alone.last[k].z) &&
                            SameBits(t.exitDirection[k].z, alone.exitDirection[k].z))
                    << p << " point " << k << " on " << lanes;
            }
        }
    }
}

// On the axis: a flat map, and the obscured fraction of the lit grid is the
// square of the obscuration ratio (0.3207^2 = 0.1029, to the grid's edge
// rounding).
TEST_F(DensePupils, OnTheAxisAreFlatAndObscuredByTheSecondary) {
    const AnalysisOptics optics = AnalysisOptics::FromModel(Model);
    for (int focus = 1; focus <= 2; ++focus) {
        const PupilWavefront w = DensePupil(optics, FieldDirection{0.0, kDiagonal}, focus,
                                            focus == 1 ? 0.9 : 1.1, 256, kWavelength, 4);
        EXPECT_EQ(w.samples, 256);
        EXPECT_DOUBLE_EQ(w.halfWidth, 5.0 / 24.0);
        const double inside = w.reached + w.blocked;
        EXPECT_NEAR(inside / (256.0 * 256.0), kPi / 4.0, 2e-3);
        EXPECT_NEAR(w.blocked / inside, 0.32074 * 0.32074, 2e-3);
        const WavefrontFigures f = MeasureWavefront(w);
        EXPECT_LT(f.pvWaves, 1e-7);
        EXPECT_EQ(f.litWeight, w.reached);
        // A grid point in the shadow is dark; one in the light has its OPD.
        EXPECT_TRUE(std::isnan(w.opdWaves[128 * 256 + 128]));
        EXPECT_FALSE(std::isnan(w.opdWaves[128 * 256 + 20]));
        EXPECT_TRUE(std::isnan(w.opdWaves[0]));  // a corner, outside the stop
    }
}

// The OPD is positive where the path is longer. Beyond the focus the
// converging wave's rim reaches the plane's axial point by a shorter path
// than its inner zones: at a plane delta = 1e-4 R past F2 the defocus is
// delta (1 - cos u) = 1e-4 x 0.01633 R = 0.653 waves at the stop's edge,
// growing as the pupil radius squared, so the column at 0.954 a lies
// (0.954^2 - 0.338^2) 0.653 = 0.52 waves below the one at 0.338 a, just
// outside the shadow; before the focus as far above it.
TEST_F(DensePupils, AreLongerWhereThePathIsLonger) {
    const AnalysisOptics optics = AnalysisOptics::FromModel(Model);
    const int n = 65;  // odd: the middle row runs through the axis
    for (const double delta : {1e-4, -1e-4}) {
        const PupilWavefront w =
            DensePupil(optics, FieldDirection{0.0, kDiagonal}, 2, 1.1 + delta, n, kWavelength, 4);
        const std::vector<double> row(w.opdWaves.begin() + (n / 2) * n,
                                      w.opdWaves.begin() + (n / 2 + 1) * n);
        // Columns 1 and 21: x = -0.954 a and -0.338 a.
        ASSERT_FALSE(std::isnan(row[1]));
        ASSERT_FALSE(std::isnan(row[21]));
        const double rimMinusInner = row[1] - row[21];
        if (delta > 0.0) {
            EXPECT_LT(rimMinusInner, -0.4);
            EXPECT_GT(rimMinusInner, -0.7);
        } else {
            EXPECT_GT(rimMinusInner, 0.4);
            EXPECT_LT(rimMinusInner, 0.7);
        }
    }
}

// Off the axis F2 stays within a small fraction of a wave while F1, corrected
// for the axis only, gathers coma; the map and the bundle's rays agree on
// the RMS within the bundle's coarse sampling.
TEST_F(DensePupils, AgreeWithTheBundlesOffTheAxis) {
    const AnalysisOptics optics = AnalysisOptics::FromModel(Model);
    const FieldDirection field{1.0 / 30.0, kDiagonal};
    for (int focus = 1; focus <= 2; ++focus) {
        const double plane = focus == 1 ? 0.9 : 1.1;
        const PupilWavefront dense = DensePupil(optics, field, focus, plane, 128, kWavelength, 4);
        const BundleWavefront bundle =
            TraceBundleWavefront(optics, *ActiveFieldBundle(4), focus, plane, kWavelength);
        const double denseRms = MeasureWavefront(dense).rmsNoTiltWaves;
        const double bundleRms = MeasureWavefront(bundle.samples).rmsNoTiltWaves;
        EXPECT_NEAR(bundleRms / denseRms, 1.0, 0.15) << "focus " << focus;
        if (focus == 2) {
            EXPECT_LT(denseRms, 0.05);
        } else {
            EXPECT_GT(denseRms, 0.2);
        }
    }
}

// Figures of a small weighted set worked by hand: a centre point at 0 and
// four rim points at 1 + 0.2 x - 0.1 y. The tilt fit finds 0.2 and -0.1 and
// the piston 0.8, leaving -0.8 and 0.2 (RMS 0.4, PV 1); as they are, the
// values 0, 1.2, 0.8, 0.9, 1.1 have RMS sqrt(0.18) and PV 1.2. A blocked
// sample (weight 0) counts for nothing, whatever its OPD.
TEST(WavefrontFigures, AreWeightedRmsAndPeakToValleyWithAndWithoutTilt) {
    auto sample = [](double x, double y, double opd, double weight) {
        WavefrontSample s{};
        s.x = x;
        s.y = y;
        s.opdWaves = opd;
        s.weight = weight;
        return s;
    };
    for (const double scale : {1.0, 3.5}) {
        const std::vector<WavefrontSample> samples = {
            sample(0.0, 0.0, 0.0, scale),  sample(1.0, 0.0, 1.2, scale),
            sample(-1.0, 0.0, 0.8, scale), sample(0.0, 1.0, 0.9, scale),
            sample(0.0, -1.0, 1.1, scale), sample(0.5, 0.5, 100.0, 0.0)};
        const TiltFit tilt = FitTilt(samples);
        EXPECT_NEAR(tilt.piston, 0.8, 1e-15);
        EXPECT_NEAR(tilt.tiltX, 0.2, 1e-15);
        EXPECT_NEAR(tilt.tiltY, -0.1, 1e-15);
        const WavefrontFigures f = MeasureWavefront(samples);
        EXPECT_NEAR(f.rmsWaves, std::sqrt(0.18), 1e-15);
        EXPECT_NEAR(f.pvWaves, 1.2, 1e-15);
        EXPECT_NEAR(f.rmsNoTiltWaves, 0.4, 1e-15);
        EXPECT_NEAR(f.pvNoTiltWaves, 1.0, 1e-15);
        EXPECT_DOUBLE_EQ(f.litWeight, 5.0 * scale);
    }
}

// A pure tilt on a grid comes out whole; the dark points stay dark.
TEST(WavefrontFigures, RemoveATiltFromAMap) {
    PupilWavefront w{};
    w.samples = 4;
    w.halfWidth = 1.0;
    const double x[4] = {-0.75, -0.25, 0.25, 0.75};
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            const bool corner = (i == 0 || i == 3) && (j == 0 || j == 3);
            w.opdWaves.push_back(corner ? NAN : 2.0 + 3.0 * x[i] + 4.0 * x[j]);
        }
    }
    const TiltFit tilt = FitTilt(w);
    EXPECT_NEAR(tilt.piston, 2.0, 1e-14);
    EXPECT_NEAR(tilt.tiltX, 3.0, 1e-14);
    EXPECT_NEAR(tilt.tiltY, 4.0, 1e-14);
    const std::vector<double> flat = RemoveTilt(w);
    for (size_t k = 0; k < flat.size(); ++k) {
        if (std::isnan(w.opdWaves[k])) {
            EXPECT_TRUE(std::isnan(flat[k]));
        } else {
            EXPECT_NEAR(flat[k], 0.0, 1e-14);
        }
    }
    const WavefrontFigures f = MeasureWavefront(w);
    // Highest at (0.25, 0.75): 5.75; lowest at (-0.25, -0.75): -1.75.
    EXPECT_NEAR(f.pvWaves, 7.5, 1e-14);
    EXPECT_NEAR(f.rmsNoTiltWaves, 0.0, 1e-14);
}

}  // namespace
