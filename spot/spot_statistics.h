// Spot statistics of one ray bundle on one observation plane: how many rays
// land, where the chief ray lands, the centroid, the RMS and geometric radii
// about the centroid and the same radii in units of the focus's Airy radius.
// Shared by the report tool and the viewer's analysis windows.
#pragma once

#include <vector>

#include "model/spot_rule.h"

// One spot: where ray `ray` of ring `ring` crosses the plane.
struct BundleSpot {
    int ring, ray;
    SpotPoint point;
};

// The spots of every traced ray of `table` whose stage-g segment crosses the
// plane z = planeZ, ring by ring in order; lost rays (status 0) have none.
std::vector<BundleSpot> SpotsOfBundle(const RayTable& table, int g, double planeZ);

struct SpotStatistics {
    int rays;                // rays in the bundle, traced or lost
    int spots;               // rays with a spot on the plane
    bool hasChief;           // the chief ray (ring 0, ray 0) has a spot
    SpotPoint chief;         // its spot; (0, 0) when it has none
    SpotPoint centroid;      // mean of the spots; (0, 0) when there are none
    double rmsRadius;        // sqrt(mean squared distance from the centroid)
    double geometricRadius;  // largest distance from the centroid
    double airyRadius;       // the Airy radius these radii are compared with
    double rmsInAiry;        // rmsRadius / airyRadius
    double geometricInAiry;  // geometricRadius / airyRadius
};

// The chief ray of a bundle: the ray through the centre of the aperture stop
// (the primary's vertex). Ring 0, ray 0 of the rings and of the single ray; the
// middle ray of the first diameter of the crossed diameters.
struct ChiefRay {
    int ring, ray;
};
ChiefRay ChiefRayOf(const RayTable& table);

// Statistics of the given spots of a bundle of `rays` rays. The sums run in
// the order of the spots, so a given list gives the same bits every time.
SpotStatistics StatisticsOfSpots(const std::vector<BundleSpot>& spots, int rays, double airyRadius,
                                 ChiefRay chief = {0, 0});

// Statistics of bundle `table` at focus `index` (1 F1: the segment after mirror
// 2; 2 F2: after mirror 4) on the plane z = planeZ.
SpotStatistics BundleStatistics(const RayTable& table, int index, double planeZ, double airyRadius);

// The working f-numbers of the two foci, the N of the Airy radii r = 1.22
// lambda N: at F1 the axial distance from the secondary's rim to F1 over the
// secondary's diameter, at F2 1 / (2 tan(asin(ExitAperture))).
double WorkingFNumberF1();
double WorkingFNumberF2();
