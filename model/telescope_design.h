// The design of the telescope: the few figures a designer chooses, from which
// SetDesignParameters derives the model's parameters and surface records and
// the profile fan generates mirrors 2 to 4. Lengths are in units of the
// primary's radius of curvature, z along the axis from its centre of
// curvature; the primary itself (a sphere of radius 1 with its vertex at
// z = 1) is the same in every design.
#pragma once

#include "model/records.h"

struct TelescopeDesign {
    double f1Z;         // axial position of the intermediate focus F1
    double f1ToF2;      // axial distance F1 -> F2
    bool hasF2Z;        // F2 given as a position: it is then F2's exact z
    double f2Z;         //   (f1ToF2 = f2Z - f1Z)
    double secondaryZ;  // vertex z of mirrors 2, 3 and 4
    double tertiaryZ;
    double quaternaryZ;
    double entranceRadius;  // semi-aperture of the primary (the aperture stop)
    double exitAperture;    // sine of the marginal ray's angle at F2
    double fieldAnglesArcmin[kFieldBundleCount];  // off-axis angles of the field bundles
    // The optical paths follow from the vertices (the axial ray's path); a
    // design may pin them to given values instead.
    bool hasPathToF1;
    double pathToF1;
    bool hasRelayPath;
    double relayPath;
};

// The design the program has always shown.
TelescopeDesign BuiltinDesign();

// The design that SetDesignParameters applies (the built-in one until a
// caller selects another).
extern TelescopeDesign SelectedDesign;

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

// Off-axis angles of the five field bundles of the ring pattern, in degrees,
// set by SetDesignParameters from the selected design.
extern double FieldAnglesDegrees[kFieldBundleCount];
