// The cell grid shared by both mesh builders: one annulus between two radii is
// covered by `sectors` cells of two triangles, (I0, O0, O1) then (O1, I1, I0),
// so that the first and second edges of every triangle are grid lines and the
// third is always a cell diagonal (the drawing relies on it).
#pragma once

#include <cmath>

#include "model/constants.h"
#include "model/records.h"

// Appends one annulus to `surface`. zOf(x, y, onOuterCircle) gives each
// corner's local z. The angle accumulates by repeated addition from exactly 0,
// so the last cell ends near, not at, 2 pi. Returns false (and appends
// nothing) when the annulus would not fit in the surface's triangle capacity.
template <typename ZOf>
bool AppendAnnulus(SurfaceRecord& surface, double rIn, double rOut, ZOf zOf) {
    const int sectors = surface.sectors;
    if (sectors <= 0) return true;
    if (surface.triangleCount + 2 * sectors > kTriangleCapacity) return false;

    const double delta = (360.0 / sectors) * kDegToRad;
    auto corner = [&](double r, double cosA, double sinA, bool outer) {
        const double x = r * cosA;
        const double y = r * sinA;
        return Vec3{x, y, zOf(x, y, outer)};
    };

    double a0 = 0;
    Vec3 i0 = corner(rIn, 1, 0, false);  // cos 0 = 1, sin 0 = 0: on the x axis
    Vec3 o0 = corner(rOut, 1, 0, true);
    for (int j = 0; j < sectors; ++j) {
        const double a1 = a0 + delta;
        const double cosA1 = std::cos(a1);
        const double sinA1 = std::sin(a1);
        const Vec3 o1 = corner(rOut, cosA1, sinA1, true);
        const Vec3 i1 = corner(rIn, cosA1, sinA1, false);
        surface.triangles[surface.triangleCount++] = Triangle{{i0, o0, o1}};
        surface.triangles[surface.triangleCount++] = Triangle{{o1, i1, i0}};
        i0 = i1;
        o0 = o1;
        a0 = a1;
    }
    return true;
}
