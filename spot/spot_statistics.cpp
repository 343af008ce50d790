// Spot statistics: centroid, RMS and geometric radius about the centroid.
// Every sum runs over the spots in ring and ray order, one pass for the
// centroid and one for the radii, so the figures are reproducible bit for bit.
#include "spot/spot_statistics.h"

#include <cmath>

#include "model/records.h"

std::vector<BundleSpot> SpotsOfBundle(const RayTable& table, int g, double planeZ) {
    std::vector<BundleSpot> spots;
    for (int ring = 0; ring < table.count; ++ring) {
        const RayRecord* rays = table.rings[ring];
        if (!rays) continue;
        for (int j = 0; j < table.used; ++j) {
            if (rays[j].status == 0) continue;
            spots.push_back({ring, j, SpotOnPlane(rays[j].stages[g], planeZ)});
        }
    }
    return spots;
}

ChiefRay ChiefRayOf(const RayTable& table) {
    // Only the crossed diameters hold the axis ray in the middle of a ring.
    if (&table == &DisplayBundlePattern3) return {0, table.used / 2};
    for (const RayTable& field : FieldBundlesPattern3) {
        if (&table == &field) return {0, table.used / 2};
    }
    return {0, 0};
}

SpotStatistics StatisticsOfSpots(const std::vector<BundleSpot>& spots, int rays, double airyRadius,
                                 ChiefRay chief) {
    SpotStatistics s{};
    s.rays = rays;
    s.spots = static_cast<int>(spots.size());
    s.airyRadius = airyRadius;
    for (const BundleSpot& spot : spots) {
        if (spot.ring == chief.ring && spot.ray == chief.ray) {
            s.hasChief = true;
            s.chief = spot.point;
        }
    }
    if (spots.empty()) return s;

    double sumX = 0.0, sumY = 0.0;
    for (const BundleSpot& spot : spots) {
        sumX += spot.point.x;
        sumY += spot.point.y;
    }
    const double n = static_cast<double>(spots.size());
    s.centroid = {sumX / n, sumY / n};

    double sumSquares = 0.0, largest = 0.0;
    for (const BundleSpot& spot : spots) {
        const double dx = spot.point.x - s.centroid.x;
        const double dy = spot.point.y - s.centroid.y;
        const double squared = dx * dx + dy * dy;
        sumSquares += squared;
        if (squared > largest) largest = squared;
    }
    s.rmsRadius = std::sqrt(sumSquares / n);
    s.geometricRadius = std::sqrt(largest);
    s.rmsInAiry = s.rmsRadius / airyRadius;
    s.geometricInAiry = s.geometricRadius / airyRadius;
    return s;
}

SpotStatistics BundleStatistics(const RayTable& table, int index, double planeZ,
                                double airyRadius) {
    const std::vector<BundleSpot> spots = SpotsOfBundle(table, SpotStageOf(index), planeZ);
    return StatisticsOfSpots(spots, table.count * table.used, airyRadius, ChiefRayOf(table));
}

// The scene centring moves F1Z and rimZ alike, so N is the same before and
// after it.
double WorkingFNumberF1() {
    const SurfaceRecord& secondary = Surfaces[2];
    return std::fabs(F1Z - secondary.rimZ) / (2.0 * secondary.semiAperture);
}

double WorkingFNumberF2() { return 1.0 / (2.0 * std::tan(std::asin(ExitAperture))); }
