// The fit, in two steps. First the conic (c, K) that best fits the whole
// mirror, by Gauss-Newton from the conic of the points' implicit equation
// r^2 = 2 z / c - (1 + K) z^2 (linear in 2 / c and 1 + K, exact for a conic).
// Then, with K held, the vertex curvature c and the polynomial together: the
// best conic over the aperture does not have the mirror's vertex curvature,
// and no term from r^4 up can mend an r^2 error, so c must stay free. K and
// A4 describe nearly the same shape and are not fitted together, which keeps
// K the conic of the mirror rather than whatever a flat valley leaves.
// The polynomial is solved in powers of rho = r / rmax, whose columns stay of
// one size, and scaled back to powers of r. Every solve is Eigen's
// column-pivoting QR: deterministic and single-threaded.
#include "prescription/mirror_fit.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include <Eigen/Dense>

namespace {

constexpr int kGaussNewtonSteps = 60;
constexpr int kCurvatureSteps = 30;
constexpr int kStepHalvings = 40;

struct Conic {
    double c, K;
};

double SumOfSquares(const SagTable& t, const Conic& q) {
    double sum = 0.0;
    for (const SagPoint& p : t.points) {
        const double e = p.sag - ConicSag(q.c, q.K, p.r);
        sum += e * e;
    }
    return std::isnan(sum) ? std::numeric_limits<double>::infinity() : sum;
}

// The conic through the points' implicit equation; else the sphere of the
// outermost point's sag, to second order.
Conic ImplicitConic(const SagTable& t) {
    const Eigen::Index n = static_cast<Eigen::Index>(t.points.size());
    Eigen::MatrixXd m(n, 2);
    Eigen::VectorXd rSquared(n);
    for (Eigen::Index i = 0; i < n; ++i) {
        const SagPoint& p = t.points[i];
        m(i, 0) = p.sag;
        m(i, 1) = -p.sag * p.sag;
        rSquared(i) = p.r * p.r;
    }
    const Eigen::Vector2d x = m.colPivHouseholderQr().solve(rSquared);
    const Conic q{2.0 / x(0), x(1) - 1.0};
    // A flat table has no conic of its own, and a conic that does not reach
    // the rim would leave the search nowhere to start.
    if (std::isfinite(q.c) && std::isfinite(q.K) && std::isfinite(SumOfSquares(t, q))) return q;
    const SagPoint& edge = t.points.back();
    return {edge.r > 0.0 ? 2.0 * edge.sag / (edge.r * edge.r) : 0.0, 0.0};
}

// Gauss-Newton on the sag residuals, with the step halved until the sum of
// squares falls; ends when no step lowers it. With s = sqrt(1 - (1+K) c^2 r^2):
//   dz/dc = r^2 / (1 + s) + (1 + K) c^2 r^4 / (s (1 + s)^2)
//   dz/dK = c^3 r^4 / (2 s (1 + s)^2)
Conic RefineConic(const SagTable& t, Conic q) {
    const Eigen::Index n = static_cast<Eigen::Index>(t.points.size());
    double best = SumOfSquares(t, q);
    for (int step = 0; step < kGaussNewtonSteps && best > 0.0; ++step) {
        Eigen::MatrixXd jacobian(n, 2);
        Eigen::VectorXd residual(n);
        for (Eigen::Index i = 0; i < n; ++i) {
            const double r = t.points[i].r, r2 = r * r;
            const double s = std::sqrt(1.0 - (1.0 + q.K) * q.c * q.c * r2);
            const double onePlusS2 = (1.0 + s) * (1.0 + s);
            jacobian(i, 0) = r2 / (1.0 + s) + (1.0 + q.K) * q.c * q.c * r2 * r2 / (s * onePlusS2);
            jacobian(i, 1) = s > 0.0 ? q.c * q.c * q.c * r2 * r2 / (2.0 * s * onePlusS2) : 0.0;
            if (r == 0.0) jacobian(i, 0) = 0.0;
            residual(i) = t.points[i].sag - ConicSag(q.c, q.K, r);
        }
        // Columns of one length, so the pivoting sees their shape, not their size.
        Eigen::Vector2d scale;
        for (int k = 0; k < 2; ++k) {
            const double norm = jacobian.col(k).norm();
            scale(k) = norm > 0.0 ? norm : 1.0;
            jacobian.col(k) /= scale(k);
        }
        const Eigen::Vector2d delta =
            jacobian.colPivHouseholderQr().solve(residual).cwiseQuotient(scale);
        bool lowered = false;
        double factor = 1.0;
        for (int h = 0; h < kStepHalvings && !lowered; ++h, factor *= 0.5) {
            const Conic trial{q.c + factor * delta(0), q.K + factor * delta(1)};
            const double sum = SumOfSquares(t, trial);
            if (sum < best) {
                q = trial;
                best = sum;
                lowered = true;
            }
        }
        if (!lowered) break;
    }
    return q;
}

// dz/dc of the conic at r (see RefineConic).
double ConicSagPerCurvature(double c, double K, double r) {
    const double r2 = r * r;
    if (r2 == 0.0) return 0.0;
    const double s = std::sqrt(1.0 - (1.0 + K) * c * c * r2);
    return r2 / (1.0 + s) + (1.0 + K) * c * c * r2 * r2 / (s * (1.0 + s) * (1.0 + s));
}

// The columns rho^4 .. rho^order of the polynomial at every point.
Eigen::MatrixXd PolynomialColumns(const SagTable& t, int terms, double rMax) {
    const Eigen::Index n = static_cast<Eigen::Index>(t.points.size());
    Eigen::MatrixXd m(n, terms);
    for (Eigen::Index i = 0; i < n; ++i) {
        const double rho = t.points[i].r / rMax;
        const double rho2 = rho * rho;
        double power = rho2 * rho2;
        for (int k = 0; k < terms; ++k, power *= rho2) m(i, k) = power;
    }
    return m;
}

// What the conic (c, K) leaves of the table's sag.
Eigen::VectorXd ConicResidual(const SagTable& t, double c, double K) {
    const Eigen::Index n = static_cast<Eigen::Index>(t.points.size());
    Eigen::VectorXd e(n);
    for (Eigen::Index i = 0; i < n; ++i) e(i) = t.points[i].sag - ConicSag(c, K, t.points[i].r);
    return e;
}

struct CurvatureAndPolynomial {
    double c;
    Eigen::VectorXd b;  // coefficients of rho^4 .. rho^order
    double sumOfSquares;
};

// The polynomial of least squares for curvature c, and what it leaves.
CurvatureAndPolynomial PolynomialFor(const SagTable& t, const Eigen::MatrixXd& columns, double c,
                                     double K) {
    const Eigen::VectorXd e = ConicResidual(t, c, K);
    const Eigen::VectorXd b = columns.colPivHouseholderQr().solve(e);
    const double sum = (e - columns * b).squaredNorm();
    return {c, b, std::isfinite(sum) ? sum : std::numeric_limits<double>::infinity()};
}

// With K held: Gauss-Newton in c, the polynomial solved anew at every c. Each
// step solves [dz/dc, rho^4 .. rho^order] (dc, b) = residual and is taken
// while it lowers the sum of squares.
CurvatureAndPolynomial FitCurvatureAndPolynomial(const SagTable& t, double c, double K, int terms,
                                                 double rMax) {
    const Eigen::Index n = static_cast<Eigen::Index>(t.points.size());
    const Eigen::MatrixXd columns = PolynomialColumns(t, terms, rMax);
    CurvatureAndPolynomial best = PolynomialFor(t, columns, c, K);
    for (int step = 0; step < kCurvatureSteps && best.sumOfSquares > 0.0; ++step) {
        Eigen::MatrixXd jacobian(n, terms + 1);
        for (Eigen::Index i = 0; i < n; ++i)
            jacobian(i, 0) = ConicSagPerCurvature(best.c, K, t.points[i].r);
        const double scale = jacobian.col(0).norm();
        if (!(scale > 0.0) || !std::isfinite(scale)) break;
        jacobian.col(0) /= scale;
        jacobian.rightCols(terms) = columns;
        const Eigen::VectorXd x = jacobian.colPivHouseholderQr().solve(ConicResidual(t, best.c, K));
        const double dc = x(0) / scale;
        const CurvatureAndPolynomial trial = PolynomialFor(t, columns, best.c + dc, K);
        if (!(trial.sumOfSquares < best.sumOfSquares)) break;
        best = trial;
    }
    return best;
}

}  // namespace

double ConicSag(double c, double K, double r) {
    const double r2 = r * r;
    return c * r2 / (1.0 + std::sqrt(1.0 - (1.0 + K) * c * c * r2));
}

double FittedSag(const MirrorFit& fit, double r) {
    const double r2 = r * r;
    double sag = ConicSag(fit.curvature, fit.conic, r);
    double power = r2 * r2;
    for (double a : fit.coefficients) {
        sag += a * power;
        power *= r2;
    }
    return sag;
}

double FittedSlopeOverR(const MirrorFit& fit, double r) {
    const double r2 = r * r;
    const double c = fit.curvature;
    double slope = c / std::sqrt(1.0 - (1.0 + fit.conic) * c * c * r2);
    double power = r2;  // r^(n - 2) for the term A_n
    int n = 4;
    for (double a : fit.coefficients) {
        slope += n * a * power;
        power *= r2;
        n += 2;
    }
    return slope;
}

MirrorFit FitMirror(const SagTable& t, int order) {
    assert(order % 2 == 0 && order >= kLowestFitOrder && order <= kHighestFitOrder &&
           "check the fit order where it is given");
    assert(!t.points.empty() && "a sag table holds at least the vertex");
    MirrorFit fit;
    fit.order = order;
    const Conic q = RefineConic(t, ImplicitConic(t));
    fit.curvature = q.c;
    fit.conic = q.K;

    const int terms = (order - 2) / 2;  // A4 .. A_order
    if (terms > 0) {
        const double rMax = t.semiAperture > 0.0 ? t.semiAperture : 1.0;
        const CurvatureAndPolynomial p = FitCurvatureAndPolynomial(t, q.c, q.K, terms, rMax);
        fit.curvature = p.c;
        double rMaxPower = rMax * rMax * rMax * rMax;
        for (int k = 0; k < terms; ++k, rMaxPower *= rMax * rMax)
            fit.coefficients.push_back(p.b(k) / rMaxPower);
    }

    double sum = 0.0, low = 0.0, high = 0.0, areaSum = 0.0, area = 0.0;
    const size_t n = t.points.size();
    for (size_t i = 0; i < n; ++i) {
        const double r = t.points[i].r;
        const double e = t.points[i].sag - FittedSag(fit, r);
        sum += e * e;
        low = i == 0 ? e : std::min(low, e);
        high = i == 0 ? e : std::max(high, e);
        // Half the interval on either side, none beyond the ends.
        const double inner = i > 0 ? r - t.points[i - 1].r : 0.0;
        const double outer = i + 1 < n ? t.points[i + 1].r - r : 0.0;
        const double w = r * (inner + outer) / 2.0;
        areaSum += w * e * e;
        area += w;
    }
    fit.residualRms = std::sqrt(sum / static_cast<double>(n));
    fit.residualPv = high - low;
    fit.residualAreaRms = area > 0.0 ? std::sqrt(areaSum / area) : fit.residualRms;
    return fit;
}
