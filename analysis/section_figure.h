// The meridional section of the telescope, to scale: the four mirror profiles
// (as the design fan traced them, mirrored about the axis), the axis with the
// primary's centre of curvature, its focus, F1 and F2, and the display
// bundle's rays in the meridional plane. Lengths in the layout unit, z from
// the primary's centre of curvature.
#pragma once

#include "pipeline/scene.h"

#include <string>
#include <vector>

#include "analysis/canvas.h"
#include "analysis/units.h"

struct SectionPoint {
    double z, y;  // model units, model coordinates
};

struct SectionDrawing {
    LengthUnit unit;
    std::vector<std::vector<SectionPoint>> mirrors[5];  // [1..4]: profile pieces
    std::vector<std::vector<SectionPoint>> rays;        // polylines, entrance to F2
    double f1Z, f2Z, primaryFocusZ, primaryCentreZ;
    double zMin, zMax, yMax;  // the drawn window
};

// The mirrors of the built model and the scene's display bundle; the scene's
// axial shift (0 before the centring) is added back so z is in model
// coordinates.
SectionDrawing SectionOfModel(const Scene& scene, const ReportUnits& units);

double SectionWidth(const SectionDrawing& s);
double SectionHeight(const SectionDrawing& s);
void DrawSection(Canvas& c, const SectionDrawing& s);
