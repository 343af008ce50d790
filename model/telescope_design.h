// The design of the telescope: the few figures a designer chooses, from which
// SetDesignParameters derives the model's parameters and surface records and
// the profile fan generates mirrors 2 to 4. Lengths are in units of the
// primary's radius of curvature, z along the axis from its centre of
// curvature; the primary itself (a sphere of radius 1 with its vertex at
// z = 1) is the same in every design.
#pragma once

#include "model/records.h"

// The design (TelescopeDesign, record_types.h) that SetDesignParameters
// applies is Model.selectedDesign, `SelectedDesign` (records.h): the built-in
// one (BuiltinDesign) until a caller selects another.

// Axial position of F2 and its distance from F1.
double F2ZOf(const TelescopeDesign& design);
double F1ToF2Of(const TelescopeDesign& design);
// Optical path entrance plane -> primary -> secondary -> F1 along the axis,
// or the pinned value.
double PathToF1Of(const TelescopeDesign& design);
// Optical path F1 -> tertiary -> quaternary -> F2 along the axis, or the
// pinned value.
double RelayPathOf(const TelescopeDesign& design);
// The same paths from the vertices alone, whatever is pinned.
double AxialPathToF1(const TelescopeDesign& design);
double AxialRelayPath(const TelescopeDesign& design);

// The scale and wavelength of the built-in design, which every design has
// unless it states its own: at R = 220 mm, 550 nm is 2.5e-6 R, the product
// 1.22 λ = 3.05e-6 R of the spot windows' Airy radii.
constexpr double kBuiltinRadiusMm = 220.0;
constexpr double kBuiltinWavelengthNm = 550.0;
constexpr double kNanometresPerMillimetre = 1e6;
// The largest scale and wavelength a design or the report takes: a mirror of
// a thousand kilometres, and light of a millimetre (the reflecting telescopes
// of millimetre-wave astronomy).
constexpr double kLargestRadiusMm = 1e9;
constexpr double kLargestWavelengthNm = 1e6;

// The wavelength in units of R, for every analysis that needs λ. The product
// R × 1e6 is exact for any R in whole (or binary-fraction) millimetres below
// 9e9 mm, so the quotient is λ / R correctly rounded: 550 nm at 220 mm gives
// the very double 3.05e-6 / 1.22 (multiplying by the inexact 1e-6 instead
// would land one unit in the last place lower).
double WavelengthInRadii(double wavelengthNm, double radiusMm);
double WavelengthInRadii(const TelescopeDesign& design);

// The off-axis angles of the five field bundles of the ring pattern, in
// degrees, are `FieldAnglesDegrees` (records.h), set by SetDesignParameters
// from the selected design.
