// A ray is lost when its hit search or a reflection failed (a self-check of the
// skew tracer); it keeps status 0 and no picture shows it, so the viewer says
// how many there are and where.
#include "model/lost_rays.h"

#include <cstdio>

#include "model/constants.h"
#include "model/field_bundles.h"
#include "model/ray_tables.h"

namespace {

void AddLostRings(const RayTable* table, int bundle, double fieldArcmin,
                  std::vector<LostRayGroup>& groups) {
    if (!table) return;
    for (int m = 0; m < table->count; ++m) {
        const RayRecord* ring = table->rings[m];
        if (!ring) continue;
        int lost = 0;
        for (int j = 0; j < table->used; ++j) lost += ring[j].status == 0 ? 1 : 0;
        if (lost > 0) groups.push_back({bundle, fieldArcmin, m, lost, table->used});
    }
}

}  // namespace

std::vector<LostRayGroup> LostRays() {
    std::vector<LostRayGroup> groups;
    AddLostRings(ActiveDisplayBundle(), -1, 0.0, groups);
    // Pattern 1 uses one table for every field set: it is counted once.
    const int sets = BundlePattern == 1 ? 1 : kFieldBundleCount;
    for (int c = 0; c < sets; ++c)
        AddLostRings(ActiveFieldBundle(c), c, FieldOfBundle(c).thetaDegrees * kArcminPerDegree,
                     groups);
    return groups;
}

namespace {

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", value);
    return text;
}

// "chief rays" for ring 0, whose rays all start on the axis; "ring 6" when the
// whole ring is lost (16 rays), else "4 of ring 6".
std::string RingWords(const LostRayGroup& g) {
    if (g.ring == 0) return "chief rays";
    const std::string ring = "ring " + std::to_string(g.ring);
    return g.lost == g.raysInRing ? ring : std::to_string(g.lost) + " of " + ring;
}

std::string BundleWords(const LostRayGroup& g) {
    return g.bundle < 0 ? "display bundle" : Number(g.fieldArcmin) + "\u2032 field";
}

}  // namespace

std::string LostRaysText(const std::vector<LostRayGroup>& groups) {
    if (groups.empty()) return "";
    int total = 0;
    std::string where;
    for (const LostRayGroup& g : groups) {
        total += g.lost;
        if (!where.empty()) where += "; ";
        where += BundleWords(g) + ", " + RingWords(g);
    }
    return std::to_string(total) + (total == 1 ? " ray" : " rays") + " lost (" + where + ")";
}
