// The meshes of the generated mirrors: each profile, as the fan sampled it
// every `stride` rays, swept about the axis. Radii keep their sign, so the
// secondary (met below the axis) is the surface of revolution turned by half
// a turn.
#include "mesh/cell_grid.h"
#include "mesh/meshes.h"

namespace {

void BuildProfileMesh(int k) {
    SurfaceRecord& surface = Surfaces[k];
    const RayRecord* fan = ProfileFan.rings[0];
    const int N = ProfileFan.used;
    const int s = ProfileFan.stride;
    const double p = surface.vertex.z;

    surface.triangleCount = 0;
    surface.innerRadius = fan[0].stages[k].position.y;
    surface.innerZ = fan[0].stages[k].position.z;

    for (int m = 0; m * s < N - s; ++m) {
        const Vec3& inner = fan[m * s].stages[k].position;
        const Vec3& outer = fan[(m + 1) * s].stages[k].position;
        const double zIn = inner.z - p;
        const double zOut = outer.z - p;
        auto profileZ = [&](double, double, bool onOuter) { return onOuter ? zOut : zIn; };
        if (!AppendAnnulus(surface, inner.y, outer.y, profileZ)) break;  // no more fits
    }
}

// The extreme axial coordinate over every fan ray inside the aperture:
// the greatest for surfaces 2 and 4, the smallest for surface 3.
void FindRimZ(int k) {
    const RayRecord* fan = ProfileFan.rings[0];
    double rimZ = fan[0].stages[k].position.z;
    for (int i = 0; i < ProfileFan.used; ++i) {
        const double z = fan[i].stages[k].position.z;
        if (k == 3 ? z < rimZ : z > rimZ) rimZ = z;
    }
    Surfaces[k].rimZ = rimZ;
}

}  // namespace

void BuildProfileMeshes() {
    for (int k = 2; k <= 4; ++k) BuildProfileMesh(k);
    for (int k = 2; k <= 4; ++k) FindRimZ(k);
}
