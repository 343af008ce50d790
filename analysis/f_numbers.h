// The two f-numbers of a converging cone whose marginal ray makes the angle u
// with the axis. The spot windows draw the Airy radius 1.22 λ N with
// N = 1/(2 tan u), the cone's length over the diameter of its base. The Airy
// pattern of a cone of image-side numerical aperture NA = sin u has its first
// zero at 0.61 λ / NA, that is at 1.22 λ N with the working f-number
// N = 1/(2 NA); for an aplanatic focus that is also the focal length over the
// entrance diameter. The two differ by 1.6 % at NA 0.18 and 13 % at NA 0.5.
#pragma once

struct FocusFNumbers {
    double numericalAperture;  // sin u
    double cone;               // 1/(2 tan u): the N of the spot windows' Airy radius
    double working;            // 1/(2 NA): the N of the diffraction pattern
};

// Of a focus given by its image-side numerical aperture (the sine of u).
FocusFNumbers FNumbersOfAperture(double numericalAperture);
// Of a cone from a rim of radius `rimRadius` at the axial distance `length` from
// the focus.
FocusFNumbers FNumbersOfCone(double rimRadius, double length);
