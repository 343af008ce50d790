// Reads the ray tables as the trace left them: a lost ray keeps status 0.
#include "design/lost_bundles.h"

#include <fmt/format.h>

#include "model/field_bundles.h"
#include "model/ray_tables.h"

namespace {

bool LostEveryRay(const RayTable* table) {
    if (!table || table->count == 0) return false;
    for (int m = 0; m < table->count; ++m) {
        const RayRecord* ring = table->rings[m];
        if (!ring) continue;
        for (int j = 0; j < table->used; ++j) {
            if (ring[j].status != 0) return false;
        }
    }
    return true;
}

}  // namespace

std::vector<std::string> LostBundleWarnings() {
    std::vector<std::string> warnings;
    const char* const kConsequence = "loses every ray: it has no spots at F1 or F2";
    if (LostEveryRay(ActiveDisplayBundle()))
        warnings.push_back(fmt::format("the display bundle {}", kConsequence));
    // Pattern 1 traces one table for every field set: it is said once.
    const int sets = BundlePattern == 1 ? 1 : kFieldBundleCount;
    for (int c = 0; c < sets; ++c) {
        if (!LostEveryRay(ActiveFieldBundle(c))) continue;
        warnings.push_back(fmt::format("the {:g}\u2032 field {}",
                                       FieldOfBundle(c).thetaDegrees * 60.0, kConsequence));
    }
    return warnings;
}
