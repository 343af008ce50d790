// The cone formulas are written as the spot windows evaluate them, so that
// `cone` is their N to the last bit.
#include "analysis/f_numbers.h"

#include <cmath>

FocusFNumbers FNumbersOfAperture(double numericalAperture) {
    FocusFNumbers n;
    n.numericalAperture = numericalAperture;
    n.cone = 1.0 / (2.0 * std::tan(std::asin(numericalAperture)));
    n.working = 1.0 / (2.0 * numericalAperture);
    return n;
}

FocusFNumbers FNumbersOfCone(double rimRadius, double length) {
    FocusFNumbers n;
    // sin u = r / sqrt(r² + L²), so 1/(2 sin u) = sqrt(r² + L²) / (2 r).
    const double slant = std::hypot(rimRadius, length);
    n.numericalAperture = rimRadius / slant;
    n.cone = length / (2.0 * rimRadius);
    n.working = slant / (2.0 * rimRadius);
    return n;
}
