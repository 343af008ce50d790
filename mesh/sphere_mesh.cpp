// The primary's mesh: a sphere of radius 1 whose vertex lies at local z = 0
// and which falls away towards -z; annuli of equal radial width.
#include <algorithm>
#include <cmath>

#include "mesh/cell_grid.h"
#include "mesh/meshes.h"

void BuildSphereMesh() {
    SurfaceRecord& surface = Surfaces[1];
    const int n = surface.rings;
    const double p = surface.vertex.z;
    const double dr = surface.semiAperture / n;

    const double r0 = 3 * dr;
    surface.innerRadius = r0;
    surface.innerZ = p + std::sqrt(1 - r0 * r0) - 1;

    auto sphereZ = [](double x, double y, bool) {
        return std::sqrt(std::max(0.0, 1 - (x * x + y * y))) - 1;
    };
    const int before = surface.triangleCount;
    double rIn = r0;
    for (int i = 3; i < n; ++i) {
        const double rOut = rIn + dr;
        if (!AppendAnnulus(surface, rIn, rOut, sphereZ)) break;  // no more fits
        rIn = rOut;
    }

    // The rim: the first vertex of the last triangle is the last cell's outer corner.
    surface.rimZ = surface.triangleCount > before
                       ? p + surface.triangles[surface.triangleCount - 1].v[0].z
                       : p;
}
