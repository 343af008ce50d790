// The conic-plus-polynomial fit on sag tables made here from their own
// formulas: pure conics come back exactly, and every fit satisfies the normal
// equations of its least-squares problem, with the derivatives taken by
// differences of the test's own conic rather than the fit's.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "prescription/mirror_fit.h"

namespace {

// The conic's sag in its other algebraic form, (1 - sqrt(1 - k c^2 r^2)) / (k c)
// with k = 1 + K (the paraboloid, k = 0, and the plane, c = 0, as c r^2 / 2).
long double ConicSagOtherForm(long double c, long double K, long double r) {
    const long double k = 1.0L + K;
    if (k == 0.0L || c == 0.0L) return c * r * r / 2.0L;
    return (1.0L - std::sqrt(1.0L - k * c * c * r * r)) / (k * c);
}

struct Surface {
    double c, K;
    std::vector<double> a;  // A4, A6, ...
};

long double SagOf(const Surface& s, long double r) {
    long double z = ConicSagOtherForm(s.c, s.K, r), power = r * r * r * r;
    for (double a : s.a) {
        z += a * power;
        power *= r * r;
    }
    return z;
}

// n + 1 points evenly spaced in r from the axis to rMax.
SagTable TableOf(const Surface& s, double rMax, int n = 2000) {
    SagTable t{1, 0.0, rMax, {}};
    for (int i = 0; i <= n; ++i) {
        const double r = rMax * i / n;
        t.points.push_back({i, r, static_cast<double>(SagOf(s, r)), 0.0});
    }
    return t;
}

struct ConicCase {
    const char* name;
    double c, K, rMax;
};

// Conics with the apertures and curvatures of mirrors of this telescope.
const ConicCase kConics[] = {
    {"sphere of the primary", -1.0, 0.0, 0.20833333333333334},
    {"plane", 0.0, 0.0, 0.05},
    {"paraboloid", 2.0, -1.0, 0.07},
    {"hyperboloid", 4.3, -1.77, 0.067},
    {"prolate ellipsoid", -4.2, -0.4, 0.04},
    {"oblate ellipsoid", -4.2, 0.62, 0.04},
};

TEST(MirrorFit, APureConicComesBackExactlyAtEveryOrder) {
    for (const ConicCase& k : kConics) {
        const SagTable t = TableOf({k.c, k.K, {}}, k.rMax);
        for (int order : {2, 10, 16}) {
            SCOPED_TRACE(std::string(k.name) + ", order " + std::to_string(order));
            const MirrorFit fit = FitMirror(t, order);
            EXPECT_NEAR(fit.curvature, k.c, 1e-11 * std::fabs(k.c));
            EXPECT_NEAR(fit.conic, k.K, 1e-8);
            ASSERT_EQ(fit.coefficients.size(), static_cast<size_t>((order - 2) / 2));
            // Each term's height at the rim, against the sag there (~1e-2 .. 1e-3 R).
            double power = std::pow(k.rMax, 4);
            for (double a : fit.coefficients) {
                EXPECT_LT(std::fabs(a * power), 1e-14);
                power *= k.rMax * k.rMax;
            }
            EXPECT_LT(fit.residualRms, 1e-17);
            EXPECT_LT(fit.residualPv, 1e-16);
            EXPECT_LT(fit.residualAreaRms, 1e-17);
        }
    }
}

// The cosine between the residual and each column: 0 at a least-squares fit.
double LargestCosine(const std::vector<long double>& residual,
                     const std::vector<std::vector<long double>>& columns) {
    long double ee = 0.0L;
    for (long double e : residual) ee += e * e;
    double largest = 0.0;
    for (const std::vector<long double>& col : columns) {
        long double ec = 0.0L, cc = 0.0L;
        for (size_t i = 0; i < col.size(); ++i) {
            ec += residual[i] * col[i];
            cc += col[i] * col[i];
        }
        largest = std::max(largest, static_cast<double>(std::fabs(ec) / std::sqrt(ee * cc)));
    }
    return largest;
}

// A surface no conic plus r^4 .. r^order matches: a conic with strong
// sixth- and twelfth-order terms.
const Surface kAspheric = {4.3, -1.9, {0.0, -2500.0, 0.0, 0.0, 4.0e9}};
constexpr double kAsphericRim = 0.0668;

TEST(MirrorFit, TheConicAloneMeetsTheNormalEquationsInCurvatureAndConic) {
    const SagTable t = TableOf(kAspheric, kAsphericRim);
    const MirrorFit fit = FitMirror(t, 2);
    std::vector<long double> residual;
    std::vector<std::vector<long double>> columns(2);
    const long double hc = 1e-6L * fit.curvature, hk = 1e-6L;
    for (const SagPoint& p : t.points) {
        residual.push_back(p.sag - ConicSagOtherForm(fit.curvature, fit.conic, p.r));
        columns[0].push_back((ConicSagOtherForm(fit.curvature + hc, fit.conic, p.r) -
                              ConicSagOtherForm(fit.curvature - hc, fit.conic, p.r)) /
                             (2 * hc));
        columns[1].push_back((ConicSagOtherForm(fit.curvature, fit.conic + hk, p.r) -
                              ConicSagOtherForm(fit.curvature, fit.conic - hk, p.r)) /
                             (2 * hk));
    }
    EXPECT_GT(fit.residualRms, 1e-9) << "the surface is no conic";
    EXPECT_LT(LargestCosine(residual, columns), 1e-7);
}

TEST(MirrorFit, WithTheConicHeldCurvatureAndPolynomialMeetTheirNormalEquations) {
    const SagTable t = TableOf(kAspheric, kAsphericRim);
    const double conicAlone = FitMirror(t, 2).conic;
    double previousRms = FitMirror(t, 2).residualRms;
    for (int order : {4, 6, 8, 10}) {
        SCOPED_TRACE("order " + std::to_string(order));
        const MirrorFit fit = FitMirror(t, order);
        EXPECT_EQ(fit.conic, conicAlone) << "K is the best conic's, held";
        std::vector<long double> residual;
        std::vector<std::vector<long double>> columns(1 + fit.coefficients.size());
        const long double hc = 1e-6L * fit.curvature;
        for (const SagPoint& p : t.points) {
            long double fitted = ConicSagOtherForm(fit.curvature, fit.conic, p.r);
            long double power = static_cast<long double>(p.r) * p.r * p.r * p.r;
            for (size_t k = 0; k < fit.coefficients.size(); ++k) {
                fitted += fit.coefficients[k] * power;
                columns[1 + k].push_back(power);
                power *= static_cast<long double>(p.r) * p.r;
            }
            residual.push_back(p.sag - fitted);
            columns[0].push_back((ConicSagOtherForm(fit.curvature + hc, fit.conic, p.r) -
                                  ConicSagOtherForm(fit.curvature - hc, fit.conic, p.r)) /
                                 (2 * hc));
        }
        EXPECT_LT(LargestCosine(residual, columns), 1e-6);
        // Each order adds a term, so the residual can only fall.
        EXPECT_LT(fit.residualRms, previousRms);
        previousRms = fit.residualRms;
    }
}

TEST(MirrorFit, ResidualsAreTheTablesRmsAreaRmsAndPeakToValley) {
    // Two points off the conic by +1e-9 and -3e-9 among 2001 on it: the conic
    // alone fitted to the rest leaves just those (the outliers move it by far
    // less than they are), so RMS sqrt((1 + 9) / 2001) 1e-9 and PV 4e-9.
    const Surface sphere = {-1.0, 0.0, {}};
    SagTable t = TableOf(sphere, 0.2);
    t.points[700].sag += 1e-9;
    t.points[1400].sag -= 3e-9;
    const MirrorFit fit = FitMirror(t, 2);
    EXPECT_NEAR(fit.residualRms, 7.0693e-11, 2e-13);
    EXPECT_NEAR(fit.residualPv, 4e-9, 1e-11);
    // Over the area each point counts r dr (dr = 1e-4): the disc's r^2 / 2 =
    // 0.02 in all, so sqrt((0.07 1e-4 1e-18 + 0.14 1e-4 9e-18) / 0.02).
    EXPECT_NEAR(fit.residualAreaRms, 8.15475e-11, 3e-13);
}

}  // namespace
