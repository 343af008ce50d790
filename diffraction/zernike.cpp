// Noll's Zernike polynomials and their least-squares fit by Householder QR
// (Eigen), which is deterministic: the same map gives the same bits.
#include "diffraction/zernike.h"

#include <Eigen/Dense>
#include <cmath>
#include <cstdlib>

ZernikeOrder NollOrder(int j) {
    // Degree n holds the indices n(n+1)/2 + 1 .. (n+1)(n+2)/2; within it |m|
    // rises from n mod 2 in steps of 2, each non-zero |m| taking two indices,
    // the even index for cos (m > 0) and the odd one for sin (m < 0).
    int n = 0;
    while ((n + 1) * (n + 2) / 2 < j) ++n;
    const int first = n * (n + 1) / 2 + 1;
    const int k = j - first;  // 0-based position within the degree
    int absM = (n % 2 == 0) ? 2 * ((k + 1) / 2) : 2 * (k / 2) + 1;
    const int m = (absM == 0) ? 0 : (j % 2 == 0 ? absM : -absM);
    return {n, m};
}

namespace {

struct NamedTerm {
    int j;
    const char* name;
};
const NamedTerm kNamedTerms[] = {
    {1, "piston"},
    {2, "tilt x"},
    {3, "tilt y"},
    {4, "defocus"},
    {5, "astigmatism 45°"},
    {6, "astigmatism 0°"},
    {7, "coma y"},
    {8, "coma x"},
    {9, "trefoil y"},
    {10, "trefoil x"},
    {11, "spherical"},
    {12, "secondary astigmatism 0°"},
    {13, "secondary astigmatism 45°"},
    {14, "tetrafoil 0°"},
    {15, "tetrafoil 22.5°"},
    {16, "secondary coma x"},
    {17, "secondary coma y"},
    {18, "secondary trefoil x"},
    {19, "secondary trefoil y"},
    {20, "pentafoil x"},
    {21, "pentafoil y"},
    {22, "secondary spherical"},
};

// The terms 1..count as coefficient tables, so that a map of thousands of
// samples evaluates each polynomial by sums of products: R_n^|m|(rho) =
// sum_s radial[s] rho^(n - 2s), times cos or sin of |m| theta.
class ZernikeBasis {
  public:
    explicit ZernikeBasis(int count) : terms_(count) {
        for (int t = 0; t < count; ++t) {
            Term& term = terms_[t];
            const ZernikeOrder o = NollOrder(t + 1);
            term.n = o.n;
            term.m = o.m;
            const int absM = std::abs(o.m);
            if (o.n > maxDegree_) maxDegree_ = o.n;
            // (-1)^s (n - s)! / (s! ((n + |m|)/2 - s)! ((n - |m|)/2 - s)!), exact integers
            for (int s = 0; s <= (o.n - absM) / 2; ++s) {
                double c = (s % 2 == 0) ? 1.0 : -1.0;
                c *= Factorial(o.n - s);
                c /= Factorial(s) * Factorial((o.n + absM) / 2 - s) *
                     Factorial((o.n - absM) / 2 - s);
                term.radial.push_back(c);
            }
            term.norm = absM == 0 ? std::sqrt(o.n + 1.0) : std::sqrt(2.0 * (o.n + 1.0));
        }
    }

    // Every term at the unit-disc point rho (cos theta, sin theta) into values[0..count-1].
    void Evaluate(double rho, double cosTheta, double sinTheta, double* values) const {
        double power[kMaxDegree + 1];
        double cosM[kMaxDegree + 1], sinM[kMaxDegree + 1];
        power[0] = 1.0;
        cosM[0] = 1.0;
        sinM[0] = 0.0;
        for (int k = 1; k <= maxDegree_; ++k) {
            power[k] = power[k - 1] * rho;
            // the angle-sum rule, cos(k theta) and sin(k theta) from k - 1
            cosM[k] = cosM[k - 1] * cosTheta - sinM[k - 1] * sinTheta;
            sinM[k] = sinM[k - 1] * cosTheta + cosM[k - 1] * sinTheta;
        }
        for (size_t t = 0; t < terms_.size(); ++t) {
            const Term& term = terms_[t];
            double radial = 0.0;
            for (size_t s = 0; s < term.radial.size(); ++s) {
                radial += term.radial[s] * power[term.n - 2 * static_cast<int>(s)];
            }
            const int absM = std::abs(term.m);
            const double angular = term.m == 0 ? 1.0 : (term.m > 0 ? cosM[absM] : sinM[absM]);
            values[t] = term.norm * radial * angular;
        }
    }

  private:
    static constexpr int kMaxDegree = 20;
    struct Term {
        int n = 0, m = 0;
        double norm = 1.0;
        std::vector<double> radial;
    };
    static double Factorial(int k) {
        double f = 1.0;
        for (int i = 2; i <= k; ++i) f *= i;
        return f;
    }
    std::vector<Term> terms_;
    int maxDegree_ = 0;
};

}  // namespace

std::string ZernikeName(int j) {
    for (const NamedTerm& t : kNamedTerms) {
        if (t.j == j) return t.name;
    }
    const ZernikeOrder o = NollOrder(j);
    return "Z" + std::to_string(j) + " (n " + std::to_string(o.n) + ", m " + std::to_string(o.m) +
           ")";
}

double ZernikeValue(int j, double rho, double theta) {
    if (j < 1 || j > kMaxZernikeTerms) return 0.0;
    std::vector<double> values(j);
    ZernikeBasis(j).Evaluate(rho, std::cos(theta), std::sin(theta), values.data());
    return values[j - 1];
}

ZernikeFit FitZernike(const PupilGrid& grid, int terms) {
    ZernikeFit fit;
    if (terms < 1) terms = 1;
    if (terms > kMaxZernikeTerms) terms = kMaxZernikeTerms;
    fit.coefficients.assign(terms, 0.0);
    fit.litSamples = LitSamples(grid);
    if (fit.litSamples < terms) return fit;

    const int n = grid.samples;
    const ZernikeBasis basis(terms);
    std::vector<double> values(terms);
    Eigen::MatrixXd design(fit.litSamples, terms);
    Eigen::VectorXd opd(fit.litSamples);
    int row = 0;
    for (int jy = 0; jy < n; ++jy) {
        const double y = PupilCoordinate(grid, jy) / grid.halfWidth;
        for (int ix = 0; ix < n; ++ix) {
            const double w = grid.opdWaves[jy * n + ix];
            if (!IsLit(w)) continue;
            const double x = PupilCoordinate(grid, ix) / grid.halfWidth;
            const double rho = std::sqrt(x * x + y * y);
            // the centre sample, if any, has every angular term at 0 anyway
            const double cosTheta = rho > 0.0 ? x / rho : 1.0;
            const double sinTheta = rho > 0.0 ? y / rho : 0.0;
            basis.Evaluate(rho, cosTheta, sinTheta, values.data());
            for (int t = 0; t < terms; ++t) design(row, t) = values[t];
            opd(row) = w;
            ++row;
        }
    }
    const Eigen::VectorXd c = design.colPivHouseholderQr().solve(opd);
    const Eigen::VectorXd residual = opd - design * c;
    for (int t = 0; t < terms; ++t) fit.coefficients[t] = c(t);
    fit.residualRmsWaves = std::sqrt(residual.squaredNorm() / fit.litSamples);
    return fit;
}
