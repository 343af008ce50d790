// How well the fitted mirrors reproduce the generated ones: every traced field
// ray is carried through the fitted system from the same start and compared
// with the generated ray, by its spot on the nominal planes of F1 and F2 and by
// its optical path to a reference sphere about the generated image at F2.
#pragma once

#include <vector>

#include "prescription/fitted_system.h"

struct FieldReproduction {
    int bundle;           // field bundle 0-4
    double thetaDegrees;  // its field angle
    int rays;             // generated rays with a spot (status 1)
    int lost;             // of those, rays the fitted system did not carry through
    // RMS over the rays of the distance between the fitted and the generated
    // spot on the nominal plane (R).
    double spotDifferenceF1, spotDifferenceF2;
    // RMS of the difference of the two wavefronts at F2, each with its mean
    // path (piston) taken out (R).
    double wavefrontDifference;
    // The generated wavefront itself, RMS about its mean (R): the scale the
    // difference is read against.
    double generatedWavefront;
};

// The comparison for every field bundle of the active pattern, in model
// coordinates (before the scene is centred); empty for pattern 0.
std::vector<FieldReproduction> CompareWithGenerated(const FittedSystem& system);

// The optical path of a ray from the plane through the origin normal to its
// entering direction, along its hits on mirrors 1 to 4, to the sphere of
// radius `radius` about `centre` (where it ends nearest to mirror 4).
double PathToSphere(const Vec3 (&position)[kMirrorCount + 1], const Vec3& enteringDirection,
                    const Vec3& lastDirection, const Vec3& centre, double radius);
