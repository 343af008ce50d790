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

// The off-axis angles of the five field bundles of the ring pattern, in
// degrees, are `FieldAnglesDegrees` (records.h), set by SetDesignParameters
// from the selected design.
