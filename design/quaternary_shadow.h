// How much light the quaternary's back takes from the relay beam. The
// quaternary faces the tertiary with its back to F1, so it stands in the beam
// that the secondary sends through F1 to the tertiary. Rays within the
// secondary's radius at the entrance are stopped by the secondary already; a
// ray further out that passes behind the quaternary is light lost.
#pragma once

// Where fan ray `i` of the generated profile fan (model coordinates) passes
// the quaternary's vertex plane on its way from the secondary to the
// tertiary, as a distance from the axis; negative when that leg does not
// cross the plane.
double RelayCrossingRadiusAtQuaternary(int i);

// True when fan ray `i` enters outside the secondary's shadow and passes
// behind the quaternary (within its semi-aperture) on its way to the tertiary.
bool ShadowedByQuaternary(int i);

// The fraction of the light that the secondary lets through (the entrance
// annulus between the secondary's semi-aperture and the entrance radius, by
// area) that passes behind the quaternary, measured on the profile fan: each
// annulus between neighbouring fan rays counts by the share of its two rays
// that are shadowed, the ring inside the first ray and the ring outside the
// last by their nearest ray. 0 when no ray is shadowed.
double QuaternaryShadowFraction();
