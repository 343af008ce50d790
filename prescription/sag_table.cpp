// The sag tables. The slope comes from the fan's directions rather than from
// differences of neighbouring points: at each hit the mirror's normal bisects
// the reversed incoming and the outgoing direction, so it is as exact as the
// hit itself and needs no step.
#include "prescription/sag_table.h"

#include <cmath>

#include "model/records.h"

namespace {

// dz/dr of the mirror at the hit of `ray` on surface k: the normal is
// n ~ d_out - d_in, and a surface z(r) has normal ~ (-z'(r) r_hat, 1).
double SlopeAt(const RayRecord& ray, int k) {
    const Vec3& in = ray.stages[k - 1].direction;
    const Vec3& out = ray.stages[k].direction;
    const double y = ray.stages[k].position.y;
    if (y == 0.0) return 0.0;  // the vertex of a smooth surface of revolution
    const double nR = (out.y - in.y) * (y > 0.0 ? 1.0 : -1.0);
    const double nZ = out.z - in.z;
    return -nR / nZ;
}

}  // namespace

SagTable SagTableOf(int surface) {
    SagTable table;
    table.surface = surface;
    const RayRecord* fan = ProfileFan.rings[0];
    const int used = ProfileFan.used;
    table.vertexZ = fan[0].stages[surface].position.z;
    table.points.reserve(used);
    for (int i = 0; i < used; ++i) {
        const Vec3& hit = fan[i].stages[surface].position;
        table.points.push_back(
            {i, std::fabs(hit.y), hit.z - table.vertexZ, SlopeAt(fan[i], surface)});
    }
    table.semiAperture = table.points.empty() ? 0.0 : table.points.back().r;
    return table;
}
