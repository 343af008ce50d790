// The spot-diagram matrix: one panel per bundle and plane, each centred on its
// centroid, with its Airy circle, a scale bar and its RMS and geometric radii;
// rows share one scale (per row or for the whole figure). The caller describes
// what to draw (the report from its nominal or swept planes, the viewer from
// its current observation planes); this file only lays it out and draws it.
#pragma once

#include <string>
#include <vector>

#include "analysis/canvas.h"
#include "analysis/units.h"
#include "spot/spot_statistics.h"

struct SpotPanel {
    std::string title;              // e.g. the field angle, or the plane offset
    std::vector<BundleSpot> spots;  // model coordinates on the panel's plane
    SpotStatistics statistics;      // of those spots (centroid, radii, Airy radius)
};

struct SpotMatrixRow {
    std::vector<std::string> label;  // lines at the left of the row ("F2", "+0 µm", ...)
    std::vector<SpotPanel> panels;
    int focus = 0;  // 1 F1, 2 F2: the colour of the Airy circles, as in the spot windows
};

struct SpotMatrix {
    std::string title;
    std::vector<SpotMatrixRow> rows;
    bool scalePerRow = true;  // false: one scale for the whole figure
    LengthUnit unit{1.0, "R"};
    int ringCount = 7;       // for the colours and the legend
    bool diameters = false;  // the ray sets are crossed diameters, not rings
};

// The figure's size in points for its rows and columns.
double SpotMatrixWidth(const SpotMatrix& matrix);
double SpotMatrixHeight(const SpotMatrix& matrix);

void DrawSpotMatrix(Canvas& canvas, const SpotMatrix& matrix);

// The colour of ring (or diameter) `ring`: the spot windows' colour of that
// ring of an off-axis bundle, so that a colour means one ring in every view.
Colour RingColour(int ring);
// The colour of the Airy circle of focus 1 (F1) or 2 (F2), as the spot
// windows draw it.
Colour AiryColour(int focus);
// The colour of bundle line i of n in the through-focus curves.
Colour SeriesColour(int i);
