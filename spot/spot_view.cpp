// The spot view state (observation planes and Airy radii) and the Airy radii
// r = 1.22 lambda N of the two foci, with the fixed product 1.22 lambda = 3.05e-6.
#include "spot/spot_view.h"

#include <cmath>

#include "model/records.h"
#include "spot/airy.h"

double observationPlaneZ[3] = {0.0, 0.0, 0.0};
double AiryRadiusF1 = 0.0;
double AiryRadiusF2 = 0.0;

// N at F1 is the axial distance from the secondary's rim to F1 over the
// diameter of the secondary. The scene centring moves F1Z and rimZ alike, so
// the difference is the same before and after it.
double ComputeAiryRadiusF1() {
    const SurfaceRecord& secondary = Surfaces[2];
    return kAiryProduct * std::fabs(F1Z - secondary.rimZ) / (2.0 * secondary.semiAperture);
}

// N at F2 follows from the image-side aperture: 1 / (2 tan(asin(NA))).
double ComputeAiryRadiusF2() { return kAiryProduct / (2.0 * std::tan(std::asin(ExitAperture))); }
