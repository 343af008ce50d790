// The rays that the start-up tracing lost (status 0), gathered by field bundle
// and ring, and said in words: "16 rays lost (0.5′ field, chief rays)".
#pragma once

#include <string>
#include <vector>

// The lost rays of one ring of one field bundle.
struct LostRayGroup {
    int bundle;          // -1 the display bundle, else field bundle 0-4
    double fieldArcmin;  // the bundle's off-axis angle in arcminutes
    int ring;            // ring 0 holds the chief rays
    int lost;            // rays of that ring with status 0
    int raysInRing;      // rays the ring has
};

// Every ring of the active pattern's display bundle and field bundles that lost
// a ray, in drawing order; empty when every ray was traced.
std::vector<LostRayGroup> LostRays();

// "" when no ray is lost, else e.g. "16 rays lost (0.5′ field, chief rays)" or
// "20 rays lost (0.5′ field, chief rays; 1′ field, 4 of ring 6)".
std::string LostRaysText(const std::vector<LostRayGroup>& groups);
