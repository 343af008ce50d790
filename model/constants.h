// Numbers that several parts of the program use, each defined once. Angles are
// radians, converted from degrees with pi / 180 as the design writes it, not
// as kPi / 180 would round.
#pragma once

constexpr double kPi = 3.141592653589793;
constexpr double kDegToRad = 0.017453292519943295;  // pi / 180
constexpr double kArcminPerDegree = 60.0;

// The tolerance at which the iterations end: the fan's respacing (on the
// relative height error at the secondary) and the skew tracer's searches (on
// the radius and the axial position of the hit).
constexpr double kIterationTolerance = 1e-14;

// The start of a running minimum (and, negated, of a running maximum) over
// positions: far outside any scene, so the first point replaces it, and an
// empty set leaves it where it is.
constexpr double kEmptyBound = 1.9e60;
